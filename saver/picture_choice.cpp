/*
 * Lists the picture files in a folder, picks one at random, and tests paths for folders or regular
 * files. Filesystem errors come back as error codes and count as absence.
 */
#include "saver/picture_choice.h"

#include "pictures/picture_loader.h"
#include "saver/random_source.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::vector<std::string> ListPictureFiles(const std::string& folder)
{
    std::vector<std::string> names;
    if (folder.empty())
        return names;
    std::error_code error;
    fs::directory_iterator it(fs::path(folder), error);
    // A folder that is gone or unreadable simply holds no picture; the saver keeps what it shows.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Names starting with a dot are skipped as hidden files.
        if (name.empty() || name.front() == '.')
            continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || typeError)
            continue;
        if (HasPictureExtension(name))
            names.push_back(name);
    }
    // Sorted so that a folder yields the same list whatever order the directory gives.
    std::sort(names.begin(), names.end());
    return names;
}

std::string PickRandomPicture(const std::string& folder, RandomSource& random)
{
    const std::vector<std::string> names = ListPictureFiles(folder);
    if (names.empty())
        return {};
    std::string base = folder;
    // One trailing slash is dropped so that the joined path has one separator: folder "pics/" and
    // file "a.png" give "pics/a.png".
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    random.seedFromClock();
    const int index = random.below(static_cast<int>(names.size()));
    return base + "/" + names[static_cast<size_t>(index)];
}

bool FolderExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(fs::path(path), error);
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(fs::path(path), error);
}
