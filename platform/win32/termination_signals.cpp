// A request to stop on Windows: the console's control events. Ctrl+C arrives as SIGINT; Ctrl+Break,
// the console window closing, the user logging off and the machine shutting down as SIGTERM. The
// system calls the handler on a thread of its own; the handler hands the event to the listener's
// loop and, for the events after which the system ends the process anyway, waits out the grace
// time there. (A windowed process learns of a session's end through its windows, which Qt turns
// into the end of its loop itself.)
#include "platform/termination_signals.h"

#include <QMetaObject>

#include <csignal>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <windows.h>

namespace {

std::mutex gMutex;
// Events that arrived and were not handed to the loop yet.
std::vector<int> gPending;
// Wakes the listener's loop; empty while no TerminationSignals listens.
std::function<void()> gWake;
int gGraceMilliseconds = 0;
bool gGraceArmed = false;
bool gHandlerInstalled = false;

// Ends the process with exit code 0 once the grace time is over, unless it ended by then.
void StartGraceLocked()
{
    if (gGraceArmed)
        return;
    gGraceArmed = true;
    std::thread([grace = gGraceMilliseconds] {
        Sleep(DWORD(grace));
        TerminateProcess(GetCurrentProcess(), 0);
    }).detach();
}

BOOL WINAPI OnControlEvent(DWORD event)
{
    const int number = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
    int grace = 0;
    {
        const std::lock_guard lock(gMutex);
        gPending.push_back(number);
        if (gWake) {
            gWake();
            StartGraceLocked();
        }
        grace = gGraceMilliseconds;
    }
    // After these the system ends the process as soon as the handler returns: the loop gets its
    // grace time here.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        Sleep(DWORD(grace > 0 ? grace : 700));
        TerminateProcess(GetCurrentProcess(), 0);
    }
    return TRUE;
}

void InstallHandlerLocked()
{
    if (!gHandlerInstalled)
        gHandlerInstalled = SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

}  // namespace

void HoldTerminationSignals()
{
    const std::lock_guard lock(gMutex);
    InstallHandlerLocked();
}

TerminationSignals::TerminationSignals(int graceMilliseconds, QObject* parent) : QObject(parent)
{
    const std::lock_guard lock(gMutex);
    gGraceMilliseconds = graceMilliseconds;
    gGraceArmed = false;
    gWake = [this] {
        QMetaObject::invokeMethod(
            this, [this] { readPipe(); }, Qt::QueuedConnection);
    };
    InstallHandlerLocked();
    // Events held back since the start arrive now.
    if (!gPending.empty()) {
        gWake();
        StartGraceLocked();
    }
}

TerminationSignals::~TerminationSignals()
{
    const std::lock_guard lock(gMutex);
    gWake = nullptr;
    if (gHandlerInstalled)
        SetConsoleCtrlHandler(OnControlEvent, FALSE);
    gHandlerInstalled = false;
    // The grace timer stays armed if an event came: the shutdown it guards is still going on.
}

// Hands the events that arrived to the loop's listeners, in order.
void TerminationSignals::readPipe()
{
    std::vector<int> arrived;
    {
        const std::lock_guard lock(gMutex);
        arrived.swap(gPending);
    }
    for (const int number : arrived)
        emit received(number);
}
