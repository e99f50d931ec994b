#!/bin/sh
# kivra_scenario check refuses what the game refuses, by the game's own load rules: an
# oversized table, a FIFO in place of a table (at once, not waited on), a slot's turn.bin
# that differs from its integrity record, an empty slot; and passes the shipped scenario.
# Usage: check_rules.sh KIVRA_SCENARIO GAME_DIR
set -e
tool="$1"
game="$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_rules: $*" >&2; exit 1; }
refused() {  # DIR WORDS...: the check fails and says WORDS
    dir="$1"
    shift
    if timeout 10 "$tool" check "$dir" >"$scratch/out" 2>&1; then fail "$dir passed: $(cat "$scratch/out")"; fi
    grep -qF "$*" "$scratch/out" || fail "$dir: expected '$*', got: $(cat "$scratch/out")"
}

"$tool" check "$game/new.dat" >/dev/null || fail "the shipped scenario is refused"

cp -r "$game/new.dat" "$scratch/long"
printf x >> "$scratch/long/busyo21.bin"
refused "$scratch/long" "busyo21.bin: damaged (76001 bytes, not 76000)"

cp -r "$game/new.dat" "$scratch/fifo"
rm "$scratch/fifo/doku21.bin"
mkfifo "$scratch/fifo/doku21.bin"
refused "$scratch/fifo" "doku21.bin: damaged (not a regular file)"

refused "$game/log1.dat" "empty slot"

# A saved game, then one byte of its history changed. The game plays in a folder of its own
# (the data linked, the slot copied) so that nothing is written into the build's game folder.
own="$scratch/game"
mkdir -p "$own"
for f in "$game"/*; do
    case "$(basename "$f")" in
    kivra_vlt | vlt_op.bin | vlt.ini | ph_data | *.lock) ;;
    log*.dat | new.dat) cp -r "$f" "$own/" ;;
    *) ln -s "$f" "$own/" ;;
    esac
done
"$game/kivra_vlt" --dir "$own" --headless --no-opening --new-game 3 --autoplay-until 1551 --seed 5 --save-slot 4 \
    >"$scratch/run.log" 2>&1 || fail "the game did not save: $(tail -3 "$scratch/run.log")"
[ -s "$own/log4.dat/sum.bin" ] || fail "no saved slot to check"
cp -r "$own/log4.dat" "$scratch/slot"
"$tool" check "$scratch/slot" >/dev/null || fail "a saved slot is refused"
printf '\377' | dd of="$scratch/slot/turn.bin" bs=1 seek=100 conv=notrunc 2>/dev/null
refused "$scratch/slot" "turn.bin: damaged (does not match sum.bin)"
echo "check_rules: the checker refuses what the game refuses"
