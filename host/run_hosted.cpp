#include "host/run_hosted.h"

#include "platform/termination_signals.h"
#include "saver/run_saver.h"

#include <QApplication>

#include <cstdio>

int RunHosted(int argc, char** argv, const RunRequest& request)
{
    // The host may ask the saver to stop at any moment, even before it is running.
    HoldTerminationSignals();
    if (!request.error.empty()) {
        std::fprintf(stderr, "%s\n", request.error.c_str());
        return 1;
    }
    // The saver opens no window: Qt only renders, and the pixels go to the host's window through
    // a connection of the saver's own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tarnik计时器屏保"));
    return RunHostedSaver(app, request.window);
}
