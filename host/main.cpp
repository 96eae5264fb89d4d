// The program's entry: reads the command line into one request, then carries it out.

#include "dialog/run_config.h"
#include "host/application_setup.h"
#include "host/information_switches.h"
#include "host/platform_run_modes.h"
#include "host/preview.h"
#include "host/run_hosted.h"
#include "host/run_mode.h"
#include "platform/display_check.h"
#include "platform/instance_guard.h"
#include "platform/render_platform.h"
#include "saver/run_saver.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reports an error that ends the program: on stderr always, and in a message box when Qt runs on
// a real screen.
int Fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::critical(nullptr, QApplication::applicationName(), message);
    return 1;
}

// Why no window can be shown: no display at all, or one named that does not answer.
QString NoDisplayMessage(const DisplayCheck& check)
{
    const QString where = check.state == DisplayCheck::State::Unreachable
                              ? QStringLiteral(" (no X server answers on DISPLAY=%1)")
                                    .arg(QString::fromLocal8Bit(check.display.c_str()))
                              : QString();
    return QStringLiteral(
               "No display is available%1. To render the saver without one, run: "
               "tarnik-saver --snapshot FILE.png [--size WxH] "
               "[--now YYYY-MM-DDTHH:MM:SS]")
        .arg(where);
}

// Carries out each kind of request.
class Dispatch {
public:
    Dispatch(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    int operator()(const HelpRequest&) const { return Print(HelpText()); }
    int operator()(const VersionRequest&) const { return Print(VersionText()); }
    int operator()(const CommandLineError& error) const
    {
        std::fprintf(stderr, "%s\n", error.message.c_str());
        return error.exitCode;
    }
    int operator()(const HostedRequest& request) const { return RunHosted(argc_, argv_, request); }
    int operator()(const SnapshotRequest& request) const
    {
        // A snapshot shows nothing on screen: it needs no display and no guard.
        return WithApplication(
            false, [&](QApplication& app) { return RunSaverSnapshot(app, request.options); });
    }
    int operator()(const PreviewRequest& request) const
    {
        // Without a display the preview still starts, and says that it cannot draw.
        return WithApplication(false, [&](QApplication&) {
            const std::string error =
                request.problem.empty() ? DrawPreview(request.window) : request.problem;
            return error.empty() ? 0 : Fail(QString::fromStdString(error));
        });
    }
    int operator()(const SettingsDialogRequest& request) const
    {
        return WithApplication(
            true, [&](QApplication& app) { return RunConfigDialog(app, request.owner); });
    }
    int operator()(const SaverRequest&) const
    {
        return WithApplication(true, [](QApplication& app) {
            InstanceGuard guard("SaverSemaphore");
            if (guard.otherInstanceRunning())
                return 0;
            // Given up as the windows close: a saver started next must not find this one still
            // there.
            return RunSaverWindow(app, [&guard] { guard.release(); });
        });
    }

private:
    static int Print(const std::string& text)
    {
        std::fputs(text.c_str(), stdout);
        return 0;
    }

    // Starts Qt and runs `run`. Without a display, or with one that does not answer, Qt cannot
    // start its usual platform (on X11 it aborts the process); the offscreen one still lets the
    // saver render a snapshot and every mode report its errors.
    template <typename Run>
    int WithApplication(bool needsDisplay, Run run) const
    {
        const DisplayCheck displayCheck = CheckDisplay();
        const bool display = displayCheck.state == DisplayCheck::State::Usable;
        if (!display)
            UseOffscreenRendering();
        QApplication app(argc_, argv_);
        SetUpApplication(app);
        if (needsDisplay && !display)
            return Fail(NoDisplayMessage(displayCheck));
        return run(app);
    }

    int& argc_;
    char** argv_;
};

}  // namespace

int main(int argc, char** argv)
{
    const RunRequest request =
        RunRequestFor(std::vector<std::string>(argv + 1, argv + argc), ProcessEnvironment());
    return std::visit(Dispatch(argc, argv), request);
}
