#pragma once
// The Config run mode: the settings dialog as the application's only window.

#include <cstdint>
#include <optional>

class QApplication;

// Opens the settings dialog as the application's main window, owned by the window `owner` of
// another program when one is given (the screen-saver settings that asked for it); returns the
// exit code.
int RunConfigDialog(QApplication& app, std::optional<std::uintptr_t> owner = std::nullopt);
