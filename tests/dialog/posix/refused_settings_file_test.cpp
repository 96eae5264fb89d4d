// A settings file the dialog refuses to read (a named pipe, whose read would block for good) is
// named, the defaults show, and OK does not write over it.
#include "../settings_dialog_fixture.h"
#include "support/temp_dir.h"

#include <QLineEdit>

#include <filesystem>

namespace {

TEST_F(SettingsDialog, ARefusedSettingsFileIsNamedShowsTheDefaultsAndIsNotWrittenOver)
{
    ASSERT_TRUE(MakeNamedPipe(iniPath()));
    auto setup = open();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QString::fromStdString(iniPath()))) << errors[0].toStdString();
    EXPECT_EQ(find<QLineEdit>(*setup, "edt_bdz")->text(), QStringLiteral("Tarnik工作室成立至今"));

    setup->btn_saveClick();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].toStdString(), "Unable to write to " + iniPath() +
                                           ": it is a named pipe (FIFO), not a regular file");
    EXPECT_TRUE(setup->isVisible());
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(iniPath())));
}

}  // namespace
