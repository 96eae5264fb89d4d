#pragma once
// An advisory lock that orders the programs reading and rewriting one settings file.

#include <chrono>
#include <string>

// An exclusive flock() on a lock file of its own, held while the object lives. The settings file
// itself cannot carry the lock: each save renames a new file over it, and a lock on the old file
// would guard nothing. The lock file is made when missing and never removed or replaced; the
// kernel releases the lock when the process ends, even by SIGKILL.
class FileLock {
public:
    // Waits up to `wait` for the lock. The lock file is made when missing only if `mayCreate`
    // (a folder the user marked read-only gets no new file, even for root). A lock file that
    // cannot be opened or a lock that stays taken leaves the object without the lock.
    FileLock(const std::string& lockPath, std::chrono::milliseconds wait, bool mayCreate);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Whether the lock is held.
    bool locked() const { return locked_; }
    // Whether the lock file could be opened at all; false in a folder where nothing can be made.
    bool hasLockFile() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool locked_ = false;
};
