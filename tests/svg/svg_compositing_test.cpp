// Opacity, masks, blend modes and paint order in the import: which content stays objects
// (the opacity in their colours) and which becomes one layer, how a mask is laid out, and the
// objects and pictures the document makes of them.
#include "tests/svg/svg_test_support.h"

#include "model/vek_obj_image.h"

#include <QPainter>

#include <set>
#include <string>

namespace {

QByteArray svg(const char *content)
{
    return QByteArray(R"x(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">)x") + content + "</svg>";
}

const SvgObjectInfo *onlyInfo(const SvgImportPropertyList &list)
{
    EXPECT_EQ(list.objectInfos.size(), 1u);
    return list.objectInfos.empty() ? nullptr : &list.objectInfos.front();
}

void expectRect(const Rect &actual, const Rect &expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 0.01);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 0.01);
    EXPECT_NEAR(actual.size.width, expected.size.width, 0.01);
    EXPECT_NEAR(actual.size.height, expected.size.height, 0.01);
}

}   // namespace

// Content whose parts paint apart, each with one paint, keeps the opacity in its colours;
// overlapping parts, a fill under its own stroke, an image or markers composite as one layer.
TEST(SvgCompositing, OpacityStaysInColoursOnlyWhereNothingOverlaps)
{
    struct Case {
        const char *content;
        int layers;       // layer infos made
        int plainInfos;   // other infos made
        float opacity;    // the layer's, or the first plain info's effective opacity
    };
    const Case cases[] = {
        {R"x(<g opacity="0.5"><rect width="10" height="10"/><rect x="50" width="10" height="10"/></g>)x", 0, 2, 0.5f},
        {R"x(<g opacity="0.5"><rect width="10" height="10"/><rect x="5" width="10" height="10"/></g>)x", 1, 0, 0.5f},
        {R"x(<g opacity="0.5"><g opacity="0.5"><rect width="10" height="10"/><rect x="5" width="10" height="10"/></g></g>)x",
         1, 0, 0.25f},
        {R"x(<rect width="10" height="10" stroke="red" opacity="0.4"/>)x", 1, 0, 0.4f},
        {R"x(<rect width="10" height="10" fill="none" stroke="red" opacity="0.4"/>)x", 0, 1, 0.4f},
        {R"x(<path d="M0 0 L10 10 M0 10 L10 0" fill="none" stroke="red" opacity="0.4"/>)x", 0, 1, 0.4f},
        {R"x(<g opacity="0"><rect width="10" height="10"/></g>)x", 0, 0, 0},
        {R"x(<g opacity="1"><rect width="10" height="10"/><rect x="5" width="10" height="10"/></g>)x", 0, 2, 1},
        {R"x(<g style="isolation:isolate"><rect width="10" height="10"/><rect x="5" width="10" height="10"/></g>)x", 0,
         2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        const auto list = importSvgText(svg(c.content));
        int layers = 0, plain = 0;
        for (const SvgObjectInfo &info : list.objectInfos)
            (info.objectKind == SvgLayerObject ? layers : plain)++;
        EXPECT_EQ(layers, c.layers);
        EXPECT_EQ(plain, c.plainInfos);
        if (c.layers > 0) {
            ASSERT_TRUE(list.objectInfos.front().layer);
            EXPECT_FLOAT_EQ(list.objectInfos.front().layer->opacity, c.opacity);
            // The content draws plainly: the layer applies the opacity once.
            for (const SvgObjectInfo &part : list.objectInfos.front().layer->content)
                EXPECT_FLOAT_EQ(part.state.effectiveOpacity(), 1);
        } else if (c.plainInfos > 0) {
            EXPECT_FLOAT_EQ(list.objectInfos.front().state.effectiveOpacity(), c.opacity);
        }
    }
}

// The mask region in box units (10 % beyond the box by default) and in user space, under the
// element's transform, and mask content in box units laid out on the box.
TEST(SvgCompositing, MaskRegionAndContentUnits)
{
    const auto list = importSvgText(svg(R"x(<defs>
        <mask id="box"><rect width="200" height="200" fill="white"/></mask>
        <mask id="user" maskUnits="userSpaceOnUse" x="5" y="5" width="20" height="10" maskContentUnits="objectBoundingBox"
              style="mask-type:alpha"><rect x="0.5" width="0.5" height="1" fill="white"/></mask></defs>
        <rect x="10" y="20" width="100" height="50" mask="url(#box)"/>
        <g transform="translate(100 100) scale(2)"><rect width="40" height="20" mask="url(#user)"/></g>)x"));
    ASSERT_EQ(list.objectInfos.size(), 2u);
    const SvgLayer &box = *list.objectInfos[0].layer;
    EXPECT_TRUE(box.masked);
    EXPECT_FALSE(box.maskByAlpha);
    expectRect(box.maskRegion.path.bounds(), Rect(0, 15, 120, 60));
    ASSERT_EQ(box.maskContent.size(), 1u);
    expectRect(box.maskContent[0].bezierPath.bounds(), Rect(0, 0, 200, 200));

    const SvgLayer &user = *list.objectInfos[1].layer;
    EXPECT_TRUE(user.maskByAlpha);
    expectRect(user.maskRegion.path.bounds(), Rect(110, 110, 40, 20));
    ASSERT_EQ(user.maskContent.size(), 1u);
    expectRect(user.maskContent[0].bezierPath.bounds(), Rect(140, 100, 40, 40));
}

// What a mask cannot show hides the content; a reference to no mask is ignored; a mask that
// masks its own content ends after a few levels.
TEST(SvgCompositing, MasksThatShowNothingOrNameNothing)
{
    const char *hidden[] = {
        R"x(<mask id="m" width="0"><rect width="200" height="200" fill="white"/></mask><rect width="10" height="10" mask="url(#m)"/>)x",
        R"x(<mask id="m"><rect width="200" height="200" fill="white"/></mask><line x2="10" stroke="red" mask="url(#m)"/>)x",
        R"x(<mask id="m"><rect width="200" height="200" fill="white"/></mask><g mask="url(#m)"/>)x",
    };
    for (const char *content : hidden) {
        SCOPED_TRACE(content);
        EXPECT_TRUE(importSvgText(svg(content)).objectInfos.empty());
    }
    const auto ignored = importSvgText(svg(R"x(<linearGradient id="g"/><rect width="10" height="10" mask="url(#g)"/>
        <rect x="20" width="10" height="10" mask="url(#none)"/>)x"));
    ASSERT_EQ(ignored.objectInfos.size(), 2u);
    EXPECT_EQ(ignored.objectInfos[0].objectKind, SvgPathObject);

    const auto self = importSvgText(
        svg(R"x(<mask id="m"><rect width="200" height="200" fill="white" mask="url(#m)"/></mask>
        <rect width="10" height="10" mask="url(#m)"/>)x"));
    int depth = 0;
    for (const SvgObjectInfo *info = onlyInfo(self); info && info->objectKind == SvgLayerObject;
         info = info->layer->maskContent.empty() ? nullptr : &info->layer->maskContent.front())
        ++depth;
    EXPECT_LE(depth, 4);
}

// paint-order: the parts in their order, a fill and stroke in the usual order staying one
// path; markers first go behind the path and stay grouped with it.
TEST(SvgCompositing, PaintOrderSplitsThePath)
{
    struct Case {
        const char *order;
        const char *parts;   // per info: F fill, S stroke, B both; then "+m" markers after, "m+" before
    };
    const Case cases[] = {
        {"normal", "B+m"},
        {"stroke", "S F+m"},
        {"markers", "m+B"},
        {"fill markers", "F+m S"},
        {"stroke markers fill", "S+m F"},
        {"bogus", "B+m"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        const auto list = importSvgText(
            svg(QByteArray(R"x(<marker id="d" markerWidth="4" markerHeight="4"><rect width="4" height="4"/></marker>
            <path d="M10 10 L100 10" fill="yellow" stroke="blue" marker-end="url(#d)" paint-order=")x")
                    .append(c.order)
                    .append(R"x("/>)x")
                    .constData()));
        QStringList parts;
        for (const SvgObjectInfo &info : list.objectInfos) {
            const bool fills = info.state.fillColor.color->alphaComponent() > 0;
            const bool strokes = info.state.strokeColor.color->alphaComponent() > 0;
            QString part = fills && strokes ? "B" : fills ? "F" : "S";
            if (!info.markerInfos.empty())
                part = info.markersFirst ? "m+" + part : part + "+m";
            parts.append(part);
        }
        EXPECT_EQ(parts.join(u' ').toStdString(), c.parts);
    }
    // In the document the markers lie behind the path, grouped with it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.svg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(svg(R"x(<marker id="d" markerWidth="4" markerHeight="4"><rect width="4" height="4"/></marker>
        <path d="M10 10 L100 10" stroke="blue" marker-end="url(#d)" paint-order="markers"/>)x"));
    file.close();
    auto document = importSvgFile(path);
    ASSERT_TRUE(document);
    const auto objects = document->objects();   // front to back
    ASSERT_EQ(objects.size(), 3u);              // the path, the marker and its clip
    EXPECT_FLOAT_EQ(objects[0]->bounds().size.width, 90);
    EXPECT_FALSE(objects[0]->groupID().isEmpty());
    EXPECT_EQ(objects[2]->groupID(), objects[0]->groupID());
}

// A layer becomes one image object over what its content paints; the objects in the file
// around it stay objects.
TEST(SvgCompositing, LayerBecomesOnePicture)
{
    ensureGuiApp();
    auto document = importSvgBytes(svg(R"x(<rect width="200" height="200" fill="white"/>
        <g opacity="0.5"><rect x="20" y="20" width="60" height="60" fill="blue"/><rect x="50" y="50" width="60" height="60" fill="red"/></g>)x"));
    ASSERT_TRUE(document);
    const auto objects = document->objects();
    ASSERT_EQ(objects.size(), 2u);
    auto *picture = dynamic_cast<VekObjImage *>(objects[0].get());
    ASSERT_NE(picture, nullptr);
    const Rect b = picture->bounds();
    EXPECT_LE(b.origin.x, 20);
    EXPECT_GE(b.maxX(), 110);
    EXPECT_LE(b.maxX(), 116);
    // Where the squares overlap the red one alone shows, at half strength over white.
    const QImage page = renderDocumentPage(*document);
    const QRgb overlap = page.pixel(65, 65), blueOnly = page.pixel(30, 30);
    EXPECT_NEAR(qRed(overlap), 255, 3);
    EXPECT_NEAR(qBlue(overlap), 128, 3);
    EXPECT_NEAR(qRed(blueOnly), 128, 3);
    EXPECT_NEAR(qBlue(blueOnly), 255, 3);
}

// Copies of a layer that draw the same (a masked or faded group used again) share one
// picture; a copy that draws otherwise (another inherited colour, another place) has its own.
TEST(SvgCompositing, CopiesOfALayerThatDrawTheSameShareOnePicture)
{
    ensureGuiApp();
    const char *masked = R"x(<defs><mask id="m"><rect width="100" height="100" fill="white"/></mask>
        <g id="g" mask="url(#m)"><rect width="80" height="80"/><circle cx="50" cy="50" r="40" fill="blue"/></g>
        <g id="f" opacity="0.5"><rect width="80" height="80" fill="red"/><rect x="40" width="80" height="80"/></g></defs>)x";
    struct Case {
        const char *uses;
        int pictures;   // distinct ones among the three image objects
    } cases[] = {
        {R"x(<use href="#g"/><use href="#g"/><use href="#g"/>)x", 1},
        {R"x(<use href="#f"/><use href="#f"/><use href="#f"/>)x", 1},
        {R"x(<use href="#g"/><use href="#g" fill="green"/><use href="#g"/>)x", 2},
        {R"x(<use href="#g"/><use href="#g" x="10"/><use href="#g" y="10"/>)x", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uses);
        auto document = importSvgBytes(svg((std::string(masked) + c.uses).c_str()));
        ASSERT_TRUE(document);
        std::set<const uchar *> pictures;
        for (const auto &object : document->objects()) {
            auto *image = dynamic_cast<VekObjImage *>(object.get());
            ASSERT_NE(image, nullptr);
            const BitmapRep bitmap = image->image().bitmap();
            pictures.insert(bitmap.bitmapData());
        }
        EXPECT_EQ(document->objects().size(), 3u);
        EXPECT_EQ(int(pictures.size()), c.pictures);
    }
}

// A picture taller than one band is drawn band by band on several threads: every band holds
// the same pixels as one drawing of the whole, with no seam or shift where bands meet.
TEST(SvgCompositing, LayerPictureOfManyBandsHasNoSeams)
{
    ensureGuiApp();
    auto document = importSvgBytes(
        R"x(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="600"><g opacity="0.5">
        <circle cx="300" cy="300" r="290" fill="blue"/><path d="M0 0 L600 600 L0 600 Z" fill="red"/></g></svg>)x");
    ASSERT_TRUE(document);
    ASSERT_EQ(document->objects().size(), 1u);
    auto *image = dynamic_cast<VekObjImage *>(document->objects()[0].get());
    ASSERT_NE(image, nullptr);
    const QImage picture = image->image().bitmap().toQImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Rect area = image->bounds();
    ASSERT_GT(picture.height(), 1000);

    // The same shapes painted at once, faded as the layer fades them.
    QImage whole(picture.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(picture.width() / area.size.width, picture.height() / area.size.height);
        painter.translate(-area.origin.x, -area.origin.y);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::blue);
        painter.drawEllipse(QPointF(300, 300), 290, 290);
        painter.setBrush(Qt::red);
        painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(600, 600), QPointF(0, 600)}));
    }
    int worst = 0, worstRow = -1;
    for (int y = 0; y < whole.height(); ++y) {
        const QRgb *mine = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        const QRgb *theirs = reinterpret_cast<const QRgb *>(whole.constScanLine(y));
        for (int x = 0; x < whole.width(); ++x) {
            const int faded = (qAlpha(theirs[x]) * 128) >> 8;
            const int difference = std::abs(qAlpha(mine[x]) - faded);
            if (difference > worst) {
                worst = difference;
                worstRow = y;
            }
        }
    }
    EXPECT_LE(worst, 8) << "at row " << worstRow;
}

// Shapes whose opacity stays in their colours count once towards the bound on objects; the
// content of layers and masks counts too.
TEST(SvgCompositing, CompositedContentCountsOnceTowardsTheObjectBound)
{
    SvgImportLimits limits;
    limits.objectBytes = 100 * (SvgObjectBytes + 5 * SvgPathElementBytes);   // a hundred rectangles
    const QByteArray faded = svg(
        QByteArray(R"x(<g opacity="0.5"><rect width="1" height="1" opacity="0.5"/></g>)x").repeated(80));
    const auto list = svgPropertyListFromData(faded, QString(), limits);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->refusal.isEmpty()) << list->refusal.toStdString();
    EXPECT_EQ(list->objectInfos.size(), 80u);

    const QByteArray masked = svg(QByteArray(R"x(<mask id="m"><rect width="9" height="9" fill="white"/></mask>)x")
                                  + QByteArray(R"x(<rect width="1" height="1" mask="url(#m)"/>)x").repeated(60));
    const auto refused = svgPropertyListFromData(masked, QString(), limits);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->refusal.contains(QLatin1String("too many objects"))) << refused->refusal.toStdString();

    // Each filter reading the background copies what was drawn before it: the copies count.
    const auto filtered = [&](const char *input) {
        return svgPropertyListFromData(
            svg(R"x(<g enable-background="new"><filter id="f"><feOffset in=")x" + QByteArray(input)
                + R"x("/></filter>)x" + QByteArray(R"x(<rect width="1" height="1" filter="url(#f)"/>)x").repeated(20)
                + "</g>"),
            QString(), limits);
    };
    const auto ownSource = filtered("SourceGraphic"), background = filtered("BackgroundImage");
    ASSERT_TRUE(ownSource && background);
    EXPECT_TRUE(ownSource->refusal.isEmpty()) << ownSource->refusal.toStdString();
    EXPECT_TRUE(background->refusal.contains(QLatin1String("too many objects"))) << background->refusal.toStdString();
}
