#include "host/run_mode.h"

#include "host/platform_run_modes.h"
#include "host/snapshot_options.h"
#include "host/window_id.h"
#include "platform/foreign_window.h"

#include <algorithm>

namespace {

// The preview's window from the upper-cased second argument. A text that is no integer fails as
// a failed integer conversion does, naming the text; an integer that no window can have fails as
// a window that does not exist.
PreviewRequest Preview(const std::string& text)
{
    const WindowIdReading reading = ReadWindowId(text, WindowIdNotation::Decimal);
    switch (reading.verdict) {
    case WindowIdReading::Verdict::Window:
        return {reading.id, {}};
    case WindowIdReading::Verdict::NoWindow:
        return {reading.id, MissingWindowMessage(reading.id, "preview")};
    case WindowIdReading::Verdict::NotANumber:
        break;
    }
    return {0, "'" + text + "' is not a valid integer value"};
}

RunRequest Snapshot(const std::vector<std::string>& arguments)
{
    auto parsed = ParseSnapshotOptions(arguments);
    if (auto* error = std::get_if<std::string>(&parsed))
        return CommandLineError{"snapshot: " + *error, 2};
    return SnapshotRequest{std::move(std::get<SnapshotOptions>(parsed))};
}

}  // namespace

std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

RunMode RunModeFor(const std::string& firstArgument)
{
    const std::string first = AsciiUpper(firstArgument);
    const std::string two = first.substr(0, 2);
    RunMode mode = RunMode::Saver;
    if (two == "/P" || two == "-P" || first.starts_with('P'))
        mode = RunMode::Preview;
    // The configuration tests run after the preview tests and win; no argument passes both.
    if (two == "/C" || two == "-C" || first.starts_with('C') || first.empty())
        mode = RunMode::Config;
    return mode;
}

RunRequest RunRequestFor(const std::vector<std::string>& arguments,
                         const EnvironmentLookup& environment)
{
    const std::string first = arguments.empty() ? std::string() : arguments.front();
    if (first == "--help")
        return HelpRequest{};
    if (first == "--version")
        return VersionRequest{};
    if (std::optional<RunRequest> host = HostStartBeforeSwitches(arguments, environment))
        return *std::move(host);
    switch (RunModeFor(first)) {
    case RunMode::Config:
        return SettingsDialogRequest{DialogOwnerFrom(first)};
    case RunMode::Preview:
        return Preview(AsciiUpper(PreviewWindowText(arguments)));
    case RunMode::Saver:
        break;
    }
    if (std::find(arguments.begin(), arguments.end(), "--snapshot") != arguments.end())
        return Snapshot(arguments);
    const std::string two = AsciiUpper(first).substr(0, 2);
    if (two == "/S" || two == "-S")
        return SaverRequest{};
    if (std::optional<RunRequest> host = HostStartAfterSwitches(arguments, environment))
        return *std::move(host);
    return SaverRequest{};
}
