// VekGradientView: the stops, their forms for dictionaries, and their undoable editing.
#include "model/gradient/vek_gradient_view.h"

#include "model/vek_object.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/undo_manager.h"
#include "toolkit/cmyk_color.h"

#include <algorithm>
#include <numeric>

// The strip geometry is shared by every model. An empty area means no model has fixed it yet.
Rect VekGradientView::m_gradientArea;
float VekGradientView::CRLRCT_Y = 0;

namespace {

// Side of each square stop marker in strip units. lastStopX subtracts it, so the last square's
// left edge sits one side short of the area width.
constexpr float stopSide = 4.0f;
// The Delete character that doEventForChar acts on; it ignores every other key.
constexpr char16_t deleteCharacter = 0x7F;

// A stop's x is the left edge of its square, and every square sits on the shared stop row.
Rect stopSquareAt(float x)
{
    return Rect(x, VekGradientView::stopRowY(), stopSide, stopSide);
}

// The x of the first and the last stop of the standard row.
float firstStopX()
{
    return 2.0f;
}

// For example, a gradient area 200 wide puts the last stop at x 196. The span between the end
// stops is then 194.
float lastStopX()
{
    return VekGradientView::gradientArea().width() - stopSide;
}

}   // namespace

// Only the first model sets the geometry, because later ones find a non-empty area. A 208 x 40
// strip gives area (2, 2, 204, 30) and row y 33.5. The changed() inside setDefaultGradient reaches
// no handler yet.
VekGradientView::VekGradientView(Size size)
{
    if (m_gradientArea == Rect()) {
        m_gradientArea = Rect(2, 2, size.width - 4, size.height - 10);
        CRLRCT_Y = m_gradientArea.height() + 2 + 1.5f;
    }
    setDefaultGradient();
}

// Does nothing until setChangeHandler has been called.
void VekGradientView::changed() const
{
    if (m_changeHandler)
        m_changeHandler();
}

PropertyList VekGradientView::gradColors() const
{
    PropertyList list = PropertyList::array();
    // A colour that fails to archive is skipped, so the list can be shorter than the stops.
    for (const Color &color : m_gradColors)
        if (const auto data = archivedDataWithRootObject(color))
            list.append(PropertyList::fromData(*data.value));
    return list;
}

std::vector<float> VekGradientView::colorProportion() const
{
    // Given shares come back verbatim, so a load and save does not drift through the float square
    // positions.
    if (!m_givenProportion.empty())
        return m_givenProportion;
    std::vector<float> shares;
    if (m_colorRects.size() < 2)
        return shares;
    // Shares of the distance between the end stops: the same span the layout spreads them
    // over, so that stops stay where they are through any number of saves.
    const double span = double(m_colorRects.back().origin.x) - m_colorRects.front().origin.x;
    double sum = 0;
    // Only interior stops get a measured share. For stops at 2, 52 and 196 the span is 194, the
    // first share is 50/194 ≈ 0.258 and the last is 1 - 0.258. When all stops share one x, each
    // interior share is 0 and the last is 1.
    for (size_t i = 1; i + 1 < m_colorRects.size(); ++i) {
        const double share = span > 0 ? (double(m_colorRects[i].origin.x) - m_colorRects[i - 1].origin.x) / span : 0;
        shares.push_back(float(share));
        sum += float(share);
    }
    shares.push_back(float(1.0 - sum));
    return shares;
}

PropertyList VekGradientView::colorProportionList() const
{
    PropertyList list = PropertyList::array();
    for (float share : colorProportion())
        list.append(PropertyList::fromFloat(share));
    return list;
}

void VekGradientView::setGradColors(const PropertyList &archivedColors)
{
    // Entries that fail to unarchive are skipped, so the colour count can differ from the square
    // count. insertStopAt refuses to act while the counts differ.
    m_gradColors.clear();
    if (archivedColors.count() >= 2)
        for (const PropertyList &entry : archivedColors.elements())
            if (auto color = unarchiveColorWithData(entry.dataValue()))
                m_gradColors.push_back(*color.value);
    forgetSampleImage();
    changed();
}

void VekGradientView::setColorRects(const PropertyList &rectStrings)
{
    m_colorRects.clear();
    // Dropping the given shares makes colorProportion measure these squares instead.
    m_givenProportion.clear();
    if (rectStrings.count() >= 2)
        for (const PropertyList &entry : rectStrings.elements())
            if (!entry.isAbsent())
                m_colorRects.push_back(entry.rectValue());
    forgetSampleImage();
    changed();
}

// For shares {0.25, 0.75} and span 194, the stops land at 2, 2 + 0.25 × 194 = 50.5, and 196. The
// last share is never read, because the last stop is always at the row's end. Colours and the
// selection are untouched.
void VekGradientView::setColorRectsWithProportion(const std::vector<float> &proportions)
{
    if (proportions.empty())
        return;
    m_colorRects.clear();
    const double first = firstStopX(), span = double(lastStopX()) - first;
    double sum = 0;
    m_colorRects.push_back(stopSquareAt(float(first)));
    // A damaged list (negative shares, a sum above 1) still gives stops in order on the row.
    for (size_t i = 0; i + 1 < proportions.size(); ++i) {
        sum = std::clamp(sum + double(proportions[i]), 0.0, 1.0);
        // std::max keeps each stop at or right of the one before, even when clamping makes sums
        // repeat.
        m_colorRects.push_back(stopSquareAt(float(std::max(double(m_colorRects.back().origin.x), first + sum * span))));
    }
    m_colorRects.push_back(stopSquareAt(float(first + span)));
    m_givenProportion = proportions;
    forgetSampleImage();
    changed();
}

void VekGradientView::setColorRectsWithProportion(const PropertyList &proportions)
{
    std::vector<float> shares;
    // Each entry is read as a float. An empty list gives an empty vector, which the other overload
    // ignores.
    for (const PropertyList &entry : proportions.elements())
        shares.push_back(entry.floatValue());
    setColorRectsWithProportion(shares);
}

void VekGradientView::setDefaultColorRects()
{
    // No changed() call here; setDefaultGradient makes it after setting the colours too.
    m_colorRects = {stopSquareAt(firstStopX()), stopSquareAt(lastStopX())};
    m_givenProportion.clear();
    m_selectedCRIndex = -1;
}

void VekGradientView::setDefaultGradient()
{
    setDefaultColorRects();
    m_gradColors = {Color::whiteColor(), Color::colorWithCalibratedRed(0.1f, 0.5f, 1.0f, 1.0f)};
    forgetSampleImage();
    changed();
}

void VekGradientView::setStops(std::vector<Color> colors, std::vector<Rect> rects)
{
    m_gradColors = std::move(colors);
    m_colorRects = std::move(rects);
    m_givenProportion.clear();
    // The selection survives when it still indexes a square.
    if (m_selectedCRIndex >= int(m_colorRects.size()))
        m_selectedCRIndex = -1;
    forgetSampleImage();
    changed();
}

void VekGradientView::forgetSampleImage()
{
    m_sampleImage = QImage();
}

QImage VekGradientView::sampleImage() const
{
    // Built lazily into the mutable cache and reused until forgetSampleImage clears it.
    if (m_sampleImage.isNull())
        m_sampleImage = gradient(GradientType::Linear, m_gradientArea.size, 0, 0, Point(), false);
    return m_sampleImage;
}

void VekGradientView::setSelectedCRIndex(int index)
{
    // Any index outside the squares becomes -1, meaning no selection.
    m_selectedCRIndex = index >= 0 && index < int(m_colorRects.size()) ? index : -1;
}

int VekGradientView::colorRectUnder(Point p) const
{
    for (size_t i = 0; i < m_colorRects.size(); ++i)
        if (mouseInRect(p, insetRect(m_colorRects[i], -1, -1), false))
            return int(i);
    return -1;
}

int VekGradientView::colorRectBefore(Point p) const
{
    int before = 0;
    for (size_t i = 0; i < m_colorRects.size(); ++i)
        if (m_colorRects[i].origin.x <= p.x)
            before = int(i);
    return before;
}

void VekGradientView::registerStopsUndo()
{
    const auto object = vekObject();
    UndoManager *undo = object ? object->undoManager() : nullptr;
    if (!undo)
        return;
    // The lambda captures the current stops by value, and the shared pointer keeps the model alive
    // as long as the undo entry. Without an object or undo manager, nothing is recorded.
    undo->registerUndoWithTarget(object.get(), [self = shared_from_this(), colors = m_gradColors,
                                                rects = m_colorRects] { self->restoreStops(colors, rects); });
}

void VekGradientView::restoreStops(std::vector<Color> colors, std::vector<Rect> rects)
{
    // Registering the current stops before replacing them makes the undo manager record the redo
    // step.
    registerStopsUndo();
    m_gradColors = std::move(colors);
    m_colorRects = std::move(rects);
    m_givenProportion.clear();
    m_selectedCRIndex = -1;
    stopsEdited();
}

void VekGradientView::stopsEdited()
{
    forgetSampleImage();
    if (const auto object = vekObject())
        object->didChange();
    changed();
}

bool VekGradientView::insertStopAt(Point p)
{
    // The colour and square counts must match, so the duplicated colour lines up with its new
    // square.
    if (!vekObject() || m_colorRects.size() < 2 || m_gradColors.size() != m_colorRects.size())
        return false;
    // Only between the end stops: a stop outside them would break the order of the row.
    if (!(p.x > m_colorRects.front().origin.x && p.x < m_colorRects.back().origin.x))
        return false;
    // With end stops at 2 and 196, a click at 100 gives i = 0. Stop 0's colour is copied, and the
    // new square becomes index 1 and the selection.
    const int i = colorRectBefore(p);
    registerStopsUndo();
    m_gradColors.insert(m_gradColors.begin() + i, m_gradColors[size_t(i)]);
    m_colorRects.insert(m_colorRects.begin() + i + 1, stopSquareAt(p.x));
    m_givenProportion.clear();
    m_selectedCRIndex = i + 1;
    stopsEdited();
    return true;
}

bool VekGradientView::beginStopMove()
{
    const int i = m_selectedCRIndex;
    // End stops cannot be dragged. The undo step is recorded once here, and moveSelectedStopTo
    // records none, so a whole drag undoes as one.
    if (!vekObject() || i <= 0 || i + 1 >= int(m_colorRects.size()))
        return false;
    registerStopsUndo();
    return true;
}

bool VekGradientView::moveSelectedStopTo(float x)
{
    const int i = m_selectedCRIndex;
    if (!vekObject() || i <= 0 || i + 1 >= int(m_colorRects.size()))
        return false;
    // Strictly between its neighbours keeps the stops in order and the computed shares
    // non-negative.
    if (!(x > m_colorRects[size_t(i) - 1].origin.x && x < m_colorRects[size_t(i) + 1].origin.x))
        return false;
    m_colorRects[size_t(i)] = stopSquareAt(x);
    m_givenProportion.clear();
    stopsEdited();
    return true;
}

bool VekGradientView::changeSelectedRectColorTo(const Color &color)
{
    const int i = m_selectedCRIndex;
    if (!vekObject() || i < 0 || i >= int(m_gradColors.size()))
        return false;
    // The comparison uses the RGB form, so a colour equal after conversion records no undo step.
    const Color rgb = rgbColor(color);
    if (rgb == m_gradColors[size_t(i)])
        return false;
    registerStopsUndo();
    m_gradColors[size_t(i)] = rgb;
    stopsEdited();
    return true;
}

bool VekGradientView::doEventForChar(char16_t character, unsigned)
{
    const int i = m_selectedCRIndex;
    // At least two stops always remain, and the first and last cannot be removed. The flags are
    // ignored.
    if (character != deleteCharacter || !vekObject() || m_gradColors.size() <= 2 || m_colorRects.size() <= 2)
        return false;
    if (i <= 0 || i + 1 >= int(m_colorRects.size()) || i >= int(m_gradColors.size()))
        return false;
    registerStopsUndo();
    m_gradColors.erase(m_gradColors.begin() + i);
    m_colorRects.erase(m_colorRects.begin() + i);
    m_givenProportion.clear();
    m_selectedCRIndex = -1;
    stopsEdited();
    return true;
}
