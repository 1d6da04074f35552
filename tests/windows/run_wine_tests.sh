#!/usr/bin/env bash
# Builds the Windows program and its tests with mingw-w64 (build-win/) and runs
# them under Wine on Xvfb: the unit tests, a short show through Wine's
# Direct3D 8 with its log checked, the settings dialog, and frames of the same
# fixed-clock flight from the Linux and the Windows build compared.
#
# Usage: tests/windows/run_wine_tests.sh [LINUX_BUILD]   (default build-asan)
# The Linux build supplies the generated content and the Linux program.
set -euo pipefail
cd "$(dirname "$0")/../.."
HOST_BUILD=${1:-build-asan}
WIN_BUILD=${VELMORA_WIN_BUILD:-build-win}
started=$(date +%s)

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake --build "$HOST_BUILD" -j 2 --target velmora_assets_files velmora_scene_files velmora
cmake -S . -B "$WIN_BUILD" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_HOST_BUILD="$PWD/$HOST_BUILD" "${launcher[@]}" \
  >/dev/null
cmake --build "$WIN_BUILD" -j 2 --target velmora velmora_win_tests
built=$(date +%s)

# Wine runs the 32-bit program on 32-bit host code, which a kernel built without
# 32-bit support cannot start at all ("Exec format error"); there the Windows
# build is checked by building it, and the Wine checks are skipped, loudly.
loader=/lib/ld-linux.so.2
if [ -e "$loader" ] && ! "$loader" --version >/dev/null 2>&1; then
  echo "Windows build: $((built - started)) s; Wine checks SKIPPED: this kernel cannot run" \
    "32-bit x86 programs ($loader does not start)" >&2
  exit 0
fi

export WINEPREFIX="$PWD/$WIN_BUILD/wine-prefix"
export WINEARCH=win32
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
xvfb-run -a -s "-screen 0 1280x1024x24" tests/windows/wine_checks.sh "$HOST_BUILD" "$WIN_BUILD"

echo "Windows build: $((built - started)) s, Wine checks: $(($(date +%s) - built)) s"
