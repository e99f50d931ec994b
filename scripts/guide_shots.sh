#!/bin/sh
# The player's guide's pictures, taken by the game itself through its headless harness, in
# Japanese and in English, so that the guide shows the screens as they are at every build.
# Usage: scripts/guide_shots.sh GAME_EXE GAME_DATA_DIR OUT_DIR
#   writes OUT_DIR/shots/ja/NAME.png and OUT_DIR/shots/en/NAME.png and copies the two guides
#   (docs/guide.md, docs/guide.ja.md) into OUT_DIR.
#
# One seeded campaign (house 12, seed 1) is played from a new game: its first three command
# turns are saved into the slots of a scratch program directory, and each picture run loads the
# slot of its phase, so its clicks land at fixed frames from the load. The battle is the one the
# season brings to the player's castle; its questions come at frames found by playing it once,
# one answer at a time. A question that never comes (the game changed under the script) stops
# the build with its name rather than leaving a picture that shows something else.
set -e
exe="$1"
data="$2"
out="$3"
src=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x "$exe" ] || [ ! -d "$data" ] || [ -z "$out" ]; then
    echo "usage: $0 GAME_EXE GAME_DATA_DIR OUT_DIR" >&2
    exit 2
fi
# The links of the scratch directory must hold from anywhere.
data=$(cd "$data" && pwd)
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prog="$scratch/game"

. "$src/scripts/scratch_game.sh"
scratch_game "$data" "$prog"

HOUSE=12
game() {
    "$exe" --dir "$prog" --headless --no-opening --seed 1 "$@"
}
# The log of a run must hold the text (the run went where the pictures say it did).
expect() {
    if ! grep -q -F -- "$2" "$1"; then
        echo "guide_shots: \"$2\" never came in $(basename "$1")" >&2
        exit 1
    fi
}

# --- The slots: the player's turn of Arms (1), Rule (2) and Operations (3), spring 1551.
# A turn waits for the player, so a run ending anywhere in it saves the slot.
game --language en --new-game $HOUSE --frames 1500 --save-slot 1 --log >"$scratch/slot1.log"
expect "$scratch/slot1.log" "[Arms]"
echo "36 click 615 380" >"$scratch/end.txt"
game --language en --load-slot 1 --input "$scratch/end.txt" --frames 2500 --save-slot 2 --log >"$scratch/slot2.log"
expect "$scratch/slot2.log" "[Rule]"
game --language en --load-slot 2 --input "$scratch/end.txt" --frames 2500 --save-slot 3 --log >"$scratch/slot3.log"
expect "$scratch/slot3.log" "[Ops]"

# --- Operations, then the battle phase: the independents march on one of the player's castles
# and the player commands its defence. The script grows by one answer per question.
ops="$scratch/ops.txt"
cat >"$ops" <<'EOF'
# operation: the list of generals, the first one chosen, then back and end the turn
30 click 280 380
50 click 400 142
62 click 320 200 right
72 click 320 200 right
90 click 615 380
EOF
last=90
# ask NAME "QUESTION" X Y: play until the question comes after the last click, answer it with a
# click at X Y, and keep the question's frame as at_NAME.
ask() {
    game --language en --load-slot 3 --input "$ops" --frames $((last + 1500)) --log >"$scratch/ask.log"
    f=$(awk -v from="$last" -v q="$2" \
        'substr($1, 2) + 0 >= from && index($0, q) { print substr($1, 2) + 0; exit }' "$scratch/ask.log")
    if [ -z "$f" ]; then
        echo "guide_shots: the battle's \"$2\" never came after frame $last" >&2
        exit 1
    fi
    eval "at_$1=$f"
    last=$((f + 4))
    echo "$last click $3 $4" >>"$ops"
}
# Battle bars: item i at cell column 23 + 5 i, row 91; unit rows from cell row 35, 11 apart.
bar_x() { echo $(((23 + 5 * $1) * 8 + 16)); }
BAR_Y=380
row_y() { echo $(((35 + 11 * $1) * 4 + 8)); }
ROW_X=520
ask formation "Choose a formation" "$(bar_x 0)" $BAR_Y
ask unit1 "Who shall lead unit 1?" $ROW_X "$(row_y 0)"
ask unit2 "Who shall lead unit 2?" $ROW_X "$(row_y 1)"
ask unit3 "Who shall lead unit 3?" $ROW_X "$(row_y 2)"
ask unitbar "Give orders to which unit?" "$(bar_x 0)" $BAR_Y
ask lanebar "Which order shall we give?" "$(bar_x 0)" $BAR_Y
ask unitbar2 "Give orders to which unit?" "$(bar_x 6)" $BAR_Y

# --- The pictures, in each language.
for lang in ja en; do
    dir="$out/shots/$lang"
    mkdir -p "$dir"
    run() {
        game --language $lang "$@" >"$scratch/$lang.log"
    }

    # The title, a new game: NEW GAME, yes, a province on the national map, its house, yes.
    cat >"$scratch/title.txt" <<'EOF'
5 click 300 290
8 click 570 378
13 move 330 310
14 click 330 310
20 click 320 185
26 click 570 378
EOF
    run --input "$scratch/title.txt" --frames 40 \
        --shot "3:$dir/title.png" --shot "12:$dir/newgame_province.png" \
        --shot "18:$dir/newgame_house.png" --shot "30:$dir/newgame_start.png"

    # The first season's renewal and an event, then the first Arms turn on the national map.
    run --new-game $HOUSE --frames 1500 \
        --shot "60:$dir/renewal.png" --shot "140:$dir/event.png" --shot "1499:$dir/map.png"

    # Arms: the pay list, the recruiting question, the information tabs, the settings and the
    # save list.
    cat >"$scratch/arms.txt" <<'EOF'
32 move 280 380
36 click 240 380
50 click 320 200 right
60 click 280 380
75 click 320 200 right
110 click 360 380
120 click 300 378
135 click 5 300 right
140 click 540 378
155 click 5 60 right
160 click 5 60 right
170 click 20 380
180 move 280 380
188 click 360 380
200 click 5 60 right
205 click 5 60 right
EOF
    run --load-slot 1 --input "$scratch/arms.txt" --frames 210 --log \
        --shot "34:$dir/arms_bar.png" --shot "45:$dir/arms_pay.png" --shot "70:$dir/arms_recruit.png" \
        --shot "116:$dir/info_tabs.png" --shot "130:$dir/info_generals.png" \
        --shot "150:$dir/info_houses.png" --shot "184:$dir/settings.png" --shot "196:$dir/save_slots.png"
    expect "$scratch/$lang.log" ">command recruit"

    # Rule: the bar, a refusal (the province is not ruled by the house), building a castle.
    cat >"$scratch/rule.txt" <<'EOF'
32 move 240 380
36 click 280 380
60 click 5 60
66 click 240 380
80 click 400 142
EOF
    run --load-slot 2 --input "$scratch/rule.txt" --frames 160 --log \
        --shot "34:$dir/rule_bar.png" --shot "45:$dir/rule_refused.png" --shot "150:$dir/rule_build.png"
    expect "$scratch/$lang.log" ">command build"

    # Operations and the battle.
    run --load-slot 3 --input "$ops" --frames $((at_unitbar2 + 3)) --log \
        --shot "34:$dir/ops_bar.png" --shot "58:$dir/ops_operation.png" \
        --shot "$((at_formation + 2)):$dir/battle_formation.png" \
        --shot "$((at_unit1 + 2)):$dir/battle_unit.png" \
        --shot "$((at_unitbar + 2)):$dir/battle_units.png" \
        --shot "$((at_lanebar + 2)):$dir/battle_orders.png" \
        --shot "$((at_unitbar2 + 2)):$dir/battle_forward.png"
done

cp "$src/docs/guide.md" "$src/docs/guide.ja.md" "$out/"
