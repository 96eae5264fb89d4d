#pragma once
// What the system the program runs on adds to the Windows switches: the ways its hosts start a
// saver besides them, how they name a window, and the largest window handle they can name.
// The shared rules are in host/run_mode.h; each system's side lives in host/<system>/.

#include "host/run_mode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program's own environment.
EnvironmentLookup ProcessEnvironment();

// The largest window handle a window of this system can have (the smallest is 1).
std::uintptr_t LargestWindowId();

// A host's start that no Windows switch would recognise and that comes before them: asked first,
// after --help and --version.
std::optional<RunRequest> HostStartBeforeSwitches(const std::vector<std::string>& arguments,
                                                  const EnvironmentLookup& environment);

// A host's start asked last, when the switches chose the saver without /S and no snapshot is
// asked for.
std::optional<RunRequest> HostStartAfterSwitches(const std::vector<std::string>& arguments,
                                                 const EnvironmentLookup& environment);

// The window that owns the settings dialog, from the configure switch's own text (/c:HWND).
std::optional<std::uintptr_t> DialogOwnerFrom(const std::string& configureSwitch);

// The preview's window as written on the command line, before it is read: the argument after
// the switch, or what a system's own form of the switch carries (/p:HWND). Empty when there is
// none.
std::string PreviewWindowText(const std::vector<std::string>& arguments);
