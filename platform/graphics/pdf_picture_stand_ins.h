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

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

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

// A picture a stand-in stands for: a JPEG file, pixels, or a masked drawing.
struct PdfPicture {
    QByteArray jpeg;
    QImage pixels;
    std::shared_ptr<const PdfMaskedDrawing> drawing;
};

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
    // The picture whose stand-in has these samples (one bit each, rows in order).
    const PdfPicture *pictureFor(const QByteArray &samples) const;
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
    std::unordered_map<qint64, size_t> m_byPixelsKey;   // QImage::cacheKey to the entry
};
