#!/bin/sh
# Screenshots for the software centre entry, taken by the game itself through its harness:
# the title screen and the player's first command menu on the national map.
# Usage: scripts/desktop_screenshots.sh KIVRA_VLT GAME_DIR OUT_DIR
set -e
exe="$1"
data="$2"
out="$3"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/scratch_game.sh"
scratch_game "$(cd "$data" && pwd)" "$scratch"
mkdir -p "$out"
"$exe" --dir "$scratch" --headless --no-opening --seed 1 --frames 40 --shot "39:$out/title.png" >/dev/null
# House 12 (小田) with seed 1 reaches its first Gunbi turn well before frame 1500.
"$exe" --dir "$scratch" --headless --no-opening --seed 1 --new-game 12 --frames 1500 \
    --shot "1499:$out/map.png" >/dev/null
