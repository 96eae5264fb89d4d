#!/usr/bin/env bash
# Peak memory of the saver with everything at its size caps: four label textures of 8191 x 8191,
# a 120-megapixel background photo and a 120-megapixel logo, rendered once at 1920x1080 (a
# snapshot decodes and shows the picture, the logo and the textures as the window does).
#
#   bench/saver_memory.sh path/to/tarnik-saver path/to/write_size_cap_pictures
set -euo pipefail

saver=${1:?usage: saver_memory.sh path/to/tarnik-saver path/to/write_size_cap_pictures}
writer=${2:?usage: saver_memory.sh path/to/tarnik-saver path/to/write_size_cap_pictures}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$saver" "$work/tarnik-saver"
"$writer" "$work"
printf '[System]\nMode=0\n' > "$work/ScreenSaver.ini"
for section in Title N StartEnd Week; do
    printf '[%s]\nTexture=1\n' "$section" >> "$work/ScreenSaver.ini"
done
QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%e s, %U s processor, peak %M KB' \
    "$work/tarnik-saver" /s --snapshot "$work/out.png" --size 1920x1080 2>&1 | grep -v XDG_RUNTIME
