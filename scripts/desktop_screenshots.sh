#!/bin/sh
# Screenshots for the software centre entry, taken by the game itself through its harness:
# the title screen and the national map at the start of a campaign.
# Usage: scripts/desktop_screenshots.sh KIVRA_VLT GAME_DIR OUT_DIR
set -e
exe="$1"
data="$2"
out="$3"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A program directory of our own: the data linked, what a run may write copied.
for e in "$data"/*; do
    name=$(basename "$e")
    case "$name" in
        kivra_vlt|vlt_op.bin|vlt.ini|*.lock|ph_data) ;;
        new.dat|log*.dat) cp -R "$e" "$scratch/" ;;
        *) ln -s "$e" "$scratch/$name" ;;
    esac
done
mkdir -p "$out"
"$exe" --dir "$scratch" --headless --no-opening --seed 1 --frames 40 --shot "39:$out/title.png" >/dev/null
"$exe" --dir "$scratch" --headless --no-opening --seed 1 --new-game 12 --frames 120 \
    --shot "119:$out/map.png" >/dev/null
