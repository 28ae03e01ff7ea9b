// Timing of writing and reading a document dictionary in the text and XML property-list forms;
// each should grow linearly with the number of object dictionaries (10,000 make ~10 MB).
#include "platform/foundation/c_locale.h"
#include "platform/foundation/plist_text_format.h"
#include "platform/foundation/plist_xml_format.h"

#include "bench/sample_document.h"

#include <benchmark/benchmark.h>

namespace {

// One drawing object's dictionary: ~15 keys of strings, numbers and data, about 1 KB as text.
PropertyList objectDictionary(int i)
{
    PropertyList o;
    // Every third object, with i = 0, 3, 6 and so on, is a text object and the rest are paths; for
    // example, i = 4 gives a path and i = 6 gives text.
    o.insert("class", i % 3 ? "VekObjPath" : "VekObjText");
    // The x cycles through 0 to 499 while the y follows i, so no two objects in a sample share a
    // rectangle.
    o.insert("bounds", PropertyList::fromRect({float(i % 500), float(i), 120.5f, 80.25f}));
    o.insert("repeatType", PropertyList::fromInt(0));
    o.insert("repeatStart", PropertyList::fromInt(1));
    o.insert("repeatEnd", PropertyList::fromInt(0));
    o.insert("note", QStringLiteral("Object number %1, with a note of some length: Zoë").arg(i));
    // Ten consecutive objects share one group: i = 0 to 9 give g0, and i = 10 to 19 give g1.
    o.insert("groupID", QStringLiteral("g%1").arg(i / 10));
    o.insert("groupWithNext", "NO");
    o.insert("simpleClip", "YES");
    o.insert("fill", "YES");
    o.insert("fillRule", PropertyList::fromInt(1));
    o.insert("fillAlpha", PropertyList::fromFloat(0.75f));
    o.insert("fillColor", formatC("%f,%f,%f,%f,%f", 0.1, 0.2, 0.3, 0.0, 1.0));
    o.insert("rotation", formatFixed(i % 360, 2));
    // The bytes come from i and their position, masked to one byte; for example, i = 1 and b = 2
    // give 31 + 14 = 45. Each object's data therefore differs from its neighbours'.
    QByteArray path(320, '\0');
    for (int b = 0; b < path.size(); ++b)
        path[b] = char((i * 31 + b * 7) & 0xff);
    o.insert("path", PropertyList::fromData(path));
    return o;
}

void BM_TextWrite(benchmark::State &state)
{
    // The document is built once, outside the timed loop, so only the writing is measured.
    const PropertyList doc = sampleDocument(int(state.range(0)), objectDictionary);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = textPropertyListData(doc);
        // Every iteration writes the same document, so the size of the last one stands for all of
        // them in the byte rate.
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetComplexityN(state.range(0));
}

void BM_TextRead(benchmark::State &state)
{
    // The text is produced before timing starts, so each iteration measures parsing alone.
    const QByteArray text = textPropertyListData(sampleDocument(int(state.range(0)), objectDictionary));
    for (auto _ : state)
        benchmark::DoNotOptimize(propertyListFromText(text));
    state.SetBytesProcessed(state.iterations() * text.size());
    state.SetComplexityN(state.range(0));
}

void BM_XmlWrite(benchmark::State &state)
{
    const PropertyList doc = sampleDocument(int(state.range(0)), objectDictionary);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray xml = xmlPropertyListData(doc);
        bytes = xml.size();
        benchmark::DoNotOptimize(xml.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetComplexityN(state.range(0));
}

void BM_XmlRead(benchmark::State &state)
{
    // The XML is prepared untimed, like the text above, so only reading it is measured.
    const QByteArray xml = xmlPropertyListData(sampleDocument(int(state.range(0)), objectDictionary));
    for (auto _ : state)
        benchmark::DoNotOptimize(propertyListFromXml(xml));
    state.SetBytesProcessed(state.iterations() * xml.size());
    state.SetComplexityN(state.range(0));
}

}   // namespace

// Each size from 1250 to 10000 objects is run, and Complexity(oN) fits the times to linear growth
// in the object count.
BENCHMARK(BM_TextWrite)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextRead)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlWrite)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlRead)->RangeMultiplier(2)->Range(1250, 10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
