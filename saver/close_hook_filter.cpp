/*
 * Turns Qt events into the close rules' input kinds and runs the rule on every event the
 * application sees. The filter calls close_ at most once, as closed_ marks, and hands every event
 * on unconsumed.
 */
#include "saver/close_hook_filter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

ClassifiedInput ClassifyInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
        // Keys carry no position; the rules get a null point for them.
        return {InputKind::KeyDown, {}};
    case QEvent::KeyRelease:
        return {InputKind::KeyUp, {}};
    case QEvent::MouseMove: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        return {InputKind::MouseMove, mouse.globalPosition().toPoint()};
    }
    case QEvent::MouseButtonPress: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        const QPoint position = mouse.globalPosition().toPoint();
        switch (mouse.button()) {
        case Qt::LeftButton:
            return {InputKind::LeftButtonDown, position};
        case Qt::RightButton:
            return {InputKind::RightButtonDown, position};
        case Qt::MiddleButton:
            return {InputKind::MiddleButtonDown, position};
        default:
            // Buttons other than left, right and middle count as Other but keep their position.
            return {InputKind::Other, position};
        }
    }
    default:
        // Any other event, mouse button releases included, is Other with no position.
        return {};
    }
}

CloseHookFilter::CloseHookFilter(CloseHook hook, QPoint mouseStart, std::function<void()> close,
                                 QObject* parent)
    : QObject(parent), hook_(hook), mouseStart_(mouseStart), close_(std::move(close))
{}

bool CloseHookFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!closed_) {
        const ClassifiedInput input = ClassifyInput(*event);
        // The rule compares against the pointer's position when the filter was made, so movement
        // is judged from that start.
        if (ClosesSaver(hook_, input.kind, input.position, mouseStart_)) {
            // The release that follows a closing key press must not close a second time.
            closed_ = true;
            close_();
        }
    }
    return QObject::eventFilter(watched, event);
}
