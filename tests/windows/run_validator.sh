#!/usr/bin/env bash
# Runs Steinberg's VST3 validator built for Windows on the Windows bundle under Wine, in a Wine prefix nothing has
# used yet and on an X server of its own, and fails unless every test passes.
# Usage: run_validator.sh VALIDATOR.exe BUNDLE WORK_DIR
set -euo pipefail

validator="$(realpath "$1")"
bundle="$(realpath "$2")"
work="$(realpath -m "$3")"
rm -rf "$work"
mkdir -p "$work"

WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    xvfb-run -a -s "-screen 0 1600x1200x24" wine "$validator" -e "$bundle" >"$work/validator.log" 2>&1 || {
    tail -n 60 "$work/validator.log"
    echo "the validator failed (log: $work/validator.log)"
    exit 1
}
WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true

grep -E '^\[?(Result|.*passed|.*failed)' "$work/validator.log" | tail -n 3
