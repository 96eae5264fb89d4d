#include "platform/app_directory.h"

#include "platform/file_system.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The marker's place relative to the installed executable's folder, as the install layout the
// build was configured with puts it (CMake passes it in).
constexpr const char* kInstallMarker = TARNIK_INSTALL_MARKER;

// The running executable's path, however long: the buffer grows until the link fits.
std::string ExecutablePath()
{
    std::vector<char> buffer(512);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// $HOME, or the home folder the user database gives when HOME is unset.
std::string HomeFolder()
{
    std::string home = Variable("HOME");
    if (home.empty())
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    return home;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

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
    // The XDG rules: a relative XDG_CONFIG_HOME is invalid and ignored.
    std::string config = facts.xdgConfigHome;
    if (config.empty() || config[0] != '/')
        config = facts.home + "/.config";
    while (config.size() > 1 && config.back() == '/')
        config.pop_back();
    return config + "/tarnik-saver/";
}

std::string InstallMarkerPath(const std::string& programDirectory)
{
    return programDirectory + kInstallMarker;
}

SettingsLocationFacts SettingsLocationFactsFor(const std::string& programDirectory)
{
    SettingsLocationFacts facts;
    facts.programDirectory = programDirectory;
    facts.installed = IsRegularFile(InstallMarkerPath(programDirectory));
    // The same test a save makes: access() alone is true for root in a folder whose owner's
    // write bit is clear, and every save there would then be refused.
    facts.programDirectoryWritable = OwnerMayWrite(programDirectory);
    facts.xdgConfigHome = Variable("XDG_CONFIG_HOME");
    facts.home = HomeFolder();
    return facts;
}

std::string SettingsDirectory()
{
    return SettingsDirectoryFor(SettingsLocationFactsFor(AppDirectory()));
}
