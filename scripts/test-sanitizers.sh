#!/usr/bin/env bash
# Builds the tests with sanitizers into a tree of their own (sharing the compiler cache with ./build)
# and runs them: any report fails.
#
#   VX3_SANITIZER=address (the default): AddressSanitizer and UndefinedBehaviorSanitizer, into
#     ./build-sanitize, the unit tests and the plug-in checks; memory left unreachable at the end of
#     a process is reported as a leak (VX3_DETECT_LEAKS=0 leaves leaks out). The LV2-in-jalv
#     integration tests are left out: a sanitized plug-in cannot load into an unsanitized host.
#   VX3_SANITIZER=thread: ThreadSanitizer, into ./build-tsan, the unit tests (scripts/test-tsan.sh).
#
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1
# Precompiled headers are cached too (they are included with -include).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

supp="$PWD/tests/sanitizers"
if [ "${VX3_SANITIZER:-address}" = "thread" ]; then
    tree=build-tsan sanitize=thread targets=(vx3_tests) skip='Integration|PluginCheck'
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"
else
    tree=build-sanitize sanitize=address,undefined targets=(vx3_tests vorlix3-plugincheck) skip='Integration'
    export ASAN_OPTIONS="detect_leaks=${VX3_DETECT_LEAKS:-1}:abort_on_error=1:detect_stack_use_after_return=0:suppressions=$supp/asan.supp"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
fi

# -O1 with line tables only: the reports name files and lines, and the tree builds in a fraction
# of the time full debug information takes.
cmake -S . -B "$tree" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DVX3_SANITIZE="$sanitize" \
    -DVX3_BUILD_TESTS=ON
ninja -C "$tree" -j "${VX3_JOBS:-$(nproc)}" "${targets[@]}"

export QT_QPA_PLATFORM=offscreen

cd "$tree"
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j 2 -E "$skip" "$@"
else
    ctest --output-on-failure -j 2 -E "$skip" "$@"
fi
