// Image objects of pictures: JPEG files as they are, pixels deflated at their own depth.
#include "platform/pdf/pdf_image_objects.h"

#include "platform/graphics/pdf_picture_stand_ins.h"
#include "platform/pdf/pdf_content_compaction.h"
#include "platform/pdf/pdf_group_resolution.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// The samples of a picture as a PDF image holds them: rows in order, no padding, 16-bit
// samples big-endian; the alpha apart (empty when every pixel is opaque).
struct Samples {
    // `colour` holds each pixel's components one after another, row after row. `alpha` holds one
    // sample per pixel at the same depth, so it can be written as a grey image with the same
    // width, height and bits and used as a soft mask.
    std::string colour, alpha;
    // Either 1 (grey) or 3 (RGB). `bits` stays 8 except on the two 16-bit paths in samplesOf.
    int components = 0;
    int bits = 8;
};

// Writes the high byte first, because PDF reads samples wider than 8 bits big-endian. For example,
// 0x1234 gives the bytes 0x12 then 0x34, whatever the machine's own byte order.
void append16(std::string &out, quint16 value)
{
    out += char(value >> 8);
    out += char(value & 0xFF);
}

// Grey formats keep their own depth, the 64-bit RGB formats become 16-bit RGB, and every other
// format becomes 8-bit RGB. Rows are copied `w` samples at a time, so the padding at the end of
// Qt's scanlines is left out.
Samples samplesOf(const QImage &image)
{
    Samples s;
    const int w = image.width(), h = image.height();
    // Checks each byte, so for 16-bit alpha two 0xFF bytes stand for 0xFFFF. An empty alpha counts
    // as opaque.
    const auto opaque = [](const std::string &alpha, char full) {
        return std::all_of(alpha.begin(), alpha.end(), [full](char a) { return a == full; });
    };
    switch (image.format()) {
    case QImage::Format_Grayscale8:
        s.components = 1;
        for (int y = 0; y < h; ++y)
            s.colour.append(reinterpret_cast<const char *>(image.constScanLine(y)), size_t(w));
        return s;
    // Reads each sample in the machine's order through a quint16 pointer and rewrites it
    // big-endian with append16.
    case QImage::Format_Grayscale16:
        s.components = 1;
        s.bits = 16;
        for (int y = 0; y < h; ++y) {
            const auto *row = reinterpret_cast<const quint16 *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                append16(s.colour, row[x]);
        }
        return s;
    // All three formats go through one conversion. RGBX64 has no alpha channel, so the alpha built
    // for it is always dropped below.
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied: {
        // Unpremultiplied once, here, as the colours of a PDF image with a soft mask are.
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA64);
        s.components = 3;
        s.bits = 16;
        for (int y = 0; y < h; ++y) {
            const auto *row = reinterpret_cast<const quint16 *>(rgba.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 3; ++c)
                    append16(s.colour, row[x * 4 + c]);
                append16(s.alpha, row[x * 4 + 3]);
            }
        }
        // Without any non-opaque pixel the alpha is cleared, so pdfImageObjects writes no soft
        // mask.
        if (!image.hasAlphaChannel() || opaque(s.alpha, char(0xFF)))
            s.alpha.clear();
        return s;
    }
    default: break;
    }
    // Any format not handled above ends up as 8-bit RGB.
    s.components = 3;
    if (!image.hasAlphaChannel()) {
        // RGB888 is 3 bytes a pixel, so w*3 bytes a row leave out the scanline padding.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            s.colour.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), size_t(w) * 3);
        return s;
    }
    // RGBA8888 keeps the bytes R, G, B, A in memory on every machine, so the first three bytes of
    // a pixel are its colour and the fourth its alpha.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    s.colour.reserve(size_t(w) * size_t(h) * 3);
    s.alpha.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar *row = rgba.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            s.colour.append(reinterpret_cast<const char *>(row + x * 4), 3);
            s.alpha += char(row[x * 4 + 3]);
        }
    }
    if (opaque(s.alpha, char(0xFF)))
        s.alpha.clear();
    return s;
}

// `data` must already be encoded by `filter`, and /Length is its encoded size. `entries` goes in
// as whole lines, so each entry must end in a newline.
QByteArray imageObject(int number, int width, int height, int bits, const char *space, const QByteArray &entries,
                       const char *filter, QByteArrayView data)
{
    QByteArray text = QByteArray::number(number) + " 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width "
                      + QByteArray::number(width) + "\n/Height " + QByteArray::number(height) + "\n/BitsPerComponent "
                      + QByteArray::number(bits) + "\n/ColorSpace " + space + '\n' + entries + "/Filter " + filter
                      + "\n/Length " + QByteArray::number(data.size()) + "\n>>\nstream\n";
    // The stream bytes follow "stream\n" directly. The newline before "endstream" is not counted
    // in /Length.
    text += data;
    return text + "\nendstream\nendobj\n";
}

// A form XObject; `resources` is its resource dictionary or a reference to one.
QByteArray formObject(int number, const QByteArray &entries, const QByteArray &resources, const QByteArray &operators)
{
    // Always deflated, to match the /FlateDecode written in the dictionary.
    const std::string data = deflatedContents(operators.toStdString());
    QByteArray text = QByteArray::number(number) + " 0 obj\n<<\n/Type /XObject\n/Subtype /Form\n" + entries
                      + "/Resources " + resources + "\n/Filter /FlateDecode\n/Length "
                      + QByteArray::number(qsizetype(data.size())) + "\n>>\nstream\n";
    text += QByteArrayView(data.data(), qsizetype(data.size()));
    return text + "\nendstream\nendobj\n";
}

// A masked drawing as form `number`, placed on the unit square as the image it stands for
// (its top row at the top): a transparency group, so that the opacity and clip it is drawn
// with apply to it as a whole, under the soft mask that group `maskNumber` (the mask's
// drawing, in grey) makes. Outside the mask's drawing the mask's backdrop, black, hides it.
QByteArray real(double value)
{
    // Values within 1e-9 of zero are written as 0, so rounding remainders and -0 give a plain 0.
    // Others keep 10 significant digits: 1/595 gives 0.001680672269.
    return QByteArray::number(std::abs(value) < 1e-9 ? 0.0 : value, 'g', 10);
}

// `states` is pasted straight before ">>", so each named entry in it must end in a space or
// newline, as the "/m ...\n" built below does.
QByteArray stateResources(const QByteArray &states)
{
    return "<< /ExtGState << " + states + ">> >>";
}

// The first form sets the soft mask with "/m gs" and then draws the content. Its matrix (1/w 0 0
// -1/h 0 1) maps its box onto the unit square upside down: with width 200 and height 100, (0,0)
// goes to (0,1) and (200,100) to (1,0). The mask form has the same box and no matrix. It is set
// from inside the first form, so it is drawn in the same w-by-h coordinates as the content.
QByteArray drawingObjects(const PdfMaskedDrawing &drawing, int number, int maskNumber)
{
    const QByteArray box = "/BBox [0 0 " + real(drawing.width) + ' ' + real(drawing.height) + "]\n";
    const QByteArray mask = "/m << /SMask << /S " + QByteArray(drawing.maskByAlpha ? "/Alpha" : "/Luminosity") + " /G "
                            + QByteArray::number(maskNumber) + " 0 R >> >>\n";
    return formObject(number,
                      box + "/Matrix [" + real(1 / drawing.width) + " 0 0 " + real(-1 / drawing.height)
                          + " 0 1]\n/Group << /S /Transparency /CS /DeviceRGB >>\n",
                      stateResources(mask + drawing.contentStates), "/m gs\n" + drawing.content)
           + formObject(maskNumber, box + "/Group << /S /Transparency /CS /DeviceGray >>\n",
                        stateResources(drawing.maskStates), drawing.mask);
}

}   // namespace

QByteArray pdfGroupObjects(const QByteArray &blendMode, const PdfGroupContent *content, const QByteArray &resources,
                           int number, int groupNumber, bool *usesGroup)
{
    // Without content the six values are zeros, so det is 0 and no group is written.
    const auto &[a, b, c, d, e, f] = content ? content->unitSquare : std::array<double, 6>{};
    // The determinant of the linear part, which the inverse below divides by. For a=100, b=0, c=0,
    // d=-50, e=10, f=60, det is -5000 and the inverse is (0.01 0 0 -0.02 -0.1 1.2), which takes
    // (10,60) back to (0,0).
    const double det = a * d - b * c;
    *usesGroup = content && std::isfinite(det) && std::abs(det) > 1e-12;
    if (!*usesGroup)
        return formObject(number, "/BBox [0 0 0 0]\n", "<< >>", {});
    // The content's coordinates are the page's, around the unit square that the stand-in's
    // placement maps: the form's matrix takes them back onto it.
    const QByteArray matrix = "/Matrix [" + real(d / det) + ' ' + real(-b / det) + ' ' + real(-c / det) + ' '
                              + real(a / det) + ' ' + real((c * f - d * e) / det) + ' ' + real((b * e - a * f) / det)
                              + "]\n";
    // The images of the unit square's corners (0,0), (1,0), (0,1) and (1,1). With the values
    // above, xs is {10,110,10,110} and ys is {60,60,10,10}, so with the margin the box is [9 9 111
    // 61].
    const double xs[4] = {e, a + e, c + e, a + c + e}, ys[4] = {f, b + f, d + f, b + d + f};
    constexpr double Margin = 1;   // for the edge pixels of what antialiasing shows
    const QByteArray box = "/BBox [" + real(*std::min_element(xs, xs + 4) - Margin) + ' '
                           + real(*std::min_element(ys, ys + 4) - Margin) + ' '
                           + real(*std::max_element(xs, xs + 4) + Margin) + ' '
                           + real(*std::max_element(ys, ys + 4) + Margin) + "]\n";
    // The outer form sets blend mode /b and paints group /g. The group is isolated (/I true), so
    // its content composites on its own first, and the result is then blended under /b with what
    // lies beneath. The group has no matrix, so the content is drawn in the box's coordinates and
    // reaches the unit square through the outer form's matrix.
    return formObject(number, box + matrix,
                      "<< /ExtGState << /b << /BM " + blendMode + " >> >> /XObject << /g "
                          + QByteArray::number(groupNumber) + " 0 R >> >>",
                      "/b gs /g Do\n")
           + formObject(groupNumber, box + "/Group << /S /Transparency /I true /CS /DeviceRGB >>\n", resources,
                        QByteArray::fromStdString(content->operators));
}

QByteArray pdfImageObjects(const PdfPicture &picture, int number, int maskNumber, bool interpolate, bool *usesMask)
{
    *usesMask = false;
    // A masked drawing takes precedence over a JPEG file and over pixels.
    if (const PdfMaskedDrawing *drawing = picture.drawing.get()) {
        // Width and height are divided by in the form's matrix, so a non-positive or NaN size
        // gives empty data with *usesMask still false.
        if (!(drawing->width > 0 && drawing->height > 0))
            return {};
        *usesMask = true;
        return drawingObjects(*drawing, number, maskNumber);
    }
    const QByteArray interpolation = interpolate ? "/Interpolate true\n" : "";
    // The JPEG bytes go in unchanged under /DCTDecode, with size and component count read from the
    // file. A file whose layout cannot be read gives empty data.
    if (!picture.jpeg.isEmpty()) {
        const std::optional<JpegLayout> layout = readJpegLayout(picture.jpeg);
        if (!layout)
            return {};
        // Any component count other than 1 or 3 is written as CMYK.
        const char *space = layout->components == 1   ? "/DeviceGray"
                            : layout->components == 3 ? "/DeviceRGB"
                                                      : "/DeviceCMYK";
        // The Decode pair [1 0] maps 0 to 1 and 1 to 0, so each of the four components is inverted
        // when read.
        const QByteArray decode = layout->invertedCmyk ? "/Decode [1 0 1 0 1 0 1 0]\n" : "";
        return imageObject(number, layout->width, layout->height, 8, space, decode + interpolation, "/DCTDecode",
                           picture.jpeg);
    }
    const Samples samples = samplesOf(picture.pixels);
    const int w = picture.pixels.width(), h = picture.pixels.height();
    QByteArray entries = interpolation;
    // A soft mask is referenced only when samplesOf kept an alpha.
    if (!samples.alpha.empty()) {
        *usesMask = true;
        entries += "/SMask " + QByteArray::number(maskNumber) + " 0 R\n";
    }
    const std::string colour = deflatedContents(samples.colour);
    QByteArray objects = imageObject(number, w, h, samples.bits, samples.components == 1 ? "/DeviceGray" : "/DeviceRGB",
                                     entries, "/FlateDecode", QByteArrayView(colour.data(), qsizetype(colour.size())));
    // The mask image matches the colour image in width, height and bits, is grey, and gets the
    // same interpolation setting.
    if (*usesMask) {
        const std::string alpha = deflatedContents(samples.alpha);
        objects += imageObject(maskNumber, w, h, samples.bits, "/DeviceGray", interpolation, "/FlateDecode",
                               QByteArrayView(alpha.data(), qsizetype(alpha.size())));
    }
    return objects;
}
