/*
 * Maps each BitmapCodec to its table row by a linear search.
 */
#include "platform/image/bitmap_codec.h"

#include <array>

namespace {

constexpr std::array<BitmapCodecRow, 5> rows{{
    {BitmapCodec::Png, "png", false},
    {BitmapCodec::Jpeg, "jpeg", true},
    {BitmapCodec::Tiff, "tiff", true},
    {BitmapCodec::Bmp, "bmp", false},
    {BitmapCodec::Jpeg2000, "jp2", false},
}};

}   // namespace

const BitmapCodecRow &bitmapCodecRow(BitmapCodec codec)
{
    for (const BitmapCodecRow &row : rows)
        if (row.codec == codec)
            return row;
    // A codec missing from the table falls back to the first row, PNG.
    return rows.front();
}
