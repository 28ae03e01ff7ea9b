// Images decoded once for the length of a reading.
#include "platform/image/shared_image_decoding.h"

namespace {

thread_local SharedImageDecoding *outermostScope = nullptr;

}   // namespace

SharedImageDecoding::SharedImageDecoding()
{
    if (!outermostScope)
        outermostScope = this;
}

SharedImageDecoding::~SharedImageDecoding()
{
    if (outermostScope == this)
        outermostScope = nullptr;
}

SharedImageDecoding *SharedImageDecoding::current()
{
    return outermostScope;
}

const Image *SharedImageDecoding::decodedBefore(const QByteArray &data, QString *error) const
{
    const auto found = m_images.constFind(data);
    if (found == m_images.constEnd())
        return nullptr;
    if (error && !found->error.isEmpty())
        *error = found->error;
    return &found->image;
}

void SharedImageDecoding::keep(const QByteArray &data, const Image &image, const QString &error)
{
    for (const ImageRep &rep : image.representations())
        if (rep.bitmap())
            m_pixels += qint64(rep.pixelsWide()) * rep.pixelsHigh();
    m_images.insert(data, {image, error});
}
