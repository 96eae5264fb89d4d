// What the program sets up for every run mode: its title and Qt's texts in the user's language.
#include "host/application_setup.h"

#include <QApplication>
#include <QDialogButtonBox>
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

}  // namespace
