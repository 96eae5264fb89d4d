// New files on Windows: created exclusively, given an existing file's attributes, written whole
// and flushed when asked.
#include "platform/file_system.h"
#include "platform/win32/wide_text.h"

#include <algorithm>

#include <windows.h>

namespace {

// What a rewrite keeps of the old file besides its access rules (which the new file takes from
// its folder, as any file the user creates there): whether it is hidden, a system file, or left
// out of the index.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool WriteAll(HANDLE file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

NewFile WriteNewFile(const std::string& path, const std::string& bytes,
                     const std::string* permissionsOf, bool flush)
{
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (permissionsOf) {
        const DWORD old = GetFileAttributesW(WideText(*permissionsOf).c_str());
        if (old == INVALID_FILE_ATTRIBUTES)
            return NewFile::Failed;
        if (old & kKeptAttributes)
            attributes = old & kKeptAttributes;
    }
    const std::wstring wide = WideText(path);
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFile::NameTaken
                                                                           : NewFile::Failed;
    }
    bool ok = WriteAll(file, bytes);
    // The file's data and its entry in the folder.
    if (ok && flush)
        ok = FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    if (!ok) {
        DeleteFileW(wide.c_str());
        return NewFile::Failed;
    }
    return NewFile::Written;
}
