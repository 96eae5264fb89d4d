#!/usr/bin/env bash
# Cross-builds the Windows program, tarnik-saver.scr, into build/windows with MinGW-w64 and the
# cached static Qt: installs what is missing (scripts/bootstrap-windows.sh), builds that Qt first
# when the cache has none (scripts/build-windows-qt.sh, about 35 processor-minutes, once), then
# configures and builds the project. With --test, then runs the Windows tests under Wine through
# ctest (scripts/wine-run.sh is the build's emulator). Prints the .scr's path last.
#   scripts/build-windows.sh [--test]
# Runs on Debian 12 as root (or with sudo for the installs). TARNIK_WINDOWS_JOBS (default 2) is
# how many compilers run at once, for Qt and for the project alike.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
jobs=${TARNIK_WINDOWS_JOBS:-2}

test=0
case "${1:-}" in
"") ;;
--test) test=1 ;;
*)
  echo "usage: $0 [--test]" >&2
  exit 2
  ;;
esac

scripts/bootstrap-windows.sh
# Its progress goes to our standard error; its last line is the prefix. (Written through the
# descriptor we have, not by opening /dev/stderr again: that would truncate a log file standard
# error is redirected to.)
qt=$(scripts/build-windows-qt.sh | tee >(cat >&2) | tail -n1)
if [ ! -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  echo "build-windows: no Windows Qt in '$qt'" >&2
  exit 1
fi

folder=build/windows
# Qt's toolchain file finds the Windows Qt and the Linux host tools; it hands the compilers to
# ours (named again here: the one recorded in the cache may be another checkout's).
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/scripts/wine-run.sh" >/dev/null
cmake --build "$folder" -j"$jobs" >&2
if [ "$test" = 1 ]; then
  # One Wine prefix per parallel test (scripts/wine-run.sh keeps a pool of them).
  # Their servers start afresh: one left from an earlier run may no longer make windows.
  scripts/wine-run.sh --end-servers
  ctest --test-dir "$folder" -j"$jobs" --output-on-failure >&2
fi
echo "$repo/$folder/host/tarnik-saver.scr"
