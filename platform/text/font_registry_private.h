// The font registry's per-thread fonts, for the text drawing in this folder.
#pragma once

#include "platform/text/font.h"

#include <QRawFont>

// The face as Qt's font database loads it, which knows the face's file (where rawFont() loads
// it from data); at the QFont's size.
QRawFont databaseRawFont(const Font &font);
