#pragma once
// The saver's block of text: the title, the day counter, the date range and the calendar line,
// each a styled label, laid out once and scrolled upward in a loop.

#include "saver/scroll_motion.h"
#include "styled_text/styled_label.h"

#include <QRegion>
#include <QString>

#include <array>
#include <memory>

// The four text labels of the saver window.
enum class SaverLabel { Title, N, StartEnd, ltw };

// The four labels and their scrolling. A tick of the scroll timer moves the block one step.
//
// Once placed across the screen, every label stays inside it, a margin of a thirty-second of the
// screen's width from either side: a label whose widest text would not fit is drawn at the largest
// point size, up to its style's, at which it does. Each label is centred once, on its first text,
// and keeps its left edge when its text changes, except that it moves left as far as its widest
// text needs to end inside the right margin.
class TextBlock final {
public:
    TextBlock();

    StyledLabel& label(SaverLabel which);
    const StyledLabel& label(SaverLabel which) const;

    // The label's style, whose font size is the size it is drawn at wherever it fits.
    void setStyle(SaverLabel which, const LabelStyle& style);

    // A new text for a label; returns the area to repaint (the old and the new box), empty when
    // nothing changed. `widest` is the widest text the label is to show until it is given another
    // (the calendar line with its clock at its widest, so that the line keeps its size and place
    // while the seconds tick); empty means the text itself.
    QRegion setText(SaverLabel which, const QString& text, const QString& widest = {});

    // Fits every label to a screen of the given width and centres it on its text, in the order
    // Title, N, ltw, StartEnd.
    void placeAcross(int screenWidth);

    // Takes the labels' current tops as the layout the block scrolls through and returns to.
    // Until then, and when scrolling is off, the block stands still.
    void startScrolling(int step, int screenHeight, bool scrolling);
    const ScrollMotion& motion() const { return *motion_; }

    // A tick of the scroll timer: one step up (a step per tick, whatever the time between
    // ticks, as the step is the distance the user set per tick). Returns the area to repaint.
    QRegion advance(int elapsedMs);
    // A tick of the delay timer: the pause ends and the block moves again.
    void resume();

    void paint(QPainter& painter, const QRegion& exposed) const;

private:
    // What a label is fitted to the screen for.
    struct Fit {
        int styleSize = LabelFont().Size;  // points
        QString widest;                    // empty: the label's text
        int widestWidth = 0;               // pixels, at the size the label is drawn at
    };
    Fit& fitOf(SaverLabel which) { return fits_[static_cast<size_t>(which)]; }
    bool placed() const { return screenWidth_ > 0; }
    void fitToScreen(SaverLabel which, const QString& sizingText);
    void keepOnScreen(SaverLabel which);

    StyledLabel Title;
    StyledLabel N;
    StyledLabel StartEnd;
    StyledLabel ltw;
    std::unique_ptr<ScrollMotion> motion_;
    std::array<Fit, 4> fits_;
    int screenWidth_ = 0;  // 0 until the block is placed
};
