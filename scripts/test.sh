#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   scripts/test.sh                      plain build in build/
#   scripts/test.sh --sanitize=address   ASan + UBSan build in build-asan/
#   scripts/test.sh --sanitize=thread    TSan build in build-tsan/
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
cmake_args=()
case "${1:-}" in
    "") ;;
    --sanitize=address) build_dir=build-asan; cmake_args=(-DTESSERA_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug) ;;
    --sanitize=thread) build_dir=build-tsan; cmake_args=(-DTESSERA_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug) ;;
    *) echo "usage: scripts/test.sh [--sanitize=address|thread]" >&2; exit 2 ;;
esac

scripts/setup.sh "$build_dir" "${cmake_args[@]}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
# Each test's time limit is TESSERA_TEST_TIMEOUT (cmake/TesseraTargets.cmake, 300 s).
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
if [[ "$build_dir" == build-asan ]]; then scripts/fuzz.sh --seconds 20; fi
