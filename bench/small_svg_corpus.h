// A few hundred small SVG files of every common kind, written into a folder for the
// whole-process benchmarks: shapes, paths, linear and radial gradients, patterns, masks,
// clips, filters, text, markers, groups with transforms and uses, pictures as data URLs
// and as PNG and JPEG files beside them. Each file is made from its number alone, so every
// run measures the same files.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <array>
#include <cstdint>

namespace svgcorpus {

// A small deterministic generator of numbers, seeded by the file's number.
class Numbers {
public:
    // The seed goes through a wrapping 32-bit multiply and add before the first draw, so every
    // file number gives its own starting state; file 0, for example, starts from 12345 rather than
    // from zero.
    explicit Numbers(uint32_t seed) : m_state(seed * 2654435761u + 12345u) {}
    int below(int limit)
    {
        // Each draw advances the state by a multiply and add that wraps modulo 2^32.
        m_state = m_state * 1664525u + 1013904223u;
        // The low 8 bits are dropped before reducing modulo `limit`, so the result lies in [0,
        // limit); `limit` must be at least 1.
        return int((m_state >> 8) % uint32_t(limit));
    }
    // Inclusive at both ends, from one draw: number(10, 470) draws below(461), which gives 0..460,
    // and adds 10 to get 10..470.
    QByteArray number(int low, int high) { return QByteArray::number(low + below(high - low + 1)); }
    QByteArray color()
    {
        static const std::array<const char *, 12> names = {"steelblue", "crimson", "gold",     "teal",
                                                           "#3a7",      "#c0ffee", "navy",     "orange",
                                                           "purple",    "#888",    "seagreen", "rgb(200,80,40)"};
        // One draw picks one of the twelve names.
        return names[size_t(below(int(names.size())))];
    }
    // Two draws give x in 10..470 and y in 10..350, inside the 480 x 360 page that `page` sets.
    QByteArray point() { return number(10, 470) + ' ' + number(10, 350); }

private:
    uint32_t m_state;
};

inline QByteArray page(const QByteArray &content)
{
    // The xlink namespace is declared because `use` and `image` elements in the corpus refer to
    // their targets through xlink:href.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"480\" height=\"360\">"
           + content + "</svg>\n";
}

inline QByteArray shape(Numbers &n, const QByteArray &fill)
{
    // The paint is built in its own statement before the kind is chosen, so its four draws are
    // taken even for a line or polyline, which do not use it. The opacity becomes 0.5..0.9.
    const QByteArray paint = " fill=\"" + fill + "\" stroke=\"" + n.color() + "\" stroke-width=\"" + n.number(0, 6)
                             + "\" opacity=\"0." + n.number(5, 9) + "\"";
    // There are six kinds, 0..5, and the default is the polygon. A line or a polyline ignores
    // `fill`, so a gradient or pattern passed in is not referenced by those two.
    switch (n.below(6)) {
    case 0:
        return "<rect x=\"" + n.number(0, 200) + "\" y=\"" + n.number(0, 150) + "\" width=\"" + n.number(40, 260)
               + "\" height=\"" + n.number(30, 200) + "\" rx=\"" + n.number(0, 20) + "\"" + paint + "/>";
    case 1:
        return "<circle cx=\"" + n.number(60, 420) + "\" cy=\"" + n.number(60, 300) + "\" r=\"" + n.number(10, 150)
               + "\"" + paint + "/>";
    case 2:
        return "<ellipse cx=\"" + n.number(60, 420) + "\" cy=\"" + n.number(60, 300) + "\" rx=\"" + n.number(10, 200)
               + "\" ry=\"" + n.number(10, 120) + "\"" + paint + "/>";
    case 3:
        // Unlike the other shapes, a line may run anywhere across the whole page, from 0..480 and
        // 0..360.
        return "<line x1=\"" + n.number(0, 480) + "\" y1=\"" + n.number(0, 360) + "\" x2=\"" + n.number(0, 480)
               + "\" y2=\"" + n.number(0, 360) + "\" stroke=\"" + n.color() + "\" stroke-width=\"" + n.number(1, 12)
               + "\" stroke-linecap=\"round\"/>";
    case 4:
        return "<polyline points=\"" + n.point() + ' ' + n.point() + ' ' + n.point() + ' ' + n.point()
               + "\" fill=\"none\" stroke=\"" + n.color() + "\" stroke-width=\"" + n.number(1, 8)
               + "\" stroke-linejoin=\"bevel\"/>";
    default:
        return "<polygon points=\"" + n.point() + ' ' + n.point() + ' ' + n.point() + ' ' + n.point() + "\"" + paint
               + "/>";
    }
}

inline QByteArray path(Numbers &n)
{
    QByteArray d = "M" + n.point();
    // After the move there are 2..9 segments, from 2 + below(8).
    for (int i = 0, count = 2 + n.below(8); i < count; ++i) {
        switch (n.below(5)) {
        case 0: d += " L" + n.point(); break;
        case 1: d += " C" + n.point() + ' ' + n.point() + ' ' + n.point(); break;
        case 2: d += " Q" + n.point() + ' ' + n.point(); break;
        case 3:
            // The arc has radii of 20..120 and no rotation, and each of its two flags is 0 or 1
            // from number(0, 1).
            d += " A" + n.number(20, 120) + ' ' + n.number(20, 120) + " 0 " + n.number(0, 1) + ' ' + n.number(0, 1)
                 + ' ' + n.point();
            break;
        // The relative line ends with z, which closes the subpath, so the next segment starts
        // again from that subpath's start point.
        default: d += " l" + n.number(-60, 60) + ' ' + n.number(-60, 60) + " z"; break;
        }
    }
    // Even-odd filling is chosen half the time, and a dash pattern of 2..12 on and 2..8 off is
    // added one time in three.
    return "<path d=\"" + d + "\" fill=\"" + n.color() + "\" fill-rule=\"" + (n.below(2) ? "evenodd" : "nonzero")
           + "\" stroke=\"" + n.color() + "\" stroke-width=\"" + n.number(1, 5) + "\""
           + (n.below(3) == 0 ? QByteArray(" stroke-dasharray=\"" + n.number(2, 12) + ' ' + n.number(2, 8) + "\"")
                              : QByteArray())
           + "/>";
}

inline QByteArray stops(Numbers &n)
{
    QByteArray out;
    // There are 2..4 stops, so count - 1 is at least 1 and the offsets spread evenly from 0 to 1;
    // a count of 3 gives 0, 0.5 and 1.
    for (int i = 0, count = 2 + n.below(3); i < count; ++i)
        out += "<stop offset=\"" + QByteArray::number(double(i) / (count - 1)) + "\" stop-color=\"" + n.color()
               + "\" stop-opacity=\"0." + n.number(4, 9) + "\"/>";
    return out;
}

inline QByteArray text(Numbers &n)
{
    static const std::array<const char *, 4> families = {"DejaVu Sans", "DejaVu Serif", "Liberation Sans",
                                                         "Liberation Mono"};
    static const std::array<const char *, 3> anchors = {"start", "middle", "end"};
    // Half the texts add bold and italic spans, which need other faces of the chosen family.
    return "<text x=\"" + n.number(40, 440) + "\" y=\"" + n.number(40, 330) + "\" font-family=\""
           + families[size_t(n.below(4))] + "\" font-size=\"" + n.number(10, 40) + "\" text-anchor=\""
           + anchors[size_t(n.below(3))] + "\" fill=\"" + n.color() + "\">Small file " + n.number(1, 999)
           + (n.below(2) ? QByteArray(" <tspan font-weight=\"bold\">bold</tspan> and <tspan font-style=\"italic\">"
                                      "italic</tspan>")
                         : QByteArray())
           + "</text>";
}

inline QByteArray filter(Numbers &n)
{
    // Each case returns the primitives of one whole chain, for the filter element of file kind 7.
    // Case 1 blurs the alpha, offsets it as "s" and merges that shadow under the graphic.
    switch (n.below(4)) {
    case 0: return "<feGaussianBlur stdDeviation=\"" + n.number(1, 8) + "\"/>";
    case 1:
        return "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"3\"/><feOffset dx=\"" + n.number(2, 8) + "\" dy=\""
               + n.number(2, 8) + "\" result=\"s\"/><feMerge><feMergeNode in=\"s\"/>"
               + "<feMergeNode in=\"SourceGraphic\"/></feMerge>";
    case 2: return "<feColorMatrix type=\"saturate\" values=\"0." + n.number(0, 9) + "\"/>";
    default:
        return "<feFlood flood-color=\"" + n.color() + "\" flood-opacity=\"0.5\"/>"
               + "<feComposite in2=\"SourceGraphic\" operator=\"in\"/>";
    }
}

// A picture of the size with a gradient and a disc, encoded as `format` (PNG or JPEG).
inline QByteArray picture(int width, int height, const char *format)
{
    // The image starts fully transparent, and the gradient's end colour has an alpha of 200, so
    // the result is partly translucent.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, Qt::darkCyan);
    gradient.setColorAt(1, QColor(250, 200, 40, 200));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(Qt::darkRed);
    // The disc's radii are a quarter of each side, so it spans the middle half of the picture.
    painter.drawEllipse(QPointF(width / 2.0, height / 2.0), width / 4.0, height / 4.0);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into `bytes` through the buffer, with no file involved.
    image.save(&buffer, format);
    return bytes;
}

constexpr int PictureSizes = 3;
inline QSize pictureSize(int index)
{
    // The three sizes keep a 4:3 shape: index 0 gives 24 x 18, index 1 gives 84 x 63 and index 2
    // gives 144 x 108.
    return QSize(24 + 60 * index, 18 + 45 * index);
}

inline QByteArray imageElement(Numbers &n, const QByteArray &href)
{
    // The element's box is drawn apart from the picture's own size, so the picture is usually
    // scaled and its proportions vary.
    return "<image x=\"" + n.number(0, 200) + "\" y=\"" + n.number(0, 150) + "\" width=\"" + n.number(60, 280)
           + "\" height=\"" + n.number(40, 200) + "\" xlink:href=\"" + href + "\"/>";
}

inline QByteArray embedded(Numbers &n)
{
    // The format draw comes first and the size draw second, and only then do the element's four
    // position and size draws follow.
    const bool jpeg = n.below(2);
    const QSize size = pictureSize(n.below(PictureSizes));
    return imageElement(n, QByteArray(jpeg ? "data:image/jpeg;base64," : "data:image/png;base64,")
                               + picture(size.width(), size.height(), jpeg ? "jpeg" : "png").toBase64());
}

// The file of number `i`: its kind is i modulo the kinds, its numbers come from i.
inline QByteArray file(int i)
{
    // Seeding from `i` alone makes the same number give the same bytes in every run.
    Numbers n{uint32_t(i)};
    // Every file begins with a page-sized background at 20% fill opacity, which takes one colour
    // draw before the kind's own draws.
    QByteArray content = "<rect width=\"480\" height=\"360\" fill=\"" + n.color() + "\" fill-opacity=\"0.2\"/>";
    // The thirteen kinds cycle with the file number, so the 312 files of the corpus rows hold 24
    // files of each kind.
    switch (i % 13) {
    case 0:
        // Kind 0 holds 1..6 plain shapes, and kind 1 below holds 1..20 paths.
        for (int k = 0, count = 1 + n.below(6); k < count; ++k)
            content += shape(n, n.color());
        break;
    case 1:
        for (int k = 0, count = 1 + n.below(20); k < count; ++k)
            content += path(n);
        break;
    case 2:
        // Each kind builds at most one gradient, pattern, mask, clip, filter, marker or group, so
        // the fixed ids such as "g" never clash within a file. An x2 of 0 gives a vertical
        // gradient and an x2 of 1 a diagonal one.
        content += "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"" + n.number(0, 1)
                   + "\" y2=\"1\" spreadMethod=\"" + (n.below(2) ? "reflect" : "pad") + "\" gradientTransform=\"rotate("
                   + n.number(0, 90) + ")\">" + stops(n) + "</linearGradient></defs>" + shape(n, "url(#g)")
                   + shape(n, "url(#g)");
        break;
    case 3:
        content += "<defs><radialGradient id=\"g\" cx=\"0.5\" cy=\"0.5\" r=\"0." + n.number(3, 9) + "\" fx=\"0."
                   + n.number(2, 7) + "\">" + stops(n) + "</radialGradient></defs>" + shape(n, "url(#g)")
                   + shape(n, "url(#g)");
        break;
    case 4:
        // The pattern tile is 8..40 on each side in user space, so the small circle and square are
        // cropped when the tile is small.
        content += "<defs><pattern id=\"p\" width=\"" + n.number(8, 40) + "\" height=\"" + n.number(8, 40)
                   + "\" patternUnits=\"userSpaceOnUse\"><circle cx=\"6\" cy=\"6\" r=\"5\" fill=\"" + n.color()
                   + "\"/><rect x=\"8\" width=\"4\" height=\"4\" fill=\"" + n.color() + "\"/></pattern></defs>"
                   + shape(n, "url(#p)");
        break;
    case 5:
        // The white rectangle shows everything in the group, and the black shape hides the part of
        // the group beneath it.
        content += "<mask id=\"m\"><rect width=\"480\" height=\"360\" fill=\"white\"/>" + shape(n, "black")
                   + "</mask><g mask=\"url(#m)\">" + shape(n, n.color()) + path(n) + "</g>";
        break;
    case 6:
        content += "<clipPath id=\"c\">" + shape(n, "black") + "</clipPath><g clip-path=\"url(#c)\">"
                   + shape(n, n.color()) + path(n) + path(n) + "</g>";
        break;
    case 7:
        // The filter region reaches 20% beyond the bounding box on each side, so blurs and offset
        // shadows are not cut off at the shape's edge.
        content += "<filter id=\"f\" x=\"-20%\" y=\"-20%\" width=\"140%\" height=\"140%\">" + filter(n)
                   + "</filter><g filter=\"url(#f)\">" + shape(n, n.color()) + shape(n, n.color()) + "</g>";
        break;
    case 8:
        for (int k = 0, count = 1 + n.below(4); k < count; ++k)
            content += text(n);
        break;
    case 9:
        // The marked path has exactly three points, so it shows one arrow at its start, one at its
        // middle and one at its end.
        content += "<defs><marker id=\"a\" markerWidth=\"10\" markerHeight=\"10\" refX=\"5\" refY=\"5\" "
                   "orient=\"auto\"><path d=\"M0 0 L10 5 L0 10 z\" fill=\""
                   + n.color() + "\"/></marker></defs><path d=\"M" + n.point() + " L" + n.point() + " L" + n.point()
                   + "\" fill=\"none\" stroke=\"black\" stroke-width=\"2\" marker-start=\"url(#a)\" "
                     "marker-mid=\"url(#a)\" marker-end=\"url(#a)\"/>";
        break;
    case 10: content += embedded(n); break;
    // These relative names point to the six pictures that `write` puts in the same folder,
    // pic0..pic2 as .png and .jpg; a file of this kind read on its own has no picture.
    case 11: content += imageElement(n, "pic" + n.number(0, PictureSizes - 1) + (n.below(2) ? ".jpg" : ".png")); break;
    default:
        // The group in defs is drawn only through the two uses. The second copy is shifted and
        // drawn at half opacity, and both sit under one translate, rotate and scale.
        content += "<defs><g id=\"u\">" + shape(n, n.color()) + path(n) + "</g></defs><g transform=\"translate("
                   + n.number(0, 80) + ' ' + n.number(0, 60) + ") rotate(" + n.number(-30, 30) + ") scale(0."
                   + n.number(5, 9) + ")\"><use xlink:href=\"#u\"/><use xlink:href=\"#u\" x=\"" + n.number(10, 100)
                   + "\" opacity=\"0.5\"/></g>";
        break;
    }
    return page(content);
}

// Writes `count` files and the pictures they name into `folder`; the files' paths, empty
// when one cannot be written.
inline QStringList write(const QString &folder, int count)
{
    // The pictures are written before any SVG file: three sizes in two formats make six files. The
    // extension is "jpg", but the format name passed to Qt is "jpeg".
    for (int k = 0; k < PictureSizes; ++k)
        for (const char *format : {"png", "jpg"}) {
            QFile out(QDir(folder).filePath("pic" + QString::number(k) + '.' + format));
            const QSize size = pictureSize(k);
            // A picture that cannot be opened, or whose write returns zero, makes the whole result
            // empty, and the callers take an empty list as failure.
            if (!out.open(QIODevice::WriteOnly)
                || !out.write(picture(size.width(), size.height(), format == QByteArrayView("jpg") ? "jpeg" : "png")))
                return {};
        }
    QStringList files;
    for (int i = 0; i < count; ++i) {
        // Names are padded to three digits, as in file007.svg. The corpus benchmarks chop the
        // "svg" off that name to get outputs such as file007.ours.png.
        QFile out(QDir(folder).filePath(QStringLiteral("file%1.svg").arg(i, 3, 10, QLatin1Char('0'))));
        if (!out.open(QIODevice::WriteOnly) || !out.write(file(i)))
            return {};
        // fileName() gives the path the QFile was made with, which is the folder path joined with
        // the name.
        files.append(out.fileName());
    }
    return files;
}

}   // namespace svgcorpus
