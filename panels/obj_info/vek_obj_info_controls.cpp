// The inspector's controls: the pages that hold them, their ranges and titles, and what
// each sends; then the pop-ups, presets and remembered options the first display prepares.
#include "panels/obj_info/vek_obj_info_controller.h"

#include "panels/colour_well.h"
#include "panels/float_slider.h"
#include "panels/gradient_strip.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/user_defaults.h"
#include "toolkit/dash_styles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Every title built in this file passes through here, so it is translated once, when its control
// is made. A later change of language would not reach controls that are already built.
QString tr_(const char *text)
{
    return localizedString(QString::fromLatin1(text));
}

// Gives each control an object name so that tests and the shell can find it with findChild. It
// returns the same pointer, so a control can be made, named and stored in one expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Builds a FloatSlider limited to minimum..maximum. The ranges chosen in the page builders below
// are the only limits these sliders put on the values they send.
FloatSlider *slider(QWidget *parent, const char *name, double minimum, double maximum)
{
    return named(new FloatSlider(minimum, maximum, parent), name);
}

// The tag chooses which VekTextFieldController method the field's edit goes to. Tag 10 goes to
// changeObjectBounds, 11 to rotate and 12 to changeObjectValue. Fields made with tag 0 are either
// read-only or connected on their own in connectControls. The width cap of 70 keeps each field
// narrow beside its slider.
VekTextField *field(QWidget *parent, const char *name, int tag, VekTextFieldController *controller)
{
    auto *f = named(new VekTextField(parent), name);
    f->setTag(tag);
    f->setController(controller);
    f->setMaximumWidth(70);
    return f;
}

QCheckBox *check(QWidget *parent, const char *name, const char *title)
{
    return named(new QCheckBox(tr_(title), parent), name);
}

// Only the Pick buttons are checkable, so that they can show whether a colour pick is under way.
QPushButton *button(QWidget *parent, const char *name, const char *title, bool checkable = false)
{
    auto *b = named(new QPushButton(tr_(title), parent), name);
    b->setCheckable(checkable);
    return b;
}

// A row of radio buttons standing for a matrix; the button id is its column. In a form the
// row gets the label when there is one.
QButtonGroup *matrix(QWidget *parent, const char *name, const std::vector<const char *> &titles, QLayout *into,
                     const char *label = nullptr)
{
    // The button id is the column index, so idClicked and checkedId give 0 for the first title, 1
    // for the second and so on. Each button is named after the group plus its index, for example
    // "fillRuleChoice0" and "fillRuleChoice1".
    auto *group = new QButtonGroup(parent);
    group->setObjectName(QString::fromLatin1(name));
    auto *row = new QHBoxLayout;
    for (int i = 0; i < int(titles.size()); ++i) {
        auto *b = new QRadioButton(tr_(titles[size_t(i)]), parent);
        b->setObjectName(QString::fromLatin1(name) + QString::number(i));
        group->addButton(b, i);
        row->addWidget(b);
    }
    // `into` must be a QFormLayout or some QBoxLayout; any other layout would go through the
    // static_cast as the wrong type. Without a label, the form row spans both columns, which is
    // why the clip choice gets its own title row above it.
    if (auto *form = qobject_cast<QFormLayout *>(into))
        label ? form->addRow(tr_(label), row) : form->addRow(row);
    else
        static_cast<QBoxLayout *>(into)->addLayout(row);
    return group;
}

// The items carry no data, so what a choice means is its position in `titles`. Reordering the
// titles would change the value each index stands for.
QComboBox *popUp(QWidget *parent, const char *name, const std::vector<const char *> &titles)
{
    auto *p = named(new QComboBox(parent), name);
    for (const char *title : titles)
        p->addItem(tr_(title));
    return p;
}

QLabel *label(QWidget *parent, const char *name)
{
    return named(new QLabel(parent), name);
}

// The sample of a dash: a grey line of width 2 across a 48 x 13 image.
QIcon dashSample(const PropertyList &info)
{
    // The 48 x 13 size matches the icon size that buildLinePage gives the dash pop-up, so the
    // sample is not scaled.
    QImage image(48, 13, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QPen pen(Qt::gray, 2, Qt::SolidLine, Qt::FlatCap);
    // A missing or empty pattern leaves the pen solid; that is how the "no dash" entry (number 0)
    // is drawn.
    const PropertyList pattern = info.value(QStringLiteral("pattern"));
    if (pattern.count() > 0) {
        QList<qreal> dashes;
        // Qt measures dash lengths in pen widths and this pen is 2 wide, so each length is halved;
        // a dash of 6 becomes 3 widths, which is still 6 pixels. The floor of 0.01 keeps a zero
        // entry positive.
        for (const PropertyList &length : pattern.elements())
            dashes << std::max(0.01, length.doubleValue() / 2);   // Qt counts in pen widths
        // Qt needs dash and gap in pairs. An odd list is repeated so that dash and gap swap roles
        // on the second pass: [4, 2, 1] becomes [4, 2, 1, 4, 2, 1].
        if (dashes.size() % 2)
            dashes << dashes;
        pen.setDashPattern(dashes);
        // The phase is halved for the same reason the lengths are: Qt counts the offset in pen
        // widths.
        pen.setDashOffset(info.value(QStringLiteral("phase")).doubleValue() / 2);
    }
    p.setPen(pen);
    // The line is drawn at y = 6, the middle row of the 13-row image.
    p.drawLine(QPointF(0, 6), QPointF(48, 6));
    return QIcon(QPixmap::fromImage(image));
}

}   // namespace

void VekObjInfoController::buildControls()
{
    // The kind label sits above the tabs. The tab order set here is independent of the order of
    // the page builders' declarations.
    auto *layout = new QVBoxLayout(this);
    objectKindLabel = label(this, "objectKindLabel");
    layout->addWidget(objectKindLabel);
    auto *tabs = named(new QTabWidget(this), "tabs");
    // "&&": a lone "&" would mark the next letter as the tab's mnemonic.
    tabs->addTab(buildStrokeFillPage(), tr_("Stroke && Fill"));
    tabs->addTab(buildLinePage(), tr_("Line"));
    tabs->addTab(buildGradientPage(), tr_("Gradient"));
    tabs->addTab(buildTransformPage(), tr_("Transform"));
    tabs->addTab(buildOptionsPage(), tr_("Options"));
    tabs->addTab(buildTextPage(), tr_("Text"));
    tabs->addTab(buildImagePage(), tr_("Image"));
    tabs->addTab(buildPointsPage(), tr_("Points"));
    layout->addWidget(tabs);
    // This has to come after every page is built, because connectControls, bindAttributes and
    // connectPointTable use all the control pointers, and those are null until their page exists.
    connectControls();
}

QWidget *VekObjInfoController::buildStrokeFillPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    strokeColorWell = named(new ColourWell(page), "strokeColorWell");
    strokeCheck = check(page, "strokeCheck", "Stroke");
    strokePickButton = button(page, "strokePickButton", "Pick", true);
    auto *strokeRow = new QHBoxLayout;
    strokeRow->addWidget(strokeCheck);
    strokeRow->addWidget(strokeColorWell);
    strokeRow->addWidget(strokePickButton);
    form->addRow(strokeRow);
    // lineWidthField has tag 12, so typed widths go to changeObjectValue, while the slider reaches
    // changeLineWidth through connectControls.
    lineWidthSlider = slider(page, "lineWidthSlider", 0, 20);
    lineWidthField = field(page, "lineWidthField", 12, this);
    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(lineWidthSlider);
    widthRow->addWidget(lineWidthField);
    form->addRow(tr_("Line width:"), widthRow);
    fillColorWell = named(new ColourWell(page), "fillColorWell");
    fillCheck = check(page, "fillCheck", "Fill");
    fillPickButton = button(page, "fillPickButton", "Pick", true);
    auto *fillRow = new QHBoxLayout;
    fillRow->addWidget(fillCheck);
    fillRow->addWidget(fillColorWell);
    fillRow->addWidget(fillPickButton);
    form->addRow(fillRow);
    // Id 0 is non-zero and id 1 is even-odd.
    fillRuleChoice = matrix(page, "fillRuleChoice", {"Non-zero", "Even-odd"}, form, "Fill rule:");
    // Opacity runs from 0 to 1, and its field, with tag 12, is handled by changeObjectValue.
    fillOpacitySlider = slider(page, "fillOpacitySlider", 0, 1);
    fillOpacityField = field(page, "fillOpacityField", 12, this);
    auto *alphaRow = new QHBoxLayout;
    alphaRow->addWidget(fillOpacitySlider);
    alphaRow->addWidget(fillOpacityField);
    form->addRow(tr_("Fill opacity:"), alphaRow);
    exclusiveCheck = check(page, "exclusiveCheck", "Exclusive");
    form->addRow(exclusiveCheck);
    return page;
}

QWidget *VekObjInfoController::buildLinePage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // Ids 0 to 2 stand for butt, round and square caps; the line join row below uses miter, round
    // and bevel the same way.
    lineCapChoice = matrix(page, "lineCapChoice", {"Butt", "Round", "Square"}, form, "Line cap:");
    lineJoinChoice = matrix(page, "lineJoinChoice", {"Miter", "Round", "Bevel"}, form, "Line join:");
    flatnessSlider = slider(page, "flatnessSlider", 0.1, 10);
    form->addRow(tr_("Flatness:"), flatnessSlider);
    // The dash pop-up starts empty and is filled, sample icons and dash numbers, by
    // setupDashAndPatternMenus.
    dashMenu = named(new QComboBox(page), "dashMenu");
    dashMenu->setIconSize(QSize(48, 13));
    form->addRow(tr_("Dash:"), dashMenu);
    dashScaleSlider = slider(page, "dashScaleSlider", 0, 10);
    form->addRow(tr_("Dash scale:"), dashScaleSlider);
    // The single "No pattern" item is only the source of its translated title;
    // setupDashAndPatternMenus reads that text and rebuilds the menu with item data.
    linePatternMenu = popUp(page, "linePatternMenu", {"No pattern"});
    form->addRow(tr_("Line pattern:"), linePatternMenu);
    patternIntensitySlider = slider(page, "patternIntensitySlider", 0.1, 1);
    form->addRow(tr_("Intensity:"), patternIntensitySlider);
    // Both arrow rows use ids 0 to 3, for none, open, filled and closed.
    startArrowChoice = matrix(page, "startArrowChoice", {"None", "Open", "Filled", "Closed"}, form, "Start arrow:");
    endArrowChoice = matrix(page, "endArrowChoice", {"None", "Open", "Filled", "Closed"}, form, "End arrow:");
    arrowLengthSlider = slider(page, "arrowLengthSlider", 1, 50);
    form->addRow(tr_("Arrow length:"), arrowLengthSlider);
    arrowAngleSlider = slider(page, "arrowAngleSlider", 5, 90);
    form->addRow(tr_("Arrow angle:"), arrowAngleSlider);
    return page;
}

QWidget *VekObjInfoController::buildOptionsPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    noShadowCheck = check(page, "noShadowCheck", "No shadow");
    ownShadowCheck = check(page, "ownShadowCheck", "Own shadow");
    shadowValuesButton = button(page, "shadowValuesButton", "Shadow Values...");
    auto *shadowRow = new QHBoxLayout;
    shadowRow->addWidget(noShadowCheck);
    shadowRow->addWidget(ownShadowCheck);
    shadowRow->addWidget(shadowValuesButton);
    form->addRow(shadowRow);
    // The title goes on its own row because the clip choice is added without a label.
    form->addRow(new QLabel(tr_("Clip:"), page));
    clipChoice = matrix(page, "clipChoice", {"None", "Inside", "Outside"}, form);
    // The repeat modes are positions 0 to 3 of this menu.
    repeatMenu = popUp(page, "repeatMenu", {"This page only", "Odd pages", "Even pages", "Every page"});
    form->addRow(tr_("Repeat:"), repeatMenu);
    // Both page fields have tag 12 and so go through changeObjectValue.
    repeatFirstPageField = field(page, "repeatFirstPageField", 12, this);
    repeatLastPageField = field(page, "repeatLastPageField", 12, this);
    auto *pagesRow = new QHBoxLayout;
    pagesRow->addWidget(repeatFirstPageField);
    pagesRow->addWidget(new QLabel(tr_("to"), page));
    pagesRow->addWidget(repeatLastPageField);
    form->addRow(tr_("Pages:"), pagesRow);
    return page;
}

QWidget *VekObjInfoController::buildTextPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    linkedWithNextCheck = check(page, "linkedWithNextCheck", "Linked with next");
    simpleClipCheck = check(page, "simpleClipCheck", "Simple clip");
    linkToButton = button(page, "linkToButton", "Link to...");
    auto *optionsRow = new QHBoxLayout;
    optionsRow->addWidget(linkedWithNextCheck);
    optionsRow->addWidget(linkToButton);
    optionsRow->addWidget(simpleClipCheck);
    form->addRow(optionsRow);
    textOutlineColorWell = named(new ColourWell(page), "textOutlineColorWell");
    textOutlinePickButton = button(page, "textOutlinePickButton", "Pick", true);
    textOutlineSlider = slider(page, "textOutlineSlider", -10, 10);
    auto *outlineRow = new QHBoxLayout;
    outlineRow->addWidget(textOutlineColorWell);
    outlineRow->addWidget(textOutlinePickButton);
    outlineRow->addWidget(textOutlineSlider);
    form->addRow(tr_("Outline:"), outlineRow);
    textPaddingSlider = slider(page, "textPaddingSlider", 0, 50);
    textPaddingField = field(page, "textPaddingField", 12, this);
    auto *paddingRow = new QHBoxLayout;
    paddingRow->addWidget(textPaddingSlider);
    paddingRow->addWidget(textPaddingField);
    form->addRow(tr_("Padding:"), paddingRow);
    hyphenationSlider = slider(page, "hyphenationSlider", 0, 1);
    hyphenationField = field(page, "hyphenationField", 12, this);
    auto *hyphenRow = new QHBoxLayout;
    hyphenRow->addWidget(hyphenationSlider);
    hyphenRow->addWidget(hyphenationField);
    form->addRow(tr_("Hyphenation:"), hyphenRow);
    // The table has three read-only columns, font, size and text; its rows are filled by the
    // refresh.
    textRunsTable = named(new QTableWidget(0, 3, page), "textRunsTable");
    textRunsTable->setHorizontalHeaderLabels({tr_("Font"), tr_("Size"), tr_("Text")});
    textRunsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    form->addRow(textRunsTable);
    textImageButton = button(page, "textImageButton", "Make Image of Text");
    form->addRow(textImageButton);
    form->addRow(new QLabel(tr_("Text along the path:"), page));
    pathTextField = named(new QLineEdit(page), "pathTextField");
    form->addRow(tr_("Text:"), pathTextField);
    pathTextOffsetSlider = slider(page, "pathTextOffsetSlider", -50, 50);
    form->addRow(tr_("Offset:"), pathTextOffsetSlider);
    pathTextSpacingSlider = slider(page, "pathTextSpacingSlider", 0, 50);
    form->addRow(tr_("Spacing:"), pathTextSpacingSlider);
    // No label is given, so the three placement buttons take a full-width row under the spacing
    // slider.
    pathTextPlacementChoice = matrix(page, "pathTextPlacementChoice", {"Above", "Centred", "Below"}, form);
    return page;
}

QWidget *VekObjInfoController::buildGradientPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // The menu starts with "None" only; setupGradientTypes gives it its kind data and adds the
    // other kinds.
    gradientTypeMenu = popUp(page, "gradientTypeMenu", {"None"});
    form->addRow(tr_("Gradient:"), gradientTypeMenu);
    gradientStrip = named(new VekGradientStrip(page), "gradientStrip");
    form->addRow(gradientStrip);
    gradientPresetSample = label(page, "gradientPresetSample");
    // The sample has a fixed 186 x 36 size that showPreset fills with a preset's image.
    gradientPresetSample->setFixedSize(186, 36);
    // The stepper keeps QSpinBox's default range until loadGradientPresets sets it from the number
    // of presets.
    gradientPresetStepper = named(new QSpinBox(page), "gradientPresetStepper");
    gradientPresetStepper->setAccessibleName(tr_("Gradient Preset"));
    gradientPresetLabel = label(page, "gradientPresetLabel");
    auto *presetRow = new QHBoxLayout;
    presetRow->addWidget(gradientPresetSample);
    presetRow->addWidget(gradientPresetStepper);
    presetRow->addWidget(gradientPresetLabel);
    form->addRow(presetRow);
    keepGradientButton = button(page, "keepGradientButton", "Keep");
    applyGradientButton = button(page, "applyGradientButton", "Apply");
    deleteGradientButton = button(page, "deleteGradientButton", "Delete");
    auto *presetButtons = new QHBoxLayout;
    presetButtons->addWidget(keepGradientButton);
    presetButtons->addWidget(applyGradientButton);
    presetButtons->addWidget(deleteGradientButton);
    form->addRow(presetButtons);
    flipGradientCheck = check(page, "flipGradientCheck", "Flip");
    form->addRow(flipGradientCheck);
    gradientRotationSlider = slider(page, "gradientRotationSlider", 0, 359);
    gradientRotationField = field(page, "gradientRotationField", 12, this);
    auto *rotateRow = new QHBoxLayout;
    rotateRow->addWidget(gradientRotationSlider);
    rotateRow->addWidget(gradientRotationField);
    form->addRow(tr_("Rotation:"), rotateRow);
    // The centre sliders run from -1 to 1 on each axis.
    gradientCenterXSlider = slider(page, "gradientCenterXSlider", -1, 1);
    form->addRow(tr_("Centre x:"), gradientCenterXSlider);
    gradientCenterYSlider = slider(page, "gradientCenterYSlider", -1, 1);
    form->addRow(tr_("Centre y:"), gradientCenterYSlider);
    return page;
}

QWidget *VekObjInfoController::buildTransformPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    unitLabel = label(page, "unitLabel");
    form->addRow(unitLabel);
    // Tag 10 sends the four location and size fields to changeObjectBounds.
    locationXField = field(page, "locationXField", 10, this);
    locationYField = field(page, "locationYField", 10, this);
    auto *locRow = new QHBoxLayout;
    locRow->addWidget(locationXField);
    locRow->addWidget(locationYField);
    locationXField->setAccessibleName(tr_("Location X"));
    locationYField->setAccessibleName(tr_("Location Y"));
    form->addRow(tr_("Location:"), locRow);
    widthField = field(page, "widthField", 10, this);
    heightField = field(page, "heightField", 10, this);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(widthField);
    sizeRow->addWidget(heightField);
    widthField->setAccessibleName(tr_("Width"));
    heightField->setAccessibleName(tr_("Height"));
    form->addRow(tr_("Size:"), sizeRow);
    selectionBoundsLabel = label(page, "selectionBoundsLabel");
    form->addRow(selectionBoundsLabel);
    moveRelativelyCheck = check(page, "moveRelativelyCheck", "Move relatively");
    resizeProportionallyCheck = check(page, "resizeProportionallyCheck", "Resize proportionally");
    resizeTogetherCheck = check(page, "resizeTogetherCheck", "Width and height together");
    form->addRow(moveRelativelyCheck);
    form->addRow(resizeProportionallyCheck);
    form->addRow(resizeTogetherCheck);
    wholeOriginButton = button(page, "wholeOriginButton", "Whole-point Origin");
    wholeSizeButton = button(page, "wholeSizeButton", "Whole-point Size");
    auto *integralRow = new QHBoxLayout;
    integralRow->addWidget(wholeOriginButton);
    integralRow->addWidget(wholeSizeButton);
    form->addRow(integralRow);
    flipHorizontallyCheck = check(page, "flipHorizontallyCheck", "Flip horizontally");
    flipVerticallyCheck = check(page, "flipVerticallyCheck", "Flip vertically");
    auto *flipRow = new QHBoxLayout;
    flipRow->addWidget(flipHorizontallyCheck);
    flipRow->addWidget(flipVerticallyCheck);
    form->addRow(flipRow);
    // The scale slider runs from 10 to 400 percent and goes to scaleProportionally. Its field has
    // tag 0 and is read-only, so it only shows the value.
    scaleSlider = slider(page, "scaleSlider", 10, 400);
    scaleField = field(page, "scaleField", 0, this);
    scaleField->setReadOnly(true);
    auto *scaleRow = new QHBoxLayout;
    scaleRow->addWidget(scaleSlider);
    scaleRow->addWidget(scaleField);
    form->addRow(tr_("Scale %:"), scaleRow);
    rotationSlider = slider(page, "rotationSlider", 0, 359);
    // Tag 11 sends typed angles to rotate, while the slider goes to rotateBySlider.
    rotationField = field(page, "rotationField", 11, this);
    auto *rotateRow = new QHBoxLayout;
    rotateRow->addWidget(rotationSlider);
    rotateRow->addWidget(rotationField);
    form->addRow(tr_("Rotation:"), rotateRow);
    // Skew runs from -1 to 1; the fields have tag 12 and go through changeObjectValue.
    skewXSlider = slider(page, "skewXSlider", -1, 1);
    skewXField = field(page, "skewXField", 12, this);
    auto *skewXRow = new QHBoxLayout;
    skewXRow->addWidget(skewXSlider);
    skewXRow->addWidget(skewXField);
    form->addRow(tr_("Skew x:"), skewXRow);
    skewYSlider = slider(page, "skewYSlider", -1, 1);
    skewYField = field(page, "skewYField", 12, this);
    auto *skewYRow = new QHBoxLayout;
    skewYRow->addWidget(skewYSlider);
    skewYRow->addWidget(skewYField);
    form->addRow(tr_("Skew y:"), skewYRow);
    naturalSizeButton = button(page, "naturalSizeButton", "Natural Size");
    form->addRow(naturalSizeButton);
    return page;
}

QWidget *VekObjInfoController::buildImagePage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // Positions follow this list, so "Source Over" is index 2, which matches SourceOverOperation,
    // the value shown for objects that are not images.
    compositingMenu = popUp(page, "compositingMenu",
                            {"Clear", "Copy", "Source Over", "Source In", "Source Out", "Source Atop",
                             "Destination Over", "Destination In", "Destination Out", "Destination Atop", "XOR",
                             "Plus Darker", "Highlight", "Plus Lighter"});
    form->addRow(tr_("Compositing:"), compositingMenu);
    tintColorWell = named(new ColourWell(page), "tintColorWell");
    tintPickButton = button(page, "tintPickButton", "Pick", true);
    noTintButton = button(page, "noTintButton", "No Tint");
    auto *tintRow = new QHBoxLayout;
    tintRow->addWidget(tintColorWell);
    tintRow->addWidget(tintPickButton);
    tintRow->addWidget(noTintButton);
    form->addRow(tr_("Tint:"), tintRow);
    // Tag 0 here: connectControls sends these fields' editingFinished to changeImageSize instead.
    pixelWidthField = field(page, "pixelWidthField", 0, this);
    pixelHeightField = field(page, "pixelHeightField", 0, this);
    keepPixelProportionCheck = check(page, "keepPixelProportionCheck", "Keep proportion");
    auto *pixelRow = new QHBoxLayout;
    pixelRow->addWidget(pixelWidthField);
    pixelRow->addWidget(pixelHeightField);
    pixelWidthField->setAccessibleName(tr_("Pixel Width"));
    pixelHeightField->setAccessibleName(tr_("Pixel Height"));
    pixelRow->addWidget(keepPixelProportionCheck);
    form->addRow(tr_("Pixels:"), pixelRow);
    imageBoundsLabel = label(page, "imageBoundsLabel");
    form->addRow(tr_("Bounds:"), imageBoundsLabel);
    imagesOnlyCheck = check(page, "imagesOnlyCheck", "Whole points for images only");
    form->addRow(imagesOnlyCheck);
    effectMenu = popUp(page, "effectMenu", {"Star Shine", "Sunbeams", "Lenticular Halo"});
    effectColorWell = named(new ColourWell(page), "effectColorWell");
    // The starting effect colour has red 1, green 0.8 and blue 0.3, set before any effect is
    // chosen.
    effectColorWell->setColor(Color::colorWithCalibratedRed(1, 0.8f, 0.3f));
    auto *effectRow = new QHBoxLayout;
    effectRow->addWidget(effectMenu);
    effectRow->addWidget(effectColorWell);
    form->addRow(tr_("Effect:"), effectRow);
    // There are four label and slider pairs, one per possible effect parameter. Their object names
    // count from 1 ("effectParameterSlider1") while the arrays count from 0.
    for (int i = 0; i < 4; ++i) {
        effectParameterLabels[i] = new QLabel(page);
        effectParameterLabels[i]->setObjectName(QStringLiteral("effectParameterLabel%1").arg(i + 1));
        // The 0..1 range is only a starting value; updateEffectParameters sets each slider's range
        // and value for the chosen effect.
        effectParameterSliders[i] = new FloatSlider(0, 1, page);
        effectParameterSliders[i]->setObjectName(QStringLiteral("effectParameterSlider%1").arg(i + 1));
        // Named after its parameter once an effect is chosen.
        effectParameterSliders[i]->setAccessibleName(tr_("Effect Parameter %1").arg(i + 1));
        form->addRow(effectParameterLabels[i], effectParameterSliders[i]);
    }
    generateImageButton = button(page, "generateImageButton", "Generate Image");
    imageFiltersButton = button(page, "imageFiltersButton", "Image Filters...");
    pathImageButton = button(page, "pathImageButton", "Make Image of Paths");
    auto *effectButtons = new QHBoxLayout;
    effectButtons->addWidget(generateImageButton);
    effectButtons->addWidget(imageFiltersButton);
    effectButtons->addWidget(pathImageButton);
    form->addRow(effectButtons);
    imageProgressBar = named(new QProgressBar(page), "imageProgressBar");
    // A range of 0..1 with the value 0 shows an empty bar until image work reports progress.
    imageProgressBar->setRange(0, 1);
    imageProgressBar->setValue(0);
    form->addRow(imageProgressBar);
    return page;
}

QWidget *VekObjInfoController::buildPointsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // A QVBoxLayout is passed, so matrix takes its box-layout branch and the row gets no label.
    // The ids are 0 for document, 1 for page and 2 for bounds.
    pointReferenceChoice = matrix(page, "pointReferenceChoice", {"Document", "Page", "Bounds"}, layout);
    // The first column has no title; whole-row, single selection means one point row at a time is
    // chosen.
    pointTable = named(new QTableWidget(0, 4, page), "pointTable");
    pointTable->setHorizontalHeaderLabels({QString(), QStringLiteral("x"), QStringLiteral("y"), tr_("Kind")});
    pointTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pointTable->setSelectionMode(QAbstractItemView::SingleSelection);
    pointTable->verticalHeader()->hide();
    layout->addWidget(pointTable);
    deselectPointButton = button(page, "deselectPointButton", "Deselect Point");
    deletePointButton = button(page, "deletePointButton", "Delete Point");
    halfPointButton = button(page, "halfPointButton", "Half-point Positions");
    eachPointCheck = check(page, "eachPointCheck", "Each point");
    auto *pointRow = new QHBoxLayout;
    pointRow->addWidget(deselectPointButton);
    pointRow->addWidget(deletePointButton);
    pointRow->addWidget(halfPointButton);
    pointRow->addWidget(eachPointCheck);
    layout->addLayout(pointRow);
    auto *copyForm = new QGridLayout;
    moveKeywordField = named(new QLineEdit(page), "moveKeywordField");
    lineKeywordField = named(new QLineEdit(page), "lineKeywordField");
    curveKeywordField = named(new QLineEdit(page), "curveKeywordField");
    closeKeywordField = named(new QLineEdit(page), "closeKeywordField");
    // The placeholders show the default keyword letters while a field is empty.
    moveKeywordField->setPlaceholderText(QStringLiteral("M"));
    lineKeywordField->setPlaceholderText(QStringLiteral("L"));
    curveKeywordField->setPlaceholderText(QStringLiteral("C"));
    closeKeywordField->setPlaceholderText(QStringLiteral("Z"));
    moveKeywordField->setAccessibleName(tr_("Move Command"));
    lineKeywordField->setAccessibleName(tr_("Line Command"));
    curveKeywordField->setAccessibleName(tr_("Curve Command"));
    closeKeywordField->setAccessibleName(tr_("Close Command"));
    copyForm->addWidget(moveKeywordField, 0, 0);
    copyForm->addWidget(lineKeywordField, 0, 1);
    copyForm->addWidget(curveKeywordField, 0, 2);
    copyForm->addWidget(closeKeywordField, 0, 3);
    copyKeywordsCheck = check(page, "copyKeywordsCheck", "Keywords");
    copyBracketsCheck = check(page, "copyBracketsCheck", "Brackets");
    copyCommasCheck = check(page, "copyCommasCheck", "Commas");
    copyForm->addWidget(copyKeywordsCheck, 1, 0);
    copyForm->addWidget(copyBracketsCheck, 1, 1);
    copyForm->addWidget(copyCommasCheck, 1, 2);
    copyPointsButton = button(page, "copyPointsButton", "Copy Points");
    copyForm->addWidget(copyPointsButton, 1, 3);
    layout->addLayout(copyForm);
    return page;
}

void VekObjInfoController::connectControls()
{
    // Colours.
    for (ColourWell *well : {strokeColorWell, fillColorWell, textOutlineColorWell, tintColorWell})
        connect(well, &ColourWell::colorChanged, this, [this, well] { changeObjectColor(well); });
    connect(noTintButton, &QPushButton::clicked, this, &VekObjInfoController::resetImageColor);
    // m_pickTarget is a QPointer, so a well that has been destroyed reads as null here and leaves
    // the button unchecked.
    for (QPushButton *pick : {strokePickButton, fillPickButton, textOutlinePickButton, tintPickButton})
        connect(pick, &QPushButton::clicked, this, [this, pick] {
            // The button's state follows the pick, not the click.
            pick->setChecked(pickColorOwner() == this && m_pickTarget);
            togglePickColor(pick);
        });
    // Line width.
    connect(lineWidthSlider, &FloatSlider::floatValueChanged, this, [this] { changeLineWidth(lineWidthSlider); });
    connect(textOutlineSlider, &FloatSlider::floatValueChanged, this, [this](double, bool released) {
        if (released)
            changeLineWidth(textOutlineSlider);
    });
    // The bound attributes: switches, choices, pop-ups and sliders.
    bindAttributes();
    connectBindings();
    connect(shadowValuesButton, &QPushButton::clicked, this, &VekObjInfoController::showShadowValues);
    connect(rotationSlider, &FloatSlider::floatValueChanged, this, &VekObjInfoController::rotateBySlider);
    connect(scaleSlider, &FloatSlider::floatValueChanged, this,
            [this](double, bool released) { scaleProportionally(released); });
    connect(naturalSizeButton, &QPushButton::clicked, this, &VekObjInfoController::changeToNaturalSize);
    connect(linkToButton, &QPushButton::clicked, this, &VekObjInfoController::linkTextBoxTo);
    connect(wholeOriginButton, &QPushButton::clicked, this, &VekObjInfoController::locateAtIntegralOrigin);
    connect(wholeSizeButton, &QPushButton::clicked, this, &VekObjInfoController::setSizeIntegral);
    for (VekTextField *f : {pixelWidthField, pixelHeightField})
        connect(f, &QLineEdit::editingFinished, this, [this, f] { changeImageSize(*f); });
    connect(pathTextField, &QLineEdit::editingFinished, this, &VekObjInfoController::updateAttString);
    // Gradient presets.
    connect(keepGradientButton, &QPushButton::clicked, this, &VekObjInfoController::keepGradientPreset);
    connect(applyGradientButton, &QPushButton::clicked, this, &VekObjInfoController::applyGradientPreset);
    // Stepping shows the preset at the stepper's value, through showChosenGradientPreset.
    connect(gradientPresetStepper, &QSpinBox::valueChanged, this, &VekObjInfoController::showChosenGradientPreset);
    connect(deleteGradientButton, &QPushButton::clicked, this, &VekObjInfoController::deleteGradientPreset);
    // Images.
    connect(effectMenu, &QComboBox::activated, this, &VekObjInfoController::updateEffectParameters);
    connect(generateImageButton, &QPushButton::clicked, this, &VekObjInfoController::addEffectImage);
    connect(imageFiltersButton, &QPushButton::clicked, this, &VekObjInfoController::openImageFilterPanel);
    connect(textImageButton, &QPushButton::clicked, this, &VekObjInfoController::createTextImage);
    connect(pathImageButton, &QPushButton::clicked, this, &VekObjInfoController::createPathImage);
    // Points.
    connect(deselectPointButton, &QPushButton::clicked, this, &VekObjInfoController::deselectPoint);
    connect(deletePointButton, &QPushButton::clicked, this, &VekObjInfoController::deleteAction);
    connect(halfPointButton, &QPushButton::clicked, this, &VekObjInfoController::adjustHalfPosition);
    // The Alt key is read when the click is handled; held down, it makes the copied text use round
    // brackets.
    connect(copyPointsButton, &QPushButton::clicked, this,
            [this] { copyPointsToClipboard(QGuiApplication::keyboardModifiers() & Qt::AltModifier); });
    connect(pointReferenceChoice, &QButtonGroup::idClicked, this, [this] { updatePoints(pointReferenceChoice); });
    for (QLineEdit *keyword : {moveKeywordField, lineKeywordField, curveKeywordField, closeKeywordField})
        connect(keyword, &QLineEdit::editingFinished, this, [this, keyword] { updatePoints(keyword); });
    // These six check boxes are remembered options: each click records its new state through
    // updatePreferences.
    for (QCheckBox *option : {copyKeywordsCheck, copyBracketsCheck, copyCommasCheck, moveRelativelyCheck,
                              resizeProportionallyCheck, resizeTogetherCheck})
        connect(option, &QCheckBox::clicked, this, [this, option] { updatePreferences(option); });
    connectPointTable();
}

void VekObjInfoController::addDashItem(int number, const PropertyList &info)
{
    // The item has no text, only its sample icon. The dash number is stored as item data, so the
    // menu can be matched by number rather than by position.
    dashMenu->addItem(dashSample(info), QString(), number);
}

void VekObjInfoController::setupDashAndPatternMenus()
{
    // Item 0, with empty info, is drawn as a solid line and stands for no dash, number 0.
    dashMenu->clear();
    addDashItem(0, {});
    // The dash table is rebuilt from the available patterns, and it supplies both the numbers and
    // the info drawn into the icons.
    m_dashes.build(availableDashPatterns());
    for (const auto &[number, info] : m_dashes.infos())
        addDashItem(number, info);
    // The already translated title is saved before clear removes it, so a second call gives the
    // same first item. That item then carries data 0, and the four patterns carry 1 to 4.
    const QString noPattern = linePatternMenu->itemText(0);
    linePatternMenu->clear();
    linePatternMenu->addItem(noPattern, 0);
    for (int n = 1; n <= 4; ++n)
        linePatternMenu->addItem(localizedString(QStringLiteral("Pattern %1")).arg(n), n);
}

void VekObjInfoController::setupGradientTypes()
{
    // Each item carries its gradient kind; "None" is kind 0.
    gradientTypeMenu->setItemData(0, 0);
    const std::vector<const char *> titles = {"Linear", "Rectangular", "Circular", "Oval", "Radial"};
    // The count check adds only missing items, so the setup can run more than once. With one item,
    // "Linear" is added at index 1 with data 1 and so on up to "Radial"; with six items nothing is
    // added.
    for (int n = 1; n <= int(titles.size()); ++n)
        if (gradientTypeMenu->count() <= n)
            gradientTypeMenu->addItem(tr_(titles[size_t(n - 1)]), n);
}

void VekObjInfoController::loadGradientPresets()
{
    // The presets are read from the standard user defaults.
    m_presets.load(UserDefaults::standardUserDefaults());
    // The stepper's range is 0..count-1, so three presets give 0..2 and the first one is shown as
    // "1/3". With no presets the range is 0..0, the label reads "0/0" and no sample is drawn.
    if (m_presets.count() > 0) {
        gradientPresetStepper->setRange(0, m_presets.count() - 1);
        showPreset(0);
    } else {
        gradientPresetStepper->setRange(0, 0);
        gradientPresetLabel->setText(QStringLiteral("0/0"));
    }
}

void VekObjInfoController::showPreset(int index)
{
    // `index` must be a valid preset index; the label counts from 1, so index 2 of 5 reads "3/5".
    gradientPresetSample->setPixmap(QPixmap::fromImage(m_presets.sampleImage(index)));
    gradientPresetLabel->setText(QStringLiteral("%1/%2").arg(index + 1).arg(m_presets.count()));
}
