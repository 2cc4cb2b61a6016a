#!/usr/bin/env bash
# The block-size ratio lines (ChainBlockRatio, WaveNetBlockRatio) of several bench builds, run in turn on one core,
# a given number of times each: the wall clock of a shared machine drifts by several per cent between two runs of one
# binary, so one run of each build says little, and builds run one after the other compare unlike conditions.
#
#   bench/compare-block-ratio.sh [-f FILTER] [-n RUNS] [-c CORE] BENCH_BINARY...
#
# FILTER (default ^ChainBlockRatio/) picks the benchmarks; RUNS (default 5) is how many times each build runs them.
# Per build and line it prints the median and the lowest per_sample_32 of the runs, and the best x_rt_32 and
# x_rt_512 seen (multiples of real time).
set -euo pipefail

filter='^ChainBlockRatio/'
runs=5
core=0
while getopts 'f:n:c:' option; do
    case "$option" in
        f) filter="$OPTARG" ;;
        n) runs="$OPTARG" ;;
        c) core="$OPTARG" ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-f FILTER] [-n RUNS] [-c CORE] BENCH_BINARY..." >&2; exit 2; }

for ((run = 0; run < runs; ++run)); do
    for bench in "$@"; do
        taskset -c "$core" "$bench" --benchmark_filter="$filter" --benchmark_format=csv 2> /dev/null \
            | awk -F, -v build="$bench" '
                NR == 1 { for (i = 1; i <= NF; ++i) column[$i] = i; next }
                column["\"per_sample_32\""] && $column["\"per_sample_32\""] != "" {
                    name = $1; gsub (/"/, "", name); sub (/\/iterations:.*/, "", name)
                    print build, name, $column["\"per_sample_32\""], $column["\"x_rt_32\""], $column["\"x_rt_512\""] }'
    done
done | sort -k2,2 -k1,1 -k3,3g | awk '
    function report () {
        if (count == 0) return
        median = count % 2 ? ratio[(count + 1) / 2] : (ratio[count / 2] + ratio[count / 2 + 1]) / 2
        printf "%-48s %-40s median %.3f  lowest %.3f  best x_rt_32 %8.1f  best x_rt_512 %8.1f\n",
            line, build, median, ratio[1], best32, best512
    }
    $1 != build || $2 != line { report(); build = $1; line = $2; count = 0; best32 = 0; best512 = 0 }
    { ratio[++count] = $3; if ($4 > best32) best32 = $4; if ($5 > best512) best512 = $5 }
    END { report() }'
