/*
 * Times the table-driven grammar parser on its own: tokenising and parsing about a megabyte of
 * repeated program text, and loading the embedded grammar tables. Both benchmarks skip with an
 * error when the TOLMOCGT data is not embedded.
 */
#include "language/engine/EmbeddedData.h"
#include "language/engine/GOLDParser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// About 1 MB of program text in the shape pupils write.
std::string ProgramText()
{
    const std::string lines = "POWTORZ 4 [NAPRZOD 100 PRAWO 90]\r\n"
                              "OTO KW :a NAPRZOD :a PRAWO 90 JUZ\r\n"
                              "PISZ 'ala' (1+2)*3\r\n";
    std::string text;
    text.reserve((1 << 20) + lines.size());
    // Only whole copies of the three lines are appended, so the text ends at or just past 1 << 20
    // bytes without a split line, and the reserve covers that overshoot.
    while (text.size() < (1 << 20))
        text += lines;
    return text;
}

void BM_TokeniseAndParseMegabyte(benchmark::State& state)
{
    const std::string_view table = FindEmbeddedData("TOLMOCGT");
    if (table.empty()) {
        state.SkipWithError("the grammar table is not built in");
        return;
    }
    const std::string text = ProgramText();
    for (auto _ : state) {
        TGOLDParser parser;
        // Tables are loaded inside the timed loop, so this time includes what BM_LoadTables
        // measures alone.
        if (!parser.LoadTables(table)) {
            state.SkipWithError("the grammar table does not load");
            return;
        }
        parser.SetSource(text);
        parser.SetTrimReductions(true);
        TParseResult result = prNone;
        // Each Parse call returns after one token or one reduction, so it is called again until
        // any other result; only prAccept means the whole text parsed.
        do
            result = parser.Parse();
        while (result == prTokenRead || result == prReduction);
        if (result != prAccept) {
            state.SkipWithError("the program text does not parse");
            return;
        }
        benchmark::DoNotOptimize(parser.CurrentReduction());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_LoadTables(benchmark::State& state)
{
    const std::string_view table = FindEmbeddedData("TOLMOCGT");
    if (table.empty()) {
        state.SkipWithError("the grammar table is not built in");
        return;
    }
    for (auto _ : state) {
        TGOLDParser parser;
        benchmark::DoNotOptimize(parser.LoadTables(table));
    }
}
} // namespace

BENCHMARK(BM_TokeniseAndParseMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTables)->Unit(benchmark::kMicrosecond);
