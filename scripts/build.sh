#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything: a Release build in
# build/release, or with --sanitize a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/sanitize. Prints the build folder's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
folder=build/release
options=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--sanitize" ]; then
  folder=build/sanitize
  # Benchmarks measure the Release build only.
  options=(-DCMAKE_BUILD_TYPE=Debug -DTARNIK_SANITIZE=ON -DTARNIK_BUILD_BENCHMARKS=OFF)
fi
cmake -S . -B "$folder" -G Ninja "${options[@]}" >/dev/null
cmake --build "$folder" -j"$(nproc)" >&2
echo "$folder"
