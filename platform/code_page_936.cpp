/*
 * Wraps the system converters with a shortcut: text of plain ASCII bytes is returned unchanged,
 * since both encodings share those bytes, so only other text is length-checked and handed to the
 * system side.
 */
#include "platform/code_page_936.h"

#include "platform/code_page_936_system.h"

#include <stdexcept>

namespace {

void CheckLength(std::string_view text)
{
    if (text.size() > kMaxCodePage936TextBytes)
        throw std::length_error("text too long for a code page 936 conversion");
}

bool IsAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

}  // namespace

std::optional<std::string> Utf8ToCodePage936(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    CheckLength(utf8);
    return SystemUtf8ToCodePage936(utf8);
}

std::string CodePage936ToUtf8(std::string_view bytes)
{
    if (IsAscii(bytes))
        return std::string(bytes);
    CheckLength(bytes);
    return SystemCodePage936ToUtf8(bytes);
}

std::size_t CodePage936CharLength(std::string_view bytes, std::size_t pos)
{
    // A lead byte in the last position has no trail byte to pair with and counts as one byte;
    // likewise 0x81 followed by 0x7F is two single bytes.
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead < 0x81 || lead > 0xFE || pos + 1 >= bytes.size())
        return 1;
    const auto trail = static_cast<unsigned char>(bytes[pos + 1]);
    return (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) ? 2 : 1;
}
