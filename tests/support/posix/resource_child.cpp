// A capped, measured run on POSIX: an RLIMIT_AS cap, the process's own and its waited-for
// children's getrusage() figures, its resident size from /proc/self/statm.
#include "support/resource_child.h"

#include "support/resource_child_system.h"

#include <algorithm>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The process's address-space size and resident size now, in bytes.
struct MemoryNow {
    long long virtualBytes = 0;
    long long residentBytes = 0;
};

MemoryNow ReadMemoryNow()
{
    long long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    const long long pageSize = sysconf(_SC_PAGESIZE);
    return {pages * pageSize, resident * pageSize};
}

long Milliseconds(const timeval& time)
{
    return long(time.tv_sec) * 1000 + long(time.tv_usec) / 1000;
}

}  // namespace

const std::chrono::milliseconds kCopyStartAllowance{0};

SystemFigures RunCapped(const std::function<void()>& body, long headroomMegabytes)
{
    // The copy is a fork made for the body, so its getrusage() figures are the body's.
    const MemoryNow before = ReadMemoryNow();
#if !defined(__SANITIZE_ADDRESS__)
    rlimit cap{};
    getrlimit(RLIMIT_AS, &cap);
    cap.rlim_cur = rlim_t(before.virtualBytes) + (rlim_t(headroomMegabytes) << 20);
    setrlimit(RLIMIT_AS, &cap);
#else
    (void)headroomMegabytes;
#endif
    body();
    rusage own{}, workers{};
    getrusage(RUSAGE_SELF, &own);
    getrusage(RUSAGE_CHILDREN, &workers);
    // ru_maxrss counts kilobytes.
    return {Milliseconds(own.ru_utime) + Milliseconds(own.ru_stime),
            std::max(0L, own.ru_maxrss / 1024 - long(before.residentBytes >> 20)),
            workers.ru_maxrss / 1024};
}

bool WorkerPeaksMayBeMissed()
{
    return false;
}
