#!/bin/sh
# The one list of the Debian packages the project needs, in sets: every make target that builds
# calls this with the sets it needs before it configures (see the Makefile), so a player's
# `make run` installs no test tool.
#   game   building and running the game: make, make run, make install, make package
#   test   what the tests, the bench and the checks add: make test, make bench, soak, monkey
#   fuzz   the fuzzing compiler and its runtime: make fuzz
# Usage: sh scripts/deps.sh [--dry-run] [SET...]      (no set: game)
# --dry-run says what would be installed, and how, and installs nothing.
set -e

GAME_PKGS="build-essential cmake pkg-config ccache
libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfluidsynth-dev timgm6mb-soundfont
fonts-ipafont-gothic fonts-ipafont-mincho unifont
libcairo2-dev libpango1.0-dev fonts-aoyagi-kouzan-t fonts-kouzan-mouhitsu fonts-aoyagi-soseki dpkg gettext"
# libbenchmark-dev: no program uses it yet (the bench is our own, tools/bench).
TEST_PKGS="libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth openbox xdotool x11-utils imagemagick libx11-dev libxfixes-dev
desktop-file-utils appstream groff-base"
FUZZ_PKGS="clang-14 libclang-rt-14-dev"

why() {
    case "$1" in
    game) echo "To build and run the game: the compiler, its cache and CMake; SDL2 (window, input,
sound), FluidSynth and a General MIDI soundfont (music); the Japanese fonts; Cairo and Pango
(to draw the game's pictures at build time); gettext (msgfmt builds the translation catalogs)." ;;
    test) echo "For the tests, the bench and the checks: GoogleTest; a virtual X server, a window
manager, pointer tools and ImageMagick (the real-window test and the bench's windowed
figures); the validators of the desktop entry and the metainfo, and groff (the install check)." ;;
    fuzz) echo "For the fuzz targets: clang 14 and its sanitizer runtime." ;;
    esac
}

dry=""
sets=""
for a in "$@"; do
    case "$a" in
    --dry-run) dry=1 ;;
    game|test|fuzz) sets="$sets $a" ;;
    *) echo "deps.sh: unknown set '$a' (game, test, fuzz)" >&2; exit 2 ;;
    esac
done
[ -n "$sets" ] || sets=game

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "Not a Debian system (no dpkg-query): the packages are not checked; CMake says what is missing."
    exit 0
fi

# Which of the packages named in $1 are installed, one a line, in one query.
installed_of() {
    # shellcheck disable=SC2086
    dpkg-query -W -f='${Package} ${Status}\n' $1 2>/dev/null | awk '$NF == "installed" { print $1 }'
}
# The packages named in $1 that are not in $installed, on one line.
missing_of() {
    for p in $1; do
        echo "$installed" | grep -qxF "$p" || printf '%s ' "$p"
    done
}

all=""
for s in $sets; do
    case "$s" in game) all="$all $GAME_PKGS" ;; test) all="$all $TEST_PKGS" ;; fuzz) all="$all $FUZZ_PKGS" ;; esac
done
installed=$(installed_of "$all")

missing=""
for s in $sets; do
    case "$s" in game) pkgs=$GAME_PKGS ;; test) pkgs=$TEST_PKGS ;; fuzz) pkgs=$FUZZ_PKGS ;; esac
    m=$(missing_of "$pkgs")
    m=${m% }
    [ -n "$m" ] || continue
    [ -n "$missing" ] || echo "Some Debian packages this needs are not installed yet."
    why "$s"
    echo "$m" | fold -s -w 94 | sed "s/^/  /"
    missing="$missing $m"
done
if [ -z "$missing" ]; then
    [ -z "$dry" ] || echo "Nothing to install: the packages of the sets$sets are all there."
    exit 0
fi
missing=${missing# }

# How to install: as root directly, else through sudo when there is one; without either the
# player has to become root, and this can only say how.
if [ "$(id -u)" = 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    SUDO="none"
fi
command_line() {
    cmd="apt-get update && apt-get install --no-install-recommends $missing"
    case "$SUDO" in
    "") echo "$cmd" ;;
    sudo) echo "sudo apt-get update && sudo apt-get install --no-install-recommends $missing" ;;
    none) echo "su -c '$cmd'" ;;
    esac
}
give_up() {
    echo "$1" >&2
    echo "Missing: $missing" | fold -s -w 96 >&2
    echo "Install them with:" >&2
    echo "  $(command_line)" >&2
    echo "then run the same make command again." >&2
    exit 1
}

if [ -n "$dry" ]; then
    echo "Dry run: would install them with"
    echo "  $(command_line)"
    exit 0
fi
[ "$SUDO" != none ] || give_up "Installing packages needs root, and there is no sudo here."

if [ -z "$SUDO" ]; then
    echo "Installing them with apt-get ..."
else
    echo "Installing them with sudo apt-get (you may be asked for your password) ..."
fi
log="${TMPDIR:-/tmp}/kivra_vlt-packages.log"
# A failed update (no network) still lets apt install from lists and packages it already has.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q >"$log" 2>&1 || true
# shellcheck disable=SC2086
if $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing >>"$log" 2>&1; then
    echo "Packages installed (apt's output: $log)."
    exit 0
fi
echo "The end of apt's output ($log):" >&2
tail -n 12 "$log" >&2
# Name the likely cause before the command to run once it is dealt with.
if grep -q "Could not get lock\|Unable to acquire the dpkg frontend lock\|Unable to lock" "$log"; then
    cause="Another program is installing packages (apt is locked); wait for it to finish."
elif grep -q "Temporary failure resolving\|Could not resolve\|Failed to fetch\|Unable to connect" "$log"; then
    cause="The package servers could not be reached; check the network connection."
elif grep -q "Unable to locate package\|has no installation candidate" "$log"; then
    cause="apt does not know some of the packages; this needs Debian 12 (bookworm) or newer with the main archive."
else
    cause="Installing the packages failed."
fi
installed=$(installed_of "$missing")
missing=$(missing_of "$missing")
missing=${missing% }
give_up "$cause"
