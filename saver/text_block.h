#pragma once
// The saver's block of text: the title, the day counter, the date range and the calendar line,
// each a styled label, laid out once and scrolled upward in a loop.

#include "components/animated.h"
#include "components/styled_label.h"
#include "saver/scroll_motion.h"

#include <QRegion>
#include <QString>

#include <memory>

// The four text labels of the saver window.
enum class SaverLabel { Title, N, StartEnd, ltw };

// The four labels and their scrolling. A tick of the scroll timer moves the block one step.
class TextBlock final : public Animated {
public:
    TextBlock();

    StyledLabel& label(SaverLabel which);
    const StyledLabel& label(SaverLabel which) const;

    // A new text for a label, which keeps its left edge; returns the area to repaint (the old
    // and the new box), empty when the text did not change.
    QRegion setText(SaverLabel which, const QString& text);

    // Takes the labels' current tops as the layout the block scrolls through and returns to.
    // Until then, and when scrolling is off, the block stands still.
    void startScrolling(int step, int screenHeight, bool scrolling);
    const ScrollMotion& motion() const { return *motion_; }

    // A tick of the scroll timer: one step up (a step per tick, whatever the time between
    // ticks, as the step is the distance the user set per tick). Returns the area to repaint.
    QRegion advance(int elapsedMs) override;
    // A tick of the delay timer: the pause ends and the block moves again.
    void resume();

    void paint(QPainter& painter, const QRegion& exposed) const override;

private:
    StyledLabel Title;
    StyledLabel N;
    StyledLabel StartEnd;
    StyledLabel ltw;
    std::unique_ptr<ScrollMotion> motion_;
};
