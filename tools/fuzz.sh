#!/usr/bin/env bash
# Fuzzes the program's file readers and the processor with libFuzzer, under AddressSanitizer and
# UndefinedBehaviorSanitizer, in its own clang build (build-fuzz/):
#   tools/fuzz.sh [--seconds N] [--jobs N] [target...]
# Targets (all by default, one after the other): preset_file known_plugin_list dead_plugin_file processor.
# Each runs N seconds (default 600) in N jobs (default 1; more jobs fork that many fuzzing processes).
#
# New inputs go to build-fuzz/fuzz/<target>/corpus/ (the seeds in tests/fuzz/corpus/ stay as they are).
# An input that crashes a target or hangs it (20 s) is kept as build-fuzz/fuzz/<target>/crash-* or
# timeout-*; reproduce it with `build-fuzz/tests/fuzz/tovra_fuzz_<target> FILE`, and once it is fixed copy
# it to tests/fuzz/regressions/<target>/, where ctest replays it in every build.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/sanitizer-env.sh"

seconds=600
jobs=1
targets=()
while (($#)); do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
        *) targets+=("$1"); shift ;;
    esac
done
((${#targets[@]})) || targets=(preset_file known_plugin_list dead_plugin_file processor)

build="${TOVRA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
"$root/tools/install-deps.sh"
install_sanitizer_tools
programs=()
for t in "${targets[@]}"; do programs+=("tovra_fuzz_$t"); done
build_with_clang "$build" -DTOVRA_SANITIZE=address,undefined -DTOVRA_BUILD_FUZZERS=ON -DTOVRA_BUILD_BENCH=OFF \
    -- "${programs[@]}"

summary=()
status=0
for t in "${targets[@]}"; do
    work="$build/fuzz/$t"
    mkdir -p "$work/corpus"
    max_len=16384
    [ "$t" = processor ] && max_len=65536   # room for some seconds of audio
    options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1
             -artifact_prefix="$work/" -max_len="$max_len")
    [ -f "$root/tests/fuzz/$t.dict" ] && options+=(-dict="$root/tests/fuzz/$t.dict")
    ((jobs > 1)) && options+=(-fork="$jobs")

    echo "== fuzzing $t for $seconds s (log: $work/fuzz.log)"
    rm -f "$work"/crash-* "$work"/timeout-* "$work"/leak-* "$work"/oom-*
    seeds=("$root/tests/fuzz/corpus/$t")
    [ -d "$root/tests/fuzz/regressions/$t" ] && seeds+=("$root/tests/fuzz/regressions/$t")
    if ! nice -n 10 "$build/tests/fuzz/tovra_fuzz_$t" "${options[@]}" "$work/corpus" "${seeds[@]}" \
            >"$work/fuzz.log" 2>&1; then
        status=1
    fi

    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/fuzz.log" | tail -1 | grep -o '[0-9]*$' || true)
    [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$work/fuzz.log" | tail -1 | tr -d '#' || true)
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$work/fuzz.log" | tail -1 || true)
    findings=$(find "$work" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
    summary+=("$(printf '%-18s %12s runs  %-22s %s finding(s)' "$t" "${runs:-?}" "${coverage:-cov: ?}" "$findings")")
done

echo
echo "target             executions        coverage (edges, features)"
printf '%s\n' "${summary[@]}"
exit "$status"
