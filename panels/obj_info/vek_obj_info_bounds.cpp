// Location, size, rotation, scale, natural size and pixel size of the selected objects,
// typed and shown in the selected unit.
#include "panels/obj_info/vek_obj_info_controller.h"

#include "document/vek_document.h"
#include "model/object_natural_sizing.h"
#include "model/vek_obj_image.h"
#include "model/vek_obj_text.h"
#include "panels/float_slider.h"
#include "panels/obj_info/bounds_editing.h"
#include "panels/panel_canvas.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/localized_strings.h"
#include "toolkit/units.h"

#include <QCheckBox>
#include <QLabel>

#include <cmath>

namespace {

// Turns typed values and slider moves in the bounds section into new bounds, rotations, scales and
// image pixel sizes for the selected objects. Typed values are in the selected unit and are
// converted to points before use. boundsForLocation, boundsForSize and boundsForScale do the
// bounds arithmetic and return nothing when there is nothing to change. Most changes set
// m_refreshing around their writes so that object change reports do not refresh the panel halfway
// through. finishBoundsChange then refreshes the location and size display and the ruler markers,
// and names the undo step.
const QString SetBounds = QStringLiteral("Set Bounds");

// The most pixels a resampled image may have: beyond it a typo would allocate gigabytes.
constexpr double MaximumImagePixels = 100e6;

// Rounds the origin to whole points and keeps the size; for example, origin (10.4, 7.5) becomes
// (10, 8), since std::round rounds halves away from zero.
Rect roundedOrigin(Rect r)
{
    r.origin = Point(std::round(r.origin.x), std::round(r.origin.y));
    return r;
}

// Rounds the size and keeps the origin; for example, 99.5 × 20.2 becomes 100 × 20.
Rect roundedSize(Rect r)
{
    r.size = Size(std::round(r.width()), std::round(r.height()));
    return r;
}

}   // namespace

// Callers pass an empty undo name when nothing changed, so an untouched document gets no "Set
// Bounds" step.
void VekObjInfoController::finishBoundsChange(const QString &undoName)
{
    updateLocSizeInfo();
    if (PanelCanvas *canvas = mainPanelCanvas())
        canvas->updateRulerMarkers();
    if (!undoName.isEmpty())
        nameUndo(undoName);
}

// Nothing happens without both a canvas and a current object. The current object's bounds are the
// reference for the new location or size.
void VekObjInfoController::changeObjectBounds(VekTextField &field)
{
    PanelCanvas *canvas = mainPanelCanvas();
    const auto current = currentObject();
    if (!canvas || !current)
        return;
    const auto objects = canvas->selectedObjects();
    const float v = ConvertToPoints(selectedUnit(), floatValueOf(field.text()));
    // Bounds are collected in selection order, so entry i of the result belongs to objects[i] in
    // the loop below.
    std::vector<Rect> bounds;
    for (const auto &o : objects)
        bounds.push_back(o->bounds());
    std::optional<std::vector<Rect>> changed;
    if (&field == locationXField || &field == locationYField)
        changed = boundsForLocation(bounds, current->bounds(), &field == locationXField ? BoundsAxis::X : BoundsAxis::Y,
                                    v, moveRelativelyCheck->isChecked());
    else if (&field == widthField || &field == heightField)
        changed = boundsForSize(bounds, current->bounds(), canvas->selectedObjectsBounds(),
                                &field == widthField ? BoundsAxis::X : BoundsAxis::Y, v,
                                {resizeProportionallyCheck->isChecked(), resizeTogetherCheck->isChecked(),
                                 moveRelativelyCheck->isChecked()});
    // When the helpers find nothing to change, the display is refreshed so the field shows the
    // actual value again instead of the typed one.
    if (!changed) {
        updateLocSizeInfo();
        return;
    }
    m_refreshing = true;
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i]->setBounds((*changed)[i]);
    m_refreshing = false;
    finishBoundsChange(SetBounds);
}

void VekObjInfoController::rotate(VekTextField &field)
{
    // std::fmod keeps the sign; for example, 450 becomes 90, and -30 stays -30.
    rotationSlider->setFloatValue(std::fmod(floatValueOf(field.text()), 360.0f));
    rotateBySlider();
}

void VekObjInfoController::rotateBySlider()
{
    PanelCanvas *canvas = mainPanelCanvas();
    const auto current = currentObject();
    if (!canvas || !current)
        return;
    const float v = float(rotationSlider->floatValue());
    const auto objects = canvas->selectedObjects();
    m_refreshing = true;
    // A single object turns about its own centre. Several objects each turn about the centre of
    // the selection's bounds, so they rotate as a group.
    if (objects.size() == 1) {
        const Rect b = current->bounds();
        current->setRotation(v, Point(b.midX(), b.midY()), true);
    } else {
        const Rect s = canvas->selectedObjectsBounds();
        for (const auto &o : objects)
            o->setRotation(v, Point(s.midX(), s.midY()), true);
    }
    m_refreshing = false;
    // The slider is reloaded from the current object's actual rotation. The field shows it
    // truncated to a whole degree, so 44.9 is shown as 44.
    rotationSlider->setFloatValue(current->objRotation());
    rotationField->setText(QString::number(int(rotationSlider->floatValue())));
    updateLocSizeInfo();
}

void VekObjInfoController::scaleProportionally(bool released)
{
    PanelCanvas *canvas = mainPanelCanvas();
    const auto current = currentObject();
    // The scale is a percentage. The field is updated even when there is no canvas or object to
    // scale.
    const float s = float(scaleSlider->floatValue());
    scaleField->setText(QString::number(int(s)));
    if (!canvas || !current)
        return;
    const MeasurementUnit unit = selectedUnit();
    const auto objects = canvas->selectedObjects();
    const Rect selection = canvas->selectedObjectsBounds();
    // While dragging, only the resulting sizes are shown. For example, a 200 × 50 pt current
    // object at s = 150, with points selected, previews "300.0 x 75.0", and the selection's scaled
    // size is added when several objects are selected.
    if (!released) {
        // While the slider moves only the sizes it would give are shown.
        const Size c = current->bounds().size;
        QString preview = formatC("%.1f x %.1f", double(ConvertPointsTo(unit, c.width * s / 100)),
                                  double(ConvertPointsTo(unit, c.height * s / 100)));
        if (objects.size() > 1)
            preview += formatC(" %.1f x %.1f", double(ConvertPointsTo(unit, selection.width() * s / 100)),
                               double(ConvertPointsTo(unit, selection.height() * s / 100)));
        selectionBoundsLabel->setText(preview);
        return;
    }
    selectionBoundsLabel->clear();
    std::vector<Rect> bounds;
    for (const auto &o : objects)
        bounds.push_back(o->bounds());
    const auto scaled = boundsForScale(bounds, selection, s);
    if (scaled) {
        m_refreshing = true;
        for (size_t i = 0; i < objects.size(); ++i) {
            objects[i]->setBounds(scaled->bounds[i]);
            // Text objects also scale their contents by the factor boundsForScale reports, so the
            // text grows with its box.
            if (auto *text = dynamic_cast<VekObjText *>(objects[i].get()))
                text->scaleContentsBy(scaled->factor);
        }
        m_refreshing = false;
    }
    // The slider returns to 100 whether or not anything was scaled, so each release scales from
    // the current size.
    scaleSlider->setFloatValue(100);
    scaleField->setText(QStringLiteral("100"));
    finishBoundsChange(scaled ? SetBounds : QString());
}

void VekObjInfoController::changeToNaturalSize()
{
    PanelCanvas *canvas = mainPanelCanvas();
    const auto current = currentObject();
    if (!canvas || !current)
        return;
    const auto objects = canvas->selectedObjects();
    bool changed = false;
    m_refreshing = true;
    // With one object, with proportional resizing off, or when the current object has no editable
    // path, every object that has natural sizing resets on its own.
    if (objects.size() == 1 || !resizeProportionallyCheck->isChecked() || !current->hasEditablePath()) {
        for (const auto &o : objects)
            if (ObjectNaturalSizing *natural = o->naturalSizing()) {
                natural->setToNaturalSize();
                changed = true;
            }
    } else {
        // Otherwise, the first object with natural sizing and a non-zero original size sets the
        // factors from its current size compared with its original. Every selected object is then
        // scaled by those factors about the selection's centre, and the loop stops after that one
        // object.
        for (const auto &model : objects) {
            const ObjectNaturalSizing *natural = model->naturalSizing();
            if (!natural)
                continue;
            const Size original = natural->originalSize();
            if (original.width == 0 && original.height == 0)
                continue;
            const Size factors = naturalAspectFactors(model->bounds().size, original);
            const Rect s = canvas->selectedObjectsBounds();
            for (const auto &o : objects)
                o->setBounds(scaledAbout(o->bounds(), factors, Point(s.midX(), s.midY())));
            changed = true;
            break;
        }
    }
    m_refreshing = false;
    finishBoundsChange(changed ? SetBounds : QString());
}

void VekObjInfoController::changeImageSize(VekTextField &field)
{
    const auto current = currentObject();
    auto *image = dynamic_cast<VekObjImage *>(current.get());
    if (!image)
        return;
    const float v = ConvertToPoints(selectedUnit(), floatValueOf(field.text()));
    // Each pixel side is raised to at least 0.1 so the division below cannot be by zero.
    const Size p(std::max(image->imgrepSize().width, 0.1f), std::max(image->imgrepSize().height, 0.1f));
    const bool width = &field == pixelWidthField;
    const float side = width ? p.width : p.height;
    // !(v > 0) also rejects NaN. Changes under 0.1 are treated as no change, and the field is
    // reset to the current value.
    if (!(v > 0) || std::fabs(v - side) < 0.1f) {
        updateLocSizeInfo();
        return;
    }
    // For example, a width of 400 typed as 600 gives f = 1.5. With the proportion box checked the
    // height is also multiplied by 1.5; otherwise it is multiplied by 1.
    const float f = v / side;
    const float other = keepPixelProportionCheck->isChecked() ? f : 1;
    const Size factors = width ? Size(f, other) : Size(other, f);
    m_refreshing = true;
    for (const auto &o : selection())
        if (auto *each = dynamic_cast<VekObjImage *>(o.get())) {
            const Size pixels(each->imgrepSize().width * factors.width, each->imgrepSize().height * factors.height);
            // Each selected image is scaled by the same factors, but a result above
            // MaximumImagePixels is skipped; for example, 20000 × 10000 is 200e6 pixels.
            if (double(pixels.width) * pixels.height <= MaximumImagePixels)
                each->setImgrepSize(pixels);
        }
    m_refreshing = false;
    finishBoundsChange(SetBounds);
}

void VekObjInfoController::locateAtIntegralOrigin()
{
    for (const auto &o : selection())
        if (!imagesOnlyCheck->isChecked() || dynamic_cast<VekObjImage *>(o.get()))
            o->setBounds(roundedOrigin(o->bounds()));
    updateLocSizeInfo();
}

void VekObjInfoController::setSizeIntegral()
{
    for (const auto &o : selection())
        if (!imagesOnlyCheck->isChecked() || dynamic_cast<VekObjImage *>(o.get()))
            o->setBounds(roundedSize(o->bounds()));
    updateLocSizeInfo();
}
