# Sourced by the jalv tests: private folders in which the plug-in finds the built "Init" and nothing
# of the user's, the bundle on LV2_PATH, and a JACK server on the dummy driver.
#
#   private_plugin_folders <work folder> <factory preset folder> <LV2 bundle>
#   start_jack <work folder> <server name>       (sets jackd_pid)
#
# On exit the clients started into pids end first, then the server (which then leaves its registry
# entry clean), then the work folder goes.

work="$(mktemp -d)"
pids=()
jackd_pid=""
end_host()
{
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
    if [ -n "$jackd_pid" ]; then
        kill "$jackd_pid" 2> /dev/null || true
        wait "$jackd_pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap end_host EXIT

private_plugin_folders()
{
    local work="$1" presets="$2" bundle="$3"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
    mkdir -p "$XDG_DATA_HOME/Vorlix 3" "$work/lv2"
    cp -r "$presets" "$XDG_DATA_HOME/Vorlix 3/Presets"
    cp -r "$bundle" "$work/lv2/"
    export LV2_PATH="$work/lv2"
}

start_jack()
{
    local work="$1"
    # One server name for every run of a test: JACK keeps a registry of the servers it has seen, and
    # a run that ends uncleanly leaves its name there.
    export JACK_DEFAULT_SERVER="$2" JACK_NO_START_SERVER=1
    jackd --no-realtime -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
    jackd_pid=$!
    jack_wait -w -t 20 > /dev/null 2>&1 || { echo "JACK did not start:"; cat "$work/jackd.log"; exit 1; }
}
