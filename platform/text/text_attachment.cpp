// Decoding attachments as images, with a small cache since layout and drawing ask often.
#include "platform/text/text_attachment.h"

#include <QCache>
#include <QImage>
#include <QMutex>

// Shares one mutex and one cache of up to 64 decoded images, keyed by the raw bytes, across every
// caller and thread; the cache owns the copies it is given.
QImage attachmentImage(const TextAttachment &attachment)
{
    static QMutex mutex;
    static QCache<QByteArray, QImage> cache(64);
    // Empty contents give a null image without locking or touching the cache.
    if (attachment.contents.isEmpty())
        return QImage();
    QMutexLocker lock(&mutex);
    if (QImage *image = cache.object(attachment.contents))
        return *image;
    // Bytes that do not decode give a null image, which is cached as well, so they are not decoded
    // again.
    QImage image = QImage::fromData(attachment.contents);
    cache.insert(attachment.contents, new QImage(image));
    return image;
}

Size attachmentSize(const TextAttachment &attachment)
{
    // The carried size counts only when both sides are positive; otherwise the decoded pixel size
    // is used, and empty when decoding fails.
    if (attachment.size.width > 0 && attachment.size.height > 0)
        return attachment.size;
    QImage image = attachmentImage(attachment);
    return image.isNull() ? Size{} : Size{float(image.width()), float(image.height())};
}
