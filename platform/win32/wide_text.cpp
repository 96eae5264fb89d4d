/*
 * Converts between the program's UTF-8 and the UTF-16 of Win32 calls by asking the system twice:
 * once with no output to learn the length, then again into a string of exactly that length.
 * ProgramPath and ErrorText build on Utf8Text.
 */
#include "platform/win32/wide_text.h"

#include <algorithm>

#include <windows.h>

std::wstring WideText(std::string_view utf8)
{
    // Returned early since a zero length is an error to the conversion calls; passing the length
    // explicitly also means no terminating zero is counted or copied.
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
    return wide;
}

std::string Utf8Text(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::string ProgramPath(std::wstring_view systemPath)
{
    std::string path = Utf8Text(systemPath);
    // "C:\Data\a.txt" becomes "C:/Data/a.txt".
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string ErrorText(unsigned long error)
{
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text itself and stores its address in buffer,
    // hence the cast of its address and the LocalFree below.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    // An empty message, or a code the system has no text for, gives "error " and the number, as
    // "error 1234".
    if (text.empty())
        return "error " + std::to_string(error);
    return Utf8Text(text);
}
