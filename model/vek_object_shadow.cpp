// VekObject: the object's own shadow settings beside the document's common shadow.
//
// Shadows elsewhere: the document's common settings in document/vek_document.h
// (stored by vek_document_file_format.cpp), the shadow panel in panels/shadow/. Drawing:
// canvas/document_renderer.cpp (setObjectShadow) sets each object's castShadow on the
// graphics context, which paints it under what is drawn (GraphicsContext::paintShadowOf,
// platform/graphics/graphics_context.cpp); redraw areas make room for it (withShadowOf in
// vek_object_drawing.cpp).
#include "model/vek_object.h"

#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "model/services/panel_services.h"
#include "platform/foundation/archiving.h"
#include "platform/graphics/graphics_context.h"
#include "toolkit/cmyk_color.h"

#include <cmath>
#include <numbers>

bool VekObject::hasOwnShadow() const
{
    if (m_shadowValues.isAbsent() || m_noShadow)
        return false;
    return m_shadowValues.value(ShadowStateKey).intValue() != 0;
}

std::optional<CastShadow> VekObject::castShadow(const DocumentServices *document) const
{
    if (hasOwnShadow())
        return CastShadow{ownShadowSize(), ownShadowBlur()};
    if (!m_noShadow && document && document->shadowState())
        return CastShadow{document->shadowOffsetSize(), document->shadowBlur()};
    return std::nullopt;
}

float VekObject::ownShadowOffset() const
{
    return m_shadowValues.value(ShadowOffsetKey).floatValue();
}

float VekObject::ownShadowBlur() const
{
    return m_shadowValues.value(ShadowBlurKey).floatValue();
}

float VekObject::ownShadowAngle() const
{
    return m_shadowValues.value(ShadowAngleKey).floatValue();
}

Color VekObject::ownShadowColor() const
{
    if (m_shadowValues.isAbsent())
        return Color::clearColor();
    // Settings whose colour cannot be read keep their shadow in the default colour.
    const auto archived = unarchiveColorWithData(m_shadowValues.value(ShadowColorKey).dataValue());
    const Color color = archived ? *archived.value : defaultShadowColor();
    const CanvasServices *view = vekView();
    if (documentUsesCMYK() && view && GraphicsContext::currentHasFeature(OutputFeature::CmykColors))
        return cmykColor(color);
    return color;
}

Size VekObject::ownShadowSize() const
{
    const double t = -(double(ownShadowAngle()) - 90) * std::numbers::pi / 180;
    const double offset = ownShadowOffset();
    return {float(offset * std::cos(t)), float(offset * std::sin(t))};
}

void VekObject::createDefaultShadowValues()
{
    if (!m_shadowValues.isAbsent())
        return;
    PropertyList values = m_document ? m_document->documentShadowValues() : PropertyList();
    if (values.count() == 0)
        values = panelServices().defaultShadowValues();
    // Copies of the common settings do not switch the own shadow on.
    values.remove(ShadowStateKey);
    m_shadowValues = values.isDictionary() ? values : PropertyList::dictionary();
}

void VekObject::setOwnShadowValues(const PropertyList &values)
{
    if (values == m_shadowValues)
        return;
    // Registered also when there were no own settings, so the first one can be undone.
    registerUndo([old = m_shadowValues](VekObject &o) { o.setOwnShadowValues(old); });
    m_shadowValues = values.isDictionary() ? values : PropertyList();
    if (CanvasServices *view = vekView())
        view->display();
    // Undo and redo come this way: the panels showing the object follow.
    didChange();
}

void VekObject::setOwnShadowValue(const PropertyList &value, const QString &key)
{
    const PropertyList old = m_shadowValues;
    const Rect before = boundsToRedraw();
    const bool isState = key == ShadowStateKey;
    if (isState && value.intValue() != 1) {
        m_shadowValues = PropertyList();
    } else {
        createDefaultShadowValues();
        if (isState || key == ShadowAngleKey || key == ShadowBlurKey || key == ShadowOffsetKey || key == ShadowColorKey)
            m_shadowValues.insert(key, value);
    }
    if (m_shadowValues == old)
        return;
    // Registered also when there were no own settings, so the first one can be undone.
    registerUndo([old](VekObject &o) { o.setOwnShadowValues(old); });
    didChange();
    CanvasServices *view = vekView();
    if (!view)
        return;
    if (isState) {
        view->display();
        return;
    }
    // Both the old and the new shadow area need redrawing.
    view->setNeedsDisplayInRect(unionRect(before, boundsToRedraw()));
}

void VekObject::setNoShadow(bool flag)
{
    if (flag == m_noShadow)
        return;
    didChange();   // the area with the old shadow
    registerUndo([old = m_noShadow](VekObject &o) { o.setNoShadow(old); });
    m_noShadow = flag;
    didChange();
}
