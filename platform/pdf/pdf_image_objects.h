// The image objects that stand-in pictures become in PDF (pdf_picture_stand_ins.h): a JPEG
// file's own bytes as a DCTDecode image, other pixels deflated in their own colour space
// (grey or RGB) and depth (8 or 16 bits), with a soft mask where they are not opaque; a
// masked drawing as a form with its mask's form.
#pragma once

#include <QByteArray>

struct PdfPicture;

// Image object `number` of the picture, interpolated when `interpolate`; a picture with
// transparency, or a masked drawing, also gets its soft mask as object `maskNumber`, and
// *usesMask says so.
// Empty when the picture is a JPEG file a PDF cannot hold as it is.
QByteArray pdfImageObjects(const PdfPicture &picture, int number, int maskNumber, bool interpolate, bool *usesMask);
