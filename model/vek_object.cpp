// VekObject: construction, the document link, change notification and the attribute getters.
#include "model/vek_object.h"

#include "model/services/document_services.h"
#include "model/vek_object_private.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/undo_manager.h"
#include "platform/text/attributed_string.h"
#include "toolkit/cmyk_color.h"

VekObject::VekObject(Passkey, const ObjectTraits &traits) : m_traits(traits) {}

VekObject::~VekObject()
{
    // Text objects observe notifications; no registration may outlive the object.
    NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<VekObject> VekObject::create()
{
    return makeObject<VekObject>();
}

void VekObject::setDocument(DocumentServices *document, bool readFromFile)
{
    m_document = document;
    // Documents written by version "1" used dash numbers 5 to 7 for what are now the dash
    // scale and the line-drawing patterns. Only what was read from such a file is moved
    // over: a fresh dash 5, 6 or 7 made later in the same document means what it says.
    if (!document || !readFromFile || document->documentVersion() != QLatin1String("1"))
        return;
    const int dash = m_dashPattern;
    if (dash == 6 || dash == 7) {
        setLineDrawPattern(LineDrawPattern(dash - 5), false);
        setDashPatternUpdate(0, false);
    } else if (dash > 0) {
        setDashScale(1.0f, false);
        if (dash == 5)
            setDashPatternUpdate(10, false);
    }
}

UndoManager *VekObject::undoManager() const
{
    return m_document ? m_document->undoManager() : nullptr;
}

bool VekObject::postsNotifications() const
{
    return !m_isLoadingPropertyList && m_document && m_document->hasWindow();
}

void VekObject::postNotification(const QString &name) const
{
    NotificationCenter::defaultCenter().postNotificationName(name, this);
}

void VekObject::didChange()
{
    if (!postsNotifications())
        return;
    if (m_document->collectsChanges()) {
        m_document->collectChange(*this);
        return;
    }
    m_document->invalidateObject(*this);
    postNotification(VekObjectDidChangeNotification);
}

void VekObject::postBoundsChange() const
{
    if (postsNotifications() && !m_document->collectsChanges())
        postNotification(VekObjectBoundsDidChangeNotification);
}

void VekObject::clipDidChange()
{
    didChange();
}

void VekObject::registerUndo(std::function<void(VekObject &)> inverse)
{
    UndoManager *undo = undoManager();
    if (!undo || undoRecordedTogether())
        return;
    undo->registerUndoWithTarget(this, [self = shared_from_this(), inverse = std::move(inverse)] { inverse(*self); });
}

CanvasServices *VekObject::vekView() const
{
    return m_document ? m_document->vekView() : nullptr;
}

bool VekObject::documentUsesCMYK() const
{
    return m_document && m_document->useCMYK();
}

void VekObject::setFontNameSize(const QString &name, float size)
{
    if (!applyFontNameSize(name, size) || !m_document)
        return;
    // The document keeps the recent fonts and sizes of its toolbar.
    if (!name.isEmpty())
        m_document->updateMyFontWith(name);
    if (size > 0)
        m_document->updateMySizeWith(size);
}

int VekObject::joinStyle() const
{
    return m_joinStyle == 1 || m_joinStyle == 2 ? m_joinStyle : 0;
}

int VekObject::capStyle() const
{
    return m_capStyle == 1 || m_capStyle == 2 ? m_capStyle : 0;
}

RepeatKind VekObject::repeatType() const
{
    return canRepeat() ? m_repeatType : RepeatKind::None;
}

int VekObject::repeatStartPage() const
{
    return m_repeatStart > 0 ? m_repeatStart : 1;
}

int VekObject::repeatEndPage() const
{
    if (m_repeatEnd > 0)
        return m_repeatEnd;
    // A loose object knows no last page; 0 sets no limit.
    return m_document ? m_document->numberOfPages() : 0;
}

Color VekObject::strokeColor() const
{
    const bool cmyk = documentUsesCMYK();
    if (m_strokeColor)
        return cmyk ? cmykColor(*m_strokeColor) : *m_strokeColor;
    if (!drawsStroke())
        return Color::clearColor();
    return cmyk ? cmykColor(Color::blackColor()) : Color::blackColor();
}

Color VekObject::fillColor() const
{
    const bool cmyk = documentUsesCMYK();
    if (m_fillColor)
        return cmyk ? cmykColor(*m_fillColor) : *m_fillColor;
    return cmyk ? Color::colorWithDeviceCyan(0, 0, 0, 0, 0) : Color::clearColor();
}
