#include "dialog/run_config.h"

#include "dialog/settings_dialog.h"

#include <QApplication>

int RunConfigDialog(QApplication& app)
{
    Tsetup setup(DefaultSetupEnvironment());
    // The dialog ends through OK, Cancel, Enter or Esc, which all hide it rather than close it;
    // its end is the end of the program.
    QObject::connect(&setup, &QDialog::finished, &app, &QCoreApplication::quit);
    setup.show();
    return app.exec();
}
