// SVG export: rendered by librsvg against our own PNG export, checked by xmllint, read back
// through our SVG import, and its structure (groups, gradients, turned images, page files).
#include "export/export_dispatch.h"
#include "platform/graphics/color_conversion.h"
#include "platform/text/font_registry.h"
#include "tests/export/export_fixture.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <map>

using namespace exportfixture;

namespace {

const Color orange = Color::colorWithCalibratedRed(1, 0.5f, 0);
const Color purple = Color::colorWithCalibratedRed(0.5f, 0, 0.5f);
const Color teal = Color::colorWithCalibratedRed(0, 0.5f, 0.5f);

// The fixture's objects plus one of every other kind, on both pages: a thick, dashed,
// rotated stroke with round caps; on page 1 a group of two rectangles inside a group with an
// oval, a line with an arrow, a hatched rectangle, an image turned by 30 degrees and flipped,
// and a rectangle clipped by an oval in front of it; on page 2 the four other gradient kinds.
struct SvgFixture : Document {
    SvgFixture()
    {
        auto dashed = pathObject(BezierPath::bezierPathWithRect(Rect(40, 250, 80, 40)), Color::clearColor());
        dashed->setDrawsFill(false);
        dashed->setDrawsStroke(true);
        dashed->setStrokeColor(Color::blueColor());
        dashed->setLineWidth(5);
        dashed->setDashPatternUpdate(2, false);
        dashed->setRotation(30, Point(80, 270), true);
        add(dashed);

        auto left = pathObject(BezierPath::bezierPathWithRect(Rect(125, 55, 25, 20)), orange);
        auto right = pathObject(BezierPath::bezierPathWithRect(Rect(155, 55, 25, 20)), purple);
        auto below = pathObject(BezierPath::bezierPathWithOvalInRect(Rect(125, 80, 55, 15)), teal);
        for (const auto &o : {left, right, below})
            add(o);
        doc.groupObjects({left, right});
        doc.groupObjects({left, right, below});

        BezierPath line;
        line.moveToPoint({125, 105});
        line.lineToPoint({185, 105});
        auto arrow = pathObject(line, Color::clearColor());
        arrow->setDrawsFill(false);
        arrow->setDrawsStroke(true);
        arrow->setStrokeColor(Color::blackColor());
        arrow->setLineWidth(2);
        arrow->setEndArrow(1);
        add(arrow);

        auto hatched = pathObject(BezierPath::bezierPathWithRect(Rect(245, 105, 45, 35)), Color::clearColor());
        hatched->setDrawsFill(false);
        hatched->setDrawsStroke(true);
        hatched->setStrokeColor(Color::blackColor());
        hatched->setLineWidth(8);
        hatched->setLineDrawPattern(LineDrawPattern::ParallelLines, false);
        hatched->setLineDrawIntensity(0.3f, false);   // six lines of the 8-point width
        add(hatched);

        turned = VekObjImage::create();
        QImage halves(60, 40, QImage::Format_ARGB32);
        halves.fill(Qt::red);
        QPainter(&halves).fillRect(30, 0, 30, 40, Qt::blue);
        turned->setImage(Image(halves));
        turned->setBounds(Rect(236, 70, 30, 20));
        add(turned);
        turned->setRotation(30, Point(), true);
        turned->flipHorizontally();

        auto clip = pathObject(BezierPath::bezierPathWithOvalInRect(Rect(30, 152, 50, 26)), Color::clearColor());
        clip->setDrawsFill(false);
        add(clip);
        clip->setClipType(ClipKind::Inside);
        add(pathObject(BezierPath::bezierPathWithRect(Rect(20, 155, 100, 20)), Color::cyanColor()));

        const Point corners[] = {{225, 210}, {262, 210}, {225, 250}, {262, 250}};
        for (int type = 2; type <= 5; ++type) {
            auto gradient = pathObject(BezierPath::bezierPathWithRect(Rect(corners[type - 2], Size(30, 30))),
                                       Color::redColor());
            add(gradient);
            gradient->setGradientType(GradientType(type), true);
            gradients.push_back(gradient);
        }
    }

    std::shared_ptr<VekObjImage> turned;
    std::vector<std::shared_ptr<VekObjPath>> gradients;   // types 2 to 5
};

ExportRequest request(const QString &path, const QString &format)
{
    ExportRequest r;
    r.path = path;
    r.format = *fileFormatNamed(format);
    r.displayName = "plan.vek";
    return r;
}

// Whether an SVG holds images other than the page's background (a PDF page as an image of
// the page's size).
bool holdsObjectImages(const QByteArray &svg)
{
    return QRegularExpression("<image (?![^>]*width=\"300\" height=\"200\")").match(QString::fromUtf8(svg)).hasMatch();
}

// The SVG of the objects alone.
QByteArray svgOfSelection(VekDocument &document, const std::vector<std::shared_ptr<VekObject>> &objects)
{
    QTemporaryDir dir;
    ExportRequest r = request(dir.filePath("selection.svg"), "svg");
    r.objects = objects;
    r.clip = true;
    r.area = selectionArea(r.objects, FileFormat::Svg);
    EXPECT_TRUE(saveArea(document, r));
    return readAll(r.path);
}

QImage onWhite(const QImage &image)
{
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter(&white).drawImage(0, 0, image);
    return white;
}

// The share of pixels whose colour differs by more than `threshold` in some channel.
double differingShare(const QImage &a, const QImage &b, int threshold)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > threshold || std::abs(qGreen(p) - qGreen(q)) > threshold
                || std::abs(qBlue(p) - qBlue(q)) > threshold)
                ++differing;
        }
    return double(differing) / (a.width() * a.height());
}

// Our SVG drawn by librsvg at one pixel a point against our PNG of the same area: at most 2 %
// of the pixels may differ by more than 64 levels in a channel. Antialiased edges, glyph
// rasterisation and the resolution of blurred shadows differ between the two renderers; the
// shapes, colours, images, gradients, shadows, dashes and text must not.
void expectRendersLike(const QString &svg, const QString &png)
{
    SCOPED_TRACE(svg.toStdString());
    int code = -1;
    run("xmllint", {"--noout", svg}, &code);
    EXPECT_EQ(code, 0) << "not well-formed";
    const QString rendered = svg + ".rendered.png";
    run("rsvg-convert", {"--dpi-x", "72", "--dpi-y", "72", "-o", rendered, svg}, &code);
    ASSERT_EQ(code, 0);
    const QImage ours = onWhite(QImage(png)), theirs = onWhite(QImage(rendered));
    ASSERT_FALSE(ours.isNull());
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_LT(differingShare(ours, theirs, 64), 0.02);
}

std::shared_ptr<VekObject> objectWithBounds(VekDocument &document, const Rect &bounds)
{
    for (const auto &object : document.objects())
        if (std::abs(object->bounds().origin.x - bounds.origin.x) < 0.5
            && std::abs(object->bounds().origin.y - bounds.origin.y) < 0.5
            && std::abs(object->bounds().size.width - bounds.size.width) < 0.5
            && std::abs(object->bounds().size.height - bounds.size.height) < 0.5)
            return object;
    return nullptr;
}

// Each painted element of an SVG by its fill, with the groups (numbered in document order)
// it lies in, outermost first.
QMultiMap<QString, QList<int>> groupsByFill(const QByteArray &svg)
{
    QMultiMap<QString, QList<int>> found;
    QXmlStreamReader xml(svg);
    QList<int> open;
    int groups = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"g")
            open << ++groups;
        else if (xml.isEndElement() && xml.name() == u"g")
            open.removeLast();
        else if (xml.isStartElement() && xml.attributes().hasAttribute("fill"))
            found.insert(xml.attributes().value("fill").toString(), open);
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return found;
}

}   // namespace

TEST(SvgExport, StackedPagesAndEachPageRenderLikeOurPngExport)
{
    SvgFixture fixture;
    struct Case {
        const char *name;
        std::vector<int> pageFiles;
        QStringList files;   // the written files, numbered as the page files are
    };
    for (const Case &c : {Case{"stacked", {}, {"out"}}, Case{"a file a page", {1, 2}, {"out-1", "out-2"}},
                          Case{"the second page alone", {2}, {"out"}}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QString error;
        for (const char *format : {"svg", "png"}) {
            ExportRequest r = request(dir.filePath(QStringLiteral("out.") + format), format);
            r.pageFiles = c.pageFiles;
            ASSERT_TRUE(saveArea(fixture.doc, r, &error)) << error.toStdString();
        }
        EXPECT_EQ(QDir(dir.path()).entryList({"*.svg"}).size(), c.files.size());
        for (const QString &file : c.files)
            expectRendersLike(dir.filePath(file + ".svg"), dir.filePath(file + ".png"));
        const QByteArray svg = readAll(dir.filePath(c.files.last() + ".svg"));
        EXPECT_TRUE(svg.contains(c.pageFiles.empty() ? "height=\"400\"" : "height=\"200\""));
    }
}

TEST(SvgExport, SelectionCoversItsObjectsAlone)
{
    SvgFixture fixture;
    const std::shared_ptr<VekObject> red = objectWithBounds(fixture.doc, Rect(20, 20, 80, 60));
    ASSERT_TRUE(red);
    const QByteArray svg = svgOfSelection(fixture.doc, {red});
    EXPECT_TRUE(svg.contains("width=\"" + QByteArray::number(int(selectionArea({red}, FileFormat::Svg).size.width))));
    EXPECT_TRUE(svg.contains("#ff0000"));
    EXPECT_FALSE(svg.contains("#0000ff"));   // the blue oval and stroke are not selected
}

TEST(SvgExport, GroupsNestAsTheDocumentsGroupsAndClippingIsAGroupsClipPath)
{
    SvgFixture fixture;
    QTemporaryDir dir;
    const QString path = dir.filePath("out.svg");
    ASSERT_TRUE(saveArea(fixture.doc, request(path, "svg")));
    const QMultiMap<QString, QList<int>> groups = groupsByFill(readAll(path));
    const QList<int> left = groups.value(toQColor(orange).name()), right = groups.value(toQColor(purple).name()),
                     below = groups.value(toQColor(teal).name());
    // The two rectangles in one group, inside the group they share with the oval.
    ASSERT_EQ(left.size(), 2) << "orange in " << left.size() << " groups";
    EXPECT_EQ(right, left);
    ASSERT_EQ(below.size(), 1);
    EXPECT_EQ(below.first(), left.first());
    // An object of no group shares none with them; a clipped one lies in the group carrying
    // the clip path.
    for (const QList<int> &red : groups.values("#ff0000"))
        EXPECT_FALSE(red.contains(left.first()));
    const QByteArray clipped = svgOfSelection(fixture.doc, {objectWithBounds(fixture.doc, Rect(30, 152, 50, 26)),
                                                            objectWithBounds(fixture.doc, Rect(20, 155, 100, 20))});
    EXPECT_TRUE(QRegularExpression("<g clip-path=\"url\\(#clip\\d+\\)\">\\n<path[^>]*fill=\"#00ffff\"")
                    .match(QString::fromUtf8(clipped))
                    .hasMatch())
        << clipped.toStdString();
}

TEST(SvgExport, LinearAndCircularGradientsStayGradientsTheOtherKindsAreImages)
{
    SvgFixture fixture;
    const std::shared_ptr<VekObject> linear = objectWithBounds(fixture.doc, Rect(20, 220, 100, 50));
    ASSERT_TRUE(linear);
    struct Case {
        std::shared_ptr<VekObject> object;
        const char *gradient;   // the element, or null for an image
    };
    for (const Case &c : {Case{linear, "<linearGradient"}, Case{fixture.gradients[0], nullptr},
                          Case{fixture.gradients[1], "<radialGradient"}, Case{fixture.gradients[2], "<radialGradient"},
                          Case{fixture.gradients[3], nullptr}}) {
        SCOPED_TRACE(int(c.object->objGradientType()));
        const QByteArray svg = svgOfSelection(fixture.doc, {c.object});
        EXPECT_EQ(holdsObjectImages(svg), !c.gradient);
        if (c.gradient)
            EXPECT_TRUE(svg.contains(c.gradient));
        else
            EXPECT_FALSE(svg.contains("Gradient"));
    }
}

TEST(SvgExport, SprayedLineIsItsDotsInOnePath)
{
    SvgFixture fixture;
    auto sprayed = pathObject(BezierPath::bezierPathWithRect(Rect(130, 20, 40, 20)), Color::clearColor());
    sprayed->setDrawsFill(false);
    sprayed->setDrawsStroke(true);
    sprayed->setStrokeColor(Color::blueColor());
    sprayed->setLineWidth(6);
    sprayed->setLineDrawPattern(LineDrawPattern::Spray, false);
    fixture.add(sprayed);
    const QByteArray svg = svgOfSelection(fixture.doc, {sprayed});
    EXPECT_FALSE(holdsObjectImages(svg));
    const QRegularExpressionMatch dots =
        QRegularExpression("<path d=\"([^\"]*)\"[^>]*fill=\"#0000ff\"").match(QString::fromUtf8(svg));
    ASSERT_TRUE(dots.hasMatch()) << svg.toStdString();
    EXPECT_GT(dots.captured(1).count('M'), 100);   // a dot a subpath, hundreds along the outline
}

TEST(SvgExport, TurnedAndFlippedImageKeepsItsPixelsUnderATransform)
{
    SvgFixture fixture;
    const QByteArray svg = svgOfSelection(fixture.doc, {fixture.turned});
    const QRegularExpressionMatch image = QRegularExpression(
                                              "<image x=\"0\" y=\"0\" width=\"30\" height=\"20\" "
                                              "preserveAspectRatio=\"none\" transform=\"matrix\\(([^)]*)\\)\"[^>]*"
                                              "xlink:href=\"data:image/png;base64,([^\"]*)\"")
                                              .match(QString::fromUtf8(svg));
    ASSERT_TRUE(image.hasMatch()) << svg.toStdString();
    // A turn of 30 degrees with a mirror: the determinant is -1.
    const QStringList m = image.captured(1).split(' ');
    ASSERT_EQ(m.size(), 6);
    EXPECT_NEAR(m[0].toDouble() * m[3].toDouble() - m[1].toDouble() * m[2].toDouble(), -1, 0.01);
    EXPECT_NEAR(std::abs(m[0].toDouble()), std::cos(M_PI / 6), 0.01);
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(image.captured(2).toLatin1())).size(), QSize(60, 40));
}

TEST(SvgExport, ImportBackKeepsGeometryAndColours)
{
    SvgFixture fixture;
    QTemporaryDir dir;
    const QString svg = dir.filePath("out.svg");
    ASSERT_TRUE(saveArea(fixture.doc, request(svg, "svg")));
    QString error;
    const std::unique_ptr<VekDocument> imported = VekDocument::documentFromSVGFile(svg, &error);
    ASSERT_TRUE(imported) << error.toStdString();
    struct Case {
        Rect bounds;
        Color fill;
    };
    for (const Case &c :
         {Case{Rect(20, 20, 80, 60), Color::redColor()}, Case{Rect(150, 230, 60, 40), Color::blueColor()},
          Case{Rect(250, 150, 30, 30), Color::greenColor()}, Case{Rect(125, 55, 25, 20), orange},
          Case{Rect(125, 80, 55, 15), teal}}) {
        SCOPED_TRACE(c.bounds.origin.x);
        const std::shared_ptr<VekObject> object = objectWithBounds(*imported, c.bounds);
        ASSERT_TRUE(object) << [&] {
            std::string all;
            for (const auto &o : imported->objects())
                all += o->className().toStdString() + " " + stringFromRect(o->bounds()).toStdString() + "\n";
            return all;
        }();
        EXPECT_EQ(toQColor(object->fillColor()).name(), toQColor(c.fill).name());
    }
}

TEST(SvgExport, TextStaysTextUnlessOutlinesAreAskedAndLinksHoldIt)
{
    for (const bool outlines : {false, true}) {
        SCOPED_TRACE(outlines);
        SvgFixture fixture;
        QTemporaryDir dir;
        ExportRequest r = request(dir.filePath("out.svg"), "svg");
        r.textAsOutlines = outlines;
        ASSERT_TRUE(saveArea(fixture.doc, r));
        const QByteArray svg = readAll(r.path);
        EXPECT_EQ(svg.contains(">target</text>"), !outlines);
        EXPECT_EQ(svg.contains("font-family=\"DejaVu Sans\" font-size=\"12\""), !outlines);
        EXPECT_EQ(svg.contains("<text"), !outlines);
        // Links hold their text, drawn either way.
        EXPECT_TRUE(svg.contains("<a xlink:href=\"http://example.org/\">"));
    }
}

// A tab parts a line's glyphs: every stretch of text between tabs is still text, not outlines.
TEST(SvgExport, TextBetweenTabsStaysText)
{
    Document fixture;
    fixture.add(textBox(Rect(20, 20, 300, 60), QStringLiteral("Name\tValue\tEnd\nTwo\tThree")));
    QTemporaryDir dir;
    const ExportRequest r = request(dir.filePath("tabs.svg"), "svg");
    ASSERT_TRUE(saveArea(fixture.doc, r));
    const QByteArray svg = readAll(r.path);
    for (const char *word : {">Name</text>", ">Value</text>", ">End</text>", ">Two</text>", ">Three</text>"})
        EXPECT_TRUE(svg.contains(word)) << word;
}

// A paragraph of 5,000 words in one box across many pages: every line is text, none drawn as
// outlines, also those across the seams where the layout, shaping the long paragraph in
// parts, gives a line's glyphs in two runs; every word is whole in a text element.
TEST(SvgExport, LongParagraphStaysTextOnEveryLine)
{
    Document fixture;
    constexpr int Pages = 100;
    fixture.doc.setNumberOfPages(Pages);
    QStringList words;
    for (int i = 0; i < 5000; ++i)
        words << QStringLiteral("word%1").arg(i);
    fixture.add(textBox(Rect(10, 405, 280, Pages * 200 - 410), words.join(u' ')));
    QTemporaryDir dir;
    const ExportRequest r = request(dir.filePath("long.svg"), "svg");
    ASSERT_TRUE(saveArea(fixture.doc, r));
    const QString svg = QString::fromUtf8(readAll(r.path));
    QSet<QString> written;
    QRegularExpression element("<text[^>]*>([^<]*)</text>");
    for (auto match = element.globalMatch(svg); match.hasNext();)
        for (const QString &word : match.next().captured(1).split(u' ', Qt::SkipEmptyParts))
            written.insert(word);
    QStringList missing;
    for (const QString &word : words)
        if (!written.contains(word))
            missing << word;
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " missing, first "
                                   << missing.mid(0, 10).join(u' ').toStdString();
    // No path is filled in the text's black, as glyph outlines are.
    EXPECT_FALSE(svg.contains(QRegularExpression("<path[^>]* fill=\"#000000\"")));
}

// Every face of three families and of one with weights from Thin to Black (Roboto), one
// text box each, exported as SVG and PNG: each text element asks for the weight, style and
// stretch of its face (as fontconfig classes it: weights in its order, bold from 600 on),
// and librsvg, finding the face by them, draws each line as our PNG does. Compared in
// 4 x 4 blocks of pixels, so that the two renderers' glyph edges and positions (which
// differ by fractions of a pixel) count little and a wrong face (bold for regular, upright
// for italic) counts much.
TEST(SvgExport, EveryFaceKeepsItsWeightStyleAndStretch)
{
    ensureGuiApp();
    std::vector<FontFace> faces;
    for (const char *family : {"DejaVu Sans", "Liberation Serif", "C059", "Roboto"})
        for (const FontFace &face : fontFacesOfFamily(QString::fromLatin1(family)))
            faces.push_back(face);
    ASSERT_GE(faces.size(), 28u) << "tools/setup.sh installs fonts-roboto-unhinted";
    constexpr float LineHeight = 56;   // room for C059's tall line
    VekDocument doc;
    doc.setPrintInfo(PrintInfo::defaults());
    doc.setDrawAreaSizePerPage({320, LineHeight * float(faces.size()) + 16});
    doc.setNumberOfPages(1);
    for (size_t i = 0; i < faces.size(); ++i) {
        TextAttributes a;
        a.font = Font{faces[i].postScriptName, 30};
        a.foregroundColor = Color::blackColor();
        auto box = VekObjText::create();
        box->setBounds(Rect(8, 8 + LineHeight * float(i), 304, LineHeight));
        box->setContents(AttributedString(QStringLiteral("Hafgo %1").arg(i), a));
        doc.insertObject(box, 0, false);
    }
    QTemporaryDir dir;
    for (const char *format : {"svg", "png"})
        ASSERT_TRUE(saveArea(doc, request(dir.filePath(QStringLiteral("faces.") + format), format)));

    QXmlStreamReader xml(readAll(dir.filePath("faces.svg")));
    std::map<size_t, int> weights;   // by face
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"text")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString content = xml.readElementText();
        const size_t index = content.section(' ', 1).toUInt();
        const FontFace &face = faces.at(index);
        SCOPED_TRACE(face.postScriptName.toStdString());
        EXPECT_EQ(attributes.value("font-family"), face.family);
        const int weight = attributes.hasAttribute("font-weight") ? attributes.value("font-weight").toInt() : 400;
        weights[index] = weight;
        EXPECT_EQ(weight >= 600, face.bold) << weight;
        EXPECT_EQ(weight == 400, face.fontconfigWeight == 80) << weight;
        EXPECT_EQ(attributes.hasAttribute("font-style"), face.italic);
        EXPECT_EQ(attributes.value("font-stretch").endsWith(u"condensed"), face.fontconfigWidth < 100);
    }
    ASSERT_EQ(weights.size(), faces.size());
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = 0; j < faces.size(); ++j)
            if (faces[i].family == faces[j].family && faces[i].fontconfigWeight < faces[j].fontconfigWeight) {
                EXPECT_LT(weights[i], weights[j])
                    << faces[i].postScriptName.toStdString() << " and " << faces[j].postScriptName.toStdString();
            }

    int code = -1;
    const QString rendered = dir.filePath("faces.rendered.png");
    run("rsvg-convert", {"--dpi-x", "72", "--dpi-y", "72", "-o", rendered, dir.filePath("faces.svg")}, &code);
    ASSERT_EQ(code, 0);
    const QImage ours = onWhite(QImage(dir.filePath("faces.png"))), theirs = onWhite(QImage(rendered));
    ASSERT_EQ(ours.size(), theirs.size());
    const auto blocks = [](const QImage &image) {
        return image.scaled(image.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    for (size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(faces[i].postScriptName.toStdString());
        const QRect line(0, int(8 + LineHeight * float(i)), ours.width(), int(LineHeight));
        const QImage a = blocks(ours.copy(line)), b = blocks(theirs.copy(line));
        int inked = 0, differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const int p = qGray(a.pixel(x, y)), q = qGray(b.pixel(x, y));
                inked += p < 192 || q < 192;
                differing += std::abs(p - q) > 64;
            }
        ASSERT_GT(inked, 0);
        EXPECT_LT(double(differing) / inked, 0.05) << differing << " of " << inked;
    }
}

TEST(SvgExport, AFailingPageFileNamesItself)
{
    SvgFixture fixture;
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("out-2.svg");   // a folder where page 2's file would go
    ExportRequest r = request(dir.filePath("out.svg"), "svg");
    r.pageFiles = {1, 2};
    QString error;
    EXPECT_FALSE(saveArea(fixture.doc, r, &error));
    EXPECT_TRUE(error.startsWith("out-2.svg: ")) << error.toStdString();
    EXPECT_GT(QFileInfo(dir.filePath("out-1.svg")).size(), 0);
}
