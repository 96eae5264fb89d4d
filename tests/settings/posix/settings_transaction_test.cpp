// Saves as transactions on disk: hostile settings files refused within a bound, concurrent
// writers that lose nothing, killed saves that leave the old files or the new ones, temporaries of
// killed saves removed, and a batch that writes the very bytes single writes would.
#include "settings/settings_transaction.h"

#include "label_style/label_style.h"
#include "picture_value/jpeg_codec.h"
#include "settings/label_style_persistence.h"
#include "settings/setting_keys.h"
#include "settings/settings_file.h"
#include "support/flush_recorder.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Files a save leaves behind that are no settings or texture file: temporaries and journals.
std::vector<std::string> Leftovers(const std::string& folder)
{
    std::vector<std::string> left;
    for (const std::string& name : NamesIn(folder))
        if (name.ends_with(".tmp") || name.ends_with(".journal"))
            left.push_back(name);
    return left;
}

const char* const kStyleSections[] = {"Title", "N", "StartEnd", "Week"};

// A texture held as the picker leaves a JPEG: written back byte for byte.
Picture JpegTexture(QColor colour)
{
    QImage image(24, 12, QImage::Format_RGB32);
    image.fill(colour);
    Picture picture;
    picture.kind = PictureKind::Jpeg;
    picture.image = image;
    picture.sourceBytes = EncodeJpeg(image);
    return picture;
}

// A full save as the dialog makes one: every key of the table, four styles with their textures,
// with values that tell the two versions apart.
void FullSave(const std::string& path, int version, const Picture& texture)
{
    SettingsTransaction save(path);
    SettingsEdit& edit = save.edit();
    const auto keys = AllSettingKeys();
    for (const SettingKeyInfo& info : keys.subspan(0, 7))
        edit.WriteString(info.section, info.key, "v" + std::to_string(version) + info.key);
    for (const char* section : kStyleSections) {
        LabelStyle style;
        style.font.Size = 10 + version;
        style.effect.Texture.Enabled = true;
        style.effect.Texture.Picture = texture;
        SaveLabelStyle(edit, style, section);
    }
    for (const SettingKeyInfo& info : keys.subspan(7))
        edit.WriteInteger(info.section, info.key, version * 1000 + static_cast<int>(info.id));
    save.Commit();
}

}  // namespace

TEST(SettingsTransaction, HostileSettingsFilesAreRefusedWithoutBlockingAndNeverWrittenOver)
{
    TempDir dir;
    const std::string fifo = dir.file("fifo.ini");
    ASSERT_TRUE(MakeNamedPipe(fifo));
    const std::string zero = dir.file("zero.ini");
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::string folder = dir.file("folder.ini");
    std::filesystem::create_directory(folder);
    const std::string returns = dir.file("returns.ini");
    WriteFileBytes(returns, std::string(10 << 20, '\r'));
    const std::string justOver = dir.file("over.ini");
    WriteFileBytes(justOver, std::string((1 << 20) + 1, '\n'));

    const struct {
        std::string path;
        const char* reason;
    } refused[] = {
        {fifo, "named pipe"},     {zero, "device"},          {folder, "folder"},
        {returns, "larger than"}, {justOver, "larger than"},
    };
    for (const auto& c : refused) {
        const ChildOutcome outcome = RunInChild([&] {
            const SettingsReader reader = SettingsReader::Load(c.path);
            std::string report = reader.problem() + "\n";
            report += std::to_string(reader.ReadInteger("System", "Mode", 7)) + "\n";
            try {
                SettingsFile(c.path).WriteInteger("System", "Mode", 1);
                report += "written";
            } catch (const SettingsWriteError& error) {
                report += error.what();
            }
            return report;
        });
        ASSERT_TRUE(outcome.ended) << c.path << " blocked or crashed the reader";
        const std::string& text = outcome.output;
        EXPECT_NE(text.find("The settings file " + c.path + " is not used"), std::string::npos)
            << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find("\n7\n"), std::string::npos) << "the default applies: " << text;
        EXPECT_NE(text.find("Unable to write to " + c.path + ": "), std::string::npos) << text;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(fifo)));
    EXPECT_TRUE(std::filesystem::is_symlink(zero));
    EXPECT_EQ(std::filesystem::file_size(returns), 10u << 20);

    // A file of nearly a mebibyte of line ends is still a settings file: read, and written,
    // within the bound.
    const std::string limit = dir.file("limit.ini");
    WriteFileBytes(limit, std::string((1 << 20) - 100, '\r'));
    const ChildOutcome outcome = RunInChild([&] {
        const SettingsReader reader = SettingsReader::Load(limit);
        int sum = 0;
        for (int i = 0; i < 200; ++i)
            sum += reader.ReadInteger("System", "Key" + std::to_string(i), 1);
        SettingsFile(limit).WriteInteger("System", "Mode", 1);
        return reader.problem() + std::to_string(sum);
    });
    ASSERT_TRUE(outcome.ended) << "a settings file at the limit took too long";
    EXPECT_EQ(outcome.output, "200");
    EXPECT_EQ(SettingsReader::Load(limit).ReadInteger("System", "Mode", 0), 1);

    // A write that would take the file past the limit is refused: no reader would read it.
    const std::string full = std::string((1 << 20) - 4, '\n');
    WriteFileBytes(limit, full);
    EXPECT_THROW(SettingsFile(limit).WriteInteger("System", "Mode", 1), SettingsWriteError);
    EXPECT_EQ(ReadFileBytes(limit), full);
}

TEST(SettingsTransaction, ConcurrentWritersKeepEveryKey)
{
    TempDir dir;
    const std::string path = dir.file("ScreenSaver.ini");
    constexpr int kKeys = 300;
    const auto writer = [&](char name) {
        return [&, name] {
            SettingsFile file(path);
            for (int i = 0; i < kKeys; ++i)
                file.WriteInteger(i % 2 ? "Odd" : "Even", std::string(1, name) + std::to_string(i),
                                  i);
            return std::string();
        };
    };
    {
        BoundedChild a(writer('a'));
        BoundedChild b(writer('b'));
        for (BoundedChild* child : {&a, &b}) {
            const ChildOutcome outcome = child->wait(60s);
            ASSERT_TRUE(outcome.ended && outcome.exitCode == 0) << outcome.output;
        }
    }

    const SettingsReader reader = SettingsReader::Load(path);
    int kept = 0;
    for (char name : {'a', 'b'})
        for (int i = 0; i < kKeys; ++i)
            kept += reader.ReadInteger(i % 2 ? "Odd" : "Even",
                                       std::string(1, name) + std::to_string(i), -1) == i;
    EXPECT_EQ(kept, 2 * kKeys);

    // Two full saves at once: the file ends as exactly one of them, whole.
    TempDir other;
    const std::string full = other.file("ScreenSaver.ini");
    const Picture red = JpegTexture(Qt::red);
    const Picture blue = JpegTexture(Qt::blue);
    FullSave(full, 1, red);
    const std::string one = ReadFileBytes(full);
    FullSave(full, 2, blue);
    const std::string two = ReadFileBytes(full);
    {
        const auto saver = [&](int version) {
            return [&, version] {
                for (int round = 0; round < 20; ++round)
                    FullSave(full, version, version == 1 ? red : blue);
                return std::string();
            };
        };
        BoundedChild a(saver(1));
        BoundedChild b(saver(2));
        for (BoundedChild* child : {&a, &b}) {
            const ChildOutcome outcome = child->wait(60s);
            ASSERT_TRUE(outcome.ended && outcome.exitCode == 0) << outcome.output;
        }
    }
    const std::string last = ReadFileBytes(full);
    ASSERT_TRUE(last == one || last == two);
    const std::string texture = (last == one ? red : blue).sourceBytes.toStdString();
    for (const char* section : kStyleSections)
        EXPECT_EQ(ReadFileBytes(other.file(TextureFileName(section))), texture) << section;
    EXPECT_EQ(Leftovers(other.path()), std::vector<std::string>());
}

TEST(SettingsTransaction, AKilledSaveLeavesTheOldFilesOrTheNewOnesAndTheNextSaveTidiesUp)
{
    TempDir dir;
    const std::string path = dir.file("ScreenSaver.ini");
    const Picture textures[] = {JpegTexture(Qt::red), JpegTexture(Qt::blue)};
    std::string versions[2];
    for (int v : {0, 1, 0}) {
        FullSave(path, v, textures[v]);
        ASSERT_TRUE(versions[v].empty() || versions[v] == ReadFileBytes(path));
        versions[v] = ReadFileBytes(path);
    }

    std::mt19937 random(20240111);
    int mixedBeforeReading = 0;
    for (int round = 0; round < 40; ++round) {
        ForkedChild saver([&] {
            for (int i = 0;; ++i)
                FullSave(path, i % 2, textures[i % 2]);
        });
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 15000));
        saver.kill();

        std::string ini = ReadFileBytes(path);
        const int onDisk = ini == versions[1];
        for (const char* section : kStyleSections)
            mixedBeforeReading += ReadFileBytes(dir.file(TextureFileName(section))) !=
                                  textures[onDisk].sourceBytes.toStdString();
        // What any reader sees: it finishes a save that already counted as done.
        SettingsReader::Load(path);
        ini = ReadFileBytes(path);
        ASSERT_TRUE(ini == versions[0] || ini == versions[1]) << "round " << round;
        const int version = ini == versions[1];
        for (const char* section : kStyleSections)
            ASSERT_EQ(ReadFileBytes(dir.file(TextureFileName(section))),
                      textures[version].sourceBytes.toStdString())
                << "round " << round << ", " << section;
    }
    // How often the kill fell after the save counted as done but before all its renames, so that
    // finishing the save was needed: texture files of the other version found before reading.
    RecordProperty("texture_files_finished_by_the_reader", mixedBeforeReading);

    FullSave(path, 1, textures[1]);
    EXPECT_EQ(Leftovers(dir.path()), std::vector<std::string>());
}

TEST(SettingsTransaction, TheNextSaveRemovesOnlyTheStaleTemporariesOfOurFiles)
{
    TempDir dir;
    const std::string path = dir.file("ScreenSaver.ini");
    WriteFileBytes(path, "[System]\r\nMode=0\r\n");
    const std::string ended = std::to_string(EndedProcessId());
    const ForkedChild writer([] {
        for (;;)
            std::this_thread::sleep_for(1h);
    });
    const std::string running = std::to_string(writer.pid());
    const std::set<std::string> stale = {
        ".ScreenSaver.ini." + ended + "-0.tmp", ".Title.jpg." + ended + "-3.tmp",
        "..ScreenSaver.ini.journal." + ended + "-1.tmp",
        ".ScreenSaver.ini." + running + "-5.tmp",  // made two hours ago
    };
    const std::set<std::string> kept = {
        ".ScreenSaver.ini." + running + "-7.tmp",  // a live writer's
        ".notes.txt." + ended + "-1.tmp",          // not a file of ours
        ".ScreenSaver.ini.x-1.tmp",
        "ScreenSaver.ini." + ended + "-1.tmp",
    };
    for (const std::set<std::string>* names : {&stale, &kept})
        for (const std::string& name : *names)
            WriteFileBytes(dir.file(name), "partial");
    SetModifiedSecondsAgo(dir.file(".ScreenSaver.ini." + running + "-5.tmp"), 7200);

    SettingsFile(path).WriteInteger("System", "Mode", 1);

    std::set<std::string> expected = kept;
    expected.insert({"ScreenSaver.ini", ".ScreenSaver.ini.lock"});
    const std::vector<std::string> names = NamesIn(dir.path());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
}

TEST(SettingsTransaction, LinksStayLinksAndADanglingOneGetsItsTarget)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("real"));
    const std::string target = dir.file("real/settings.ini");

    // A dangling link: the save makes the file it names; the link stays.
    const std::string dangling = dir.file("ScreenSaver.ini");
    std::filesystem::create_symlink("real/settings.ini", dangling);
    SettingsFile(dangling).WriteInteger("System", "Mode", 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(ReadFileBytes(target), "[System]\r\nMode=1\r\n");

    // A chain of links ends at the same file.
    const std::string chain = dir.file("chain.ini");
    std::filesystem::create_symlink("ScreenSaver.ini", chain);
    SettingsFile(chain).WriteInteger("System", "Mode", 2);
    EXPECT_TRUE(std::filesystem::is_symlink(chain));
    EXPECT_EQ(ReadFileBytes(target), "[System]\r\nMode=2\r\n");

    // A link whose target's folder is missing, or a loop, is not written, and stays as it was.
    const std::string nowhere = dir.file("nowhere.ini");
    std::filesystem::create_symlink("missing/settings.ini", nowhere);
    EXPECT_THROW(SettingsFile(nowhere).WriteInteger("System", "Mode", 1), SettingsWriteError);
    const std::string loop = dir.file("loop.ini");
    std::filesystem::create_symlink("loop.ini", loop);
    EXPECT_THROW(SettingsFile(loop).WriteInteger("System", "Mode", 1), SettingsWriteError);
    EXPECT_EQ(std::filesystem::read_symlink(nowhere), "missing/settings.ini");
    EXPECT_EQ(std::filesystem::read_symlink(loop), "loop.ini");
    EXPECT_EQ(Leftovers(dir.path()), std::vector<std::string>());
    EXPECT_EQ(Leftovers(dir.file("real")), std::vector<std::string>());
}

// A save gathered in one transaction writes the bytes that the same writes, one at a time, have
// always written, whatever the file looked like.
TEST(SettingsTransaction, ABatchWritesTheBytesOfSingleWritesInTheSameOrder)
{
    const std::string starts[] = {
        "",
        "; comment\n[system]\ntitle = \"old\" \nMode\n\n[Water]\nX=1\n[System]\nDH=2\n[N]\n\n\n"
        "FontSize=3\n[Extra]\nk=v",
        "[LOGO]\r\nLeft=5\r\n[Scroll]\r\nStep=2",
        "\xEF\xBB\xBF[System]\r\nTitle=x\r\n",
    };
    LabelStyle style;
    style.font.Name = "黑体";
    for (const std::string& start : starts) {
        TempDir dir;
        const std::string single = dir.file("single.ini");
        const std::string batch = dir.file("batch.ini");
        if (!start.empty()) {
            WriteFileBytes(single, start);
            WriteFileBytes(batch, start);
        }
        SettingsFile file(single);
        SettingsTransaction save(batch);
        for (const SettingKeyInfo& info : AllSettingKeys()) {
            file.WriteInteger(info.section, info.key, static_cast<int>(info.id));
            save.edit().WriteInteger(info.section, info.key, static_cast<int>(info.id));
        }
        for (const char* section : kStyleSections) {
            SaveLabelStyle(file, style, section);
            SaveLabelStyle(save.edit(), style, section);
        }
        save.Commit();
        EXPECT_EQ(ReadFileBytes(batch), ReadFileBytes(single)) << start;
    }
}

namespace {

// Every entry of a folder tree and what it holds: a file's bytes, a link's target.
std::map<std::string, std::string> TreeOf(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink())
            tree[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            tree[name] = ReadFileBytes(entry.path().string());
        else
            tree[name] = "(folder)";
    }
    return tree;
}

std::string Journal(const std::vector<std::string>& fields)
{
    std::string text("tarnik-settings-journal");
    text += '\0';
    for (const std::string& field : fields) {
        text += field;
        text += '\0';
    }
    return text;
}

}  // namespace

// A journal replays only what this user's own save left: a plain file name of the settings folder
// renamed over another, resolved against that folder. Forged journals move nothing, neither for a
// reader nor for a save, and no file outside the settings folder changes.
TEST(SettingsTransaction, AJournalReachesNoFileOutsideTheSettingsFolder)
{
    const std::string pid = std::to_string(EndedProcessId());
    const std::string settingsTemp = ".ScreenSaver.ini." + pid + "-0.tmp";
    const std::string victimTemp = ".victim.jpg." + pid + "-0.tmp";
    const std::string original = "[System]\r\nMode=0\r\n";
    const std::string forged = "[System]\r\nMode=9\r\n";

    struct Fixture {
        std::string settings;  // the settings folder
        std::string outside;   // a folder beside it
        std::string journal;   // the journal's path
    };
    const struct {
        const char* name;
        std::function<bool(const Fixture&)> make;  // false: cannot be made by this user
        bool cwdOutside;  // the reader runs with the outside folder as its working directory
    } cases[] = {
        {"absolute pair in another folder",
         [&](const Fixture& f) {
             WriteFileBytes(f.journal,
                            Journal({f.outside + "/" + victimTemp, f.outside + "/victim.jpg"}));
             return true;
         },
         false},
        {"relative pair leading out",
         [&](const Fixture& f) {
             WriteFileBytes(f.journal,
                            Journal({"../outside/" + victimTemp, "../outside/victim.jpg"}));
             return true;
         },
         false},
        {"bare names of files in the working directory",
         [&](const Fixture& f) {
             WriteFileBytes(f.journal, Journal({victimTemp, "victim.jpg"}));
             return true;
         },
         true},
        {"journal is a link to another user's file",
         [&](const Fixture& f) {
             const std::string elsewhere = f.outside + "/journal";
             WriteFileBytes(elsewhere, Journal({settingsTemp, "ScreenSaver.ini"}));
             // Another user's when the test runs as root; refused as a link whoever owns it.
             GiveToNobody(elsewhere);
             std::filesystem::create_symlink(elsewhere, f.journal);
             return true;
         },
         false},
        {"journal of another user",
         [&](const Fixture& f) {
             WriteFileBytes(f.journal, Journal({settingsTemp, "ScreenSaver.ini"}));
             // Only root can give a file to another user.
             return GiveToNobody(f.journal);
         },
         false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const Fixture f{dir.file("settings"), dir.file("outside"),
                        dir.file("settings/.ScreenSaver.ini.journal")};
        std::filesystem::create_directory(f.settings);
        std::filesystem::create_directory(f.outside);
        const std::string path = f.settings + "/ScreenSaver.ini";
        WriteFileBytes(path, original);
        WriteFileBytes(f.settings + "/" + settingsTemp, forged);
        WriteFileBytes(f.outside + "/victim.jpg", "victim");
        WriteFileBytes(f.outside + "/" + victimTemp, "forged");
        if (!c.make(f))
            continue;
        const auto outsideBefore = TreeOf(f.outside);

        // Bare names in the journal once meant the working directory: the reader runs in the
        // folder they would then reach.
        const ChildOutcome read = RunInChild([&] {
            std::error_code error;
            std::filesystem::current_path(c.cwdOutside ? f.outside : f.settings, error);
            if (error)
                return std::string("no chdir");
            return std::to_string(SettingsReader::Load(path).ReadInteger("System", "Mode", -1));
        });
        EXPECT_EQ(read.output, "0") << c.name;
        EXPECT_EQ(ReadFileBytes(path), original) << c.name;
        EXPECT_EQ(TreeOf(f.outside), outsideBefore) << c.name << ": a read";

        const ChildOutcome save = RunInChild([&] {
            std::error_code error;
            std::filesystem::current_path(c.cwdOutside ? f.outside : f.settings, error);
            if (error)
                return std::string("no chdir");
            SettingsTransaction transaction(path);
            transaction.edit().WriteInteger("System", "Step", 2);
            transaction.edit().WriteSideFile("Title.jpg", "picture");
            transaction.Commit();
            return std::string("saved");
        });
        EXPECT_EQ(save.output, "saved") << c.name;
        EXPECT_EQ(ReadFileBytes(path), "[System]\r\nMode=0\r\nStep=2\r\n") << c.name;
        EXPECT_EQ(TreeOf(f.outside), outsideBefore) << c.name << ": a save";
    }
}

// A lock file that is there but cannot be locked refuses the save, naming it: a save without the
// lock could mix its files with another program's save. Nothing the link names is made or changed.
TEST(SettingsTransaction, ALockFileThatCannotBeLockedRefusesTheSave)
{
    const struct {
        const char* name;
        const char* linkTo;  // relative to the test folder; made only if `made`
        bool made;
    } cases[] = {
        {"link to a file elsewhere", "elsewhere/lock", true},
        {"dangling link", "elsewhere/missing", false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::filesystem::create_directory(dir.file("settings"));
        std::filesystem::create_directory(dir.file("elsewhere"));
        const std::string path = dir.file("settings/ScreenSaver.ini");
        const std::string original = "[System]\r\nMode=0\r\n";
        WriteFileBytes(path, original);
        if (c.made)
            WriteFileBytes(dir.file(c.linkTo), "");
        const std::string lock = dir.file("settings/.ScreenSaver.ini.lock");
        std::filesystem::create_symlink(dir.file(c.linkTo), lock);
        const auto before = TreeOf(dir.path());

        try {
            SettingsFile(path).WriteInteger("System", "Mode", 1);
            ADD_FAILURE() << c.name << ": the save went ahead without the lock";
        } catch (const SettingsWriteError& error) {
            EXPECT_EQ(error.failure(), SettingsWriteFailure::LockUnusable) << c.name;
            const std::string text = error.what();
            EXPECT_NE(text.find(lock), std::string::npos) << text;
            EXPECT_NE(text.find("symbolic link"), std::string::npos) << text;
        }
        EXPECT_EQ(TreeOf(dir.path()), before) << c.name;
    }
}

// A save with texture pictures counts as done when its journal is in place. After a power cut that
// journal must find whole files: every file it names, and the journal itself, is flushed before it
// is renamed into place, and the folder after. A single file is replaced by its rename alone.
TEST(SettingsTransaction, AJournalIsFlushedWithTheFilesItNamesBeforeTheSaveCounts)
{
    TempDir dir;
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    const std::string path = folder + "/ScreenSaver.ini";
    const FlushRecorder recorder(folder + "/.ScreenSaver.ini.journal");
    const std::vector<Flush>& flushes = recorder.flushes();

    SettingsFile(path).WriteInteger("System", "Mode", 1);
    EXPECT_TRUE(flushes.empty()) << "a single write flushed " << flushes.front().path;

    SettingsTransaction save(path);
    save.edit().WriteInteger("System", "Mode", 2);
    save.edit().WriteSideFile("Title.jpg", "picture");
    save.Commit();

    const auto flushedBeforeTheJournal = [&](const std::string& temporaryPrefix) {
        return std::any_of(flushes.begin(), flushes.end(), [&](const Flush& flush) {
            return flush.path.starts_with(folder + "/" + temporaryPrefix) &&
                   flush.path.ends_with(".tmp") && !flush.watchedThere;
        });
    };
    EXPECT_TRUE(flushedBeforeTheJournal(".ScreenSaver.ini.")) << "the new settings file";
    EXPECT_TRUE(flushedBeforeTheJournal(".Title.jpg.")) << "the new texture";
    EXPECT_TRUE(flushedBeforeTheJournal("..ScreenSaver.ini.journal.")) << "the journal";
    EXPECT_TRUE(std::any_of(flushes.begin(), flushes.end(), [&](const Flush& flush) {
        return flush.path == folder && flush.watchedThere;
    })) << "the folder, once the journal is in place";
    EXPECT_EQ(ReadFileBytes(folder + "/Title.jpg"), "picture");
}

TEST(SettingsTransaction, ASideFileRemovedWithASaveGoesWithItAndALaterWriteKeepsIt)
{
    TempDir dir;
    const std::string path = dir.file("ScreenSaver.ini");
    for (const char* name : {"Title.jpg", "N.jpg"})
        WriteFileBytes(dir.file(name), "old picture");
    {
        SettingsTransaction save(path);
        save.edit().WriteInteger("Title", "Texture", 0);
        save.edit().RemoveSideFile("Title.jpg");
        save.edit().RemoveSideFile("Week.jpg");  // never there: nothing to do
        save.edit().WriteSideFile("N.jpg", "new picture");
        save.edit().RemoveSideFile("N.jpg");
        save.edit().WriteSideFile("N.jpg", "newer picture");  // the last word counts
        save.Commit();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("Title.jpg")));
    EXPECT_EQ(ReadFileBytes(dir.file("N.jpg")), "newer picture");
    EXPECT_EQ(SettingsReader::Load(path).ReadInteger("Title", "Texture", -1), 0);

    // A save that fails before its settings are written removes nothing.
    std::filesystem::create_directory(dir.file("Week.jpg"));  // no file can be written there
    {
        SettingsTransaction save(path);
        save.edit().RemoveSideFile("N.jpg");
        save.edit().WriteSideFile("Week.jpg", "picture");
        EXPECT_THROW(save.Commit(), SettingsWriteError);
    }
    EXPECT_EQ(ReadFileBytes(dir.file("N.jpg")), "newer picture");
}
