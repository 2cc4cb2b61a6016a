#!/usr/bin/env bash
# Instructions per stereo sample of the whole chain at host blocks of 32, 64 and 512, counted by callgrind (a
# stable measure where wall-clock timings are noisy), and the ratios of the small blocks to 512.
#
#   bench/instructions-per-sample.sh [BENCH_BINARY] [SETTING_REGEX]
#
# BENCH_BINARY defaults to build/bin/vantrel_bench; SETTING_REGEX (default: every setting) picks settings by name.
# Needs valgrind. Runs one valgrind process per setting, four at a time. Valgrind offers no AVX-512, so the neural
# engines count their AVX2 kernels here.
set -euo pipefail
cd "$(dirname "$0")/.."

bench="${1:-build/bin/vantrel_bench}"
pattern="${2:-.}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

settings=$("$bench" --benchmark_list_tests=true --benchmark_filter='^ChainInstructions/' \
    | sed -n 's#^ChainInstructions/\(.*\)/block:512.*#\1#p' | grep -E -- "$pattern")

count_setting ()
{
    local setting="$1" work="$2" bench="$3"
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/$setting.%p" \
        "$bench" --benchmark_filter="^ChainInstructions/$setting/" > /dev/null 2>&1
}
export -f count_setting

printf '%s\n' $settings | xargs -P 4 -I{} bash -c 'count_setting "$@"' _ {} "$work" "$bench"

samples=$("$bench" --benchmark_filter='^ChainInstructions/48k_x1/block:512' --benchmark_format=json 2> /dev/null \
    | sed -n 's/.*"samples": \([0-9.e+]*\).*/\1/p' | head -n 1)

printf '%-30s %10s %10s %10s %8s %8s\n' setting "Ir/s @32" "Ir/s @64" "Ir/s @512" "32/512" "64/512"
for setting in $settings; do
    declare -A ir=()
    for dump in "$work/$setting".*.*; do
        block=$(sed -n 's#^desc: Trigger: Client Request: .*/block:\([0-9]*\)$#\1#p' "$dump")
        ir[$block]=$(sed -n 's/^totals: \([0-9]*\).*/\1/p' "$dump")
    done
    awk -v s="$setting" -v n="$samples" -v a="${ir[32]}" -v b="${ir[64]}" -v c="${ir[512]}" 'BEGIN {
        printf "%-30s %10.1f %10.1f %10.1f %8.3f %8.3f\n", s, a / n, b / n, c / n, a / c, b / c }'
    unset ir
done
