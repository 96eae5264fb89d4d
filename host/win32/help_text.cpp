// What --help prints on Windows, where the screen-saver settings start the saver by its switches
// and name windows by their decimal handles.
#include "host/information_switches.h"

namespace {

// Matches the Windows forms of the switches: the owner after /c: is read as a decimal handle
// (WindowIdNotation::Decimal), and /c:WINDOW is listed because the Windows DialogOwnerFrom reads
// an owner from it. The limits of --size and --now are not given here but in the messages of
// ParseSnapshotOptions.
constexpr const char* kHelp =
    "Usage: tarnik-saver.scr [/c | /c:WINDOW | /s | /p WINDOW | /p:WINDOW |\n"
    "                        --snapshot FILE.png [--size WxH] [--now YYYY-MM-DDTHH:MM:SS] |\n"
    "                        --help | --version]\n"
    "Tarnik计时器屏保: a day-counter screen saver (第 N 天, the date range, the lunar date).\n"
    "\n"
    "  (no argument), /c, -c   open the settings dialog\n"
    "  /c:WINDOW               open it as a dialog of the window with that decimal handle\n"
    "  /s, -s                  run the saver over every monitor; any key ends it\n"
    "  /p WINDOW, /p:WINDOW    show a small preview inside the window with that decimal\n"
    "                          handle, until that window closes\n"
    "  --snapshot FILE.png     render the saver into a PNG file without showing it\n"
    "  --help                  print this text\n"
    "  --version               print the version\n"
    "\n"
    "Settings: a copy in a folder it may write to keeps ScreenSaver.ini, the texture pictures,\n"
    "logo.png and the picture folder pic\\ beside itself; a copy in a folder it may not write\n"
    "to (C:\\Windows\\System32, where the setup program puts it) keeps them in\n"
    "%APPDATA%\\tarnik-saver\\.\n";

}  // namespace

// Each call copies the static text into a new std::string; nothing is filled in, so %APPDATA%
// appears literally rather than expanded.
std::string HelpText()
{
    return kHelp;
}
