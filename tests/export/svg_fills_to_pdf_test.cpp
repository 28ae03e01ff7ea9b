// Gradients and masks of imported SVG files in PDF: gradients the path object's own kinds
// draw (at any angle, in user units, under a gradient transform, circles about a moved
// centre) as shadings, masks of plain shapes as soft masks drawn from the mask's shapes, and
// no picture for either; the page read back by pdftoppm shows what our PNG export and
// rsvg-convert show.
#include "export/export_dispatch.h"
#include "model/vek_obj_image.h"
#include "platform/foundation/file_writing.h"
#include "tests/export/export_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace exportfixture;

namespace {

// Width and height of the SVG page, of the exported area and of the page pdftoppm renders at 72
// dpi, where one PDF point becomes one pixel.
constexpr int Side = 200;

// The root's width and height of 200 match Side, so the SVG page, the export area and every
// rendered image share one size.
QByteArray page(const QByteArray &content)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\">" + content + "</svg>";
}

// Every gradient uses these three stops. The middle stop at 0.6 sits off centre, so a gradient
// drawn reversed or mirrored also changes where teal falls, not only the end colours.
QByteArray stops()
{
    return "<stop offset=\"0\" stop-color=\"gold\"/><stop offset=\"0.6\" stop-color=\"teal\"/>"
           "<stop offset=\"1\" stop-color=\"crimson\"/>";
}

// With no attributes the SVG defaults run the gradient left to right across the rectangle's box.
// The default rectangle is 160 by 120, wider than tall, which the corner to corner case relies on.
QByteArray linear(const QByteArray &attributes, const QByteArray &shape = "<rect x=\"20\" y=\"30\" width=\"160\" "
                                                                          "height=\"120\" fill=\"url(#g)\"/>")
{
    return page("<linearGradient id=\"g\" " + attributes + ">" + stops() + "</linearGradient>" + shape);
}

// There is no default shape, because the cases choose between a square box and a non-square one.
QByteArray radial(const QByteArray &attributes, const QByteArray &shape)
{
    return page("<radialGradient id=\"g\" " + attributes + ">" + stops() + "</radialGradient>" + shape);
}

// Transparent PNG pixels are composited over white. They then match pdftoppm's white page and
// rsvg-convert's white background.
QImage onWhite(const QImage &image)
{
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter(&white).drawImage(0, 0, image);
    return white;
}

// Returns the largest of the three channel differences and ignores alpha. For example, (255,128,0)
// against (250,140,0) gives 12.
int difference(QRgb p, QRgb q)
{
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

// The share of pixels, away from the edges `expected` shows, whose colour differs by more
// than a little: two renderers cover an edge's pixels differently, but a misplaced gradient
// or mask differs over whole areas.
double differingShare(const QImage &actual, const QImage &expected)
{
    // Different sizes count as wholly differing, so the caller's "below 0.01" check fails instead
    // of reading pixels out of range.
    if (actual.size() != expected.size())
        return 1;
    int differing = 0;
    // The one-pixel border is skipped so that each pixel's 3 by 3 neighbourhood stays inside the
    // image.
    for (int y = 1; y + 1 < expected.height(); ++y)
        for (int x = 1; x + 1 < expected.width(); ++x) {
            const QRgb p = expected.pixel(x, y);
            // A pixel is an edge when any of its eight neighbours in `expected` differs from it by
            // more than 24. Such pixels are never counted.
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    edge = edge || difference(expected.pixel(x + dx, y + dy), p) > 24;
            if (!edge && difference(actual.pixel(x, y), p) > 24)
                ++differing;
        }
    // The share is taken over the full area, border and edges included. For 200 by 200, a result
    // below 0.01 allows at most 399 differing pixels.
    return double(differing) / (expected.width() * expected.height());
}

struct Converted {
    QByteArray pdf;
    // Two lines of output, header only, mean the PDF holds no image.
    QString images;   // pdfimages -list
    QImage pdfPage, png, rsvg;
};

// Writes the SVG to in.svg, imports it and exports the same area as PDF and PNG. It then renders
// the PDF with pdftoppm and the source with rsvg-convert. EXPECT is used rather than ASSERT
// because gtest's ASSERT macros need a void function.
Converted converted(const QByteArray &svg, const QTemporaryDir &dir)
{
    const QString source = dir.filePath("in.svg");
    QFile file(source);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(svg);
    file.close();
    QString error;
    const auto document = VekDocument::documentFromSVGFile(source, &error);
    EXPECT_TRUE(document) << error.toStdString();
    Converted c;
    // On a failed import the images come back null. The caller's ASSERT on the page size then
    // stops the test.
    if (!document)
        return c;
    // Both formats are written from one document with one area, so the PDF page and the PNG
    // compare pixel for pixel.
    for (const char *format : {"pdf", "png"}) {
        ExportRequest request;
        request.path = dir.filePath(QStringLiteral("out.") + format);
        request.format = *fileFormatNamed(QString::fromLatin1(format));
        request.area = Rect(0, 0, Side, Side);
        EXPECT_TRUE(saveArea(*document, request, &error)) << error.toStdString();
    }
    c.pdf = readAll(dir.filePath("out.pdf"));
    c.images = run("pdfimages", {"-list", dir.filePath("out.pdf")});
    // At -r 72 the 200-point page becomes 200 by 200 pixels. -singlefile names the output
    // page.png, with no page number.
    run("pdftoppm", {"-png", "-r", "72", "-singlefile", dir.filePath("out.pdf"), dir.filePath("page")});
    // Converted to RGB32 so that its pixels compare in the same format as the onWhite result.
    c.pdfPage = QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
    c.png = onWhite(QImage(dir.filePath("out.png")));
    // rsvg-convert reads the SVG source itself, an independent reference to our import.
    run("rsvg-convert", {"--background-color=white", "-o", dir.filePath("rsvg.png"), source});
    c.rsvg = QImage(dir.filePath("rsvg.png")).convertToFormat(QImage::Format_RGB32);
    return c;
}

}   // namespace

TEST(SvgFillsToPdf, GradientsAsShadingsAndMasksAsSoftMasksWithoutPictures)
{
    ensureGuiApp();
    struct Case {
        const char *name;
        QByteArray svg;
        const char *expected;   // what the PDF holds in place of a picture
    };
    // Worked numbers: the user space gradient's x 20 to 180 spans the default rectangle exactly.
    // The scaled rectangle (10, 15, 80 by 60) times 2 covers 20, 30, 160 by 120, the default box
    // again. In the luminance mask, white keeps the content, the black circle hides the centre and
    // the half-opaque orange bar keeps part of it.
    const Case cases[] = {
        {"horizontal", linear(""), "/ShadingType 2"},
        {"vertical", linear("x2=\"0\" y2=\"1\""), "/ShadingType 2"},
        {"upwards", linear("x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\""), "/ShadingType 2"},
        {"corner to corner of a wide box", linear("x2=\"1\" y2=\"1\""), "/ShadingType 2"},
        {"user space across the box", linear("gradientUnits=\"userSpaceOnUse\" x1=\"20\" y1=\"0\" x2=\"180\" y2=\"0\""),
         "/ShadingType 2"},
        {"gradient transform", linear("gradientTransform=\"rotate(90 0.5 0.5)\""), "/ShadingType 2"},
        {"scaled element",
         linear("x2=\"0\" y2=\"1\"", "<rect x=\"10\" y=\"15\" width=\"80\" height=\"60\" fill=\"url(#g)\" "
                                     "transform=\"scale(2)\"/>"),
         "/ShadingType 2"},
        {"circle", radial("", "<circle cx=\"100\" cy=\"100\" r=\"80\" fill=\"url(#g)\"/>"), "/ShadingType 3"},
        {"moved centre",
         radial("cx=\"0.3\" cy=\"0.7\" fx=\"0.3\" fy=\"0.7\"",
                "<rect x=\"20\" y=\"20\" width=\"160\" height=\"160\" fill=\"url(#g)\"/>"),
         "/ShadingType 3"},
        {"user space circle",
         radial("gradientUnits=\"userSpaceOnUse\" cx=\"80\" cy=\"120\" r=\"80\"",
                "<rect x=\"20\" y=\"20\" width=\"160\" height=\"160\" fill=\"url(#g)\"/>"),
         "/ShadingType 3"},
        {"luminance mask",
         page("<mask id=\"m\"><rect width=\"200\" height=\"200\" fill=\"white\"/>"
              "<circle cx=\"100\" cy=\"100\" r=\"50\" fill=\"black\"/>"
              "<rect x=\"20\" y=\"150\" width=\"160\" height=\"20\" fill=\"rgb(255,128,0)\" "
              "fill-opacity=\"0.5\"/></mask>"
              "<g mask=\"url(#m)\"><rect x=\"20\" y=\"20\" width=\"160\" height=\"160\" fill=\"teal\"/>"
              "<circle cx=\"60\" cy=\"60\" r=\"40\" fill=\"navy\" stroke=\"gold\" stroke-width=\"6\"/></g>"),
         "/SMask << /S /Luminosity"},
        {"alpha mask",
         page("<mask id=\"m\" mask-type=\"alpha\"><circle cx=\"100\" cy=\"100\" r=\"70\" fill=\"black\" "
              "fill-opacity=\"0.6\"/></mask>"
              "<rect x=\"20\" y=\"20\" width=\"160\" height=\"160\" fill=\"crimson\" mask=\"url(#m)\"/>"),
         "/SMask << /S /Alpha"},
    };
    // Each case gets a fresh temporary directory, so no file left by an earlier case is read back.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const Converted out = converted(c.svg, dir);
        EXPECT_TRUE(out.pdf.contains(c.expected));
        EXPECT_EQ(out.images.count(QLatin1Char('\n')), 2) << "no picture: " << out.images.toStdString();
        // An ASSERT failure here returns from the whole test and skips the remaining cases.
        ASSERT_EQ(out.pdfPage.size(), QSize(Side, Side));
        EXPECT_LT(differingShare(out.pdfPage, out.png), 0.01);
        EXPECT_LT(differingShare(out.pdfPage, out.rsvg), 0.01);
    }
}

// What the document's kinds and the masked drawings do not draw stays a picture.
TEST(SvgFillsToPdf, OtherGradientsAndMasksStayPictures)
{
    ensureGuiApp();
    // These cases show what the PDF draws as a picture. The radial rectangle is 160 by 100, so its
    // circle becomes an ellipse; fx moves the focal point off the centre; x2 of 0.5 pads the right
    // half; the mask is text.
    const QByteArray cases[] = {
        radial("", "<rect x=\"20\" y=\"50\" width=\"160\" height=\"100\" fill=\"url(#g)\"/>"),   // ellipses
        radial("fx=\"0.3\"", "<circle cx=\"100\" cy=\"100\" r=\"80\" fill=\"url(#g)\"/>"),       // a focal point
        linear("x2=\"0.5\""),   // a half-width gradient, padded
        page("<mask id=\"m\"><text x=\"20\" y=\"120\" font-size=\"60\" fill=\"white\">Mask</text></mask>"
             "<rect x=\"20\" y=\"20\" width=\"160\" height=\"160\" fill=\"teal\" mask=\"url(#m)\"/>"),
    };
    for (const QByteArray &svg : cases) {
        SCOPED_TRACE(svg.toStdString());
        QTemporaryDir dir;
        const Converted out = converted(svg, dir);
        // More than two lines means pdfimages lists at least one image. Only the PNG export serves
        // as the reference here.
        EXPECT_GT(out.images.count(QLatin1Char('\n')), 2) << out.images.toStdString();
        EXPECT_LT(differingShare(out.pdfPage, out.png), 0.01);
    }
}

// A masked layer the PDF holds as its own drawing has its picture made only by an output
// that draws pixels: PDF leaves it unmade, PNG makes it. A layer PDF cannot hold so (a mask
// of text) has it from the import.
TEST(SvgFillsToPdf, AMaskedLayerHasItsPictureMadeOnlyForOutputsThatDrawPixels)
{
    ensureGuiApp();
    const QByteArray plainMask = page("<mask id=\"m\"><rect width=\"200\" height=\"200\" fill=\"white\"/>"
                                      "<circle cx=\"100\" cy=\"100\" r=\"50\" fill=\"black\"/></mask>"
                                      "<g mask=\"url(#m)\"><rect x=\"20\" y=\"20\" width=\"160\" height=\"160\" "
                                      "fill=\"teal\"/></g>");
    const QByteArray textMask = page("<mask id=\"m\"><text x=\"20\" y=\"120\" font-size=\"60\" "
                                     "fill=\"white\">Mask</text></mask><rect x=\"20\" y=\"20\" width=\"160\" "
                                     "height=\"160\" fill=\"teal\" mask=\"url(#m)\"/>");
    // Each SVG is paired with whether the import has already drawn its picture: the plain shape
    // mask has not, the text mask has.
    for (const auto &[svg, drawnAtImport] : {std::pair{plainMask, false}, std::pair{textMask, true}}) {
        SCOPED_TRACE(svg.toStdString());
        QTemporaryDir dir;
        const QString source = dir.filePath("in.svg");
        ASSERT_TRUE(writeWholeFile(source, svg));
        QString error;
        const auto document = VekDocument::documentFromSVGFile(source, &error);
        ASSERT_TRUE(document) << error.toStdString();
        // Returns the image of the first VekObjImage in document order, or a default Image when
        // there is none. It is called again after each export to see whether the export drew the
        // picture.
        const auto picture = [&] {
            for (const auto &object : document->objects())
                if (const auto *image = dynamic_cast<const VekObjImage *>(object.get()))
                    return image->image();
            return Image();
        };
        ASSERT_TRUE(picture().isValid());
        EXPECT_EQ(picture().isDrawn(), drawnAtImport);
        // PDF is exported before PNG. The PDF check therefore sees the picture still undrawn for
        // the plain mask, before the PNG export draws it.
        for (const char *format : {"pdf", "png"}) {
            ExportRequest request;
            request.path = dir.filePath(QStringLiteral("out.") + format);
            request.format = *fileFormatNamed(QString::fromLatin1(format));
            EXPECT_TRUE(saveArea(*document, request, &error)) << error.toStdString();
            EXPECT_EQ(picture().isDrawn(), drawnAtImport || request.format == FileFormat::Png) << format;
        }
    }
}

// Group opacity, blend modes and isolation reach the PDF as transparency groups of the
// content's own drawing (paths, gradients, text, groups inside groups), with no picture,
// drawing what our PNG export and rsvg-convert show.
TEST(SvgFillsToPdf, OpacityAndBlendingAsTransparencyGroupsWithoutPictures)
{
    ensureGuiApp();
    // A light grey page with a steelblue band lies under each case. Wrong opacity or blending then
    // shows over whole areas, not just against white.
    const QByteArray backdrop = "<rect width=\"200\" height=\"200\" fill=\"#eee\"/>"
                                "<rect x=\"10\" y=\"90\" width=\"180\" height=\"40\" fill=\"steelblue\"/>";
    struct Case {
        const char *name;
        QByteArray svg;
        const char *expected;   // besides the isolated group
    };
    // Under element opacity the stroke over the fill must not darken where they overlap. Likewise
    // the two group circles overlap by the width from x 60 to 140, and must blend as one layer.
    const Case cases[] = {
        {"a shape whose stroke covers its fill",
         page(backdrop
              + "<rect x=\"20\" y=\"20\" width=\"120\" height=\"100\" fill=\"crimson\" stroke=\"navy\" "
                "stroke-width=\"12\" opacity=\"0.5\"/>"),
         "/BM /Normal"},
        {"overlapping shapes in a group",
         page(backdrop
              + "<g opacity=\"0.6\"><circle cx=\"80\" cy=\"100\" r=\"60\" fill=\"gold\"/>"
                "<circle cx=\"120\" cy=\"100\" r=\"60\" fill=\"teal\"/></g>"),
         "/BM /Normal"},
        {"a group with a gradient and a dashed stroke",
         page(backdrop + "<linearGradient id=\"g\">" + stops()
              + "</linearGradient>"
                "<g opacity=\"0.7\"><rect x=\"40\" y=\"40\" width=\"120\" height=\"120\" fill=\"url(#g)\" "
                "stroke=\"black\" stroke-width=\"6\" stroke-dasharray=\"10 6\"/></g>"),
         "/ShadingType 2"},
        {"a turned group with a clipped child",
         page(backdrop
              + "<clipPath id=\"c\"><circle cx=\"100\" cy=\"100\" r=\"60\"/></clipPath>"
                "<g opacity=\"0.7\" transform=\"rotate(20 100 100)\"><rect x=\"40\" y=\"40\" width=\"120\" "
                "height=\"120\" fill=\"crimson\" clip-path=\"url(#c)\"/><rect x=\"70\" y=\"70\" "
                "width=\"60\" height=\"60\" fill=\"navy\"/></g>"),
         "/BM /Normal"},
        {"groups inside a group",
         page(backdrop
              + "<g opacity=\"0.8\"><rect x=\"20\" y=\"20\" width=\"100\" height=\"100\" fill=\"navy\"/>"
                "<g opacity=\"0.5\"><circle cx=\"110\" cy=\"110\" r=\"60\" fill=\"orange\"/>"
                "<circle cx=\"140\" cy=\"80\" r=\"40\" fill=\"purple\"/></g></g>"),
         "/BM /Normal"},
        {"a blend mode",
         page(backdrop + "<circle cx=\"100\" cy=\"100\" r=\"70\" fill=\"gold\" style=\"mix-blend-mode:multiply\"/>"),
         "/BM /Multiply"},
        {"an isolated group with a blended child",
         page(backdrop
              + "<g style=\"isolation:isolate\"><rect x=\"30\" y=\"30\" width=\"140\" height=\"140\" "
                "fill=\"seagreen\"/><circle cx=\"100\" cy=\"100\" r=\"60\" fill=\"crimson\" "
                "style=\"mix-blend-mode:screen\"/></g>"),
         "/BM /Screen"},
        {"text in a group",
         page(backdrop
              + "<g opacity=\"0.5\"><rect x=\"20\" y=\"60\" width=\"160\" height=\"60\" fill=\"gold\"/>"
                "<text x=\"30\" y=\"105\" font-family=\"DejaVu Sans\" font-size=\"40\" fill=\"navy\">"
                "Text</text></g>"),
         "/FontFile2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const Converted out = converted(c.svg, dir);
        // Every case needs an isolated transparency group. On failure the first 3000 bytes of the
        // PDF are printed to show its objects.
        EXPECT_TRUE(out.pdf.contains("/Group << /S /Transparency /I true")) << out.pdf.left(3000).toStdString();
        // Each case's own mark: a blend mode, a shading for the gradient, or an embedded TrueType
        // font for the text.
        EXPECT_TRUE(out.pdf.contains(c.expected));
        EXPECT_EQ(out.images.count(QLatin1Char('\n')), 2) << "no picture: " << out.images.toStdString();
        ASSERT_EQ(out.pdfPage.size(), QSize(Side, Side));
        EXPECT_LT(differingShare(out.pdfPage, out.png), 0.01);
        EXPECT_LT(differingShare(out.pdfPage, out.rsvg), 0.01);
        // qpdf --check prints this line only when the file's syntax and streams decode without
        // error.
        EXPECT_TRUE(run("qpdf", {"--check", dir.filePath("out.pdf")}).contains("No syntax or stream encoding errors"));
    }
}
