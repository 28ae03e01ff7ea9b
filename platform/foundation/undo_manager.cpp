// UndoManager: undo and redo stacks, grouping, and closing the automatic group at the end of a pass.
#include "platform/foundation/undo_manager.h"

#include "platform/foundation/localized_strings.h"
#include "platform/foundation/notification_center.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace {

// A clean state that no history position ever has again.
constexpr quint64 UnreachableState = std::numeric_limits<quint64>::max();

// What one recorded change costs beyond its slot in the step: the closure's own allocation
// (a captured object pointer and the object's inverse) with the allocator's overhead.
constexpr std::size_t ClosureBytes = 64;

// Loop level of the application's main loop; anything deeper is a nested local loop.
constexpr int OutermostLoopLevel = 1;

// The name of the command being performed (UndoCommandName); the event loop's thread only.
QString &commandName()
{
    static QString name;
    return name;
}

}   // namespace

namespace {

QString stepNameOfTitle(const QString &title)
{
    QString name;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title[i] == u'&' && i + 1 < title.size())
            ++i;   // "&x" shows x; "&&" shows one "&"
        name += title[i];
    }
    for (const QString &ellipsis : {QStringLiteral("..."), QStringLiteral("\u2026")})
        if (name.endsWith(ellipsis))
            name.chop(ellipsis.size());
    return name.trimmed();
}

}   // namespace

UndoCommandName::UndoCommandName(const QString &title) : m_outer(std::exchange(commandName(), stepNameOfTitle(title)))
{
}

UndoCommandName::~UndoCommandName()
{
    commandName() = m_outer;
}

UndoManager::UndoManager() : m_passContext(std::make_unique<QObject>())
{
    m_typingClock.start();
}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndoWithTarget(const void *target, std::function<void()> action, UndoEffect effect,
                                         std::size_t heldBytes)
{
    if (!action || m_disabled > 0)
        return;
    bool ownGroup = false;
    if (m_level == 0) {
        if (m_groupsByEvent) {
            openEventGroup();
        } else {
            qWarning("UndoManager: registration outside an undo group; recording it as a step of its own");
            openGroup();
            ownGroup = true;
        }
    }
    if (!m_undoing && !m_redoing) {
        if (!m_redoStack.empty()) {
            m_redoStack.clear();
            recount();
        }
        if (m_open.actions.empty()) {
            m_open.leadsTo = m_open.at = m_state;
            ++m_changeCount;
        }
        // The first change of a new step that changes the document moves the history to a
        // new state; one that changes only the selection leaves it where it was.
        if (effect == UndoEffect::ChangesDocument && !m_open.changesDocument)
            m_open.at = m_state = ++m_lastState;
        if (m_open.name.isEmpty())
            m_open.name = commandName();
    }
    m_open.actions.push_back({target, std::move(action), heldBytes});
    if (effect == UndoEffect::ChangesDocument)
        m_open.changesDocument = true;
    if (ownGroup)
        endUndoGrouping();
}

void UndoManager::beginUndoGrouping()
{
    // The automatic group surrounds whatever else this pass records.
    if (m_level == 0 && m_groupsByEvent)
        openEventGroup();
    openGroup();
}

void UndoManager::openEventGroup()
{
    m_eventGroupOpen = true;
    openGroup();
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            m_passContext.get(), [this] { passEnded(); }, Qt::QueuedConnection);
}

void UndoManager::openGroup()
{
    if (m_level == 0 && !m_undoing && !m_redoing)
        m_open = Group{};
    ++m_level;
    post(UndoManagerDidOpenUndoGroupNotification);
}

void UndoManager::endUndoGrouping()
{
    // While undoing or redoing, level 1 is the group that collects the inverse step.
    const int floor = (m_undoing || m_redoing) ? 1 : 0;
    if (m_level <= floor) {
        qWarning("UndoManager: endUndoGrouping without a matching beginUndoGrouping");
        return;
    }
    post(UndoManagerWillCloseUndoGroupNotification);
    --m_level;
    if (m_level == 0)
        finishGroup();
    post(UndoManagerDidCloseUndoGroupNotification);
}

void UndoManager::finishGroup()
{
    m_eventGroupOpen = false;
    Group group = std::move(m_open);
    m_open = Group{};
    if (group.actions.empty())
        return;
    const void *key = std::exchange(m_coalescingKey, group.coalescingKey);
    if (key && key == group.coalescingKey && !m_undoStack.empty()) {
        // The run goes on: one step from the state before its first change to this one.
        Group &run = m_undoStack.back();
        run.actions.insert(run.actions.end(), std::make_move_iterator(group.actions.begin()),
                           std::make_move_iterator(group.actions.end()));
        run.at = group.at;
        run.bytes = bytesOf(run);
        --m_changeCount;
        recount();
        keepWithinLimit(run);
    } else {
        pushStep(m_undoStack, std::move(group));
    }
    changed(UndoChange::Done);
}

void UndoManager::coalesceWith(const void *key)
{
    if (m_level > 0 && !m_undoing && !m_redoing)
        m_open.coalescingKey = key;
}

void UndoManager::noteTyping(const void *key, QStringView typed)
{
    if (m_level == 0 || m_undoing || m_redoing)
        return;
    const qint64 now = m_typingClock.elapsed();
    const bool startsWord = m_typedSpace && !typed.isEmpty() && !typed.front().isSpace();
    // The step before stays a step of its own; this one starts the next run.
    if (startsWord || now - m_lastTypedAt > m_typingPause.count())
        breakCoalescing();
    m_lastTypedAt = now;
    if (!typed.isEmpty())
        m_typedSpace = typed.back().isSpace();
    coalesceWith(key);
    setActionName(localizedString(QStringLiteral("Typing")));
}

std::size_t UndoManager::undoStepSize() const
{
    if (m_level > 0 && !m_undoing && !m_redoing && !m_open.actions.empty())
        return m_open.actions.size();
    return m_undoStack.empty() ? 0 : m_undoStack.back().actions.size();
}

std::size_t UndoManager::redoStepSize() const
{
    return m_redoStack.empty() ? 0 : m_redoStack.back().actions.size();
}

void UndoManager::setReplayBracket(std::function<void()> before, std::function<void()> after)
{
    m_beforeReplay = std::move(before);
    m_afterReplay = std::move(after);
}

UndoManager::Checkpoint UndoManager::checkpoint() const
{
    // Between groups m_open is an empty group; the next registration starts it afresh.
    return {m_open.actions.size(), m_open.name, m_open.coalescingKey, m_open.changesDocument, m_open.at,
            m_open.leadsTo,        m_state,     m_changeCount};
}

void UndoManager::rollBackTo(const Checkpoint &checkpoint)
{
    if (m_undoing || m_redoing || m_open.actions.size() < checkpoint.actions) {
        qWarning("UndoManager: rollback to a checkpoint of a step no longer recorded; ignored");
        return;
    }
    std::vector<Action> taken(std::make_move_iterator(m_open.actions.begin() + std::ptrdiff_t(checkpoint.actions)),
                              std::make_move_iterator(m_open.actions.end()));
    m_open.actions.resize(checkpoint.actions);
    // The closures run as in an undo (setters keep the step's name), recording nothing.
    ++m_disabled;
    m_undoing = true;
    if (m_beforeReplay)
        m_beforeReplay();
    for (auto action = taken.rbegin(); action != taken.rend(); ++action)
        if (action->perform)
            action->perform();
    if (m_afterReplay)
        m_afterReplay();
    m_undoing = false;
    --m_disabled;
    m_open.name = checkpoint.name;
    m_open.coalescingKey = checkpoint.coalescingKey;
    m_open.changesDocument = checkpoint.changesDocument;
    m_open.at = checkpoint.at;
    m_open.leadsTo = checkpoint.leadsTo;
    m_state = checkpoint.state;
    m_changeCount = checkpoint.changeCount;
}

void UndoManager::closeEventGroup()
{
    if (m_eventGroupOpen && m_level == 1 && !m_undoing && !m_redoing)
        endUndoGrouping();
}

void UndoManager::passEnded()
{
    const bool tooEarly = QThread::currentThread()->loopLevel() > OutermostLoopLevel || m_level > 1;
    if (m_eventGroupOpen && tooEarly) {
        // Inside a nested loop (or explicit groups still open): try again each time the
        // dispatcher is about to wait, until we are back in the outermost loop.
        auto *dispatcher = QAbstractEventDispatcher::instance();
        if (dispatcher && !m_waitingForOuterLoop) {
            m_waitingForOuterLoop = true;
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_passContext.get(),
                             [this] { passEnded(); });
        }
        return;
    }
    if (m_waitingForOuterLoop) {
        m_waitingForOuterLoop = false;
        QObject::disconnect(QAbstractEventDispatcher::instance(), nullptr, m_passContext.get(), nullptr);
    }
    closeEventGroup();
}

bool UndoManager::canUndo() const
{
    if (m_undoing || m_redoing || m_level > 1)
        return false;
    return !m_undoStack.empty() || (m_level == 1 && !m_open.actions.empty());
}

bool UndoManager::canRedo() const
{
    if (m_undoing || m_redoing || m_level > 1)
        return false;
    return !m_redoStack.empty();
}

void UndoManager::undo()
{
    if (m_undoing || m_redoing) {
        qWarning("UndoManager: undo requested while undoing or redoing; ignored");
        return;
    }
    if (m_level == 1)
        endUndoGrouping();
    if (m_level > 0) {
        qWarning("UndoManager: undo requested with undo groups still open; ignored");
        return;
    }
    if (!m_undoStack.empty())
        replay(m_undoStack, m_redoStack, true);
}

void UndoManager::redo()
{
    if (m_undoing || m_redoing) {
        qWarning("UndoManager: redo requested while undoing or redoing; ignored");
        return;
    }
    if (m_level == 1)
        endUndoGrouping();
    if (m_level > 0) {
        qWarning("UndoManager: redo requested with undo groups still open; ignored");
        return;
    }
    if (!m_redoStack.empty())
        replay(m_redoStack, m_undoStack, false);
}

void UndoManager::replay(std::deque<Group> &from, std::deque<Group> &to, bool undoing)
{
    post(undoing ? UndoManagerWillUndoChangeNotification : UndoManagerWillRedoChangeNotification);
    Group step = std::move(from.back());
    from.pop_back();
    m_historyBytes -= step.bytes;

    // The closures' own registrations collect in m_open as the opposite step.
    (undoing ? m_undoing : m_redoing) = true;
    m_open = Group{};
    m_open.name = step.name;
    m_open.at = step.leadsTo;
    m_open.leadsTo = step.at;
    m_level = 1;
    m_coalescingKey = nullptr;
    m_replaying = &step;
    if (m_beforeReplay)
        m_beforeReplay();
    for (std::size_t i = step.actions.size(); i-- > 0;) {
        // Moved out first: removeAllActionsWithTarget may clear the slot while it runs.
        std::function<void()> perform = std::move(step.actions[i].perform);
        step.actions[i].perform = nullptr;
        if (perform)
            perform();
    }
    if (m_afterReplay)
        m_afterReplay();
    m_replaying = nullptr;
    if (m_level != 1)
        qWarning("UndoManager: an undo action left undo groups unbalanced");
    m_level = 0;
    m_state = step.leadsTo;
    m_changeCount += undoing ? -1 : 1;

    Group opposite = std::move(m_open);
    m_open = Group{};
    if (!opposite.actions.empty())
        pushStep(to, std::move(opposite));
    m_undoing = m_redoing = false;
    post(undoing ? UndoManagerDidUndoChangeNotification : UndoManagerDidRedoChangeNotification);
    changed(undoing ? UndoChange::Undone : UndoChange::Redone);
}

void UndoManager::setActionName(const QString &name)
{
    // A replayed step keeps the name the user knew it by: the setters that undo and redo run
    // name what they do in their own words ("Sort" for a link that reorders the objects).
    if (m_undoing || m_redoing)
        return;
    if (m_level > 0)
        m_open.name = name;
    else if (!m_undoStack.empty())
        m_undoStack.back().name = name;
}

QString UndoManager::undoActionName() const
{
    if (m_level > 0 && !m_undoing && !m_redoing && !m_open.actions.empty())
        return m_open.name;
    return m_undoStack.empty() ? QString() : m_undoStack.back().name;
}

QString UndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back().name;
}

QString UndoManager::undoMenuItemTitle() const
{
    const QString name = undoActionName();
    return name.isEmpty() ? localizedString(QStringLiteral("Undo"))
                          : localizedString(QStringLiteral("Undo %1")).arg(name);
}

QString UndoManager::redoMenuItemTitle() const
{
    const QString name = redoActionName();
    return name.isEmpty() ? localizedString(QStringLiteral("Redo"))
                          : localizedString(QStringLiteral("Redo %1")).arg(name);
}

void UndoManager::removeAllActions()
{
    m_coalescingKey = nullptr;
    m_undoStack.clear();
    m_redoStack.clear();
    m_historyBytes = 0;
    m_open.actions.clear();
    if (m_replaying)
        for (Action &action : m_replaying->actions)
            action.perform = nullptr;
}

void UndoManager::removeAllActionsWithTarget(const void *target)
{
    const auto ofTarget = [target](const Action &action) { return action.target == target; };
    bool stepRemoved = false;
    for (auto *stack : {&m_undoStack, &m_redoStack}) {
        for (Group &group : *stack)
            std::erase_if(group.actions, ofTarget);
        stepRemoved |= std::erase_if(*stack, [](const Group &group) { return group.actions.empty(); }) > 0;
    }
    for (auto *stack : {&m_undoStack, &m_redoStack})
        for (Group &group : *stack)
            group.bytes = bytesOf(group);
    recount();
    std::erase_if(m_open.actions, ofTarget);
    if (m_replaying)
        for (Action &action : m_replaying->actions)
            if (action.target == target)
                action.perform = nullptr;
    // With a step gone, the history no longer leads back to the saved state exactly, and the
    // newest step may be another one.
    if (stepRemoved && !isClean())
        m_cleanState = UnreachableState;
    if (stepRemoved)
        m_coalescingKey = nullptr;
}

void UndoManager::setMemoryLimit(std::size_t bytes)
{
    m_memoryLimit = bytes;
    if (!m_undoStack.empty())
        keepWithinLimit(m_undoStack.back());
    else if (!m_redoStack.empty())
        keepWithinLimit(m_redoStack.back());
}

std::size_t UndoManager::bytesOf(const Group &group)
{
    std::size_t bytes = sizeof(Group) + group.actions.capacity() * sizeof(Action)
                        + group.name.capacity() * sizeof(QChar);
    for (const Action &action : group.actions)
        bytes += ClosureBytes + action.heldBytes;
    return bytes;
}

void UndoManager::pushStep(std::deque<Group> &stack, Group step)
{
    step.actions.shrink_to_fit();
    step.bytes = bytesOf(step);
    m_historyBytes += step.bytes;
    stack.push_back(std::move(step));
    keepWithinLimit(stack.back());
}

void UndoManager::recount()
{
    m_historyBytes = 0;
    for (const auto *stack : {&m_undoStack, &m_redoStack})
        for (const Group &group : *stack)
            m_historyBytes += group.bytes;
}

void UndoManager::keepWithinLimit(const Group &newest)
{
    // Dropping from the ends keeps every state a remaining step leads to as it was: a saved
    // state that only a dropped step reached is simply never reached again.
    while (m_historyBytes > m_memoryLimit) {
        // The oldest undo step goes first, then the redo step farthest away; never `newest`.
        std::deque<Group> *stack = !m_undoStack.empty() && &m_undoStack.front() != &newest   ? &m_undoStack
                                   : !m_redoStack.empty() && &m_redoStack.front() != &newest ? &m_redoStack
                                                                                             : nullptr;
        if (!stack)
            return;
        m_historyBytes -= stack->front().bytes;
        stack->pop_front();
    }
}

void UndoManager::disableUndoRegistration()
{
    ++m_disabled;
}

void UndoManager::enableUndoRegistration()
{
    if (m_disabled == 0) {
        qWarning("UndoManager: enableUndoRegistration without a matching disableUndoRegistration");
        return;
    }
    --m_disabled;
}

void UndoManager::clearChangeCount()
{
    m_changeCount = 0;
    m_cleanState = m_state;
    m_coalescingKey = nullptr;
}

void UndoManager::post(const QString &name)
{
    NotificationCenter::defaultCenter().postNotificationName(name, this);
}

void UndoManager::changed(UndoChange change)
{
    if (m_changeHandler)
        m_changeHandler(change);
}
