#pragma once
// How the executable was started: the command line (and, for a host's window, the environment)
// read once into one request, which the program's entry then carries out.

#include "saver/snapshot.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The three modes the Windows switches choose between.
enum class RunMode { Saver = 0, Preview = 1, Config = 2 };

// Upper-cases ASCII letters only; other bytes (UTF-8 included) stay as they are.
std::string AsciiUpper(std::string text);

// The run mode for the first command-line argument (empty when there is none), by the Windows
// rules. Only its first one or two characters count: /P, -P or P preview; /C, -C, C or nothing
// configures; all else saves.
RunMode RunModeFor(const std::string& firstArgument);

// --help and --version: print and end, with no display and no Qt.
struct HelpRequest {
    bool operator==(const HelpRequest&) const = default;
};
struct VersionRequest {
    bool operator==(const VersionRequest&) const = default;
};

// RunMode::Config: the settings dialog, owned by another program's window where the switch
// names one.
struct SettingsDialogRequest {
    std::optional<std::uintptr_t> owner;
    bool operator==(const SettingsDialogRequest&) const = default;
};

// RunMode::Preview: four lines drawn into another program's window.
struct PreviewRequest {
    std::uintptr_t window = 0;
    // When not empty, the second argument names no window we can draw into, and this says why;
    // it is reported as any failure of the preview is.
    std::string problem;
    bool operator==(const PreviewRequest&) const = default;
};

// RunMode::Saver: the saver full screen, one at a time.
struct SaverRequest {
    bool operator==(const SaverRequest&) const = default;
};

// The saver inside a host's window (xscreensaver and the like); no window means the root window.
struct HostedRequest {
    std::optional<std::uintptr_t> window;
    bool operator==(const HostedRequest&) const = default;
};

// The saver rendered once into a picture file.
struct SnapshotRequest {
    SnapshotOptions options;
    bool operator==(const SnapshotRequest&) const = default;
};

// A command line that cannot be carried out: the message goes to stderr and the program ends
// with the exit code, before Qt starts.
struct CommandLineError {
    std::string message;
    int exitCode = 1;
    bool operator==(const CommandLineError&) const = default;
};

using RunRequest = std::variant<HelpRequest, VersionRequest, SettingsDialogRequest, PreviewRequest,
                                SaverRequest, HostedRequest, SnapshotRequest, CommandLineError>;

// Looks up one variable of the program's environment; nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The run request for the command line without the program's name, decided in this order:
//  - a first argument of exactly --help or --version prints that (so "--HELP" or "-help" still
//    start the saver, as they always did);
//  - a host's start that the system knows and that comes before the switches (on X11 an empty
//    command line with XSCREENSAVER_WINDOW set: a host's start, not a request for the dialog);
//  - the Windows switches as RunModeFor says: /P and /C forms preview and configure; the preview's
//    window is in decimal, where the system says (host/platform_run_modes.h), and the dialog's
//    owner where the system's switch names one;
//  - --snapshot anywhere renders to a file, never into a host's window nor full screen;
//  - a first argument /S or -S runs the saver full screen, whatever else is given;
//  - a host's start the system knows from the rest of the command line (on X11 --window-id ID,
//    then XSCREENSAVER_WINDOW, then --root for the root window);
//  - everything else runs the saver full screen, as before.
RunRequest RunRequestFor(const std::vector<std::string>& arguments,
                         const EnvironmentLookup& environment);
