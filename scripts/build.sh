#!/usr/bin/env bash
# Configures and builds into ./build. Extra arguments go to ninja (targets).
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Worktrees and clean clones in other folders share cache hits.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1
# Precompiled headers are cached too (they are included with -include).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
jobs="${VX3_JOBS:-$(nproc)}"

cmake -S . -B build -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="${VX3_PREFIX:-$HOME/.local}" \
    -DVX3_BUILD_TESTS="${VX3_BUILD_TESTS:-ON}"
ninja -C build -j "$jobs" "$@"
