// Saving and reading whole documents of path objects in both stored forms (the archive and
// the text form), against librsvg loading the same drawing as SVG, interleaved iteration by
// iteration in this process, with the machine's load beside them. The documents are the big
// page's shapes (semi-transparent fills, strokes, some crossing the page's edge).
//
// BM_DocumentSave/<objects>/<form> and BM_DocumentRead/<objects>/<form>: documents of
// 1,000, 10,000, 50,000 and 100,000 paths; form 0 is the archive, 1 the text form.
// "ms" and "cpu_ms" are ours per iteration (wall, and the CPU time of all threads),
// "peer_ms" and "peer_cpu_ms" librsvg's; "time_vs_peer" and "cpu_vs_peer" ours over the
// peer's (below 1: ours is faster). "ns_per_object" and "growth" (the time per object over
// that of the 1,000-object document of the same form and direction) show how the time grows:
// growth stays near 1 when it is linear. "bytes" is the document's size, "svg_bytes" that of
// the same drawing as SVG.
// librsvg's GLib headers name a member "signals": they come before Qt defines that word.
#include "bench/librsvg_peer.h"

#include "bench/path_document.h"
#include "document/vek_document.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QHash>

namespace {

double seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

struct Times {
    double wall = 0, cpu = 0;   // seconds
    Times &operator+=(const Times &t)
    {
        wall += t.wall;
        cpu += t.cpu;
        return *this;
    }
};

// The wall and CPU time of `work`; a wall time below 0 when it failed.
template <typename Work> Times timed(Work work)
{
    const double cpuBefore = librsvg::processCpuMs();
    QElapsedTimer timer;
    timer.start();
    const bool ok = work();
    const Times t{seconds(timer), (librsvg::processCpuMs() - cpuBefore) / 1e3};
    return ok ? t : Times{-1, 0};
}

// Ours timed against librsvg, alternately; the counters described at the top.
template <typename Ours> void run(benchmark::State &state, const char *direction, qsizetype bytes, Ours ours)
{
    const int count = int(state.range(0));
    const QByteArray svg = svgOfDocument(count);
    Times ourTotal, theirTotal;
    double load = 0;
    for (auto _ : state) {
        const Times mine = timed(ours);
        const Times theirs = timed([&] { return librsvg::Handle(svg).ok(); });
        if (mine.wall < 0 || theirs.wall < 0) {
            state.SkipWithError(mine.wall < 0 ? "the document did not save or read" : "librsvg failed");
            return;
        }
        state.SetIterationTime(mine.wall);
        ourTotal += mine;
        theirTotal += theirs;
        load += librsvg::machineLoad();
    }
    const double n = double(state.iterations());
    const double perIteration = ourTotal.wall / n;
    const double perObject = perIteration * 1e9 / count;
    // The 1,000-object run comes first; the last of its runs (the measured one) is the base.
    static QHash<QString, double> firstPerObject;
    const QString key = QStringLiteral("%1/%2").arg(QLatin1String(direction)).arg(state.range(1));
    if (count == 1000 || !firstPerObject.contains(key))
        firstPerObject.insert(key, perObject);
    state.counters["ms"] = perIteration * 1e3;
    state.counters["cpu_ms"] = ourTotal.cpu / n * 1e3;
    state.counters["peer_ms"] = theirTotal.wall / n * 1e3;
    state.counters["peer_cpu_ms"] = theirTotal.cpu / n * 1e3;
    state.counters["time_vs_peer"] = ourTotal.wall / theirTotal.wall;
    state.counters["cpu_vs_peer"] = ourTotal.cpu / theirTotal.cpu;
    state.counters["ns_per_object"] = perObject;
    state.counters["growth"] = perObject / firstPerObject.value(key);
    state.counters["bytes"] = double(bytes);
    state.counters["svg_bytes"] = double(svg.size());
    state.counters["load1"] = load / n;
}

void BM_DocumentSave(benchmark::State &state)
{
    const auto doc = documentOf(int(state.range(0)));
    const bool textForm = state.range(1) != 0;
    const qsizetype bytes = doc->dataOfDocument(textForm).size();
    run(state, "save", bytes, [&] { return !doc->dataOfDocument(textForm).isEmpty(); });
}

void BM_DocumentRead(benchmark::State &state)
{
    const auto count = size_t(state.range(0));
    const QByteArray data = documentOf(int(count))->dataOfDocument(state.range(1) != 0);
    // A read that left objects out would be timed for less work: it counts as failed.
    run(state, "read", data.size(), [&] {
        VekDocument doc;
        return doc.readFromData(data, nullptr) && doc.objects().size() == count;
    });
}

void sizesAndForms(benchmark::internal::Benchmark *b)
{
    for (int form : {0, 1})
        for (int n : {1000, 10000, 50000, 100000})
            b->Args({n, form});
    b->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5);
}

BENCHMARK(BM_DocumentSave)->Apply(sizesAndForms);
BENCHMARK(BM_DocumentRead)->Apply(sizesAndForms);

}   // namespace
