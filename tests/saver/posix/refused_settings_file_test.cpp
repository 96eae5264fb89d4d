// A settings file the saver refuses to read (a named pipe, whose read would block for good) is
// named once, and every default shows.
#include "../saver_window_fixture.h"
#include "support/temp_dir.h"

namespace {

TEST_F(SaverWindowTest, ARefusedSettingsFileIsNamedOnceAndEveryDefaultShows)
{
    const std::string path = settingsDirectory() + "ScreenSaver.ini";
    ASSERT_TRUE(MakeNamedPipe(path));  // a read would block for good
    const auto window = create();

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(path), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("named pipe"), std::string::npos) << reports[0];
    EXPECT_EQ(window->scene().mode(), 1) << "no picture folder: colour mode, as without a file";
    EXPECT_EQ(window->scene().logo().bounds(), QRect(30, 30, 30, 30));
    EXPECT_EQ(window->scene().label(SaverLabel::Title).text(),
              QStringLiteral("Tarnik工作室成立至今"));
}

}  // namespace
