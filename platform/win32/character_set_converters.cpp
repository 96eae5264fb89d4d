#include "platform/character_set_converters.h"

void KeepCharacterSetConvertersLoaded()
{
    // Windows converts between its character sets in the system's own code (the code page tables
    // are mapped into every process at its start), so no file is opened on first use and nothing
    // needs keeping.
}
