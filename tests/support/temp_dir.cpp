/*
 * Implements TempDir's removal and path joining, whole-file byte reads and writes through binary
 * streams, and getting and setting permission bits through std::filesystem. The destructor never
 * throws: each step takes an error_code, so a folder it cannot clear is simply left behind.
 */
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::~TempDir()
{
    std::error_code ec;
    // Tests make files read-only on purpose; give write access back so removal succeeds.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    // The iterator adds write access to each entry as it visits it, before descending into it, so
    // a locked subfolder opens up in time. The iterator never visits the top folder itself, so its
    // bits are restored here.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const
{
    // A plain join with no checks: file("a/b") gives path_ + "/a/b".
    return path_ + "/" + name;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Only a file that cannot be opened throws; an empty file reads back as "".
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // Truncation replaces any earlier content, so the file holds exactly `bytes`.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

unsigned PermissionsOf(const std::string& path)
{
    // The mask keeps only the permission bits, e.g. 0644, and drops every other flag.
    return static_cast<unsigned>(std::filesystem::status(path).permissions() &
                                 std::filesystem::perms::mask);
}

void SetPermissions(const std::string& path, unsigned bits)
{
    // The bits replace the old ones instead of being added, so 0400 leaves only owner read; a
    // failure throws std::filesystem::filesystem_error.
    std::filesystem::permissions(path, static_cast<std::filesystem::perms>(bits),
                                 std::filesystem::perm_options::replace);
}
