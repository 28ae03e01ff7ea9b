// Cutting the content of groups (pdf_picture_stand_ins.h: PdfGroupDrawing) out of the page
// contents Qt's PDF writer wrote, so that each becomes a transparency group drawn in its
// stand-in's place.
#pragma once

#include <QtGlobal>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// A group's content as Qt wrote it between the group's markers (the groups inside it cut out
// in turn), its saves and restores made to balance within it, and where the stand-in's unit square lies in the coordinates the content is
// written in: the matrix (a b c d e f) taking the unit square to the markers' rectangle,
// (0, 1) to its first corner, (1, 1) to its second and (0, 0) to its fourth.
struct PdfGroupContent {
    std::string operators;
    std::array<double, 6> unitSquare{};
};

// The page contents without the groups' markers and content, each paired group's content
// added to *groups under its stand-in's number. Markers that do not pair up go and leave
// what lies between them on the page. Nothing when the contents hold no group marker.
std::optional<std::string> withoutGroupContents(std::string_view contents, std::map<quint32, PdfGroupContent> *groups);
