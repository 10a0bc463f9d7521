#!/usr/bin/env bash
# Builds the unit tests with ThreadSanitizer into ./build-tsan and runs them on a virtual screen:
# run it before any change to threads. Any report from the project's own code fails the run;
# reports from JUCE's own code are suppressed in tests/sanitizers/tsan.supp, each with its reason.
# Not part of the test command: the tree takes about as long to build as the address-sanitizer one.
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
VX3_SANITIZER=thread exec scripts/test-sanitizers.sh "$@"
