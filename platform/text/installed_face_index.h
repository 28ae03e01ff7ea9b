// The faces installed on this machine, kept by PostScript name and by family from one
// fontconfig listing read when first needed, so that a document naming thousands of fonts
// asks fontconfig to list or match its fonts once, not once for each name; whether the first
// few families named are installed is asked of fontconfig family by family, which costs less
// than the whole listing. Names compare as fontconfig compares them when it lists fonts:
// without regard to case or blanks. For the font registry.
#pragma once

#include "platform/text/font_registry.h"

#include <fontconfig/fontconfig.h>

#include <QList>
#include <QString>

// A new pattern holding one string value of the object (FC_FAMILY, FC_POSTSCRIPT_NAME...).
FcPattern *patternOf(const char *object, const QString &value);
// The face fontconfig describes in a pattern (a listed or a matched font).
FontFace faceFromPattern(FcPattern *pattern);
// A Type 1 face (drawn less well by Qt than OpenType and TrueType).
bool isType1(const FontFace &face);
// Faces matching `pattern`, outline formats that Qt draws best (OpenType, TrueType) first.
QList<FontFace> listFaces(FcPattern *pattern);

// The installed faces of a PostScript name, in fontconfig's listing order, outline formats
// that Qt draws best first; none when no face has that name.
QList<FontFace> installedFacesNamed(const QString &postScriptName);
// Whether an installed face has the family name (any of its names, in any language).
bool familyInstalled(const QString &family);

// fontconfig's best match for a pattern it has substituted (its configuration and defaults
// applied), which asked for `family`; takes the pattern. Kept for each pattern, and a family
// no installed face has is left out of it (its values match no font, so the best match is
// the same without them): a document naming thousands of missing fonts costs one match.
FontFace bestMatch(FcPattern *substituted, const QString &family);
