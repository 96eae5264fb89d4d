/*
 * Loads the logo as premultiplied ARGB and keeps a copy stretched to the bounds. The copy is
 * remade on every load and every change of bounds, so painting only copies it at the bounds'
 * corner.
 */
#include "saver/logo_picture.h"

#include "pictures/picture_loader.h"

#include <QPainter>

std::optional<std::string> LogoPicture::load(const std::string& path, QSize showSize)
{
    try {
        picture_ =
            LoadPicture(path, showSize).image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } catch (const PictureError& error) {
        // A failed load drops the previous picture, and rescale then clears its stretched copy
        // too.
        picture_ = QImage();
        rescale();
        return MessageNamingFile(error, path);
    }
    rescale();
    return std::nullopt;
}

void LogoPicture::setBounds(const QRect& bounds)
{
    bounds_ = bounds;
    rescale();
}

QRect LogoPicture::paintedArea() const
{
    // Empty whenever paint draws nothing.
    return scaled_.isNull() ? QRect() : QRect(bounds_.topLeft(), scaled_.size());
}

void LogoPicture::paint(QPainter& painter) const
{
    if (!scaled_.isNull())
        painter.drawImage(bounds_.topLeft(), scaled_);
}

void LogoPicture::rescale()
{
    // Bounds of no size (a width or height of 0 or less in the settings) show nothing.
    if (picture_.isNull() || bounds_.width() <= 0 || bounds_.height() <= 0) {
        scaled_ = QImage();
        return;
    }
    scaled_ = picture_.scaled(bounds_.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
