#pragma once
// The INI text of a settings file, kept line by line and byte for byte, with the lookup rules of
// Windows' profile services: names compare without regard to ASCII letter case, and the first
// matching section and the first matching key in it win for reads and for writes.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// How a settings file's bytes are encoded, told by its byte-order mark.
enum class IniEncoding { CodePage936, Utf8Bom, Utf16LeBom, Utf16BeBom };

// Why a value could not be written.
enum class IniWriteResult {
    Written,
    NoFormInEncoding,  // a character has no form in the file's encoding
    LineBreakInValue,  // the value would end its line early and go on as lines of its own
    InvalidName        // a section or key name that the file would read back differently
};

// One settings file's text. Changing a value rewrites only that key's line; every other byte of
// the file, line ends included, comes back from ToBytes() as it was read.
class IniDocument {
public:
    // A file that does not exist yet: code page 936, lines ending in CR LF.
    IniDocument() = default;
    // Any bytes are accepted; what is not a section or key line is kept and ignored.
    static IniDocument FromBytes(std::string_view bytes);

    IniEncoding encoding() const { return encoding_; }
    std::string ToBytes() const;

    // The value of a key as UTF-8: blanks around it and one pair of enclosing quotes removed,
    // cut to 2047 bytes of the file's form. nullopt when the section or key is missing, or the
    // key's line has no '='.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;

    // Sets a key's value (UTF-8). The key's first line becomes "key=value", with the key spelled as
    // the file has it; a new key goes after the last non-blank line of its section, a new section
    // at the end of the text.
    IniWriteResult Write(std::string_view section, std::string_view key, std::string_view value);

    // The longest value a read returns, in bytes of the file's form.
    static constexpr std::size_t kMaxValueBytes = 2047;

private:
    // How a line ends; a byte rather than a string, as a hostile file may be all line ends.
    enum class LineEnd : unsigned char { None, Cr, Lf, CrLf };
    // One line in the document's working form (code page 936 bytes, or UTF-8 for files with a
    // Unicode byte-order mark) and the line end that followed it (None for a last line without).
    struct Line {
        std::string text;
        LineEnd end = LineEnd::None;
    };
    static std::string_view LineEndText(LineEnd end);

    bool IsCodePage() const { return encoding_ == IniEncoding::CodePage936; }
    std::optional<std::string> ToWorkingForm(std::string_view utf8) const;
    std::string ToUtf8(std::string_view working) const;
    // The name as the index keeps it: ASCII letters folded to lower case, every other character
    // as it is, so that two names are equal by the profile rules exactly when their keys are.
    std::string IndexKey(std::string_view name) const;
    // Adds a header line to the index: the sections in file order, and the first of each name.
    void IndexHeader(std::size_t line);
    // The number of the first section of that name in file order, or nullopt.
    std::optional<std::size_t> FindSection(std::string_view name) const;
    // The header line of section number `section`, and one past its last line.
    std::size_t SectionBegin(std::size_t section) const { return headers_[section]; }
    std::size_t SectionEnd(std::size_t section) const;
    void InsertLine(std::size_t at, std::string text);

    IniEncoding encoding_ = IniEncoding::CodePage936;
    std::vector<Line> lines_;
    LineEnd lineEnd_ = LineEnd::CrLf;  // the file's first line end, used for added lines
    std::string oddByte_;              // a UTF-16 file's odd last byte, kept as it was
    // The header lines in file order; a lookup costs no scan of the whole text, which a file of a
    // million lines would make slow for each of the hundred keys read at a start.
    std::vector<std::size_t> headers_;
    std::unordered_map<std::string, std::size_t> firstSection_;  // IndexKey -> section number
};
