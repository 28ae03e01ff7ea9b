// Tests of the undo manager: grouping by event-loop pass, nesting, redo, names, removal, dirty state.
#include "platform/foundation/undo_manager.h"

#include "platform/foundation/notification_center.h"
#include "tests/support/test_apps.h"

#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

namespace {

// A value whose setter registers its inverse, the way every undoable setter does.
struct Value {
    UndoManager *undo = nullptr;
    int value = 0;

    UndoEffect effect = UndoEffect::ChangesDocument;

    // With `name`, the setter names the step it is part of, as some setters of the document do.
    // `heldBytes`: what the step says its closure holds.
    void set(int newValue, const QString &name = {}, std::size_t heldBytes = 0)
    {
        const int old = value;
        undo->registerUndoWithTarget(
            this, [this, old, name, heldBytes] { set(old, name, heldBytes); }, effect, heldBytes);
        if (!name.isEmpty())
            undo->setActionName(name);
        value = newValue;
    }
};

// Runs a script of space-separated steps against one manager and one value:
//   s<n>  set the value to n          |     end of the event-loop pass
//   N<s>  add 1 to the value by a setter that names its step s
//   v<n>  set a second value whose changes leave the document unchanged (as the selection)
//   u     undo                        r     redo
//   b     beginUndoGrouping           e     endUndoGrouping
//   d     disableUndoRegistration     E     enableUndoRegistration
//   x     removeAllActions            c     clearChangeCount
//   G<0|1> setGroupsByEvent
//   n<s>  setActionName(s)
//   t     coalesceWith(the value)     B     breakCoalescing
//   T<s>  noteTyping(the value, s; "_" for a space, nothing for a deletion)
//   [<s>  a command named s begins    ]     it ends
//   h     add 1 by a change that holds 1000 bytes
//   M<n>  setMemoryLimit(n)
//   p     take a checkpoint           P     roll back to it
// and checks:
//   =<n>  the value                   g<n>  groupingLevel
//   U<s>  undoActionName (U- empty)   R<s>  redoActionName (R- empty)
//   cu<0|1> canUndo                   cr<0|1> canRedo
//   k<n>  changeCount                 K<0|1> isClean
void runScript(const char *script)
{
    ensureCoreApp();
    UndoManager undo;
    Value v{&undo};
    Value view{&undo, 0, UndoEffect::LeavesDocumentUnchanged};
    std::optional<UndoCommandName> command;
    UndoManager::Checkpoint checkpoint;
    const QStringList steps = QString::fromLatin1(script).split(u' ', Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        SCOPED_TRACE(step.toStdString());
        const QString arg = step.mid(1);
        const QString name = arg == u"-" ? QString() : arg;
        if (step == u"|")
            QCoreApplication::sendPostedEvents();
        else if (step.startsWith(u"cu"))
            EXPECT_EQ(undo.canUndo(), step.mid(2) == u"1");
        else if (step.startsWith(u"cr"))
            EXPECT_EQ(undo.canRedo(), step.mid(2) == u"1");
        else
            switch (step[0].unicode()) {
            case u's': v.set(arg.toInt()); break;
            case u'N': v.set(v.value + 1, arg); break;
            case u'h': v.set(v.value + 1, {}, 1000); break;
            case u'M': undo.setMemoryLimit(arg.toULongLong()); break;
            case u'p': checkpoint = undo.checkpoint(); break;
            case u'P': undo.rollBackTo(checkpoint); break;
            case u'v': view.set(arg.toInt()); break;
            case u'u': undo.undo(); break;
            case u'r': undo.redo(); break;
            case u'b': undo.beginUndoGrouping(); break;
            case u'e': undo.endUndoGrouping(); break;
            case u'd': undo.disableUndoRegistration(); break;
            case u'E': undo.enableUndoRegistration(); break;
            case u'x': undo.removeAllActions(); break;
            case u'c': undo.clearChangeCount(); break;
            case u'G': undo.setGroupsByEvent(arg == u"1"); break;
            case u'n': undo.setActionName(arg); break;
            case u't': undo.coalesceWith(&v); break;
            case u'B': undo.breakCoalescing(); break;
            case u'T': undo.noteTyping(&v, QString(arg).replace(u'_', u' ')); break;
            case u'[': command.emplace(arg); break;
            case u']': command.reset(); break;
            case u'=': EXPECT_EQ(v.value, arg.toInt()); break;
            case u'g': EXPECT_EQ(undo.groupingLevel(), arg.toInt()); break;
            case u'U': EXPECT_EQ(undo.undoActionName(), name); break;
            case u'R': EXPECT_EQ(undo.redoActionName(), name); break;
            case u'k': EXPECT_EQ(undo.changeCount(), arg.toInt()); break;
            case u'K': EXPECT_EQ(undo.isClean(), arg == u"1"); break;
            default: FAIL() << "unknown step";
            }
    }
}

struct Scenario {
    const char *what;
    const char *script;
};

const Scenario scenarios[] = {
    {"one pass is one step", "s1 s2 g1 | g0 s3 | u =2 u =0 cu0 r =2 r =3 cr0"},
    {"undo in the pass of the change closes the open group first", "s1 s2 u =0 g0 r =2"},
    {"explicit groups nest into one step", "b s1 b s2 g3 e s3 e g1 | g0 u =0"},
    {"an explicit group does not split the pass", "s1 b s2 e s3 | u =0 cu0"},
    {"the automatic group waits for open explicit groups", "b s1 | g2 e g1 u =0"},
    {"registrations while undoing go to redo, while redoing to undo", "s1 | s2 | u u =0 r r =2 u =1 r =2"},
    {"a new change after undo drops the redo steps", "s1 | s2 | u =1 s5 | cr0 u =1 u =0 cu0"},
    {"action names travel with their steps",
     "s1 nMove | s2 nSize | USize u RSize UMove u RMove U- r UMove RSize r USize R-"},
    {"a name set after the pass names the last step", "s1 | nLate | ULate u RLate"},
    {"undo and redo keep the step's name whatever the replayed setters name",
     "NSort nLink | ULink u =0 RLink r =1 ULink u RLink"},
    {"an open step without a name shows no name", "s1 nMove | s2 U- | U- u UMove"},
    {"an empty group is no step", "s1 nA | b e | UA u =0 cu0"},
    {"disabled registration records nothing, counted", "d d s1 E s2 E s3 | u =2 cu0"},
    {"unbalanced end and enable are ignored", "e E s1 | u =0"},
    {"removeAllActions forgets both stacks", "s1 | s2 | u x cu0 cr0 =1"},
    {"removeAllActions keeps open groups balanced", "b s1 x s2 e | u =1 cu0"},
    {"without grouping by event each group is explicit", "G0 b s1 s2 e b s3 e u =2 u =0"},
    {"without grouping by event a loose registration is its own step", "G0 s1 s2 g0 u =1 u =0"},
    {"change count: done, undone, redone", "s1 | s2 | k2 c k0 K1 u k-1 K0 r k0 K1 u u k-2 r r K1"},
    {"the document is dirty as soon as the change is recorded", "c s1 K0 | K0 u K1"},
    {"a change after undoing past the saved state keeps it dirty", "s1 | c u s5 | k0 K0 u K0 r K0"},
    {"removing everything keeps the clean state", "s1 | c x K1 s2 | u K1"},
    {"a run of typing is one step, undone and redone whole", "s1 t | s2 t | s3 t | k1 u =0 cu0 k0 r =3 u =0"},
    {"breaking the run starts a new step", "s1 t | s2 t | B s3 t | s4 t | k2 u =2 u =0"},
    {"another step between ends the run", "s1 t | s2 | s3 t | u =2 u =1 u =0"},
    {"undo ends the run", "s1 t | s2 t | u =0 s5 t | s6 t | u =0 cu0"},
    {"saving ends the run", "s1 t | c s2 t | K0 u =1 K1 u =0"},
    {"a step that changes only the selection keeps the saved document clean", "c v1 K1 | K1 cu1 u K1 r K1"},
    {"a step with a change besides the selection is a change", "c v1 s1 | K0 u K1"},
    {"a selection step after a change is undone apart from it", "c s1 | v1 | K0 u K0 u K1"},
    {"a run is named once", "s1 t nTyping | s2 t nTyping | UTyping u RTyping cu0"},
    {"typing is one step per word, the space with the word before",
     "s1 Ta | s2 Tb | s3 T_ | s4 Tc | s5 Td | UTyping u =3 u =0 cu0 r =3 r =5"},
    {"a deletion goes on with the word", "s1 Ta | s2 T | s3 Tb | u =0 cu0"},
    {"spaces in a row stay with their word", "s1 Ta | s2 T_ | s3 T_ | s4 Tb | u =3 u =0"},
    {"moving the insertion point ends the word", "s1 Ta | B s2 Tb | u =1"},
    {"a command's title names what it does not name itself", "[Grow s1 ] | UGrow u RGrow r UGrow"},
    {"a command's own name wins", "[Grow s1 nShrink ] | UShrink"},
    {"a command outside a step names nothing", "[Grow ] s1 | U-"},
    {"undoing inside a command keeps the step's name", "[Grow s1 ] | [Other u ] RGrow"},
    // A step of `h` is estimated a little over 1000 bytes: 3000 holds two of them.
    {"the memory bound drops the oldest steps, the names go with them",
     "M3000 h nA | h nB | h nC | h nD | UD u UC u =2 cu0 U- r r =4 UD"},
    {"a step larger than the bound is kept alone", "h nA | M500 h nB | UB u =1 cu0 r =2"},
    {"lowering the bound keeps the next redo and drops the farthest", "h nA | h nB | u u M1300 RA r =1 cr0"},
    {"a saved state dropped with its step is not reached again", "M3000 c h | h | h | u u cu0 =1 K0 r r K0"},
    {"a run joined by coalescing counts whole and goes whole", "M4000 h t nA | h t | h nB | h nC | UC u UB u =2 cu0"},
    {"a rollback takes back what came after the checkpoint, newest first",
     "s1 | s2 nA p s3 s4 nB P =2 | UA u =1 u =0 cu0"},
    {"a rollback of all the pass recorded leaves no step", "s1 nA | p s2 nB v1 P =1 | UA k1 u =0 cu0"},
    {"a rollback records nothing for redo and keeps the saved state clean", "c p s1 s2 K0 P =0 K1 k0 | cu0 cr0 K1"},
    {"a rollback ends no run of typing", "s1 t | p s2 P | s3 t | u =0 cu0"},
};

void PrintTo(const Scenario &scenario, std::ostream *os)
{
    *os << scenario.what << ": " << scenario.script;
}

class UndoScenario : public testing::TestWithParam<Scenario> {};

TEST_P(UndoScenario, Runs)
{
    runScript(GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(Behaviours, UndoScenario, testing::ValuesIn(scenarios),
                         [](const testing::TestParamInfo<Scenario> &info) {
                             std::string name = info.param.what;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(UndoManager, RemovalByTargetDropsOnlyThatTargetsActions)
{
    UndoManager undo;
    Value a{&undo};
    Value b{&undo};
    a.set(1);
    b.set(1);
    undo.closeEventGroup();   // step 1: a and b
    a.set(2);
    undo.closeEventGroup();   // step 2: a only

    undo.removeAllActionsWithTarget(&a);
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(a.value, 2);
    EXPECT_EQ(b.value, 0);
    EXPECT_FALSE(undo.canUndo());   // the step that held only a is gone
    undo.redo();
    EXPECT_EQ(b.value, 1);
}

TEST(UndoManager, TargetRemovedDuringUndoIsNotCalledAgain)
{
    UndoManager undo;
    Value a{&undo};
    int aCalls = 0;
    undo.registerUndoWithTarget(&a, [&] { ++aCalls; });
    // Undone first (reverse order): it removes a, as an object that goes away would.
    undo.registerUndoWithTarget(&undo, [&] { undo.removeAllActionsWithTarget(&a); });
    undo.closeEventGroup();
    undo.undo();
    EXPECT_EQ(aCalls, 0);
}

TEST(UndoManager, RemoveAllActionsDuringUndoStopsTheStep)
{
    UndoManager undo;
    int calls = 0;
    undo.registerUndoWithTarget(&undo, [&] { ++calls; });
    undo.registerUndoWithTarget(&undo, [&] { undo.removeAllActions(); });
    undo.closeEventGroup();
    undo.undo();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, TypingAfterAPauseIsAStepOfItsOwn)
{
    ensureCoreApp();
    UndoManager undo;
    undo.setTypingPause(std::chrono::milliseconds(50));
    Value v{&undo};
    const auto type = [&](int value, const char *text) {
        v.set(value);
        undo.noteTyping(&v, QString::fromLatin1(text));
        QCoreApplication::sendPostedEvents();
    };
    type(1, "a");
    type(2, "b");
    QThread::msleep(120);
    type(3, "c");
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Typing"));
    undo.undo();
    EXPECT_EQ(v.value, 2);
    undo.undo();
    EXPECT_EQ(v.value, 0);
}

TEST(UndoManager, ACommandsTitleLosesItsMnemonicAndEllipsis)
{
    const struct {
        const char *title, *name;
    } cases[] = {{"&Add Row", "Add Row"},
                 {"Preferences...", "Preferences"},
                 {"Save &As\u2026", "Save As"},
                 {"Fish && Chips", "Fish & Chips"},
                 {"", ""}};
    ensureCoreApp();
    for (const auto &c : cases) {
        UndoManager undo;
        Value v{&undo};
        {
            const UndoCommandName name(QString::fromUtf8(c.title));
            v.set(1);
            undo.closeEventGroup();
        }
        EXPECT_EQ(undo.undoActionName(), QString::fromUtf8(c.name)) << c.title;
    }
}

// The estimate follows what the steps hold: both stacks, emptied with them.
TEST(UndoManager, MemoryUsedCountsBothStacksAndIsFreedWithThem)
{
    UndoManager undo;
    Value v{&undo};
    EXPECT_EQ(undo.memoryUsed(), 0u);
    for (int i = 0; i < 10; ++i) {
        v.set(i, {}, 10000);
        undo.closeEventGroup();
    }
    EXPECT_GE(undo.memoryUsed(), 100000u);
    EXPECT_LT(undo.memoryUsed(), 110000u);
    undo.undo();
    undo.undo();
    EXPECT_GE(undo.memoryUsed(), 100000u);   // two steps on the redo stack
    v.set(5);
    undo.closeEventGroup();
    EXPECT_LT(undo.memoryUsed(), 90000u);   // the redo steps are gone
    undo.removeAllActions();
    EXPECT_EQ(undo.memoryUsed(), 0u);
}

TEST(UndoManager, MenuTitles)
{
    UndoManager undo;
    Value v{&undo};
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo");
    EXPECT_EQ(undo.redoMenuItemTitle(), "Redo");
    v.set(1);
    undo.setActionName("Set Object Color");
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo Set Object Color");
    undo.undo();
    EXPECT_EQ(undo.redoMenuItemTitle(), "Redo Set Object Color");
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo");
}

TEST(UndoManager, PostsNotificationsAndTellsTheDocument)
{
    UndoManager undo;
    UndoManager other;
    Value v{&undo};
    Value w{&other};
    QStringList heard;
    std::vector<UndoChange> changes;
    auto &center = NotificationCenter::defaultCenter();
    const auto token = center.addObserver(nullptr, QString(), &undo, [&](const Notification &n) {
        heard << QString(n.name).remove("UndoManager").remove("Notification");
    });
    undo.setChangeHandler([&](UndoChange change) { changes.push_back(change); });

    v.set(1);
    w.set(1);   // another manager's notifications are filtered out
    undo.closeEventGroup();
    undo.undo();
    undo.redo();
    center.removeObserver(token);

    EXPECT_EQ(heard, QStringList({"DidOpenUndoGroup", "WillCloseUndoGroup", "DidCloseUndoGroup", "WillUndoChange",
                                  "DidUndoChange", "WillRedoChange", "DidRedoChange"}));
    EXPECT_EQ(changes, (std::vector<UndoChange>{UndoChange::Done, UndoChange::Undone, UndoChange::Redone}));
}

// A drag: mouse-down in the application's loop (maybe registering), then a nested tracking
// loop that registers on every move, then mouse-up registers again. All of it must be one
// step, and the step must close once the outer loop's pass is over.
TEST(UndoManager, ADragInANestedLoopStaysOneStep)
{
    ensureCoreApp();
    for (const bool changeOnMouseDown : {true, false}) {
        SCOPED_TRACE(changeOnMouseDown ? "change on mouse-down" : "first change during the drag");
        UndoManager undo;
        Value v{&undo};
        int levelAfterNestedLoop = -1;
        int levelAfterPass = -1;
        QEventLoop outer;
        QTimer::singleShot(0, &outer, [&] {   // the mouse-down, delivered by the outer loop
            if (changeOnMouseDown)
                v.set(1);
            QEventLoop tracking;
            int moves = 0;
            QTimer move;
            QObject::connect(&move, &QTimer::timeout, &tracking, [&] {
                v.set(2 + moves);
                if (++moves == 3)
                    tracking.quit();
            });
            move.start(5);
            tracking.exec();
            levelAfterNestedLoop = undo.groupingLevel();
            v.set(10);   // the mouse-up
            QTimer::singleShot(30, &outer, [&] {
                levelAfterPass = undo.groupingLevel();
                outer.quit();
            });
        });
        outer.exec();

        EXPECT_EQ(levelAfterNestedLoop, 1);
        EXPECT_EQ(levelAfterPass, 0);
        undo.undo();
        EXPECT_EQ(v.value, 0);
        EXPECT_FALSE(undo.canUndo());
        undo.redo();
        EXPECT_EQ(v.value, 10);
    }
}

TEST(UndoManager, PassesOfTheOuterLoopAreSeparateSteps)
{
    ensureCoreApp();
    UndoManager undo;
    Value v{&undo};
    QEventLoop loop;
    // Each call is queued by the one before, so it runs in a later pass than that one's
    // end-of-pass call. (Events that Qt hands over in one pass, such as timers due together,
    // share a step, as they share a pass.)
    QTimer::singleShot(0, &loop, [&] {
        v.set(1);
        QTimer::singleShot(0, &loop, [&] {
            v.set(2);
            QTimer::singleShot(0, &loop, [&] { loop.quit(); });
        });
    });
    loop.exec();
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.undo();
    EXPECT_EQ(v.value, 1);
}

}   // namespace

// Every undo and redo runs inside the bracket, and what the bracket registers belongs to the
// opposite step.
TEST(UndoManager, TheReplayBracketSurroundsEachUndoAndRedo)
{
    ensureCoreApp();
    UndoManager undo;
    Value v{&undo}, w{&undo};
    QStringList log;
    undo.setReplayBracket([&] { log << QStringLiteral("before"); },
                          [&] {
                              log << QStringLiteral("after");
                              w.set(w.value + 1);
                          });
    v.set(1);
    v.set(2);
    undo.closeEventGroup();
    EXPECT_EQ(undo.undoStepSize(), 2u);
    undo.undo();
    EXPECT_EQ(log, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
    EXPECT_EQ(v.value, 0);
    EXPECT_EQ(w.value, 1);
    EXPECT_EQ(undo.redoStepSize(), 3u);
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(v.value, 2);
    EXPECT_EQ(w.value, 1);   // put back by the redo, then counted up again by the bracket
    EXPECT_EQ(log.size(), 4);
}
