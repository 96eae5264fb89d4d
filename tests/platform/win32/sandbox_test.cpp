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

#include <windows.h>

namespace {

constexpr char kTestWorker[] = "--tarnik-sandbox-test-worker";

SandboxLimits TestLimits()
{
    SandboxLimits limits;
    limits.memoryBytes = std::uint64_t{256} << 20;
    limits.cpuSeconds = 2;
    limits.wallMilliseconds = 3000;
    limits.maxInputBytes = size_t{16} << 20;
    limits.maxOutputBytes = size_t{8} << 20;
    return limits;
}

// The worker: its input is a command, then a space and an argument.
[[noreturn]] void RunTestWorker()
{
    LimitWorker(TestLimits());
    const std::string input = ReadWorkerInput(TestLimits().maxInputBytes);
    const std::string command = input.substr(0, input.find(' '));
    const std::string argument =
        input.find(' ') == std::string::npos ? std::string() : input.substr(input.find(' ') + 1);
    // What the worker holds of its parent: a handle the parent made inheritable; and what it
    // writes on its standard error.
    std::string inherited;
    if (command == "inherited") {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(std::stoull(argument)), &flags))
            inherited += "handle";
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), "the worker's words", 18, &written, nullptr);
    }
    // Whether the system could close it decides nothing here: the limits are the job's.
    CloseWorkerToFiles();
    std::string answer;
    if (command == "echo") {
        answer = argument;
    } else if (command == "inherited") {
        answer = inherited;
    } else if (command == "crash") {
        *static_cast<volatile int*>(nullptr) = 1;
    } else if (command == "spin") {
        for (;;)
            asm volatile("" ::: "memory");
    } else if (command == "sleep") {
        for (;;)
            Sleep(1000);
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
    std::_Exit(0);
}

__attribute__((constructor)) void RunTestWorkerWhenAsked()
{
    if (StartedAsWorker(kTestWorker))
        RunTestWorker();
}

}  // namespace

// Whatever the worker does with its input, the caller gets an answer within the limits: what it
// wrote, or how it ended.
TEST(SandboxTest, EveryWorkerEndsWithinItsLimits)
{
    const std::string big(3 << 20, 'b');  // more than a pipe holds at once, both ways
    using Outcome = SandboxRun::Outcome;
    struct Case {
        std::string input;
        Outcome outcome;
        std::string output;  // compared when the worker finished
    };
    const std::vector<Case> cases = {
        {"echo " + big, Outcome::Finished, big},
        {"echo ", Outcome::Finished, ""},
        {"crash", Outcome::Crashed, ""},
        {"spin", Outcome::Crashed, ""},  // the processor-time limit
        {"sleep", Outcome::TimedOut, ""},
        {"flood", Outcome::OutputTooLarge, ""},
        // Within its memory either way: refused memory (the job's limit), or ended at it for
        // want of memory (where the job does not enforce it, as on Wine), not by another limit.
        {"allocate", Outcome::Finished, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 40));
        SandboxLimits limits = TestLimits();
        // Only the sleeper meets the wall clock; every other worker gets time to spare.
        if (c.input != "sleep")
            limits.wallMilliseconds = 30'000;
        const auto start = std::chrono::steady_clock::now();
        const SandboxRun run = RunSandboxedWorker(kTestWorker, c.input, limits);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, limits.wallMilliseconds / 1000.0 + 10.0);
        if (c.input == "allocate") {
            if (run.outcome == Outcome::Finished) {
                EXPECT_LE(std::strtoul(run.output.c_str(), nullptr, 10), 256u);
            } else {
                EXPECT_EQ(run.outcome, Outcome::Crashed) << std::hex << run.signal;
            }
            if (run.outcome == Outcome::Crashed) {
                EXPECT_EQ(unsigned(run.signal), 0xC0000017u) << std::hex << run.signal;
            }
            continue;
        }
        EXPECT_EQ(run.outcome, c.outcome)
            << "code " << std::hex << run.signal << ": " << run.output.substr(0, 200);
        if (c.outcome == Outcome::Finished)
            EXPECT_EQ(run.output, c.output);
    }
}

// The worker gets nothing of the caller's but its input and output: not the caller's standard
// error (here a file standing in for a terminal or log), and not a handle the caller made
// inheritable for something else. Wine passes every inheritable handle whatever the list says,
// so that part holds on Windows only.
TEST(SandboxTest, WorkerInheritsNothingButItsPipes)
{
    TempDir dir;
    const std::string log = dir.file("log.txt");
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE logFile = CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                       CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(logFile, INVALID_HANDLE_VALUE);
    const HANDLE savedError = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, logFile);
    SandboxLimits limits = TestLimits();
    limits.wallMilliseconds = 30'000;
    const SandboxRun run = RunSandboxedWorker(
        kTestWorker, "inherited " + std::to_string(reinterpret_cast<std::uintptr_t>(logFile)),
        limits);
    SetStdHandle(STD_ERROR_HANDLE, savedError);
    CloseHandle(logFile);
    EXPECT_EQ(run.outcome, SandboxRun::Outcome::Finished);
    EXPECT_EQ(ReadFileBytes(log), "");
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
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
