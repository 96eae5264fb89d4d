#pragma once
// A window of another program, or the root window, that this process draws into as if it were
// its own: its size, what happens to it, and a canvas whose pixels are put into it. The host
// keeps the window; this process only draws and listens.

#include <QImage>
#include <QRegion>
#include <QSize>

#include <memory>
#include <optional>
#include <string>
#include <variant>

// An X11 window drawn into through a connection of its own.
class X11HostWindow {
public:
    // Opens the X display and takes the window (the root window when none is named). A message
    // naming the window when the display cannot be opened or the window does not exist.
    static std::variant<std::unique_ptr<X11HostWindow>, std::string> Open(
        std::optional<unsigned long> window);
    ~X11HostWindow();
    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    // Readable when the server has sent something.
    int connectionFd() const;
    // The window's size when last seen.
    QSize size() const { return size_; }
    // The size of the monitor that holds the window's centre; the primary monitor's, or the
    // whole screen's, when no monitor does.
    QSize monitorSize() const;

    // What happened to the window since the last look.
    struct Events {
        bool gone = false;             // destroyed
        std::optional<QSize> resized;  // its new size
        QRegion exposed;               // areas the server cleared, to be put again
    };
    // Takes every event that has arrived, without waiting.
    Events takeEvents();

    // The pixels this process shows in the window, at the canvas's size (RGB32). Where the server
    // allows, its memory is shared with the server, so putting it copies nothing.
    QImage& canvas() { return canvas_; }
    // A new canvas of the given size (the window's new size), black.
    void resizeCanvas(QSize size);
    // Puts the region of the canvas into the window and waits until the server has it. False when
    // the window is gone.
    bool put(const QRegion& region);

private:
    struct Connection;
    explicit X11HostWindow(std::unique_ptr<Connection> connection);
    void releaseCanvas();
    bool windowExists();

    std::unique_ptr<Connection> x_;
    QSize size_;
    QImage canvas_;
};
