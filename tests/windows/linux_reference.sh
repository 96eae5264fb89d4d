#!/usr/bin/env bash
# What the Linux build does with the inputs the Windows end-to-end tests give the .scr, made at
# test time so the two builds are compared as they are now:
#   OUTDIR/dialog-input.ini     settings with every main key away from its default, Chinese texts,
#                               a style section and a section the program does not know (GBK)
#   OUTDIR/dialog-saved.ini     what the Linux dialog writes from it on 确定 (Enter), on a
#                               1920 × 1080 Xvfb of its own
#   OUTDIR/snapshot-input.ini   colour mode, every line in a named font, no effects (GBK)
#   OUTDIR/snapshot-arguments   the --size and --now of the snapshots, one argument a line
#   OUTDIR/snapshot-linux.png   the Linux build's --snapshot of it (Qt's offscreen platform)
#
#   tests/windows/linux_reference.sh LINUX_SAVER OUTDIR
# Needs Xvfb and xdotool, which scripts/bootstrap.sh installs.
set -euo pipefail
saver=$(realpath "${1:?usage: linux_reference.sh LINUX_SAVER OUTDIR}")
out=${2:?usage: linux_reference.sh LINUX_SAVER OUTDIR}
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d /tmp/tarnik-linux-reference.XXXXXX)
trap 'rm -rf "$work"' EXIT
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 TZ=Asia/Shanghai

# Windows line ends, code page 936 as the program stores it.
as_settings_file() { sed 's/$/\r/' | iconv -f UTF-8 -t GBK; }

# No value here is a default or depends on where the program lies: a path from the other system
# is kept as text by both.
as_settings_file >"$out/dialog-input.ini" <<'EOF'
[System]
Title=北京 Tarnik 工作室 €
DH=已
StartDate=2012/2/29
ADDONE=1
Lunar=0
Time=0
Week=0
Title_top=120
N_top=380
StartEnd=700
LTW=840
Mode=1
[Water]
WaterDirectory=D:\图片\风景
OnMouseClose=0
Random_pic=1
Random_Inteval=30
[Pure]
BKColor=255
Random_bk=1
Random_Inteval=20
[Scroll]
Scroll=0
RepeatDelay=9
ScrollDelay=100
Step=2
[LOGO]
Left=100
Top=60
Width=200
Height=80
[Title]
FontName=黑体
FontSize=40
FontColor=65280
FontStyle=[fsBold,fsItalic]
Shadow=1
ShadowColor=16711680
Gradual=1
[天气]
城市=北京
EOF

# Every line white in one named font, plainly drawn, on black.
{
  printf '%s\n' '[System]' 'Title=Tarnik 计时器 屏保' 'StartDate=2004/10/2' 'Mode=1' '[Pure]' \
    'BKColor=0' '[Scroll]' 'Scroll=0'
  for style in Title:48 N:64 StartEnd:32 Week:32; do
    printf '[%s]\nFontName=Noto Sans CJK SC\nFontSize=%s\nFontColor=16777215\nShadow=0\n' \
      "${style%%:*}" "${style#*:}"
  done
} | as_settings_file >"$out/snapshot-input.ini"
printf '%s\n' --size 1920x1080 --now 2026-02-17T10:00:00 >"$out/snapshot-arguments"

# The snapshot, from a folder of its own so no settings but these are read.
mkdir "$work/snapshot"
cp "$saver" "$work/snapshot/tarnik-saver"
cp "$out/snapshot-input.ini" "$work/snapshot/ScreenSaver.ini"
mapfile -t arguments <"$out/snapshot-arguments"
QT_QPA_PLATFORM=offscreen "$work/snapshot/tarnik-saver" --snapshot "$out/snapshot-linux.png" \
  "${arguments[@]}"

# The dialog: shown, then Enter, as a user confirms it.
mkdir "$work/dialog"
cp "$saver" "$work/dialog/tarnik-saver"
cp "$out/dialog-input.ini" "$work/dialog/ScreenSaver.ini"
QT_QPA_PLATFORM=xcb "$(dirname "$0")/with_xvfb.sh" bash -c '
  "$1" /c &
  dialog=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "^Tarnik计时器屏保_设置\$" 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "linux_reference: the Linux dialog did not show" >&2
    kill "$dialog"
    exit 1
  fi
  xdotool windowfocus --sync "$window" key Return
  wait "$dialog"' _ "$work/dialog/tarnik-saver"
cp "$work/dialog/ScreenSaver.ini" "$out/dialog-saved.ini"
if cmp -s "$out/dialog-input.ini" "$out/dialog-saved.ini"; then
  echo "linux_reference: the Linux dialog did not save" >&2
  exit 1
fi
