#pragma once
// The texts of the two switches that only print something and end: --help and --version.

#include <string>

// What --help prints on stdout: the switches and where the settings live.
std::string HelpText();

// What --version prints on stdout.
std::string VersionText();
