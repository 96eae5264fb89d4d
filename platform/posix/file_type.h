/*
 * Maps a stat() mode to FileType by testing each S_IS macro in turn, falling back to Other for
 * kinds none of them names.
 */
#pragma once
// The file type a stat() mode names.

#include "platform/file_system.h"

#include <sys/stat.h>

inline FileType FileTypeOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileType::Regular;
    if (S_ISDIR(mode))
        return FileType::Folder;
    if (S_ISLNK(mode))
        return FileType::Link;
    if (S_ISFIFO(mode))
        return FileType::Pipe;
    // Character and block devices both map to Device.
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileType::Device;
    if (S_ISSOCK(mode))
        return FileType::Socket;
    return FileType::Other;
}
