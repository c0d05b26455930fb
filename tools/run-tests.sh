#!/usr/bin/env bash
# Runs the whole test suite through ctest; arguments after the build folder go to ctest. Tests may need a
# display and an audio server, and CI has neither: a virtual X display and a JACK server on the dummy
# driver are started here when missing.
set -euo pipefail
build="$1"
shift

cleanup() { [ -n "${jack_pid:-}" ] && kill "$jack_pid" 2>/dev/null || true; }
trap cleanup EXIT

export JACK_NO_AUDIO_RESERVATION=1
if command -v jackd >/dev/null && ! jack_lsp >/dev/null 2>&1; then
    jackd --no-realtime -d dummy -r 44100 -p 128 >"$build/jackd.log" 2>&1 &
    jack_pid=$!
    for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
fi

ctest_cmd=(ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 "$@")

if [ -z "${DISPLAY:-}" ]; then
    # No window manager runs there, so the atoms it would create are made first (and -noreset keeps them
    # between test processes): JUCE windows need them.
    prime="$build/standalone/x11/tovra-prime-x11-atoms"
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        bash -c 'if [ -x "$0" ]; then "$0"; fi; exec "$@"' "$prime" "${ctest_cmd[@]}"
else
    "${ctest_cmd[@]}"
fi
