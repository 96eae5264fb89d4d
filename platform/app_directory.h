#pragma once
// The folder of the running executable, and the folder where the settings file and every side file
// live: the same folder for a copy in a folder of its own, a per-user folder for an installed copy.

#include <string>

// The full path of the running executable, e.g. "/opt/saver/tarnik-saver"; empty when the system
// does not tell.
std::string ExecutablePath();

// The directory of the running executable with a trailing '/', e.g. "/opt/saver/".
std::string AppDirectory();

// The directory part of a file path, keeping its last '/': everything after the last
// separator is dropped. Empty when the path holds no separator.
std::string DirectoryWithSeparator(const std::string& path);

// What decides where the settings live.
struct SettingsLocationFacts {
    std::string programDirectory;           // AppDirectory(), with its trailing '/'
    bool installed = false;                 // the install marker lies in the program's prefix
    bool programDirectoryWritable = false;  // OwnerMayWrite() of the folder
    // The user's own configuration folder: XdgConfigFolder() on Linux, %APPDATA% on Windows.
    std::string userConfigFolder;
};

// The settings folder, with a trailing '/'. A copy in a folder the user may write and that no
// install put there keeps everything beside itself; an installed copy, or one in a folder the user
// cannot write (a .scr in System32, say), keeps it in tarnik-saver/ in the user's configuration
// folder.
std::string SettingsDirectoryFor(const SettingsLocationFacts& facts);

// The user's configuration folder by the XDG rules: $XDG_CONFIG_HOME as set, or ~/.config when it
// is unset or relative.
std::string XdgConfigFolder(const std::string& xdgConfigHome, const std::string& home);

// The install marker's path for a program folder: a file the install puts into the prefix's data
// folder (share/tarnik-saver/installed beside bin/).
std::string InstallMarkerPath(const std::string& programDirectory);

// The facts of a program in `programDirectory` (with its trailing '/'), for this user and
// environment.
SettingsLocationFacts SettingsLocationFactsFor(const std::string& programDirectory);

// SettingsDirectoryFor() of this process: its executable, its user and its environment.
std::string SettingsDirectory();
