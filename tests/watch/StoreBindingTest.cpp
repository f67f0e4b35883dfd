/*
 * Checks that TStoreBinding calls the refresh callback on each Attach, passes on changes only from
 * the store it is bound to, and clears OnChange on any store it leaves, whether it rebinds, binds
 * nothing or is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "watch/StoreBinding.h"
#include "WatchTestSupport.h"

namespace
{

TEST(StoreBinding, FollowsTheBoundStoreOnly)
{
    TTolmoBreakpoints first;
    TTolmoBreakpoints second;
    TTestMark mark(3);
    int changes = 0;
    int refreshes = 0;
    {
        TStoreBinding<TTolmoBreakpoints> binding;
        binding.Attach(&first, [&] { ++changes; }, [&] { ++refreshes; });
        EXPECT_EQ(refreshes, 1);
        first.Add(std::make_unique<TTolmoBreakpointsItem>(&mark));
        EXPECT_EQ(changes, 1);

        binding.Attach(&second, [&] { ++changes; }, [&] { ++refreshes; });
        EXPECT_EQ(refreshes, 2);
        EXPECT_FALSE(first.OnChange);
        // first is no longer bound, so only second.Changed() counts and changes goes from 1 to 2.
        first.Changed();
        second.Changed();
        EXPECT_EQ(changes, 2);

        binding.Attach(nullptr, nullptr, [&] { ++refreshes; });
        EXPECT_EQ(refreshes, 3);
        EXPECT_FALSE(second.OnChange);
        EXPECT_EQ(binding.Store(), nullptr);

        binding.Attach(&second, [&] { ++changes; }, nullptr);
    }
    // A panel that went away is no longer called.
    EXPECT_FALSE(second.OnChange);
}

} // namespace
