// New files on POSIX: created exclusively, given an existing file's permissions, written whole
// and flushed when asked.
#include "platform/file_system.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Gives the new file the old one's permission bits and owner. Only a privileged process may
// change the owner; any other keeps its own ownership, which is what a rewrite by that user would
// have produced anyway.
bool KeepPermissions(int fd, const struct stat& old)
{
    if (fchmod(fd, old.st_mode & 07777) != 0)
        return false;
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        [[maybe_unused]] const int ignored = fchown(fd, old.st_uid, old.st_gid);
    }
    return true;
}

}  // namespace

NewFile WriteNewFile(const std::string& path, const std::string& bytes,
                     const std::string* permissionsOf, bool flush)
{
    struct stat old {};
    if (permissionsOf && stat(permissionsOf->c_str(), &old) != 0)
        return NewFile::Failed;
    // Mode 0666 lets the umask decide a new file's permissions, as for any file the user creates.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? NewFile::NameTaken : NewFile::Failed;
    bool ok = !permissionsOf || KeepPermissions(fd, old);
    ok = ok && WriteAll(fd, bytes);
    if (ok && flush)
        ok = fdatasync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (!ok) {
        unlink(path.c_str());
        return NewFile::Failed;
    }
    return NewFile::Written;
}
