// The about tab's icon against the SVG the install puts into the icon theme, drawn by Qt SVG,
// which only the Linux build has (the Windows build draws the icon from its .ico).
#include "../settings_dialog_fixture.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

namespace {

TEST_F(SettingsDialog, TheAboutTabShowsTheProgramsOwnIcon)
{
    auto setup = open();
    const QImage shown =
        find<QLabel>(*setup, "Image1")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(55, 55));
    // The icon the install puts into the icon theme and the windows carry, drawn at that size.
    QSvgRenderer svg(
        QDir::cleanPath(QStringLiteral(TARNIK_SOURCE_DIR "/packaging/tarnik-saver.svg")));
    ASSERT_TRUE(svg.isValid());
    QImage icon(55, 55, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    EXPECT_EQ(shown, icon.convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
