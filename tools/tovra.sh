#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   tools/tovra.sh run    install what is missing, build, start the standalone program
#   tools/tovra.sh test   install what is missing, build, run the whole test suite
#   tools/tovra.sh build  install what is missing and build only
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${TOVRA_BUILD_DIR:-$root/build}"
mode="${1:-}"

case "$mode" in
    run|test|build) ;;
    *) echo "usage: $0 run|test|build" >&2; exit 2 ;;
esac

"$root/tools/install-deps.sh"

# ccache: juce_Time.cpp uses __DATE__/__TIME__; the base dir lets another clone path hit the cache.
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

cmake -S "$root" -B "$build" -G Ninja \
      -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build" --parallel "$(nproc)"

case "$mode" in
    build) ;;
    run)  exec "$root/tools/start-standalone.sh" "$build" ;;
    test) exec "$root/tools/run-tests.sh" "$build" ;;
esac
