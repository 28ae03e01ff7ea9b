// The SVG importer's graphics state: everything an element inherits (paint, stroke, font and
// text settings, the current transform, the clip, markers), and the tables that every state
// of one import shares (style rules, definitions, colour profiles).
//
// A state is a value: deriving a child state copies it, and the parts that few elements set
// (font and text, clip, markers and the like) are shared until one state changes them. The
// shared tables sit behind one shared pointer, so a style rule or definition added while
// handling any element is seen by every element handled after it. Marker references are per
// state (a marker named on a group reaches the group's descendants only, never later siblings).
#pragma once

#include "platform/color/color.h"
#include "platform/geometry/bezier_path.h"
#include "platform/geometry/geometry.h"
#include "platform/image/image.h"
#include "svg/svg_css.h"
#include "svg/svg_file_access.h"
#include "svg/svg_import_limits.h"
#include "svg/svg_picture_resolution.h"

#include <QGradient>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct SvgDefinition;
struct SvgGraphicsState;
struct SvgObjectInfo;
using SvgDefinitionRef = std::shared_ptr<SvgDefinition>;

// A transform in SVG terms (a b c d e f) stored as m11 = a, m12 = c, m21 = b, m22 = d,
// tX = e, tY = f; a point maps to (m11 x + m12 y + tX, m21 x + m22 y + tY), in floats.
struct SvgMatrix {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, tX = 0, tY = 0;
    Point map(double x, double y) const
    {
        const float fx = float(x), fy = float(y);
        return Point(m11 * fx + m12 * fy + tX, m21 * fx + m22 * fy + tY);
    }
    bool isIdentity() const { return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && tX == 0 && tY == 0; }
};

// A fill or stroke: a colour, or a paint server (gradient or pattern definition).
struct SvgPaint {
    std::optional<Color> color;
    SvgDefinitionRef server;
    // The colour written after the server's url, painted where the server cannot be laid out
    // (bounding-box units on an element whose box has no width or height); none without one.
    std::optional<Color> fallback = std::nullopt;
    // "currentColor": the colour is the element's `color` and changes with it.
    bool followsCurrentColor = false;
    bool isColor() const { return color.has_value(); }
};

// The colour handling images ask for: a named profile's ICC data (empty: sRGB) and intent.
struct SvgImageColorSpace {
    QByteArray iccProfile;
    QString renderingIntent = QStringLiteral("auto");
};

// What every state of one import shares.
// A paint server's picture over the page, made once the pictures of the shapes in one user
// space that it paints would hold more pixels than it (`pixelsDrawn` counts theirs), and
// shown from then on by every shape it covers, within the shape's outline.
struct SvgSharedFillPicture {
    double pixelsDrawn = 0;
    Image picture;
    Rect frame;
    bool paintsNothing = false;
};

struct SvgImportTables {
    SvgStyleSheet styles;
    // Definitions filed so far by id (null: the element holding the id defines nothing).
    QHash<QString, SvgDefinitionRef> defs;
    QHash<QString, SvgImageColorSpace> colorProfiles;
    // Every element of the file with an id, known before the walk: the first in document
    // order holds its id. A reference may name any of them, before or after it.
    QHash<QString, xmlNode *> elementsById;
    // Ids whose definitions are being filed (a reference back to one of them finds nothing).
    QStringList filing;
    // The state of the root's content, from which the state of an element filed before the
    // walk meets it starts; and the last such element's parent with its state (siblings
    // in one `defs` share it).
    std::shared_ptr<const SvgGraphicsState> rootContentState;
    const xmlNode *lastFiledParent = nullptr;
    std::shared_ptr<const SvgGraphicsState> lastFiledParentState;
    SvgImportLimits limits;
    // The local files hrefs name, and which of them may be read.
    SvgFileGate files;
    // Elements visited by the walk, and those whose state was worked out for filing.
    int elementsVisited = 0;
    // Resource guards: what `use` instances copied so far (elements and bytes of names,
    // attributes and text), and marker copies placed.
    qint64 useCopiedElements = 0;
    qint64 useCopiedBytes = 0;
    // What instances of markers, patterns, masks and clip paths copied so far, the weight
    // (elements, bytes) of each definition instantiated, and those being instantiated now.
    qint64 instanceElements = 0;
    qint64 instanceObjects = 0;
    qint64 instanceBytes = 0;
    QHash<const SvgDefinition *, std::pair<qint64, qint64>> definitionWeights;
    QSet<const SvgDefinition *> instantiating;
    // Pixels per point of the pictures the import makes (svg_picture_resolution.h), and
    // pixels of the fill pictures made so far; pattern tiles drawn, by pattern, size and
    // placement of the content, for the shapes that show the same tile, and their pixels.
    double picturePixelsPerPoint = SvgWindowPicturePixelsPerPoint;
    double picturePixels = 0;
    QHash<QString, QImage> patternTiles;
    double keptTilePixels = 0;
    // The page (what the root's width and height span: what filtered pictures may cover
    // besides their content) and, by server, user space and opacity, the picture of a paint
    // that shapes in one user space share (see svg_paint_servers.cpp).
    Rect page;
    QHash<QString, SvgSharedFillPicture> sharedFillPictures;
    // Page area the layers made so far cover.
    double layerArea = 0;
    // Filter primitives the filtered elements run.
    qint64 filterPrimitives = 0;
    // The stops of each gradient as Qt takes them, made once.
    QHash<const SvgDefinition *, QGradientStops> gradientStops;
    int markerDepth = 0;
    int clipDepth = 0;
    int patternDepth = 0;
    int maskDepth = 0;
    // Elements being instantiated by `use` (a chain that meets itself is cut).
    QStringList useChain;
    // White-space status of text runs (0 chunk start, 1 after a visible character, 2 blank pending).
    int whiteSpaceStatus = 0;
    // Text chunks started so far, and the anchor of the open one (by the text-anchor and
    // direction of the element whose absolute position started it: the share of the chunk's
    // width it moves by along its advance, see SvgPositionList).
    int textChunks = 0;
    double textChunkAnchor = 0;
    // Characters of text runs made so far, and those left out beyond the import's bound.
    qint64 textCharacters = 0;
    qint64 textCharactersCut = 0;
    // Characters laid out so far in the open text element: where a rotate list's values
    // are counted from.
    qint64 textElementCharacters = 0;
    // The pictures read by href (an invalid image: none could be read), each decoded once
    // however many elements and `use` copies show it; the pixels of those decoded, and the
    // pictures left out beyond the import's bound.
    QHash<QString, Image> pictures;
    qint64 decodedPicturePixels = 0;
    int picturesLeftOut = 0;
    // Why the import stops and makes nothing (empty while it goes on).
    QString refusal;
    // Walks a `text` element of a clip path under the given state into `runs` (its text
    // runs, anchored, not drawn), apart from any text being walked now. Set by the import.
    std::function<void(xmlNode *text, const SvgGraphicsState &state, std::vector<SvgObjectInfo> &runs)> walkClipText;
};

struct SvgMarkerReference {
    QString property;   // "marker-start", "marker-mid" or "marker-end"
    SvgDefinitionRef marker;
};

// A clip path in object-bounding-box units, laid out when the box of what it clips is known.
struct SvgBoundingBoxClip {
    SvgDefinitionRef clipPath;
    SvgMatrix userToPage;
};

// The `mix-blend-mode` values.
enum class SvgBlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    HardLight,
    SoftLight,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity
};

// The parts of a shape in the order `paint-order` draws them.
enum class SvgPaintPart : unsigned char { Fill, Stroke, Markers };

// A part of the state that most elements inherit unchanged: states share one copy until one
// of them changes it (edit() copies it first when others still share it). A big drawing
// keeps one state per object it makes, so what they share is kept once.
template <class Part> class SvgSharedPart {
public:
    SvgSharedPart() : m_part(std::make_shared<Part>()) {}
    const Part &operator*() const { return *m_part; }
    const Part *operator->() const { return m_part.get(); }
    Part &edit()
    {
        if (m_part.use_count() > 1)
            m_part = std::make_shared<Part>(*m_part);
        return *m_part;
    }

private:
    std::shared_ptr<Part> m_part;   // never null
};

// An x, y, dx or dy list of a text content element (user units), from the character of its
// text element where the element starts, with the element's text anchor as the share of
// its chunk's width a chunk moves by to meet it (0 start; -1/2 middle, -1 end, or 1/2 and 1
// for right-to-left text, which runs leftward from its start); `outer` is the list of the
// same kind of its nearest ancestor that gives one.
struct SvgPositionList {
    std::vector<double> values;
    qint64 from = 0;
    double anchor = 0;
    std::shared_ptr<const SvgPositionList> outer;
};

// Font and text settings.
struct SvgTextSettings {
    float fontSize = 12;
    QString fontStyle = QStringLiteral("normal");
    int fontWeight = 400;   // CSS weight, 100 to 900
    QStringList fontFamily{QStringLiteral("Helvetica")};
    QString fontName = QStringLiteral("Helvetica");
    float obliqueness = 0;
    bool fontChanged = false;
    int fontWidth = 100;   // font-stretch on fontconfig's scale: 100 normal, 75 condensed
    bool smallCaps = false;
    float baselineOffset = 0;   // how far the baseline is raised, in user units
    QString kerning = QStringLiteral("auto");
    float letterSpacing = 0;
    float wordSpacing = 0;
    // dominant-baseline and alignment-baseline keywords ("auto" or empty: the alphabetic baseline).
    QString dominantBaseline, alignmentBaseline;
    bool vertical = false;   // writing-mode top to bottom
    int superscript = 0;
    int textAnchor = 0;          // text alignment: 0 start (left), 2 middle (centre), 1 end (right)
    bool xmlSpace = true;        // true: default white-space handling; false: preserve
    bool bidiOverride = false;   // unicode-bidi override: characters in the order of the direction
    int writingDirection = -1;
    std::optional<bool> textDecoration, underline, overline, linethrough, blink;
    std::optional<Color> textDecorateFillColor, textDecorateStrokeColor;
    // The rotate list (degrees) of the nearest element that gives one, and the character of
    // the text element where that element starts: each character takes the value at its
    // own index from there, those beyond the list the last value.
    std::shared_ptr<const std::vector<float>> rotations;
    qint64 rotationsFrom = 0;
    // The x, y, dx and dy lists (in that order) of the nearest elements that give them: a
    // character takes the value at its own index in the nearest list that reaches it.
    std::array<std::shared_ptr<const SvgPositionList>, 4> positions{};
};

// What few elements set and their descendants inherit: the `color` property, colour
// profile, markers and clip.
struct SvgContextSettings {
    Color currentColor;   // the `color` property, which "currentColor" paints take
    SvgImageColorSpace imageColorSpace;
    std::vector<SvgMarkerReference> markers;
    // The clip in page coordinates with its fill rule (0 nonzero, 1 even-odd), when `clipped`;
    // clips named in bounding-box units wait in `boundingBoxClips`. `clipRule` is the
    // clip-rule property, which the children of a clip path draw their outlines with.
    BezierPath clipPath;
    int clipPathRule = 0;
    bool clipped = false;
    std::vector<SvgBoundingBoxClip> boundingBoxClips;
    int clipRule = 0;
    // What "context-fill" and "context-stroke" paint: the fill and stroke of the shape a
    // marker is placed on, or of the `use` element whose content this is; none elsewhere.
    std::optional<SvgPaint> contextFill, contextStroke;
};

struct SvgGraphicsState {
    std::shared_ptr<SvgImportTables> tables;

    Rect bounds{0, 0, 640, 480};
    std::optional<Rect> viewBox;
    float strokeWidth = 1;
    float strokeOpacity = 1;
    float fillOpacity = 1;
    // "opacity": the element's own, and the product of its ancestors' (each group's opacity
    // multiplies into everything drawn inside it).
    float opacity = 1;
    float groupOpacity = 1;
    std::optional<float> stopOpacity, floodOpacity;
    int lineCap = 0;
    int lineJoin = 0;
    float miterLimit = 4;
    int fillRule = 0;
    std::vector<float> dashArray;
    float dashOffset = 0;

    SvgMatrix ctm;
    double scaleX = 1, scaleY = 1, rotate = 0, skewX = 0, skewY = 0;
    Point translate;

    Point currentPoint;
    SvgPaint strokeColor;
    SvgPaint fillColor;

    SvgSharedPart<SvgTextSettings> text;
    SvgSharedPart<SvgContextSettings> context;

    // Whether what the element makes is drawn: display="none" (here or on an ancestor) and
    // content that SVG never draws in place (masks, unchosen switch children) clear
    // `displayed` for good; visibility="hidden" clears `visible`, which descendants may set again.
    bool displayed = true;
    bool visible = true;
    bool textGraphic = false;   // inside a text element that produced a run

    // The element's own compositing (not inherited; a group hands them to no descendant):
    // the filter and mask it is drawn through, its `mix-blend-mode` and whether it isolates
    // the blending of its content.
    SvgDefinitionRef filter;
    SvgDefinitionRef mask;
    SvgBlendMode blendMode = SvgBlendMode::Normal;
    bool isolated = false;
    // Whether a container starts a new background (enable-background: new): the content its
    // descendants draw before a filtered one is that filter's BackgroundImage.
    bool newBackground = false;
    // `mask-type` of a mask element: alpha instead of luminance.
    bool maskByAlpha = false;
    std::array<SvgPaintPart, 3> paintOrder{SvgPaintPart::Fill, SvgPaintPart::Stroke, SvgPaintPart::Markers};

    // The state before the root element of the file at `filePath` (empty when there is none),
    // whose hrefs read the files `access` allows.
    static SvgGraphicsState defaults(const QString &filePath, const SvgFileAccess &access = {});
    // Sets the `color` property, and the fill and stroke that follow it.
    void setCurrentColor(const Color &color);
    // Resets the transform entries to the identity.
    void resetTransform();
    // Drops the clip, also one waiting for a bounding box.
    void removeClip();
    bool isDrawn() const { return displayed && visible; }
    float effectiveOpacity() const { return opacity * groupOpacity; }
    // Folds the element's own opacity into the group opacity its descendants inherit; its
    // mask and blending stay its own.
    void enterGroup()
    {
        groupOpacity *= opacity;
        opacity = 1;
        filter.reset();
        mask.reset();
        blendMode = SvgBlendMode::Normal;
        isolated = false;
        newBackground = false;
    }
};

// An RGB colour of the import (all parsed colours are made in calibrated RGB).
Color svgColor(float red, float green, float blue, float alpha = 1);
// The colour with another alpha.
Color svgColorWithAlpha(const Color &color, float alpha);
