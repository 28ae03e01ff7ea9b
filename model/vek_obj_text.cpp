// The text box's model: creation, the undoable setters, the observers and the caches.
#include "model/vek_obj_text.h"

#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "model/services/shell_services.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text_layout.h"
#include "model/vek_object_exclusion.h"
#include "platform/foundation/undo_manager.h"
#include "platform/text/font_registry.h"
#include "platform/text/layout_manager.h"

#include <algorithm>

namespace {

// A text box has no line of its own (its characters have an outline), is not kept in the
// object-set palette, is edited in place and keeps at least its smallest size under a knob.
ObjectTraits textBoxTraits()
{
    ObjectTraits traits;
    traits.canDrawStroke = false;
    traits.canGoToObjMatrix = false;
    traits.isEditable = true;
    traits.smallestKnobSize = VekObjText::minSize();
    return traits;
}

// Whether another object of the box's document stands over the box where both are now (on
// any page when either repeats, a repeated copy standing whole pages lower).
bool standsOver(const VekObjText &box, const VekObject &object)
{
    if (&object == &box || object.document() != box.document())
        return false;
    const Rect area = unionRect(box.drawingBounds(), box.bounds());
    const Rect other = object.bounds();
    if (box.repeats() || object.repeats())
        return other.maxX() >= area.minX() && other.minX() <= area.maxX();
    return intersectsRect(area, other);
}

}   // namespace

VekObjText::VekObjText(Passkey key) : VekObject(key, textBoxTraits())
{
    TextAttributes attributes;
    attributes.font = shellServices().vekDefaultUserFont().value_or(labelFont(12));
    m_contents.setText(AttributedString(QStringLiteral(" "), attributes));
    // Every edit of the text marks the object changed; a character edit also ends the
    // cached run rows and anchor places.
    m_contentsObserver = m_contents.addObserver([this](const TextStorage &, const TextEdit &edit) {
        if (edit.mask & TextEditedCharacters)
            cleanupLocalCache();
        if (!m_replacingContents)
            didChange();
    });
    // An exclusive object that now stands over the box bears on its lines as much as one
    // they were cut around: so it counts (an object whose exclusion changed may have stopped
    // cutting them, which the objects cut around tell).
    const auto otherObjectChanged = [this](const Notification &n) {
        const auto *sender = static_cast<const VekObject *>(n.sender);
        if (sender == this)
            return;
        if (sender->isExclusive() && standsOver(*this, *sender))
            noteFloatingObjects({sender});
        checkRelevantObjects([sender](const VekObject *o) { return o == sender; });
    };
    NotificationCenter &center = NotificationCenter::defaultCenter();
    m_boundsObserver = center.addObserver(this, VekObjectBoundsDidChangeNotification, nullptr, otherObjectChanged);
    m_exclusionObserver = center.addObserver(this, VekObjectExclusionDidChangeNotification, nullptr,
                                             otherObjectChanged);
    m_batchObserver = NotificationCenter::defaultCenter().addObserver(
        this, VekObjectsDidChangeNotification, nullptr, [this](const Notification &n) {
            if (m_document && n.sender == m_document)
                checkRelevantObjects(
                    [this](const VekObject *o) { return o != this && m_document->changedTogether(o); });
        });
}

VekObjText::~VekObjText()
{
    stopEditingOnDestruction();
    NotificationCenter::defaultCenter().removeObserver(m_boundsObserver);
    NotificationCenter::defaultCenter().removeObserver(m_exclusionObserver);
    NotificationCenter::defaultCenter().removeObserver(m_batchObserver);
    m_contents.removeObserver(m_contentsObserver);
    releaseSharedTextLayout();
}

std::shared_ptr<VekObjText> VekObjText::create()
{
    auto object = makeObject<VekObjText>();
    object->setNoShadow(true);
    object->setSimpleClip(false);
    object->setNote(QStringLiteral("T"));
    return object;
}

void VekObjText::setTCPadding(float padding)
{
    if (padding == m_tcPadding)
        return;
    registerUndo([old = m_tcPadding](VekObject &o) { static_cast<VekObjText &>(o).setTCPadding(old); });
    m_tcPadding = padding;
    didChange();
}

void VekObjText::setHyphenFactor(float factor)
{
    if (factor == m_hyphenFactor)
        return;
    registerUndo([old = m_hyphenFactor](VekObject &o) { static_cast<VekObjText &>(o).setHyphenFactor(old); });
    m_hyphenFactor = factor;
    didChange();
}

void VekObjText::setContents(const AttributedString &text)
{
    if (&text == &m_contents.text())
        return;
    // Also an empty text is put back: a flow may have filled it.
    if (!m_isLoadingPropertyList)
        registerUndo([old = m_contents.text()](VekObject &o) { static_cast<VekObjText &>(o).setContents(old); });
    replaceContentsSilently(text);
    setWordCount(::wordCount(text.string()));
    didChange();
}

void VekObjText::replaceContentsSilently(const AttributedString &text)
{
    m_replacingContents = true;
    m_contents.setText(text);
    m_replacingContents = false;
    cleanupLocalCache();
}

void VekObjText::setRotation(float degrees, Point center, bool update)
{
    if (degrees == m_rotation)
        return;
    VekObject::setRotation(degrees, center, update);
    didChange();
}

bool VekObjText::objectBehindClips() const
{
    if (!m_document)
        return false;
    const auto &objects = m_document->objects();
    const auto it = std::find_if(objects.begin(), objects.end(), [&](const auto &o) { return o.get() == this; });
    if (it == objects.end() || it + 1 == objects.end())
        return false;
    const auto *path = dynamic_cast<const VekObjPath *>((it + 1)->get());
    return path && isClip(path->clipType());
}

void VekObjText::setSimpleClip(bool flag)
{
    if (flag != m_simpleClip)
        VekObject::setSimpleClip(flag);
    if (objectBehindClips())
        clipDidChange();
}

void VekObjText::setGroupWithNext(bool flag)
{
    const bool changed = flag != m_grpWithNxt;
    VekObject::setGroupWithNext(flag);
    if (changed && flag)
        reflow();
}

void VekObjText::setBounds(const Rect &bounds)
{
    Rect r = bounds;
    r.size.width = std::max(r.size.width, minSize().width);
    r.size.height = std::max(r.size.height, minSize().height);
    const bool changed = r != m_bounds;
    VekObject::setBounds(r);
    // Also an empty box flows: with room again it takes text back.
    if (changed)
        reflow();
}

std::set<const VekObject *> VekObjText::floatingObjects() const
{
    std::lock_guard lock(m_drawingCacheMutex);
    return m_floatingObjects;
}

void VekObjText::noteFloatingObjects(const std::set<const VekObject *> &objects)
{
    if (objects.empty())
        return;
    std::lock_guard lock(m_drawingCacheMutex);
    m_floatingObjects.insert(objects.begin(), objects.end());
}

void VekObjText::clipDidChange()
{
    controlConnection();
}

void VekObjText::checkRelevantObjects(const std::function<bool(const VekObject *)> &changed)
{
    if (m_isLoadingPropertyList)
        return;
    bool floating = false;
    {
        std::lock_guard lock(m_drawingCacheMutex);
        floating = std::any_of(m_floatingObjects.begin(), m_floatingObjects.end(), changed);
        if (floating)
            m_floatingObjects.clear();
    }
    // The text's room changed: a chain flows anew (its boxes' texts change and redraw, not
    // while undoing or redoing, which put them back), and the box redraws whole.
    if (floating) {
        reflow();
        if (m_document)
            m_document->invalidateObject(*this);
        return;
    }
    if (!m_document)
        return;
    const auto &objects = m_document->objects();
    const int index = m_document->indexOfObject(this);
    if (index < 0 || size_t(index) + 1 >= objects.size())
        return;
    const VekObject *behind = objects[size_t(index) + 1].get();
    if (const auto *path = dynamic_cast<const VekObjPath *>(behind);
        path && isClip(path->clipType()) && changed(behind))
        clipDidChange();
}

PropertyList VekObjText::textInfo()
{
    if (m_textRunInfo.isAbsent() && m_contents.length() > 0)
        m_textRunInfo = getTextInfoArrayFor(m_contents.text());
    return m_textRunInfo;
}

void VekObjText::cleanupLocalCache()
{
    m_textRunInfo = PropertyList();
    m_anchorInfo = PropertyList();
}
