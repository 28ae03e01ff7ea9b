// Reading the command line by hand: options may come before or after the files, and every
// `--export` keeps its place so that it pairs with its input.
#include "app/command_line/command_line_options.h"

#include <QFileInfo>

#include <optional>

namespace {

// The value of `--name VALUE` or `--name=VALUE` at `index`, moving past it; absent when the
// argument is another option.
std::optional<QString> optionValue(const QStringList &arguments, int &index, const QString &name)
{
    const QString &argument = arguments.at(index);
    // The `=` form: "--dpi=300" gives "300", and "--dpi=" gives an empty string, which the callers
    // refuse.
    if (argument.startsWith(name + QLatin1Char('=')))
        return argument.mid(name.size() + 1);
    // Another option that only shares the prefix, such as "--exportx", is not this one, and index
    // is left where it was.
    if (argument != name)
        return std::nullopt;
    // A bare name as the last argument gives an empty value rather than nullopt, so the caller
    // reports the missing value instead of an unknown option.
    if (index + 1 >= arguments.size())
        return QString();
    // The separate form takes the next argument whatever it is, even one starting with '-', and
    // moves index past it so that the main loop skips it.
    return arguments.at(++index);
}

// Only ASCII hex digits in either case; checking every character first means toUInt below only
// ever parses plain digits.
bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The parsed number is stored even when refused, but the caller then returns invalid(), which
// drops it. "0", "-5" and "100001" all fail.
bool readPixels(const QString &text, int *pixels)
{
    bool ok = false;
    *pixels = text.toInt(&ok);
    return ok && *pixels >= 1 && *pixels <= 100000;
}

// A fresh options object carrying only the action and the message, so everything parsed before the
// error is discarded.
CommandLineOptions invalid(const QString &error)
{
    CommandLineOptions options;
    options.action = CommandLineOptions::Action::Invalid;
    options.error = error;
    return options;
}

}   // namespace

// One pass: non-options go to files in order, each --export value goes to outputs in order, and
// afterwards the n-th output pairs with the n-th file. Example: "a.svg --export a.png --export
// b.pdf b.vek" gives the jobs (a.png, a.svg) and (b.pdf, b.vek).
CommandLineOptions parseCommandLine(const QStringList &arguments)
{
    CommandLineOptions options;
    // Kept apart from files until the end, since an --export may come before or after its input.
    QStringList outputs;
    bool exportOptionSeen = false;   // a bitmap or page option only makes sense with --export
    bool filesOnly = false;          // after "--" every argument is a file
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A lone "-" counts as a file name, not an option.
        if (filesOnly || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            options.files.append(argument);
            continue;
        }
        // "--" itself is not stored; only the arguments after it are taken as files, so a file
        // named "--x" can still be given.
        if (argument == QLatin1String("--")) {
            filesOnly = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.action = CommandLineOptions::Action::Help;
            return options;
        } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            options.action = CommandLineOptions::Action::Version;
            return options;
        } else if (const auto out = optionValue(arguments, i, QStringLiteral("--export"))) {
            // An empty value comes from "--export=" or from --export as the last argument.
            if (out->isEmpty())
                return invalid(QStringLiteral("--export needs the file to write"));
            outputs.append(*out);
        } else if (const auto dpi = optionValue(arguments, i, QStringLiteral("--dpi"))) {
            bool ok = false;
            options.dpi = dpi->toDouble(&ok);
            // Asked as "inside the range", so that NaN (which compares false) is refused too.
            if (!ok || !(options.dpi >= 1 && options.dpi <= 9600))
                return invalid(QStringLiteral("--dpi takes a number from 1 to 9600"));
            exportOptionSeen = true;
        } else if (const auto width = optionValue(arguments, i, QStringLiteral("--width"))) {
            if (!readPixels(*width, &options.width))
                return invalid(QStringLiteral("--width takes a number of pixels from 1 to 100000"));
            exportOptionSeen = true;
        } else if (const auto height = optionValue(arguments, i, QStringLiteral("--height"))) {
            if (!readPixels(*height, &options.height))
                return invalid(QStringLiteral("--height takes a number of pixels from 1 to 100000"));
            exportOptionSeen = true;
        } else if (const auto background = optionValue(arguments, i, QStringLiteral("--background"))) {
            const std::optional<QColor> colour = colourFromText(*background);
            if (!colour)
                return invalid(QStringLiteral("--background takes a colour name, #rrggbb or #rrggbbaa"));
            options.background = *colour;
            exportOptionSeen = true;
        } else if (argument == QLatin1String("--readable")) {
            options.readable = true;
            exportOptionSeen = true;
        } else if (const auto pages = optionValue(arguments, i, QStringLiteral("--pages"))) {
            if (pages->isEmpty())
                return invalid(QStringLiteral("--pages needs a list of pages, such as 1,3,5-7"));
            options.pages = *pages;
            exportOptionSeen = true;
        } else if (const auto area = optionValue(arguments, i, QStringLiteral("--area"))) {
            // Only these exact lowercase words are accepted, so "Page" is refused.
            if (*area != QLatin1String("page") && *area != QLatin1String("drawing"))
                return invalid(QStringLiteral("--area is \"page\" or \"drawing\""));
            // "page" leaves drawingArea false; when --area is repeated, the last one wins.
            options.drawingArea = *area == QLatin1String("drawing");
            exportOptionSeen = true;
        } else if (const auto folder = optionValue(arguments, i, QStringLiteral("--allow-images-from"))) {
            // The folder must already exist when the command line is read; each
            // --allow-images-from adds another folder and none replaces an earlier one.
            if (!QFileInfo(*folder).isDir())
                return invalid(QStringLiteral("--allow-images-from needs an existing folder"));
            options.imageFolders.append(*folder);
            exportOptionSeen = true;
        } else {
            // Any other dash argument, a single-dash one such as "-x" included, is an error; short
            // flags are not combined.
            return invalid(QStringLiteral("unknown option %1").arg(argument));
        }
    }
    // Without --export the options come back as parsed, with the files listed, and any export-only
    // option makes the command line wrong instead of being ignored.
    if (outputs.isEmpty()) {
        if (exportOptionSeen)
            return invalid(QStringLiteral("--dpi, --width, --height, --background, --pages, --area, --readable and "
                                          "--allow-images-from go with --export"));
        return options;
    }
    // The counts must match exactly: one --export with two inputs gives "(1 outputs, 2 inputs)".
    if (outputs.size() != options.files.size())
        return invalid(QStringLiteral("every --export OUT needs one input file (%1 outputs, %2 inputs)")
                           .arg(outputs.size())
                           .arg(options.files.size()));
    options.action = CommandLineOptions::Action::Export;
    for (int i = 0; i < outputs.size(); ++i)
        options.jobs.push_back({outputs.at(i), options.files.at(i)});
    // The inputs are now held only by the jobs.
    options.files.clear();
    return options;
}

// "#rrggbb" gives an opaque colour, and "#rrggbbaa" puts alpha last. For example, "#ff000080"
// reads as 0xff000080: red 255, green 0, blue 0, alpha 128.
std::optional<QColor> colourFromText(const QString &text)
{
    if (text.startsWith(QLatin1Char('#'))) {
        const QString digits = text.mid(1);
        // Only six or eight digits are accepted, so the "#fff" shorthand is refused.
        if (digits.size() != 6 && digits.size() != 8)
            return std::nullopt;
        for (const QChar c : digits)
            if (!isHexDigit(c))
                return std::nullopt;
        // Eight hex digits fit in 32 bits, so the value cannot overflow.
        const uint value = digits.toUInt(nullptr, 16);
        // A size of 7 is '#' plus six digits, the form without alpha.
        if (text.size() == 7)
            return QColor::fromRgb(value >> 16 & 0xff, value >> 8 & 0xff, value & 0xff);
        return QColor::fromRgb(value >> 24 & 0xff, value >> 16 & 0xff, value >> 8 & 0xff, value & 0xff);
    }
    // Names only: Qt's own parser would read #aarrggbb and other digit forms too.
    for (const QChar c : text)
        if (!c.isLetter())
            return std::nullopt;
    // Only all-letter text reaches here, so names such as "navy" or "transparent" go to Qt's
    // named-colour lookup.
    const QColor named = QColor::fromString(text);
    if (named.isValid())
        return named;
    // The one CSS colour name newer than the SVG names Qt knows.
    if (text.compare(QLatin1String("rebeccapurple"), Qt::CaseInsensitive) == 0)
        return QColor(0x66, 0x33, 0x99);
    return std::nullopt;
}

// Printed for --help; the exit codes it lists are wrongCommandLine's 2 and runBatchExport's 0 or
// 1.
QString commandLineHelp()
{
    return QStringLiteral("Usage: vekanto [FILE...]\n"
                          "       vekanto --export OUT IN [--export OUT IN ...] [options]\n"
                          "\n"
                          "Without options, opens the files in windows.\n"
                          "\n"
                          "  --export OUT IN   convert IN (a Vekanto document, SVG, PDF, image, RTF or predecessor\n"
                          "                    document) to OUT without opening a window; the format comes from\n"
                          "                    OUT's extension: pdf, png, jpg, jp2, tiff, eps, svg, rtf, txt,\n"
                          "                    or vek for a Vekanto document.\n"
                          "                    Repeat it to convert several files: the n-th --export takes the\n"
                          "                    n-th input.\n"
                          "The options below apply to every file of the call.\n"
                          "  --dpi N           bitmaps: N pixels per inch (default 72, one pixel a point)\n"
                          "  --width N         bitmaps: exactly N pixels wide, the height in proportion\n"
                          "  --height N        bitmaps: exactly N pixels high, the width in proportion; with\n"
                          "                    --width the image is exactly that size and the drawing keeps its\n"
                          "                    proportions, as large as fits and centred on the background\n"
                          "  --background COLOUR\n"
                          "                    bitmaps: the colour under the drawing, a name (white, navy,\n"
                          "                    transparent, ...), #rrggbb or #rrggbbaa (default: transparent,\n"
                          "                    white for jpg and jp2)\n"
                          "  --pages LIST      only these pages, such as 1,3,5-7; a bitmap or SVG of several\n"
                          "                    pages writes one file a page, numbered (out-1.png, out-3.png,\n"
                          "                    ...); without it an SVG holds all pages one below the other\n"
                          "  --area page|drawing\n"
                          "                    the whole pages (default) or only what the drawing covers (its\n"
                          "                    objects, and an image or PDF page it has as page background)\n"
                          "  --readable        documents: the readable text form in place of the archive\n"
                          "  --allow-images-from FOLDER\n"
                          "                    SVG: also read the pictures it links to from FOLDER and below\n"
                          "                    (repeatable); without it an SVG reads them only from its own\n"
                          "                    folder and below, and says which it left out\n"
                          "  --help            show this text\n"
                          "  --version         show the version\n"
                          "\n"
                          "Exits 0 when every file was converted; otherwise it says why on standard error and\n"
                          "exits 1 (2 for a wrong command line).\n");
}
