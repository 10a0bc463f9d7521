#!/usr/bin/env bash
# Builds the unit tests and the plug-in checks with AddressSanitizer and UndefinedBehaviorSanitizer
# into ./build-sanitize (sharing the compiler cache with ./build) and runs them: any report fails.
# The LV2-in-jalv integration test is left out: a sanitized plug-in cannot load into an unsanitized
# host. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1
# Precompiled headers are cached too (they are included with -include).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

# -O1 with line tables only: the reports name files and lines, and the tree builds in a fraction
# of the time full debug information takes.
cmake -S . -B build-sanitize -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DVX3_SANITIZE=address,undefined \
    -DVX3_BUILD_TESTS=ON
ninja -C build-sanitize -j "${VX3_JOBS:-$(nproc)}" vx3_tests vorlix3-plugincheck

export ASAN_OPTIONS="detect_leaks=${VX3_DETECT_LEAKS:-0}:abort_on_error=1:detect_stack_use_after_return=0:suppressions=$PWD/tests/sanitizers/asan.supp"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/sanitizers/ubsan.supp"
export QT_QPA_PLATFORM=offscreen

cd build-sanitize
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j 2 -E 'Integration' "$@"
else
    ctest --output-on-failure -j 2 -E 'Integration' "$@"
fi
