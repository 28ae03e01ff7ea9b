// The colour of a marker fill as the page contents carry it. Passes over Qt's output find
// what the program drew between marker fills (text spans, transparency groups) by a line
// "/CSp cs r g b scn" whose components are a marker's 16-bit colour.
#pragma once

#include <QtGlobal>

#include <array>
#include <optional>
#include <string_view>

// The 16-bit components of the colour line from lineBegin to lineEnd, when it sets an RGB fill
// colour; nothing for any other line.
std::optional<std::array<quint16, 3>> pdfMarkerColourAt(std::string_view contents, size_t lineBegin, size_t lineEnd);
