/*
 * Checks that a command's stamps are accepted unless they fall below its last recorded one, with
 * calls made in sequence because each answer depends on those before.
 */
#include "net/StampFilter.h"

#include <gtest/gtest.h>

namespace {

using Solvane::Net::StampFilter;

TEST(StampFilter, AcceptsRisingAndEqualStampsPerCommand) {
    struct Step {
        std::int32_t cmd, stamp;
        bool accepted;
    };
    StampFilter filter;
    // Command 1 reaches 7, so 6 fails and 7 passes again. Stamp 0 passes without replacing 7, so
    // -4 still fails.
    for (Step step : {Step{1, 5, true}, Step{1, 7, true}, Step{1, 6, false}, Step{1, 7, true},
                      Step{2, 3, true}, Step{1, 0, true}, Step{1, -4, false}, Step{3, -4, true},
                      Step{3, -5, false}, Step{3, -3, true}}) {
        EXPECT_EQ(filter.Accept(step.cmd, step.stamp), step.accepted)
            << "cmd " << step.cmd << " stamp " << step.stamp;
    }
    EXPECT_EQ(filter.Recorded(1), 7);
    EXPECT_EQ(filter.Recorded(2), 3);
    EXPECT_EQ(filter.Recorded(3), -3);
}

TEST(StampFilter, StampZeroIsNeverRecordedAndClearForgets) {
    StampFilter filter;
    EXPECT_TRUE(filter.Accept(9, 0));
    EXPECT_EQ(filter.Size(), 0u);
    EXPECT_TRUE(filter.Accept(9, 10));
    filter.Clear();
    EXPECT_TRUE(filter.Accept(9, 1));
    EXPECT_EQ(filter.Recorded(9), 1);
}

}  // namespace
