#pragma once
// An advisory lock that orders the programs reading and rewriting one settings file.

#include <chrono>
#include <memory>
#include <string>

class LockFileHandle;

// An exclusive advisory lock on a lock file of its own, held while the object lives. The settings file
// itself cannot carry the lock: each save renames a new file over it, and a lock on the old file
// would guard nothing. The lock file is made when missing and never removed or replaced; the
// kernel releases the lock when the process ends, even by SIGKILL.
class FileLock {
public:
    // Where the lock stands.
    enum class State {
        Locked,   // held by this object
        Busy,     // another holder kept it through the whole wait
        Missing,  // no lock file, and none may be made here
        Unusable  // a lock file is there but cannot be opened or locked (a symbolic link, ...)
    };

    // Waits up to `wait` for the lock. The lock file is made when missing only if `mayCreate`
    // (a folder the user marked read-only gets no new file, even for root).
    FileLock(const std::string& lockPath, std::chrono::milliseconds wait, bool mayCreate);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Tries once more, without waiting, to take a lock that was busy; whether it is held now.
    bool tryAgain();

    State state() const { return state_; }
    // Whether the lock is held.
    bool locked() const { return state_ == State::Locked; }
    // Why an unusable lock file cannot be locked, in words for the user; empty otherwise.
    const std::string& problem() const { return problem_; }

private:
    std::unique_ptr<LockFileHandle> file_;
    State state_ = State::Missing;
    std::string problem_;
};
