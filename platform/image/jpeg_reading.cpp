#include "platform/image/jpeg_reading.h"

#include "platform/image/pixel_budget.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageIOPlugin>
#include <QPluginLoader>

#include <memory>

namespace {

// Qt's JPEG plug-in from the first plug-in folder that has it, as Qt's reader finds it. The
// loader stays to the end, and the plug-in's library with it.
QImageIOPlugin *jpegPlugin()
{
    static QPluginLoader loader;
    static QImageIOPlugin *const plugin = [] {
        for (const QString &folder : QCoreApplication::libraryPaths()) {
            const QString path = folder + QStringLiteral("/imageformats/libqjpeg.so");
            if (!QFileInfo(path).isFile())
                continue;
            loader.setFileName(path);
            if (auto *found = qobject_cast<QImageIOPlugin *>(loader.instance()))
                return found;
        }
        return static_cast<QImageIOPlugin *>(nullptr);
    }();
    return plugin;
}

// A handler of Qt's JPEG plug-in reading the buffer; null without the plug-in or when it
// does not take the data.
std::unique_ptr<QImageIOHandler> jpegHandler(QBuffer &buffer)
{
    QImageIOPlugin *plugin = jpegPlugin();
    if (!plugin)
        return {};
    std::unique_ptr<QImageIOHandler> handler(plugin->create(&buffer, "jpeg"));
    return handler && handler->canRead() ? std::move(handler) : nullptr;
}

}   // namespace

int jpegComponentCount(const QByteArray &data)
{
    const auto byte = [&data](qsizetype at) { return int(uchar(data.at(at))); };
    if (data.size() < 4 || byte(0) != 0xff || byte(1) != 0xd8)
        return 0;
    qsizetype at = 2;
    while (at + 4 <= data.size()) {
        if (byte(at) != 0xff)
            return 0;
        const int marker = byte(at + 1);
        if (marker == 0xff) {   // a fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {   // markers without a length
            at += 2;
            continue;
        }
        // Start of frame: length (2), precision (1), height (2), width (2), components (1).
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame)
            return at + 9 < data.size() ? byte(at + 9) : 0;
        if (marker == 0xd9 || marker == 0xda)   // the end, or the scan before any frame header
            return 0;
        const int length = (byte(at + 2) << 8) | byte(at + 3);
        if (length < 2)
            return 0;
        at += 2 + length;
    }
    return 0;
}

QSize jpegPixelSizeByItsPlugin(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<QImageIOHandler> handler = jpegHandler(buffer);
    return handler ? handler->option(QImageIOHandler::Size).toSize() : QSize();
}

QImage readJpegWithItsPlugin(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<QImageIOHandler> handler = jpegHandler(buffer);
    if (!handler)
        return {};
    const QSize size = handler->option(QImageIOHandler::Size).toSize();
    if (!size.isValid() || !PixelBudget::allows(size.width(), size.height()))
        return {};
    // Asked with the header, before the pixels: once they are read the handler no longer says.
    if (handler->supportsOption(QImageIOHandler::ImageTransformation)
        && handler->option(QImageIOHandler::ImageTransformation).toInt() != QImageIOHandler::TransformationNone)
        return {};
    // As Qt's reader sets it: no quality asked for.
    if (handler->supportsOption(QImageIOHandler::Quality))
        handler->setOption(QImageIOHandler::Quality, -1);
    QImage image;
    return handler->read(&image) ? image : QImage();
}
