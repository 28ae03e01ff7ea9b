// Glyph outlines from faces that FreeType loads from their font files on each thread, apart
// from Qt's font engines. Qt 6.4's engine keeps, per thread, the sub-pixel offset of the last
// glyph it put into its glyph cache and applies it to the outlines it gives afterwards
// (QRawFont::pathForGlyph, and its own drawing of glyphs too large for the cache), so an
// outline from it depends on what the thread drew before. These faces draw nothing into any
// cache: the same glyph has the same outline on every thread, every time.
#pragma once

#include <QPainterPath>
#include <QRawFont>

// The outline of a glyph of a laid-out font at the font's pixel size: its origin on the
// baseline, y growing downwards, bold or slanted as Qt makes a face that lacks the weight or
// slant asked for. From the installed file that holds the font's face; from Qt's engine only
// where no installed file does (a font loaded from data alone, a bitmap face).
QPainterPath glyphOutline(const QRawFont &font, quint32 glyph);
