// The instance marker between processes on POSIX: a holder killed outright, programs started
// while it is held.
#include "platform/file_system.h"
#include "platform/instance_guard.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

std::string TestMarker()
{
    return "TarnikGuardTest" + std::to_string(CurrentProcessId());
}

bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A saver killed outright must not leave a marker that keeps every later saver away.
TEST(InstanceGuardTest, MarkerVanishesWhenTheHolderIsKilled)
{
    const std::string name = TestMarker() + "k";
    ForkedChild holder([&] {
        InstanceGuard guard(name);
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });
    ASSERT_TRUE(WaitFor([&] { return InstanceMarkerExists(name); }));
    InstanceGuard blocked(name);
    EXPECT_TRUE(blocked.otherInstanceRunning());

    holder.kill();
    EXPECT_TRUE(WaitFor([&] { return !InstanceMarkerExists(name); }));
    InstanceGuard next(name);
    EXPECT_TRUE(next.held());
}

// The marker must not leak into programs the saver starts, or they would keep it alive.
TEST(InstanceGuardTest, ChildProcessesDoNotInheritTheMarker)
{
    const std::string name = TestMarker() + "e";
    std::optional<ChildProcess> sleeper;
    {
        InstanceGuard guard(name);
        ASSERT_TRUE(guard.held());
        sleeper.emplace("/bin/sleep", std::vector<std::string>{"5"});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(InstanceMarkerExists(name));
}

}  // namespace
