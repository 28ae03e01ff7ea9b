// The print tab's edits of the print settings.
#include "panels/docinfo/print_edits.h"

#include <cmath>

namespace {

// The smallest side, in the units it is compared in, that a page edit may produce.
constexpr float MinPageSide = 8.0f;

float nonNegative(float value)
{
    // NaN, infinity, zero and negative values all become 0.
    return std::isfinite(value) && value > 0 ? value : 0.0f;
}

Size orientedPaper(const PrintInfo &info)
{
    Size paper = info.paperSize;
    // Landscape swaps only a paper that is taller than wide. Portrait never swaps a wide paper
    // back.
    if (info.orientation == PrintInfo::Orientation::Landscape && paper.width < paper.height)
        std::swap(paper.width, paper.height);
    return paper;
}

}   // namespace

Size pageSizeInPoints(const PrintSettings &s)
{
    // The drawing area is stored in default units and converted to points through the resolution.
    return VekDocument::convertDefaultSizeToResolution(s.drawAreaSize, s.resolution);
}

Size drawAreaSizePerPaper(const PrintSettings &s)
{
    const Size paper = orientedPaper(s.info);
    // The area can go negative when the margins exceed the paper, for example 612 wide with 400 +
    // 300 margins gives -88. pageFromPaper then rejects the area.
    const Size area{paper.width - (s.info.leftMargin + s.info.rightMargin),
                    paper.height - (s.info.topMargin + s.info.bottomMargin)};
    return VekDocument::convertToDefaultSizeFromResolution(area, float(s.resolution));
}

void setPrintCentered(PrintSettings &s, bool horizontally, bool vertically)
{
    s.info.horizontallyCentered = horizontally;
    s.info.verticallyCentered = vertically;
    // The page is measured after the flags are set. The leftover paper is split evenly: paper 612
    // wide with page 500 gives 56 on each side, and a page wider than the paper gives 0.
    const Size paper = orientedPaper(s.info), page = pageSizeInPoints(s);
    if (horizontally)
        s.info.leftMargin = s.info.rightMargin = std::max(0.0f, (paper.width - page.width) * 0.5f);
    if (vertically)
        s.info.topMargin = s.info.bottomMargin = std::max(0.0f, (paper.height - page.height) * 0.5f);
}

void setMargins(PrintSettings &s, float left, float right, float top, float bottom)
{
    s.info.leftMargin = nonNegative(left);
    s.info.rightMargin = nonNegative(right);
    s.info.topMargin = nonNegative(top);
    s.info.bottomMargin = nonNegative(bottom);
    // Unequal margins clear centring on that axis. Equal margins leave the flag as it was.
    if (s.info.leftMargin != s.info.rightMargin)
        s.info.horizontallyCentered = false;
    if (s.info.topMargin != s.info.bottomMargin)
        s.info.verticallyCentered = false;
}

namespace {

void pageFromPaper(PrintSettings &s)
{
    const Size area = drawAreaSizePerPaper(s);
    // An area under MinPageSide on either side leaves the page as it was, so oversized margins
    // never shrink the page to nothing.
    if (area.width >= MinPageSide && area.height >= MinPageSide)
        s.drawAreaSize = area;
}

}   // namespace

void setPaper(PrintSettings &s, const QString &name, Size size)
{
    // The negated tests also reject NaN. A size under 1 changes neither the paper name nor the
    // size.
    if (!(size.width >= 1) || !(size.height >= 1))
        return;
    s.info.paperName = name;
    s.info.paperSize = size;
    pageFromPaper(s);
}

void setOrientation(PrintSettings &s, PrintInfo::Orientation orientation)
{
    s.info.orientation = orientation;
    // The page is refitted to the turned paper's area in the same way as after a paper change.
    pageFromPaper(s);
}

void setPaperSizeToMatchPage(PrintSettings &s)
{
    // A non-positive scale counts as 1.
    const float scale = s.info.scalingFactor > 0 ? s.info.scalingFactor : 1.0f;
    const Size area = s.drawAreaSize;
    // With scale 0.5, area 1000 x 800 and 20 on every margin, the paper becomes ceil(500 + 40) =
    // 540 by ceil(400 + 40) = 440.
    s.info.paperSize = {std::ceil(scale * area.width + s.info.leftMargin + s.info.rightMargin),
                        std::ceil(scale * area.height + s.info.topMargin + s.info.bottomMargin)};
    // With the name cleared, the print tab shows the paper as "custom".
    s.info.paperName.clear();
    // Landscape turns a paper taller than wide: the fitted paper is taken as it stands.
    if (s.info.paperSize.width < s.info.paperSize.height)
        s.info.orientation = PrintInfo::Orientation::Portrait;
}

void setResolution(PrintSettings &s, int resolution)
{
    // Values below 72 are ignored, and they would give a scale above 1.
    if (resolution < 72)
        return;
    s.resolution = resolution;
    // For example, 144 gives 0.5 and 300 gives 0.24.
    s.info.scalingFactor = 72.0f / float(resolution);
}

void setPageSizeInPoints(PrintSettings &s, Size points)
{
    // Non-finite sides and sides under MinPageSide points leave the page unchanged.
    if (!std::isfinite(points.width) || !std::isfinite(points.height) || points.width < MinPageSide
        || points.height < MinPageSide)
        return;
    // The typed points are stored in default units, converted through the current resolution.
    s.drawAreaSize = VekDocument::convertToDefaultSizeFromResolution(points, float(s.resolution));
}
