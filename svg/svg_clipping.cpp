// Clip outlines: clip path children united, clips intersected.
#include "svg/svg_clipping.h"

#include "platform/graphics/path_conversion.h"
#include "svg/svg_copy_budget.h"
#include "svg/svg_definitions.h"
#include "svg/svg_geometry.h"
#include "svg/svg_references.h"
#include "svg/svg_shapes.h"
#include "svg/svg_text_outlines.h"

#include <QPainterPath>
#include <QTransform>

namespace {

// A chain of clip paths, each clipped by the next, ends here.
constexpr int MaximumClipDepth = 8;

QPainterPath qtPath(const SvgClip &clip)
{
    QPainterPath path = toQPainterPath(clip.path);
    path.setFillRule(clip.rule == 1 ? Qt::OddEvenFill : Qt::WindingFill);
    return path;
}

SvgClip fromQt(const QPainterPath &path)
{
    return SvgClip{fromQPainterPath(path), path.fillRule() == Qt::OddEvenFill ? 1 : 0};
}

// A child's outline, cut by its own clip.
QPainterPath clippedOutline(const SvgObjectInfo &info, const SvgClip &outline)
{
    const auto own = svgInfoClip(info);
    return qtPath(own ? svgIntersectedClip(outline, *own) : outline);
}

// The glyph outlines of a clip path's text child, each run cut by its own clip. Glyphs that
// overlap add up whatever the clip-rule, as rsvg-convert clips (the outlines wind alike).
QPainterPath textOutline(xmlNode *text, const SvgGraphicsState &state)
{
    std::vector<SvgObjectInfo> runs;
    if (state.tables->walkClipText)
        state.tables->walkClipText(text, state, runs);
    QPainterPath all;
    for (const SvgObjectInfo &run : runs) {
        const auto [glyphs, decorations] = svgTextRunOutlines(run);
        QPainterPath outline = qtPath(SvgClip{glyphs, 0});
        if (!decorations.isEmpty())
            outline = outline.united(qtPath(SvgClip{decorations, 0}));
        if (outline.isEmpty())
            continue;
        // The run as the path of its outlines, for a clip in its own bounding-box units.
        SvgObjectInfo shape;
        shape.objectKind = SvgPathObject;
        shape.state = run.state;
        shape.bezierPath = fromQPainterPath(outline);
        all = all.united(clippedOutline(shape, SvgClip{shape.bezierPath, 0}));
    }
    return all;
}

// The outline of a shape or text drawn under `state`, cut by its own clip; empty for anything
// else, or what is not drawn.
QPainterPath elementOutline(xmlNode *element, const SvgGraphicsState &state)
{
    const QString name = svgQualifiedName(element);
    if (name == u"text")
        return textOutline(element, state);
    const SvgObjectInfo info = elementToObjInfo(name, svgAttributes(element), state);
    if (info.objectKind != SvgPathObject || !info.state.isDrawn())
        return {};
    return clippedOutline(info, SvgClip{info.bezierPath, info.state.context->clipRule});
}

// The outline of a clip path's child. A `use` stands for the shape or text it names, under the
// use's transform, x and y and with the properties the use passes on.
QPainterPath clipChildOutline(xmlNode *child, const SvgGraphicsState &state)
{
    const QString name = svgQualifiedName(child);
    if (name != u"use")
        return elementOutline(child, state);
    QString x, y, reference;
    const SvgGraphicsState useState = svgAttributePass(svgAttributes(child), name, state,
                                                       [&](const QString &n, const QString &v, SvgGraphicsState &) {
                                                           if (n == u"x")
                                                               x = v;
                                                           else if (n == u"y")
                                                               y = v;
                                                           else if (n == u"href" || n == u"xlink:href")
                                                               reference = v;
                                                           else
                                                               return n == u"width" || n == u"height";
                                                           return true;
                                                       });
    if (!reference.startsWith(u'#'))
        return {};
    const SvgDefinitionRef target = svgDefinitionById(reference.mid(1), state);
    if (!target || target->kind != SvgDefinition::Kind::Elements || !target->element)
        return {};
    const double dx = unitToPix(x, useState, useState.viewBox ? useState.viewBox->size.width : 0);
    const double dy = unitToPix(y, useState, useState.viewBox ? useState.viewBox->size.height : 0);
    const SvgGraphicsState placed = svgStateWithMatrix(useState, QTransform::fromTranslate(dx, dy)
                                                                     * svgQtTransform(useState.ctm));
    return elementOutline(target->element, placed);
}

// What an info draws as SVG's bounding box measures it, on the page: its geometry (no stroke
// or markers), a picture's frame within its clip, a text run's glyph outlines, a layer's
// content.
QPainterPath pageGeometry(const SvgObjectInfo &info)
{
    QPainterPath page;
    switch (info.objectKind) {
    case SvgPathObject: page = toQPainterPath(info.bezierPath); break;
    case SvgImageObject: {
        // A picture standing for a fill or stroke paint shows within the outline it clips to.
        const Rect frame = info.clip ? intersectionRect(info.imageFrame, info.clip->path.bounds()) : info.imageFrame;
        page.addRect(QRectF(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height));
        break;
    }
    case SvgTextObject:
        if (info.text) {
            const auto [glyphs, decorations] = svgTextRunOutlines(info);
            page = toQPainterPath(glyphs);
            page.addPath(toQPainterPath(decorations));
        }
        break;
    case SvgLayerObject:
        for (const SvgObjectInfo &part : info.layer->content)
            page.addPath(pageGeometry(part));
        break;
    }
    return page;
}

}   // namespace

SvgClip svgIntersectedClip(const SvgClip &a, const SvgClip &b)
{
    return fromQt(qtPath(a).intersected(qtPath(b)));
}

void svgClipStateTo(SvgGraphicsState &state, const SvgClip &clip)
{
    SvgContextSettings &context = state.context.edit();
    if (!context.clipped) {
        context.clipPath = clip.path;
        context.clipPathRule = clip.rule;
        context.clipped = true;
        return;
    }
    const SvgClip narrowed = svgIntersectedClip(SvgClip{context.clipPath, context.clipPathRule}, clip);
    context.clipPath = narrowed.path;
    context.clipPathRule = narrowed.rule;
}

std::optional<Rect> svgUserBounds(const SvgObjectInfo &info)
{
    if (info.userBox)
        return info.userBox;
    return svgContentUserBox({&info, 1}, info.state.ctm);
}

std::optional<Rect> svgContentUserBox(std::span<const SvgObjectInfo> content, const SvgMatrix &ctm,
                                      std::span<const BezierPath> unseen)
{
    bool invertible = false;
    const QTransform toUser = svgQtTransform(ctm).inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    std::optional<QRectF> box;
    const auto add = [&](const QPainterPath &page) {
        if (page.isEmpty())
            return;
        const QRectF user = toUser.map(page).boundingRect();
        box = box ? box->united(user) : user;
    };
    for (const SvgObjectInfo &info : content)
        add(pageGeometry(info));
    for (const BezierPath &outline : unseen)
        add(toQPainterPath(outline));
    if (!box)
        return std::nullopt;
    return Rect(float(box->x()), float(box->y()), float(box->width()), float(box->height()));
}

std::optional<SvgClip> svgClipPathOutline(const SvgDefinition &clipPath, const SvgMatrix &userToPage,
                                          const std::optional<Rect> &userBox)
{
    if (!clipPath.state)
        return std::nullopt;
    SvgImportTables &tables = *clipPath.state->tables;
    const SvgInstantiation instantiation(tables, clipPath);
    if (!instantiation.entered() || tables.clipDepth >= MaximumClipDepth
        || !svgChargeInstances(tables, clipPath, 1, false))
        return std::nullopt;
    QTransform toPage = svgQtTransform(userToPage);
    // The clip path's own transform places its content (in the box's units, once those apply)
    // in the user space of the element it clips.
    if (const QString own = clipPath.text(QStringLiteral("transform")); !own.trimmed().isEmpty()) {
        SvgGraphicsState identity = *clipPath.state;
        identity.resetTransform();
        toPage = svgQtTransform(svgTransform(own, identity).ctm) * toPage;
    }
    if (clipPath.text(QStringLiteral("clipPathUnits")) == u"objectBoundingBox") {
        if (!userBox || !(userBox->size.width > 0 && userBox->size.height > 0))
            return std::nullopt;
        toPage = QTransform(userBox->size.width, 0, 0, userBox->size.height, userBox->origin.x, userBox->origin.y)
                 * toPage;
    }
    ++tables.clipDepth;
    SvgGraphicsState state = svgStateWithMatrix(*clipPath.state, toPage);
    state.removeClip();
    // A clip path is never drawn in place: its own display (or its ancestors') does not
    // matter, only its children's.
    state.displayed = true;
    QPainterPath united;
    for (xmlNode *child : clipPath.elements) {
        const QPainterPath outline = clipChildOutline(child, state);
        if (!outline.isEmpty())
            united = united.isEmpty() ? outline : united.united(outline);
    }
    --tables.clipDepth;
    SvgClip result = fromQt(united);
    // The clip path's own clip-path (read into its state when it was filed) cuts it further.
    if (const SvgContextSettings &own = *clipPath.state->context; own.clipped)
        result = svgIntersectedClip(result, SvgClip{own.clipPath, own.clipPathRule});
    return result;
}

std::optional<SvgClip> svgInfoClip(const SvgObjectInfo &info)
{
    return svgStateClip(info.state, [&info] { return svgUserBounds(info); });
}

std::optional<SvgClip> svgStateClip(const SvgGraphicsState &element,
                                    const std::function<std::optional<Rect>()> &userBox)
{
    const SvgContextSettings &state = *element.context;
    if (!state.clipped && state.boundingBoxClips.empty())
        return std::nullopt;
    std::optional<SvgClip> clip;
    if (state.clipped)
        clip = SvgClip{state.clipPath, state.clipPathRule};
    const std::optional<Rect> box = state.boundingBoxClips.empty() ? std::nullopt : userBox();
    for (const SvgBoundingBoxClip &pending : state.boundingBoxClips) {
        // A clip that cannot be laid out (no box) leaves nothing to draw.
        const SvgClip outline = svgClipPathOutline(*pending.clipPath, pending.userToPage, box).value_or(SvgClip());
        clip = clip ? svgIntersectedClip(*clip, outline) : outline;
    }
    return clip;
}
