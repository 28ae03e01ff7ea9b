// Pictures encoded once for the length of a writing.
#include "platform/image/shared_image_encoding.h"

#include "platform/image/image_file.h"

namespace {

thread_local SharedImageEncoding *outermostScope = nullptr;

}   // namespace

SharedImageEncoding::SharedImageEncoding()
{
    if (!outermostScope)
        outermostScope = this;
}

SharedImageEncoding::~SharedImageEncoding()
{
    if (outermostScope == this)
        outermostScope = nullptr;
}

QByteArray encodedBitmapOnce(const BitmapRep &bitmap, BitmapCodec codec)
{
    // A CMYK bitmap's pixels have no key that stays (each toQImage makes new ones).
    if (!outermostScope || bitmap.isCMYK())
        return encodeBitmap(bitmap, codec);
    const QString key = QString::asprintf("%lld %.9g %.9g %s", bitmap.toQImage().cacheKey(),
                                          double(bitmap.size().width), double(bitmap.size().height),
                                          bitmapCodecRow(codec).qtName);
    if (const auto made = outermostScope->m_files.constFind(key); made != outermostScope->m_files.cend())
        return *made;
    const QByteArray file = encodeBitmap(bitmap, codec);
    outermostScope->m_files.insert(key, file);
    return file;
}
