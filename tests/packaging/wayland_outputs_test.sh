#!/usr/bin/env bash
# The full-screen saver started the way the README tells sway users covers every output: the
# command of the README's swayidle line runs in sway's environment (XWayland on), as swayidle runs
# it, and on a headless sway with two outputs of different sizes each output must then hold one
# full-screen saver window of its own size. sway does not run as root, so when the test does, sway
# and the saver run as the user nobody; either way in folders of their own.
#
#   tests/packaging/wayland_outputs_test.sh BUILD_FOLDER
set -euo pipefail

build=$(cd "${1:?usage: wayland_outputs_test.sh BUILD_FOLDER}" && pwd)
for program in sway swaymsg Xwayland setpriv jq; do
    command -v "$program" >/dev/null || { echo "FAILED: $program is not installed" >&2; exit 1; }
done
readme=$(dirname "$0")/../../README.md
command=$(sed -n "s/.*swayidle -w timeout [0-9]* '\([^']*\)'.*/\1/p" "$readme")
[ -n "$command" ] || { echo "FAILED: the README has no swayidle line" >&2; exit 1; }

work=$(mktemp -d)
sway_pid=""
cleanup() {
    [ -z "$sway_pid" ] || kill "$sway_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
mkdir -m 700 "$work/home" "$work/runtime"
cp "$build/host/tarnik-saver" "$work/home/"
cat >"$work/home/config" <<'EOF'
xwayland enable
output HEADLESS-1 resolution 800x600 position 0 0
output HEADLESS-2 resolution 1024x768 position 800 0
EOF
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:"$(id -gn nobody)" "$work/home" "$work/runtime"
    as_user=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups)
fi

"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/home/config" >"$work/sway.log" 2>&1 &
sway_pid=$!

socket=""
for _ in $(seq 100); do
    socket=$(find "$work/runtime" -maxdepth 1 -name 'sway-ipc.*.sock' 2>/dev/null | head -n 1)
    [ -n "$socket" ] && swaymsg -s "$socket" -t get_version >/dev/null 2>&1 && break
    socket=""
    sleep 0.1
done
[ -n "$socket" ] || { cat "$work/sway.log" >&2; echo "FAILED: sway did not start" >&2; exit 1; }

# The copy in the home folder stands for the installed program.
swaymsg -s "$socket" exec "cd $work/home && PATH=$work/home:\$PATH $command >saver.log 2>&1" >/dev/null

# One line per output: its name and size, then the size and full-screen state of each window on it.
placement() {
    swaymsg -s "$socket" -t get_tree | jq -r '
        .nodes[] | select(.type == "output" and .name != "__i3")
        | "\(.name) \(.rect.width)x\(.rect.height):"
          + ([.. | objects | select(.pid? != null)
              | " \(.rect.width)x\(.rect.height)/\(.fullscreen_mode)"] | join(""))'
}
expected=$'HEADLESS-1 800x600: 800x600/1\nHEADLESS-2 1024x768: 1024x768/1'
found=""
for _ in $(seq 100); do
    found=$(placement)
    [ "$found" = "$expected" ] && break
    sleep 0.1
done
# The saver's windows name its process; it ends with sway anyway, this ends it first.
for pid in $(swaymsg -s "$socket" -t get_tree | jq '.. | objects | .pid? // empty' | sort -u); do
    kill "$pid" 2>/dev/null || true
done
if [ "$found" != "$expected" ]; then
    echo "FAILED: the saver does not cover each output with one full-screen window" >&2
    echo "expected:"$'\n'"$expected"$'\n'"found:"$'\n'"$found" >&2
    cat "$work/home/saver.log" >&2 || true
    exit 1
fi
echo "sway with two outputs: one full-screen saver window on each"
