// Text of any size, down to a millionth of a point, in every export format: text too small
// for half a pixel of the layout's font is laid out by Qt in a stand-in font without glyphs,
// which the writers must draw as nothing rather than ask for its name or outlines.
#include "export/export_dispatch.h"
#include "tests/export/export_fixture.h"

#include <gtest/gtest.h>

using namespace exportfixture;

TEST(TinyText, TextOfEverySizeExportsToEveryFormat)
{
    ensureGuiApp();
    QTemporaryDir dir;
    const struct {
        const char *format;
        bool textAsOutlines;
        QByteArray start;
    } formats[] = {{"pdf", false, "%PDF-"},
                   {"svg", false, "<svg"},
                   {"svg", true, "<svg"},
                   {"eps", false, "%!PS-Adobe"},
                   {"png", false, "\x89PNG"}};
    for (const float size : {1e-6f, 0.001f, 0.01f, 0.3f, 0.49f, 0.5f, 1.0f, 12.0f}) {
        SCOPED_TRACE(size);
        VekDocument document;
        document.setDrawAreaSizePerPage({100, 100});
        document.setNumberOfPages(1);
        TextAttributes attributes = textFont();
        attributes.font->size = size;
        auto box = VekObjText::create();
        box->setBounds(Rect(10, 10, 80, 20));
        box->setContents(AttributedString(QStringLiteral("abc"), attributes));
        document.insertObject(box, 0, false);
        // Text along a path is laid out and drawn glyph by glyph.
        auto carrier = pathObject(BezierPath::bezierPathWithRect(Rect(10, 50, 80, 30)), Color::clearColor());
        carrier->setDrawsFill(false);
        carrier->setAttStringForPath(AttributedString(QStringLiteral("abc"), attributes));
        document.insertObject(carrier, 0, false);
        for (const auto &format : formats) {
            SCOPED_TRACE(
                QStringLiteral("%1%2").arg(format.format, format.textAsOutlines ? " as outlines" : "").toStdString());
            ExportRequest request;
            request.format = *fileFormatNamed(QString::fromLatin1(format.format));
            request.textAsOutlines = format.textAsOutlines;
            request.path = dir.filePath(QStringLiteral("text.%1").arg(extensionForFormat(request.format)));
            QString error;
            ASSERT_TRUE(saveArea(document, request, &error)) << error.toStdString();
            QFile written(request.path);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_TRUE(written.read(4096).contains(format.start));
        }
    }
}
