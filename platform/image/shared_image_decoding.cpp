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

const Image *SharedImageDecoding::decodedBefore(const QByteArray &data, QString *error)
{
    // Data read once and referred to many times is one storage: it is found by its address,
    // and only data met in a storage of its own is hashed (once) to find an equal copy.
    const Decoded *decoded = nullptr;
    if (const auto known = m_byStorage.constFind(data.constData());
        known != m_byStorage.constEnd() && known->data.size() == data.size())
        decoded = &m_images[size_t(known->index)];
    else if (const auto equal = m_byContent.constFind(data); equal != m_byContent.constEnd()) {
        decoded = &m_images[size_t(*equal)];
        m_byStorage.insert(data.constData(), {data, *equal});
    }
    if (!decoded)
        return nullptr;
    if (error && !decoded->error.isEmpty())
        *error = decoded->error;
    return &decoded->image;
}

void SharedImageDecoding::keep(const QByteArray &data, const Image &image, const QString &error)
{
    for (const ImageRep &rep : image.representations())
        if (rep.bitmap())
            m_pixels += qint64(rep.pixelsWide()) * rep.pixelsHigh();
    const qsizetype index = qsizetype(m_images.size());
    m_images.push_back({image, error});
    m_byContent.insert(data, index);
    m_byStorage.insert(data.constData(), {data, index});
}
