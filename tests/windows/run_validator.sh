#!/usr/bin/env bash
# Runs Steinberg's VST3 validator built for Windows on the Windows bundle under Wine, in a Wine prefix nothing has
# run in and on an X server of its own, and fails unless every test passes.
# Usage: run_validator.sh VALIDATOR.exe BUNDLE WINE_PREFIX LOG
set -euo pipefail

validator="$(realpath "$1")"
bundle="$(realpath "$2")"
prefix="$(realpath "$3")"
log="$(realpath -m "$4")"

if ! WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    xvfb-run -a -s "-screen 0 1280x1024x24" wine "$validator" -e "$bundle" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "the validator failed (log: $log)"
    exit 1
fi

grep -iE 'passed|failed' "$log" | tail -n 2
