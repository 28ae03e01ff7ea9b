// WrittenBytesIndex: the object numbers of values an archiver has written (data, strings),
// found again through the bytes they were written as, where those lie in the archive.
//
// An entry is a hash, the number and where the bytes lie: nothing written is kept alive.
// A document's every object brings values met once only (its archived path and colours,
// its bounds), and each of those is looked up once at a place no other lookup is near.
// The slots (open addressing) are therefore 8 bytes, a tag of the hash and the entry's
// place: for a document of 100,000 paths the data's slots take 8 MiB, not the 32 they took
// holding whole entries, and stay in the cache far longer. The entries lie in the order they
// were written, appended one after another, and are read only when a tag matches.
#pragma once

#include "platform/foundation/huge_pages.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

class WrittenBytesIndex {
public:
    struct Entry {
        qint64 number = 0;
        quint64 hash = 0;
        qsizetype offset = 0;   // where the bytes lie in the archive, and how many
        qsizetype length = 0;
    };

    // The number of a value of this hash whose entry `sameValue` accepts.
    template <typename SameValue> std::optional<qint64> find(quint64 hash, const SameValue &sameValue) const
    {
        if (m_slots.empty())
            return std::nullopt;
        for (size_t i = size_t(hash) & m_mask;; i = (i + 1) & m_mask) {
            const Slot slot = m_slots[i];
            if (slot.entry == 0)
                return std::nullopt;
            if (slot.tag == tagOf(hash)) {
                const Entry &entry = m_entries[slot.entry - 1];
                if (entry.hash == hash && sameValue(entry))
                    return entry.number;
            }
        }
    }

    // The value must not be in the index yet. An index of 2^32 - 1 values takes no more:
    // a value met again is then written again, which reads the same.
    void insert(const Entry &entry)
    {
        if (m_entries.size() == MaxEntries)
            return;
        if (2 * (m_entries.size() + 1) > m_slots.size())
            growSlots(m_entries.size() + 1);
        m_entries.push_back(entry);
        place(entry.hash, quint32(m_entries.size()));
    }

    // Room for `count` values more, made at once: growing step by step would fault in and
    // fill every smaller table on the way.
    void reserve(size_t count)
    {
        const size_t total = std::min(m_entries.size() + count, MaxEntries);
        m_entries.reserve(total);
        if (2 * total > m_slots.size())
            growSlots(total);
    }

    size_t size() const { return m_entries.size(); }

private:
    struct Slot {
        quint32 tag = 0;     // the hash's high half
        quint32 entry = 0;   // the entry's place plus one; 0 for an empty slot
    };
    static constexpr size_t MaxEntries = std::numeric_limits<quint32>::max();

    // The slot is chosen by the hash's low bits; the tag tells most others apart from them.
    static quint32 tagOf(quint64 hash) { return quint32(hash >> 32); }

    void place(quint64 hash, quint32 entry)
    {
        size_t i = size_t(hash) & m_mask;
        while (m_slots[i].entry != 0)
            i = (i + 1) & m_mask;
        m_slots[i] = {tagOf(hash), entry};
    }

    // Slots for `count` entries, at most half of them in use.
    void growSlots(size_t count)
    {
        size_t wanted = std::max<size_t>(64, m_slots.size());
        while (wanted < 2 * count)
            wanted *= 2;
        m_slots.assign(wanted, Slot{});
        m_mask = wanted - 1;
        for (size_t i = 0; i < m_entries.size(); ++i)
            place(m_entries[i].hash, quint32(i + 1));
    }

    // A power of two of them; looked up at random, so on huge pages when large.
    std::vector<Slot, HugePageAllocator<Slot>> m_slots;
    size_t m_mask = 0;
    std::vector<Entry, HugePageAllocator<Entry>> m_entries;
};
