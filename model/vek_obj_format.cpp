// The page-number and date field: its values, placement, drawing and dictionary keys.
#include "model/vek_obj_format.h"

#include "model/calendar_date_format.h"
#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "model/services/shell_services.h"
#include "platform/graphics/graphics_context.h"
#include "platform/text/font_registry.h"
#include "platform/text/rtf.h"
#include "platform/text/text_drawing.h"
#include "toolkit/text_extensions.h"

#include <cmath>

namespace {

const QString FormatTypeKey = QStringLiteral("formatType");
const QString FormatAlignKey = QStringLiteral("formatAlign");
const QString FormatKey = QStringLiteral("format");
const QString ExampleKey = QStringLiteral("example");
// Used for a page-number format shorter than two characters and written for a field whose format
// is null.
const QString PageNumberFormat = QStringLiteral("%d");

// The example's characters replaced by the text; the first character's attributes carry over.
AttributedString restyled(const std::optional<AttributedString> &example, const QString &text)
{
    // Without an example a plain "1" is restyled, so the value takes that string's attributes.
    AttributedString value = example ? *example : AttributedString(QStringLiteral("1"));
    value.replaceCharacters(TextRange{0, value.length()}, text);
    return value;
}

Size wholePointSize(const AttributedString &text)
{
    const Size size = attributedStringSize(text);
    // A measured 12.2 x 14.7 becomes 13 x 15, so fitted bounds land on whole points.
    return {std::ceil(size.width), std::ceil(size.height)};
}

void frameRect(GraphicsContext &context, const Rect &rect, const Color &color)
{
    // The saver restores the context's stroke colour when the frame is drawn.
    GraphicsStateSaver saver(context);
    context.setStrokeColor(color);
    context.strokePath(BezierPath::bezierPathWithRect(rect));
}

// A field is placed by its value and alignment, so it is neither turned, skewed nor flipped;
// it is not kept in the object-set palette and is edited in place (its options panel).
ObjectTraits fieldTraits()
{
    ObjectTraits traits;
    traits.canTransform = false;
    traits.canGoToObjMatrix = false;
    traits.isEditable = true;
    return traits;
}

}   // namespace

VekObjFormat::VekObjFormat(Passkey key) : VekObject(key, fieldTraits()) {}

std::shared_ptr<VekObjFormat> VekObjFormat::create()
{
    auto field = makeObject<VekObjFormat>();
    const ShellServices &shell = shellServices();
    field->m_formatType = shell.selectedFormatType();
    field->m_formatAlign = shell.selectedFormatAlign();
    field->m_format = shell.selectedFormat();
    field->m_example = shell.selectedFormatExample();
    field->setNoShadow(true);
    field->setDrawsStroke(false);
    field->setNote(QStringLiteral("F"));
    return field;
}

void VekObjFormat::setFormatType(int type)
{
    m_formatType = type;
    // The kind picks which cache valueOnPage reads, so both are dropped.
    dropCachedTexts();
}

void VekObjFormat::dropCachedTexts()
{
    m_currentFormatedDate.reset();
    m_currentFormatedPage.clear();
}

void VekObjFormat::setFormat(const QString &format)
{
    // From a null format, "Page %d" is stored with no undo, refit or didChange. Changing it then
    // to "%d" registers undo back to "Page %d", refits and notifies.
    const bool hadFormat = !m_format.isNull();
    if (hadFormat && format == m_format)
        return;
    if (hadFormat)
        registerUndo([old = m_format](VekObject &object) { static_cast<VekObjFormat &>(object).setFormat(old); });
    // Never null, so that "has a format" stays true once one was set.
    m_format = format.isNull() ? QStringLiteral("") : format;
    dropCachedTexts();
    if (hadFormat) {
        fitBoundsToValue();
        didChange();
        // Reset so that textInfo rebuilds its rows from the new value.
        m_textRunInfo = PropertyList();
    }
}

void VekObjFormat::setExample(const std::optional<AttributedString> &example)
{
    // An absent or equal example changes nothing.
    if (!example || example == m_example)
        return;
    // The first example is stored without dropping caches or resizing the bounds.
    if (!m_example) {
        m_example = example;
        return;
    }
    registerUndo([old = *m_example](VekObject &object) { static_cast<VekObjFormat &>(object).setExample(old); });
    m_example = example;
    dropCachedTexts();
    const Size size = attributedStringSize(*example);
    // An example that measures 0 x 0 keeps the current size; the fit below still runs.
    if (size.width > 0 || size.height > 0)
        setBounds(Rect(m_bounds.origin, size));
    fitBoundsToValue();
}

void VekObjFormat::setFormatAlign(int align)
{
    const bool changed = align != m_formatAlign;
    // Undo puts the bounds back exactly too: placing and fitting below round them up.
    if (changed)
        registerUndo([old = m_formatAlign, bounds = m_bounds](VekObject &object) {
            static_cast<VekObjFormat &>(object).setFormatAlign(old);
            // The base setBounds puts the saved rectangle back without the override's rounding and
            // page placement.
            object.VekObject::setBounds(bounds);
        });
    m_formatAlign = align;
    // Re-setting the same bounds runs the override, so a page alignment (3 to 5) moves the field
    // at once.
    setBounds(m_bounds);
    fitBoundsToValue();
    if (changed)
        didChange();
}

void VekObjFormat::setStrokeColor(const std::optional<Color> &color)
{
    if (!m_example || m_example->isEmpty() || !color)
        return;
    // Only the first character's font counts; without one nothing changes.
    const std::optional<Font> font = m_example->attributesAt(0).font;
    if (!font)
        return;
    TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    // The recoloured text goes through setExample, which makes it undoable and refits the bounds.
    setExample(AttributedString(m_example->string(), attributes));
    didChange();
}

bool VekObjFormat::applyFontNameSize(const QString &name, float size)
{
    if (!m_example || m_example->isEmpty())
        return false;
    const TextAttributes &first = m_example->attributesAt(0);
    // For example, ("", 14) keeps the current font name at 14 points. Without a current font, an
    // empty name stays empty and the call fails below.
    const QString fontName = name.isEmpty() && first.font ? first.font->name : name;
    // A size of 0 or less keeps the current size, which is 0 when there is no font.
    const float fontSize = size > 0 ? size : (first.font ? first.font->size : 0);
    const std::optional<Font> font = fontWithName(fontName, fontSize);
    if (!font || fontName.isEmpty() || fontSize <= 0)
        return false;
    TextAttributes attributes;
    attributes.font = font;
    // The example's colour carries over, black when it has none.
    attributes.foregroundColor = first.foregroundColor.value_or(Color::blackColor());
    setExample(AttributedString(m_example->string(), attributes));
    m_textRunInfo = PropertyList();
    return true;
}

AttributedString VekObjFormat::valueOnPage(int page, bool cmyk)
{
    std::lock_guard lock(m_drawingCacheMutex);   // the formatted texts are filled while drawing
    const AttributedString *value = nullptr;
    if (m_formatType == 0) {
        // Page values are cached per page number. A field shown on pages 1 to 3 holds three
        // entries until dropCachedTexts.
        auto it = m_currentFormatedPage.find(page);
        if (it == m_currentFormatedPage.end()) {
            // A format from a file only ever reaches the checked formatter.
            const QString format = m_format.size() < 2 ? PageNumberFormat : m_format;
            it = m_currentFormatedPage.insert(page, restyled(m_example, formatPageNumber(format, page)));
        }
        value = &*it;
    } else {
        // The date is formatted once and kept, so it shows the time of the first request until the
        // cache is dropped.
        if (!m_currentFormatedDate) {
            const QDateTime now = QDateTime::currentDateTime();
            m_currentFormatedDate = restyled(m_example,
                                             describeDate(now, m_format.isEmpty() ? DefaultCalendarFormat : m_format));
        }
        value = &*m_currentFormatedDate;
    }
    // The cache holds the unconverted value; each CMYK request converts a copy.
    return cmyk ? attributedStringUsingCMYK(*value) : *value;
}

Rect VekObjFormat::fittedBoundsOnPage(int page, const Rect &pageRect)
{
    // A field of 1 x 1 or less gives the zero rectangle, which the callers treat as "nothing to
    // place".
    if (m_bounds.width() <= 1.0f || m_bounds.height() <= 1.0f)
        return {};
    const Size size = wholePointSize(valueOnPage(page, false));
    float x = m_bounds.origin.x;
    // Page-aligned fields are placed from the page's own left edge.
    switch (m_formatAlign) {
    // Bounds at x 100 and width 80 with a value 30 wide: 100 + 40 - 15 = 125.
    case 1: x = m_bounds.origin.x + m_bounds.width() / 2 - size.width / 2; break;
    case 2: x = m_bounds.origin.x + m_bounds.width() - size.width; break;
    case 3: x = pageRect.origin.x; break;
    case 4: x = pageRect.origin.x + (pageRect.width() - size.width) / 2; break;
    case 5: x = pageRect.origin.x + pageRect.width() - size.width; break;
    default: break;
    }
    // The bounds hold the first page's place. Page 3 with pages 800 high sits 1600 below it.
    const float y = m_bounds.origin.y + float(page - 1) * pageRect.height();
    return Rect(x, y, size.width, size.height);
}

Rect VekObjFormat::placeOnPage(int page, const Rect &pageRect)
{
    if (!repeats())
        return Rect(m_bounds.origin, attributedStringSize(valueOnPage(page, false)));
    return fittedBoundsOnPage(page, pageRect);
}

void VekObjFormat::fitBoundsToValue()
{
    // A repeating field fits to its first repeat page, never below page 1.
    const int page = repeats() ? std::max(1, repeatStartPage()) : 1;
    CanvasServices *view = vekView();
    Rect pageOne = pageRect(view, 1);
    // Without a canvas, page one is the document's page size at the origin.
    if (!view && m_document)
        pageOne = Rect(Point(), m_document->drawAreaSizePerPage());
    Rect place = placeOnPage(page, pageOne);
    // The zero rectangle leaves the bounds as they are.
    if (place == Rect())
        return;
    place.origin.y = m_bounds.origin.y;   // the bounds hold the place on the first page
    // setBounds runs only when the place differs.
    if (place != m_bounds)
        setBounds(place);
}

void VekObjFormat::setBounds(const Rect &bounds)
{
    // The canvas is asked for at every call: the document's window may have closed since.
    Rect fitted = bounds;
    // Without a canvas the bounds are stored unrounded and unplaced.
    if (CanvasServices *view = vekView()) {
        fitted.size = {std::ceil(bounds.width()), std::ceil(bounds.height())};
        // Page-aligned fields always use page one's rectangle, since the bounds describe the first
        // page.
        const Rect page = view->rectForPage(1);
        switch (m_formatAlign) {
        case 3: fitted.origin.x = page.origin.x; break;
        case 4: fitted.origin.x = page.origin.x + (page.width() - fitted.width()) / 2; break;
        case 5: fitted.origin.x = page.origin.x + page.width() - fitted.width(); break;
        default: break;
        }
    }
    VekObject::setBounds(fitted);
}

void VekObjFormat::drawOnPage(CanvasServices *view, bool selected, int page, const Rect &pageRect)
{
    // A field still being placed by the mouse is not drawn.
    if (view && view->creatingObject().get() == this)
        return;
    const bool onThisPage = shouldDrawOnPage(page, pageRect);
    const bool selectedInView = view && view->objectIsSelected(*this);
    GraphicsContext *context = GraphicsContext::current();
    if ((onThisPage || selectedInView) && context) {
        const AttributedString value = valueOnPage(page, documentUsesCMYK());
        const Size valueSize = attributedStringSize(value);
        const Rect rect = placeOnPage(page, pageRect);
        // A field of 1 x 1 or less draws nothing at all, not even its selection frame.
        if (rect == Rect())
            return;
        if (onThisPage) {
            drawAttributedStringAtPoint(value, rect.origin);
            if (drawsStroke())
                frameRect(*context, insetRect(Rect(rect.origin, valueSize), -2.0f, -2.0f), strokeColor());
        } else if (selected && !value.isEmpty()) {
            TextAttributes grey = value.attributesAt(0);
            grey.foregroundColor = Color::grayColor();
            drawAttributedStringAtPoint(AttributedString(value.string(), grey), rect.origin);
        }
        if (selectedInView && context->showsSelection())
            frameRect(*context, insetRect(rect, -1.0f, -1.0f), systemKnobColor());
    }
}

int VekObjFormat::pageToDraw(CanvasServices *view) const
{
    // A drawing page below 1 is read as page 1.
    return view && view->drawingPage() >= 1 ? view->drawingPage() : 1;
}

Rect VekObjFormat::pageRect(CanvasServices *view, int page)
{
    return view ? view->rectForPage(page) : Rect();
}

void VekObjFormat::drawInViewIsSelected(CanvasServices *view, bool selected)
{
    const int page = pageToDraw(view);
    drawOnPage(view, selected, page, pageRect(view, page));
}

void VekObjFormat::drawInViewInRect(CanvasServices *view, const Rect &rect)
{
    // A repeated page: the rectangle lies whole page heights below the field's own.
    int page = pageToDraw(view);
    if (view && view->drawingPage() < 1) {
        const float pageHeight = pageRect(view, 1).height();
        if (pageHeight > 0)
            page = 1 + int(std::lround((rect.origin.y - m_bounds.origin.y) / pageHeight));
    }
    drawOnPage(view, false, page, pageRect(view, page));
}

bool VekObjFormat::createWithEvent(const MouseEvent &event, CanvasServices *view)
{
    dropCachedTexts();
    if (!view)
        return false;
    MouseEvent current = event;
    // Takes drag and mouse-up events, scrolling as it goes, until the button is released.
    while (current.type != EventType::LeftMouseUp) {
        current = view->eventSource().nextEvent(DragOrUpMask);
        view->autoscroll(current);
    }
    const Point origin = view->convertPointFromWindow(current.locationInWindow);
    const AttributedString value = valueOnPage(1, false);
    const Size size = attributedStringSize(value);
    // An empty value, or one 1 point or less in either direction, is refused and leaves the bounds
    // alone.
    if (value.isEmpty() || size.width <= 1.0f || size.height <= 1.0f)
        return false;
    setBounds(Rect(origin, size));
    m_textRunInfo = PropertyList();
    return true;
}

void VekObjFormat::startEditingWithEvent(const MouseEvent &, CanvasServices *view)
{
    shellServices().showToolOptionPanelFor(*this, true);
    if (view)
        view->setEditingObject(shared_from_this(), nullptr);
}

void VekObjFormat::endEditingInView(CanvasServices *view)
{
    if (!view || view->editingObject().get() != this)
        return;
    shellServices().orderOutToolOptionPanelFor(*this);
    view->setEditingObject(nullptr, nullptr);
}

PropertyList VekObjFormat::textInfo()
{
    // Built once and kept until a format, font or creation change resets it.
    if (!m_textRunInfo.isAbsent())
        return m_textRunInfo;
    const AttributedString value = valueOnPage(repeatStartPage(), false);
    if (value.isEmpty())
        return {};
    m_textRunInfo = getTextInfoArrayFor(value);
    return m_textRunInfo;
}

void VekObjFormat::writePropertyListKeys(PropertyList &dict) const
{
    VekObject::writePropertyListKeys(dict);
    dict.insert(FormatTypeKey, PropertyList::fromInt(m_formatType));
    dict.insert(FormatAlignKey, PropertyList::fromInt(m_formatAlign));
    // A null format is written as "%d", so a reread field always has one.
    dict.insert(FormatKey, PropertyList::fromString(m_format.isNull() ? PageNumberFormat : m_format));
    if (m_example)
        dict.insert(ExampleKey, PropertyList::fromData(RTFFromRange(*m_example, TextRange{0, m_example->length()})));
}

void VekObjFormat::readPropertyListKeys(const PropertyList &dict)
{
    VekObject::readPropertyListKeys(dict);
    // Kept because the setters below may refit or resize the bounds.
    const Rect storedBounds = m_bounds;
    setFormatType(dict.value(FormatTypeKey).intValue());
    // Assigned directly, with no undo and no placement, since the bounds are re-applied at the
    // end.
    m_formatAlign = dict.value(FormatAlignKey).intValue();
    const PropertyList format = dict.value(FormatKey);
    setFormat(format.isString() ? format.stringValue() : PageNumberFormat);
    if (dict.contains(ExampleKey)) {
        std::optional<AttributedString> example = attributedStringWithRTF(dict.value(ExampleKey).dataValue());
        // Unreadable or empty RTF becomes a plain "1".
        if (!example || example->isEmpty())
            example = AttributedString(QStringLiteral("1"));
        setExample(example);
    }
    // The alignment rules see the loaded format and example; the stored bounds are kept as
    // they are, so that reading a file changes nothing.
    setBounds(storedBounds);
}

void VekObjFormat::copyAttributesTo(VekObject &copy) const
{
    VekObject::copyAttributesTo(copy);
    // The cast needs the copy to be a VekObjFormat.
    auto &field = static_cast<VekObjFormat &>(copy);
    field.m_format = m_format;
    field.m_formatType = m_formatType;
    // A duplicate keeps its look rather than taking the tool palette's.
    field.m_formatAlign = m_formatAlign;
    field.m_example = m_example;
    // The copy's cached values and text rows are dropped, so they are rebuilt from its own
    // settings.
    field.dropCachedTexts();
    field.m_textRunInfo = PropertyList();
}
