#!/usr/bin/env bash
# Builds the Windows setup program around a built saver: OUTDIR/tarnik-saver-setup-VERSION.exe,
# with NSIS from packaging/windows/installer.nsi. The version is the project's (the project()
# line of CMakeLists.txt) unless given. Prints the setup program's path last.
#   scripts/build-windows-installer.sh SCR OUTDIR [VERSION]
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 SCR OUTDIR [VERSION]" >&2
  exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
scr=$(realpath "$1")
mkdir -p "$2"
outdir=$(realpath "$2")
version=${3:-$("$repo/scripts/project-version.sh")}
if ! [[ $version =~ ^[0-9]+(\.[0-9]+){0,3}$ ]]; then
  echo "$0: not a version number: '$version'" >&2
  exit 2
fi
if [ ! -f "$scr" ]; then
  echo "$0: no such file: $1" >&2
  exit 2
fi
# Windows' version fields take four numbers.
version4=$version
for _ in 1 2 3; do
  if [[ $version4 =~ ^[0-9]+(\.[0-9]+){3}$ ]]; then break; fi
  version4=$version4.0
done
output=$outdir/tarnik-saver-setup-$version.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DVERSION4="$version4" -DSCR="$scr" \
  -DOUTFILE="$output" "$repo/packaging/windows/installer.nsi" >&2
echo "$output"
