#!/bin/sh
# Installs the Debian packages the build, the generators and the tests need.
# The one list of system packages: `make run`, `make test` and `make bench` all call this.
set -e
PKGS="build-essential cmake pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfluidsynth-dev timgm6mb-soundfont
fonts-ipafont-gothic fonts-ipafont-mincho unifont xvfb xauth imagemagick
libcairo2-dev libpango1.0-dev fonts-aoyagi-kouzan-t fonts-kouzan-mouhitsu fonts-aoyagi-soseki
desktop-file-utils appstream groff-base dpkg
openbox xdotool x11-utils libx11-dev libxfixes-dev"
# `make fuzz` alone asks for the fuzzing compiler and its runtime: `deps.sh fuzz`.
[ "${1:-}" = fuzz ] && PKGS="clang-14 libclang-rt-14-dev"

missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "The game needs some Debian packages that are not installed yet: the compiler, its cache and CMake,"
echo "SDL2 (window, input, sound), FluidSynth and a General MIDI soundfont (music), the Japanese"
echo "fonts, Cairo and Pango (to draw the game's pictures at build time), GoogleTest and the"
echo "validators of the desktop entry and the package, a window manager and pointer tools for the"
echo "real-window test:"
echo " $missing" | fold -s -w 96
if [ "$(id -u)" = 0 ]; then
    SUDO=""
    echo "Installing them with apt-get ..."
else
    SUDO="sudo"
    echo "Installing them with sudo apt-get (you may be asked for your password) ..."
fi
log="${TMPDIR:-/tmp}/kivra_vlt-packages.log"
if $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q >"$log" 2>&1 &&
   $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing >>"$log" 2>&1; then
    echo "Packages installed (apt's output: $log)."
else
    echo "Installing the packages failed. The end of apt's output ($log):" >&2
    tail -n 20 "$log" >&2
    exit 1
fi
