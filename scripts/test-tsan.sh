#!/usr/bin/env bash
# Builds the unit tests with ThreadSanitizer into ./build-tsan (sharing the compiler cache) and runs
# them on a virtual screen: run it before any change to threads. Any report from the project's own
# code fails the run; reports from JUCE's own code are suppressed in tests/sanitizers/tsan.supp,
# each with its reason. Not part of the test command: the tree takes about as long to build as the
# address-sanitizer one. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

cmake -S . -B build-tsan -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DVX3_SANITIZE=thread \
    -DVX3_BUILD_TESTS=ON
ninja -C build-tsan -j "${VX3_JOBS:-$(nproc)}" vx3_tests

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/sanitizers/tsan.supp"
export QT_QPA_PLATFORM=offscreen

# The unit tests only: the plug-in checks load the plug-in into a host, and a sanitized plug-in
# cannot be loaded by an unsanitized host.
cd build-tsan
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j 2 -E 'Integration|PluginCheck' "$@"
else
    ctest --output-on-failure -j 2 -E 'Integration|PluginCheck' "$@"
fi
