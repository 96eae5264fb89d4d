#include "dialog/run_config.h"

#include "dialog/settings_dialog.h"
#include "platform/owned_window.h"

#include <QApplication>
#include <QWindow>

int RunConfigDialog(QApplication& app, std::optional<std::uintptr_t> owner)
{
    Tsetup setup(DefaultSetupEnvironment());
    // The dialog ends through OK, Cancel, Enter or Esc, which all hide it rather than close it;
    // its end is the end of the program.
    QObject::connect(&setup, &QDialog::finished, &app, &QCoreApplication::quit);
    setup.show();
    // In front of the window it was opened from, as a dialog of that window; an owner that has
    // gone leaves it an ordinary window.
    if (owner && setup.windowHandle())
        MakeOwnedBy(*setup.windowHandle(), *owner);
    return app.exec();
}
