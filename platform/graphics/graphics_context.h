// The graphics context: the "current context" drawing code draws into, over a QPainter.
//
// A context paints on a QImage, a widget, a QPdfWriter, a QPrinter or any other paint
// device (the recording device of the tests). It keeps the state the drawing code expects
// beside the painter's own: fill and stroke colours as colour values (device-CMYK colours
// stay CMYK), a drop shadow, the compositing operation, image interpolation, antialiasing
// and font smoothing, all saved and restored together with the painter's clip and transform.
//
// Coordinates are the device's (y grows downwards) under the transforms concatenated so far.
// Shadows follow the platform: the offset is in device units with y growing *upwards* (a
// shadow with offset height -5 falls 5 units below the object), unaffected by the current
// transform, and the blur radius is twice the standard deviation of the Gaussian. Device
// units are pixels on screen and in images and points in PDF and print.
//
// Shadows and transparency layers are emulated, because Qt has neither: a shadowed shape is
// painted once more into an off-screen mask covering only its area, the mask is blurred and
// tinted with the shadow colour and drawn at the offset, and then the shape is painted. A
// transparency layer records its drawing as a picture together with the area it covers; at
// its end it composes as one piece, with the shadow that was set when it began: on screen
// and in images as pixels of only that area, in PDF and print by replaying the picture so
// that vectors stay vectors. Only drawing done through the context's own functions counts
// towards a layer's area. For PDF and print shadow masks are rasterised at 150 dpi at most.
//
// The current context is a stack per thread (tiles of one drawing render on several threads,
// each into its own context): make a context current with GraphicsContext::Scope for the
// time drawing code runs. A context itself is used by one thread at a time.
#pragma once

#include "platform/color/color.h"
#include "platform/geometry/affine_transform.h"
#include "platform/geometry/bezier_path.h"
#include "platform/graphics/compositing.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CmykStandIns;
class PdfDocument;
class PdfPictureStandIns;
class PdfTextSpans;
struct PdfMaskedDrawing;
struct PdfGroupDrawing;
class PdfPageMarkers;
class QGlyphRun;
class QPaintDevice;

// Pixels per point of what vector output (PDF, print) holds as pixels whatever its own
// resolution: shadow masks, gradients it cannot hold as gradients, the pictures of imported
// drawings (150 dpi).
inline constexpr double VectorOutputPixelsPerPoint = 150.0 / 72.0;

// Image interpolation levels with their stored numbers.
enum class ImageInterpolation { Default = 0, None = 1, Low = 2, High = 3, Medium = 4 };

struct Shadow {
    float offsetWidth = 0;    // device units, rightwards
    float offsetHeight = 0;   // device units, upwards
    float blurRadius = 0;     // device units
    Color color = Color::blackColor().colorWithAlphaComponent(1.0f / 3.0f);

    friend bool operator==(const Shadow &a, const Shadow &b)
    {
        return a.offsetWidth == b.offsetWidth && a.offsetHeight == b.offsetHeight && a.blurRadius == b.blurRadius
               && a.color == b.color;
    }
};

// Glyphs [first, first + count) of a glyph run that stand for `characters` rather than for
// what their font's character map gives them (a ligature, a character drawn in two glyphs).
struct GlyphSpan {
    qsizetype first = 0;
    qsizetype count = 0;
    QString characters;
};

// What an output keeps and shows, which drawing asks rather than what the output is.
// What an output can do, as the drawing asks it.
enum class OutputFeature : unsigned {
    KeepsText = 1,      // glyphs stay text, with their fonts and characters
    KeepsVectors = 2,   // shapes, layers, gradients and pictures stay what they are, not pixels
    // Line widths are printed widths: a line of width 0 would print invisibly thin, so it is
    // drawn at the thinnest printed width, and a table's rules at 1 point.
    PrintedLineWidths = 4,
    // Composes source-over only: pictures' other compositing operations are worked out
    // off-screen against what lies below.
    SourceOverOnly = 8,
    // Keeps CMYK colours apart: a CMYK document's shadows are given in CMYK.
    CmykColors = 16,
};

class GraphicsContext {
public:
    // Window: a widget on screen; Bitmap: an image; PDF and Printer: paged vector output.
    // Each has the features of its kind: PDF and print keep text and vectors, PDF has the
    // rest. The window shows the selection unless told otherwise.
    enum class Output { Window, Bitmap, PDF, Printer };

    // Begins painting on the device (the context owns the painter). When the device cannot
    // be painted on (a null image, an unwritable PDF file) the context draws nothing.
    GraphicsContext(QPaintDevice *device, Output output);
    // Paints on an image.
    explicit GraphicsContext(QImage &image);
    // Paints through a painter that is already active (a widget's paint event).
    GraphicsContext(QPainter *painter, Output output);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext &) = delete;
    GraphicsContext &operator=(const GraphicsContext &) = delete;

    // The innermost current context, or null.
    static GraphicsContext *current();
    // Makes a context current for its lifetime; scopes nest.
    class Scope {
    public:
        explicit Scope(GraphicsContext &context);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

    bool hasFeature(OutputFeature feature) const { return (m_features & unsigned(feature)) != 0; }
    // Whether the current context has the feature; false without one.
    static bool currentHasFeature(OutputFeature feature);
    // A drawing that stands for another output (a preview of a PDF page, an SVG file of
    // what the PDF holds) draws as that output does: it takes that output's features, but
    // what the device keeps (text, vectors) follows from the device alone.
    void standFor(Output output);
    // What only the window shows: selection marks and knobs, focus rings, field frames, the
    // grid and page frame, a backdrop behind pictures on a transparent canvas. The caller
    // decides (a window's tiles show it, a saved drawing does not); on by default only for
    // the window.
    bool showsSelection() const { return m_showsSelection; }
    void setShowsSelection(bool shows) { m_showsSelection = shows; }
    // Whether the current context shows the selection; false without one.
    static bool currentShowsSelection();
    // The painter drawing goes to now (a transparency layer's while one is open).
    QPainter *painter() const;
    // Whether strokes on raster devices keep their outlines for later drawings
    // (stroke_outline_cache.h; on by default). A drawing made once, such as an export drawn
    // in bands, turns it off: its outlines would be held and never used again.
    void setKeepsStrokeOutlines(bool keep) { m_keepsStrokeOutlines = keep; }
    // Starts a new page on paged devices (PDF, printer); false elsewhere.
    bool newPage();

    // Graphics state: colours, shadow, compositing, flags, clip and transform.
    void saveGraphicsState();
    // Does nothing when there is no saved state (at the context's or the layer's base).
    void restoreGraphicsState();

    // Clipping, in the path's winding rule: addClip intersects the current clip.
    void addClip(const BezierPath &path);
    void clipRect(const Rect &rect);

    // Applies `t` before the transform from user space to the device.
    void concat(const AffineTransform &t);

    void setFillColor(const Color &color);
    void setStrokeColor(const Color &color);
    const Color &fillColor() const { return state().fill; }
    const Color &strokeColor() const { return state().stroke; }

    // Painting with the current colours, shadow and compositing operation.
    void fillPath(const BezierPath &path);
    // Strokes with the path's own line width, cap, join, miter limit and dash.
    void strokePath(const BezierPath &path);
    // fillPath then strokePath of the same path; vector output without a shadow or an open
    // layer gets them as one painting (one "B" in PDF) with the same result.
    void fillAndStrokePath(const BezierPath &path);
    void fillRect(const Rect &rect);
    void fillRectUsingOperation(const Rect &rect, CompositingOperation op);
    // Fills a Qt path (user space) with a brush of its own, e.g. a gradient; answers whether
    // the fill on the painter went through the coverage filler.
    bool fillPathWithBrush(const QPainterPath &path, const QBrush &brush);
    // Draws glyphs as text, placed by `placement` (applied before the current transform)
    // and coloured by `brush`. PDF and print keep them as text, with the font embedded
    // when the run's font comes from a file; inside transparency layers they stay text.
    // Output that marks glyph spans (marksGlyphSpans) keeps the characters of `spans`
    // (in order, not overlapping) for text extraction and search.
    void drawGlyphRun(const QGlyphRun &run, const QTransform &placement, const QBrush &brush,
                      const std::vector<GlyphSpan> &spans = {});
    // The clip's bounds in user space (the device's bounds when nothing clips).
    QRectF clipBounds() const;
    // Draws the `source` part of the image (in pixels; an empty rect means all of it) into
    // `target` (user space) with the operation at the opacity `fraction`. The image's top
    // row goes to the target's minimum y.
    void drawImage(const QImage &image, const Rect &target, const Rect &source, CompositingOperation op,
                   float fraction);

    void setShadow(const Shadow &shadow);
    void clearShadow();
    const std::optional<Shadow> &shadow() const { return state().shadow; }

    // Drawing between begin and end is composed as one piece (see the top of the file).
    // Inside a layer there is no shadow; end without a begin does nothing.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    void setCompositingOperation(CompositingOperation op);
    CompositingOperation compositingOperation() const { return state().op; }
    void setImageInterpolation(ImageInterpolation level);
    void setShouldAntialias(bool on);
    bool shouldAntialias() const { return state().antialias; }
    void setShouldSmoothFonts(bool on);

    // With a stand-in table, CMYK colours paint as their stand-ins and the table records
    // them (see cmyk_stand_ins.h); without one they paint as their RGB conversion.
    void setCMYKStandIns(std::shared_ptr<CmykStandIns> table);
    const std::shared_ptr<CmykStandIns> &cmykStandIns() const { return m_standIns; }
    // With a marker table, PDF output draws PDF pages as marked rectangles that the pass
    // over the written file turns into the pages themselves (see pdf_page_markers.h).
    void setPdfPageMarkers(std::shared_ptr<PdfPageMarkers> table);
    // Draws page `page` (from 0) of a PDF document into `target` as a marked rectangle, at the
    // opacity `fraction`. False, drawing nothing, when this output does not keep PDF pages.
    bool placePdfPage(const std::shared_ptr<const PdfDocument> &document, int page, const Rect &target, float fraction);
    // With a stand-in table, PDF output draws pictures as stand-ins that the pass over the
    // written file turns into the pictures: JPEG files as their own bytes, other pixels in
    // their own colour space and depth (see pdf_picture_stand_ins.h).
    void setPdfPictureStandIns(std::shared_ptr<PdfPictureStandIns> table);
    // Draws a JPEG file that decodes upright to pixelsWide x pixelsHigh pixels into `target`
    // as its stand-in, at the opacity `fraction`. False, drawing nothing, when this output
    // does not keep JPEG files or the data cannot stay as it is.
    bool placeJpeg(const QByteArray &jpeg, int pixelsWide, int pixelsHigh, const Rect &target, float fraction);
    // Draws a picture PDF holds as a masked drawing into `target` as its stand-in, at the
    // opacity `fraction`. False, drawing nothing, when this output does not keep such
    // drawings, or casts a shadow (which follows the pixels).
    bool placePdfDrawing(const std::shared_ptr<const PdfMaskedDrawing> &drawing, const Rect &target, float fraction);
    // Draws a picture PDF holds as a group of its content into `target`: its stand-in at
    // the opacity `fraction` times the group's, then the content as vectors between the
    // group's markers. False, drawing nothing, when this output does not keep such groups,
    // casts a shadow, or draws into a transparency layer (which replays what it records).
    bool placePdfGroup(const std::shared_ptr<const PdfGroupDrawing> &group, const Rect &target, float fraction);
    // With a span table, PDF output marks the glyph spans drawGlyphRun is told so that the
    // pass over the written file gives them their characters (see pdf_text_spans.h).
    void setPdfTextSpans(std::shared_ptr<PdfTextSpans> table);
    bool marksGlyphSpans() const { return m_textSpans != nullptr; }
    // The brush a colour paints with in this context.
    QBrush brushFor(const Color &color) const;

private:
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        std::optional<Shadow> shadow;
        CompositingOperation op = CompositingOperation::SourceOver;
        ImageInterpolation interpolation = ImageInterpolation::Default;
        bool antialias = true;
        bool smoothFonts = true;
    };
    struct Layer;

    const State &state() const { return m_states.back(); }
    State &state() { return m_states.back(); }
    void applyFlags();
    // Paints through `draw`, first its shadow when one is set. `bounds` is what `draw`
    // covers in the painter's device coordinates.
    void paint(const std::function<void(QPainter &)> &draw, const QRectF &bounds);
    void paintShadowOf(const std::function<void(QPainter &)> &draw, const QRectF &bounds, const Shadow &shadow);
    // p.drawImage(to, image, from), or with a picture table onto the device itself the
    // picture's stand-in.
    void drawPixels(QPainter &p, const QRectF &to, const QImage &image, const QRectF &from);
    // strokePath told fillPathWithBrush's decision for the path, when it is known, so that
    // the path is not flattened again to make it.
    void paintStroke(const BezierPath &path, const QPainterPath &qpath, std::optional<bool> pathFillsByRows);
    // Device units per point (1 on screen and in images).
    qreal baseScale() const;
    QRectF deviceRect() const;

    Output m_output;
    unsigned m_features;
    bool m_showsSelection;
    QPaintDevice *m_device = nullptr;
    std::unique_ptr<QPainter> m_ownPainter;
    QPainter *m_painter = nullptr;
    std::vector<State> m_states;
    std::vector<std::unique_ptr<Layer>> m_layers;
    std::shared_ptr<CmykStandIns> m_standIns;
    std::shared_ptr<PdfPageMarkers> m_pdfPageMarkers;
    std::shared_ptr<PdfPictureStandIns> m_pictureStandIns;
    std::shared_ptr<PdfTextSpans> m_textSpans;
    bool m_keepsStrokeOutlines = true;
};

// Saves the current context's graphics state and restores it when it goes out of scope.
class GraphicsStateSaver {
public:
    explicit GraphicsStateSaver(GraphicsContext &context) : m_context(context) { m_context.saveGraphicsState(); }
    ~GraphicsStateSaver() { m_context.restoreGraphicsState(); }
    GraphicsStateSaver(const GraphicsStateSaver &) = delete;
    GraphicsStateSaver &operator=(const GraphicsStateSaver &) = delete;

private:
    GraphicsContext &m_context;
};
