// Hostile and large SVG files open within bounded memory or are refused with a clear
// message: `use` fan-out, comment floods, entity-expanded text, object floods, and files
// crafted against patterns, masks, markers, clip paths, gradients, groups and dashes. Each
// import runs in a child process whose peak memory and time are measured (and capped, so
// that a fault fails the test instead of the machine).
#include "tests/svg/svg_test_support.h"

#include "export/export_dispatch.h"
#include "model/vek_obj_image.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/address_space_limit.h"
#include "tests/support/machine_load.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

#include <iostream>
#include <set>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 MemoryGoal = 1024LL * 1024 * 1024;

struct Outcome {
    bool opened = false;
    int objects = 0;
    qint64 longestText = 0;
    double picturePixels = 0;   // of the distinct images the document shows
    QString message;            // the refusal, or the notes of an import that went ahead
    qint64 peakBytes = 0;
    qint64 milliseconds = 0;
    qint64 cpuMilliseconds = 0;   // the child's, user and system
};

// What the child does with a document it opened, besides counting its objects: nothing,
// save it, open the saved file and draw that document on screen and export it (as PDF, PNG and
// SVG unless told otherwise), or only export it, as a conversion does.
enum class AfterOpening { Nothing, SaveReopenDrawAndExport, Export };

// An export the child writes: the format and, for bitmaps, the pixels a point.
struct ExportFormat {
    const char *format;
    float pixelsPerPoint;
};
const std::vector<ExportFormat> pdfPngAndSvg = {{"pdf", 1}, {"png", 1}, {"svg", 1}};

// The address space the process has mapped now.
qint64 mappedBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Files written beside the SVG file, by name.
using FilesBeside = std::vector<std::pair<QString, QByteArray>>;

// Imports the file in a child process and reports what came of it, the child's peak
// resident memory and its time. The child's address space is capped well above the goal,
// or, with `room`, at that much beyond what it has mapped when it starts; it is stopped
// after a minute (in this build, on this machine). `after` may have the child save the opened
// document, open it again, draw it on screen and export it as PDF, PNG and SVG too. The
// import makes its pictures at `pixelsPerPoint`; `beside` are the files the SVG file refers to.
Outcome importInChild(const QByteArray &svg, qint64 room = 0, AfterOpening after = AfterOpening::Nothing,
                      double pixelsPerPoint = SvgWindowPicturePixelsPerPoint,
                      const std::vector<ExportFormat> &exports = pdfPngAndSvg, const FilesBeside &beside = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.svg"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(svg);
    file.close();
    for (const auto &[name, bytes] : beside) {
        QFile other(dir.filePath(name));
        EXPECT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(bytes);
    }
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    QElapsedTimer timer;
    timer.start();
    // The child has none of the pool's threads: Qt's raster engine would hand a large fill to
    // one it believes idle and wait for it for ever. Waiting for the pool ends its threads.
    QThreadPool::globalInstance()->waitForDone();
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const rlim_t limit = room > 0 ? rlim_t(mappedBytes() + room) : rlim_t(3 * MemoryGoal);
        limitAddressSpace(limit);
        alarm(unsigned(boundInThisBuildOnThisMachine(60000) / 1000));
        QString error;
        QStringList notes;
        SvgPictureResolution resolution;
        resolution.pixelsPerPoint = pixelsPerPoint;
        auto document = VekDocument::documentFromSVGFile(path, &error, &notes, SvgPagePlacement::FitObjectsToPage,
                                                         resolution);
        QByteArray report;
        const auto exportAll = [&](VekDocument &exported) {
            for (const ExportFormat &format : exports) {
                ExportRequest request;
                request.format = *fileFormatNamed(QLatin1String(format.format));
                request.pixelsPerPoint = format.pixelsPerPoint;
                request.path = dir.filePath(QStringLiteral("out.") + extensionForFormat(request.format));
                if (!saveArea(exported, request))
                    _exit(3);
            }
        };
        if (document && after == AfterOpening::SaveReopenDrawAndExport) {
            const QString saved = dir.filePath(QStringLiteral("saved.vek"));
            DocumentError documentError;
            VekDocument reopened;
            if (!document->writeToFile(saved, false, &documentError) || !reopened.readFromFile(saved, &documentError)
                || reopened.objects().size() != document->objects().size())
                _exit(4);
            renderDocumentPage(reopened);
            exportAll(reopened);
        }
        if (document && after == AfterOpening::Export)
            exportAll(*document);
        if (document) {
            qint64 longest = 0;
            double pixels = 0;
            std::set<const uchar *> pictures;   // a picture shared by many objects counts once
            for (const auto &object : document->objects()) {
                if (auto *text = dynamic_cast<VekObjText *>(object.get()))
                    longest = std::max<qint64>(longest, text->contents().text().length());
                if (auto *image = dynamic_cast<VekObjImage *>(object.get())) {
                    const BitmapRep bitmap = image->image().bitmap();
                    if (pictures.insert(bitmap.bitmapData()).second)
                        pixels += double(bitmap.pixelsWide()) * bitmap.pixelsHigh();
                }
            }
            report = "1\n" + QByteArray::number(qint64(document->objects().size())) + "\n" + QByteArray::number(longest)
                     + "\n" + QByteArray::number(pixels, 'f', 0) + "\n" + notes.join(u' ').toUtf8();
        } else {
            report = "0\n0\n0\n0\n" + error.toUtf8();
        }
        [[maybe_unused]] const auto written = write(channel[1], report.constData(), size_t(report.size()));
        _exit(0);
    }
    close(channel[1]);
    QByteArray report;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the import, saving, reopening or an export failed, or it took over a minute (status " << status << ")";
    Outcome outcome;
    outcome.milliseconds = timer.elapsed();
    const QList<QByteArray> lines = report.split('\n');
    if (lines.size() >= 5) {
        outcome.opened = lines[0] == "1";
        outcome.objects = lines[1].toInt();
        outcome.longestText = lines[2].toLongLong();
        outcome.picturePixels = lines[3].toDouble();
        outcome.message = QString::fromUtf8(
            report.mid(lines[0].size() + lines[1].size() + lines[2].size() + lines[3].size() + 4));
    }
    outcome.peakBytes = qint64(usage.ru_maxrss) * 1024;
    const auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    outcome.cpuMilliseconds = ms(usage.ru_utime) + ms(usage.ru_stime);
    return outcome;
}

// The PNG bytes of a picture, for files that embed it.
QByteArray pngOf(const QImage &picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

QByteArray svgOf(const QByteArray &content, const QByteArray &doctype = QByteArray())
{
    return doctype
           + "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
             "width='200' height='200'>"
           + content + "</svg>";
}

struct HostileFile {
    const char *name;
    QByteArray (*svg)();
    bool opens;
    const char *message;   // a part of the refusal or note
    int objects;           // when it opens
};

const QByteArray megabyte(1024 * 1024, 'd');

const HostileFile hostileFiles[] = {
    // Descriptions are never copied into instances: 3,000 uses of a group holding 1 MB of
    // description (and of comment) copy one rectangle each.
    {"UseOfGroupWithLargeDescription",
     [] {
         return svgOf("<defs><g id='g'><desc>" + megabyte + "</desc><!--" + megabyte
                      + "--><title>t</title>"
                        "<rect width='1' height='1'/></g></defs>"
                      + QByteArray("<use xlink:href='#g'/>").repeated(3000));
     },
     true, "", 3000},
    // Instances copying more than the budget are refused, by elements and by bytes.
    {"UseFanOutByElements",
     [] {
         return svgOf("<defs><g id='g'>" + QByteArray("<rect width='1' height='1'/>").repeated(1000) + "</g></defs>"
                      + QByteArray("<use xlink:href='#g'/>").repeated(1000));
     },
     false, "use elements would copy more than", 0},
    {"UseFanOutByBytes",
     [] {
         return svgOf("<defs><path id='p' d='M0 0" + QByteArray(" L1 1").repeated(40000) + "'/></defs>"
                      + QByteArray("<use xlink:href='#p'/>").repeated(1000));
     },
     false, "use elements would copy more than", 0},
    // Nine levels of ten uses each.
    {"NestedUseBomb",
     [] {
         QByteArray bomb = "<defs><rect id='l0' width='1' height='1'/>";
         for (int level = 1; level <= 9; ++level)
             bomb += "<g id='l" + QByteArray::number(level) + "'>"
                     + QByteArray("<use xlink:href='#l" + QByteArray::number(level - 1) + "'/>").repeated(10) + "</g>";
         return svgOf(bomb + "</defs><use xlink:href='#l9'/>");
     },
     false, "use elements would copy more than", 0},
    // A mask whose content is masked by itself, a thousand times over: inside the mask the
    // mask is not laid out again, so that content is left out and the mask hides the shape.
    {"SelfMaskingFanOut",
     [] {
         return svgOf("<mask id='m'>"
                      + QByteArray("<rect width='200' height='200' fill='white' mask='url(#m)'/>").repeated(1000)
                      + "</mask><rect width='10' height='10' mask='url(#m)'/>");
     },
     true, "", 1},
    // 800 masked shapes over the whole page (128 million pixels at the pictures' resolution):
    // their pictures share one budget of pixels.
    {"ManyPageSizedMasks",
     [] {
         return svgOf("<mask id='m'><rect width='200' height='200' fill='white'/></mask>"
                      + QByteArray("<rect width='200' height='200' fill='red' mask='url(#m)'/>").repeated(800));
     },
     true, "", 800},
    // Nine megabytes of comments reserve nothing.
    {"CommentFlood",
     [] {
         return svgOf(QByteArray("<!-- a comment -->\n").repeated(9 * 1024 * 1024 / 19)
                      + "<rect width='1' height='1'/>");
     },
     true, "", 1},
    // An internal entity repeated into ten million characters of text is cut, and said so.
    {"EntityExpandedText",
     [] {
         return svgOf("<text x='10' y='20'>" + QByteArray("&big;").repeated(100) + "</text>",
                      "<!DOCTYPE svg [<!ENTITY big '" + QByteArray("lorem ipsum ").repeated(100000 / 12 + 1) + "'>]>");
     },
     true, "The text was cut to 1000000 characters", 1},
    // Many objects in files of 8.5 MB and 8 MB: what they take keeps within the bound.
    {"LargeFileUnderTheObjectBound",
     [] { return svgOf(QByteArray("<path d='M0 0 L10 10 L20 0 Z' fill='red' stroke='blue'/>").repeated(149000)); },
     true, "", 149000},
    {"ObjectFlood", [] { return svgOf(QByteArray("<rect width='1' height='1'/>").repeated(300000)); }, true, "",
     300000},
};

class SvgHostileFiles : public testing::TestWithParam<HostileFile> {};

}   // namespace

TEST_P(SvgHostileFiles, OpenBoundedOrRefusedClearly)
{
    ensureGuiApp();
    const HostileFile &c = GetParam();
    const QByteArray svg = c.svg();
    ASSERT_LT(svg.size(), 10 * 1024 * 1024);
    const Outcome outcome = importInChild(svg);
    if (AddressSpaceLimitApplies) {   // AddressSanitizer's shadow memory and quarantine add their own
        EXPECT_LT(outcome.peakBytes, MemoryGoal) << outcome.peakBytes / (1024 * 1024) << " MB";
    }
    EXPECT_EQ(outcome.opened, c.opens) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(QLatin1String(c.message))) << outcome.message.toStdString();
    if (c.opens) {
        EXPECT_EQ(outcome.objects, c.objects);
    }
    EXPECT_LE(outcome.longestText, 1000000);
    std::cout << c.name << ": " << outcome.peakBytes / (1024 * 1024) << " MB peak\n";
}

INSTANTIATE_TEST_SUITE_P(Files, SvgHostileFiles, testing::ValuesIn(hostileFiles),
                         [](const testing::TestParamInfo<HostileFile> &info) { return std::string(info.param.name); });

namespace {

QByteArray number(double v)
{
    return QByteArray::number(v, 'f', 1);
}

// A 2000-unit page holding `content`.
QByteArray pageOf(const QByteArray &content)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
           "width='2000' height='2000'>"
           + content + "</svg>";
}

// Path data of `segments` segments spiralling out from the page's centre `reach` units wide.
QByteArray spiral(int segments, double reach)
{
    QByteArray d = "M1000 1000";
    for (int k = 1; k <= segments; ++k) {
        const double t = double(k) / segments, angle = k * 0.05;
        d += "L" + number(1000 + reach / 2 * t * std::cos(angle)) + " "
             + number(1000 + reach / 2 * t * std::sin(angle));
    }
    return d;
}

// Path data of a closed star whose `vertices` (odd) edges each cross nearly all the others.
QByteArray selfCrossingStar(int vertices)
{
    QByteArray d;
    for (int k = 0; k < vertices; ++k) {
        const double angle = k * M_PI * (vertices - 1) / vertices;
        d += (k ? "L" : "M") + number(1000 + 900 * std::cos(angle)) + " " + number(1000 + 900 * std::sin(angle));
    }
    return d + "Z";
}

// `count` squares of 300 units spread over the page, each with `attributes`.
QByteArray squares(int count, const QByteArray &attributes)
{
    QByteArray out;
    for (int k = 0; k < count; ++k)
        out += "<rect x='" + QByteArray::number(k * 37 % 1700) + "' y='" + QByteArray::number(k * 91 % 1700)
               + "' width='300' height='300' " + attributes + "/>";
    return out;
}

const QByteArray pageRect = "<rect width='2000' height='2000' ";

struct CraftedFile {
    const char *name;
    QByteArray (*svg)();
    bool opens;
    const char *message;   // a part of the refusal
};

const CraftedFile craftedFiles[] = {
    {"PatternFillingItself",
     [] {
         return pageOf("<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse'>"
                       "<rect width='10' height='10' fill='url(#p)'/></pattern>"
                       + pageRect + "fill='url(#p)'/>");
     },
     true, ""},
    {"PatternOfTilesFinerThanPixels",
     [] {
         return pageOf("<pattern id='p' width='0.001' height='0.001' patternUnits='userSpaceOnUse'>"
                       "<rect width='0.0005' height='0.0005' fill='red'/></pattern>"
                       + pageRect + "fill='url(#p)' stroke='url(#p)' stroke-width='20'/>");
     },
     true, ""},
    {"PatternsFilledByTheNextPattern",
     [] {
         QByteArray defs;
         for (int k = 0; k < 60; ++k)
             defs += "<pattern id='p" + QByteArray::number(k)
                     + "' width='10' height='10' patternUnits='userSpaceOnUse'>"
                     + QByteArray("<rect width='5' height='10' fill='url(#p" + QByteArray::number(k + 1) + ")'/>")
                           .repeated(4)
                     + "</pattern>";
         return pageOf(defs + pageRect + "fill='url(#p0)'/>");
     },
     true, ""},
    // A path of 50,000 segments used by a thousand shapes as their pattern (its tile, the
    // same for all, is drawn once), mask or clip path (each use copies it: refused).
    {"SpiralPatternForManyShapes",
     [] {
         return pageOf("<pattern id='p' width='2000' height='2000' patternUnits='userSpaceOnUse'><path d='"
                       + spiral(50000, 4000) + "' fill='none' stroke='blue' stroke-width='3'/></pattern>"
                       + squares(1000, "fill='url(#p)'"));
     },
     true, ""},
    {"SpiralMaskForManyShapes",
     [] {
         return pageOf("<mask id='m' maskUnits='userSpaceOnUse' x='0' y='0' width='2000' height='2000'><path d='"
                       + spiral(50000, 4000) + "' fill='none' stroke='white' stroke-width='3'/></mask>"
                       + squares(1000, "fill='red' mask='url(#m)'"));
     },
     false, "would copy more than"},
    {"SpiralClipPathForManyShapes",
     [] {
         return pageOf("<clipPath id='c'><path d='" + spiral(50000, 4000) + "'/></clipPath>"
                       + squares(1000, "fill='red' clip-path='url(#c)'"));
     },
     false, "would copy more than"},
    {"MasksMaskedByTheNextMask",
     [] {
         QByteArray defs;
         for (int k = 0; k < 200; ++k)
             defs += "<mask id='m" + QByteArray::number(k) + "'>" + pageRect + "fill='white' mask='url(#m"
                     + QByteArray::number(k + 1) + ")'/></mask>";
         return pageOf(defs + "<mask id='m200'>" + pageRect + "fill='white'/></mask>" + pageRect
                       + "fill='red' mask='url(#m0)'/>");
     },
     true, ""},
    // Hundreds of copies of a masked group: the copies draw the same, and share one picture
    // (each made its own, which took seconds to make and to write).
    {"MaskedGroupClonedHundredsOfTimes",
     [] {
         const QByteArray square = "<rect width='500' height='500' ";
         return pageOf("<mask id='m'>" + square + "fill='white'/></mask><g id='g' mask='url(#m)'>" + square
                       + "fill='red'/><circle cx='250' cy='250' r='225' fill='blue'/></g>"
                       + QByteArray("<use xlink:href='#g'/>").repeated(300));
     },
     true, ""},
    // Each copy keeps its mask, a page-sized picture: refused like the groups below.
    {"MaskedGroupClonedManyTimes",
     [] {
         return pageOf("<mask id='m'>" + pageRect + "fill='white'/></mask><g id='g' mask='url(#m)'>" + pageRect
                       + "fill='red'/><circle cx='1000' cy='1000' r='900' fill='blue'/></g>"
                       + QByteArray("<use xlink:href='#g'/>").repeated(5000));
     },
     false, "composites too much"},
    // Thousands of page-sized pictures, each drawn whenever the page is: refused.
    {"ManyPageSizedOpacityGroups",
     [] {
         return pageOf(
             QByteArray("<g opacity='0.5'>" + pageRect + "fill='red'/><circle cx='1000' cy='1000' r='900'/></g>")
                 .repeated(5000));
     },
     false, "composites too much"},
    {"ManyBlendedPageSizedPaths",
     [] {
         QByteArray paths;
         for (int k = 0; k < 5000; ++k)
             paths += "<path d='M0 0H2000V2000H0Z' fill='#" + QByteArray::number(0x100000 + k * 997 % 0xefffff, 16)
                      + "' style='mix-blend-mode:multiply'/>";
         return pageOf(pageRect + "fill='green'/>" + paths);
     },
     false, "composites too much"},
    {"DashesFinerThanPixelsInAnOpacityGroup",
     [] {
         return pageOf(
             "<g opacity='0.5'>"
             + QByteArray("<path d='M0 0L2000 0L1000 2000Z' fill='none' stroke='black' stroke-dasharray='0.0001'/>")
                   .repeated(2000)
             + "</g>");
     },
     true, ""},
    {"VanishingAndHugeGradientGeometry",
     [] {
         return pageOf("<linearGradient id='g' gradientTransform='scale(1e-30)'><stop offset='0' stop-color='red'/>"
                       "<stop offset='1' stop-color='blue'/></linearGradient><radialGradient id='r' r='1e30' fx='1e30'>"
                       "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></radialGradient>"
                       + squares(500, "fill='url(#g)' stroke='url(#r)' stroke-width='9'")
                       + squares(500, "fill='url(#r)'"));
     },
     true, ""},
    {"GradientOfManyStopsForManyShapes",
     [] {
         QByteArray stops;
         for (int k = 0; k < 20000; ++k)
             stops += "<stop offset='" + QByteArray::number(k / 20000.0) + "' stop-color='#"
                      + QByteArray::number(0x100000 + k * 7919 % 0xefffff, 16) + "'/>";
         return pageOf("<radialGradient id='r' gradientUnits='userSpaceOnUse' cx='1000' cy='1000' r='1000' fx='900'>"
                       + stops + "</radialGradient>" + squares(1500, "fill='url(#r)'"));
     },
     true, ""},
    {"MarkerMarkingItself",
     [] {
         return pageOf("<marker id='m' markerWidth='100' markerHeight='100' overflow='visible'>"
                       "<path d='M0 0L5 5L10 0L15 5L20 0' stroke='black' marker-mid='url(#m)'/></marker>"
                       "<path d='M0 0L100 100L200 0L300 100L400 0' stroke='black' marker-mid='url(#m)'/>");
     },
     true, ""},
    {"LargeMarkerOnAPathOfManyVertices",
     [] {
         QByteArray marker = "M0 0";
         for (int k = 1; k < 100; ++k)
             marker += "L" + QByteArray::number(k) + " " + QByteArray::number(k * 7 % 10);
         return pageOf("<marker id='m' markerWidth='10' markerHeight='10'><path d='" + marker
                       + "' stroke='black'/></marker><path d='M0 0" + QByteArray("l9 9l9-9").repeated(75000)
                       + "' stroke='black' marker-mid='url(#m)'/>");
     },
     false, "repeats its content too often"},
    {"MarkerOfManyElementsOnALongPath",
     [] {
         return pageOf("<marker id='m' markerWidth='10' markerHeight='10'>"
                       + QByteArray("<rect width='3' height='3'/>").repeated(20) + "</marker><path d='M0 0"
                       + QByteArray("l9 9l9-9").repeated(50000) + "' stroke='black' marker-mid='url(#m)'/>");
     },
     false, "too many objects"},
    {"SelfCrossingFillUnderAMask",
     [] {
         return pageOf("<mask id='m'>" + pageRect + "fill='white'/></mask><path d='" + selfCrossingStar(3001)
                       + "' fill='red' mask='url(#m)'/>");
     },
     true, ""},
    // Filters: a deviation of a billion units, a region finer than a pixel, chains of
    // thousands of primitives (each result held to the end), kernels and radii beyond the
    // picture, and ten thousand filtered elements.
    {"PageBlurredByAHugeDeviation",
     [] {
         return pageOf("<filter id='f' filterUnits='userSpaceOnUse' x='-1e9' y='-1e9' width='2e9' height='2e9'>"
                       "<feGaussianBlur stdDeviation='1e9 1e-9'/><feGaussianBlur stdDeviation='1e30'/></filter>"
                       + pageRect + "fill='red' filter='url(#f)'/>");
     },
     true, ""},
    {"FilterRegionFinerThanAPixel",
     [] {
         return pageOf("<filter id='f' filterUnits='userSpaceOnUse' x='5' y='5' width='1e-9' height='1e-9'>"
                       "<feGaussianBlur stdDeviation='3'/></filter>"
                       + squares(1000, "fill='red' filter='url(#f)'"));
     },
     true, ""},
    {"LongChainOfPrimitives",
     [] {
         return pageOf("<filter id='f'>"
                       + QByteArray("<feGaussianBlur stdDeviation='4'/><feOffset dx='1'/>").repeated(10000)
                       + "</filter>" + pageRect + "fill='red' filter='url(#f)'/>");
     },
     true, ""},
    {"ChainHoldingEveryResult",
     [] {
         QByteArray chain, merge;
         for (int k = 0; k < 8000; ++k) {
             chain += "<feOffset dx='1' result='r" + QByteArray::number(k) + "'/>";
             merge += "<feMergeNode in='r" + QByteArray::number(k) + "'/>";
         }
         return pageOf("<filter id='f'>" + chain + "<feMerge>" + merge + "</feMerge></filter>" + pageRect
                       + "fill='red' filter='url(#f)'/>");
     },
     true, ""},
    {"KernelsAndRadiiBeyondThePicture",
     [] {
         return pageOf("<filter id='f'><feMorphology radius='1e12'/><feMorphology operator='dilate' radius='5000 3'/>"
                       "<feConvolveMatrix order='300' kernelMatrix='"
                       + QByteArray("1 ").repeated(90000)
                       + "'/><feDisplacementMap in2='SourceGraphic' scale='1e30'/></filter>" + pageRect
                       + "fill='red' filter='url(#f)'/>");
     },
     true, ""},
    {"TenThousandFilteredElements",
     [] {
         return pageOf("<filter id='f'><feGaussianBlur stdDeviation='3'/><feOffset dx='2' dy='2' result='s'/>"
                       "<feMerge><feMergeNode in='s'/><feMergeNode in='SourceGraphic'/></feMerge></filter>"
                       + squares(10000, "fill='red' filter='url(#f)'")
                             .replace("width='300' height='300'", "width='9' height='9'"));
     },
     true, ""},
    // A picture of 16 million pixels shown by the filter of 5,000 shapes: decoded once.
    {"LargePictureInTheFilterOfManyShapes",
     [] {
         QImage picture(4000, 4000, QImage::Format_RGB32);
         picture.fill(Qt::darkCyan);
         const QByteArray png = pngOf(picture);
         return pageOf("<filter id='f'><feImage preserveAspectRatio='none' href='data:image/png;base64,"
                       + png.toBase64() + "'/><feComposite in2='SourceAlpha' operator='in'/></filter>"
                       + squares(5000, "fill='red' filter='url(#f)'")
                             .replace("width='300' height='300'", "width='20' height='20'"));
     },
     true, ""},
    // A chain of 20,000 primitives used by ten shapes: 200,000 primitives to run.
    {"LongChainUsedByManyShapes",
     [] {
         return pageOf("<filter id='f'>" + QByteArray("<feOffset dx='1'/>").repeated(20000) + "</filter>"
                       + squares(10, "fill='red' filter='url(#f)'"));
     },
     false, "filters too much"},
    {"TenThousandPageSizedFilters",
     [] {
         return pageOf("<filter id='f' filterUnits='userSpaceOnUse' x='0' y='0' width='2000' height='2000'>"
                       "<feFlood flood-color='red'/></filter>"
                       + QByteArray("<rect width='1' height='1' filter='url(#f)'/>").repeated(10000));
     },
     false, "composites too much"},
    {"OpacityGroupOverLargePaths",
     [] {
         QByteArray paths;
         for (int k = 0; k < 60; ++k)
             paths += "<path d='" + selfCrossingStar(201) + "' fill='#" + QByteArray::number(0x100000 + k * 7919, 16)
                      + "'/>";
         return pageOf("<g opacity='0.5'>" + paths + "</g>");
     },
     true, ""},
};

// The resolutions the crafted files are imported at: for a window, and for a PNG 16,000
// pixels wide of their 2,000-unit page.
struct PictureResolution {
    const char *name;
    double pixelsPerPoint;
};

const PictureResolution pictureResolutions[] = {{"ForAWindow", SvgWindowPicturePixelsPerPoint}, {"ForALargeExport", 8}};

class SvgCraftedFiles : public testing::TestWithParam<std::tuple<CraftedFile, PictureResolution>> {};

}   // namespace

// Files under 1 MB built to multiply the work of patterns, masks, markers, clip paths,
// gradients, groups and dashes open, save, reopen, draw and export within 10 s and 1 GB, or
// are refused; at any resolution their pictures keep to the import's budget of pixels.
TEST_P(SvgCraftedFiles, OpenDrawAndExportBoundedOrRefused)
{
    ensureGuiApp();
    const auto &[c, resolution] = GetParam();
    const QByteArray svg = c.svg();
    ASSERT_LT(svg.size(), 1024 * 1024);
    const Outcome outcome = importInChild(svg, 0, AfterOpening::SaveReopenDrawAndExport, resolution.pixelsPerPoint);
    if (AddressSpaceLimitApplies) {
        EXPECT_LT(outcome.peakBytes, MemoryGoal) << outcome.peakBytes / (1024 * 1024) << " MB";
    }
    EXPECT_LT(outcome.milliseconds, boundInThisBuildOnThisMachine(10000));
    EXPECT_EQ(outcome.opened, c.opens) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(QLatin1String(c.message))) << outcome.message.toStdString();
    // Past the budget a picture still takes a pixel or a few.
    EXPECT_LE(outcome.picturePixels, SvgMaximumPicturePixels + 4.0 * outcome.objects);
    std::cout << c.name << ": " << outcome.milliseconds << " ms, " << outcome.cpuMilliseconds << " ms of CPU, "
              << outcome.peakBytes / (1024 * 1024) << " MB peak, " << outcome.picturePixels / 1e6
              << " million picture pixels\n";
}

INSTANTIATE_TEST_SUITE_P(Files, SvgCraftedFiles,
                         testing::Combine(testing::ValuesIn(craftedFiles), testing::ValuesIn(pictureResolutions)),
                         [](const testing::TestParamInfo<std::tuple<CraftedFile, PictureResolution>> &info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

namespace {

QByteArray craftedSvg(const char *name)
{
    for (const CraftedFile &c : craftedFiles)
        if (qstrcmp(c.name, name) == 0)
            return c.svg();
    ADD_FAILURE() << "no crafted file " << name;
    return QByteArray();
}

// Files crafted against the drawing of strokes, gradients, patterns, dashes and view boxes,
// which every output format draws through the same renderer.
struct DrawingFile {
    const char *name;
    QByteArray (*svg)();
};

const DrawingFile drawingFiles[] = {
    {"StrokesWiderThanAnyDevice",
     [] { return pageOf(squares(1000, "fill='none' stroke='black' stroke-width='1e30'")); }},
    // Each shape's box gradient of 20,000 stops: as each object's own it held every stop.
    {"GradientOfManyStopsInEachShapesBox",
     [] {
         QByteArray stops;
         for (int k = 0; k < 20000; ++k)
             stops += "<stop offset='" + QByteArray::number(k / 20000.0) + "' stop-color='#"
                      + QByteArray::number(0x100000 + k * 7919 % 0xefffff, 16) + "'/>";
         return pageOf("<radialGradient id='r'>" + stops + "</radialGradient>" + squares(1500, "fill='url(#r)'"));
     }},
    {"GradientsUnderDegenerateTransforms",
     [] {
         return pageOf("<linearGradient id='g' gradientTransform='matrix(1 1 1 1.0000001 0 0)'>"
                       "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient>"
                       "<linearGradient id='h' href='#g' gradientTransform='scale(1e30 1e-30)' spreadMethod='repeat'/>"
                       + squares(500, "fill='url(#g)' stroke='url(#h)' stroke-width='9'"));
     }},
    // Tiles 1e308 units wide in shapes' boxes and in user space: infinite sides make no tile.
    {"PatternTilesOf1e308",
     [] {
         return pageOf("<pattern id='p' width='1e308' height='1e308'><rect width='1' height='1' fill='red'/></pattern>"
                       "<pattern id='q' x='1e308' width='1e308' height='1e308' patternUnits='userSpaceOnUse'>"
                       "<rect width='9' height='9'/></pattern>"
                       + squares(200, "fill='url(#p)' stroke='url(#q)' stroke-width='9'"));
     }},
    {"PatternFillingItself", [] { return craftedSvg("PatternFillingItself"); }},
    {"PatternOfTilesFinerThanPixels", [] { return craftedSvg("PatternOfTilesFinerThanPixels"); }},
    {"SpiralPatternForManyShapes", [] { return craftedSvg("SpiralPatternForManyShapes"); }},
    {"MaskedGroupClonedHundredsOfTimes", [] { return craftedSvg("MaskedGroupClonedHundredsOfTimes"); }},
    {"DashesOf1e-30", [] { return pageOf(squares(1000, "fill='none' stroke='black' stroke-dasharray='1e-30'")); }},
    // A page-sized filter of twenty dilations and blurs: its work, counted at the resolution
    // its picture is made at, keeps every format within the same bound.
    {"ChainOfDilationsAndBlurs",
     [] {
         return pageOf(
             "<filter id='f'>"
             + QByteArray("<feMorphology operator='dilate' radius='3'/><feGaussianBlur stdDeviation='4'/>").repeated(20)
             + "</filter>" + pageRect + "fill='red' filter='url(#f)'/>");
     }},
    {"ViewBoxOf1e-30",
     [] {
         return "<svg xmlns='http://www.w3.org/2000/svg' width='2000' height='2000' viewBox='0 0 1e-30 1e-30'>"
                + squares(1000, "fill='red' stroke='blue' stroke-width='1e-31'").replace("300", "3e-31") + "</svg>";
     }},
};

// The formats a conversion writes, bitmaps at two pixels a point (4,000 pixels wide).
const ExportFormat conversionFormats[] = {{"png", 2}, {"jpg", 2}, {"tiff", 2}, {"pdf", 1}, {"eps", 1}, {"svg", 1}};

class SvgDrawingFilesByFormat : public testing::TestWithParam<std::tuple<DrawingFile, ExportFormat>> {};

}   // namespace

// Each crafted file converts to every format within 10 s of CPU and 1 GB, the pictures of its
// import made at the output's resolution, as a conversion makes them.
TEST_P(SvgDrawingFilesByFormat, ConvertWithinTheBounds)
{
    ensureGuiApp();
    const auto &[file, format] = GetParam();
    const QByteArray svg = file.svg();
    ASSERT_LT(svg.size(), 1024 * 1024);
    const bool vector = fileFormatRow(*fileFormatNamed(QLatin1String(format.format))).vector;
    const Outcome outcome = importInChild(svg, 0, AfterOpening::Export,
                                          vector ? VectorOutputPixelsPerPoint : format.pixelsPerPoint, {format});
    if (AddressSpaceLimitApplies) {
        EXPECT_LT(outcome.peakBytes, MemoryGoal) << outcome.peakBytes / (1024 * 1024) << " MB";
    }
    EXPECT_LT(outcome.cpuMilliseconds, boundInThisBuildOnThisMachine(10000));
    EXPECT_TRUE(outcome.opened) << outcome.message.toStdString();
    std::cout << file.name << " as " << format.format << ": " << outcome.cpuMilliseconds << " ms of CPU, "
              << outcome.peakBytes / (1024 * 1024) << " MB peak\n";
}

INSTANTIATE_TEST_SUITE_P(Files, SvgDrawingFilesByFormat,
                         testing::Combine(testing::ValuesIn(drawingFiles), testing::ValuesIn(conversionFormats)),
                         [](const testing::TestParamInfo<std::tuple<DrawingFile, ExportFormat>> &info) {
                             std::string name = std::string(std::get<0>(info.param).name) + "As"
                                                + std::get<1>(info.param).format;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The uses inside a mask, or inside an element a filter's image primitive shows, are made
// again for each element the mask or filter applies to: they are counted before any is made,
// as the uses drawn in place are, so that the refusal costs about what that of plain uses
// does (made one mask at a time, it cost seconds).
TEST(SvgHostileFiles, UseFanOutInsideMasksAndFilterImagesIsRefusedUpFront)
{
    ensureGuiApp();
    const QByteArray group = "<g id='g'>" + QByteArray("<rect width='1' height='1'/>").repeated(100) + "</g>";
    const QByteArray uses = QByteArray("<use href='#g'/>").repeated(100);
    const auto applied = [](const QByteArray &attribute) {
        QByteArray out;
        for (int k = 0; k < 1000; ++k)
            out += "<rect x='" + QByteArray::number(k % 20 * 10) + "' y='" + QByteArray::number(k / 20 * 4)
                   + "' width='9' height='9' " + attribute + "/>";
        return out;
    };
    struct Case {
        const char *name;
        QByteArray svg;
    } cases[] = {
        {"plain uses", svgOf("<defs>" + group + "</defs>" + QByteArray("<use href='#g'/>").repeated(2000))},
        {"uses in a mask",
         svgOf("<defs>" + group + "</defs><mask id='m'>" + uses + "</mask>" + applied("mask='url(#m)'"))},
        {"uses in a mask named by a style",
         svgOf("<defs>" + group + "</defs><mask id='m'>" + uses + "</mask>" + applied("style='mask: url(#m)'"))},
        {"uses an image primitive shows",
         svgOf("<defs>" + group + "<g id='h'>" + uses + "</g></defs><filter id='f'><feImage href='#h'/></filter>"
               + applied("filter='url(#f)'"))},
    };
    qint64 plain = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = importInChild(c.svg);
        EXPECT_FALSE(outcome.opened);
        EXPECT_TRUE(outcome.message.contains(QLatin1String("use elements would copy more than")))
            << outcome.message.toStdString();
        if (plain == 0)
            plain = outcome.cpuMilliseconds;
        EXPECT_LT(outcome.cpuMilliseconds, 4 * plain + 150) << "against " << plain << " ms for plain uses";
        std::cout << c.name << ": refused after " << outcome.cpuMilliseconds << " ms of CPU\n";
    }
}

// Memory running out half-way through an import is a clear refusal, never an abort.
TEST(SvgHostileFilesMemory, RunningOutIsRefusedClearly)
{
    if (!AddressSpaceLimitApplies)
        GTEST_SKIP() << "memory cannot be capped under AddressSanitizer";
    ensureGuiApp();
    const QByteArray svg = svgOf(QByteArray("<path d='M0 0 L10 10 L20 0 Z' fill='red'/>").repeated(100000));
    const Outcome outcome = importInChild(svg, 150LL * 1024 * 1024);
    EXPECT_FALSE(outcome.opened);
    EXPECT_EQ(outcome.message, QString::fromLatin1(SvgOutOfMemoryMessage));
}

// One picture of 4096 x 4096 pixels (64 MB decoded) shown by forty image elements, or by ten
// thousand uses of one that reads it from a file, is decoded once: the objects share its
// pixels through the import, the saved and reopened document, its drawing and its exports.
// Decoded for each element, forty copies would take two and a half gigabytes.
TEST(SvgHostileFilesMemory, CopiesOfOnePictureAreDecodedOnce)
{
    ensureGuiApp();
    QImage picture(4096, 4096, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QByteArray png = pngOf(picture);
    picture = QImage();
    const QByteArray dataUrl = "data:image/png;base64," + png.toBase64();
    struct Case {
        const char *name;
        QByteArray svg;
        int objects;
    } cases[] = {
        {"forty image elements",
         svgOf(QByteArray("<image width='5' height='5' xlink:href='" + dataUrl + "'/>").repeated(40)), 40},
        {"ten thousand uses of a file",
         svgOf("<defs><image id='p' width='2' height='2' xlink:href='picture.png'/></defs>"
               + QByteArray("<use xlink:href='#p'/>").repeated(10000)),
         10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = importInChild(c.svg, 0, AfterOpening::SaveReopenDrawAndExport,
                                              SvgWindowPicturePixelsPerPoint, pdfPngAndSvg,
                                              {{QStringLiteral("picture.png"), png}});
        EXPECT_TRUE(outcome.opened) << outcome.message.toStdString();
        EXPECT_EQ(outcome.objects, c.objects);
        EXPECT_EQ(outcome.picturePixels, 4096.0 * 4096.0);
        if (AddressSpaceLimitApplies) {
            EXPECT_LT(outcome.peakBytes, MemoryGoal) << outcome.peakBytes / (1024 * 1024) << " MB";
        }
        std::cout << c.name << ": " << outcome.milliseconds << " ms, " << outcome.peakBytes / (1024 * 1024)
                  << " MB peak\n";
    }
}

// Distinct pictures share one budget of pixels, each counted once: two of 8192 x 8192 fit,
// a third is left out (and not decoded), and the note says so.
TEST(SvgHostileFilesMemory, DistinctPicturesBeyondTheBudgetAreLeftOut)
{
    ensureGuiApp();
    QByteArray content;
    for (const QRgb color : {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)}) {
        QImage picture(8192, 8192, QImage::Format_Indexed8);
        picture.setColorTable({color});
        picture.fill(0);
        const QByteArray png = pngOf(picture);
        content += "<image width='50' height='50' xlink:href='data:image/png;base64," + png.toBase64() + "'/>";
        content += "<image x='60' width='50' height='50' xlink:href='data:image/png;base64," + png.toBase64() + "'/>";
    }
    const Outcome outcome = importInChild(svgOf(content));
    EXPECT_TRUE(outcome.opened) << outcome.message.toStdString();
    EXPECT_EQ(outcome.objects, 4);
    EXPECT_EQ(outcome.picturePixels, 2 * 8192.0 * 8192.0);
    EXPECT_TRUE(outcome.message.contains(QLatin1String("more than 134 megapixels: 1 of them were left out")))
        << outcome.message.toStdString();
}

// Smaller bounds (the fuzz target keeps to them) refuse by the same rules, each naming its bound;
// within them the file imports whole.
TEST(SvgImportLimits, SmallerBoundsRefuseByTheSameRules)
{
    const QByteArray rect("<rect width='1' height='1'/>");
    const QByteArray sixRects = svgOf(rect.repeated(6));
    const QByteArray fanOut = svgOf("<defs><g id='g'>" + rect.repeated(3) + "</g></defs>"
                                    + QByteArray("<use xlink:href='#g'/>").repeated(2));
    const QByteArray nested = svgOf(QByteArray("<g>").repeated(5) + rect + QByteArray("</g>").repeated(5));
    const QByteArray longPath = svgOf("<path d='M0 0" + QByteArray(" l1 1").repeated(99) + "'/>");
    // The memory of six rectangles (each of a few outline elements) and less than that of six
    // objects; that of a path of a hundred outline elements, and of one of ninety.
    const qint64 sixObjects = 6 * (SvgObjectBytes + 8 * SvgPathElementBytes), underSixObjects = 6 * SvgObjectBytes - 1;
    const qint64 hundredElements = SvgObjectBytes + 100 * SvgPathElementBytes,
                 ninetyElements = SvgObjectBytes + 90 * SvgPathElementBytes;
    struct Case {
        const char *name;
        QByteArray svg;
        SvgImportLimits limits;
        int objects;           // when imported
        const char *refusal;   // otherwise
    };
    const Case cases[] = {
        {"objects within", sixRects, {100, 32, sixObjects, 100}, 6, ""},
        {"objects beyond", sixRects, {100, 32, underSixObjects, 100}, 0, "too many objects"},
        {"outline elements within", longPath, {100, 32, hundredElements, 100}, 1, ""},
        {"outline elements beyond", longPath, {100, 32, ninetyElements, 100}, 0, "too many objects"},
        // Each instance copies the group holding it, the referenced group and three rectangles.
        {"use copies within", fanOut, {100, 32, sixObjects, 10}, 6, ""},
        {"use copies beyond", fanOut, {100, 32, sixObjects, 9}, 0, "copy more than 9 elements"},
        // Files with more elements or deeper nesting than the bounds are refused whole.
        {"elements within", sixRects, {6, 32, sixObjects, 100}, 6, ""},
        {"elements beyond", sixRects, {5, 32, sixObjects, 100}, 0, "more than 5 elements"},
        {"depth within", nested, {100, 6, sixObjects, 100}, 1, ""},
        {"depth beyond", nested, {100, 5, sixObjects, 100}, 0, "more than 5 deep"},
    };
    for (const Case &c : cases) {
        const auto result = svgPropertyListFromData(c.svg, QString(), c.limits);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(int(result->objectInfos.size()), c.objects) << c.name;
        EXPECT_TRUE(result->refusal.contains(QLatin1String(c.refusal)))
            << c.name << ": " << result->refusal.toStdString();
        EXPECT_EQ(result->refusal.isEmpty(), c.objects > 0 || !*c.refusal) << c.name;
    }
}
