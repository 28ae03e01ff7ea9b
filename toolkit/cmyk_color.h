// CMYK output colours and RGB conversion for the drawing objects.
//
// When a document draws for CMYK output its colours are handed out through cmykColor:
// CMYK colours stay as they are, greys become black ink only, white no ink, RGB black all
// four inks (rich black), and colours that do not show (colorShows) nothing. rgbColor goes
// the other way for colour wells, shadows and gradient stops; colours without a direct
// conversion (patterns) take the colour of a small painted swatch.
#pragma once

#include "platform/color/color.h"

#include <QImage>

#include <optional>

// The colour in device CMYK, or the colour itself when it already is CMYK.
Color cmykColor(const Color &color);
// The colour in calibrated RGB: converted, else the colour of a 5 x 5 swatch filled with it
// at pixel (3, 3) counted from the lower left, else opaque black.
Color rgbColor(const Color &color);
