#pragma once
// Running fragile code on hostile input where a fault costs only that input: a copy of this
// executable is started with a hidden switch, gets the input on its standard input and answers on
// its standard output, under limits on memory, processor time, wall-clock time and output size,
// and with no file-system access once it has read its input. The worker side of the switch is
// handled by whoever owns it (see pictures/metafile_worker.cpp), which asks StartedAsWorker from a
// constructor that runs before main().

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

// What a worker may use. The memory limit is the process's data size (heap and private
// mappings), so the libraries it has mapped do not count.
struct SandboxLimits {
    std::uint64_t memoryBytes = std::uint64_t{1} << 30;
    int cpuSeconds = 5;
    int wallMilliseconds = 8000;
    size_t maxInputBytes = size_t{512} << 20;
    size_t maxOutputBytes = size_t{64} << 20;
};

// How a worker run ended.
struct SandboxRun {
    enum class Outcome {
        Finished,        // exited with code 0; output holds everything it wrote
        Failed,          // exited with another code
        Crashed,         // killed by a signal it raised or the kernel sent (memory, processor time)
        TimedOut,        // still running at the wall-clock limit; killed
        OutputTooLarge,  // wrote more than maxOutputBytes; killed
        CouldNotStart,   // no process could be made (reason in output)
        Stopped,         // the caller asked to stop; killed
    };
    Outcome outcome = Outcome::CouldNotStart;
    std::string output;
    int signal = 0;  // for Crashed
};

// Starts this executable (the running file itself, not a path, so a copy of the binary alone in
// any folder works) as `argv[0] workerSwitch`, sends it `input`, collects what it writes and waits
// for it, never longer than limits.wallMilliseconds, and kills it within a few tens of
// milliseconds once `stop` is requested. (On Windows, where starting a process costs far more, the
// wall clock starts when the worker runs, its start bounded by ten seconds more.) The worker inherits nothing of ours but its channel (as
// standard input and output); its standard error goes nowhere, so it cannot read or rewrite the
// caller's terminal or log.
// Safe to call from any thread.
SandboxRun RunSandboxedWorker(const char* workerSwitch, std::string_view input,
                              const SandboxLimits& limits, std::stop_token stop = {});

// Worker side: true when this process was started by RunSandboxedWorker with that switch (its
// only argument). Answers from before main() on, in a function run as a static constructor.
bool StartedAsWorker(const char* workerSwitch);

// Then, in this order: LimitWorker at once, then ReadWorkerInput, then whatever must touch
// files (fonts, converters' tables), then CloseWorkerToFiles, then the work on the input, then
// WriteWorkerOutput and std::_Exit (no clean-up of a process that has only answered to give).

// Puts the memory, processor-time and file-size limits on this process, so a worker cannot write
// files or dump core, and ends it when its parent goes away.
void LimitWorker(const SandboxLimits& limits);

// Everything on standard input up to its end, or up to maxBytes + 1 bytes.
std::string ReadWorkerInput(size_t maxBytes);

// Shuts the worker off from the rest of the system as far as the system allows, and says whether
// it did. On Linux: closes every descriptor but standard input, output and error, and allows from
// now on only the system calls that computing in memory needs, reading standard input and writing
// standard output and error: no file can be opened or mapped, no process started (threads of its
// own may), no socket made. On Windows, which cannot take reading away from a running process,
// what a process can give up: writing to the user's files, keys and processes (low integrity),
// making code, loading fonts or libraries from outside the system, starting processes; files the
// user can read stay readable. False when the system did not put that guard in place (a system
// that refuses it, or one that accepts it without keeping it, as Wine does): the worker must then
// give up rather than go on unguarded, unless its owner has decided what the guard is worth to it.
bool CloseWorkerToFiles();

// Writes all of `bytes` to standard output.
bool WriteWorkerOutput(std::string_view bytes);
