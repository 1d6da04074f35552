#!/bin/bash
# Start to first presented frames of the program (water type 2, 1024x768
# window on Xvfb, Mesa's software renderer), cold and warm. A probe preloaded
# into the program prints the real time from just before the start to the
# return of each Present, with the peak resident memory so far: the first is
# the loading picture, the second the show's first frame; then it ends the
# process.
# "Cold": empty program and shader caches; "warm": the caches the cold run
# filled (the files themselves are in the page cache either way).
# SCREEN=WxH runs it on a larger screen: the window then no longer covers the
# screen and is an ordinary window instead of a full-screen one.
#
#   scripts/startup-time.sh [build dir (default build)] [warm runs (default 5)]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
program=$build/bin/velmora
probe=$build/bench/velmora_first_frame_probe.so
for f in "$program" "$probe"; do
    [ -e "$f" ] || { echo "no $f: build velmora and velmora_first_frame_probe first" >&2; exit 1; }
done

if [ -z "${VELMORA_BENCH_IN_X:-}" ]; then
    export VELMORA_BENCH_IN_X=1
    exec xvfb-run -a -s "-screen 0 ${SCREEN:-1024x768}x24" "$0" "$@"
fi

export LIBGL_ALWAYS_SOFTWARE=1 VELMORA_DIALOG_ANSWER=200
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache
# Its own one-instance lock, so that another run on the machine does not stop it.
export XDG_RUNTIME_DIR=$work/run
mkdir -m 0700 "$XDG_RUNTIME_DIR"

once() {
    VELMORA_PROBE_T0=$(date +%s%N) VELMORA_PROBE_FRAMES=2 LD_PRELOAD=$probe \
        "$program" --window 1024x768 --water-type 2 --frames 2 2>&1 |
        sed -n 's/^first-frame-probe: frame [0-9]* \([0-9.]*\) s \([0-9]*\) KB$/\1 \2/p' |
        paste -s -d ' '
}

report() {
    echo "$1: loading picture ${2} s, first show frame ${4} s, peak RSS $(($5 / 1024)) MB"
}

report cold $(once)
warm=()
for ((i = 1; i <= runs; ++i)); do
    read -r picture pkb s kb < <(once)
    report warm "$picture" "$pkb" "$s" "$kb"
    warm+=("$s")
done
printf '%s\n' "${warm[@]}" | sort -n |
    awk '{ v[NR] = $1 } END { printf "warm, first show frame: median %.3f s (min %.3f, max %.3f)\n", v[int((NR + 1) / 2)], v[1], v[NR] }'
