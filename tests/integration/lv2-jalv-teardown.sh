#!/usr/bin/env bash
# Starts the built LV2 in jalv (under JACK's dummy driver) with a saved state to restore, and ends it
# at once, over and over: a host that restores a project and closes it straight away. Every run must
# end by itself within its time, without a crash. Half the runs restore a whole state (the plug-in's
# state string), half a program (the bundle's preset form); jalv applies both on its own thread
# while the plug-in's message thread runs.
#
#   lv2-jalv-teardown.sh <LV2 bundle> <factory preset folder> <plug-in URI> [runs]
set -euo pipefail

bundle="$1"; presets="$2"; uri="$3"; runs="${4:-20}"
for tool in jackd jalv jack_wait python3 timeout; do
    command -v "$tool" > /dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done

source "$(dirname "$0")/jalv-host.sh"
private_plugin_folders "$work" "$presets" "$bundle"

# Two saved states as jalv keeps them: a folder with state.ttl. The whole state is the "Init"
# preset in the plug-in's own chunk ("VC2!", the text's length, the text, a zero), in the text form
# JUCE's LV2 client keeps it: "size." and then six bits a character, low bits first.
python3 - "$presets/Init.vx3pre" "$uri" "$work" << 'EOF'
import os, re, struct, sys
preset, uri, work = sys.argv[1:4]
text = re.sub(r'^<\?xml[^>]*\?>\s*', '', open(preset, encoding='utf-8').read()).encode('utf-8')
chunk = b'VC2!' + struct.pack('<i', len(text)) + text + b'\0'

def juce_text(data):
    table = '.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+'
    out, bits, held = [], 0, 0
    for byte in data:
        bits |= byte << held
        held += 8
        while held >= 6:
            out.append(table[bits & 63])
            bits >>= 6
            held -= 6
    if held > 0:
        out.append(table[bits & 63])
    return '%d.%s' % (len(data), ''.join(out))

states = {
    'whole': '<%s:StateString> "%s"' % (uri, juce_text(chunk)),
    'program': '<%s:Program> "0"^^xsd:int' % uri,
}
for name, body in states.items():
    folder = os.path.join(work, 'state-' + name)
    os.makedirs(folder)
    with open(os.path.join(folder, 'manifest.ttl'), 'w') as f:
        f.write('@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n'
                '@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n'
                '@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n'
                '<state.ttl> a pset:Preset ; lv2:appliesTo <%s> ; rdfs:seeAlso <state.ttl> .\n' % uri)
    with open(os.path.join(folder, 'state.ttl'), 'w') as f:
        f.write('@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n'
                '@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n'
                '@prefix state: <http://lv2plug.in/ns/ext/state#> .\n'
                '@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n'
                '<> a pset:Preset ; lv2:appliesTo <%s> ; state:state [ %s ] .\n' % (uri, body))
EOF

start_jack "$work" vx3-jalv-teardown

failed=0
for run in $(seq "$runs"); do
    state="$work/state-whole"
    [ $((run % 2)) -eq 0 ] && state="$work/state-program"

    # jalv quits at the end of its input: the instance is deleted right after it was restored.
    status=0
    timeout -s KILL 30 jalv -n "vx3-$run" -l "$state" "$uri" < /dev/null > "$work/jalv.log" 2>&1 || status=$?

    if [ "$status" -ne 0 ] || grep -qiE "error loading plugin state|segmentation|abort|terminate called" "$work/jalv.log"; then
        failed=$((failed + 1))
        echo "run $run ($(basename "$state")): exit status $status$([ "$status" -eq 137 ] && echo ' (hung, killed)')"
        tail -20 "$work/jalv.log"
    fi
done

log="$XDG_CONFIG_HOME/Vorlix 3/VX3 Error Log.txt"
restores="$(grep -c 'Host requested to restore the plugin state' "$log" || true)"
programs="$(grep -c 'Host requested we load preset number' "$log" || true)"
refused="$(grep -c 'Error loading plugin state!' "$log" || true)"
echo "jalv runs ended cleanly: $((runs - failed)) of $runs (states restored: $restores, programs: $programs, refused: $refused)"
[ "$failed" -eq 0 ] && [ "$restores" -eq $(((runs + 1) / 2)) ] && [ "$programs" -eq $((runs / 2)) ] && [ "$refused" -eq 0 ]
