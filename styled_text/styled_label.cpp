/*
 * Keeps a label's text, style, transparency and background, and renders them lazily: each setter
 * that may change the picture marks the cache stale, and the next image() call runs
 * RenderStyledText once, so width(), height() and paint() share that rendering. Position is kept
 * apart and never forces a redraw.
 */
#include "styled_text/styled_label.h"

#include "styled_text/text_effect_renderer.h"

#include <QPainter>

StyledLabel::StyledLabel() = default;

void StyledLabel::setText(const QString& text)
{
    // A text set again unchanged keeps the rendering.
    if (text == text_)
        return;
    text_ = text;
    invalidate();
}

void StyledLabel::setFont(const LabelFont& font)
{
    font_ = font;
    invalidate();
}

void StyledLabel::setEffect(const TextEffect& effect)
{
    effect_ = effect;
    invalidate();
}

void StyledLabel::setStyle(const LabelStyle& style)
{
    font_ = style.font;
    effect_ = style.effect;
    invalidate();
}

void StyledLabel::setTransparent(bool transparent)
{
    if (transparent == transparent_)
        return;
    transparent_ = transparent;
    invalidate();
}

void StyledLabel::setBackground(QColor colour)
{
    if (colour == background_)
        return;
    background_ = colour;
    // A transparent rendering holds no background, so a new colour only needs a redraw when the
    // label is opaque.
    if (!transparent_)
        invalidate();
}

int StyledLabel::width() const
{
    return image().width();
}

int StyledLabel::height() const
{
    return image().height();
}

void StyledLabel::paint(QPainter& painter) const
{
    painter.drawImage(QPoint(left_, top_), image());
}

const QImage& StyledLabel::image() const
{
    // Several setter calls in a row cost one rendering, done here on first use.
    if (stale_) {
        image_ = RenderStyledText(text_, font_, effect_, transparent_, background_);
        stale_ = false;
    }
    return image_;
}

void StyledLabel::invalidate()
{
    stale_ = true;
}
