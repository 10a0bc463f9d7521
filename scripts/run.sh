#!/usr/bin/env bash
# Installs what is missing, builds Vorlix 3, installs the VST3 and LV2 into the user's plug-in folders
# (~/.vst3, ~/.lv2; factory content under ~/.local/share/Vorlix 3) and starts the Standalone app.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
VX3_BUILD_TESTS=OFF scripts/build.sh
cmake --install build

app="build/Vorlix3_artefacts/Release/Standalone/Vorlix 3"
if [ -n "${DISPLAY:-}" ]; then
    exec "$app"
else
    echo "No DISPLAY: starting Vorlix 3 on a virtual screen (xvfb-run)." >&2
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$app"
fi
