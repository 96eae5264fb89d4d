#!/usr/bin/env bash
# Installs what the Windows build and its tests need on a Debian 12 machine: the MinGW-w64 cross
# compiler, Wine on Xvfb with a Chinese font, NSIS for the setup program, Wine's wintab headers
# (Debian's qtbase tarball leaves out the copy Qt bundles), GoogleTest's source, and source
# entries for apt so that `apt-get source qt6-base` can fetch the Qt the cross build starts from.
# Quick and silent when everything is already there; needs root (or sudo) otherwise.
set -euo pipefail
shopt -s lastpipe # write_if_changed at the end of a pipe sets src_changed here

packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools cmake ninja-build
  # Qt's host tools (moc, rcc, uic …) for the cross build come from the Linux Qt of the same version,
  # and so does Qt's Chinese translation the program carries.
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  # apt-get source unpacks with dpkg-source.
  dpkg-dev xz-utils
  # Wine's code page and fonts follow the Unix locale: zh_CN.UTF-8 must exist (made below).
  wine wine64 xvfb xauth fonts-noto-cjk locales
  # xrandr splits the two-monitor test's Xvfb into its monitors.
  x11-xserver-utils
  libwine-dev
  googletest
  nsis
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
apt_get() { $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# Source entries: the same Debian archives as the binary ones, written into files of our own so
# the machine's own lists stay as they are. Both of apt's formats are read: the one-line
# sources.list and the deb822 stanzas of sources.list.d/debian.sources. Other archives are left
# alone (many offer no sources, and apt-get update would fail on them).
src_changed=0
write_if_changed() { # $1 file, stdin its new contents (nothing = no file)
  local new
  new=$(cat)
  if [ -z "$new" ]; then return; fi
  if [ -f "$1" ] && [ "$(cat "$1")" = "$new" ]; then return; fi
  printf '%s\n' "$new" | $SUDO tee "$1" >/dev/null
  src_changed=1
}
if [ -f /etc/apt/sources.list ]; then
  existing=$(grep -hE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list \
    /etc/apt/sources.list.d/*.list 2>/dev/null | grep -v '^#' || true)
  sed -nE '/debian/s/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list |
    while IFS= read -r line; do
      if ! grep -qxF -- "$line" <<<"$existing"; then printf '%s\n' "$line"; fi
    done | write_if_changed /etc/apt/sources.list.d/tarnik-deb-src.list
fi
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  # Every stanza whose Types has deb but not deb-src, copied with Types: deb-src.
  awk 'function flush() {
         if (n > 0 && deb && !src) { if (out++) print ""; for (i = 1; i <= n; i++) print s[i] }
         n = 0; deb = 0; src = 0
       }
       /^[[:space:]]*$/ { flush(); next }
       /^#/ { next }
       /^URIs:/ && !/debian/ { deb = 0; src = 1 }
       /^Types:/ { for (i = 2; i <= NF; i++) { if ($i == "deb") deb = 1; if ($i == "deb-src") src = 1 }
                   s[++n] = "Types: deb-src"; next }
       { s[++n] = $0 }
       END { flush() }' /etc/apt/sources.list.d/debian.sources |
    write_if_changed /etc/apt/sources.list.d/tarnik-deb-src.sources
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "install ok installed" >/dev/null; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ] || [ "$src_changed" -eq 1 ]; then
  echo "bootstrap-windows: updating apt's lists${missing[*]:+, installing ${missing[*]}}" >&2
  apt_get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

# The Chinese locale Wine runs in, added to the machine's generated locales.
if ! locale -a 2>/dev/null | grep -ix 'zh_CN.utf8' >/dev/null; then
  echo "bootstrap-windows: generating the zh_CN.UTF-8 locale" >&2
  if ! grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
