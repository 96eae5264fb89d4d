#pragma once
// The two switches that only print something and end: --help and --version. Every other argument
// keeps its meaning as a run-mode switch.

#include <optional>
#include <string>

// The text to print on stdout when the first argument is exactly --help or --version; nothing for
// any other argument (so "--HELP" or "-help" still start the saver, as they always did).
std::optional<std::string> InformationTextFor(const std::string& firstArgument);
