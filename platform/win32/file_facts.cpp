/*
 * Turns what Windows reports about a path or an open handle into the portable FileFacts. Examine
 * first sorts out device and pipe names by their full path alone, then opens the path for
 * attributes only and passes the handle to ExamineHandle, which reads its type, size and time of
 * change. A failed open keeps its Win32 error in the result and counts as None when the error
 * means nothing is there, else as Unknown.
 */
#include "platform/win32/file_facts.h"

namespace {

// Seconds between 1601-01-01, where FILETIME counts from, and 1970-01-01.
constexpr std::int64_t kEpochDifferenceSeconds = 11644473600;

// FILETIME counts 100-nanosecond ticks, so dividing by ten million gives seconds, which the
// difference then moves to the Unix epoch: 116444736000000000 ticks give 11644473600 s, then 0.
std::int64_t UnixSeconds(const FILETIME& time)
{
    const std::int64_t ticks =
        (std::int64_t(time.dwHighDateTime) << 32) | std::int64_t(time.dwLowDateTime);
    return ticks / 10000000 - kEpochDifferenceSeconds;
}

// Errors meaning nothing is at the path (missing file or folder, bad name, unreachable share,
// drive not ready), not a path that exists but cannot be looked at.
bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH || error == ERROR_DIRECTORY ||
           error == ERROR_NOT_READY;
}

}  // namespace

FileType DeviceTypeOfName(const std::wstring& path)
{
    // The system turns a DOS device name (NUL, CON, COM1 …, in any folder) into \\.\NAME, and a
    // \\.\ path names a device or a pipe already.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return FileType::None;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // On success the second call returns the length without the terminator, below `size`; anything
    // else empties the text so no prefix below matches.
    full.resize(length < size ? length : 0);
    for (wchar_t& c : full)
        if (c == L'/')
            c = L'\\';
    if (full.rfind(L"\\\\.\\pipe\\", 0) == 0 || full.rfind(L"\\\\?\\pipe\\", 0) == 0)
        return FileType::Pipe;
    if (full.rfind(L"\\\\.\\", 0) == 0)
        return FileType::Device;
    return FileType::None;
}

ExaminedFile ExamineHandle(HANDLE handle)
{
    ExaminedFile examined;
    // Only a disk file goes on to the size and time; a pipe, a character device or anything else
    // gets its type alone.
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
        break;
    case FILE_TYPE_PIPE:
        examined.facts.type = FileType::Pipe;
        return examined;
    case FILE_TYPE_CHAR:
        examined.facts.type = FileType::Device;
        return examined;
    default:
        examined.facts.type = FileType::Other;
        return examined;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        examined.error = GetLastError();
        examined.facts.type = FileType::Unknown;
        return examined;
    }
    // Only symbolic links and mount points count as a Link; other reparse tags, or a failed tag
    // query, fall through to folder or file.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
            (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK ||
             tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT)) {
            examined.facts.type = FileType::Link;
            return examined;
        }
    }
    examined.facts.type =
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileType::Folder : FileType::Regular;
    examined.facts.size =
        (std::uintmax_t(info.nFileSizeHigh) << 32) | std::uintmax_t(info.nFileSizeLow);
    examined.facts.modifiedSeconds = UnixSeconds(info.ftLastWriteTime);
    return examined;
}

ExaminedFile Examine(const std::wstring& path, Links links)
{
    ExaminedFile examined;
    if (const FileType device = DeviceTypeOfName(path); device != FileType::None) {
        examined.facts.type = device;
        return examined;
    }
    // Attributes only: nothing is read, and every sharing mode is allowed, so no other program's
    // open file stands in the way.
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (links == Links::NoFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        examined.error = GetLastError();
        examined.facts.type = IsMissing(examined.error) ? FileType::None : FileType::Unknown;
        return examined;
    }
    // The result, error included, replaces the empty one; the handle is closed only after
    // ExamineHandle has read it.
    examined = ExamineHandle(handle);
    CloseHandle(handle);
    return examined;
}
