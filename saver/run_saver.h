#pragma once
// What the program's entry calls in saver mode.

#include "saver/snapshot.h"

#include <cstdint>
#include <functional>
#include <optional>

class QApplication;

// Runs the saver window as the application's main window on the primary monitor, with a saver
// window of its own on every further monitor, until the main window closes; returns the exit
// code. `closed` runs as the windows close, before anything is torn down. A picture still
// decoding then is not waited for: the process ends at once instead of returning.
int RunSaverWindow(QApplication& app, const std::function<void()>& closed = {});
// Runs the saver inside a host's window (the root window when none) until SIGTERM or SIGINT
// arrives or the window is destroyed; returns the exit code (0 then, 1 when the window cannot be
// drawn into, with the reason on stderr). Needs no Qt window system: the program runs Qt offscreen.
// As with the window, a picture still decoding at the end makes the process end at once.
int RunHostedSaver(QApplication& app, std::optional<std::uintptr_t> window);
// Renders the saver once without a display and writes the PNG; returns the exit code (non-zero
// with a clear message on stderr when the file cannot be written).
int RunSaverSnapshot(QApplication& app, const SnapshotOptions& options);
