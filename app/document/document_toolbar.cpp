// The document toolbar: its items, their state and their actions.
#include "app/document/document_toolbar.h"

#include "app/document/recent_popups.h"
#include "app/document/toolbar_icons.h"
#include "app/document/vek_document_window.h"
#include "canvas/align_commands.h"
#include "canvas/page_commands.h"
#include "canvas/page_geometry.h"
#include "canvas/ui/vek_view.h"
#include "canvas/zoom_commands.h"
#include "document/vek_document.h"
#include "model/text/vek_text_view.h"
#include "model/vek_obj_format.h"
#include "model/vek_obj_text.h"
#include "panels/colour_panel.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The English text is the lookup key for the localized one.
QString localized(const char *english)
{
    return localizedString(QString::fromLatin1(english));
}

// The label and tool tip of each of the toolbar's own items.
struct OwnItem {
    // A reference to the identifier constant itself.
    const QString &identifier;
    const char *label;
    const char *toolTip;   // null: none (the page item's tip follows the page)
};

// Built once, on first use; its order is the order allowedItems() offers the own items in.
const std::vector<OwnItem> &ownItems()
{
    static const std::vector<OwnItem> items = {
        {VekDocTBItemZoom, "Zoom", "Zoom value in %."},
        {VekDocTBItemPage, "Page", nullptr},
        {VekDocTBItemPageAdd, "Add Page", "Add one page."},
        {VekDocTBItemView, "View", "Show or hide grid, control points, or control lines."},
        {VekDocTBItemAlign, "Align", "Align the selected objects."},
        {VekDocTBItemSpace, "Offset", "Offset the selected objects equally."},
        {VekDocTBItemFont, "MyFont", "Recent font names"},
        {VekDocTBItemSize, "MySize", "Recent font sizes"},
        {VekDocTBItemColor, "MyColor", "Recent colors"},
    };
    return items;
}

// Linear search; null for anything not in the table, such as separators, spaces, Colors, Print and
// Customize.
const OwnItem *ownItem(const QString &identifier)
{
    for (const OwnItem &item : ownItems())
        if (item.identifier == identifier)
            return &item;
    return nullptr;
}

// The view options in the preferences, and their built-in values.
struct ViewOption {
    const char *key;
    bool builtIn;
};
// Indexed 0 grid, 1 control points, 2 control lines: the same order as the view buttons' tags and
// applyViewStates' arguments.
constexpr ViewOption ViewOptions[] = {{"optGrid", false}, {"optPts", true}, {"optLines", true}};

// Read from the Prefs dictionary; a key never saved gives the built-in value, e.g. no "optGrid"
// gives false.
bool viewOption(int index)
{
    const PropertyList value = UserDefaults::standardUserDefaults()
                                   .dictionaryForKey(DefaultsKey::Prefs)
                                   .value(QString::fromLatin1(ViewOptions[index].key));
    return value.isAbsent() ? ViewOptions[index].builtIn : value.boolValue();
}

// A picture button; `what` says what it does, as its tool tip and its name for screen readers
// (a row of buttons shares its item's tip otherwise, which names none of them).
QToolButton *makeButton(QWidget *parent, ToolbarIcon icon, const QString &name, const char *what, int iconSide)
{
    // Called with a null parent for the Add Page button, which addItem later reparents into its
    // item box.
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(localized(what));
    button->setAccessibleName(localized(what));
    button->setIcon(toolbarIcon(icon));
    button->setIconSize(QSize(iconSide, iconSide));
    button->setAutoRaise(true);
    return button;
}

QLineEdit *makeNumberField(QWidget *parent, const QString &name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignCenter);
    // Wide enough for four digits plus 12 pixels of padding.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    return field;
}

// The platform's lenient reading of a typed number ("12abc" is 12, text 0).
int typedInteger(const QLineEdit &field)
{
    return PropertyList(field.text()).intValue();
}

// The text with its "%d" placeholders replaced by the numbers in turn.
QString withNumbers(QString text, std::initializer_list<int> numbers)
{
    // Each number fills the first "%d" still left; numbers beyond the placeholders are dropped.
    // For example "Showing page %d of %d." with {2, 5} gives "Showing page 2 of 5."
    for (int number : numbers)
        if (const int at = text.indexOf(QLatin1String("%d")); at >= 0)
            text.replace(at, 2, QString::number(number));
    return text;
}

// The item pointers are null while their item is not on the toolbar.
void setEnabledIfPresent(QWidget *widget, bool flag)
{
    if (widget)
        widget->setEnabled(flag);
}

}   // namespace

// The observers accept any sender, so fromCanvas keeps only notifications whose sender is this
// window's view. They are registered before setupToolbar builds the items they update.
DocumentToolbar::DocumentToolbar(VekDocumentWindow &window) : m_window(window)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const auto fromCanvas = [this](const Notification &n) { return n.sender == static_cast<const void *>(&view()); };
    // Keeps the page field and its tool tip on the page the view shows.
    center.addObserver(this, VekViewPageDidChangeNotification, nullptr, [this, fromCanvas](const Notification &n) {
        if (fromCanvas(n))
            updateCurrentPageInfo(view().currentPage());
    });
    // A new zoom, or a new page count.
    center.addObserver(this, VekViewFrameDidChangeNotification, nullptr, [this, fromCanvas](const Notification &n) {
        if (!fromCanvas(n))
            return;
        updateZoomInfo(view().currentZoom());
        updateCurrentPageInfo(view().currentPage());
    });
    // A new selection decides whether aligning (two or more objects) and spacing (three or more)
    // are enabled.
    center.addObserver(this, VekViewSelectionDidChangeNotification, nullptr, [this, fromCanvas](const Notification &n) {
        if (!fromCanvas(n))
            return;
        updateTBItemAlignState();
        updateTBItemSpaceState();
    });
    setupToolbar();
    // The document hands its recent fonts, sizes and colours to this toolbar until the destructor
    // clears this again.
    m_window.document().setRecentEntriesKeeper(this);
}

// Observers are removed first so that no notification reaches a toolbar being destroyed.
DocumentToolbar::~DocumentToolbar()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    m_window.document().setRecentEntriesKeeper(nullptr);
    // The QPointer gives null if the toolbar widget is already gone, and deleting null does
    // nothing.
    delete m_toolbar.data();
}

VekView &DocumentToolbar::view() const
{
    return m_window.vekView();
}

// The own items in table order, then the shared ones.
std::vector<ToolbarItemDescription> DocumentToolbar::allowedItems()
{
    std::vector<ToolbarItemDescription> items;
    for (const OwnItem &item : ownItems())
        items.push_back({item.identifier, localized(item.label)});
    items.push_back({VekTBItemShowColors, localized("Colors")});
    items.push_back({VekTBItemPrint, localized("Print")});
    items.push_back({VekTBItemCustomize, localized("Customize")});
    items.push_back({VekTBItemFlexibleSpace, localized("Flexible Space"), true});
    items.push_back({VekTBItemSpace, localized("Space"), true});
    items.push_back({VekTBItemSeparator, localized("Separator"), true});
    return items;
}

QStringList DocumentToolbar::defaultItemIdentifiers()
{
    return {VekDocTBItemZoom,   VekDocTBItemPage,       VekDocTBItemView,  VekDocTBItemAlign,
            VekTBItemSeparator, VekTBItemFlexibleSpace, VekTBItemCustomize};
}

// ---- Building ----

void DocumentToolbar::setupToolbar()
{
    // On a rebuild the old toolbar loses its observer and leaves the window; deleteLater defers
    // its deletion, so it survives this call even when the call comes from its own notification.
    if (m_toolbar) {
        NotificationCenter::defaultCenter().removeObserverNameObject(this, VekToolbarDidClosePanelNotification,
                                                                     m_toolbar.data());
        m_window.removeToolBar(m_toolbar);
        m_toolbar->deleteLater();
    }
    m_toolbar = new VekToolbar(VekDocToolbarID, &m_window);
    m_toolbar->setAllowedItems(allowedItems());
    m_toolbar->setDefaultItemIdentifiers(defaultItemIdentifiers());
    const ToolbarConfiguration configuration = m_toolbar->configuration();
    // Size mode 1 gives 24-pixel icons, any other 16. Display mode 1 puts text under icons, 3
    // shows text only, and any other mode shows icons only.
    const int iconSide = configuration.sizeMode == 1 ? 24 : 16;
    m_toolbar->setIconSize(QSize(iconSide, iconSide));
    m_toolbar->setToolButtonStyle(configuration.displayMode == 1   ? Qt::ToolButtonTextUnderIcon
                                  : configuration.displayMode == 3 ? Qt::ToolButtonTextOnly
                                                                   : Qt::ToolButtonIconOnly);
    // Items are added in the saved configuration's order.
    for (const QString &identifier : configuration.itemIdentifiers)
        addItem(identifier, configuration);
    m_window.addToolBar(Qt::TopToolBarArea, m_toolbar);
    NotificationCenter::defaultCenter().addObserver(this, VekToolbarDidClosePanelNotification, m_toolbar.data(),
                                                    [this](const Notification &) { toolbarDidClosePanel(); });
    // New widgets take the enabled state last set, since m_enabled outlives each rebuild.
    setCustomToolbarItemsEnabled(m_enabled);
}

void DocumentToolbar::addItem(const QString &identifier, const ToolbarConfiguration &configuration)
{
    if (identifier == VekTBItemSeparator) {
        m_toolbar->addSeparator();
        return;
    }
    // A flexible space takes the spare width; a plain space is a fixed 16 pixels.
    if (identifier == VekTBItemFlexibleSpace || identifier == VekTBItemSpace) {
        auto *space = new QWidget(m_toolbar);
        if (identifier == VekTBItemFlexibleSpace)
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        else
            space->setFixedWidth(16);
        m_toolbar->addWidget(space);
        return;
    }
    if (identifier == VekTBItemShowColors) {
        // The Colors action toggles the shared colour panel: it hides the panel when it is visible
        // and brings it to the front otherwise.
        m_toolbar->addAction(toolbarIcon(ToolbarIcon::ShowColors), localized("Colors"), this, [] {
            ColourPanel &panel = ColourPanel::sharedColorPanel();
            if (panel.isVisible())
                panel.hide();
            else
                panel.orderFront();
        });
        return;
    }
    if (identifier == VekTBItemPrint) {
        // Printing goes through the window's "printCommand" action rather than being started here.
        m_toolbar->addAction(toolbarIcon(ToolbarIcon::Print), localized("Print"), this,
                             [this] { m_window.performAction(QStringLiteral("printCommand"), ActionSender()); });
        return;
    }
    if (identifier == VekTBItemCustomize) {
        // The toolbar is the action's receiver, so the connection goes away together with that
        // toolbar.
        VekToolbar *toolbar = m_toolbar;
        m_toolbar->addAction(toolbarIcon(ToolbarIcon::Customize), localized("Customize"), toolbar,
                             &VekToolbar::runCustomizationPalette);
        return;
    }
    // An identifier not in the table adds nothing.
    const OwnItem *item = ownItem(identifier);
    if (!item)
        return;
    // The icon side follows the size that setupToolbar set from the configuration.
    const int iconSide = m_toolbar->iconSize().width();
    auto *box = new QWidget(m_toolbar);
    box->setObjectName(identifier);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    // Made without a parent and reparented into the box that carries the label and tool tip.
    QWidget *itemView = makeOwnItemView(identifier, iconSide);
    itemView->setParent(box);
    layout->addWidget(itemView, 0, Qt::AlignHCenter);
    // Items show their label below them unless the toolbar shows pictures only.
    if (configuration.displayMode == 1 || configuration.displayMode == 3) {
        auto *label = new QLabel(localized(item->label), box);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        label->setFont(small);
        layout->addWidget(label, 0, Qt::AlignHCenter);
    }
    if (item->toolTip)
        box->setToolTip(localized(item->toolTip));
    // Maps the identifier to its pointer field; having passed ownItem, an identifier not named
    // here can only be the colour item.
    QPointer<QWidget> *field = identifier == VekDocTBItemZoom      ? &m_zoomItem
                               : identifier == VekDocTBItemPage    ? &m_pageItem
                               : identifier == VekDocTBItemView    ? &m_viewItem
                               : identifier == VekDocTBItemAlign   ? &m_alignItem
                               : identifier == VekDocTBItemSpace   ? &m_spaceItem
                               : identifier == VekDocTBItemPageAdd ? &m_pageAddItem
                               : identifier == VekDocTBItemFont    ? &m_fontItem
                               : identifier == VekDocTBItemSize    ? &m_sizeItem
                                                                   : &m_colorItem;
    *field = box;
    m_toolbar->addWidget(box);
    // Runs after the field is set, because the update methods return early while their item's
    // pointer is null.
    toolbarWillAddItem(identifier);
}

QWidget *DocumentToolbar::makeOwnItemView(const QString &identifier, int iconSide)
{
    if (identifier == VekDocTBItemZoom)
        return makeZoomView(iconSide);
    if (identifier == VekDocTBItemPage)
        return makePageView(iconSide);
    if (identifier == VekDocTBItemPageAdd) {
        QToolButton *button = makeButton(nullptr, ToolbarIcon::AddPage, QStringLiteral("addPage"), "Add Page",
                                         iconSide);
        connect(button, &QToolButton::clicked, this, &DocumentToolbar::addPage);
        return button;
    }
    if (identifier == VekDocTBItemView) {
        // Not exclusive: grid, control points and control lines toggle independently; tags 0 to 2
        // match ViewOptions.
        m_viewButtons = new QButtonGroup(this);
        m_viewButtons->setExclusive(false);
        QWidget *row = makeButtonRow(m_viewButtons, QStringLiteral("viewOption"),
                                     {{0, ToolbarIcon::Grid, "Grid"},
                                      {1, ToolbarIcon::ControlPoints, "Control Points"},
                                      {2, ToolbarIcon::ControlLines, "Control Lines"}},
                                     true, iconSide);
        // The clicked id is ignored: every button's state is read again.
        connect(m_viewButtons, &QButtonGroup::idClicked, this, [this] { toggleViewStates(); });
        const char *const tips[] = {
            "Grid: show the grid on the pages.",
            "Control points: a selected path shows its points, and dragging a point reshapes the "
            "path (a shape just drawn shows its resize knobs until it is deselected). Off: objects "
            "show resize knobs.",
            "Control lines: show the lines from a path's points to their curve handles."};
        // These longer tips replace the short ones makeButton gave the three buttons.
        for (int tag = 0; tag < 3; ++tag)
            m_viewButtons->button(tag)->setToolTip(localizedString(QString::fromLatin1(tips[tag])));
        return row;
    }
    if (identifier == VekDocTBItemAlign) {
        m_alignButtons = new QButtonGroup(this);
        // Tags 0 to 5 reach alignObjects as the group id and become AlignEdge values.
        QWidget *row = makeButtonRow(m_alignButtons, QStringLiteral("align"),
                                     {{0, ToolbarIcon::AlignLeft, "Align Left Edges"},
                                      {1, ToolbarIcon::AlignCenterX, "Align Centers Horizontally"},
                                      {2, ToolbarIcon::AlignRight, "Align Right Edges"},
                                      {3, ToolbarIcon::AlignTop, "Align Top Edges"},
                                      {4, ToolbarIcon::AlignCenterY, "Align Centers Vertically"},
                                      {5, ToolbarIcon::AlignBottom, "Align Bottom Edges"}},
                                     false, iconSide);
        connect(m_alignButtons, &QButtonGroup::idClicked, this, &DocumentToolbar::alignObjects);
        return row;
    }
    if (identifier == VekDocTBItemSpace) {
        m_spaceButtons = new QButtonGroup(this);
        // Tag 1 spaces side by side and tag 0 one above another, as makeSameSpace tests for tag 1.
        QWidget *row = makeButtonRow(m_spaceButtons, QStringLiteral("space"),
                                     {{1, ToolbarIcon::SpaceHorizontally, "Space Equally Side by Side"},
                                      {0, ToolbarIcon::SpaceVertically, "Space Equally One Above Another"}},
                                     false, iconSide);
        connect(m_spaceButtons, &QButtonGroup::idClicked, this, &DocumentToolbar::makeSameSpace);
        return row;
    }
    if (identifier == VekDocTBItemColor) {
        m_colorPopup = new RecentColorsPopup;
        m_colorPopup->setObjectName(QStringLiteral("myColor"));
        // Colour is tag 3 of setMyFont; below, font names are 1 and sizes 2.
        connect(m_colorPopup, &QComboBox::activated, this, [this] { setMyFont(3); });
        return m_colorPopup;
    }
    const bool fonts = identifier == VekDocTBItemFont;
    auto *popup = new RecentTitlesPopup(fonts ? RecentTitlesPopup::Kind::FontNames
                                              : RecentTitlesPopup::Kind::FontSizes);
    popup->setObjectName(fonts ? QStringLiteral("myFont") : QStringLiteral("mySize"));
    (fonts ? m_fontPopup : m_sizePopup) = popup;
    connect(popup, &QComboBox::activated, this, [this, fonts] { setMyFont(fonts ? 1 : 2); });
    return popup;
}

namespace {

// A number field between a step-back and a step-forward button, as the zoom and the page
// items show them.
struct StepButton {
    ToolbarIcon icon;
    QString name;
    const char *what;
};

// The caller's pointer members are set here, so they point into the returned row.
QWidget *makeStepperRow(int iconSide, const StepButton &back, const QString &fieldName, const StepButton &forward,
                        QPointer<QToolButton> &backButton, QPointer<QLineEdit> &field,
                        QPointer<QToolButton> &forwardButton)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    backButton = makeButton(row, back.icon, back.name, back.what, iconSide);
    field = makeNumberField(row, fieldName);
    forwardButton = makeButton(row, forward.icon, forward.name, forward.what, iconSide);
    for (QWidget *part : {static_cast<QWidget *>(backButton.data()), static_cast<QWidget *>(field.data()),
                          static_cast<QWidget *>(forwardButton.data())})
        layout->addWidget(part);
    return row;
}

}   // namespace

QWidget *DocumentToolbar::makeZoomView(int iconSide)
{
    QWidget *row = makeStepperRow(
        iconSide, {ToolbarIcon::ZoomOut, QStringLiteral("zoomOut"), "Zoom Out"}, QStringLiteral("zoomField"),
        {ToolbarIcon::ZoomIn, QStringLiteral("zoomIn"), "Zoom In"}, m_zoomOut, m_zoomField, m_zoomIn);
    connect(m_zoomOut, &QToolButton::clicked, this, &DocumentToolbar::zoomOut);
    connect(m_zoomIn, &QToolButton::clicked, this, &DocumentToolbar::zoomIn);
    QLineEdit *field = m_zoomField;
    field->setAccessibleName(localized("Zoom"));
    // The typed text is read leniently, e.g. "150%" zooms to 150.
    connect(field, &QLineEdit::returnPressed, this, [this, field] { zoom(typedInteger(*field)); });
    return row;
}

QWidget *DocumentToolbar::makePageView(int iconSide)
{
    QWidget *row = makeStepperRow(
        iconSide, {ToolbarIcon::PreviousPage, QStringLiteral("previousPage"), "Previous Page"},
        QStringLiteral("pageField"), {ToolbarIcon::NextPage, QStringLiteral("nextPage"), "Next Page"}, m_previousPage,
        m_pageField, m_nextPage);
    connect(m_previousPage, &QToolButton::clicked, this, &DocumentToolbar::previousPage);
    connect(m_nextPage, &QToolButton::clicked, this, &DocumentToolbar::nextPage);
    QLineEdit *field = m_pageField;
    field->setAccessibleName(localized("Page"));
    // Like the zoom field, Return reads the number leniently and goes to that page.
    connect(field, &QLineEdit::returnPressed, this, [this, field] { gotoPage(typedInteger(*field)); });
    return row;
}

// Each tag becomes both the button's group id and its name suffix, e.g. "align3".
QWidget *DocumentToolbar::makeButtonRow(QButtonGroup *group, const QString &namePrefix,
                                        const std::vector<RowButton> &buttons, bool checkable, int iconSide)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto &[tag, icon, what] : buttons) {
        QToolButton *button = makeButton(row, icon, namePrefix + QString::number(tag), what, iconSide);
        button->setCheckable(checkable);
        group->addButton(button, tag);
        layout->addWidget(button);
    }
    return row;
}

// Brings a newly added item up to date with the view. The view item also reads the saved options,
// checks its buttons and applies them to the canvas, so the canvas follows the preferences
// whenever the view item is built.
void DocumentToolbar::toolbarWillAddItem(const QString &identifier)
{
    if (identifier == VekDocTBItemPage)
        updateCurrentPageInfo(view().currentPage());
    else if (identifier == VekDocTBItemZoom)
        updateZoomInfo(view().currentZoom());
    else if (identifier == VekDocTBItemView && m_viewButtons) {
        bool states[3];
        for (int i = 0; i < 3; ++i) {
            states[i] = viewOption(i);
            m_viewButtons->button(i)->setChecked(states[i]);
        }
        applyViewStates(states[0], states[1], states[2]);
    } else if (identifier == VekDocTBItemAlign)
        updateTBItemAlignState();
    else if (identifier == VekDocTBItemSpace)
        updateTBItemSpaceState();
    else if (identifier == VekDocTBItemFont && m_fontPopup)
        m_fontPopup->updateWith(QString());
    else if (identifier == VekDocTBItemSize && m_sizePopup)
        m_sizePopup->updateWith(QString());
    else if (identifier == VekDocTBItemColor && m_colorPopup)
        m_colorPopup->updateWith(std::nullopt);
}

// The whole toolbar is rebuilt after the customization panel closes, and the window's frame from
// before is put back.
void DocumentToolbar::toolbarDidClosePanel()
{
    const QRect frame = m_window.geometry();
    setupToolbar();
    m_window.setGeometry(frame);
}

// ---- Item state ----

void DocumentToolbar::updateCurrentPageInfo(int page)
{
    // With 5 pages, page 5 disables Next and page 1 disables Previous; with one page, the field
    // and both buttons are disabled.
    if (!m_pageItem || !m_pageField)
        return;
    const int pages = m_window.document().numberOfPages();
    m_pageField->setText(QString::number(page));
    m_pageItem->setToolTip(withNumbers(localized("Showing page %d of %d."), {page, pages}));
    const bool enabled = m_enabled && pages > 1;
    m_pageField->setEnabled(enabled);
    m_previousPage->setEnabled(enabled && page > 1);
    m_nextPage->setEnabled(enabled && page < pages);
}

void DocumentToolbar::updateZoomInfo(int zoom)
{
    if (!m_zoomItem || !m_zoomField)
        return;
    m_zoomField->setText(QString::number(zoom));
    m_zoomField->setEnabled(m_enabled);
    // The stepper buttons are disabled at the zoom limits.
    m_zoomOut->setEnabled(m_enabled && zoom > MinimumZoom);
    m_zoomIn->setEnabled(m_enabled && zoom < MaximumZoom);
}

void DocumentToolbar::updateTBItemAlignState()
{
    setEnabledIfPresent(m_alignItem, m_enabled && view().selectedObjects().size() > 1);
}

void DocumentToolbar::updateTBItemSpaceState()
{
    setEnabledIfPresent(m_spaceItem, m_enabled && view().selectedObjects().size() > 2);
}

// The flag is kept for later updates and rebuilds; the page, zoom, align and space items then
// recompute their own states from it.
void DocumentToolbar::setCustomToolbarItemsEnabled(bool flag)
{
    m_enabled = flag;
    for (QWidget *item : {m_viewItem.data(), m_fontItem.data(), m_sizeItem.data(), m_colorItem.data()})
        setEnabledIfPresent(item, flag);
    updateTBItemAlignState();
    updateTBItemSpaceState();
    updateZoomInfo(view().currentZoom());
    updateCurrentPageInfo(view().currentPage());
}

// ---- The recent pop-ups ----

void DocumentToolbar::updateMyColorWith(const Color &color)
{
    if (m_colorPopup)
        m_colorPopup->updateWith(color);
}

void DocumentToolbar::updateMyFontWith(const QString &fontName)
{
    // Empty font names and sizes that are not above zero leave the pop-ups as they are.
    if (m_fontPopup && !fontName.isEmpty())
        m_fontPopup->updateWith(fontName);
}

void DocumentToolbar::updateMySizeWith(float size)
{
    if (m_sizePopup && size > 0)
        m_sizePopup->updateWith(RecentTitlesPopup::titleForSize(size));
}

// ---- Actions ----

void DocumentToolbar::zoomIn()
{
    // The :: prefix calls the free command, not this member of the same name.
    CanvasCommandContext context = view().commandContext();
    ::zoomIn(context);
}

void DocumentToolbar::zoomOut()
{
    CanvasCommandContext context = view().commandContext();
    ::zoomOut(context);
}

void DocumentToolbar::zoom(int percent)
{
    CanvasCommandContext context = view().commandContext();
    zoomTo(context, percent);
    // A value out of range shows the one applied.
    updateZoomInfo(view().currentZoom());
}

void DocumentToolbar::previousPage()
{
    view().setCurrentPageTo(view().currentPage() - 1);
}

void DocumentToolbar::nextPage()
{
    view().setCurrentPageTo(view().currentPage() + 1);
}

void DocumentToolbar::gotoPage(int page)
{
    view().setCurrentPageTo(page);
    // A number beyond the pages shows the page the canvas went to.
    updateCurrentPageInfo(view().currentPage());
}

// Reads all three buttons, applies them, and saves them into the Prefs dictionary, making a new
// dictionary when none is stored.
void DocumentToolbar::toggleViewStates()
{
    if (!m_viewButtons)
        return;
    bool states[3];
    for (int i = 0; i < 3; ++i)
        states[i] = m_viewButtons->button(i)->isChecked();
    applyViewStates(states[0], states[1], states[2]);
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.updateObjectForKey(DefaultsKey::Prefs, [&states](PropertyList &prefs) {
        if (!prefs.isDictionary())
            prefs = PropertyList::dictionary();
        for (int i = 0; i < 3; ++i)
            prefs.insert(QString::fromLatin1(ViewOptions[i].key), PropertyList::fromBool(states[i]));
    });
    defaults.synchronize();
}

// Cursor rects are reset only when the control-point setting actually changes.
void DocumentToolbar::applyViewStates(bool grid, bool points, bool lines)
{
    VekView &canvas = view();
    canvas.setGridDraw(grid);
    canvas.setDrawControlLines(lines);
    if (canvas.shouldDrawControlPoints() != points) {
        canvas.setDrawControlPoints(points);
        canvas.resetCursorRects();
    }
    canvas.display();
}

void DocumentToolbar::alignObjects(int tag)
{
    // Tags outside 0 to 5 are ignored.
    if (tag < 0 || tag > 5)
        return;
    CanvasCommandContext context = view().commandContext();
    alignSelection(context, AlignEdge(tag));
    view().display();
}

void DocumentToolbar::makeSameSpace(int tag)
{
    CanvasCommandContext context = view().commandContext();
    // Fewer than three selected objects do nothing, as the item's own enabling requires.
    if (context.selection.size() <= 2)
        return;
    if (tag == 1)
        makeHorizontallyEqualOffset(context);
    else
        makeVerticallyEqualOffset(context);
    view().display();
}

void DocumentToolbar::addPage()
{
    CanvasCommandContext context = view().commandContext();
    ::addPage(context);
}

// Tag 1 applies the font pop-up's name, 2 the size pop-up's title and 3 the colour pop-up's
// colour. No title and no colour means nothing to apply.
void DocumentToolbar::setMyFont(int tag)
{
    QString title;
    std::optional<Color> color;
    if (tag == 1 && m_fontPopup)
        title = m_fontPopup->currentText();
    else if (tag == 2 && m_sizePopup)
        title = m_sizePopup->currentText();
    else if (tag == 3 && m_colorPopup)
        color = m_colorPopup->selectedColor();
    if (title.isEmpty() && !color)
        return;
    // Parsed leniently, e.g. "12" gives 12; this size is used only for tag 2.
    const float size = PropertyList(title).floatValue();

    VekView &canvas = view();
    const std::shared_ptr<VekObject> editing = canvas.editingObject();
    auto *editor = dynamic_cast<VekTextView *>(canvas.editorView());
    // A non-empty selection in the text being edited takes the change for that range alone; tag 3
    // here colours the whole edited object. An empty selection falls through to the selected
    // objects.
    if (editing && editor && !editor->selectedRange().isEmpty()) {
        const TextRange range = editor->selectedRange();
        auto *text = dynamic_cast<VekObjText *>(editing.get());
        if (tag == 1 && text)
            text->setFontNameEditorRange(title, *editor, range);
        else if (tag == 2 && text && size > 0)
            text->setFontSize(size, *editor, range);
        else if (tag == 3)
            editing->setStrokeColor(color);
        return;
    }
    for (const std::shared_ptr<VekObject> &object : canvas.selectedObjects()) {
        // Fonts and sizes go only to text and format objects; colour also goes to any object that
        // can draw a stroke.
        const bool showsText = dynamic_cast<VekObjText *>(object.get()) || dynamic_cast<VekObjFormat *>(object.get());
        if (tag == 1 && showsText)
            object->setFontNameSize(title, 0);
        else if (tag == 2 && showsText && size > 0)
            object->setFontNameSize(QString(), size);
        else if (tag == 3 && (showsText || object->canDrawStroke()))
            object->setStrokeColor(color);
    }
    canvas.display();
}
