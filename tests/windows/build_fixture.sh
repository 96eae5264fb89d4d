#!/usr/bin/env bash
# Builds OUTDIR/tarnik-saver.scr: a small stand-in for the saver (fixture_saver.cpp) with the
# saver's own resources (packaging/windows: icon, screen-saver name, version information,
# manifest), for testing the resources and the setup program before the saver itself builds for
# Windows. Needs the MinGW-w64 cross compiler and CMake. Prints the file's path.
#   tests/windows/build_fixture.sh OUTDIR [VERSION]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:?usage: build_fixture.sh OUTDIR [VERSION]}
version=${2:-$("$repo/scripts/project-version.sh")}
mkdir -p "$out"
cmake -DVERSION="$version" -DOUTPUT="$out/fixture.rc" -P "$repo/packaging/windows/resources.cmake"
x86_64-w64-mingw32-windres -O coff -i "$out/fixture.rc" -o "$out/fixture.res.o"
x86_64-w64-mingw32-g++-posix -O1 -municode -static -o "$out/tarnik-saver.scr" \
  "$repo/tests/windows/fixture_saver.cpp" "$out/fixture.res.o"
echo "$out/tarnik-saver.scr"
