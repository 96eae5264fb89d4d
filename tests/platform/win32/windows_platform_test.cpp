// The Windows side of the platform where it differs from other systems: its path syntax, its
// device names, the instance marker and the lock file between processes, and the settings folder
// under %APPDATA%.
#include "platform/app_directory.h"
#include "platform/file_system.h"
#include "platform/instance_guard.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

// A name of this test program's own, the same in a copy of it (which has another process id).
std::string ProgramTag()
{
    return std::to_string(std::hash<std::string>{}(ExecutablePath()));
}

bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Names taken from a file (a journal's) must not reach out of the folder they are joined to:
// '\' separates folders on Windows as '/' does, and "C:x" or "x:stream" name a drive or a stream.
TEST(WindowsPaths, BackslashesDrivesAndStreamsAreNoPlainFileNames)
{
    for (const char* name : {"..\\ScreenSaver.ini", "sub\\x.jpg", "C:x.ini", "x.ini:stream"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    EXPECT_TRUE(IsPlainFileName(".ScreenSaver.ini.12-0.tmp"));

    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"C:/saver/ScreenSaver.ini", "C:/saver", "ScreenSaver.ini"},
        {"C:/ScreenSaver.ini", "C:/", "ScreenSaver.ini"},  // not "C:", the drive's current folder
        {"C:\\saver\\ScreenSaver.ini", "C:\\saver", "ScreenSaver.ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    }
}

// A device name in any folder (NUL, CON, COM1 …) or a pipe's path is refused by its name, never
// opened, so a settings path or a picture named so cannot block or touch a device.
TEST(WindowsPaths, DeviceNamesAndPipesAreRefusedWithoutBeingOpened)
{
    TempDir dir;
    for (const std::string& path : {std::string("NUL"), std::string("CON"), dir.file("COM1"),
                                    std::string("//./pipe/tarnik-none")}) {
        try {
            ReadWholeFile(path, 1024);
            ADD_FAILURE() << path << " was read";
        } catch (const FileRefusedError& refused) {
            EXPECT_EQ(refused.refusal(), Refusal::NotRegular) << path << ": " << refused.what();
        }
    }
}

TEST(WindowsProcesses, AProcessThatEndedDoesNotRun)
{
    EXPECT_TRUE(ProcessRuns(CurrentProcessId()));
    EXPECT_FALSE(ProcessRuns(EndedProcessId()));
}

// The saver's named semaphore is seen by every process of the session, and goes with the
// process that holds it, even when that one is killed.
TEST(WindowsProcesses, TheInstanceMarkerIsSharedByProcessesAndGoesWithItsHolder)
{
    const std::string name = "TarnikGuardTest" + ProgramTag();
    ForkedChild holder([&] {
        InstanceGuard guard(name);
        std::this_thread::sleep_for(std::chrono::minutes(5));
    });
    ASSERT_TRUE(WaitFor([&] { return InstanceMarkerExists(name); }));
    InstanceGuard blocked(name);
    EXPECT_TRUE(blocked.otherInstanceRunning());
    EXPECT_FALSE(blocked.held());

    holder.kill();
    EXPECT_TRUE(WaitFor([&] { return !InstanceMarkerExists(name); }));
    InstanceGuard next(name);
    EXPECT_TRUE(next.held());
}

// The settings file's lock keeps out another process, and the system drops it with a killed one.
TEST(WindowsProcesses, TheLockFileKeepsOutAnotherProcessUntilItEnds)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tarnik-lock-test-" + ProgramTag()))
            .generic_string();
    ForkedChild holder([&] {
        LockFileHandle lock(path, true);
        if (lock.tryLock() == LockFileHandle::Attempt::Locked)
            WriteFileBytes(path + ".held", "");
        std::this_thread::sleep_for(std::chrono::minutes(5));
    });
    ASSERT_TRUE(
        WaitFor([&] { return FactsOf(path + ".held", Links::Follow).type == FileType::Regular; }));
    {
        LockFileHandle lock(path, true);
        ASSERT_EQ(lock.open(), LockFileHandle::Open::Opened) << lock.problem();
        EXPECT_EQ(lock.tryLock(), LockFileHandle::Attempt::Busy);
        holder.kill();
        EXPECT_TRUE(WaitFor([&] { return lock.tryLock() == LockFileHandle::Attempt::Locked; }));
    }
    RemoveFile(path + ".held");
    RemoveFile(path);
}

// A portable copy keeps its settings beside itself; where its folder cannot be written (a .scr in
// System32), they go to tarnik-saver in %APPDATA%.
TEST(WindowsSettingsLocation, AFolderThatCannotBeWrittenSendsTheSettingsToAppData)
{
    TempDir dir;
    const std::string appData = dir.file("Roaming");
    _putenv_s("APPDATA", (dir.path() + "\\Roaming").c_str());
    const SettingsLocationFacts beside = SettingsLocationFactsFor(dir.path() + "/");
    EXPECT_EQ(beside.userConfigFolder, appData);
    EXPECT_EQ(SettingsDirectoryFor(beside), dir.path() + "/");

    // A folder no file can be made in: System32 for a user who is no administrator, the process
    // file system's folder under Wine.
    std::string locked;
    for (const char* candidate : {"Z:/proc/", "C:/Windows/System32/"}) {
        std::ofstream probe(std::string(candidate) + "tarnik-probe");
        if (!probe && std::filesystem::is_directory(candidate)) {
            locked = candidate;
            break;
        }
        probe.close();
        std::remove((std::string(candidate) + "tarnik-probe").c_str());
    }
    if (locked.empty())
        GTEST_SKIP() << "every folder tried can be written by this user";
    const SettingsLocationFacts facts = SettingsLocationFactsFor(locked);
    EXPECT_FALSE(facts.programDirectoryWritable) << locked;
    EXPECT_EQ(SettingsDirectoryFor(facts), appData + "/tarnik-saver/") << locked;
}

}  // namespace
