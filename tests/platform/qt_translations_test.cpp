// Qt's own dialogs in Chinese: the translations Qt ships are found and turn every caption of the
// file chooser, the folder chooser and the font dialog into Chinese.
#include "platform/qt_translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Whether the text holds a Chinese character, or no letter at all (a number, an arrow).
bool ReadsChinese(const QString& text)
{
    bool letters = false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
        letters = letters || c.isLetter();
    }
    return !letters;
}

// Every caption a user reads in the dialog: its title, labels, button texts and group titles.
QStringList Captions(QWidget& dialog)
{
    QStringList captions{dialog.windowTitle()};
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->isVisibleTo(&dialog) && !label->text().isEmpty())
            captions << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&dialog) && !button->text().isEmpty())
            captions << button->text();
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (group->isVisibleTo(&dialog))
            captions << group->title();
    return captions;
}

// Qt's Chinese translation installed on the application for one test.
class QtTranslationsZh : public testing::Test {
protected:
    void SetUp() override
    {
        translator_ = LoadQtTranslator(QLocale(QLocale::Chinese, QLocale::China));
        ASSERT_NE(translator_, nullptr)
            << "no qtbase_zh_CN.qm in " << QtTranslationsFolder().toStdString();
        QApplication::installTranslator(translator_.get());
    }
    std::unique_ptr<QTranslator> translator_;  // removes itself from the application when freed
};

TEST_F(QtTranslationsZh, StandardButtonsReadChinese)
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open |
                         QDialogButtonBox::Save | QDialogButtonBox::Close);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    for (const QAbstractButton* button : box.buttons())
        EXPECT_TRUE(ReadsChinese(button->text())) << button->text().toStdString();
}

TEST_F(QtTranslationsZh, EveryCaptionOfTheFileFolderAndFontDialogsReadsChinese)
{
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setFileMode(QFileDialog::ExistingFile);
    QFileDialog folders;
    folders.setOption(QFileDialog::DontUseNativeDialog);
    folders.setFileMode(QFileDialog::Directory);
    folders.setOption(QFileDialog::ShowDirsOnly);
    QFontDialog fonts;
    fonts.setOption(QFontDialog::DontUseNativeDialog);
    for (QWidget* dialog : std::initializer_list<QWidget*>{&files, &folders, &fonts}) {
        const QStringList captions = Captions(*dialog);
        EXPECT_GE(captions.size(), 5) << dialog->metaObject()->className();
        for (const QString& caption : captions)
            EXPECT_TRUE(ReadsChinese(caption))
                << dialog->metaObject()->className() << ": " << caption.toStdString();
    }
}

TEST(QtTranslations, NoneIsLoadedForTheLanguageQtIsWrittenIn)
{
    EXPECT_EQ(LoadQtTranslator(QLocale::c()), nullptr);
}

}  // namespace
