// Writes the pictures of a saver at its size caps into a folder, for bench/saver_memory.sh:
// write_size_cap_pictures FOLDER. Four label textures of 8191 x 8191 (the largest side a texture
// file may have below the 8192 cap), a background photo and a logo of 10954 x 10954 (120
// megapixels, the largest picture decoded at all), the photo in pic/.

#include "bench/bench_photo.h"
#include "picture_value/jpeg_codec.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

namespace {

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: write_size_cap_pictures FOLDER\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("pic"));
    constexpr int kTextureSide = 8191;
    constexpr int kPictureSide = 10954;  // 119,990,116 pixels
    bool written = true;
    {
        const QByteArray texture = EncodeJpeg(PhotoLikePicture(QSize(kTextureSide, kTextureSide)));
        for (const char* section : {"Title", "N", "StartEnd", "Week"})
            written &= Write(folder.filePath(QString::fromLatin1(section) + ".jpg"), texture);
    }
    const QImage picture = PhotoLikePicture(QSize(kPictureSide, kPictureSide), 1);
    written &= Write(folder.filePath(QStringLiteral("pic/photo.jpg")), EncodeJpeg(picture));
    QImageWriter logo(folder.filePath(QStringLiteral("logo.png")), "png");
    logo.setCompression(1);  // quick to write; the decoder reads it the same
    written &= logo.write(picture);
    if (!written) {
        std::fprintf(stderr, "write_size_cap_pictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
