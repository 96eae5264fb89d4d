#!/usr/bin/env bash
# Whether every program file and every test that needs no X server, outside the POSIX, Linux and
# X11 folders, compiles for Windows: MinGW-w64's compiler reads each one (-fsyntax-only) with this
# machine's Qt 6 headers and the third-party headers (GoogleTest's among them), so Qt and the C
# library see Windows. A file that calls the operating system itself, instead of through a
# platform/*.h or tests/support/*.h header, fails here.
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
  /usr/include/freetype2/{ft2build.h,freetype} /usr/include/{gtest,gmock}; do
  [ -e "$header" ] && ln -s "$header" "$shadow/"
done

# The defines a Qt target of the build gets (QtTest offers its keyboard and widget helpers only
# with QT_GUI_LIB and QT_WIDGETS_LIB), and UNICODE, which a Windows Qt target and -municode set.
flags=(-std=c++20 -fsyntax-only -w -fmax-errors=3 -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB
  -DQT_SVG_LIB -DQT_TESTLIB_LIB -DUNICODE -D_UNICODE -DTARNIK_INSTALL_MARKER='"installed"'
  -DTARNIK_VERSION='"0"' -DTARNIK_SOURCE_DIR='"."' -I"$source_dir" -I"$source_dir/tests" -I"$qt"
  -I"$qt/QtCore" -I"$qt/QtGui" -I"$qt/QtWidgets" -I"$qt/QtSvg" -I"$qt/QtTest" -I"$shadow")

# Every program and test file, less the folders of other systems (posix/, linux/ and x11/, in
# platform/ and in tests/ alike), the end-to-end tests (they drive an X server), and the benchmarks
# and fuzz targets (they build on Linux only). tests/windows/ holds Windows' own test programs.
mapfile -t files < <(cd "$source_dir" && find . -name '*.cpp' -not -path './build*' \
  -not -path './bench/*' -not -path './fuzz/*' \
  -not -path '*/posix/*' -not -path '*/linux/*' -not -path '*/x11/*' \
  -not -path './tests/*_e2e_test.cpp' |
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
