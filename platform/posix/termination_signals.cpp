/*
 * Turns SIGTERM and SIGINT into Qt events through a pipe: the handler writes each signal number as
 * one byte, and a socket notifier on the read end emits received once per byte in the loop. The
 * first signal also arms a one-shot timer whose SIGALRM handler exits with code 0. State is
 * global, so one listener lives at a time.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The write end is used from the signal handler, where only plain system calls are safe.
int gPipe[2] = {-1, -1};
int gGraceMilliseconds = 0;
volatile sig_atomic_t gGraceArmed = 0;
struct sigaction gPrevious[3];

void EndNow(int)
{
    _exit(0);
}

void OnSignal(int number)
{
    // errno is restored because write and setitimer may change it under the interrupted code.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
    if (!gGraceArmed) {
        gGraceArmed = 1;
        itimerval grace{};
        // 700 ms splits into 0 s and 700000 µs; it_interval stays zero, so the timer fires once.
        grace.it_value.tv_sec = gGraceMilliseconds / 1000;
        grace.it_value.tv_usec = (gGraceMilliseconds % 1000) * 1000;
        setitimer(ITIMER_REAL, &grace, nullptr);
    }
    errno = saved;
}

void Install(int number, void (*handler)(int), struct sigaction* previous)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, previous);
}

sigset_t TerminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

void HoldTerminationSignals()
{
    const sigset_t set = TerminationSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals(int graceMilliseconds, QObject* parent) : QObject(parent)
{
    // If the pipe cannot be made, nothing is installed, notifier_ stays null, the destructor does
    // nothing, and the signals stay blocked.
    if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    gGraceMilliseconds = graceMilliseconds;
    gGraceArmed = 0;
    notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    Install(SIGALRM, EndNow, &gPrevious[0]);
    Install(SIGTERM, OnSignal, &gPrevious[1]);
    Install(SIGINT, OnSignal, &gPrevious[2]);
    const sigset_t set = TerminationSet();
    // Unblocking only after the handlers are in place delivers signals held since
    // HoldTerminationSignals to OnSignal.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    sigaction(SIGTERM, &gPrevious[1], nullptr);
    sigaction(SIGINT, &gPrevious[2], nullptr);
    // The grace timer stays armed if a signal came: the shutdown it guards is still going on.
    delete notifier_;
    close(gPipe[0]);
    close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    // The read end is non-blocking, so this drains every pending byte and stops once read fails.
    while (read(gPipe[0], &byte, 1) == 1)
        emit received(byte);
}
