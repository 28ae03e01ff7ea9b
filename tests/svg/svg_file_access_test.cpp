// Which files an SVG import reads: pictures, filter pictures and colour profiles alike keep to
// the allowed folders unless every file is allowed, and the note on what was left out stays
// one bounded line.
#include "tests/svg/svg_test_support.h"

#include <QDir>

#include <algorithm>

namespace {

QByteArray drawing(const QByteArray &content)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + content + "</svg>";
}

qsizetype imageInfos(const SvgImportPropertyList &list)
{
    return std::count_if(list.objectInfos.begin(), list.objectInfos.end(),
                         [](const SvgObjectInfo &info) { return info.objectKind == SvgImageObject; });
}

}   // namespace

TEST(SvgFileAccess, EveryFileReferenceKeepsToTheAllowedFolders)
{
    ensureGuiApp();
    QTemporaryDir scratch;
    ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("drawing")));
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(scratch.filePath(QStringLiteral("outside.png"))));
    ASSERT_TRUE(blue.save(scratch.filePath(QStringLiteral("drawing/inside.png"))));
    const QByteArray svg = drawing("<color-profile name='p' href='../profile.icc'/>"
                                   "<filter id='f'><feImage href='../outside.png'/></filter>"
                                   "<rect width='50' height='50' filter='url(#f)'/>"
                                   "<image width='4' height='4' href='inside.png'/>"
                                   "<image width='4' height='4' href='../outside.png'/>");
    const QString path = writtenSvgFile(scratch, svg, QStringLiteral("drawing/page.svg"));

    const auto confined = svgPropertyListFromData(svg, path);
    ASSERT_TRUE(confined);
    EXPECT_EQ(imageInfos(*confined), 1);
    ASSERT_EQ(confined->notes.size(), 1);
    const QString note = confined->notes[0];
    EXPECT_TRUE(note.contains(QStringLiteral("\"../profile.icc\""))) << note.toStdString();
    // The filter's picture and the image name the same file: it is named once.
    EXPECT_EQ(note.count(QStringLiteral("\"../outside.png\"")), 1) << note.toStdString();
    EXPECT_FALSE(note.contains(QStringLiteral("inside.png"))) << note.toStdString();

    const auto anywhere = svgPropertyListFromData(svg, path, {}, {}, SvgFileAccess::everywhere());
    ASSERT_TRUE(anywhere);
    EXPECT_EQ(imageInfos(*anywhere), 2);
    // Everything is read but the colour profile, which is not there: it alone is named.
    ASSERT_EQ(anywhere->notes.size(), 1);
    EXPECT_TRUE(anywhere->notes[0].contains(QStringLiteral("could not be read were left out: \"../profile.icc\"")))
        << anywhere->notes[0].toStdString();
    EXPECT_FALSE(anywhere->notes[0].contains(QStringLiteral("outside.png"))) << anywhere->notes[0].toStdString();

    // A drawing without a file reads from the allowed folders alone.
    const QByteArray absolute = drawing("<image width='4' height='4' href='"
                                        + path.toUtf8().replace("page.svg", "inside.png") + "'/>");
    const auto unfiled = svgPropertyListFromData(absolute, QString());
    ASSERT_TRUE(unfiled);
    EXPECT_EQ(imageInfos(*unfiled), 0);
    const auto allowed = svgPropertyListFromData(
        absolute, QString(), {}, {}, SvgFileAccess::ownFolderAnd({scratch.filePath(QStringLiteral("drawing"))}));
    ASSERT_TRUE(allowed);
    EXPECT_EQ(imageInfos(*allowed), 1);
}

TEST(SvgFileAccess, TheNoteOnWhatWasLeftOutIsOneBoundedLine)
{
    // Fourteen files outside, one with a line break in its name, one with a long name and one
    // named twice: ten are named, on one line and shortened, and the rest counted.
    QByteArray content = "<image width='1' height='1' href='../first&#10;line.png'/>"
                         "<image width='1' height='1' href='../"
                         + QByteArray(1000, 'x') + ".png'/>";
    for (int i = 0; i < 12; ++i)
        content += "<image width='1' height='1' href='../" + QByteArray::number(i) + ".png'/>";
    content += "<image width='1' height='1' href='../0.png'/>";
    QTemporaryDir scratch;
    const QByteArray svg = drawing(content);
    const auto list = svgPropertyListFromData(svg, writtenSvgFile(scratch, svg));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->notes.size(), 1);
    const QString note = list->notes[0];
    EXPECT_FALSE(note.contains(u'\n')) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("\"../first\uFFFDline.png\""))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("xxx\u2026\""))) << note.toStdString();
    EXPECT_LT(note.size(), 10 * 210 + 200);
    EXPECT_TRUE(note.contains(QStringLiteral("\"../7.png\""))) << note.toStdString();
    EXPECT_FALSE(note.contains(QStringLiteral("\"../8.png\""))) << note.toStdString();
    EXPECT_TRUE(note.endsWith(QStringLiteral(" and 4 more."))) << note.toStdString();
}
