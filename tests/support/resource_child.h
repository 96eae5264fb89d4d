#pragma once
// Running a piece of a test that may take without bound what a hostile input asks for: a copy of
// the test process runs it under a memory cap and a time bound, and says how it ended and what it
// took. The part that caps and measures lives in the per-system folder (posix/, win32/), behind
// resource_child_system.h.

#include <chrono>
#include <functional>
#include <string>

// How the copy ended and what it took. The figures are -1 when it did not end.
struct ResourceOutcome {
    // The body returned (no exception, no crash, not killed at the time bound).
    bool ended = false;
    // The text the body returned.
    std::string output;
    // Wall-clock and processor milliseconds the body took (processor time is the figure a busy
    // machine does not change).
    long milliseconds = -1;
    long processorMilliseconds = -1;
    // The copy's peak resident memory beyond what it held when the body started, in megabytes.
    long growthMegabytes = -1;
    // The peak resident memory of the largest process the body started and waited for (0 when it
    // started none).
    long workerPeakMegabytes = -1;
};

// Runs `body` in a copy of this test process (a BoundedChild) whose memory may grow
// `headroomMegabytes` beyond its use at the start, so that an allocation past that fails in the
// copy instead of taking the machine (or, where the system keeps no such cap, the copy ends
// itself, which shows as not ended); an address-sanitizer build, whose shadow memory needs the
// room, leaves the cap out. The copy is killed when it has not ended within `limit`, plus the
// time a copy takes to start where it is the test program started anew (Windows).
ResourceOutcome RunWithResourceBounds(const std::function<std::string()>& body,
                                      long headroomMegabytes, std::chrono::milliseconds limit);

// Whether a worker's peak is read while the worker runs rather than exactly after its end, so
// that a worker may end before any read and its figure stay 0: under Wine, which answers about
// another process only while it runs (in one of two CI runs a worker of 285 ms went unread at a
// read every millisecond). False on POSIX systems (the rusage of a waited-for child) and on
// Windows itself.
bool WorkerPeaksMayBeMissed();
