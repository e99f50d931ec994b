#!/bin/sh
# scripts/deps.sh against fake dpkg-query, apt-get, id and sudo: which packages each set asks
# for (a player's game set holds no test tool), the dry run, and the failures a player meets —
# no root and no sudo, apt locked, no network — each naming the missing packages and the exact
# command, with a non-zero status.
# Usage: scripts/check_deps.sh SOURCE_DIR
set -e
src="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_deps: $*" >&2; exit 1; }

# A PATH of our own, so a real sudo or apt-get on the machine is never found.
bin="$scratch/bin"
mkdir -p "$bin"
for t in sh awk grep sed fold tail env cat rm mkdir; do
    ln -s "$(command -v $t)" "$bin/$t"
done
# dpkg-query -W -f=... NAMES: the names listed in $FAKE_DB are installed.
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/sh
shift 2
for p in "$@"; do
    if grep -qxF "$p" "$FAKE_DB"; then echo "$p install ok installed"; else echo "no packages found matching $p" >&2; fi
done
EOF
# apt-get: logs its arguments; $FAKE_APT says how it ends (ok, lock, net).
cat >"$bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_LOG"
[ "$1" = update ] && [ "$FAKE_APT" = net ] && { echo "W: Temporary failure resolving 'deb.debian.org'"; exit 100; }
[ "$1" = update ] && exit 0
case "$FAKE_APT" in
    lock) echo "E: Could not get lock /var/lib/dpkg/lock-frontend"; exit 100 ;;
    net) echo "E: Failed to fetch http://deb.debian.org/debian/pool/main/x.deb"; exit 100 ;;
esac
for p in "$@"; do case "$p" in -*|install) ;; *) echo "$p" >>"$FAKE_DB" ;; esac; done
EOF
cat >"$bin/id" <<'EOF'
#!/bin/sh
echo "$FAKE_UID"
EOF
cat >"$scratch/sudo" <<'EOF'
#!/bin/sh
echo "sudo" >>"$FAKE_LOG"
exec "$@"
EOF
chmod +x "$bin"/* "$scratch/sudo"

# The test tools a player's `make run` must never install.
TEST_TOOLS="libgtest-dev libgmock-dev libbenchmark-dev xvfb openbox xdotool x11-utils imagemagick
desktop-file-utils appstream groff-base"

# run UID SUDO(yes/no) APT INSTALLED ARGS...: runs deps.sh, leaving out/err/log/status.
run() {
    uid=$1; sudo=$2; apt=$3; db=$4; shift 4
    rm -f "$bin/sudo" "$scratch/log"
    [ "$sudo" = no ] || ln -s "$scratch/sudo" "$bin/sudo"
    echo "$db" | tr ' ' '\n' >"$scratch/db"
    : >"$scratch/log"
    status=0
    PATH="$bin" FAKE_DB="$scratch/db" FAKE_LOG="$scratch/log" FAKE_APT=$apt FAKE_UID=$uid \
        TMPDIR="$scratch" sh "$src/scripts/deps.sh" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
}
says() { grep -qF -- "$1" "$scratch/out" "$scratch/err" || fail "$case: no \"$1\" in: $(cat "$scratch/out" "$scratch/err")"; }
installs() { grep "install " "$scratch/log" || true; }

# Everything the game needs, read off a full install the script asks for from nothing.
case="game from nothing"
run 0 no ok "" game
[ $status = 0 ] || fail "$case: status $status: $(cat "$scratch/err")"
line=$(installs)
for t in $TEST_TOOLS; do
    echo " $line " | grep -q " $t " && fail "$case: the game's set installs the test tool $t: $line"
done
for p in libsdl2-dev libfluidsynth-dev cmake libpango1.0-dev; do
    echo " $line " | grep -q " $p " || fail "$case: $p not installed: $line"
done
says "To build and run the game"
grep -q "For the tests" "$scratch/out" && fail "$case: the message speaks of the tests"
game=$(cat "$scratch/db")

# Each row: case | uid | sudo | apt | installed (game = the game's set) | args | status | expected
# text (;-separated) | apt-get install expected (yes/no).
while IFS='|' read -r case uid sudo apt db args want texts apt_runs; do
    [ -n "$case" ] || continue
    [ "$db" = game ] && db=$game
    [ "$db" = "game-sdl" ] && db=$(echo "$game" | grep -vx libsdl2-dev)
    # shellcheck disable=SC2086
    run $uid $sudo $apt "$db" $args
    [ $status = "$want" ] || fail "$case: status $status, expected $want: $(cat "$scratch/out" "$scratch/err")"
    old_ifs=$IFS; IFS=';'
    for t in $texts; do IFS=$old_ifs; says "$t"; done
    IFS=$old_ifs
    if [ "$apt_runs" = yes ]; then
        [ -n "$(installs)" ] || fail "$case: apt-get install did not run"
    else
        [ -z "$(installs)" ] || fail "$case: apt-get install ran: $(installs)"
    fi
done <<'EOF'
all there|1000|no|ok|game||0||no
dry run names the game's missing package|1000|yes|ok|game-sdl|--dry-run game|0|To build and run the game;libsdl2-dev;sudo apt-get update && sudo apt-get install --no-install-recommends libsdl2-dev|no
dry run of the tests' set|0|no|ok|game|--dry-run game test|0|For the tests;libgtest-dev;xdotool;apt-get install --no-install-recommends libgtest-dev|no
make test installs the tests' set|0|no|ok|game|game test|0|For the tests;Packages installed|yes
no root and no sudo|1000|no|ok|game-sdl|game|1|needs root;Missing: libsdl2-dev;su -c 'apt-get update && apt-get install --no-install-recommends libsdl2-dev'|no
apt locked|1000|yes|lock|game-sdl|game|1|apt is locked;Missing: libsdl2-dev;sudo apt-get update && sudo apt-get install --no-install-recommends libsdl2-dev|yes
no network|0|no|net|game-sdl|game|1|could not be reached;Missing: libsdl2-dev;apt-get update && apt-get install --no-install-recommends libsdl2-dev|yes
EOF
echo "deps.sh: sets, dry run and failures as expected"
