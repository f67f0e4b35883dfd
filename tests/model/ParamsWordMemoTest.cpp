/*
 * Checks that the cached lookup IndexOfWord(word, memo) always returns the same index as the
 * uncached IndexOfWord(word). One memo is carried through a scripted sequence of steps that switch
 * between two lists and several words. Before its lookup, each step can add, replace, drop or
 * reorder names, so a memo that kept a stale slot would give a different answer from the search.
 * Words begin with a quote while the stored names begin with a colon.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoParams.h"

namespace
{

// SetValue appends a new name at the end but keeps an existing name in its slot, so calling Set
// again changes only the value.
void Set(TTolmoParamsList& list, const std::string& name, int32_t value)
{
    list.SetValue(name, std::make_unique<TTolmoObjectInteger>(value));
}

} // namespace

// The remembered slot must give what the search gives after every change of names, for another
// list and for another word, or an assignment would write into the wrong variable.
TEST(ParamsWordMemo, AgreesWithTheSearchThroughChangesOfNames)
{
    TTolmoParamsList first;
    TTolmoParamsList second;
    Set(first, ":a", 1);
    Set(first, ":b", 2);
    Set(second, ":b", 3);
    // One memo serves every step, so anything it remembers from the previous list or word is
    // carried into the next lookup.
    TTolmoParamsList::TWordMemo memo;

    struct TStep
    {
        const char* Label;
        TTolmoParamsList* List;
        std::string Word;
        std::function<void()> Change;
    };
    const std::vector<TStep> steps = {
        {"found", &first, "\"b", nullptr},
        {"found again", &first, "\"b", nullptr},
        {"another word in the same list", &first, "\"a", nullptr},
        {"another list, where the word stands elsewhere", &second, "\"b", nullptr},
        {"absent word", &second, "\"a", nullptr},
        {"the absent word added", &second, "\"a", [&] { Set(second, ":a", 4); }},
        {"a value replaced keeps the place", &second, "\"a", [&] { Set(second, ":a", 5); }},
        {"slots dropped", &second, "\"a", [&] { second.TruncateForReuse(1); }},
        {"the list cleared and refilled in another order", &first, "\"a",
         [&] {
             first.Clear();
             Set(first, ":b", 6);
             Set(first, ":a", 7);
         }},
        {"the quote alone", &first, "\"", nullptr},
        {"an empty word", &first, "", nullptr},
        {"a name without its colon is not the variable", &first, "\"c", [&] { Set(first, "xc", 8); }},
    };
    for (const TStep& step : steps)
    {
        SCOPED_TRACE(step.Label);
        // The change is made before the lookup, so the memo has to notice it and must not reuse
        // the slot it found earlier.
        if (step.Change)
            step.Change();
        EXPECT_EQ(step.List->IndexOfWord(step.Word, memo), step.List->IndexOfWord(step.Word));
    }
}
