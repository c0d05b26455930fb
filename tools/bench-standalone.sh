#!/usr/bin/env bash
# Runs the standalone program's benchmark (start-up time, idle load on JACK, and the editor's cost beside
# the same program without editor content) with a virtual X display and a dummy JACK server when none is
# there. Extra arguments go to the benchmark (for example --benchmark_filter=EditorCost).
set -euo pipefail
build="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}"
shift || true
bench="$build/bench/standalone/tovra_standalone_bench"

cleanup() { [ -n "${jack_pid:-}" ] && kill "$jack_pid" 2>/dev/null || true; }
trap cleanup EXIT

export JACK_NO_AUDIO_RESERVATION=1
if ! jack_lsp >/dev/null 2>&1; then
    jackd --no-realtime -d dummy -r 44100 -p 128 >"$build/jackd-bench.log" 2>&1 &
    jack_pid=$!
    for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
fi

if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" "$@"
else
    "$bench" "$@"
fi
