// A capped, measured run on Windows. The copy puts itself into a job whose process-memory limit
// is its commit now plus the headroom, so that an allocation past it fails as one past RLIMIT_AS
// does on POSIX. The job also names every process the body starts (the picture code's metafile
// worker): such a process is born in the job (the worker's own job then nests in it) and the job's
// completion port tells its id, so the copy opens it and reads its peak working set, the resident
// peak that getrusage() gives of a waited-for child on POSIX.
//
// Wine (8.0) takes the job, its completion-port notices and the nesting, but enforces no memory
// limit, reports no PrivateUsage (its PagefileUsage is the process's resident anonymous memory)
// and answers GetProcessMemoryInfo about another process only while that process runs (it reads
// the process's Linux figures). So the copy also watches its own use and ends itself, with
// STATUS_NO_MEMORY, once past the cap (a run that shows as not ended, where Windows would fail
// the allocation), and reads each worker's peak every millisecond while it runs: on Windows a
// last read after its end gives the exact peak, on Wine the peak is the largest one seen, short of
// at most the growth of its last millisecond or so.
#include "support/resource_child.h"

#include "support/resource_child_system.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>

#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

namespace {

// How often the watch reads the workers' peaks and the copy's own use. A worker reaches its peak
// a few milliseconds before it ends (its picture, then its output): read every 5 ms under Wine,
// four loads of 12 missed it and gave the peak of the worker's start, 12 MB for 100; read every
// millisecond, fewer do, but some still do, and now and then a worker ends unread.
constexpr DWORD kWatchMilliseconds = 1;

// The completion key of the packet that ends the watch (the job's own notices carry key 0).
constexpr ULONG_PTR kEndWatch = 1;

constexpr DWORD kNoMemory = 0xC0000017;  // STATUS_NO_MEMORY

std::optional<PROCESS_MEMORY_COUNTERS_EX> MemoryOf(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        return std::nullopt;
    return counters;
}

// The memory a job's process-memory limit counts: the commit charge (on Wine, which reports none,
// the resident anonymous memory).
SIZE_T CommittedBytes(const PROCESS_MEMORY_COUNTERS_EX& counters)
{
    return std::max(counters.PrivateUsage, counters.PagefileUsage);
}

long Megabytes(SIZE_T bytes)
{
    return long(bytes >> 20);
}

long ProcessorMilliseconds()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1;
    const auto ticks = [](const FILETIME& time) {
        return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return long((ticks(kernel) + ticks(user)) / 10'000);  // 100-nanosecond ticks
}

// The job this process runs the body in, and the thread that watches it.
class JobWatch {
public:
    explicit JobWatch(SIZE_T capBytes) : capBytes_(capBytes)
    {
        // The job lasts as long as this process, which it holds; its handle is never closed.
        const HANDLE job = CreateJobObjectW(nullptr, nullptr);
        port_ = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
        if (!job || !port_)
            throw std::runtime_error("cannot make a job for the copy of the test");
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        limits.ProcessMemoryLimit = capBytes;
        JOBOBJECT_ASSOCIATE_COMPLETION_PORT notices{job, port_};
        // The notices first, so that none of a process that joins is missed.
        const bool capped =
            SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &notices,
                                    sizeof notices) &&
            SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                    sizeof limits) &&
            AssignProcessToJobObject(job, GetCurrentProcess());
        if (!capped)
            throw std::runtime_error("cannot put the copy of the test under a memory cap");
        thread_ = std::thread([this] { watch(); });
    }
    ~JobWatch()
    {
        finish();
        if (port_)
            CloseHandle(port_);
    }
    JobWatch(const JobWatch&) = delete;
    JobWatch& operator=(const JobWatch&) = delete;

    // What the watch saw, once it has ended: the largest working set of this process it read, and
    // the largest worker's peak (0 when none ran, -1 when a worker could not be opened).
    struct Seen {
        SIZE_T ownBytes = 0;
        long workerPeakMegabytes = -1;
    };
    Seen finish()
    {
        if (thread_.joinable()) {
            PostQueuedCompletionStatus(port_, 0, kEndWatch, nullptr);
            thread_.join();
        }
        return {ownBytes_, missedWorker_ ? -1 : Megabytes(workerPeakBytes_)};
    }

private:
    void watch()
    {
        std::map<DWORD, HANDLE> workers;
        for (;;) {
            DWORD message = 0;
            ULONG_PTR key = 0;
            OVERLAPPED* data = nullptr;
            const bool notice =
                GetQueuedCompletionStatus(port_, &message, &key, &data, kWatchMilliseconds);
            if (notice && key == kEndWatch)
                break;
            // A notice's process id comes in the place of the overlapped structure.
            const auto id = DWORD(reinterpret_cast<std::uintptr_t>(data));
            if (notice && message == JOB_OBJECT_MSG_NEW_PROCESS && id != GetCurrentProcessId() &&
                !workers.count(id)) {
                const HANDLE worker = OpenProcess(
                    PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, id);
                if (worker)
                    workers[id] = worker;
                else
                    missedWorker_ = true;
            }
            for (auto it = workers.begin(); it != workers.end();) {
                const bool ended = WaitForSingleObject(it->second, 0) == WAIT_OBJECT_0;
                readPeak(it->second);
                if (ended) {
                    CloseHandle(it->second);
                    it = workers.erase(it);
                } else {
                    ++it;
                }
            }
            if (const auto own = MemoryOf(GetCurrentProcess())) {
                if (CommittedBytes(*own) > capBytes_)
                    TerminateProcess(GetCurrentProcess(), kNoMemory);
                ownBytes_ = std::max(ownBytes_, own->WorkingSetSize);
            }
        }
        // A body waits for what it starts; one it left running is read as it stands.
        for (const auto& [id, worker] : workers) {
            readPeak(worker);
            CloseHandle(worker);
        }
    }

    void readPeak(HANDLE worker)
    {
        if (const auto counters = MemoryOf(worker))
            workerPeakBytes_ = std::max(workerPeakBytes_, counters->PeakWorkingSetSize);
    }

    SIZE_T capBytes_;
    HANDLE port_ = nullptr;
    bool missedWorker_ = false;
    SIZE_T workerPeakBytes_ = 0;
    SIZE_T ownBytes_ = 0;
    std::thread thread_;
};

}  // namespace

// The copy runs the test again up to its own case before its body: with a Wine start, tens of
// seconds on a busy machine.
const std::chrono::milliseconds kCopyStartAllowance{60'000};

SystemFigures RunCapped(const std::function<void()>& body, long headroomMegabytes)
{
    const auto before = MemoryOf(GetCurrentProcess());
    if (!before)
        return {};
    JobWatch watch(CommittedBytes(*before) + (SIZE_T(headroomMegabytes) << 20));
    const long processorBefore = ProcessorMilliseconds();
    body();
    const long processor = ProcessorMilliseconds() - processorBefore;
    const JobWatch::Seen seen = watch.finish();
    const auto after = MemoryOf(GetCurrentProcess());
    if (!after)
        return {};
    // The copy is the whole test program started again, and Windows keeps one peak working set
    // for a process's life: a peak above the one at the start is the body's own; otherwise the
    // body's is the largest working set the watch read (a rise shorter than its interval that
    // stays below what the test's setup took before can escape it).
    const SIZE_T peak = after->PeakWorkingSetSize > before->PeakWorkingSetSize
                            ? after->PeakWorkingSetSize
                            : std::max(seen.ownBytes, after->WorkingSetSize);
    return {processor, std::max(0L, Megabytes(peak) - Megabytes(before->WorkingSetSize)),
            seen.workerPeakMegabytes};
}

bool WorkerPeaksMayBeMissed()
{
    // Wine's ntdll says its version; Windows' has no such function.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
