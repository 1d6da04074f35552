#!/bin/bash
# Shimmer of the show: how much each frame of a fixed-step flight differs from
# the mean of its two neighbours (ImageMagick's mean absolute error, in levels
# of 255), averaged over frames 11..44 at 1024x768, water type 2, for the whole
# frame and for its top half (trees and hill). Smooth motion scores low;
# texels that flicker from frame to frame score high. Extra arguments are
# environment settings for the program (e.g. VELMORA_NO_MIPMAPS=1).
#
#   scripts/shimmer.sh [build dir (default build)] [NAME=VALUE ...]
set -uo pipefail

build=${1:-build}
shift || true
program=$build/bin/velmora
[ -x "$program" ] || { echo "no $program: build velmora first" >&2; exit 1; }
command -v compare >/dev/null || { echo "ImageMagick is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/run" "$work/frames"
env "$@" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" \
    XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --window 1024x768 --frames 45 \
    --fixed-step 40 --frames-out "$work/frames" --water-type 2 --no-sound >/dev/null 2>&1

# The normalised error ImageMagick prints in brackets, for two images.
mae() {
    compare -metric MAE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/'
}

mapfile -t frames < <(ls "$work/frames"/*.png 2>/dev/null | sort)
if [ "${#frames[@]}" -lt 45 ]; then
    echo "the program wrote ${#frames[@]} frames, not 45" >&2
    exit 1
fi
for ((k = 10; k < 44; ++k)); do
    convert "${frames[k - 1]}" "${frames[k + 1]}" -evaluate-sequence mean "$work/mean.png"
    convert "${frames[k]}" -crop 1024x384+0+0 +repage "$work/top.png"
    convert "$work/mean.png" -crop 1024x384+0+0 +repage "$work/top-mean.png"
    echo "$(mae "${frames[k]}" "$work/mean.png") $(mae "$work/top.png" "$work/top-mean.png")"
done | awk '{ whole += $1; top += $2; n++ }
    END { printf "shimmer over %d frames: whole frame %.2f, top half %.2f (levels of 255)\n",
                 n, 255 * whole / n, 255 * top / n }'
