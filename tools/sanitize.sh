#!/usr/bin/env bash
# The test suite under the sanitizers, each in its own clang build beside the normal one:
#   tools/sanitize.sh address   AddressSanitizer + UndefinedBehaviorSanitizer (and LeakSanitizer) over
#                               the whole suite, in build-asan/
#   tools/sanitize.sh thread    ThreadSanitizer over the tests of the hand-overs between threads
#                               (tracker, MIDI output, hosted instrument, reverb parameters), in build-tsan/
# Extra arguments go to ctest (for example -R to choose tests). A finding fails its test; the report is in
# the test's output (ctest --output-on-failure prints it).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode="${1:-}"
shift || true
source "$root/tools/sanitizer-env.sh"

# The tests where threads hand objects over: every name with "HandOver" (MIDI port, reverb, hosted
# instrument, ...), the tracker's readers (processor, editor timer), state saved while audio runs, and the
# hosted instrument's loading, and a quit asked for from a signal's thread while a scan runs.
handover_tests='HandOver|TrackerReaders|ReadingsFromAnotherThread|WhilePreparationsReplace|WhileAudioRuns'
handover_tests+='|ExternalSynthLoad\.|ProcessorHosting\.|ScanQuitRequest'

case "$mode" in
    address)
        build="${TOVRA_ASAN_BUILD_DIR:-$root/build-asan}"
        sanitizers=address,undefined
        ctest_args=("$@")
        ;;
    thread)
        build="${TOVRA_TSAN_BUILD_DIR:-$root/build-tsan}"
        sanitizers=thread
        ctest_args=(-R "$handover_tests" "$@")
        ;;
    *) echo "usage: $0 address|thread [ctest arguments...]" >&2; exit 2 ;;
esac

"$root/tools/install-deps.sh"
install_sanitizer_tools
build_with_clang "$build" -DTOVRA_SANITIZE="$sanitizers" -DTOVRA_BUILD_BENCH=OFF
exec "$root/tools/run-tests.sh" "$build" "${ctest_args[@]}"
