#!/usr/bin/env bash
# Whether every program file outside the POSIX, Linux and X11 platform folders compiles for
# Windows: MinGW-w64's compiler reads each one (-fsyntax-only) with this machine's Qt 6 headers and
# the third-party headers, so Qt and the C library see Windows. A file that calls the operating
# system itself, instead of through a platform/*.h header, fails here.
#
# Usage: scripts/check-windows-syntax.sh [SOURCE_DIR]
# Prints each failing file with its first errors; exits 1 when any file fails, 2 when the compiler
# is missing.
set -euo pipefail

source_dir=$(cd "${1:-$(dirname "$0")/..}" && pwd)
compiler=x86_64-w64-mingw32-g++-posix
if ! command -v "$compiler" >/dev/null; then
  echo "check-windows-syntax: $compiler is missing (scripts/bootstrap.sh installs it)" >&2
  exit 2
fi

qt=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
multiarch=$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)

# The third-party headers only, each by itself: adding /usr/include as a whole would hand the
# compiler this machine's C library in place of MinGW's.
shadow=$(mktemp -d)
trap 'rm -rf "$shadow"' EXIT
for header in /usr/include/{jpeglib.h,jerror.h,jmorecfg.h,png.h,pngconf.h,pnglibconf.h,zlib.h,zconf.h,emf2svg.h} \
  /usr/include/$multiarch/jconfig.h /usr/include/{unicode,libwmf,fontconfig} \
  /usr/include/freetype2/{ft2build.h,freetype}; do
  [ -e "$header" ] && ln -s "$header" "$shadow/"
done

flags=(-std=c++20 -fsyntax-only -w -fmax-errors=3 -DTARNIK_INSTALL_MARKER='"installed"'
  -DTARNIK_VERSION='"0"' -I"$source_dir" -I"$qt" -I"$qt/QtCore" -I"$qt/QtGui" -I"$qt/QtWidgets"
  -I"$qt/QtSvg" -I"$shadow")

# Every program file: the source folders, less the platform folders of other systems and the tests,
# benchmarks and fuzz targets (they build on Linux only).
mapfile -t files < <(cd "$source_dir" && find . -name '*.cpp' -not -path './build*' \
  -not -path './tests/*' -not -path './bench/*' -not -path './fuzz/*' \
  -not -path './platform/posix/*' -not -path './platform/linux/*' -not -path './platform/x11/*' |
  sed 's|^\./||' | sort)

check=("${files[@]}")

results=$(mktemp -d)
trap 'rm -rf "$shadow" "$results"' EXIT
export compiler source_dir results
export flags_text="${flags[*]@Q}"
printf '%s\n' "${check[@]}" | xargs -P2 -I{} bash -c '
  eval "flags=($flags_text)"
  out="$results/$(echo "$1" | tr / _)"
  if ! "$compiler" "${flags[@]}" "$source_dir/$1" >"$out.log" 2>&1; then
    echo "$1" >"$out.failed"
  fi' _ {}

failed=0
for file in "${check[@]}"; do
  out="$results/$(echo "$file" | tr / _)"
  if [ -f "$out.failed" ]; then
    failed=$((failed + 1))
    echo "FAIL $file"
    grep -m3 'error' "$out.log" | sed 's/^/    /'
  fi
done
echo "check-windows-syntax: $((${#check[@]} - failed)) of ${#check[@]} files compile for Windows"
[ "$failed" -eq 0 ]
