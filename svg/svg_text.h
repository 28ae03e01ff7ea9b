// Text of the SVG importer: `text`, `tspan`, `textPath` and `tref` become text runs (a
// string, its text attributes, the glyph positions as written, and where the next run
// continues); a `textPath` with a path to follow becomes text along that path. The font is
// chosen from the family list, weight, width and style.
#pragma once

#include "svg/svg_object_info.h"
#include "svg/svg_text_content.h"
#include "svg/svg_xml_loader.h"

// The element's state (a run, when one is made, is in `info`, and the state is marked as
// holding one).
SvgGraphicsState textElement(xmlNode *element, const SvgGraphicsState &state, SvgObjectInfo &info);
std::optional<SvgGraphicsState> textPathElement(xmlNode *element, const SvgGraphicsState &state, SvgObjectInfo &info);
std::optional<SvgGraphicsState> trefElement(xmlNode *element, const SvgGraphicsState &state, SvgObjectInfo &info);

// Moves the runs of each text chunk by its text anchor (middle: half the chunk's width back,
// end: all of it); `runs` are the runs of one text element.
void anchorTextChunks(std::vector<SvgObjectInfo> &runs);

// How far apart (a share of the larger) a transform's scales along x and y may be for its
// text to be drawn as text at one size rather than as stretched outlines.
inline constexpr double SvgEvenScaleTolerance = 5e-3;

// The most characters the text runs of one import hold; text beyond is left out.
inline constexpr qint64 SvgMaximumTextCharacters = 1000000;

// Sets the state's font name from its family list, weight, width and style.
void fontWithGstate(SvgGraphicsState &state);

// The SVG white-space rules (collapse: the default; otherwise preserve) with the status kept
// in `status` across the runs of one text (0: leading blanks collapse, 1: after other
// characters, 2: a collapsed blank pending, 3: a collapsed blank ended the last run and its
// element, 4: after a preserved blank), then character references expanded. A collapsed
// space that ends the text stays in it when text follows (it is drawn in this run's font, as
// written), and is dropped at the end of the whole text. Where collapsed and preserved blanks
// meet, an edge of the element the text was written in joins them into one blank, as SVG
// renderers draw it: the collapsed space that ends its element stands for the preserved
// blank after it, and collapsed text that starts its element drops its leading blanks after
// preserved ones; elsewhere each keeps its own.
QString tspanString(const QString &text, bool collapse, int &status, const SvgTextNodePlace &place);
