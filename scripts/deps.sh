#!/bin/sh
# Installs the Debian packages the build, the generators and the tests need.
# The one list of system packages: `make run`, `make test` and `make bench` all call this.
set -e
PKGS="build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfluidsynth-dev timgm6mb-soundfont
fonts-ipafont-gothic fonts-ipafont-mincho unifont xvfb xauth imagemagick
libcairo2-dev libpango1.0-dev fonts-aoyagi-kouzan-t fonts-kouzan-mouhitsu fonts-aoyagi-soseki"

missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing system packages:$missing"
if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends $missing
