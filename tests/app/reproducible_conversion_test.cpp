// Converting the same file twice, in two runs of the program a second apart, with
// SOURCE_DATE_EPOCH set (the convention of reproducible builds) writes the same bytes in every
// format: an SVG drawing with text in three fonts, a ligature and a faded group, and an RTF
// text with a link (its PDF finished by the general rewriter). Qt's writer orders fonts by a
// hash seeded anew in each process unless the program fixes the seed, and dates its files;
// without SOURCE_DATE_EPOCH the files carry no date at all (RTF's information group keeps the
// document's time of writing).
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr char Drawing[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="160">
  <text x="10" y="40" font-family="DejaVu Sans" font-size="24">A fine office</text>
  <text x="10" y="80" font-family="Liberation Serif" font-size="20" font-weight="bold">Other font</text>
  <text x="10" y="110" font-family="DejaVu Serif" font-size="20" font-style="italic">Third</text>
  <g opacity="0.5"><rect x="150" y="90" width="100" height="50" fill="teal" stroke="navy" stroke-width="6"/></g>
</svg>
)svg";

constexpr char Text[] = R"rtf({\rtf1\ansi{\fonttbl\f0\fswiss Helvetica;\f1\froman Times;}
\f0\fs28 A fine text with {\field{\*\fldinst HYPERLINK "https://example.org/"}{\fldrslt a link}} and
{\f1\b bold words} in a second font.\par}
)rtf";

const QStringList Formats = {"pdf", "eps", "svg", "rtf"};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeInputs(const QTemporaryDir &dir)
{
    QFile drawing(dir.filePath("drawing.svg")), text(dir.filePath("text.rtf"));
    return drawing.open(QIODevice::WriteOnly) && drawing.write(Drawing) > 0 && text.open(QIODevice::WriteOnly)
           && text.write(Text) > 0;
}

// One run of the program converting both inputs into every format, named "<run>-<input>.<format>".
bool convertAll(const QTemporaryDir &dir, const QString &run, const QString &sourceDateEpoch = {})
{
    QStringList arguments;
    for (const QString input : {"drawing.svg", "text.rtf"})
        for (const QString &format : Formats)
            arguments << "--export" << dir.filePath(run + '-' + input.section('.', 0, 0) + '.' + format)
                      << dir.filePath(input);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
    if (!sourceDateEpoch.isEmpty())
        environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), sourceDateEpoch);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VEK_PROGRAM), arguments);
    return program.waitForFinished(120000) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

}   // namespace

TEST(ReproducibleConversion, TwoRunsWriteTheSameBytesInEveryFormat)
{
    const QString epoch = QStringLiteral("1700000000");   // 2023-11-14 22:13:20 UTC
    QTemporaryDir dir;
    ASSERT_TRUE(writeInputs(dir));
    ASSERT_TRUE(convertAll(dir, "first", epoch));
    QThread::msleep(1100);   // past the second that dates are written to
    ASSERT_TRUE(convertAll(dir, "second", epoch));
    for (const QString input : {"drawing", "text"})
        for (const QString &format : Formats) {
            SCOPED_TRACE((input + '.' + format).toStdString());
            const QByteArray first = readAll(dir.filePath("first-" + input + '.' + format));
            ASSERT_FALSE(first.isEmpty());
            EXPECT_TRUE(first == readAll(dir.filePath("second-" + input + '.' + format)));
        }
    // Fonts, a ligature's span and a link were all there to be ordered, and the files dated.
    const QByteArray drawingPdf = readAll(dir.filePath("first-drawing.pdf"));
    EXPECT_GE(drawingPdf.count("/FontFile2"), 3);
    EXPECT_TRUE(readAll(dir.filePath("first-text.pdf")).contains("example.org"));
    for (const QString input : {"drawing", "text"}) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_TRUE(readAll(dir.filePath("first-" + input + ".pdf")).contains("D:20231114221320Z"));
        EXPECT_TRUE(readAll(dir.filePath("first-" + input + ".eps")).contains("%%CreationDate: "));
        EXPECT_TRUE(
            readAll(dir.filePath("first-" + input + ".rtf")).contains("{\\creatim\\yr2023\\mo11\\dy14\\hr22\\min13}"));
    }
}

TEST(ReproducibleConversion, WithoutSourceDateEpochFilesCarryNoDate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeInputs(dir));
    ASSERT_TRUE(convertAll(dir, "plain"));
    for (const QString input : {"drawing", "text"}) {
        SCOPED_TRACE(input.toStdString());
        const QByteArray pdf = readAll(dir.filePath("plain-" + input + ".pdf"));
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_FALSE(pdf.contains("/CreationDate"));
        EXPECT_FALSE(readAll(dir.filePath("plain-" + input + ".eps")).contains("%%CreationDate"));
    }
}
