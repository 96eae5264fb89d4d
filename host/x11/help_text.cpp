// What --help prints where hosts start the saver the X11 way.
#include "host/information_switches.h"

namespace {

// The X11 usage lists no /c:WINDOW, because DialogOwnerFrom here ignores any owner. --window-id
// takes hex or decimal, as ReadWindowId does with DecimalOrHex. HostStartAfterSwitches also
// accepts the one-dash and any-case spellings such as -window-id and -ROOT that this text leaves
// out.
constexpr const char* kHelp =
    "Usage: tarnik-saver [/c | /s | /p WINDOW | --root | --window-id ID |\n"
    "                    --snapshot FILE.png [--size WxH] [--now YYYY-MM-DDTHH:MM:SS] |\n"
    "                    --help | --version]\n"
    "Tarnik计时器屏保: a day-counter screen saver (第 N 天, the date range, the lunar date).\n"
    "\n"
    "  (no argument), /c, -c   open the settings dialog\n"
    "  /s, -s                  run the full-screen saver; any key ends it\n"
    "  /p WINDOW, -p WINDOW    draw a small preview into the X11 window with that decimal id\n"
    "  --root                  run inside the host's window (XSCREENSAVER_WINDOW) or the root\n"
    "                          window, as xscreensaver runs its hacks; SIGTERM ends it\n"
    "  --window-id ID          run inside the X11 window ID (hex 0x... or decimal); a window\n"
    "                          much smaller than the screen shows a miniature of the saver\n"
    "  --snapshot FILE.png     render the saver into a PNG file without a display\n"
    "  --help                  print this text\n"
    "  --version               print the version\n"
    "\n"
    "Settings: a copy in a folder of its own keeps ScreenSaver.ini, the texture pictures,\n"
    "logo.png and the picture folder pic/ beside itself; an installed copy keeps them in\n"
    "$XDG_CONFIG_HOME/tarnik-saver/ (by default ~/.config/tarnik-saver/).\n";

}  // namespace

// Each call copies the static text into a new std::string; nothing in it depends on the
// environment, so $XDG_CONFIG_HOME appears literally, not expanded.
std::string HelpText()
{
    return kHelp;
}
