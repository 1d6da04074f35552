#!/usr/bin/env bash
# Soak run: the show for many fixed-step frames in a small window under Xvfb,
# with its resident memory sampled as it goes.  Memory that keeps growing after
# the first minute is a leak.
#
#   scripts/soak.sh [FRAMES] [SAMPLE_SECONDS] [OUT_CSV]
#
# Defaults: 100000 frames, a sample every 10 s, build/soak/rss.csv.  The program
# is $VELMORA (default build/bin/velmora).  The CSV has one row per sample:
# seconds since the start and resident memory in kB.  The screen is as small as
# the window (the reflection's size follows the screen), so frames are cheap and
# the run is about leaks, not pixels.  Exit status: the show's.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
FRAMES="${1:-100000}"
INTERVAL="${2:-10}"
OUT="${3:-$ROOT/build/soak/rss.csv}"
PROGRAM="${VELMORA:-$ROOT/build/bin/velmora}"
WORK="$(dirname "$OUT")"

mkdir -p "$WORK/config" "$WORK/state"
export XDG_CONFIG_HOME="$WORK/config" XDG_STATE_HOME="$WORK/state"
export VELMORA_DIALOG_ANSWER="${VELMORA_DIALOG_ANSWER:-200}"

echo "seconds,rss_kb" > "$OUT"
status=0
xvfb-run -a -s "-screen 0 320x240x24" bash -c '
  program="$0"; frames="$1"; interval="$2"; out="$3"
  "$program" --window 320x240 --frames "$frames" --fixed-step 33 &
  pid=$!
  start=$(date +%s)
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk "/^VmRSS:/ {print \$2}" "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(( $(date +%s) - start )),$rss" >> "$out"
    sleep "$interval"
  done
  wait "$pid"
' "$PROGRAM" "$FRAMES" "$INTERVAL" "$OUT" || status=$?
echo "soak: $(($(wc -l < "$OUT") - 1)) samples in $OUT; first and last:"
sed -n '2p;$p' "$OUT"
exit $status
