// Group markers to group contents. Qt writes a marker's fill as it writes every fill, inside
// the saved state of that drawing (which it may share with the drawing before):
//
//     /CSp cs 0.356... 0.000... 0.003... scn
//     /GSa gs
//     10 20 m 110 20 l 110 70 l 10 70 l 10 20 l h
//     f*
//
// with the rectangle's corners in the coordinates the page's drawing is written in. What
// lies between a begin marker and the end marker of the same number is the group's content:
// its saves and restores balance, though it may restore the state saved before it first
// (Qt restores, then saves again, to set a new clip).
#include "platform/pdf/pdf_group_resolution.h"
#include "platform/pdf/pdf_marker_colour.h"

#include "platform/graphics/pdf_picture_stand_ins.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace {

struct Marker {
    size_t begin = 0, end = 0;   // from the colour line to the fill's line end
    PdfGroupMarker mark;
    std::array<double, 8> corners{};
    size_t partner = 0;   // the index of the marker it pairs with; itself when none
};

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The marker whose colour line runs from lineBegin to lineEnd (after "scn\n"), if it is one:
// that line, the graphics state and the rectangle up to its fill.
std::optional<Marker> markerAt(std::string_view contents, size_t lineBegin, size_t lineEnd)
{
    const std::optional<std::array<quint16, 3>> components = pdfMarkerColourAt(contents, lineBegin, lineEnd);
    if (!components)
        return std::nullopt;
    const std::optional<PdfGroupMarker> mark = pdfGroupMarkerOf((*components)[0], (*components)[1], (*components)[2]);
    if (!mark)
        return std::nullopt;
    Marker marker;
    std::vector<double> operands;
    size_t corners = 0;
    size_t at = lineEnd;
    while (at < contents.size()) {
        while (at < contents.size() && isBlank(contents[at]))
            ++at;
        size_t next = at;
        while (next < contents.size() && !isBlank(contents[next]))
            ++next;
        const std::string_view item = contents.substr(at, next - at);
        at = next;
        if (item.empty())
            break;
        bool ok = false;
        const double value = QByteArray::fromRawData(item.data(), qsizetype(item.size())).toDouble(&ok);
        if (ok && std::isfinite(value)) {
            operands.push_back(value);
            continue;
        }
        if (item.starts_with('/'))
            continue;
        if (item == "m" || item == "l") {
            if (operands.size() != 2 || (item == "m") != (corners == 0))
                return std::nullopt;
            if (corners < 4) {   // Qt closes the rectangle with a line back to the first corner
                marker.corners[2 * corners] = operands[0];
                marker.corners[2 * corners + 1] = operands[1];
            }
            ++corners;
        } else if (item == "f" || item == "f*") {
            if (corners < 4 || corners > 5)
                return std::nullopt;
            marker.begin = lineBegin;
            marker.end = at < contents.size() && contents[at] == '\n' ? at + 1 : at;
            marker.mark = *mark;
            return marker;
        } else if (item != "h" && item != "gs") {
            return std::nullopt;
        }
        operands.clear();
    }
    return std::nullopt;
}

// The matrix taking the unit square to the marker's rectangle.
std::array<double, 6> unitSquareOn(const Marker &marker)
{
    const std::array<double, 8> &c = marker.corners;
    return {c[2] - c[0], c[3] - c[1], c[0] - c[6], c[1] - c[7], c[6], c[7]};
}

// The operators with as many saves before them as they restore of what was saved before
// them, and the restores of what they leave saved after them: Qt restores the state its
// drawing began in and saves it again to set a new clip, which in a form of their own would
// restore past its start.
std::string balanced(const std::string &operators)
{
    int depth = 0, lowest = 0;
    size_t at = 0;
    while (at < operators.size()) {
        while (at < operators.size() && isBlank(operators[at]))
            ++at;
        size_t next = at;
        while (next < operators.size() && !isBlank(operators[next]))
            ++next;
        if (next == at + 1 && (operators[at] == 'q' || operators[at] == 'Q')) {
            depth += operators[at] == 'q' ? 1 : -1;
            lowest = std::min(lowest, depth);
        }
        at = next;
    }
    std::string out;
    out.reserve(operators.size() + 4 * size_t(depth - 2 * lowest));
    for (int i = 0; i < -lowest; ++i)
        out += "q\n";
    out += operators;
    for (int i = 0; i < depth - lowest; ++i)
        out += "Q\n";
    return out;
}

class Cutter {
public:
    Cutter(std::string_view contents, std::vector<Marker> markers, std::map<quint32, PdfGroupContent> *groups)
        : m_contents(contents), m_markers(std::move(markers)), m_groups(groups)
    {
    }

    // The contents from `from` to `to` holding the markers first to last (exclusive),
    // without markers and with the groups among them cut out.
    std::string cut(size_t from, size_t to, size_t first, size_t last)
    {
        std::string out;
        out.reserve(to - from);
        size_t copied = from;
        for (size_t i = first; i < last; ++i) {
            const Marker &marker = m_markers[i];
            out.append(m_contents.substr(copied, marker.begin - copied));
            copied = marker.end;
            const size_t partner = marker.partner;
            if (partner <= i)
                continue;   // an end, or a marker that pairs with none: only the marker goes
            PdfGroupContent &group = (*m_groups)[marker.mark.number];
            group.operators = balanced(cut(marker.end, m_markers[partner].begin, i + 1, partner));
            group.unitSquare = unitSquareOn(marker);
            copied = m_markers[partner].end;
            i = partner;
        }
        out.append(m_contents.substr(copied, to - copied));
        return out;
    }

private:
    std::string_view m_contents;
    std::vector<Marker> m_markers;
    std::map<quint32, PdfGroupContent> *m_groups;
};

}   // namespace

std::optional<std::string> withoutGroupContents(std::string_view contents, std::map<quint32, PdfGroupContent> *groups)
{
    std::vector<Marker> markers;
    for (size_t at = contents.find(" scn\n"); at != std::string_view::npos; at = contents.find(" scn\n", at + 5)) {
        const size_t lineBegin = contents.rfind('\n', at);
        if (auto marker = markerAt(contents, lineBegin == std::string_view::npos ? 0 : lineBegin + 1, at + 5)) {
            if (!markers.empty() && marker->begin < markers.back().end)
                continue;
            marker->partner = markers.size();
            markers.push_back(*marker);
        }
    }
    if (markers.empty())
        return std::nullopt;
    // Begins and ends pair as they nest; an end that does not close the innermost open
    // group pairs with none.
    std::vector<size_t> open;
    for (size_t i = 0; i < markers.size(); ++i) {
        if (markers[i].mark.begins) {
            open.push_back(i);
        } else if (!open.empty() && markers[open.back()].mark.number == markers[i].mark.number) {
            markers[open.back()].partner = i;
            markers[i].partner = open.back();
            open.pop_back();
        }
    }
    const size_t count = markers.size();
    Cutter cutter(contents, std::move(markers), groups);
    return cutter.cut(0, contents.size(), 0, count);
}
