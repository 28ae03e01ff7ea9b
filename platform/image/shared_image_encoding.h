// SharedImageEncoding: one writing's pictures encoded once each.
//
// Objects may show one picture made in memory many times (the shapes of an imported SVG
// file share the picture of a paint over the page), and each would encode its pixels anew
// when a document is written: thousands of times over. While a SharedImageEncoding lives on
// a thread, encodedBitmapOnce answers the file it made before for the same pixels (shared,
// not merely equal) at the same size, and the archive writes that equal data once. Scopes
// nest: inner ones are the outermost's.
#pragma once

#include "platform/image/bitmap_codec.h"
#include "platform/image/bitmap_rep.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class SharedImageEncoding {
public:
    SharedImageEncoding();
    ~SharedImageEncoding();
    SharedImageEncoding(const SharedImageEncoding &) = delete;
    SharedImageEncoding &operator=(const SharedImageEncoding &) = delete;

private:
    friend QByteArray encodedBitmapOnce(const BitmapRep &bitmap, BitmapCodec codec);
    QHash<QString, QByteArray> m_files;   // by the pixels' key, the size in points and the format
};

// encodeBitmap's file of the bitmap; while a SharedImageEncoding lives, made once for the
// same pixels, size and format.
QByteArray encodedBitmapOnce(const BitmapRep &bitmap, BitmapCodec codec);
