#pragma once
// The preview: four lines of text drawn straight into a window of another program, where they
// stay after this process has ended.

#include <cstdint>
#include <string>

// How long the preview waits for its window to become visible before it gives up.
inline constexpr int kPreviewWaitMilliseconds = 10000;

// Waits until the window `handle` is viewable, then draws the four preview lines into it:
// white text, each on an opaque black box the size of its text. Returns an empty text on success,
// otherwise what went wrong (no display, no such window, never visible).
std::string DrawPreview(std::uintptr_t handle, int waitMilliseconds = kPreviewWaitMilliseconds);
