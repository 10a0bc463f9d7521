#!/usr/bin/env bash
# Starts the built Standalone app on a virtual screen and takes a real screenshot of it.
#   scripts/screenshot-standalone.sh [OUTPUT.png]      (default: build/standalone.png)
# VX3_WINDOW_SIZE=150 starts it with that window size in its settings; VX3_SCREEN=1920x1440x24 sets
# the virtual screen (default 1280x1024x24).
# The app runs with private settings and data folders; run from the build tree it finds the
# build's own factory content, so the picture depends on nothing installed or saved on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."

output="${1:-build/standalone.png}"
app="build/Vorlix3_artefacts/Release/Standalone/Vorlix 3"
[ -x "$app" ] || { echo "build the Standalone app first: scripts/build.sh Vorlix3_Standalone" >&2; exit 1; }
factory="build/share/Vorlix 3/Presets"
[ -f "$factory/Init.vx3pre" ] || { echo "no factory presets in $factory: build them first (scripts/build.sh vx3_factory_content)" >&2; exit 1; }

work="$(mktemp -d)"
app_pid=""
xvfb_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home" "$work/config" "$work/data"
if [ -n "${VX3_WINDOW_SIZE:-}" ]; then
    mkdir -p "$work/config/Vorlix 3"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="windowSize" val="%s"/>\n</PROPERTIES>\n' \
        "$VX3_WINDOW_SIZE" > "$work/config/Vorlix 3/Vorlix 3.settings"
fi

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done

Xvfb ":$display" -screen 0 "${VX3_SCREEN:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

DISPLAY=":$display" HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    "$app" >"$work/app.log" 2>&1 &
app_pid=$!

# Give the window time to open and paint.
sleep "${VX3_SCREENSHOT_WAIT:-4}"
kill -0 "$app_pid" 2>/dev/null || { echo "the app exited:" >&2; cat "$work/app.log" >&2; exit 1; }

mkdir -p "$(dirname "$output")"
DISPLAY=":$display" import -window root "$work/screen.png"
# The screen is black around the window: keep the window only.
convert "$work/screen.png" -trim +repage "$output"
echo "$output"
