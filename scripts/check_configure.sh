#!/bin/sh
# The Makefile's configure step after a failed configure: `make configure` with a compiler
# that does not exist fails and leaves no sign of a finished configure; a plain one right
# after, into the same folder, configures (the bad compiler forgotten) and leaves the build
# files `make` needs; a third does nothing. Configure only, into a scratch build folder.
# Usage: scripts/check_configure.sh SOURCE_DIR
set -e
src="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_configure: $*" >&2; exit 1; }
build="$scratch/build"
# Run from a test under `make test`: not the outer make's job server.
mk() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C "$src" configure BUILD="$build" "$@" \
    >"$scratch/out" 2>&1; }

if mk CMAKE_ARGS=-DCMAKE_CXX_COMPILER=/nonexistent; then
    fail "configuring with a compiler that does not exist succeeded: $(cat "$scratch/out")"
fi
[ ! -e "$build/kivra-configured" ] || fail "a failed configure left the stamp"
grep -q "failed" "$scratch/out" || fail "no word of the failure: $(cat "$scratch/out")"

mk || fail "the configure after a failed one failed: $(cat "$scratch/out")"
[ -f "$build/kivra-configured" ] || fail "no stamp after a configure that succeeded"
[ -f "$build/Makefile" ] || fail "no $build/Makefile after the configure"
grep -q '^CMAKE_CXX_COMPILER:.*nonexistent' "$build/CMakeCache.txt" &&
    fail "the bad compiler is still in the cache"
cmake --build "$build" --target help >/dev/null || fail "the configured folder does not build"

mk || fail "a second configure failed: $(cat "$scratch/out")"
grep -q "Configured" "$scratch/out" && fail "a configured folder was configured again"
echo "configure: a failed one is redone, a finished one kept"
