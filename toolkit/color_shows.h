// When a colour shows. A colour of alpha 0.09 or less counts as no colour: a fill or stroke
// of it is switched off, a page background of it is none (white where the output is opaque),
// an image tint of it is removed, a table cell of it is cleared, and CMYK output gives it no
// ink.
#pragma once

// Whether a colour of this alpha shows: above 0.09. Compared in single precision, as colours
// keep their alpha, so a colour stored with alpha 0.09 does not show; that is the side most
// of the program took when each place compared for itself.
constexpr bool colorShows(float alpha)
{
    return alpha > 0.09f;
}
