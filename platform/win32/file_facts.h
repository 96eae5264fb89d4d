#pragma once
// What the Windows side of the file system learns of a path or an open handle: the type, size and
// time of change, and why a look failed.

#include "platform/file_system.h"

#include <string>

#include <windows.h>

// FileFacts with the Win32 error of a failed look (0 when the look succeeded).
struct ExaminedFile {
    FileFacts facts;
    DWORD error = 0;
};

// What is at `path`, never opening a device (a DOS device name or a \\.\ path is a Device or a
// Pipe by its name alone).
ExaminedFile Examine(const std::wstring& path, Links links);
// What an open handle is.
ExaminedFile ExamineHandle(HANDLE handle);
// Whether the path names a device or a pipe rather than a file: its type then, else None.
FileType DeviceTypeOfName(const std::wstring& path);
