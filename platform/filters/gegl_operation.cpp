// Only this file sees GEGL's and glib's headers, which come before Qt's (glib uses names
// that Qt defines as macros).
#include <gegl.h>

#include "platform/filters/gegl_operation.h"
#include "platform/graphics/parallel_rows.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::atomic<bool> started{false};
std::thread::id startThread;

void startGegl()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gegl_init(nullptr, nullptr);
        // The tiles are spread among the cores by us (each on a graph of its own), so the
        // engine works each on the thread that asks for it: a tile's result then does not
        // depend on how many threads the machine has, and a stop waits for one tile.
        g_object_set(gegl_config(), "threads", 1, "tile-cache-size", guint64(8) << 20, nullptr);
        startThread = std::this_thread::get_id();
        started = true;
    });
}

// Premultiplied ARGB32 as it lies in memory: B, G, R, A bytes on a little-endian machine,
// gamma-encoded (sRGB), or taken for linear light as they are.
const Babl *argb32Premultiplied(GeglValues values)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pixel layouts below are little-endian's");
    static const Babl *encoded = babl_format_new("name", "vekanto B'aG'aR'aA u8", babl_model("R'aG'aB'aA"),
                                                 babl_type("u8"), babl_component("B'a"), babl_component("G'a"),
                                                 babl_component("R'a"), babl_component("A"), nullptr);
    static const Babl *asStored = babl_format_new("name", "vekanto BaGaRaA u8", babl_model("RaGaBaA"), babl_type("u8"),
                                                  babl_component("Ba"), babl_component("Ga"), babl_component("Ra"),
                                                  babl_component("A"), nullptr);
    return values == GeglValues::Encoded ? encoded : asStored;
}

// A tile's side. Every core works a tile at a time and holds the engine's floating-point
// copies of it (with its margins), so a tile is at most 128 pixels a side: a megabyte or so
// a core, and a few milliseconds of work for an operation that reads each pixel's
// neighbours once. One that reads further makes as many rounds over each pixel (the noise
// reduction's iterations are its reach): its tiles shrink, so that a stop never waits long
// for the tiles under way, but not below 64, where the margins would cost more than the tile.
int tileSideFor(int reach)
{
    return std::clamp(int(256 / std::sqrt(double(std::max(1, reach)))), 64, 128);
}

// How far right and down the operation places its result from the pixel it reads about:
// the engine's Sobel indexes its source from the corner of the area it reads, one pixel
// beyond the area asked for, so its edges lie one pixel off. Its result is asked for that
// much further on, so that the edges lie where they are in the picture.
int displacementOf(const char *operation)
{
    return std::strcmp(operation, "gegl:edge-sobel") == 0 ? 1 : 0;
}

// The pixels of `area`, those beyond the picture's edges repeating the nearest edge pixel:
// the engine sees the picture go on as it does at its edges, never a clear border beyond
// it (which draws false edges along the border and darkens what is smoothed there).
QImage extendedCopy(const QImage &in, const QRect &area)
{
    QImage part(area.size(), QImage::Format_ARGB32_Premultiplied);
    const int lastX = in.width() - 1, lastY = in.height() - 1;
    for (int y = 0; y < area.height(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(in.constScanLine(std::clamp(area.y() + y, 0, lastY)));
        auto *line = reinterpret_cast<QRgb *>(part.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            line[x] = source[std::clamp(area.x() + x, 0, lastX)];
    }
    return part;
}

using Properties = std::vector<std::pair<const char *, double>>;

// The operation's result over `asked`, from the picture's pixels over `read` (which holds
// every pixel the engine reads for it), on a graph of the calling thread's own.
QImage resultOver(const QImage &in, const char *operation, const Properties &properties, const Babl *format,
                  const QRect &asked, const QRect &read)
{
    QImage source = extendedCopy(in, read);
    const GeglRectangle extent = {read.x(), read.y(), read.width(), read.height()};
    GeglBuffer *buffer = gegl_buffer_linear_new_from_data(source.bits(), format, &extent, int(source.bytesPerLine()),
                                                          nullptr, nullptr);
    GeglNode *graph = gegl_node_new();
    GeglNode *from = gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", buffer, nullptr);
    GeglNode *op = gegl_node_new_child(graph, "operation", operation, nullptr);
    for (const auto &[key, value] : properties) {
        GValue number = G_VALUE_INIT;
        g_value_init(&number, G_TYPE_DOUBLE);
        g_value_set_double(&number, value);
        gegl_node_set_property(op, key, &number);
        g_value_unset(&number);
    }
    gegl_node_link(from, op);
    QImage result(asked.size(), QImage::Format_ARGB32_Premultiplied);
    const GeglRectangle area = {asked.x(), asked.y(), asked.width(), asked.height()};
    gegl_node_blit(op, 1.0, &area, format, result.bits(), int(result.bytesPerLine()), GEGL_BLIT_DEFAULT);
    g_object_unref(graph);
    g_object_unref(buffer);
    return result;
}

}   // namespace

bool geglStarted()
{
    return started;
}

bool geglStartedOnThisThread()
{
    return started && startThread == std::this_thread::get_id();
}

QImage throughGegl(const QImage &input, const char *operation, std::vector<std::pair<const char *, double>> properties,
                   int reach, GeglValues values, int tileSide)
{
    startGegl();
    // Only the operations under the library's own licence are loaded; asking for another is
    // a mistake of ours, not of the input.
    Q_ASSERT(gegl_has_operation(operation));
    const QImage in = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Babl *format = argb32Premultiplied(values);
    QImage out(in.size(), QImage::Format_ARGB32_Premultiplied);
    // Rows reached through one pointer taken here: the tiles' threads write disjoint pixels.
    uchar *const outBits = out.bits();
    const qsizetype outRowBytes = out.bytesPerLine();
    const int side = tileSide > 0 ? tileSide : tileSideFor(reach);
    const int shift = displacementOf(operation);
    const int columns = (in.width() + side - 1) / side, rows = (in.height() + side - 1) / side;
    RowWork *const run = currentRowWork();   // the tiles' threads have none installed
    parallelRows(
        columns * rows,
        [&](int first, int last) {
            for (int t = first; t < last && !(run && run->stopRequested()); ++t) {
                const QRect tile = QRect(t % columns * side, t / columns * side, side, side) & in.rect();
                // The engine is asked for the tile with the reach round it and handed the
                // pixels that area reads: what it does near the edges of an area it is asked
                // for (clamping there, as the Sobel does) falls outside the tile and is dropped,
                // so the tiles join as the whole picture's result would.
                const QRect asked = tile.translated(shift, shift).adjusted(-reach, -reach, reach, reach);
                const QImage result = resultOver(in, operation, properties, format, asked,
                                                 asked.adjusted(-reach, -reach, reach, reach));
                for (int y = 0; y < tile.height(); ++y)
                    std::memcpy(outBits + (tile.y() + y) * outRowBytes + qsizetype(tile.x()) * 4,
                                result.constScanLine(reach + y) + qsizetype(reach) * 4, size_t(tile.width()) * 4);
            }
        },
        1);
    return out;
}
