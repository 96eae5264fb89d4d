// Temporary folders for tests on Windows: a fresh folder of a name no other holds, under the
// user's temporary folder (whose access rules let only the user in).
#include "support/temp_dir.h"

#include "platform/win32/wide_text.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include <windows.h>

TempDir::TempDir()
{
    const std::string base = std::filesystem::temp_directory_path().generic_string();
    const std::string stem = (base.ends_with('/') ? base : base + "/") + "tarnik-test-" +
                             std::to_string(GetCurrentProcessId()) + "-";
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::string candidate =
            stem + std::to_string(GetTickCount64() % 100000) + "-" + std::to_string(attempt);
        if (CreateDirectoryW(WideText(candidate).c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw std::runtime_error("cannot create a temporary folder");
}

bool MakeNamedPipe(const std::string&)
{
    // Windows has no named pipes in its file system (they live in \\.\pipe\ only).
    return false;
}

bool GiveToNobody(const std::string&)
{
    // Windows has no user "nobody"; giving a file away needs a privilege tests do not have.
    return false;
}

void SetModifiedSecondsAgo(const std::string& path, long seconds)
{
    const auto then = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds);
    std::filesystem::last_write_time(std::filesystem::u8path(path), then);
}
