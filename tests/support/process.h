#pragma once
// Running the real executable from end-to-end tests: start it, wait for it with a bound, stop it.
// The parts that start processes live in the per-system folder (posix/).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The path of the built tarnik-saver, from the TARNIK_SAVER environment variable.
std::string SaverExecutable();

// Copies the executable into `folder`, so that folder becomes its application directory.
std::string CopySaverInto(const std::string& folder);

// A variable of a child's environment set to a value, or removed (no value).
struct EnvironmentChange {
    std::string name;
    std::optional<std::string> value;
};

// A child process running a program with arguments; killed when the object goes away. It gets the
// test's environment with the given changes. Throws MissingToolError when the program (a path)
// cannot be run.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<EnvironmentChange>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::int64_t pid() const { return pid_; }
    // Waits up to `milliseconds` for the process to end; true when it ended.
    bool waitForExit(int milliseconds);
    bool running();
    // The exit code once ended; -1 when it died by a signal or has not ended.
    int exitCode() const { return exitCode_; }
    // What the process wrote on stderr and on stdout, read after it ended.
    std::string standardError() const;
    std::string standardOutput() const;

private:
    std::int64_t pid_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
    std::string stderrPath_;
    std::string stdoutPath_;
};

// What a copy of the test process reported, or that it did not end in time (it was killed then).
struct ChildOutcome {
    bool ended = false;
    int exitCode = -1;
    std::string output;
};
// A copy of this test process running `body`, waited for with a bound, so that a hang fails the
// test instead of hanging it. The text `body` returns comes back as the output with exit code 0;
// an exception's message with exit code 2. Killed when the object goes away unwaited.
class BoundedChild {
public:
    explicit BoundedChild(const std::function<std::string()>& body);
    ~BoundedChild();
    BoundedChild(const BoundedChild&) = delete;
    BoundedChild& operator=(const BoundedChild&) = delete;

    // Waits at most `limit` for the end; a copy still running then is killed.
    ChildOutcome wait(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    std::int64_t pid_ = -1;
    // The copy's channel: the reading end of the pipe it writes its text into (POSIX), or the
    // number of the file it writes it into (Windows).
    int channel_ = -1;
};

// What a copy's body gives back: its text with exit code 0, or an exception's message with
// exit code 2. Run by the copy itself.
struct ChildAnswer {
    std::string text;
    int exitCode = 0;
};
ChildAnswer RunChildBody(const std::function<std::string()>& body);

// Runs `body` in a BoundedChild and waits for it.
ChildOutcome RunInChild(const std::function<std::string()>& body,
                        std::chrono::milliseconds limit = std::chrono::seconds(10));

// A copy of this test process running `body` (then ending), killed when the object goes away.
class ForkedChild {
public:
    explicit ForkedChild(const std::function<void()>& body);
    ~ForkedChild();
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    std::int64_t pid() const { return pid_; }
    // Kills the copy outright, as a power cut or SIGKILL would, and waits for its end.
    void kill();

private:
    std::int64_t pid_ = -1;
};

// The id of a process that has ended.
std::int64_t EndedProcessId();

// Runs a shell command and returns its standard output (for xdotool and the like). Throws
// MissingToolError before running anything when a program the command line starts (the first
// word of each piece of a pipeline) is not on PATH, so a missing tool fails its test by name
// instead of as empty output.
std::string RunCommand(const std::string& command);

// Whether `program` can be run: a path to an executable file, or a name found on PATH.
bool ProgramIsInstalled(const std::string& program);
// Runs a shell command line and returns its standard output, unchecked (see RunCommand).
std::string ShellOutput(const std::string& command);
// Everything left to read from a stream (a command's output).
std::string ReadAllOf(std::FILE* stream);

// A program a test runs is not installed.
class MissingToolError : public std::runtime_error {
public:
    MissingToolError(const std::string& tool, const std::string& command);
};

// Waits up to `milliseconds` for a visible window whose title contains `title`, gives it the
// keyboard focus and presses `key` (an xdotool key name) in it. False when no such window came.
bool PressKeyInWindow(const std::string& title, const std::string& key, int milliseconds = 10000);
