// Whether a conversion can start without the GUI platform. Qt's font database needs a
// QGuiApplication (its platform plug-in, screen and font configuration), which is a tenth
// of a small drawing's conversion; a drawing without text needs none of it. Only SVG files
// that plainly hold no text and reach no other file but PNG and JPEG pictures qualify,
// written to a bitmap or PDF: everything else starts the GUI application as before.
#pragma once

#include "app/command_line/command_line_options.h"

#include <QByteArray>

// Whether the SVG source shows no sign of text: no text, font or glyph anywhere (element,
// attribute or style), no foreign content that might hold some, no reference to another
// file or to data but PNG and JPEG pictures (data URLs, or files of `folder` named in
// quotes, whose bytes begin as PNG or JPEG do), and no entity, encoding or NUL byte that
// could spell any of these differently.
bool svgSourceIsTextFree(const QByteArray &source, const QString &folder = {});

// Whether every job of the command line reads such an SVG file (a regular file of at most
// 1 MB, named .svg) and writes a PNG, JPEG, TIFF or PDF file. False for anything but an
// export.
bool conversionIsTextFree(const CommandLineOptions &options);
