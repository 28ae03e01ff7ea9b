// SharedImageDecoding: one reading's images decoded once each.
//
// A document or colour list may hold one image many times: its archive writes equal data
// once and refers to it again, and every object made from a reference would decode its
// pixels anew (forty objects over one 8192 x 8192 picture held ten gigabytes). While a
// SharedImageDecoding lives on a thread, readImageData answers the image it decoded before
// for data equal to data read before, its pixels shared, and a failure once; and it counts
// the pixels of the distinct images decoded, for the reader's budget. Scopes nest: inner
// ones are the outermost's (current() answers it).
#pragma once

#include "platform/image/image.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

class SharedImageDecoding {
public:
    SharedImageDecoding();
    ~SharedImageDecoding();
    SharedImageDecoding(const SharedImageDecoding &) = delete;
    SharedImageDecoding &operator=(const SharedImageDecoding &) = delete;

    // The pixels of the distinct bitmaps decoded so far.
    qint64 decodedPixels() const { return m_pixels; }

    // The outermost scope of this thread, or null.
    static SharedImageDecoding *current();
    // The image decoded before from equal data, or null.
    const Image *decodedBefore(const QByteArray &data, QString *error);
    void keep(const QByteArray &data, const Image &image, const QString &error);

private:
    struct Decoded {
        Image image;
        QString error;
    };
    // Data held in one storage by every value that refers to it, kept so that no other data
    // takes its address while it is known.
    struct Storage {
        QByteArray data;
        qsizetype index;
    };
    std::vector<Decoded> m_images;
    QHash<const char *, Storage> m_byStorage;
    QHash<QByteArray, qsizetype> m_byContent;   // equal data in storages of their own
    qint64 m_pixels = 0;
};
