// The settings file on disk: typed values, failures that leave the file as it was, atomic writes.
#include "settings/settings_file.h"

#include "platform/file_system.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SettingsFile, ReadsTypedValuesWithTheirDefaults)
{
    TempDir dir;
    const std::string path = dir.file("ScreenSaver.ini");
    // The file is written as raw bytes with CRLF line ends rather than through SettingsFile, so
    // reading meets the file as stored on disk, including the blanks before the title that
    // ReadString must drop.
    WriteFileBytes(path,
                   "[System]\r\n"
                   "Title=  \xB9\xA4\xD7\xF7\xCA\xD2\r\n"  // 工作室 after blanks
                   "Hex=0x10\r\nDollar=$10\r\nJunk=12px\r\nEmpty=\r\n"
                   "Word=true\r\nFive=5\r\nZero=0\r\n"
                   "BadDate=2004-13-45\r\n");
    const SettingsFile file(path);
    EXPECT_EQ(file.ReadString("System", "Title", "x"), "工作室");
    EXPECT_EQ(file.ReadString("System", "Missing", "默认"), "默认");
    // Both the 0x and the $ prefix mark a hexadecimal value, so "0x10" and "$10" each read as 16.
    EXPECT_EQ(file.ReadInteger("System", "Hex", -1), 16);
    EXPECT_EQ(file.ReadInteger("System", "Dollar", -1), 16);
    // A number followed by other text, such as "12px", is refused as a whole and gives the default
    // rather than 12.
    EXPECT_EQ(file.ReadInteger("System", "Junk", -1), -1);
    EXPECT_EQ(file.ReadInteger("System", "Empty", -1), -1);
    // A word is no integer, so either default applies; any non-zero integer is true.
    EXPECT_TRUE(file.ReadBool("System", "Word", true));
    EXPECT_FALSE(file.ReadBool("System", "Word", false));
    EXPECT_TRUE(file.ReadBool("System", "Five", false));
    EXPECT_FALSE(file.ReadBool("System", "Zero", true));
    const DateTime fallback = EncodeDate(2004, 10, 2);
    // A month of 13 and a day of 45 make the date unreadable, so the fallback comes back
    // unchanged.
    EXPECT_EQ(file.ReadDate("System", "BadDate", fallback), fallback);
    EXPECT_EQ(file.ReadDate("System", "Empty", fallback), fallback);

    // A SettingsFile on a path that does not exist gives the default for every key.
    const SettingsFile missing(dir.file("absent.ini"));
    EXPECT_EQ(missing.ReadInteger("System", "Hex", 42), 42);
    // Only ScreenSaver.ini may be in the folder afterwards; a second entry would mean that reading
    // created absent.ini.
    EXPECT_TRUE(NamesInFolder(dir.path()).size() == 1) << "reading must not create a file";
}

// Dates are read year first with either a slash or a dash between the parts; an empty or missing
// value falls back without a word, and only an unparseable one is reported on standard error.
TEST(SettingsFile, AYearFirstDateReadsUnderAnyLocaleAndAnUnreadableOneIsNamed)
{
    TempDir dir;
    const std::string path = dir.file("ScreenSaver.ini");
    WriteFileBytes(path,
                   "[System]\r\nStartDate=2024/1/1\r\nISO=2024-01-31\r\n"
                   "Other=13/31/2024x\r\nEmpty=\r\n");
    const SettingsFile file(path);
    const DateTime fallback = EncodeDate(2004, 10, 2);

    // Standard error is captured across the readable, empty and missing cases to show that none of
    // them prints anything.
    testing::internal::CaptureStderr();
    EXPECT_EQ(file.ReadDate("System", "StartDate", fallback), EncodeDate(2024, 1, 1));
    EXPECT_EQ(file.ReadDate("System", "ISO", fallback), EncodeDate(2024, 1, 31));
    EXPECT_EQ(file.ReadDate("System", "Empty", fallback), fallback);
    EXPECT_EQ(file.ReadDate("System", "Missing", fallback), fallback);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "only an unreadable value is named";

    testing::internal::CaptureStderr();
    EXPECT_EQ(file.ReadDate("System", "Other", fallback), fallback);
    const std::string report = testing::internal::GetCapturedStderr();
    // The report must name the file path, the quoted key, the bracketed section and the raw value,
    // so the bad line can be found in the file.
    for (const std::string& part :
         {path, std::string("\"Other\""), std::string("[System]"), std::string("13/31/2024x")})
        EXPECT_NE(report.find(part), std::string::npos) << part << " in " << report;
}

// Each value is read back through the same object; booleans are stored as "1" and "0", and a date
// is stored as its day only, year first and without zero padding.
TEST(SettingsFile, WritesTypedValuesThatReadBack)
{
    TempDir dir;
    SettingsFile file(dir.file("ScreenSaver.ini"));
    file.WriteString("System", "Title", "Tarnik工作室成立至今");
    file.WriteInteger("Pure", "BKColor", 15780518);
    file.WriteInteger("LOGO", "Left", -5);
    file.WriteBool("System", "Lunar", true);
    file.WriteBool("System", "Time", false);
    const DateTime date = EncodeDateTime(2024, 2, 29, 17, 45, 0);
    file.WriteDate("System", "StartDate", date);

    EXPECT_EQ(file.ReadString("System", "Title", ""), "Tarnik工作室成立至今");
    EXPECT_EQ(file.ReadInteger("Pure", "BKColor", 0), 15780518);
    EXPECT_EQ(file.ReadInteger("LOGO", "Left", 0), -5);
    EXPECT_EQ(file.ReadString("System", "Lunar", ""), "1");
    EXPECT_EQ(file.ReadString("System", "Time", ""), "0");
    // The 17:45 time part is not stored, so the value reads back as the start of 29 February 2024.
    EXPECT_EQ(file.ReadDate("System", "StartDate", 0), EncodeDate(2024, 2, 29));  // day only
    // Year first whatever the locale, as on the systems the program was made for.
    EXPECT_EQ(file.ReadString("System", "StartDate", ""), "2024/2/29");

    // A boolean stored as 5 reads true and is written back as 1.
    SettingsFile five(dir.file("five.ini"));
    WriteFileBytes(five.path(), "[System]\r\nADDONE=5\r\n");
    five.WriteBool("System", "ADDONE", five.ReadBool("System", "ADDONE", false));
    // The exact bytes show that the write keeps the CRLF line ends and the section line and
    // replaces only the value.
    EXPECT_EQ(ReadFileBytes(five.path()), "[System]\r\nADDONE=1\r\n");
}

TEST(SettingsFile, AFailedWriteReportsThePathAndLeavesTheFileAsItWas)
{
    TempDir dir;
    const std::string original = "[System]\r\nTitle=old\r\n";

    // A read-only file, in a folder that would let it be replaced.
    const std::string readOnly = dir.file("readonly.ini");
    WriteFileBytes(readOnly, original);
    // The mode 0444 makes the file read-only while its folder stays writable, so the write has to
    // respect the file's own mode rather than only the folder's.
    SetPermissions(readOnly, 0444);
    SettingsFile file(readOnly);
    try {
        file.WriteString("System", "Title", "new");
        FAIL() << "the write must fail";
    } catch (const SettingsWriteError& error) {
        EXPECT_STREQ(error.what(), ("Unable to write to " + readOnly).c_str());
        EXPECT_EQ(error.path(), readOnly);
    }
    EXPECT_EQ(ReadFileBytes(readOnly), original);
    // The mode bits are compared as well as the bytes, so the write must not have changed the
    // file's mode either.
    EXPECT_EQ(PermissionsOf(readOnly), 0444u);

    // A path that exists but is no readable file must not be replaced by a file of one key.
    const std::string notAFile = dir.file("folder.ini");
    // With a folder at the settings path, a read still gives the default 3, and the write has to
    // throw instead of replacing the folder.
    std::filesystem::create_directory(notAFile);
    SettingsFile odd(notAFile);
    EXPECT_EQ(odd.ReadInteger("System", "Mode", 3), 3);
    EXPECT_THROW(odd.WriteInteger("System", "Mode", 1), SettingsWriteError);
    EXPECT_TRUE(std::filesystem::is_directory(notAFile));
}

// WriteString throws SettingsEncodingError, naming the key, for text that code page 936 cannot
// hold or that contains a line break, and neither refused write changes the file.
TEST(SettingsFile, RefusesTextWithoutACodePage936FormNamingTheKey)
{
    TempDir dir;
    const std::string path = dir.file("ScreenSaver.ini");
    const std::string original = "[System]\r\nTitle=old\r\n";
    WriteFileBytes(path, original);
    SettingsFile file(path);
    try {
        file.WriteString("System", "Title", "Café ☕ 😀");
        FAIL() << "the write must fail";
    } catch (const SettingsEncodingError& error) {
        EXPECT_EQ(error.key(), "Title");
        EXPECT_NE(std::string(error.what()).find("\"Title\""), std::string::npos) << error.what();
    }
    // A line feed inside a value would split it over two lines of the file, so it is refused just
    // like text that cannot be encoded.
    EXPECT_THROW(file.WriteString("System", "DH", "a\nb"), SettingsEncodingError);
    EXPECT_EQ(ReadFileBytes(path), original);

    EXPECT_TRUE(HasCodePage936Form("Tarnik工作室成立至今 €"));
    EXPECT_FALSE(HasCodePage936Form("😀"));
    // Even text whose characters all have a code page 936 form is not storable when it contains CR
    // LF.
    EXPECT_FALSE(IsStorableSettingText("两\r\n行"));
}

}  // namespace
