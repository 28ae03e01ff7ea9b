// VekObjInfoController: the object inspector, one floating panel that shows and edits the
// attributes of the selected drawing objects of the main window's document: stroke and
// fill, line style, dashes and line patterns, arrows, gradients, text options, text along a
// path, repetition over pages, clipping, shadow switches, transform, location and size,
// image options and effects, and the points of an editable path.
//
// It follows the main window's canvas (mainPanelCanvas) and refreshes every control from
// the objects when the selection or the shown object changes; it keeps no attribute values
// of its own beyond the point rows, the dash table and the gradient presets. Every edit goes
// through the objects' own setters, which register the undo, and the inspector names the
// undo step. The controls are public, each named for what it edits and the kind of control
// it is (`lineWidthSlider`, `linePatternMenu`, `fillRuleChoice` for a row of radio buttons).
// Most are bound to one attribute each through one table (AttributeBinding): the value's
// setter, the undo step's name and how the refresh reads it back.
//
// The members are spread over files by job: set-up, observation and picking
// (vek_obj_info_controller.cpp), the controls (vek_obj_info_controls.cpp), the refresh
// (vek_obj_info_refresh.cpp), the table of bound attributes (vek_obj_info_bindings.cpp),
// the other attribute actions (vek_obj_info_attributes.cpp), location,
// size and transforms (vek_obj_info_bounds.cpp) and the point table, points as text and
// remembered options (vek_obj_info_points.cpp).
#pragma once

#include "panels/obj_info/attribute_binding.h"
#include "panels/obj_info/dash_table.h"
#include "panels/obj_info/gradient_presets.h"
#include "panels/picker/colour_pick.h"
#include "panels/vek_text_field.h"
#include "toolkit/units.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class ColourWell;
class FloatSlider;
class PanelCanvas;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class VekGradientStrip;
class VekObject;

class VekObjInfoController : public QWidget, public VekTextFieldController, public ColourPickOwner {
    Q_OBJECT
public:
    static VekObjInfoController &sharedObjInfoController();
    static bool sharedObjInfoControllerExists();

    // ---- Target and refresh ----

    // The object shown: the main canvas's current object, else its first selected one.
    std::shared_ptr<VekObject> currentObject();
    // Refreshes every control from the selection (builds the controls on the first call).
    void updateInfo();
    // Shows the panel refreshed.
    void showWindow();
    // A closing document: the inspector goes (and the filter panel with it).
    void closePanels();
    // The main window changed: with no document left the inspector goes, else it refreshes.
    void mainWindowChanged();
    // The dash information of a dash number (for the path objects), or absent.
    PropertyList dashInfoFor(int number);
    // The display name of a drawing-object class ("VekObjText" -> "Text"; "Path" for the rest).
    static QString displayNameOfObjClass(const QString &className);

    // ---- Actions (the controls send them; tests and the shell may too) ----

    void changeObjectColor(ColourWell *well);
    void resetImageColor();
    // The line width from its slider or field, or the text outline's slider.
    void changeLineWidth(QObject *sender);
    // Links the selected text boxes, each into the next.
    void linkWithNextBox();
    // "Link to...": the next click on the main canvas chooses the box the shown text box
    // flows on into.
    void linkTextBoxTo();
    // The shadow panel on the selected objects' own shadow values.
    void showShadowValues();
    void updateAttString();
    // The gradient presets: the shown object's gradient kept as a preset, a preset applied
    // to it, the stepper's preset shown, the shown preset deleted.
    void keepGradientPreset();
    void applyGradientPreset();
    void showChosenGradientPreset();
    void deleteGradientPreset();
    void addEffectImage();
    void createTextImage();
    void createPathImage();
    // The effect parameters' names, ranges and starting values for the chosen effect.
    void updateEffectParameters();
    void togglePickColor(QObject *sender) override;
    // The image filter panel on the current image object (the inspector goes meanwhile);
    // for another object the filter panel goes.
    void openImageFilterPanel();

    // VekTextFieldController: tag 10 bounds, 11 rotation, 12 values.
    void changeObjectBounds(VekTextField &field) override;
    void rotate(VekTextField &field) override;
    void changeObjectValue(VekTextField &field) override;
    void rotateBySlider();
    void scaleProportionally(bool released);
    void changeToNaturalSize();
    void changeImageSize(VekTextField &field);
    void locateAtIntegralOrigin();
    void setSizeIntegral();

    // The point table.
    void updatePointTable(const std::shared_ptr<VekObject> &object);
    void selectRowOfElementAndPoint(int element, int point);
    void deselectPoint();
    void adjustHalfPosition();
    void updatePoints(QObject *sender);
    void deleteAction();
    // Copies the points as text; `round` writes round brackets (the Alt key held).
    void copyPointsToClipboard(bool round);
    QString pointsAsString(bool round) const;
    const GradientPresets &gradientPresets() const { return m_presets; }

    // ---- The controls ----

    // Stroke and fill.
    ColourWell *strokeColorWell = nullptr, *fillColorWell = nullptr;
    QCheckBox *strokeCheck = nullptr, *fillCheck = nullptr;
    QPushButton *strokePickButton = nullptr, *fillPickButton = nullptr;
    FloatSlider *lineWidthSlider = nullptr;
    VekTextField *lineWidthField = nullptr;
    QButtonGroup *fillRuleChoice = nullptr;
    FloatSlider *fillOpacitySlider = nullptr;
    VekTextField *fillOpacityField = nullptr;
    // Line style.
    QButtonGroup *lineCapChoice = nullptr, *lineJoinChoice = nullptr;
    FloatSlider *flatnessSlider = nullptr;
    QComboBox *dashMenu = nullptr;
    FloatSlider *dashScaleSlider = nullptr;
    QComboBox *linePatternMenu = nullptr;
    FloatSlider *patternIntensitySlider = nullptr;
    QButtonGroup *startArrowChoice = nullptr, *endArrowChoice = nullptr;
    FloatSlider *arrowLengthSlider = nullptr, *arrowAngleSlider = nullptr;
    // Object options.
    QCheckBox *exclusiveCheck = nullptr, *noShadowCheck = nullptr, *ownShadowCheck = nullptr;
    QPushButton *shadowValuesButton = nullptr;
    QButtonGroup *clipChoice = nullptr;
    QComboBox *repeatMenu = nullptr;
    VekTextField *repeatFirstPageField = nullptr, *repeatLastPageField = nullptr;
    // Text.
    QCheckBox *linkedWithNextCheck = nullptr, *simpleClipCheck = nullptr;
    QPushButton *linkToButton = nullptr;   // the next click on the canvas chooses the next box
    ColourWell *textOutlineColorWell = nullptr;
    QPushButton *textOutlinePickButton = nullptr;
    FloatSlider *textOutlineSlider = nullptr;
    FloatSlider *textPaddingSlider = nullptr;
    VekTextField *textPaddingField = nullptr;
    FloatSlider *hyphenationSlider = nullptr;
    VekTextField *hyphenationField = nullptr;
    QTableWidget *textRunsTable = nullptr;
    QPushButton *textImageButton = nullptr;
    // Text along a path.
    FloatSlider *pathTextOffsetSlider = nullptr, *pathTextSpacingSlider = nullptr;
    QButtonGroup *pathTextPlacementChoice = nullptr;
    QLineEdit *pathTextField = nullptr;
    // Gradient.
    QComboBox *gradientTypeMenu = nullptr;
    VekGradientStrip *gradientStrip = nullptr;
    QLabel *gradientPresetSample = nullptr;
    QSpinBox *gradientPresetStepper = nullptr;
    QLabel *gradientPresetLabel = nullptr;
    QPushButton *keepGradientButton = nullptr, *applyGradientButton = nullptr, *deleteGradientButton = nullptr;
    QCheckBox *flipGradientCheck = nullptr;
    FloatSlider *gradientRotationSlider = nullptr;
    VekTextField *gradientRotationField = nullptr;
    FloatSlider *gradientCenterXSlider = nullptr, *gradientCenterYSlider = nullptr;
    // Transform.
    QCheckBox *flipHorizontallyCheck = nullptr, *flipVerticallyCheck = nullptr;
    FloatSlider *scaleSlider = nullptr;
    VekTextField *scaleField = nullptr;
    FloatSlider *rotationSlider = nullptr;
    VekTextField *rotationField = nullptr;
    FloatSlider *skewXSlider = nullptr, *skewYSlider = nullptr;
    VekTextField *skewXField = nullptr, *skewYField = nullptr;
    QPushButton *naturalSizeButton = nullptr;
    // Location and size.
    QLabel *unitLabel = nullptr;
    VekTextField *locationXField = nullptr, *locationYField = nullptr, *widthField = nullptr, *heightField = nullptr;
    QLabel *selectionBoundsLabel = nullptr;
    QCheckBox *moveRelativelyCheck = nullptr, *resizeProportionallyCheck = nullptr, *resizeTogetherCheck = nullptr;
    QPushButton *wholeOriginButton = nullptr, *wholeSizeButton = nullptr;
    // Image.
    QComboBox *compositingMenu = nullptr;
    ColourWell *tintColorWell = nullptr;
    QPushButton *noTintButton = nullptr, *tintPickButton = nullptr;
    QCheckBox *keepPixelProportionCheck = nullptr, *imagesOnlyCheck = nullptr;
    VekTextField *pixelWidthField = nullptr, *pixelHeightField = nullptr;
    QLabel *imageBoundsLabel = nullptr;
    QProgressBar *imageProgressBar = nullptr;
    QComboBox *effectMenu = nullptr;
    ColourWell *effectColorWell = nullptr;
    QPushButton *generateImageButton = nullptr, *imageFiltersButton = nullptr, *pathImageButton = nullptr;
    FloatSlider *effectParameterSliders[4] = {};
    QLabel *effectParameterLabels[4] = {};
    // Points.
    QTableWidget *pointTable = nullptr;
    QPushButton *halfPointButton = nullptr, *deselectPointButton = nullptr, *copyPointsButton = nullptr,
                *deletePointButton = nullptr;
    QCheckBox *eachPointCheck = nullptr, *copyKeywordsCheck = nullptr, *copyBracketsCheck = nullptr,
              *copyCommasCheck = nullptr;
    QButtonGroup *pointReferenceChoice = nullptr;
    QLineEdit *moveKeywordField = nullptr, *lineKeywordField = nullptr, *curveKeywordField = nullptr,
              *closeKeywordField = nullptr;
    // Label.
    QLabel *objectKindLabel = nullptr;

private:
    VekObjInfoController();
    ~VekObjInfoController() override;

    // Set-up (vek_obj_info_controls.cpp).
    void prepareForFirstDisplay();
    void buildControls();
    QWidget *buildStrokeFillPage();
    QWidget *buildLinePage();
    QWidget *buildOptionsPage();
    QWidget *buildTextPage();
    QWidget *buildGradientPage();
    QWidget *buildTransformPage();
    QWidget *buildImagePage();
    QWidget *buildPointsPage();
    void connectControls();
    void connectPointTable();
    void setupDashAndPatternMenus();
    void setupGradientTypes();
    void loadGradientPresets();
    void setupUserPrefs();
    // The table of bound attributes (vek_obj_info_bindings.cpp): made once the controls are,
    // then connected; a binding applied goes to every selected object.
    void bindAttributes();
    void connectBindings();
    const AttributeBinding *bindingOf(const QObject *controlOrField) const;
    void applyAttribute(const AttributeBinding &binding, bool released);
    // Shows the bound attributes of the one selected object.
    void showBoundAttributes(VekObject &o);
    void setGradientCenterFromSliders(VekObject &o);
    void changeRepeatPages(VekTextField &field);
    // Records a remembered option's new value.
    void updatePreferences(QObject *sender);
    // Adds a dash pop-up item (sample image, the number as its data).
    void addDashItem(int number, const PropertyList &info);

    // Refresh (vek_obj_info_refresh.cpp).
    void updateForOneObject(const std::shared_ptr<VekObject> &o);
    void updateForSeveralObjects(int count);
    void updateForZeroSelection();
    void updateShadowInfoFor(const std::shared_ptr<VekObject> &o);
    void updateTxtInfoTable(const std::shared_ptr<VekObject> &o);
    void updateObjectClassInfo(const std::shared_ptr<VekObject> &o, int count);
    void updateLocSizeInfo();
    void updateGradientBox(const std::shared_ptr<VekObject> &o);
    // The dash number an object shows, matching a dash of another run to this run's table.
    int dashNumberFor(VekObject &o);
    void showPreset(int index);
    void setAllControlsEnabled(bool enabled);

    // Observation.
    void selectionChanged();
    // Objects changed (one, or many together, as by undo and redo); `changed` tells which.
    void objectChanged(const std::function<bool(const VekObject *)> &changed);
    void objectPathChanged(const void *sender);
    void objectPathSelectionChanged(const void *sender);

    // The selection of the main canvas (empty without one) and the undo step's name.
    std::vector<std::shared_ptr<VekObject>> selection() const;
    void nameUndo(const QString &name);
    // After a bounds change: the fields, the rulers' markers and the undo step's name.
    void finishBoundsChange(const QString &undoName);
    MeasurementUnit selectedUnit() const;

    // Compositing operation 2 (source over) is what objects other than images show.
    static constexpr int SourceOverOperation = 2;

    std::vector<AttributeBinding> m_bindings;
    PanelCanvas *m_canvas = nullptr;   // the canvas last looked at (valid while refreshing)
    QStringList m_points;
    DashTable m_dashes;
    GradientPresets m_presets;
    bool m_firstDisplay = true;
    bool m_refreshing = false;   // set while controls are filled, so that they send nothing
    QPointer<ColourWell> m_pickTarget;
};
