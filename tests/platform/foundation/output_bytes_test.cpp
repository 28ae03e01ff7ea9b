// Tests that the writers' growing buffer keeps every byte through growth, in place and by
// copy into a block of huge pages, and that bytes handed out stay as they were.
#include "platform/foundation/output_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A byte that tells its position apart from its neighbours'.
char byteAt(qsizetype i)
{
    return char((i * 131) >> 3);
}

QByteArray expectedBytes(qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        bytes[i] = byteAt(i);
    return bytes;
}

TEST(OutputBytes, KeepsEveryByteWhileGrowingPastHugePages)
{
    // Past 8 MiB the buffer grows by copying into an advised block.
    constexpr qsizetype Count = 20 << 20;
    OutputBytes out;
    qsizetype i = 0;
    for (; i < Count / 2; ++i)
        out.append(byteAt(i));
    for (; i < Count; i += 1000) {
        const qsizetype run = std::min<qsizetype>(1000, Count - i);
        char *to = out.extend(run);
        for (qsizetype k = 0; k < run; ++k)
            to[k] = byteAt(i + k);
    }
    EXPECT_EQ(out.size(), Count);
    EXPECT_TRUE(out.data() == expectedBytes(Count));
    EXPECT_EQ(out.written(Count - 3, 3), expectedBytes(Count).right(3));
}

TEST(OutputBytes, DataHandedOutStaysAsItWasWhenWritingGoesOn)
{
    OutputBytes out;
    EXPECT_TRUE(out.data().isNull());   // nothing written
    out.append(QByteArrayView("abc"));
    const QByteArray first = out.data();
    out.reserve(1 << 20);
    out.append('d');
    EXPECT_EQ(first, "abc");
    EXPECT_EQ(out.data(), "abcd");
}

}   // namespace
