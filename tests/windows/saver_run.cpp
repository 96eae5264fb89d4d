/*
 * Starts the built saver as a real Windows process for the end-to-end tests and watches it through
 * Windows calls. A SaverFolder makes a fresh temporary folder, copies the saver named by the
 * environment into it and deletes the folder when it goes away. A SaverProcess starts that copy
 * with the folder as its working directory, and forces it to end if it still runs when the object
 * goes away. The waits for exit, for a window and for screen pixels all go through WaitUntil,
 * which keeps dispatching this thread's messages between checks.
 */
#include "saver_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::wstring Wide(const std::string& utf8)
{
    // The first call, with no buffer, only measures the UTF-16 length, and the second fills a
    // string of exactly that size; an empty input measures 0 and so gives an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), length);
    return text;
}

// One argument of a command line as the C runtime's parser reads it back: quoted when it holds a
// space (no argument the tests pass holds a quote).
std::wstring Quoted(const std::wstring& argument)
{
    // An empty argument is quoted as well, so it reads back as an empty argument instead of
    // disappearing; "/s" passes unchanged, while a path with a space gets quotes.
    if (!argument.empty() && argument.find_first_of(L" \t") == std::wstring::npos)
        return argument;
    return L"\"" + argument + L"\"";
}

}  // namespace

fs::path WindowsPathOf(const std::string& path)
{
    // "/tmp/x.scr" becomes "Z:\tmp\x.scr"; any path not starting with '/' is only widened.
    if (!path.empty() && path.front() == '/') {
        std::wstring windows = L"Z:" + Wide(path);
        for (wchar_t& c : windows)
            if (c == L'/')
                c = L'\\';
        return fs::path(windows);
    }
    return fs::path(Wide(path));
}

fs::path PathFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one both throw.
    if (!value || !*value)
        throw std::runtime_error(std::string("the environment variable ") + name +
                                 " does not name the file the test needs");
    return WindowsPathOf(value);
}

SaverFolder::SaverFolder()
{
    // The counter keeps the folders of one process apart, and the process id keeps apart test
    // processes that run at the same time: "tarnik-e2e-1234-0", then "-1".
    static std::atomic<int> made{0};
    path_ = fs::temp_directory_path() / (L"tarnik-e2e-" + std::to_wstring(GetCurrentProcessId()) +
                                         L"-" + std::to_wstring(made++));
    // Clears any leftover folder of the same name, since copy_file below, with default options,
    // throws when the target already exists.
    fs::remove_all(path_);
    fs::create_directories(path_);
    fs::copy_file(PathFromEnvironment("TARNIK_SAVER"), program());
}

SaverFolder::~SaverFolder()
{
    // The error_code overload keeps the destructor from throwing when the removal fails; the
    // failure is ignored.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void SaverFolder::write(const fs::path& name, const std::string& bytes) const
{
    // Creates any parent folders first, so a name with subfolders can be written.
    fs::create_directories((path_ / name).parent_path());
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + (path_ / name).string());
}

std::string SaverFolder::read(const fs::path& name) const
{
    return ReadBytes(path_ / name);
}

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    // Reads the whole file in binary mode, so the bytes come back unchanged.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

SaverProcess::SaverProcess(const fs::path& program, const std::vector<std::wstring>& arguments)
{
    // The program's own quoted path leads the command line, where the C runtime's parser looks for
    // the program name.
    std::wstring line = Quoted(program.wstring());
    for (const std::wstring& argument : arguments)
        line += L" " + Quoted(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    const std::wstring folder = program.parent_path().wstring();
    // CreateProcessW may write into its command line, which is why it gets the buffer of a
    // non-const string.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &started))
        throw std::runtime_error("cannot start " + program.string() + ": error " +
                                 std::to_string(GetLastError()));
    // Only the process handle is needed; the thread handle is closed at once.
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    id_ = started.dwProcessId;
}

SaverProcess::~SaverProcess()
{
    if (running()) {
        // Ends a process that still runs with exit code 99, then waits up to 5 s for it to finish
        // before closing the handle.
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
}

bool SaverProcess::waitForExit(int milliseconds)
{
    // A zero-timeout wait only polls the handle. With 0 ms, WaitUntil still checks once, which is
    // how running() works.
    return WaitUntil([this] { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; },
                     milliseconds);
}

int SaverProcess::exitCode() const
{
    DWORD code = 0;
    // A failed query and a process that is still active both give -1.
    if (!GetExitCodeProcess(process_, &code) || code == STILL_ACTIVE)
        return -1;
    return int(code);
}

std::vector<HWND> SaverProcess::visibleWindows() const
{
    return VisibleWindowsOf(id_);
}

HWND SaverProcess::waitForWindow(const std::wstring& title, int milliseconds)
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            // The title is checked across the whole pass, so when several windows share it, the
            // one enumerated last is kept.
            for (HWND window : visibleWindows())
                if (TitleOf(window) == title)
                    found = window;
            return found != nullptr;
        },
        milliseconds);
    return found;
}

bool WaitUntil(const std::function<bool()>& done, int milliseconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // The condition is checked after the messages are dispatched, so it sees their effects.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Sleeps up to 20 ms, or less if input arrives for this thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

std::vector<HWND> VisibleWindowsOf(DWORD process, HWND parent)
{
    struct Search {
        DWORD process;
        std::vector<HWND> found;
    } search{process, {}};
    // The captureless lambda converts to a WNDENUMPROC and gets the search through LPARAM. It
    // always returns TRUE, so every window is visited.
    const WNDENUMPROC visit = [](HWND window, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        if (ProcessOf(window) == search->process && IsWindowVisible(window))
            search->found.push_back(window);
        return TRUE;
    };
    // (Wine's EnumChildWindows without a parent finds no top-level window.)
    if (parent)
        EnumChildWindows(parent, visit, reinterpret_cast<LPARAM>(&search));
    else
        EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

DWORD ProcessOf(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

RECT VirtualScreen()
{
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    // The virtual screen can start at negative coordinates. For example, left -1920 with a width
    // of 3840 gives right 1920.
    return RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

std::vector<RECT> Monitors()
{
    std::vector<RECT> found;
    const MONITORENUMPROC visit = [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(monitor, &info)) {
            auto* found = reinterpret_cast<std::vector<RECT>*>(data);
            const bool primary = info.dwFlags & MONITORINFOF_PRIMARY;
            // The primary monitor is inserted at the front, and the others are appended in the
            // order they are enumerated.
            found->insert(primary ? found->begin() : found->end(), info.rcMonitor);
        }
        return TRUE;
    };
    EnumDisplayMonitors(nullptr, nullptr, visit, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<POINT> CornersOf(const RECT& rect)
{
    // right and bottom are exclusive. For {0,0,1920,1080} the corners are (0,0), (1919,0),
    // (0,1079) and (1919,1079).
    return {{rect.left, rect.top},
            {rect.right - 1, rect.top},
            {rect.left, rect.bottom - 1},
            {rect.right - 1, rect.bottom - 1}};
}

std::vector<COLORREF> ScreenPixelsOnceAre(const std::vector<POINT>& points, COLORREF colour,
                                          int milliseconds)
{
    std::vector<COLORREF> seen(points.size());
    WaitUntil(
        [&] {
            HDC screen = GetDC(nullptr);
            for (std::size_t i = 0; i < points.size(); ++i)
                seen[i] = GetPixel(screen, points[i].x, points[i].y);
            ReleaseDC(nullptr, screen);
            // Every point must match exactly. On timeout, the last readings are returned so the
            // caller can report which ones differ.
            return std::count(seen.begin(), seen.end(), colour) == std::ssize(seen);
        },
        milliseconds);
    return seen;
}

void PressKey(WORD virtualKey)
{
    INPUT inputs[2]{};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        // Both events carry the scan code as well as the virtual key; only the second is marked as
        // a key release.
        input.ki.wScan = WORD(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

std::wstring TitleOf(HWND window)
{
    std::wstring title(512, L'\0');
    // Copies at most 511 characters plus the terminator, then shrinks to the copied length; a
    // window with no title, or a failed call, gives an empty string.
    title.resize(GetWindowTextW(window, title.data(), int(title.size())));
    return title;
}

std::string Describe(const RECT& rect)
{
    std::ostringstream text;
    // Prints the width and height, not right and bottom: {0,0,1920,1080} gives "0,0 1920x1080".
    text << rect.left << "," << rect.top << " " << rect.right - rect.left << "x"
         << rect.bottom - rect.top;
    return text.str();
}
