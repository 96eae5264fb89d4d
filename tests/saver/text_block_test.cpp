// The areas the text block reports when it moves or a text changes are all a repaint needs: a
// window that repaints only them shows exactly what a full repaint shows, with no text trailing
// behind at a label's old place.

#include "saver/text_block.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QSize kScreen(480, 200);

// The block over a plain background, painted within `region` onto `canvas`.
QImage PaintOnto(QImage canvas, const TextBlock& block, const QRegion& region)
{
    QPainter painter(&canvas);
    painter.setClipRegion(region);
    painter.fillRect(canvas.rect(), QColor(40, 90, 160));
    block.paint(painter, region);
    return canvas;
}

QImage PaintAll(const TextBlock& block)
{
    return PaintOnto(QImage(kScreen, QImage::Format_RGB32), block, QRect(QPoint(), kScreen));
}

// A block of four short lines, placed as the window places them, scrolling `step` pixels a tick.
void LayOut(TextBlock& block, int step)
{
    const std::pair<SaverLabel, const char*> lines[] = {{SaverLabel::Title, "标题 Title"},
                                                        {SaverLabel::N, "第 12 天"},
                                                        {SaverLabel::StartEnd, "2024年1月1日"},
                                                        {SaverLabel::ltw, "星期四 09:30:00"}};
    int top = 20;
    for (const auto& [which, text] : lines) {
        StyledLabel& label = block.label(which);
        LabelStyle style;
        style.font.Size = 14;
        style.effect.Shadow.Enabled = true;
        label.setStyle(style);
        label.setText(QString::fromUtf8(text));
        label.moveTo(30, top);
        top += 40;
    }
    block.startScrolling(step, kScreen.height(), true);
}

}  // namespace

TEST(TextBlock, RepaintingTheReportedAreasEqualsAFullRepaint)
{
    for (const int step : {1, 3, 7}) {
        SCOPED_TRACE("step " + std::to_string(step));
        TextBlock block;
        LayOut(block, step);
        QImage shown = PaintAll(block);
        // Enough ticks to pause once, move on, wrap past the top and come back in from below.
        for (int tick = 0; tick < 400 / step; ++tick) {
            if (block.motion().phase() == ScrollPhase::Pausing)
                block.resume();
            const QRegion changed = block.advance(60);
            shown = PaintOnto(shown, block, changed);
            ASSERT_EQ(shown, PaintAll(block)) << "after scroll tick " << tick;
        }
    }
}

TEST(TextBlock, ANewTextRepaintsBothItsOldAndItsNewBox)
{
    TextBlock block;
    LayOut(block, 1);
    QImage shown = PaintAll(block);
    const std::pair<SaverLabel, const char*> changes[] = {
        {SaverLabel::ltw, "短"},           // shorter: the old tail must go
        {SaverLabel::N, "第 1234567 天"},  // longer
        {SaverLabel::Title, ""},           // empty
        {SaverLabel::ltw, "短"}};          // unchanged: nothing to repaint
    for (const auto& [which, text] : changes) {
        const QRegion changed = block.setText(which, QString::fromUtf8(text));
        shown = PaintOnto(shown, block, changed);
        EXPECT_EQ(shown, PaintAll(block)) << text;
    }
    EXPECT_TRUE(block.setText(SaverLabel::ltw, QStringLiteral("短")).isEmpty());
}
