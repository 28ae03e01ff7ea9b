// The fixed cost of converting a small SVG file: the user's own command `vekanto --export
// OUT.png IN.svg` against `rsvg-convert IN.svg -o OUT.png` on the same file (and to PDF
// against `rsvg-convert -f pdf`), as whole
// processes, interleaved run by run (whole_process.h), with wall and CPU time of each,
// our figures over rsvg-convert's ("time_vs_peer", "cpu_vs_peer": at most 1 is the goal)
// and the machine's load beside them. The files are what a conformance suite is made of:
// one shape, a line of text, a gradient, a masked group, a few dozen paths. The corpus rows
// convert a few hundred varied files (small_svg_corpus.h), each by us and by rsvg-convert in
// turn, and give the time of all of them summed.
//
// BM_SmallFileInstructions counts the instructions each conversion runs in user space
// (valgrind's callgrind), ours and rsvg-convert's on the same file in the same run, with their
// ratio ("instructions_vs_peer": at most 1 is the goal) beside the machine's load: a count the
// load does not move, where times at a high load differ by more than a change.
//
// VEKANTO_BENCH_PROGRAM names another build of the program to measure in place of this
// one (an older build, to compare before and after a change).
#include "bench/small_svg_corpus.h"
#include "bench/whole_process.h"
#include "platform/foundation/file_writing.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

struct SmallFile {
    const char *name;
    QByteArray svg;
};

QByteArray page(const QByteArray &content)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"480\" height=\"360\">" + content + "</svg>\n";
}

QByteArray paths()
{
    QByteArray content;
    for (int i = 0; i < 40; ++i)
        content += "<path d=\"M" + QByteArray::number(10 + i * 11) + " 20 l60 " + QByteArray::number(100 + i * 5)
                   + " l-40 60 z\" fill=\"hsl(" + QByteArray::number(i * 9) + ", 70%, 50%)\" stroke=\"black\"/>";
    return page(content);
}

const std::vector<SmallFile> &smallFiles()
{
    static const std::vector<SmallFile> files = {
        {"rect", page("<rect x=\"40\" y=\"40\" width=\"400\" height=\"280\" fill=\"steelblue\"/>")},
        {"text",
         page("<text x=\"40\" y=\"100\" font-family=\"DejaVu Sans\" font-size=\"32\">Small files, big starts</text>"
              "<text x=\"40\" y=\"200\" font-family=\"DejaVu Serif\" font-size=\"24\" fill=\"navy\">"
              "A second line in <tspan font-weight=\"bold\">another</tspan> face</text>")},
        {"gradient",
         page("<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"gold\"/>"
              "<stop offset=\"1\" stop-color=\"crimson\" stop-opacity=\"0.5\"/></linearGradient>"
              "<circle cx=\"240\" cy=\"180\" r=\"150\" fill=\"url(#g)\" stroke=\"black\" stroke-width=\"4\"/>")},
        {"mask", page("<mask id=\"m\"><rect width=\"480\" height=\"360\" fill=\"white\"/>"
                      "<circle cx=\"240\" cy=\"180\" r=\"100\" fill=\"black\"/></mask>"
                      "<g mask=\"url(#m)\"><rect x=\"40\" y=\"40\" width=\"400\" height=\"280\" fill=\"teal\"/></g>")},
        {"paths", paths()},
        {"one line of text",
         page("<text x=\"40\" y=\"100\" font-family=\"DejaVu Sans\" font-size=\"20\">One line of text</text>")},
    };
    return files;
}

QString program()
{
    const QByteArray other = qgetenv("VEKANTO_BENCH_PROGRAM");
    return other.isEmpty() ? QStringLiteral(VEKANTO) : QString::fromLocal8Bit(other);
}

// Converts small file `index` to `extension` by us and by rsvg-convert (with `peerOptions`
// before its input), interleaved.
void compareSmallFile(benchmark::State &state, const QString &extension, const QStringList &peerOptions)
{
    const SmallFile &file = smallFiles()[size_t(state.range(0))];
    state.SetLabel(file.name);
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.svg"));
    if (!writeWholeFile(input, file.svg)) {
        state.SkipWithError("cannot write the SVG file");
        return;
    }
    wholeprocess::compareInterleaved(state,
                                     {program(), QStringLiteral("--export"), dir.filePath("ours." + extension), input},
                                     QStringList{QStringLiteral("rsvg-convert")} + peerOptions
                                         + QStringList{input, QStringLiteral("-o"), dir.filePath("peer." + extension)});
}

void BM_SmallFileToPng(benchmark::State &state)
{
    compareSmallFile(state, QStringLiteral("png"), {});
}
BENCHMARK(BM_SmallFileToPng)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The same to PDF against `rsvg-convert -f pdf`, for the files whose drawing PDF could
// hold as pictures: the plain rectangle, the gradient and the mask; and the text files,
// whose cost is finding and embedding their fonts.
void BM_SmallFileToPdf(benchmark::State &state)
{
    compareSmallFile(state, QStringLiteral("pdf"), {QStringLiteral("-f"), QStringLiteral("pdf")});
}
BENCHMARK(BM_SmallFileToPdf)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The instructions the command runs, counted by callgrind (its "totals" line); negative when
// it fails.
double instructionsOf(const QStringList &command, const QString &countFile)
{
    QProcess valgrind;
    valgrind.start(QStringLiteral("valgrind"),
                   QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + countFile}
                       + command);
    if (!valgrind.waitForFinished(600000) || valgrind.exitCode() != 0)
        return -1;
    QFile counts(countFile);
    if (!counts.open(QIODevice::ReadOnly))
        return -1;
    while (!counts.atEnd()) {
        const QByteArray line = counts.readLine().trimmed();
        if (line.startsWith("totals:"))
            return line.mid(7).trimmed().split(' ').front().toDouble();
    }
    return -1;
}

// Small file `range(0)` to PNG (`range(1)` 0) or PDF (1), ours and rsvg-convert's instructions.
void BM_SmallFileInstructions(benchmark::State &state)
{
    const SmallFile &file = smallFiles()[size_t(state.range(0))];
    const bool pdf = state.range(1) == 1;
    state.SetLabel(QByteArray(file.name).append(pdf ? " to PDF" : " to PNG").toStdString());
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.svg")), extension = pdf ? "pdf" : "png";
    if (!writeWholeFile(input, file.svg)) {
        state.SkipWithError("cannot write the SVG file");
        return;
    }
    const QStringList peerFormat = pdf ? QStringList{QStringLiteral("-f"), QStringLiteral("pdf")} : QStringList();
    double ours = 0, peer = 0;
    for (auto _ : state) {
        ours = instructionsOf({program(), QStringLiteral("--export"), dir.filePath("ours." + extension), input},
                              dir.filePath(QStringLiteral("ours.callgrind")));
        peer = instructionsOf(QStringList{QStringLiteral("rsvg-convert")} + peerFormat
                                  + QStringList{input, QStringLiteral("-o"), dir.filePath("peer." + extension)},
                              dir.filePath(QStringLiteral("peer.callgrind")));
    }
    if (ours < 0 || peer <= 0) {
        state.SkipWithError("a conversion failed under valgrind");
        return;
    }
    double load[1] = {0};
    state.counters["instructions_m"] = ours / 1e6;
    state.counters["peer_instructions_m"] = peer / 1e6;
    state.counters["instructions_vs_peer"] = ours / peer;
    state.counters["load1"] = getloadavg(load, 1) == 1 ? load[0] : 0;
}
BENCHMARK(BM_SmallFileInstructions)->Args({5, 1})->Args({5, 0})->Args({1, 1})->Unit(benchmark::kSecond)->Iterations(1);

// The corpus of small files converted to `extension`, each file by us and by rsvg-convert
// (with `peerOptions`) in turn; the counters are sums over the files.
void compareCorpus(benchmark::State &state, const QString &extension, const QStringList &peerOptions)
{
    QTemporaryDir dir;
    const QStringList files = svgcorpus::write(dir.path(), int(state.range(0)));
    if (files.isEmpty()) {
        state.SkipWithError("cannot write the corpus");
        return;
    }
    std::vector<wholeprocess::CommandPair> pairs;
    for (const QString &input : files) {
        const QString ours = input.chopped(3) + "ours." + extension;
        const QString peer = input.chopped(3) + "peer." + extension;
        pairs.push_back({{program(), QStringLiteral("--export"), ours, input},
                         QStringList{QStringLiteral("rsvg-convert")} + peerOptions + QStringList{input, "-o", peer}});
    }
    wholeprocess::compareInterleaved(state, pairs);
    state.counters["files"] = double(files.size());
}

void BM_CorpusToPng(benchmark::State &state)
{
    compareCorpus(state, QStringLiteral("png"), {});
}
BENCHMARK(BM_CorpusToPng)->Arg(312)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_CorpusToPdf(benchmark::State &state)
{
    compareCorpus(state, QStringLiteral("pdf"), {QStringLiteral("-f"), QStringLiteral("pdf")});
}
BENCHMARK(BM_CorpusToPdf)->Arg(312)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}   // namespace
