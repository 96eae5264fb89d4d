#pragma once
// SIGTERM and SIGINT as an event of the Qt loop, so that a host's request to stop ends the program
// through its ordinary shutdown. Should the loop not get there in time (busy decoding a large
// picture, say), the process ends at once, still with exit code 0: the host asked for an end,
// not for a failure.

#include <QObject>

class QSocketNotifier;

// Holds SIGTERM and SIGINT back until a TerminationSignals listens: called first thing, so that a
// request to stop during start-up is answered too, instead of killing the process outright.
void HoldTerminationSignals();

// Listens for SIGTERM and SIGINT while it lives (one at a time); signals held back until then
// arrive as it starts.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    // graceMilliseconds: how long the loop has, after the first signal, before the process ends
    // regardless.
    explicit TerminationSignals(int graceMilliseconds = 700, QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    // In the loop, once per signal that arrived.
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};
