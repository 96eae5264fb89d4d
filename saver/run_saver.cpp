#include "saver/run_saver.h"

#include "platform/clock.h"
#include "platform/host_window.h"
#include "platform/termination_signals.h"
#include "saver/hosted_saver.h"
#include "saver/monitor_covers.h"
#include "saver/picture_worker.h"
#include "saver/saver_scene.h"
#include "saver/saver_window.h"
#include "saver/snapshot.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// A clock that always shows one moment: a snapshot of a given time.
class FixedClock final : public Clock {
public:
    explicit FixedClock(DateTime now) : now_(now) {}
    DateTime now() const override { return now_; }

private:
    DateTime now_;
};

// A decode that did not stop in time may still use what the normal exit tears down (Qt's fonts,
// for a metafile's text), so with one left the process ends here, with nothing left to save.
void EndAtOnceIfADecodeIsLeft(int code)
{
    if (PictureWorker::AbandonedDecodes() > 0) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
}

int SnapshotFailure(const std::string& message)
{
    std::fprintf(stderr, "snapshot: %s\n", message.c_str());
    return 2;
}

}  // namespace

int RunSaverWindow(QApplication& app, const std::function<void()>& closed)
{
    if (closed)
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, closed);
    int code = 0;
    {
        TfrmScreenSaver window(SaverEnvironment::System());
        MonitorCovers covers(window, [](const QRect& geometry) {
            SaverEnvironment environment = SaverEnvironment::System();
            environment.screen = geometry;
            environment.mainWindow = false;
            return std::make_unique<TfrmScreenSaver>(std::move(environment));
        });
        window.showFullScreen();
        covers.coverAll();
        code = app.exec();
    }
    EndAtOnceIfADecodeIsLeft(code);
    return code;
}

int RunHostedSaver(QApplication& app, std::optional<std::uintptr_t> window)
{
    // Listening first, so that a host that stops the saver while it starts is heard.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, [&app] { app.exit(0); });
    auto opened = HostWindow::Open(window);
    if (const auto* failure = std::get_if<HostWindowFailure>(&opened)) {
        std::fprintf(stderr, "%s\n", failure->message.c_str());
        return 1;
    }
    int code = 0;
    {
        HostedSaver saver(std::move(std::get<std::unique_ptr<HostWindow>>(opened)),
                          SaverEnvironment::System());
        QObject::connect(&saver, &HostedSaver::windowGone, &app, [&app] { app.exit(0); });
        code = app.exec();
    }
    EndAtOnceIfADecodeIsLeft(code);
    return code;
}

int RunSaverSnapshot(QApplication&, const SnapshotOptions& options)
{
    SaverEnvironment env = SaverEnvironment::System();
    if (options.size)
        env.screen = QRect(QPoint(0, 0), *options.size);
    else
        env.screen.moveTopLeft(QPoint(0, 0));
    if (options.now)
        env.clock = std::make_shared<FixedClock>(*options.now);
    SaverScene scene(std::move(env));
    const QImage image = RenderSnapshot(scene);
    if (!image.save(QString::fromStdString(options.outputPath), "PNG"))
        return SnapshotFailure("cannot write " + options.outputPath);
    return 0;
}
