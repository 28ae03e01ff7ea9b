// What the object sets are made of besides their files: the default set of the shape
// library's outlines and the preview image of an item.
#include "app/object_sets/object_set_store.h"

#include "model/vek_obj_path.h"
#include "platform/foundation/localized_strings.h"
#include "platform/graphics/color_conversion.h"
#include "platform/graphics/path_conversion.h"
#include "toolkit/shape_library.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The preview is 23 pixels on a side, and cellImageWith fits the drawing inside a one-pixel
// border, so the drawing itself spans at most 21 pixels.
constexpr int CellImageSide = 23;

// Builds a path object from the library shape with that number, or returns null when the library
// has no such shape. The bounds' origin is truncated before the test, so an origin of (0.7, -0.9)
// stays where it is. An origin of (5, 0) is moved so that the bounds start at 0,0 with the same
// width and height.
std::shared_ptr<VekObjPath> pathObjectOfShape(int number)
{
    const std::optional<BezierPath> shape = ShapeLibrary::bezierShape(number);
    if (!shape)
        return nullptr;
    const auto object = VekObjPath::create();
    object->setBezierPath(*shape);
    const Rect b = object->bounds();
    if (std::abs(std::trunc(b.origin.x)) > 1 || std::abs(std::trunc(b.origin.y)) > 1)
        object->setBounds(Rect(0, 0, b.width(), b.height()));
    return object;
}

// Converts the colour for painting and multiplies its alpha by the factor. For example, a colour
// with alpha 0.8 and a factor of 0.5 paints at 0.4.
QColor qColorOf(const Color &color, float alpha = 1)
{
    QColor converted = toQColor(color);
    converted.setAlphaF(converted.alphaF() * alpha);
    return converted;
}

}   // namespace

QString ObjectSetStore::addDefaultSet()
{
    ObjectSetItems items;
    // Shape numbers 0 through 75 are tried, and any number the library lacks is skipped, so the
    // set can hold fewer than 76 items.
    for (int i = 0; i <= 75; ++i) {
        const auto first = pathObjectOfShape(i);
        if (!first)
            continue;
        std::vector<std::shared_ptr<VekObject>> objects;
        // The flow-chart shapes 40 to 43 carry a second outline in front of the first.
        const int companion = i == 40 || i == 41 ? 1002 : i == 42 ? 1000 : i == 43 ? 1001 : -1;
        if (const auto second = companion >= 0 ? pathObjectOfShape(companion) : nullptr) {
            // For shapes 40 and 41, the second outline is moved by the first's height minus twice
            // its own. With heights 30 and 10, that moves it 10 units down.
            if (companion == 1002)
                second->moveBy(0, second->bounds().height() * -2 + first->bounds().height());
            // The companion is pushed first, so it comes before the first outline in the item's
            // objects.
            objects.push_back(second);
        }
        objects.push_back(first);
        if (auto item = itemWith(std::move(objects)))
            items.push_back(std::move(*item));
    }
    // The localized "default" name is kept when no set or file in the folder has it; otherwise
    // "default1", "default2" and so on are tried in turn.
    const QString name = freeNameNumbered(localizedString(QStringLiteral("default")));
    m_sets[name] = std::move(items);
    return name;
}

QImage ObjectSetStore::cellImageWith(const std::vector<std::shared_ptr<VekObject>> &objects)
{
    if (objects.empty())
        return {};
    Rect united = objects.front()->bounds();
    for (const auto &object : objects)
        united = unionRect(united, object->bounds());
    // A preview is null only when both the width and the height are zero or negative. A flat
    // shape, such as a horizontal line, passes this test and is widened to 1 below.
    if (united.width() <= 0 && united.height() <= 0)
        return {};
    united.size.width = std::max(united.width(), 1.0f);
    united.size.height = std::max(united.height(), 1.0f);

    const float room = CellImageSide - 2;
    // Example: bounds of 100 x 50 give a scale of 0.21 and a drawing of 21 x 10.5. The offsets are
    // then dx 0 and dy 5.25, which centre the drawing vertically.
    const float scale = room / std::max(united.width(), united.height());
    const float dx = (room - united.width() * scale) * 0.5f, dy = (room - united.height() * scale) * 0.5f;
    QImage image(CellImageSide, CellImageSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &object : objects) {
        // Objects without an editable path are not drawn, but their bounds still counted when the
        // fit was computed.
        if (!object->hasEditablePath())
            continue;
        QTransform place;
        // After this transform, a point p lands at 1 + offset + (p - origin) * scale on each axis.
        place.translate(1 + dx - united.origin.x * scale, 1 + dy - united.origin.y * scale);
        place.scale(scale, scale);
        QPainterPath path = place.map(toQPainterPath(object->bezierPath()));
        // Fill rule 1 is drawn odd-even, and any other value is drawn with the winding rule.
        path.setFillRule(object->fillRule() == 1 ? Qt::OddEvenFill : Qt::WindingFill);
        if (object->drawsFill() && object->canDrawFill())
            painter.fillPath(path, qColorOf(object->fillColor(), std::min(object->fillAlpha(), 1.0f)));
        if (object->drawsStroke() && object->canDrawStroke())
            painter.strokePath(path, QPen(qColorOf(object->strokeColor()), 1));
    }
    return image;
}
