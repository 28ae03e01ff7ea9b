// The growing buffer of the writers of large outputs.
#include "platform/foundation/output_bytes.h"

#include "platform/foundation/huge_pages.h"

#include <algorithm>

QByteArray OutputBytes::data() const
{
    if (!m_bytes)
        return {};   // nothing written
    // The room left stays: it was never touched, so it takes no memory, and giving it back
    // would cost a remapping.
    m_buffer.resize(m_size);
    // The next write finds no room and so copies the bytes shared here before changing them.
    m_capacity = m_size;
    return m_buffer;
}

void OutputBytes::grow(qsizetype needed)
{
    const qsizetype target = std::max({2 * m_capacity, m_size + needed, qsizetype(256)});
    if (size_t(target) < HugePagesFrom) {
        // Reallocating moves no bytes where the block can grow in place or be remapped.
        m_buffer.reserve(target);
    } else {
        // Copied into a block advised before they arrive (see adviseHugePages).
        QByteArray larger(target, Qt::Uninitialized);
        adviseHugePages(larger.data(), size_t(larger.size()));
        if (m_size)
            std::memcpy(larger.data(), m_bytes, size_t(m_size));
        m_buffer.swap(larger);
    }
    m_buffer.resize(m_buffer.capacity());
    m_bytes = m_buffer.data();
    m_capacity = m_buffer.size();
}
