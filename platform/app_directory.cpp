#include "platform/app_directory.h"

namespace {

// The marker's place relative to the installed executable's folder, as the install layout the
// build was configured with puts it (CMake passes it in).
constexpr const char* kInstallMarker = TARNIK_INSTALL_MARKER;

}  // namespace

std::string DirectoryWithSeparator(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1);
}

std::string AppDirectory()
{
    return DirectoryWithSeparator(ExecutablePath());
}

std::string SettingsDirectoryFor(const SettingsLocationFacts& facts)
{
    if (!facts.installed && facts.programDirectoryWritable)
        return facts.programDirectory;
    std::string config = facts.userConfigFolder;
    while (config.size() > 1 && config.back() == '/')
        config.pop_back();
    return config + "/tarnik-saver/";
}

std::string XdgConfigFolder(const std::string& xdgConfigHome, const std::string& home)
{
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (xdgConfigHome.empty() || xdgConfigHome[0] != '/')
        return home + "/.config";
    return xdgConfigHome;
}

std::string InstallMarkerPath(const std::string& programDirectory)
{
    return programDirectory + kInstallMarker;
}

std::string SettingsDirectory()
{
    return SettingsDirectoryFor(SettingsLocationFactsFor(AppDirectory()));
}
