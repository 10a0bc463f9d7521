#!/usr/bin/env bash
# Ardour 7 headless: a project with the VST3 feeding MDA Piano, saved after Generate (pressed through
# Ardour's Lua, the loop made and in the saved state), is reopened and rendered by ardour7-export over
# and over: every render must be the same audio and not silent. Ardour starts each export from a
# pre-roll whose length varies between reopenings, so the blocks fall at other samples: the plug-in's
# notes must not move with them. MDA Piano ends voices that have died away at the end of a block, so
# where the blocks fall changes its faintest output (below -70 dBFS, unshifted): that much is its own
# and counted apart; anything more, or any shift, fails.
#
#   ardour-reopen.sh <VST3 bundle> <LV2 bundle> <factory preset folder> <reopenings>
set -euo pipefail

vst3="$1"; lv2="$2"; presets="$3"; reopenings="${4:-5}"
for tool in ardour7-lua ardour7-export sox gdb python3; do
    command -v "$tool" > /dev/null || { echo "harness: missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done

source "$(dirname "$0")/ardour-host.sh"
ardour_private_folders "$presets" "$vst3" "$lv2"

ardour_build_session "$work/session" vx3 VST3 "Vorlix 3" 4 generate
init_loop="$(sed -n 's/.*midiClip="\([^"]*\)".*/\1/p' "$presets/Init.vx3pre" | head -1)"
[ -n "$session_loop" ] && [ "$session_loop" != "$init_loop" ] \
    || ardour_fail "plug-in: the saved session holds no generated loop (it holds \"$session_loop\")"
echo "saved loop: $session_loop"

identical=0 faint=0 different=0
for run in $(seq "$reopenings"); do
    ardour_export "$work/session" vx3 "$work/export-$run.wav"
    peak="$(ardour_peak "$work/export-$run.wav")"
    awk -v peak="$peak" 'BEGIN { exit (peak > 0.05) ? 0 : 1 }' \
        || ardour_fail "plug-in: reopening $run rendered silence (peak level $peak)"
    [ "$run" -eq 1 ] && continue

    verdict=0
    python3 "$tools/ardour-tools.py" compare "$work/export-1.wav" "$work/export-$run.wav" > "$work/compare.txt" || verdict=$?
    case "$verdict" in
        0) identical=$((identical + 1)) ;;
        2) faint=$((faint + 1)); echo "reopening $run: MDA Piano's block ends only: $(cat "$work/compare.txt")" ;;
        *) different=$((different + 1)); echo "plug-in: reopening $run does not render what reopening 1 did: $(cat "$work/compare.txt")" ;;
    esac
done

echo "reopenings compared with the first: $((reopenings - 1)); bit for bit the same: $identical;" \
     "apart only where MDA Piano ends a silent voice: $faint; different: $different"
[ "$different" -eq 0 ]
