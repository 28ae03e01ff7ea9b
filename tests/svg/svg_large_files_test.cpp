// SVG files past the 10 MB at which the XML parser's own limits would stop them open whole and
// draw: many embedded pictures, one long attribute, many small elements. The files are made
// in memory for the test.
#include "tests/svg/svg_test_support.h"

#include "model/vek_obj_image.h"

#include <QBuffer>
#include <QRandomGenerator>

namespace {

// A PNG of side x side pixels of noise, stored without compression (about three bytes a
// pixel), whose red is `red` everywhere.
QByteArray noisePng(int side, int red)
{
    QImage picture(side, side, QImage::Format_RGB32);
    QRandomGenerator random{quint32(red)};
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = qRgb(red, int(random.bounded(256)), int(random.bounded(256)));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG", 100);
    return png;
}

// An image element of the PNG, `side` units square at x.
QByteArray imageElement(const QByteArray &png, int x, int side)
{
    return "<image x='" + QByteArray::number(x) + "' y='0' width='" + QByteArray::number(side) + "' height='"
           + QByteArray::number(side) + "' preserveAspectRatio='none' xlink:href='data:image/png;base64,"
           + png.toBase64() + "'/>\n";
}

QByteArray svgOf(int width, int height, const QByteArray &content)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='"
           + QByteArray::number(width) + "' height='" + QByteArray::number(height) + "'>\n" + content + "</svg>\n";
}

struct LargeFile {
    const char *name;
    QByteArray svg;
    int objects;
    // Where the drawn page shows which red: the centre of each picture or shape sampled.
    std::vector<std::pair<QPoint, int>> reds;
};

}   // namespace

TEST(SvgLargeFiles, OpenWholeAndDraw)
{
    ensureGuiApp();
    std::vector<LargeFile> files;
    {
        LargeFile pictures{"nineteen pictures of 0.6 MB", {}, 19, {}};
        QByteArray content;
        for (int i = 0; i < 19; ++i) {
            content += imageElement(noisePng(450, 20 + 10 * i), 50 * i, 40);
            pictures.reds.push_back({QPoint(50 * i + 20, 20), 20 + 10 * i});
        }
        pictures.svg = svgOf(950, 40, content);
        files.push_back(pictures);
    }
    files.push_back({"one picture of 11 MB in one attribute",
                     svgOf(100, 100, imageElement(noisePng(1900, 200), 0, 100)),
                     1,
                     {{QPoint(50, 50), 200}}});
    {
        // 300 rows of 300 small squares, each element padded past 120 bytes.
        LargeFile squares{"ninety thousand small elements", {}, 90000, {}};
        QByteArray content;
        for (int row = 0; row < 300; ++row)
            for (int column = 0; column < 300; ++column)
                content += "<rect x='" + QByteArray::number(column * 2) + "' y='" + QByteArray::number(row * 2)
                           + "' width='2' height='2' fill='rgb(" + QByteArray::number(column % 2 ? 250 : 100)
                           + ",0,0)' stroke='none' stroke-width='0' opacity='1' class='square in row "
                           + QByteArray::number(row) + "'/>\n";
        squares.svg = svgOf(600, 600, content);
        squares.reds = {{QPoint(1, 1), 100}, {QPoint(3, 1), 250}, {QPoint(599, 599), 250}};
        files.push_back(squares);
    }
    QTemporaryDir dir;
    for (const LargeFile &file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_GT(file.svg.size(), 10 * 1024 * 1024);
        QString error;
        const auto document = VekDocument::documentFromSVGFile(writtenSvgFile(dir, file.svg), &error, nullptr,
                                                               SvgPagePlacement::KeepFileLayout);
        ASSERT_TRUE(document) << error.toStdString();
        EXPECT_EQ(int(document->objects().size()), file.objects);
        const QImage page = renderDocumentPage(*document);
        for (const auto &[where, red] : file.reds) {
            const QRgb drawn = page.pixel(where);
            EXPECT_NEAR(qRed(drawn), red, 8) << where.x() << "," << where.y();
        }
    }
}
