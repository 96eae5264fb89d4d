// Bounded whole-file reads on Windows: the path is examined before the open (a device is never
// opened) and the open handle again, and at most one byte past the limit is read.
#include "platform/file_system.h"
#include "platform/win32/file_facts.h"
#include "platform/win32/wide_text.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>

namespace {

[[noreturn]] void ThrowTooLarge(const std::string& path, std::size_t maxBytes)
{
    throw FileRefusedError(path, "it is larger than " + std::to_string(maxBytes) + " bytes",
                           Refusal::TooLarge);
}

[[noreturn]] void ThrowUnreadable(const std::string& path, DWORD error)
{
    throw FileRefusedError(path, "it cannot be read (" + ErrorText(error) + ")",
                           Refusal::Unreadable);
}

[[noreturn]] void ThrowLink(const std::string& path)
{
    throw FileRefusedError(path, "it is a symbolic link", Refusal::Link);
}

// Checks what a look found: a regular file within the limit (never a link where only the user's
// own file is read).
void Check(const std::string& path, const FileFacts& found, std::size_t maxBytes, bool own)
{
    if (own && found.type == FileType::Link)
        ThrowLink(path);
    if (const std::string reason = NotRegularReason(found.type); !reason.empty())
        throw FileRefusedError(path, reason, Refusal::NotRegular);
    if (found.size > maxBytes)
        ThrowTooLarge(path, maxBytes);
}

// The security identifier of one of the token's own: its user, or the owner it gives new files
// (the Administrators group for an elevated administrator).
std::vector<char> TokenSid(HANDLE token, TOKEN_INFORMATION_CLASS kind)
{
    DWORD size = 0;
    GetTokenInformation(token, kind, nullptr, 0, &size);
    std::vector<char> data(size);
    if (size == 0 || !GetTokenInformation(token, kind, data.data(), size, &size))
        return {};
    PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(data.data())->User.Sid
                                 : reinterpret_cast<TOKEN_OWNER*>(data.data())->Owner;
    std::vector<char> copy(GetLengthSid(sid));
    CopySid(DWORD(copy.size()), copy.data(), sid);
    return copy;
}

// Whether the open file belongs to this user: its owner is the user or the owner this user's new
// files get. A file system without owners (FAT on a memory stick) names none; its files are
// anybody's, this user's too.
bool OwnedByThisUser(HANDLE file)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, decltype(&LocalFree)> kept(descriptor, &LocalFree);
    if (owner == nullptr)
        return true;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    bool own = false;
    for (TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
        std::vector<char> sid = TokenSid(token, kind);
        own = own || (!sid.empty() && EqualSid(owner, sid.data()));
    }
    CloseHandle(token);
    return own;
}

}  // namespace

bool ReadWholeFileInto(const std::string& path, std::size_t maxBytes, FileOwner owner,
                       const ReadSink& sink)
{
    const bool own = owner == FileOwner::OwnOnly;
    const std::wstring wide = WideText(path);
    const ExaminedFile before = Examine(wide, own ? Links::NoFollow : Links::Follow);
    if (before.facts.type == FileType::None)
        return false;
    if (before.facts.type == FileType::Unknown)
        ThrowUnreadable(path, before.error);
    Check(path, before.facts, maxBytes, own);
    // Others may go on reading, writing, renaming or removing the file while it is read: a save
    // of another program is never held up by this read.
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_SEQUENTIAL_SCAN | (own ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return false;
        ThrowUnreadable(path, error);
    }
    const std::unique_ptr<void, decltype(&CloseHandle)> closer(file, &CloseHandle);
    const ExaminedFile opened = ExamineHandle(file);
    if (opened.facts.type == FileType::Unknown)
        ThrowUnreadable(path, opened.error);
    Check(path, opened.facts, maxBytes, own);
    if (own && !OwnedByThisUser(file))
        throw FileRefusedError(path, "it belongs to another user", Refusal::OtherOwner);
    sink.reserve(static_cast<std::size_t>(opened.facts.size));
    // The file may grow while it is read: no more than one byte past the limit is read.
    std::size_t total = 0;
    char buffer[16384];
    for (;;) {
        const DWORD want = DWORD(std::min(sizeof buffer, maxBytes + 1 - total));
        DWORD n = 0;
        if (!ReadFile(file, buffer, want, &n, nullptr))
            ThrowUnreadable(path, GetLastError());
        if (n == 0)
            break;
        total += n;
        if (total > maxBytes)
            ThrowTooLarge(path, maxBytes);
        sink.append(buffer, n);
    }
    return true;
}
