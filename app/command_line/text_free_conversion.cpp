#include "app/command_line/text_free_conversion.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

constexpr qint64 MostBytesLookedAt = qint64(1) << 20;

// Words whose presence (in any case) may bring text into the drawing: text and its
// spans and paths, fonts and glyphs, pictures (another SVG among them, or a filter's),
// foreign content, entities that could spell markup, data URLs and style sheets that
// import others.
constexpr std::array<const char *, 8> TextSigns = {"text",          "font",   "glyph", "image",
                                                   "foreignobject", "entity", "data:", "@import"};

// Whether each occurrence of `word` is followed, past blanks, `=` and quotes (or `(` for
// url), by '#': a reference inside the file.
bool referencesStayInside(const QByteArray &lower, const QByteArray &word)
{
    for (qsizetype at = lower.indexOf(word); at >= 0; at = lower.indexOf(word, at + 1)) {
        qsizetype i = at + word.size();
        while (i < lower.size() && QByteArray(" \t\r\n=\"'(").contains(lower.at(i)))
            ++i;
        if (i >= lower.size() || lower.at(i) != '#')
            return false;
    }
    return true;
}

// Whether the XML declaration names no encoding, or UTF-8 or ASCII, in which the words
// above are spelled as the bytes looked for.
bool encodingSpellsWordsAsBytes(const QByteArray &lower)
{
    const qsizetype at = lower.indexOf("encoding");
    if (at < 0)
        return true;
    qsizetype i = at + 8;
    while (i < lower.size() && QByteArray(" \t\r\n=\"'").contains(lower.at(i)))
        ++i;
    const QByteArray name = lower.mid(i, 8);
    return name.startsWith("utf-8") || name.startsWith("utf8") || name.startsWith("us-ascii");
}

bool writesBitmapOrPdf(const QString &output)
{
    const QString suffix = QFileInfo(output).suffix().toLower();
    static const QStringList formats = {QStringLiteral("png"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("pdf")};
    return formats.contains(suffix);
}

bool readsTextFreeSvg(const QString &input)
{
    const QFileInfo info(input);
    // Only a regular file is read ahead: a pipe's bytes would be gone for the conversion.
    if (info.suffix().toLower() != QLatin1String("svg") || !info.isFile() || info.size() > MostBytesLookedAt)
        return false;
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return svgSourceIsTextFree(file.read(MostBytesLookedAt));
}

}   // namespace

bool svgSourceIsTextFree(const QByteArray &source)
{
    if (source.contains('\0'))
        return false;
    const QByteArray lower = source.toLower();
    return std::none_of(TextSigns.begin(), TextSigns.end(), [&lower](const char *sign) { return lower.contains(sign); })
           && referencesStayInside(lower, "href") && referencesStayInside(lower, "url(")
           && encodingSpellsWordsAsBytes(lower);
}

bool conversionIsTextFree(const CommandLineOptions &options)
{
    return options.action == CommandLineOptions::Action::Export && !options.jobs.empty()
           && std::all_of(options.jobs.begin(), options.jobs.end(), [](const ExportJob &job) {
                  return writesBitmapOrPdf(job.output) && readsTextFreeSvg(job.input);
              });
}
