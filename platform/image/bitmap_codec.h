// The file formats a bitmap is written in (encodeBitmap, image_file.h), one row each.
#pragma once

#include <QByteArray>

enum class BitmapCodec {
    Png,
    Jpeg,
    Tiff,
    Bmp,
    Jpeg2000,
};

struct BitmapCodecRow {
    BitmapCodec codec;
    const char *qtName;   // the format Qt's image writer knows it by
    bool keepsCmyk;       // a CMYK bitmap stays CMYK (the others write it as RGB)
};

const BitmapCodecRow &bitmapCodecRow(BitmapCodec codec);
