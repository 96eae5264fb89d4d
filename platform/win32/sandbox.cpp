#include "platform/sandbox.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>
// After windows.h, whose types they use.
#include <psapi.h>
#include <shellapi.h>

namespace {

using Clock = std::chrono::steady_clock;

// Owns a handle.
struct Handle {
    HANDLE value = nullptr;
    Handle() = default;
    explicit Handle(HANDLE handle) : value(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    void reset()
    {
        if (value)
            CloseHandle(value);
        value = nullptr;
    }
};

std::string SystemError(const char* what)
{
    return std::string(what) + " (Windows error " + std::to_string(GetLastError()) + ")";
}

// This program's own file, however long its path.
std::wstring ProgramPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A 100-nanosecond count as Windows keeps processor times.
ULONGLONG Ticks(const FILETIME& time)
{
    return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

ULONGLONG UserTicks(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return Ticks(user);
}

// The job the worker runs in: its memory and processor time, one process (it cannot start
// another), no use of the desktop beyond its own; killed when the job's last handle closes, which
// is ours, so a worker never outlives its caller.
HANDLE MakeJob(const SandboxLimits& limits)
{
    Handle job(CreateJobObjectW(nullptr, nullptr));
    if (!job.value)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION extended{};
    JOBOBJECT_BASIC_LIMIT_INFORMATION& basic = extended.BasicLimitInformation;
    basic.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_PROCESS_TIME |
                       JOB_OBJECT_LIMIT_ACTIVE_PROCESS | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                       JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    basic.PerProcessUserTimeLimit.QuadPart = LONGLONG(limits.cpuSeconds) * 10'000'000;
    basic.ActiveProcessLimit = 1;
    extended.ProcessMemoryLimit = SIZE_T(limits.memoryBytes);
    JOBOBJECT_BASIC_UI_RESTRICTIONS ui{};
    ui.UIRestrictionsClass = JOB_OBJECT_UILIMIT_DESKTOP | JOB_OBJECT_UILIMIT_DISPLAYSETTINGS |
                             JOB_OBJECT_UILIMIT_EXITWINDOWS | JOB_OBJECT_UILIMIT_GLOBALATOMS |
                             JOB_OBJECT_UILIMIT_HANDLES | JOB_OBJECT_UILIMIT_READCLIPBOARD |
                             JOB_OBJECT_UILIMIT_SYSTEMPARAMETERS |
                             JOB_OBJECT_UILIMIT_WRITECLIPBOARD;
    if (!SetInformationJobObject(job.value, JobObjectExtendedLimitInformation, &extended,
                                 sizeof extended) ||
        !SetInformationJobObject(job.value, JobObjectBasicUIRestrictions, &ui, sizeof ui))
        return nullptr;
    const HANDLE made = job.value;
    job.value = nullptr;
    return made;
}

// Sends the input on the worker's standard input, on a thread of its own (an anonymous pipe has
// no waiting with a time-out): it ends when everything is written or the worker's end is gone.
void WriteWorkerInput(HANDLE pipe, std::string_view input)
{
    while (!input.empty()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<size_t>(input.size(), 1 << 20));
        if (!WriteFile(pipe, input.data(), chunk, &written, nullptr))
            break;
        input.remove_prefix(written);
    }
    CloseHandle(pipe);
}

// How long a worker may take to start before its wall clock begins: a process start costs tens of
// milliseconds on Windows, and seconds under Wine on a busy machine.
constexpr auto kStartAllowance = std::chrono::seconds(10);

struct Worker {
    Handle process, thread, job, input, output, started;
};

// Starts the worker suspended, puts it into its job and lets it run. It inherits exactly its two
// pipe ends (as standard input and output) and the null device (as standard error), nothing else
// of ours, by the list of handles it is given.
bool StartWorker(const char* workerSwitch, const SandboxLimits& limits, Worker& worker,
                 std::string& error)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childInput = nullptr, ourInput = nullptr, ourOutput = nullptr, childOutput = nullptr;
    if (!CreatePipe(&childInput, &ourInput, &inheritable, 1 << 20)) {
        error = SystemError("cannot make a pipe");
        return false;
    }
    Handle theirInput(childInput);
    worker.input.value = ourInput;
    if (!CreatePipe(&ourOutput, &childOutput, &inheritable, 1 << 20)) {
        error = SystemError("cannot make a pipe");
        return false;
    }
    Handle theirOutput(childOutput);
    worker.output.value = ourOutput;
    SetHandleInformation(ourInput, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(ourOutput, HANDLE_FLAG_INHERIT, 0);

    worker.job.value = MakeJob(limits);
    if (!worker.job.value) {
        error = SystemError("cannot make the worker's job");
        return false;
    }

    worker.started.value = CreateEventW(&inheritable, TRUE, FALSE, nullptr);
    if (!worker.started.value) {
        error = SystemError("cannot make an event");
        return false;
    }
    // Its standard error writes nowhere: not into the caller's terminal or log.
    Handle nowhere(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!nowhere.value) {
        error = SystemError("cannot open the null device");
        return false;
    }

    SIZE_T attributeBytes = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeBytes);
    std::vector<char> attributeMemory(attributeBytes);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeMemory.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &attributeBytes)) {
        error = SystemError("cannot list the worker's handles");
        return false;
    }
    HANDLE inherited[] = {theirInput.value, theirOutput.value, nowhere.value, worker.started.value};
    const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                  inherited, sizeof inherited, nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = theirInput.value;
    startup.StartupInfo.hStdOutput = theirOutput.value;
    startup.StartupInfo.hStdError = nowhere.value;
    startup.lpAttributeList = attributes;

    const std::wstring program = ProgramPath();
    std::wstring commandLine = L"\"" + program + L"\" ";
    for (const char* c = workerSwitch; *c; ++c)
        commandLine.push_back(wchar_t(static_cast<unsigned char>(*c)));
    // Then the event it sets once it runs (LimitWorker), by its handle's number.
    commandLine += L" " + std::to_wstring(reinterpret_cast<std::uintptr_t>(worker.started.value));
    PROCESS_INFORMATION info{};
    const BOOL created =
        listed && !program.empty() &&
        CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                       nullptr, &startup.StartupInfo, &info);
    if (!created)
        error = SystemError("cannot start a worker");
    DeleteProcThreadAttributeList(attributes);
    if (!created)
        return false;
    worker.process.value = info.hProcess;
    worker.thread.value = info.hThread;
    if (!AssignProcessToJobObject(worker.job.value, info.hProcess)) {
        error = SystemError("cannot put the worker into its job");
        TerminateProcess(info.hProcess, 1);
        return false;
    }
    ResumeThread(info.hThread);
    return true;
}

// Collects the worker's output until it closes its end, looking every few milliseconds (never
// more than 20) at the caller's stop and the wall clock, which starts when the worker runs (or at
// the end of its start allowance). *deadline is the wall clock's end once it is known.
SandboxRun::Outcome Collect(Worker& worker, const SandboxLimits& limits,
                            Clock::time_point* deadline, const std::stop_token& stop,
                            std::string& output)
{
    const auto wall = std::chrono::milliseconds(limits.wallMilliseconds);
    *deadline = Clock::now() + kStartAllowance + wall;
    bool running = false;
    std::vector<char> buffer(1 << 16);
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        if (stop.stop_requested())
            return SandboxRun::Outcome::Stopped;
        DWORD available = 0;
        if (!PeekNamedPipe(worker.output.value, nullptr, 0, nullptr, &available, nullptr))
            return SandboxRun::Outcome::Finished;  // the worker closed its end: it is done
        if (available > 0) {
            DWORD read = 0;
            if (!ReadFile(worker.output.value, buffer.data(),
                          DWORD(std::min<size_t>(available, buffer.size())), &read, nullptr))
                return SandboxRun::Outcome::Finished;
            if (output.size() + read > limits.maxOutputBytes)
                return SandboxRun::Outcome::OutputTooLarge;
            output.append(buffer.data(), read);
            pause = std::chrono::microseconds(200);
            continue;
        }
        if (!running && WaitForSingleObject(worker.started.value, 0) == WAIT_OBJECT_0) {
            running = true;
            *deadline = std::min(*deadline, Clock::now() + wall);
        }
        if (Clock::now() >= *deadline)
            return SandboxRun::Outcome::TimedOut;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20'000));
    }
}

// Whether an exit code is a status the system ended the process with (an access violation, a
// stack overflow, an abort) rather than one the program chose.
bool SystemEnded(DWORD code)
{
    return code >= 0xC0000000u || code == 3;  // 3: abort() in the C runtime
}

LONG WINAPI EndOnFault(EXCEPTION_POINTERS* fault)
{
    TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Ends this process, as the job would, once it has used more memory or processor time than it
// may; looks every 10 ms. The memory is the commit charge the job counts; Wine reports none
// (PrivateUsage stays 0) but gives the resident private memory as PagefileUsage, which on Windows
// is the commit charge too.
void WatchOwnLimits(std::uint64_t memoryBytes, ULONGLONG cpuTicks)
{
    constexpr DWORD kNoMemory = 0xC0000017;       // STATUS_NO_MEMORY
    constexpr DWORD kQuotaExceeded = 0xC0000044;  // STATUS_QUOTA_EXCEEDED
    for (;;) {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        if (GetProcessMemoryInfo(GetCurrentProcess(),
                                 reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                 sizeof counters) &&
            std::max(counters.PrivateUsage, counters.PagefileUsage) > memoryBytes)
            TerminateProcess(GetCurrentProcess(), kNoMemory);
        if (UserTicks(GetCurrentProcess()) > cpuTicks)
            TerminateProcess(GetCurrentProcess(), kQuotaExceeded);
        Sleep(10);
    }
}

}  // namespace

bool StartedAsWorker(const char* workerSwitch)
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return false;
    // The switch, then the number of the event the worker sets once it runs.
    bool started = count == 3;
    if (started) {
        const wchar_t* given = arguments[1];
        size_t i = 0;
        for (; workerSwitch[i] && given[i]; ++i)
            started = started && given[i] == wchar_t(static_cast<unsigned char>(workerSwitch[i]));
        started = started && workerSwitch[i] == 0 && given[i] == 0;
    }
    LocalFree(arguments);
    return started;
}

SandboxRun RunSandboxedWorker(const char* workerSwitch, std::string_view input,
                              const SandboxLimits& limits, std::stop_token stop)
{
    SandboxRun run;
    Clock::time_point deadline;
    Worker worker;
    if (!StartWorker(workerSwitch, limits, worker, run.output))
        return run;
    const HANDLE inputPipe = worker.input.value;
    worker.input.value = nullptr;  // the sender closes it
    std::thread sender(WriteWorkerInput, inputPipe, input);

    run.outcome = Collect(worker, limits, &deadline, stop, run.output);
    if (run.outcome != SandboxRun::Outcome::Finished) {
        TerminateJobObject(worker.job.value, 1);
    } else if (WaitForSingleObject(worker.process.value,
                                   DWORD(std::max<long long>(
                                       0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - Clock::now())
                                              .count()))) != WAIT_OBJECT_0) {
        // It closed its output but went on running.
        TerminateJobObject(worker.job.value, 1);
        run.outcome = SandboxRun::Outcome::TimedOut;
    }
    WaitForSingleObject(worker.process.value, INFINITE);
    sender.join();  // the worker is gone, so its input's writer has ended
    if (run.outcome != SandboxRun::Outcome::Finished)
        return run;
    DWORD code = 1;
    GetExitCodeProcess(worker.process.value, &code);
    const bool overTime =
        UserTicks(worker.process.value) > ULONGLONG(limits.cpuSeconds) * 10'000'000;
    if (code != 0 && (SystemEnded(code) || overTime)) {
        run.outcome = SandboxRun::Outcome::Crashed;
        run.signal = int(code);
    } else if (code != 0) {
        run.outcome = SandboxRun::Outcome::Failed;
    }
    return run;
}

void LimitWorker(const SandboxLimits& limits)
{
    // A fault ends the process with the fault's code: no dialog, no report, no debugger.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndOnFault);
    // The caller's wall clock starts now.
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments && count == 3) {
        const auto started =
            reinterpret_cast<HANDLE>(std::uintptr_t(std::wcstoull(arguments[2], nullptr, 10)));
        SetEvent(started);
        CloseHandle(started);
    }
    if (arguments)
        LocalFree(arguments);
    // The job the caller put this process into holds it to its memory and processor time and
    // ends it with the caller. The process watches the same two limits itself too, for a system
    // that keeps a job's limits without enforcing them (Wine).
    std::thread(WatchOwnLimits, limits.memoryBytes, ULONGLONG(limits.cpuSeconds) * 10'000'000)
        .detach();
}

std::string ReadWorkerInput(size_t maxBytes)
{
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    std::string input;
    std::vector<char> buffer(1 << 16);
    while (input.size() <= maxBytes) {
        DWORD read = 0;
        if (!ReadFile(in, buffer.data(), DWORD(buffer.size()), &read, nullptr) || read == 0)
            break;
        input.append(buffer.data(), read);
    }
    return input;
}

bool WriteWorkerOutput(std::string_view bytes)
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(out, bytes.data(), DWORD(std::min<size_t>(bytes.size(), 1 << 20)), &written,
                       nullptr) ||
            written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

namespace {

// The low integrity level: the process can no longer write to anything of the user's (files,
// registry keys, other processes), as those are of medium integrity.
bool LowerIntegrity()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_DEFAULT | TOKEN_QUERY, &token))
        return false;
    Handle owned(token);
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_MANDATORY_LABEL_AUTHORITY;
    PSID low = nullptr;
    if (!AllocateAndInitializeSid(&authority, 1, SECURITY_MANDATORY_LOW_RID, 0, 0, 0, 0, 0, 0, 0,
                                  &low))
        return false;
    TOKEN_MANDATORY_LABEL label{};
    label.Label.Attributes = SE_GROUP_INTEGRITY;
    label.Label.Sid = low;
    const bool set =
        SetTokenInformation(token, TokenIntegrityLevel, &label, sizeof label + GetLengthSid(low));
    FreeSid(low);
    if (!set)
        return false;
    // Read back: the level the system now holds the process to.
    DWORD bytes = 0;
    GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &bytes);
    std::vector<char> buffer(bytes);
    if (bytes == 0 ||
        !GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), bytes, &bytes))
        return false;
    const auto* held = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data());
    const DWORD rid =
        *GetSidSubAuthority(held->Label.Sid, DWORD(*GetSidSubAuthorityCount(held->Label.Sid) - 1));
    return rid <= SECURITY_MANDATORY_LOW_RID;
}

// Sets one mitigation policy and reads it back.
template <typename Policy>
bool Mitigate(PROCESS_MITIGATION_POLICY which, Policy policy)
{
    Policy held{};
    return SetProcessMitigationPolicy(which, &policy, sizeof policy) &&
           GetProcessMitigationPolicy(GetCurrentProcess(), which, &held, sizeof held) &&
           std::memcmp(&held, &policy, sizeof policy) == 0;
}

}  // namespace

bool CloseWorkerToFiles()
{
    PROCESS_MITIGATION_DYNAMIC_CODE_POLICY noCode{};
    noCode.ProhibitDynamicCode = 1;
    PROCESS_MITIGATION_EXTENSION_POINT_DISABLE_POLICY noExtensions{};
    noExtensions.DisableExtensionPoints = 1;
    PROCESS_MITIGATION_IMAGE_LOAD_POLICY images{};
    images.NoRemoteImages = 1;
    images.NoLowMandatoryLabelImages = 1;
    images.PreferSystem32Images = 1;
    PROCESS_MITIGATION_FONT_DISABLE_POLICY fonts{};
    fonts.DisableNonSystemFonts = 1;
    PROCESS_MITIGATION_CHILD_PROCESS_POLICY noChildren{};
    noChildren.NoChildProcessCreation = 1;
    return LowerIntegrity() && Mitigate(ProcessDynamicCodePolicy, noCode) &&
           Mitigate(ProcessExtensionPointDisablePolicy, noExtensions) &&
           Mitigate(ProcessImageLoadPolicy, images) && Mitigate(ProcessFontDisablePolicy, fonts) &&
           Mitigate(ProcessChildProcessPolicy, noChildren);
}
