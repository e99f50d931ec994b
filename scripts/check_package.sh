#!/bin/sh
# Builds the Debian package (`make package`), installs it into a scratch root with dpkg, checks
# what it holds and declares, then removes it and checks nothing of it is left.
# Usage: scripts/check_package.sh BUILD_DIR
set -e
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
    fail "cpack: $(tail -5 "$scratch/cpack.log")"
deb=$(ls "$scratch"/out/kivra-vlt_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package written"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libsdl2-2.0-0 libfluidsynth3 timgm6mb-soundfont fonts-ipafont-gothic unifont; do
    echo "$depends" | grep -q "$d" || fail "Depends lacks $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"

# A scratch root with its own dpkg database; the game's libraries are not in it, so their
# dependencies are let through here (apt would install them on a real system).
r="$scratch/root"
mkdir -p "$r/var/lib/dpkg/info" "$r/var/lib/dpkg/updates"
touch "$r/var/lib/dpkg/status"
dpkg --root="$r" --force-depends --force-script-chrootless -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
    fail "dpkg -i: $(tail -5 "$scratch/dpkg.log")"
for f in usr/bin/kivra_vlt usr/lib/kivra_vlt/kivra_vlt usr/lib/kivra_vlt/vlt_op.bin \
         usr/share/kivra_vlt/new.dat/busyo21.bin usr/share/applications/net.kivra.vlt.desktop \
         usr/share/icons/hicolor/256x256/apps/kivra_vlt.png usr/share/man/man6/kivra_vlt.6.gz; do
    [ -e "$r/$f" ] || fail "not installed by the package: /$f"
done
[ -L "$r/usr/bin/kivra_vlt" ] || fail "/usr/bin/kivra_vlt is not the link to the game"
dpkg --root="$r" --force-depends --force-script-chrootless --purge kivra-vlt >>"$scratch/dpkg.log" 2>&1 ||
    fail "dpkg --purge: $(tail -5 "$scratch/dpkg.log")"
left=$(cd "$r" && find . -path ./var/lib/dpkg -prune -o \( -type f -o -type l \) -print)
[ -z "$left" ] || fail "left after removal: $left"
echo "package $(basename "$deb"): installs, declares its dependencies, removes without leftovers"
