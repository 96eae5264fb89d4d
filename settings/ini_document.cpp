/*
 * Keeps a settings file's text as lines in a working form, answers reads and applies writes with
 * the profile lookup rules, and turns the lines back into bytes. FromBytes picks the encoding from
 * the byte-order mark, converts UTF-16 to UTF-8, and splits the text into lines with their own
 * line ends before IndexHeader indexes every section header. Read and Write both convert the names
 * with ToWorkingForm, find the first section through firstSection_ and scan its lines with
 * Classify. firstSection_ maps to section numbers, not line numbers: headers are only ever
 * appended, so those numbers stay valid, while InsertLine shifts the line numbers in headers_.
 */
#include "settings/ini_document.h"

#include "platform/code_page_936.h"
#include "settings/utf16_text.h"

#include <algorithm>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos, std::size_t end)
{
    while (pos < end && IsBlank(text[pos]))
        ++pos;
    return pos;
}

std::size_t TrimEnd(std::string_view text, std::size_t begin, std::size_t end)
{
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return end;
}

bool IsBlankLine(std::string_view text)
{
    return SkipBlanks(text, 0, text.size()) == text.size();
}

// In code page 936 a trail byte may equal ']' or an ASCII letter, so scans step by character;
// in UTF-8 an ASCII byte is always a character of its own.
std::size_t CharLength(std::string_view text, std::size_t pos, bool codePage)
{
    return codePage ? CodePage936CharLength(text, pos) : 1;
}

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names compare without regard to ASCII letter case; other characters compare exactly.
bool NamesEqual(std::string_view a, std::string_view b, bool codePage)
{
    // ASCII folding keeps byte length, so names of different sizes can never match.
    if (a.size() != b.size())
        return false;
    for (std::size_t pos = 0; pos < a.size();) {
        const std::size_t length = CharLength(a, pos, codePage);
        // A single byte must not match the lead byte of a two-byte character at the same place.
        if (CharLength(b, pos, codePage) != length)
            return false;
        if (length == 1) {
            if (FoldAscii(a[pos]) != FoldAscii(b[pos]))
                return false;
        } else if (a.substr(pos, length) != b.substr(pos, length)) {
            return false;
        }
        pos += length;
    }
    return true;
}

enum class LineKind { Other, Section, Key };

// What one line holds. Offsets are into the line's text.
struct LineShape {
    LineKind kind = LineKind::Other;
    std::string_view name;
    bool hasValue = false;       // the key line has an '='
    std::size_t nameEnd = 0;     // end of the key name, blanks excluded
    std::size_t valueBegin = 0;  // the value, blanks around it excluded
    std::size_t valueEnd = 0;
};

LineShape Classify(std::string_view text, bool codePage)
{
    LineShape shape;
    const std::size_t end = text.size();
    const std::size_t begin = SkipBlanks(text, 0, end);
    // A blank line or a ';' comment is neither a section nor a key.
    if (begin == end || text[begin] == ';')
        return shape;
    if (text[begin] == '[') {
        std::size_t close = end;
        // Every ']' updates `close`, so the last one wins: "[a]b]" names section "a]b", and text
        // after it is ignored.
        for (std::size_t pos = begin + 1; pos < end; pos += CharLength(text, pos, codePage))
            if (text[pos] == ']')
                close = pos;
        if (close != end) {
            const std::size_t nameBegin = SkipBlanks(text, begin + 1, close);
            shape.kind = LineKind::Section;
            shape.name = text.substr(nameBegin, TrimEnd(text, nameBegin, close) - nameBegin);
            return shape;
        }
        // A '[' without ']' is no header; the line may still be a key.
    }
    std::size_t equals = end;
    // Only the first '=' splits, so "k=a=b" has the value "a=b".
    for (std::size_t pos = begin; pos < end; pos += CharLength(text, pos, codePage))
        if (text[pos] == '=') {
            equals = pos;
            break;
        }
    // Any other non-blank line is a key line, even without '='; Read then treats the key as having
    // no value.
    shape.kind = LineKind::Key;
    shape.nameEnd = TrimEnd(text, begin, equals);
    shape.name = text.substr(begin, shape.nameEnd - begin);
    if (equals != end) {
        shape.hasValue = true;
        shape.valueBegin = SkipBlanks(text, equals + 1, end);
        shape.valueEnd = TrimEnd(text, shape.valueBegin, end);
    }
    return shape;
}

// The longest prefix of at most `limit` bytes that ends on a character boundary.
std::string_view CutValue(std::string_view value, std::size_t limit, bool codePage)
{
    // A value within the limit comes back whole, without any scan.
    if (value.size() <= limit)
        return value;
    std::size_t cut = 0;
    if (codePage) {
        // Whole characters are taken while each ends within the limit: with limit 2047 and a
        // two-byte character starting at 2046, which would end at 2048, the cut stays at 2046.
        for (std::size_t next; cut < value.size(); cut = next) {
            next = cut + CodePage936CharLength(value, cut);
            if (next > limit)
                break;
        }
    } else {
        cut = limit;
        // value[limit] exists because the value is longer than the limit. Stepping back over
        // continuation bytes (10xxxxxx) makes the cut fall at a character's first byte.
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
            --cut;
    }
    return value.substr(0, cut);
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

IniDocument IniDocument::FromBytes(std::string_view bytes)
{
    IniDocument document;
    std::string working;
    // The mark is kept out of the lines; ToBytes puts it back from encoding_.
    if (bytes.starts_with(kUtf8Bom)) {
        document.encoding_ = IniEncoding::Utf8Bom;
        working = bytes.substr(kUtf8Bom.size());
    } else if (bytes.starts_with(kUtf16LeBom) || bytes.starts_with(kUtf16BeBom)) {
        const bool bigEndian = bytes.starts_with(kUtf16BeBom);
        document.encoding_ = bigEndian ? IniEncoding::Utf16BeBom : IniEncoding::Utf16LeBom;
        std::string_view body = bytes.substr(2);
        // A trailing odd byte cannot be UTF-16, so it is set aside and appended again by ToBytes.
        if (body.size() % 2 != 0) {
            document.oddByte_ = body.substr(body.size() - 1);
            body.remove_suffix(1);
        }
        working = Utf16ToUtf8(body, bigEndian);
    } else {
        working = bytes;
    }

    bool styleKnown = false;
    std::size_t start = 0;
    while (start < working.size()) {
        // CR, LF and CR LF each end a line: "a\r\rb" gives "a" ended by Cr and an empty line ended
        // by Cr.
        const std::size_t stop = working.find_first_of("\r\n", start);
        if (stop == std::string::npos) {
            // Text that ends in a line end adds no empty last line, so ToBytes gives back the same
            // bytes.
            document.lines_.push_back({working.substr(start), LineEnd::None});
            break;
        }
        const bool crLf =
            working[stop] == '\r' && stop + 1 < working.size() && working[stop + 1] == '\n';
        const LineEnd end = crLf                    ? LineEnd::CrLf
                            : working[stop] == '\r' ? LineEnd::Cr
                                                    : LineEnd::Lf;
        document.lines_.push_back({working.substr(start, stop - start), end});
        // Only the first line end sets the style; a file without any line end keeps the default CR
        // LF.
        if (!styleKnown) {
            document.lineEnd_ = end;
            styleKnown = true;
        }
        start = stop + (crLf ? 2 : 1);
    }
    // Indexing runs in file order, which keeps headers_ sorted as InsertLine's lower_bound needs.
    for (std::size_t i = 0; i < document.lines_.size(); ++i)
        document.IndexHeader(i);
    return document;
}

std::string_view IniDocument::LineEndText(LineEnd end)
{
    switch (end) {
    case LineEnd::None:
        break;
    case LineEnd::Cr:
        return "\r";
    case LineEnd::Lf:
        return "\n";
    case LineEnd::CrLf:
        return "\r\n";
    }
    return "";
}

std::string IniDocument::ToBytes() const
{
    std::string working;
    for (const Line& line : lines_) {
        working += line.text;
        working += LineEndText(line.end);
    }
    switch (encoding_) {
    case IniEncoding::CodePage936:
        return working;
    case IniEncoding::Utf8Bom:
        return std::string(kUtf8Bom) + working;
    case IniEncoding::Utf16LeBom:
        return std::string(kUtf16LeBom) + Utf8ToUtf16(working, false) + oddByte_;
    case IniEncoding::Utf16BeBom:
        return std::string(kUtf16BeBom) + Utf8ToUtf16(working, true) + oddByte_;
    }
    return working;
}

std::optional<std::string> IniDocument::ToWorkingForm(std::string_view utf8) const
{
    // In a code page file the name or value must have a code page 936 form; in a Unicode file it
    // must be valid UTF-8. Either way, nullopt means it cannot be stored.
    if (IsCodePage())
        return Utf8ToCodePage936(utf8);
    if (!IsValidUtf8(utf8))
        return std::nullopt;
    return std::string(utf8);
}

std::string IniDocument::ToUtf8(std::string_view working) const
{
    return IsCodePage() ? CodePage936ToUtf8(working) : std::string(working);
}

std::string IniDocument::IndexKey(std::string_view name) const
{
    std::string key;
    key.reserve(name.size());
    for (std::size_t pos = 0; pos < name.size();) {
        // IndexKey steps by character the same way NamesEqual does, so a trail byte that looks
        // like an ASCII letter is never folded.
        const std::size_t length = CharLength(name, pos, IsCodePage());
        if (length == 1)
            key += FoldAscii(name[pos]);
        else
            key += name.substr(pos, length);
        pos += length;
    }
    return key;
}

void IniDocument::IndexHeader(std::size_t line)
{
    const LineShape shape = Classify(lines_[line].text, IsCodePage());
    if (shape.kind != LineKind::Section)
        return;
    // try_emplace keeps the first section of a name. A later section of the same name still counts
    // in headers_, so SectionEnd stays right, but no lookup reaches it.
    firstSection_.try_emplace(IndexKey(shape.name), headers_.size());
    headers_.push_back(line);
}

std::optional<std::size_t> IniDocument::FindSection(std::string_view name) const
{
    const auto found = firstSection_.find(IndexKey(name));
    if (found == firstSection_.end())
        return std::nullopt;
    return found->second;
}

std::size_t IniDocument::SectionEnd(std::size_t section) const
{
    // A section runs up to the next header line or to the end of the text.
    return section + 1 < headers_.size() ? headers_[section + 1] : lines_.size();
}

void IniDocument::InsertLine(std::size_t at, std::string text)
{
    LineEnd end = lineEnd_;
    // Appending after a last line without a line end: that line gets one, and the new last line
    // goes without, as the file did.
    if (at > 0 && at == lines_.size() && lines_[at - 1].end == LineEnd::None) {
        lines_[at - 1].end = lineEnd_;
        end = LineEnd::None;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), end});
    // Every header from here on moved one line down.
    for (auto header = std::lower_bound(headers_.begin(), headers_.end(), at);
         header != headers_.end(); ++header)
        ++*header;
}

std::optional<std::string> IniDocument::Read(std::string_view section, std::string_view key) const
{
    const auto sectionName = ToWorkingForm(section);
    const auto keyName = ToWorkingForm(key);
    if (!sectionName || !keyName)
        return std::nullopt;  // a name the file cannot hold is in no file
    const auto found = FindSection(*sectionName);
    if (!found)
        return std::nullopt;
    const std::size_t end = SectionEnd(*found);
    // Scanning starts after the header line.
    for (std::size_t i = SectionBegin(*found) + 1; i < end; ++i) {
        const std::string_view text = lines_[i].text;
        const LineShape shape = Classify(text, IsCodePage());
        if (shape.kind != LineKind::Key || !NamesEqual(shape.name, *keyName, IsCodePage()))
            continue;
        if (!shape.hasValue)
            return std::nullopt;
        std::string_view value = text.substr(shape.valueBegin, shape.valueEnd - shape.valueBegin);
        // Quotes come off only when both ends match: 'a' reads as a, while "a' stays as written.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // The cut counts bytes of the working form, before conversion, so a code page value may
        // come back longer than 2047 bytes of UTF-8.
        return ToUtf8(CutValue(value, kMaxValueBytes, IsCodePage()));
    }
    return std::nullopt;
}

IniWriteResult IniDocument::Write(std::string_view section, std::string_view key,
                                  std::string_view value)
{
    const auto sectionName = ToWorkingForm(section);
    const auto keyName = ToWorkingForm(key);
    const auto text = ToWorkingForm(value);
    if (!sectionName || !keyName || !text)
        return IniWriteResult::NoFormInEncoding;
    // A line break would let the rest of a value read as lines of their own, which could even
    // forge other keys; a name that the reader trims or splits differently would never be found.
    if (HasLineBreak(*text))
        return IniWriteResult::LineBreakInValue;
    // Each rule stops a name that Classify would read back differently: an '=' would split the
    // key, a leading ';' makes a comment, a leading '[' can make a header, and outer blanks are
    // trimmed. An empty section name is allowed.
    if (HasLineBreak(*sectionName) || HasLineBreak(*keyName) || keyName->empty() ||
        keyName->find('=') != std::string::npos || keyName->front() == ';' ||
        keyName->front() == '[' || IsBlank(keyName->front()) || IsBlank(keyName->back()) ||
        (!sectionName->empty() && (IsBlank(sectionName->front()) || IsBlank(sectionName->back()))))
        return IniWriteResult::InvalidName;

    const auto found = FindSection(*sectionName);
    if (!found) {
        // The header must be indexed after it is inserted, because InsertLine only shifts headers
        // that are already indexed.
        InsertLine(lines_.size(), "[" + *sectionName + "]");
        IndexHeader(lines_.size() - 1);
        InsertLine(lines_.size(), *keyName + "=" + *text);
        return IniWriteResult::Written;
    }
    const std::size_t end = SectionEnd(*found);
    // Starting at the header puts a new key directly under the header when the section holds only
    // blank lines.
    std::size_t lastFilled = SectionBegin(*found);
    for (std::size_t i = lastFilled + 1; i < end; ++i) {
        std::string& line = lines_[i].text;
        if (!IsBlankLine(line))
            lastFilled = i;
        const LineShape shape = Classify(line, IsCodePage());
        if (shape.kind != LineKind::Key || !NamesEqual(shape.name, *keyName, IsCodePage()))
            continue;
        // The whole line is replaced, as the profile services replace it: the key as the file
        // spells it, '=' and the value, without the blanks that stood around either.
        line = std::string(shape.name) + "=" + *text;
        return IniWriteResult::Written;
    }
    // Trailing blank lines stay between the new key and the next section; comment lines count as
    // filled.
    InsertLine(lastFilled + 1, *keyName + "=" + *text);
    return IniWriteResult::Written;
}
