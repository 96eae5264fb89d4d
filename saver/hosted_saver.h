#pragma once
// The saver drawn into a host's window (xscreensaver and the hosts that follow its convention):
// no window of its own, no keyboard grab, no close on input. It keeps to the window's size, shows
// a miniature in a small one, and reports when the window goes away; when to end is the host's
// decision.

#include "saver/hosted_layout.h"
#include "saver/saver_environment.h"

#include <QImage>
#include <QObject>
#include <QRegion>
#include <QTimer>

#include <memory>

class HostWindow;
class SaverScene;

// One saver scene, painted into the host's window wherever it asks for a repaint.
class HostedSaver final : public QObject {
    Q_OBJECT
public:
    // Starts the saver at once, laid out for the window as it is now.
    HostedSaver(std::unique_ptr<HostWindow> window, SaverEnvironment environment,
                QObject* parent = nullptr);
    ~HostedSaver() override;

    const HostedLayout& layout() const { return layout_; }

signals:
    // The host's window was destroyed.
    void windowGone();

private:
    void build();
    void requestRepaint(const QRegion& area);
    void flush();
    void readEvents();

    std::unique_ptr<HostWindow> window_;
    SaverEnvironment environment_;
    HostedLayout layout_;
    std::unique_ptr<SaverScene> scene_;
    QImage screen_;  // the virtual screen at full size, for a miniature
    QRegion dirty_;  // on the virtual screen, not yet drawn
    bool flushQueued_ = false;
    bool gone_ = false;
    // A window being resized sends a stream of new sizes; the saver is laid out again once they
    // have stopped.
    QTimer relayout_;
};
