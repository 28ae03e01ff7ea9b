// Fonts by PostScript name on this machine: lookup through fontconfig, substitution of
// missing names, traits, and metrics in points (design metrics at 72 dpi).
//
// A name this machine lacks is drawn with a substitute: the core PostScript fonts with
// their metric-compatible free versions (Helvetica with Nimbus Sans, Times with Nimbus
// Roman, ...), any other name with fontconfig's best match. The Font value keeps the
// name it was given, so documents keep their fonts when they travel.
// Needs a QGuiApplication for qFont() and rawFont().
#pragma once

#include "platform/geometry/bezier_path.h"
#include "platform/text/font.h"

#include <QFont>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <optional>

struct FontMetrics {
    float ascender = 0;    // above the baseline, positive
    float descender = 0;   // below the baseline, negative
    float leading = 0;
    float capHeight = 0;
    float xHeight = 0;
    float italicAngle = 0;         // degrees, negative for a face leaning right
    float underlinePosition = 0;   // below the baseline, negative
    float underlineThickness = 0;

    // The height of a line set in this font alone.
    float lineHeight() const { return ascender - descender + leading; }
};

struct FontFace {
    QString postScriptName;   // of the face actually used
    QString family;
    QString style;
    QString foundry;   // fontconfig's; tells apart faces of one family from different files
    QString file;
    int index = 0;
    bool bold = false;
    bool italic = false;
    bool substituted = false;    // the name asked for is not installed
    int weight = 5;              // the platform's scale: 5 regular, 9 bold
    int fontconfigWeight = 80;   // fontconfig's scale: 80 regular, 200 bold
    int fontconfigWidth = 100;   // fontconfig's scale: 100 normal, 75 condensed
};

// True when a face of exactly this PostScript name is installed, or the name is a core
// PostScript font with an installed substitute.
bool fontExists(const QString &postScriptName);
// The font of that name, or nothing when fontExists() is false.
std::optional<Font> fontWithName(const QString &postScriptName, float size);
// The font for labels and fallbacks at a size.
Font labelFont(float size);
// The face drawn for a name (a substitute when the name is missing).
FontFace fontFace(const QString &postScriptName);
// The PostScript name of the face of the same family with the traits asked for; the name
// may also be a family name ("DejaVu Serif"). Of the family's faces with the traits, the
// one fontconfig matches best: for a family name the regular or bold weight and the
// regular width (the regular face, not the family's thinnest or a condensed one); for a
// face, its own width, and its own weight unless boldness changes. A family that is not
// installed takes the face with the traits of the family fontconfig puts in its place
// (Nimbus Roman for "Times New Roman"). The name itself when there is no such face.
QString fontNameWithTraits(const QString &nameOrFamily, bool bold, bool italic);
// The PostScript name of the face of an installed family (by family name) that
// fontNameWithTraits() chooses for the traits, near the weight and width of the installed
// face `near` when one is named; nothing when the family has no face with the traits or
// is not installed.
std::optional<QString> installedFaceOfFamily(const QString &family, bool bold, bool italic,
                                             const QString &near = QString());
// The PostScript name of the installed face of a family (by family name) that fontconfig
// matches best for a CSS weight (100 to 900), a width on fontconfig's scale (100 normal, 75
// condensed) and upright or italic: the nearest the family has, as CSS font matching
// chooses; nothing when the family is not installed.
std::optional<QString> installedFaceOfFamilyNear(const QString &family, int cssWeight, int width, bool italic);
// The installed family fontconfig puts in the place of a family that is not installed
// (Nimbus Roman for "Times", Liberation Sans for "Arial"); nothing when fontconfig knows no
// stand-in for it, only its fallback for any name. Meant for families the caller did not
// find installed: an installed one gives itself, unless it is that fallback.
std::optional<QString> standInFamily(const QString &family);
// The family fontconfig matches for a family name, installed or not: the family itself, the
// one it puts in its place, or its fallback for a name it knows nothing of (DejaVu Sans on
// many systems), as other programs on this system show that name.
QString matchedFamily(const QString &family);
struct FontTraits {
    bool bold = false;
    bool italic = false;
};
// The traits of a named face; nothing for a name that does not exist.
std::optional<FontTraits> fontTraits(const QString &postScriptName);
// The family a PostScript name belongs to ("Helvetica" for "Helvetica-Bold").
QString fontFamilyName(const QString &postScriptName);

// The families of the installed faces, sorted without regard to case, each once.
QStringList availableFontFamilies();
// The installed faces of a family (by family name, case-insensitive), lightest first and
// upright before italic at equal weight; one entry per PostScript name.
QList<FontFace> fontFacesOfFamily(const QString &family);

FontMetrics fontMetrics(const Font &font);
// A QFont for shaping on a 72-dpi paint device (see layoutPaintDevice()): point size =
// the font's size, no hinting, kerning on.
QFont qFont(const Font &font);
// The face at pixel size = point size, unhinted.
QRawFont rawFont(const Font &font);
// A 72-dpi paint device for QTextLayout, so that one point is one unit.
class QPaintDevice *layoutPaintDevice();
