#pragma once
// The saver on every monitor: the main window covers the primary one, and each further monitor
// gets a saver window of its own, laid out for that monitor. Monitors that come, go or change
// while the saver runs get, lose or renew their window.

#include <QObject>
#include <QRect>

#include <functional>
#include <map>
#include <memory>

class QScreen;
class QWidget;
class TfrmScreenSaver;

// The saver windows beside the main one, one per further monitor.
class MonitorCovers final : public QObject {
    Q_OBJECT
public:
    // A saver window for a monitor's geometry, not yet shown.
    using Factory = std::function<std::unique_ptr<TfrmScreenSaver>(const QRect& geometry)>;

    MonitorCovers(QWidget& mainWindow, Factory make, QObject* parent = nullptr);
    ~MonitorCovers() override;

    // Shows a window on every monitor that the main window and the others do not already cover.
    void coverAll();
    // The monitors covered besides the main window's.
    int count() const { return static_cast<int>(covers_.size()); }

private:
    void cover(QScreen* screen);
    void uncover(QScreen* screen);
    bool covered(const QRect& geometry) const;

    QWidget& main_;
    Factory make_;
    std::map<QScreen*, std::unique_ptr<TfrmScreenSaver>> covers_;
};
