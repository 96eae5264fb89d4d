// Saves as transactions on disk: hostile settings files refused within a bound, concurrent
// writers that lose nothing, killed saves that leave the old files or the new ones, temporaries of
// killed saves removed, and a batch that writes the very bytes single writes would.
#include "settings/settings_transaction.h"

#include "components/jpeg_codec.h"
#include "components/label_style.h"
#include "settings/label_style_persistence.h"
#include "settings/setting_keys.h"
#include "settings/settings_file.h"
#include "support/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// What a child process reported, or that it did not end in time (it was killed then).
struct ChildOutcome {
    bool ended = false;
    int exitCode = -1;
    std::string output;
};

// A forked child running `body`, with a time limit on waiting for it, so that a hang fails the
// test instead of hanging it. The child's return text comes back through a pipe.
class BoundedChild {
public:
    explicit BoundedChild(const std::function<std::string()>& body)
    {
        if (pipe(channel_) != 0)
            return;
        pid_ = fork();
        if (pid_ != 0) {
            close(channel_[1]);
            return;
        }
        close(channel_[0]);
        std::string text;
        int code = 0;
        try {
            text = body();
        } catch (const std::exception& error) {
            text = std::string("exception: ") + error.what();
            code = 2;
        }
        const ssize_t written = write(channel_[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? code : 3);
    }
    BoundedChild(const BoundedChild&) = delete;
    BoundedChild& operator=(const BoundedChild&) = delete;

    ChildOutcome wait(std::chrono::milliseconds limit = 10s)
    {
        ChildOutcome outcome;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                close(channel_[0]);
                return outcome;
            }
            std::this_thread::sleep_for(5ms);
        }
        char buffer[4096];
        for (ssize_t n; (n = read(channel_[0], buffer, sizeof buffer)) > 0;)
            outcome.output.append(buffer, static_cast<std::size_t>(n));
        close(channel_[0]);
        outcome.ended = WIFEXITED(status);
        outcome.exitCode = outcome.ended ? WEXITSTATUS(status) : -1;
        return outcome;
    }

private:
    int channel_[2] = {-1, -1};
    pid_t pid_ = -1;
};

ChildOutcome RunBounded(const std::function<std::string()>& body)
{
    return BoundedChild(body).wait();
}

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

// The pid of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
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
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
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
        const ChildOutcome outcome = RunBounded([&] {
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
    struct stat st {};
    EXPECT_TRUE(lstat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(zero));
    EXPECT_EQ(std::filesystem::file_size(returns), 10u << 20);

    // A file of nearly a mebibyte of line ends is still a settings file: read, and written,
    // within the bound.
    const std::string limit = dir.file("limit.ini");
    WriteFileBytes(limit, std::string((1 << 20) - 100, '\r'));
    const ChildOutcome outcome = RunBounded([&] {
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
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                FullSave(path, i % 2, textures[i % 2]);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 15000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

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
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(getppid());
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
    const timeval twoHoursAgo = {std::time(nullptr) - 7200, 0};
    const timeval times[2] = {twoHoursAgo, twoHoursAgo};
    utimes(dir.file(".ScreenSaver.ini." + running + "-5.tmp").c_str(), times);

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
