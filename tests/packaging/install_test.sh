#!/usr/bin/env bash
# The install rules and the .deb package of a built tree:
#  1. `cmake --install` into a staging folder puts exactly the expected files there, each valid
#     (desktop entries, the xscreensaver description, the man page, the icon sizes, the hack link);
#  2. cpack builds a .deb that holds the same files and depends on the libraries the program links,
#     and lintian, Debian's package review, finds no error in it;
#  3. the .deb installs with dpkg and the installed program runs: as root, inside a private mount
#     namespace whose /usr, /var and /etc are overlays on tmpfs, so the machine is left untouched.
#     Without root or overlay mounts this step is skipped and says so.
#
#   tests/packaging/install_test.sh BUILD_FOLDER [hardened|unhardened]
#
# The second argument says whether the build was made with the hardening flags (the default); a
# sanitizer build is not, and its package is not checked for them.
set -euo pipefail

build=$(cd "${1:?usage: install_test.sh BUILD_FOLDER [hardened|unhardened]}" && pwd)
hardening=${2:-hardened}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Every file and link an install puts under the prefix /usr, sorted.
expected_files() {
    {
        echo usr/bin/tarnik-saver
        echo usr/libexec/xscreensaver/tarnik-saver
        echo usr/share/tarnik-saver/installed
        echo usr/share/man/man1/tarnik-saver.1.gz
        echo usr/share/applications/tarnik-saver.desktop
        echo usr/share/applications/screensavers/tarnik-saver.desktop
        echo usr/share/xscreensaver/config/tarnik-saver.xml
        echo usr/share/metainfo/invalid.tarnik.saver.metainfo.xml
        echo usr/share/doc/tarnik-saver/copyright
        echo usr/share/doc/tarnik-saver/changelog.gz
        echo usr/share/icons/hicolor/scalable/apps/tarnik-saver.svg
        for size in 16 22 24 32 48 64 128 256; do
            echo "usr/share/icons/hicolor/${size}x${size}/apps/tarnik-saver.png"
        done
    } | sort
}

# Checks the installed files below ROOT (a staging folder or an unpacked package).
check_tree() {
    local root=$1 what=$2
    local listed
    listed=$(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
    if [ "$listed" != "$(expected_files)" ]; then
        fail "$what holds other files than expected:"
        diff <(expected_files) <(echo "$listed") >&2 || true
    fi

    [ -x "$root/usr/bin/tarnik-saver" ] || fail "$what: usr/bin/tarnik-saver is not executable"
    local link=$root/usr/libexec/xscreensaver/tarnik-saver
    if [ ! -L "$link" ] || [ "$(readlink -f "$link")" != "$(readlink -f "$root/usr/bin/tarnik-saver")" ]; then
        fail "$what: the xscreensaver hack link does not lead to usr/bin/tarnik-saver"
    fi
    gzip -t "$root/usr/share/man/man1/tarnik-saver.1.gz" || fail "$what: the man page is no gzip file"
    zcat "$root/usr/share/man/man1/tarnik-saver.1.gz" | grep '^\.TH TARNIK-SAVER 1' >/dev/null ||
        fail "$what: the man page has no .TH line"
    for entry in applications/tarnik-saver.desktop applications/screensavers/tarnik-saver.desktop; do
        desktop-file-validate --no-hints "$root/usr/share/$entry" ||
            fail "$what: $entry is not a valid desktop entry"
    done
    grep -qx 'Exec=tarnik-saver /c' "$root/usr/share/applications/tarnik-saver.desktop" ||
        fail "$what: the menu entry does not open the settings dialog"
    grep -qx 'Exec=tarnik-saver --root' "$root/usr/share/applications/screensavers/tarnik-saver.desktop" ||
        fail "$what: the screen-saver entry does not run the saver"
    for entry in applications/tarnik-saver.desktop applications/screensavers/tarnik-saver.desktop; do
        grep -q '^Keywords\[zh_CN\]=.*屏保' "$root/usr/share/$entry" ||
            fail "$what: $entry has no Chinese search words"
    done
    # The whole tree: the description's launchable entry and icon must be there too.
    appstreamcli validate-tree --no-net --pedantic "$root" >"$work/appstream.log" 2>&1 ||
        { cat "$work/appstream.log" >&2; fail "$what: the AppStream description is not valid"; }
    local config=$root/usr/share/xscreensaver/config/tarnik-saver.xml
    xmllint --noout "$config" || fail "$what: the xscreensaver description is no well-formed XML"
    grep -q '<screensaver name="tarnik-saver"' "$config" || fail "$what: the description names another hack"
    grep -q 'tarnik-saver /c' "$config" || fail "$what: the description does not say how to set it up"
    for size in 16 22 24 32 48 64 128 256; do
        file "$root/usr/share/icons/hicolor/${size}x${size}/apps/tarnik-saver.png" |
            grep -q "PNG image data, $size x $size," || fail "$what: the ${size}px icon is not $size x $size"
    done
    local version
    version=$("$root/usr/bin/tarnik-saver" --version | sed -n 's/^tarnik-saver \([0-9.]*\)$/\1/p')
    [ -n "$version" ] || fail "$what: tarnik-saver --version does not print the version"
    zcat "$root/usr/share/doc/tarnik-saver/changelog.gz" | sed -n 1p | grep -F "tarnik-saver ($version) " >/dev/null ||
        fail "$what: the changelog's latest entry is not version $version"
}

echo "== the xscreensaver line of the README and the man page"
# xscreensaver lists a hack under the name its programs: line quotes, else under its command's
# name ("Tarnik-saver"); the line users are given must carry the name they are told to pick.
source_folder=$(dirname "$0")/../..
label=$(sed -n 's/.*<screensaver name="tarnik-saver" _label="\([^"]*\)".*/\1/p' \
        "$source_folder/packaging/tarnik-saver.xml")
line="\"$label\"  tarnik-saver --root \\n\\"
grep -qF "\`$line\`" "$source_folder/README.md" || fail "the README does not give the line $line"
MANWIDTH=200 man -l "$source_folder/packaging/tarnik-saver.1" 2>/dev/null | sed 's/^ *//' | grep -xF "$line" >/dev/null ||
    fail "the man page does not give the line $line"

echo "== cmake --install into a staging folder"
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
check_tree "$work/stage" "the staging folder"

echo "== cpack"
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack did not build a package"; exit 1; }
deb=$(ls "$work"/package/tarnik-saver_*.deb)
info=$(dpkg-deb -I "$deb")
grep -q '^ Package: tarnik-saver$' <<<"$info" || fail "the package is not named tarnik-saver"
depends=$(echo "$info" | sed -n 's/^ Depends: //p')
# The package names alone, one a line.
depended=$(echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//')
# Found by dpkg-shlibdeps from what the executable links, and the fonts named by hand.
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libjpeg62-turbo \
               libx11-6 fonts-noto-cjk; do
    grep -qxF "$package" <<<"$depended" || fail "the package does not depend on $package: $depends"
done
# The Noto faces are one choice of Chinese font among several, not the only one.
grep -qE '(^|, )fonts-noto-cjk \| fonts-wqy-microhei \|' <<<"$depends" ||
    fail "the Chinese fonts have no alternative to fonts-noto-cjk: $depends"
grep -qx ' Section: x11' <<<"$info" || fail "the package is not in the section x11"
# Debian's review: no error or warning, and hardened code (lintian names a missing hardening
# flag in an informational tag only). What else it notes is printed for the reader.
lintian --tag-display-limit 0 --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian finds errors or warnings in the package"; }
if [ "$hardening" = hardened ]; then
    ! grep -E '^[EWI]: .* hardening-' "$work/lintian.log" || fail "the program is built without hardening flags"
fi
grep -E '^[EWIPX]: ' "$work/lintian.log" | sed 's/^/lintian: /' || true
listed=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort)
[ "$listed" = "$(expected_files)" ] || { fail "the package holds other files than the install:"; diff <(expected_files) <(echo "$listed") >&2 || true; }
dpkg-deb -x "$deb" "$work/unpacked"
check_tree "$work/unpacked" "the unpacked package"

echo "== dpkg -i in a throw-away root"
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: installing with dpkg needs root"
elif ! unshare -m --propagation private true 2>/dev/null; then
    echo "skipped: no private mount namespace here"
else
    # Inside the namespace, /usr, /var and /etc are overlays whose changes live in a tmpfs that
    # vanishes with the namespace.
    # A machine that cannot mount them ends the step with 77: skipped, not failed.
    mkdir "$work/layers"
    status=0
    unshare -m --propagation private bash -euo pipefail -c '
        layers=$1; deb=$2
        mount -t tmpfs tmpfs "$layers" || exit 77
        for folder in usr var etc; do
            mkdir -p "$layers/$folder/upper" "$layers/$folder/work"
            mount -t overlay overlay \
                -o "lowerdir=/$folder,upperdir=$layers/$folder/upper,workdir=$layers/$folder/work" \
                "/$folder" || exit 77
        done
        dpkg -i "$deb" >"$layers/dpkg.log" 2>&1 || { cat "$layers/dpkg.log" >&2; exit 1; }
        dpkg-query -W -f="\${Status}\n" tarnik-saver | grep -x "install ok installed" >/dev/null
        /usr/bin/tarnik-saver --version | grep "^tarnik-saver " >/dev/null
        /usr/libexec/xscreensaver/tarnik-saver --help | grep "^Usage: tarnik-saver" >/dev/null
        # The installed copy knows it is installed: it reads the settings in the user folder,
        # and names that file when a date there cannot be read.
        home=$layers/home; settings=$home/.config/tarnik-saver/ScreenSaver.ini
        mkdir -p "$home/.config/tarnik-saver"
        printf "[System]\r\nMode=1\r\nStartDate=not a date\r\n" >"$settings"
        env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME= \
            /usr/bin/tarnik-saver --snapshot "$home/saver.png" --size 64x36 2>"$layers/saver.log"
        [ -s "$home/saver.png" ]
        grep -qF "$settings" "$layers/saver.log" || { cat "$layers/saver.log" >&2; exit 1; }
    ' install "$work/layers" "$deb" 2>"$work/install.log" || status=$?
    if [ "$status" -eq 77 ]; then
        echo "skipped: no overlay mounts here"
    elif [ "$status" -ne 0 ]; then
        cat "$work/install.log" >&2
        fail "the package does not install with dpkg, or the installed program does not run"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install and package: every check passed"
