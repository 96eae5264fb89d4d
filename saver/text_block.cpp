#include "saver/text_block.h"

#include <QPainter>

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

QRegion TextBlock::setText(SaverLabel which, const QString& text)
{
    StyledLabel& target = label(which);
    if (target.text() == text)
        return {};
    const QRect before = target.geometry();
    target.setText(text);
    return QRegion(before) + target.geometry();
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
