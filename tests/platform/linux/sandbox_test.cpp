#include "platform/sandbox.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr char kTestWorker[] = "--tarnik-sandbox-test-worker";

SandboxLimits TestLimits()
{
    SandboxLimits limits;
    limits.memoryBytes = std::uint64_t{256} << 20;
    // Room for a busy machine, where even a worker's start and page faults have been seen to take
    // a second of processor time; the spinner lowers it for itself (RunTestWorker).
    limits.cpuSeconds = 10;
    limits.wallMilliseconds = 3000;
    limits.maxInputBytes = size_t{16} << 20;
    limits.maxOutputBytes = size_t{8} << 20;
    return limits;
}

bool Opens(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

// The worker: its input is a command, then a space and an argument.
[[noreturn]] void RunTestWorker()
{
    LimitWorker(TestLimits());
    const std::string input = ReadWorkerInput(TestLimits().maxInputBytes);
    const std::string command = input.substr(0, input.find(' '));
    const std::string argument =
        input.find(' ') == std::string::npos ? std::string() : input.substr(input.find(' ') + 1);
    // Only the spinner meets the processor-time limit, so it alone gets a short one. The limits are
    // the worker's own: what the caller passes decides only the wall clock and the output.
    if (command == "spin") {
        SandboxLimits spinLimits = TestLimits();
        spinLimits.cpuSeconds = 1;
        LimitWorker(spinLimits);
    }
    const bool openedBefore = command == "open" && Opens(argument);
    // What the worker holds of its parent before it closes itself to files.
    std::string inherited;
    if (command == "inherited") {
        if (fcntl(std::stoi(argument), F_GETFD) >= 0)
            inherited += "descriptor ";
        char byte = 0;
        lseek(STDERR_FILENO, 0, SEEK_SET);
        if (read(STDERR_FILENO, &byte, 1) == 1)
            inherited += "error-output";
    }
    if (!CloseWorkerToFiles())
        _exit(3);
    std::string answer;
    if (command == "echo") {
        answer = argument;
    } else if (command == "open") {
        const bool openedAfter = Opens(argument);
        answer = std::string(openedBefore ? "before" : "") + (openedAfter ? " after" : "") +
                 (!openedAfter && errno == EACCES ? " refused" : "");
    } else if (command == "inherited") {
        answer = inherited;
    } else if (command == "fork") {
        answer = fork() < 0 ? "refused" : "forked";
    } else if (command == "crash") {
        raise(SIGSEGV);
    } else if (command == "spin") {
        for (;;)
            asm volatile("" ::: "memory");
    } else if (command == "sleep") {
        for (;;)
            sleep(1);
    } else if (command == "allocate") {
        size_t total = 0;
        for (; total < (size_t{2} << 30); total += size_t{16} << 20) {
            void* block = std::malloc(size_t{16} << 20);
            if (!block)
                break;
            std::memset(block, 1, size_t{16} << 20);
        }
        answer = std::to_string(total >> 20);
    } else if (command == "flood") {
        const std::string chunk(1 << 20, 'x');
        for (;;)
            WriteWorkerOutput(chunk);
    }
    WriteWorkerOutput(answer);
    _exit(0);
}

__attribute__((constructor)) void RunTestWorkerWhenAsked(int argc, char** argv, char**)
{
    if (argc == 2 && std::strcmp(argv[1], kTestWorker) == 0)
        RunTestWorker();
}

bool SanitizerBuild()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

}  // namespace

// Whatever the worker does with its input, the caller gets an answer within the limits: what it
// wrote, or how it ended.
TEST(SandboxTest, EveryWorkerEndsWithinItsLimits)
{
    TempDir dir;
    const std::string file = dir.file("private.txt");
    WriteFileBytes(file, "private");
    const std::string big(3 << 20, 'b');  // more than a socket holds at once, both ways
    using Outcome = SandboxRun::Outcome;
    struct Case {
        std::string input;
        Outcome outcome;
        std::string output;  // compared when the worker finished
    };
    std::vector<Case> cases = {
        {"echo " + big, Outcome::Finished, big},
        {"echo ", Outcome::Finished, ""},
        {"open " + file, Outcome::Finished, "before refused"},
        {"fork", Outcome::Finished, "refused"},
        {"crash", Outcome::Crashed, ""},
        {"spin", Outcome::Crashed, ""},  // the processor-time limit
        {"sleep", Outcome::TimedOut, ""},
        {"flood", Outcome::OutputTooLarge, ""},
    };
    if (!SanitizerBuild())  // the sanitizers need address space beyond any memory limit
        cases.push_back({"allocate", Outcome::Finished, ""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 40));
        SandboxLimits limits = TestLimits();
        // Only the sleeper meets the wall clock; every other worker gets time to spare, as on a
        // busy machine even its second of processor time may take longer than three seconds.
        if (c.input != "sleep")
            limits.wallMilliseconds = 30'000;
        const auto start = std::chrono::steady_clock::now();
        const SandboxRun run = RunSandboxedWorker(kTestWorker, c.input, limits);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(run.outcome, c.outcome)
            << "signal " << run.signal << ": " << run.output.substr(0, 200);
        // Bounded, with room for a loaded machine: the limits, not the machine, end each worker.
        EXPECT_LT(seconds, limits.wallMilliseconds / 1000.0 + 10.0);
        if (c.input == "allocate") {
            EXPECT_LE(std::strtoul(run.output.c_str(), nullptr, 10), 256u);
        } else if (c.outcome == Outcome::Finished) {
            EXPECT_EQ(run.output, c.output);
        }
    }
}

// The worker gets nothing of the caller's but its input and output: not a descriptor a library
// left open without close-on-exec, not the standard error it would otherwise share (here a file
// holding a "log", standing in for a terminal or a log file).
TEST(SandboxTest, WorkerInheritsNothingButItsSocket)
{
    TempDir dir;
    const std::string file = dir.file("log.txt");
    WriteFileBytes(file, "the caller's log");
    const int leaked = open(file.c_str(), O_RDWR);  // no O_CLOEXEC
    ASSERT_GE(leaked, 0);
    const int savedError = dup(STDERR_FILENO);
    dup2(leaked, STDERR_FILENO);
    SandboxLimits limits = TestLimits();
    limits.wallMilliseconds = 30'000;
    const SandboxRun run =
        RunSandboxedWorker(kTestWorker, "inherited " + std::to_string(leaked), limits);
    dup2(savedError, STDERR_FILENO);
    close(savedError);
    close(leaked);
    EXPECT_EQ(run.outcome, SandboxRun::Outcome::Finished);
    EXPECT_EQ(run.output, "");
}

// A request to stop ends a worker that would otherwise run to its wall-clock limit at once.
TEST(SandboxTest, AStopRequestEndsTheWorkerPromptly)
{
    SandboxLimits limits = TestLimits();
    limits.wallMilliseconds = 30'000;
    std::stop_source source;
    std::thread stopper([&source] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        source.request_stop();
    });
    const auto start = std::chrono::steady_clock::now();
    const SandboxRun run = RunSandboxedWorker(kTestWorker, "sleep", limits, source.get_token());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stopper.join();
    EXPECT_EQ(run.outcome, SandboxRun::Outcome::Stopped);
    EXPECT_LT(seconds, 2.0);
}
