#pragma once
// Small file helpers for tests: a temporary folder that cleans up after itself, whole-file byte
// reads and writes for byte-exact fixtures, and the odd files hostile-input tests make. What needs
// the system lives in the per-system folder (posix/).

#include <string>

// A fresh folder under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path, without a trailing separator.
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(const std::string& name) const;

private:
    std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// A file's or folder's permission bits (0644 and the like), links followed.
unsigned PermissionsOf(const std::string& path);
// Sets them, links followed.
void SetPermissions(const std::string& path, unsigned bits);

// Makes a named pipe (FIFO) at `path`; false when that fails.
bool MakeNamedPipe(const std::string& path);
// Gives the file to the user "nobody" (only root may); false when that fails.
bool GiveToNobody(const std::string& path);
// Sets a file's time of last change to `seconds` ago.
void SetModifiedSecondsAgo(const std::string& path, long seconds);
