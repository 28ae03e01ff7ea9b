// Which conversions start without the GUI platform: SVG sources that plainly hold no text
// and reach no other file but PNG and JPEG pictures, written to a bitmap or PDF. Any sign
// of text, however spelled, keeps the GUI platform (a text met without it would end the
// conversion).
#include "app/command_line/text_free_conversion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray svg(const char *content)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">") + content + "</svg>";
}

// Each case pairs a whole source with the verdict expected from svgSourceIsTextFree. The table has
// no names, so the source is streamed on failure to show which case broke. The true cases hold
// only shapes, references inside the same document, and inline PNG or JPEG data. Every false case
// either spells text in some way or leaves room for it: another file, a declared type that the
// bytes or the place of use do not match, an entity, a foreign encoding, or a NUL byte.
TEST(TextFreeConversion, SeesEverySignOfText)
{
    // A source is kept as raw bytes so that cases can put a declaration, a DOCTYPE or trailing
    // bytes around the svg root.
    struct Case {
        QByteArray source;
        bool textFree;
    } cases[] = {
        {svg("<rect width=\"5\" height=\"5\" fill=\"red\"/>"), true},
        {svg("<linearGradient id=\"g\"/><mask id=\"m\"/><g mask=\"url(#m)\"><circle r=\"3\" fill=\"url( '#g')\"/></g>"),
         true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + svg("<use xlink:href=\"#a\"/>"), true},
        {svg("<text>a</text>"), false},
        {svg("<TEXT>a</TEXT>"), false},
        {svg("<g style=\"font: 12px serif\"/>"), false},
        {svg("<g font-family=\"x\"/>"), false},
        {svg("<altGlyph/>"), false},
        {svg("<image href=\"a.png\"/>"), false},   // a file, but no folder to look in
        {svg("<filter><feImage href=\"#a\"/></filter>"), true},
        {svg("<image href=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUg==\"/>"), true},
        {svg("<image href=\"data:image/jpeg;base64,/9j/4AAQSkZJRg==\"/>"), true},
        {svg("<image href=\"data:image/png;base64,PHN2Zz4=\"/>"), false},   // an SVG named PNG
        {svg("<rect fill=\"url(data:image/png;base64,iVBORw0KGgoAAAANSUhEUg==)\"/>"), false},
        {svg("<foreignObject/>"), false},
        {svg("<use href=\"other.svg#a\"/>"), false},   // another file may hold text
        {svg("<rect fill=\"url(other.svg#p)\"/>"), false},
        {svg("<style>@import 'a.css';</style>"), false},
        {svg("<use href=\"data:image/svg+xml;base64,PHN2Zz4=\"/>"), false},
        {"<!DOCTYPE svg [<!ENTITY t \"&#116;ext\">]>" + svg(""), false},
        {"<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + svg(""), false},
        {svg("<rect/>") + QByteArray(1, '\0'), false},   // UTF-16 and the like
    };
    // The loop goes on through every case after a failure, so one run reports all wrong verdicts
    // at once.
    for (const Case &c : cases)
        EXPECT_EQ(svgSourceIsTextFree(c.source), c.textFree) << c.source.constData();
}

TEST(TextFreeConversion, OnlyExportsOfSvgFilesToBitmapsAndPdf)
{
    // Every file of this test is made inside the temporary folder, which is removed with its
    // contents when the test ends.
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.svg")), words = dir.filePath(QStringLiteral("words.svg"));
    // This file has the same bytes as plain.svg and differs only in its suffix. Its false verdict
    // below shows that the input is judged by its name as well as by its contents.
    const QString renamed = dir.filePath(QStringLiteral("plain.vek"));
    // Each QFile is closed when it goes out of scope at the end of its pass, so all bytes are
    // written before any check reads them. An ASSERT here ends the whole test, since later checks
    // would read files that are not there.
    for (const auto &[path, content] : {std::pair{plain, svg("<rect/>")}, std::pair{words, svg("<text>a</text>")},
                                        std::pair{renamed, svg("<rect/>")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Builds export options from a list of jobs, each written as output name then source path. The
    // vector is taken by value and moved into the options.
    const auto exporting = [](std::vector<ExportJob> jobs) {
        CommandLineOptions options;
        options.action = CommandLineOptions::Action::Export;
        options.jobs = std::move(jobs);
        return options;
    };
    // Three outputs (PNG, PDF and JPG with an upper-case suffix) all come from a source without
    // text, so the whole conversion is text-free. The next line shows that one text-bearing source
    // among several jobs is enough to refuse.
    EXPECT_TRUE(conversionIsTextFree(exporting({{"a.png", plain}, {"a.pdf", plain}, {"a.JPG", plain}})));
    EXPECT_FALSE(conversionIsTextFree(exporting({{"a.png", plain}, {"b.png", words}})));
    EXPECT_FALSE(conversionIsTextFree(exporting({{"a.svg", plain}})));   // the SVG writer is not among them
    EXPECT_FALSE(conversionIsTextFree(exporting({{"a.txt", plain}})));
    EXPECT_FALSE(conversionIsTextFree(exporting({{"a.png", renamed}})));
    // A source that does not exist and a source that is a folder are both refused, not skipped.
    EXPECT_FALSE(conversionIsTextFree(exporting({{"a.png", dir.filePath(QStringLiteral("missing.svg"))}})));
    EXPECT_FALSE(conversionIsTextFree(exporting({{"a.png", dir.path()}})));
    // Pictures beside the file count when their bytes are PNG or JPEG.
    const QString pictured = dir.filePath(QStringLiteral("pictured.svg"));
    // pic.png and photo.JPG begin with the standard PNG and JPEG signatures followed by filler, so
    // these cases turn on the opening bytes rather than on whole pictures. named.png holds SVG
    // with text under a PNG name, fake.svg points at it, and away.svg points at a picture that was
    // never written.
    for (const auto &[path, content] :
         {std::pair{pictured, svg("<image href=\"pic.png\"/><image xlink:href='photo.JPG'/>")},
          std::pair{dir.filePath(QStringLiteral("pic.png")), QByteArray("\x89PNG\r\n\x1a\n....")},
          std::pair{dir.filePath(QStringLiteral("photo.JPG")), QByteArray("\xff\xd8\xff\xe0....")},
          std::pair{dir.filePath(QStringLiteral("named.png")), svg("<text>a</text>")},
          std::pair{dir.filePath(QStringLiteral("fake.svg")), svg("<image href=\"named.png\"/>")},
          std::pair{dir.filePath(QStringLiteral("away.svg")), svg("<image href=\"missing.png\"/>")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The first reference uses href and the second uses xlink:href in single quotes. Both pictures
    // are found beside the SVG and pass the signature check.
    EXPECT_TRUE(conversionIsTextFree(exporting({{"a.png", pictured}})));
    EXPECT_FALSE(conversionIsTextFree(exporting({{"a.png", dir.filePath(QStringLiteral("fake.svg"))}})));
    EXPECT_FALSE(conversionIsTextFree(exporting({{"a.png", dir.filePath(QStringLiteral("away.svg"))}})));
    // Only an export can be text-free, so a help request keeps the GUI platform even though it
    // reads no file.
    CommandLineOptions help;
    help.action = CommandLineOptions::Action::Help;
    EXPECT_FALSE(conversionIsTextFree(help));
}

}   // namespace
