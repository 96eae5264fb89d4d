// Writes the benchmarks' 6000 x 4000 JPEG photo to a file, for the scripts that run the saver on
// Xvfb: write_bench_photo FILE.jpg [VARIANT]. Another variant number gives another photo of the
// same kind (the picture folder of a replacement benchmark needs two).

#include "bench/bench_photo.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: write_bench_photo FILE.jpg [VARIANT]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int variant = argc > 2 ? std::atoi(argv[2]) : 0;
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray& photo = PhotoJpeg6000x4000(variant);
    if (!file.open(QIODevice::WriteOnly) || file.write(photo) != photo.size()) {
        std::fprintf(stderr, "write_bench_photo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
