#include "support/process.h"

#include "support/temp_dir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

std::string SaverExecutable()
{
    const char* path = std::getenv("TARNIK_SAVER");
    if (!path || !*path)
        throw std::runtime_error("TARNIK_SAVER is not set");
    return path;
}

std::string CopySaverInto(const std::string& folder)
{
    const std::string target = folder + "/tarnik-saver";
    std::filesystem::copy_file(SaverExecutable(), target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

namespace {

// A fresh file that takes one output stream of a child; its path goes into `path`.
int CreateCaptureFile(std::string& path)
{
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
    const int errFd = CreateCaptureFile(stderrPath_);
    const int outFd = CreateCaptureFile(stdoutPath_);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(errFd, STDERR_FILENO);
        dup2(outFd, STDOUT_FILENO);
        // The test program itself runs offscreen; the program under test must reach the X server.
        unsetenv("QT_QPA_PLATFORM");
        for (const EnvironmentChange& change : environment) {
            if (change.value)
                setenv(change.name.c_str(), change.value->c_str(), 1);
            else
                unsetenv(change.name.c_str());
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(errFd);
    close(outFd);
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::remove(stderrPath_.c_str());
    std::remove(stdoutPath_.c_str());
}

bool ChildProcess::waitForExit(int milliseconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!ended_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            ended_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool ChildProcess::running()
{
    return !waitForExit(0);
}

std::string ChildProcess::standardError() const
{
    return ReadFileBytes(stderrPath_);
}

std::string ChildProcess::standardOutput() const
{
    return ReadFileBytes(stdoutPath_);
}

namespace {

// The programs a shell command line starts: the first word of each piece between pipes.
std::vector<std::string> ProgramsOf(const std::string& command)
{
    std::vector<std::string> programs;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = command.find('|', start);
        const std::string piece = command.substr(start, end - start);
        const std::size_t first = piece.find_first_not_of(" \t");
        if (first != std::string::npos)
            programs.push_back(piece.substr(first, piece.find_first_of(" \t", first) - first));
        if (end == std::string::npos)
            return programs;
        start = end + 1;
    }
}

bool OnPath(const std::string& program)
{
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

}  // namespace

MissingToolError::MissingToolError(const std::string& tool, const std::string& command)
    : std::runtime_error("the external tool '" + tool + "' is not installed (needed for: " +
                         command + "); scripts/bootstrap.sh installs every tool the tests use")
{}

std::string RunCommand(const std::string& command)
{
    for (const std::string& program : ProgramsOf(command))
        if (!OnPath(program))
            throw MissingToolError(program, command);

    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

bool PressKeyInWindow(const std::string& title, const std::string& key, int milliseconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // Only mapped windows take the focus; Qt also keeps small unmapped helper windows with
        // the application's name.
        const std::string found = RunCommand("xdotool search --onlyvisible --name '" + title +
                                             "' 2>/dev/null | head -n 1");
        if (!found.empty()) {
            const std::string id = found.substr(0, found.find_first_of("\r\n"));
            RunCommand("xdotool windowfocus --sync " + id + " key --clearmodifiers " + key +
                       " 2>/dev/null");
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
