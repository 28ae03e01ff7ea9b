// The image objects that stand-in pictures become in PDF (pdf_picture_stand_ins.h): a JPEG
// file's own bytes as a DCTDecode image, other pixels deflated in their own colour space
// (grey or RGB) and depth (8 or 16 bits), with a soft mask where they are not opaque; a
// masked drawing as a form with its mask's form; a group as a form painting its content's.
#pragma once

#include <QByteArray>

struct PdfPicture;
struct PdfGroupContent;

// Image object `number` of the picture, interpolated when `interpolate`; a picture with
// transparency, or a masked drawing, also gets its soft mask as object `maskNumber`, and
// *usesMask says so.
// Empty when the picture is a JPEG file a PDF cannot hold as it is.
QByteArray pdfImageObjects(const PdfPicture &picture, int number, int maskNumber, bool interpolate, bool *usesMask);
// Object `number` placing a group's content, as its stand-in's placement, under the blend
// mode (a PDF name): a form holding `groupNumber`, the content as an isolated transparency
// group whose resources are `resources` (the page's, which the content names). Without the
// content (its markers were not found), a form that draws nothing; *usesGroup says
// whether `groupNumber` was written.
QByteArray pdfGroupObjects(const QByteArray &blendMode, const PdfGroupContent *content, const QByteArray &resources,
                           int number, int groupNumber, bool *usesGroup);
