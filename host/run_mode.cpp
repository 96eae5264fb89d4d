#include "host/run_mode.h"

#include <algorithm>

namespace {

// X11 resource ids have 29 significant bits; the top three are always zero.
constexpr unsigned long kLargestWindowId = 0x1fffffffUL;

bool IsOption(const std::string& argument, const char* name)
{
    const std::string upper = AsciiUpper(argument);
    return upper == AsciiUpper(std::string("-") + name) ||
           upper == AsciiUpper(std::string("--") + name);
}

RunRequest Hosted(const std::string& source, const std::string& text)
{
    RunRequest request{RunMode::Hosted, ParseHostWindowId(text), {}};
    if (!request.window)
        request.error = source + " '" + text + "' is not a window id (0x… or decimal)";
    return request;
}

}  // namespace

std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

RunMode RunModeFor(const std::string& firstArgument)
{
    const std::string first = AsciiUpper(firstArgument);
    const std::string two = first.substr(0, 2);
    RunMode mode = RunMode::Saver;
    if (two == "/P" || two == "-P" || first.starts_with('P'))
        mode = RunMode::Preview;
    // The configuration tests run after the preview tests and win; no argument passes both.
    if (two == "/C" || two == "-C" || first.starts_with('C') || first.empty())
        mode = RunMode::Config;
    return mode;
}

std::optional<unsigned long> ParseHostWindowId(const std::string& text)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits.size() > (hex ? 8u : 10u))
        return std::nullopt;
    unsigned long value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    if (value == 0 || value > kLargestWindowId)
        return std::nullopt;
    return value;
}

RunRequest RunRequestFor(const std::vector<std::string>& arguments, const char* xscreensaverWindow)
{
    const std::string first = arguments.empty() ? std::string() : arguments.front();
    const std::string environmentWindow = xscreensaverWindow ? xscreensaverWindow : "";
    const RunMode windowsMode = RunModeFor(first);
    if (first.empty() && !environmentWindow.empty())
        return Hosted("XSCREENSAVER_WINDOW", environmentWindow);
    if (windowsMode != RunMode::Saver)
        return {windowsMode, std::nullopt, {}};
    const std::string two = AsciiUpper(first).substr(0, 2);
    if (two == "/S" || two == "-S")
        return {};
    if (std::find(arguments.begin(), arguments.end(), "--snapshot") != arguments.end())
        return {};

    bool root = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (IsOption(arguments[i], "window-id")) {
            if (i + 1 >= arguments.size())
                return {RunMode::Hosted, std::nullopt, arguments[i] + " needs a window id"};
            return Hosted(arguments[i], arguments[i + 1]);
        }
        root = root || IsOption(arguments[i], "root");
    }
    if (!environmentWindow.empty())
        return Hosted("XSCREENSAVER_WINDOW", environmentWindow);
    if (root)
        return {RunMode::Hosted, std::nullopt, {}};
    return {};
}
