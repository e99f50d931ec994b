#!/bin/sh
# Runs every fuzz target of a fuzz build in turn: run_fuzz.sh BUILD_DIR CORPUS_DIR [TARGET...]
# Each runs FUZZ_SECONDS (default 60) or, when FUZZ_RUNS is set, that many inputs. Prints
# the executions of each; stops at the first target that finds a fault (its input is kept
# in CORPUS_DIR/../artifacts/ for a regression case).
set -u
build=$1
corpus=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=${*:-"world_file world_slot positions zen bmp op_image wav op_midi game_midi input_script settings"}
art=$(dirname "$corpus")/artifacts
mkdir -p "$art"
status=0
for t in $targets; do
    case $t in
        world_file) max=80000; dict= ;;
        world_slot) max=160000; dict= ;;
        positions) max=60000; dict= ;;
        zen) max=160000; dict= ;;
        bmp) max=8192; dict=bmp.dict ;;
        op_image) max=16384; dict=bmp.dict ;;
        wav) max=8192; dict=wav.dict ;;
        op_midi|game_midi) max=16384; dict=midi.dict ;;
        input_script) max=4096; dict=script.dict ;;
        settings) max=1024; dict=settings.dict ;;
        *) echo "run_fuzz: no target $t" >&2; exit 2 ;;
    esac
    mkdir -p "$corpus/$t"
    if [ -n "${FUZZ_RUNS:-}" ]; then limit="-runs=$FUZZ_RUNS"; else limit="-max_total_time=${FUZZ_SECONDS:-60}"; fi
    log="$art/$t.log"
    start=$(date +%s)
    "$build/tests/fuzz/fuzz_$t" $limit -max_len=$max ${dict:+-dict="$here/$dict"} -close_fd_mask=3 \
        -print_final_stats=1 -artifact_prefix="$art/$t-" "$corpus/$t" >"$log" 2>&1
    rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$t: ${runs:-?} executions in $(( $(date +%s) - start )) s"
    if [ $rc -ne 0 ]; then
        echo "fuzz_$t found a fault (exit $rc); the report: $log" >&2
        grep -m 3 -E "ERROR|runtime error|SUMMARY" "$log" >&2
        status=1
        break
    fi
done
exit $status
