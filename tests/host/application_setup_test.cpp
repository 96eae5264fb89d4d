// What the program sets up for every run mode: its title and Qt's texts in the user's language.
#include "host/application_setup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Runs the set-up under a locale, and undoes what it installed afterwards.
class ApplicationSetup : public testing::Test {
protected:
    void setUpUnder(const QLocale& locale)
    {
        QLocale::setDefault(locale);
        SetUpApplication(*qApp);
    }
    void TearDown() override { undo(); }
    static void undo()
    {
        QLocale::setDefault(QLocale::system());
        for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly))
            delete translator;  // each removes itself from the application
    }
};

TEST_F(ApplicationSetup, QtsButtonsFollowTheLocale)
{
    const struct {
        QLocale locale;
        const char* ok;
        const char* cancel;
    } cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), "确定", "取消"},
        {QLocale::c(), "OK", "Cancel"},
    };
    for (const auto& c : cases) {
        setUpUnder(c.locale);
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Tarnik计时器屏保"));
        undo();
    }
}

TEST_F(ApplicationSetup, EveryWindowGetsTheProgramsIconInEachSize)
{
    setUpUnder(QLocale::c());
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().size(), 8);
    for (const int size : {16, 256}) {
        const QImage image = icon.pixmap(size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // Drawn, not blank: the calendar page's red header and its transparent corners.
        const QColor header = image.pixelColor(size / 2, size * 45 / 256);
        EXPECT_GT(header.red(), 150) << size;
        EXPECT_LT(header.green(), 80) << size;
        EXPECT_EQ(image.pixelColor(0, size - 1).alpha(), 0) << size;
    }
}

}  // namespace
