// Reads, through Windows' own calls, what the shell and the screen-saver list read from the
// saver and from the setup program's shortcut, and prints it as UTF-8 lines for a test to check:
//
//   inspect_module resources FILE.scr
//     first-icon NAME, icon SIZE ok|bad for each image of that icon, string-1 TEXT,
//     version A.B.C.D, LANGCP KEY TEXT for the version strings of each translation, and last
//     the manifest's bytes after a line "manifest:"
//   inspect_module shortcut FILE.lnk
//     target PATH, arguments TEXT, icon PATH,INDEX
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <windows.h>

namespace {

// Passing the exact length, not -1, keeps the terminator out of the count, so length is the UTF-8
// byte count and the string needs no trimming; an empty text prints an empty line.
void print(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), length, nullptr,
                        nullptr);
    std::printf("%s\n", bytes.c_str());
}

// The first icon group in the order Windows lists them: the icon Explorer shows for the file.
BOOL CALLBACK firstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found)
{
    // The LONG_PTR is the address of the caller's std::wstring, passed through EnumResourceNamesW;
    // an integer id is written as "#N", e.g. id 101 gives "#101".
    auto* result = reinterpret_cast<std::wstring*>(found);
    *result = IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name))
                                   : std::wstring(name);
    // Returning FALSE stops the enumeration, so only the first group's name is kept.
    return FALSE;
}

#pragma pack(push, 2)
// One entry of an RT_GROUP_ICON resource; the 2-byte packing keeps it 14 bytes long, so
// consecutive entries line up with the resource's bytes.
struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes;
    WORD id;
};
// The count entries follow the 6-byte header directly in the resource, and entries is read for
// each of them.
struct GroupHeader {
    WORD reserved, type, count;
    GroupEntry entries[1];
};
#pragma pack(pop)

int resources(const wchar_t* path)
{
    // Mapped only as data and image resources, so none of the file's code runs and its imports are
    // not resolved.
    HMODULE module =
        LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        std::fprintf(stderr, "cannot load the file's resources (error %lu)\n", GetLastError());
        return 1;
    }
    std::wstring icon;
    EnumResourceNamesW(module, RT_GROUP_ICON, firstName, reinterpret_cast<LONG_PTR>(&icon));
    print(L"first-icon " + icon);
    // Turns "#101" back into MAKEINTRESOURCEW(101) for FindResourceW; an empty name also takes
    // this branch, but the lookup below is skipped for it.
    const wchar_t* iconName =
        icon.empty() || icon[0] == L'#' ? MAKEINTRESOURCEW(_wtoi(icon.c_str() + 1)) : icon.c_str();
    if (HRSRC group = icon.empty() ? nullptr : FindResourceW(module, iconName, RT_GROUP_ICON)) {
        const auto* header =
            static_cast<const GroupHeader*>(LockResource(LoadResource(module, group)));
        for (WORD i = 0; i < header->count; ++i) {
            const GroupEntry& entry = header->entries[i];
            // A group entry's width of 0 stands for 256 pixels, so a 256-pixel image prints "icon
            // 256".
            const int side = entry.width == 0 ? 256 : entry.width;
            HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entry.id), RT_ICON);
            HICON handle = nullptr;
            // An image prints "ok" only when Windows builds an icon from its bytes at its own
            // size, so an image that is present but undecodable shows as "bad".
            if (image) {
                handle = CreateIconFromResourceEx(
                    static_cast<PBYTE>(LockResource(LoadResource(module, image))),
                    SizeofResource(module, image), TRUE, 0x00030000, side, side, LR_DEFAULTCOLOR);
            }
            print(L"icon " + std::to_wstring(side) + (handle ? L" ok" : L" bad"));
            if (handle)
                DestroyIcon(handle);
        }
    }
    wchar_t text[256] = {};
    // LoadStringW returns the characters copied, or 0 when string 1 is absent, which prints
    // "string-1 " with no text.
    const int length = LoadStringW(module, 1, text, 256);
    print(L"string-1 " + std::wstring(text, length > 0 ? length : 0));
    DWORD ignored = 0;
    // The version block is read through the version API from the path, not from the loaded module.
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    std::string block(size, '\0');
    // Without version information the run ends with exit code 1, before the translations and the
    // manifest are printed.
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, block.data())) {
        std::printf("no version information\n");
        FreeLibrary(module);
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize)) {
        print(L"version " + std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
              std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
              std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
              std::to_wstring(LOWORD(fixed->dwFileVersionLS)));
    }
    WORD* translations = nullptr;
    UINT translationBytes = 0;
    VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                   reinterpret_cast<void**>(&translations), &translationBytes);
    // The Translation value is pairs of WORDs, language then code page, so i steps by two; if the
    // query fails, translationBytes stays 0 and the loop does not run.
    for (UINT i = 0; i + 1 < translationBytes / sizeof(WORD); i += 2) {
        wchar_t language[16];
        // Language 0x0409 with code page 0x04b0 gives "040904b0", the sub-block name under
        // StringFileInfo.
        swprintf(language, 16, L"%04x%04x", translations[i], translations[i + 1]);
        for (const wchar_t* key : {L"CompanyName", L"FileDescription", L"FileVersion",
                                   L"ProductName", L"ProductVersion", L"OriginalFilename"}) {
            wchar_t* value = nullptr;
            UINT characters = 0;
            const std::wstring query = std::wstring(L"\\StringFileInfo\\") + language + L"\\" + key;
            // Keys that exist but hold no characters are left out.
            if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value),
                               &characters) &&
                characters > 0) {
                print(std::wstring(language) + L" " + key + L" " + value);
            }
        }
    }
    if (HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        // The manifest's bytes follow raw; stdout is in binary mode, so they reach the test
        // unchanged.
        std::printf("manifest:\n");
        std::fwrite(LockResource(LoadResource(module, manifest)), 1,
                    SizeofResource(module, manifest), stdout);
    }
    FreeLibrary(module);
    return 0;
}

int shortcut(const wchar_t* path)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    // The || chain runs each step only when the one before succeeded, so file is never used before
    // it is set.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(path, STGM_READ))) {
        std::fprintf(stderr, "cannot read the shortcut\n");
        return 1;
    }
    wchar_t text[MAX_PATH * 2] = {};
    // SLGP_RAWPATH returns the target as stored in the shortcut, with environment variables
    // unexpanded.
    link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
    print(L"target " + std::wstring(text));
    // Clearing the buffer keeps the previous value from being printed again if the next getter
    // leaves it untouched.
    text[0] = 0;
    link->GetArguments(text, MAX_PATH * 2);
    print(L"arguments " + std::wstring(text));
    int index = 0;
    text[0] = 0;
    link->GetIconLocation(text, MAX_PATH * 2, &index);
    print(L"icon " + std::wstring(text) + L"," + std::to_wstring(index));
    file->Release();
    link->Release();
    CoUninitialize();
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // The lines and the manifest's bytes go out as they are, with no carriage returns added.
    _setmode(_fileno(stdout), _O_BINARY);
    // Any other argument count or verb prints the usage and exits with 2, apart from the 1 of a
    // failed read.
    if (argc == 3 && std::wstring(argv[1]) == L"resources")
        return resources(argv[2]);
    if (argc == 3 && std::wstring(argv[1]) == L"shortcut")
        return shortcut(argv[2]);
    std::fprintf(stderr, "usage: inspect_module resources FILE | shortcut FILE.lnk\n");
    return 2;
}
