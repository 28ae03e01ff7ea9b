#include "app/command_line/text_free_conversion.h"

#include "export/file_formats.h"
#include "platform/foundation/native_path_files.h"
#include "platform/image/png_decoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

#include <unistd.h>

namespace {

constexpr qint64 MostBytesLookedAt = qint64(1) << 20;

// Words whose presence (in any case) may bring text into the drawing: text and its
// spans and paths, fonts and glyphs, foreign content, entities that could spell markup and
// style sheets that import others. Pictures and data URLs are looked at one by one.
constexpr std::array<const char *, 6> TextSigns = {"text", "font", "glyph", "foreignobject", "entity", "@import"};

// Whether the bytes begin as a PNG or JPEG file does: pictures that hold no text to draw.
bool startsAsPngOrJpeg(const QByteArray &bytes)
{
    return isPngData(bytes) || bytes.startsWith("\xff\xd8\xff");
}

// Whether the data URL at `at` is a PNG or JPEG picture in base64.
bool isPictureDataUrl(const QByteArray &source, const QByteArray &lower, qsizetype at)
{
    for (const QByteArray &start : {QByteArray("data:image/png;base64,"), QByteArray("data:image/jpeg;base64,"),
                                    QByteArray("data:image/jpg;base64,")})
        if (lower.mid(at, start.size()) == start)
            return startsAsPngOrJpeg(QByteArray::fromBase64(source.mid(at + start.size(), 16)));
    return false;
}

// Whether the file name at `at` (up to the closing quote) names a PNG or JPEG file in
// `folder` whose bytes begin as one.
bool isPictureFile(const QByteArray &source, qsizetype at, const QString &folder)
{
    const qsizetype end = source.indexOf(source.at(at - 1), at);
    const QByteArray name = source.mid(at, end - at);
    const QByteArray lowerName = name.toLower();
    if (folder.isEmpty() || end < 0 || name.contains(':') || name.contains('&')
        || !(lowerName.endsWith(".png") || lowerName.endsWith(".jpg") || lowerName.endsWith(".jpeg")))
        return false;
    // A FIFO or device named as the picture is not waited on: the conversion leaves it out.
    const int descriptor = openRegularFileForReading(QFile::encodeName(QDir(folder).filePath(QString::fromUtf8(name))));
    if (descriptor < 0)
        return false;
    char start[8];
    const ssize_t got = ::read(descriptor, start, sizeof start);
    ::close(descriptor);
    return got > 0 && startsAsPngOrJpeg(QByteArray(start, got));
}

// Where each occurrence of `word` points: past blanks, `=` and quotes (or `(` for url).
// Whether each points inside the file ('#'), or, where `pictures` allows, to a PNG or JPEG
// picture (a data URL, or a file of `folder` named in quotes).
bool referencesStayInside(const QByteArray &source, const QByteArray &lower, const QByteArray &word, bool pictures,
                          const QString &folder)
{
    for (qsizetype at = lower.indexOf(word); at >= 0; at = lower.indexOf(word, at + 1)) {
        qsizetype i = at + word.size();
        while (i < lower.size() && QByteArray(" \t\r\n=\"'(").contains(lower.at(i)))
            ++i;
        if (i >= lower.size())
            return false;
        const bool quoted = i > at + word.size() && (lower.at(i - 1) == '"' || lower.at(i - 1) == '\'');
        if (lower.at(i) != '#'
            && !(pictures && (lower.mid(i, 5) == "data:" || (quoted && isPictureFile(source, i, folder)))))
            return false;
    }
    return true;
}

// Whether every data URL is a PNG or JPEG picture.
bool dataUrlsArePictures(const QByteArray &source, const QByteArray &lower)
{
    for (qsizetype at = lower.indexOf("data:"); at >= 0; at = lower.indexOf("data:", at + 1))
        if (!isPictureDataUrl(source, lower, at))
            return false;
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
    using enum FileFormat;
    const std::optional<FileFormat> format = fileFormatOfPath(output);
    return format == Png || format == Jpeg || format == Tiff || format == Pdf;
}

bool readsTextFreeSvg(const QString &input)
{
    const QFileInfo info(input);
    // Only a regular file is read ahead: a pipe's bytes would be gone for the conversion.
    if (fileFormatOfPath(input) != FileFormat::Svg || !info.isFile() || info.size() > MostBytesLookedAt)
        return false;
    const std::optional<QByteArray> source = readRegularFile(input, nullptr, MostBytesLookedAt);
    return source && svgSourceIsTextFree(*source, info.absolutePath());
}

}   // namespace

bool svgSourceIsTextFree(const QByteArray &source, const QString &folder)
{
    if (source.contains('\0'))
        return false;
    const QByteArray lower = source.toLower();
    return std::none_of(TextSigns.begin(), TextSigns.end(), [&lower](const char *sign) { return lower.contains(sign); })
           && referencesStayInside(source, lower, "href", true, folder)
           && referencesStayInside(source, lower, "url(", false, folder) && dataUrlsArePictures(source, lower)
           && encodingSpellsWordsAsBytes(lower);
}

bool conversionIsTextFree(const CommandLineOptions &options)
{
    return options.action == CommandLineOptions::Action::Export && !options.jobs.empty()
           && std::all_of(options.jobs.begin(), options.jobs.end(), [](const ExportJob &job) {
                  return writesBitmapOrPdf(job.output) && readsTextFreeSvg(job.input);
              });
}
