// Program bytes as a file holds them: decoding, text preparation, every token, and the build.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "language/builder/TolmoParser.h"
#include "language/engine/EmbeddedData.h"
#include "language/engine/GOLDParser.h"
#include "model/TolmoProgram.h"
#include "text/PolishText.h"
#include "text/ProgramFile.h"

namespace {

// A token stream that never reaches its end would be a hang; no real program has this many.
constexpr int kMaxTokens = 1 << 20;

void ReadAllTokens(const std::string& text)
{
    static TGOLDParser engine;
    static const bool loaded = engine.LoadTables(FindEmbeddedData("TOLMOCGT"));
    if (!loaded)
        __builtin_trap();
    engine.SetSource(PrepareSourceText(text));
    for (int i = 0; i < kMaxTokens; ++i)
    {
        const std::unique_ptr<TToken> token = engine.ReadToken();
        const TSymbolKind kind = token->Symbol->Kind;
        if (kind == skCommentLine)
            engine.SkipRestOfLine();
        if (kind == skError || kind == skEnd)
            return;
    }
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TProgramFileText file = DecodeProgramBytes(bytes);
    const std::string text = ProgramTextForBuilder(file.Lines);
    ReadAllTokens(text);

    TTolmoParser parser;
    TTolmoProgram program;
    const bool built = parser.Parse(text, program, StandardPredefinedFunctions());
    // A build either succeeds without errors or fails with exactly one.
    if (parser.Errors.Count() != (built ? 0 : 1))
        __builtin_trap();
    return 0;
}
