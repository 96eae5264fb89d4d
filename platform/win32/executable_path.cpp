#include "platform/app_directory.h"
#include "platform/win32/wide_text.h"

#include <vector>

#include <windows.h>

std::string ExecutablePath()
{
    // However long the path: the buffer grows until the name fits (a cut name fills it whole).
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size())
            return ProgramPath(std::wstring_view(buffer.data(), n));
        if (buffer.size() >= 32768)  // the longest path Windows has
            return {};
        buffer.resize(buffer.size() * 2);
    }
}
