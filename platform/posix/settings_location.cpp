#include "platform/app_directory.h"
#include "platform/file_system.h"

#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

SettingsLocationFacts SettingsLocationFactsFor(const std::string& programDirectory)
{
    SettingsLocationFacts facts;
    facts.programDirectory = programDirectory;
    facts.installed = IsRegularFile(InstallMarkerPath(programDirectory));
    // The same test a save makes: access() alone is true for root in a folder whose owner's
    // write bit is clear, and every save there would then be refused.
    facts.programDirectoryWritable = OwnerMayWrite(programDirectory);
    facts.userConfigFolder = XdgConfigFolder(Variable("XDG_CONFIG_HOME"), HomeFolder());
    return facts;
}
