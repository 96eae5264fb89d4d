#include "saver/monitor_covers.h"

#include "saver/saver_window.h"

#include <QGuiApplication>
#include <QScreen>

MonitorCovers::MonitorCovers(QWidget& mainWindow, Factory make, QObject* parent)
    : QObject(parent), main_(mainWindow), make_(std::move(make))
{
    connect(qApp, &QGuiApplication::screenAdded, this, &MonitorCovers::cover);
    connect(qApp, &QGuiApplication::screenRemoved, this, &MonitorCovers::uncover);
}

MonitorCovers::~MonitorCovers() = default;

void MonitorCovers::coverAll()
{
    // The main window keeps to its own monitor too when that changes its size or place.
    if (QScreen* own = main_.screen())
        connect(own, &QScreen::geometryChanged, &main_,
                [this](const QRect& geometry) { main_.setGeometry(geometry); });
    for (QScreen* screen : QGuiApplication::screens())
        cover(screen);
}

bool MonitorCovers::covered(const QRect& geometry) const
{
    // Mirrored monitors share one geometry: one window serves them all.
    if (main_.geometry().contains(geometry))
        return true;
    for (const auto& [screen, window] : covers_)
        if (window->geometry().contains(geometry))
            return true;
    return false;
}

void MonitorCovers::cover(QScreen* screen)
{
    if (covers_.count(screen) || covered(screen->geometry()))
        return;
    std::unique_ptr<TfrmScreenSaver> window = make_(screen->geometry());
    // Only the main window's closing ends the saver; it takes these along.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setScreen(screen);
    window->showFullScreen();
    // A monitor that changes its size or place gets a window laid out anew.
    connect(screen, &QScreen::geometryChanged, window.get(), [this, screen] {
        uncover(screen);
        cover(screen);
    });
    covers_.emplace(screen, std::move(window));
}

void MonitorCovers::uncover(QScreen* screen)
{
    const auto found = covers_.find(screen);
    if (found == covers_.end())
        return;
    // Not deleted here: the window may be inside one of its own event handlers.
    found->second.release()->deleteLater();
    covers_.erase(found);
}
