// Stands in for the saver in the setup program's test until the real one builds for Windows: it
// carries the same resources (icon, name, version information, manifest) and prints the
// arguments it was started with, one a line, so a test sees how Windows started it.
#include <cstdio>
#include <string>

#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    for (int i = 1; i < argc; ++i) {
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(length > 0 ? length - 1 : 0, '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, text.data(), length, nullptr, nullptr);
        std::printf("%s\n", text.c_str());
    }
    return 0;
}
