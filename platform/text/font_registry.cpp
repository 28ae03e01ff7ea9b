// Font lookup through fontconfig, with a table for the core PostScript fonts.
#include "platform/text/font_registry.h"
#include "platform/text/font_registry_private.h"
#include "platform/text/fontconfig_rule_families.h"
#include "platform/text/installed_face_index.h"

#include "platform/foundation/native_path_files.h"
#include "platform/foundation/out_of_memory.h"
#include "platform/graphics/path_conversion.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainterPath>
#include <QSet>
#include <QThreadStorage>

#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The core PostScript fonts and their metric-compatible free substitutes.
struct CoreFont {
    const char *name;
    const char *family;
    bool bold;
    bool italic;
    const char *substitute;
};
const CoreFont coreFonts[] = {
    {"Helvetica", "Helvetica", false, false, "NimbusSans-Regular"},
    {"Helvetica-Bold", "Helvetica", true, false, "NimbusSans-Bold"},
    {"Helvetica-Oblique", "Helvetica", false, true, "NimbusSans-Italic"},
    {"Helvetica-BoldOblique", "Helvetica", true, true, "NimbusSans-BoldItalic"},
    {"Helvetica-Narrow", "Helvetica Narrow", false, false, "NimbusSansNarrow-Regular"},
    {"Helvetica-Narrow-Bold", "Helvetica Narrow", true, false, "NimbusSansNarrow-Bold"},
    {"Helvetica-Narrow-Oblique", "Helvetica Narrow", false, true, "NimbusSansNarrow-Oblique"},
    {"Helvetica-Narrow-BoldOblique", "Helvetica Narrow", true, true, "NimbusSansNarrow-BoldOblique"},
    {"Times-Roman", "Times", false, false, "NimbusRoman-Regular"},
    {"Times-Bold", "Times", true, false, "NimbusRoman-Bold"},
    {"Times-Italic", "Times", false, true, "NimbusRoman-Italic"},
    {"Times-BoldItalic", "Times", true, true, "NimbusRoman-BoldItalic"},
    {"Courier", "Courier", false, false, "NimbusMonoPS-Regular"},
    {"Courier-Bold", "Courier", true, false, "NimbusMonoPS-Bold"},
    {"Courier-Oblique", "Courier", false, true, "NimbusMonoPS-Italic"},
    {"Courier-BoldOblique", "Courier", true, true, "NimbusMonoPS-BoldItalic"},
    {"Palatino-Roman", "Palatino", false, false, "P052-Roman"},
    {"Palatino-Bold", "Palatino", true, false, "P052-Bold"},
    {"Palatino-Italic", "Palatino", false, true, "P052-Italic"},
    {"Palatino-BoldItalic", "Palatino", true, true, "P052-BoldItalic"},
    {"NewCenturySchlbk-Roman", "New Century Schoolbook", false, false, "C059-Roman"},
    {"NewCenturySchlbk-Bold", "New Century Schoolbook", true, false, "C059-Bold"},
    {"NewCenturySchlbk-Italic", "New Century Schoolbook", false, true, "C059-Italic"},
    {"NewCenturySchlbk-BoldItalic", "New Century Schoolbook", true, true, "C059-BdIta"},
    {"Bookman-Light", "Bookman", false, false, "URWBookman-Light"},
    {"Bookman-Demi", "Bookman", true, false, "URWBookman-Demi"},
    {"Bookman-LightItalic", "Bookman", false, true, "URWBookman-LightItalic"},
    {"Bookman-DemiItalic", "Bookman", true, true, "URWBookman-DemiItalic"},
    {"AvantGarde-Book", "Avant Garde", false, false, "URWGothic-Book"},
    {"AvantGarde-Demi", "Avant Garde", true, false, "URWGothic-Demi"},
    {"AvantGarde-BookOblique", "Avant Garde", false, true, "URWGothic-BookOblique"},
    {"AvantGarde-DemiOblique", "Avant Garde", true, true, "URWGothic-DemiOblique"},
    {"Symbol", "Symbol", false, false, "StandardSymbolsPS"},
    {"ZapfDingbats", "Zapf Dingbats", false, false, "D050000L"},
    {"ZapfChancery-MediumItalic", "Zapf Chancery", false, true, "Z003-MediumItalic"},
};

const CoreFont *coreFont(const QString &name)
{
    for (const auto &c : coreFonts)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// The faces matching `filter` in the order fontconfig ranks them for `request` (with its
// default weight, slant, width and newest version filled in), outline formats that Qt
// draws best (OpenType, TrueType) first. Destroys both patterns.
QList<FontFace> rankedFaces(FcPattern *filter, FcPattern *request)
{
    FcDefaultSubstitute(request);
    FcFontSet *listed = FcFontList(nullptr, filter, nullptr);   // with all their properties
    FcResult result;
    FcFontSet *sorted = listed && listed->nfont > 0
                            ? FcFontSetSort(nullptr, &listed, 1, request, FcFalse, nullptr, &result)
                            : nullptr;
    QList<FontFace> faces;
    for (int i = 0; sorted && i < sorted->nfont; ++i)
        faces.append(faceFromPattern(sorted->fonts[i]));
    std::stable_partition(faces.begin(), faces.end(), [](const FontFace &f) { return !isType1(f); });
    if (sorted)
        FcFontSetDestroy(sorted);
    if (listed)
        FcFontSetDestroy(listed);
    FcPatternDestroy(request);
    FcPatternDestroy(filter);
    return faces;
}

// The installed face of that name that fontconfig prefers (the newest version where
// several packages hold it): fontconfig ranks the faces only where there are several, once
// for each name.
std::optional<FontFace> installedFace(const QString &postScriptName)
{
    const QList<FontFace> named = installedFacesNamed(postScriptName);
    if (named.size() <= 1)
        return named.isEmpty() ? std::nullopt : std::optional<FontFace>(named.first());
    static QMutex mutex;
    static QHash<QString, FontFace> preferred;
    QMutexLocker lock(&mutex);
    auto it = preferred.constFind(postScriptName);
    if (it == preferred.constEnd())
        it = preferred.insert(postScriptName, rankedFaces(patternOf(FC_POSTSCRIPT_NAME, postScriptName),
                                                          patternOf(FC_POSTSCRIPT_NAME, postScriptName))
                                                  .value(0, named.first()));
    return *it;
}

// Whether another file holds a face of the same name, family, foundry and style: Qt keeps
// one of them under that family and style, not necessarily the one fontconfig resolves.
bool hasTwin(const FontFace &face)
{
    if (face.postScriptName.isEmpty())
        return false;
    const QList<FontFace> faces = installedFacesNamed(face.postScriptName);
    return std::any_of(faces.begin(), faces.end(), [&](const FontFace &f) {
        return f.file != face.file && f.family == face.family && f.foundry == face.foundry && f.style == face.style;
    });
}

// The faces of a family (none when it is not installed) in the order fontconfig matches
// them for a weight and a width (on fontconfig's scales), upright or italic.
QList<FontFace> familyFacesNear(const QString &family, int fontconfigWeight, int fontconfigWidth, bool italic)
{
    if (!familyInstalled(family))
        return {};
    FcPattern *request = patternOf(FC_FAMILY, family);
    FcPatternAddInteger(request, FC_WEIGHT, fontconfigWeight);
    FcPatternAddInteger(request, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(request, FC_WIDTH, fontconfigWidth);
    return rankedFaces(patternOf(FC_FAMILY, family), request);
}

// The faces of a family ranked for the traits: the regular or bold weight and the regular
// width, or the weight and width of `near` (an installed face) where it has the boldness
// asked for.
QList<FontFace> familyFacesFor(const QString &family, bool bold, bool italic, const FontFace *near = nullptr)
{
    const bool nearWeight = near && near->bold == bold;
    const int weight = nearWeight ? near->fontconfigWeight : bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    return familyFacesNear(family, weight, near ? near->fontconfigWidth : FC_WIDTH_NORMAL, italic);
}

// The best-matched of the faces that has the traits (a family without a bold face has no
// face for bold, however heavy its heaviest).
std::optional<FontFace> faceWithTraits(const QList<FontFace> &ranked, bool bold, bool italic)
{
    for (const FontFace &face : ranked)
        if (face.bold == bold && face.italic == italic && !face.postScriptName.isEmpty())
            return face;
    return std::nullopt;
}

// A family no font has and no configuration rule names.
const QString UnknownFamily = QStringLiteral("vekanto-unknown-family");

// The face fontconfig chooses for a family with the traits (its substitutions apply).
FontFace substitutedFace(const QString &family, bool bold, bool italic)
{
    FcPattern *p = patternOf(FC_FAMILY, family);
    if (bold)
        FcPatternAddInteger(p, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (italic)
        FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ITALIC);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    return bestMatch(p, family);
}

// The same, where a family that is not installed and that no rule names is substituted as
// any unknown name is and matched without its own value (which no font has): it takes the
// face of the unknown family, found once for each traits, so that a document naming
// thousands of missing fonts asks for no substitution of each.
FontFace facePlacedFor(const QString &family, bool bold, bool italic)
{
    if (familyInstalled(family) || familyNamedByFontconfigRules(family) || familyNamedByFontconfigRules(UnknownFamily))
        return substitutedFace(family, bold, italic);
    static QMutex mutex;
    static std::optional<FontFace> unknown[2][2];
    QMutexLocker lock(&mutex);
    std::optional<FontFace> &face = unknown[bold][italic];
    if (!face)
        face = substitutedFace(UnknownFamily, bold, italic);
    return *face;
}

// The face fontconfig puts in the place of a family that is not installed (a
// metric-compatible one such as Nimbus Roman for Times New Roman), unless that is only its
// fallback for any unknown name.
std::optional<FontFace> standInFace(const QString &family, bool bold, bool italic)
{
    const FontFace stand = facePlacedFor(family, bold, italic);
    const FontFace fallback = facePlacedFor(UnknownFamily, bold, italic);
    if (stand.postScriptName.isEmpty() || stand.family == fallback.family)
        return std::nullopt;
    return stand;
}

// fontconfig's best match for a name that is not installed: the part before the first
// "-" as the family, the rest as the style.
FontFace matchedFace(const QString &name)
{
    const QString style = name.section(u'-', 1);
    const bool bold = style.contains(QLatin1String("Bold"), Qt::CaseInsensitive);
    const bool italic = style.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
                        || style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
    FontFace f = facePlacedFor(name.section(u'-', 0, 0), bold, italic);
    f.substituted = true;
    return f;
}

// A height from the OS/2 table (sCapHeight at 88, sxHeight at 86, from version 2 on),
// else the outline height of a sample glyph; unrounded, unlike QRawFont's own answers.
float designHeight(const QRawFont &raw, int offset, char16_t sample)
{
    QByteArray os2 = raw.fontTable("OS/2");
    auto u16 = [&](int at) { return (uchar(os2[at]) << 8) | uchar(os2[at + 1]); };
    if (os2.size() >= offset + 2 && u16(0) >= 2 && raw.unitsPerEm() > 0) {
        int value = int16_t(u16(offset));
        if (value > 0)
            return float(value * raw.pixelSize() / raw.unitsPerEm());
    }
    QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(sample)));
    if (glyphs.isEmpty())
        return 0;
    return float(raw.pathForGlyph(glyphs.first()).boundingRect().height());
}

struct Registry {
    QMutex mutex;
    QHash<QString, FontFace> faces;
    QSet<QString> twinFiles;     // resolved files another file holds the same face as
    QSet<QString> pinnedFiles;   // those of them registered with Qt (guarded by pinForQt)
};

Registry &registry()
{
    static Registry r;
    return r;
}

}   // namespace

FontFace fontFace(const QString &postScriptName)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.faces.constFind(postScriptName);
    if (it != r.faces.constEnd())
        return *it;
    FontFace face;
    if (auto installed = installedFace(postScriptName)) {
        face = *installed;
    } else if (const CoreFont *core = coreFont(postScriptName); core && installedFace(core->substitute)) {
        face = *installedFace(core->substitute);
        face.substituted = true;
    } else {
        face = matchedFace(postScriptName);
    }
    if (hasTwin(face))
        r.twinFiles.insert(face.file);
    r.faces.insert(postScriptName, face);
    return face;
}

bool fontExists(const QString &postScriptName)
{
    if (postScriptName.isEmpty())
        return false;
    FontFace face = fontFace(postScriptName);
    return !face.substituted || coreFont(postScriptName);
}

std::optional<Font> fontWithName(const QString &postScriptName, float size)
{
    if (!fontExists(postScriptName))
        return std::nullopt;
    return Font{postScriptName, size};
}

Font labelFont(float size)
{
    return Font{QStringLiteral("Helvetica"), size};
}

std::optional<FontTraits> fontTraits(const QString &postScriptName)
{
    if (const CoreFont *core = coreFont(postScriptName))
        return FontTraits{core->bold, core->italic};
    FontFace face = fontFace(postScriptName);
    if (face.substituted)
        return std::nullopt;
    return FontTraits{face.bold, face.italic};
}

QString fontFamilyName(const QString &postScriptName)
{
    if (const CoreFont *core = coreFont(postScriptName))
        return QLatin1String(core->family);
    FontFace face = fontFace(postScriptName);
    return face.substituted ? postScriptName.section(u'-', 0, 0) : face.family;
}

QString fontNameWithTraits(const QString &nameOrFamily, bool bold, bool italic)
{
    // A core family or a core name: stay within the core table.
    QString coreFamily;
    if (const CoreFont *core = coreFont(nameOrFamily))
        coreFamily = QLatin1String(core->family);
    for (const auto &c : coreFonts)
        if (nameOrFamily == QLatin1String(c.family))
            coreFamily = nameOrFamily;
    if (!coreFamily.isEmpty()) {
        for (const auto &c : coreFonts)
            if (coreFamily == QLatin1String(c.family) && c.bold == bold && c.italic == italic)
                return QLatin1String(c.name);
        return nameOrFamily;
    }
    QString family = nameOrFamily;
    const std::optional<FontFace> named = installedFace(nameOrFamily);
    if (named) {
        if (named->bold == bold && named->italic == italic)
            return nameOrFamily;
        family = named->family;
    }
    const QList<FontFace> faces = familyFacesFor(family, bold, italic, named ? &*named : nullptr);
    if (const auto face = faceWithTraits(faces, bold, italic))
        return face->postScriptName;
    if (faces.isEmpty()) {
        // A family that is not installed: the face with the traits of its stand-in.
        const std::optional<FontFace> stand = standInFace(family, bold, italic);
        if (stand && stand->bold == bold && stand->italic == italic)
            return stand->postScriptName;
    }
    return nameOrFamily;
}

namespace {

// Per thread, like the raw fonts they come from; dropped all at once when many fonts and
// sizes have filled them.
template <class Value> struct PerFontCache {
    QHash<QPair<QString, float>, Value> values;
    template <class Make> const Value &get(const Font &font, Make make)
    {
        const QPair<QString, float> key{font.name, font.size};
        if (auto it = values.constFind(key); it != values.constEnd())
            return *it;
        if (values.size() > 500)
            values.clear();
        return *values.insert(key, make());
    }
};

// The face's file stands for every name that resolves to it (a document's font table may
// name thousands of fonts this machine lacks, which all resolve to one face), so that each
// face is loaded and measured once, however many names reach it; a face without a file is
// known by its name.
Font faceKey(const Font &font, const FontFace &face)
{
    if (face.file.isEmpty())
        return font;
    return Font{face.file + (face.italic ? QStringLiteral("#italic") : QString()), font.size};
}

FontMetrics measuredMetrics(const Font &font)
{
    QRawFont raw = rawFont(font);
    FontMetrics m;
    if (!raw.isValid())
        return m;
    m.ascender = float(raw.ascent());
    m.descender = -float(raw.descent());
    m.leading = float(raw.leading());
    m.capHeight = designHeight(raw, 88, u'H');
    m.xHeight = designHeight(raw, 86, u'x');
    m.underlinePosition = -float(raw.underlinePosition());
    m.underlineThickness = float(raw.lineThickness());
    FontFace face = fontFace(font.name);
    if (face.italic)
        m.italicAngle = -12;
    return m;
}

}   // namespace

// The bytes of a font file, mapped once for all threads (each thread's fonts share them)
// and kept mapped while the program runs: a face reads a few of its tables, and only those
// pages are ever read from the file, where reading the whole file cost a small conversion
// more than its drawing. The bytes are read when the file cannot be mapped.
QByteArray fontFileData(const QString &path)
{
    static QMutex mutex;
    static QHash<QString, QByteArray> files;
    QMutexLocker lock(&mutex);
    auto it = files.find(path);
    if (it == files.end()) {
        QByteArray bytes;
        struct stat status {};
        const int descriptor = openRegularFileForReading(QFile::encodeName(path).constData(), nullptr, &status);
        if (descriptor >= 0 && status.st_size > 0) {
            void *mapped = ::mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
            if (mapped != MAP_FAILED)
                bytes = QByteArray::fromRawData(static_cast<const char *>(mapped), qsizetype(status.st_size));
        }
        if (descriptor >= 0)
            ::close(descriptor);
        if (bytes.isEmpty())
            bytes = readRegularFile(path).value_or(QByteArray());
        it = files.insert(path, bytes);
    }
    return *it;
}

namespace {

// Qt's own raw font of the font. Below half a pixel Qt gives a stand-in engine of no font at
// all (no family, tables or outlines; asking its family name crashes), so such a font is
// taken at a usual size and then made as small as it is.
// Qt sets a font engine up through fontconfig, which crashes where an allocation fails: a
// font is loaded only with room to spare.
QRawFont rawFontThroughQt(const Font &font)
{
    requireMemoryHeadroom(LibraryWorkHeadroom);
    QRawFont raw = QRawFont::fromFont(qFont(font));
    if (raw.unitsPerEm() > 0)
        return raw;
    raw = QRawFont::fromFont(qFont(Font{font.name, 12}));
    raw.setPixelSize(std::max(font.size, 0.0f));
    return raw;
}

QRawFont loadedRawFont(const Font &font)
{
    requireMemoryHeadroom(LibraryWorkHeadroom);
    FontFace face = fontFace(font.name);
    QRawFont raw;
    if (!face.file.isEmpty())
        raw.loadFromData(fontFileData(face.file), font.size > 0 ? font.size : 12, QFont::PreferNoHinting);
    if (!raw.isValid())
        raw = rawFontThroughQt(font);
    return raw;
}

}   // namespace

FontMetrics fontMetrics(const Font &font)
{
    static thread_local PerFontCache<FontMetrics> metrics, metricsOfFaces;
    return metrics.get(font, [&] {
        return metricsOfFaces.get(faceKey(font, fontFace(font.name)), [&] { return measuredMetrics(font); });
    });
}

namespace {

// Qt keeps one face for each family, foundry and style: the one it registered last. Where
// another file holds the same face (two versions of a font from two packages, a copy in
// the user's folder), the file fontconfig resolved is registered once more, as an
// application font, so that it is the face Qt lays out, draws and embeds.
void pinForQt(const FontFace &face)
{
    Registry &r = registry();
    {
        QMutexLocker lock(&r.mutex);
        if (!r.twinFiles.contains(face.file))
            return;
    }
    // Other threads wait until Qt has the file; the thread registering it may come back
    // here from a slot of the font database's change signal, and finds it pinned.
    static QRecursiveMutex pinning;
    QMutexLocker lock(&pinning);
    if (r.pinnedFiles.contains(face.file))
        return;
    r.pinnedFiles.insert(face.file);
    // Qt reads the file with a blocking open: a FIFO in its place would hold the program.
    if (kindOfNonRegularFile(QFile::encodeName(face.file).constData()).isEmpty())
        QFontDatabase::addApplicationFont(face.file);
}

}   // namespace

QFont qFont(const Font &font)
{
    FontFace face = fontFace(font.name);
    pinForQt(face);
    // A family whose faces come from several foundries (the URW fonts: OpenType files of one
    // foundry, Type 1 files of another, the italics of a third) is one family per foundry to
    // Qt, which takes the first of them for the bare name, and without the style asked for
    // draws another face. The foundry names the one that holds the face fontconfig chose.
    QFont f(face.foundry.isEmpty() ? face.family : face.family + QStringLiteral(" [") + face.foundry + u']');
    if (!face.style.isEmpty())
        f.setStyleName(face.style);
    f.setPointSizeF(font.size > 0 ? font.size : 12);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    f.setKerning(true);
    return f;
}

namespace {

struct ThreadFonts;
// This thread's fonts, while it has any.
thread_local ThreadFonts *t_threadFonts = nullptr;

// The fonts one thread has loaded. Loading a face from its data sets up a new font engine
// (fontconfig and FreeType) each time; a QRawFont belongs to the thread that made it, so each
// thread keeps its own.
struct ThreadFonts {
    PerFontCache<QRawFont> fonts, fontsOfFaces;
    QHash<QString, QRawFont> fromDatabase;
    ~ThreadFonts() { t_threadFonts = nullptr; }
};

// Qt keeps each thread's FreeType library in thread storage of its own and closes it when the
// thread ends (the main thread's when the application object goes); a font released after
// that opens a library again that nothing closes. Qt ends a thread's storages in the reverse
// order they were made, so the fonts are kept in storage made once a font has been loaded,
// which ends first. It is never destroyed, so that it serves until every thread has ended.
// Qt makes its storage when it first opens a font, even from bytes that hold none: opening
// such bytes makes it without matching, loading or setting up a font of the database.
QThreadStorage<ThreadFonts *> &fontStorage()
{
    static QThreadStorage<ThreadFonts *> *const storage = [] {
        QRawFont none;
        none.loadFromData(QByteArrayLiteral("no font"), 12, QFont::PreferNoHinting);
        return new QThreadStorage<ThreadFonts *>;
    }();
    return *storage;
}

// An application object that is a static object ends the main thread's storage after Qt's
// FreeType storage has gone with the other static objects; there the main thread's fonts go
// when the program exits, before any static object.
struct ReleasedAtExit {
    ~ReleasedAtExit()
    {
        if (t_threadFonts)
            fontStorage().setLocalData(nullptr);
    }
};

ThreadFonts &threadFonts()
{
    if (!t_threadFonts) {
        static thread_local ReleasedAtExit release;
        auto *fonts = new ThreadFonts;
        fontStorage().setLocalData(fonts);
        t_threadFonts = fonts;
    }
    return *t_threadFonts;
}

}   // namespace

QRawFont rawFont(const Font &font)
{
    ThreadFonts &thread = threadFonts();
    return thread.fonts.get(font, [&] {
        return thread.fontsOfFaces.get(faceKey(font, fontFace(font.name)), [&] { return loadedRawFont(font); });
    });
}

QRawFont databaseRawFont(const Font &font)
{
    QHash<QString, QRawFont> &fonts = threadFonts().fromDatabase;
    auto it = fonts.find(font.name);
    if (it == fonts.end())
        it = fonts.insert(font.name, rawFontThroughQt(font));
    return *it;
}

QRawFont databaseRawFontOfFace(const QString &family, const QString &style)
{
    QHash<QString, QRawFont> &fonts = threadFonts().fromDatabase;
    const QString key = family + u'\n' + style;
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        QFont f(family);
        f.setStyleName(style);
        f.setPointSizeF(12);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
        it = fonts.insert(key, QRawFont::fromFont(f));
    }
    return *it;
}

QPaintDevice *layoutPaintDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);   // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

QStringList availableFontFamilies()
{
    FcPattern *pattern = FcPatternCreate();
    QStringList families;
    for (const FontFace &face : listFaces(pattern)) {
        if (!face.family.isEmpty() && !families.contains(face.family, Qt::CaseInsensitive))
            families.append(face.family);
    }
    FcPatternDestroy(pattern);
    std::sort(families.begin(), families.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return families;
}

std::optional<QString> installedFaceOfFamily(const QString &family, bool bold, bool italic, const QString &near)
{
    if (family.isEmpty())
        return std::nullopt;
    const std::optional<FontFace> nearFace = near.isEmpty() ? std::nullopt : installedFace(near);
    const QList<FontFace> faces = familyFacesFor(family, bold, italic, nearFace ? &*nearFace : nullptr);
    if (const auto face = faceWithTraits(faces, bold, italic))
        return face->postScriptName;
    return std::nullopt;
}

std::optional<QString> installedFaceOfFamilyNear(const QString &family, int cssWeight, int width, bool italic)
{
    if (family.isEmpty())
        return std::nullopt;
    // Files ask for a few families in a few styles over and over: each answer is kept (a
    // fontconfig list and sort per question costs far more than the text it styles).
    static QMutex mutex;
    static QHash<QString, std::optional<QString>> answers;
    const QString key = family.toCaseFolded() + u'|' + QString::number(cssWeight) + u'|' + QString::number(width)
                        + QLatin1String(italic ? "|i" : "|r");
    {
        QMutexLocker lock(&mutex);
        if (const auto it = answers.constFind(key); it != answers.constEnd())
            return *it;
    }
    std::optional<QString> answer;
    const int weight = FcWeightFromOpenType(std::clamp(cssWeight, 1, 1000));
    for (const FontFace &face : familyFacesNear(family, weight, width, italic)) {
        if (!face.postScriptName.isEmpty()) {
            answer = face.postScriptName;
            break;
        }
    }
    QMutexLocker lock(&mutex);
    answers.insert(key, answer);
    return answer;
}

std::optional<QString> standInFamily(const QString &family)
{
    if (family.isEmpty())
        return std::nullopt;
    // Kept per family: two fontconfig matches cost more than most text elements they style.
    static QMutex mutex;
    static QHash<QString, std::optional<QString>> answers;
    const QString key = family.toCaseFolded();
    {
        QMutexLocker lock(&mutex);
        if (const auto it = answers.constFind(key); it != answers.constEnd())
            return *it;
    }
    std::optional<QString> answer;
    if (const std::optional<FontFace> stand = standInFace(family, false, false))
        answer = stand->family;
    QMutexLocker lock(&mutex);
    answers.insert(key, answer);
    return answer;
}

QString matchedFamily(const QString &family)
{
    return facePlacedFor(family, false, false).family;
}

QList<FontFace> fontFacesOfFamily(const QString &family)
{
    if (family.isEmpty())
        return {};
    FcPattern *pattern = FcPatternCreate();
    const QByteArray utf8 = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(utf8.constData()));
    QList<FontFace> faces;
    // The list already puts the outline formats Qt draws best first, so the first face of
    // each name is the one kept.
    for (const FontFace &face : listFaces(pattern)) {
        if (face.postScriptName.isEmpty())
            continue;
        const bool known = std::any_of(faces.begin(), faces.end(),
                                       [&](const FontFace &f) { return f.postScriptName == face.postScriptName; });
        if (!known)
            faces.append(face);
    }
    FcPatternDestroy(pattern);
    std::stable_sort(faces.begin(), faces.end(), [](const FontFace &a, const FontFace &b) {
        return a.weight != b.weight ? a.weight < b.weight : (!a.italic && b.italic);
    });
    return faces;
}
