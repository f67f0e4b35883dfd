#include "hints/OriginalPositions.h"

#include "text/Encoding.h"
#include "text/PolishText.h"

#include <gtest/gtest.h>

// Every position of the prepared text falls on the character whose code covers it, found with
// one map for the whole text; past the end the positions go on one for one.
TEST(OriginalPositions, EachPreparedPositionFallsOnItsCharacter)
{
    const std::string original =
        Utf8ToCp1250("PISZ 'źdźbło' NAPRZÓD\r\n; Ala's żółw\r\nPISZ 'ą' [koniec] 'gęś'\r\n");
    const TOriginalPositions positions(original);
    int prepared = 1;
    for (size_t i = 0; i < original.size(); ++i)
    {
        const int next = static_cast<int>(PrepareSourceText(original.substr(0, i + 1)).size()) + 1;
        for (int p = prepared; p < next; ++p)
        {
            EXPECT_EQ(positions(p), static_cast<int>(i) + 1) << p;
            EXPECT_EQ(OriginalPosition(original, p), static_cast<int>(i) + 1) << p;
        }
        prepared = next;
    }
    EXPECT_EQ(positions(prepared), static_cast<int>(original.size()) + 1);
    EXPECT_EQ(positions(prepared + 5), static_cast<int>(original.size()) + 6);
    EXPECT_EQ(TOriginalPositions("NP 10")(3), 3);
}
