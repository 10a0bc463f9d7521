#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (unit tests, plug-in checks of the
# built VST3 and LV2, the LV2 in jalv), then the unit tests and plug-in checks again built with
# AddressSanitizer and UndefinedBehaviorSanitizer (VX3_SANITIZERS=0 skips them). GUI tests run on a
# virtual screen.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

export QT_QPA_PLATFORM=offscreen
(
    cd build
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j 2 "$@"
    else
        ctest --output-on-failure -j 2 "$@"
    fi
)

if [ "${VX3_SANITIZERS:-1}" != "0" ]; then
    scripts/test-sanitizers.sh "$@"
fi
