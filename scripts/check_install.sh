#!/bin/sh
# `make install` into a scratch DESTDIR, then checks what a player and a distribution get: the
# layout, the desktop entry and metainfo (validated), the icons, the manual page, --version,
# and the installed game played headless (new game, a year, a save) — whose save must land in
# $XDG_DATA_HOME/kivra_vlt while nothing under the installed tree changes.
# Usage: scripts/check_install.sh BUILD_DIR
set -e
build="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
fail() { echo "check_install: $*" >&2; exit 1; }

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/usr"
for f in bin/kivra_vlt lib/kivra_vlt/kivra_vlt lib/kivra_vlt/vlt_op.bin lib/kivra_vlt/kivra_vlt.installed \
         share/kivra_vlt/new.dat/busyo21.bin share/kivra_vlt/log1.dat/system.bin share/kivra_vlt/BMP/icon.bmp \
         share/kivra_vlt/opening share/kivra_vlt/zen.bin lib/kivra_vlt/BMP lib/kivra_vlt/new.dat \
         share/kivra_vlt/names_en.txt lib/kivra_vlt/names_en.txt \
         share/applications/net.kivra.vlt.desktop share/metainfo/net.kivra.vlt.metainfo.xml \
         share/man/man6/kivra_vlt.6.gz share/doc/kivra-vlt/guide/guide.md share/doc/kivra-vlt/guide/guide.ja.md \
         share/doc/kivra-vlt/guide/shots/en/map.png share/doc/kivra-vlt/guide/shots/ja/map.png; do
    [ -e "$usr/$f" ] || fail "missing after install: /usr/$f"
done
for n in 32 64 128 256; do
    icon="$usr/share/icons/hicolor/${n}x$n/apps/kivra_vlt.png"
    [ -s "$icon" ] || fail "missing icon $icon"
    # PNG width and height, big-endian at bytes 16..23
    size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$size" = "${n}x$n" ] || fail "icon $n is $size"
done
# no played state from the build tree
[ ! -e "$usr/share/kivra_vlt/ph_data" ] && [ ! -e "$usr/share/kivra_vlt/vlt.ini" ] ||
    fail "the build's played state was installed"
[ ! -e "$usr/share/kivra_vlt/log1.dat/busyo21.bin" ] || fail "slot 1 is not empty"

desktop-file-validate "$usr/share/applications/net.kivra.vlt.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/net.kivra.vlt.metainfo.xml" >/dev/null ||
    fail "metainfo: $(appstreamcli validate --no-net --pedantic "$usr/share/metainfo/net.kivra.vlt.metainfo.xml")"
gzip -dc "$usr/share/man/man6/kivra_vlt.6.gz" > "$scratch/kivra_vlt.6"
warnings=$(groff -man -Tutf8 -ww -z "$scratch/kivra_vlt.6" 2>&1)
[ -z "$warnings" ] || fail "manual page: $warnings"

version=$("$usr/bin/kivra_vlt" --version)
case "$version" in "kivra_vlt "[0-9]*) ;; *) fail "--version printed '$version'" ;; esac

# Play the installed game from its link on the PATH.
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
touch "$scratch/stamp"
sleep 1
"$usr/bin/kivra_vlt" --headless --no-opening --seed 3 --new-game 12 --autoplay-until 1552 \
    --save-slot 2 >"$scratch/run.log" 2>&1 || fail "the installed game failed: $(tail -5 "$scratch/run.log")"
[ -s "$XDG_DATA_HOME/kivra_vlt/log2.dat/busyo21.bin" ] || fail "no save in \$XDG_DATA_HOME/kivra_vlt/log2.dat"
changed=$(find "$root" -newer "$scratch/stamp")
[ -z "$changed" ] || fail "the game wrote into the installed tree: $changed"

# No usable user data folder (XDG_DATA_HOME names a file, no HOME): the game says so, saves
# nothing, and the installed tree stays byte for byte as it was — no save falls back into it.
manifest() { (cd "$root" && find . -printf '%p %y %m %s\n' | sort && find . -type f -exec sha256sum {} + | sort); }
manifest > "$scratch/before"
: > "$scratch/not_a_folder"
status=0
env -u HOME XDG_DATA_HOME="$scratch/not_a_folder" "$usr/bin/kivra_vlt" --headless --no-opening --seed 3 \
    --new-game 12 --autoplay-until 1552 --save-slot 2 >"$scratch/run2.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "a save without a data folder was reported done: $(tail -5 "$scratch/run2.log")"
grep -q "no folder to save in" "$scratch/run2.log" || fail "no word of the missing data folder: $(tail -5 "$scratch/run2.log")"
grep -q "there is no folder to save in" "$scratch/run2.log" || fail "the failed save gave no reason: $(tail -5 "$scratch/run2.log")"
manifest > "$scratch/after"
cmp -s "$scratch/before" "$scratch/after" ||
    fail "the game wrote into the installed tree: $(diff "$scratch/before" "$scratch/after" | head -5)"
[ ! -e /log2.dat ] || fail "a save landed at /log2.dat"

echo "install tree: layout, validators, --version, a saved game in the user's data folder, none without one"
