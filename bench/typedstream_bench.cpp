// Timing of archiving and unarchiving a document dictionary as a typedstream; both should
// grow linearly with the number of object dictionaries (10,000 make ~10 MB).
#include "platform/color/color.h"
#include "platform/foundation/archiving.h"
#include "platform/geometry/bezier_path.h"

#include "bench/sample_document.h"

#include <benchmark/benchmark.h>

namespace {

// One drawing object's dictionary as documents hold it: strings, numbers, a rect, an
// archived colour and an archived path of 30 elements, about 1 KB archived.
PropertyList objectDictionary(int i)
{
    // Starts the path with a move, then 29 curves, so each path holds 30 elements; the start point
    // varies with i so objects differ.
    BezierPath path;
    path.moveToPoint({float(i % 500), float(i)});
    for (int e = 0; e < 29; ++e)
        path.curveToPoint({float(e) + 0.5f, float(i) + 1.25f}, {float(e) + 0.1f, 2.2f}, {float(e) + 0.3f, 3.3f});
    PropertyList o;
    // Only a nonzero i % 3 names the path class, so i = 0, 3, 6 and so on are text objects.
    o.insert("class", i % 3 ? "VekObjPath" : "VekObjText");
    o.insert("bounds", PropertyList::fromRect({float(i % 500), float(i), 120.5f, 80.25f}));
    o.insert("repeatType", PropertyList::fromInt(0));
    o.insert("repeatStart", PropertyList::fromInt(1));
    // The note carries a non-ASCII character, so string archiving is not all ASCII.
    o.insert("note", QStringLiteral("Object number %1, with a note of some length: Zoë").arg(i));
    // Ten consecutive objects share a group: i = 0 to 9 give g0, i = 10 to 19 give g1.
    o.insert("groupID", QStringLiteral("g%1").arg(i / 10));
    o.insert("simpleClip", "YES");
    o.insert("fillAlpha", PropertyList::fromFloat(0.75f));
    o.insert("gradCenter", PropertyList::fromPoint({0.5f, 0.25f}));
    // The blue component steps in sevenths with i; for example, i = 10 gives 3/7.
    o.insert("fillColor",
             PropertyList::fromData(
                 *archivedDataWithRootObject(Color::colorWithCalibratedRed(0.1f, 0.2f, float(i % 7) / 7, 1)).value));
    // The path is archived on its own and stored as data, so each dictionary holds an archive
    // within the archive.
    o.insert("path", PropertyList::fromData(*archivedDataWithRootObject(path).value));
    return o;
}

void BM_TypedStreamEncode(benchmark::State &state)
{
    // The document is built before the loop, so only archiving is timed.
    const PropertyList doc = sampleDocument(int(state.range(0)), objectDictionary);
    qsizetype bytes = 0;
    for (auto _ : state) {
        auto data = archivedDataWithRootObject(doc);
        // Only the last archive's size is kept and stands for every iteration in the byte count.
        bytes = data.value->size();
        benchmark::DoNotOptimize(data.value->constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetComplexityN(state.range(0));
}

void BM_TypedStreamDecode(benchmark::State &state)
{
    // Archived once before timing, so the loop times only unarchiving of the same bytes.
    const QByteArray data = *archivedDataWithRootObject(sampleDocument(int(state.range(0)), objectDictionary)).value;
    for (auto _ : state) {
        auto doc = unarchivePropertyListWithData(data);
        if (!doc)
            state.SkipWithError(qPrintable(doc.error));
        benchmark::DoNotOptimize(doc.value->count());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    state.SetComplexityN(state.range(0));
}

}   // namespace

// A multiplier of 4 from 625 to 10000 runs 625, 2500 and 10000 objects.
BENCHMARK(BM_TypedStreamEncode)
    ->RangeMultiplier(4)
    ->Range(625, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedStreamDecode)
    ->RangeMultiplier(4)
    ->Range(625, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
