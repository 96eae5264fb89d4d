// Temporary folders for tests on POSIX: mkdtemp() makes a fresh folder only this user may enter.
#include "support/temp_dir.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

TempDir::TempDir()
{
    // mkdtemp rewrites the XXXXXX in the string's own buffer and creates the folder with mode
    // 0700.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnik-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

bool MakeNamedPipe(const std::string& path)
{
    // The 0644 mode is further reduced by the process umask.
    return mkfifo(path.c_str(), 0644) == 0;
}

bool GiveToNobody(const std::string& path)
{
    constexpr uid_t kNobody = 65534;
    // Giving a file to another owner needs privilege, so without it this returns false.
    return chown(path.c_str(), kNobody, kNobody) == 0;
}

void SetModifiedSecondsAgo(const std::string& path, long seconds)
{
    // Sets the access and modification times alike; a failure of utimes is ignored.
    const timeval then = {std::time(nullptr) - seconds, 0};
    const timeval times[2] = {then, then};
    utimes(path.c_str(), times);
}
