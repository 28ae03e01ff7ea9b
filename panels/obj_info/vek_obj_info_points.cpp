// The point table of the current object's path (edited point by point), the points copied
// as text, and the inspector's options remembered between runs.
#include "panels/obj_info/vek_obj_info_controller.h"

#include "model/services/canvas_services.h"
#include "model/vek_object.h"
#include "panels/obj_info/points_text.h"
#include "panels/panel_canvas.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/user_defaults.h"
#include "toolkit/path_editing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

// Column 0 holds the row number and column 3 the path keyword, so these are the only two columns
// whose edits the itemChanged handler turns into point moves.
constexpr int ColumnX = 1;
constexpr int ColumnY = 2;

// The remembered options: the key they are stored under (kept as earlier runs wrote it) and
// the control's object name (a switch, the reference choice or a keyword field).
struct Remembered {
    const char *key;
    const char *control;
};

// Used in both directions: updatePreferences goes from a control's object name to its key when the
// user changes it, and setupUserPrefs goes from key to control at load time. All entries are
// stored inside the single LastStates dictionary, so a new option needs a row here and a checkbox,
// line edit or the reference button group carrying that object name.
const Remembered rememberedOptions[] = {
    {"optPtsCopyL", "copyKeywordsCheck"},    {"optPtsCopyP", "copyBracketsCheck"},
    {"optPtsCopyC", "copyCommasCheck"},      {"optPtsRelative", "pointReferenceChoice"},
    {"txPEMove", "moveKeywordField"},        {"txPELine", "lineKeywordField"},
    {"txPECurve", "curveKeywordField"},      {"txPEClose", "closeKeywordField"},
    {"optRelMove", "moveRelativelyCheck"},   {"optRelSize", "resizeProportionallyCheck"},
    {"optWHtogether", "resizeTogetherCheck"}};

}   // namespace

// Signals are blocked while the rows are rebuilt; otherwise each new X or Y item would fire
// itemChanged and drag the point it was just filled from.
void VekObjInfoController::updatePointTable(const std::shared_ptr<VekObject> &o)
{
    const QSignalBlocker blocker(pointTable);
    // checkedId() is -1 when no button is checked, so that case falls back to reference 0, the
    // absolute page coordinates.
    const int reference = std::max(0, pointReferenceChoice->checkedId());
    // m_points is the cache that the itemChanged and currentCellChanged handlers and
    // selectRowOfElementAndPoint parse by row index, so it must always match the table's rows.
    m_points = o ? o->pointArrayRelativeTo(reference) : QStringList();
    // Shows the user's keyword for a row kind, or the kind letter itself when that field is empty;
    // for example "L" with an empty line field shows "L". An unknown kind shows an empty cell.
    const auto keyword = [this](const QString &kind) {
        QLineEdit *field = kind == QLatin1String("M")   ? moveKeywordField
                           : kind == QLatin1String("L") ? lineKeywordField
                           : kind == QLatin1String("C") ? curveKeywordField
                           : kind == QLatin1String("Z") ? closeKeywordField
                                                        : nullptr;
        if (!field)
            return QString();
        return field->text().isEmpty() ? kind : field->text();
    };
    pointTable->clearContents();
    pointTable->setRowCount(int(m_points.size()));
    // X and Y are editable only when the object can draw a stroke and parsePointRow reports
    // coordinates for that row.
    const bool editable = o && o->canDrawStroke();
    for (int row = 0; row < m_points.size(); ++row) {
        const PointRow point = parsePointRow(m_points[row]);
        // "%3d " pads the index to three characters plus a space, so row 7 reads "  7 ".
        auto *number = new QTableWidgetItem(formatC("%3d ", row));
        auto *x = new QTableWidgetItem(point.x);
        auto *y = new QTableWidgetItem(point.y);
        auto *kind = new QTableWidgetItem(keyword(point.kind));
        for (QTableWidgetItem *item : {number, kind})
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        for (QTableWidgetItem *item : {x, y})
            if (!editable || !point.hasCoordinates())
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        pointTable->setItem(row, 0, number);
        pointTable->setItem(row, ColumnX, x);
        pointTable->setItem(row, ColumnY, y);
        pointTable->setItem(row, 3, kind);
    }
    // Half-point adjustment is offered only for the absolute reference (0) with an object present.
    const bool absolute = o && reference == 0;
    halfPointButton->setEnabled(absolute);
    eachPointCheck->setEnabled(absolute);
    pointTable->setEnabled(o != nullptr);
    deletePointButton->setEnabled(o != nullptr);
    copyPointsButton->setEnabled(!m_points.isEmpty());
    // The rebuild drops the current cell, so the object's selected element and point are looked up
    // again and reselected.
    if (o)
        selectRowOfElementAndPoint(o->selectedElementIndex(), o->selectedPointIndex());
    else
        deselectPointButton->setEnabled(false);
}

// A typed coordinate moves the point; a chosen row selects it on the canvas.
void VekObjInfoController::connectPointTable()
{
    // Reparses the row's cached text, replaces the edited coordinate with the typed value, and
    // writes the row back into m_points. A following edit of the other column then starts from
    // this value.
    connect(pointTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        const auto current = currentObject();
        PanelCanvas *canvas = mainPanelCanvas();
        const int row = item->row();
        if (!current || !canvas || row < 0 || row >= m_points.size()
            || (item->column() != ColumnX && item->column() != ColumnY))
            return;
        const PointRow point = parsePointRow(m_points[row]);
        Point p(floatValueOf(point.x), floatValueOf(point.y));
        (item->column() == ColumnX ? p.x : p.y) = floatValueOf(item->text());
        m_points[row] = rowWithPoint(m_points[row], p);
        // Back to document coordinates.
        const int reference = std::max(0, pointReferenceChoice->checkedId());
        // Reference 1 shifts only y, by the gap between the path origin and its page-relative
        // conversion; for example a path origin y of 300 converted to 20 adds 280, and x stays as
        // typed. Reference 2 adds the path origin on both axes, so (5, 10) with origin (100, 200)
        // becomes (105, 210).
        if (reference == 1) {
            const Point pathOrigin = current->bezierPath().bounds().origin;
            const Point pageOrigin = canvas->canvasServices().convertRelativeToPage(pathOrigin);
            p.y += pathOrigin.y - pageOrigin.y;
        } else if (reference == 2) {
            const Point origin = current->bezierPath().bounds().origin;
            p = Point(p.x + origin.x, p.y + origin.y);
        }
        // The element and point indices come from the cached row, not from the table position.
        current->dragPathPoint(point.point, point.element, p);
        nameUndo(QStringLiteral("Set Object Property"));
    });
    // Ignored while m_refreshing is set by updateInfo, so selections that a refresh makes are not
    // written back into the object.
    connect(pointTable, &QTableWidget::currentCellChanged, this, [this](int row) {
        const auto current = currentObject();
        if (!current || row < 0 || row >= m_points.size() || m_refreshing)
            return;
        const PointRow point = parsePointRow(m_points[row]);
        current->setSelectedElementIndex(point.element, point.point);
        if (PanelCanvas *canvas = mainPanelCanvas())
            canvas->canvasServices().setNeedsDisplayInRect(current->boundsToRedraw());
        deselectPointButton->setEnabled(true);
    });
}

// Scans rows in order and selects the first one whose element and point both match. The blocker
// keeps setCurrentCell from firing currentCellChanged. When nothing matches, such as (-1, -1)
// after a deselect, the selection is cleared and the deselect button is disabled.
void VekObjInfoController::selectRowOfElementAndPoint(int element, int point)
{
    const QSignalBlocker blocker(pointTable);
    for (int row = 0; row < m_points.size(); ++row) {
        const PointRow p = parsePointRow(m_points[row]);
        if (p.element == element && p.point == point) {
            pointTable->setCurrentCell(row, ColumnX);
            pointTable->selectRow(row);
            pointTable->scrollToItem(pointTable->item(row, 0));
            deselectPointButton->setEnabled(true);
            return;
        }
    }
    pointTable->clearSelection();
    pointTable->setCurrentCell(-1, -1);
    pointTable->scrollToTop();
    deselectPointButton->setEnabled(false);
}

// (-1, -1) clears the object's point selection, and its redraw bounds are invalidated so the
// canvas stops drawing the selected point.
void VekObjInfoController::deselectPoint()
{
    const auto current = currentObject();
    if (!current)
        return;
    current->setSelectedElementIndex(-1, -1);
    if (PanelCanvas *canvas = mainPanelCanvas())
        canvas->canvasServices().setNeedsDisplayInRect(current->boundsToRedraw());
    deselectPointButton->setEnabled(false);
}

// Replaces the whole path with the adjusted one; eachPointCheck is passed straight to
// adjustToHalfPosition.
void VekObjInfoController::adjustHalfPosition()
{
    const auto current = currentObject();
    if (!current || !current->hasEditablePath())
        return;
    current->setBezierPathAdjust(adjustToHalfPosition(current->bezierPath(), eachPointCheck->isChecked()), false);
    nameUndo(QStringLiteral("Set Object Property"));
}

// The option is stored first, then the table is rebuilt so that a new reference or keyword shows
// at once.
void VekObjInfoController::updatePoints(QObject *sender)
{
    updatePreferences(sender);
    updatePointTable(currentObject());
}

// Deletion is sent to the canvas as the DEL character (0x7F), so it goes through the canvas's own
// key handling.
void VekObjInfoController::deleteAction()
{
    if (PanelCanvas *canvas = mainPanelCanvas())
        canvas->doEventForChar(QChar(0x7F), 0);
}

// The text comes from m_points, so it uses the same reference as the table. The copy style follows
// the current keyword fields and checkboxes.
QString VekObjInfoController::pointsAsString(bool round) const
{
    PointsTextStyle style;
    style.move = moveKeywordField->text();
    style.line = lineKeywordField->text();
    style.curve = curveKeywordField->text();
    style.close = closeKeywordField->text();
    style.keywords = copyKeywordsCheck->isChecked();
    style.brackets = copyBracketsCheck->isChecked();
    style.commas = copyCommasCheck->isChecked();
    style.round = round;
    return ::pointsAsString(m_points, style);
}

// An empty result leaves the clipboard as it was.
void VekObjInfoController::copyPointsToClipboard(bool round)
{
    const QString text = pointsAsString(round);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

// ---- Remembered options ----

void VekObjInfoController::updatePreferences(QObject *sender)
{
    // The sender is matched by object name against the table, and unmatched senders store nothing.
    // The stored value depends on the sender's class: a checkbox gives 0 or 1, a line edit its
    // text, the button group its checked id clamped at 0.
    const QString name = sender->objectName();
    for (const Remembered &option : rememberedOptions) {
        if (name != QLatin1String(option.control))
            continue;
        PropertyList value;
        if (auto *box = qobject_cast<QCheckBox *>(sender))
            value = PropertyList::fromInt(box->isChecked() ? 1 : 0);
        else if (auto *field = qobject_cast<QLineEdit *>(sender))
            value = PropertyList::fromString(field->text());
        else if (auto *matrix = qobject_cast<QButtonGroup *>(sender))
            value = PropertyList::fromInt(std::max(0, matrix->checkedId()));
        const QString key = QString::fromLatin1(option.key);
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        // Read-modify-write of LastStates: a missing or non-dictionary value becomes an empty
        // dictionary, and the other options' entries are kept.
        defaults.updateObjectForKey(DefaultsKey::LastStates, [&](PropertyList &states) {
            if (!states.isDictionary())
                states = PropertyList::dictionary();
            states.insert(key, value);
        });
        return;
    }
}

// Restores each option at load. A missing key leaves the control as it is, except the reference
// choice, which falls back to button 0. The button group is not a widget, so findChild cannot find
// it and it is handled by name; its stored id is clamped to 0..2, so 5 selects button 2.
void VekObjInfoController::setupUserPrefs()
{
    const PropertyList states = UserDefaults::standardUserDefaults().dictionaryForKey(DefaultsKey::LastStates);
    for (const Remembered &option : rememberedOptions) {
        const PropertyList value = states.value(QString::fromLatin1(option.key));
        const QString control = QString::fromLatin1(option.control);
        if (value.isAbsent()) {
            if (control == QLatin1String("pointReferenceChoice"))
                pointReferenceChoice->button(0)->setChecked(true);
            continue;
        }
        if (auto *box = findChild<QCheckBox *>(control))
            box->setChecked(value.intValue() != 0);
        else if (auto *field = findChild<QLineEdit *>(control))
            field->setText(value.stringValue());
        else if (control == QLatin1String("pointReferenceChoice"))
            if (QAbstractButton *b = pointReferenceChoice->button(std::clamp(value.intValue(), 0, 2)))
                b->setChecked(true);
    }
}
