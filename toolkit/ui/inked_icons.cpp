// SVG icons recoloured from the palette and drawn by Qt's SVG image reader.
#include "toolkit/ui/inked_icons.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPalette>
#include <QPixmap>

namespace {

QPixmap drawn(const QByteArray &svg, const QSize &size)
{
    QBuffer buffer;
    buffer.setData(svg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    // The reader renders the SVG at this size, rather than a bitmap being scaled afterwards.
    reader.setScaledSize(size);
    return QPixmap::fromImage(reader.read());
}

}   // namespace

QIcon inkedSvgIcon(const QString &resource, const QPalette &palette, const QSize &size)
{
    QFile file(resource);
    // An unreadable resource gives an empty icon.
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    QByteArray svg = file.readAll();
    // The quotes are part of the match, so only whole attribute values "#222" and "#fff" change; a
    // black button text colour writes "#000000", quotes included.
    const auto colour = [](const QColor &c) { return QByteArray("\"") + c.name(QColor::HexRgb).toLatin1() + '"'; };
    svg.replace("\"#222\"", colour(palette.color(QPalette::Active, QPalette::ButtonText)));
    svg.replace("\"#fff\"", colour(palette.color(QPalette::Active, QPalette::Base)));
    QIcon icon;
    icon.addPixmap(drawn(svg, size));
    // A second pixmap, drawn at twice the size and marked with ratio 2, is the one QIcon picks on
    // a dense screen: a 16×16 icon also gets a 32×32 image.
    QPixmap dense = drawn(svg, size * 2);
    dense.setDevicePixelRatio(2);
    icon.addPixmap(dense);
    return icon;
}
