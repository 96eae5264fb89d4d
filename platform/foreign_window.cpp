/*
 * Opens another program's window and polls it every 20 ms until it is viewable. It then paints the
 * placed pictures onto a canvas spanning their extent, and puts only their rectangles into the
 * window. Each failure becomes a message; an empty string means success.
 */
#include "platform/foreign_window.h"

#include "platform/host_window.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Where the pictures reach, from the window's top-left corner.
QSize Extent(const std::vector<PlacedImage>& images)
{
    // The union starts empty, so the size reaches from the window's origin to the farthest right
    // and bottom edges: a 10x10 picture at (5,5) gives 15x15, and no pictures give 1x1.
    QRect all;
    for (const PlacedImage& placed : images)
        all |= QRect(placed.at, placed.image.size());
    return QSize(std::max(1, all.right() + 1), std::max(1, all.bottom() + 1));
}

}  // namespace

std::string MissingWindowMessage(std::uintptr_t handle, const std::string& what)
{
    return "Window " + std::to_string(handle) + " does not exist; no " + what + " was drawn.";
}

std::string DrawIntoForeignWindow(std::uintptr_t handle, const std::vector<PlacedImage>& images,
                                  int waitMilliseconds, const std::string& what)
{
    auto opened = HostWindow::Open(handle);
    if (const auto* failure = std::get_if<HostWindowFailure>(&opened)) {
        // A display that cannot be reached is an X11 one: on other systems the desktop is
        // always there.
        if (failure->reason == HostWindowFailure::Reason::NoDisplay)
            return "Cannot open the X display to draw the " + what + ".";
        return MissingWindowMessage(handle, what);
    }
    HostWindow& window = *std::get<std::unique_ptr<HostWindow>>(opened);

    // The deadline is fixed once before polling; the timeout message rounds down to whole seconds,
    // so 1500 ms reads as 1 s.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        const HostWindow::Visibility visibility = window.visibility();
        if (visibility == HostWindow::Visibility::Gone)
            return MissingWindowMessage(handle, what);
        if (visibility == HostWindow::Visibility::Viewable)
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            return "Window " + std::to_string(handle) + " did not become visible within " +
                   std::to_string(waitMilliseconds / 1000) + " s; no " + what + " was drawn.";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Only the pictures' own rectangles are put; the rest of the window keeps what it shows.
    window.resizeCanvas(Extent(images));
    QRegion drawn;
    {
        QPainter painter(&window.canvas());
        // Source mode copies each picture's pixels as they are instead of blending them with what
        // the canvas holds.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const PlacedImage& placed : images) {
            painter.drawImage(placed.at, placed.image);
            drawn += QRect(placed.at, placed.image.size());
        }
    }
    if (!window.put(drawn))
        return "Drawing into window " + std::to_string(handle) + " failed.";
    window.keepUntilGone();
    return std::string();
}
