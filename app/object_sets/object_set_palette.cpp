// The object-set palette: showing a set, picking and moving items, drops from the canvas,
// drags onto a canvas and the set commands.
#include "app/object_sets/object_set_palette.h"

#include "app/preferences.h"
#include "canvas/canvas_notifications.h"
#include "canvas/ui/vek_view.h"
#include "document/vek_document.h"
#include "model/services/shell_services.h"
#include "panels/document_dialogs.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"
#include "toolkit/ui/drag_session.h"
#include "toolkit/ui/plain_text.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// Key under which the current set's name is kept in the preferences' last states: read once in
// setupObjMatrix, written by rememberCurrentSet on each switch, creation or rename.
const QString SelectedSetKey = QStringLiteral("selectedSet");

// Copies of the dropped objects placed from (1, 1) by the first one's origin, each at least
// one point wide and high.
std::vector<std::shared_ptr<VekObject>> adjustBoundsOf(const std::vector<std::shared_ptr<VekObject>> &objects)
{
    // Objects whose copy() gives nothing are left out, so the result can be shorter than the
    // input.
    std::vector<std::shared_ptr<VekObject>> copies;
    if (objects.empty())
        return copies;
    // Every copy is placed relative to the first object's origin, plus one. Example: objects at
    // (10, 20) and at (15, 30) with width 0 give copies at (1, 1) and at (6, 11), the second one
    // point wide.
    const Point base = objects.front()->bounds().origin;
    for (const auto &object : objects) {
        const Rect b = object->bounds();
        auto copy = object->copy();
        if (!copy)
            continue;
        copy->setBoundsSimplyAs(Rect(b.origin.x - base.x + 1, b.origin.y - base.y + 1, std::max(b.width(), 1.0f),
                                     std::max(b.height(), 1.0f)));
        copies.push_back(std::move(copy));
    }
    return copies;
}

}   // namespace

VekObjMatrix::VekObjMatrix(VekPreferences &preferences, QComboBox &setSelection, QWidget *parent)
    : QAbstractScrollArea(parent), m_preferences(preferences), m_setSelection(setSelection)
{
    // Horizontal scrolling is off because columnCount fits the columns to the viewport's width;
    // only rows scroll.
    setObjectName(QStringLiteral("objectMatrix"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Drops reach the viewport's events, so the viewport has to accept them as well as the scroll
    // area.
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(false);
    // cellRect subtracts the scroll value, so every change of it needs a repaint.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // The note is a child of the scroll area and not of the viewport. placeLeftOutNote puts it in
    // the top viewport margin, above the cells.
    m_leftOutNote = new QLabel(this);
    m_leftOutNote->setObjectName(QStringLiteral("leftOutNote"));
    m_leftOutNote->setWordWrap(true);
    m_leftOutNote->setTextFormat(Qt::RichText);
    m_leftOutNote->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_leftOutNote->setContentsMargins(4, 2, 4, 2);
    m_leftOutNote->hide();
    connect(m_leftOutNote, &QLabel::linkActivated, this, [this] { showLeftOut(); });
    // A name typed and confirmed (or chosen from the list) switches, creates or renames.
    connect(&m_setSelection, &QComboBox::activated, this,
            [this](int index) { setSet(m_setSelection.itemText(index)); });
    if (QLineEdit *field = m_setSelection.lineEdit())
        connect(field, &QLineEdit::editingFinished, this, [this] {
            // The combo box's line edit is looked up again when the signal fires, not taken from
            // the moment of connecting.
            if (m_setSelection.lineEdit())
                setSet(m_setSelection.lineEdit()->text());
        });
    // The palette reads its sets lazily, the first time a canvas prepares a drag. m_activate is
    // then called, if it is set, on every drag.
    NotificationCenter::defaultCenter().addObserver(this, VekViewDidPrepareDraggingNotification, nullptr,
                                                    [this](const Notification &) {
                                                        if (!m_setUp)
                                                            setupObjMatrix();
                                                        if (m_activate)
                                                            m_activate();
                                                    });
}

VekObjMatrix::~VekObjMatrix()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void VekObjMatrix::setupObjMatrix()
{
    m_store.readAll();
    // With no set on disk, a default set is made and written silently; the alert is only for an
    // explicit request.
    if (m_store.setCount() == 0)
        addDefaultSet(false);
    m_currentSetName = m_preferences.lastStatesForKey(SelectedSetKey).stringValue();
    // If the remembered name is not among the sets, updateSetSelection replaces it with the first
    // set's name.
    if (m_currentSetName.isEmpty())
        m_currentSetName = localizedString(QStringLiteral("default"));
    updateSetSelection();
    updateDisplayWith(0);
    m_setUp = true;
}

std::vector<std::shared_ptr<VekObject>> VekObjMatrix::selectedObjects() const
{
    const ObjectSetItems &items = currentItems();
    if (items.empty())
        return {};
    // The tag is clamped, so the trailing empty cell or a tag of -1 still gives an item. Example:
    // with 3 items, tag 3 gives item 2 and tag -1 gives item 0.
    const int tag = std::clamp(m_selectedTag, 0, int(items.size()) - 1);
    return items[size_t(tag)].objects;
}

void VekObjMatrix::selectTag(int tag)
{
    m_selectedTag = tag;
    viewport()->update();
}

int VekObjMatrix::columnCount() const
{
    // Whole cells only, and at least one column even when the viewport is narrower than a cell.
    return std::max(1, viewport()->width() / CellPitch);
}

int VekObjMatrix::rowCount() const
{
    const int columns = columnCount();
    // One extra cell after the items gives drops at the end a target; the division rounds up.
    // Example: 5 items in 3 columns give (6 + 2) / 3 = 2 rows, and 6 items give 3 rows.
    return std::max(1, (int(currentItems().size()) + 1 + columns - 1) / columns);
}

QRect VekObjMatrix::cellRect(int tag) const
{
    const int columns = columnCount();
    // Tags run row by row, left to right; y is moved up by the scroll offset.
    return QRect((tag % columns) * CellPitch, (tag / columns) * CellPitch - verticalScrollBar()->value(), CellPitch,
                 CellPitch);
}

int VekObjMatrix::tagAt(QPoint at) const
{
    const int column = at.x() / CellPitch, row = (at.y() + verticalScrollBar()->value()) / CellPitch;
    // A tag past the items, on an empty cell of the last row, is still returned. Callers compare
    // it with the item count.
    if (at.x() < 0 || column >= columnCount() || row >= rowCount())
        return -1;
    return row * columnCount() + column;
}

void VekObjMatrix::updateScrollRange()
{
    const int height = rowCount() * CellPitch;
    // The maximum is the content height minus what the viewport shows, never below 0, so short
    // content does not scroll.
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(CellPitch);
}

void VekObjMatrix::updateDisplayWith(int tag)
{
    updateLeftOutNote();
    // Recorded so resizeEvent can tell when a resize changes the column count and the layout has
    // to be redone.
    m_shownColumns = columnCount();
    updateScrollRange();
    selectTag(tag);
}

void VekObjMatrix::updateLeftOutNote()
{
    const QStringList notes = m_store.leftOut(m_currentSetName);
    const QStringList &files = m_store.unreadFiles();
    QStringList lines;
    if (!notes.isEmpty())
        lines << localizedString(QStringLiteral("The set %1 keeps what it cannot show: %2, unchanged in its file."))
                     .arg(m_currentSetName.toHtmlEscaped(),
                          notes.size() == 1 ? localizedString(QStringLiteral("1 entry"))
                                            : localizedString(QStringLiteral("%1 entries")).arg(notes.size()));
    if (!files.isEmpty())
        lines << (files.size() == 1
                      ? localizedString(QStringLiteral("1 set file cannot be read and is kept as it is."))
                      : localizedString(QStringLiteral("%1 set files cannot be read and are kept as they are."))
                            .arg(files.size()));
    m_leftOutNote->setVisible(!lines.isEmpty());
    m_leftOutNote->setText(
        lines.isEmpty()
            ? QString()
            : lines.join(QStringLiteral("<br>"))
                  + QStringLiteral(" <a href=\"details\">%1</a>").arg(localizedString(QStringLiteral("Details"))));
    m_leftOutNote->setToolTip(plainToolTip((notes + files).join(QLatin1Char('\n'))));
    // Showing or hiding the note changes its height, so the viewport margin has to follow.
    placeLeftOutNote();
}

void VekObjMatrix::placeLeftOutNote()
{
    const QRect area = contentsRect();
    // isHidden reflects only an explicit hide, so the height is right even before the palette is
    // shown. heightForWidth accounts for the word wrapping.
    const int height = !m_leftOutNote->isHidden() ? m_leftOutNote->heightForWidth(area.width()) : 0;
    m_leftOutNote->setGeometry(area.left(), area.top(), area.width(), height);
    // The margin is only set when it differs, since setting it lays the viewport out again.
    if (viewportMargins().top() != height)
        setViewportMargins(0, height, 0, 0);
}

void VekObjMatrix::showLeftOut()
{
    const auto listed = [](const QStringList &notes) {
        // Each entry goes on its own bulleted line, with blank lines around the list.
        return QStringLiteral("\n\n\u2022 ") + notes.join(QStringLiteral("\n\u2022 ")) + QStringLiteral("\n\n");
    };
    QStringList sections;
    if (const QStringList notes = m_store.leftOut(m_currentSetName); !notes.isEmpty())
        sections << localizedString(QStringLiteral("The set %1 keeps what it cannot show:")).arg(m_currentSetName)
                        + listed(notes)
                        + localizedString(QStringLiteral("Its file keeps them unchanged as you add, move and delete "
                                                         "items or rename the set; only an item you delete leaves "
                                                         "the file."));
    if (const QStringList &files = m_store.unreadFiles(); !files.isEmpty())
        sections << localizedString(QStringLiteral("Set files in %1 that cannot be read:")).arg(m_store.folder())
                        + listed(files)
                        + localizedString(QStringLiteral("Each is kept as it is, and no new set takes its name."));
    if (!sections.isEmpty())
        documentDialogs().showAlert(window(), localizedString(QStringLiteral("Object Sets")),
                                    sections.join(QStringLiteral("\n\n")));
}

void VekObjMatrix::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    const ObjectSetItems &items = currentItems();
    // Every cell of every row is painted, including empty ones, so the grid shows where a drop can
    // go.
    const int cells = rowCount() * columnCount();
    for (int tag = 0; tag < cells; ++tag) {
        const QRect cell = cellRect(tag);
        if (!cell.intersects(viewport()->rect()))
            continue;
        // The highlight is inset by one point so that the cell's frame stays visible around it.
        if (tag == m_selectedTag)
            painter.fillRect(cell.adjusted(1, 1, -1, -1), palette().highlight());
        painter.setPen(palette().mid().color());
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        if (tag < int(items.size())) {
            const QImage &preview = items[size_t(tag)].preview;
            // The preview is centred in its cell at its own size.
            painter.drawImage(cell.topLeft()
                                  + QPoint((CellPitch - preview.width()) / 2, (CellPitch - preview.height()) / 2),
                              preview);
        }
    }
}

void VekObjMatrix::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    placeLeftOutNote();
    if (columnCount() != m_shownColumns) {
        // The selection is kept when it is on an item; otherwise, such as on the empty trailing
        // cell, it goes back to 0.
        const int tag = m_selectedTag < int(currentItems().size()) ? m_selectedTag : 0;
        updateDisplayWith(tag);
    } else {
        updateScrollRange();
    }
}

bool VekObjMatrix::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        setToolTip(localizedString(shellServices().selectedTool() == VekTool::Arrow
                                       ? QStringLiteral("ToolTipObjectMatrix")
                                       : QStringLiteral("ToolTipCreatingPaths")));
    return QAbstractScrollArea::viewportEvent(event);
}

void VekObjMatrix::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const int tag = tagAt(event->position().toPoint());
    // A click outside every cell neither changes the selection nor arms a drag. A click on an
    // empty cell selects it.
    if (tag < 0)
        return;
    selectTag(tag);
    m_pressedAt = event->position().toPoint();
}

void VekObjMatrix::mouseMoveEvent(QMouseEvent *event)
{
    // An x below zero means no press is armed. A drag starts only once the pointer has moved the
    // platform's drag distance.
    if (!(event->buttons() & Qt::LeftButton) || m_pressedAt.x() < 0
        || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed first, so one press starts at most one drag.
    m_pressedAt = {-1, -1};
    dragSelectedItem();
}

// The item goes out as the canvas's own data, so a canvas places copies of its objects.
void VekObjMatrix::dragSelectedItem()
{
    // An empty cell may be selected, and it has nothing to drag.
    if (m_selectedTag < 0 || m_selectedTag >= int(currentItems().size()))
        return;
    const ObjectSetItem &item = currentItems()[size_t(m_selectedTag)];
    // Front-most first, as a canvas lists a selection.
    std::vector<std::shared_ptr<VekObject>> objects(item.objects.rbegin(), item.objects.rend());
    // The empty document is only used to turn the objects into the canvas's data format.
    const VekDocument scratch;
    auto *mime = new QMimeData;
    mime->setData(VekantoDocumentMimeType, scratch.vekDocumentDataForObjects(objects, std::nullopt, false, false));
    mime->setImageData(item.preview);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(item.preview));
    runDrag(drag, Qt::CopyAction, Qt::CopyAction);
}

void VekObjMatrix::keyPressEvent(QKeyEvent *event)
{
    // Keys it does not handle, or cannot apply at an edge, go to the scroll area's own handling.
    if (doEventForChar(event->key()))
        viewport()->update();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

bool VekObjMatrix::doEventForChar(int key)
{
    // A copy is edited and then stored whole through storeCurrentItems, which also writes the
    // set's file.
    ObjectSetItems items = currentItems();
    const int count = int(items.size()), tag = m_selectedTag;
    if (tag < 0 || tag >= count)
        return false;
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        const int answer = documentDialogs().askQuestion(
            window(), localizedString(QStringLiteral("Delete Cell")),
            localizedString(QStringLiteral("Are you sure to delete the selected object?")),
            {localizedString(QStringLiteral("Delete")), localizedString(QStringLiteral("Cancel"))});
        // Either answer passes through storeCurrentItems; on Cancel the items are stored
        // unchanged. After a deletion the same tag selects the next item, or the empty trailing
        // cell.
        if (answer == 0)
            items.erase(items.begin() + tag);
        storeCurrentItems(std::move(items), tag);
        return true;
    }
    // Arrow keys move the selected item itself, and the selection follows it. At an edge the key
    // is not handled.
    int to = -1;
    switch (key) {
    case Qt::Key_Left: to = tag > 0 ? tag - 1 : -1; break;
    case Qt::Key_Right: to = tag + 1 < count ? tag + 1 : -1; break;
    case Qt::Key_Up: to = tag - columnCount() >= 0 ? tag - columnCount() : -1; break;
    case Qt::Key_Down: to = tag + columnCount() < count ? tag + columnCount() : -1; break;
    default: return false;
    }
    if (to < 0)
        return false;
    // Erasing and then inserting shifts the items in between by one. Example: with 4 columns, Up
    // on tag 5 moves the item to 1, and items 1 to 4 become 2 to 5.
    ObjectSetItem moved = std::move(items[size_t(tag)]);
    items.erase(items.begin() + tag);
    items.insert(items.begin() + to, std::move(moved));
    storeCurrentItems(std::move(items), to);
    return true;
}

void VekObjMatrix::storeCurrentItems(ObjectSetItems items, int tag)
{
    // The store is updated and shown before its file is written.
    m_store.setItems(m_currentSetName, std::move(items));
    updateDisplayWith(tag);
    m_store.updateSupportFileFor(m_currentSetName);
}

void VekObjMatrix::dragEnterEvent(QDragEnterEvent *event)
{
    if (isCanvasSelectionData(*event->mimeData()))
        event->acceptProposedAction();
}

void VekObjMatrix::dragMoveEvent(QDragMoveEvent *event)
{
    if (isCanvasSelectionData(*event->mimeData()))
        event->acceptProposedAction();
}

void VekObjMatrix::dropEvent(QDropEvent *event)
{
    // A drop is accepted only when concludeDrop has added an item, so a failed drop reports no
    // copy to its source.
    if (isCanvasSelectionData(*event->mimeData())
        && concludeDrop(event->mimeData()->data(VekantoDocumentMimeType), event->position().toPoint()))
        event->acceptProposedAction();
}

bool VekObjMatrix::concludeDrop(const QByteArray &documentData, QPoint at)
{
    if (!viewport()->rect().contains(at))
        return false;
    // Tag -1 becomes 0. std::min below turns a drop on any empty cell into an append.
    const int tag = std::max(tagAt(at), 0);
    DocumentError error;
    std::vector<std::shared_ptr<VekObject>> objects = VekDocument::objectsFromVekDocumentDictionary(
        VekDocument::vekDocumentDictionaryFromData(documentData, &error));
    // The drag data lists objects front-most first; sets keep them back-most first, and
    // dragSelectedItem reverses them again on the way out.
    std::reverse(objects.begin(), objects.end());   // back-most first, as they are drawn
    std::optional<ObjectSetItem> item = ObjectSetStore::itemWith(adjustBoundsOf(objects));
    // No item, no change: the drop is refused.
    if (!item)
        return false;
    ObjectSetItems items = currentItems();
    const int place = std::min(tag, int(items.size()));
    items.insert(items.begin() + place, std::move(*item));
    storeCurrentItems(std::move(items), place);
    return true;
}

// ---- Sets ----

void VekObjMatrix::rememberCurrentSet()
{
    m_preferences.updateLastStates(PropertyList::fromString(m_currentSetName), SelectedSetKey);
}

void VekObjMatrix::makeCurrent(const QString &name)
{
    m_currentSetName = name;
    // The name is written to the preferences at each switch, so the next start reopens this set.
    rememberCurrentSet();
    updateDisplayWith(0);
}

void VekObjMatrix::updateSetSelection()
{
    const QStringList names = m_store.setNames();
    // The combo box's signals are blocked while it is rebuilt and its index is set, so none of
    // those changes reaches setSet.
    const QSignalBlocker quiet(&m_setSelection);
    m_setSelection.clear();
    m_setSelection.addItems(names);
    // The popup shows between one and five rows, even with no names.
    m_setSelection.setMaxVisibleItems(std::clamp(int(names.size()), 1, 5));
    if (m_currentSetName.isEmpty() || !names.contains(m_currentSetName)) {
        // With no sets, names.value(0) is empty and indexOf below gives -1, which leaves the box
        // with no current item.
        m_currentSetName = names.value(0);
        updateDisplayWith(0);
    }
    m_setSelection.setCurrentIndex(int(names.indexOf(m_currentSetName)));
    rememberCurrentSet();
    updateLeftOutNote();   // a renamed set's note names it anew
}

void VekObjMatrix::addDefaultSet(bool announce)
{
    const QString name = m_store.addDefaultSet();
    // Silent use, at startup and after the last set is deleted: only the file is written, and the
    // caller updates the display.
    if (!announce) {
        m_store.updateSupportFileFor(name);
        return;
    }
    m_currentSetName = name;
    updateSetSelection();
    updateDisplayWith(0);
    m_store.updateSupportFileFor(name);
    documentDialogs().showAlert(window(), localizedString(QStringLiteral("Object Sets")),
                                localizedString(QStringLiteral("Default object set (%1) is now available.")).arg(name));
}

void VekObjMatrix::readinVekObjSet()
{
    const QStringList files = documentDialogs().runOpenPanel(
        window(), localizedString(QStringLiteral("Import Object Sets")),
        {QStringLiteral("Object sets (*.vekset *.qomtSet)")}, true);
    if (files.isEmpty())
        return;
    // Counted before and after, because a .qomtSet file can hold several sets.
    const int before = m_store.setCount();
    QStringList added, notes;   // notes: what the files held that could not be read
    for (const QString &file : files) {
        if (QFileInfo(file).suffix() == QLatin1String("qomtSet")) {
            added << m_store.readinQoMtSetsFrom(file);
            continue;
        }
        QString whyNot;
        if (const QString name = m_store.readinSetFrom(file, &whyNot); !name.isEmpty()) {
            added << name;
            if (!m_store.leftOut(name).isEmpty())
                notes << localizedString(QStringLiteral("The set %1 keeps what it cannot show, unchanged in its "
                                                        "file; the line above its items tells what."))
                             .arg(name);
        } else if (!whyNot.isEmpty()) {
            notes << QFileInfo(file).fileName() + QLatin1Char(' ') + whyNot;
        }
    }
    // Sets that were read without getting a file of their own get one now.
    for (const QString &name : added)
        if (!QFileInfo::exists(m_store.filePathFor(name)))
            m_store.updateSupportFileFor(name);
    QString message = localizedString(QStringLiteral("No proper data found."));
    // The selection list is only rebuilt when sets were added; the alert comes in every case.
    if (m_store.setCount() > before) {
        updateSetSelection();
        message = localizedString(QStringLiteral("%1 sets added")).arg(m_store.setCount() - before);
    }
    documentDialogs().showAlert(window(), message,
                                notes.isEmpty() ? QStringLiteral(" ") : notes.join(QLatin1Char('\n')));
}

void VekObjMatrix::setSet(const QString &name)
{
    // An empty name is ignored, and so is a second call for the current name.
    if (name == m_currentSetName || name.isEmpty())
        return;
    if (m_store.hasSet(name)) {
        makeCurrent(name);
        m_setSelection.setCurrentIndex(m_setSelection.findText(name));
        return;
    }
    if (m_store.isTaken(name)) {
        // A set file of that name could not be read: it is kept, never written over.
        documentDialogs().showAlert(window(), localizedString(QStringLiteral("Error")),
                                    localizedString(QStringLiteral("The set file %1 cannot be read; it is kept as it "
                                                                   "is. Please choose another name."))
                                        .arg(m_store.filePathFor(name)));
        // The combo box goes back to showing the current set's name.
        m_setSelection.setCurrentIndex(m_setSelection.findText(m_currentSetName));
        return;
    }
    const int answer = documentDialogs().askQuestion(
        window(), localizedString(QStringLiteral("Create or Rename?")),
        localizedString(QStringLiteral("Do you want to create a new set or rename the selected set?")),
        {localizedString(QStringLiteral("Create")), localizedString(QStringLiteral("Rename")),
         localizedString(QStringLiteral("Cancel"))});
    if (answer == 0) {
        // The new set gets its file with its first item.
        m_store.setItems(name, {});
        m_currentSetName = name;
        updateSetSelection();
        updateDisplayWith(0);
    } else if (answer == 1) {
        const QString old = m_currentSetName;
        m_store.renameSet(old, name);
        m_currentSetName = name;
        updateSetSelection();
        // The new file is written before the old one is deleted, so the set is always on disk
        // under at least one name.
        m_store.updateSupportFileFor(name);
        // The old file would bring the set back under its old name at the next start.
        m_store.deleteSupportFileFor(old);
    } else {
        // Cancel puts the combo box back on the current set's name.
        m_setSelection.setCurrentIndex(m_setSelection.findText(m_currentSetName));
    }
}

void VekObjMatrix::deleteSet()
{
    const int answer = documentDialogs().askQuestion(
        window(), localizedString(QStringLiteral("Delete")),
        localizedString(QStringLiteral("Are you sure to delete the selected set?")),
        {localizedString(QStringLiteral("Delete")), localizedString(QStringLiteral("Cancel"))});
    if (answer != 0)
        return;
    // The file goes first. If it cannot be deleted, the set stays, since the file would bring it
    // back at the next start.
    if (!m_store.deleteSupportFileFor(m_currentSetName)) {
        documentDialogs().showAlert(window(), localizedString(QStringLiteral("Error")),
                                    localizedString(QStringLiteral("Could not delete the set file: %1"))
                                        .arg(m_store.filePathFor(m_currentSetName)));
        return;
    }
    m_store.removeSet(m_currentSetName);
    // Cleared so that updateSetSelection makes the first remaining set current.
    m_currentSetName.clear();
    // The palette never stays without a set: a default one is added silently.
    if (m_store.setCount() == 0)
        addDefaultSet(false);
    updateSetSelection();
    updateDisplayWith(0);
}
