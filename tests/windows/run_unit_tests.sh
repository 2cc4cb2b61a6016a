#!/usr/bin/env bash
# Runs the Windows build's unit tests under Wine, split into shards that run side by side. Each shard has a fresh
# Wine prefix of its own (so the user folders a test writes belong to that shard alone, as a private HOME does on
# Linux) and an X server of its own (the editor tests take the display's input focus, and a Wine prefix's locks
# reach no other prefix).
#
# Usage: run_unit_tests.sh BUILD_DIR SHARDS [gtest options...]
# The tests left out under Wine are listed in tests/windows/wine-excluded-tests.txt with the reason for each.
set -euo pipefail

build_dir="$(realpath "$1")"
shards="$2"
shift 2

here="$(dirname "$(realpath "$0")")"
source "$here/../../tools/setup/common.sh"
source "$here/../../tools/setup/windows.sh"
program="$build_dir/tests/vantrel_tests.exe"
work="$build_dir/wine-tests"

excluded="$(sed -e 's/#.*//' -e '/^\s*$/d' "$here/wine-excluded-tests.txt" | awk '{ print $1 }' | paste -sd: -)"
filter="*${excluded:+-$excluded}"

rm -rf "$work"
mkdir -p "$work"

servers=()
runs=()

cleanup ()
{
    for pid in "${runs[@]}" "${servers[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

for ((shard = 0; shard < shards; shard++)); do
    prefix="$work/prefix-$shard"
    vantrel_fresh_wine_prefix "$build_dir" "$prefix"

    # An X server on a display number it picks itself, so parallel starts cannot collide, with the screen the Linux
    # suite runs on (xvfb-run's default): tests that rest the real pointer where the server put it expect it there.
    # It never resets, as the Linux suite's server (see test.sh).
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$work/display-$shard" 2>/dev/null &
    servers+=($!)

    for _ in $(seq 100); do
        [ -s "$work/display-$shard" ] && break
        sleep 0.1
    done

    DISPLAY=":$(tr -d '\n' <"$work/display-$shard")" WINEPREFIX="$prefix" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml=" GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$shard" \
        wine "$program" --gtest_filter="$filter" "$@" >"$work/shard-$shard.log" 2>&1 &
    runs+=($!)
done

status=0

for ((shard = 0; shard < shards; shard++)); do
    if ! wait "${runs[$shard]}"; then
        status=1
    fi
done

total=0 failed=0 skipped=0

for ((shard = 0; shard < shards; shard++)); do
    log="$work/shard-$shard.log"
    ran="$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" | tail -n 1)"
    passed="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -n 1)"
    skips="$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below:.*/\1/p' "$log" | tail -n 1)"

    if [ -z "$ran" ]; then
        echo "Shard $shard of the Windows unit tests ended without finishing:"
        tail -n 40 "$log"
        status=1
        continue
    fi

    total=$((total + ran))
    skipped=$((skipped + ${skips:-0}))
    failed=$((failed + ran - ${passed:-0} - ${skips:-0}))
    grep -E '^\[  (FAILED|SKIPPED) +\] [A-Za-z]' "$log" | sort -u || true
done

echo "Windows unit tests under Wine ($shards shards, logs in $work):" \
    "$((total - failed - skipped)) passed, $failed failed, $skipped skipped"
exit $status
