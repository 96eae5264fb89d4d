// The settings file on a POSIX file system: read-only folders, new folders private to the user,
// permission bits and symbolic links kept by a write, a writer killed in the middle.
#include "platform/app_directory.h"
#include "platform/file_system.h"
#include "settings/settings_file.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>

namespace {

// A folder whose owner's write bit is clear takes no write, for root too: neither of an existing
// file nor of a new one.
TEST(SettingsFile, AReadOnlyFolderTakesNoWrite)
{
    TempDir dir;
    const std::string original = "[System]\r\nTitle=old\r\n";
    const std::string folder = dir.file("locked");
    std::filesystem::create_directory(folder);
    WriteFileBytes(folder + "/ScreenSaver.ini", original);
    SetPermissions(folder, 0555);
    SettingsFile inLocked(folder + "/ScreenSaver.ini");
    EXPECT_THROW(inLocked.WriteInteger("System", "Mode", 1), SettingsWriteError);
    SettingsFile newInLocked(folder + "/new.ini");
    EXPECT_THROW(newInLocked.WriteBool("System", "Time", true), SettingsWriteError);
    EXPECT_EQ(ReadFileBytes(folder + "/ScreenSaver.ini"), original);
    EXPECT_EQ(NamesInFolder(folder).size(), 1u);
}

// The folder chosen for the settings is one a save then accepts: a portable copy whose folder has
// the owner's write bit cleared keeps its settings per user, for root too.
TEST(SettingsFile, TheChosenSettingsFolderIsOneASaveAccepts)
{
    const struct {
        unsigned mode;
        bool beside;  // the settings stay in the program's folder
    } cases[] = {{0755, true}, {0555, false}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string program = dir.file("portable") + "/";
        std::filesystem::create_directory(program);
        SetPermissions(program, c.mode);
        SettingsLocationFacts facts = SettingsLocationFactsFor(program);
        facts.userConfigFolder = dir.file("config");
        const std::string chosen = SettingsDirectoryFor(facts);
        EXPECT_EQ(chosen == program, c.beside) << std::oct << c.mode << ": " << chosen;
        SettingsFile file(chosen + "ScreenSaver.ini");
        EXPECT_NO_THROW(file.WriteInteger("System", "Mode", 1)) << std::oct << c.mode;
        EXPECT_EQ(file.ReadInteger("System", "Mode", 0), 1) << std::oct << c.mode;
        SetPermissions(program, 0755);
    }
}

TEST(SettingsFile, TheFirstWriteCreatesAMissingFolderButNotInAReadOnlyOne)
{
    TempDir dir;
    const std::string fresh = dir.file("config/tarnik-saver");
    SettingsFile file(fresh + "/ScreenSaver.ini");
    file.WriteInteger("System", "Mode", 1);
    EXPECT_EQ(ReadFileBytes(file.path()), "[System]\r\nMode=1\r\n");
    EXPECT_EQ(PermissionsOf(dir.file("config")), 0700u);
    EXPECT_EQ(PermissionsOf(fresh), 0700u);

    // Under a read-only folder, or under a file, nothing is created.
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    SetPermissions(locked, 0555);
    WriteFileBytes(dir.file("plain"), "");
    for (const std::string& folder : {locked + "/sub", dir.file("plain") + "/sub"}) {
        SettingsFile refused(folder + "/ScreenSaver.ini");
        EXPECT_THROW(refused.WriteInteger("System", "Mode", 1), SettingsWriteError) << folder;
        EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
    }
}

TEST(SettingsFile, AWriteKeepsPermissionsAndSymbolicLinks)
{
    TempDir dir;
    const std::string target = dir.file("real.ini");
    const std::string link = dir.file("ScreenSaver.ini");
    WriteFileBytes(target, "[System]\r\nMode=0\r\n");
    SetPermissions(target, 0640);
    std::filesystem::create_symlink(target, link);

    SettingsFile file(link);
    file.WriteInteger("System", "Mode", 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(target), "[System]\r\nMode=1\r\n");
    EXPECT_EQ(PermissionsOf(target), 0640u);
    for (const std::string& name : NamesInFolder(dir.path()))
        EXPECT_FALSE(name.ends_with(".tmp")) << "a temporary file stayed behind: " << name;
}

TEST(SettingsFile, AKilledWriterLeavesTheOldFileOrTheNewOne)
{
    TempDir dir;
    const std::string path = dir.file("ScreenSaver.ini");
    // Large values make a write take long enough to be caught in the middle.
    const std::string a(200000, 'a');
    const std::string b(200000, 'b');
    const std::string withA = "[System]\r\nTitle=" + a + "\r\n";
    const std::string withB = "[System]\r\nTitle=" + b + "\r\n";
    WriteFileBytes(path, withA);

    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        ForkedChild writer([&] {
            SettingsFile file(path);
            for (int i = 0;; ++i)
                file.WriteString("System", "Title", i % 2 ? a : b);
        });
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + random() % 20000));
        writer.kill();
        const std::string bytes = ReadFileBytes(path);
        ASSERT_TRUE(bytes == withA || bytes == withB)
            << "round " << round << ": " << bytes.size() << " bytes";
    }
}

}  // namespace
