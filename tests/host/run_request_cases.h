#pragma once
// The run-request tables: every system's rules and each system's own are checked the same way.

#include "host/run_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// How a request shows in a failure message.
inline std::string Describe(const RunRequest& request)
{
    struct {
        std::string operator()(const HelpRequest&) const { return "help"; }
        std::string operator()(const VersionRequest&) const { return "version"; }
        std::string operator()(const SettingsDialogRequest& r) const
        {
            return "settings dialog" + (r.owner ? " owned by " + std::to_string(*r.owner) : "");
        }
        std::string operator()(const PreviewRequest& r) const
        {
            return "preview of " + std::to_string(r.window) + " '" + r.problem + "'";
        }
        std::string operator()(const SaverRequest&) const { return "saver"; }
        std::string operator()(const HostedRequest& r) const
        {
            return "hosted in " + (r.window ? std::to_string(*r.window) : std::string("root"));
        }
        std::string operator()(const SnapshotRequest& r) const
        {
            return "snapshot to " + r.options.outputPath;
        }
        std::string operator()(const CommandLineError& e) const
        {
            return "error " + std::to_string(e.exitCode) + " '" + e.message + "'";
        }
    } describe;
    return std::visit(describe, request);
}

struct RequestCase {
    std::vector<std::string> arguments;
    const char* environmentWindow;  // XSCREENSAVER_WINDOW, null when unset
    RunRequest expected;
};

// The same message a window-id switch gets for a text that names no window.
inline CommandLineError NotAWindow(const std::string& source, const std::string& text)
{
    return CommandLineError{source + " '" + text + "' is not a window id (0x… or decimal)", 1};
}

// Reads each case's command line, with XSCREENSAVER_WINDOW as the case sets it and nothing else
// in the environment, and compares the request.
template <size_t N>
void ExpectRequests(const RequestCase (&cases)[N])
{
    for (const RequestCase& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments)
            line += "'" + argument + "' ";
        SCOPED_TRACE(line + "XSCREENSAVER_WINDOW=" +
                     (c.environmentWindow ? c.environmentWindow : "(unset)"));
        const char* window = c.environmentWindow;
        const EnvironmentLookup environment =
            [window](const char* name) -> std::optional<std::string> {
            if (window && std::string(name) == "XSCREENSAVER_WINDOW")
                return std::string(window);
            return std::nullopt;
        };
        const RunRequest request = RunRequestFor(c.arguments, environment);
        EXPECT_TRUE(request == c.expected)
            << "got " << Describe(request) << ", expected " << Describe(c.expected);
    }
}
