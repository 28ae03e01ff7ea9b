// The tool palette and its satellite panels.
#include "app/tool_controller.h"

#include "app/document/document_shell_services.h"
#include "app/object_sets/object_set_palette.h"
#include "app/preferences.h"
#include "panels/colour_panel.h"
#include "panels/colour_panel_accessory.h"
#include "panels/format_options_panel.h"
#include "panels/table_options_panel.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"
#include "toolkit/ui/accessible_names.h"
#include "toolkit/ui/inked_icons.h"
#include "toolkit/ui/panel_placement.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed by the tool's number, which is also its button's id; both arrays must keep VekToolCount
// entries in VekTool order.
const char *const ToolNames[] = {
    "Arrow", "Object", "Free-hand", "Point pen", "Contour", "Marker", "Text", "Page number and date", "Table"};
// The buttons' icons are SVG resources (font characters would depend on the installed
// fonts, which lack some of them), inked in the palette's colours.
const char *const ToolIcons[] = {"arrow",  "object", "freehand",    "point-pen", "contour",
                                 "marker", "text",   "page-number", "table"};
// These sizes serve both as the buttons' icon sizes and as the size the SVGs are inked at.
const QSize ToolIconSize(22, 22);
const QSize MenuIconSize(18, 18);

// For example, "arrow" gives ":/tools/arrow.svg"; the menu button uses "menu".
QString toolIconResource(const char *name)
{
    return QStringLiteral(":/tools/%1.svg").arg(QLatin1String(name));
}

}   // namespace

VekToolController::VekToolController(VekPreferences &preferences, UserDefaults &defaults, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_preferences(preferences)
{
    setWindowTitle(localizedString(QStringLiteral("Tools")));
    placeBesideDocument(*this, QStringLiteral("Tools"), PanelSide::Left);
    // Showing the palette leaves keyboard focus with the document window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The palette is never the active window (it shows without activating): its buttons tell
    // what they are all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolButtons = new QButtonGroup(this);
    // Checking one button unchecks the previous one, so once selectRow has run, checkedId names
    // exactly one tool.
    m_toolButtons->setExclusive(true);
    for (int tool = 0; tool < VekToolCount; ++tool) {
        auto *button = new QToolButton(this);
        button->setIconSize(ToolIconSize);
        button->setToolTip(localizedString(QString::fromLatin1(ToolNames[tool])));
        button->setAccessibleName(button->toolTip());
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(32, 28);
        layout->addWidget(button);
        m_toolButtons->addButton(button, tool);
    }
    // Only checks the Arrow button. selectToolAction and postToolChange would use m_gridOptPanel,
    // which is still null at this point.
    selectRow(VekTool::Arrow);
    // The application's menus stay reachable when no document window is open.
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    m_menuButton->setIconSize(MenuIconSize);
    m_menuButton->setToolTip(localizedString(QStringLiteral("Menu")));
    m_menuButton->setAccessibleName(m_menuButton->toolTip());
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    m_menuButton->setFixedSize(32, 22);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    // Disabled until setMenu hands it a menu.
    m_menuButton->setEnabled(false);
    layout->addWidget(m_menuButton);
    // idClicked comes only from clicks, not from setChecked, so selectRow never runs
    // selectToolAction.
    connect(m_toolButtons, &QButtonGroup::idClicked, this, [this] { selectToolAction(); });
    // Fixed to the layout's size hint, so the palette cannot be resized.
    setFixedSize(layout->sizeHint());
    inkIcons();

    buildShapePanel();
    m_formatOptPanel = new FormatOptionsPanel(defaults, this);
    m_gridOptPanel = new TableOptionsPanel(this);
    // Both option panels show without taking focus and report their Close events to eventFilter.
    for (QWidget *panel : std::initializer_list<QWidget *>{m_formatOptPanel, m_gridOptPanel}) {
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->installEventFilter(this);
    }
    // The field tool's cursor shows the example of the field it would make.
    connect(m_formatOptPanel, &FormatOptionsPanel::exampleChanged, this, &VekToolController::rebuildFormatCursor);
}

VekToolController::~VekToolController() = default;

void VekToolController::inkIcons()
{
    // Called from the constructor and on every palette change, so the icons follow the current
    // colours.
    for (int tool = 0; tool < VekToolCount; ++tool)
        m_toolButtons->button(tool)->setIcon(inkedSvgIcon(toolIconResource(ToolIcons[tool]), palette(), ToolIconSize));
    m_menuButton->setIcon(inkedSvgIcon(toolIconResource("menu"), palette(), MenuIconSize));
}

void VekToolController::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        inkIcons();
    QWidget::changeEvent(event);
}

// The shape panel: the set's name (typed to switch, create or rename), the button that
// deletes the set, and the palette of the set's items.
void VekToolController::buildShapePanel()
{
    m_shapePanel = new QWidget(this, Qt::Tool);
    m_shapePanel->setObjectName(QStringLiteral("shapePanel"));
    m_shapePanel->setWindowTitle(localizedString(QStringLiteral("Objects")));
    placeBesideDocument(*m_shapePanel, QStringLiteral("Objects"));
    m_shapePanel->setAttribute(Qt::WA_ShowWithoutActivating);
    m_shapePanel->installEventFilter(this);
    auto *layout = new QVBoxLayout(m_shapePanel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *row = new QHBoxLayout;
    m_setSelection = new QComboBox(m_shapePanel);
    m_setSelection->setObjectName(QStringLiteral("setSelection"));
    // With NoInsert the box never adds typed text as an item on its own; the text is left to
    // VekObjMatrix, which receives the box.
    m_setSelection->setEditable(true);
    m_setSelection->setAccessibleName(localizedString(QStringLiteral("Object Set")));
    nameEditableField(*m_setSelection);
    m_setSelection->setInsertPolicy(QComboBox::NoInsert);
    row->addWidget(m_setSelection, 1);
    auto *deleteButton = new QToolButton(m_shapePanel);
    deleteButton->setObjectName(QStringLiteral("deleteSet"));
    deleteButton->setText(QStringLiteral("−"));
    deleteButton->setToolTip(localizedString(QStringLiteral("Delete Set")));
    row->addWidget(deleteButton);
    layout->addLayout(row);
    m_objMatrix = new VekObjMatrix(m_preferences, *m_setSelection, m_shapePanel);
    // The minimum fits five cells across plus 20 and six cells down.
    m_objMatrix->setMinimumSize(VekObjMatrix::CellPitch * 5 + 20, VekObjMatrix::CellPitch * 6);
    layout->addWidget(m_objMatrix, 1);
    // When the palette activates, the whole panel comes forward through showShapePanelToDragIn.
    m_objMatrix->setActivationHandler([this] { showShapePanelToDragIn(); });
    // Goes through objectMatrix() rather than m_objMatrix, so the palette is set up before
    // deleteSet runs.
    connect(deleteButton, &QToolButton::clicked, m_objMatrix, [this] { objectMatrix().deleteSet(); });
}

VekObjMatrix &VekToolController::objectMatrix()
{
    // The palette is set up lazily, on its first request through this accessor.
    if (!m_objMatrix->isSetUp())
        m_objMatrix->setupObjMatrix();
    return *m_objMatrix;
}

std::vector<std::shared_ptr<VekObject>> VekToolController::selectedObjects() const
{
    // Does not trigger the setup; before it, the result is an empty list.
    return m_objMatrix->isSetUp() ? m_objMatrix->selectedObjects() : std::vector<std::shared_ptr<VekObject>>{};
}

void VekToolController::setupColorPanelAccessory()
{
    // Created only once; later calls keep the accessory the colour panel already holds.
    if (m_colourAccessory)
        return;
    m_colourAccessory = new ColourPanelAccessory;
    ColourPanel::sharedColorPanel().setAccessoryView(m_colourAccessory);
}

void VekToolController::showShapePanelToDragIn()
{
    // Shows the panel only if hidden, always raises it, and gives the palette focus so it can take
    // the drop.
    if (!m_shapePanel->isVisible())
        m_shapePanel->show();
    m_shapePanel->raise();
    m_objMatrix->setFocus();
}

// Closing a satellite panel by its close box goes back to the arrow.
bool VekToolController::eventFilter(QObject *watched, QEvent *event)
{
    // A Close event from any of the three satellite panels selects the arrow. The event is still
    // passed on, so the panel closes. hideOptionPanels uses hide(), which sends no Close event, so
    // hiding from code keeps the tool.
    if (event->type() == QEvent::Close
        && (watched == m_shapePanel || watched == m_formatOptPanel || watched == m_gridOptPanel))
        selectArrowTool();
    return QWidget::eventFilter(watched, event);
}

void VekToolController::setMenu(QMenu *menu)
{
    m_menuButton->setMenu(menu);
    // A null menu disables the button again.
    m_menuButton->setEnabled(menu != nullptr);
}

// A tool's button has the tool's number as its id in the group.
VekTool VekToolController::selectedTool() const
{
    // checkedId is -1 when no button is checked; that, or any number vekToolFromNumber rejects,
    // falls back to Arrow.
    return vekToolFromNumber(m_toolButtons->checkedId()).value_or(VekTool::Arrow);
}

void VekToolController::selectRow(VekTool tool)
{
    // The exclusive group unchecks the previous button; no idClicked is emitted, so nothing else
    // runs.
    m_toolButtons->button(int(tool))->setChecked(true);
}

void VekToolController::selectTool(VekTool tool)
{
    // Re-selecting the current tool does nothing, so open panels stay as they are.
    if (tool == selectedTool())
        return;
    selectRow(tool);
    selectToolAction();
}

void VekToolController::selectToolAction()
{
    m_gridOptPanel->setSelectedTool(selectedTool());
    switch (selectedTool()) {
    case VekTool::Field:
        // Settings for new fields (a field being edited has ended its editing by now).
        if (!m_formatOptPanel->isVisible())
            m_formatOptPanel->optionPanelFormat(nullptr, false);
        break;
    case VekTool::Table:
        // Settings for new tables: the counts, colour and lines are enabled, the cell
        // controls are not.
        if (!m_gridOptPanel->isVisible()) {
            // Null with -1 and -1 means no table and no cell.
            m_gridOptPanel->setGridOutlets(nullptr, -1, -1);
            m_gridOptPanel->show();
        }
        break;
    case VekTool::Shape:
        // Called for its setup side effect, so the palette is ready before the panel shows.
        objectMatrix();
        m_shapePanel->show();
        break;
    // Every other tool, Arrow included, hides all three panels.
    default: hideOptionPanels(); break;
    }
    postToolChange();
}

void VekToolController::selectArrowTool()
{
    // Nothing is posted when the arrow is already selected; the satellite panels are left
    // untouched.
    if (selectedTool() != VekTool::Arrow) {
        selectRow(VekTool::Arrow);
        postToolChange();
    }
}

void VekToolController::selectObjectTool()
{
    if (selectedTool() != VekTool::Shape) {
        selectRow(VekTool::Shape);
        postToolChange();
    }
}

void VekToolController::selectPointPenTool()
{
    if (selectedTool() != VekTool::PointPen) {
        selectRow(VekTool::PointPen);
        postToolChange();
    }
}

void VekToolController::postToolChange()
{
    m_gridOptPanel->setSelectedTool(selectedTool());
    NotificationCenter::defaultCenter().postNotificationName(VekSelectedToolDidChangeNotification, this);
}

void VekToolController::setMarkerColorNumber(int number)
{
    if (number == m_markerColorNumber)
        return;
    // For example, 0 becomes 1 and 7 becomes 5.
    m_markerColorNumber = std::clamp(number, 1, 5);
    rebuildMarkCursor();
}

void VekToolController::setMarkerThickness(float thickness)
{
    if (thickness == m_markerThickness)
        return;
    // For example, 0.2 becomes 0.5.
    m_markerThickness = std::max(thickness, 0.5f);
    rebuildMarkCursor();
}

void VekToolController::rebuildMarkCursor()
{
    // Without a built mark cursor there is nothing to update; cursorForSelectedTool passes the
    // current number and thickness to markCursor anyway.
    if (!m_cursors.hasMarkCursor())
        return;
    m_cursors.updateMarkCursor(m_preferences.markerColor(m_markerColorNumber), m_markerThickness);
    // Documents are told only when the marker is the selected tool, since only then does the
    // canvas show this cursor.
    if (selectedTool() == VekTool::Marker)
        NotificationCenter::defaultCenter().postNotificationName(VekSelectedToolCursorDidChangeNotification, this);
}

void VekToolController::rebuildFormatCursor()
{
    // Rebuilt from the panel's current example each time that example changes.
    m_cursors.formatCursor(true, m_formatOptPanel->selectedFormatExample());
    if (selectedTool() == VekTool::Field)
        NotificationCenter::defaultCenter().postNotificationName(VekSelectedToolCursorDidChangeNotification, this);
}

std::optional<VekTool> VekToolController::visibleToolOption() const
{
    // Checked in this order, so when several panels are visible, the shape panel wins.
    if (m_shapePanel->isVisible())
        return VekTool::Shape;
    if (m_formatOptPanel->isVisible())
        return VekTool::Field;
    if (m_gridOptPanel->isVisible())
        return VekTool::Table;
    return std::nullopt;
}

void VekToolController::hideOptionPanels()
{
    // Only visible panels are hidden; hide() sends no Close event, so eventFilter does not switch
    // to the arrow.
    for (QWidget *panel : std::initializer_list<QWidget *>{m_gridOptPanel, m_formatOptPanel, m_shapePanel})
        if (panel->isVisible())
            panel->hide();
}

QCursor VekToolController::cursorForSelectedTool()
{
    switch (selectedTool()) {
    case VekTool::Freehand: return m_cursors.cursor(ToolCursors::Kind::Pen);
    // The colour is read from the preferences on each call, so a changed "cwCtrlPtC" shows the
    // next time the cursor is asked for.
    case VekTool::PointPen: return m_cursors.pointCursor(m_preferences.colorForKey(QStringLiteral("cwCtrlPtC")));
    case VekTool::Contour: return QCursor(Qt::CrossCursor);
    case VekTool::Marker:
        return m_cursors.markCursor(m_preferences.markerColor(m_markerColorNumber), m_markerThickness);
    case VekTool::Text: return QCursor(Qt::IBeamCursor);
    case VekTool::Field: return m_cursors.formatCursor(false, m_formatOptPanel->selectedFormatExample());
    case VekTool::Shape:
    case VekTool::Table: return QCursor(Qt::CrossCursor);
    // Arrow falls through to the arrow cursor, as does any value the switch does not list.
    case VekTool::Arrow: break;
    }
    return QCursor(Qt::ArrowCursor);
}
