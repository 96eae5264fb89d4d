#include "settings/code_page_936.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// ICU's table of Windows' code page 936 itself: GBK with the euro sign at 0x80, 0xFF as U+F8F5,
// and the user-defined areas (AAA1-AFFE, F8A1-FEFE, A140-A7A0) and the free cells of the symbol
// rows on the private use area, as Windows maps them. glibc's GBK refuses those bytes, so a
// file written on Windows with such a character could not be read back or saved.
constexpr const char* kCodePageName = "windows-936-2000";

struct CloseConverter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

// A sequence that forms no character reads as U+FFFD, so a damaged file still reads as text.
void ReplaceInvalid(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                    UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)  // reset, close, clone: nothing to convert
        return;
    static const UChar kReplacement = 0xFFFD;
    *status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, status);
}

// One converter per thread, opened once: opening costs far more than converting a value.
// Writing stops at the first character without a code page 936 form (no best-fit guesses, so
// whatever is written reads back the same); reading replaces what does not convert.
UConverter* CodePage()
{
    thread_local const Converter converter = [] {
        UErrorCode status = U_ZERO_ERROR;
        Converter opened(ucnv_open(kCodePageName, &status));
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("no converter for ") + kCodePageName + ": " +
                                     u_errorName(status));
        ucnv_setFromUCallBack(opened.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
        ucnv_setToUCallBack(opened.get(), ReplaceInvalid, nullptr, nullptr, nullptr, &status);
        ucnv_setFallback(opened.get(), false);
        return opened;
    }();
    return converter.get();
}

// ICU counts in 32-bit lengths, and a text grows at most threefold on the way; settings values
// are cut to 2047 bytes long before this.
constexpr std::size_t kMaxTextBytes = std::numeric_limits<int32_t>::max() / 4;

void CheckLength(std::string_view text)
{
    if (text.size() > kMaxTextBytes)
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
    // UTF-8 to UTF-16: never more units than bytes.
    std::u16string utf16(utf8.size(), u'\0');
    int32_t units = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(utf16.data(), int32_t(utf16.size()), &units, utf8.data(), int32_t(utf8.size()),
                  &status);
    if (U_FAILURE(status))  // not valid UTF-8
        return std::nullopt;
    // UTF-16 to code page 936: at most two bytes a unit.
    std::string out(size_t(units) * 2, '\0');
    const int32_t length =
        ucnv_fromUChars(CodePage(), out.data(), int32_t(out.size()), utf16.data(), units, &status);
    if (U_FAILURE(status))  // a character without a code page 936 form
        return std::nullopt;
    out.resize(size_t(length));
    return out;
}

std::string CodePage936ToUtf8(std::string_view bytes)
{
    if (IsAscii(bytes))
        return std::string(bytes);
    CheckLength(bytes);
    // Code page 936 to UTF-16: every byte sequence gives one unit at most.
    std::u16string utf16(bytes.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t units = ucnv_toUChars(CodePage(), utf16.data(), int32_t(utf16.size()),
                                        bytes.data(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("code page 936 text did not convert: ") +
                                 u_errorName(status));
    // UTF-16 to UTF-8: at most three bytes a unit.
    std::string out(size_t(units) * 3, '\0');
    int32_t length = 0;
    u_strToUTF8(out.data(), int32_t(out.size()), &length, utf16.data(), units, &status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("code page 936 text did not convert: ") +
                                 u_errorName(status));
    out.resize(size_t(length));
    return out;
}

std::size_t CodePage936CharLength(std::string_view bytes, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead < 0x81 || lead > 0xFE || pos + 1 >= bytes.size())
        return 1;
    const auto trail = static_cast<unsigned char>(bytes[pos + 1]);
    return (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) ? 2 : 1;
}
