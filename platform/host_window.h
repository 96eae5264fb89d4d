#pragma once
// A window of another program, or the whole screen's root window, that this process draws into as
// if it were its own: its size, what happens to it, and a canvas whose pixels are put into it. The
// other program keeps the window; this process only draws and listens. Both the hosted saver and
// the preview draw through it.
//
// Where the display lets a process draw into another's window (X11), the pixels go into the
// host's window itself. Where it does not (Windows), they go into a child window of this process
// that covers the host's window's client area, follows its size and ends with it.

#include <QImage>
#include <QObject>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

// Why a window cannot be drawn into.
struct HostWindowFailure {
    enum class Reason {
        NoDisplay,  // no connection to the display could be made
        NoWindow,   // the display has no window of that id
    };
    Reason reason = Reason::NoWindow;
    std::string message;  // names the window, for a host's log
};

// A window of another program drawn into through a connection of its own.
class HostWindow {
public:
    // Connects to the display and takes the window `window` (the root window when none is named).
    static std::variant<std::unique_ptr<HostWindow>, HostWindowFailure> Open(
        std::optional<std::uintptr_t> window);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Calls `arrived` in the event loop of `context`'s thread whenever the display has sent
    // something, until `context` is destroyed; takeEvents() then says what.
    void watchEvents(QObject* context, std::function<void()> arrived);
    // The window's size when last seen.
    QSize size() const { return size_; }
    // The size of the monitor that holds the window's centre; the primary monitor's, or the
    // whole screen's, when no monitor does.
    QSize monitorSize() const;

    // Whether the window still exists and is on the screen now.
    enum class Visibility { Gone, Hidden, Viewable };
    Visibility visibility();

    // What happened to the window since the last look.
    struct Events {
        bool gone = false;             // destroyed
        std::optional<QSize> resized;  // its new size
        QRegion exposed;               // areas the display cleared, to be put again
    };
    // Takes every event that has arrived, without waiting.
    Events takeEvents();

    // The pixels this process shows in the window, at the canvas's size (RGB32). Where the display
    // allows, its memory is shared with the display, so putting it copies nothing.
    QImage& canvas() { return canvas_; }
    // A new canvas of the given size (the window's new size, say), black.
    void resizeCanvas(QSize size);
    // Puts the region of the canvas into the window at the same place and waits until the display
    // has it. False when the window is gone.
    bool put(const QRegion& region);
    // Keeps what was put on the screen until the window goes away. Pixels put into the host's
    // window itself stay there after this process has ended, so this returns at once; a child
    // window of this process is served (painted again, kept at the host's size) until the host's
    // window is destroyed, since it ends with this process.
    void keepUntilGone();

private:
    struct Connection;
    explicit HostWindow(std::unique_ptr<Connection> connection);
    void releaseCanvas();

    std::unique_ptr<Connection> x_;
    QSize size_;
    QImage canvas_;
};
