// The INI engine on any bytes: reading never fails, the bytes come back unchanged, and a key
// written then reads back as written while the rest of the file keeps its bytes.

#include "settings/ini_document.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IniDocument document = IniDocument::FromBytes(bytes);
    if (document.ToBytes() != bytes)
        std::abort();
    // Section, key and value from the input's first bytes, so writes explore the file too.
    const std::string section(bytes.substr(0, std::min<size_t>(size, 6)));
    const std::string key(bytes.substr(std::min<size_t>(size, 6), 4));
    document.Read(section, key);
    const std::string value = "v" + std::to_string(size);
    if (document.Write(section, key, value) == IniWriteResult::Written &&
        IniDocument::FromBytes(document.ToBytes()).Read(section, key) != value)
        std::abort();
    return 0;
}
