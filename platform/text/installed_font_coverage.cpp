// The union of the installed faces' character sets, listed from fontconfig once.
#include "platform/text/installed_font_coverage.h"

#include <QSet>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace {

// The union of every installed face's character set, built on the first call and kept for the rest
// of the process; the set is never destroyed.
const FcCharSet *installedCharacters()
{
    // A function-local static is initialised only once, so fontconfig lists the fonts a single
    // time however many texts are checked.
    static FcCharSet *const all = [] {
        FcCharSet *set = FcCharSetCreate();
        FcPattern *pattern = FcPatternCreate();
        // The empty pattern matches every font, and only FC_CHARSET is requested, which keeps the
        // listing small.
        FcObjectSet *objects = FcObjectSetBuild(FC_CHARSET, nullptr);
        if (FcFontSet *fonts = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < fonts->nfont; ++i) {
                FcCharSet *own = nullptr;
                // A listed font without a character set adds nothing to the union.
                if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &own) == FcResultMatch)
                    FcCharSetMerge(set, own, nullptr);
            }
            // Only the merged set survives; the listing, the object set and the pattern are all
            // freed.
            FcFontSetDestroy(fonts);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return set;
    }();
    return all;
}

// True for characters that leave no mark: spaces, line and paragraph separators, controls, format
// characters and surrogates, plus U+FFFC.
bool drawsNothing(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate: return true;
    default: return c == 0xFFFC;
    }
}

}   // namespace

QList<char32_t> charactersNoInstalledFontDraws(const QString &text)
{
    QList<char32_t> missing;
    QSet<char32_t> seen;
    // The text is decoded to code points so that a character outside the BMP is looked up whole,
    // not as two UTF-16 units.
    for (const char32_t c : text.toUcs4()) {
        // The ASCII characters, which every system's fonts have.
        if (c < 0x80 || drawsNothing(c) || seen.contains(c))
            continue;
        // The seen set stops a repeated character from being looked up or reported twice, while
        // the list keeps first-occurrence order.
        seen.insert(c);
        if (!FcCharSetHasChar(installedCharacters(), c))
            missing.append(c);
    }
    return missing;
}

QString describedCharacters(const QList<char32_t> &characters, qsizetype shown)
{
    QStringList named;
    // For example, U+E9 becomes "é (U+00E9)": the hex "e9" is upper-cased and padded to four
    // digits; with 23 characters and shown 20, " and 3 more" is appended.
    for (qsizetype i = 0; i < std::min(shown, characters.size()); ++i)
        named << QStringLiteral("%1 (U+%2)")
                     .arg(QString::fromUcs4(&characters[i], 1),
                          QString::number(uint(characters[i]), 16).toUpper().rightJustified(4, u'0'));
    QString described = named.join(QLatin1String(", "));
    if (characters.size() > shown)
        described += QStringLiteral(" and %1 more").arg(characters.size() - shown);
    return described;
}
