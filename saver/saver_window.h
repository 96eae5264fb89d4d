#pragma once
// The full-screen saver window: it shows the saver's scene, hides the cursor, takes the keyboard
// and closes at the first key or (unless the mouse is meant to play with the ripples) the first
// mouse input.

#include "saver/saver_environment.h"
#include "saver/saver_scene.h"

#include <QPoint>
#include <QWidget>

#include <functional>

class CloseHookFilter;

// The saver window on one monitor: a view of a scene of its own, laid out for that monitor. The
// main window carries the close hook and the keyboard grab; the windows on further monitors rely
// on the main window's (SaverEnvironment::mainWindow).
class TfrmScreenSaver final : public QWidget {
    Q_OBJECT
public:
    // Creates the window and its scene (FormCreate runs there); it is shown by the caller.
    explicit TfrmScreenSaver(SaverEnvironment environment, QWidget* parent = nullptr);
    ~TfrmScreenSaver() override;

    // Installs the close hook that matches the scene's mouse rule; runs once, at the first show.
    void FormShow();

    SaverScene& scene() { return scene_; }
    const SaverScene& scene() const { return scene_; }
    // Where the mouse stood when the window was created (screen coordinates).
    QPoint mouseStart() const { return mouseStart_; }
    // The installed close hook; null before the window was shown.
    const CloseHookFilter* closeHook() const { return hook_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool mainWindow_;
    std::function<QPoint()> cursorPosition_;
    SaverScene scene_;
    QPoint mouseStart_;
    CloseHookFilter* hook_ = nullptr;
};
