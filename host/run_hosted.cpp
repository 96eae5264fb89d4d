#include "host/run_hosted.h"

#include "platform/render_platform.h"
#include "platform/termination_signals.h"
#include "saver/run_saver.h"

#include <QApplication>

int RunHosted(int& argc, char** argv, const HostedRequest& request)
{
    // The host may ask the saver to stop at any moment, even before it is running.
    HoldTerminationSignals();
    // The saver opens no window: Qt only renders, and the pixels go to the host's window by the
    // saver's own means.
    UseWindowlessRendering();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tarnik计时器屏保"));
    return RunHostedSaver(app, request.window);
}
