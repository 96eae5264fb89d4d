#!/usr/bin/env bash
# Builds the static Qt the Windows build links against — Core, Gui and Widgets for
# x86_64-w64-mingw32 — from Debian's own qtbase source, the same version as the Linux Qt whose
# host tools (moc, rcc, uic) the cross build runs. The result is kept in a cache folder outside
# any build tree, named by the Qt version and a hash of everything that shapes it, and built only
# when missing:
#   ${TARNIK_WINDOWS_CACHE:-/var/cache/tarnik-saver}/qt-<version>-mingw-<hash>
# The build happens in a temporary folder beside it and is renamed into place at the end, so an
# interrupted build leaves no half-made Qt behind. Prints the prefix as its last line.
# About 1,050 build steps, ≈ 35 processor-minutes; it runs at the lowest priority on
# TARNIK_WINDOWS_JOBS (default 2) jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

cache=${TARNIK_WINDOWS_CACHE:-/var/cache/tarnik-saver}
jobs=${TARNIK_WINDOWS_JOBS:-2}
toolchain=$repo/cmake/mingw-w64-x86_64.cmake

scripts/bootstrap-windows.sh

# The source package of the installed Linux Qt: its host tools must be of the same version.
src_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_version=${src_version%%+*}
# Where the Linux Qt's CMake packages are: a cross build does not look in the host's multiarch
# folder by itself.
host_cmake_dir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake

# Everything else is left out: the saver draws with QPainter into widgets and reads pictures
# through QImage. Direct2D stays on (the Windows platform plugin does not link without it).
configure_options=(
  -release -static -static-runtime -xplatform win32-g++ -qt-host-path /usr
  -nomake examples -nomake tests
  -no-dbus -no-opengl -no-icu
  -no-feature-network -no-feature-sql -no-feature-xml -no-feature-printsupport
  -no-feature-concurrent -no-feature-vulkan
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
)

# The key: the source version, the options, the toolchain file and the compiler.
hash=$({
  echo "$src_version"
  printf '%s\n' "${configure_options[@]}"
  cat "$toolchain"
  x86_64-w64-mingw32-g++-posix --version | head -n1
} | sha256sum | cut -c1-12)
prefix=$cache/qt-$qt_version-mingw-$hash

if [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  echo "$prefix"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ! -d "$cache" ]; then
  $SUDO mkdir -p "$cache"
  $SUDO chown "$(id -u):$(id -g)" "$cache"
fi

# One build of a Qt at a time: a second run waits for the first and then finds its result.
exec {lock}>"$prefix.lock"
if ! flock -n "$lock"; then
  echo "build-windows-qt: waiting for the build of $prefix that is under way" >&2
  flock "$lock"
fi
if [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  echo "$prefix"
  exit 0
fi

# A crashed earlier run leaves its temporary folder; it is removed when its process is gone.
for stale in "$cache"/.qt-*.tmp.*; do
  [ -d "$stale" ] || continue
  if ! kill -0 "${stale##*.}" 2>/dev/null; then rm -rf "$stale"; fi
done

work=$cache/.qt-$qt_version-mingw-$hash.tmp.$$
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"

# The source package is kept beside the cache, so a second attempt does not fetch it again.
downloads=$cache/downloads
mkdir -p "$downloads"
dsc=$downloads/qt6-base_${src_version#*:}.dsc
if [ ! -f "$dsc" ]; then
  echo "build-windows-qt: fetching qt6-base $src_version"
  (cd "$downloads" && apt-get source -qq --download-only "qt6-base=$src_version" >/dev/null)
fi
# (apt checked the files against its signed source index when it fetched them.)
dpkg-source -x "$dsc" "$work/qtbase" >/dev/null
src=$work/qtbase

# Debian's tarball leaves out Qt's bundled wintab headers; Wine's declare the same interface, but
# lean on two macros of Wine's own headers that MinGW's lack: the A/W type names and the calling
# convention Qt's tablet code names API. They are defined ahead of Wine's text.
mkdir -p "$src/src/3rdparty/wintab"
cp /usr/include/wine/wine/windows/pktdef.h "$src/src/3rdparty/wintab/"
{
  cat <<'PREFIX'
#include <windows.h>
#ifndef DECL_WINELIB_TYPE_AW
# ifdef UNICODE
#  define WINELIB_NAME_AW(type) type##W
# else
#  define WINELIB_NAME_AW(type) type##A
# endif
# define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#ifndef API
# define API WINAPI
#endif
PREFIX
  cat /usr/include/wine/wine/windows/wintab.h
} >"$src/src/3rdparty/wintab/wintab.h"

mkdir -p "$work/build"
cd "$work/build"
echo "build-windows-qt: configuring Qt $qt_version for Windows into $prefix"
if ! "$src/configure" -prefix "$prefix" "${configure_options[@]}" -- -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
  >configure.log 2>&1; then
  tail -n 40 configure.log
  cp configure.log "$prefix.configure.log"
  echo "build-windows-qt: Qt's configure failed; its whole log is $prefix.configure.log" >&2
  exit 1
fi
echo "build-windows-qt: building (ninja shows [done/total percent])"
NINJA_STATUS='[%f/%t %p] ' nice -n 19 cmake --build . --parallel "$jobs"
DESTDIR=$work/stage cmake --install . >/dev/null

# Into place in one rename; the build tree goes with the temporary folder. A run beside this one
# may have put the same Qt there first.
if ! mv -T "$work/stage$prefix" "$prefix" 2>/dev/null && [ ! -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  echo "build-windows-qt: cannot put Qt into $prefix" >&2
  exit 1
fi
echo "$prefix"
