// SVG export of the big page (bench/big_page.h) against Inkscape's plain-SVG export of the
// same drawing, as whole processes, interleaved iteration by iteration.
//
// BM_SvgToSvgProcess/<paths>: the SVG file read and written as SVG: the user's own command
// `vekanto --export OUT IN` (import, then the export the File menu runs) against `inkscape
// --export-plain-svg`, with wall and CPU time and peak memory of each (whole_process.h),
// the machine's load, and both files' sizes ("bytes_vs_peer": ours over Inkscape's).
// Inkscape is not a CI dependency: `tools/setup.sh bench` installs it; without it the
// benchmark says so and skips.
#include "bench/big_page.h"
#include "bench/whole_process.h"
#include "platform/foundation/file_writing.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

void BM_SvgToSvgProcess(benchmark::State &state)
{
    const QString inkscape = QStandardPaths::findExecutable(QStringLiteral("inkscape"));
    if (inkscape.isEmpty()) {
        state.SkipWithError("inkscape is not installed (tools/setup.sh bench)");
        return;
    }
    QTemporaryDir dir;
    const QString svgPath = dir.filePath("page.svg"), oursPath = dir.filePath("ours.svg"),
                  peerPath = dir.filePath("peer.svg");
    if (!writeWholeFile(svgPath, bigpage::svg(int(state.range(0))))) {
        state.SkipWithError("cannot write the SVG file");
        return;
    }
    if (!wholeprocess::compareInterleaved(state, wholeprocess::vekantoExport(svgPath, oursPath),
                                          {inkscape, "--export-plain-svg", "--export-filename=" + peerPath, svgPath}))
        return;
    state.counters["bytes"] = double(QFile(oursPath).size());
    state.counters["peer_bytes"] = double(QFile(peerPath).size());
    state.counters["bytes_vs_peer"] = double(QFile(oursPath).size()) / double(QFile(peerPath).size());
}
BENCHMARK(BM_SvgToSvgProcess)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}   // namespace
