#pragma once
// The options of a snapshot request on the command line.

#include "saver/snapshot.h"

#include <string>
#include <variant>
#include <vector>

// Reads --snapshot FILE.png, --size WxH and --now YYYY-MM-DDTHH:MM:SS from anywhere in the
// arguments (without the program's name); a message saying what is wrong otherwise.
std::variant<SnapshotOptions, std::string> ParseSnapshotOptions(
    const std::vector<std::string>& arguments);
