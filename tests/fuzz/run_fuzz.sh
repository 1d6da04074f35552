#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers with clang (AddressSanitizer,
# UndefinedBehaviorSanitizer), independently of the main g++ build, and fuzzes
# each for a bounded time.
#
#   tests/fuzz/run_fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS is the time per target (default 30; FUZZ_SECONDS also works).
# Targets: scene registry control wave effect (default: all).  Extra libFuzzer
# options can be given in FUZZ_ARGS (e.g. "-runs=10000000 -jobs=1").
# The build goes to $FUZZ_BUILD (default build-fuzz/ at the repository root);
# each target keeps its corpus in $FUZZ_BUILD/corpus-<target>.
# Exit status: 0 when the runs found nothing, non-zero on a crash, leak or
# build failure; the crashing input is left in $FUZZ_BUILD/artifacts/.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
SECONDS_TO_RUN="${1:-${FUZZ_SECONDS:-30}}"
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(scene registry control wave effect)
fi
BUILD="${FUZZ_BUILD:-$ROOT/build-fuzz}"
CXX="${FUZZ_CXX:-clang++}"

COMMON=(-std=c++20 -g -O1 -fno-omit-frame-pointer -I"$ROOT" -I"$ROOT/platform/include"
        -I"$ROOT/platform/win32")
SANITIZE=(-fsanitize=address,undefined -fno-sanitize-recover=undefined)

SCENE_SOURCES=(
  Engine/GeomEngine/FvfVertexSize.cpp
  Engine/GeomEngine/MaterialRecordDecoder.cpp
  Engine/GeomEngine/MemorySceneSource.cpp
  Engine/GeomEngine/ObjectRecordDecoder.cpp
  Engine/GeomEngine/RecordLayoutCheck.cpp
  Engine/GeomEngine/RecordReader.cpp
  Engine/GeomEngine/SceneFile.cpp
  Engine/GeomEngine/SceneLinks.cpp
  Engine/GeomEngine/SceneRecordLoader.cpp
  Engine/GeomEngine/SceneSource.cpp
  storage/WriteLog.cpp
  platform/win32/LocalTime.cpp
)
SCENE_WRITER_SOURCES=(
  tools/sssfile/ByteWriter.cpp
  tools/sssfile/RecordEncoder.cpp
  tools/sssfile/SceneFileWriter.cpp
  tests/Engine/GeomEngine/TestScene.cpp
  Engine/GeomEngine/FvfVertexSize.cpp
)
REGISTRY_SOURCES=(platform/win32/RegText.cpp platform/win32/RegTree.cpp)
CONTROL_SOURCES=(storage/ControlText.cpp)
WAVE_SOURCES=(sound/WaveResourceReader.cpp platform/dsound/Mmio.cpp platform/dsound/MmioFile.cpp
              platform/win32/Resources.cpp platform/win32/Module.cpp platform/win32/RegTree.cpp
              platform/win32/LastError.cpp)
EFFECT_SOURCES=(
  Engine/Effects/EffectScript.cpp
  Engine/Effects/Pass.cpp
  Engine/Effects/RenderStateNames.cpp
  Engine/Effects/ScriptTokenizer.cpp
  Engine/Effects/ScriptWords.cpp
  Engine/Effects/StageStateNames.cpp
  Engine/Effects/StateNameTable.cpp
  Engine/Effects/Technique.cpp
  Engine/Effects/ValueKeywords.cpp
  Engine/Effects/EffectVariable.cpp
  storage/LogFile.cpp
  storage/ProcessLog.cpp
  storage/WriteLog.cpp
  platform/win32/LocalTime.cpp
  platform/d3dx8/core/ErrorString.cpp
)

build_target() {
  local name="$1" main="$2"
  shift 2
  "$CXX" "${COMMON[@]}" "${SANITIZE[@]}" -fsanitize=fuzzer "$main" "$@" -o "$BUILD/${name}_fuzz"
}

# Seeds: small valid inputs of each format, so the runs start inside the format.
seed_inputs() {
  local dir="$BUILD/corpus-$1"
  mkdir -p "$dir"
  case "$1" in
    scene)
      "$CXX" "${COMMON[@]}" "${SANITIZE[@]}" tests/fuzz/MakeSeedCorpus.cpp \
        "${SCENE_WRITER_SOURCES[@]}" -o "$BUILD/make_seed_corpus"
      "$BUILD/make_seed_corpus" "$dir" ;;
    registry)
      printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop\\S]\n"a"="1: 0.5"\n"b"=dword:00000010\n"c"=hex:01,02\n@="x"\n' \
        > "$dir/seed-regedit4"
      printf '\xef\xbb\xbfREGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n"n"="3: t"\r\n' > "$dir/seed-bom" ;;
    control)
      printf 'CameraSpeed 0.050000\nWaterAmplitude 2.5\r\nEnableControl 1\n' > "$dir/seed-values" ;;
    wave)
      printf 'RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00data\x08\x00\x00\x00\x01\x00\x02\x00\x03\x00\x04\x00' \
        > "$dir/seed-pcm" ;;
    effect)
      for header in Engine/Effects/Scripts/*.h; do
        sed -n '/R"(/,/)"/p' "$header" | sed '1d;$d' > "$dir/seed-$(basename "$header" .h)"
      done ;;
  esac
}

cd "$ROOT"
mkdir -p "$BUILD/artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for target in "${TARGETS[@]}"; do
  echo "Building the $target fuzz target with $CXX in $BUILD"
  extra=()
  case "$target" in
    scene)    build_target scene tests/fuzz/SceneReaderFuzz.cpp "${SCENE_SOURCES[@]}"
              extra=(-dict="$ROOT/tests/fuzz/scene.dict" -max_len=16384) ;;
    registry) build_target registry tests/fuzz/RegistryTextFuzz.cpp "${REGISTRY_SOURCES[@]}"
              extra=(-max_len=4096) ;;
    control)  build_target control tests/fuzz/ControlTextFuzz.cpp "${CONTROL_SOURCES[@]}"
              extra=(-max_len=4096) ;;
    wave)     build_target wave tests/fuzz/WaveReaderFuzz.cpp "${WAVE_SOURCES[@]}"
              extra=(-max_len=4096) ;;
    effect)   build_target effect tests/fuzz/EffectScriptFuzz.cpp "${EFFECT_SOURCES[@]}"
              extra=(-max_len=8192) ;;
    *) echo "unknown fuzz target $target" >&2; exit 2 ;;
  esac
  seed_inputs "$target"
  echo "Fuzzing the $target reader for ${SECONDS_TO_RUN} s"
  # shellcheck disable=SC2086
  "$BUILD/${target}_fuzz" "$BUILD/corpus-$target" "${extra[@]}" \
    -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$BUILD/artifacts/$target-" -print_final_stats=1 ${FUZZ_ARGS:-}
done
