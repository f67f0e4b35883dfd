/*
 * Checks the key rule for embedded data names, which upper-cases them and turns dots into
 * underscores, and that an unknown name finds nothing.
 */
#include "language/engine/EmbeddedData.h"

#include <gtest/gtest.h>

TEST(EmbeddedData, NameRuleUpperCasesAndReplacesDots)
{
    EXPECT_EQ(EmbeddedDataKey("tolmo.cgt"), "TOLMO_CGT");
    EXPECT_EQ(EmbeddedDataKey("TolmoCgt"), "TOLMOCGT");
    EXPECT_TRUE(FindEmbeddedData("nie.ma.takiego").empty());
}
