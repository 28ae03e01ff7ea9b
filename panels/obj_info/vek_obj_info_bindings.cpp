// The inspector's table of bound attributes: for each control that edits one attribute of the
// selected objects, what a value does to an object, the undo step's name and how the refresh
// reads it back. Controls with more to do than set one attribute keep actions of their own:
// colours, line width and the text along a path in vek_obj_info_attributes.cpp, location and
// size, rotation and scale in vek_obj_info_bounds.cpp, each shown by vek_obj_info_refresh.cpp.
#include "panels/obj_info/vek_obj_info_controller.h"

#include "model/vek_obj_image.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "panels/float_slider.h"
#include "platform/foundation/c_locale.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

namespace {

// Builds, wires and runs the table that ties each inspector control to one attribute of the
// selected objects. Each entry holds a control, an undo name, an apply function, an optional read
// function and, for some sliders, a text field with its format. Apply takes the object, the
// control's value as a double, and whether the edit was released. Read returns the value to show,
// or nothing. connectBindings hooks each control's signal to applyAttribute, which gives the value
// to every selected object, names the undo step and refreshes once. changeObjectValue sends typed
// text through the field's slider, and showBoundAttributes uses the read functions to show values
// again. bindAttributes must fill m_bindings before connectBindings runs, because the connections
// keep pointers to its entries.
const QString SetObjectProperty = QStringLiteral("Set Object Property");
// applyAttribute names the undo step only when an entry's name is not empty, so entries with
// QString() (most sliders) leave the current undo name alone.
const QString ObjectProperty = QStringLiteral("Object Property");

using Value = std::optional<double>;

// The path an attribute of paths goes to: an editable path object, else none.
VekObjPath *editablePath(VekObject &o)
{
    // Both tests must pass: an object that reports an editable path but is not a VekObjPath still
    // gives nullptr, and apply does nothing to it.
    return o.hasEditablePath() ? dynamic_cast<VekObjPath *>(&o) : nullptr;
}

}   // namespace

void VekObjInfoController::bindAttributes()
{
    using F = FieldFormat;
    // These casts do not check that the path is editable. The read functions use them, so a path
    // that is not editable still shows its arrows and path text, while the apply functions go
    // through editablePath and leave it unchanged.
    const auto path = [](VekObject &o) { return dynamic_cast<VekObjPath *>(&o); };
    const auto text = [](VekObject &o) { return dynamic_cast<VekObjText *>(&o); };
    // Entry layout: control, undo name, apply, read, then an optional field and its FieldFormat.
    // bindingOf returns the first entry that matches, so each control and field should appear only
    // once.
    m_bindings = {
        // Stroke and fill.
        {strokeCheck, ObjectProperty,
         [](VekObject &o, double v, bool) {
             // Controls send their state as a double, so any non-zero value means on. The stroke
             // is only switched on objects that can draw one, but the read still reports
             // drawsStroke for every object.
             if (o.canDrawStroke())
                 o.setDrawsStroke(v != 0);
         },
         [](VekObject &o) -> Value { return o.drawsStroke(); }},
        {fillCheck, ObjectProperty, [](VekObject &o, double v, bool) { o.setDrawsFill(v != 0); },
         [](VekObject &o) -> Value { return o.drawsFill(); }},
        {fillRuleChoice, SetObjectProperty,
         [](VekObject &o, double v, bool) {
             // In a mixed selection, objects without an editable path are skipped, and int(v)
             // truncates the menu's value. The cap, join, dash and line pattern entries below
             // follow the same rule.
             if (o.hasEditablePath())
                 o.setFillRule(int(v));
         },
         [](VekObject &o) -> Value { return o.fillRule(); }},
        {fillOpacitySlider, QString(), [](VekObject &o, double v, bool) { o.setFillAlpha(float(v)); },
         [](VekObject &o) -> Value { return o.fillAlpha(); }, fillOpacityField, F::Percent},
        {exclusiveCheck, ObjectProperty, [](VekObject &o, double v, bool) { o.setExclusive(v != 0); },
         [](VekObject &o) -> Value { return o.isExclusive(); }},
        // Line style.
        {lineCapChoice, SetObjectProperty,
         [](VekObject &o, double v, bool) {
             if (o.hasEditablePath())
                 o.setCapStyle(int(v));
         },
         [](VekObject &o) -> Value { return o.capStyle(); }},
        {lineJoinChoice, SetObjectProperty,
         [](VekObject &o, double v, bool) {
             if (o.hasEditablePath())
                 o.setJoinStyle(int(v));
         },
         [](VekObject &o) -> Value { return o.joinStyle(); }},
        {flatnessSlider, QString(), [](VekObject &o, double v, bool) { o.setFlatness(float(v)); },
         [](VekObject &o) -> Value { return o.flatness(); }},
        // The dash's number, which is not its item's index once a pattern was left out.
        {dashMenu, SetObjectProperty,
         [](VekObject &o, double v, bool) {
             // The value handed to setDashPatternUpdate is the dash number. dashNumberFor converts
             // back to it when the menu is shown again.
             if (o.hasEditablePath())
                 o.setDashPatternUpdate(int(v), true);
         },
         [this](VekObject &o) -> Value { return dashNumberFor(o); }},
        {dashScaleSlider, QString(), [](VekObject &o, double v, bool) { o.setDashScale(float(v), true); },
         [](VekObject &o) -> Value { return o.dashScale(); }},
        {linePatternMenu, SetObjectProperty,
         [](VekObject &o, double v, bool) {
             if (o.hasEditablePath())
                 o.setLineDrawPattern(LineDrawPattern(int(v)), true);
         },
         [](VekObject &o) -> Value { return int(o.lineDrawPattern()); }},
        {patternIntensitySlider, QString(),
         [](VekObject &o, double v, bool) { o.setLineDrawIntensity(float(v), true); },
         [](VekObject &o) -> Value { return o.lineDrawIntensity(); }},
        {startArrowChoice, SetObjectProperty,
         [](VekObject &o, double v, bool) {
             // The read returns 0 for objects that are not paths, so a mixed selection shows the
             // first choice instead of leaving the menu as it was.
             if (VekObjPath *p = editablePath(o))
                 p->setStartArrow(int(v));
         },
         [path](VekObject &o) -> Value { return path(o) ? path(o)->startArrow() : 0; }},
        {endArrowChoice, SetObjectProperty,
         [](VekObject &o, double v, bool) {
             if (VekObjPath *p = editablePath(o))
                 p->setEndArrow(int(v));
         },
         [path](VekObject &o) -> Value { return path(o) ? path(o)->endArrow() : 0; }},
        {arrowLengthSlider, QString(),
         [this](VekObject &o, double v, bool) {
             // One call sets both length and angle. The length slider passes the angle slider's
             // value truncated to an int (30.7 becomes 30), and the angle entry below passes the
             // path's own current length. For objects that are not editable paths, the reads show
             // 5.0 and 45.0.
             if (VekObjPath *p = editablePath(o))
                 p->setArrowLength(float(v), int(arrowAngleSlider->floatValue()));
         },
         [](VekObject &o) -> Value { return editablePath(o) ? editablePath(o)->arrowLength() : 5.0; }},
        {arrowAngleSlider, QString(),
         [](VekObject &o, double v, bool) {
             if (VekObjPath *p = editablePath(o))
                 p->setArrowLength(p->arrowLength(), int(v));
         },
         [](VekObject &o) -> Value { return editablePath(o) ? editablePath(o)->arrowAngle() : 45.0; }},
        // Shadow switches: the refresh shows them together (updateShadowInfoFor).
        {noShadowCheck, SetObjectProperty, [](VekObject &o, double v, bool) { o.setNoShadow(v != 0); }, {}},
        {ownShadowCheck,
         SetObjectProperty,
         [](VekObject &o, double v, bool) {
             // The own-shadow switch is stored as 1 or 0 under the key "state". Neither shadow
             // entry has a read function, so showBoundAttributes skips both.
             o.setOwnShadowValue(PropertyList::fromInt(v != 0 ? 1 : 0), QStringLiteral("state"));
         },
         {}},
        // Clipping and repetition.
        {clipChoice, SetObjectProperty,
         [](VekObject &o, double v, bool) {
             // The clip type is written only to editable paths but read from any object through
             // clipType.
             if (VekObjPath *p = editablePath(o))
                 p->setClipType(ClipKind(int(v)));
         },
         [](VekObject &o) -> Value { return int(o.clipType()); }},
        {repeatMenu, SetObjectProperty, [](VekObject &o, double v, bool) { o.setRepeatType(RepeatKind(int(v))); },
         [](VekObject &o) -> Value { return int(o.repeatType()); }},
        // Text.
        {linkedWithNextCheck, ObjectProperty, [](VekObject &o, double v, bool) { o.setGroupWithNext(v != 0); },
         [](VekObject &o) -> Value { return o.groupWithNext(); }},
        {simpleClipCheck, ObjectProperty, [](VekObject &o, double v, bool) { o.setSimpleClip(v != 0); },
         [](VekObject &o) -> Value { return o.simpleClip(); }},
        {textPaddingSlider, QString(),
         [this, text](VekObject &o, double v, bool released) {
             // Padding is clamped between 0 and the slider's maximum; for example, 500 with a
             // maximum of 100 becomes 100. controlConnection runs only when the slider is released
             // or a value is typed, so dragging changes just the padding.
             if (VekObjText *t = text(o)) {
                 t->setTCPadding(std::clamp(float(v), 0.0f, float(textPaddingSlider->floatMaximum())));
                 if (released)
                     t->controlConnection();
             }
         },
         [text](VekObject &o) -> Value { return text(o) ? Value(text(o)->tcPadding()) : std::nullopt; },
         textPaddingField},
        {hyphenationSlider, QString(),
         [text](VekObject &o, double v, bool released) {
             if (VekObjText *t = text(o)) {
                 // The factor is kept in 0…1; for example, a typed 1.4 is stored as 1.
                 t->setHyphenFactor(std::clamp(float(v), 0.0f, 1.0f));
                 if (released)
                     t->controlConnection();
             }
         },
         [text](VekObject &o) -> Value { return text(o) ? Value(text(o)->hyphenFactor()) : std::nullopt; },
         hyphenationField},
        // Text along a path: shown only where the path has such a text.
        {pathTextOffsetSlider, QString(),
         [](VekObject &o, double v, bool) {
             if (VekObjPath *p = editablePath(o))
                 p->setAttOffset(float(v));
         },
         [path](VekObject &o) -> Value {
             // The three path-text reads give a value only when the path carries text along it.
             // Otherwise the controls are left as they were.
             return path(o) && path(o)->attStringForPath() ? Value(path(o)->attOffset()) : std::nullopt;
         }},
        {pathTextSpacingSlider, QString(),
         [](VekObject &o, double v, bool) {
             if (VekObjPath *p = editablePath(o))
                 p->setAttSpace(float(v));
         },
         [path](VekObject &o) -> Value {
             return path(o) && path(o)->attStringForPath() ? Value(path(o)->attSpace()) : std::nullopt;
         }},
        {pathTextPlacementChoice, SetObjectProperty,
         [](VekObject &o, double v, bool) {
             if (VekObjPath *p = editablePath(o))
                 p->setAttType(int(v));
         },
         [path](VekObject &o) -> Value {
             return path(o) && path(o)->attStringForPath() ? Value(path(o)->attType()) : std::nullopt;
         }},
        // Gradient.
        {gradientTypeMenu, SetObjectProperty,
         [](VekObject &o, double v, bool) { o.setGradientType(GradientType(int(v)), true); },
         [](VekObject &o) -> Value { return int(o.objGradientType()); }},
        {flipGradientCheck, ObjectProperty, [](VekObject &o, double v, bool) { o.setGradientFlip(v != 0, true); },
         [](VekObject &o) -> Value { return o.gradientFlip() != 0; }},
        {gradientRotationSlider, QString(), [](VekObject &o, double v, bool) { o.setGradientRotate(float(v), true); },
         [](VekObject &o) -> Value { return o.gradientRotate(); }, gradientRotationField, F::Whole},
        {gradientCenterXSlider, QString(), [this](VekObject &o, double, bool) { setGradientCenterFromSliders(o); },
         [](VekObject &o) -> Value { return o.gradientCenter().x; }},
        {gradientCenterYSlider, QString(), [this](VekObject &o, double, bool) { setGradientCenterFromSliders(o); },
         [](VekObject &o) -> Value { return o.gradientCenter().y; }},
        // Transform.
        {flipHorizontallyCheck, ObjectProperty, [](VekObject &o, double v, bool) { o.setFlippedHorizontally(v != 0); },
         [](VekObject &o) -> Value { return o.flippedHorizontally(); }},
        {flipVerticallyCheck, ObjectProperty, [](VekObject &o, double v, bool) { o.setFlippedVertically(v != 0); },
         [](VekObject &o) -> Value { return o.flippedVertically(); }},
        {skewXSlider, QString(), [](VekObject &o, double v, bool) { o.setSkewX(float(v), true); },
         [](VekObject &o) -> Value { return o.canTransform() ? o.skewX() : 0; }, skewXField},
        {skewYSlider, QString(), [](VekObject &o, double v, bool) { o.setSkewY(float(v), true); },
         [](VekObject &o) -> Value { return o.canTransform() ? o.skewY() : 0; }, skewYField},
        // Image.
        {compositingMenu, SetObjectProperty,
         [](VekObject &o, double v, bool) {
             if (auto *image = dynamic_cast<VekObjImage *>(&o))
                 image->setCompositeOperation(unsigned(v));
         },
         [](VekObject &o) -> Value {
             const auto *image = dynamic_cast<const VekObjImage *>(&o);
             // Only images take a composite operation. Other objects show SourceOverOperation, so
             // the menu never keeps a value from a previous selection.
             return image ? int(image->compositeOperation()) : SourceOverOperation;
         }},
    };
}

// Both gradient-centre sliders are bound to this function, and their own value argument is
// ignored. The centre is always read from both sliders, so moving X keeps whatever the Y slider
// shows.
void VekObjInfoController::setGradientCenterFromSliders(VekObject &o)
{
    o.setGradientCenter(Point(float(gradientCenterXSlider->floatValue()), float(gradientCenterYSlider->floatValue())),
                        true);
}

void VekObjInfoController::connectBindings()
{
    for (const AttributeBinding &binding : m_bindings) {
        const AttributeBinding *b = &binding;   // the table is not changed after it is made
        // Sliders pass their own released flag. A combo box's activated and a button group's
        // idClicked count as released. linkedWithNextCheck is tested before the general QCheckBox
        // case because it is a QCheckBox too, and swapping the order would bypass linkWithNextBox.
        // Controls of any other type get no connection.
        if (auto *slider = qobject_cast<FloatSlider *>(b->control))
            connect(slider, &FloatSlider::floatValueChanged, this,
                    [this, b](double, bool released) { applyAttribute(*b, released); });
        else if (auto *popUp = qobject_cast<QComboBox *>(b->control))
            connect(popUp, &QComboBox::activated, this, [this, b] { applyAttribute(*b, true); });
        else if (auto *choice = qobject_cast<QButtonGroup *>(b->control))
            connect(choice, &QButtonGroup::idClicked, this, [this, b] { applyAttribute(*b, true); });
        // Linking a text box first asks before the chain's text flows into a box with text.
        else if (b->control == linkedWithNextCheck)
            connect(linkedWithNextCheck, &QCheckBox::clicked, this,
                    [this, b](bool on) { on ? linkWithNextBox() : applyAttribute(*b, true); });
        else if (auto *box = qobject_cast<QCheckBox *>(b->control))
            connect(box, &QCheckBox::clicked, this, [this, b] { applyAttribute(*b, true); });
    }
}

// A control matches an entry's control or its text field. The null check keeps bindingOf(nullptr)
// from matching every entry that has no field. Returns nullptr when nothing matches.
const AttributeBinding *VekObjInfoController::bindingOf(const QObject *control) const
{
    for (const AttributeBinding &b : m_bindings)
        if (b.control == control || (control && b.field == control))
            return &b;
    return nullptr;
}

void VekObjInfoController::applyAttribute(const AttributeBinding &binding, bool released)
{
    const auto objects = selection();
    // With nothing selected, no attribute is written, no undo step is named and nothing is
    // refreshed.
    if (objects.empty())
        return;
    // The value is read once, so every selected object receives the same number.
    const double value = controlValue(binding.control);
    // The objects' change reports would refresh the panel after each object; once at the end.
    m_refreshing = true;
    for (const auto &o : objects)
        binding.apply(*o, value, released);
    // objectChanged ignores change reports while m_refreshing is set, which is why it is cleared
    // before updateInfo below.
    m_refreshing = false;
    if (!binding.undoName.isEmpty())
        nameUndo(binding.undoName);
    updateInfo();
}

void VekObjInfoController::changeObjectValue(VekTextField &field)
{
    // Line width and the repeat page fields are not in the table and have their own handlers, so
    // they are checked before the lookup.
    if (&field == lineWidthField) {
        changeLineWidth(lineWidthField);
        return;
    }
    if (&field == repeatFirstPageField || &field == repeatLastPageField) {
        changeRepeatPages(field);
        return;
    }
    const AttributeBinding *binding = bindingOf(&field);
    if (!binding || selection().empty())
        return;
    // The cast relies on every entry that has a field also having a FloatSlider as its control.
    auto *slider = static_cast<FloatSlider *>(binding->control);
    // The text is parsed according to the field's format and pushed into the slider, so
    // applyAttribute reads it back from the slider like any other edit. Applying it as released
    // lets text entries run controlConnection.
    slider->setFloatValue(fieldValue(binding->fieldFormat, field.text()));
    applyAttribute(*binding, true);
}

void VekObjInfoController::showBoundAttributes(VekObject &o)
{
    for (const AttributeBinding &b : m_bindings) {
        // Entries without a read function, such as the shadow switches, are shown elsewhere.
        if (!b.read)
            continue;
        const Value value = b.read(o);
        if (!value)
            continue;
        showControlValue(b.control, *value);
        // The field gets the same value, formatted with the entry's FieldFormat, so the slider and
        // its text agree.
        if (b.field)
            b.field->setText(fieldText(b.fieldFormat, *value));
    }
}
