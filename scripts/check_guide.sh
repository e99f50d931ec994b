#!/bin/sh
# The built guide is whole: every picture that docs/guide.md and docs/guide.ja.md show stands in
# the guide folder as a PNG, and the two guides show the same pictures (the English one from
# shots/en/, the Japanese one from shots/ja/).
# Usage: scripts/check_guide.sh GUIDE_DIR   (build/guide)
dir="$1"
fail=0
pictures() {
    grep -o '!\[[^]]*\]([^)]*)' "$1" | sed 's/.*(\(.*\))/\1/'
}
for g in guide.md guide.ja.md; do
    if [ ! -f "$dir/$g" ]; then
        echo "check_guide: $dir/$g is missing" >&2
        fail=1
        continue
    fi
    n=0
    for p in $(pictures "$dir/$g"); do
        n=$((n + 1))
        f="$dir/$p"
        if [ ! -f "$f" ]; then
            echo "check_guide: $g shows $p, which is not in $dir" >&2
            fail=1
        elif [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
            echo "check_guide: $p is not a PNG" >&2
            fail=1
        fi
    done
    if [ "$n" -eq 0 ]; then
        echo "check_guide: $g shows no picture" >&2
        fail=1
    fi
done
en=$(pictures "$dir/guide.md" 2>/dev/null | sed 's|^shots/en/||')
ja=$(pictures "$dir/guide.ja.md" 2>/dev/null | sed 's|^shots/ja/||')
if [ "$en" != "$ja" ]; then
    echo "check_guide: the two guides do not show the same pictures in the same order:" >&2
    echo "  en: $(echo $en)" >&2
    echo "  ja: $(echo $ja)" >&2
    fail=1
fi
for p in $(pictures "$dir/guide.md" 2>/dev/null); do
    case "$p" in shots/en/*) ;; *) echo "check_guide: guide.md shows $p, not an English picture" >&2; fail=1 ;; esac
done
for p in $(pictures "$dir/guide.ja.md" 2>/dev/null); do
    case "$p" in shots/ja/*) ;; *) echo "check_guide: guide.ja.md shows $p, not a Japanese picture" >&2; fail=1 ;; esac
done
[ "$fail" -eq 0 ] && echo "check_guide: both guides and their pictures are whole"
exit "$fail"
