#!/usr/bin/env bash
# MATE's screen saver finds the installed entry and runs the saver in its window:
#  - the install goes into a staging folder, laid over /usr in a private mount namespace (MATE's
#    screen saver runs only commands from its own folders and xscreensaver's, /usr/libexec/
#    xscreensaver, so the install must be where it would be); this needs root, else the test is
#    skipped (exit 77);
#  - mate-screensaver runs on an Xvfb of its own, in a D-Bus session of its own, with HOME and
#    every XDG folder in a throw-away place; its settings pick our entry as the only saver;
#  - after --activate, the daemon must have read the entry's command, started `tarnik-saver --root`
#    in its own window (XSCREENSAVER_WINDOW) and the window must show more than black;
#  - after --deactivate the saver must be gone.
# The daemon's list of savers is the one its preferences show: an entry it cannot see is neither
# listed nor run.
#
#   tests/packaging/mate_screensaver_test.sh BUILD_FOLDER
set -euo pipefail

# Runs on the Xvfb, inside the D-Bus session: prints what it found, exits non-zero on a fault.
session() {
    set -euo pipefail
    local log=$HOME/daemon.log
    gsettings set org.mate.screensaver mode single
    gsettings set org.mate.screensaver themes "['screensavers-tarnik-saver']"
    gsettings set org.mate.screensaver lock-enabled false
    gsettings set org.mate.screensaver idle-activation-enabled false
    mate-screensaver --no-daemon --debug >"$log" 2>&1 &
    daemon=$!
    trap 'kill $daemon 2>/dev/null; wait $daemon 2>/dev/null || true' EXIT
    local tries=0
    until mate-screensaver-command --query >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ $tries -lt 100 ] || { echo "mate-screensaver did not start"; cat "$log"; return 1; }
        sleep 0.1
    done
    mate-screensaver-command --activate >/dev/null

    local saver="" tries=0
    until saver=$(pgrep -P $daemon -x tarnik-saver); do
        tries=$((tries + 1))
        if [ $tries -ge 100 ]; then
            echo "mate-screensaver started no tarnik-saver; its log says:"
            grep -E 'command|job|theme' "$log" || cat "$log"
            return 1
        fi
        sleep 0.1
    done
    grep -qE "Setting command for job: '([^']*/)?tarnik-saver --root'" "$log" ||
        { echo "the daemon did not take the entry's command"; return 1; }
    local window
    window=$(tr '\0' '\n' </proc/"$saver"/environ | sed -n 's/^XSCREENSAVER_WINDOW=//p')
    [ -n "$window" ] || { echo "the saver was not given the daemon's window"; return 1; }
    xwininfo -id "$window" | grep 'Map State: IsViewable' >/dev/null ||
        { echo "the daemon's window $window is not on screen"; return 1; }

    # The saver draws into the window within a few seconds: its pixels take many values, while
    # the daemon's own black window has one.
    local values=0 tries=0
    while [ "$values" -lt 16 ]; do
        tries=$((tries + 1))
        [ $tries -lt 50 ] || { echo "the saver's window stays black ($values pixel byte values)"; return 1; }
        sleep 0.2
        kill -0 "$saver" 2>/dev/null || { echo "the saver ended by itself"; cat "$log"; return 1; }
        values=$(xwd -id "$window" -silent | tail -c 400000 | od -An -v -tu1 -w1 | sort -u | wc -l)
    done

    mate-screensaver-command --deactivate >/dev/null
    tries=0
    while kill -0 "$saver" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt 50 ] || { echo "the saver outlived the daemon's deactivation"; return 1; }
        sleep 0.1
    done
    echo "mate-screensaver ran tarnik-saver --root in window $window ($values pixel byte values)"
}
# Runs in the private mount namespace: the staging install laid over /usr, read-only.
namespace() {
    set -euo pipefail
    mount -t overlay overlay -o "lowerdir=$1/usr:/usr" /usr || exit 77
    xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" \
        dbus-run-session -- bash "$0" --session 2>"$1/../session.err"
}

case "${1:-}" in
--session) session; exit ;;
--namespace) namespace "$2"; exit ;;
esac

build=$(cd "${1:?usage: mate_screensaver_test.sh BUILD_FOLDER}" && pwd)
for program in mate-screensaver mate-screensaver-command dbus-run-session gsettings xvfb-run xwd \
               xwininfo; do
    command -v "$program" >/dev/null || { echo "FAILED: $program is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null

mkdir -m 700 "$work/home" "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export XDG_RUNTIME_DIR=$work/runtime XDG_CURRENT_DESKTOP=MATE NO_AT_BRIDGE=1
unset WAYLAND_DISPLAY XSCREENSAVER_WINDOW XDG_DATA_DIRS

if [ "$(id -u)" -ne 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
    echo "skipped: laying the install over /usr needs root and a private mount namespace"
    exit 77
fi
status=0
unshare -m --propagation private bash "$0" --namespace "$work/stage" || status=$?
if [ $status -eq 77 ]; then
    echo "skipped: no private mount namespace or overlay mount here"
    exit 77
elif [ $status -ne 0 ]; then
    grep -v '^dbus-daemon' "$work/session.err" >&2 || true
    echo "FAILED: MATE's screen saver" >&2
    exit 1
fi
