# Sourced by tools/sanitize.sh and tools/fuzz.sh: the clang they build with and the sanitizers' run-time
# settings. Only findings in third-party code are suppressed, each with its reason, in tools/sanitizers/.

sanitizer_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
suppressions="$sanitizer_root/tools/sanitizers"

# clang-14 with its sanitizer and libFuzzer run-times, and llvm-symbolizer for readable stacks.
install_sanitizer_tools() {
    local packages=(clang-14 libclang-rt-14-dev llvm-14)
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        local sudo_cmd=""
        [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
        echo "Installing: ${missing[*]}"
        $sudo_cmd apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# Configures and builds a clang build in $1 with the given extra CMake arguments, building the targets
# named after "--" (all when none).
build_with_clang() {
    local build="$1"; shift
    local cmake_args=() targets=()
    while (($#)) && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    targets=("$@")

    export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$sanitizer_root" CCACHE_NOHASHDIR=1
    CC=clang-14 CXX=clang++-14 cmake -S "$sanitizer_root" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        "${cmake_args[@]}"
    local target_args=()
    for t in "${targets[@]}"; do target_args+=(--target "$t"); done
    cmake --build "$build" --parallel "${TOVRA_BUILD_JOBS:-$(nproc)}" "${target_args[@]}"
}

export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$suppressions/ubsan.supp:print_stacktrace=1:halt_on_error=1:print_suppressions=0"
export TSAN_OPTIONS="suppressions=$suppressions/tsan.supp:second_deadlock_stack=1:print_suppressions=0"
