// The import property list of the SVG importer: page-level values and the ordered object
// infos (one per path, image or text run) from which the document makes drawing objects.
//
// An object info is a copy of the graphics state computed for its element plus what its
// handler adds: the outline of a path, the picture and frame of an image, the string,
// attributes and glyph positions of a text run.
#pragma once

#include "platform/geometry/bezier_path.h"
#include "platform/image/image.h"
#include "platform/text/attributed_string.h"
#include "platform/text/text_attributes.h"
#include "platform/text/text_range.h"
#include "svg/svg_filter_effect.h"
#include "svg/svg_graphics_state.h"
#include "svg/svg_picture_resolution.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The kind numbers of object infos; other numbers are skipped by readers.
enum SvgObjectClass { SvgNoObject = 0, SvgImageObject = 1, SvgPathObject = 3, SvgTextObject = 7, SvgLayerObject = 9 };

// A text run: its string, the attributes to draw it with and the glyph positions as written.
// Where a piece of a text run lies in its text chunk: the chunk's number and anchor (the
// share of the chunk's width it moves by, as SvgPositionList::anchor), the piece's extent
// along the advance (start below end).
struct SvgTextChunkPart {
    int chunk = 0;
    double anchor = 0;
    double start = 0, end = 0;
};

struct SvgTextRun {
    QString string;
    TextAttributes attributes;
    Point textTranslate;
    std::optional<QString> textXPositionString, textYPositionString;

    // Where the glyphs sit on the page (every transform and the text anchor applied): the
    // first glyph's point on the baseline, or, for a run placed glyph by glyph (several x,
    // y, dx or dy values), one point per placed glyph, the last one carrying the rest of
    // the string.
    std::vector<Point> glyphOrigins;
    // The index in the string where the piece drawn from each origin starts (the piece runs
    // to the next one's start); empty: piece k starts at glyph k. Runs split where explicit
    // positions or word spacing move glyphs apart.
    std::vector<int> pieceStarts{};
    // The turn (degrees, clockwise on the page) of each piece about its origin, beyond the
    // text's own; empty: none turns.
    std::vector<float> pieceRotations{};
    // Stretches of the string (in capitals) drawn at the small-capitals size, a share of
    // their font's size (svgSmallCapitalsScale).
    std::vector<TextRange> smallCapitals{};
    // Stretches of the string drawn with attributes of their own in place of the run's (the
    // spans of text along a path).
    std::vector<TextRun> styledSpans{};
    // Text along a path: the path it follows, in page coordinates. Its glyphs are pieces of
    // their own, each placed and turned along the path (neither anchored again nor overlined).
    std::optional<BezierPath> alongPath{};
    // Vertical text: the glyphs advance down the page and are turned a quarter turn, but
    // for the pieces marked here (one wide East Asian character each), which stand upright;
    // empty when none does.
    bool vertical = false;
    std::vector<bool> uprightPieces{};
    // The base direction of the run's line: right to left where `direction` says so.
    bool rightToLeft = false;
    // The colour of a line drawn along the run at its font's ascender, where the run is
    // overlined (the text layout draws no overlines).
    std::optional<Color> overline{};
    // The run's extent along its advance (x, or y when vertical) in its own user units, and
    // the text chunk of each piece with its anchor and extent: a new chunk starts at each
    // text element and at each glyph an absolute x or y places; anchoring moves a whole chunk.
    double startX = 0, endX = 0;
    std::vector<SvgTextChunkPart> pieceChunks{};
};

// An outline that clips one object (page coordinates, with its fill rule: 0 nonzero, 1 even-odd).
struct SvgClip {
    BezierPath path;
    int rule = 0;
};

struct SvgObjectInfo;

// Content composited apart and then drawn as one picture (the model has no filters, group
// opacity, masks or blend modes): the content's infos drawn alone, through the filter,
// multiplied by the mask's values inside the mask's region, faded by the opacity, then
// blended onto what lies behind it.
struct SvgLayer {
    std::vector<SvgObjectInfo> content;
    std::shared_ptr<const SvgFilterEffect> filter;
    // The infos of each of the filter's drawings (page coordinates), in its order.
    std::vector<std::vector<SvgObjectInfo>> filterDrawings;
    float opacity = 1;
    SvgBlendMode blendMode = SvgBlendMode::Normal;
    bool masked = false;
    // The mask: its content's infos (page coordinates), the region outside which it hides
    // everything, and whether its alpha (not its luminance) gives the values.
    std::vector<SvgObjectInfo> maskContent;
    SvgClip maskRegion;
    bool maskByAlpha = false;
};

// A gradient fill as the path object's own gradient draws it (svg_paint_servers.h): the
// object's gradient rotation in degrees and its centre's offset in box sizes.
struct SvgDocumentGradient {
    float rotate = 0;
    Point center;
};

struct SvgObjectInfo {
    int objectKind = SvgNoObject;
    SvgGraphicsState state;
    // What the object is clipped to, where the file clips it or where an image stands for a fill.
    std::optional<SvgClip> clip;

    // Paths: the outline with all transforms applied, the untransformed vertices, and the
    // marker copies placed on them.
    BezierPath bezierPath;
    std::vector<Point> originalPoints;
    std::vector<SvgObjectInfo> markerInfos;
    bool markersFirst = false;   // the markers are drawn behind the path (paint-order)
    // The fill's gradient, when the path object's own gradient draws it.
    std::optional<SvgDocumentGradient> documentGradient;
    // The user-space box that bounding-box units take where it is not the outline's own (a
    // text run drawn as outlines takes its whole text's box).
    std::optional<Rect> userBox;

    // Images.
    Image image;
    Rect imageFrame;

    // Text runs (held apart: most infos are paths, and infos are moved about in bulk).
    std::shared_ptr<const SvgTextRun> text;

    // Layers.
    std::shared_ptr<SvgLayer> layer;

    bool isEmpty() const { return objectKind == SvgNoObject; }
};

struct SvgImportPropertyList {
    std::optional<Rect> bounds;   // the root viewport; none when the root gives no size
    std::optional<double> svgScaleX, svgScaleY;
    std::optional<Rect> svgViewBox;
    QString svgFileURL;
    std::optional<QString> svgDesc, svgTitle;
    std::vector<SvgObjectInfo> objectInfos;
    // Why nothing was imported (the file is beyond the import's bounds), and what was left
    // out of an import that went ahead; both in words for the user.
    QString refusal;
    QStringList notes;
    // The resolution of all the import's pictures (pixels per point), and the pixels of those
    // it made for fills, out of the budget of all its pictures.
    double picturePixelsPerPoint = SvgWindowPicturePixelsPerPoint;
    double picturePixels = 0;
};
