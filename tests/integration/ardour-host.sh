# Sourced by the Ardour tests: Ardour 7 headless (ardour7-lua builds a session, ardour7-export renders
# it, both on Ardour's "None (Dummy)" backend) in private folders, so that nothing of the user's or the
# machine's plug-ins, settings or caches takes part.
#
#   ardour_private_folders <factory preset folder> <VST3 bundle> <LV2 bundle>
#   ardour_build_session <folder> <name> <VST3|LV2> <plug-in id> <seconds> <generate|keep>
#   ardour_export <session folder> <name> <output.wav>
#
# Each Ardour run has a deadline. A run that hangs is looked at with gdb before it is ended, and the
# message says whether the plug-in was working (its failure) or Ardour hung with the plug-in's threads
# waiting (the harness's: Ardour's export can hang in its own butler on a loaded machine). A failure
# exits the test with a line that starts "plug-in:" or "harness:".

work="$(mktemp -d)"
tools="$(dirname "${BASH_SOURCE[0]}")"
ardour_deadline="${VX3_ARDOUR_DEADLINE:-90}"
trap 'rm -rf "$work"' EXIT

ardour_fail()
{
    echo "$1"
    [ -n "${2:-}" ] && [ -f "$2" ] && { echo "--- $(basename "$2")"; tail -40 "$2"; }
    exit 1
}

ardour_private_folders()
{
    local presets="$1" vst3="$2" lv2="$3"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
    export XDG_DATA_HOME="$work/home/.local/share"
    mkdir -p "$XDG_DATA_HOME/Vorlix 3" "$work/vst3" "$work/lv2"
    cp -r "$presets" "$XDG_DATA_HOME/Vorlix 3/Presets"

    # Copies of the built bundles, and MDA Piano from its package and nothing else of the system's LV2s.
    cp -r "$vst3" "$lv2" "$work/vst3/"
    mv "$work/vst3/$(basename "$lv2")" "$work/lv2/"
    ln -s /usr/lib/lv2/mda.lv2 "$work/lv2/mda.lv2"
    export VST3_PATH="$work/vst3" LV2_PATH="$work/lv2"

    # Ardour's tools list only the VST3s its scanner has cached, and take a cache no newer than the
    # module for stale: the copy is dated back before it is scanned.
    local scanner
    scanner="$(ls /usr/lib/ardour*/ardour-vst3-scanner 2> /dev/null | head -1)"
    [ -x "$scanner" ] || ardour_fail "harness: Ardour's VST3 scanner is missing (scripts/install-deps.sh installs ardour)"
    find "$work/vst3" -type f -exec touch -d '1 hour ago' {} +
    LD_LIBRARY_PATH="$(dirname "$scanner")" "$scanner" -q "$work/vst3/$(basename "$vst3")" > "$work/scan.log" 2>&1 \
        || ardour_fail "plug-in: Ardour's VST3 scanner could not load the VST3" "$work/scan.log"
}

# Runs a command with the deadline; on a hang, three looks at its threads say whose it was.
ardour_run()
{
    local log="$1"; shift
    "$@" > "$log" 2>&1 &
    local pid=$! waited=0
    while kill -0 "$pid" 2> /dev/null && [ "$waited" -lt $((ardour_deadline * 5)) ]; do
        sleep 0.2
        waited=$((waited + 1))
    done

    if kill -0 "$pid" 2> /dev/null; then
        local dumps=()
        for look in 1 2 3; do
            gdb -p "$pid" -batch -ex "thread apply all bt" > "$work/stacks-$look.txt" 2>&1 < /dev/null
            dumps+=("$work/stacks-$look.txt")
            sleep 0.5
        done
        kill -KILL "$pid" 2> /dev/null
        wait "$pid" 2> /dev/null
        local verdict
        verdict="$(python3 "$tools/ardour-tools.py" stacks "${dumps[@]}")"
        ardour_fail "$verdict: $(basename "$1") did not finish within ${ardour_deadline} s" "$log"
    fi

    wait "$pid"
}

ardour_build_session()
{
    local folder="$1" name="$2" format="$3" id="$4" seconds="$5" action="$6"
    local log="$work/$name-build.log" status=0
    ardour_run "$log" ardour7-lua "$tools/ardour-session.lua" "$folder" "$name" "$format" "$id" "$seconds" "$action" || status=$?

    grep -q '^VX3-NOT-FOUND' "$log" && ardour_fail "harness: Ardour does not know $(grep '^VX3-NOT-FOUND' "$log" | cut -d' ' -f2-)" "$log"
    grep -q '^VX3-NO-LOOP' "$log" && ardour_fail "plug-in: Generate made no new loop in the saved state within 20 s" "$log"

    # ardour7-lua may crash on its way out after the script finished: what counts is whether the
    # plug-in and its state reached the session file.
    local loop
    if ! grep -q '^VX3-SAVED' "$log" || ! loop="$(python3 "$tools/ardour-tools.py" loop "$folder/$name.ardour" "$format")"; then
        ardour_fail "plug-in: the session was not saved with Vorlix 3's state (ardour7-lua exit status $status)" "$log"
    fi
    [ "$status" -ne 0 ] && echo "ardour7-lua ended with status $status after saving the session: Ardour's own exit, the session is complete"

    # Ardour's Lua cannot set the session range: the range it made becomes it.
    sed -i 's/name="vx3-session-range"\(.*\) flags="IsRangeMarker"/name="session"\1 flags="IsSessionRange"/' "$folder/$name.ardour"
    grep -q 'flags="IsSessionRange"' "$folder/$name.ardour" || ardour_fail "harness: the session has no range to export" "$log"
    session_loop="$loop"
}

ardour_export()
{
    local folder="$1" name="$2" output="$3"
    local log="$work/$(basename "$output" .wav)-export.log" status=0
    ardour_run "$log" ardour7-export -b 24 -o "$output" "$folder" "$name" || status=$?

    [ -f "$output" ] && grep -q 'Done' "$log" || ardour_fail "plug-in: ardour7-export wrote no complete file (exit status $status)" "$log"
    [ "$status" -ne 0 ] && echo "ardour7-export ended with status $status after writing the file: Ardour's own exit"
    return 0
}

# The peak level of a file, from 0 to 1.
ardour_peak()
{
    sox "$1" -n stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }'
}
