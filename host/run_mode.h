#pragma once
// How the executable was started: the run mode, decided from the command line (and, for a host's
// window, the environment) alone.

#include <optional>
#include <string>
#include <vector>

// Hosted: drawing into a window that a host (xscreensaver and the like) owns.
enum class RunMode { Saver = 0, Preview = 1, Config = 2, Hosted = 3 };

// Upper-cases ASCII letters only; other bytes (UTF-8 included) stay as they are.
std::string AsciiUpper(std::string text);

// The run mode for the first command-line argument (empty when there is none), by the Windows
// rules. Only its first one or two characters count: /P, -P or P preview; /C, -C, C or nothing
// configures; all else saves.
RunMode RunModeFor(const std::string& firstArgument);

// The whole request: the mode, and for a host's window which window.
struct RunRequest {
    RunMode mode = RunMode::Saver;
    // Hosted: the X11 window to draw in; none means the root window.
    std::optional<unsigned long> window;
    // Hosted: why the window named cannot be used (the program ends with this message).
    std::string error;
};

// A window id as hosts write it: hexadecimal after 0x, or decimal. Nothing when the text is no
// such number or names no possible X11 window (0, or more than 29 bits).
std::optional<unsigned long> ParseHostWindowId(const std::string& text);

// The run request for the command line without the program's name and the value of
// XSCREENSAVER_WINDOW (null when unset).
//  - The Windows switches decide as RunModeFor says: /P and /C forms preview and configure, and a
//    first argument /S or -S runs the saver full screen, whatever else is given.
//  - A snapshot request (--snapshot anywhere) renders to a file, never into a host's window.
//  - Otherwise a host's window makes the saver hosted: --window-id ID or -window-id ID first,
//    then XSCREENSAVER_WINDOW, then --root or -root for the root window. An empty command line
//    with XSCREENSAVER_WINDOW set is a host's start too, not a request for the settings dialog.
//  - Everything else runs the saver full screen, as before.
RunRequest RunRequestFor(const std::vector<std::string>& arguments, const char* xscreensaverWindow);
