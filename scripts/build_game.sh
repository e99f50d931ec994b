#!/bin/sh
# Builds what the game needs — both programs, the generators and every data file — and shows
# the steps a player can follow (which generator runs, which program is linked) instead of
# every compiler line. The whole output goes to BUILD/build.log; on a failure its end is shown.
# Usage: scripts/build_game.sh BUILD_DIR JOBS
set -e
build="$1"
jobs="$2"
log="$build/build.log"
echo "Building the game in $build/game (compiler output: $log) ..."
start=$(date +%s)
if cmake --build "$build" -j "$jobs" >"$log" 2>&1; then
    :
else
    echo "The build failed. The end of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
fi
# The steps, in the order they happened: generators making data, programs linked.
awk '
    /^\[ *[0-9]+%\] / { sub(/^\[ *[0-9]+%\] /, "") } 
    /^(Building|Scanning|Consolidate|Automatic|Built target|Linking CXX static)/ { next }
    /^Linking CXX executable/ {
        n = $NF; sub(/.*\//, "", n)
        if (n ~ /^(kivra_vlt|vlt_op\.bin|kivra_[a-z]+gen|kivra_scenario)$/ && !seen[n]++) print "  linked " n
        next
    }
    /^[A-Z][a-z]+ing / && !seen[$0]++ { print "  " $0 }
' "$log"
echo "Game built in $(( $(date +%s) - start )) s: $build/game/kivra_vlt"
