// OutputBytes: bytes written one after another at the end of a buffer, through a pointer,
// for the writers of large outputs (the typedstream archive, the text form of property
// lists). Appending a byte is a store; the buffer doubles when full.
//
// Growing keeps the bytes where they are whenever the allocator can (a block of megabytes
// is remapped, not copied), and a buffer of megabytes takes huge pages (huge_pages.h): a
// saved document of 100 MB spent more time faulting in 4 KiB pages (twice, when a copy
// doubled it) than writing its bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>

class OutputBytes {
public:
    void append(char byte)
    {
        if (m_size == m_capacity)
            grow(1);
        m_bytes[m_size++] = byte;
    }
    void append(QByteArrayView bytes)
    {
        if (!bytes.isEmpty())
            std::memcpy(extend(bytes.size()), bytes.data(), size_t(bytes.size()));
    }
    // `count` bytes more at the end, for the caller to write through the pointer.
    char *extend(qsizetype count)
    {
        reserve(count);
        char *const at = m_bytes + m_size;
        m_size += count;
        return at;
    }
    // Makes room for `bytes` more bytes at once, sparing the steps of growing to them.
    void reserve(qsizetype bytes)
    {
        if (m_capacity - m_size < bytes)
            grow(bytes);
    }

    qsizetype size() const { return m_size; }
    // Bytes written before, at `offset`.
    QByteArrayView written(qsizetype offset, qsizetype length) const
    {
        return QByteArrayView(m_bytes + offset, length);
    }
    // The bytes written so far; sharing them costs no copy (a later write copies them first).
    QByteArray data() const;

private:
    void grow(qsizetype needed);

    mutable QByteArray m_buffer;   // m_capacity bytes, of which the first m_size are written
    char *m_bytes = nullptr;
    qsizetype m_size = 0;
    mutable qsizetype m_capacity = 0;
};
