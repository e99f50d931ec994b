#!/bin/sh
# Seeds the fuzz corpora from the generated game data: seed_corpora.sh DATA_DIR OUT_DIR.
# A real saved slot comes from a short unattended run of the game in a scratch copy; nothing
# is written into DATA_DIR. Existing corpora are kept (the fuzzers add to them).
set -e
data=$1
out=$2
[ -f "$data/new.dat/busyo21.bin" ] || { echo "seed_corpora: no game data in $data" >&2; exit 1; }
mkdir -p "$out"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kivra_seed_XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# put TARGET NAME SELECTOR FILE: the file with one leading selector byte (none when empty).
put() {
    mkdir -p "$out/$1"
    if [ -n "$3" ]; then
        { printf "\\$(printf %03o "$3")"; cat "$4"; } > "$out/$1/$2"
    else
        cp "$4" "$out/$1/$2"
    fi
}

# A saved slot: a new game played a year by the computer and saved into slot 1.
for e in "$data"/*; do
    n=$(basename "$e")
    case "$n" in
        kivra_vlt|vlt_op.bin|vlt.ini|ph_data|*.lock) ;;
        log*|new.dat) cp -r "$e" "$scratch/$n" ;;
        *) ln -s "$e" "$scratch/$n" ;;
    esac
done
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$data/kivra_vlt" --dir "$scratch" --headless --no-opening \
    --seed 5 --new-game 3 --autoplay-until 1552 --save-slot 1 >/dev/null 2>&1 || true
slot="$scratch/log1.dat"
[ -f "$slot/turn.bin" ] || slot="$data/new.dat"

i=0
for f in kuni21.bin siro21.bin daimyo21.bin busyo21.bin doku21.bin; do
    put world_file "$f" $i "$slot/$f"
    put world_file "new-$f" $i "$data/new.dat/$f"
    i=$((i + 1))
done
[ -f "$slot/turn.bin" ] && put world_file turn.bin 5 "$slot/turn.bin" && put world_file system.bin 6 "$slot/system.bin"
put world_file scenario-system.bin 7 "$data/new.dat/system.bin"
mkdir -p "$out/world_slot"
cat "$slot/kuni21.bin" "$slot/siro21.bin" "$slot/daimyo21.bin" "$slot/busyo21.bin" "$slot/doku21.bin" \
    "$slot/turn.bin" "$slot/system.bin" > "$out/world_slot/slot" 2>/dev/null || true

put positions s__pos21.bin "" "$data/s__pos21.bin"
put zen zen.bin "" "$data/zen.bin"
for f in "$data"/BMP/cursor.bmp "$data"/BMP/flag_charn.bmp "$data"/BMP/icon.bmp; do
    [ -f "$f" ] && put bmp "$(basename "$f")" "" "$f"
done
for f in 01 05 10; do
    put op_image "raw-$f" 0 "$data/opening/$f.dat"
    put op_image "bmp-$f" 1 "$data/opening/$f.dat"
done
for f in "$data"/wav/*.wav; do
    put wav "8-$(basename "$f")" 0 "$f"
    put wav "16-$(basename "$f")" 1 "$f"
done
put op_midi 31.dat "" "$data/opening/31.dat"
for f in "$data"/mid/*.mid; do
    put op_midi "$(basename "$f")" "" "$f"
    put game_midi "$(basename "$f")" "" "$f"
done
mkdir -p "$out/input_script" "$out/settings"
printf '# a run\n0 move 100 200\n5 click 320 200\n6 click 10 10 right\n7 down 5 5 left\n8 up 5 5\n9 wheel +1\n10 shift on\n11 close\n' \
    > "$out/input_script/script"
printf '\001\001\000\000\000' > "$out/settings/vlt.ini"
printf '\000[KivraPlay]\nSound=1 ; on\n# note\n[KivraDebug]\nWait=-12x\n' > "$out/settings/profile.ini"
echo "seed_corpora: $(find "$out" -type f | wc -l) files in $out"
