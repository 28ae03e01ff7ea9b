// The growing buffer of the writers of large outputs.
#include "platform/foundation/output_bytes.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>

namespace {

constexpr quintptr HugePage = quintptr(2) << 20;
constexpr qsizetype HugePagesFrom = 4 * HugePage;

// Asks for huge pages over the whole 2 MiB pages of a block: one fault then brings in
// 2 MiB, where 4 KiB pages take 512 faults. Only a hint: the kernel may decline.
void adviseHugePages(char *block, qsizetype size)
{
    const quintptr begin = (quintptr(block) + HugePage - 1) & ~(HugePage - 1);
    const quintptr end = (quintptr(block) + quintptr(size)) & ~(HugePage - 1);
    if (begin < end)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace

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
    if (target < HugePagesFrom) {
        // Reallocating moves no bytes where the block can grow in place or be remapped.
        m_buffer.reserve(target);
    } else {
        // A block advised to take huge pages is no longer one mapping that can be remapped
        // as a whole: its bytes are copied, into a block advised before they arrive.
        QByteArray larger(target, Qt::Uninitialized);
        adviseHugePages(larger.data(), larger.size());
        if (m_size)
            std::memcpy(larger.data(), m_bytes, size_t(m_size));
        m_buffer.swap(larger);
    }
    m_buffer.resize(m_buffer.capacity());
    m_bytes = m_buffer.data();
    m_capacity = m_buffer.size();
}
