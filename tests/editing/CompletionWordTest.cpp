#include "editing/CompletionEntries.h"
#include "text/Encoding.h"

#include <gtest/gtest.h>

namespace
{

TEST(CompletionEntries, ATypedWordIsWholeWhenItFoldsToTheEntrysName)
{
    const struct
    {
        const char* Typed;
        const char* Entry;
        bool Whole;
    } cases[] = {
        {"czerwony", "czerwony", true},
        {"CZERWONY", "czerwony", true},   // case does not matter
        {"zolty", "żółty", true},         // nor Polish letters typed as their Latin base
        {"ŻÓŁTY", "żółty", true},
        {"czerwon", "czerwony", false},   // a beginning still wants the entry
        {"czerwonyy", "czerwony", false},
        {"", "czerwony", false},          // nothing typed: Enter chooses
        {"ceg", "CEGLA", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompletionWordIsWhole(Utf8ToCp1250(c.Typed), Utf8ToCp1250(c.Entry)), c.Whole)
            << c.Typed << " / " << c.Entry;
}

} // namespace
