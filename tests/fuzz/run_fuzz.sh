#!/usr/bin/env bash
# Builds the scene reader fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer), independently of the main g++ build, writes a
# seed corpus with the scene file writer, and fuzzes for a bounded time.
#
#   tests/fuzz/run_scene_fuzz.sh [SECONDS]     (default 60; FUZZ_SECONDS also works)
#
# The build goes to $FUZZ_BUILD (default build-fuzz/ at the repository root).
# Exit status: 0 when the run found nothing, non-zero on a crash, leak or
# build failure; the crashing input is left in $FUZZ_BUILD/artifacts/.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
SECONDS_TO_RUN="${1:-${FUZZ_SECONDS:-60}}"
BUILD="${FUZZ_BUILD:-$ROOT/build-fuzz}"
CXX="${FUZZ_CXX:-clang++}"

mkdir -p "$BUILD/corpus" "$BUILD/artifacts"

READER_SOURCES=(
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
WRITER_SOURCES=(
  tools/sssfile/ByteWriter.cpp
  tools/sssfile/RecordEncoder.cpp
  tools/sssfile/SceneFileWriter.cpp
  tests/Engine/GeomEngine/TestScene.cpp
  Engine/GeomEngine/FvfVertexSize.cpp
)
COMMON=(-std=c++20 -g -O1 -fno-omit-frame-pointer -I"$ROOT" -I"$ROOT/platform/include")
SANITIZE=(-fsanitize=address,undefined -fno-sanitize-recover=undefined)

cd "$ROOT"
echo "Building the fuzz target with $CXX in $BUILD"
"$CXX" "${COMMON[@]}" "${SANITIZE[@]}" -fsanitize=fuzzer \
  tests/fuzz/SceneReaderFuzz.cpp "${READER_SOURCES[@]}" -o "$BUILD/scene_reader_fuzz"
"$CXX" "${COMMON[@]}" "${SANITIZE[@]}" \
  tests/fuzz/MakeSeedCorpus.cpp "${WRITER_SOURCES[@]}" -o "$BUILD/make_seed_corpus"

"$BUILD/make_seed_corpus" "$BUILD/corpus"

echo "Fuzzing the scene reader for ${SECONDS_TO_RUN} s"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$BUILD/scene_reader_fuzz" "$BUILD/corpus" \
  -dict="$ROOT/tests/fuzz/scene.dict" \
  -max_total_time="$SECONDS_TO_RUN" \
  -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -artifact_prefix="$BUILD/artifacts/" \
  -print_final_stats=1
