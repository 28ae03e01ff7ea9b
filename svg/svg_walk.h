// The walk of an SVG document's elements into object infos: the graphics-state stack, the
// order of the infos, and what a container's content makes laid out under its clips, masks,
// filters and opacity once it is walked.
#pragma once

#include "svg/svg_import.h"
#include "svg/svg_layers.h"

#include <deque>
#include <optional>
#include <utility>
#include <vector>

struct SvgElementWalk {
    // A deque: walking a mask's content pushes states while handlers hold the top one.
    std::deque<SvgGraphicsState> stack;
    SvgImportPropertyList &result;
    const SvgImportLimits &limits;
    std::vector<SvgObjectInfo> pendingText;   // runs of the open text element
    // A span's filter, mask or blending over the runs pendingText[begin, end) (its own and its
    // spans'), applied once its text element places them; innermost first.
    struct SpanLayer {
        size_t begin, end;
        SvgLayerRequest request;
        SvgGraphicsState element;
    };
    std::vector<SpanLayer> spanLayers{};
    // A clip path's text element being walked, and where its runs go instead of being drawn.
    const xmlNode *capturedText = nullptr;
    std::vector<SvgObjectInfo> *capturedRuns = nullptr;
    size_t markerObjects = 0;    // marker copies held by the path infos
    size_t layeredObjects = 0;   // infos moved into layers and masks
    qint64 pathElements = 0;     // of the outlines of all the infos made
    int depth = 0;
    // Where the infos of each open container that starts a new background begin, innermost
    // last; none where content is walked apart from the page (a mask's, an image's).
    std::vector<std::optional<size_t>> backgroundStarts{};
    // The page outlines of shapes that draw nothing in place (hidden, or of opacity 0) but
    // count in the box of the groups holding them, in the order they were met: an element's
    // content holds those met after it began, never a sibling's met before.
    std::vector<BezierPath> unseenShapes{};

    void collectInfo(xmlNode *element);
    void checkElement(xmlNode *element);
    void checkSwitch(xmlNode *element);
    void collectHidden(xmlNode *element);
    // The infos appended since `start`, taken out of the result (they still count towards
    // the bound on objects).
    std::vector<SvgObjectInfo> takeInfosFrom(size_t start);
    // The outlines of the unseen shapes met since there were `firstUnseen`.
    std::vector<BezierPath> unseenSince(size_t firstUnseen) const;
    // The infos a mask's content or an element a filter shows makes, walked like any content
    // under the given state.
    std::vector<SvgObjectInfo> walkContent(const std::vector<xmlNode *> &elements,
                                           const SvgGraphicsState &contentState);
    // The anchored runs of a clip path's text, walked under `state` and drawn nowhere. A clip
    // may be laid out while a text is walked (a span's clip-path): that text's runs and
    // white space and character counts are put back after.
    void walkClipText(xmlNode *text, const SvgGraphicsState &state, std::vector<SvgObjectInfo> &runs);
    // The clip paths in bounding-box units `state` holds beyond those of its parent: the
    // element's own, taken out of the state.
    static std::vector<SvgBoundingBoxClip> takeOwnBoundingBoxClips(SvgGraphicsState &state,
                                                                   const SvgGraphicsState &parent);
    // Cuts what the element made since `start` by its clip paths in bounding-box units, laid
    // out on the box of all of it (with the unseen shapes met since `firstUnseen`); what they
    // clip away whole is left out.
    void clipToContentBox(size_t start, size_t firstUnseen, const std::vector<SvgBoundingBoxClip> &clips);
    // Appends what content made since `start` draws under the compositing the element asks
    // for; its box counts the unseen shapes met since `firstUnseen`.
    void composite(size_t start, size_t firstUnseen, SvgLayerRequest request, const SvgGraphicsState &element);
    // The runs of the text element just walked, drawn in order, each span's that asks for
    // one through its layer.
    void appendTextRuns();
    // A shape or image: drawn plainly, or through a layer when it asks for one.
    void appendShape(SvgObjectInfo &&info);
    void append(SvgObjectInfo &&info);
    // Whether the objects made so far stay within the bound; the import is refused once not.
    bool withinObjectBound();
    // The info with its clip, unless clipped away whole, as the objects that draw it.
    static void addDrawn(SvgObjectInfo &&info, std::vector<SvgObjectInfo> &out);
};
