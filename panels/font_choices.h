// The font names and sizes the options panels offer.
#pragma once

#include <QStringList>

class QComboBox;

// Every installed face's PostScript name, sorted without regard to case.
QStringList fontNameChoices();
// The sizes offered for text, in order; the sixth ("11") is the one shown at start.
const QStringList &fontSizeChoices();
inline constexpr int DefaultFontSizeChoice = 5;
// The PostScript name of the user's font, or else of the system font.
QString defaultFontName();
// Shows the name in a box of fontNameChoices(). A name no installed face has (a document's
// font that fontconfig stands in for) is added at the top, so the box never names another font.
void showFontName(QComboBox &box, const QString &name);
