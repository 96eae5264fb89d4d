#include "platform/app_directory.h"

#include <cstddef>
#include <vector>

#include <unistd.h>

std::string ExecutablePath()
{
    // However long the path: the buffer grows until the link fits.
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
