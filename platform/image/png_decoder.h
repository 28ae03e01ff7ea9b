// PNG data read with libpng in this code, for the plain files that make most of the pictures
// in drawings. Qt's reader asks every image plug-in whether it takes a format before it
// uses its own PNG reader, which loads all ten plug-ins and their libraries: more than the
// rest of a small file's conversion costs. The image is the one Qt's reader gives.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Whether the data starts with the PNG signature.
bool isPngData(const QByteArray &data);

// The pixel size PNG data's header states, as Qt's reader gives it; invalid for data that is
// not PNG or whose header libpng refuses.
QSize pngPixelSize(const QByteArray &data);

// The image of an 8-bit grey (without a transparent grey), RGB (without a transparent colour)
// or RGBA PNG file that has no colour space, gamma, text, offset or EXIF data: Qt's
// Grayscale8, RGB32 or ARGB32 image with the file's dots per metre, exactly as Qt's reader
// makes it. Null for any other PNG, for damaged data and past the pixel budget, which the
// caller reads through Qt.
QImage decodePlainPng(const QByteArray &data);
