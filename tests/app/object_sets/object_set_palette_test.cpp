// The object-set palette without a screen: drops, keys, the grid and the set commands.
#include "app/object_sets/object_set_palette.h"

#include "app/tool_controller.h"
#include "model/vek_obj_path.h"
#include "tests/app/object_sets/partly_read_set.h"
#include "tests/app/shell_fixture.h"
#include "toolkit/ui/plain_text.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>

namespace {

class ObjectSetPalette : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        putSetFiles();
        matrix = &controller->toolController().objectMatrix();
        controller->toolController().showShapePanelToDragIn();
        // Three columns, and room for every row without a scroll bar.
        matrix->parentWidget()->layout()->removeWidget(matrix);
        matrix->setMinimumSize(0, 0);
        matrix->resize(matrix->width() - matrix->viewport()->width() + 3 * VekObjMatrix::CellPitch + 10, 400);
        QCoreApplication::processEvents();
    }
    // The support folder's set files before the palette reads them: none, so it builds the
    // default set.
    virtual void putSetFiles() {}
    // Three objects a canvas would drag, front-most first.
    QByteArray draggedData() const
    {
        VekDocument source;
        std::vector<std::shared_ptr<VekObject>> objects;
        for (float x : {10.f, 60.f, 110.f}) {
            auto object = VekObjPath::create();
            object->setBezierPath(BezierPath::bezierPathWithRect(Rect(x, 20, 30, 0)));
            objects.push_back(object);
        }
        return source.vekDocumentDataForObjects(objects, std::nullopt, false, false);
    }
    // A set of n one-object items, current.
    void makeCurrentSetOf(int n)
    {
        ObjectSetItems items;
        for (int i = 0; i < n; ++i) {
            auto object = VekObjPath::create();
            object->setBezierPath(BezierPath::bezierPathWithRect(Rect(0, 0, 10 + i, 10)));
            items.push_back(*ObjectSetStore::itemWith({object}));
        }
        matrix->store().setItems(matrix->currentSetName(), items);
        matrix->selectTag(0);
    }
    std::vector<float> widths() const
    {
        std::vector<float> result;
        for (const ObjectSetItem &item : matrix->store().items(matrix->currentSetName()))
            result.push_back(item.objects.front()->bounds().width());
        return result;
    }
    QComboBox &setSelection() const { return *controller->toolController().shapePanel().findChild<QComboBox *>(); }
    VekObjMatrix *matrix = nullptr;
};

TEST_F(ObjectSetPalette, StartsWithTheDefaultSetWrittenAndRemembered)
{
    EXPECT_EQ(matrix->currentSetName(), QStringLiteral("default"));
    EXPECT_TRUE(QFile::exists(matrix->store().filePathFor(QStringLiteral("default"))));
    EXPECT_EQ(matrix->selectedObjects().size(), 1u);
    EXPECT_EQ(setSelection().currentText(), QStringLiteral("default"));
}

TEST_F(ObjectSetPalette, DroppedObjectsBecomeOneItemInReverseOrderFromTheFirstsOrigin)
{
    makeCurrentSetOf(2);
    const QPoint emptyCell = matrix->cellRect(2).center();
    ASSERT_TRUE(matrix->concludeDrop(draggedData(), emptyCell));
    const ObjectSetItems &items = matrix->store().items(matrix->currentSetName());
    ASSERT_EQ(items.size(), 3u);
    ASSERT_EQ(items[2].objects.size(), 3u);
    // Back-most first; placed from (1, 1) by the first one's origin; a zero height becomes 1.
    EXPECT_EQ(items[2].objects[0]->bounds(), Rect(1, 1, 30, 1));
    EXPECT_EQ(items[2].objects[2]->bounds(), Rect(-99, 1, 30, 1));
    EXPECT_EQ(matrix->selectedTag(), 2);
    // A drop on the first cell goes in front; outside the grid nothing happens.
    ASSERT_TRUE(matrix->concludeDrop(draggedData(), matrix->cellRect(0).center()));
    EXPECT_EQ(matrix->store().items(matrix->currentSetName()).size(), 4u);
    EXPECT_FALSE(matrix->concludeDrop(draggedData(), QPoint(-5, 5)));
    EXPECT_FALSE(matrix->concludeDrop(QByteArray("junk"), matrix->cellRect(0).center()));
    // The file holds what is shown.
    ObjectSetStore reread(matrix->store().folder());
    reread.readAll();
    EXPECT_EQ(reread.items(matrix->currentSetName()).size(), 4u);
}

TEST_F(ObjectSetPalette, KeysMoveAndDeleteTheSelectedItem)
{
    makeCurrentSetOf(7);
    EXPECT_EQ(matrix->columnCount(), 3);
    EXPECT_EQ(matrix->rowCount(), 3);   // eight cells needed, nine made
    const std::vector<float> before = widths();
    EXPECT_FALSE(matrix->doEventForChar(Qt::Key_Left));
    EXPECT_FALSE(matrix->doEventForChar(Qt::Key_Up));
    EXPECT_FALSE(matrix->doEventForChar('a'));
    EXPECT_EQ(widths(), before);

    EXPECT_TRUE(matrix->doEventForChar(Qt::Key_Down));   // one row down: place 3
    EXPECT_EQ(matrix->selectedTag(), 3);
    EXPECT_EQ(widths(), (std::vector<float>{11, 12, 13, 10, 14, 15, 16}));
    EXPECT_TRUE(matrix->doEventForChar(Qt::Key_Right));
    EXPECT_FALSE(matrix->doEventForChar(Qt::Key_Down));   // place 7 lies beyond the items
    EXPECT_EQ(matrix->selectedTag(), 4);
    EXPECT_EQ(widths(), (std::vector<float>{11, 12, 13, 14, 10, 15, 16}));

    dialogs.questionAnswers = {1};   // Cancel keeps the item
    EXPECT_TRUE(matrix->doEventForChar(Qt::Key_Delete));
    EXPECT_EQ(widths().size(), 7u);
    dialogs.questionAnswers = {0};
    EXPECT_TRUE(matrix->doEventForChar(Qt::Key_Delete));
    EXPECT_EQ(widths(), (std::vector<float>{11, 12, 13, 14, 15, 16}));
    matrix->selectTag(9);
    EXPECT_FALSE(matrix->doEventForChar(Qt::Key_Delete));
    EXPECT_EQ(matrix->selectedObjects().front()->bounds().width(), 16);   // beyond: the last item
}

TEST_F(ObjectSetPalette, SwitchingCreatingRenamingAndDeletingSets)
{
    const QString defaultFile = matrix->store().filePathFor(QStringLiteral("default"));
    matrix->setSet(QStringLiteral("default"));
    EXPECT_TRUE(dialogs.questions.isEmpty());
    matrix->setSet(QStringLiteral("Mine"));   // unanswered: cancelled
    EXPECT_EQ(matrix->currentSetName(), QStringLiteral("default"));
    EXPECT_FALSE(matrix->store().hasSet(QStringLiteral("Mine")));

    dialogs.questionAnswers = {0};
    matrix->setSet(QStringLiteral("Mine"));
    EXPECT_EQ(matrix->currentSetName(), QStringLiteral("Mine"));
    EXPECT_TRUE(matrix->selectedObjects().empty());
    EXPECT_EQ(controller->preferences().lastStatesForKey(QStringLiteral("selectedSet")).stringValue(),
              QStringLiteral("Mine"));
    EXPECT_EQ(setSelection().count(), 2);

    matrix->setSet(QStringLiteral("default"));
    dialogs.questionAnswers = {1};
    matrix->setSet(QStringLiteral("Shapes"));
    EXPECT_EQ(matrix->currentSetName(), QStringLiteral("Shapes"));
    EXPECT_FALSE(matrix->store().hasSet(QStringLiteral("default")));
    EXPECT_FALSE(QFile::exists(defaultFile));
    EXPECT_TRUE(QFile::exists(matrix->store().filePathFor(QStringLiteral("Shapes"))));
    EXPECT_EQ(matrix->selectedObjects().size(), 1u);

    dialogs.questionAnswers = {0, 0};
    matrix->deleteSet();
    EXPECT_FALSE(QFile::exists(matrix->store().filePathFor(QStringLiteral("Shapes"))));
    EXPECT_EQ(matrix->currentSetName(), QStringLiteral("Mine"));
    matrix->deleteSet();   // the last set: the default set comes back at once
    EXPECT_EQ(matrix->store().setNames(), QStringList{QStringLiteral("default")});
    EXPECT_EQ(matrix->currentSetName(), QStringLiteral("default"));
}

// A set file that did not read keeps its name: no set is created or renamed over it.
TEST_F(ObjectSetPalette, ADamagedSetFileIsNeverWrittenOver)
{
    const QString broken = matrix->store().filePathFor(QStringLiteral("Broken"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><plist><dict><key>objects</key><arr");
    file.close();
    for (const int answer : {0, 1}) {
        dialogs.questionAnswers = {answer};
        matrix->setSet(QStringLiteral("Broken"));
        EXPECT_EQ(matrix->currentSetName(), QStringLiteral("default"));
        EXPECT_FALSE(matrix->store().hasSet(QStringLiteral("Broken")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().endsWith("<arr"));
        file.close();
    }
    EXPECT_TRUE(dialogs.questions.isEmpty());
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_TRUE(dialogs.alerts[0].contains(QStringLiteral("cannot be read"))) << dialogs.alerts[0].toStdString();
}

TEST_F(ObjectSetPalette, ImportAddsSetsAndSaysWhenNothingWasFound)
{
    ObjectSetStore other(path(QStringLiteral("elsewhere")));
    const QString name = other.addDefaultSet();
    other.updateSupportFileFor(name);
    dialogs.openPanelFiles = {other.filePathFor(name)};
    matrix->readinVekObjSet();
    EXPECT_TRUE(matrix->store().hasSet(QStringLiteral("default1")));
    EXPECT_TRUE(QFile::exists(matrix->store().filePathFor(QStringLiteral("default1"))));
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("1 sets added| "));
    dialogs.openPanelFiles = {path(QStringLiteral("prefs.plist"))};
    matrix->readinVekObjSet();
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("No proper data found.| "));

    // What the files hold that cannot be read is named; the part that reads comes in.
    PartlyReadSet future = partlyReadSet();
    ASSERT_TRUE(future.writeTo(path(QStringLiteral("elsewhere/Mixed.vekset"))));
    future.whole = future.mixed = future.alien;
    ASSERT_TRUE(future.writeTo(path(QStringLiteral("elsewhere/Future.vekset"))));
    dialogs.openPanelFiles = {path(QStringLiteral("elsewhere/Mixed.vekset")),
                              path(QStringLiteral("elsewhere/Future.vekset"))};
    matrix->readinVekObjSet();
    EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("1 sets added|The set Mixed keeps what it cannot show, unchanged "
                                                    "in its file; the line above its items tells what.\n"
                                                    "Future.vekset holds 3 items, none of which can be read"));
    EXPECT_EQ(setFileEntries(matrix->store().filePathFor(QStringLiteral("Mixed"))).size(), 3u);
}

// The palette on a set file that reads in part: item 1 of 3 has no object this program
// reads, item 3 only one of its two.
class PartlyReadSetPalette : public ObjectSetPalette {
protected:
    void putSetFiles() override { ASSERT_TRUE(file.writeTo(path(QStringLiteral("data/Vekanto/Mixed.vekset")))); }
    QString fileOfCurrentSet() const { return matrix->store().filePathFor(matrix->currentSetName()); }
    QLabel &note() const { return matrix->leftOutNote(); }
    const PartlyReadSet file = partlyReadSet();
};

TEST_F(PartlyReadSetPalette, TheLineAboveTheGridSaysWhatTheFileKeeps)
{
    ASSERT_EQ(matrix->currentSetName(), QStringLiteral("Mixed"));
    ASSERT_EQ(matrix->store().items(QStringLiteral("Mixed")).size(), 2u);
    ASSERT_FALSE(note().isHidden());
    EXPECT_EQ(note().text(), QStringLiteral("The set Mixed keeps what it cannot show: 2 entries, unchanged in its "
                                            "file. <a href=\"details\">Details</a>"));
    const QString notes = QStringLiteral("left out item 1 of 3 in the file: none of its objects can be read\n"
                                         "the item in cell 2 shows 1 of its 2 objects");
    EXPECT_EQ(note().toolTip(), plainToolTip(notes));
    // The line sits above the grid, which moves down to make room for it.
    EXPECT_GT(note().height(), 0);
    EXPECT_GE(matrix->viewport()->geometry().top(), note().geometry().bottom());
    emit note().linkActivated(QStringLiteral("details"));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0],
              QStringLiteral("Object Sets|The set Mixed keeps what it cannot show:\n\n"
                             "\u2022 left out item 1 of 3 in the file: none of its objects can be read\n"
                             "\u2022 the item in cell 2 shows 1 of its 2 objects\n\n"
                             "Its file keeps them unchanged as you add, move and delete items or rename the set; only "
                             "an item you delete leaves the file."));

    // A set read whole shows no line, and the grid takes its place again.
    dialogs.questionAnswers = {0};
    matrix->setSet(QStringLiteral("Whole"));
    ASSERT_EQ(matrix->currentSetName(), QStringLiteral("Whole"));
    EXPECT_TRUE(note().isHidden());
    EXPECT_EQ(matrix->viewport()->geometry().top(), matrix->contentsRect().top());
    matrix->setSet(QStringLiteral("Mixed"));
    EXPECT_FALSE(note().isHidden());
}

// Every edit writes the set's file anew; what could not be read stays in it, and only the
// item the user deletes leaves it.
TEST_F(PartlyReadSetPalette, AddingRenamingAndDeletingKeepWhatCouldNotBeRead)
{
    const PropertyList whole = objectsOf(file.whole), mixed = objectsOf(file.mixed), alien = objectsOf(file.alien);
    ASSERT_TRUE(matrix->concludeDrop(draggedData(), matrix->cellRect(2).center()));
    std::vector<PropertyList> entries = setFileEntries(fileOfCurrentSet());
    ASSERT_EQ(entries.size(), 4u);
    const PropertyList added = entries[2];
    EXPECT_EQ(added.count(), 3);
    EXPECT_EQ(entries, (std::vector<PropertyList>{whole, mixed, added, alien}));

    const QString oldFile = fileOfCurrentSet();
    dialogs.questionAnswers = {1};   // Rename
    matrix->setSet(QStringLiteral("Kept"));
    ASSERT_EQ(matrix->currentSetName(), QStringLiteral("Kept"));
    EXPECT_FALSE(QFile::exists(oldFile));
    EXPECT_EQ(setFileEntries(fileOfCurrentSet()), entries);
    EXPECT_TRUE(note().text().startsWith(QStringLiteral("The set Kept keeps"))) << note().text().toStdString();

    // The item read whole, then the one read in part.
    struct Deletion {
        std::vector<PropertyList> left;
        QString notes;
    };
    const Deletion deletions[] = {
        {{mixed, added, alien},
         QStringLiteral("left out item 1 of 3 in the file: none of its objects can be read\n"
                        "the item in cell 1 shows 1 of its 2 objects")},
        {{added, alien}, QStringLiteral("left out item 1 of 3 in the file: none of its objects can be read")},
    };
    for (const Deletion &deletion : deletions) {
        matrix->selectTag(0);
        dialogs.questionAnswers = {0};
        ASSERT_TRUE(matrix->doEventForChar(Qt::Key_Delete));
        EXPECT_EQ(setFileEntries(fileOfCurrentSet()), deletion.left);
        EXPECT_EQ(note().toolTip(), plainToolTip(deletion.notes));
    }
    EXPECT_TRUE(note().text().contains(QStringLiteral(": 1 entry,"))) << note().text().toStdString();

    // Read again, the set shows the same and still keeps the entry it cannot read.
    ObjectSetStore reread(matrix->store().folder());
    reread.readAll();
    ASSERT_EQ(reread.items(QStringLiteral("Kept")).size(), 1u);
    EXPECT_EQ(reread.leftOut(QStringLiteral("Kept")),
              QStringList{QStringLiteral("left out item 2 of 2 in the file: none of its objects can be read")});
}

// Set files that give no set at all: a damaged one and one whose only item cannot be read.
// The palette falls back on the default set and says they are kept.
class UnreadSetFilesPalette : public ObjectSetPalette {
protected:
    void putSetFiles() override
    {
        QDir().mkpath(path(QStringLiteral("data/Vekanto")));
        QFile damaged(path(QStringLiteral("data/Vekanto/Broken.vekset")));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("<?xml version=\"1.0\"?><plist><dict><key>objects</key><arr");
        PartlyReadSet future = partlyReadSet();
        future.whole = future.mixed = future.alien;
        ASSERT_TRUE(future.writeTo(path(QStringLiteral("data/Vekanto/Future.vekset"))));
    }
};

TEST_F(UnreadSetFilesPalette, TheLineSaysWhichSetFilesCannotBeRead)
{
    EXPECT_EQ(matrix->store().setNames(), QStringList{QStringLiteral("default")});
    QLabel &note = matrix->leftOutNote();
    ASSERT_FALSE(note.isHidden());
    EXPECT_TRUE(note.text().startsWith(QStringLiteral("2 set files cannot be read and are kept as they are.")))
        << note.text().toStdString();
    EXPECT_TRUE(note.toolTip().contains(QStringLiteral("Future.vekset holds 3 items, none of which can be read")));
    EXPECT_TRUE(note.toolTip().contains(QStringLiteral("Broken.vekset cannot be read (line 1")));
    emit note.linkActivated(QStringLiteral("details"));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts[0].startsWith(QStringLiteral("Object Sets|Set files in ") + matrix->store().folder()
                                             + QStringLiteral(" that cannot be read:\n\n\u2022 ")))
        << dialogs.alerts[0].toStdString();
    EXPECT_TRUE(dialogs.alerts[0].endsWith(QStringLiteral("Each is kept as it is, and no new set takes its name.")));
    // Every set says so, as long as the files are there.
    dialogs.questionAnswers = {0};
    matrix->setSet(QStringLiteral("Mine"));
    ASSERT_EQ(matrix->currentSetName(), QStringLiteral("Mine"));
    EXPECT_FALSE(note.isHidden());
}

}   // namespace
