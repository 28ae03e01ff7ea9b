// PNG encoding in bands on all cores.
#include "platform/image/png_encoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QIODevice>
#include <QMutexLocker>
#include <QThread>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

void appendBigEndian(QByteArray &out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

bool isByteOrdered(QImage::Format format)
{
    return format == QImage::Format_RGBA8888 || format == QImage::Format_RGBX8888
           || format == QImage::Format_RGBA8888_Premultiplied;
}

// A row's samples: RGBA (straight alpha) or RGB, as the file stores them. The pixel format's
// questions are answered once a row, not once a pixel.
template <bool Bytes, bool Premultiplied, bool Alpha> void samplesOf(const uchar *line, int width, uchar *out)
{
    for (int x = 0; x < width; ++x) {
        QRgb p = Bytes ? qRgba(line[4 * x], line[4 * x + 1], line[4 * x + 2], line[4 * x + 3])
                       : reinterpret_cast<const QRgb *>(line)[x];
        if (Premultiplied)
            p = qUnpremultiply(p);
        *out++ = uchar(qRed(p));
        *out++ = uchar(qGreen(p));
        *out++ = uchar(qBlue(p));
        if (Alpha)
            *out++ = uchar(qAlpha(p));
    }
}

void rowSamples(const QImage &image, int y, bool alpha, std::vector<uchar> &samples)
{
    const QImage::Format format = image.format();
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied
                               || format == QImage::Format_RGBA8888_Premultiplied;
    const bool bytes = isByteOrdered(format);
    const uchar *line = image.constScanLine(y);
    const int width = image.width();
    uchar *out = samples.data();
    const int kind = (bytes ? 4 : 0) | (premultiplied ? 2 : 0) | (alpha ? 1 : 0);
    switch (kind) {
    case 0: samplesOf<false, false, false>(line, width, out); break;
    case 1: samplesOf<false, false, true>(line, width, out); break;
    case 2: samplesOf<false, true, false>(line, width, out); break;
    case 3: samplesOf<false, true, true>(line, width, out); break;
    case 4: samplesOf<true, false, false>(line, width, out); break;
    case 5: samplesOf<true, false, true>(line, width, out); break;
    case 6: samplesOf<true, true, false>(line, width, out); break;
    default: samplesOf<true, true, true>(line, width, out); break;
    }
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Eight samples widened to 16 bits, so that the predictor's sums and differences fit.
using Samples8 = std::uint8_t __attribute__((vector_size(8)));
using Lanes = std::int16_t __attribute__((vector_size(16)));

Lanes lanesAt(const uchar *p)
{
    Samples8 bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return __builtin_convertvector(bytes, Lanes);
}

Lanes absolute(Lanes v)
{
    const Lanes sign = v >> 15;
    return (v ^ sign) - sign;
}

// The Paeth filter of eight samples at once: every input is a sample of the unfiltered
// rows, so neighbouring outputs do not depend on each other. Branch-free, since which
// neighbour predicts best changes from sample to sample in a drawing.
void paethEight(const uchar *row, const uchar *up, size_t step, uchar *out)
{
    const Lanes a = lanesAt(row - step), b = lanesAt(up), c = lanesAt(up - step);
    const Lanes pa = absolute(b - c), pb = absolute(a - c), pc = absolute(b - c + a - c);
    const Lanes takeA = (pa <= pb) & (pa <= pc), takeB = pb <= pc;
    const Lanes predicted = (a & takeA) | (~takeA & ((b & takeB) | (~takeB & c)));
    const Samples8 filtered = __builtin_convertvector(lanesAt(row) - predicted, Samples8);
    std::memcpy(out, &filtered, sizeof filtered);
}

// The filtered row (its filter type first): Paeth against the row above, which suits
// drawings and photographs alike, or, for a band's first row, Sub (against the pixel to the
// left only). The first pixel has nothing on its left (zeros): Sub keeps it as it is and
// Paeth predicts the sample above it.
void filterRow(const std::vector<uchar> &row, const std::vector<uchar> *above, int bpp, std::vector<uchar> &out)
{
    const size_t size = row.size(), step = size_t(bpp), first = std::min(size, step);
    const uchar *r = row.data();
    uchar *o = out.data() + 1;
    out[0] = above ? 4 : 1;
    if (!above) {
        std::copy(r, r + first, o);
        for (size_t i = first; i < size; ++i)
            o[i] = uchar(r[i] - r[i - step]);
        return;
    }
    const uchar *up = above->data();
    for (size_t i = 0; i < first; ++i)
        o[i] = uchar(r[i] - up[i]);
    size_t i = first;
    for (; i + 8 <= size; i += 8)
        paethEight(r + i, up + i, step, o + i);
    for (; i < size; ++i)
        o[i] = uchar(r[i] - paeth(r[i - step], up[i], up[i - step]));
}

// Deflates one band's filtered rows into raw deflate data that ends with a full flush.
//
// Drawings of many overlapping shapes filter into data in which zlib's search for matches
// finds little and spends most of the encoding's time; matching runs of one byte only
// (Z_RLE) is then about three times faster and no larger. Text and flat pages repeat at
// longer distances, where the search pays for itself. So after every stretch of input the
// deflater looks at how well that stretch compressed and picks the strategy for the next
// one, ending a block where it changes; the data stays one stream whatever the choice.
class BandDeflater {
public:
    explicit BandDeflater(int level) : m_level(level)
    {
        m_started = deflateInit2(&m_stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        m_ok = m_started;
    }
    ~BandDeflater()
    {
        if (m_started)
            deflateEnd(&m_stream);
    }
    BandDeflater(const BandDeflater &) = delete;
    BandDeflater &operator=(const BandDeflater &) = delete;

    bool ok() const { return m_ok; }

    // Deflates `size` bytes; `last`: the band's end, flushed to a byte boundary.
    bool add(const uchar *data, size_t size, bool last)
    {
        m_stream.next_in = const_cast<Bytef *>(data);
        m_stream.avail_in = uInt(size);
        m_stretchIn += size;
        m_ok = m_ok && drain(last ? Z_FULL_FLUSH : Z_NO_FLUSH);
        if (m_ok && !last && m_stretchIn >= StretchBytes)
            chooseStrategy();
        return m_ok;
    }

    // The deflated bytes in pieces of a fixed size, each its own IDAT chunk later: a band
    // holds no more than its deflated bytes, never a buffer grown ahead of them.
    std::vector<QByteArray> takePieces()
    {
        if (!m_pieces.empty())
            m_pieces.back().squeeze();
        return std::move(m_pieces);
    }

private:
    static constexpr qsizetype PieceBytes = 64 * 1024;
    // Input between two looks at the ratio: long enough to hold several of zlib's blocks
    // of poorly compressing data, short enough to follow the page's parts.
    static constexpr size_t StretchBytes = 96 * 1024;
    // Output over input above which matching runs only takes over, and below which the
    // search comes back (apart, so that a stretch near one bound does not flip every time).
    static constexpr double RunsAbove = 0.4;
    static constexpr double SearchBelow = 0.2;

    bool drain(int flush)
    {
        int result = Z_OK;
        do {
            if (m_pieces.empty() || m_pieces.back().size() == PieceBytes)
                m_pieces.emplace_back().reserve(PieceBytes);
            QByteArray &piece = m_pieces.back();
            const qsizetype used = piece.size();
            piece.resize(PieceBytes);
            m_stream.next_out = reinterpret_cast<Bytef *>(piece.data()) + used;
            m_stream.avail_out = uInt(PieceBytes - used);
            result = deflate(&m_stream, flush);
            piece.resize(PieceBytes - qsizetype(m_stream.avail_out));
        } while ((result == Z_OK || result == Z_BUF_ERROR) && (m_stream.avail_in > 0 || m_stream.avail_out == 0));
        return result == Z_OK || result == Z_BUF_ERROR;
    }

    // The strategy for the next stretch. The output lags the input by what zlib holds for
    // its current block, which for data that compresses badly is a small part of a stretch.
    void chooseStrategy()
    {
        const double ratio = double(m_stream.total_out - m_stretchOutStart) / double(m_stretchIn);
        m_stretchIn = 0;
        m_stretchOutStart = m_stream.total_out;
        const int strategy = m_strategy == Z_DEFAULT_STRATEGY ? (ratio > RunsAbove ? Z_RLE : Z_DEFAULT_STRATEGY)
                                                              : (ratio < SearchBelow ? Z_DEFAULT_STRATEGY : Z_RLE);
        if (strategy == m_strategy)
            return;
        // The block so far ends first (all of it out), so that the change finds nothing to
        // flush; the spare output space is only for zlib's asking.
        m_ok = drain(Z_BLOCK);
        Bytef spare[64];
        m_stream.next_out = spare;
        m_stream.avail_out = sizeof spare;
        m_ok = m_ok && deflateParams(&m_stream, m_level, strategy) == Z_OK && m_stream.avail_out == sizeof spare;
        m_strategy = strategy;
    }

    z_stream m_stream{};
    const int m_level;
    int m_strategy = Z_DEFAULT_STRATEGY;
    size_t m_stretchIn = 0;
    uLong m_stretchOutStart = 0;
    std::vector<QByteArray> m_pieces;
    bool m_started = false;
    bool m_ok = false;
};

}   // namespace

bool pngEncoderTakes(const QImage &image)
{
    const QImage::Format format = image.format();
    return !image.isNull() && !image.colorSpace().isValid() && image.textKeys().isEmpty()
           && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
               || format == QImage::Format_ARGB32_Premultiplied || isByteOrdered(format));
}

PngBandWriter::PngBandWriter(QIODevice &out, QSize size, bool alpha, QSize dotsPerMeter, int level)
    : m_out(out), m_size(size), m_alpha(alpha), m_level(std::clamp(level, 1, 9))
{
    m_out.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(size.width()));
    appendBigEndian(header, quint32(size.height()));
    header.append(char(8));               // bits per sample
    header.append(char(alpha ? 6 : 2));   // RGBA or RGB
    header.append(3, char(0));            // deflate, adaptive filtering, no interlace
    writeChunk("IHDR", header);
    if (dotsPerMeter.width() > 0 && dotsPerMeter.height() > 0) {
        QByteArray density;
        appendBigEndian(density, quint32(dotsPerMeter.width()));
        appendBigEndian(density, quint32(dotsPerMeter.height()));
        density.append(char(1));   // per metre
        writeChunk("pHYs", density);
    }
    // The zlib header: deflate, 32 KB window (the check bits fit). The image data may be
    // cut into IDAT chunks anywhere.
    writeChunk("IDAT", QByteArray("\x78\x01", 2));
}

void PngBandWriter::writeChunk(const char *type, const QByteArray &data)
{
    // One write a chunk: the export's file is unbuffered.
    QByteArray chunk;
    chunk.reserve(data.size() + 12);
    appendBigEndian(chunk, quint32(data.size()));
    chunk.append(type, 4);
    chunk.append(data);
    appendBigEndian(chunk,
                    quint32(crc32(0, reinterpret_cast<const Bytef *>(chunk.constData()) + 4, uInt(data.size() + 4))));
    m_ok = m_ok && m_out.write(chunk) == chunk.size();
}

void PngBandWriter::addBand(int index, const QImage &rows)
{
    Deflated band;
    band.rows = rows.height();
    if (pngEncoderTakes(rows) && rows.width() == m_size.width()) {
        const int bpp = m_alpha ? 4 : 3;
        const size_t rowBytes = size_t(rows.width()) * size_t(bpp);
        std::vector<uchar> row(rowBytes), above(rowBytes), filtered(rowBytes + 1);
        BandDeflater deflater(m_level);
        band.ok = deflater.ok();
        const size_t pixelBytes = size_t(rows.width()) * 4;
        for (int y = 0; y < rows.height() && band.ok; ++y) {
            // A row of the same pixels as the one above (a flat page, a shape's inside)
            // filters to zeros: its samples are not taken nor predicted again.
            if (y > 0 && std::memcmp(rows.constScanLine(y), rows.constScanLine(y - 1), pixelBytes) == 0) {
                filtered[0] = 4;
                std::fill(filtered.begin() + 1, filtered.end(), uchar(0));
            } else {
                rowSamples(rows, y, m_alpha, row);
                filterRow(row, y > 0 ? &above : nullptr, bpp, filtered);
                std::swap(row, above);
            }
            band.adler = adler32(band.adler, filtered.data(), uInt(filtered.size()));
            band.length += filtered.size();
            band.ok = deflater.add(filtered.data(), filtered.size(), y + 1 == rows.height());
        }
        band.pieces = deflater.takePieces();
    }
    {
        QMutexLocker lock(&m_mutex);
        m_waiting[index] = std::move(band);
        if (m_writing)   // the thread writing takes this band in its turn
            return;
        m_writing = true;
    }
    writeReadyBands();
}

void PngBandWriter::writeReadyBands()
{
    for (;;) {
        Deflated band;
        {
            QMutexLocker lock(&m_mutex);
            const auto it = m_waiting.find(m_next);
            if (it == m_waiting.end()) {
                m_writing = false;
                return;
            }
            band = std::move(it->second);
            m_waiting.erase(it);
            ++m_next;
        }
        m_ok = m_ok && band.ok;
        if (m_ok) {
            for (const QByteArray &piece : band.pieces)
                writeChunk("IDAT", piece);
            m_adler = adler32_combine(m_adler, band.adler, z_off_t(band.length));
            m_rowsWritten += band.rows;
        }
    }
}

bool PngBandWriter::finish()
{
    QMutexLocker lock(&m_mutex);
    if (!m_ok || !m_waiting.empty() || m_rowsWritten != m_size.height())
        return false;
    // An empty final block ends the deflate data, the checksum the zlib stream.
    QByteArray end("\x03\x00", 2);
    appendBigEndian(end, quint32(m_adler));
    writeChunk("IDAT", end);
    writeChunk("IEND", {});
    return m_ok;
}

QByteArray encodePng(const QImage &image, int level)
{
    if (!pngEncoderTakes(image))
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const QSize dotsPerMeter(image.dotsPerMeterX(), image.dotsPerMeterY());
    PngBandWriter writer(buffer, image.size(), image.hasAlphaChannel(), dotsPerMeter, level);
    // Bands of at least 64 rows and PngLeastBandPixels, one a core: fewer would leave cores
    // idle, more only add flush blocks and threads.
    const int cores = std::max(1, QThread::idealThreadCount());
    const qint64 bandsBySize = std::min<qint64>(image.height() / 64,
                                                qint64(image.width()) * image.height() / PngLeastBandPixels);
    const int bandCount = int(std::clamp<qint64>(bandsBySize, 1, cores));
    const auto encodeBand = [&](int i) {
        const int first = int(qint64(image.height()) * i / bandCount);
        const int end = int(qint64(image.height()) * (i + 1) / bandCount);
        writer.addBand(
            i, QImage(image.constScanLine(first), image.width(), end - first, image.bytesPerLine(), image.format()));
    };
    {
        std::vector<std::thread> workers;
        for (int i = 1; i < bandCount; ++i)
            workers.emplace_back(encodeBand, i);
        encodeBand(0);
        for (std::thread &worker : workers)
            worker.join();
    }
    return writer.finish() ? png : QByteArray();
}
