// Image elements: data URLs, relative and absolute files, the frame in output coordinates.
#include "svg/svg_image.h"

#include "platform/foundation/native_path_files.h"
#include "platform/image/image_file.h"
#include "platform/image/jpeg_reading.h"
#include "platform/image/png_decoder.h"
#include "svg/svg_clipping.h"
#include "svg/svg_geometry.h"
#include "svg/svg_paint_servers.h"
#include "svg/svg_scanner.h"
#include "svg/svg_shapes.h"
#include "svg/svg_styles.h"
#include "svg/svg_text_utilities.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

std::optional<SvgReferencedData> dataUrl(const QString &href)
{
    const qsizetype start = href.indexOf(u"data:");
    const QString rest = href.mid(start + 5);
    SvgScanner scanner(rest, u"");
    QString mediaType = scanner.scanUpToCharacters(u";,").value_or(QString());
    const auto run = scanner.scanCharacters(u";,");
    if (!run)
        return std::nullopt;   // a media type followed by no delimiter
    QString encoding;
    if (*run == u";") {
        encoding = scanner.scanUpToCharacters(u";,").value_or(QString());
        scanner.scanCharacters(u";,");
    }
    if (encoding != u"base64")
        return std::nullopt;
    if (rest.size() - scanner.location() > SvgMaximumReferencedSize * 4 / 3 + 16)
        return std::nullopt;
    QByteArray bytes = svgBase64(rest.mid(scanner.location()));
    if (bytes.isEmpty())
        return std::nullopt;
    mediaType = mediaType.toLower();
    return SvgReferencedData{bytes, mediaType.isEmpty() ? QStringLiteral("image/jpg") : mediaType};
}

// The pixel size the header of picture data states, read without decoding the pixels; empty
// when Qt's readers find none (PDF, JPEG 2000, damaged data).
QSize statedPixelSize(const QByteArray &data)
{
    // Qt's reader would load every image plug-in to find the PNG or JPEG reader.
    if (isPngData(data))
        return pngPixelSize(data);
    if (jpegComponentCount(data) != 0)
        if (const QSize size = jpegPixelSizeByItsPlugin(data); size.isValid())
            return size;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

}   // namespace

std::optional<SvgReferencedData> svgReferencedData(const QString &href, const SvgGraphicsState &state)
{
    if (href.contains(u"data:"))
        return dataUrl(href);
    const std::optional<SvgLocalFile> file = state.tables->files.localFile(href);
    if (!file)
        return std::nullopt;
    // Within the size limit; a FIFO, device or folder is left out at once. Whatever is not
    // read is named, with why.
    QString error;
    const auto bytes = readRegularFile(file->canonicalPath, &error, SvgMaximumReferencedSize);
    if (!bytes) {
        const QString kind = kindOfNonRegularFile(QFile::encodeName(file->canonicalPath).constData());
        state.tables->files.noteUnread(href, kind.isEmpty() ? error : kind);
        return std::nullopt;
    }
    return SvgReferencedData{*bytes, QStringLiteral("image/") + QFileInfo(file->namedPath).suffix().toLower()};
}

Image svgPicture(const QString &href, const SvgGraphicsState &state)
{
    SvgImportTables &tables = *state.tables;
    if (const auto known = tables.pictures.constFind(href); known != tables.pictures.constEnd())
        return *known;
    Image picture;
    const auto data = svgReferencedData(href, state);
    if (data && data->mediaType != u"image/svg" && data->mediaType != u"image/svg+xml") {
        const qint64 left = SvgMaximumDecodedPicturePixels - tables.decodedPicturePixels;
        // A picture whose header states more pixels than are left is not decoded at all.
        const QSize stated = statedPixelSize(data->bytes);
        qint64 pixels = stated.isValid() ? qint64(stated.width()) * stated.height() : 0;
        if (pixels <= left) {
            picture = readImageData(data->bytes);
            pixels = 0;
            for (const ImageRep &rep : picture.representations())
                if (rep.bitmap())
                    pixels += qint64(rep.pixelsWide()) * rep.pixelsHigh();
        }
        if (pixels > left) {
            picture = Image();
            ++tables.picturesLeftOut;
        } else {
            tables.decodedPicturePixels += pixels;
        }
    }
    tables.pictures.insert(href, picture);
    return picture;
}

void imageElement(const SvgAttributes &attributes, const SvgGraphicsState &parent, const QString &tagName,
                  SvgObjectInfo &info)
{
    if (attributes.empty())
        return;
    SvgGraphicsState base = parent;
    for (const auto &[name, value] : attributes)
        if (name == u"color-profile")
            xmlStyle(name, value, base);
    double x = 0, y = 0;
    std::optional<double> width, height;
    SvgAspectRatio ratio;
    Image picture;
    const SvgGraphicsState state = svgAttributePass(
        attributes, tagName, base, [&](const QString &n, const QString &v, SvgGraphicsState &s) {
            const double vbw = s.viewBox ? s.viewBox->size.width : 0, vbh = s.viewBox ? s.viewBox->size.height : 0;
            if (n == u"x")
                x = unitToPix(v, s, vbw);
            else if (n == u"y")
                y = unitToPix(v, s, vbh);
            else if (n == u"width")
                width = svgLength(v, s, vbw);
            else if (n == u"height")
                height = svgLength(v, s, vbh);
            else if (n == u"preserveAspectRatio")
                ratio = svgAspectRatio(v);
            else if (n == u"xlink:href" || n == u"href") {
                picture = svgPicture(v, s);
            } else {
                return false;
            }
            return true;
        });
    if (!picture.isValid())
        return;
    // Without a width or height the picture keeps its own; within its viewport it is fitted
    // under preserveAspectRatio, and the viewport cuts off what "slice" lets overflow.
    const Rect viewport(float(x), float(y), float(width.value_or(picture.size().width)),
                        float(height.value_or(picture.size().height)));
    const Rect placed = svgFittedRect(picture.size(), viewport, ratio);
    info.objectKind = SvgImageObject;
    info.image = picture;
    info.state = state;
    const SvgMatrix &m = state.ctm;
    if (m.m12 == 0 && m.m21 == 0 && m.m11 > 0 && m.m22 > 0) {
        info.imageFrame = Rect(m.map(placed.origin.x, placed.origin.y),
                               Size(float(placed.size.width * state.scaleX), float(placed.size.height * state.scaleY)));
    } else {
        // A turned, skewed or mirrored picture is drawn in its user space into a picture over
        // the box it covers on the page.
        QPolygonF corners;
        for (const Point &corner : {Point(placed.minX(), placed.minY()), Point(placed.maxX(), placed.minY()),
                                    Point(placed.maxX(), placed.maxY()), Point(placed.minX(), placed.maxY())}) {
            const Point p = m.map(corner.x, corner.y);
            corners << QPointF(p.x, p.y);
        }
        const QRectF box = corners.boundingRect();
        info.imageFrame = Rect(float(box.x()), float(box.y()), float(box.width()), float(box.height()));
        if (info.imageFrame.isEmpty())
            return;
        info.image = svgPaintedPicture(
            info.imageFrame, m, 1,
            [&](QPainter &painter, const QTransform &userToImage) {
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.setTransform(userToImage);
                painter.drawImage(QRectF(placed.origin.x, placed.origin.y, placed.size.width, placed.size.height),
                                  picture.toQImage());
                return true;
            },
            *state.tables);
    }
    if (ratio.slice && placed != viewport) {
        const Point corners[4] = {
            state.ctm.map(viewport.minX(), viewport.minY()), state.ctm.map(viewport.maxX(), viewport.minY()),
            state.ctm.map(viewport.maxX(), viewport.maxY()), state.ctm.map(viewport.minX(), viewport.maxY())};
        BezierPath clip;
        clip.appendBezierPathWithPoints(corners, 4);
        clip.closePath();
        svgClipStateTo(info.state, SvgClip{clip, 0});
    }
}
