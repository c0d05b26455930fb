# Sanitized and fuzzing builds (clang; tools/sanitize.sh and tools/fuzz.sh configure them). The flags go
# on every target, the JUCE copy included, so the instrumentation sees every line that runs. A normal
# build sets neither option and is unchanged.
#
#   TOVRA_SANITIZE        sanitizers for everything, as -fsanitize takes them: "address,undefined", "thread"
#   TOVRA_BUILD_FUZZERS   also build the libFuzzer programs of tests/fuzz (everything else gets the
#                         coverage instrumentation they steer by)

set(TOVRA_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined or thread (clang)")
option(TOVRA_BUILD_FUZZERS "Build the libFuzzer programs in tests/fuzz (clang, with TOVRA_SANITIZE)" OFF)

if(TOVRA_SANITIZE OR TOVRA_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "Sanitized and fuzzing builds need clang (CXX=clang++-14)")
    endif()
    # Frames stay, so every report has a full stack.
    add_compile_options(-fno-omit-frame-pointer -g)
endif()

if(TOVRA_SANITIZE)
    add_compile_options(-fsanitize=${TOVRA_SANITIZE})
    add_link_options(-fsanitize=${TOVRA_SANITIZE})
endif()

if(TOVRA_BUILD_FUZZERS)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A shared library of ours links only when every symbol it needs is resolved. A sanitized library leaves
# the sanitizer's run-time to the program that loads it, so the check is off there.
function(tovra_link_no_undefined target)
    if(NOT TOVRA_SANITIZE AND NOT TOVRA_BUILD_FUZZERS)
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()

# tovra_add_valgrind_test(<name> [TIMEOUT <seconds>] ARGS <valgrind arguments>...): a test that runs
# valgrind, when it is installed. Valgrind cannot run a sanitized program, so in a sanitized build the
# test only reports itself skipped.
function(tovra_add_valgrind_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "ARGS")
    find_program(TOVRA_VALGRIND valgrind)
    if(NOT TOVRA_VALGRIND)
        return()
    endif()
    if(TOVRA_SANITIZE OR TOVRA_BUILD_FUZZERS)
        add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: valgrind cannot run a sanitized program")
        set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped:")
    else()
        add_test(NAME ${name} COMMAND ${TOVRA_VALGRIND} ${arg_ARGS})
        if(arg_TIMEOUT)
            set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
        endif()
    endif()
endfunction()
