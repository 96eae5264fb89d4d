// Child processes and shell commands for tests on POSIX.
#include "support/process.h"

#include "support/temp_dir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A fresh file that takes one output stream of a child; its path goes into `path`.
int CreateCaptureFile(std::string& path)
{
    // mkstemp replaces the XXXXXX in place and creates the file exclusively, so afterwards the
    // array holds the real path.
    char pattern[] = "/tmp/tarnik-output-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        throw std::runtime_error("cannot create a file for a child's output");
    path = pattern;
    return fd;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<EnvironmentChange>& environment)
{
    // A program that is not there would only show as exit code 127.
    if (access(program.c_str(), X_OK) != 0)
        throw MissingToolError(program, program);
    // Both files are made before fork so the child inherits them. The parent keeps only their
    // paths and reads them later by name.
    const int errFd = CreateCaptureFile(stderrPath_);
    const int outFd = CreateCaptureFile(stdoutPath_);
    const pid_t child = fork();
    // A failed fork stores -1, so the destructor then kills and waits for nothing.
    pid_ = child;
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        dup2(errFd, STDERR_FILENO);
        dup2(outFd, STDOUT_FILENO);
        // The test program itself runs offscreen; the program under test must reach the X server.
        unsetenv("QT_QPA_PLATFORM");
        // Changes are applied in order, so a later change to the same name wins.
        for (const EnvironmentChange& change : environment) {
            if (change.value)
                setenv(change.name.c_str(), change.value->c_str(), 1);
            else
                unsetenv(change.name.c_str());
        }
        // execv does not search PATH and needs a null-terminated array, with the program path as
        // argv[0].
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the copied test process's atexit handlers and
        // stdio buffers, and 127 is the shell's code for a command it cannot run.
        _exit(127);
    }
    // The child has its own copies after dup2. Closing the parent's copies leaves the files open
    // only in the child.
    close(errFd);
    close(outFd);
}

ChildProcess::~ChildProcess()
{
    // Only a child not yet reaped is killed. The waitpid reaps it so no zombie remains, and the
    // capture files are removed either way.
    if (pid_ > 0 && !ended_) {
        kill(static_cast<pid_t>(pid_), SIGKILL);
        waitpid(static_cast<pid_t>(pid_), nullptr, 0);
    }
    std::remove(stderrPath_.c_str());
    std::remove(stdoutPath_.c_str());
}

// Polls with WNOHANG every 10 ms. With 0 ms it checks once, and once ended_ is set it returns true
// without waiting again, since a reaped child cannot be waited for twice.
bool ChildProcess::waitForExit(int milliseconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!ended_) {
        int status = 0;
        const pid_t done = waitpid(static_cast<pid_t>(pid_), &status, WNOHANG);
        if (done == pid_) {
            ended_ = true;
            // A child ended by a signal keeps exit code -1.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool ProgramIsInstalled(const std::string& program)
{
    // A name with a slash is a path and is checked as given. Otherwise each PATH entry is tried,
    // e.g. "/usr/bin::/bin" tries /usr/bin/prog, then /bin/prog, skipping the empty entry.
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

std::string ShellOutput(const std::string& command)
{
    // popen runs the line through /bin/sh. If it cannot start, the output is empty, and the
    // command's exit status from pclose is discarded.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string output = ReadAllOf(pipe);
    pclose(pipe);
    return output;
}

BoundedChild::BoundedChild(const std::function<std::string()>& body)
{
    int channel[2] = {-1, -1};
    // When the pipe cannot be made, pid_ stays -1 and wait returns an outcome with ended false.
    if (pipe(channel) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const ChildAnswer answer = RunChildBody(body);
        const ssize_t written = write(channel[1], answer.text.data(), answer.text.size());
        // The answer is written only after body returns. A short write ends the copy with code 3
        // instead of the body's code.
        _exit(written == static_cast<ssize_t>(answer.text.size()) ? answer.exitCode : 3);
    }
    // The parent must close the writing end, or read would never see end-of-file after the copy
    // exits.
    close(channel[1]);
    if (child < 0) {
        close(channel[0]);
        return;
    }
    pid_ = child;
    channel_ = channel[0];
}

ChildOutcome BoundedChild::wait(std::chrono::milliseconds limit)
{
    ChildOutcome outcome;
    if (pid_ <= 0)
        return outcome;
    const pid_t child = static_cast<pid_t>(pid_);
    // Clearing pid_ first turns a second wait, and the destructor, into no-ops.
    pid_ = -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        // On timeout the copy is killed and reaped, and the outcome stays ended false with empty
        // output.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            waitpid(child, &status, 0);
            close(channel_);
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char buffer[4096];
    // Reads until end-of-file, which comes once the exited copy's writing end is gone.
    for (ssize_t n; (n = read(channel_, buffer, sizeof buffer)) > 0;)
        outcome.output.append(buffer, static_cast<std::size_t>(n));
    close(channel_);
    outcome.ended = WIFEXITED(status);
    outcome.exitCode = outcome.ended ? WEXITSTATUS(status) : -1;
    return outcome;
}

ForkedChild::ForkedChild(const std::function<void()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // _exit right after body keeps the copy from returning into the test framework and running
        // its exit handlers.
        body();
        _exit(0);
    }
    pid_ = child;
}

void ForkedChild::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(static_cast<pid_t>(pid_), SIGKILL);
    waitpid(static_cast<pid_t>(pid_), nullptr, 0);
    // Makes later calls, and the destructor, do nothing.
    pid_ = -1;
}

std::int64_t EndedProcessId()
{
    // Forks a child that exits at once and reaps it. The id it returns then names no running child
    // of this process, unless the system reuses it.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}
