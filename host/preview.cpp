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

std::optional<unsigned long> ParseWindowHandle(const std::string& text)
{
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    unsigned long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    // X11 window ids are 29-bit numbers; anything larger names no window and no valid integer.
    if (value > 0x7fffffffUL)
        return std::nullopt;
    return value;
}

std::string InvalidIntegerMessage(const std::string& text)
{
    return "'" + text + "' is not a valid integer value";
}

std::string DrawPreview(unsigned long handle, int waitMilliseconds)
{
    std::vector<PlacedImage> lines;
    for (const PreviewLine& line : kLines)
        lines.push_back({RenderLine(QString::fromUtf8(line.text)), QPoint(line.x, line.y)});
    return DrawIntoForeignWindow(handle, lines, waitMilliseconds, "preview");
}
