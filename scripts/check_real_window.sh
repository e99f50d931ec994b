#!/bin/sh
# The game in a real window, as a person meets it: a virtual X server with a window manager,
# the real pointer moved and clicked by xdotool. Checks that the pointer stays visible and that
# clicks land where the pointer is, in a window, after switching to full screen from the
# settings, and after switching back. Screenshots (the server's pointer drawn in) are kept for
# review.
#   check_real_window.sh GAME DATA_DIR XPROBE REVIEW_DIR
# (GAME: the program; DATA_DIR: the game directory whose data it plays)
set -u
GAME=$1
GAME_DIR=$(cd "$2" && pwd)
XPROBE=$3
REVIEW=$4
mkdir -p "$REVIEW"
for t in Xvfb openbox xdotool xwininfo convert compare; do
    command -v $t >/dev/null || { echo "FAIL: $t is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/game.log" ] && { echo "--- game log (end):" >&2; tail -n 15 "$work/game.log" >&2; }
    [ -f "$work/game.err" ] && { echo "--- game stderr:" >&2; cat "$work/game.err" >&2; }
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/kivra_real_window.XXXXXX")
game_pid=""
x_pid=""
wm_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A program directory of its own: the files the game writes are copies, the rest links.
mkdir "$work/game"
for f in "$GAME_DIR"/*; do
    n=$(basename "$f")
    case "$n" in
        log*.dat|new.dat|ph_data) cp -r "$f" "$work/game/" ;;
        vlt.ini|kivra_vlt.lock|debug.bin|kivra_vlt) ;;
        *) ln -s "$f" "$work/game/$n" ;;
    esac
done

# A 1920 x 1080 desktop: the window shows the play area at scale 2 (1280 x 800); full screen
# letterboxes the 640 x 480 screen at scale 2, leaving bars of 320 pixels at the sides.
SW=1920
SH=1080
Xvfb -displayfd 3 -screen 0 ${SW}x${SH}x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
x_pid=$!
i=0
while [ ! -s "$work/display" ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the virtual X server did not start"
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
openbox >"$work/wm.log" 2>&1 &
wm_pid=$!
sleep 1

# The player's first command turn, saved by a headless run: the window opens on it at once
# instead of playing the new game's season update in real time first.
SDL_AUDIODRIVER=dummy "$GAME" --dir "$work/game" --headless --no-opening --new-game 12 --seed 1 \
    --autoplay-until 1551 --save-slot 1 >"$work/prepare.log" 2>&1 || {
    cat "$work/prepare.log" >&2
    fail "the slot to play could not be prepared"
}
SDL_AUDIODRIVER=dummy "$GAME" --dir "$work/game" --no-opening --load-slot 1 --log \
    --frames 100000 >"$work/game.log" 2>"$work/game.err" &
game_pid=$!

# Wait (up to $2 tenths of a second) until the command $1 succeeds.
wait_for() {
    n=0
    while ! eval "$1"; do
        n=$((n + 1))
        [ $n -gt "$2" ] && return 1
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
        grep -q "file not find\|file damaged" "$work/game.err" && fail "the game could not load its data"
        sleep 0.1
    done
    return 0
}

win=""
wait_for 'win=$(xdotool search --name VELTRAN 2>/dev/null | head -n 1); [ -n "$win" ]' 200 ||
    fail "no game window appeared"

geometry() { xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'; }

# Where play-area pixel (X, Y) lies on the screen, for the window as it is now.
to_screen() {
    set -- "$1" "$2" $(geometry)
    x=$1 y=$2 wx=$3 wy=$4 ww=$5 wh=$6
    if [ "$ww" -eq $SW ] && [ "$wh" -eq $SH ]; then
        s=$((SW / 640)); [ $((SH / 480)) -lt $s ] && s=$((SH / 480))
        ox=$(((SW - 640 * s) / 2)); oy=$(((SH - 480 * s) / 2 + 40 * s))
    else
        s=$((ww / 640)); ox=0; oy=0
    fi
    echo $((wx + ox + x * s + s / 2)) $((wy + oy + y * s + s / 2))
}

move_to() { xdotool mousemove $(to_screen "$1" "$2"); sleep 0.3; }
click_at() { move_to "$1" "$2"; xdotool click "${3:-1}"; sleep 0.3; }
infos() { grep -c '>command info' "$work/game.log"; }
shot() { "$XPROBE" shot "$work/shot.ppm" && convert "$work/shot.ppm" "$REVIEW/$1.png"; }

# The pointer is the server's (visible) or the game's own cursor drawn on the picture: then
# the screen around it differs from the same place with the pointer elsewhere.
# A loaded machine may take a few frames to follow the pointer: each check waits up to 3 s.
pointer_seen() {
    PX=$1 PY=$2
    move_to "$PX" "$PY"
    wait_for 'game_pointer_at $PX $PY' 30
}
game_pointer_at() {
    set -- $("$XPROBE" cursor) "$1" "$2"
    [ "$1" = visible ] && return 0
    px=$2 py=$3
    "$XPROBE" shot "$work/a.ppm"
    move_to 440 150
    sleep 0.5
    "$XPROBE" shot "$work/b.ppm"
    move_to "$4" "$5"
    d=$(compare -metric AE -crop 24x24+$px+$py "$work/a.ppm" "$work/b.ppm" null: 2>&1)
    [ "${d%% *}" -gt 20 ] 2>/dev/null
}
# Over the bars around the picture only the server's pointer can show.
system_pointer_at() {
    xdotool mousemove "$1" "$2"
    wait_for '[ "$("$XPROBE" cursor | cut -d" " -f1)" = visible ]' 30
}

# Command bar places (play-area pixels): the environment button, Gunbi's info button; the
# settings' screen switch; a spot of open sea on the map.
ENV_X=24; BAR_Y=380; INFO_X=360; SCREEN_X=320; SEA_X=40; SEA_Y=230

# 1. In the window, at the player's turn: a click on the info button lands when the log names
#    the command.
wait_for 'click_at $INFO_X $BAR_Y; [ "$(infos)" -ge 1 ]' 1200 || fail "a click on the info button in the window did not land"
click_at $SEA_X $SEA_Y 3
sleep 0.5
pointer_seen $SEA_X $SEA_Y || fail "no pointer over the picture in the window"
shot real_window_1_window
echo "window: clicks land, pointer visible"

# 2. Full screen from the settings.
click_at $ENV_X $BAR_Y
click_at $SCREEN_X $BAR_Y
wait_for '[ "$(geometry | cut -d" " -f3,4)" = "$SW $SH" ]' 100 || fail "full screen did not come"
sleep 0.5
system_pointer_at 100 540 || fail "no pointer over the side bar in full screen"
# (Below the picture the game moves the pointer back onto it: the cursor never leaves it there.)
system_pointer_at 960 60 || fail "no pointer over the band above the picture in full screen"
pointer_seen $SEA_X $SEA_Y || fail "no pointer over the picture in full screen"
click_at $ENV_X $BAR_Y   # leave the settings
wait_for 'click_at $INFO_X $BAR_Y; [ "$(infos)" -ge 2 ]' 100 || fail "a click on the info button in full screen did not land"
click_at $SEA_X $SEA_Y 3
sleep 0.5
move_to $SEA_X $SEA_Y
shot real_window_2_full_screen
system_pointer_at 100 540
shot real_window_3_full_screen_side_bar
echo "full screen: clicks land, pointer visible over the picture and the side bar"

# 3. Back to the window.
click_at $ENV_X $BAR_Y
click_at $SCREEN_X $BAR_Y
wait_for '[ "$(geometry | cut -d" " -f3,4)" = "1280 800" ]' 100 || fail "the window did not come back"
sleep 0.5
click_at $ENV_X $BAR_Y
wait_for 'click_at $INFO_X $BAR_Y; [ "$(infos)" -ge 3 ]' 100 || fail "a click on the info button after full screen did not land"
click_at $SEA_X $SEA_Y 3
sleep 0.5
pointer_seen $SEA_X $SEA_Y || fail "no pointer over the picture after full screen"
shot real_window_4_window_again
echo "window again: clicks land, pointer visible"
grep -q . "$work/game.err" && { echo "game stderr:"; cat "$work/game.err"; }
echo "PASS: screenshots in $REVIEW/real_window_*.png"
exit 0
