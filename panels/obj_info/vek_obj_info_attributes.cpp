// The inspector's actions beyond its table of bound attributes: colours, line width, linking
// text boxes, the shadow values, the repeated pages, the text along a path, the gradient
// presets and the images it makes. Each goes to every selected object that has the
// attribute, through the object's own setter, and names the undo step.
#include "panels/obj_info/vek_obj_info_controller.h"

#include "document/vek_document.h"
#include "model/gradient/vek_gradient_view.h"
#include "model/vek_obj_image.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "panels/colour_well.h"
#include "panels/filters/effect_images.h"
#include "panels/filters/vek_if_controller.h"
#include "panels/float_slider.h"
#include "panels/panel_canvas.h"
#include "panels/shadow/vek_shadow_controller.h"
#include "panels/text_link_question.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/undo_manager.h"
#include "platform/image/image.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtDebug>

#include <cmath>

namespace {

// The names given to the undo steps these actions make.
const QString SetObjectColor = QStringLiteral("Set Object Color");
const QString SetObjectProperty = QStringLiteral("Set Object Property");

// Colours from the panel: a five-component custom colour (CMYK) becomes device CMYK, device
// RGB becomes calibrated RGB; others stay as they are.
Color normalised(const Color &color)
{
    // The five components are passed on in their order.
    if (color.colorSpaceName() == CustomColorSpace && color.numberOfComponents() == 5) {
        float c[5];
        color.getComponents(c);
        return Color::colorWithDeviceCyan(c[0], c[1], c[2], c[3], c[4]);
    }
    if (color.colorSpaceName() == DeviceRGBColorSpace)
        if (auto calibrated = color.colorUsingColorSpaceName(CalibratedRGBColorSpace))
            return *calibrated;
    return color;
}

// Puts a gradient's stops back (undo and redo of applying a preset).
void setGradientStops(VekObject &object, const PropertyList &colors, const PropertyList &proportions)
{
    // The old stops are registered for undo before the new ones go in. The undo runs this same
    // function, which registers the reverse step, so redo works too. The object must be owned by a
    // shared_ptr, since shared_from_this keeps it alive in the step.
    const std::shared_ptr<VekGradientView> &view = object.gradientView();
    if (!view)
        return;
    const PropertyList oldColors = view->gradColors(), oldProportions = view->colorProportionList();
    if (UndoManager *undo = object.undoManager())
        undo->registerUndoWithTarget(&object, [keep = object.shared_from_this(), oldColors, oldProportions] {
            setGradientStops(*keep, oldColors, oldProportions);
        });
    view->setColorRectsWithProportion(proportions);
    view->setGradColors(colors);
    object.didChange();
}

}   // namespace

// The fill colour goes to all objects in one call. The other wells apply per object: the text
// outline only to text objects, the tint only to images. Any other well changes nothing, yet still
// names the step.
void VekObjInfoController::changeObjectColor(ColourWell *well)
{
    const auto objects = selection();
    if (objects.empty() || !well)
        return;
    const Color color = normalised(well->color());
    if (well == fillColorWell)
        VekObject::setFillColorTogether(objects, color);
    for (const auto &o : objects) {
        if (well == strokeColorWell)
            o->setStrokeColor(color);
        else if (well == textOutlineColorWell) {
            if (auto *text = dynamic_cast<VekObjText *>(o.get()))
                text->setOutlineColor(color);
        } else if (well == tintColorWell) {
            if (auto *image = dynamic_cast<VekObjImage *>(o.get()))
                image->setColorizeWith(color);
        }
    }
    nameUndo(SetObjectColor);
}

void VekObjInfoController::resetImageColor()
{
    // Clears the tint of every selected image; this step is not given a name here.
    for (const auto &o : selection())
        if (auto *image = dynamic_cast<VekObjImage *>(o.get()))
            image->setColorizeWith(Color::clearColor());
    noTintButton->setEnabled(false);
}

void VekObjInfoController::changeLineWidth(QObject *sender)
{
    const auto objects = selection();
    if (objects.empty())
        return;
    // Any sender other than the field is taken to be a slider.
    float v = sender == lineWidthField ? floatValueOf(lineWidthField->text())
                                       : float(static_cast<FloatSlider *>(sender)->floatValue());
    // Magnitudes below 0.1 and non-finite values become 0; negatives become 0 unless they come
    // from the text outline slider. For example, "0.05" gives 0.
    if (std::fabs(v) < 0.1f || !std::isfinite(v))
        v = 0;
    if (v < 0 && sender != textOutlineSlider)
        v = 0;
    if (sender == lineWidthSlider)
        lineWidthField->setText(formatFloat(v));
    else if (sender == lineWidthField) {
        // A typed width above the slider's maximum widens its range so the slider can show it.
        if (lineWidthSlider->floatMaximum() < v)
            lineWidthSlider->setFloatRange(lineWidthSlider->floatMinimum(), v);
        lineWidthSlider->setFloatValue(v);
    }
    // m_refreshing is true only while the setters run, and the panel is refreshed once afterwards.
    m_refreshing = true;
    for (const auto &o : objects)
        if (o->canDrawStroke() || dynamic_cast<VekObjText *>(o.get()))
            o->setLineWidth(v);
    m_refreshing = false;
    // The text outline slider goes back to 0 after each use.
    if (sender == textOutlineSlider)
        textOutlineSlider->setFloatValue(0);
    nameUndo(SetObjectProperty);
    updateInfo();
}

void VekObjInfoController::linkWithNextBox()
{
    const auto objects = selection();
    if (objects.empty())
        return;
    PanelCanvas *canvas = mainPanelCanvas();
    reportLinkOutcome(this, linkWithNext(canvas->document(), objects, askToJoinTextIn(this)));
    updateInfo();
}

void VekObjInfoController::linkTextBoxTo()
{
    PanelCanvas *canvas = mainPanelCanvas();
    // Starts linking only when the canvas exists and the current object is a text box.
    if (const auto box = std::dynamic_pointer_cast<VekObjText>(currentObject()); canvas && box)
        canvas->startLinkingTextBox(box);
}

void VekObjInfoController::showShadowValues()
{
    // Opens the shadow panel at the objects' level, only when something is selected.
    if (!selection().empty())
        VekShadowController::sharedShadowController().updateAndShowWindow(true, ShadowPanelLevel::Objects);
}

void VekObjInfoController::changeRepeatPages(VekTextField &field)
{
    const auto objects = selection();
    if (objects.empty())
        return;
    // The same typed number goes to every selected object, as the first or the last page by which
    // field sent it.
    for (const auto &o : objects) {
        if (&field == repeatFirstPageField)
            o->setRepeatStart(intValueOf(field.text()));
        else
            o->setRepeatEnd(intValueOf(field.text()));
    }
    updateInfo();
}

void VekObjInfoController::updateAttString()
{
    const auto current = currentObject();
    // Only an editable path has text along it.
    auto *path = current && current->hasEditablePath() ? dynamic_cast<VekObjPath *>(current.get()) : nullptr;
    if (!path)
        return;
    const QString typed = pathTextField->text();
    const auto old = path->attStringForPath();
    // Unchanged text returns early, so the object is not set again.
    if (old && old->string() == typed)
        return;
    // Empty text removes the text along the path.
    if (typed.isEmpty()) {
        path->setAttStringForPath(std::nullopt);
        return;
    }
    // The typed text keeps the attributes its first character had.
    path->setAttStringForPath(
        AttributedString(typed, old && old->length() > 0 ? old->attributesAt(0) : TextAttributes()));
}

// ---- Gradient presets ----

void VekObjInfoController::keepGradientPreset()
{
    const auto current = currentObject();
    if (!current || !current->gradientView()) {
        qWarning("obj has no gradview to be saved...");
        return;
    }
    const std::shared_ptr<VekGradientView> &view = current->gradientView();
    // Inserted at the stepper's position, before the preset shown there. Unusable stops return -1
    // and change nothing.
    const int position = m_presets.insert(gradientPresetStepper->value(), view->gradColors(),
                                          view->colorProportionList());
    if (position < 0)
        return;
    // The stepper's signals are blocked while its range and value change, and the new preset is
    // shown explicitly.
    const QSignalBlocker blocker(gradientPresetStepper);
    gradientPresetStepper->setRange(0, m_presets.count() - 1);
    gradientPresetStepper->setValue(position);
    gradientPresetStepper->setEnabled(m_presets.count() > 1);
    deleteGradientButton->setEnabled(true);
    applyGradientButton->setEnabled(true);
    showPreset(position);
}

void VekObjInfoController::applyGradientPreset()
{
    const auto current = currentObject();
    if (!current || !current->gradientView()) {
        qWarning("obj has no gradview to be saved...");
        return;
    }
    const int i = gradientPresetStepper->value();
    if (i < 0 || i >= m_presets.count())
        return;
    // Goes through setGradientStops, so applying a preset can be undone.
    setGradientStops(*current, m_presets.at(i).colors, m_presets.at(i).proportions);
    nameUndo(SetObjectProperty);
}

void VekObjInfoController::showChosenGradientPreset()
{
    const int i = gradientPresetStepper->value();
    if (i >= 0 && i < m_presets.count())
        showPreset(i);
}

void VekObjInfoController::deleteGradientPreset()
{
    // After deleting, the stepper moves back one, except at 0, where it stays and shows the preset
    // that moved up. For example, deleting 2 of 4 shows 1.
    int i = gradientPresetStepper->value();
    if (i < 0 || i >= m_presets.count())
        return;
    m_presets.remove(i);
    if (i > 0)
        --i;
    const QSignalBlocker blocker(gradientPresetStepper);
    // The range stays valid when nothing is left. Then both buttons are disabled, the sample is
    // cleared and the label reads "0/0".
    gradientPresetStepper->setRange(0, std::max(0, m_presets.count() - 1));
    gradientPresetStepper->setValue(i);
    gradientPresetStepper->setEnabled(m_presets.count() > 1);
    if (m_presets.count() == 0) {
        applyGradientButton->setEnabled(false);
        deleteGradientButton->setEnabled(false);
        gradientPresetSample->clear();
        gradientPresetLabel->setText(QStringLiteral("0/0"));
        return;
    }
    showPreset(i);
}

// ---- Images ----

void VekObjInfoController::updateEffectParameters()
{
    struct Parameter {
        const char *label;
        double minimum, maximum, initial;
    };
    // One row per item of the effect menu (0 to 2): four sliders, each with its label, minimum,
    // maximum and starting value.
    static const Parameter table[3][4] = {
        {{"Radius", 0, 300, 10}, {"Scale", 0, 100, 10}, {"Angle", -3.14, 3.14, 0.6}, {"Width", 0.5, 10, 1.5}},
        {{"Radius", 0, 800, 15}, {"Scale", 0, 10, 2.58}, {"Strength", 0, 3, 0.5}, {"Contrast", 0, 5, 1.38}},
        {{"Radius", 0, 1000, 10}, {"Width", 0, 300, 50}, {"Overlap", 0, 1, 0.77}, {"Strength", 0, 3, 0.5}}};
    const int effect = effectMenu->currentIndex();
    // Any other item leaves the sliders as they are.
    if (effect < 0 || effect > 2)
        return;
    for (int i = 0; i < 4; ++i) {
        const Parameter &p = table[effect][i];
        effectParameterLabels[i]->setText(localizedString(QString::fromLatin1(p.label)));
        // The slider takes its label's localized text as its accessible name.
        effectParameterSliders[i]->setAccessibleName(effectParameterLabels[i]->text());
        effectParameterSliders[i]->setFloatRange(p.minimum, p.maximum);
        effectParameterSliders[i]->setFloatValue(p.initial);
    }
}

void VekObjInfoController::openImageFilterPanel()
{
    const auto image = std::dynamic_pointer_cast<VekObjImage>(currentObject());
    // With no current image, an existing filter panel is hidden and cleared; a panel that does not
    // exist is not created.
    if (!image) {
        if (VekIFController::sharedIFControllerExists()) {
            VekIFController &filters = VekIFController::sharedIFController();
            filters.hide();
            filters.setCurrentObject(nullptr);
        }
        return;
    }
    VekIFController &filters = VekIFController::sharedIFController();
    // A visible filter panel is only raised, keeping the object it shows.
    if (filters.isVisible()) {
        filters.raise();
        return;
    }
    filters.openIFPanel(image);
    hide();
}

void VekObjInfoController::addEffectImage()
{
    PanelCanvas *canvas = mainPanelCanvas();
    const auto current = currentObject();
    if (!canvas || !current)
        return;
    // A 0..0 range shows the bar as busy while the image is made; 0..1 ends that.
    imageProgressBar->setRange(0, 0);
    const QImage image = generateCIFilterImage(
        effectMenu->currentIndex(), current->bounds().size, effectColorWell->color(),
        float(effectParameterSliders[0]->floatValue()), float(effectParameterSliders[1]->floatValue()),
        float(effectParameterSliders[2]->floatValue()), float(effectParameterSliders[3]->floatValue()));
    imageProgressBar->setRange(0, 1);
    if (image.isNull())
        return;
    // The image goes to the current object's origin at the image's own pixel size; a null image
    // adds nothing.
    canvas->createObjImageWith(Image(image), current->bounds().origin,
                               Size(float(image.width()), float(image.height())));
}

void VekObjInfoController::createTextImage()
{
    PanelCanvas *canvas = mainPanelCanvas();
    if (!canvas)
        return;
    for (const auto &o : selection())
        if (auto *text = dynamic_cast<VekObjText *>(o.get()))
            if (const auto image = text->currentTextImage()) {
                // Each text object's image is placed 5 points right of and below that object's
                // origin.
                const Point at(o->bounds().origin.x + 5, o->bounds().origin.y + 5);
                canvas->createObjImageWith(*image, at, image->size());
            }
}

void VekObjInfoController::createPathImage()
{
    PanelCanvas *canvas = mainPanelCanvas();
    if (!canvas)
        return;
    std::vector<std::shared_ptr<VekObject>> paths;
    Rect area;
    for (const auto &o : selection())
        if (dynamic_cast<VekObjPath *>(o.get())) {
            area = paths.empty() ? o->boundsToRedraw() : unionRect(area, o->boundsToRedraw());
            paths.push_back(o);
        }
    if (paths.empty())
        return;
    // The selection is narrowed to the paths and stays so. One picture of all of them goes 5
    // points off the union of their redraw bounds and takes that area's size.
    canvas->selectObjects(paths);
    const QImage picture = canvas->imageOfSelectedObjects();
    if (picture.isNull())
        return;
    canvas->createObjImageWith(Image(picture), Point(area.origin.x + 5, area.origin.y + 5), area.size);
}
