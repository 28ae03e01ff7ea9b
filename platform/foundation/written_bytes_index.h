// WrittenBytesIndex: the object numbers of values an archiver has written (data, strings),
// found again through the bytes they were written as, where those lie in the archive.
//
// An entry is a hash, the number and where the bytes lie: nothing written is kept alive.
// A document's every object brings values met once only (its archived path and colours,
// its bounds), and holding each until the archive was done made saving a large document
// slower per object than a small one. The slots lie in one array (open addressing), so a
// lookup touches one or two cache lines however many values were written.
#pragma once

#include "platform/foundation/huge_pages.h"

#include <QtGlobal>

#include <algorithm>
#include <optional>
#include <vector>

class WrittenBytesIndex {
public:
    struct Entry {
        qint64 number = -1;     // -1 for an empty slot
        quint64 hash = 0;
        qsizetype offset = 0;   // where the bytes lie in the archive, and how many
        qsizetype length = 0;
    };

    // The number of a value of this hash whose entry `sameValue` accepts.
    template <typename SameValue>
    std::optional<qint64> find(quint64 hash, const SameValue &sameValue) const
    {
        if (m_slots.empty())
            return std::nullopt;
        for (size_t i = size_t(hash) & m_mask;; i = (i + 1) & m_mask) {
            const Entry &entry = m_slots[i];
            if (entry.number < 0)
                return std::nullopt;
            if (entry.hash == hash && sameValue(entry))
                return entry.number;
        }
    }

    // The value must not be in the index yet.
    void insert(const Entry &entry)
    {
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        place(entry);
        ++m_count;
    }

private:
    void place(const Entry &entry)
    {
        size_t i = size_t(entry.hash) & m_mask;
        while (m_slots[i].number >= 0)
            i = (i + 1) & m_mask;
        m_slots[i] = entry;
    }

    void grow()
    {
        std::vector<Entry, HugePageAllocator<Entry>> old(std::max<size_t>(64, 2 * m_slots.size()));
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Entry &entry : old)
            if (entry.number >= 0)
                place(entry);
    }

    // A power of two of them, at most half in use; looked up at random, so on huge pages.
    std::vector<Entry, HugePageAllocator<Entry>> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};
