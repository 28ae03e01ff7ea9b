// One GEGL operation run over an image, for the filters the engine has an operation for.
#pragma once

#include <QImage>

#include <utility>
#include <vector>

// The image through the operation with numeric properties (each converted to the
// property's own type), at its own size, in premultiplied ARGB32. `reach` is how far from a
// pixel the operation reads (its radius; the iterations of the noise reduction). The engine
// starts on the first call, on the calling thread (the filters' worker, never the window's).
// The image is worked in tiles spread among the cores, each asked for with its reach round
// it and read with the pixels that area reads, so that the engine never holds the whole
// picture and the tiles join as one run over the whole picture would; beyond the picture's
// edges the engine sees its edge pixels repeated. A stop asked of the calling thread's run
// (RowWork) takes effect after the tiles under way. `tileSide` sets the tiles' side (the
// tests ask for one tile as large as the picture); by default it is chosen from the reach,
// so that a tile's work stays small.
//
// The engine works in linear light: it decodes the stored sRGB values first. AsStored
// hands it the stored values as if they were linear, so that its operations do their
// arithmetic on the values themselves, as our own kernels do (the tests compare the two
// kernels that way).
enum class GeglValues { Encoded, AsStored };
QImage throughGegl(const QImage &input, const char *operation, std::vector<std::pair<const char *, double>> properties,
                   int reach, GeglValues values = GeglValues::Encoded, int tileSide = 0);

// Whether the engine has started in this process (the window tests check that it starts
// only for a filter that needs it, and off the window's thread).
bool geglStarted();
bool geglStartedOnThisThread();
