// Code page 936 through the system's own converter: no best-fit guesses on the way out, and each
// byte sequence that forms no character read as U+FFFD, as the ICU side reads it.
#include "platform/code_page_936.h"

#include "platform/code_page_936_system.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace {

constexpr UINT kCodePage = 936;
// Windows' table maps the single byte 0xFF to U+F8F5 (and back). Wine's copy of the table has
// that cell one way only, so reading names it here; on Windows the converter gives the same.
constexpr wchar_t kSingleByteFF = L'\uF8F5';

// The UTF-16 form of code page 936 bytes; false when some sequence forms no character.
bool Decode(std::string_view bytes, std::wstring& wide)
{
    const int units = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                          int(bytes.size()), nullptr, 0);
    if (units <= 0)
        return false;
    wide.resize(std::size_t(units));
    return MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                               wide.data(), units) == units;
}

}  // namespace

std::optional<std::string> SystemUtf8ToCodePage936(std::string_view utf8)
{
    // UTF-8 to UTF-16; invalid UTF-8 (a surrogate's or an overlong form among it) is refused.
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                          int(utf8.size()), nullptr, 0);
    if (units <= 0)
        return std::nullopt;
    std::wstring wide(std::size_t(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), wide.data(),
                        units);
    // UTF-16 to code page 936. With WC_NO_BEST_FIT_CHARS a character without a form of its own
    // comes out as the default character, and the flag says so.
    BOOL usedDefault = FALSE;
    const int bytes = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), units,
                                          nullptr, 0, nullptr, &usedDefault);
    if (bytes <= 0 || usedDefault)
        return std::nullopt;
    std::string out(std::size_t(bytes), '\0');
    WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), units, out.data(), bytes,
                        nullptr, &usedDefault);
    return out;
}

std::string SystemCodePage936ToUtf8(std::string_view bytes)
{
    std::wstring wide;
    if (Decode(bytes, wide))
        return Utf8Text(wide);
    // Somewhere a sequence forms no character: character by character, each that does not
    // convert as U+FFFD. A lead byte whose next byte is no trail byte stands alone, so the byte
    // after it (ASCII, say) is read for itself.
    wide.clear();
    std::wstring one;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = CodePage936CharLength(bytes, pos);
        if (Decode(bytes.substr(pos, length), one))
            wide += one;
        else if (length == 1 && bytes[pos] == '\xFF')
            wide += kSingleByteFF;
        else
            wide += L'\uFFFD';
        pos += length;
    }
    return Utf8Text(wide);
}
