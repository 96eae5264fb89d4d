#!/usr/bin/env bash
# Prints the project's version, as the project() line of CMakeLists.txt gives it, for the scripts
# that build Windows files outside CMake.
set -euo pipefail
sed -nE 's/^project\(TarnikSaver VERSION ([0-9.]+).*/\1/p' "$(dirname "$0")/../CMakeLists.txt"
