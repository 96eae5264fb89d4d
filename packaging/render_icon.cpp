// Build-time tool: renders the program's SVG icon into the PNG sizes that icon themes look for,
// or into the one .ico file that the Windows program carries as its icon resource.
//
//   tarnik-render-icon ICON.svg OUTPUT_FOLDER SIZE...
//
// writes OUTPUT_FOLDER/SIZExSIZE/apps/tarnik-saver.png for each size;
//
//   tarnik-render-icon --ico ICON.svg OUTPUT.ico SIZE...
//
// writes one icon file holding every size, smallest first.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

QImage render(QSvgRenderer& svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    return image;
}

void put16(QByteArray& out, std::uint16_t value)
{
    out.append(char(value & 0xff)).append(char(value >> 8));
}

void put32(QByteArray& out, std::uint32_t value)
{
    put16(out, std::uint16_t(value & 0xffff));
    put16(out, std::uint16_t(value >> 16));
}

// One icon image as Windows keeps it below 256 pixels: a 32-bit device-independent bitmap,
// bottom row first, of twice the height (colour rows, then a 1-bit mask whose set bits are the
// transparent pixels, for programs that ignore the alpha channel).
QByteArray iconBitmap(const QImage& rendered)
{
    const QImage image = rendered.convertToFormat(QImage::Format_ARGB32);
    const int side = image.width();
    const int maskStride = (side + 31) / 32 * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, std::uint32_t(side));
    put32(out, std::uint32_t(side * 2));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, std::uint32_t(side * side * 4 + side * maskStride));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    for (int y = side - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            out.append(char(qBlue(row[x]))).append(char(qGreen(row[x])));
            out.append(char(qRed(row[x]))).append(char(qAlpha(row[x])));
        }
    }
    for (int y = side - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < side; ++x) {
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(mask);
    }
    return out;
}

// The 256-pixel image is stored as PNG, as Windows expects for that size.
QByteArray iconPng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool writeIco(QSvgRenderer& svg, const std::vector<int>& sizes, const QString& path)
{
    std::vector<QByteArray> images;
    for (int size : sizes) {
        const QImage image = render(svg, size);
        images.push_back(size >= 256 ? iconPng(image) : iconBitmap(image));
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, std::uint16_t(sizes.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const char side = sizes[i] >= 256 ? '\0' : char(sizes[i]);
        out.append(side).append(side).append('\0').append('\0');
        put16(out, 1);
        put16(out, 32);
        put32(out, std::uint32_t(images[i].size()));
        put32(out, offset);
        offset += std::uint32_t(images[i].size());
    }
    for (const QByteArray& image : images)
        out.append(image);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    const bool ico = argc > 1 && QByteArray(argv[1]) == "--ico";
    const int first = ico ? 2 : 1;
    if (argc < first + 3) {
        std::fprintf(stderr,
                     "usage: %s ICON.svg OUTPUT_FOLDER SIZE...\n"
                     "       %s --ico ICON.svg OUTPUT.ico SIZE...\n",
                     argv[0], argv[0]);
        return 2;
    }
    // A build machine need not have a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[first]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s: not a valid SVG file\n", argv[first]);
        return 1;
    }
    std::vector<int> sizes;
    for (int i = first + 2; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        // An .ico entry's size field ends at 256 pixels.
        if (size < 1 || size > (ico ? 256 : 1024)) {
            std::fprintf(stderr, "%s: not an icon size\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    const QString output = QString::fromLocal8Bit(argv[first + 1]);
    if (ico) {
        if (!writeIco(svg, sizes, output)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
            return 1;
        }
        return 0;
    }
    for (int size : sizes) {
        const QImage image = render(svg, size);
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(output).arg(size);
        const QString path = folder + QStringLiteral("/tarnik-saver.png");
        if (!QDir().mkpath(folder) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
