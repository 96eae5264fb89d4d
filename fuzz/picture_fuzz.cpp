// One picture decoder on any bytes, through the loader's own path (DecodePicture): the
// extension is fixed per target at build time. Every input is either refused with a
// PictureError or gives a picture within the limits.

#include "picture_value/picture_limits.h"
#include "pictures/picture_loader.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

#ifndef TARNIK_FUZZ_EXTENSION
#error "TARNIK_FUZZ_EXTENSION names the decoder"
#endif

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Fonts and the SVG renderer need a GUI application; no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const Picture picture = DecodePicture(bytes, TARNIK_FUZZ_EXTENSION, "fuzz");
        if (!FitsPictureLimits(picture.image.width(), picture.image.height()))
            std::abort();
    } catch (const PictureError&) {
    }
    return 0;
}
