// The folder of the running executable, where every side file lives.
#include "platform/app_directory.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>

// The expected value is the canonical folder of the test executable with "/" appended, which is
// the form AppDirectory must return.
TEST(AppDirectory, IsTheExecutablesFolderWithATrailingSeparator)
{
    const std::string expected =
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath().toStdString() + "/";
    EXPECT_EQ(AppDirectory(), expected);
    // The test program lies in a build folder it may write and that no install made.
    EXPECT_EQ(SettingsDirectory(), expected);
}

// Every case uses /opt/saver/ as the program folder. Only a copy that is not installed and sits in
// a writable folder keeps its settings there. Installed copies, and copies in folders that cannot
// be written, get a tarnik-saver folder under the user's configuration folder.
TEST(AppDirectory, SettingsStayBesideAPortableCopyAndGoPerUserForAnInstalledOne)
{
    const struct {
        bool installed;
        bool writable;
        const char* userConfigFolder;
        const char* expected;
    } cases[] = {
        {false, true, "/home/li/.cfg", "/opt/saver/"},  // a copy in a folder of its own
        {true, true, "/home/li/.cfg", "/home/li/.cfg/tarnik-saver/"},  // root, installed
        {false, false, "/home/li/.cfg/", "/home/li/.cfg/tarnik-saver/"},
        {true, false, "C:/Users/li/AppData/Roaming", "C:/Users/li/AppData/Roaming/tarnik-saver/"},
    };
    for (const auto& c : cases) {
        SettingsLocationFacts facts;
        facts.programDirectory = "/opt/saver/";
        facts.installed = c.installed;
        facts.programDirectoryWritable = c.writable;
        facts.userConfigFolder = c.userConfigFolder;
        EXPECT_EQ(SettingsDirectoryFor(facts), c.expected)
            << c.installed << c.writable << " " << c.userConfigFolder;
    }
}

// The variable is used only when it holds an absolute path. An empty or relative value falls back
// to .config under the home folder that is passed in.
TEST(AppDirectory, TheXdgConfigFolderIsTheVariableWhenAbsoluteElseDotConfig)
{
    const struct {
        const char* xdgConfigHome;
        const char* expected;
    } cases[] = {
        {"/home/li/.cfg", "/home/li/.cfg"},
        {"", "/home/li/.config"},
        {"relative/cfg", "/home/li/.config"},  // invalid: ignored
    };
    for (const auto& c : cases)
        EXPECT_EQ(XdgConfigFolder(c.xdgConfigHome, "/home/li"), c.expected) << c.xdgConfigHome;
}

TEST(AppDirectory, TheInstallMarkerLiesInThePrefixsDataFolder)
{
    // The returned path may reach the share folder by way of "..", so both sides are compared
    // after lexical normalisation.
    EXPECT_EQ(std::filesystem::path(InstallMarkerPath("/usr/bin/")).lexically_normal(),
              "/usr/share/tarnik-saver/installed");
}

// Everything up to and including the last "/" is kept. A name with no separator gives an empty
// string, and a path of 300 or more characters comes back whole.
TEST(AppDirectory, KeepsEverythingUpToTheLastSeparator)
{
    const std::string deep = "/" + std::string(300, 'd') + "/saver/";  // no 260-character cut
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"/opt/saver/tarnik-saver", "/opt/saver/"},
        {"/tarnik-saver", "/"},
        {deep + "tarnik-saver", deep},
        {"tarnik-saver", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectoryWithSeparator(c.path), c.expected) << c.path;
}
