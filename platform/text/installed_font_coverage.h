// Which characters the installed fonts can draw at all: a character no face has shows as an
// empty box in every drawing of the text, whatever font the text names.
#pragma once

#include <QList>
#include <QString>

// The characters of the text that no installed face has, each once, in the order they first
// occur. Blanks, line ends, controls and formatting characters, which draw nothing, and the
// object replacement character, which stands for a picture, are never among them.
QList<char32_t> charactersNoInstalledFontDraws(const QString &text);

// The characters for a message: each as itself and its code point ("中 (U+4E2D)"), the first
// `shown` of them and how many more there are.
QString describedCharacters(const QList<char32_t> &characters, qsizetype shown = 20);
