// "Sprawdź" and `tolmo check` on long programs: the build and then the warnings about every word
// the run would skip, which find each word's place in the text as written.
#include "hints/NameWarnings.h"
#include "language/builder/TolmoParser.h"
#include "model/TolmoProgram.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// A program in the shape pupils write, with Polish letters in texts (their places shift) and
// words from other Logos (NAPRZÓD, USTAWKOLOR), which are warned about.
std::string ProgramText(int lines)
{
    const char* const chunk[] = {
        "; kwadraty i spirale\r\n",
        "OTO KWADRAT :bok :kolor\r\n",
        "  USTAWKOLOR :kolor\r\n",
        "  POWT\xD3RZ 4 [NAPRZ\xD3" "D :bok PRAWO 90]\r\n",
        "JU\xAF\r\n",
        "OTO SPIRALA :n :kat\r\n",
        "  JE\xAF" "ELI :n > 0 [NP :n * 2 LEWO :kat SPIRALA :n - 1 :kat + 1] PRZECIWNIE [PISZ 'koniec']\r\n",
        "JUZ\r\n",
        "OTO SUMA :a :b WYNIK :a + :b JUZ\r\n",
        "KWADRAT 50 'czerwony'\r\n",
        "SPIRALA 20 (360 / 7) DZIEL 1\r\n",
        "PRZYPISZ \"lista [1 2 3 [4 5] 'g\xEA\x9Cl\xB9' :x]\r\n",
        "PISZ {SUMA {SUMA 1 2} 3 * 4} {LISTA.DLUGOSC :lista} 1,5 $FF 'za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1'\r\n",
        "POWTORZ 10 [JEZELI (:i RESZTA 2 = 0) I NIE :stop [PODNIES] [OPUSC] NP 5 + :i / 2]\r\n",
        "JEZELI 'ala' <> 'ola' [PISZ 'r\xF3\xBFne'] [PISZ 'te same']\r\n",
        "PISZ -(:x + 3) * -2 >= 7 LUB :y\r\n",
    };
    std::string text;
    int count = 0;
    for (int round = 0; count < lines; ++round)
    {
        for (const char* line : chunk)
        {
            // Every round defines and calls its own procedures, so lookups grow as in a long file.
            std::string l = line;
            for (const std::string name : {"KWADRAT", "SPIRALA", "SUMA"})
            {
                for (size_t at = l.find(name); at != std::string::npos; at = l.find(name, at + name.size()))
                    l.insert(at + name.size(), std::to_string(round));
            }
            text += l;
            if (++count == lines)
                break;
        }
    }
    return text;
}

void BM_CheckProgram(benchmark::State& state)
{
    const std::string text = ProgramText(static_cast<int>(state.range(0)));
    size_t warnings = 0;
    for (auto _ : state)
    {
        TTolmoParser parser;
        TTolmoProgram program;
        if (!parser.Parse(text, program, StandardPredefinedFunctions()))
        {
            state.SkipWithError(parser.Errors.Items(0)->Text.c_str());
            return;
        }
        warnings = FindNameWarnings(program, TKnownNames(), text).size();
        benchmark::DoNotOptimize(warnings);
    }
    state.counters["warnings"] = static_cast<double>(warnings);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CheckProgram)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
