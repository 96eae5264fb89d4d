#include "settings/file_lock.h"

#include "platform/file_system.h"

#include <algorithm>
#include <thread>

FileLock::FileLock(const std::string& lockPath, std::chrono::milliseconds wait, bool mayCreate)
    : file_(std::make_unique<LockFileHandle>(lockPath, mayCreate))
{
    switch (file_->open()) {
    case LockFileHandle::Open::Opened:
        break;
    case LockFileHandle::Open::Missing:
        // Only a lock file that is not there at all lets a save go on without the lock: then no
        // other program can hold it either, and a folder where it could not be made takes no
        // other file. One that is there but cannot be locked would leave saves unordered.
        return;
    case LockFileHandle::Open::Unusable:
        state_ = State::Unusable;
        problem_ = file_->problem();
        return;
    }
    // Polling keeps the wait bounded: a writer stopped in the middle of a save (SIGSTOP, a
    // debugger) must not hang every other program for good.
    state_ = State::Busy;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::microseconds(200);
    while (!tryAgain() && state_ == State::Busy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

// Closing the lock file releases the lock.
FileLock::~FileLock() = default;

bool FileLock::tryAgain()
{
    if (state_ != State::Busy)
        return locked();
    switch (file_->tryLock()) {
    case LockFileHandle::Attempt::Locked:
        state_ = State::Locked;
        return true;
    case LockFileHandle::Attempt::Busy:
        return false;
    case LockFileHandle::Attempt::Failed:
        state_ = State::Unusable;
        problem_ = file_->problem();
        return false;
    }
    return false;
}
