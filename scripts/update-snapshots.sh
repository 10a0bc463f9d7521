#!/usr/bin/env bash
# Refreshes the reference images of the editor's scenarios (tests/snapshots) from the current build.
# Run it on purpose, after a change that is meant to alter what the editor looks like, and look at
# the new pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh vorlix3-snapshot
build/tools/vorlix3-snapshot --all --output-dir tests/snapshots
