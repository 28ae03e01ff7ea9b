// Tests that the archiver's index of written values finds every value by its hash and bytes,
// through growth and room made in advance, and tells apart values whose hashes share a slot
// or are equal.
#include "platform/foundation/written_bytes_index.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for the archive: value i lies at offset i, and its bytes are `values[i]`.
struct WrittenValues {
    std::vector<quint64> values;
    WrittenBytesIndex index;

    void write(quint64 hash, quint64 value)
    {
        index.insert({qint64(1000 + values.size()), hash, qsizetype(values.size()), 1});
        values.push_back(value);
    }
    std::optional<qint64> find(quint64 hash, quint64 value) const
    {
        return index.find(hash,
                          [&](const WrittenBytesIndex::Entry &entry) { return values[size_t(entry.offset)] == value; });
    }
};

TEST(WrittenBytesIndex, FindsEveryValueWrittenThroughGrowthAndReservedRoom)
{
    for (const size_t reserved : {size_t(0), size_t(100), size_t(50000)}) {
        SCOPED_TRACE(reserved);
        WrittenValues written;
        written.write(7, 7);   // reserving after a value keeps it
        written.index.reserve(reserved);
        // Hashes spread as a real hash's are, the value being the hash.
        for (quint64 i = 1; i < 20000; ++i)
            written.write(i * 0x9E3779B97F4A7C15ull, i);
        ASSERT_EQ(written.index.size(), 20000u);
        EXPECT_EQ(written.find(7, 7), 1000);
        for (quint64 i = 1; i < 20000; i += 97)
            EXPECT_EQ(written.find(i * 0x9E3779B97F4A7C15ull, i), qint64(1000 + i));
        EXPECT_EQ(written.find(20000 * 0x9E3779B97F4A7C15ull, 20000), std::nullopt);
    }
}

TEST(WrittenBytesIndex, ValuesWhoseHashesMeetAreToldApart)
{
    WrittenValues written;
    const quint64 sameSlot = 5, sameSlotOtherTag = (quint64(1) << 32) | 5;
    written.write(sameSlot, 1);
    written.write(sameSlot, 2);           // an equal hash, other bytes
    written.write(sameSlotOtherTag, 3);   // the same slot, another tag
    EXPECT_EQ(written.find(sameSlot, 1), 1000);
    EXPECT_EQ(written.find(sameSlot, 2), 1001);
    EXPECT_EQ(written.find(sameSlotOtherTag, 3), 1002);
    EXPECT_EQ(written.find(sameSlotOtherTag, 1), std::nullopt);   // bytes alike, hash not
    EXPECT_EQ(written.find(sameSlot, 3), std::nullopt);
}

}   // namespace
