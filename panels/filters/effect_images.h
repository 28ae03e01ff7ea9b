// The light effect images the inspector turns into image objects: an image routine beside
// the image filter panel that uses none of its state.
#pragma once

#include "platform/color/color.h"
#include "platform/geometry/geometry.h"

#include <QImage>

// Effect 0 star shine (val1 radius, val2 cross scale, val3 cross angle, val4 cross width),
// 1 sunbeams (sun radius, longest striation, striation strength and contrast), 2 lenticular
// halo (halo radius, width, overlap, striation strength), centred in a 300-pixel square
// drawn into `size` and trimmed to what shows; null for another effect.
QImage generateCIFilterImage(int effect, Size size, const Color &color, float val1, float val2, float val3, float val4);
