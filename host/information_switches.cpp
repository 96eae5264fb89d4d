/*
 * Builds the --version line from the build-time TARNIK_VERSION macro.
 */
#include "host/information_switches.h"

std::string VersionText()
{
    return std::string("tarnik-saver ") + TARNIK_VERSION + "\n";
}
