#!/bin/sh
# Plays three seeded all-computer campaigns from 1551 to 1581 and keeps or compares their saves.
#   scripts/compare_saves.sh record GAME_DIR OUT_DIR    play and keep the slot folders in OUT_DIR
#   scripts/compare_saves.sh compare GAME_DIR REF_DIR   play again and compare with REF_DIR
# Every file of each slot must match byte for byte, apart from the clock time of the save in
# system.bin (4 bytes at offset 17) and its CRC in sum.bin: a code move that changes nothing a
# player meets passes.
set -e
mode="$1"
game="$2"
ref="$3"
seeds="${SEEDS:-1 2 3}"
until="${UNTIL:-1581}"
[ -x "$game/kivra_vlt" ] || { echo "no game in $game" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$ref"
pids=""
for s in $seeds; do
    cp -r "$game" "$work/game$s"
done
for s in $seeds; do
    (
        "$work/game$s/kivra_vlt" --dir "$work/game$s" --headless --no-opening --new-game 21 \
            --autoplay-until "$until" --seed "$s" --save-slot 4 >"$work/out$s.txt" 2>&1
        echo $? >"$work/rc$s"
    ) &
    pids="$pids $!"
done
wait $pids
fail=0
for s in $seeds; do
    rc=$(cat "$work/rc$s")
    if [ "$rc" != 0 ]; then
        echo "seed $s: the game exited with $rc" >&2
        tail -n 5 "$work/out$s.txt" >&2
        fail=1
        continue
    fi
    slot="$work/game$s/log4.dat"
    if [ "$mode" = record ]; then
        rm -rf "$ref/seed$s"
        cp -r "$slot" "$ref/seed$s"
        echo "seed $s: recorded $(ls "$slot" | wc -l) files"
        continue
    fi
    files=0; bytes=0; diffs=0
    # Every file of the slot, its staging folder included, by its path inside the slot.
    for n in $( (cd "$ref/seed$s" && find . -type f; cd "$slot" && find . -type f) | sort -u); do
        a="$ref/seed$s/$n"; b="$slot/$n"
        if [ ! -f "$a" ] || [ ! -f "$b" ]; then
            echo "seed $s: $n is only in one of the two runs"; diffs=$((diffs + 1)); continue
        fi
        if [ "$(basename "$n")" = system.bin ]; then
            # The clock time of the save: bytes 18..21 (1-based) differ between any two runs.
            d=$(cmp -l "$a" "$b" | awk '$1 < 18 || $1 > 21' | wc -l)
            [ "$(stat -c %s "$a")" = "$(stat -c %s "$b")" ] || d=$((d + 1))
        elif [ "$(basename "$n")" = sum.bin ]; then
            # The integrity record holds system.bin's CRC-32 (its last entry: bytes 57..60),
            # which follows that clock time.
            d=$(cmp -l "$a" "$b" | awk '$1 < 57 || $1 > 60' | wc -l)
            [ "$(stat -c %s "$a")" = "$(stat -c %s "$b")" ] || d=$((d + 1))
        else
            if cmp -s "$a" "$b"; then d=0; else d=1; fi
        fi
        files=$((files + 1)); bytes=$((bytes + $(stat -c %s "$b")))
        if [ "$d" != 0 ]; then echo "seed $s: $n differs"; diffs=$((diffs + 1)); fi
    done
    echo "seed $s: $files files, $bytes bytes compared, $diffs differ"
    [ "$diffs" = 0 ] || fail=1
done
exit $fail
