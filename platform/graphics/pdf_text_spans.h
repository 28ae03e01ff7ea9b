// Marker colours for glyphs in PDF output that stand for other characters than their own.
//
// Qt's PDF writer gives each glyph of a font the one character its character map leads to
// (a ligature "fi" becomes U+FB01, a ligature the map lacks nothing), so text extracted or
// searched in the file would miss words. Text drawing tells which glyphs stand for which
// characters; the graphics context draws a marker before and after such glyphs, a fill of a
// speck in a colour this table hands out, and a pass over the written file
// (resolveQtPdfStandIns, qt_pdf_finishing.h) turns the markers into a marked-content span
// whose ActualText holds the characters. Marker colours use 16-bit components that no 8-bit
// colour has, with a red and green of their own (apart from PDF page markers).
#pragma once

#include <QHash>
#include <QRgba64>
#include <QString>

#include <optional>
#include <vector>

class PdfTextSpans {
public:
    // The marker that begins a span of these characters (the same characters always get the
    // same marker); none once 65,535 different texts are marked.
    std::optional<QRgba64> beginMarkerFor(const QString &characters);
    // The marker that ends a span.
    static QRgba64 endMarker();
    // What a colour given as 16-bit components marks: the characters of a span it begins,
    // an empty string for the end of a span, nothing when it is no marker.
    std::optional<QString> markedBy(quint16 red, quint16 green, quint16 blue) const;
    bool isEmpty() const { return m_texts.empty(); }

private:
    std::vector<QString> m_texts;
    QHash<QString, quint16> m_numbers;   // each text's index in m_texts
};
