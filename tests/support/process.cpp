/*
 * Helpers for tests that work the same on any system: finding and copying the saver executable,
 * reading a ChildProcess's captured streams, and running shell commands only after checking that
 * each program in the pipeline exists. The rest runs a BoundedChild's body with RunChildBody,
 * waits on a temporary copy in RunInChild, and drives a window by xdotool. RunCommand goes through
 * ProgramsOf and ProgramIsInstalled before ShellOutput runs anything.
 */
#include "support/process.h"

#include "support/temp_dir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

std::string SaverExecutable()
{
    const char* path = std::getenv("TARNIK_SAVER");
    // An unset variable and an empty one both throw.
    if (!path || !*path)
        throw std::runtime_error("TARNIK_SAVER is not set");
    return path;
}

bool ChildProcess::running()
{
    // waitForExit(0) is a single check that does not block.
    return !waitForExit(0);
}

std::string ChildProcess::standardError() const
{
    // Reads by path, so the text is there only until the destructor removes the capture file.
    return ReadFileBytes(stderrPath_);
}

std::string ChildProcess::standardOutput() const
{
    return ReadFileBytes(stdoutPath_);
}

std::string CopySaverInto(const std::string& folder)
{
    const std::string target = folder + "/tarnik-saver";
    // overwrite_existing lets a second copy into the same folder replace the first.
    std::filesystem::copy_file(SaverExecutable(), target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

namespace {

// The programs a shell command line starts: the first word of each piece between pipes.
std::vector<std::string> ProgramsOf(const std::string& command)
{
    std::vector<std::string> programs;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = command.find('|', start);
        // Splits on every '|'. For "xdotool search x | head -n 1" the programs are {"xdotool",
        // "head"}, and a blank piece adds nothing.
        const std::string piece = command.substr(start, end - start);
        const std::size_t first = piece.find_first_not_of(" \t");
        if (first != std::string::npos)
            programs.push_back(piece.substr(first, piece.find_first_of(" \t", first) - first));
        if (end == std::string::npos)
            return programs;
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
        if (!ProgramIsInstalled(program))
            throw MissingToolError(program, command);

    return ShellOutput(command);
}

std::string ReadAllOf(std::FILE* stream)
{
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, n);
    return text;
}

ChildAnswer RunChildBody(const std::function<std::string()>& body)
{
    try {
        return {body(), 0};
    } catch (const std::exception& error) {
        // The message, prefixed, becomes the copy's output, and code 2 tells it apart from a
        // body's normal answer.
        return {std::string("exception: ") + error.what(), 2};
    }
}

BoundedChild::~BoundedChild()
{
    // A zero limit passes at once, so a copy still running is killed and reaped here.
    if (pid_ > 0)
        wait(std::chrono::milliseconds(0));
}

ForkedChild::~ForkedChild()
{
    // A no-op once kill has already run.
    kill();
}

ChildOutcome RunInChild(const std::function<std::string()>& body, std::chrono::milliseconds limit)
{
    // wait clears pid_, so the temporary's destructor then does nothing.
    return BoundedChild(body).wait(limit);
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
            // Keeps the first line without its line ending, since the id is pasted into the next
            // command.
            const std::string id = found.substr(0, found.find_first_of("\r\n"));
            // --sync waits until the window has the focus, and --clearmodifiers releases held
            // modifier keys. True is returned whatever xdotool reports.
            RunCommand("xdotool windowfocus --sync " + id + " key --clearmodifiers " + key +
                       " 2>/dev/null");
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
