#!/bin/bash
# Frame rate of the show (water type 2, 1024x768, Mesa's software renderer
# under Xvfb) against glmark2's "refract" scene, run alternately in one go on
# one X server: glmark2, show, glmark2, show, ..., glmark2.  Prints each run
# and the ratio of the show's mean to glmark2's mean.  With PASSES=1 it also
# prints the show's per-pass breakdown (water type 2, culling on and off).
#
#   scripts/bench-vs-glmark2.sh [build dir (default build)] [rounds (default 2)]
set -euo pipefail

build=${1:-build}
rounds=${2:-2}
bench=$build/bench/velmora_show_benchmark
if [ ! -x "$bench" ]; then
    echo "no $bench: build the target velmora_show_benchmark first" >&2
    exit 1
fi
command -v glmark2 >/dev/null || { echo "glmark2 is not installed (glmark2-x11)" >&2; exit 1; }

if [ -z "${VELMORA_BENCH_IN_X:-}" ]; then
    export VELMORA_BENCH_IN_X=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

export LIBGL_ALWAYS_SOFTWARE=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache

# glmark2 prints whole frames per second; its frame time has decimals.
glmark() {
    glmark2 --fullscreen -b refract:duration=10 2>&1 |
        sed -n 's/.*\[refract\].*FrameTime: \([0-9.]*\) ms.*/\1/p' | head -n 1 |
        awk '{ printf "%.2f", 1000 / $1 }'
}

show() {
    "$bench" --benchmark_filter='BM_ShowFrames/2/' --benchmark_format=json 2>/dev/null |
        python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print("%.2f %.2f %.2f %.0f" % (b["fps"], b["draw_pass_cpu_ms"], b["process_cpu_ms"], b["peak_rss_mb"]))'
}

g_all=()
s_all=()
for ((r = 1; r <= rounds; ++r)); do
    g=$(glmark)
    echo "glmark2 refract: ${g} fps"
    g_all+=("$g")
    read -r fps drawcpu proccpu rss < <(show)
    echo "show (water 2): ${fps} fps, draw pass ${drawcpu} ms main-thread CPU," \
         "${proccpu} ms CPU of all threads per frame, peak RSS ${rss} MB"
    s_all+=("$fps")
done
g=$(glmark)
echo "glmark2 refract: ${g} fps"
g_all+=("$g")

python3 - "${#g_all[@]}" "${g_all[@]}" "${s_all[@]}" <<'PY'
import sys
n = int(sys.argv[1])
g = [float(x) for x in sys.argv[2:2 + n]]
s = [float(x) for x in sys.argv[2 + n:]]
gm, sm = sum(g) / len(g), sum(s) / len(s)
print("glmark2 refract mean %.2f fps, show mean %.2f fps, ratio %.2fx" % (gm, sm, sm / gm))
PY

if [ "${PASSES:-0}" = 1 ]; then
    "$bench" --benchmark_filter='BM_ShowPasses' 2>/dev/null
fi
