// The document's pages: the size of one page, the resolution, and the page count.
#include "document/vek_document.h"

#include "model/services/canvas_services.h"
#include "model/vek_object.h"

#include <algorithm>
#include <cmath>

namespace {

// Sides below 8 are refused by setDrawAreaSizePerPage, whose negated tests also refuse NaN.
constexpr float MinPageSide = 8.0f;
// setResolution ignores any value below this.
constexpr int MinResolution = 72;

// A side within 0.09 below the next whole number is taken as that number.
float roundedPaperSide(float side)
{
    // f is the distance up to the next whole number: 210.95 gives f = 0.05 and becomes 211, while
    // 210.5 (f = 0.5) and 211 (f = 1) stay as they are.
    const float f = 1.0f - std::fmod(side, 1.0f);
    return f > 0 && f < 0.09f ? side + f : side;
}

}   // namespace

Size VekDocument::convertDefaultSizeToResolution(Size size, int resolution)
{
    if (resolution <= 0)
        return size;
    // Divides by the resolution: 144 pixels at 144 dpi give 72 points.
    return {size.width * 72.0f / float(resolution), size.height * 72.0f / float(resolution)};
}

Size VekDocument::convertToDefaultSizeFromResolution(Size size, float resolution)
{
    if (resolution == 72.0f)
        return size;
    // Multiplies by the resolution: 72 points at 300 dpi give 300 pixels.
    return {size.width * resolution / 72.0f, size.height * resolution / 72.0f};
}

Size VekDocument::drawAreaSizePerPaper()
{
    const PrintInfo &info = printInfo();
    const Size paper = info.orientedPaperSize();
    // Margins come off the rounded paper in points, and the result is turned into pixels: 612 wide
    // with margins of 72 and 72 leaves 468 points, or 936 pixels at 144 dpi.
    const Size area{roundedPaperSide(paper.width) - (info.leftMargin + info.rightMargin),
                    roundedPaperSide(paper.height) - (info.topMargin + info.bottomMargin)};
    return convertToDefaultSizeFromResolution(area, float(m_resolution));
}

const PrintInfo &VekDocument::printInfo()
{
    if (!m_printInfo) {
        PrintInfo info = PrintInfo::defaults();
        // Created on first use; m_resolution must be above 0 here, or the scaling is infinite.
        info.scalingFactor = 72.0f / float(m_resolution);
        m_printInfo = info;
    }
    return *m_printInfo;
}

void VekDocument::setPrintInfo(const PrintInfo &info)
{
    PrintInfo stored = info;
    // Centering is kept on an axis only while its two margins are equal.
    if (stored.topMargin != stored.bottomMargin)
        stored.verticallyCentered = false;
    if (stored.leftMargin != stored.rightMargin)
        stored.horizontallyCentered = false;
    // Settings equal to the stored ones leave the change count alone.
    if (m_printInfo == stored)
        return;
    m_printInfo = stored;
    updateChangeCount();
}

Size VekDocument::drawAreaSizePerPage()
{
    // A drawing read from a file may bring a page smaller than the user may set.
    if (m_drawAreaSize.width > 0 && m_drawAreaSize.height > 0)
        return m_drawAreaSize;
    // Stored, so the paper is consulted only while no positive size is held.
    m_drawAreaSize = drawAreaSizePerPaper();
    return m_drawAreaSize;
}

void VekDocument::setDrawAreaSizePerPage(Size size)
{
    // The negated comparisons also reject NaN sides.
    if (size == m_drawAreaSize || !(size.width >= MinPageSide) || !(size.height >= MinPageSide)
        || !std::isfinite(size.width) || !std::isfinite(size.height))
        return;
    m_drawAreaSize = size;
    // Without a window, such as while a file is read, the size is stored but the change count is
    // left alone.
    if (hasWindow()) {
        m_vekView->updateFrame();
        updateChangeCount();
    }
}

void VekDocument::pageLayoutAccepted(const PrintInfo &info)
{
    setPrintInfo(info);
    // The scaling is stored as a float: 72 / 300 read back gives 300.0004, whose ceiling
    // would drift the resolution up by one on every accept. Compare and round with a
    // tolerance; a scaling of 0 or less stands for nothing.
    const float f = info.scalingFactor;
    if (!(f > 0))
        return;
    const double resolution = 72.0 / double(f);
    if (std::fabs(resolution - double(m_resolution)) < 0.01)
        return;
    // 300.0004 - 0.01 rounds up to 300; setResolution refuses results below 72.
    setResolution(int(std::ceil(resolution - 0.01)));
}

void VekDocument::setPaperSizeTo(Size size, const QString &name)
{
    if (!(size.width >= 1 && size.height >= 1))
        return;
    PrintInfo info = printInfo();
    info.paperSize = size;
    info.paperName = name;
    // Portrait, so the given size is used as it stands.
    info.orientation = PrintInfo::Orientation::Portrait;
    setPrintInfo(info);
}

void VekDocument::setPaperSizeToMatchCurrentPage()
{
    const PrintInfo &info = printInfo();
    const float s = info.scalingFactor;
    const Size page = drawAreaSizePerPage();
    // Pixels times the scaling give points, then the margins are added and each side is rounded
    // up.
    setPaperSizeTo({std::ceil(s * page.width + info.leftMargin + info.rightMargin),
                    std::ceil(s * page.height + info.topMargin + info.bottomMargin)});
}

void VekDocument::setResolution(int resolution)
{
    if (resolution < MinResolution || resolution == m_resolution)
        return;
    m_resolution = resolution;
    PrintInfo info = printInfo();
    info.scalingFactor = 72.0f / float(resolution);
    // Assigned directly rather than through setPrintInfo, so the change count rises only once,
    // below.
    m_printInfo = info;
    // The canvas shows document pixels at the new resolution: another size on screen.
    if (m_vekView)
        m_vekView->updateFrame();
    updateChangeCount();
}

void VekDocument::addLastPage()
{
    const int count = m_numPages;
    if (m_bgPDF)
        insertBgPDFPage(0, count, true);
    setPageCountUndoably(count + 1, m_overflowPages + 1);
}

void VekDocument::removeEmptyLastPages(int keep)
{
    const float height = drawAreaSizePerPage().height;
    if (!(height > 0))
        return;
    int needed = std::max(1, keep);
    // The last page any object reaches: with pages 1000 high, an object ending at y = 1500 needs
    // 2.
    for (const auto &object : m_objects)
        needed = std::max(needed, int(std::ceil(object->bounds().maxY() / height)));
    if (needed >= m_numPages)
        return;
    // Background pages go from the last one down, so each index is still valid when it is removed.
    if (m_bgPDF)
        for (int page = m_numPages; page > needed; --page)
            removeBgPDFPageAtIndex(page - 1);
    // Overflow pages shrink by the number of pages dropped, never below 0.
    setPageCountUndoably(needed, std::max(0, m_overflowPages - (m_numPages - needed)));
}

void VekDocument::setPageCountUndoably(int count, int overflowPages)
{
    const int before = m_numPages;
    const int overflowBefore = m_overflowPages;
    // The undo calls this same method, which registers the redo in turn.
    m_undo.registerUndoWithTarget(this,
                                  [this, before, overflowBefore] { setPageCountUndoably(before, overflowBefore); });
    m_numPages = std::max(1, count);
    // At least one page stays, and at most count - 1 of them are overflow.
    m_overflowPages = std::clamp(overflowPages, 0, m_numPages - 1);
    if (m_vekView)
        m_vekView->updateFrame();
    updateChangeCount();
}
