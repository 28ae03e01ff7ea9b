// JPEG data read by Qt's JPEG plug-in alone. Qt's reader asks every image plug-in whether it
// takes the data before it reads it, which loads all ten plug-ins and their libraries: more
// than the rest of a small file's conversion costs. The image is the one Qt's reader gives.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// The number of colour components the first frame header of JPEG data states (1 grey, 3
// colour, 4 CMYK or YCCK); 0 for data that is not JPEG or whose header is not found.
int jpegComponentCount(const QByteArray &data);

// The pixel size Qt's reader states for JPEG data, asked of Qt's JPEG plug-in alone; invalid
// without the plug-in and for data it does not read.
QSize jpegPixelSizeByItsPlugin(const QByteArray &data);

// The image Qt's reader gives JPEG data, read by Qt's JPEG plug-in without the others (a cut
// file too: the rows it has). Null when the plug-in is not found, the data is not a JPEG the
// plug-in reads or is past the pixel budget, or the picture is stored turned (Qt's reader
// turns it upright): the caller reads those through Qt's reader.
QImage readJpegWithItsPlugin(const QByteArray &data);
