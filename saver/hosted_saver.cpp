/*
 * Paints a SaverScene into a host's window. build lays out a fresh scene for the window's current
 * size. The scene's repaint requests gather in dirty_ and are flushed once per pass of the event
 * loop. readEvents handles resizing, exposure and destruction. With a factor above 1, the scene
 * draws into a full-size image that flush shrinks into the window's canvas.
 */
#include "saver/hosted_saver.h"

#include "platform/host_window.h"
#include "saver/saver_scene.h"

namespace {

// How long the window's size must stay still before build runs; each resize event restarts the
// timer.
constexpr int kRelayoutDelayMs = 150;

}  // namespace

HostedSaver::HostedSaver(std::unique_ptr<HostWindow> window, SaverEnvironment environment,
                         QObject* parent)
    : QObject(parent), window_(std::move(window)), environment_(std::move(environment))
{
    window_->watchEvents(this, [this] { readEvents(); });
    relayout_.setSingleShot(true);
    relayout_.setInterval(kRelayoutDelayMs);
    connect(&relayout_, &QTimer::timeout, this, &HostedSaver::build);
    build();
}

HostedSaver::~HostedSaver() = default;

void HostedSaver::build()
{
    // The old scene goes first: two full-size pictures at once are not needed.
    scene_.reset();
    screen_ = QImage();
    dirty_ = QRegion();
    const QSize windowSize = window_->size();
    layout_ = HostedLayoutFor(windowSize, window_->monitorSize());
    if (window_->canvas().size() != windowSize)
        window_->resizeCanvas(windowSize);
    // A window at monitor size is drawn into directly; only a miniature needs the full-size
    // picture to shrink.
    if (layout_.factor > 1)
        screen_ = QImage(layout_.screen, QImage::Format_RGB32);

    SaverEnvironment environment = environment_;
    // The scene is laid out for the virtual screen placed at the origin.
    environment.screen = QRect(QPoint(0, 0), layout_.screen);
    scene_ = std::make_unique<SaverScene>(std::move(environment));
    connect(scene_.get(), &SaverScene::repaintRequested, this, &HostedSaver::requestRepaint);
    requestRepaint(QRect(QPoint(0, 0), layout_.screen));
}

void HostedSaver::requestRepaint(const QRegion& area)
{
    dirty_ += area;
    if (flushQueued_)
        return;
    // Everything asked for in one pass of the event loop is drawn together.
    flushQueued_ = true;
    QMetaObject::invokeMethod(this, &HostedSaver::flush, Qt::QueuedConnection);
}

void HostedSaver::flush()
{
    flushQueued_ = false;
    const QRect screenRect(QPoint(0, 0), layout_.screen);
    // Areas the scene asks for beyond the virtual screen are dropped.
    const QRegion dirty = dirty_.intersected(screenRect);
    dirty_ = QRegion();
    // While a relayout is pending, nothing is drawn; build then asks for the whole screen again.
    if (dirty.isEmpty() || gone_ || relayout_.isActive())
        return;

    QRegion shown;
    if (layout_.factor == 1) {
        scene_->render(window_->canvas(), dirty);
        shown = dirty;
    } else {
        const int factor = layout_.factor;
        QRegion blocks;
        for (const QRect& rect : dirty)
            blocks += AlignedToBlocks(rect, factor, screenRect);
        scene_->render(screen_, blocks);
        for (const QRect& rect : blocks) {
            ShrinkByBlocks(screen_, rect, factor, window_->canvas());
            // In window pixels: with factor 4, a block rectangle at (8, 4) of 16 × 8 shows at (2,
            // 1) as 4 × 2.
            shown += QRect(rect.topLeft() / factor, rect.size() / factor);
        }
    }
    if (!window_->put(shown)) {
        gone_ = true;
        emit windowGone();
        return;
    }
    // Waiting for the server may have queued events that the notifier will not announce.
    readEvents();
}

void HostedSaver::readEvents()
{
    if (gone_)
        return;
    const HostWindow::Events events = window_->takeEvents();
    if (events.gone) {
        gone_ = true;
        emit windowGone();
        return;
    }
    if (events.resized)
        relayout_.start();
    // An exposed area only needs the canvas put again, since the canvas still holds the last
    // drawing.
    if (relayout_.isActive() || events.exposed.isEmpty())
        return;
    if (!window_->put(events.exposed)) {
        gone_ = true;
        emit windowGone();
    }
}
