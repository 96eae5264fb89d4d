#pragma once
// The program's text is UTF-8 and its paths use '/'; the Win32 calls take UTF-16 ("wide")
// strings. These convert between the two at the edge of each call.

#include <string>
#include <string_view>

// The UTF-16 form of UTF-8 text (invalid sequences become U+FFFD).
std::wstring WideText(std::string_view utf8);
// The UTF-8 form of UTF-16 text.
std::string Utf8Text(std::wstring_view wide);
// A path from the system in the program's form: UTF-8 with '/' between its parts.
std::string ProgramPath(std::wstring_view systemPath);
// The message of a Win32 error code, in the system's language, without the line break.
std::string ErrorText(unsigned long error);
