// Stand-in pictures for JPEG files drawn into PDF output, so that the PDF holds the files'
// own bytes instead of pixels compressed a second time.
//
// Qt's PDF writer only takes pixels. When PDF output is to keep a JPEG file as it is, the
// graphics context draws a tiny stand-in image in its place, with the same transform, clip
// and opacity; the stand-in's two pixels carry a fixed value and the file's number. A pass
// over the written file (resolveQtPdfStandIns, qt_pdf_finishing.h) replaces each stand-in's
// image object with the JPEG data as a DCTDecode image: a PDF image fills the unit square
// whatever its pixel size, so the placement Qt wrote for the stand-in holds for the file.
#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>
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

class PdfJpegStandIns {
public:
    // The stand-in for a JPEG file that decodes upright to pixelsWide x pixelsHigh pixels
    // (the same data always gets the same image, so the PDF holds it once); a null image
    // when the data is not such a file (or is turned by its Exif orientation).
    QImage standInFor(const QByteArray &jpeg, int pixelsWide, int pixelsHigh);
    // The JPEG file whose stand-in has these samples (RGB, 8 bits each, rows in order).
    const QByteArray *jpegFor(const QByteArray &samples) const;
    bool isEmpty() const { return m_files.empty(); }

private:
    struct File {
        QByteArray data;
        QImage standIn;
    };
    std::vector<File> m_files;
};
