#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang-16 (ASan + UBSan) in build-fuzz/ and runs each one
# for a bounded time over its seed corpus and its regression inputs, several targets at once. Target
# <name>_fuzz finds them in fuzz/corpus/<name>/ and fuzz/regression/<name>/.
#   scripts/fuzz.sh [--seconds N] [--jobs N] [--build-only] [target ...]
#     --seconds N   fuzzing time per target (default 20)
#     --jobs N      targets run at once, and build jobs (default: all cores under CI=true, else 4)
#     --build-only  configure and build, run nothing
#     --keep-going  fuzzing goes on after a finding (libFuzzer's fork mode, one job at a time); every
#                   finding is kept and the run still fails at the end
#     --write-corpus  rewrite the seed corpora in fuzz/corpus/ with fuzz_corpus_writer, run nothing
#     target ...    names such as segment_fuzz (default: every fuzz/*_fuzz.cpp)
# Fails when a regression input or a fuzzing run finds something (crash, sanitizer report, an
# unaccepted error, a hang over 10 s, more than 2 GB in all or 512 MB in one allocation). New corpus
# entries and findings are written below build-fuzz/fuzz-work/<target>/, never into fuzz/. Inputs
# of faults not yet mended wait in fuzz/regression-pending/<name>/, which no run uses.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
jobs=4
[[ "${CI:-}" == true ]] && jobs=$(nproc)
build_only=false
write_corpus=false
keep_going=false
targets=()
while (($#)); do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        --build-only) build_only=true; shift ;;
        --write-corpus) write_corpus=true; shift ;;
        --keep-going) keep_going=true; shift ;;
        -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
        -*) echo "unknown option: $1" >&2; exit 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done

# clang 14 of Debian 12 lacks std::source_location; clang 16 and its sanitizer runtimes serve this
# build only.
packages=(clang-16 libclang-rt-16-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    if ! apt-cache show "${missing[@]}" >/dev/null 2>&1; then "${sudo_cmd[@]}" apt-get update; fi
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=build-fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_CXX_COMPILER=clang++-16 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSERA_FUZZ=ON >/dev/null
if $write_corpus; then
    cmake --build "$build" -j "$jobs" --target fuzz_corpus_writer
    ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/fuzz_corpus_writer" fuzz/corpus
    exit 0
fi
if ((${#targets[@]})); then
    cmake --build "$build" -j "$jobs" --target "${targets[@]}"
else
    cmake --build "$build" -j "$jobs" --target fuzz_targets
    for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
$build_only && exit 0

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for symbolizer in /usr/lib/llvm-16/bin/llvm-symbolizer "$(command -v llvm-symbolizer || true)"; do
    [[ -x "$symbolizer" ]] && export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$symbolizer}" && break
done
work="$build/fuzz-work"
mkdir -p "$work"

# One target: its regression inputs once each, then fuzzing from its corpus for `seconds`.
run_target() {
    # Target segment_fuzz keeps its inputs in fuzz/corpus/segment/, fuzz/regression/segment/, ...
    local name="$1" exe="$build/fuzz/$1" dir="$work/$1" inputs="${1%_fuzz}"
    # The corpus grows from run to run; the findings folder holds this run's only.
    rm -rf "$dir/artifacts"
    mkdir -p "$dir/corpus" "$dir/artifacts"
    local log="$dir/log.txt"
    local regression=() seeds=()
    [[ -d fuzz/regression/$inputs ]] && regression=(fuzz/regression/"$inputs"/*)
    [[ -d fuzz/corpus/$inputs ]] && seeds=(fuzz/corpus/"$inputs")
    # A single allocation over 512 MB is a finding as well: no input of a few MB may ask for that much,
    # even when the memory is only reserved and never touched.
    local flags=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -artifact_prefix="$dir/artifacts/")
    if ((${#regression[@]})) && [[ -e "${regression[0]}" ]]; then
        if ! "$exe" "${flags[@]}" "${regression[@]}" >"$dir/regression.txt" 2>&1; then
            echo "FAIL $name: a regression input fails (see $dir/regression.txt)"
            return 1
        fi
    fi
    local mode=()
    $keep_going && mode=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
    local failed=false
    "$exe" "${flags[@]}" "${mode[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        "$dir/corpus" "${seeds[@]}" >"$log" 2>&1 || failed=true
    compgen -G "$dir/artifacts/*" >/dev/null && failed=true
    local done_line execs
    if $keep_going; then
        # Fork mode: the parent's last progress line, which counts the executions of all its jobs.
        done_line=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1 || true)
        execs=$(echo "$done_line" | sed -nE 's/^#([0-9]+):.*/\1/p')
    else
        done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
        execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
    fi
    if $failed; then
        echo "FAIL $name: finding in $dir/artifacts (see $log); ${execs:-?} executions, ${done_line}"
        return 1
    fi
    echo "ok   $name: ${execs:-?} executions, ${done_line}"
}
export -f run_target
export build work seconds keep_going

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} || status=1
exit $status
