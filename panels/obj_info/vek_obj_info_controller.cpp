// The inspector's life: the shared panel, its first display, what it observes, the
// selection it works on, and the screen pick of its four colour wells.
#include "panels/obj_info/vek_obj_info_controller.h"

#include "canvas/canvas_notifications.h"
#include "document/vek_document.h"
#include "model/object_change_observing.h"
#include "model/services/shell_services.h"
#include "model/vek_object.h"
#include "panels/colour_well.h"
#include "panels/filters/vek_if_controller.h"
#include "panels/label_names.h"
#include "panels/panel_canvas.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/undo_manager.h"
#include "toolkit/ui/panel_placement.h"

#include <QPushButton>

namespace {

// Keeps one shared inspector window, created on first request, and sets it up lazily.
// prepareForFirstDisplay builds the controls and menus, then registers the observers that refresh
// the window. Those observers ignore events while m_firstDisplay is set or the window is hidden,
// and the object-change observer also ignores them while the panel's own edits have m_refreshing
// set. currentObject and selection ask the main panel canvas afresh on each call. togglePickColor
// starts a screen colour pick for one of four wells, and a second press ends it and applies the
// colour.
VekObjInfoController *sharedInstance = nullptr;

}   // namespace

VekObjInfoController &VekObjInfoController::sharedObjInfoController()
{
    // Created on the first call. The destructor clears the pointer, so a later call makes a new
    // controller and sharedObjInfoControllerExists turns false in between.
    if (!sharedInstance)
        sharedInstance = new VekObjInfoController;
    return *sharedInstance;
}

bool VekObjInfoController::sharedObjInfoControllerExists()
{
    return sharedInstance != nullptr;
}

VekObjInfoController::VekObjInfoController() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ObjInfoPanel"));
    setWindowTitle(localizedString(QStringLiteral("Object Info")));
    placeBesideDocument(*this, QStringLiteral("ObjectInfo"));
}

VekObjInfoController::~VekObjInfoController()
{
    // Observers are removed, and a colour pick this panel owns is ended, before sharedInstance is
    // cleared.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (pickColorOwner() == this)
        endScreenColourPick(this);
    sharedInstance = nullptr;
}

void VekObjInfoController::prepareForFirstDisplay()
{
    // Controls are built first, because the naming, menu and preset steps that follow work on
    // them. Observers are registered last, once everything they refresh exists.
    buildControls();
    nameControlsByTheirLabels(*this);
    setupDashAndPatternMenus();
    setupGradientTypes();
    updateEffectParameters();
    loadGradientPresets();
    setupUserPrefs();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, VekViewSelectionDidChangeNotification, nullptr,
                       [this](const Notification &) { selectionChanged(); });
    center.addObserver(this, VekViewCurrentObjectDidChangeNotification, nullptr,
                       [this](const Notification &) { selectionChanged(); });
    observeObjectChanges(this, [this](const ChangedObjects &changed) { objectChanged(changed); });
    center.addObserver(this, VekObjectPathDidChangeNotification, nullptr,
                       [this](const Notification &n) { objectPathChanged(n.sender); });
    center.addObserver(this, VekObjectPathSelectionDidChangeNotification, nullptr,
                       [this](const Notification &n) { objectPathSelectionChanged(n.sender); });
    center.addObserver(this, VekRulerUnitDidChangeNotification, nullptr,
                       [this](const Notification &) { updateLocSizeInfo(); });
}

std::shared_ptr<VekObject> VekObjInfoController::currentObject()
{
    // The canvas is cached in m_canvas on each call. The canvas's current object is preferred;
    // otherwise the first selected object is used, and null is returned when neither exists.
    m_canvas = mainPanelCanvas();
    if (!m_canvas)
        return nullptr;
    if (auto current = m_canvas->currentObject())
        return current;
    const auto selected = m_canvas->selectedObjects();
    return selected.empty() ? nullptr : selected.front();
}

std::vector<std::shared_ptr<VekObject>> VekObjInfoController::selection() const
{
    PanelCanvas *canvas = mainPanelCanvas();
    // Without a main canvas the selection is empty, so the edit functions that check it do
    // nothing.
    return canvas ? canvas->selectedObjects() : std::vector<std::shared_ptr<VekObject>>();
}

void VekObjInfoController::nameUndo(const QString &name)
{
    // The name is localized. Without a canvas or an undo manager nothing is named.
    if (PanelCanvas *canvas = mainPanelCanvas())
        if (UndoManager *undo = canvas->document().undoManager())
            undo->setActionName(localizedString(name));
}

MeasurementUnit VekObjInfoController::selectedUnit() const
{
    return shellServices().selectedUnit();
}

void VekObjInfoController::showWindow()
{
    updateInfo();
    show();
    raise();
}

void VekObjInfoController::closePanels()
{
    // The filter panel is hidden as well, and m_canvas is dropped so no stale canvas is kept.
    if (VekIFController::sharedIFControllerExists() && VekIFController::sharedIFController().isVisible())
        VekIFController::sharedIFController().hide();
    if (isVisible())
        hide();
    m_canvas = nullptr;
}

void VekObjInfoController::mainWindowChanged()
{
    if (m_firstDisplay)
        return;
    // When the last document window goes away, the panels close instead of showing empty values.
    if (!mainPanelCanvas()) {
        closePanels();
        return;
    }
    if (isVisible())
        updateInfo();
}

PropertyList VekObjInfoController::dashInfoFor(int number)
{
    // The table is built with the controls; a path may ask before the panel was ever shown.
    if (m_firstDisplay) {
        m_firstDisplay = false;
        prepareForFirstDisplay();
    }
    return m_dashes.infoFor(number);
}

// ---- Observation ----

void VekObjInfoController::selectionChanged()
{
    if (m_firstDisplay || !isVisible())
        return;
    updateInfo();
}

void VekObjInfoController::objectChanged(const std::function<bool(const VekObject *)> &changed)
{
    if (m_firstDisplay || !isVisible() || m_refreshing)
        return;
    // The panel refreshes only when the current object is among the changed ones. Changes to other
    // selected objects alone do not refresh it.
    if (const auto current = currentObject(); current && changed(current.get()))
        updateInfo();
}

void VekObjInfoController::objectPathChanged(const void *sender)
{
    if (m_firstDisplay || !isVisible())
        return;
    // The sender is compared by address with the current object, so point-table updates follow
    // only that object.
    if (const auto current = currentObject(); current && current.get() == sender)
        updatePointTable(current);
}

void VekObjInfoController::objectPathSelectionChanged(const void *sender)
{
    if (m_firstDisplay || !isVisible())
        return;
    if (const auto current = currentObject(); current && current.get() == sender)
        selectRowOfElementAndPoint(current->selectedElementIndex(), current->selectedPointIndex());
}

// ---- Screen pick ----

void VekObjInfoController::togglePickColor(QObject *sender)
{
    QPushButton *const buttons[] = {strokePickButton, fillPickButton, textOutlinePickButton, tintPickButton};
    // A second press while this panel owns the pick ends it, unchecks all four buttons and applies
    // the colour to the well it returns, if there is one.
    if (pickColorOwner() == this) {
        ColourWell *well = endScreenColourPick(this);
        for (QPushButton *b : buttons)
            b->setChecked(false);
        m_pickTarget = nullptr;
        if (well)
            changeObjectColor(well);
        return;
    }
    // A pick owned by another panel is left alone, and this press does nothing.
    if (pickColorOwner())
        return;
    ColourWell *const wells[] = {strokeColorWell, fillColorWell, textOutlineColorWell, tintColorWell};
    // buttons and wells are paired by index. If the pick cannot start, the button and the target
    // are reset.
    for (int i = 0; i < 4; ++i)
        if (sender == buttons[i]) {
            m_pickTarget = wells[i];
            buttons[i]->setChecked(true);
            if (!beginScreenColourPick(this, wells[i])) {
                buttons[i]->setChecked(false);
                m_pickTarget = nullptr;
            }
        }
}
