// Layer pictures known by what they draw.
#include "document/svg_layer_drawing_key.h"

#include "model/vek_obj_image.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/plist_text_format.h"
#include "svg/svg_object_info.h"

#include <QCryptographicHash>

namespace {

void addPath(QCryptographicHash &digest, const BezierPath &path)
{
    // Each element is written as one digit for its kind, followed by its points at nine
    // significant digits. The closing ';' keeps two paths hashed one after the other from reading
    // as one path.
    QByteArray points;
    for (const PathElement &element : path.elements()) {
        points += char('0' + int(element.kind));
        for (int k = 0; k < element.pointCount(); ++k)
            points += formatC(" %.9g %.9g", double(element.points[k].x), double(element.points[k].y)).toLatin1();
    }
    digest.addData(points + ';');
}

void addObjects(QCryptographicHash &digest, const SvgMadeObjects &objects)
{
    // The count and the parentheses frame each list, so the content and mask lists can't shift
    // objects between them and still give the same digest.
    digest.addData(QByteArray::number(qulonglong(objects.size())) + '(');
    for (const auto &object : objects) {
        // A picture's stored form would encode its pixels: its identity and frame say as much.
        if (const auto *image = dynamic_cast<const VekObjImage *>(object.get())) {
            const Image &picture = image->image();
            const Rect frame = image->bounds();
            // QImage's cacheKey is shared by copies of the same pixel data and changes when the
            // pixels are modified. The frame is hashed alongside it, because the import places
            // pictures by their frame.
            digest.addData(formatC("picture %lld %.9g %.9g %.9g %.9g %.9g %.9g;",
                                   picture.bitmap().toQImage().cacheKey(), double(picture.size().width),
                                   double(picture.size().height), double(frame.origin.x), double(frame.origin.y),
                                   double(frame.size.width), double(frame.size.height))
                               .toLatin1());
            continue;
        }
        // Every other object is hashed by the text form of its property list, with ';' ending each
        // object.
        digest.addData(textPropertyListData(object->propertyListRepresentation()) + ';');
    }
    digest.addData(")");
}

}   // namespace

std::optional<QByteArray> svgLayerDrawingKey(const SvgLayer &layer, const Rect &area, const SvgLayerObjects &objects)
{
    // Filtered and blended layers get no key, so their pictures are never shared.
    if (layer.filter || layer.blendMode != SvgBlendMode::Normal)
        return std::nullopt;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // The area, opacity and mask flags lead the digest, and the mask's path and objects follow
    // only for a masked layer.
    digest.addData(formatC("%.9g %.9g %.9g %.9g %.9g %d %d;", double(area.origin.x), double(area.origin.y),
                           double(area.size.width), double(area.size.height), double(layer.opacity), int(layer.masked),
                           int(layer.maskByAlpha))
                       .toLatin1());
    addObjects(digest, objects.content);
    if (layer.masked) {
        addPath(digest, layer.maskRegion.path);
        addObjects(digest, objects.mask);
    }
    // The result is the 32-byte SHA-256 digest.
    return digest.result();
}
