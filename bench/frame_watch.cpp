// Watches what reaches an X screen, as a person in front of it would see it: every change the X
// server makes to the contents of the root window (the screen), through the X Damage extension.
// Changes that the server makes within a few milliseconds of one another belong to one frame.
//
//   frame_watch SECONDS [PID ...]
//
// Prints, one "name=value" a line: the frames seen, the frames a second, the mean, 99th
// percentile and longest gap between two frames, the share of the screen a frame changed on
// average, and for each PID the processor time it used while watched, in all and per frame.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace {

// Damage the server reports this close after the previous one (in its own milliseconds) is part
// of the same frame: a frame's pieces are put one right after the other, and at 50 frames a
// second a new frame comes 20 ms after the last.
constexpr unsigned long kSameFrameMs = 4;

struct Frame {
    unsigned long time;  // server milliseconds of its first change
    double pixels;       // changed pixels, rectangles added up
};

// Processor seconds (user and system) a process has used so far; negative when it is gone.
double CpuSeconds(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return -1;
    // The command name in parentheses may hold spaces: count fields after its closing one.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            user = std::stoull(field);
        if (i == 15)
            system = std::stoull(field);
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: frame_watch SECONDS [PID ...]\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    std::vector<long> pids;
    for (int i = 2; i < argc; ++i)
        pids.push_back(std::atol(argv[i]));

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "frame_watch: cannot open the display\n");
        return 1;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
        std::fprintf(stderr, "frame_watch: the X server has no Damage extension\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const double screenPixels = double(DisplayWidth(display, DefaultScreen(display))) *
                                double(DisplayHeight(display, DefaultScreen(display)));
    XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);

    std::vector<double> cpuBefore;
    for (const long pid : pids)
        cpuBefore.push_back(CpuSeconds(pid));
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::microseconds(long(seconds * 1e6));

    std::vector<Frame> frames;
    unsigned long lastChange = 0;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (Clock::now() < end) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != eventBase + XDamageNotify)
                continue;
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const double pixels = double(damage.area.width) * double(damage.area.height);
            if (frames.empty() || damage.timestamp - lastChange > kSameFrameMs)
                frames.push_back({damage.timestamp, 0});
            frames.back().pixels += pixels;
            lastChange = damage.timestamp;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        poll(&connection, 1, int(std::clamp<long long>(left, 0, 50)));
    }
    std::vector<double> cpuAfter;
    for (const long pid : pids)
        cpuAfter.push_back(CpuSeconds(pid));

    std::vector<double> gaps;
    for (size_t i = 1; i < frames.size(); ++i)
        gaps.push_back(double(frames[i].time - frames[i - 1].time));
    std::sort(gaps.begin(), gaps.end());
    double changed = 0;
    for (const Frame& frame : frames)
        changed += std::min(frame.pixels / screenPixels, 1.0);
    const double count = double(frames.size());
    const auto mean = [&](double sum) { return count > 0 ? sum / count : 0.0; };
    double gapSum = 0;
    for (const double gap : gaps)
        gapSum += gap;

    std::printf("frames=%zu\n", frames.size());
    std::printf("fps=%.1f\n", count / seconds);
    std::printf("gap_mean_ms=%.1f\n", gaps.empty() ? 0.0 : gapSum / double(gaps.size()));
    std::printf("gap_p99_ms=%.1f\n",
                gaps.empty() ? 0.0 : gaps[size_t(0.99 * double(gaps.size() - 1))]);
    std::printf("gap_max_ms=%.1f\n", gaps.empty() ? 0.0 : gaps.back());
    std::printf("changed_share=%.3f\n", mean(changed));
    for (size_t i = 0; i < pids.size(); ++i) {
        const double used = cpuAfter[i] - cpuBefore[i];
        std::printf("cpu_s_%ld=%.2f\n", pids[i], used);
        std::printf("cpu_ms_per_frame_%ld=%.2f\n", pids[i], count > 0 ? 1000 * used / count : 0.0);
    }
    XCloseDisplay(display);
    return 0;
}
