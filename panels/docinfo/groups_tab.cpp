// The group outline: the tree, selection towards the canvas, ungrouping and moves in a group.
#include "panels/docinfo/groups_tab.h"

#include "canvas/canvas_notifications.h"
#include "document/vek_document.h"
#include "model/vek_group.h"
#include "model/vek_object.h"
#include "panels/docinfo/doc_info_controller.h"
#include "panels/docinfo/object_reordering.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Rebuilds a tree of the document's groups from its sorted top nodes, recursing through members.
// Group rows carry the group identifier under GroupRole; object rows carry an index into m_objects
// under ObjectRole, which is the only link from a row back to its object. m_filling is set during
// each rebuild, so selection and edit signals raised by the rebuild never reach the canvas or the
// document. Selecting a row selects on the canvas and editing a note writes to the object or
// group. Ungrouping and Alt+arrow moves change the document first and then rebuild the tree.
QString localized(const char *text)
{
    return localizedString(QString::fromLatin1(text));
}

constexpr int GroupRole = Qt::UserRole;        // the group identifier of a group row
constexpr int ObjectRole = Qt::UserRole + 1;   // the index into the tab's objects of an object row

// "VekObjPath" is shown as "Path".
QString classDisplayName(const VekObject &object)
{
    QString name = object.className();
    // The prefixes are tried in this order, so "VekObjPath" loses "VekObj" rather than only "Vek",
    // which would leave "ObjPath"; a name with neither prefix is returned unchanged.
    for (const char *prefix : {"VekObj", "Vek"})
        if (name.startsWith(QLatin1String(prefix)))
            return name.mid(int(qstrlen(prefix)));
    return name;
}

}   // namespace

VekGroupOutlineView::VekGroupOutlineView(GroupsTab &tab, QWidget *parent) : QTreeWidget(parent), m_tab(tab) {}

void VekGroupOutlineView::keyPressEvent(QKeyEvent *event)
{
    // Alt+Up or Alt+Down is always consumed, even when the move is refused; every other key gets
    // the tree's default handling.
    if ((event->modifiers() & Qt::AltModifier) && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        m_tab.moveSelectedWithinGroup(event->key() == Qt::Key_Up);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

GroupsTab::GroupsTab(VekDocInfoController &controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    grpTable = new VekGroupOutlineView(*this, this);
    grpTable->setObjectName(QStringLiteral("grpTable"));
    grpTable->setColumnCount(2);
    grpTable->setHeaderLabels({localized("Name"), localized("Note")});
    // Single selection matters because rowSelected and the buttons act only on the first selected
    // row.
    grpTable->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grpTable);
    connect(grpTable, &QTreeWidget::itemSelectionChanged, this, &GroupsTab::rowSelected);
    // itemChanged fires for any edit of a row, including its name column; noteEdited filters for
    // the note column.
    connect(grpTable, &QTreeWidget::itemChanged, this, &GroupsTab::noteEdited);

    optGrpPartialSelection = new QCheckBox(localized("Select parts of groups"), this);
    optGrpPartialSelection->setObjectName(QStringLiteral("optGrpPartialSelection"));
    layout->addWidget(optGrpPartialSelection);
    auto *buttons = new QHBoxLayout;
    ungroupDownwardsButton = new QPushButton(localized("Ungroup All Levels"), this);
    ungroupDownwardsButton->setObjectName(QStringLiteral("ungroupDownwardsButton"));
    ungroupLocallyButton = new QPushButton(localized("Ungroup One Level"), this);
    ungroupLocallyButton->setObjectName(QStringLiteral("ungroupLocallyButton"));
    // Tag 1 means ungroup downwards; any other tag means one level, as ungroupSelected reads it.
    connect(ungroupDownwardsButton, &QPushButton::clicked, this, [this] { ungroupSelected(1); });
    connect(ungroupLocallyButton, &QPushButton::clicked, this, [this] { ungroupSelected(0); });
    buttons->addWidget(ungroupDownwardsButton);
    buttons->addWidget(ungroupLocallyButton);
    layout->addLayout(buttons);
}

std::shared_ptr<VekObject> GroupsTab::objectOf(const QTreeWidgetItem *item) const
{
    // Group rows carry no ObjectRole data, so they answer null here; an index outside m_objects
    // also answers null instead of indexing out of range.
    if (!item || !item->data(0, ObjectRole).isValid())
        return nullptr;
    const int index = item->data(0, ObjectRole).toInt();
    return index >= 0 && index < int(m_objects.size()) ? m_objects[size_t(index)] : nullptr;
}

QString GroupsTab::groupOf(const QTreeWidgetItem *item) const
{
    return item ? item->data(0, GroupRole).toString() : QString();
}

void GroupsTab::addMembers(QTreeWidgetItem *parent, const QString &groupID)
{
    // Requires a shown document: the only caller, updateGroupTable, checks that one exists before
    // recursing.
    VekDocument &document = *m_controller.currentDocument();
    const std::shared_ptr<VekGroup> group = document.groupFor(groupID);
    // The row is added and labelled before the lookup, so an identifier without a group still
    // shows as an empty, childless row.
    auto *row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(grpTable);
    row->setText(0, groupID);
    row->setData(0, GroupRole, groupID);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    if (!group)
        return;
    row->setText(1, group->note());
    for (const VekGroup::Member &member : group->allMembers()) {
        // A member is either a subgroup identifier, which recurses under this row, or an object,
        // which becomes a leaf.
        if (const QString *child = std::get_if<QString>(&member)) {
            addMembers(row, *child);
            continue;
        }
        const std::shared_ptr<VekObject> &object = std::get<std::shared_ptr<VekObject>>(member);
        auto *leaf = new QTreeWidgetItem(row);
        leaf->setText(0, classDisplayName(*object));
        leaf->setText(1, object->note());
        // The index is taken before push_back, so it equals the object's position; for example the
        // third leaf added gets 2 and m_objects[2] is its object.
        leaf->setData(0, ObjectRole, int(m_objects.size()));
        leaf->setFlags(leaf->flags() | Qt::ItemIsEditable);
        m_objects.push_back(object);
    }
}

void GroupsTab::updateGroupTable()
{
    m_filling = true;
    grpTable->clear();
    // Indices restart at 0 together with the rows, keeping row data and m_objects in step.
    m_objects.clear();
    if (VekDocument *document = m_controller.currentDocument())
        for (const QString &top : document->groupTopNodesSorted())
            addMembers(nullptr, top);
    if (PanelCanvas *canvas = m_controller.shownPanelCanvas())
        if (const std::shared_ptr<VekObject> current = canvas->currentObject())
            if (QTreeWidgetItem *row = itemForObject(*current)) {
                // Every ancestor is expanded so that the selected leaf is actually visible before
                // scrolling to it.
                for (QTreeWidgetItem *up = row->parent(); up; up = up->parent())
                    up->setExpanded(true);
                row->setSelected(true);
                grpTable->scrollToItem(row);
            }
    m_filling = false;
}

QTreeWidgetItem *GroupsTab::itemForObject(const VekObject &object) const
{
    for (QTreeWidgetItemIterator it(grpTable); *it; ++it)
        if (objectOf(*it).get() == &object)
            return *it;
    return nullptr;
}

void GroupsTab::rowSelected()
{
    PanelCanvas *canvas = m_controller.shownPanelCanvas();
    if (m_filling || !canvas)
        return;
    const QList<QTreeWidgetItem *> selected = grpTable->selectedItems();
    // An empty selection also clears the canvas, so deselecting in the tree deselects on the
    // canvas.
    if (selected.isEmpty()) {
        canvas->clearSelection();
        return;
    }
    VekDocument &document = canvas->document();
    if (const std::shared_ptr<VekObject> object = objectOf(selected.front())) {
        // With partial selection only this object is selected within its group; otherwise every
        // object below its top group is selected, so a click picks the whole outer group.
        if (optGrpPartialSelection->isChecked())
            canvas->selectObjectsInGroup({object}, object->groupID());
        else
            canvas->selectObjects(document.objectsLowerThanGroup(topGroupOf(document, *object)));
        canvas->setCurrentObject(object);
        canvas->makeVisible(*object);
        return;
    }
    const QString groupID = groupOf(selected.front());
    const std::vector<std::shared_ptr<VekObject>> members = document.objectsLowerThanGroup(groupID);
    // A group with no objects selects nothing and leaves the canvas as it was.
    if (members.empty())
        return;
    if (optGrpPartialSelection->isChecked())
        canvas->selectObjectsInGroup(members, groupID);
    else
        canvas->selectObjects(document.objectsLowerThanGroup(topGroupOf(document, *members.front())));
    // For a group row the canvas's current object is not changed; only the first member is
    // scrolled into view.
    canvas->makeVisible(*members.front());
}

void GroupsTab::noteEdited(QTreeWidgetItem *item, int column)
{
    VekDocument *document = m_controller.currentDocument();
    // Only the note column is written back; edits in the name column are ignored.
    if (m_filling || !document || column != 1)
        return;
    if (const std::shared_ptr<VekObject> object = objectOf(item))
        object->setNote(item->text(1));
    else if (const std::shared_ptr<VekGroup> group = document->groupFor(groupOf(item)))
        group->setNote(item->text(1));
}

void GroupsTab::ungroupSelected(int tag)
{
    VekDocument *document = m_controller.currentDocument();
    const QList<QTreeWidgetItem *> selected = grpTable->selectedItems();
    if (!document || selected.isEmpty())
        return;
    // An object row acts on the object's own group: tag 1 ungroups that group downwards, otherwise
    // the object alone is taken out of it. A group row ungroups that group downwards or by one
    // level.
    if (const std::shared_ptr<VekObject> object = objectOf(selected.front())) {
        if (tag == 1)
            document->ungroupDownwards(object->groupID());
        else
            document->removeMemberFromGroup(object, object->groupID(), true);
    } else if (tag == 1) {
        document->ungroupDownwards(groupOf(selected.front()));
    } else {
        document->ungroupLocally(groupOf(selected.front()));
    }
    // A document exists only while a canvas is shown, so shownCanvas() is non-null here. The post
    // lets other observers follow, and the rebuild below refreshes this tree at once instead of
    // waiting for the controller's timer.
    NotificationCenter::defaultCenter().postNotificationName(VekViewGroupsDidChangeNotification,
                                                             m_controller.shownCanvas()->canvasIdentity());
    updateGroupTable();
}

bool GroupsTab::moveSelectedWithinGroup(bool towardsFront)
{
    VekDocument *document = m_controller.currentDocument();
    const QList<QTreeWidgetItem *> selected = grpTable->selectedItems();
    const std::shared_ptr<VekObject> object = selected.isEmpty() ? nullptr : objectOf(selected.front());
    // Returns false, leaving the tree untouched, when there is no document, the row is a group, or
    // the move is refused.
    if (!document || !object || !moveWithinGroup(*document, object, towardsFront))
        return false;
    updateGroupTable();
    // The rebuild replaced every item, so the moved object's row has to be looked up again before
    // it is reselected.
    if (QTreeWidgetItem *row = itemForObject(*object))
        row->setSelected(true);
    return true;
}
