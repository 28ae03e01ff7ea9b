// The index of installed faces: one fontconfig listing, read lazily by the first thread
// that asks and shared by all.
#include "platform/text/installed_face_index.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <mutex>
#include <utility>

namespace {

QString fcString(FcPattern *p, const char *object, int n = 0)
{
    FcChar8 *s = nullptr;
    return FcPatternGetString(p, object, n, &s) == FcResultMatch ? QString::fromUtf8(reinterpret_cast<char *>(s))
                                                                 : QString();
}

int fcInt(FcPattern *p, const char *object, int fallback)
{
    int v = fallback;
    FcPatternGetInteger(p, object, 0, &v);
    return v;
}

// fontconfig's weight (0 thin to 210 extra black) on the platform's scale of 0 to 15,
// where 5 is regular and 9 bold.
int platformWeight(int fcWeight)
{
    static const std::pair<int, int> steps[] = {
        {FC_WEIGHT_THIN, 1},       {FC_WEIGHT_EXTRALIGHT, 2}, {FC_WEIGHT_LIGHT, 3},       {FC_WEIGHT_BOOK, 4},
        {FC_WEIGHT_REGULAR, 5},    {FC_WEIGHT_MEDIUM, 6},     {FC_WEIGHT_DEMIBOLD, 8},    {FC_WEIGHT_BOLD, 9},
        {FC_WEIGHT_EXTRABOLD, 10}, {FC_WEIGHT_BLACK, 11},     {FC_WEIGHT_EXTRABLACK, 12},
    };
    int weight = 0;
    for (const auto &[fc, platform] : steps) {
        if (fcWeight >= fc)
            weight = platform;
    }
    return weight;
}

// A name as fontconfig's listing compares it: case folded, blanks left out.
QString comparedName(const QString &name)
{
    QString folded = name.toCaseFolded();
    folded.remove(u' ');
    return folded;
}

// Whether two UTF-8 names are the same but for blanks and the case of ASCII letters (a
// name differing in the case of other letters counts as another).
bool sameName(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        while (*a == ' ')
            ++a;
        while (*b == ' ')
            ++b;
        if (!*a || !*b)
            return !*a && !*b;
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(*a) != lower(*b))
            return false;
    }
}

struct InstalledFaces {
    QHash<QString, QList<FontFace>> byPostScriptName;
    QSet<QString> families;
};

const InstalledFaces &installedFaces()
{
    static InstalledFaces faces;
    static std::once_flag listed;
    std::call_once(listed, [] {
        FcPattern *all = FcPatternCreate();
        FcObjectSet *os = FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FAMILY, FC_STYLE, FC_FOUNDRY, FC_FILE, FC_INDEX,
                                           FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
        FcFontSet *set = FcFontList(nullptr, all, os);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcPattern *font = set->fonts[i];
            for (int n = 0;; ++n) {
                const QString family = fcString(font, FC_FAMILY, n);
                if (family.isEmpty())
                    break;
                faces.families.insert(comparedName(family));
            }
            const FontFace face = faceFromPattern(font);
            if (face.postScriptName.isEmpty())
                continue;
            QList<FontFace> &named = faces.byPostScriptName[comparedName(face.postScriptName)];
            if (isType1(face))
                named.append(face);
            else
                named.prepend(face);
        }
        if (set)
            FcFontSetDestroy(set);
        FcObjectSetDestroy(os);
        FcPatternDestroy(all);
    });
    return faces;
}

// What fontconfig answers for a name, kept for the process. The first names are asked of
// fontconfig one at a time (a listing of the fonts of one name costs little, the whole listing
// with every face's properties some 5 million instructions); past them the whole listing
// answers, read once, so that a file naming thousands of fonts lists every font once.
template <typename Answer> class AskedByName {
public:
    template <typename Ask, typename FromListing> Answer answer(const QString &name, Ask ask, FromListing fromListing)
    {
        {
            QMutexLocker lock(&mutex);
            if (const auto it = asked.constFind(name); it != asked.cend())
                return *it;
            if (asked.size() >= NamesAskedOneByOne) {
                lock.unlock();
                return fromListing(installedFaces(), comparedName(name));
            }
        }
        const Answer answered = ask();
        QMutexLocker lock(&mutex);
        asked.insert(name, answered);
        return answered;
    }

private:
    static constexpr qsizetype NamesAskedOneByOne = 64;
    QMutex mutex;
    QHash<QString, Answer> asked;
};

}   // namespace

FcPattern *patternOf(const char *object, const QString &value)
{
    FcPattern *p = FcPatternCreate();
    FcPatternAddString(p, object, reinterpret_cast<const FcChar8 *>(value.toUtf8().constData()));
    return p;
}

FontFace faceFromPattern(FcPattern *p)
{
    FontFace f;
    f.postScriptName = fcString(p, FC_POSTSCRIPT_NAME);
    f.family = fcString(p, FC_FAMILY);
    f.style = fcString(p, FC_STYLE);
    f.foundry = fcString(p, FC_FOUNDRY);
    f.file = fcString(p, FC_FILE);
    f.index = fcInt(p, FC_INDEX, 0);
    f.bold = fcInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD;
    f.italic = fcInt(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    f.weight = platformWeight(fcInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR));
    f.fontconfigWeight = fcInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
    f.fontconfigWidth = fcInt(p, FC_WIDTH, FC_WIDTH_NORMAL);
    return f;
}

bool isType1(const FontFace &face)
{
    return face.file.endsWith(QLatin1String(".t1")) || face.file.endsWith(QLatin1String(".pfb"));
}

QList<FontFace> listFaces(FcPattern *pattern)
{
    FcObjectSet *os = FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FAMILY, FC_STYLE, FC_FOUNDRY, FC_FILE, FC_INDEX,
                                       FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern, os);
    QList<FontFace> faces;
    for (int i = 0; set && i < set->nfont; ++i) {
        FontFace f = faceFromPattern(set->fonts[i]);
        if (isType1(f))
            faces.append(f);
        else
            faces.prepend(f);
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    return faces;
}

// fontconfig compares names in a listing as `comparedName` does: without regard to case or
// blanks, a family with any of a font's families.
QList<FontFace> installedFacesNamed(const QString &postScriptName)
{
    static AskedByName<QList<FontFace>> named;
    return named.answer(
        postScriptName,
        [&] {
            FcPattern *pattern = patternOf(FC_POSTSCRIPT_NAME, postScriptName);
            const QList<FontFace> faces = listFaces(pattern);
            FcPatternDestroy(pattern);
            return faces;
        },
        [](const InstalledFaces &faces, const QString &compared) { return faces.byPostScriptName.value(compared); });
}

bool familyInstalled(const QString &family)
{
    static AskedByName<bool> installed;
    return installed.answer(
        family,
        [&] {
            FcPattern *pattern = patternOf(FC_FAMILY, family);
            FcObjectSet *os = FcObjectSetBuild(FC_FAMILY, nullptr);
            FcFontSet *set = FcFontList(nullptr, pattern, os);
            const bool listed = set && set->nfont > 0;
            if (set)
                FcFontSetDestroy(set);
            FcObjectSetDestroy(os);
            FcPatternDestroy(pattern);
            return listed;
        },
        [](const InstalledFaces &faces, const QString &compared) { return faces.families.contains(compared); });
}

FontFace bestMatch(FcPattern *substituted, const QString &family)
{
    FcPattern *p = substituted;
    if (!familyInstalled(family)) {
        const QByteArray missing = family.toUtf8();
        FcChar8 *value = nullptr;
        for (int n = 0; FcPatternGetString(p, FC_FAMILY, n, &value) == FcResultMatch;)
            if (sameName(reinterpret_cast<const char *>(value), missing.constData()))
                FcPatternRemove(p, FC_FAMILY, n);
            else
                ++n;
    }
    // Patterns equal in their values and in how strongly they ask for each family (which
    // the match weighs too) share a match.
    QByteArray bindings;
    FcValue value;
    FcValueBinding binding;
    for (int n = 0; FcPatternGetWithBinding(p, FC_FAMILY, n, &value, &binding) == FcResultMatch; ++n)
        bindings += char('0' + int(binding));
    struct Kept {
        FcPattern *pattern;
        QByteArray bindings;
        FontFace face;
    };
    static QMutex mutex;
    static QMultiHash<FcChar32, Kept> kept;   // never freed: a few patterns for each family asked for
    const FcChar32 hash = FcPatternHash(p);
    {
        QMutexLocker lock(&mutex);
        for (auto it = kept.constFind(hash); it != kept.cend() && it.key() == hash; ++it)
            if (it->bindings == bindings && FcPatternEqual(it->pattern, p)) {
                FcPatternDestroy(p);
                return it->face;
            }
    }
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, p, &result);
    FontFace face;
    if (match) {
        face = faceFromPattern(match);
        FcPatternDestroy(match);
    }
    QMutexLocker lock(&mutex);
    kept.insert(hash, Kept{p, bindings, face});
    return face;
}
