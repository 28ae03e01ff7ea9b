// Glyph-span markers to marked-content spans. Qt writes a marker as a group of its own:
//
//     q
//     /CSp cs 0.631708264 0.235812917 0.000045777 scn
//     /GSa gs
//     10 20 m ... h
//     f*
//     Q
//
// (the path a tiny rectangle, the graphics state the opacity), and the glyphs between two
// markers as a group of their own with one text object; the marker groups go, and the span
// opens after that text object's "BT" and closes before its "ET".
#include "platform/pdf/pdf_text_span_resolution.h"
#include "platform/pdf/pdf_marker_colour.h"

#include "platform/graphics/pdf_text_spans.h"
#include "platform/pdf/to_unicode_map.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace {

struct Marker {
    size_t begin = 0, end = 0;           // the group "q" ... "Q\n"
    std::optional<QString> characters;   // a span's begin; none for its end
};

// The marker whose colour line runs from lineBegin to lineEnd (after "scn\n"), if it is one.
std::optional<Marker> markerAt(std::string_view contents, size_t lineBegin, size_t lineEnd, const PdfTextSpans &spans)
{
    const std::optional<std::array<quint16, 3>> components = pdfMarkerColourAt(contents, lineBegin, lineEnd);
    if (!components)
        return std::nullopt;
    const std::optional<QString> marked = spans.markedBy((*components)[0], (*components)[1], (*components)[2]);
    if (!marked)
        return std::nullopt;
    // The group opens on the line before and closes after its fill.
    if (lineBegin < 2 || contents.substr(lineBegin - 2, 2) != "q\n"
        || (lineBegin > 2 && contents[lineBegin - 3] != '\n' && contents[lineBegin - 3] != ' '))
        return std::nullopt;
    const size_t close = contents.find("\nQ\n", lineEnd - 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string_view inside = contents.substr(lineEnd, close - lineEnd + 1);
    if (!(inside.ends_with("\nf\n") || inside.ends_with("\nf*\n")) || inside.find("BT") != std::string_view::npos)
        return std::nullopt;
    Marker marker;
    marker.begin = lineBegin - 2;
    marker.end = close + 3;
    if (!marked->isEmpty())
        marker.characters = *marked;
    return marker;
}

// Where the span goes in the stretch between two markers: after the "BT" of its one text
// object and before the "ET" (readers give the span its characters at its end, in the font
// then current, so the span closes inside the text object); nothing when the stretch holds
// another number of text objects or its saves and restores do not balance.
std::optional<std::pair<size_t, size_t>> spanPlace(std::string_view stretch)
{
    int saves = 0, texts = 0;
    size_t begin = 0, end = 0;
    size_t at = 0;
    while (at < stretch.size()) {
        const size_t next = std::min(stretch.find_first_of(" \n\r\t", at), stretch.size());
        const std::string_view item = stretch.substr(at, next - at);
        saves += item == "q" ? 1 : item == "Q" ? -1 : 0;
        if (saves < 0)
            return std::nullopt;
        if (item == "BT") {
            if (++texts > 1)
                return std::nullopt;
            begin = next + 1;
        } else if (item == "ET") {
            if (!begin || end)
                return std::nullopt;
            end = at;
        }
        at = next + 1;
    }
    if (saves != 0 || texts != 1 || !end || begin > end || end > stretch.size())
        return std::nullopt;
    return std::pair{begin, end};
}

// The one glyph a span's text object shows, in one font ("/F7 24 Tf ... <0005> Tj").
std::optional<std::pair<std::string, quint32>> loneGlyph(std::string_view text)
{
    const size_t select = text.find(" Tf");
    const size_t open = text.find('<');
    if (select == std::string_view::npos || text.find(" Tf", select + 3) != std::string_view::npos
        || open == std::string_view::npos || text.find('<', open + 1) != std::string_view::npos)
        return std::nullopt;
    const size_t name = text.rfind('/', select);
    const size_t nameEnd = name == std::string_view::npos ? name : text.find(' ', name);
    const size_t close = text.find('>', open);
    if (nameEnd == std::string_view::npos || close != open + 5 || text.substr(close + 1, 3) != " Tj")
        return std::nullopt;
    bool ok = false;
    const uint code = QByteArray(text.data() + open + 1, 4).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return std::pair{std::string(text.substr(name + 1, nameEnd - name - 1)), quint32(code)};
}

std::string actualText(const QString &characters)
{
    std::string text = "/Span << /ActualText <FEFF";
    for (QChar c : characters)
        text += QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper().toStdString();
    return text + "> >> BDC\n";
}

}   // namespace

std::optional<std::string> withTextSpans(std::string_view contents, const PdfTextSpans &spans,
                                         std::vector<SpannedGlyph> *glyphs)
{
    std::vector<Marker> markers;
    for (size_t at = contents.find(" scn\n"); at != std::string_view::npos; at = contents.find(" scn\n", at + 5)) {
        const size_t lineBegin = contents.rfind('\n', at);
        if (const auto marker = markerAt(contents, lineBegin == std::string_view::npos ? 0 : lineBegin + 1, at + 5,
                                         spans))
            markers.push_back(*marker);
    }
    if (markers.empty())
        return std::nullopt;
    std::string out;
    out.reserve(contents.size() + markers.size() * 16);
    size_t copied = 0;
    const auto replace = [&](const Marker &marker, const std::string &with) {
        out.append(contents.substr(copied, marker.begin - copied));
        out += with;
        copied = marker.end;
    };
    for (size_t i = 0; i < markers.size(); ++i) {
        const bool pairs = markers[i].characters && i + 1 < markers.size() && !markers[i + 1].characters
                           && markers[i + 1].begin >= markers[i].end;
        const size_t stretchBegin = markers[i].end;
        const auto place = pairs ? spanPlace(contents.substr(stretchBegin, markers[i + 1].begin - stretchBegin))
                                 : std::nullopt;
        if (!place) {
            replace(markers[i], {});
            continue;
        }
        const std::string_view glyphText = contents.substr(stretchBegin + place->first, place->second - place->first);
        if (const auto glyph = glyphs ? loneGlyph(glyphText) : std::nullopt)
            glyphs->push_back({glyph->first, glyph->second, *markers[i].characters});
        // The markers go; the span goes around the glyphs inside their text object.
        replace(markers[i], {});
        out.append(contents.substr(copied, stretchBegin + place->first - copied));
        out += actualText(*markers[i].characters);
        out.append(glyphText);
        out += "EMC\n";
        copied = stretchBegin + place->second;
        replace(markers[i + 1], {});
        ++i;
    }
    out.append(contents.substr(copied));
    return out;
}

std::optional<std::string> toUnicodeWithGlyphTexts(std::string_view cmap, const std::map<quint32, QString> &texts)
{
    std::optional<ToUnicodeMap> map = readToUnicodeMap(cmap);
    if (!map)
        return std::nullopt;
    for (const auto &[code, characters] : texts)
        map->texts[code] = characters.toStdU16String();
    return writtenToUnicodeMap(*map);
}
