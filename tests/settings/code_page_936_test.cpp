// Code page 936 byte for byte as Windows has it: the euro sign, 0xFF, and the user-defined areas
// and free symbol cells that Windows maps to the private use area, in both directions and through
// a settings file written on Windows.
#include "platform/code_page_936.h"

#include "settings/settings_file.h"
#include "support/temp_dir.h"

#include <QCryptographicHash>
#include <QString>

#include <gtest/gtest.h>

namespace {

struct Mapping {
    const char* bytes;
    const char* utf8;
    const char* what;
};

// The points checked against Microsoft's published table of code page 936 (bestfit936.txt).
const Mapping kMappings[] = {
    {"\xB5\xDA", "第", "GB2312 character"},
    {"\x81\x40", "丂", "GBK extension, first cell"},
    {"\xA1\xA4", "·", "middle dot as Windows has it (U+00B7)"},
    {"\xA1\xAA", "—", "em dash (U+2014)"},
    {"\x80", "€", "euro sign, one byte"},
    {"\xFF", "\uF8F5", "0xFF, one byte"},
    {"\xAA\xA1", "\uE000", "user-defined area 1, first cell"},
    {"\xAF\xFE", "\uE233", "user-defined area 1, last cell"},
    {"\xF8\xA1", "\uE234", "user-defined area 2, first cell"},
    {"\xFE\xFE", "\uE4C5", "user-defined area 2, last cell"},
    {"\xA1\x40", "\uE4C6", "user-defined area 3, first cell"},
    {"\xA7\xA0", "\uE765", "user-defined area 3, last cell"},
    {"\xA2\xAB", "\uE766", "free cell of a symbol row"},
    {"\xA4\xF4", "\uE772", "free cell of the kana row"},
    {"Tarnik\xAA\xA1\x80", "Tarnik\uE000€", "mixed with ASCII"},
};

TEST(CodePage936, MapsEveryKindOfCellBothWaysAsWindowsDoes)
{
    for (const Mapping& m : kMappings) {
        EXPECT_EQ(CodePage936ToUtf8(m.bytes), m.utf8) << m.what;
        EXPECT_EQ(Utf8ToCodePage936(m.utf8), std::optional<std::string>(m.bytes)) << m.what;
    }
}

TEST(CodePage936, BytesThatFormNoCharacterReadAsReplacementsAndTextWithoutAFormIsRefused)
{
    const struct {
        std::string bytes;
        const char* utf8;
    } reads[] = {
        {"\x81", "\uFFFD"},            // a lead byte at the end
        {"\x81 x", "\uFFFD x"},        // a lead byte before ASCII keeps the ASCII
        {"a\x81\x7F", "a\uFFFD\x7F"},  // 0x7F is no trail byte
    };
    for (const auto& r : reads)
        EXPECT_EQ(CodePage936ToUtf8(r.bytes), r.utf8);

    // Invisible characters without a form (soft hyphen, zero-width space, byte order mark,
    // variation selector) are refused as any other, never dropped from the text.
    for (const char* utf8 : {"😀", "\u0E01", "\uF8F6", "a\xFF", "\xED\xA0\x80", "\u00AD",
                             "第\u200B天", "\uFEFF", "\uFE0F"})  // "a\xFF", ED A0 80: no UTF-8
        EXPECT_EQ(Utf8ToCodePage936(utf8), std::nullopt) << utf8;
}

// Every converter gives the same bytes and text as Windows' table: every one- and two-byte
// sequence read, and every character of the basic plane written, digested into one figure that
// the ICU side and the system converter of Windows both reach.
TEST(CodePage936, EverySequenceAndEveryCharacterConvertsTheSameOnEverySystem)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    const auto add = [&](const std::string& text) {
        digest.addData(QByteArrayView(text.data(), qsizetype(text.size())));
        digest.addData(QByteArrayView("\n", 1));
    };
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        add(CodePage936ToUtf8(std::string(1, char(lead))));
        if (lead == 0x80 || lead == 0xFF)
            continue;
        for (int trail = 0; trail <= 0xFF; ++trail)
            add(CodePage936ToUtf8(std::string{char(lead), char(trail)}));
    }
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
        add(Utf8ToCodePage936(utf8.toStdString()).value_or("-"));
    }
    EXPECT_EQ(digest.result().toHex().toStdString(),
              "49899e7f3b953b00c47d1473985f7688c9e01a1c256b6e78d6ca9f00ac859108");
}

TEST(CodePage936, AFileFromWindowsWithUserDefinedCharactersReadsAndSavesUnchanged)
{
    TempDir dir;
    const std::string path = dir.file("ScreenSaver.ini");
    const std::string title = "\xAA\xA1\xFE\xFE\xA1\x40\xB9\xA4\xD7\xF7\xCA\xD2\x80";
    WriteFileBytes(path, "[System]\r\nTitle=" + title + "\r\n");
    SettingsFile file(path);
    const std::string read = file.ReadString("System", "Title", "");
    EXPECT_EQ(read, "\uE000\uE4C5\uE4C6工作室€");
    file.WriteString("System", "Title", read);
    file.WriteString("System", "DH", "\uE234");
    EXPECT_EQ(ReadFileBytes(path), "[System]\r\nTitle=" + title + "\r\nDH=\xF8\xA1\r\n");
}

}  // namespace
