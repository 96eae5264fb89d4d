#include "host/application_setup.h"

#include "platform/qt_translations.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resource file lives in a static library; its data is registered only when asked for.
static void RegisterIconResource()
{
    Q_INIT_RESOURCE(icon);
}

QIcon ApplicationIcon()
{
    RegisterIconResource();
    // Drawn here rather than by Qt's SVG icon plugin, so no plugin is needed at run time.
    QSvgRenderer svg(QStringLiteral(":/icons/tarnik-saver.svg"));
    QIcon icon;
    if (!svg.isValid())
        return icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void SetUpApplication(QApplication& app)
{
    // The application's title. Set as its name rather than its display name, which Qt would append
    // to every window caption.
    app.setApplicationName(QStringLiteral("Tarnik计时器屏保"));
    app.setWindowIcon(ApplicationIcon());
    // The application owns the translator, so it lives exactly as long as Qt's dialogs can ask it.
    if (std::unique_ptr<QTranslator> translator = LoadQtTranslator(QLocale())) {
        translator->setParent(&app);
        QApplication::installTranslator(translator.release());
    }
}
