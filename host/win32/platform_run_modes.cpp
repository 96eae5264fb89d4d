// Windows' own forms of the switches: a screen-saver host may write the window after a colon
// (/c:HWND for the window that owns the settings dialog, /p:HWND for the preview's), and window
// handles have 32 significant bits. Windows hosts start a saver by its switches alone.

#include "host/platform_run_modes.h"

#include "host/window_id.h"

#include <windows.h>

namespace {

// The text after the switch's colon, when it has one.
std::optional<std::string> AfterColon(const std::string& argument)
{
    const size_t colon = argument.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    return argument.substr(colon + 1);
}

std::string Utf8(const wchar_t* text, int length)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), bytes, nullptr, nullptr);
    return result;
}

}  // namespace

// Variables are read in UTF-16, so a value outside the ANSI code page survives.
EnvironmentLookup ProcessEnvironment()
{
    return [](const char* name) -> std::optional<std::string> {
        const std::wstring wideName(name, name + std::char_traits<char>::length(name));
        const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
        if (needed == 0)
            return std::nullopt;
        std::wstring value(needed, L'\0');
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
        if (length == 0 || length >= needed)
            return std::string();
        return Utf8(value.data(), static_cast<int>(length));
    };
}

// Window handles are shared with 32-bit programs, so only their low 32 bits count.
std::uintptr_t LargestWindowId()
{
    return 0xffffffff;
}

std::optional<RunRequest> HostStartBeforeSwitches(const std::vector<std::string>&,
                                                  const EnvironmentLookup&)
{
    return std::nullopt;
}

std::optional<RunRequest> HostStartAfterSwitches(const std::vector<std::string>&,
                                                 const EnvironmentLookup&)
{
    return std::nullopt;
}

// /c:HWND: the dialog belongs to that window (the Screen Saver settings page). A text after the
// colon that names no window leaves the dialog on its own rather than refusing to open it.
std::optional<std::uintptr_t> DialogOwnerFrom(const std::string& configureSwitch)
{
    const std::optional<std::string> text = AfterColon(configureSwitch);
    if (!text)
        return std::nullopt;
    const WindowIdReading reading = ReadWindowId(*text, WindowIdNotation::Decimal);
    if (reading.verdict != WindowIdReading::Verdict::Window)
        return std::nullopt;
    return reading.id;
}

// /p:HWND carries the window itself; otherwise it is the argument after the switch.
std::string PreviewWindowText(const std::vector<std::string>& arguments)
{
    if (!arguments.empty())
        if (std::optional<std::string> text = AfterColon(arguments.front()))
            return *text;
    return arguments.size() > 1 ? arguments[1] : std::string();
}
