// Stand-in pictures for the pictures drawn into PDF output, so that the PDF holds JPEG
// files as their own bytes and other pictures in their own colour space and depth.
//
// Qt's PDF writer widens every picture to 8-bit RGB (and, asking which image formats it
// could write, loads every image plug-in). PDF output with a stand-in table draws a tiny
// black-and-white stand-in image in a picture's place instead, with the same transform,
// clip and opacity; the stand-in's bits carry a fixed mark and the picture's number. A pass
// over the written file (resolveQtPdfStandIns, qt_pdf_finishing.h) replaces each stand-in's
// image object with the picture (pdf_image_objects.h): a JPEG file's data as a DCTDecode
// image, other pixels deflated as they are. A PDF image fills the unit square whatever its
// pixel size, so the placement Qt wrote for the stand-in holds for the picture.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgba64>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct Rect;

// What a PDF needs to know of a JPEG file to hold it as it is.
struct JpegLayout {
    int width = 0, height = 0;
    int components = 0;          // 1 grey, 3 colour, 4 CMYK
    bool invertedCmyk = false;   // CMYK with the Adobe marker: samples stored inverted
};

// The layout of an 8-bit baseline or progressive JPEG in 1, 3 or 4 components, read from its
// headers; none for anything else (12-bit samples, arithmetic coding, damaged data), which a
// PDF cannot hold or that could not be checked.
std::optional<JpegLayout> readJpegLayout(const QByteArray &data);

// A picture that PDF holds as vectors: its content faded by a mask (by the mask's luminance,
// or by its alpha), both as content operators in the picture's own space (points, y down from
// its top-left corner), each with the graphics states its operators name (dictionary entries
// such as "/a0 << /ca 0.5 >>"). PDF holds it as a transparency group whose soft mask is the
// mask's drawing: what the picture's pixels show, at any resolution, without them.
struct PdfMaskedDrawing {
    double width = 0, height = 0;
    QByteArray content, contentStates;
    QByteArray mask, maskStates;
    bool maskByAlpha = false;
};

// A picture that PDF holds as a group of its content drawn as vectors: the output draws the
// content itself, between two markers, and the pass over the written file makes what Qt
// wrote between them a transparency group (isolated, as every composited SVG group is)
// painted at the picture's opacity and under its blend mode, in the stand-in's place.
struct PdfGroupDrawing {
    // Draws the content into the current context mapped onto `target`, the picture's
    // rectangle in the context's user space.
    std::function<void(const Rect &target)> draw;
    float opacity = 1;
    QByteArray blendMode;   // the PDF name of the blend mode ("/Multiply"); "/Normal" when none
};

// A picture a stand-in stands for: a JPEG file, pixels, a masked drawing or a group.
struct PdfPicture {
    QByteArray jpeg;
    QImage pixels;
    std::shared_ptr<const PdfMaskedDrawing> drawing;
    std::shared_ptr<const PdfGroupDrawing> group;
};

// The markers around a group's content: fills of its rectangle (top left, top right, bottom
// right, bottom left) in colours of 16-bit components whose red no 8-bit colour has (apart
// from the other markers), green and blue carrying the stand-in's number and whether the
// marker begins or ends the group.
struct PdfGroupMarker {
    quint32 number = 0;   // the stand-in's number, from 1
    bool begins = false;
};
QRgba64 pdfGroupMarkerColour(PdfGroupMarker marker);
std::optional<PdfGroupMarker> pdfGroupMarkerOf(quint16 red, quint16 green, quint16 blue);

class PdfPictureStandIns {
public:
    // The stand-in for a JPEG file that decodes upright to pixelsWide x pixelsHigh pixels
    // (the same data always gets the same image, so the PDF holds it once); a null image
    // when the data is not such a file (or is turned by its Exif orientation).
    QImage standInForJpeg(const QByteArray &jpeg, int pixelsWide, int pixelsHigh);
    // The stand-in for pixels (the same image drawn again gets the same stand-in); a null
    // image for a picture Qt's writer keeps as it is (one bit a pixel, black and white).
    QImage standInForPixels(const QImage &pixels);
    // The stand-in for a masked drawing (the same drawing drawn again gets the same stand-in).
    QImage standInForDrawing(const std::shared_ptr<const PdfMaskedDrawing> &drawing);
    // The stand-in for one placement of a group and its number (each placement is a group
    // of its own: its content is written where it is placed); a null image once the table
    // is full.
    std::pair<QImage, quint32> standInForGroup(const std::shared_ptr<const PdfGroupDrawing> &group);
    // The picture whose stand-in has these samples (one bit each, rows in order).
    const PdfPicture *pictureFor(const QByteArray &samples) const;
    // The number of the stand-in with these samples; 0 when they are no stand-in's.
    quint32 numberOf(const QByteArray &samples) const;
    // The picture of stand-in `number` (from 1); null when there is none.
    const PdfPicture *picture(quint32 number) const;
    bool hasGroups() const { return m_groups > 0; }
    bool isEmpty() const { return m_pictures.empty(); }

    // A stand-in's size in pixels.
    static constexpr int StandInWidth = 48;

private:
    QImage addStandIn(PdfPicture picture);

    struct Entry {
        PdfPicture picture;
        QImage standIn;
    };
    std::vector<Entry> m_pictures;
    size_t m_groups = 0;
    std::unordered_map<qint64, size_t> m_byPixelsKey;   // QImage::cacheKey to the entry
};
