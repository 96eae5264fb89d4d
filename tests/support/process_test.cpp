// The shared helpers for running programs from tests.
#include "support/process.h"

#include <gtest/gtest.h>

namespace {

// Each case puts the absent tool somewhere else: first word with a redirect, middle of a pipeline,
// an absolute path. A command that runs fails the case.
TEST(RunCommand, AToolThatIsNotInstalledFailsByName)
{
    const struct {
        const char* command;
        const char* missing;
    } cases[] = {
        {"tarnik-no-such-tool -window root 2>/dev/null", "tarnik-no-such-tool"},
        {"echo 1 | tarnik-no-such-filter | head -n 1", "tarnik-no-such-filter"},
        {"/opt/tarnik/absent --version", "/opt/tarnik/absent"},
    };
    for (const auto& c : cases) {
        try {
            RunCommand(c.command);
            ADD_FAILURE() << c.command << " ran";
        } catch (const MissingToolError& error) {
            // The message must quote the missing name itself, e.g. 'tarnik-no-such-filter', not
            // just the whole command.
            EXPECT_NE(std::string(error.what()).find(std::string("'") + c.missing + "'"),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(ChildProcess, AProgramThatIsNotThereFailsByName)
{
    EXPECT_THROW(ChildProcess("/opt/tarnik/absent", {}), MissingToolError);
    // After the constructor throws for a missing program, an installed one still starts and its
    // output is captured.
    ChildProcess echo("/bin/echo", {"seen"});
    ASSERT_TRUE(echo.waitForExit(5000));
    EXPECT_EQ(echo.standardOutput(), "seen\n");
}

TEST(RunCommand, InstalledToolsRunAndTheirOutputComesBack)
{
    // printf writes "a\nb\n" and tail keeps "b\n", so output passes through the pipe.
    EXPECT_EQ(RunCommand("printf 'a\\nb\\n' | tail -n 1"), "b\n");
}

}  // namespace
