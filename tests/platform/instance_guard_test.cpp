#include "platform/instance_guard.h"

#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A marker name of this test run, so parallel runs and a real saver do not meet.
std::string TestMarker()
{
    return "TarnikGuardTest" + std::to_string(CurrentProcessId());
}

TEST(InstanceGuardTest, MarkerExistsExactlyWhileHeld)
{
    const std::string name = TestMarker();
    EXPECT_FALSE(InstanceMarkerExists(name));
    {
        InstanceGuard first(name);
        EXPECT_TRUE(first.held());
        EXPECT_FALSE(first.otherInstanceRunning());
        EXPECT_TRUE(InstanceMarkerExists(name));

        InstanceGuard second(name);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.otherInstanceRunning());
    }
    EXPECT_FALSE(InstanceMarkerExists(name));
    InstanceGuard again(name);
    EXPECT_TRUE(again.held());
}

}  // namespace
