// The shadow panel: loading a level's values, writing the controls' values to the document
// or to its selected objects, reset and save as default, and the screen pick of the colour.
#include "panels/shadow/vek_shadow_controller.h"

#include "document/vek_document.h"
#include "model/object_change_observing.h"
#include "model/services/panel_services.h"
#include "model/vek_object.h"
#include "panels/colour_panel.h"
#include "panels/colour_well.h"
#include "panels/float_slider.h"
#include "panels/panel_canvas.h"
#include "panels/shadow/shadow_values.h"
#include "panels/shadow/vek_shadow_view.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/undo_manager.h"
#include "platform/foundation/user_defaults.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

// Made on the first call to sharedShadowController; sharedShadowControllerExists only reads it, so
// asking whether the panel exists never creates it.
VekShadowController *sharedInstance = nullptr;

// Upper end of the blur slider's range, which runs from 0 to 20.
constexpr float MaximumBlur = 20;

QString floatText(float value)
{
    // Used wherever the fields show a value as a decimal rather than as a whole number.
    return formatFloat(value);
}

}   // namespace

VekShadowController &VekShadowController::sharedShadowController()
{
    // The panel is made lazily, on the first request, and the same instance is returned after
    // that.
    if (!sharedInstance)
        sharedInstance = new VekShadowController;
    return *sharedInstance;
}

bool VekShadowController::sharedShadowControllerExists()
{
    return sharedInstance != nullptr;
}

PropertyList VekShadowController::defaultShadowValues()
{
    // The panel services supply the values, including the fallback used when no user default is
    // stored.
    return panelServices().defaultShadowValues();
}

// A tool window with no parent that stays above other windows, so it floats over whichever
// document window is main.
VekShadowController::VekShadowController() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ShadowPanel"));
    setWindowTitle(localizedString(QStringLiteral("Document Shadow Values")));
    shadowView = new VekShadowView(this);
    shadowView->setObjectName(QStringLiteral("shadowView"));
    // Dragging on the dial reports both distance and direction together, and changeOffsetAngle
    // writes them to the fields and to the edited level.
    shadowView->setChangeHandler([this](float offset, float angle) { changeOffsetAngle(offset, angle); });
    shadowColorWell = new ColourWell(this);
    shadowColorWell->setObjectName(QStringLiteral("shadowColorWell"));
    connect(shadowColorWell, &ColourWell::colorChanged, this, &VekShadowController::changeShadowColor);
    shadowColorPickButton = new QPushButton(localizedString(QStringLiteral("Pick")), this);
    shadowColorPickButton->setObjectName(QStringLiteral("shadowColorPickButton"));
    shadowColorPickButton->setCheckable(true);
    // By the time clicked fires, Qt has already flipped the checked state. Resetting it to "this
    // panel owns the pick" and then toggling makes the final state depend on the pick alone. For
    // example, if no pick is running, the click first checks the button, the handler unchecks it,
    // and togglePickColor checks it again only if the pick really began.
    connect(shadowColorPickButton, &QPushButton::clicked, this, [this] {
        // The button's state follows the pick, not the click.
        shadowColorPickButton->setChecked(pickColorOwner() == this);
        togglePickColor(shadowColorPickButton);
    });
    // Range 0 to MaximumBlur; each move calls changeBlur.
    blurSlider = new FloatSlider(0, MaximumBlur, this);
    blurSlider->setObjectName(QStringLiteral("blurSlider"));
    connect(blurSlider, &FloatSlider::floatValueChanged, this, &VekShadowController::changeBlur);
    angleField = new QLineEdit(this);
    angleField->setObjectName(QStringLiteral("angleField"));
    // editingFinished fires on Return or when the field loses focus, so a half-typed value is not
    // applied.
    connect(angleField, &QLineEdit::editingFinished, this, &VekShadowController::changeAngle);
    offsetField = new QLineEdit(this);
    offsetField->setObjectName(QStringLiteral("offsetField"));
    connect(offsetField, &QLineEdit::editingFinished, this, &VekShadowController::changeOffset);
    resetButton = new QPushButton(this);
    resetButton->setObjectName(QStringLiteral("resetButton"));
    // Reset passes ResetTag; save passes 0, and handleDefaultShadow treats any tag other than
    // ResetTag as save.
    connect(resetButton, &QPushButton::clicked, this, [this] { handleDefaultShadow(ResetTag); });
    saveDefaultButton = new QPushButton(this);
    saveDefaultButton->setObjectName(QStringLiteral("saveDefaultButton"));
    connect(saveDefaultButton, &QPushButton::clicked, this, [this] { handleDefaultShadow(0); });

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(shadowView);
    auto *fields = new QFormLayout;
    fields->addRow(localizedString(QStringLiteral("Angle:")), angleField);
    fields->addRow(localizedString(QStringLiteral("Distance:")), offsetField);
    fields->addRow(localizedString(QStringLiteral("Blur:")), blurSlider);
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(shadowColorWell);
    colourRow->addWidget(shadowColorPickButton);
    fields->addRow(localizedString(QStringLiteral("Color:")), colourRow);
    fields->addRow(resetButton);
    fields->addRow(saveDefaultButton);
    layout->addLayout(fields);

    // The default alert is a modal information box owned by the panel; exec blocks until Ok is
    // pressed.
    alert = [this](const QString &title, const QString &message) {
        QMessageBox box(QMessageBox::Information, title, message, QMessageBox::Ok, this);
        box.exec();
    };
    // The shown object's values follow its changes from elsewhere: undo, redo, the inspector.
    observeObjectChanges(this, [this](const ChangedObjects &changed) {
        // Skips notifications caused by the panel's own writes (m_changing), notifications while
        // the panel is hidden, notifications at document level, and notifications when the edited
        // canvas is gone.
        if (m_changing || !isVisible() || m_level != ShadowPanelLevel::Objects || !canvas())
            return;
        // Reloads only when the canvas's current object is among the changed ones; show is false,
        // so the panel is refreshed but not raised.
        if (const auto current = canvas()->currentObject(); current && changed(current.get()))
            updateAndShowWindow(false, m_level);
    });
}

VekShadowController::~VekShadowController()
{
    // Drops every notification observer registered with this panel as the observer.
    NotificationCenter::defaultCenter().removeObserver(this);
}

PanelCanvas *VekShadowController::canvas() const
{
    // The guarded pointer turns null once the canvas object is destroyed, so the raw m_canvas is
    // never handed out after that.
    return m_canvasAlive ? m_canvas : nullptr;
}

VekDocument *VekShadowController::currentDocument() const
{
    PanelCanvas *c = canvas();
    return c ? &c->document() : nullptr;
}

void VekShadowController::documentWillClose(const VekDocument &document)
{
    // Other documents closing leave the panel as it is.
    if (currentDocument() != &document)
        return;
    hide();
    m_canvas = nullptr;
    // Clearing both means canvas() and currentDocument() return null, and every action does
    // nothing, until updateAndShowWindow attaches a canvas again.
    m_canvasAlive = nullptr;
}

void VekShadowController::showValues(const PropertyList &values, bool angleAsInteger)
{
    const float angle = values.value(QStringLiteral("angle")).floatValue();
    const float offset = values.value(QStringLiteral("offset")).floatValue();
    // The integer form truncates toward zero, so an angle of 179.9 shows as "179".
    angleField->setText(angleAsInteger ? QString::number(int(angle)) : floatText(angle));
    offsetField->setText(floatText(offset));
    shadowView->setAngle(angle);
    shadowView->setOffset(offset);
    shadowView->update();
    blurSlider->setFloatValue(values.value(QStringLiteral("blur")).floatValue());
    // The colour is read back from its archived form in the values.
    shadowColorWell->setColor(shadowColorOf(values));
}

void VekShadowController::setValueControlsEnabled(bool enabled)
{
    // Enables or disables all eight value controls together, including the dial and both default
    // buttons.
    for (QWidget *control :
         std::initializer_list<QWidget *>{shadowView, shadowColorWell, shadowColorPickButton, blurSlider, angleField,
                                          offsetField, resetButton, saveDefaultButton})
        control->setEnabled(enabled);
}

void VekShadowController::updateAndShowWindow(bool show, ShadowPanelLevel level)
{
    // With no main canvas the panel keeps its previous canvas, level and values.
    PanelCanvas *main = mainPanelCanvas();
    if (!main)
        return;
    m_canvas = main;
    // If the canvas is not a QObject the guard stays null, and canvas() then reports no canvas.
    m_canvasAlive = dynamic_cast<QObject *>(main);
    m_level = level;
    VekDocument &document = main->document();
    if (level == ShadowPanelLevel::Document) {
        setWindowTitle(localizedString(QStringLiteral("Document Shadow Values")));
        resetButton->setText(localizedString(QStringLiteral("Reset to Application Default")));
        saveDefaultButton->setText(localizedString(QStringLiteral("Save as Application Default")));
        // At document level there are always values to show, so the controls are always enabled.
        showValues(document.documentShadowValues(), true);
        setValueControlsEnabled(true);
    } else {
        setWindowTitle(localizedString(QStringLiteral("Object Shadow Values")));
        resetButton->setText(localizedString(QStringLiteral("Reset to Document Default")));
        saveDefaultButton->setText(localizedString(QStringLiteral("Save as Document Default")));
        // Without a current object there are no values to show: the controls wait for one
        // rather than show another document's values.
        const std::shared_ptr<VekObject> current = main->currentObject();
        setValueControlsEnabled(current != nullptr);
        if (current) {
            // Builds the same keys the document uses, so showValues reads object and document
            // values alike.
            PropertyList values = PropertyList::dictionary();
            values.insert(QStringLiteral("angle"), PropertyList::fromFloat(current->ownShadowAngle()));
            values.insert(QStringLiteral("offset"), PropertyList::fromFloat(current->ownShadowOffset()));
            values.insert(QStringLiteral("blur"), PropertyList::fromFloat(current->ownShadowBlur()));
            values.insert(QStringLiteral("color"), archivedShadowColor(current->ownShadowColor()));
            showValues(values, true);
            // Replaces the offset text that showValues wrote with one decimal place; for example,
            // 5.26 shows as "5.3".
            offsetField->setText(formatC("%.1f", double(current->ownShadowOffset())));
        }
    }
    if (show) {
        // Shown, raised and activated so the panel comes to the front with keyboard focus.
        this->show();
        raise();
        activateWindow();
    }
}

// While the panel changes the shadows, it does not refresh from their change notifications,
// and the undo step it makes is named.
struct VekShadowController::ShadowChange {
    // The rollback sets m_changing to true for the life of the guard and restores its earlier
    // value on destruction, including on early returns.
    explicit ShadowChange(VekShadowController &panel)
        : changing(panel.m_changing, true), name(localizedString(QStringLiteral("Change Shadow")))
    {
    }
    // Declared first, so the flag is already set while the undo name is made, and it stays set
    // until after the name is gone.
    const QScopedValueRollback<bool> changing;
    const UndoCommandName name;
};

void VekShadowController::changeSelectedObjects(const std::function<void(PropertyList &values)> &change)
{
    PanelCanvas *c = canvas();
    if (!c)
        return;
    for (const auto &object : c->selectedObjects()) {
        // The own values are copied, changed, and the whole dictionary is written back to each
        // selected object.
        PropertyList values = object->ownShadowValues();
        // An object without values of its own starts from the document's.
        if (!values.isDictionary())
            values = c->document().documentShadowValues();
        // The change edits only its own keys and keeps the other values as they were.
        change(values);
        object->setOwnShadowValues(values);
    }
}

void VekShadowController::changeOffsetAngle(float offset, float angle)
{
    // The guard is made before the document check, so every write below happens with m_changing
    // set and under the named step.
    const ShadowChange change(*this);
    VekDocument *document = currentDocument();
    if (!document)
        return;
    // The fields echo the dial in decimal form, whether the change came from the dial or from a
    // field.
    angleField->setText(floatText(angle));
    offsetField->setText(floatText(offset));
    if (m_level == ShadowPanelLevel::Document) {
        // At document level only the document changes; the objects' own values are left as they
        // are.
        document->setShadowOffset(offset);
        document->setShadowAngle(angle);
        return;
    }
    // At objects level each selected object's angle and offset are replaced; its blur and colour
    // stay as they were.
    changeSelectedObjects([&](PropertyList &values) {
        values.insert(QStringLiteral("angle"), PropertyList::fromFloat(angle));
        values.insert(QStringLiteral("offset"), PropertyList::fromFloat(offset));
    });
}

void VekShadowController::changeOffset()
{
    // The parsed text is clamped before use. The dial keeps its current angle, and
    // changeOffsetAngle then rewrites the field with the clamped value.
    const float offset = clampedShadowOffset(floatValueOf(offsetField->text()));
    shadowView->setOffset(offset);
    changeOffsetAngle(offset, shadowView->angle());
    shadowView->update();
}

void VekShadowController::changeAngle()
{
    // Same as changeOffset, with the roles swapped: the clamped angle goes to the dial and the
    // offset comes from the dial.
    const float angle = clampedShadowAngle(floatValueOf(angleField->text()));
    shadowView->setAngle(angle);
    changeOffsetAngle(shadowView->offset(), angle);
    shadowView->update();
}

void VekShadowController::changeBlur()
{
    const ShadowChange change(*this);
    VekDocument *document = currentDocument();
    if (!document)
        return;
    // The slider's value is narrowed to float before it is stored.
    const float blur = float(blurSlider->floatValue());
    if (m_level == ShadowPanelLevel::Document)
        document->setShadowBlur(blur);
    else if (PanelCanvas *c = canvas())
        for (const auto &object : c->selectedObjects())
            object->setOwnShadowValue(PropertyList::fromFloat(blur), QStringLiteral("blur"));
}

void VekShadowController::changeShadowColor()
{
    const ShadowChange change(*this);
    VekDocument *document = currentDocument();
    if (!document)
        return;
    if (m_level == ShadowPanelLevel::Document)
        document->setShadowColor(shadowColorWell->color());
    else if (PanelCanvas *c = canvas())
        for (const auto &object : c->selectedObjects())
            object->setOwnShadowValue(archivedShadowColor(shadowColorWell->color()), QStringLiteral("color"));
}

void VekShadowController::handleDefaultShadow(int tag)
{
    const ShadowChange change(*this);
    VekDocument *document = currentDocument();
    if (!document)
        return;
    if (tag == ResetTag) {
        // Reset takes the level above: the application default for the document, and the
        // document's values for its objects.
        const PropertyList values = m_level == ShadowPanelLevel::Document ? defaultShadowValues()
                                                                          : document->documentShadowValues();
        // Passing false shows the angle as a decimal rather than truncated.
        showValues(values, false);
        if (m_level == ShadowPanelLevel::Document) {
            document->setShadowValues(values);
            return;
        }
        if (PanelCanvas *c = canvas())
            for (const auto &object : c->selectedObjects()) {
                PropertyList own = values;
                // Each object gets the document's values, plus "state" set to 1 if hasOwnShadow
                // was true and 0 otherwise.
                own.insert(QStringLiteral("state"), PropertyList::fromInt(object->hasOwnShadow() ? 1 : 0));
                object->setOwnShadowValues(own);
            }
        return;
    }
    // Save reads the angle and offset from the dial rather than from the fields, and the colour
    // and blur from their controls.
    PropertyList values = PropertyList::dictionary();
    values.insert(QStringLiteral("color"), archivedShadowColor(shadowColorWell->color()));
    values.insert(QStringLiteral("blur"), PropertyList::fromFloat(float(blurSlider->floatValue())));
    values.insert(QStringLiteral("angle"), PropertyList::fromFloat(shadowView->angle()));
    values.insert(QStringLiteral("offset"), PropertyList::fromFloat(shadowView->offset()));
    QString message;
    if (m_level == ShadowPanelLevel::Document) {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        // Writes the values to the user defaults under the Shadow key and synchronizes straight
        // away.
        defaults.setObject(values, DefaultsKey::Shadow);
        defaults.synchronize();
        message = localizedString(QStringLiteral("Vekanto default shadow values were updated."));
    } else {
        // At objects level the values become the document's shadow, the default its objects start
        // from.
        document->setShadowValues(values);
        message = localizedString(QStringLiteral("This document's default shadow values were updated."));
    }
    // Goes through alert, so a replaced alert (as in tests) sees the same title and message.
    alert(localizedString(QStringLiteral("Save as Default")), message);
}

void VekShadowController::togglePickColor(QObject *sender)
{
    if (pickColorOwner() == this) {
        // The returned well is the one the pick wrote to. The shadow colour is applied only when
        // that well is this panel's.
        ColourWell *well = endScreenColourPick(this);
        if (well == shadowColorWell)
            changeShadowColor();
        // Ending the pick always leaves the button unchecked, whatever the pick returned.
        shadowColorPickButton->setChecked(false);
        return;
    }
    // A pick starts only when no owner holds one and the request came from the pick button; the
    // button is checked only if the pick began.
    if (!pickColorOwner() && sender == shadowColorPickButton && beginScreenColourPick(this, shadowColorWell))
        shadowColorPickButton->setChecked(true);
}

void VekShadowController::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only a loss of activation is handled here.
    if (event->type() != QEvent::ActivationChange || isActiveWindow())
        return;
    // The panel goes when another window takes the keyboard, but not for the colour panel
    // or the screen pick that it opened itself.
    QTimer::singleShot(0, this, [this] {
        QWidget *active = QApplication::activeWindow();
        // The panel stays if it was activated again, if it owns the screen pick, if no window of
        // the application is active, or if the shared colour panel is the one now active.
        if (isActiveWindow() || pickColorOwner() == this || !active
            || (ColourPanel::sharedColorPanelExists() && active == &ColourPanel::sharedColorPanel()))
            return;
        hide();
    });
}
