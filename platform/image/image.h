// An image: a size in points and one or more representations (bitmaps, PDF pages).
//
// Images are upright: the top row of every representation is the top of the image as
// the y-down view shows it, and drawing into an image (imageByDrawing) works in y-down
// coordinates with the origin at the image's top-left corner (docs/architecture.md,
// "Images"). Copies are cheap (QImage shares its pixels until one is written).
#pragma once

#include "platform/graphics/compositing.h"
#include "platform/image/image_rep.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class GraphicsContext;
struct PdfMaskedDrawing;
struct PdfGroupDrawing;

class Image {
public:
    // No representation and the zero size: isValid() is false.
    Image() = default;
    // A size with no representation yet.
    explicit Image(Size size) : m_size(size) {}
    // One bitmap; the image takes the bitmap's size in points.
    explicit Image(const BitmapRep &bitmap);
    explicit Image(const QImage &image) : Image(BitmapRep(image)) {}

    // A transparent bitmap of size (points, one pixel per point, rounded up) drawn by
    // draw with smooth image scaling and antialiasing, y down from the top-left corner.
    static Image imageByDrawing(Size size, const std::function<void(QPainter &)> &draw);
    // An image of size (points) whose one bitmap `draw` makes when it is first asked for: by
    // whatever reads its representations or draws its pixels. Copies share the bitmap, and
    // an output that holds the image as its PDF drawing never makes it.
    static Image imageDrawnOnFirstUse(Size size, std::function<BitmapRep()> draw);

    bool isValid() const { return !m_reps.empty() || m_drawnOnFirstUse; }
    // False while the bitmap of an image drawn on first use is still to be made.
    bool isDrawn() const;
    Size size() const { return m_size; }
    // A new size makes the image differ from the file it was read from.
    void setSize(Size size);

    const std::vector<ImageRep> &representations() const;
    // The bytes of the image file the image was read from (PDF, PNG, TIFF, ...) while the
    // image is still exactly that file's; empty for images made or changed in memory.
    // Documents store these bytes rather than encoding the pixels again, so a PDF stays
    // vectors and a photo keeps its own compression.
    const QByteArray &fileData() const { return m_fileData; }
    // Sets both the file data and the source data.
    void setFileData(const QByteArray &data) { m_fileData = m_sourceData = data; }
    // The bytes of the file the representations were decoded from, kept through a change of
    // size (the pixels are still the file's) and dropped once the representations change:
    // PDF output holds a JPEG picture drawn whole as these bytes.
    const QByteArray &sourceData() const { return m_sourceData; }
    // For an image made of another's one bitmap at another size.
    void setSourceData(const QByteArray &data) { m_sourceData = data; }
    // The drawing PDF output holds in place of the pixels (a masked layer of an imported SVG
    // file as its own shapes and soft mask); dropped once the representations change.
    const std::shared_ptr<const PdfMaskedDrawing> &pdfDrawing() const { return m_pdfDrawing; }
    void setPdfDrawing(std::shared_ptr<const PdfMaskedDrawing> drawing) { m_pdfDrawing = std::move(drawing); }
    // The group PDF output holds in place of the pixels (a layer of an imported SVG file
    // with an opacity or a blend mode, as its content's own drawing); dropped likewise.
    const std::shared_ptr<const PdfGroupDrawing> &pdfGroup() const { return m_pdfGroup; }
    void setPdfGroup(std::shared_ptr<const PdfGroupDrawing> group) { m_pdfGroup = std::move(group); }
    // True when both show the same thing: the same file, or the same size with the same
    // representations (shared pixels or equal pixels, the same PDF page).
    bool isSameImage(const Image &other) const;
    void addRepresentation(ImageRep rep);

    // The representation to draw with: a PDF page before any bitmap (it scales without
    // loss), else the bitmap with the most pixels (the first of equals). Null when there
    // is none.
    const ImageRep *bestRepresentation() const;
    // A bitmap of the image: its first bitmap representation, or else its best
    // representation drawn at the image's size (one pixel per point). Null without one.
    BitmapRep bitmap() const;
    // The image drawn into pixels of the given size (the bitmap() size when empty).
    QImage toQImage(QSize pixels = {}) const;

    // Draws the best representation upright into target (painter coordinates, y down),
    // the part source of the image (in points from its top-left; the whole image when
    // empty), with the operation and the opacity fraction.
    void drawInRect(QPainter &painter, const QRectF &target, const QRectF &source = {},
                    QPainter::CompositionMode operation = QPainter::CompositionMode_SourceOver,
                    float fraction = 1.0f) const;
    // The same through a graphics context (its transform, clip, shadow and layers apply).
    // A PDF page goes as a raster made at the output's resolution: device pixels on
    // screen and in images, 300 dpi in PDF and print.
    void drawInRect(GraphicsContext &context, const Rect &target, const Rect &source = {},
                    CompositingOperation operation = CompositingOperation::SourceOver, float fraction = 1.0f) const;

private:
    struct DrawnOnFirstUse {
        std::function<BitmapRep()> draw;
        std::once_flag once;
        std::atomic<bool> drawn{false};
        std::vector<ImageRep> reps;
    };

    Size m_size;
    std::vector<ImageRep> m_reps;
    // For an image drawn on first use: its representations, made once, in place of m_reps.
    std::shared_ptr<DrawnOnFirstUse> m_drawnOnFirstUse;
    QByteArray m_fileData;
    QByteArray m_sourceData;
    std::shared_ptr<const PdfMaskedDrawing> m_pdfDrawing;
    std::shared_ptr<const PdfGroupDrawing> m_pdfGroup;
};
