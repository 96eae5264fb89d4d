// Child processes and shell commands for tests on Windows. Windows has no fork(): a copy of the
// test process (BoundedChild, ForkedChild) is the test program started again on the test that is
// running, told which of the test's copies it is; it runs the test up to that copy, runs the
// copy's body there and ends. A body may therefore rely on what the test did before it in the
// same way on every run, not on values only the first run had (its temporary folders, its process
// id): the copy's are its own.
#include "support/process.h"

#include "platform/win32/wide_text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>

#include <windows.h>

namespace {

constexpr const char* kCopyVariable = "TARNIK_TEST_COPY";
constexpr const char* kCopyOutputVariable = "TARNIK_TEST_COPY_OUTPUT";

// A command line word as CreateProcess's parser reads it back.
std::wstring Quoted(const std::wstring& word)
{
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos)
        return word;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring ThisProgram()
{
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    return std::wstring(path, length);
}

// A fresh file that takes one output stream of a child, inheritable.
HANDLE CreateCaptureFile(std::string& path)
{
    static unsigned counter = 0;
    path = std::filesystem::temp_directory_path().generic_string() + "/tarnik-output-" +
           std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE file = CreateFileW(WideText(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create a file for a child's output");
    return file;
}

// Starts a program with its standard streams on the given handles; its process handle, or
// nullptr. `environment` changes are made in this process around the start (the child copies the
// environment then).
HANDLE Start(const std::wstring& program, const std::vector<std::wstring>& arguments, HANDLE output,
             HANDLE error, const std::vector<EnvironmentChange>& environment)
{
    std::wstring line = Quoted(program);
    for (const std::wstring& argument : arguments)
        line += L" " + Quoted(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = error;
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved;
    for (const EnvironmentChange& change : environment) {
        const std::wstring name = WideText(change.name);
        wchar_t old[32767];
        const DWORD length = GetEnvironmentVariableW(name.c_str(), old, DWORD(std::size(old)));
        saved.emplace_back(
            name, length ? std::optional<std::wstring>(std::wstring(old, length)) : std::nullopt);
        SetEnvironmentVariableW(name.c_str(),
                                change.value ? WideText(*change.value).c_str() : nullptr);
    }
    PROCESS_INFORMATION started{};
    const bool ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   nullptr, &startup, &started);
    for (const auto& [name, value] : saved)
        SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
    if (!ok)
        return nullptr;
    CloseHandle(started.hThread);
    return started.hProcess;
}

// Waits up to `milliseconds` for a process; its exit code, or nullopt when it still runs.
std::optional<int> WaitForProcess(HANDLE process, DWORD milliseconds)
{
    if (WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return int(code);
}

// The copies of this test made so far in this process (the index of the next one).
int NextCopyIndex()
{
    static const ::testing::TestInfo* test = nullptr;
    static int next = 0;
    const ::testing::TestInfo* current = ::testing::UnitTest::GetInstance()->current_test_info();
    if (current != test) {
        test = current;
        next = 0;
    }
    return next++;
}

// Whether this process is the copy with this index; its output file then.
std::optional<std::string> CopyOutputIfThisCopy(int index)
{
    const char* copy = std::getenv(kCopyVariable);
    const char* output = std::getenv(kCopyOutputVariable);
    if (!copy || !output || std::atoi(copy) != index)
        return std::nullopt;
    return std::string(output);
}

// Starts this test program again on the running test as copy `index`, its body's text going to
// `outputPath`.
HANDLE StartCopy(int index, const std::string& outputPath)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const HANDLE none = INVALID_HANDLE_VALUE;
    return Start(ThisProgram(), {WideText(filter), L"--gtest_also_run_disabled_tests"}, none, none,
                 {{kCopyVariable, std::to_string(index)}, {kCopyOutputVariable, outputPath}});
}

// The handles of the processes started here, by process id: kept open while the object that
// started one lives, so that the id names that process and no later one.
std::map<std::int64_t, HANDLE>& Handles()
{
    static std::map<std::int64_t, HANDLE> handles;
    return handles;
}

std::int64_t Keep(HANDLE process)
{
    const std::int64_t id = GetProcessId(process);
    Handles()[id] = process;
    return id;
}

HANDLE HandleOf(std::int64_t id)
{
    return Handles().at(id);
}

void Forget(std::int64_t id)
{
    CloseHandle(HandleOf(id));
    Handles().erase(id);
}

// Where copy number `number` of this process writes its body's text.
std::string CopyOutputPath(int number)
{
    return std::filesystem::temp_directory_path().generic_string() + "/tarnik-copy-" +
           std::to_string(GetCurrentProcessId()) + "-" + std::to_string(number);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<EnvironmentChange>& environment)
{
    if (!ProgramIsInstalled(program))
        throw MissingToolError(program, program);
    const HANDLE errFile = CreateCaptureFile(stderrPath_);
    const HANDLE outFile = CreateCaptureFile(stdoutPath_);
    std::vector<std::wstring> wideArguments;
    for (const std::string& argument : arguments)
        wideArguments.push_back(WideText(argument));
    std::vector<EnvironmentChange> changes = {{"QT_QPA_PLATFORM", std::nullopt}};
    changes.insert(changes.end(), environment.begin(), environment.end());
    const HANDLE process = Start(WideText(program), wideArguments, outFile, errFile, changes);
    CloseHandle(errFile);
    CloseHandle(outFile);
    if (!process)
        throw std::runtime_error("cannot start " + program);
    pid_ = Keep(process);
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        if (!ended_) {
            TerminateProcess(HandleOf(pid_), 1);
            WaitForSingleObject(HandleOf(pid_), INFINITE);
        }
        Forget(pid_);
    }
    std::remove(stderrPath_.c_str());
    std::remove(stdoutPath_.c_str());
}

bool ChildProcess::waitForExit(int milliseconds)
{
    if (ended_)
        return true;
    const std::optional<int> code =
        WaitForProcess(HandleOf(pid_), DWORD(std::max(milliseconds, 0)));
    if (!code)
        return false;
    ended_ = true;
    exitCode_ = *code;
    return true;
}

bool ProgramIsInstalled(const std::string& program)
{
    if (program.find_first_of("/\\") != std::string::npos) {
        const DWORD attributes = GetFileAttributesW(WideText(program).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    wchar_t found[MAX_PATH];
    return SearchPathW(nullptr, WideText(program).c_str(), L".exe", MAX_PATH, found, nullptr) > 0;
}

std::string ShellOutput(const std::string& command)
{
    FILE* pipe = _wpopen(WideText(command).c_str(), L"rb");
    if (!pipe)
        return {};
    std::string output = ReadAllOf(pipe);
    _pclose(pipe);
    return output;
}

BoundedChild::BoundedChild(const std::function<std::string()>& body)
{
    const int index = NextCopyIndex();
    if (const std::optional<std::string> output = CopyOutputIfThisCopy(index)) {
        const ChildAnswer answer = RunChildBody(body);
        WriteFileBytes(*output, answer.text);
        std::fflush(nullptr);
        TerminateProcess(GetCurrentProcess(), UINT(answer.exitCode));
    }
    if (std::getenv(kCopyVariable))
        return;  // a copy makes no copies of its own
    static int counter = 0;
    channel_ = counter++;
    if (const HANDLE process = StartCopy(index, CopyOutputPath(channel_)))
        pid_ = Keep(process);
}

ChildOutcome BoundedChild::wait(std::chrono::milliseconds limit)
{
    ChildOutcome outcome;
    if (pid_ <= 0)
        return outcome;
    const HANDLE process = HandleOf(pid_);
    const std::optional<int> code = WaitForProcess(process, DWORD(limit.count()));
    if (!code) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, INFINITE);
    }
    Forget(pid_);
    pid_ = -1;
    const std::string outputPath = CopyOutputPath(channel_);
    if (code) {
        std::error_code missing;
        if (std::filesystem::exists(std::filesystem::u8path(outputPath), missing))
            outcome.output = ReadFileBytes(outputPath);
        outcome.ended = true;
        outcome.exitCode = *code;
    }
    std::remove(outputPath.c_str());
    return outcome;
}

ForkedChild::ForkedChild(const std::function<void()>& body)
{
    const int index = NextCopyIndex();
    if (CopyOutputIfThisCopy(index)) {
        body();
        std::fflush(nullptr);
        TerminateProcess(GetCurrentProcess(), 0);
    }
    if (std::getenv(kCopyVariable))
        return;
    const HANDLE process = StartCopy(index, "-");
    if (!process)
        throw std::runtime_error("cannot start a copy of the test program");
    pid_ = Keep(process);
}

void ForkedChild::kill()
{
    if (pid_ <= 0)
        return;
    TerminateProcess(HandleOf(pid_), 1);
    WaitForSingleObject(HandleOf(pid_), INFINITE);
    Forget(pid_);
    pid_ = -1;
}

std::int64_t EndedProcessId()
{
    // This test program, asked to run no test at all.
    const HANDLE process = Start(ThisProgram(), {L"--gtest_filter=-*"}, INVALID_HANDLE_VALUE,
                                 INVALID_HANDLE_VALUE, {});
    if (!process)
        throw std::runtime_error("cannot start a process");
    WaitForSingleObject(process, INFINITE);
    const std::int64_t id = GetProcessId(process);
    CloseHandle(process);
    return id;
}
