#include "host/preview.h"

#include "platform/foreign_window.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <array>
#include <vector>

namespace {

struct PreviewLine {
    int x;
    int y;
    const char* text;
};

// Where each line stands in the preview window, left and top in pixels.
constexpr std::array<PreviewLine, 4> kLines = {{
    {12, 15, "Tarnik计时器屏保 Ver 1.3"},
    {25, 40, "作者：Tarnik工作室"},
    {28, 60, "天数计时 · 农历 · 水波"},
    {25, 80, "在“设置”中修改标题与日期"},
}};

// A line of white text on a black box exactly the size of the text.
QImage RenderLine(const QString& text)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    QImage image(std::max(1, metrics.horizontalAdvance(text)), metrics.height(),
                 QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(0, metrics.ascent(), text);
    return image;
}

}  // namespace

std::string DrawPreview(std::uintptr_t handle, int waitMilliseconds)
{
    std::vector<PlacedImage> lines;
    for (const PreviewLine& line : kLines)
        lines.push_back({RenderLine(QString::fromUtf8(line.text)), QPoint(line.x, line.y)});
    return DrawIntoForeignWindow(handle, lines, waitMilliseconds, "preview");
}
