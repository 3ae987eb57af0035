#!/bin/sh
# Checks the layering of the game's folders: no file includes a header of a
# higher layer (lowest first: platform system graphics input toolkit database
# game screens app), nor of tests/, tools/, bench/ or fuzz/, nor a header by a
# path that climbs out of its folder; and only the SDL backend's own files
# (platform/sdl_*) include SDL.
# Prints every offending line and fails when there is one.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
layers="platform system graphics input toolkit database game screens app"

rank() {
    r=0
    for l in $layers; do
        [ "$l" = "$1" ] && { echo $r; return; }
        r=$((r + 1))
    done
    echo -1
}

bad=0
for folder in $layers; do
    own=$(rank "$folder")
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -f "$file" ] || continue
        # Every quoted include: line number and the included path.
        grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
            sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1 \2/' |
            while read -r line path; do
                top_folder=${path%%/*}
                case "$path" in
                ../* | */../*)
                    echo "$file:$line: includes \"$path\" by a path out of its folder"
                    echo bad ;;
                */*)
                    case " tests tools bench fuzz " in
                    *" $top_folder "*)
                        echo "$file:$line: includes \"$path\" from $top_folder/"
                        echo bad ;;
                    *)
                        theirs=$(rank "$top_folder")
                        if [ "$theirs" -gt "$own" ]; then
                            echo "$file:$line: $folder/ includes \"$path\" of the higher layer $top_folder/"
                            echo bad
                        fi ;;
                    esac ;;
                esac
            done
        case "$file" in
        platform/sdl_*) ;;
        *)
            grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' "$file" |
                sed "s|^\([0-9]*\):.*|$file:\1: includes SDL (only platform/sdl_* may)\nbad|" ;;
        esac
    done
done >"${TMPDIR:-/tmp}/mw-layers.$$"
if grep -q '^bad$' "${TMPDIR:-/tmp}/mw-layers.$$"; then
    grep -v '^bad$' "${TMPDIR:-/tmp}/mw-layers.$$" >&2
    rm -f "${TMPDIR:-/tmp}/mw-layers.$$"
    echo "Layer check failed: a lower layer must not include a higher one (install a hook instead)." >&2
    exit 1
fi
rm -f "${TMPDIR:-/tmp}/mw-layers.$$"
echo "Layer check passed."
