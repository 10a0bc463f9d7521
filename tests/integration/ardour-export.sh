#!/usr/bin/env bash
# Ardour 7 headless: a session with Vorlix 3 in one format feeding MDA Piano, built by ardour7-lua and
# rendered by ardour7-export. The factory "Init" plays its loop from the session's start, so the
# export holds the piano playing it: it must not be silent. (Ardour loads a session whose plug-in it
# cannot find with that plug-in left out, without a word: only the sound tells.)
#
#   ardour-export.sh <VST3|LV2> <VST3 bundle> <LV2 bundle> <factory preset folder> <LV2 URI>
set -euo pipefail

format="$1"; vst3="$2"; lv2="$3"; presets="$4"; uri="$5"
for tool in ardour7-lua ardour7-export sox gdb python3; do
    command -v "$tool" > /dev/null || { echo "harness: missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done

source "$(dirname "$0")/ardour-host.sh"
ardour_private_folders "$presets" "$vst3" "$lv2"

id="Vorlix 3"
[ "$format" = LV2 ] && id="$uri"
ardour_build_session "$work/session" vx3 "$format" "$id" 4 keep
ardour_export "$work/session" vx3 "$work/export.wav"

peak="$(ardour_peak "$work/export.wav")"
echo "$format: peak level of the export $peak"
awk -v peak="$peak" 'BEGIN { exit (peak > 0.05) ? 0 : 1 }' \
    || ardour_fail "plug-in: the export is silent: Vorlix 3 ($format) played nothing into MDA Piano"
