// The single-instance marker on Windows: a named semaphore. The system keeps it while any handle
// to it is open and drops it with the last one, also when the process holding it is killed.
// Its name lives in the session's own namespace (Local\), so that each logged-on user has one.
#include "platform/instance_guard.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace {

std::wstring MarkerName(const std::string& name)
{
    return WideText(name);
}

}  // namespace

// The handle of the semaphore this process created.
struct InstanceGuard::Marker {
    explicit Marker(HANDLE semaphore) : handle(semaphore) {}
    ~Marker() { CloseHandle(handle); }
    Marker(const Marker&) = delete;
    Marker& operator=(const Marker&) = delete;
    HANDLE handle;
};

InstanceGuard::InstanceGuard(const std::string& name)
{
    // Not inherited (no security attributes asking for it), so a program the saver starts does
    // not keep the marker alive.
    const HANDLE semaphore = CreateSemaphoreW(nullptr, 0, 1, MarkerName(name).c_str());
    const DWORD error = GetLastError();
    if (semaphore == nullptr)
        return;  // stands aside: a broken guard never stops a saver
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(semaphore);
        otherRunning_ = true;
        return;
    }
    marker_ = std::make_unique<Marker>(semaphore);
}

InstanceGuard::~InstanceGuard() = default;

void InstanceGuard::release()
{
    marker_.reset();
}

bool InstanceMarkerExists(const std::string& name)
{
    // Opening by name finds the semaphore only while some process holds it.
    const HANDLE semaphore = OpenSemaphoreW(SYNCHRONIZE, FALSE, MarkerName(name).c_str());
    if (semaphore != nullptr) {
        CloseHandle(semaphore);
        return true;
    }
    // A semaphore of another user's process in this session may refuse us: it is there all the
    // same.
    return GetLastError() == ERROR_ACCESS_DENIED;
}
