// The Windows side of the file system: what is at a path, paths, folders, removal and renames,
// process liveness. Paths come as UTF-8 with '/' (a '\' is taken as a separator as well).
#include "platform/file_system.h"

#include "platform/win32/file_facts.h"
#include "platform/win32/wide_text.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstddef>
#include <thread>

#include <windows.h>

namespace {

// Links followed before a chain counts as a loop, as the system's own limit.
constexpr int kMaxLinkHops = 31;

std::size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

// The reparse data of a symbolic link, as FSCTL_GET_REPARSE_POINT hands it out.
struct SymbolicLinkData {
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    WORD substituteNameOffset;
    WORD substituteNameLength;
    WORD printNameOffset;
    WORD printNameLength;
    ULONG flags;
    WCHAR pathBuffer[1];
};
constexpr ULONG kSymbolicLinkRelative = 1;

// Where a symbolic link at `path` points, as written in it (relative or absolute); nullopt when
// it cannot be read.
std::optional<std::string> ReadSymbolicLink(const std::string& path)
{
    const HANDLE handle =
        CreateFileW(WideText(path).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    alignas(8) char buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
    DWORD returned = 0;
    const bool read = DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer,
                                      sizeof buffer, &returned, nullptr);
    CloseHandle(handle);
    const auto* data = reinterpret_cast<const SymbolicLinkData*>(buffer);
    if (!read || returned < offsetof(SymbolicLinkData, pathBuffer) ||
        data->tag != IO_REPARSE_TAG_SYMLINK)
        return std::nullopt;
    const std::size_t end = offsetof(SymbolicLinkData, pathBuffer) + data->substituteNameOffset +
                            data->substituteNameLength;
    if (end > returned)
        return std::nullopt;
    std::wstring target(data->pathBuffer + data->substituteNameOffset / sizeof(WCHAR),
                        data->substituteNameLength / sizeof(WCHAR));
    // An absolute target is kept in the system's own form: \??\C:\folder\file, \??\UNC\host\share.
    if (!(data->flags & kSymbolicLinkRelative) && target.rfind(L"\\??\\", 0) == 0) {
        target.erase(0, 4);
        if (target.rfind(L"UNC\\", 0) == 0)
            target.replace(0, 3, L"\\");
    }
    std::string result = ProgramPath(target);
    if (data->flags & kSymbolicLinkRelative)
        result = FolderOf(path) + "/" + result;
    return result;
}

// Whether this process may create a file in `folder`: the access rules (a .scr in System32 under
// UAC), a read-only medium and the like all show in one attempt, made with a file that vanishes
// as it is closed.
bool MayCreateIn(const std::string& folder)
{
    static std::atomic<unsigned> counter{0};
    const std::string probe = folder + "/.tarnik-write-probe-" +
                              std::to_string(GetCurrentProcessId()) + "-" +
                              std::to_string(counter++);
    const HANDLE handle = CreateFileW(
        WideText(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS;
    CloseHandle(handle);
    return true;
}

}  // namespace

FileFacts FactsOf(const std::string& path, Links links)
{
    return Examine(WideText(path), links).facts;
}

bool IsPlainFileName(const std::string& name)
{
    // A drive ("C:x") or a stream ("x:stream") is no plain name either.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string::npos;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = LastSeparator(path);
    if (slash == std::string::npos)
        return ".";
    // A drive's root keeps its separator: "C:" alone is the drive's current folder.
    if (slash == 0 || (slash == 2 && path[1] == ':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = LastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> LinkTarget(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        if (Examine(WideText(current), Links::NoFollow).facts.type != FileType::Link)
            return current;
        const std::optional<std::string> next = ReadSymbolicLink(current);
        if (!next)
            return std::nullopt;
        current = *next;
    }
    return std::nullopt;
}

bool OwnerMayWrite(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // A folder's read-only attribute only marks a folder the shell shows in its own way (Windows
    // lets files be created in it); whether one may be is learned by trying.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return MayCreateIn(path);
    return !(attributes & FILE_ATTRIBUTE_READONLY);
}

bool CreateMissingFolders(const std::string& folder)
{
    const FileType type = FactsOf(folder, Links::Follow).type;
    if (type != FileType::None)
        return type == FileType::Folder;
    const std::string parent = FolderOf(folder);
    if (parent != folder && !CreateMissingFolders(parent))
        return false;
    if (!OwnerMayWrite(parent))
        return false;
    // The new folder takes its parent's access rules, which for a folder under the user's profile
    // let only the user (and the system) in.
    return CreateDirectoryW(WideText(folder).c_str(), nullptr) ||
           GetLastError() == ERROR_ALREADY_EXISTS;
}

bool RenameOver(const std::string& from, const std::string& to)
{
    const std::wstring source = WideText(from);
    const std::wstring target = WideText(to);
    // Write-through: the rename is on the disk when this returns. A virus scanner or an indexer
    // that has the target open for a moment makes the rename fail with a sharing or access error;
    // it is tried again for a short while.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (attempt == 20 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
                              error != ERROR_LOCK_VIOLATION))
            return false;
        // Access is denied for good by a read-only target: no waiting for that.
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

bool RemoveFile(const std::string& path)
{
    return DeleteFileW(WideText(path).c_str());
}

bool SyncFolder(const std::string& folder)
{
    // Windows flushes no folder by itself: a rename over a file is written through
    // (MOVEFILE_WRITE_THROUGH) and a new file's data and entry by FlushFileBuffers on the file,
    // so what a folder flush gives elsewhere is on the disk already. What is left is the answer
    // for a folder that is gone.
    return FactsOf(folder, Links::Follow).type == FileType::Folder;
}

std::vector<std::string> NamesInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(WideText(folder + "/*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = Utf8Text(found.cFileName);
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::int64_t CurrentProcessId()
{
    return GetCurrentProcessId();
}

bool ProcessRuns(std::int64_t processId)
{
    if (processId <= 0 || processId > UINT_MAX)
        return false;
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED;  // there, but another user's
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}
