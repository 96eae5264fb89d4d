#!/usr/bin/env bash
# Runs one Windows program under Wine and returns its exit code: the cross build's
# CMAKE_CROSSCOMPILING_EMULATOR, so ctest (and GoogleTest's test discovery) start the .exe
# files through it.
#   scripts/wine-run.sh program.exe [arguments…]
# Each run takes a Wine prefix of its own from a small pool (one per parallel job: a prefix is
# also the namespace of named semaphores and mutexes, so parallel tests do not see each other's),
# made once with wineboot. Its wineserver stays up TARNIK_WINE_LINGER seconds after the last
# program ends, so the next run starts in a fraction of a second instead of several.
# Without a DISPLAY the prefix gets an Xvfb of its own, which ends with its wineserver.
# LANG=zh_CN.UTF-8 makes Wine's code page 936 and lets it find the Noto CJK fonts.
#   TARNIK_WINE_HOME   where the prefixes live (default ~/.cache/tarnik-saver/wine)
#   TARNIK_WINE_SLOTS  how many prefixes at most (default 4)
#   TARNIK_WINE_LINGER seconds a wineserver waits for the next program (default 120)
#   scripts/wine-run.sh --end-servers
# ends every prefix's wineserver and Xvfb (each when no program runs in it), so that the next run
# starts them afresh: a server left from earlier runs may have lost its desktop process, and then
# no window can be made in that prefix.
#   TARNIK_WINE_XINERAMA=1  prefixes of a pool of their own whose Wine takes its monitors from
#                      Xinerama instead of RandR: Xvfb's RandR reports one output whatever
#                      monitors `xrandr --setmonitor` splits its screen into, and Wine lists one
#                      monitor per output, while the server's Xinerama view lists those monitors
set -euo pipefail
# A step that fails ends the run (set -e): it says which, since a test that failed with no output
# at all cannot be told apart from one whose program never started.
trap 'echo "wine-run: line $LINENO: \"$BASH_COMMAND\" failed (status $?)" >&2' ERR

home=${TARNIK_WINE_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnik-saver/wine}

if [ "${1:-}" = --end-servers ]; then
  for lockfile in "$home"/prefix-*.lock "$home"/xinerama/prefix-*.lock; do
    [ -f "$lockfile" ] || continue
    state=${lockfile%.lock}
    (
      exec {held}>"$lockfile"
      flock "$held"
      if [ -d "$state" ]; then WINEPREFIX=$state wineserver -k {held}>&- 2>/dev/null || true; fi
      if [ -f "$state.display" ]; then
        read -r pid _ <"$state.display" || true
        if [ "${pid:-0}" != 0 ]; then kill "$pid" 2>/dev/null || true; fi
        rm -f "$state.display"
      fi
    )
  done
  exit 0
fi

if [ $# -lt 1 ]; then
  echo "usage: $0 program.exe [arguments…]" >&2
  exit 2
fi

slots=${TARNIK_WINE_SLOTS:-4}
linger=${TARNIK_WINE_LINGER:-120}
xinerama=${TARNIK_WINE_XINERAMA:-}
if [ -n "$xinerama" ]; then home=$home/xinerama; fi
mkdir -p "$home"

# The first free prefix; when all are busy, wait for one. The lock is held for the whole run and
# kept from every process started here (a lingering wineserver would otherwise hold it on).
slot=""
for ((i = 0; i < slots; i++)); do
  exec {lock}>"$home/prefix-$i.lock"
  if flock -n "$lock"; then
    slot=$i
    break
  fi
  exec {lock}>&-
done
if [ -z "$slot" ]; then
  slot=$(($$ % slots))
  exec {lock}>"$home/prefix-$slot.lock"
  flock "$lock"
fi
state=$home/prefix-$slot

export WINEPREFIX=$state WINEARCH=win64 WINEDEBUG=-all
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
# No Mono or Gecko installer prompts, no menu entries on the host.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

# The display this prefix's wineserver works with, as "pid display" of its own Xvfb (pid 0 when
# the caller gave the display).
display_file=$state.display
recorded=""
if [ -f "$display_file" ]; then read -r recorded <"$display_file" || true; fi
recorded_pid=${recorded%% *}
recorded_display=${recorded#* }

if [ -n "${DISPLAY:-}" ]; then
  wanted=$DISPLAY
elif [ -n "$recorded" ] && [ "$recorded_pid" != 0 ] && kill -0 "$recorded_pid" 2>/dev/null; then
  wanted=$recorded_display
else
  wanted=""
fi

if [ -z "$wanted" ] || [ "$wanted" != "$recorded_display" ]; then
  # A new display: a wineserver still running is tied to the old one (its desktop window lives
  # there), so it goes first.
  wineserver -k {lock}>&- 2>/dev/null || true
  wineserver -w {lock}>&- 2>/dev/null || true
  if [ -n "$recorded" ] && [ "$recorded_pid" != 0 ]; then kill "$recorded_pid" 2>/dev/null || true; fi
  rm -f "$display_file"
  if [ -z "$wanted" ]; then
    fifo=$state.displayfd
    rm -f "$fifo"
    mkfifo "$fifo"
    # -noreset: between two runs the server may have no client, and one that connects while it
    # starts afresh is turned away.
    setsid Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$fifo" {lock}>&- \
      </dev/null >/dev/null 2>&1 &
    xvfb=$!
    number=$(timeout 20 head -n1 "$fifo" || true)
    rm -f "$fifo"
    if [ -z "$number" ]; then
      echo "wine-run: Xvfb did not start" >&2
      kill "$xvfb" 2>/dev/null || true
      exit 125
    fi
    wanted=:$number
    echo "$xvfb $wanted" >"$display_file"
  else
    echo "0 $wanted" >"$display_file"
  fi
fi
export DISPLAY=$wanted

# The prefix is made once; a half-made one (an interrupted wineboot) is made again.
if [ ! -f "$state/.made" ]; then
  wineserver -k {lock}>&- 2>/dev/null || true
  rm -rf "$state"
  wine wineboot.exe -i {lock}>&- >/dev/null 2>&1
  if [ -n "$xinerama" ]; then
    wine reg.exe add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f {lock}>&- >/dev/null 2>&1
  fi
  wineserver -w {lock}>&-
  touch "$state/.made"
fi

# The fonts lie in the system's font folder, as on Windows: Qt's offscreen platform (the unit
# tests', and the program's where Windows gives it no desktop) reads its fonts from there only.
# Wine itself finds them through fontconfig.
if [ ! -f "$state/.fonts" ]; then
  find /usr/share/fonts -type f \( -name '*.ttf' -o -name '*.otf' -o -name '*.ttc' \) \
    -exec ln -sf -t "$state/drive_c/windows/Fonts/" {} +
  touch "$state/.fonts"
fi

# Warm: a persistent wineserver, and for our own Xvfb a watcher that ends it once the server has
# ended and no run has started another (it takes the prefix's lock to look).
wineserver -p"$linger" {lock}>&- 2>/dev/null || true
read -r xvfb _ <"$display_file"
if [ "$xvfb" != 0 ] && [ "${recorded:-}" != "$(cat "$display_file")" ]; then
  setsid bash -c '
    while wineserver -w; do
      exec {held}>"$1.lock"
      flock "$held"
      if timeout 1 wineserver -w; then
        kill "$2" 2>/dev/null
        rm -f "$1.display"
        exit 0
      fi
      exec {held}>&-
    done' _ "$state" "$xvfb" {lock}>&- </dev/null >/dev/null 2>&1 &
fi

# The program's output goes through files: Wine's own background processes (started by the
# first program of a server) inherit its standard output and would keep a caller's pipe open long
# after the program ended.
output=$(mktemp -d)
show_output() {
  cat "$output/out"
  cat "$output/err" >&2
  rm -rf "$output"
}
# Stopped from outside (a test's timeout): the program may hang inside Wine, so the prefix's
# server goes down with everything in it.
trap 'wineserver -k {lock}>&- 2>/dev/null; show_output; exit 143' TERM INT
# Every program this runs prints before it does anything (GoogleTest's programs, the listing of
# their tests), so one that fails at once without a word never reached its main(): once, in a CI
# pass of 244 tests, one ended within 30 ms with nothing on either stream, where a run takes 90 ms
# at the least; the cause in Wine was not found. Such a start is tried once more, and said.
for attempt in 1 2; do
  started=$EPOCHREALTIME
  status=0
  wine "$@" {lock}>&- >"$output/out" 2>"$output/err" || status=$?
  elapsed_ms=$(((${EPOCHREALTIME/./} - ${started/./}) / 1000))
  if [ "$status" = 0 ] || [ -s "$output/out" ] || [ -s "$output/err" ] ||
     [ "$elapsed_ms" -ge 2000 ] || [ "$attempt" = 2 ]; then
    break
  fi
  echo "wine-run: $1 ended with status $status after $elapsed_ms ms without printing anything;" \
       "starting it again" >&2
done
trap - TERM INT
show_output
exit "$status"
