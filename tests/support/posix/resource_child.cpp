// A bounded, measured copy of the test process on POSIX: an RLIMIT_AS cap set inside the copy,
// its own and its waited-for children's getrusage() figures, its resident size from
// /proc/self/statm.
#include "support/resource_child.h"

#include "support/process.h"

#include <algorithm>
#include <cstdio>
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

ResourceOutcome RunWithResourceBounds(const std::function<std::string()>& body,
                                      long headroomMegabytes, std::chrono::milliseconds limit)
{
    // The copy writes its figures first, on a line of their own, then the body's text.
    const ChildOutcome child = RunInChild(
        [&] {
            const MemoryNow before = ReadMemoryNow();
#if !defined(__SANITIZE_ADDRESS__)
            rlimit cap{};
            getrlimit(RLIMIT_AS, &cap);
            cap.rlim_cur = rlim_t(before.virtualBytes) + (rlim_t(headroomMegabytes) << 20);
            setrlimit(RLIMIT_AS, &cap);
#else
            (void)headroomMegabytes;
#endif
            const auto start = std::chrono::steady_clock::now();
            const std::string text = body();
            const long milliseconds = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - start)
                                               .count());
            rusage own{}, workers{};
            getrusage(RUSAGE_SELF, &own);
            getrusage(RUSAGE_CHILDREN, &workers);
            // ru_maxrss counts kilobytes.
            const long grown =
                std::max(0L, own.ru_maxrss / 1024 - long(before.residentBytes >> 20));
            char figures[96];
            std::snprintf(figures, sizeof figures, "%ld %ld %ld %ld\n", milliseconds,
                          Milliseconds(own.ru_utime) + Milliseconds(own.ru_stime), grown,
                          workers.ru_maxrss / 1024);
            return figures + text;
        },
        limit);
    ResourceOutcome outcome;
    if (!child.ended || child.exitCode != 0)
        return outcome;
    const std::size_t lineEnd = child.output.find('\n');
    if (lineEnd == std::string::npos ||
        std::sscanf(child.output.c_str(), "%ld %ld %ld %ld", &outcome.milliseconds,
                    &outcome.processorMilliseconds, &outcome.growthMegabytes,
                    &outcome.workerPeakMegabytes) != 4)
        return {};
    outcome.ended = true;
    outcome.output = child.output.substr(lineEnd + 1);
    return outcome;
}
