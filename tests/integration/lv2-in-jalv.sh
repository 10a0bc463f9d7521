#!/usr/bin/env bash
# Runs the built LV2 in jalv under JACK's dummy driver, with jack_transport as the timebase master
# at 120 bpm, and records what it plays with jack_midi_dump: the loop's notes must come out, at the
# loop's times. LV2 hosts send the transport's position only when it changes, and jalv sends the bar
# and the beat within it rather than the absolute beat.
#
#   lv2-in-jalv.sh <LV2 bundle> <factory preset folder> <plug-in URI>
set -euo pipefail

bundle="$1"; presets="$2"; uri="$3"
for tool in jackd jalv jack_transport jack_midi_dump jack_connect jack_lsp jack_wait; do
    command -v "$tool" > /dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done

source "$(dirname "$0")/jalv-host.sh"
private_plugin_folders "$work" "$presets" "$bundle"
start_jack "$work" vx3-jalv-test

mkfifo "$work/jalv.in" "$work/transport.in"
sleep 1000 > "$work/jalv.in" & pids+=($!)
sleep 1000 > "$work/transport.in" & pids+=($!)

jalv -n vx3 "$uri" < "$work/jalv.in" > "$work/jalv.log" 2>&1 &
pids+=($!)
jack_midi_dump -a dump > "$work/dump.txt" 2> "$work/dump.log" &
pids+=($!)

for _ in $(seq 100); do
    jack_lsp 2> /dev/null | grep -q '^vx3:' && jack_lsp 2> /dev/null | grep -q '^dump:' && break
    sleep 0.1
done

out="$(jack_lsp -t 2> /dev/null | grep -B1 midi | grep '^vx3:' | grep -i 'out' | head -1 || true)"
in="$(jack_lsp 2> /dev/null | grep '^dump:' | head -1 || true)"
[ -n "$out" ] && [ -n "$in" ] || { echo "ports not found:"; jack_lsp -t; cat "$work/jalv.log"; exit 1; }
jack_connect "$out" "$in"

# The transport: timebase master at 120 bpm in 4/4, located to 0 and rolling.
jack_transport < "$work/transport.in" > "$work/transport.log" 2>&1 &
pids+=($!)
exec 3> "$work/transport.in"
printf 'tempo 120\nmaster\nlocate 0\nplay\n' >&3
sleep 6
printf 'stop\n' >&3
sleep 0.5

ons="$(grep -c 'note on' "$work/dump.txt" || true)"
echo "note-ons recorded: $ons"
if [ "${ons:-0}" -lt 8 ]; then
    echo "the loop did not play"; echo "--- dump"; head -20 "$work/dump.txt"; echo "--- jalv"; tail -20 "$work/jalv.log"
    exit 1
fi

# "Init" plays an eighth note every 12000 frames at 120 bpm and 48 kHz. Most intervals are exactly
# that; where the dummy driver skips cycles on a busy machine, the transport and the loop skip with it
# (a note may be skipped with them), so three in four must be exact.
grep 'note on' "$work/dump.txt" | awk -F: '
    NR > 1 { d = $1 - previous; n++; if (d >= 11999 && d <= 12001) exact++; if (d < 100) bad++ }
    { previous = $1 }
    END {
        printf "intervals: %d, exactly an eighth: %d, doubled notes: %d\n", n, exact, bad
        exit (bad > 0 || exact * 4 < n * 3) ? 1 : 0
    }' || { echo "notes off the loop's times:"; grep 'note on' "$work/dump.txt" | head -30; exit 1; }
