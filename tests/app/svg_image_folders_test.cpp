// An SVG drawing converted from the command line reads the pictures it links to only from its
// own folder and below, and from the folders --allow-images-from names: the others are left
// out and named on standard error, and the rest of the drawing is still written.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Each href of the drawing shows a 10-point blue square in a row, in the order of the cases.
struct Case {
    const char *href;         // "@" stands for the scratch folder's absolute path
    bool read;                // with only the drawing's own folder
    bool readWithElsewhere;   // with --allow-images-from elsewhere
};

// The scratch folder: drawing/ holds the SVG with pictures beside it and in sub/, a link to a
// picture outside and a link to the folder elsewhere/; outside.png lies next to drawing/.
// The message names the first ten pictures left out (here all of them).
constexpr Case Cases[] = {
    {"blue.png", true, true},
    {"sub/blue.png", true, true},
    {"sub/../blue.png", true, true},
    {"@/drawing/blue.png", true, true},
    {"file://@/drawing/sub/blue.png", true, true},
    {"../outside.png", false, false},
    {"@/outside.png", false, false},
    {"file://@/outside.png", false, false},
    {"link-out.png", false, false},         // a link inside to a picture outside
    {"%2e%2e/outside.png", false, false},   // "..", percent-encoded
    {"sub/%2E%2E/%2e%2e/outside.png", false, false},
    {"file://@/drawing/%2e%2e/outside.png", false, false},
    {"../missing.png", false, false},         // named, though it does not exist
    {"linked-folder/far.png", false, true},   // a link to the allowed folder elsewhere/
    {"@/elsewhere/far.png", false, true},
};

QString hrefOf(const Case &c, const QTemporaryDir &scratch)
{
    return QString::fromUtf8(c.href).replace(u'@', scratch.path());
}

void writeBlueSquare(const QString &path)
{
    QImage square(10, 10, QImage::Format_ARGB32);
    square.fill(Qt::blue);
    ASSERT_TRUE(square.save(path, "PNG"));
}

class SvgImageFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDir root(m_scratch.path());
        for (const char *folder : {"drawing/sub", "elsewhere", "home"})
            ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
        for (const char *picture : {"drawing/blue.png", "drawing/sub/blue.png", "outside.png", "elsewhere/far.png"})
            writeBlueSquare(root.filePath(QString::fromLatin1(picture)));
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("outside.png")),
                                root.filePath(QStringLiteral("drawing/link-out.png"))));
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("elsewhere")),
                                root.filePath(QStringLiteral("drawing/linked-folder"))));
        QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + QByteArray::number(std::size(Cases) * 10)
                         + "' height='10'>";
        for (size_t i = 0; i < std::size(Cases); ++i)
            svg += "<image x='" + QByteArray::number(i * 10) + "' width='10' height='10' href='"
                   + hrefOf(Cases[i], m_scratch).toHtmlEscaped().toUtf8() + "'/>";
        QFile file(drawing());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(svg + "<rect y='8' width='2' height='2' fill='red'/></svg>");
    }

    QString drawing() const { return m_scratch.filePath(QStringLiteral("drawing/page.svg")); }

    struct Result {
        int exitCode = -1;
        QString errors;
        QImage image;
    };

    // The drawing converted to PNG with the options, by the program as a user runs it.
    Result convert(const QStringList &options) const
    {
        const QString output = m_scratch.filePath(QStringLiteral("page.png"));
        QFile::remove(output);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_scratch.filePath(QStringLiteral("home")));
        environment.remove(QStringLiteral("DISPLAY"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VEK_PROGRAM),
                      QStringList{QStringLiteral("--export"), output, drawing()} + options);
        Result result;
        if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
            return result;
        result.exitCode = program.exitCode();
        result.errors = QString::fromUtf8(program.readAllStandardError());
        result.image = QImage(output).convertToFormat(QImage::Format_ARGB32);
        return result;
    }

    // Whether the square of case `index` was drawn.
    static bool drawn(const QImage &image, size_t index)
    {
        return image.pixel(int(index) * 10 + 5, 5) == qRgb(0, 0, 255);
    }

    QTemporaryDir m_scratch;
};

TEST_F(SvgImageFolders, OnlyTheDrawingsFolderIsReadAndTheRestIsNamed)
{
    const Result result = convert({});
    // Pictures left out are content the output lacks: said, and the conversion fails, though
    // the rest is written.
    EXPECT_EQ(result.exitCode, 1) << result.errors.toStdString();
    ASSERT_FALSE(result.image.isNull());
    const QStringList lines = result.errors.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << result.errors.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("vekanto: Part of \"page.svg\" was left out.")));
    for (size_t i = 0; i < std::size(Cases); ++i) {
        const Case &c = Cases[i];
        SCOPED_TRACE(c.href);
        EXPECT_EQ(drawn(result.image, i), c.read);
        EXPECT_EQ(lines[0].contains(QLatin1Char('"') + hrefOf(c, m_scratch) + QLatin1Char('"')), !c.read);
    }
    // The rest of the drawing is written.
    EXPECT_EQ(result.image.pixel(1, 9), qRgb(255, 0, 0));
}

TEST_F(SvgImageFolders, AllowedFoldersAreReadToo)
{
    const Result elsewhere = convert(
        {QStringLiteral("--allow-images-from"), m_scratch.filePath(QStringLiteral("elsewhere"))});
    EXPECT_EQ(elsewhere.exitCode, 1);
    ASSERT_FALSE(elsewhere.image.isNull());
    for (size_t i = 0; i < std::size(Cases); ++i) {
        SCOPED_TRACE(Cases[i].href);
        EXPECT_EQ(drawn(elsewhere.image, i), Cases[i].readWithElsewhere);
    }

    // With the folder above too, every picture there is is read; only the missing one is
    // named, and it fails the conversion.
    const Result everything = convert(
        {QStringLiteral("--allow-images-from=") + m_scratch.filePath(QStringLiteral("elsewhere")),
         QStringLiteral("--allow-images-from"), m_scratch.path()});
    EXPECT_EQ(everything.exitCode, 1);
    EXPECT_TRUE(everything.errors.contains(QStringLiteral("could not be read were left out: \"../missing.png\"")))
        << everything.errors.toStdString();
    EXPECT_FALSE(everything.errors.contains(QStringLiteral("Files outside"))) << everything.errors.toStdString();
    ASSERT_FALSE(everything.image.isNull());
    for (size_t i = 0; i < std::size(Cases); ++i) {
        SCOPED_TRACE(Cases[i].href);
        EXPECT_EQ(drawn(everything.image, i), QString::fromUtf8(Cases[i].href) != QLatin1String("../missing.png"));
    }
}

}   // namespace
