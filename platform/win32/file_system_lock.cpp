// The lock file on Windows: an exclusive LockFileEx() on the first byte of a file opened without
// following a link. The system releases it when the handle closes or the process ends.
#include "platform/file_system.h"
#include "platform/win32/file_facts.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace {

HANDLE AsHandle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Opens the lock file itself, never what a link in its place names.
HANDLE OpenLockFile(const std::wstring& path, DWORD access, DWORD disposition)
{
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

}  // namespace

LockFileHandle::LockFileHandle(const std::string& path, bool mayCreate)
{
    const std::wstring wide = WideText(path);
    if (DeviceTypeOfName(wide) != FileType::None) {
        open_ = Open::Unusable;
        problem_ = "it is a device";
        return;
    }
    HANDLE file = INVALID_HANDLE_VALUE;
    if (mayCreate)
        file = OpenLockFile(wide, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    // A lock file another user made may be read-only to us; LockFileEx() works on a file opened
    // for reading.
    if (file == INVALID_HANDLE_VALUE)
        file = OpenLockFile(wide, GENERIC_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return;
        open_ = Open::Unusable;
        problem_ = ErrorText(error);
        return;
    }
    const FileType type = ExamineHandle(file).facts.type;
    if (type != FileType::Regular) {
        CloseHandle(file);
        open_ = Open::Unusable;
        problem_ = type == FileType::Link ? "it is a symbolic link" : NotRegularReason(type);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    open_ = Open::Opened;
}

LockFileHandle::~LockFileHandle()
{
    // Closing the handle releases the lock.
    if (open_ == Open::Opened)
        CloseHandle(AsHandle(handle_));
}

LockFileHandle::Attempt LockFileHandle::tryLock()
{
    OVERLAPPED first{};
    if (LockFileEx(AsHandle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &first))
        return Attempt::Locked;
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        return Attempt::Busy;
    problem_ = ErrorText(error);
    return Attempt::Failed;
}
