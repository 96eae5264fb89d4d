#pragma once
// Running the real Windows saver from an end-to-end test, through Windows' own calls: a folder of
// its own with a copy of the .scr in it, the started process, its windows, and keys pressed the way
// a user presses them. Every wait keeps this thread's messages flowing, since a saver that makes a
// child window in a test's window talks to the thread that owns it.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

// A path from the test's environment as Windows opens it: a Unix path (the build's, when the
// tests run under Wine) through Wine's drive Z:, which is the Unix root.
std::filesystem::path WindowsPathOf(const std::string& path);

// The value of an environment variable naming a path; the test fails when it is not set.
std::filesystem::path PathFromEnvironment(const char* name);

// A fresh folder under the temporary folder with a copy of the built saver in it, so that folder
// is the program's folder (its settings and pictures are there); removed with everything in it.
class SaverFolder {
public:
    SaverFolder();
    ~SaverFolder();
    SaverFolder(const SaverFolder&) = delete;
    SaverFolder& operator=(const SaverFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path program() const { return path_ / L"tarnik-saver.scr"; }
    void write(const std::filesystem::path& name, const std::string& bytes) const;
    std::string read(const std::filesystem::path& name) const;

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& file);

// The saver started with arguments; ended by force if it still runs when the object goes away.
class SaverProcess {
public:
    SaverProcess(const std::filesystem::path& program, const std::vector<std::wstring>& arguments);
    ~SaverProcess();
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    DWORD id() const { return id_; }
    // Waits up to `milliseconds` for the process to end; true when it ended.
    bool waitForExit(int milliseconds);
    bool running() { return !waitForExit(0); }
    // The exit code once ended, -1 before.
    int exitCode() const;
    // Its visible top-level windows.
    std::vector<HWND> visibleWindows() const;
    // Its first visible top-level window whose title is `title`, waited for up to `milliseconds`;
    // null when none came.
    HWND waitForWindow(const std::wstring& title, int milliseconds);

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// Waits up to `milliseconds` for `done`, looking every few milliseconds and dispatching this
// thread's messages meanwhile; true when it came.
bool WaitUntil(const std::function<bool()>& done, int milliseconds);

// The visible windows of a process: its top-level ones, or those inside `parent`.
std::vector<HWND> VisibleWindowsOf(DWORD process, HWND parent = nullptr);

// The process that owns a window.
DWORD ProcessOf(HWND window);

// The virtual screen: the rectangle around every monitor.
RECT VirtualScreen();

// Each monitor's rectangle, the primary's first.
std::vector<RECT> Monitors();

// A rectangle's four corner pixels: top left, top right, bottom left, bottom right.
std::vector<POINT> CornersOf(const RECT& rect);

// The screen's pixels at `points`, read back once every one is `colour` or after `milliseconds`.
std::vector<COLORREF> ScreenPixelsOnceAre(const std::vector<POINT>& points, COLORREF colour,
                                          int milliseconds);

// Presses and releases a key through the system's input queue, as the keyboard does: it goes to
// the window in the foreground, through any keyboard hooks.
void PressKey(WORD virtualKey);

// A window's title.
std::wstring TitleOf(HWND window);

// A rectangle as "left,top right×bottom" for failure messages.
std::string Describe(const RECT& rect);
