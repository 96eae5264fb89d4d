#include "host/application_setup.h"

#include "pictures/program_icon.h"
#include "platform/qt_translations.h"

#include <QApplication>
#include <QLocale>

void SetUpApplication(QApplication& app)
{
    // The application's title. Set as its name rather than its display name, which Qt would append
    // to every window caption.
    app.setApplicationName(QStringLiteral("Tarnik计时器屏保"));
    app.setWindowIcon(ProgramIcon());
    // The application owns the translator, so it lives exactly as long as Qt's dialogs can ask it.
    if (std::unique_ptr<QTranslator> translator = LoadQtTranslator(QLocale())) {
        translator->setParent(&app);
        QApplication::installTranslator(translator.release());
    }
}
