// The X11 desktop's hosts: xscreensaver and the lockers that follow its convention start a saver
// with --root, or hand it their window as --window-id or XSCREENSAVER_WINDOW, hex or decimal.

#include "host/platform_run_modes.h"

#include "host/window_id.h"

#include <cstdlib>

namespace {

bool IsOption(const std::string& argument, const char* name)
{
    const std::string upper = AsciiUpper(argument);
    return upper == AsciiUpper(std::string("-") + name) ||
           upper == AsciiUpper(std::string("--") + name);
}

// A host's window, named by `source` (the switch or the environment variable).
RunRequest Hosted(const std::string& source, const std::string& text)
{
    const WindowIdReading reading = ReadWindowId(text, WindowIdNotation::DecimalOrHex);
    if (reading.verdict != WindowIdReading::Verdict::Window)
        return CommandLineError{source + " '" + text + "' is not a window id (0x… or decimal)"};
    return HostedRequest{reading.id};
}

std::string EnvironmentWindow(const EnvironmentLookup& environment)
{
    return environment("XSCREENSAVER_WINDOW").value_or(std::string());
}

}  // namespace

EnvironmentLookup ProcessEnvironment()
{
    return [](const char* name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name))
            return std::string(value);
        return std::nullopt;
    };
}

// X11 resource ids have 29 significant bits; the top three are always zero.
std::uintptr_t LargestWindowId()
{
    return 0x1fffffff;
}

// An empty command line with XSCREENSAVER_WINDOW set is a host's start, not a request for the
// settings dialog.
std::optional<RunRequest> HostStartBeforeSwitches(const std::vector<std::string>& arguments,
                                                  const EnvironmentLookup& environment)
{
    const std::string window = EnvironmentWindow(environment);
    if ((arguments.empty() || arguments.front().empty()) && !window.empty())
        return Hosted("XSCREENSAVER_WINDOW", window);
    return std::nullopt;
}

// --window-id ID (or -window-id) first, then XSCREENSAVER_WINDOW, then --root (or -root) for the
// root window.
std::optional<RunRequest> HostStartAfterSwitches(const std::vector<std::string>& arguments,
                                                 const EnvironmentLookup& environment)
{
    bool root = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (IsOption(arguments[i], "window-id")) {
            if (i + 1 >= arguments.size())
                return CommandLineError{arguments[i] + " needs a window id"};
            return Hosted(arguments[i], arguments[i + 1]);
        }
        root = root || IsOption(arguments[i], "root");
    }
    const std::string window = EnvironmentWindow(environment);
    if (!window.empty())
        return Hosted("XSCREENSAVER_WINDOW", window);
    if (root)
        return HostedRequest{};
    return std::nullopt;
}

// No X11 host owns the dialog: the number after /c: is ignored, as it always was.
std::optional<std::uintptr_t> DialogOwnerFrom(const std::string&)
{
    return std::nullopt;
}

// The preview's window is the second argument; /p:ID carries none.
std::string PreviewWindowText(const std::vector<std::string>& arguments)
{
    return arguments.size() > 1 ? arguments[1] : std::string();
}
