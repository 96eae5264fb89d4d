#include "water/water_image.h"

#include "water/ripple_render.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>

namespace {

// A late frame timer is caught up by at most this many steps; a longer pause (a suspended
// machine, a blocked event loop) is let go instead of being simulated, and its random drops
// with it, so the first frame after it does not stall or boil over.
constexpr int kMaxCatchUpSteps = 5;

// Random drops are small rounded bumps rather than single points: they spread as clean rings
// instead of a fringe of fine ripples.
constexpr int kRandomDropRadius = 12;  // pixels

std::function<uint32_t()> ClockSeededSource()
{
    const auto seed = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count() ^
                               std::chrono::system_clock::now().time_since_epoch().count());
    return [engine = std::mt19937(seed)]() mutable { return uint32_t(engine()); };
}

// A whole number in 0 … n − 1 from a uniform 32-bit value.
int Below(uint32_t value, int n)
{
    return int((uint64_t(value) * uint64_t(n)) >> 32);
}

// The cell holding a pixel offset, rounding down also left of and above the area.
int CellOf(int offset)
{
    return offset >= 0 ? offset / kRippleCellPixels
                       : (offset - kRippleCellPixels + 1) / kRippleCellPixels;
}

int CellsFor(int pixels)
{
    return (pixels + kRippleCellPixels - 1) / kRippleCellPixels;
}

}  // namespace

WaterImage::WaterImage() : random_(ClockSeededSource()) {}

WaterImage::~WaterImage() = default;

void WaterImage::setRandomSource(std::function<uint32_t()> next)
{
    random_ = next ? std::move(next) : ClockSeededSource();
}

void WaterImage::setGeometry(const QRect& area)
{
    const bool resized = area.size() != area_.size();
    area_ = area;
    if (resized)
        rebuild(QImage());
}

QRect WaterImage::geometry() const
{
    return area_;
}

void WaterImage::setPicture(const QImage& picture, const QImage& stretched, int fadeMs)
{
    QImage shown = plain_;
    picture_ = picture;
    rebuild(stretched);
    fadeMs_ = 0;
    fadedMs_ = 0;
    previous_ = QImage();
    if (fadeMs > 0 && !plain_.isNull()) {
        fadeMs_ = fadeMs;
        // Only a calm frame of the same size can be faded from; anything else fades from what
        // lies below the water.
        if (shown.size() == plain_.size())
            previous_ = shown;
    }
}

void WaterImage::clearPicture()
{
    setPicture(QImage());
}

bool WaterImage::hasPicture() const
{
    return !picture_.isNull();
}

bool WaterImage::coversArea() const
{
    return !plain_.isNull() && !plain_.hasAlphaChannel() && !fading();
}

bool WaterImage::fading() const
{
    return fadeMs_ > 0;
}

void WaterImage::rebuild(const QImage& stretched)
{
    field_.resize(0, 0);
    changed_.clear();
    plain_ = QImage();
    fieldChanged_ = false;
    if (picture_.isNull() || area_.isEmpty()) {
        places_.reset(0, 0, 0);
        return;
    }
    plain_ = stretched.size() == area_.size() &&
                     (stretched.format() == QImage::Format_RGB32 ||
                      stretched.format() == QImage::Format_ARGB32_Premultiplied)
                 ? stretched
                 : StretchForWater(picture_, area_.size());
    field_.resize(CellsFor(area_.width()), CellsFor(area_.height()));
    places_.reset(plain_.width(), plain_.height(),
                  int(plain_.bytesPerLine() / qsizetype(sizeof(uint32_t))));
}

void WaterImage::ResetRipples()
{
    field_.clear();
    places_.settle(changed_);
    fieldChanged_ = false;
}

void WaterImage::Blob(int x, int y, int radius, int strength)
{
    if (plain_.isNull() || !area_.contains(x, y))
        return;
    const int cellRadius = (std::max(radius, 0) + kRippleCellPixels - 1) / kRippleCellPixels;
    field_.drop((x - area_.left()) / kRippleCellPixels, (y - area_.top()) / kRippleCellPixels,
                cellRadius, strength);
    fieldChanged_ = true;
}

void WaterImage::mouseMoved(QPoint pos)
{
    if (!havePointer_)
        Blob(pos.x(), pos.y(), Radius, TrackBlob);
    else
        dropAlongPath(lastPointer_, pos);
    havePointer_ = true;
    lastPointer_ = pos;
}

void WaterImage::leftPressed(QPoint pos)
{
    Blob(pos.x(), pos.y(), Radius, ClickBlob);
    havePointer_ = true;
    lastPointer_ = pos;
}

void WaterImage::dropAlongPath(QPoint from, QPoint to)
{
    // One drop per grid cell the pointer crossed, the cell it came from excluded: a pointer
    // jiggling inside one cell would otherwise pile drop upon drop there.
    const QPoint origin = area_.topLeft();
    const auto cell = [&](QPoint p) {
        return QPoint(CellOf(p.x() - origin.x()), CellOf(p.y() - origin.y()));
    };
    const QPoint start = cell(from);
    const QPoint end = cell(to);
    const int steps = std::max(std::abs(end.x() - start.x()), std::abs(end.y() - start.y()));
    for (int i = 1; i <= steps; ++i) {
        const int cx = start.x() + (end.x() - start.x()) * i / steps;
        const int cy = start.y() + (end.y() - start.y()) * i / steps;
        Blob(origin.x() + cx * kRippleCellPixels, origin.y() + cy * kRippleCellPixels, Radius,
             TrackBlob);
    }
}

QRegion WaterImage::advance(int elapsedMs)
{
    if (plain_.isNull())
        return {};
    elapsedMs = std::max(elapsedMs, 0);
    pendingMs_ += elapsedMs;
    int steps = pendingMs_ / kStepMs;
    pendingMs_ %= kStepMs;
    steps = std::min(steps, kMaxCatchUpSteps);
    for (int i = 0; i < steps; ++i) {
        if (RandomDelay > 0) {
            sinceRandomMs_ += kStepMs;
            while (sinceRandomMs_ >= RandomDelay) {
                sinceRandomMs_ -= RandomDelay;
                const int x = area_.left() + Below(random_(), area_.width());
                const int y = area_.top() + Below(random_(), area_.height());
                Blob(x, y, kRandomDropRadius, RandomBlob);
            }
        } else {
            sinceRandomMs_ = 0;
        }
        field_.step(Damping);
        fieldChanged_ = true;
    }
    if (fieldChanged_) {
        fieldChanged_ = false;
        places_.update(field_, changed_);
    }
    if (fading()) {
        // Every frame of a cross-fade changes the whole area, the last one included.
        changed_.clear();
        fadedMs_ += elapsedMs;
        if (fadedMs_ >= fadeMs_) {
            fadeMs_ = 0;
            previous_ = QImage();
            scratch_ = QImage();  // a whole frame's worth, needed no more
        }
        return area_;
    }
    return changedArea();
}

QRegion WaterImage::changedArea()
{
    if (changed_.empty())
        return {};
    // A reset may have added whole rows before the changes of the last step.
    std::stable_sort(changed_.begin(), changed_.end(),
                     [](const RippleSpan& a, const RippleSpan& b) { return a.row < b.row; });
    // Rows that changed over about the same columns are sent as one rectangle: one update of a
    // few rectangles per ripple instead of one per pixel row pair.
    constexpr int kSlackCells = 16;
    std::vector<QRect> rectangles;
    const auto toPixels = [this](int firstRow, int endRow, int first, int end) {
        const int top = firstRow * kRippleCellPixels;
        const int left = first * kRippleCellPixels;
        const int bottom = std::min(endRow * kRippleCellPixels, area_.height());
        const int right = std::min(end * kRippleCellPixels, area_.width());
        return QRect(area_.left() + left, area_.top() + top, right - left, bottom - top);
    };
    RippleSpan band = changed_.front();
    int bandEnd = band.row + 1;
    for (size_t i = 1; i < changed_.size(); ++i) {
        const RippleSpan& span = changed_[i];
        if (span.row < bandEnd) {  // the same row again
            band.first = std::min(band.first, span.first);
            band.end = std::max(band.end, span.end);
            continue;
        }
        if (span.row == bandEnd && std::abs(span.first - band.first) <= kSlackCells &&
            std::abs(span.end - band.end) <= kSlackCells) {
            band.first = std::min(band.first, span.first);
            band.end = std::max(band.end, span.end);
            bandEnd = span.row + 1;
            continue;
        }
        rectangles.push_back(toPixels(band.row, bandEnd, band.first, band.end));
        band = span;
        bandEnd = span.row + 1;
    }
    rectangles.push_back(toPixels(band.row, bandEnd, band.first, band.end));
    changed_.clear();
    QRegion region;
    region.setRects(rectangles.data(), int(rectangles.size()));
    return region;
}

namespace {

// The image a painter draws on, when the water may write its pixels there directly: a 32-bit
// image that holds opaque pixels as the picture does (the X11 backing store is premultiplied
// ARGB), without clipping of the painter's own, at full opacity,
// replacing what lies below, moved at most by whole pixels. Returns null otherwise, and sets
// `offset` to where window coordinates lie in the image.
QImage* DirectTarget(QPainter& painter, const QImage& plain, QPoint& offset)
{
    if (plain.format() != QImage::Format_RGB32 || painter.hasClipping() ||
        painter.opacity() < 1.0 ||
        (painter.compositionMode() != QPainter::CompositionMode_SourceOver &&
         painter.compositionMode() != QPainter::CompositionMode_Source))
        return nullptr;
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QTransform& transform = painter.deviceTransform();
    // An opaque picture's pixels (alpha 0xFF, see StretchForWater) are the same in both formats.
    const bool samePixels = image->format() == QImage::Format_RGB32 ||
                            image->format() == QImage::Format_ARGB32_Premultiplied;
    if (!samePixels || image->devicePixelRatio() != 1.0 ||
        transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return nullptr;
    offset = QPoint(int(transform.dx()), int(transform.dy()));
    return image;
}

}  // namespace

void WaterImage::paint(QPainter& painter, const QRegion& exposed) const
{
    if (plain_.isNull())
        return;
    if (fading()) {
        paintFade(painter, exposed);
        return;
    }
    QPoint offset;
    QImage* target = DirectTarget(painter, plain_, offset);
    if (!target) {
        paintThrough(painter, exposed);
        return;
    }
    // Straight into the target's pixels: no image in between, no second copy.
    const QRect reachable = target->rect().translated(-offset);
    uchar* bits = target->bits();
    const qsizetype stride = target->bytesPerLine();
    for (const QRect& rect : exposed) {
        const QRect drawn = rect.intersected(area_).intersected(reachable);
        if (drawn.isEmpty())
            continue;
        const QPoint at = drawn.topLeft() + offset;
        RenderRipplePixels(places_, plain_, drawn.translated(-area_.topLeft()),
                           bits + at.y() * stride + at.x() * qsizetype(sizeof(uint32_t)), stride);
    }
}

void WaterImage::paintThrough(QPainter& painter, const QRegion& exposed) const
{
    for (const QRect& rect : exposed) {
        const QRect drawn = rect.intersected(area_);
        if (drawn.isEmpty())
            continue;
        if (scratch_.format() != plain_.format() || scratch_.width() < drawn.width() ||
            scratch_.height() < drawn.height())
            scratch_ = QImage(drawn.size().expandedTo(scratch_.size()), plain_.format());
        RenderRipplePixels(places_, plain_, drawn.translated(-area_.topLeft()), scratch_.bits(),
                           scratch_.bytesPerLine());
        painter.drawImage(drawn.topLeft(), scratch_, QRect(QPoint(), drawn.size()));
    }
}

void WaterImage::paintFade(QPainter& painter, const QRegion& exposed) const
{
    painter.save();
    if (!previous_.isNull()) {
        for (const QRect& rect : exposed) {
            const QRect drawn = rect.intersected(area_);
            if (!drawn.isEmpty())
                painter.drawImage(drawn.topLeft(), previous_, drawn.translated(-area_.topLeft()));
        }
    }
    painter.setOpacity(std::clamp(double(fadedMs_) / fadeMs_, 0.0, 1.0));
    paintThrough(painter, exposed);
    painter.restore();
}

QImage WaterImage::frame() const
{
    if (plain_.isNull())
        return QImage();
    QImage frame(plain_.size(), plain_.format());
    RenderRipplePixels(places_, plain_, frame.rect(), frame.bits(), frame.bytesPerLine());
    return frame;
}

QImage StretchForWater(const QImage& picture, QSize size)
{
    if (picture.isNull() || size.isEmpty())
        return QImage();
    // A picture with transparent parts keeps them, so that the window's colour shows through
    // as it would under the plain picture.
    if (picture.hasAlphaChannel())
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage stretched = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB32);
    // Every pixel fully opaque, whatever the decoder left in the unused byte: the water writes
    // these pixels as they are into premultiplied targets too.
    for (int y = 0; y < stretched.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(stretched.scanLine(y));
        for (int x = 0; x < stretched.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    return stretched;
}
