#pragma once
// Drawing once into a window of another program: the pixels go straight into that window and stay
// there after this process has ended. Where they go into a child window of this process instead
// (see host_window.h), the drawing returns only when the window has gone away.

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

// A picture and where its top-left corner goes, in the window's pixels.
struct PlacedImage {
    QImage image;
    QPoint at;
};

// Waits up to waitMilliseconds until the window `handle` is viewable, then copies each picture
// into it, and keeps them there as long as this process must. Returns an empty text on success, otherwise what went wrong (no display, no such
// window, never visible, drawing failed); `what` names the drawing in those messages.
std::string DrawIntoForeignWindow(std::uintptr_t handle, const std::vector<PlacedImage>& images,
                                  int waitMilliseconds, const std::string& what);

// What DrawIntoForeignWindow reports when `handle` names no window.
std::string MissingWindowMessage(std::uintptr_t handle, const std::string& what);
