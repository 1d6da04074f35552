#!/usr/bin/env bash
# The Wine half of run_wine_tests.sh (runs inside xvfb-run with WINEPREFIX set).
set -euo pipefail
HOST_BUILD=$1
WIN_BUILD=$2
ROOT="$PWD"
OUT="$PWD/$WIN_BUILD/wine-out"
rm -rf "$OUT"
mkdir -p "$OUT"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

wineboot -i >/dev/null 2>&1 || true
wineserver -w

# ---- Unit tests --------------------------------------------------------------
for exe in "$WIN_BUILD"/tests/*.exe; do
  if ! (cd "$OUT" && timeout 300 wine "$ROOT/$exe" --gtest_brief=1 >"$OUT/$(basename "$exe").log" 2>&1); then
    cat "$OUT/$(basename "$exe").log"
    fail "$(basename "$exe")"
  else
    echo "ok   $(basename "$exe"): $(grep -m1 'PASSED' "$OUT/$(basename "$exe").log" || true)"
  fi
done

# ---- Settings for the runs: the flight, both water effects ------------------
KEY='HKCU\Control Panel\Desktop\ScreenSaver.Velmora 3D Screensaver'
wine reg add "$KEY" /v WaterType /t REG_SZ /d "2: 2" /f >/dev/null
wine reg add "$KEY" /v UseStationaryCameras /t REG_SZ /d "2: 0" /f >/dev/null
wine reg add "$KEY" /v RandomView /t REG_SZ /d "2: 0" /f >/dev/null
wine reg add 'HKLM\Software\Quarnex\Velmora 3D Screensaver' /v InstallPath /t REG_SZ \
  /d "$(winepath -w "$OUT")" /f >/dev/null

# ---- The show through Wine's Direct3D 8 --------------------------------------
SCR="$PWD/$WIN_BUILD/bin/velmora.scr"
status=0
(cd "$OUT" && timeout 900 wine "$SCR" /s --window 640x480 --frames 60 --fixed-step 40 --screenshot show.png) \
  >"$OUT/show.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "velmora.scr /s exited with $status"
[ -s "$OUT/show.png" ] || fail "no screenshot from velmora.scr /s"
LOG="$OUT/Velmora.log"
if [ ! -s "$LOG" ]; then
  fail "no log at $LOG"
else
  # Lines without their "HH:MM:SS - " time prefix.
  tr -d '\r' <"$LOG" | sed 's/^[0-9][0-9]:[0-9][0-9]:[0-9][0-9] - //' >"$OUT/log.txt"
  expected=(
    "Velmora 3D Screensaver 1.1 (Jul 30 2003 15:48:22)"
    "Adapter description: " "Reading m_Settings" "Using device: HAL "
    "Deleting resources..." "Delete m_pLensFlares" "Delete m_pWaterParticles1"
    "Delete m_pWaterParticles2" "Delete m_pPond" "Delete m_pPond2" "Releasing DirectSound"
    "Delete m_pMainScene1" "Delete m_pMainScene2" "Deleting resources complited")
  line=0
  for text in "${expected[@]}"; do
    found=$(tail -n +"$((line + 1))" "$OUT/log.txt" | grep -n -F -m1 -- "$text" | cut -d: -f1 || true)
    if [ -z "$found" ]; then
      fail "log line \"$text\" missing or out of order"
    else
      line=$((line + found))
    fi
  done
  [ "$(tail -n 1 "$OUT/log.txt")" = "Deleting resources complited" ] || fail "log does not end with the shutdown"
  if grep -q "Distance Factor:" "$OUT/log.txt"; then
    echo "ok   sound: Wine's DirectSound played"
  elif grep -qi "DirectSound" "$OUT/log.txt"; then
    echo "ok   sound: no audio device, the show ran silently ($(grep -i -m1 'DirectSound' "$OUT/log.txt"))"
  else
    fail "no sound line in the log"
  fi
fi

# ---- Sound through Wine's DirectSound -----------------------------------------
# The machine has no sound card, so the run above took the silent path.  Here
# ALSA's default device is its file plugin over the null device: Wine's
# DirectSound finds a device, and what it mixes from the show's sounds lands in
# a file that must not be silence.
SOUND_HOME="$OUT/sound-home"
mkdir -p "$SOUND_HOME"
printf 'pcm.!default {\n  type file\n  slave.pcm "null"\n  file "%s"\n  format "raw"\n}\n' \
  "$SOUND_HOME/played.raw" >"$SOUND_HOME/.asoundrc"
mkdir -p "$OUT/sound"
status=0
(cd "$OUT/sound" && HOME="$SOUND_HOME" timeout 600 wine "$SCR" /s --window 320x240 --frames 30 \
  --fixed-step 40) >"$OUT/sound.out" 2>&1 || status=$?
wineserver -w
[ "$status" -eq 0 ] || fail "velmora.scr /s with a sound device exited with $status"
if tr -d '\r' <"$LOG" | grep -q "Distance Factor:" && [ -s "$SOUND_HOME/played.raw" ]; then
  # Silence is zero bytes whatever sample format Wine chose (it picks 32-bit
  # float here): count the bytes that are not zero in the first 4 MB.
  share=$(head -c 4000000 "$SOUND_HOME/played.raw" | od -An -v -tu1 -w1 |
    awk '{ n++; if ($1 != 0) z++ } END { printf "%.0f", n ? 100 * z / n : 0 }')
  if [ "$share" -gt 20 ]; then
    echo "ok   sound: Wine's DirectSound played the show ($share % of the output bytes non-zero)"
  else
    fail "Wine's DirectSound output is silent ($share % of the bytes non-zero)"
  fi
else
  fail "Wine's DirectSound did not start with a sound device ($(grep -i -m1 'DirectSound' "$LOG" || true))"
fi

# ---- The settings dialog opens and closes -------------------------------------
(cd "$OUT" && wine "$SCR" /c) >"$OUT/config.out" 2>&1 &
config=$!
shown=""
for _ in $(seq 1 40); do
  shown=$(xdotool search --name "^Velmora 3D Screensaver$" 2>/dev/null | head -n1 || true)
  [ -n "$shown" ] && break
  sleep 0.5
done
if [ -z "$shown" ]; then
  fail "velmora.scr /c showed no dialog"
  kill "$config" 2>/dev/null || true
else
  # No window manager runs on Xvfb: focus the dialog directly. The window can
  # be found before the dialog takes keys, so the Escape is sent again every
  # two seconds until the program ends.
  for i in $(seq 0 19); do
    kill -0 "$config" 2>/dev/null || break
    if [ $((i % 4)) -eq 0 ]; then
      xdotool windowfocus --sync "$shown" key Escape 2>/dev/null || true
    fi
    sleep 0.5
  done
  if kill -0 "$config" 2>/dev/null; then
    fail "velmora.scr /c did not close"
    kill "$config" 2>/dev/null || true
  else
    echo "ok   velmora.scr /c opened its dialog and closed"
  fi
fi

# ---- The display settings' preview (/p HWND) ---------------------------------
tests/windows/preview_check.sh "$WIN_BUILD" "$OUT" || failures=$((failures + $?))

# ---- Two implementations, one picture -----------------------------------------
# The same fixed-clock run of the flight on the Linux build (our Direct3D 8
# over OpenGL) and on Wine's Direct3D 8, both drawing at the window's size with
# the reflection sized by the same desktop; frames compared by the mean
# absolute difference of each channel (0-255).  Two runs of one build give the
# same frames, so what remains is the two implementations: rasterisation and
# filtering rules at the edges of thin detail (grass, reeds, the fall).
FRAMES=(25 50 75)
TOLERANCE=${VELMORA_FRAME_TOLERANCE:-1}
LINUX_HOME="$OUT/linux-home"
mkdir -p "$LINUX_HOME/config/velmora" "$LINUX_HOME/state" "$LINUX_HOME/run"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop\\ScreenSaver.Velmora 3D Screensaver]\r\n"WaterType"="2: 2"\r\n"UseStationaryCameras"="2: 0"\r\n"RandomView"="2: 0"\r\n' \
  >"$LINUX_HOME/config/velmora/HKEY_CURRENT_USER.reg"
mkdir -p "$OUT/linux-frames" "$OUT/wine-frames"
(cd "$OUT" && XDG_CONFIG_HOME="$LINUX_HOME/config" XDG_STATE_HOME="$LINUX_HOME/state" \
  XDG_RUNTIME_DIR="$LINUX_HOME/run" VELMORA_DIALOG_ANSWER=200 \
  ASAN_OPTIONS=detect_leaks=0 "$ROOT/$HOST_BUILD/bin/velmora" --window 640x480 \
  --frames "${FRAMES[-1]}" --fixed-step 40 --frames-out linux-frames) >"$OUT/linux.out" 2>&1 ||
  fail "the Linux run exited with $?"
(cd "$OUT" && timeout 900 wine "$SCR" /s --window 640x480 --frames "${FRAMES[-1]}" --fixed-step 40 \
  --frames-out wine-frames) >"$OUT/wine.out" 2>&1 || fail "the Wine run exited with $?"
for frame in "${FRAMES[@]}"; do
  name=$(printf 'frame_%06d.png' "$frame")
  if [ ! -f "$OUT/linux-frames/$name" ] || [ ! -f "$OUT/wine-frames/$name" ]; then
    fail "frame $frame missing"
    continue
  fi
  size=$(identify -format '%wx%h' "$OUT/wine-frames/$name")
  linux_size=$(identify -format '%wx%h' "$OUT/linux-frames/$name")
  if [ "$size" != "$linux_size" ]; then
    fail "frame $frame is $linux_size on Linux and $size under Wine"
    continue
  fi
  read -r r g b < <(convert "$OUT/linux-frames/$name" "$OUT/wine-frames/$name" \
    -compose difference -composite -separate -format '%[fx:mean*255] ' info: | xargs)
  verdict=$(awk -v r="$r" -v g="$g" -v b="$b" -v t="$TOLERANCE" \
    'BEGIN { print (r <= t && g <= t && b <= t) ? "ok  " : "FAIL" }')
  printf '%s frame %3d: mean absolute difference R %.2f G %.2f B %.2f (tolerance %s)\n' \
    "$verdict" "$frame" "$r" "$g" "$b" "$TOLERANCE"
  [ "$verdict" = "ok  " ] || failures=$((failures + 1))
done

wineserver -k 2>/dev/null || true
if [ "$failures" -ne 0 ]; then
  echo "$failures Wine check(s) failed; outputs in $OUT"
  exit 1
fi
echo "All Wine checks passed"
