// Test main for every test program: a QApplication exists before any test runs, because
// fonts, images and widgets need one. Unit tests render as the program does
// without a display.
#include "platform/render_platform.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests never need a screen of their own: they render as the program does without a display,
    // which is the same on every system and waits for no window system. End-to-end tests that
    // ask for a display by name reach it through the real executable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        UseOffscreenRendering();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
