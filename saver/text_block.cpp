#include "saver/text_block.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// The renderer draws no glyph larger than 1000 pixels, which is 750 points.
constexpr int kLargestPointSize = 750;

// The gap a label keeps from each side of the screen.
int SideMargin(int screenWidth)
{
    return screenWidth / 32;
}

// A point size and the width the text is drawn at in it.
struct FittedSize {
    int points;
    int width;
};

// The style's size when the text fits in `room` pixels at it; otherwise the largest smaller size
// at which it fits (1 point at the least). A text's width grows with the size by a little more
// than in proportion (shadow offsets and margins do not shrink), so the proportional guess is
// never too small and the search walks down to the first size that fits.
FittedSize FitPointSize(const StyledLabel& label, const QString& text, int styleSize, int room)
{
    // The probe shares the label's rendering for as long as its text and size are the label's.
    StyledLabel probe = label;
    probe.setText(text);
    LabelFont font = label.font();
    if (font.Size != styleSize) {
        font.Size = styleSize;
        probe.setFont(font);
    }
    int width = probe.width();
    if (width <= room)
        return {styleSize, width};
    int points = std::min(std::abs(styleSize), kLargestPointSize);
    while (points > 1 && width > room) {
        const int guess = static_cast<int>(static_cast<double>(points) * room / width);
        points = std::clamp(guess, 1, points - 1);
        font.Size = points;
        probe.setFont(font);
        width = probe.width();
    }
    return {points, width};
}

}  // namespace

TextBlock::TextBlock()
    : motion_(std::make_unique<ScrollMotion>(ScrollLayout{}, ScrollBlockTops{}, false))
{}

StyledLabel& TextBlock::label(SaverLabel which)
{
    switch (which) {
    case SaverLabel::Title:
        return Title;
    case SaverLabel::N:
        return N;
    case SaverLabel::StartEnd:
        return StartEnd;
    case SaverLabel::ltw:
        break;
    }
    return ltw;
}

const StyledLabel& TextBlock::label(SaverLabel which) const
{
    return const_cast<TextBlock*>(this)->label(which);
}

void TextBlock::setStyle(SaverLabel which, const LabelStyle& style)
{
    fitOf(which).styleSize = style.font.Size;
    label(which).setStyle(style);
}

QRegion TextBlock::setText(SaverLabel which, const QString& text, const QString& widest)
{
    StyledLabel& target = label(which);
    Fit& fit = fitOf(which);
    const bool newWidest = widest != fit.widest;
    if (target.text() == text && !newWidest)
        return {};
    const QRect before = target.geometry();
    target.setText(text);
    fit.widest = widest;
    if (placed()) {
        if (widest.isEmpty() || newWidest)
            fitToScreen(which, widest.isEmpty() ? text : widest);
        else if (target.width() > fit.widestWidth)
            fitToScreen(which, text);  // wider than the text it was sized for, after all
        keepOnScreen(which);
    }
    return QRegion(before) + target.geometry();
}

void TextBlock::placeAcross(int screenWidth)
{
    screenWidth_ = std::max(screenWidth, 1);
    for (SaverLabel which :
         {SaverLabel::Title, SaverLabel::N, SaverLabel::ltw, SaverLabel::StartEnd}) {
        StyledLabel& target = label(which);
        const Fit& fit = fitOf(which);
        fitToScreen(which, fit.widest.isEmpty() ? target.text() : fit.widest);
        target.setLeft((screenWidth_ - target.width()) / 2);
        keepOnScreen(which);
    }
}

void TextBlock::fitToScreen(SaverLabel which, const QString& sizingText)
{
    StyledLabel& target = label(which);
    Fit& fit = fitOf(which);
    const int room = screenWidth_ - 2 * SideMargin(screenWidth_);
    // A label measured for its own text at its style's size is rendered once, for both.
    if (sizingText == target.text() && target.font().Size == fit.styleSize)
        target.image();
    const FittedSize fitted = FitPointSize(target, sizingText, fit.styleSize, room);
    fit.widestWidth = fitted.width;
    if (target.font().Size != fitted.points) {
        LabelFont font = target.font();
        font.Size = fitted.points;
        target.setFont(font);
    }
}

void TextBlock::keepOnScreen(SaverLabel which)
{
    StyledLabel& target = label(which);
    const int margin = SideMargin(screenWidth_);
    const int width = std::max(fitOf(which).widestWidth, target.width());
    const int rightmost = screenWidth_ - margin - width;
    // A text too wide even at the smallest size is centred.
    if (target.left() > rightmost)
        target.setLeft(std::max(rightmost, std::min(margin, (screenWidth_ - width) / 2)));
}

void TextBlock::startScrolling(int step, int screenHeight, bool scrolling)
{
    const ScrollBlockTops placed{Title.top(), N.top(), StartEnd.top(), ltw.top()};
    motion_ = std::make_unique<ScrollMotion>(CaptureScrollLayout(placed, step, screenHeight),
                                             placed, scrolling);
}

QRegion TextBlock::advance(int)
{
    if (motion_->phase() != ScrollPhase::Moving)
        return {};
    motion_->Timer_scrollTimer(ltw.height());
    const ScrollBlockTops& tops = motion_->tops();
    QRegion dirty;
    const std::pair<StyledLabel*, int> moves[] = {
        {&Title, tops.title}, {&N, tops.n}, {&StartEnd, tops.startEnd}, {&ltw, tops.ltw}};
    for (const auto& [target, top] : moves) {
        if (target->top() == top)
            continue;
        // The old place must be repainted too, or the text would trail behind.
        dirty += target->geometry();
        target->setTop(top);
        dirty += target->geometry();
    }
    return dirty;
}

void TextBlock::resume()
{
    if (motion_->phase() == ScrollPhase::Pausing)
        motion_->Timer_delayTimer();
}

void TextBlock::paint(QPainter& painter, const QRegion& exposed) const
{
    for (const StyledLabel* target : {&Title, &N, &StartEnd, &ltw}) {
        if (exposed.intersects(target->geometry()))
            target->paint(painter);
    }
}
