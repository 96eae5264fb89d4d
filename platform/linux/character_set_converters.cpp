#include "platform/character_set_converters.h"

#include <mutex>
#include <vector>

#include <iconv.h>

void KeepCharacterSetConvertersLoaded()
{
    static std::once_flag once;
    // Never closed: glibc would drop a table with its last converter.
    static auto* const kept = new std::vector<iconv_t>;
    std::call_once(once, [] {
        for (const char* from : {"UTF-16LE", "UTF-32LE", "LATIN1"}) {
            kept->push_back(iconv_open("UTF-8", from));
            kept->push_back(iconv_open(from, "UTF-8"));
        }
        kept->push_back(iconv_open("LATIN1//TRANSLIT", "UTF-8"));
    });
}
