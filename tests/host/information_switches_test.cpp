// --help and --version: new switches that print and end, while every other argument keeps its
// meaning as a run-mode switch.
#include "host/information_switches.h"

#include "support/process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InformationSwitches, TheProgramPrintsAndEndsWithZeroWithoutADisplay)
{
    const struct {
        const char* argument;
        const char* printed;
    } cases[] = {
        {"--help", "/p WINDOW"},
        {"--version", "tarnik-saver 1.3\n"},
    };
    for (const auto& c : cases) {
        ChildProcess program(SaverExecutable(), {c.argument},
                             {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
        ASSERT_TRUE(program.waitForExit(10000)) << c.argument;
        EXPECT_EQ(program.exitCode(), 0) << c.argument << program.standardError();
        // Windows' C runtime ends the lines it prints with CR LF.
        std::string printed = program.standardOutput();
        std::erase(printed, '\r');
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.argument << ": " << printed;
        EXPECT_EQ(program.standardError(), "") << c.argument;
    }
}

}  // namespace
