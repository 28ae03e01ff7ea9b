// Changes of many objects recorded as one undo action, with the list of objects shared with
// the step before when the objects are the same:
// - the bounds of a drag or a nudge: one offset, and the exact old bounds only of the objects
//   the offset does not bring back exactly;
// - a style (the fill): the most common old value once, the others only for the objects that
//   had them, each distinct value kept once.
// A step of 10,000 nudged or recoloured objects then holds a few bytes an object at most,
// instead of a closure and a copy of the old value for each.
#include "model/vek_object.h"

#include "platform/foundation/undo_manager.h"

#include <cstdint>
#include <functional>

// While it lives, the record of a change of many objects covers one object's own undo of
// its bounds (its setBounds registers none) or of its style. The mark is the object's: other
// objects whose bounds its change sets off record theirs as ever.
class RecordedTogether {
public:
    enum Kind { Bounds, Style };
    RecordedTogether(VekObject &object, Kind kind)
        : m_mark(kind == Bounds ? object.m_boundsRecordedTogether : object.m_styleRecordedTogether), m_outer(m_mark)
    {
        m_mark = true;
    }
    ~RecordedTogether() { m_mark = m_outer; }
    RecordedTogether(const RecordedTogether &) = delete;
    RecordedTogether &operator=(const RecordedTogether &) = delete;

private:
    bool &m_mark;
    const bool m_outer;
};

namespace {

using ObjectList = std::vector<std::shared_ptr<VekObject>>;
using SharedObjects = std::shared_ptr<const ObjectList>;

// Runs change(i) for each object in turn, the object's own undo of that kind covered.
template <class Change> void changeTogether(const ObjectList &objects, RecordedTogether::Kind kind, Change change)
{
    for (size_t i = 0; i < objects.size(); ++i) {
        const RecordedTogether covered(*objects[i], kind);
        change(i);
    }
}

// The list of the objects, the very one the previous record holds when it lists the same
// objects (holding an arrow key moves one selection again and again). `bytes` is what a new
// list costs; a shared one was counted by the step that made it.
struct InternedList {
    SharedObjects objects;
    std::size_t bytes = 0;
};

InternedList internedList(ObjectList objects)
{
    static std::weak_ptr<const ObjectList> last;
    if (SharedObjects previous = last.lock(); previous && *previous == objects)
        return {previous, 0};
    objects.shrink_to_fit();
    const std::size_t bytes = sizeof(ObjectList) + objects.capacity() * sizeof(ObjectList::value_type);
    auto shared = std::make_shared<const ObjectList>(std::move(objects));
    last = shared;
    return {shared, bytes};
}

// Gives the listed objects their bounds back: each moves by `offset`, but the objects in
// `exact` take the bounds stored there (float sums do not always undo exactly).
struct BoundsShift {
    SharedObjects objects;
    std::size_t listBytes = 0;   // counted by the step that holds this record
    Point offset;
    std::vector<std::pair<std::uint32_t, Rect>> exact;

    std::size_t heldBytes() const
    {
        return sizeof(BoundsShift) + listBytes + exact.capacity() * sizeof(decltype(exact)::value_type);
    }
};

void applyShift(UndoManager &undo, const BoundsShift &shift);

// Records, then makes, the change that takes each listed object from before[i] to targets[i]:
// the record is the shift back by `backOffset`, registered first as each object's own record
// would have been, so that undo runs it after what the change sets off.
void changeRecordingShift(UndoManager &undo, const InternedList &list, const std::vector<Rect> &before,
                          const std::vector<Rect> &targets, Point backOffset, const std::function<void()> &makeChange)
{
    const ObjectList &objects = *list.objects;
    auto back = std::make_shared<BoundsShift>();
    back->objects = list.objects;
    back->listBytes = list.bytes;
    back->offset = backOffset;
    const auto exactWhereNeeded = [&](const auto &reached) {
        std::vector<std::pair<std::uint32_t, Rect>> exact;
        for (size_t i = 0; i < objects.size(); ++i)
            if (offsetRect(reached(i), back->offset.x, back->offset.y) != before[i])
                exact.emplace_back(std::uint32_t(i), before[i]);
        return exact;
    };
    back->exact = exactWhereNeeded([&](size_t i) { return targets[i]; });
    undo.registerUndoWithTarget(
        &undo, [&undo, back] { applyShift(undo, *back); }, UndoEffect::ChangesDocument, back->heldBytes());
    makeChange();
    // An object whose bounds came out other than asked still goes back exactly.
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->bounds() != targets[i]) {
            back->exact = exactWhereNeeded([&](size_t j) { return objects[j]->bounds(); });
            break;
        }
}

void applyShift(UndoManager &undo, const BoundsShift &shift)
{
    const ObjectList &objects = *shift.objects;
    std::vector<Rect> before, targets;
    before.reserve(objects.size());
    targets.reserve(objects.size());
    for (const auto &object : objects) {
        before.push_back(object->bounds());
        targets.push_back(offsetRect(before.back(), shift.offset.x, shift.offset.y));
    }
    for (const auto &[i, bounds] : shift.exact)
        targets[i] = bounds;
    changeRecordingShift(
        undo, {shift.objects, shift.listBytes}, before, targets, {-shift.offset.x, -shift.offset.y}, [&] {
            changeTogether(objects, RecordedTogether::Bounds, [&](size_t i) { objects[i]->setBounds(targets[i]); });
        });
}

// The old states of the objects of a style change.
template <class State> struct SharedStates {
    std::vector<State> distinct;   // distinct[0] is the most common
    // (object, index into distinct) for the objects whose state is not distinct[0], by object.
    using Other = std::pair<std::uint32_t, std::uint32_t>;
    std::vector<Other> others;

    explicit SharedStates(const std::vector<State> &states)
    {
        if (states.empty())
            return;
        // The majority's state when there is a majority (one pass, equality only).
        size_t common = 0, votes = 0;
        for (size_t i = 0; i < states.size(); ++i) {
            if (votes == 0)
                common = i;
            if (states[i] == states[common])
                ++votes;
            else
                --votes;
        }
        distinct.push_back(states[common]);
        // Objects of one state usually come together: a new state is looked for among the
        // last few distinct ones only, so that many different states cost no quadratic time.
        constexpr size_t Recent = 8;
        for (size_t i = 0; i < states.size(); ++i) {
            if (states[i] == distinct.front())
                continue;
            size_t found = distinct.size();
            for (size_t d = distinct.size(); d-- > 1 && distinct.size() - d <= Recent;)
                if (distinct[d] == states[i]) {
                    found = d;
                    break;
                }
            if (found == distinct.size())
                distinct.push_back(states[i]);
            others.emplace_back(std::uint32_t(i), std::uint32_t(found));
        }
        distinct.shrink_to_fit();
        others.shrink_to_fit();
    }
    std::size_t bytes() const { return distinct.capacity() * sizeof(State) + others.capacity() * sizeof(Other); }
};

// Gives the listed objects their old states back.
template <class State> struct StyleRecord {
    SharedObjects objects;
    std::size_t listBytes = 0;
    SharedStates<State> states;
    State (*stateOf)(const VekObject &);
    void (*restore)(VekObject &, const State &);
};

// Records, then makes, a style change of the listed objects (change(i) changes object i): the
// record holds their states from before it, registered first as each object's own records
// would have been.
template <class State>
void changeRecordingStyle(UndoManager &undo, const InternedList &list, State (*stateOf)(const VekObject &),
                          void (*restore)(VekObject &, const State &), const std::function<void(size_t)> &change)
{
    const ObjectList &objects = *list.objects;
    std::vector<State> before;
    before.reserve(objects.size());
    for (const auto &object : objects)
        before.push_back(stateOf(*object));
    auto record = std::make_shared<StyleRecord<State>>(
        StyleRecord<State>{list.objects, list.bytes, SharedStates<State>(before), stateOf, restore});
    before.clear();
    const std::size_t held = sizeof(StyleRecord<State>) + record->listBytes + record->states.bytes();
    undo.registerUndoWithTarget(
        &undo,
        [&undo, record] {
            const SharedStates<State> &states = record->states;
            size_t next = 0;   // into states.others, which is by object
            changeRecordingStyle<State>(
                undo, {record->objects, record->listBytes}, record->stateOf, record->restore, [&](size_t i) {
                    const bool other = next < states.others.size() && states.others[next].first == i;
                    const State &old = states.distinct[other ? states.others[next++].second : 0];
                    record->restore(*(*record->objects)[i], old);
                });
        },
        UndoEffect::ChangesDocument, held);
    changeTogether(objects, RecordedTogether::Style, change);
}

}   // namespace

void VekObject::registerBoundsUndo(const Rect &old)
{
    if (!m_boundsRecordedTogether)
        registerUndo([old](VekObject &o) { o.setBounds(old); });
}

void VekObject::stopBoundsManipulationTogether(const std::vector<std::shared_ptr<VekObject>> &objects)
{
    // The objects whose outermost bracket closes with a change, their bounds before it and now.
    ObjectList changing;
    std::vector<Rect> before, now;
    UndoManager *undo = nullptr;
    for (const auto &object : objects)
        if (object->m_boundsManipulationDepth == 1 && object->m_bounds != object->m_origBounds) {
            changing.push_back(object);
            before.push_back(object->m_origBounds);
            now.push_back(object->m_bounds);
            if (!undo)
                undo = object->undoManager();
        }
    const auto closeAll = [&] {
        changeTogether(objects, RecordedTogether::Bounds, [&](size_t i) { objects[i]->stopBoundsManipulation(); });
    };
    if (!undo) {
        closeAll();
        return;
    }
    const Point back{before[0].origin.x - now[0].origin.x, before[0].origin.y - now[0].origin.y};
    changeRecordingShift(*undo, internedList(std::move(changing)), before, now, back, closeAll);
}

void VekObject::moveTogetherBy(const std::vector<std::shared_ptr<VekObject>> &objects, Point offset)
{
    UndoManager *undo = objects.empty() ? nullptr : objects.front()->undoManager();
    if (!undo || (offset.x == 0 && offset.y == 0)) {
        for (const auto &object : objects)
            object->moveSimplyBy(offset.x, offset.y);
        return;
    }
    std::vector<Rect> before, targets;
    before.reserve(objects.size());
    targets.reserve(objects.size());
    for (const auto &object : objects) {
        before.push_back(object->bounds());
        targets.push_back(offsetRect(before.back(), offset.x, offset.y));
    }
    changeRecordingShift(*undo, internedList(objects), before, targets, {-offset.x, -offset.y}, [&] {
        changeTogether(objects, RecordedTogether::Bounds,
                       [&](size_t i) { objects[i]->moveSimplyBy(offset.x, offset.y); });
    });
}

bool VekObject::undoRecordedTogether() const
{
    return m_styleRecordedTogether;
}

void VekObject::setFillColorTogether(const std::vector<std::shared_ptr<VekObject>> &objects,
                                     const std::optional<Color> &color)
{
    UndoManager *undo = objects.empty() ? nullptr : objects.front()->undoManager();
    if (!undo) {
        for (const auto &object : objects)
            object->setFillColor(color);
        return;
    }
    // Everything setFillColor may change: the colour, the fill flag and the alpha it keeps.
    struct Fill {
        bool draws;
        std::optional<Color> color;
        float alpha;
        bool operator==(const Fill &) const = default;
    };
    changeRecordingStyle<Fill>(
        *undo, internedList(objects),
        [](const VekObject &o) {
            return Fill{bool(o.m_gFlags.drawsFill), o.m_fillColor, o.m_fillAlpha};
        },
        [](VekObject &o, const Fill &fill) { o.restoreFill(fill.draws, fill.color, fill.alpha); },
        [&](size_t i) { objects[i]->setFillColor(color); });
}
