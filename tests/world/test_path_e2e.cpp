// A packed game whose instances follow a path: one set on it by actions (the speed added through the
// action's relative option) that stops at the end, one started in code where it stands that turns
// round at each end. They report where they are after each step and when an end is reached.
#include "Test_Support.h"

#include <gtest/gtest.h>

TEST(PathE2E, InstancesFollowAPathAndReportItsEnds) {
    zvtest::Game game(zvtest::SourceDir() / "tests/world/fixtures/path_follow");
    ASSERT_TRUE(game.Built());
    zvtest::ShellResult r = game.Play("ZV_MAX_FRAMES=6");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "walker 150,100 at 0.25\n"
                        "pacer 50,300 speed 50\n"
                        "walker 200,100 at 0.50\n"
                        "pacer 100,300 speed 50\n"
                        "walker 200,150 at 0.75\n"
                        "pacer 100,350 speed 50\n"
                        // Both reach the far end in the same motion phase, before the end step.
                        "walker end of path, following -1\n"
                        "pacer turns\n"
                        "walker 200,200 at 1\n"
                        "pacer 100,400 speed -50\n"
                        "walker 200,200 at 1\n"
                        "pacer 100,350 speed -50\n"
                        "walker 200,200 at 1\n"
                        "pacer 100,300 speed -50\n");
}
