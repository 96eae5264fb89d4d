#include "platform/app_directory.h"

#include <vector>

#include <unistd.h>

namespace {

// The running executable's path, however long: the buffer grows until the link fits.
std::string ExecutablePath()
{
    std::vector<char> buffer(512);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string DirectoryWithSeparator(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1);
}

std::string AppDirectory()
{
    return DirectoryWithSeparator(ExecutablePath());
}

std::string SettingsFilePath()
{
    return AppDirectory() + "ScreenSaver.ini";
}
