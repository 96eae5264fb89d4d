// The real Windows saver against the Linux build on the same input (tests/windows/
// linux_reference.sh makes the Linux side at test time, into the folder the build names): the
// settings dialog, confirmed with Enter, writes the same bytes; a snapshot puts each line of text
// where the Linux build puts it, within a few pixels (the fonts are the same files, rasterised by
// another engine).

#include "saver_run.h"
#include "support/pixel_counts.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path Reference(const wchar_t* name)
{
    return WindowsPathOf(TARNIK_LINUX_REFERENCE) / name;
}

// Where two files first differ, with the lines around it, for a failure message.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const std::size_t from = expected.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t start = from == std::string::npos ? 0 : from + 1;
    std::ostringstream text;
    text << "first difference at byte " << at << " of " << expected.size() << " (Linux) and "
         << actual.size() << " (Windows)\nLinux:   " << expected.substr(start, at - start + 60)
         << "\nWindows: " << actual.substr(start, at - start + 60);
    return text.str();
}

TEST(LinuxParity, DialogConfirmedWithEnterWritesTheLinuxBuildsFile)
{
    SaverFolder folder;
    folder.write(L"ScreenSaver.ini", ReadBytes(Reference(L"dialog-input.ini")));
    SaverProcess dialog(folder.program(), {L"/c"});
    const HWND window = dialog.waitForWindow(L"Tarnik计时器屏保_设置", 30000);
    ASSERT_TRUE(window) << "the dialog did not show";
    ASSERT_TRUE(WaitUntil([&] { return ProcessOf(GetForegroundWindow()) == dialog.id(); }, 5000))
        << "the dialog is not in the foreground";
    PressKey(VK_RETURN);
    ASSERT_TRUE(dialog.waitForExit(20000)) << "Enter did not end the dialog";
    EXPECT_EQ(dialog.exitCode(), 0);

    const std::string expected = ReadBytes(Reference(L"dialog-saved.ini"));
    const std::string actual = folder.read(L"ScreenSaver.ini");
    EXPECT_TRUE(actual == expected) << FirstDifference(expected, actual);
}

// A line of text in a snapshot: the rows it spans and the columns its pixels reach.
struct TextLine {
    int top, bottom, left, right;
};

std::ostream& operator<<(std::ostream& out, const TextLine& line)
{
    return out << "rows " << line.top << "-" << line.bottom << ", columns " << line.left << "-"
               << line.right;
}

// The lines of text on a plain background: runs of rows with any pixel unlike it, a few empty
// rows apart at least.
std::vector<TextLine> TextLines(const QImage& image, QColor background)
{
    constexpr int kGap = 4;
    std::vector<TextLine> lines;
    int emptyRows = kGap;
    for (int y = 0; y < image.height(); ++y) {
        const QRect box = BoxOfPixelsUnlike(image, background, QRect(0, y, image.width(), 1));
        if (box.isEmpty()) {
            ++emptyRows;
            continue;
        }
        if (emptyRows >= kGap || lines.empty())
            lines.push_back({y, y, box.left(), box.right()});
        TextLine& line = lines.back();
        line.bottom = y;
        line.left = std::min(line.left, box.left());
        line.right = std::max(line.right, box.right());
        emptyRows = 0;
    }
    return lines;
}

TEST(LinuxParity, SnapshotLinesSitWhereTheLinuxBuildPutsThem)
{
    SaverFolder folder;
    folder.write(L"ScreenSaver.ini", ReadBytes(Reference(L"snapshot-input.ini")));
    const auto shot = folder.path() / L"shot.png";
    std::vector<std::wstring> arguments{L"--snapshot", shot.wstring()};
    std::istringstream given(ReadBytes(Reference(L"snapshot-arguments")));
    for (std::string argument; std::getline(given, argument);)
        arguments.push_back(std::wstring(argument.begin(), argument.end()));
    SaverProcess saver(folder.program(), arguments);
    ASSERT_TRUE(saver.waitForExit(60000)) << "no snapshot within a minute";
    ASSERT_EQ(saver.exitCode(), 0);

    const QImage onLinux(QString::fromStdWString(Reference(L"snapshot-linux.png").wstring()));
    const QImage onWindows(QString::fromStdWString(shot.wstring()));
    ASSERT_EQ(onWindows.size(), onLinux.size());
    const QColor black(0, 0, 0);
    const std::vector<TextLine> expected = TextLines(onLinux, black);
    const std::vector<TextLine> actual = TextLines(onWindows, black);
    ASSERT_EQ(expected.size(), 4u) << "the Linux snapshot's lines";
    ASSERT_EQ(actual.size(), expected.size()) << "the Windows snapshot's lines";
    // Rows: the same font at the same size and place, drawn by another rasteriser. Columns: the
    // line's width sums every glyph's advance, so its ends may drift a little further.
    constexpr int kRows = 3;
    constexpr int kColumns = 6;
    int rows = 0;
    int columns = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TextLine& e = expected[i];
        const TextLine& a = actual[i];
        rows = std::max({rows, std::abs(a.top - e.top), std::abs(a.bottom - e.bottom)});
        columns = std::max({columns, std::abs(a.left - e.left), std::abs(a.right - e.right)});
        EXPECT_TRUE(std::abs(a.top - e.top) <= kRows && std::abs(a.bottom - e.bottom) <= kRows &&
                    std::abs(a.left - e.left) <= kColumns &&
                    std::abs(a.right - e.right) <= kColumns)
            << "line " << i << ": Windows " << a << ", Linux " << e;
    }
    std::cout << "[ measured ] lines apart from the Linux build's by up to " << rows << " rows and "
              << columns << " columns\n";
}

}  // namespace
