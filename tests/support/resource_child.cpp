// The system-neutral side of RunWithResourceBounds: the copy times its body and writes its
// figures first, on a line of their own, then the body's text; this side reads them back.
#include "support/resource_child.h"

#include "support/process.h"
#include "support/resource_child_system.h"

#include <cstdio>

ResourceOutcome RunWithResourceBounds(const std::function<std::string()>& body,
                                      long headroomMegabytes, std::chrono::milliseconds limit)
{
    // This lambda runs inside the copy, and what it returns becomes the copy's output. The copy is
    // killed at `limit` plus the start allowance.
    const ChildOutcome child = RunInChild(
        [&] {
            std::string text;
            // Stays -1 unless the body returns and the timing line after it runs.
            long milliseconds = -1;
            const SystemFigures used = RunCapped(
                [&] {
                    const auto start = std::chrono::steady_clock::now();
                    text = body();
                    milliseconds = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - start)
                                            .count());
                },
                headroomMegabytes);
            // Each long takes at most 20 characters, so 96 holds all four plus spaces and newline.
            char figures[96];
            std::snprintf(figures, sizeof figures, "%ld %ld %ld %ld\n", milliseconds,
                          used.processorMilliseconds, used.growthMegabytes,
                          used.workerPeakMegabytes);
            // The figures come first so that body text containing newlines still parses: the
            // reader splits at the first newline.
            return figures + text;
        },
        limit + kCopyStartAllowance);
    ResourceOutcome outcome;
    // A copy that was killed, or exited nonzero, gives ended false and every figure -1.
    if (!child.ended || child.exitCode != 0)
        return outcome;
    const std::size_t lineEnd = child.output.find('\n');
    // Returning a fresh outcome discards any figures sscanf filled before it failed.
    if (lineEnd == std::string::npos ||
        std::sscanf(child.output.c_str(), "%ld %ld %ld %ld", &outcome.milliseconds,
                    &outcome.processorMilliseconds, &outcome.growthMegabytes,
                    &outcome.workerPeakMegabytes) != 4)
        return {};
    outcome.ended = true;
    // Output "12 10 3 0\nhello" gives 12 ms wall clock and output "hello".
    outcome.output = child.output.substr(lineEnd + 1);
    return outcome;
}
