// The program's entry: decides the run mode from the command line, then previews, configures
// or runs the saver.

#include "dialog/run_config.h"
#include "host/application_setup.h"
#include "host/information_switches.h"
#include "host/preview.h"
#include "host/run_hosted.h"
#include "host/run_mode.h"
#include "platform/display_check.h"
#include "platform/instance_guard.h"
#include "saver/run_saver.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string Argument(int argc, char** argv, int index)
{
    return index < argc ? std::string(argv[index]) : std::string();
}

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

int RunPreview(const std::string& handleText)
{
    const std::optional<unsigned long> handle = ParseWindowHandle(handleText);
    if (!handle)
        return Fail(QString::fromStdString(InvalidIntegerMessage(handleText)));
    const std::string error = DrawPreview(*handle);
    return error.empty() ? 0 : Fail(QString::fromStdString(error));
}

}  // namespace

int main(int argc, char** argv)
{
    // --help and --version need neither a display nor Qt.
    if (const std::optional<std::string> text = InformationTextFor(Argument(argc, argv, 1))) {
        std::fputs(text->c_str(), stdout);
        return 0;
    }

    const RunRequest request = RunRequestFor(std::vector<std::string>(argv + 1, argv + argc),
                                             std::getenv("XSCREENSAVER_WINDOW"));
    if (request.mode == RunMode::Hosted)
        return RunHosted(argc, argv, request);
    const RunMode mode = request.mode;
    const std::string second = AsciiUpper(Argument(argc, argv, 2));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // Without a display, or with one that does not answer, Qt cannot start its usual platform
    // (on X11 it aborts the process); the offscreen one still lets the saver render a snapshot and
    // every mode report its errors.
    const DisplayCheck displayCheck = CheckDisplay();
    const bool display = displayCheck.state == DisplayCheck::State::Usable;
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    SetUpApplication(app);
    const bool snapshot = mode == RunMode::Saver && IsSnapshotRequest(arguments);
    if (!display && !snapshot && mode != RunMode::Preview)
        return Fail(NoDisplayMessage(displayCheck));

    switch (mode) {
    case RunMode::Preview:
        return RunPreview(second);
    case RunMode::Config:
        return RunConfigDialog(app);
    case RunMode::Hosted:
    case RunMode::Saver:
        // A snapshot shows nothing on screen, so it needs no guard; the window does.
        if (snapshot)
            return RunSaverSnapshot(app, arguments);
        break;
    }

    InstanceGuard guard("SaverSemaphore");
    if (guard.otherInstanceRunning())
        return 0;
    // Given up as the windows close: a saver started next must not find this one still there.
    return RunSaverWindow(app, [&guard] { guard.release(); });
}
