// Where the real executable keeps its settings when it is installed: run as a user who cannot
// write the program's folder, the dialog saves into that user's XDG configuration folder (created
// on that first save) and the saver reads from there.

#include "support/process.h"
#include "support/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The account the programs run as when the test runs as root; otherwise the test's own user,
// kept out of the program's folder by its permissions.
constexpr uid_t kNobody = 65534;

// An install under a temporary prefix: bin/tarnik-saver, and share/tarnik-saver/installed when the
// layout is the one an install makes. A home folder for the user the program runs as.
class InstalledCopy {
public:
    explicit InstalledCopy(bool withMarker)
    {
        fs::permissions(root_.path(), fs::perms(0755));
        fs::create_directories(root_.file("usr/bin"));
        executable_ = CopySaverInto(root_.file("usr/bin"));
        if (withMarker) {
            fs::create_directories(root_.file("usr/share/tarnik-saver"));
            WriteFileBytes(root_.file("usr/share/tarnik-saver/installed"), "installed\n");
        }
        fs::create_directories(home());
        if (asNobody()) {
            ChownToUser(home());
            // The X server's cookie, readable by the user the program runs as.
            if (const char* cookie = std::getenv("XAUTHORITY")) {
                WriteFileBytes(root_.file("xauthority"), ReadFileBytes(cookie));
                ChownToUser(root_.file("xauthority"));
            }
        } else {
            fs::permissions(root_.file("usr/bin"), fs::perms(0555));
        }
    }

    static bool asNobody() { return geteuid() == 0; }
    std::string home() const { return root_.file("home"); }
    std::string binFolder() const { return root_.file("usr/bin"); }
    std::string file(const std::string& name) const { return root_.file(name); }

    // Starts the program as the user, with HOME set and XDG_CONFIG_HOME as given.
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments,
                                        const std::optional<std::string>& xdgConfigHome) const
    {
        std::vector<EnvironmentChange> environment{{"HOME", home()},
                                                   {"XDG_CONFIG_HOME", xdgConfigHome}};
        if (!asNobody())
            return std::make_unique<ChildProcess>(executable_, arguments, environment);
        environment.push_back({"XAUTHORITY", root_.file("xauthority")});
        std::vector<std::string> wrapped{"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                         executable_};
        wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
        return std::make_unique<ChildProcess>("/usr/bin/setpriv", wrapped, environment);
    }

    static void ChownToUser(const std::string& path)
    {
        if (asNobody()) {
            ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0) << path;
        }
    }

private:
    TempDir root_;
    std::string executable_;
};

uid_t OwnerOf(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_uid;
}

TEST(InstalledSettings, TheDialogSavesIntoTheUsersConfigFolderOnFirstSave)
{
    const struct {
        const char* name;
        bool marker;
        bool ownXdgFolder;  // XDG_CONFIG_HOME set to a folder of its own, else unset
    } cases[] = {
        {"installed, XDG_CONFIG_HOME unset", true, false},
        {"installed, XDG_CONFIG_HOME set", true, true},
        {"a copy in a folder the user cannot write", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const InstalledCopy copy(c.marker);
        std::optional<std::string> xdg;
        std::string expectedFolder = copy.home() + "/.config/tarnik-saver";
        if (c.ownXdgFolder) {
            xdg = copy.file("config");
            fs::create_directories(*xdg);
            InstalledCopy::ChownToUser(*xdg);
            expectedFolder = *xdg + "/tarnik-saver";
        }

        const auto dialog = copy.start({"/c"}, xdg);
        ASSERT_TRUE(PressKeyInWindow("Tarnik计时器屏保_设置", "Return", 20000))
            << dialog->standardError();
        ASSERT_TRUE(dialog->waitForExit(20000)) << "the dialog did not end on Enter";
        EXPECT_EQ(dialog->exitCode(), 0) << dialog->standardError();

        const std::string settings = expectedFolder + "/ScreenSaver.ini";
        ASSERT_TRUE(fs::is_regular_file(settings)) << dialog->standardError();
        const std::string text = ReadFileBytes(settings);
        EXPECT_NE(text.find("WaterDirectory=" + expectedFolder + "/pic"), std::string::npos)
            << text;
        EXPECT_EQ(fs::status(expectedFolder).permissions(), fs::perms(0700));
        if (InstalledCopy::asNobody()) {
            EXPECT_EQ(OwnerOf(settings), kNobody);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(copy.binFolder()), fs::directory_iterator()),
                  1)
            << "nothing is written beside the installed program";
    }
}

TEST(InstalledSettings, TheSaverReadsTheUsersConfigFolder)
{
    const InstalledCopy copy(true);
    const std::string folder = copy.home() + "/.config/tarnik-saver";
    fs::create_directories(folder);
    // Colour mode in pure blue (0x00BBGGRR): a picture of the settings read.
    WriteFileBytes(folder + "/ScreenSaver.ini",
                   "[System]\r\nMode=1\r\n[Pure]\r\nBKColor=16711680\r\n[Scroll]\r\nScroll=0\r\n");
    const std::string png = copy.home() + "/saver.png";
    const auto saver = copy.start({"--snapshot", png, "--size", "320x180"}, std::nullopt);
    ASSERT_TRUE(saver->waitForExit(30000));
    ASSERT_EQ(saver->exitCode(), 0) << saver->standardError();
    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(318, 2), QColor(0, 0, 255));  // above the text, beside no logo
}

}  // namespace
