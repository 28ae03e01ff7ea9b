// The font registry's per-thread fonts, for the text drawing in this folder.
#pragma once

#include "platform/text/font.h"

#include <QByteArray>
#include <QRawFont>
#include <QString>

// The face as Qt's font database loads it, which knows the face's file (where rawFont() loads
// it from data); at the QFont's size.
QRawFont databaseRawFont(const Font &font);
// The face of that family and style as Qt's font database loads it; for a face Qt's layout
// took in place of the font asked for, for characters that font lacks.
QRawFont databaseRawFontOfFace(const QString &family, const QString &style);
// The bytes of a font file, mapped once for all threads and kept while the program runs
// (read instead where the file cannot be mapped); empty when it cannot be read.
QByteArray fontFileData(const QString &path);
