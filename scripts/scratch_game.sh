# Sourced by the scripts that run the game over the generated data.
# scratch_game DATA DIR: DIR becomes a program directory of its own over DATA (an absolute
# path): the read-only data linked, what a run may write (slots, the scenario's completion
# mark) copied, the programs, settings, locks and snapshots left out, so that nothing a run
# writes reaches the build's game directory.
scratch_game() {
    mkdir -p "$2"
    for e in "$1"/*; do
        name=$(basename "$e")
        case "$name" in
            kivra_vlt|vlt_op.bin|vlt.ini|*.lock|ph_data) ;;
            new.dat|log*.dat) cp -R "$e" "$2/" ;;
            *) ln -s "$e" "$2/$name" ;;
        esac
    done
}
