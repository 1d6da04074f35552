#!/usr/bin/env bash
# The display settings' preview under Wine: velmora_preview_host runs
# "velmora.scr /p HWND" in a 152x112 child window, then closes it by destroying
# its settings window and, in a second run, by WM_CLOSE to the show's window.
# Called by wine_checks.sh (inside xvfb-run, WINEPREFIX set).
#
# A frame under Wine's software rendering on a busy machine can take seconds,
# and a close waits for the frame under way: "promptly" is within 10 s.
#
# Usage: tests/windows/preview_check.sh WIN_BUILD OUT
# Prints ok/FAIL lines; the exit status is the number of failures.
set -uo pipefail
WIN_BUILD=$1
OUT=$2
SCR="$PWD/$WIN_BUILD/bin/velmora.scr"
HOST="$PWD/$WIN_BUILD/test-tools/velmora_preview_host.exe"
failures=0
ok() { echo "ok   preview ($mode): $*"; }
fail() { echo "FAIL preview ($mode): $*"; failures=$((failures + 1)); }
value() { sed -n "s/^$1: //p" "$dir/host.out" | tr -d '\r' | head -n1; }

for mode in destroy close; do
  dir="$OUT/preview-$mode"
  rm -rf "$dir"
  mkdir -p "$dir/frames"
  args=(--wait-for frames/frame_000003.png)
  [ "$mode" = close ] && args+=(--close)
  status=0
  (cd "$dir" && timeout 400 wine "$HOST" "$SCR" preview.bmp "${args[@]}" -- --frames-out frames) \
    >"$dir/host.out" 2>"$dir/host.err" || status=$?
  if [ "$status" -ne 0 ] || grep -q '^error:' "$dir/host.out"; then
    fail "the host ended with $status: $(value error)"
    continue
  fi

  [ "$(value show_window)" = 152x112 ] && [ "$(value show_parent)" = preview ] &&
    ok "the show's window is a 152x112 child of the preview area" ||
    fail "the show's window is $(value show_window), parent $(value show_parent)"

  if [ "$mode" = destroy ]; then
    # What the screen shows in the preview area; where it stays one colour
    # (Wine 8 keeps another process's Direct3D child window off screen), the
    # last frame the show drew there.
    frames=("$dir"/frames/frame_*.png)
    last=${frames[-1]}
    if [[ "$(value picture)" == varied* ]]; then
      convert "$dir/preview.bmp" "$OUT/preview.png"
      ok "the preview area shows a picture (preview.png, from the screen)"
    elif [ -f "$last" ] && [ "$(identify -format '%wx%h %k' "$last")" != "152x112 1" ] &&
      [ "$(identify -format '%wx%h' "$last")" = 152x112 ]; then
      cp "$last" "$OUT/preview.png"
      ok "the show drew a 152x112 picture of $(identify -format '%k' "$last") colours" \
        "(preview.png, its last frame; the screen kept the area $(value picture))"
    else
      fail "no picture: screen $(value picture), last frame ${last:-none}"
    fi
    if [ "${#frames[@]}" -ge 2 ] && ! cmp -s "${frames[0]}" "$last"; then
      ok "the picture moves (${#frames[@]} frames, first and last differ)"
    else
      fail "the picture does not move (${#frames[@]} frames)"
    fi
    [ "$(value running_after_input)" = yes ] &&
      ok "mouse, button and key input leave the preview running" ||
      fail "input in the preview ended the show"
  fi

  # The log (under the install path, $OUT) ends with the shutdown's last line.
  tr -d '\r' <"$OUT/Velmora.log" >"$dir/Velmora.log" 2>/dev/null || true
  [[ "$(tail -n 1 "$dir/Velmora.log")" == *"Deleting resources complited" ]] &&
    ok "the log ends with the shutdown" ||
    fail "the log does not end with the shutdown: $(tail -n 1 "$dir/Velmora.log")"

  exit_ms=$(value exit_ms)
  if [ "$(value ended)" != yes ]; then
    fail "still running 20 s after $(value closed_by)"
  elif [ "$(value exit_code)" != 0 ]; then
    fail "exit status $(value exit_code) after $(value closed_by)"
  elif [ "$exit_ms" -gt 10000 ]; then
    fail "ended $exit_ms ms after $(value closed_by)"
  else
    ok "ended with status 0, $exit_ms ms after $(value closed_by)"
  fi
done
exit "$failures"
