#!/usr/bin/env bash
# Soak run: the show for many fixed-step frames in a small window under Xvfb,
# with its resident memory and its heap in use sampled as it goes.
#
#   scripts/soak.sh [FRAMES] [SAMPLE_SECONDS] [OUT_CSV]
#
# Defaults: 100000 frames, a sample every 10 s, build/soak/rss.csv.  The program
# is $VELMORA (default build/bin/velmora).  The CSV has one row per sample:
# seconds since the start and resident memory in kB.  Beside it, heap.csv holds
# the allocator's bytes in use every second, from the sampler preloaded into the
# show (build/bench/velmora_heap_sampler.so, built with the benchmarks; without
# it only resident memory is sampled).  The screen is as small as the window
# (the reflection's size follows the screen), so frames are cheap and the run
# is about leaks, not pixels.
#
# At the end, a line per $SOAK_WINDOW seconds (default 600): the lowest heap in
# use, when the driver's batches are drained, and the highest resident memory.
# A heap whose lowest point keeps rising after the first window is a leak;
# resident memory swings by a few MiB with the driver's batches and code pages.
# Exit status: the show's.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
FRAMES="${1:-100000}"
INTERVAL="${2:-10}"
OUT="${3:-$ROOT/build/soak/rss.csv}"
PROGRAM="${VELMORA:-$ROOT/build/bin/velmora}"
WINDOW="${SOAK_WINDOW:-600}"
WORK="$(dirname "$OUT")"
HEAP="$WORK/heap.csv"

mkdir -p "$WORK/config" "$WORK/state"
export XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state"
export VELMORA_DIALOG_ANSWER="${VELMORA_DIALOG_ANSWER:-200}"

SAMPLER="$ROOT/build/bench/velmora_heap_sampler.so"
rm -f "$HEAP"
if [ ! -e "$SAMPLER" ]; then
  echo "soak: no $SAMPLER (build velmora_heap_sampler), so resident memory only" >&2
  SAMPLER=""
fi

echo "seconds,rss_kb" > "$OUT"
status=0
xvfb-run -a -s "-screen 0 320x240x24" bash -c '
  program="$0"; frames="$1"; interval="$2"; out="$3"; sampler="$4"; heap="$5"
  preload=()
  [ -n "$sampler" ] && preload=(env LD_PRELOAD="$sampler" VELMORA_HEAP_OUT="$heap")
  "${preload[@]}" "$program" --window 320x240 --frames "$frames" --fixed-step 33 &
  pid=$!
  start=$(date +%s)
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk "/^VmRSS:/ {print \$2}" "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(( $(date +%s) - start )),$rss" >> "$out"
    sleep "$interval"
  done
  wait "$pid"
' "$PROGRAM" "$FRAMES" "$INTERVAL" "$OUT" "$SAMPLER" "$HEAP" || status=$?

HEAP_CSV=()
[ -s "$HEAP" ] && HEAP_CSV=("$HEAP")
echo "soak: $(($(wc -l < "$OUT") - 1)) samples in $OUT; first and last:"
sed -n '2p;$p' "$OUT"
# Per window: lowest heap in use and highest resident memory, in MiB.
awk -F, -v window="$WINDOW" '
  FNR == 1 { file++; next }
  {
    w = int($1 / window); last = w > last ? w : last
    if (file == 1) { v = $2 / 1024; if (!(w in rss) || v > rss[w]) rss[w] = v }
    else { v = $2 / 1048576; if (!(w in low) || v < low[w]) low[w] = v }
  }
  END {
    for (w = 0; w <= last; w++)
      printf "soak: minutes %g-%g: lowest heap %s MiB, highest resident %s MiB\n",
        w * window / 60, (w + 1) * window / 60,
        (w in low) ? sprintf("%.1f", low[w]) : "-", (w in rss) ? sprintf("%.1f", rss[w]) : "-"
  }' "$OUT" "${HEAP_CSV[@]}"
exit $status
