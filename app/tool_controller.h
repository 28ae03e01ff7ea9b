// VekToolController: the tool palette, a small floating window with one column of nine
// tool buttons (VekTool, in its order). It holds the editing state every document window
// shares: the selected tool, the marker's colour number and thickness, and the cursors of
// the tools. Three
// satellite panels open beside it for the object, field and table tools: the field and
// table options panels hold the settings of the objects those tools make.
//
// Tool changes post VekSelectedToolDidChangeNotification, and a redrawn cursor of the
// selected tool VekSelectedToolCursorDidChangeNotification, with the palette as sender.
#pragma once

#include "app/tool_cursors.h"
#include "model/services/vek_tool.h"

#include <QWidget>

class FormatOptionsPanel;
#include <memory>
#include <vector>

class ColourPanelAccessory;
class QButtonGroup;
class QComboBox;
class QMenu;
class QToolButton;
class TableOptionsPanel;
class UserDefaults;
class VekObjMatrix;
class VekObject;
class VekPreferences;

class VekToolController : public QWidget {
    Q_OBJECT
public:
    // The field options panel keeps its format lists in the defaults.
    VekToolController(VekPreferences &preferences, UserDefaults &defaults, QWidget *parent = nullptr);
    ~VekToolController() override;

    VekTool selectedTool() const;
    // Selects the tool and shows or hides the satellite panels; nothing for the tool already
    // selected.
    void selectTool(VekTool tool);
    // The button's action: shows the satellite panel of the tool now selected (leaving
    // panels already open), or hides all three, then tells the documents.
    void selectToolAction();
    // Select their tool without touching the satellite panels.
    void selectArrowTool();
    void selectObjectTool();
    void selectPointPenTool();

    int currentMarkerColorNumber() const { return m_markerColorNumber; }
    float currentMarkerThickness() const { return m_markerThickness; }
    // Clamped to 1 to 5.
    void setMarkerColorNumber(int number);
    // At least 0.5.
    void setMarkerThickness(float thickness);

    // The tool whose option panel is visible: the shape tool's first, then the field
    // tool's, then the table tool's; none when no panel is.
    std::optional<VekTool> visibleToolOption() const;
    void hideOptionPanels();
    QWidget &shapePanel() const { return *m_shapePanel; }
    FormatOptionsPanel &formatOptPanel() const { return *m_formatOptPanel; }
    TableOptionsPanel &gridOptPanel() const { return *m_gridOptPanel; }

    // The object-set palette in the shape panel, set up on first use.
    VekObjMatrix &objectMatrix();
    // The objects of the item picked in the object-set palette; none before it is set up.
    std::vector<std::shared_ptr<VekObject>> selectedObjects() const;
    // Brings the shape panel forward with the palette ready to take a drop.
    void showShapePanelToDragIn();
    // Puts the accessory that makes pattern colours into the shared colour panel.
    void setupColorPanelAccessory();
    // The accessory (null before it is set up).
    ColourPanelAccessory *colourAccessory() const { return m_colourAccessory; }

    // The menu the palette's menu button shows (not owned).
    void setMenu(QMenu *menu);

    // The cursor of the selected tool on the canvas.
    QCursor cursorForSelectedTool();
    ToolCursors &cursors() { return m_cursors; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A new palette (a light or dark theme) inks the icons again.
    void changeEvent(QEvent *event) override;

private:
    // The buttons' icons, in the palette's colours.
    void inkIcons();
    void selectRow(VekTool tool);
    void postToolChange();
    void rebuildMarkCursor();
    void rebuildFormatCursor();
    void buildShapePanel();

    VekPreferences &m_preferences;
    QButtonGroup *m_toolButtons = nullptr;
    QToolButton *m_menuButton = nullptr;
    QWidget *m_shapePanel = nullptr;
    QComboBox *m_setSelection = nullptr;
    VekObjMatrix *m_objMatrix = nullptr;
    ColourPanelAccessory *m_colourAccessory = nullptr;   // owned by the colour panel
    FormatOptionsPanel *m_formatOptPanel = nullptr;
    TableOptionsPanel *m_gridOptPanel = nullptr;
    ToolCursors m_cursors;
    int m_markerColorNumber = 1;
    float m_markerThickness = 6.0f;
};
