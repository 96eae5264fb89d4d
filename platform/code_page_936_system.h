#pragma once
// What each system's side of the code page 936 conversion provides (ICU's table of the Windows
// code page on Linux, the system's own converter on Windows); code_page_936.cpp hands it only
// text that is not plain ASCII and not longer than kMaxCodePage936TextBytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The longest text converted in one piece; settings values are cut to 2047 bytes long before.
constexpr std::size_t kMaxCodePage936TextBytes = 0x7FFFFFFF / 4;

// The code page 936 bytes of UTF-8 text; nullopt for a character without a code page 936 form (no
// best-fit guesses, so whatever is written reads back the same) or for text that is no UTF-8.
std::optional<std::string> SystemUtf8ToCodePage936(std::string_view utf8);
// The UTF-8 text of code page 936 bytes, each sequence that forms no character as U+FFFD.
std::string SystemCodePage936ToUtf8(std::string_view bytes);
