#pragma once
// The life cycle every moving part of the saver window shares: time passes, the part says which
// area of the window it changed, and it paints itself when the window paints.

class QPainter;
class QRegion;

// One animated part of a window, drawn by its owner in one pass with the others. The owner runs the
// timer that drives it, repaints exactly the area advance() reports and calls paint() from its own
// paint event, bottom part first.
class Animated {
public:
    virtual ~Animated() = default;

    // Time has passed: elapsedMs since the previous call for parts that run on elapsed time (the
    // ripples), or the tick of the timer that drives parts that move a step per tick (the
    // scrolling text, the random colour). Returns the window area that changed; empty when
    // nothing did.
    virtual QRegion advance(int elapsedMs) = 0;

    // Draws the part where it lies in `exposed` (window coordinates).
    virtual void paint(QPainter& painter, const QRegion& exposed) const = 0;
};
