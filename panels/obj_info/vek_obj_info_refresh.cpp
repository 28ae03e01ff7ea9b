// Refreshing the inspector's controls from the selected objects: one object shows its own
// values, several show the current object's where they make sense, none disables all.
#include "panels/obj_info/vek_obj_info_controller.h"

#include "document/vek_document.h"
#include "model/gradient/vek_gradient_view.h"
#include "model/vek_obj_grid.h"
#include "model/vek_obj_image.h"
#include "model/vek_obj_marker.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "panels/colour_well.h"
#include "panels/float_slider.h"
#include "panels/gradient_strip.h"
#include "panels/panel_canvas.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/localized_strings.h"
#include "toolkit/units.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// Checks the button whose group id is column; an id with no button is ignored.
void checkMatrix(QButtonGroup *matrix, int column)
{
    if (QAbstractButton *b = matrix->button(column))
        b->setChecked(true);
}

// The buttons are switched one by one because a QButtonGroup is not a widget and has no enabled
// state of its own.
void enableMatrix(QButtonGroup *matrix, bool enabled)
{
    for (QAbstractButton *b : matrix->buttons())
        b->setEnabled(enabled);
}

// setCheckState sets a tristate box fully on or off, never partial.
void setChecked(QCheckBox *box, bool on)
{
    box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The int conversion truncates toward zero, so 45.9 gives "45" and -12.7 gives "-12".
QString intText(float value)
{
    return QString::number(int(value));
}

// dynamic_cast also matches subclasses of these object types.
bool isText(const VekObject &o)
{
    return dynamic_cast<const VekObjText *>(&o);
}
bool isMarker(const VekObject &o)
{
    return dynamic_cast<const VekObjMarker *>(&o);
}
bool isImage(const VekObject &o)
{
    return dynamic_cast<const VekObjImage *>(&o);
}

}   // namespace

// Entry point for each refresh. prepareForFirstDisplay runs once, before anything else.
// m_refreshing stays set for the whole dispatch so the point table's currentCellChanged handler
// ignores the selections the refresh makes, and it is cleared afterwards.
void VekObjInfoController::updateInfo()
{
    if (m_firstDisplay) {
        m_firstDisplay = false;
        prepareForFirstDisplay();
    }
    m_refreshing = true;
    m_canvas = mainPanelCanvas();
    const auto selected = m_canvas ? m_canvas->selectedObjects() : std::vector<std::shared_ptr<VekObject>>();
    if (selected.empty())
        updateForZeroSelection();
    else if (selected.size() == 1)
        updateForOneObject(selected.front());
    else
        updateForSeveralObjects(int(selected.size()));
    m_refreshing = false;
}

// Walks every descendant widget recursively. Group buttons are added to the exceptions one by one
// because their groups are not widgets.
void VekObjInfoController::setAllControlsEnabled(bool enabled)
{
    // The point page's reference and copy settings, the remembered move and resize options,
    // the effect settings and the object's kind stay usable without a selection.
    QSet<const QWidget *> stayUsable = {
        copyKeywordsCheck,         copyBracketsCheck, copyCommasCheck, moveKeywordField,    lineKeywordField,
        curveKeywordField,         closeKeywordField, objectKindLabel, moveRelativelyCheck, resizeTogetherCheck,
        resizeProportionallyCheck, effectMenu,        effectColorWell};
    for (const QAbstractButton *b : pointReferenceChoice->buttons())
        stayUsable.insert(b);
    for (const FloatSlider *s : effectParameterSliders)
        stayUsable.insert(s);
    // A widget in the exception set keeps whatever state the type-specific updaters give it.
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString name = w->objectName();
        // Unnamed pages and labels, and Qt's own parts of composite widgets, are left alone.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name == QLatin1String("tabs")
            || stayUsable.contains(w))
            continue;
        w->setEnabled(enabled);
    }
}

// Disables everything, then resets the displayed values to neutral ones. The delegated updaters
// come last, and updateLocSizeInfo then also disables the move and resize checks that
// setAllControlsEnabled skipped.
void VekObjInfoController::updateForZeroSelection()
{
    updateShadowInfoFor(nullptr);
    setAllControlsEnabled(false);
    fillOpacityField->setText(QStringLiteral("100"));
    fillOpacitySlider->setFloatValue(1.0);
    repeatMenu->setCurrentIndex(0);
    repeatFirstPageField->setText(QStringLiteral("1"));
    repeatLastPageField->setText(QStringLiteral("1"));
    compositingMenu->setCurrentIndex(SourceOverOperation);
    gradientStrip->setGradientModel(nullptr);
    setChecked(flipHorizontallyCheck, false);
    setChecked(flipVerticallyCheck, false);
    updateLocSizeInfo();
    updateTxtInfoTable(nullptr);
    updatePointTable(nullptr);
    updateObjectClassInfo(nullptr, 0);
}

// A gradient needs a non-None type and a gradient view. Apply and delete need at least one preset
// and the stepper needs two, so with one preset apply is on and the stepper is off.
void VekObjInfoController::updateGradientBox(const std::shared_ptr<VekObject> &o)
{
    const bool hasGradient = o && o->objGradientType() != GradientType::None && o->gradientView();
    gradientStrip->setGradientModel(hasGradient ? o->gradientView() : nullptr);
    gradientStrip->setEnabled(hasGradient);
    keepGradientButton->setEnabled(hasGradient);
    applyGradientButton->setEnabled(hasGradient && m_presets.count() > 0);
    deleteGradientButton->setEnabled(hasGradient && m_presets.count() > 0);
    gradientPresetStepper->setEnabled(hasGradient && m_presets.count() > 1);
}

// Only path objects with a positive dash number are checked. If their stored dash info differs
// from this run's entry for that number, numberFor finds or adds a matching entry; a new one also
// gets a menu item. The object is then renumbered and its info set again. Other objects return
// their number unchanged.
int VekObjInfoController::dashNumberFor(VekObject &o)
{
    int d = o.objDashPattern();
    if (auto *path = dynamic_cast<VekObjPath *>(&o); path && d > 0) {
        const PropertyList info = path->dashInfo();
        if (info.isDictionary() && info != m_dashes.infoFor(d)) {
            // A document made with other dash patterns: its dash gets this run's number.
            bool added = false;
            d = m_dashes.numberFor(info, &added);
            if (added)
                addDashItem(d, info);
            o.setDashPatternUpdate(d, false);
            path->setDashInfo(info);
        }
    }
    return d;
}

// The capability flags decide which controls are enabled. The stroke well is never enabled for
// markers and always for text; otherwise it follows canDrawStroke. Line width is left untouched
// for text and shows 1 when the object has no stroke.
void VekObjInfoController::updateForOneObject(const std::shared_ptr<VekObject> &o)
{
    const bool stroke = o->canDrawStroke(), fill = o->canDrawFill(), transform = o->canTransform();
    const bool path = o->hasEditablePath();
    const bool text = isText(*o), marker = isMarker(*o), image = isImage(*o);
    showBoundAttributes(*o);

    strokeColorWell->setEnabled(marker ? false : (text ? true : stroke));
    strokeColorWell->setColor(o->strokeColor());
    strokeCheck->setEnabled(!marker && !text && stroke);
    if (!text) {
        lineWidthSlider->setEnabled(marker || stroke);
        lineWidthField->setEnabled(stroke);
        const float width = stroke ? o->lineWidth() : 1.0f;
        lineWidthSlider->setFloatValue(width);
        lineWidthField->setText(formatFloat(width));
    }
    // The pick button copies the well's state, so this line must follow the well's setEnabled
    // above.
    strokePickButton->setEnabled(strokeColorWell->isEnabled());
    fillColorWell->setEnabled(fill);
    fillColorWell->setColor(o->fillColor());
    fillPickButton->setEnabled(fill);
    fillCheck->setEnabled(fill);
    fillCheck->setTristate(false);
    enableMatrix(fillRuleChoice, fill);
    fillOpacitySlider->setEnabled(fill || text);
    fillOpacityField->setEnabled(fill || text);
    exclusiveCheck->setEnabled(!marker);
    linkedWithNextCheck->setEnabled(text);
    simpleClipCheck->setEnabled(text);

    for (QWidget *w : std::initializer_list<QWidget *>{gradientTypeMenu, flipGradientCheck, gradientRotationSlider,
                                                       gradientCenterXSlider, gradientCenterYSlider,
                                                       gradientRotationField, gradientPresetSample})
        w->setEnabled(fill);
    updateGradientBox(o);

    // The clip choice and the path text string require a VekObjPath, while the path-text controls
    // follow hasEditablePath.
    const auto *pathObject = dynamic_cast<const VekObjPath *>(o.get());
    enableMatrix(clipChoice, pathObject != nullptr);
    const auto along = pathObject ? pathObject->attStringForPath() : std::nullopt;
    for (QWidget *w : std::initializer_list<QWidget *>{pathTextOffsetSlider, pathTextSpacingSlider, pathTextField})
        w->setEnabled(path);
    enableMatrix(pathTextPlacementChoice, path);
    if (pathObject && along)
        pathTextField->setText(along->string());
    else
        pathTextField->clear();

    repeatMenu->setEnabled(o->canRepeat());
    repeatFirstPageField->setEnabled(o->canRepeat());
    repeatLastPageField->setEnabled(o->canRepeat());
    repeatFirstPageField->setText(QString::number(o->repeatStartPage()));
    repeatLastPageField->setText(QString::number(o->repeatEndPage()));

    for (QWidget *w : std::initializer_list<QWidget *>{flatnessSlider, arrowLengthSlider, arrowAngleSlider})
        w->setEnabled(path);
    enableMatrix(startArrowChoice, path);
    enableMatrix(endArrowChoice, path);
    // Cap, join and dash need a plain line pattern, and the pattern menu needs dash number 0. Both
    // sliders read the menus' current indices as they stand, with index 0 meaning none.
    const bool noPattern = o->lineDrawPattern() == LineDrawPattern::Plain;
    enableMatrix(lineCapChoice, path && noPattern);
    enableMatrix(lineJoinChoice, path && noPattern);
    dashMenu->setEnabled(path && noPattern);
    linePatternMenu->setEnabled(path && o->objDashPattern() == 0);
    dashScaleSlider->setEnabled(path && dashMenu->currentIndex() > 0);
    patternIntensitySlider->setEnabled(path && linePatternMenu->currentIndex() > 0);

    for (QWidget *w :
         std::initializer_list<QWidget *>{flipHorizontallyCheck, flipVerticallyCheck, scaleSlider, rotationSlider,
                                          rotationField, skewXSlider, skewYSlider, skewXField, skewYField})
        w->setEnabled(transform);
    // Scale always shows 100. Rotation shows the object's angle only when it can transform, and
    // the field copies the slider's value truncated to an integer.
    scaleSlider->setFloatValue(100);
    scaleField->setText(QStringLiteral("100"));
    rotationSlider->setFloatValue(transform ? o->objRotation() : 0);
    rotationField->setText(intText(float(rotationSlider->floatValue())));
    naturalSizeButton->setEnabled(o->hasNaturalSize());

    const auto *imageObject = dynamic_cast<const VekObjImage *>(o.get());
    for (QWidget *w :
         std::initializer_list<QWidget *>{compositingMenu, tintColorWell, tintPickButton, generateImageButton,
                                          effectColorWell, effectMenu, imageFiltersButton})
        w->setEnabled(image);
    for (FloatSlider *s : effectParameterSliders)
        s->setEnabled(image);
    // The no-tint button needs a colorizing colour; otherwise the well shows the clear colour.
    noTintButton->setEnabled(imageObject && imageObject->colorizingColor().has_value());
    tintColorWell->setColor(imageObject && imageObject->colorizingColor() ? *imageObject->colorizingColor()
                                                                          : Color::clearColor());
    textImageButton->setEnabled(text);
    pathImageButton->setEnabled(pathObject != nullptr);

    updateShadowInfoFor(o);
    updateLocSizeInfo();
    updateTxtInfoTable(o);
    updatePointTable(o);
    updateObjectClassInfo(o, 1);
}

// The current object stands in for the whole selection. With no current object this falls back to
// the zero-selection refresh, and count only reaches the kind label.
void VekObjInfoController::updateForSeveralObjects(int count)
{
    const auto c = currentObject();
    if (!c) {
        updateForZeroSelection();
        return;
    }
    const bool text = isText(*c);
    updateShadowInfoFor(c);
    exclusiveCheck->setEnabled(false);
    setChecked(exclusiveCheck, false);
    linkedWithNextCheck->setEnabled(text);
    simpleClipCheck->setEnabled(text);
    strokeColorWell->setEnabled(text || (c->canDrawStroke() && !isMarker(*c)));
    strokeColorWell->setColor(c->strokeColor());
    strokeCheck->setEnabled(c->canDrawStroke());
    strokePickButton->setEnabled(strokeColorWell->isEnabled());
    enableMatrix(clipChoice, false);
    // A partial, disabled fill check shows mixed fills that cannot be toggled here.
    fillCheck->setTristate(true);
    fillCheck->setCheckState(Qt::PartiallyChecked);
    fillCheck->setEnabled(false);
    // Several objects show no one fill, but a fill colour chosen still goes to all of them.
    fillColorWell->setColor(Color::whiteColor());
    fillColorWell->setEnabled(true);
    fillPickButton->setEnabled(true);
    gradientTypeMenu->setCurrentIndex(0);
    gradientStrip->setGradientModel(nullptr);
    setChecked(flipGradientCheck, false);
    gradientRotationSlider->setFloatValue(0);
    gradientCenterXSlider->setFloatValue(0);
    gradientCenterYSlider->setFloatValue(0);
    gradientRotationField->setText(QStringLiteral("0"));
    // All gradient controls are reset above and disabled here, whatever the current object holds.
    for (QWidget *w : std::initializer_list<QWidget *>{
             gradientTypeMenu, gradientStrip, flipGradientCheck, gradientRotationSlider, gradientRotationField,
             gradientCenterXSlider, gradientCenterYSlider, gradientPresetSample, gradientPresetStepper,
             keepGradientButton, applyGradientButton, deleteGradientButton})
        w->setEnabled(false);
    repeatMenu->setEnabled(true);
    repeatMenu->setCurrentIndex(0);
    repeatFirstPageField->setEnabled(true);
    repeatLastPageField->setEnabled(true);
    repeatFirstPageField->setText(QString::number(c->repeatStartPage()));
    repeatLastPageField->setText(QString::number(c->repeatEndPage()));
    lineWidthSlider->setEnabled(c->canDrawStroke());
    lineWidthField->setEnabled(c->canDrawStroke());
    // The line width shown is the current object's, or 1 when it cannot stroke.
    const float width = c->canDrawStroke() ? c->lineWidth() : 1.0f;
    lineWidthSlider->setFloatValue(width);
    lineWidthField->setText(formatFloat(width));
    const bool path = c->hasEditablePath();
    // Arrow controls are reset to length 5, angle 45 and id 0 on both ends, then enabled by the
    // current object's path.
    arrowLengthSlider->setFloatValue(5.0);
    arrowAngleSlider->setFloatValue(45.0);
    checkMatrix(startArrowChoice, 0);
    checkMatrix(endArrowChoice, 0);
    arrowLengthSlider->setEnabled(path);
    arrowAngleSlider->setEnabled(path);
    enableMatrix(startArrowChoice, path);
    enableMatrix(endArrowChoice, path);
    for (QWidget *w : std::initializer_list<QWidget *>{pathTextOffsetSlider, pathTextSpacingSlider, pathTextField})
        w->setEnabled(false);
    enableMatrix(pathTextPlacementChoice, false);
    pathTextField->clear();
    const bool transform = c->canTransform();
    for (QWidget *w : std::initializer_list<QWidget *>{scaleSlider, rotationField, skewXSlider, skewYSlider, skewXField,
                                                       skewYField, flipHorizontallyCheck, flipVerticallyCheck})
        w->setEnabled(transform);
    // The rotation slider stays enabled whatever canTransform says and keeps its previous value;
    // the field copies that value truncated.
    rotationSlider->setEnabled(true);
    rotationField->setText(intText(float(rotationSlider->floatValue())));
    setChecked(flipHorizontallyCheck, false);
    setChecked(flipVerticallyCheck, false);
    naturalSizeButton->setEnabled(c->hasNaturalSize());
    for (QWidget *w : std::initializer_list<QWidget *>{compositingMenu, tintColorWell, tintPickButton, noTintButton,
                                                       generateImageButton, imageFiltersButton})
        w->setEnabled(false);
    compositingMenu->setCurrentIndex(SourceOverOperation);
    tintColorWell->setColor(Color::clearColor());
    textImageButton->setEnabled(true);
    pathImageButton->setEnabled(true);
    updateLocSizeInfo();
    updateTxtInfoTable(nullptr);
    // Text runs and points are cleared because they describe one object only.
    updatePointTable(nullptr);
    updateObjectClassInfo(nullptr, count);
}

// Own shadow is offered only when noShadow is off. The values button reads ownShadowCheck after it
// is set, so noShadow true leaves both the own-shadow check and the values button disabled.
void VekObjInfoController::updateShadowInfoFor(const std::shared_ptr<VekObject> &o)
{
    if (!o) {
        for (QWidget *w : std::initializer_list<QWidget *>{noShadowCheck, ownShadowCheck, shadowValuesButton})
            w->setEnabled(false);
        return;
    }
    noShadowCheck->setEnabled(true);
    setChecked(noShadowCheck, o->noShadow());
    if (!o->noShadow()) {
        ownShadowCheck->setEnabled(true);
        setChecked(ownShadowCheck, o->hasOwnShadow());
    } else {
        ownShadowCheck->setEnabled(false);
        setChecked(ownShadowCheck, false);
    }
    shadowValuesButton->setEnabled(ownShadowCheck->isChecked());
}

// Rows are cleared first, so a non-text object leaves an empty, disabled table. Each run is read
// as a list whose first three entries become string cells, and the outline slider is reset to 0.
void VekObjInfoController::updateTxtInfoTable(const std::shared_ptr<VekObject> &o)
{
    auto *textObject = dynamic_cast<VekObjText *>(o.get());
    const QList<QWidget *> textControls = {textOutlineColorWell, textOutlinePickButton, textOutlineSlider,
                                           textPaddingSlider,    textPaddingField,      hyphenationSlider,
                                           hyphenationField,     linkToButton};
    textRunsTable->setRowCount(0);
    if (!textObject) {
        for (QWidget *w : textControls)
            w->setEnabled(false);
        textRunsTable->setEnabled(false);
        return;
    }
    // One row per run of one font: name, size, the run's text.
    const PropertyList runs = textObject->textInfo();
    textRunsTable->setRowCount(int(runs.count()));
    for (int row = 0; row < runs.count(); ++row)
        for (int column = 0; column < 3; ++column)
            textRunsTable->setItem(row, column, new QTableWidgetItem(runs.at(row).at(column).stringValue()));
    textRunsTable->setEnabled(true);
    for (QWidget *w : textControls)
        w->setEnabled(true);
    textOutlineSlider->setFloatValue(0);
}

// Count 0 or above 1 sets the placeholder text, and a non-null object then overrides it. Count 1
// with a null object leaves the label unchanged.
void VekObjInfoController::updateObjectClassInfo(const std::shared_ptr<VekObject> &o, int count)
{
    if (count == 0)
        objectKindLabel->setText(localizedString(QStringLiteral("Current Object: -- none --")));
    else if (count > 1)
        objectKindLabel->setText(localizedString(QStringLiteral("Current Object: -- multiple --")));
    if (o)
        objectKindLabel->setText(
            localizedString(QStringLiteral("Current Object: %1")).arg(displayNameOfObjClass(o->className())));
}

// Known class names map to localized display names, so "VekObjGrid" gives the localized "Table".
// Any other name returns "Path" without localization.
QString VekObjInfoController::displayNameOfObjClass(const QString &className)
{
    static const std::pair<const char *, const char *> names[] = {{"VekObjFormat", "Format"},
                                                                  {"VekObjText", "Text"},
                                                                  {"VekObjImage", "Image"},
                                                                  {"VekObjMarker", "Marker"},
                                                                  {"VekObjGrid", "Table"}};
    for (const auto &[name, display] : names)
        if (className == QLatin1String(name))
            return localizedString(QString::fromLatin1(display));
    return QStringLiteral("Path");
}

// Skipped until the first display has been prepared. The selection is read from the canvas again
// rather than passed in, and all sizes are converted from points to the chosen unit.
void VekObjInfoController::updateLocSizeInfo()
{
    if (m_firstDisplay)
        return;
    const MeasurementUnit unit = selectedUnit();
    const auto inUnit = [unit](float points) { return ConvertPointsTo(unit, points); };
    unitLabel->setText(localizedString(QStringLiteral("Unit: ")) + localizedString(UnitIndexToName(unit)));
    PanelCanvas *canvas = mainPanelCanvas();
    const auto selected = canvas ? canvas->selectedObjects() : std::vector<std::shared_ptr<VekObject>>();
    // The current object is shown only while the canvas has a selection.
    const auto c = selected.empty() ? nullptr : currentObject();
    QLineEdit *const fields[] = {locationXField, locationYField, widthField, heightField};
    const QList<QWidget *> imageControls = {pixelWidthField, pixelHeightField, keepPixelProportionCheck};
    if (!c) {
        for (QLineEdit *f : fields) {
            f->setText(QStringLiteral("--"));
            f->setEnabled(false);
        }
        selectionBoundsLabel->clear();
        for (QWidget *w :
             std::initializer_list<QWidget *>{moveRelativelyCheck, resizeProportionallyCheck, resizeTogetherCheck})
            w->setEnabled(false);
        for (QWidget *w : imageControls)
            w->setEnabled(false);
        pixelWidthField->setText(QStringLiteral("--"));
        pixelHeightField->setText(QStringLiteral("--"));
        imageBoundsLabel->setText(QStringLiteral("--"));
        return;
    }
    const Rect b = c->bounds();
    locationXField->setText(formatC("%.2f", double(inUnit(b.origin.x))));
    locationYField->setText(formatC("%.2f", double(inUnit(b.origin.y))));
    widthField->setText(formatC("%.2f", double(inUnit(b.width()))));
    heightField->setText(formatC("%.2f", double(inUnit(b.height()))));
    locationXField->setEnabled(true);
    locationYField->setEnabled(true);
    // Grid objects keep their location editable but not their size, and not resize-together.
    const bool table = dynamic_cast<const VekObjGrid *>(c.get()) != nullptr;
    widthField->setEnabled(!table);
    heightField->setEnabled(!table);
    resizeTogetherCheck->setEnabled(!table);
    resizeProportionallyCheck->setEnabled(true);
    const auto *image = dynamic_cast<const VekObjImage *>(c.get());
    // Pixel fields are filled only for a single image, using the same unit conversion as the
    // bounds.
    if (image && selected.size() == 1) {
        for (QWidget *w : imageControls)
            w->setEnabled(true);
        const Size pixels = image->imgrepSize();
        pixelWidthField->setText(QString::number(int(inUnit(pixels.width))));
        pixelHeightField->setText(QString::number(int(inUnit(pixels.height))));
        imageBoundsLabel->setText(formatC("%.2f x %.2f", double(inUnit(b.width())), double(inUnit(b.height()))));
    } else {
        for (QWidget *w : imageControls)
            w->setEnabled(false);
        pixelWidthField->setText(QStringLiteral("--"));
        pixelHeightField->setText(QStringLiteral("--"));
        imageBoundsLabel->setText(QStringLiteral("--"));
    }
    // Combined bounds and move-relatively are offered only when several objects are selected.
    if (selected.size() > 1) {
        const Rect s = canvas->selectedObjectsBounds();
        selectionBoundsLabel->setText(formatC("x:%.1f y:%.1f w:%.1f h:%.1f", double(inUnit(s.origin.x)),
                                              double(inUnit(s.origin.y)), double(inUnit(s.width())),
                                              double(inUnit(s.height()))));
        moveRelativelyCheck->setEnabled(true);
    } else {
        selectionBoundsLabel->clear();
        moveRelativelyCheck->setEnabled(false);
    }
}
