// RTF tables and footnotes converted by the built program to text and PDF: a table's words
// in order and apart, a row to a line, and the notes after the text under their separator.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One conversion: the RTF, the words expected in order (each standing apart), a part of
// what the program says on standard error (empty: it says nothing) and its exit code.
struct ConversionCase {
    // Case label, joined with the format into the text of each failure message, e.g. "a footnote
    // to pdf".
    const char *name;
    const char *rtf;
    std::vector<const char *> words;
    // An empty string means standard error must be empty; otherwise this text must appear
    // somewhere in it.
    const char *message;
    // Expected for both the text and the PDF conversion of the same input.
    int exitCode;
};

const std::vector<ConversionCase> &conversionCases()
{
    // A function-local static is built once on the first call, so the reference returned stays
    // valid for the whole test loop.
    static const std::vector<ConversionCase> cases = {
        {"a table row",
         R"({\rtf1\ansi{\fonttbl\f0 DejaVu Sans;}\f0\trowd\cellx2000\cellx4000 Alpha\cell Beta\cell\row After.})",
         {"Alpha", "Beta", "After."},
         "",
         0},
        {"a nested cell",
         R"({\rtf1\ansi{\fonttbl\f0 DejaVu Sans;}\f0\trowd\cellx3000\cellx6000\pard\intbl Outer\par
\pard\intbl\itap2 Inner\nestcell Cell\nestcell{\*\nesttableprops\trowd\cellx1500\cellx3000\nestrow}{\nonesttables\par}
\pard\intbl\itap1\cell Right\cell\row\pard After.})",
         {"Outer", "Inner", "Cell", "Right", "After."},
         "",
         0},
        {"a footnote",
         R"({\rtf1\ansi{\fonttbl\f0 DejaVu Sans;}\f0 Body text{\super\chftn}{\footnote\pard{\super\chftn} Noted here.} goes on.\par})",
         {"Body", "text1", "goes", "on.", "__________", "1", "Noted", "here."},
         "",
         0},
    };
    return cases;
}

struct Outcome {
    // Stays -1 when the run times out or ends abnormally, because convert then returns {}; -1
    // never matches a case's expected code.
    int exitCode = -1;
    QString errors;
};

Outcome convert(const QTemporaryDir &dir, const QString &output, const QString &input)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A private home keeps the program's settings out of the user's, and removing DISPLAY makes it
    // run without a screen.
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.remove(QStringLiteral("DISPLAY"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VEK_PROGRAM), {QStringLiteral("--export"), output, input});
    if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardError())};
}

// The PDF's text as laid out, a line of the page to a line.
QString pdfText(const QString &path)
{
    QProcess process;
    // "-" sends the text to standard output; -layout keeps a table row's cells on one line.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The result is not checked: if pdftotext is missing or slow, the text is empty and the word
    // check fails instead.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString fileText(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty string, which fails the word check rather than the test
    // setup.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Each word after the one before it, with no letter glued to either side.
void expectWordsInOrder(const QString &text, const std::vector<const char *> &words, const std::string &where)
{
    // Each search starts where the previous word ended, so the words must come in this order
    // without overlapping.
    qsizetype from = 0;
    for (const char *word : words) {
        // The lookbehind rejects a letter, digit or dot before the word, so the footnote's "1"
        // cannot be matched inside "text1"; it must be the separate mark after the separator.
        const QRegularExpression apart(QStringLiteral("(?<![\\w.])")
                                       + QRegularExpression::escape(QString::fromUtf8(word))
                                       + QStringLiteral("(?![\\w])"));
        const QRegularExpressionMatch found = apart.match(text, from);
        // ASSERT inside a void helper leaves only this helper, so the rest of the words go
        // unchecked while the test continues.
        ASSERT_TRUE(found.hasMatch()) << where << ": \"" << word << "\" apart after offset " << from << " in\n"
                                      << text.toStdString();
        from = found.capturedEnd();
    }
}

}   // namespace

TEST(RtfTablesAndNotesConversion, WordsArriveInOrderAndApartInTextAndPdf)
{
    for (const ConversionCase &c : conversionCases()) {
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("in.rtf"));
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.rtf) > 0);
        // Closing flushes the written RTF before the program opens the file.
        file.close();
        for (const QString format : {"txt", "pdf"}) {
            const QString output = dir.filePath(QStringLiteral("out.") + format);
            const Outcome run = convert(dir, output, input);
            const std::string where = std::string(c.name) + " to " + format.toStdString();
            EXPECT_EQ(run.exitCode, c.exitCode) << where << "\n" << run.errors.toStdString();
            // The first character is '\0' exactly when message is the empty string.
            if (*c.message) {
                EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message))) << where << "\n"
                                                                               << run.errors.toStdString();
            } else {
                EXPECT_EQ(run.errors, QString()) << where;
            }
            // Text output is read as written; PDF output is first turned back into text by
            // pdftotext.
            expectWordsInOrder(format == "txt" ? fileText(output) : pdfText(output), c.words, where);
        }
    }
}

TEST(RtfTablesAndNotesConversion, TextKeepsRowsAsLinesWithTabsAndNotesAfterTheSeparator)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.rtf"));
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // No font table here, so the program must convert without one.
    file.write(R"({\rtf1\ansi\trowd\cellx2000\cellx4000 Alpha\cell Beta\cell\row
\trowd\cellx2000\cellx4000 Gamma\cell Delta\cell\row After{\chftn}{\footnote{\chftn} Note.}.})");
    file.close();
    const QString output = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_EQ(convert(dir, output, input).exitCode, 0);
    // SkipEmptyParts drops blank lines, so only line content and order count; each row must read
    // as its cells separated by a single tab.
    EXPECT_EQ(fileText(output).split(u'\n', Qt::SkipEmptyParts),
              QStringList({"Alpha\tBeta", "Gamma\tDelta", "After1.", "__________", "1 Note."}));
}
