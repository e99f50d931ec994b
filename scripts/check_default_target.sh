#!/bin/sh
# Fails when the default build target (what `make run` builds) would compile a test program,
# or no longer builds the game. Reads the build graph CMake wrote for the Makefile generator.
# Usage: scripts/check_default_target.sh BUILD_DIR
graph="$1/CMakeFiles/Makefile2"
[ -f "$graph" ] || { echo "no build graph at $graph (Makefile generator expected)" >&2; exit 1; }
# Lines "all: X.dir/all" and "<folder>/all: X.dir/all" say what the default target builds
# (a target's own "X.dir/all: Y.dir/all" lines are its dependencies, not the default).
in_all() { grep -E '^([^ ]*/)?all: ' "$graph" | grep -v '\.dir/all: ' | grep -E "$1"; }
tests=$(in_all 'CMakeFiles/(test_[A-Za-z0-9_]+|kivra_tests|kivra_bench)\.dir/all$')
if [ -n "$tests" ]; then
    echo "the default target builds test programs:" >&2
    echo "$tests" >&2
    exit 1
fi
for t in kivra_vlt vlt_op; do
    in_all "CMakeFiles/$t\.dir/all$" >/dev/null ||
        { echo "the default target does not build $t" >&2; exit 1; }
done
echo "default target: the game only"
