// Handing out marker colours for glyph spans in PDF output.
#include "platform/graphics/pdf_text_spans.h"

#include <algorithm>

namespace {
constexpr quint16 MarkerRed = 0xA1B7;     // 41399 = 161.09 x 257: no 8-bit value
constexpr quint16 MarkerGreen = 0x3C5E;   // 15454 = 60.13 x 257: no 8-bit value
}   // namespace

std::optional<QRgba64> PdfTextSpans::beginMarkerFor(const QString &characters)
{
    auto found = m_numbers.constFind(characters);
    if (found == m_numbers.constEnd()) {
        // Blue 0 is kept for endMarker(), so only 65,535 numbers are free. Texts are stored from
        // index 0 and marked from 1.
        if (m_texts.size() >= 0xFFFF)
            return std::nullopt;
        found = m_numbers.insert(characters, quint16(m_texts.size()));
        m_texts.push_back(characters);
    }
    return QRgba64::fromRgba64(MarkerRed, MarkerGreen, quint16(*found + 1), 0xFFFF);
}

QRgba64 PdfTextSpans::endMarker()
{
    return QRgba64::fromRgba64(MarkerRed, MarkerGreen, 0, 0xFFFF);
}

std::optional<QString> PdfTextSpans::markedBy(quint16 red, quint16 green, quint16 blue) const
{
    // Blue 0 marks an end and gives an empty string; a blue larger than the table marks nothing.
    if (red != MarkerRed || green != MarkerGreen || blue > m_texts.size())
        return std::nullopt;
    return blue == 0 ? QString() : m_texts[blue - 1];
}
