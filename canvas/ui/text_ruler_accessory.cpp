// The text ruler strip: alignment, tab kind and spacing controls, and the band of indents
// and tab stops along the edited text.
#include "canvas/ui/text_ruler_accessory.h"

#include "canvas/ui/ruler_view.h"
#include "model/text/vek_text_view.h"
#include "platform/foundation/localized_strings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

namespace {

const QColor StripBackground(232, 232, 232);
const QColor BandBackground(214, 214, 214);
const QColor MarkerColour(40, 40, 40);
// How far above or below the band a tab stop must be dragged to go.
constexpr int DragOffDistance = 10;
// How near (in pixels) a press must be to a marker to take it.
constexpr double GrabDistance = 4.5;

// A tab stop's picture standing on (x, baseline): a foot pointing the way text runs from it.
void drawTabShape(QPainter &painter, TextTabType type, double x, double baseline)
{
    // The stem rises 7 pixels from the baseline; the foot then points the way text runs from the
    // stop: right for a left tab, left for a right tab, both ways for a centred or decimal one.
    QPainterPath path;
    path.moveTo(x, baseline - 7);
    path.lineTo(x, baseline);
    switch (type) {
    case TextTabType::Left: path.lineTo(x + 5, baseline); break;
    case TextTabType::Right: path.lineTo(x - 5, baseline); break;
    case TextTabType::Center:
    case TextTabType::Decimal:
        // moveTo starts a new subpath, so the centred foot is a separate 8-pixel bar from x - 4 to
        // x + 4 rather than a line drawn on from the stem's foot.
        path.moveTo(x - 4, baseline);
        path.lineTo(x + 4, baseline);
        break;
    }
    painter.drawPath(path);
    // The decimal stop differs from the centred one only by this 1-pixel dot right of the stem, 4
    // pixels above the baseline.
    if (type == TextTabType::Decimal)
        painter.drawRect(QRectF(x + 2, baseline - 4, 1, 1));
}

QIcon alignmentIcon(TextAlignment alignment)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(MarkerColour, 1));
    const int widths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const int full = 12;
        int width = alignment == TextAlignment::Justified && i < 3 ? full : widths[i];
        int left = 2;
        if (alignment == TextAlignment::Center)
            left = 2 + (full - width) / 2;
        else if (alignment == TextAlignment::Right)
            left = 2 + full - width;
        painter.drawLine(left, 3 + 3 * i, left + width - 1, 3 + 3 * i);
    }
    return QIcon(pixmap);
}

QIcon tabIcon(TextTabType type)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(MarkerColour, 1.5));
    // Standing at (8, 12) puts the 7-pixel stem between y 5 and 12, so the shape sits roughly
    // centred in the 16-pixel icon.
    drawTabShape(painter, type, 8, 12);
    return QIcon(pixmap);
}

QToolButton *smallButton(QWidget *parent, const QIcon &icon, const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    // Checkable, so that the exclusive button groups the constructor puts them in keep exactly one
    // alignment and one tab kind pressed.
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFixedSize(20, 20);
    // The keys stay with the edited text.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}   // namespace

TextRulerAccessory::TextRulerAccessory(std::function<VekTextView *()> editor, bool enabled, QWidget *parent)
    : QWidget(parent), m_editor(std::move(editor)), m_active(enabled)
{
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(1);

    m_alignments = new QButtonGroup(this);
    const std::pair<TextAlignment, const char *> alignments[] = {{TextAlignment::Left, "Align Left"},
                                                                 {TextAlignment::Center, "Center"},
                                                                 {TextAlignment::Right, "Align Right"},
                                                                 {TextAlignment::Justified, "Justify"}};
    for (const auto &[alignment, name] : alignments) {
        QToolButton *button = smallButton(this, alignmentIcon(alignment), localizedString(QString::fromLatin1(name)));
        // The button id is the enum's int value, so idClicked and checkedId turn straight back
        // into a TextAlignment or TextTabType.
        m_alignments->addButton(button, int(alignment));
        row->addWidget(button);
    }
    row->addSpacing(12);
    m_tabKinds = new QButtonGroup(this);
    const std::pair<TextTabType, const char *> kinds[] = {{TextTabType::Left, "Left Tab"},
                                                          {TextTabType::Center, "Center Tab"},
                                                          {TextTabType::Right, "Right Tab"},
                                                          {TextTabType::Decimal, "Decimal Tab"}};
    for (const auto &[type, name] : kinds) {
        QToolButton *button = smallButton(this, tabIcon(type), localizedString(QString::fromLatin1(name)));
        m_tabKinds->addButton(button, int(type));
        row->addWidget(button);
    }
    // A kind is checked from the start, so checkedId names a tab kind when the first click on the
    // band adds a stop.
    m_tabKinds->button(int(TextTabType::Left))->setChecked(true);
    row->addSpacing(12);
    m_spacing = new QComboBox(this);
    m_spacing->setFocusPolicy(Qt::NoFocus);
    m_spacing->setToolTip(localizedString(QStringLiteral("Line Spacing")));
    m_spacing->setAccessibleName(m_spacing->toolTip());
    // Each item carries its multiple as data; refresh looks the paragraph's multiple up with
    // findData, so any other multiple leaves the choice blank.
    for (float multiple : {1.0f, 1.5f, 2.0f})
        m_spacing->addItem(QString::number(multiple, 'f', 1), multiple);
    m_spacing->setFixedHeight(20);
    QFont small = m_spacing->font();
    small.setPixelSize(11);
    m_spacing->setFont(small);
    row->addWidget(m_spacing);
    row->addStretch();
    auto *column = new QVBoxLayout(this);
    // The bottom margin keeps the layout out of the lower BandHeight pixels, where band() lies
    // below the row; the strip's height is fixed at 22 + 16 = 38.
    column->setContentsMargins(0, 0, 0, BandHeight);
    column->addLayout(row);
    setFixedHeight(RowHeight + BandHeight);

    connect(m_alignments, &QButtonGroup::idClicked, this, [this](int id) {
        ParagraphEdit edit;
        edit.kind = ParagraphEdit::Kind::Alignment;
        edit.alignment = TextAlignment(id);
        apply(edit);
    });
    // activated fires only for a choice made by the user, not for refresh's setCurrentIndex, so
    // showing the paragraph's spacing never turns into an edit.
    connect(m_spacing, &QComboBox::activated, this, [this](int index) {
        ParagraphEdit edit;
        edit.kind = ParagraphEdit::Kind::LineHeight;
        edit.value = m_spacing->itemData(index).toFloat();
        apply(edit);
    });
    // A strip made disabled stays greyed and shows the default paragraph style, because
    // activeEditor answers null for it.
    setEnabled(m_active);
    refresh();
}

QToolButton *TextRulerAccessory::alignmentButton(TextAlignment alignment) const
{
    // Every button added to the groups comes from smallButton, so the cast finds a QToolButton.
    return static_cast<QToolButton *>(m_alignments->button(int(alignment)));
}

QToolButton *TextRulerAccessory::tabKindButton(TextTabType type) const
{
    return static_cast<QToolButton *>(m_tabKinds->button(int(type)));
}

VekTextView *TextRulerAccessory::activeEditor() const
{
    // The editor counts only when the strip is active and the editor has both a text object and
    // storage; otherwise null, and every band method then shows or does nothing.
    VekTextView *editor = m_active && m_editor ? m_editor() : nullptr;
    return editor && editor->textObject() && editor->textStorage() ? editor : nullptr;
}

const VekRulerView *TextRulerAccessory::ruler() const
{
    // Null when the strip does not sit in a ruler, which makes textExtent answer nothing.
    return dynamic_cast<const VekRulerView *>(parentWidget());
}

std::optional<TextRulerAccessory::TextExtent> TextRulerAccessory::textExtent() const
{
    VekTextView *editor = activeEditor();
    if (!editor || !ruler())
        return std::nullopt;
    const Rect frame = editor->frame();
    // A box that grows to the right while typing ends where it ends now.
    const float width = editor->resizesHorizontally() ? frame.width() : editor->textContainer().containerSize().width;
    // Padding is kept apart from the left edge because indents are measured from inside it, while
    // tab stops are not.
    return TextExtent{frame.minX(), width, editor->textContainer().lineFragmentPadding()};
}

std::optional<double> TextRulerAccessory::positionOfTextLocation(float location) const
{
    const auto extent = textExtent();
    if (!extent)
        return std::nullopt;
    return ruler()->rulerPosition(extent->left + location);
}

std::optional<float> TextRulerAccessory::canvasXAt(double position) const
{
    const auto extent = textExtent();
    if (!extent)
        return std::nullopt;
    // Rounded to whole units: a ruler location of 153.6 with the text's left at 100 gives 54.
    return std::round(ruler()->locationAt(position) - extent->left);
}

void TextRulerAccessory::refresh()
{
    VekTextView *editor = activeEditor();
    m_style = editor ? rulerParagraphStyle(*editor) : ParagraphStyle{};
    // There is no button for natural alignment, so it shows as left.
    const TextAlignment alignment = m_style.alignment == TextAlignment::Natural ? TextAlignment::Left
                                                                                : m_style.alignment;
    // The button is checked only when it is not already checked; the blocker keeps the group
    // silent so that showing the style cannot read as a choice.
    if (QAbstractButton *button = m_alignments->button(int(alignment)); button && !button->isChecked()) {
        const QSignalBlocker blocker(m_alignments);
        button->setChecked(true);
    }
    const std::optional<float> multiple = simpleLineHeightMultiple(m_style);
    // -1 when the spacing is no simple multiple or not among the items; setting it blanks the
    // combo box.
    const int index = multiple ? m_spacing->findData(*multiple) : -1;
    if (index != m_spacing->currentIndex()) {
        const QSignalBlocker blocker(m_spacing);
        m_spacing->setCurrentIndex(index);
    }
    update();
}

std::vector<TextRulerAccessory::Marker> TextRulerAccessory::markers() const
{
    const auto extent = textExtent();
    if (!extent)
        return {};
    const auto at = [&](float x) { return ruler()->rulerPosition(extent->left + x); };
    std::vector<Marker> list;
    // Tab stops are measured from the container's left edge, indents from inside the padding: with
    // padding 5 a head indent of 20 lies at text x 25.
    for (const TextTab &tab : m_style.tabStops)
        list.push_back({MarkerKind::Tab, tab, at(tab.location)});
    list.push_back({MarkerKind::FirstLine, {}, at(extent->padding + m_style.firstLineHeadIndent)});
    list.push_back({MarkerKind::Head, {}, at(extent->padding + m_style.headIndent)});
    // A positive tail indent is measured from the left; zero or less is an offset from the right
    // edge inside the padding. For width 200 and padding 5, a tail of -10 lies at 200 - 5 - 10 =
    // 185 and a tail of 0 at 195.
    const float tail = m_style.tailIndent > 0 ? m_style.tailIndent
                                              : extent->width - extent->padding + m_style.tailIndent;
    list.push_back({MarkerKind::Tail, {}, at(tail)});
    return list;
}

void TextRulerAccessory::drawMarker(QPainter &painter, const Marker &marker, bool faded) const
{
    const QRect b = band();
    // Floor plus 0.5 puts 1-pixel lines on a pixel centre, e.g. 37.8 becomes 37.5.
    const double x = std::floor(marker.position) + 0.5;
    painter.setPen(QPen(faded ? QColor(150, 150, 150) : MarkerColour, marker.kind == MarkerKind::Tab ? 1.5 : 1));
    painter.setBrush(faded ? QColor(190, 190, 190) : QColor(90, 90, 90));
    const double middle = b.top() + BandHeight / 2.0;
    switch (marker.kind) {
    case MarkerKind::FirstLine:
        // The first-line triangle hangs from the band's top down to its middle; head and tail
        // triangles point up from its bottom to the middle, which is why a press picks markers by
        // the half it falls in.
        painter.drawPolygon(QPolygonF({QPointF(x - 4, b.top() + 1), QPointF(x + 4, b.top() + 1), QPointF(x, middle)}));
        break;
    case MarkerKind::Head:
    case MarkerKind::Tail:
        painter.drawPolygon(QPolygonF({QPointF(x - 4, b.bottom()), QPointF(x + 4, b.bottom()), QPointF(x, middle)}));
        break;
    case MarkerKind::Tab: drawTabShape(painter, marker.tab.type, x, b.bottom() - 1); break;
    }
}

void TextRulerAccessory::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), StripBackground);
    const QRect b = band();
    painter.fillRect(b, BandBackground);
    if (const auto extent = textExtent()) {
        const double left = ruler()->rulerPosition(extent->left);
        const double right = ruler()->rulerPosition(extent->left + extent->width);
        // White shows the text container's full width, from its left edge to left plus width.
        painter.fillRect(QRectF(left, b.top(), right - left, b.height()), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const Marker &marker : markers()) {
            // The dragged marker's original place is drawn faded; tab stops compare as whole
            // TextTab values, so only the dragged stop fades. A tab stop added by the press has no
            // original.
            const bool dragged = m_drag && !m_drag->isNew && m_drag->marker.kind == marker.kind
                                 && (marker.kind != MarkerKind::Tab || marker.tab == m_drag->marker.tab);
            drawMarker(painter, marker, dragged);
        }
        // The moving copy follows the mouse and disappears while a tab stop is off the band,
        // showing that release will remove it.
        if (m_drag && !m_drag->off) {
            Marker moved = m_drag->marker;
            moved.position = m_drag->position;
            drawMarker(painter, moved, false);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Pen width 0 draws a cosmetic 1-pixel line along the band's bottom edge.
    painter.setPen(QPen(QColor(150, 150, 150), 0));
    painter.drawLine(QPointF(0, b.bottom() + 0.5), QPointF(width(), b.bottom() + 0.5));
}

void TextRulerAccessory::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    const auto extent = textExtent();
    // Presses that are not left clicks, come without edited text, or fall outside the band go to
    // QWidget's default handling.
    if (event->button() != Qt::LeftButton || !extent || !band().contains(p.toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The first line's marker hangs from the band's top, the others stand on its bottom.
    const bool upper = p.y() < band().top() + BandHeight / 2.0;
    std::optional<Marker> hit;
    // Starting at GrabDistance leaves nothing hit beyond 4.5 pixels. With <=, a later marker wins
    // a tie: a tail stands after a head in markers(), so a press equally near both takes the tail.
    double nearest = GrabDistance;
    for (const Marker &marker : markers()) {
        if ((marker.kind == MarkerKind::FirstLine) != upper)
            continue;
        const double distance = std::abs(marker.position - p.x());
        if (distance <= nearest) {
            nearest = distance;
            hit = marker;
        }
    }
    if (hit) {
        m_drag = Drag{*hit, false, hit->position, false};
    } else {
        // A click on the text's width adds a tab stop of the chosen kind there.
        const std::optional<float> location = canvasXAt(p.x());
        // Location is measured from the container's left, so a click outside 0 to width adds
        // nothing and starts no drag.
        if (!location || *location < 0 || *location > extent->width)
            return;
        const TextTab tab{TextTabType(m_tabKinds->checkedId()), *location};
        m_drag = Drag{{MarkerKind::Tab, tab, p.x()}, true, p.x(), false};
    }
    update();
}

void TextRulerAccessory::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag)
        return;
    const QPointF p = event->position();
    m_drag->position = p.x();
    // Only tab stops can go off. With band top 22 and bottom 37, a stop goes when the mouse is
    // above y 12 or below y 47.
    m_drag->off = m_drag->marker.kind == MarkerKind::Tab
                  && (p.y() < band().top() - DragOffDistance || p.y() > band().bottom() + DragOffDistance);
    update();
}

void TextRulerAccessory::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag || event->button() != Qt::LeftButton)
        return;
    const Drag drag = *m_drag;
    // The drag is cleared before the edit is applied, so the repaint after apply's refresh draws
    // markers from the new style alone.
    m_drag.reset();
    if (const auto edit = editOfDrag(drag))
        apply(*edit);
    update();
}

std::optional<ParagraphEdit> TextRulerAccessory::editOfDrag(const Drag &drag) const
{
    const auto extent = textExtent();
    const std::optional<float> x = canvasXAt(drag.position);
    if (!extent || !x)
        return std::nullopt;
    ParagraphEdit edit;
    switch (drag.marker.kind) {
    case MarkerKind::Tab:
        edit.tab = drag.marker.tab;
        if (drag.isNew) {
            // A stop added by the press and dragged off again is simply dropped; a new stop's
            // location is clamped to 0 or more.
            if (drag.off)
                return std::nullopt;
            edit.kind = ParagraphEdit::Kind::AddTab;
            edit.tab.location = std::max(*x, 0.0f);
        } else if (drag.off) {
            edit.kind = ParagraphEdit::Kind::RemoveTab;
        } else {
            edit.kind = ParagraphEdit::Kind::MoveTab;
            edit.value = std::max(*x, 0.0f);
            // Moving a stop back to where it was makes no edit and so no undo step.
            if (edit.value == drag.marker.tab.location)
                return std::nullopt;
        }
        return edit;
    case MarkerKind::FirstLine:
        edit.kind = ParagraphEdit::Kind::FirstLineIndent;
        // Indents are stored relative to the padding and never negative: with padding 5, a drop at
        // x 3 gives -2, clamped to 0.
        edit.value = std::max(*x - extent->padding, 0.0f);
        return edit.value == m_style.firstLineHeadIndent ? std::nullopt : std::optional(edit);
    case MarkerKind::Head:
        edit.kind = ParagraphEdit::Kind::HeadIndent;
        edit.value = std::max(*x - extent->padding, 0.0f);
        return edit.value == m_style.headIndent ? std::nullopt : std::optional(edit);
    case MarkerKind::Tail:
        edit.kind = ParagraphEdit::Kind::TailIndent;
        // A tail measured from the right edge stays so (it follows the box's width).
        edit.value = m_style.tailIndent > 0 ? std::max(*x, 1.0f)
                                            : std::min(*x - (extent->width - extent->padding), 0.0f);
        return edit.value == m_style.tailIndent ? std::nullopt : std::optional(edit);
    }
    return std::nullopt;
}

void TextRulerAccessory::apply(const ParagraphEdit &edit)
{
    // Without an active editor nothing changes in the text, but refresh still runs to show the
    // current state.
    if (VekTextView *editor = activeEditor())
        applyParagraphEditInEditor(*editor->textObject(), *editor, edit);
    refresh();
}
