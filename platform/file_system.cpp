/*
 * Builds the refusal error and the user-facing reasons for it, and reads a whole file into a
 * string by handing ReadWholeFileInto a sink that reserves and appends.
 */
#include "platform/file_system.h"

FileRefusedError::FileRefusedError(const std::string& path, const std::string& reason,
                                   Refusal refusal)
    : std::runtime_error(path + ": " + reason), path_(path), reason_(reason), refusal_(refusal)
{}

std::string NotRegularReason(FileType type)
{
    switch (type) {
    case FileType::Regular:
        return {};
    case FileType::Pipe:
        return "it is a named pipe (FIFO), not a regular file";
    case FileType::Device:
        return "it is a device, not a regular file";
    case FileType::Folder:
        return "it is a folder, not a regular file";
    case FileType::Socket:
        return "it is a socket, not a regular file";
    default:
        // Link, Unknown, Other and None land here, since no case above names them.
        return "it is not a regular file";
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                         FileOwner owner)
{
    std::string bytes;
    // The reserve call only sizes the buffer ahead from the opened file's size; the appended bytes
    // alone make up the result.
    const ReadSink sink{[&](std::size_t size) { bytes.reserve(size); },
                        [&](const char* data, std::size_t size) { bytes.append(data, size); }};
    if (!ReadWholeFileInto(path, maxBytes, owner, sink))
        return std::nullopt;
    return bytes;
}
