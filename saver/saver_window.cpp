#include "saver/saver_window.h"

#include "saver/close_hook_filter.h"
#include "saver/keyboard_grab.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

TfrmScreenSaver::TfrmScreenSaver(SaverEnvironment environment, QWidget* parent)
    : QWidget(parent),
      mainWindow_(environment.mainWindow),
      cursorPosition_(environment.cursorPosition),
      scene_(environment)
{
    if (!cursorPosition_)
        cursorPosition_ = [] { return QCursor::pos(); };

    setWindowTitle(QStringLiteral("Tarnik计时器屏保"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Every pixel is painted by the scene, so Qt need not clear anything first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setGeometry(environment.screen);
    connect(&scene_, &SaverScene::repaintRequested, this,
            [this](const QRegion& area) { update(area); });
    connect(&scene_, &SaverScene::closeOnMouseChanged, this, [this](bool closeOnMouse) {
        if (hook_)
            hook_->setHook(closeOnMouse ? CloseHook::InputCloseHook : CloseHook::KeyCloseHook);
    });

    // The close hook measures the mouse's movement from where it stands now.
    setCursor(Qt::BlankCursor);
    mouseStart_ = cursorPosition_();
}

TfrmScreenSaver::~TfrmScreenSaver() = default;

void TfrmScreenSaver::FormShow()
{
    if (hook_)
        return;
    hook_ = new CloseHookFilter(
        scene_.closeOnMouse() ? CloseHook::InputCloseHook : CloseHook::KeyCloseHook, mouseStart_,
        [this] { close(); }, this);
    qApp->installEventFilter(hook_);
}

void TfrmScreenSaver::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scene_.setOnScreen(true);
    if (!mainWindow_)
        return;
    FormShow();
    // Without a window manager nobody gives the saver the focus.
    GrabKeyboardWhenMapped(*this);
}

void TfrmScreenSaver::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    scene_.setOnScreen(false);
}

void TfrmScreenSaver::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scene_.resize(size());
}

void TfrmScreenSaver::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    scene_.paint(painter, event->region());
}

void TfrmScreenSaver::mouseMoveEvent(QMouseEvent* event)
{
    scene_.mouseMoved(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TfrmScreenSaver::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        scene_.leftPressed(event->position().toPoint());
    QWidget::mousePressEvent(event);
}
