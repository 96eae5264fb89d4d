#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the saver needs.
# Quick and silent when everything is already there; needs root (or sudo) otherwise. What it says
# goes to standard error: the build scripts print their result on standard output, which callers
# read.
set -euo pipefail

# Besides these, the scripts and tests use only what every Debian system has (coreutils,
# util-linux for setpriv and unshare, mawk, grep, gzip, dpkg, apt).
packages=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  libjpeg-dev zlib1g-dev libpng-dev libx11-dev libxext-dev libxrandr-dev libicu-dev
  libfontconfig-dev
  libemf2svg-dev libwmf-dev fonts-urw-base35
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  # End-to-end tests: xvfb-run and Xvfb, xdotool, xwininfo and xprop, xrandr.
  xvfb xauth xdotool x11-utils x11-xserver-utils
  # The .deb (cpack runs dpkg-shlibdeps and file) and the checks of what it installs.
  dpkg-dev file desktop-file-utils libxml2-utils
  fonts-noto-cjk
  # bench/frame_watch watches the screen through the X Damage extension; bench/saver_frames.sh
  # measures against xscreensaver's ripples hack (xscreensaver-data-extra, with the image loader
  # of xscreensaver-data), and xscreensaver is the host the saver is made to run under.
  libxdamage-dev xscreensaver xscreensaver-data-extra
  # The Debian package's review (lintian), its software-centre entry (appstreamcli), the man page
  # as man shows it.
  lintian appstream man-db
  # The desktop hosts the saver is tried under: MATE's screen saver on Xvfb, in a D-Bus session of
  # its own (dbus-run-session) with its settings in dconf (gsettings); xwd reads its window back
  # and pgrep finds the saver it started.
  mate-screensaver dbus-daemon dconf-service libglib2.0-bin x11-apps procps
  # sway headless with XWayland, as a Wayland session with two outputs (jq reads where sway put
  # each window); Qt's Wayland platform.
  sway xwayland jq qt6-wayland
  # bench/saver_memory.sh reads the saver's peak memory through GNU time.
  time
  # scripts/check-windows-syntax.sh: MinGW-w64's C++ compiler reads every program and test file
  # as a Windows build would.
  g++-mingw-w64-x86-64-posix
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
