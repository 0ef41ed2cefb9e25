#!/usr/bin/env bash
# Renders the program's icons from assets/tolvex-recover.svg: a PNG at each size a desktop's
# icon theme asks for (assets/icons/tolvex-recover-N.png) and the Windows icon
# (assets/tolvex-recover.ico: 32, 16, 48 and 256 px at 32 bits per pixel, the 32 px image
# first). Run it after changing the SVG and commit what it writes: the build takes the committed
# files and needs none of these tools. Installs what is missing first.
#
#   bash scripts/render-icons.sh [FOLDER]    (renders into FOLDER instead of assets/)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${ICON_PACKAGES[@]}"

out=$(realpath -m "${1:-assets}")
source_svg=assets/tolvex-recover.svg
mkdir -p "$out/icons"
hints=$(mktemp -d "${TMPDIR:-/tmp}/tolvex-icons-XXXXXX")
trap 'rm -rf "$hints"' EXIT

# Hints for the sizes at which a unit of the drawing is not a whole number of pixels. At 16 px
# (half a pixel a unit) the text lines become one pixel thick on even rows, and the check mark
# is drawn with its corners on pixel centres, a little bolder; at 48 px (one and a half pixels
# a unit) the text lines become two pixels thick, five pixels apart.
cat >"$hints/16.css" <<'CSS'
#text rect { height: 2px; }
#line-1 { y: 12px; }
#line-2 { y: 16px; }
#line-3 { y: 20px; }
#line-4 { y: 24px; }
#check { display: none; }
#check-16 { display: inline; stroke-width: 3px; }
#badge-face { r: 6.6px; }
CSS
cat >"$hints/48.css" <<'CSS'
#text rect { height: 1.33333px; }
#line-1 { y: 12px; }
#line-2 { y: 15.33333px; }
#line-3 { y: 18.66667px; }
#line-4 { y: 22px; }
CSS
: >"$hints/none.css"

for size in 16 32 48 64 128 256; do
    style="$hints/none.css"
    [ -e "$hints/$size.css" ] && style="$hints/$size.css"
    rsvg-convert --width "$size" --height "$size" --stylesheet "$style" \
        --output "$out/icons/tolvex-recover-$size.png" "$source_svg"
done
# Windows shows the first image where it has no better choice; 256 px is stored as PNG, as
# Windows expects at that size.
icotool --create --output "$out/tolvex-recover.ico" \
    "$out/icons/tolvex-recover-32.png" "$out/icons/tolvex-recover-16.png" \
    "$out/icons/tolvex-recover-48.png" --raw="$out/icons/tolvex-recover-256.png"
echo "Rendered $(ls "$out/icons" | wc -l) PNGs and $out/tolvex-recover.ico from $source_svg"
