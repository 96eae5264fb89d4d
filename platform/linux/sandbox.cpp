#include "platform/sandbox.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

// Owns a descriptor.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
};

// Reaps the child, killing it first when it has not ended by the deadline. Returns its status.
int ReapChild(pid_t pid, Clock::time_point deadline, bool* killed)
{
    int status = 0;
    for (auto pause = std::chrono::microseconds(200);;
         pause = std::min(pause * 2, std::chrono::microseconds(20'000))) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return status;
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(pause);
    }
    kill(pid, SIGKILL);
    *killed = true;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Sends the input and collects the output on one socket, both bounded by the deadline; sending
// and receiving interleave, so a worker that answers before reading everything cannot stall us.
SandboxRun::Outcome Exchange(int socket, std::string_view input, const SandboxLimits& limits,
                             Clock::time_point deadline, const std::stop_token& stop,
                             std::string& output)
{
    // How long one wait may last before a request to stop is looked at.
    constexpr int kStopCheckMilliseconds = 20;
    size_t sent = 0;
    bool writing = true;
    if (input.empty()) {
        shutdown(socket, SHUT_WR);
        writing = false;
    }
    char buffer[65536];
    for (;;) {
        if (stop.stop_requested())
            return SandboxRun::Outcome::Stopped;
        pollfd poller{socket, short(POLLIN | (writing ? POLLOUT : 0)), 0};
        const int wait = MillisecondsLeft(deadline);
        if (wait == 0)
            return SandboxRun::Outcome::TimedOut;
        const int ready = poll(&poller, 1, std::min(wait, kStopCheckMilliseconds));
        if ((ready < 0 && errno == EINTR) || ready == 0)
            continue;
        if (ready < 0)
            return SandboxRun::Outcome::Crashed;
        if (writing && (poller.revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n =
                send(socket, input.data() + sent, std::min<size_t>(input.size() - sent, 1 << 20),
                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += size_t(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || sent == input.size()) {
                shutdown(socket, SHUT_WR);
                writing = false;
            }
        }
        if (poller.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0)
                return SandboxRun::Outcome::Finished;
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR)
                    continue;
                return SandboxRun::Outcome::Finished;  // reset by a dying worker; its status tells
            }
            if (output.size() + size_t(n) > limits.maxOutputBytes)
                return SandboxRun::Outcome::OutputTooLarge;
            output.append(buffer, size_t(n));
        }
    }
}

bool SanitizerBuild()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

void SetLimit(int resource, rlim_t value)
{
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

// Appends a rule for one system call whose argument `argument` must be one of `values`: allowed
// then, refused with EACCES otherwise. Other calls skip the rule with the call's number still
// loaded.
void AllowWithArgument(std::vector<sock_filter>& filter, long call, int argument,
                       const std::vector<uint32_t>& values)
{
    const auto count = uint8_t(values.size());
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(call), 0, uint8_t(count + 3)));
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                              uint32_t(offsetof(seccomp_data, args) + 8 * size_t(argument))));
    for (uint8_t i = 0; i < count; ++i)
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, values[i], uint8_t(count - i), 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA)));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
}

// The system calls a worker may make once it is closed to files: memory, reading its input and
// writing its output and error, threads of its own, time, and ending. Everything else fails with
// EACCES; memory can never be made executable nor mapped from a descriptor.
std::vector<sock_filter> WorkerFilter()
{
#if defined(__x86_64__)
    constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
#error "no system-call filter for this architecture"
#endif
    const std::vector<long> allowed = {
        SYS_close,     SYS_fstat,           SYS_munmap,          SYS_mremap,
        SYS_brk,       SYS_madvise,         SYS_rt_sigreturn,    SYS_rt_sigprocmask,
        SYS_exit,      SYS_exit_group,      SYS_futex,           SYS_getpid,
        SYS_gettid,    SYS_clock_gettime,   SYS_gettimeofday,    SYS_sched_yield,
        SYS_getrandom, SYS_restart_syscall, SYS_nanosleep,       SYS_clock_nanosleep,
        SYS_getrusage, SYS_sigaltstack,     SYS_set_robust_list, SYS_rseq,
    };
    const auto denied = SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA);
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
        // The x32 calling convention reaches the same calls under other numbers.
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
#endif
    };
    for (long call : allowed) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    }
    if (SanitizerBuild()) {
        // The sanitizers test whether memory can be read by writing it into a pipe of their own
        // (the undefined-behaviour checker does so on every call through a virtual table); the
        // checked build allows that, the shipped one never.
        for (long call :
             std::initializer_list<long>{SYS_read, SYS_readv, SYS_write, SYS_writev, SYS_pipe2}) {
            filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(call), 0, 1));
            filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        }
    }
    // Its input only from standard input, its output only to standard output and error.
    for (long call : {SYS_read, SYS_readv})
        AllowWithArgument(filter, call, 0, {STDIN_FILENO});
    for (long call : {SYS_write, SYS_writev})
        AllowWithArgument(filter, call, 0, {STDOUT_FILENO, STDERR_FILENO});
    // Signals only to itself, so that abort() and raise() work.
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(SYS_tgkill), 0, 4));
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(getpid()), 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)));
    // Threads, not processes: Qt's drawing hands large pictures to a pool of threads. clone3
    // cannot be checked (its flags are in memory), so it reports itself missing and the C
    // library falls back to clone.
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(SYS_clone3), 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(SYS_clone), 0, 4));
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 1, 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, denied));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    // mprotect only without PROT_EXEC; mmap only of fresh memory, without PROT_EXEC.
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(SYS_mprotect), 0, 4));
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, PROT_EXEC, 1, 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, denied));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(SYS_mmap), 0, 6));
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, PROT_EXEC, 3, 0));
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[3])));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, MAP_ANONYMOUS, 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, denied));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, denied));
    return filter;
}

// The arguments as the C library hands them to constructors, kept before any other constructor
// runs (a priority one runs before those without), so StartedAsWorker can answer from one.
int gArgumentCount = 0;
char** gArguments = nullptr;

__attribute__((constructor(101))) void KeepArguments(int argc, char** argv, char**)
{
    gArgumentCount = argc;
    gArguments = argv;
}

}  // namespace

bool StartedAsWorker(const char* workerSwitch)
{
    return gArgumentCount == 2 && gArguments && gArguments[1] &&
           std::strcmp(gArguments[1], workerSwitch) == 0;
}

SandboxRun RunSandboxedWorker(const char* workerSwitch, std::string_view input,
                              const SandboxLimits& limits, std::stop_token stop)
{
    SandboxRun run;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(limits.wallMilliseconds);
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        run.output = std::string("cannot make a socket: ") + std::strerror(errno);
        return run;
    }
    Descriptor ours{sockets[0]}, theirs{sockets[1]};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, theirs.fd, STDOUT_FILENO);
    // Nothing else of ours: not our standard error (a terminal or log it could read or rewrite),
    // not a descriptor some library left open without close-on-exec.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    char program[] = "/proc/self/exe";
    std::string argument = workerSwitch;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.output = std::string("cannot start a worker: ") + std::strerror(spawned);
        return run;
    }
    close(theirs.fd);
    theirs.fd = -1;

    run.outcome = Exchange(ours.fd, input, limits, deadline, stop, run.output);
    close(ours.fd);
    ours.fd = -1;
    bool killed = false;
    const int status = ReapChild(
        pid, run.outcome == SandboxRun::Outcome::Finished ? deadline : Clock::now(), &killed);
    if (run.outcome != SandboxRun::Outcome::Finished)
        return run;
    if (killed) {
        run.outcome = SandboxRun::Outcome::TimedOut;
    } else if (WIFSIGNALED(status)) {
        run.outcome = SandboxRun::Outcome::Crashed;
        run.signal = WTERMSIG(status);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.outcome = SandboxRun::Outcome::Failed;
    }
    return run;
}

void LimitWorker(const SandboxLimits& limits)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        _exit(1);  // the parent is gone already
    SetLimit(RLIMIT_CPU, rlim_t(limits.cpuSeconds));
    SetLimit(RLIMIT_FSIZE, 0);
    SetLimit(RLIMIT_CORE, 0);
    // The sanitizers reserve terabytes of address space for their shadow memory; under them the
    // memory limit is left to the wall clock and the sanitizer's own allocation checks.
    if (!SanitizerBuild())
        SetLimit(RLIMIT_DATA, limits.memoryBytes);
}

std::string ReadWorkerInput(size_t maxBytes)
{
    std::string input;
    char buffer[65536];
    while (input.size() <= maxBytes) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        input.append(buffer, size_t(n));
    }
    return input;
}

bool CloseWorkerToFiles()
{
    close_range(STDERR_FILENO + 1, ~0U, 0);
    SetLimit(RLIMIT_NOFILE, SanitizerBuild() ? 8 : 3);
    std::vector<sock_filter> filter = WorkerFilter();
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool WriteWorkerOutput(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}
