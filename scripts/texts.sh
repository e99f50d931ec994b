#!/bin/sh
# The game's texts and their catalogs (po/). Every Japanese text the game shows or logs is a
# literal marked sj("…") or N_("…") in the sources; the template po/kivra_vlt.pot is made from
# those marks, and each language's po/<lang>.po holds its translations of them.
#   sh scripts/texts.sh pot          rewrite po/kivra_vlt.pot from the sources, and merge it into
#                                    every po/<lang>.po (new texts arrive untranslated)
#   sh scripts/texts.sh check        fail when the template is stale, when a Japanese literal of
#                                    the game is not marked, or when a catalog lacks a translation
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# xgettext reads UTF-8 sources only under a UTF-8 locale, and only in its C mode (its C++ mode
# of Debian 12 refuses every multibyte literal).
export LC_ALL=C.UTF-8
folders="app battle campaign commands develop platform runtime screens thinking world"
sources=$(find $folders -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

template() {
    # shellcheck disable=SC2086
    xgettext --from-code=UTF-8 -L C -k -ksj -kN_ --add-location=file --sort-by-file --no-wrap \
        --package-name=kivra_vlt --msgid-bugs-address= \
        --add-comments=TRANSLATORS: -o "$1" $sources 2>"$tmp/xgettext.err" || { cat "$tmp/xgettext.err" >&2; exit 1; }
    # The date of the run would make every template differ.
    sed -i '/^"POT-Creation-Date:/d' "$1"
}

case "$1" in
pot)
    template po/kivra_vlt.pot
    for po in po/*.po; do
        msgmerge --quiet --update --backup=none --no-wrap --add-location=file "$po" po/kivra_vlt.pot
    done
    echo "po/kivra_vlt.pot rewritten; catalogs merged: $(ls po/*.po | tr '\n' ' ')"
    ;;
check)
    bad=0
    template "$tmp/fresh.pot"
    if ! cmp -s "$tmp/fresh.pot" po/kivra_vlt.pot; then
        echo "po/kivra_vlt.pot is not what the sources mark; run: sh scripts/texts.sh pot"
        diff -u po/kivra_vlt.pot "$tmp/fresh.pot" | grep '^[-+]msgid' | head -20
        bad=1
    fi
    # Every literal holding Japanese, marked or not, against the marked ones; texts that are
    # keys and never shown (po/not_shown.pot) are left out, and so are the records' name tables,
    # which hold Shift-JIS bytes (world/names gives their shown forms).
    literal_sources=$(echo "$sources" | grep -v '^world/records.cpp$')
    # shellcheck disable=SC2086
    xgettext --from-code=UTF-8 -L C -a --no-wrap --add-location=file --exclude-file=po/not_shown.pot -o "$tmp/all.pot" $literal_sources 2>"$tmp/xgettext.err" || { cat "$tmp/xgettext.err" >&2; exit 1; }
    grep -h '^msgid ' "$tmp/fresh.pot" | LC_ALL=C sort -u >"$tmp/marked"
    LC_ALL=C grep -h '^msgid .*[^ -~]' "$tmp/all.pot" | LC_ALL=C sort -u >"$tmp/japanese"
    LC_ALL=C comm -23 "$tmp/japanese" "$tmp/marked" >"$tmp/unmarked"
    if [ -s "$tmp/unmarked" ]; then
        echo "Japanese literals the catalogs never see (mark them sj(\"…\") or N_(\"…\")):"
        while IFS= read -r m; do
            grep -B3 -xF "$m" "$tmp/all.pot" | grep '^#:' | tail -1 | sed "s|^#: *||; s|\$| $m|"
        done <"$tmp/unmarked"
        bad=1
    fi
    for po in po/*.po; do
        if ! msgcmp --use-untranslated "$po" po/kivra_vlt.pot 2>"$tmp/cmp"; then
            echo "$po lacks texts of the template:"; head -20 "$tmp/cmp"; bad=1
        fi
        missing=$(msgattrib --untranslated --no-obsolete "$po" | grep -c '^msgid ' || true)
        fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$po" | grep -c '^msgid ' || true)
        # Each count includes the header entry when there is anything at all.
        [ "$missing" -gt 1 ] && { echo "$po: $((missing - 1)) text(s) untranslated"; bad=1; }
        [ "$fuzzy" -gt 1 ] && { echo "$po: $((fuzzy - 1)) fuzzy translation(s) to review"; bad=1; }
        msgfmt --check-format --check-header -o /dev/null "$po" || bad=1
    done
    [ $bad -eq 0 ] && echo "texts: template current, every Japanese literal marked, catalogs complete"
    exit $bad
    ;;
*)
    echo "usage: sh scripts/texts.sh pot|check" >&2
    exit 2
    ;;
esac
