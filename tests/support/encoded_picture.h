// A flat picture encoded in a file format, for readers that take pictures as bytes (RTF
// \pict groups, placed files).
#pragma once

#include <QBuffer>
#include <QImage>

inline QByteArray encodedFlatPicture(const char *format, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}
