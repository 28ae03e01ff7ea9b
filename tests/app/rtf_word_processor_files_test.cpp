// RTF as word processors write it, converted to PDF and text by the built program: the words
// arrive in order and apart (table cells, nested cells, footnotes after the text), the pictures
// at their size and, for JPEG, as their own bytes; what is left out is named and fails the
// conversion.
#include "tests/support/encoded_picture.h"
#include "tests/support/gui_app.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

struct Conversion {
    int exitCode = -1;
    QString errors;
};

// Runs `vekanto --export output input` with a private home and no display.
Conversion convert(const QTemporaryDir &dir, const QString &input, const QString &output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VEK_PROGRAM), {QStringLiteral("--export"), dir.filePath(output), dir.filePath(input)});
    if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardError())};
}

QString run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A picture as the PDF holds it: its encoding, the size it is shown at in points, and the
// bytes its data takes.
struct PdfPicture {
    QString encoding;
    float width = 0, height = 0;   // 0 0: any size within the A4 page
    QString bytes;                 // as `pdfimages -list` gives them ("825B")
};

std::vector<PdfPicture> picturesIn(const QString &pdf)
{
    std::vector<PdfPicture> pictures;
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n');
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    for (const QString &line : lines.mid(2)) {
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (f.size() < 16 || f[2] != u"image")
            continue;
        pictures.push_back({f[8], f[3].toFloat() * 72 / f[12].toFloat(), f[4].toFloat() * 72 / f[13].toFloat(), f[14]});
    }
    return pictures;
}

// The size of the PDF's first page in points.
QSizeF pdfPageSize(const QString &pdf)
{
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const QRegularExpressionMatch m = size.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Where the first word of the PDF begins, from the top left of its page.
QPointF firstWordOrigin(const QString &pdf)
{
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\""));
    const QRegularExpressionMatch m = word.match(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QPointF(-1, -1);
}

// A word processor's document around `body`.
QByteArray document(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
           "{\\*\\generator Writer;}\\paperw11906\\paperh16838\\pard\\plain\\f0\\fs24 "
           + body + "\\par}";
}

// The property group a word processor writes into every picture.
const QByteArray pictureProperties =
    "{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fFlipH}{\\sv 0}}"
    "{\\sp{\\sn pictureGray}{\\sv 0}}{\\sp{\\sn fLine}{\\sv 0}}}";

}   // namespace

TEST(RtfWordProcessorFiles, ConvertWithEveryWordAndPicture)
{
    ensureGuiApp();
    const QByteArray png = encodedFlatPicture("PNG", {40, 20}).toHex();
    const QByteArray jpegBytes = encodedFlatPicture("JPEG", {16, 8});
    const QByteArray jpeg = jpegBytes.toHex();
    const QByteArray pngPicture = "{\\pict" + pictureProperties
                                  + "\\pngblip\\picw40\\pich20\\picwgoal1200\\pichgoal600\n" + png + "}";
    const QByteArray emfShape = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright600\\shpbottom300{\\sp{\\sn shapeType}"
                                "{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\emfblip\\picw10\\pich10 0100000064}}}}"
                                "{\\shprslt{\\pict\\wmetafile8\\picw10\\pich10 0100090000}}}";
    struct Case {
        const char *name;
        QByteArray rtf;
        QStringList words;                  // in order, each a word of its own
        std::vector<PdfPicture> pictures;   // in order; bytes checked where given
        QString message;                    // a part of standard error; empty: no word of loss
        int exitCode;
        std::optional<QStringList> textWords = {};   // the text's words where they differ from the PDF's
        QSizeF paper = {};                           // the pages' size in points; empty: not checked
        QPointF firstWord = {};                      // where the first word begins; null: not checked
    } cases[] = {
        {"a table row",
         document("\\trowd\\cellx2000\\cellx4000 Alpha\\cell Beta\\cell\\row After."),
         {"Alpha", "Beta", "After."},
         {},
         {},
         0},
        {"a nested cell",
         document("\\trowd\\cellx3000\\cellx6000\\pard\\intbl Outer\\par\n\\pard\\intbl\\itap2 Inner\\nestcell "
                  "Cell\\nestcell{\\*\\nesttableprops\\trowd\\cellx1500\\cellx3000\\nestrow}{\\nonesttables\\par}\n"
                  "\\pard\\intbl\\itap1\\cell Right\\cell\\row\\pard After."),
         {"Outer", "Inner", "Cell", "Right", "After."},
         {},
         {},
         0},
        {"a footnote",
         document("Body text{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Noted here.} goes on."),
         {"Body", "text1", "goes", "on.", "__________", "1", "Noted", "here."},
         {},
         {},
         0},
        {"a picture with its properties",
         document("Before " + pngPicture + " after."),
         {"Before", "after."},
         {{"image", 60, 30, {}}},
         {},
         0},
        {"a shape's picture",
         document("Left {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1200\\shpbottom600\\shpwr3{\\sp{\\sn shapeType}"
                  "{\\sv 75}}{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip "
                  + encodedFlatPicture("PNG", {4, 4}).toHex() + "}}}{\\sp{\\sn pib}{\\sv " + pngPicture
                  + "}}}{\\shprslt\\par\\pard{\\pict\\wmetafile8\\picw40\\pich20 0100090000}\\par}} right."),
         {"Left", "right."},
         {{"image", 60, 30, {}}},
         {},
         0},
        {"a shape picture with its copy for older readers",
         document("One {\\*\\shppict" + pngPicture + "}{\\nonshppict{\\pict\\pngblip\\picw40\\pich20 " + png
                  + "}} two."),
         {"One", "two."},
         {{"image", 60, 30, {}}},
         {},
         0},
        {"an object's result",
         document("Up {\\object\\objemb{\\*\\objclass Paint.Picture}\\objw1200\\objh600{\\*\\objdata 01050000020000}"
                  "{\\result{\\pict\\pngblip\\picwgoal1200\\pichgoal600 "
                  + png + "}}} down."),
         {"Up", "down."},
         {{"image", 60, 30, {}}},
         {},
         0},
        {"pictures of a kind not drawn, in shapes",
         document("First " + emfShape
                  + " then {\\*\\shppict{\\pict\\emfblip 0100000064}}{\\nonshppict{\\pict\\wmetafile8 "
                    "0100090000}} last."),
         {"First", "then", "last."},
         {},
         "These pictures were left out (only PNG and JPEG pictures are read): picture 1 (EMF), picture 2 (EMF).",
         1},
        {"a JPEG picture",
         document("Photo {\\pict" + pictureProperties + "\\jpegblip\\picw16\\pich8\\picwgoal480\\pichgoal240 " + jpeg
                  + "} end."),
         {"Photo", "end."},
         {{"jpeg", 24, 12, QString::number(jpegBytes.size()) + u'B'}},
         {},
         0},
        {"a shape's text box, repeated for older readers",
         document("Anchor {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2400\\shpbottom900{\\sp{\\sn shapeType}"
                  "{\\sv 202}}{\\shptxt\\pard\\plain Boxed words\\par}}{\\shprslt{\\*\\do\\dobxcolumn\\dobypara"
                  "\\dodhgt8192\\dptxbx{\\dptxbxtext\\pard\\plain Boxed words\\par}\\dpx0\\dpy0\\dpxsize2400"
                  "\\dpysize900}}} line.\\par Next."),
         {"Anchor", "line.", "Boxed", "words", "Next."},
         {},
         {},
         0},
        {"a drawing object's text box as the only text",
         document("{\\*\\do\\dobxcolumn\\dobypara\\dodhgt8192\\dptxbx\\dptxbxmar20{\\dptxbxtext\\pard\\plain "
                  "Old box text\\par}\\dpx0\\dpy0\\dpxsize2400\\dpysize900}"),
         {"Old", "box", "text"},
         {},
         {},
         0},
        {"a picture larger than the page",
         document("Top\\par{\\pict\\pngblip\\picw40\\pich20\\picwgoal24000\\pichgoal12000 " + png
                  + "}\\par After the photo."),
         {"Top", "After", "the", "photo."},
         {{"image", 0, 0, {}}},
         {},
         0},
        {"PNG data under a metafile's word",
         document("Chart {\\pict\\wmetafile8\\picw40\\pich20\\picwgoal1200\\pichgoal600 " + png + "} end."),
         {"Chart", "end."},
         {{"image", 60, 30, {}}},
         {},
         0},
        {"a list's picture bullet",
         document("{\\*\\listpicture{\\pict\\pngblip\\picw4\\pich4 " + encodedFlatPicture("PNG", {4, 4}).toHex()
                  + "}}{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\levelpicture0{\\leveltext"
                    "\\'01\\u-3913 ?;}{\\levelnumbers;}}\\listid1}}\\pard\\ls1 Item"),
         {"Item"},
         {},
         "picture 1 (a list's bullet)",
         1},
        {"landscape paper",
         document("\\paperw16838\\paperh11906\\landscape Wide page."),
         {"Wide", "page."},
         {},
         {},
         0,
         {},
         {841.9, 595.3}},
        {"the first section's margins",
         document("\\sectd\\marglsxn2880\\margrsxn1440\\margtsxn2160\\margbsxn1440 Inset words."),
         {"Inset", "words."},
         {},
         {},
         0,
         {},
         {},
         {149, 108}},   // the margins, and the box's inset of 5 from the left one
        {"a header and a footer with page numbers",
         document("{\\header\\pard\\qc Running head {\\chpgn}\\par}{\\footer\\pard\\qr Page {\\field{\\*\\fldinst "
                  "PAGE}{\\fldrslt 9}} of {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}\\par}One.\\page Two."),
         {"Running", "head", "1", "One.", "Page", "1", "of", "2", "Running", "head", "2", "Two.", "Page", "2", "of",
          "2"},
         {},
         {},
         0,
         QStringList{"One.", "Two."}},
        {"a header's picture and a first page's own header",
         document("\\titlepg{\\header\\pard Head{\\pict\\pngblip " + png + "}\\par}{\\headerf\\pard First\\par}Body."),
         {"Head", "Body."},
         {},
         "these were left out: a picture in a header or footer, the first page's own header or footer.",
         1,
         QStringList{"Body."}},
        {"hidden text", document("Shown {\\v hidden }words{\\v0 .}"), {"Shown", "words."}, {}, {}, 0},
        {"capitals and small capitals",
         document("{\\caps capital words} and {\\scaps Title}"),
         {"CAPITAL", "WORDS", "and", "TITLE"},
         {},
         {},
         0},
        {"Chinese and Japanese text in fonts this machine lacks",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fnil\\fcharset134 SimSun;}"
         "{\\f2\\fnil\\fcharset128 MS Mincho;}}\\pard\\plain\\f0\\fs24 Hello {\\f1\\'d6\\'d0\\'ce\\'c4} "
         "{\\f2\\u26085?\\u26412?\\u35486?} end.\\par}",
         {"Hello", "中文", "日本語", "end."},
         {},
         {},
         0},
        {"old-style numbering, written out or not",
         document("{\\pntext 1.\\tab}\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360{\\pntxta .}}First\\par"
                  "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360{\\pntxta .}}Second\\par"
                  "\\pard{\\*\\pn\\pnlvlbody\\pnlcrm{\\pntxtb (}{\\pntxta )}}Roman\\par\\pard After"),
         {"1.", "First", "2.", "Second", "(iii)", "Roman", "After"},
         {},
         {},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.rtf.size(), 2048);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("in.rtf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.rtf);
        file.close();

        const Conversion conversion = convert(dir, QStringLiteral("in.rtf"), QStringLiteral("out.pdf"));
        EXPECT_EQ(conversion.exitCode, c.exitCode) << conversion.errors.toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(conversion.errors.isEmpty()) << conversion.errors.toStdString();
        } else {
            EXPECT_TRUE(conversion.errors.contains(c.message)) << conversion.errors.toStdString();
        }

        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        const QStringList words = run(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                      .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        EXPECT_EQ(words.join(u' ').toStdString(), c.words.join(u' ').toStdString());
        if (!c.paper.isEmpty()) {
            // The PDF, the document written and the PDF of that, and the PNG take the paper.
            const QSizeF pdfPaper = pdfPageSize(pdf);
            EXPECT_NEAR(pdfPaper.width(), c.paper.width(), 1);
            EXPECT_NEAR(pdfPaper.height(), c.paper.height(), 1);
            ASSERT_EQ(convert(dir, QStringLiteral("in.rtf"), QStringLiteral("out.vek")).exitCode, 0);
            ASSERT_EQ(convert(dir, QStringLiteral("out.vek"), QStringLiteral("again.pdf")).exitCode, 0);
            const QSizeF again = pdfPageSize(dir.filePath(QStringLiteral("again.pdf")));
            EXPECT_NEAR(again.width(), c.paper.width(), 1);
            EXPECT_NEAR(again.height(), c.paper.height(), 1);
            ASSERT_EQ(convert(dir, QStringLiteral("in.rtf"), QStringLiteral("out.png")).exitCode, 0);
            const QImage image(dir.filePath(QStringLiteral("out.png")));
            ASSERT_FALSE(image.isNull());
            EXPECT_NEAR(double(image.width()) / image.height(), c.paper.width() / c.paper.height(), 0.01);
        }
        if (!c.firstWord.isNull()) {
            const QPointF at = firstWordOrigin(pdf);
            EXPECT_NEAR(at.x(), c.firstWord.x(), 2);
            EXPECT_NEAR(at.y(), c.firstWord.y(), 2);
        }

        // The same words in the text written from it (a picture stands there as its mark).
        const Conversion toText = convert(dir, QStringLiteral("in.rtf"), QStringLiteral("out.txt"));
        EXPECT_EQ(toText.exitCode, c.exitCode) << toText.errors.toStdString();
        const QStringList textWords = fileText(dir.filePath(QStringLiteral("out.txt")))
                                          .remove(QChar(0xFFFC))
                                          .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        EXPECT_EQ(textWords.join(u' ').toStdString(), c.textWords.value_or(c.words).join(u' ').toStdString());

        const std::vector<PdfPicture> pictures = picturesIn(pdf);
        EXPECT_EQ(pictures.size(), c.pictures.size());
        for (size_t i = 0; i < std::min(pictures.size(), c.pictures.size()); ++i) {
            EXPECT_EQ(pictures[i].encoding.toStdString(), c.pictures[i].encoding.toStdString());
            if (c.pictures[i].width == 0) {
                EXPECT_LT(pictures[i].width, 595);
                EXPECT_LT(pictures[i].height, 842);
            } else {
                EXPECT_NEAR(pictures[i].width, c.pictures[i].width, 1);
                EXPECT_NEAR(pictures[i].height, c.pictures[i].height, 1);
            }
            if (!c.pictures[i].bytes.isEmpty()) {
                EXPECT_EQ(pictures[i].bytes.toStdString(), c.pictures[i].bytes.toStdString());
            }
        }
    }
}

// The header stands \\headery below the paper's top edge and the footer \\footery above its
// bottom edge, and each page's PNG shows them where the PDF's page has them: the ink in the
// strips above and below the text, as pdftoppm draws the PDF at the same resolution.
TEST(RtfWordProcessorFiles, HeadersAndFootersStandWhereTheFileSaysInPdfAndPng)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("in.rtf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(document("\\margt1440\\margb1440\\headery720\\footery1080{\\header\\pard\\qc Head\\par}"
                        "{\\footer\\pard\\qr Page {\\chpgn}\\par}One.\\page Two."));
    file.close();
    ASSERT_EQ(convert(dir, QStringLiteral("in.rtf"), QStringLiteral("out.pdf")).exitCode, 0);
    ASSERT_EQ(convert(dir, QStringLiteral("in.rtf"), QStringLiteral("out.png")).exitCode, 0);
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                     dir.filePath(QStringLiteral("out.pdf")), dir.filePath(QStringLiteral("pdf"))});
    // Where a strip holds dark pixels (the PNG's page is transparent around its text).
    const auto ink = [](const QImage &image, int top, int bottom) {
        QRect box;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QRgb p = image.pixel(x, y); qAlpha(p) > 127 && qGray(p) < 160)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    for (const int page : {1, 2}) {
        SCOPED_TRACE(page);
        const QImage png(dir.filePath(QStringLiteral("out-%1.png").arg(page)));
        const QImage pdf(dir.filePath(QStringLiteral("pdf-%1.png").arg(page)));
        ASSERT_FALSE(png.isNull());
        // A page below the first may begin inside a pixel row: its image has a row more.
        ASSERT_EQ(png.width(), pdf.width());
        ASSERT_NEAR(png.height(), pdf.height(), 1);
        // The header and footer stand in the top and bottom inch, the text between.
        const int inch = 72, height = pdf.height();
        const QRect header = ink(pdf, 0, inch), footer = ink(pdf, height - inch, height);
        EXPECT_GE(header.top(), 36);
        EXPECT_LT(header.top(), 50);
        EXPECT_LE(footer.bottom(), height - 54);
        EXPECT_GT(footer.bottom(), height - 70);
        for (const bool above : {true, false}) {
            const auto strip = [&](const QImage &image) {
                return above ? ink(image, 0, inch) : ink(image, image.height() - inch, image.height());
            };
            const QRect drawn = strip(png), printed = strip(pdf);
            EXPECT_LE((drawn.topLeft() - printed.topLeft()).manhattanLength(), 3)
                << drawn.x() << ' ' << drawn.y() << " / " << printed.x() << ' ' << printed.y();
            EXPECT_LE((drawn.bottomRight() - printed.bottomRight()).manhattanLength(), 3)
                << drawn.right() << ' ' << drawn.bottom() << " / " << printed.right() << ' ' << printed.bottom();
        }
    }
}

// A character that no installed font has shows as an empty box: the conversions that draw the
// text name it and fail, while the text keeps it.
TEST(RtfWordProcessorFiles, CharactersNoInstalledFontHasAreNamed)
{
    struct Case {
        const char *output;
        int exitCode;
        bool named;
    } cases[] = {{"out.pdf", 1, true}, {"out.png", 1, true}, {"out.txt", 0, false}};
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("in.rtf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An Egyptian hieroglyph, which no font of the test set-up has, beside Latin and Chinese.
    file.write(document("Sign \\u-10228?\\u-9216? and {\\u20013?} here."));
    file.close();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output);
        const Conversion conversion = convert(dir, QStringLiteral("in.rtf"), QString::fromLatin1(c.output));
        EXPECT_EQ(conversion.exitCode, c.exitCode) << conversion.errors.toStdString();
        EXPECT_EQ(conversion.errors.contains(QStringLiteral("\U00013000 (U+13000)")), c.named)
            << conversion.errors.toStdString();
        EXPECT_FALSE(conversion.errors.contains(QStringLiteral("U+4E2D"))) << conversion.errors.toStdString();
    }
}

// In text, a table's rows are lines with their cells a tab apart, and the notes follow the text
// under their separator.
TEST(RtfWordProcessorFiles, TextKeepsRowsAsLinesWithTabsAndNotesAfterTheSeparator)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("in.rtf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({\rtf1\ansi\trowd\cellx2000\cellx4000 Alpha\cell Beta\cell\row
\trowd\cellx2000\cellx4000 Gamma\cell Delta\cell\row After{\chftn}{\footnote{\chftn} Note.}.})");
    file.close();
    ASSERT_EQ(convert(dir, QStringLiteral("in.rtf"), QStringLiteral("out.txt")).exitCode, 0);
    EXPECT_EQ(fileText(dir.filePath(QStringLiteral("out.txt"))).split(u'\n', Qt::SkipEmptyParts),
              QStringList({"Alpha\tBeta", "Gamma\tDelta", "After1.", "__________", "1 Note."}));
}
