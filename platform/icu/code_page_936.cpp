// Code page 936 through ICU.
#include "platform/code_page_936_system.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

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

// A character without a code page 936 form stops the conversion, leaving ICU's error in place.
// ICU's own stopping callback lets an invisible "default ignorable" character (a soft hyphen, a
// zero-width space, a byte order mark, a variation selector) drop out of the text instead, so
// that what is written would not read back the same; Windows' converter refuses those as any
// other character without a form.
void StopAtUnmappable(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t, UChar32,
                      UConverterCallbackReason, UErrorCode*)
{}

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
        ucnv_setFromUCallBack(opened.get(), StopAtUnmappable, nullptr, nullptr, nullptr, &status);
        ucnv_setToUCallBack(opened.get(), ReplaceInvalid, nullptr, nullptr, nullptr, &status);
        ucnv_setFallback(opened.get(), false);
        return opened;
    }();
    return converter.get();
}

}  // namespace

// ICU counts in 32-bit lengths: the text's length is bounded before it gets here, so that it
// stays within them as it grows (at most threefold) on the way.
std::optional<std::string> SystemUtf8ToCodePage936(std::string_view utf8)
{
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

std::string SystemCodePage936ToUtf8(std::string_view bytes)
{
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
