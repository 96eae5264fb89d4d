#pragma once
// The per-system part of RunWithResourceBounds (resource_child.h), run inside the copy of the
// test process: the memory cap and the figures only the system can give. Implemented in the
// system's folder (posix/, win32/); the copy's report and its reading are system-neutral
// (resource_child.cpp).

#include <chrono>
#include <functional>

// What a body took, in the units and with the meaning of ResourceOutcome's figures.
struct SystemFigures {
    long processorMilliseconds = -1;
    long growthMegabytes = -1;
    long workerPeakMegabytes = -1;
};

// Caps this process's memory at its use now plus `headroomMegabytes` (where the build allows a
// cap), runs `body` and says what it took.
SystemFigures RunCapped(const std::function<void()>& body, long headroomMegabytes);

// How much longer than its limit a copy may take, for its start: none where it is a fork of this
// process, more where it is the test program started anew.
extern const std::chrono::milliseconds kCopyStartAllowance;
