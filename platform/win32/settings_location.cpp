// The settings location's facts on Windows: the install marker, whether the program's folder may
// be written (a .scr in System32 may not), and the user's roaming application-data folder.
#include "platform/app_directory.h"
#include "platform/file_system.h"
#include "platform/win32/wide_text.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

namespace {

// %APPDATA% as set, else the folder the shell keeps for it.
std::string RoamingAppData()
{
    if (const DWORD size = GetEnvironmentVariableW(L"APPDATA", nullptr, 0); size > 1) {
        std::wstring value(size, L'\0');
        const DWORD length = GetEnvironmentVariableW(L"APPDATA", value.data(), size);
        if (length > 0 && length < size)
            return ProgramPath(std::wstring_view(value.data(), length));
    }
    std::string folder;
    PWSTR path = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)))
        folder = ProgramPath(path);
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

SettingsLocationFacts SettingsLocationFactsFor(const std::string& programDirectory)
{
    SettingsLocationFacts facts;
    facts.programDirectory = programDirectory;
    facts.installed =
        FactsOf(InstallMarkerPath(programDirectory), Links::Follow).type == FileType::Regular;
    facts.programDirectoryWritable = OwnerMayWrite(programDirectory);
    facts.userConfigFolder = RoamingAppData();
    return facts;
}
