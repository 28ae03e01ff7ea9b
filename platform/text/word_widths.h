// The width of a text's widest word as its lines would set it.
#pragma once

#include "platform/text/attributed_string.h"

// The widest run of characters between white space, in points, shaped with the fonts and
// spacing of its paragraph; 0 for a text without words.
float widestWordWidth(const AttributedString &text);
