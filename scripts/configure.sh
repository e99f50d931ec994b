#!/bin/sh
# Configures a build folder once, so that no failed or interrupted configure is taken for a
# finished one. CMake writes CMakeCache.txt at the start of a configure, failed or not, so the
# sign of a finished configure is our own stamp, written only after CMake succeeded. A folder
# with a cache but no stamp is configured afresh (cmake --fresh): a bad value a failed attempt
# cached (a compiler that does not exist) does not outlive the attempt.
# Usage: scripts/configure.sh BUILD_DIR game|test [CMAKE_ARGS...]
#   game   the game alone; the tests are built when GoogleTest happens to be there
#   test   the tests as well (GoogleTest required): reconfigures a folder configured for the game
set -e
build="$1"
what="$2"
shift 2
stamp="$build/kivra-configured"
if [ -f "$stamp" ] && { [ "$what" = game ] || grep -qx test "$stamp"; }; then
    exit 0
fi
fresh=""
if [ -f "$build/CMakeCache.txt" ] && [ ! -f "$stamp" ]; then
    fresh="--fresh"
fi
tests=""
[ "$what" = game ] || tests="-DKIVRA_TESTS=ON"
rm -f "$stamp"
mkdir -p "$build"
log="$build/configure.log"
# shellcheck disable=SC2086
if cmake $fresh -S . -B "$build" $tests "$@" >"$log" 2>&1; then
    echo "$what" >"$stamp"
    echo "Configured $build/"
    exit 0
fi
echo "Configuring $build/ failed. The end of $log:" >&2
tail -n 25 "$log" >&2
echo "Once the cause is dealt with, the same make command configures $build/ again." >&2
exit 1
