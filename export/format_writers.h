// The writers and image encoders the rows of file_formats.cpp name: each writes an area of a
// document (ExportRequest, export_dispatch.h) into one file of its format.
#pragma once

#include <QString>

class Image;
class VekDocument;
struct ExportRequest;

bool writePdf(VekDocument &document, const ExportRequest &request, QString *error, QString *warning);
bool writeEps(VekDocument &document, const ExportRequest &request, QString *error, QString *warning);
bool writeEpsPaths(VekDocument &document, const ExportRequest &request, QString *error, QString *warning);
bool writeSvg(VekDocument &document, const ExportRequest &request, QString *error, QString *warning);
// Draws the area as an image and hands it to the format's encoder.
bool writeBitmap(VekDocument &document, const ExportRequest &request, QString *error, QString *warning);
// A PNG of the drawing as it is (nothing trimmed, RGB) is written while it is drawn, without
// the whole image; anything else as writeBitmap.
bool writePng(VekDocument &document, const ExportRequest &request, QString *error, QString *warning);

bool encodePng(const Image &image, const ExportRequest &request, QString *error);
bool encodeJpeg(const Image &image, const ExportRequest &request, QString *error);
bool encodeJpeg2000(const Image &image, const ExportRequest &request, QString *error);
bool encodeTiff(const Image &image, const ExportRequest &request, QString *error);
bool encodeIcns(const Image &image, const ExportRequest &request, QString *error);
