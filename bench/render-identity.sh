#!/usr/bin/env bash
# Renders a table of settings and host block patterns through two builds of the module and compares the
# output files byte for byte: a change that is meant to make processing cheaper must not change a bit of it.
#
#   bench/render-identity.sh BEFORE.vst3 [AFTER.vst3] [HOST]
#
# AFTER defaults to this build's module, HOST to build/bin/vantrel-host (the same host loads both modules).
# Prints one line per render and "identical: N of N"; exits non-zero when any output differs.
set -euo pipefail
cd "$(dirname "$0")/.."

before="$1"
after="${2:-build/Vantrel_artefacts/Release/VST3/KLV-2850 Vantrel.vst3}"
host="${3:-build/bin/vantrel-host}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Three seconds of stereo test signal: a sweep, noise bursts from quiet to well over full scale (the clipper and
# the drive's nonlinearity), different left and right content, and silences long enough for every stage to settle.
/usr/bin/python3 - "$work/input.wav" << 'EOF'
import math, random, struct, sys, wave
rate, seconds = 48000, 3
random.seed (7)
frames = []
for i in range (rate * seconds):
    t = i / rate
    sweep = 0.3 * math.sin (2 * math.pi * (40 * t + 3000 * t * t))
    burst = 0.0 if int (t * 8) % 3 == 2 else (0.05 + 1.2 * (int (t * 8) % 5) / 4) * (random.random() * 2 - 1)
    silent = 1.2 < t < 1.6
    left = 0.0 if silent else max (-1.0, min (1.0, sweep + burst))
    right = 0.0 if silent else max (-1.0, min (1.0, 0.7 * burst - 0.2 * sweep))
    frames.append (struct.pack ('<hh', int (left * 32767), int (right * 32767)))
with wave.open (sys.argv[1], 'wb') as w:
    w.setnchannels (2)
    w.setsampwidth (2)
    w.setframerate (rate)
    w.writeframes (b''.join (frames))
EOF

# name | render options. Settings are parameter texts as the host types them; --change moves them mid-render.
settings=(
    "defaults|"
    "full_eq|--set stereoLink=0 --set eqVersion=Orange --set hpfStep=50 --set lpfStep=12000 --set lfGain=4 --set lmfGain=-5 --set hmfGain=3 --set hfGain=6 --set hpfStepB=80 --set lfGainB=-3 --set hmfGainB=5 --set hfGainB=-2"
    "eq_automated|--set stereoLink=0 --set lfGain=4 --set hfGain=-3 --change 24000:lfGain=-6 --change 30000:hpfStep=120 --change 48000:lmfGain=8 --change 52000:lpfStep=6000 --change 60000:hmfGainB=6 --change 72000:lfGain=0 --change 90000:hpfStep=0 --change 100000:eqVersion=Black"
    "standard_drive_x1|--set driveMic=60"
    "standard_drive_x2|--set driveMic=60 --set oversample=x2"
    "standard_drive_x4|--set driveMic=60 --set oversample=x4 --set lecfFreq=4"
    "hybrid_x1|--set mode=Hybrid --set driveMic=60"
    "hybrid_x2|--set mode=Hybrid --set driveMic=60 --set oversample=x2"
    "hybrid_x4|--set mode=Hybrid --set driveMic=60 --set oversample=x4"
    "hybrid_morph_spread_x1|--set mode=Hybrid --set driveMic=60 --set analogExpansion=60 --set impMorph=40 --ui impMorphVariable=1"
    "hybrid_morph_spread_x4|--set mode=Hybrid --set driveMic=60 --set analogExpansion=60 --set impMorph=40 --set oversample=x4 --ui impMorphVariable=1"
    "hybrid_moving|--set mode=Hybrid --set driveMic=30 --ui impMorphVariable=1 --change 20000:impMorph=70 --change 40000:analogExpansion=80 --change 60000:driveMic=90 --change 80000:oversample=x2 --change 110000:input=Line"
    "line_hybrid_44k1|--rate 44100 --set mode=Hybrid --set input=Line --set driveLine=50 --set lecfFreq=5 --set oversample=x2"
    "clipper_trims|--set clipper=Accurate --set clipperDrive=6 --set inputTrim=3 --set outputTrim=-2 --set unityGain=1 --set polarity=1 --set msStereoMode=0"
    "double_drive|--double --set driveMic=40 --set lfGain=3"
)

patterns=(
    "512|--block 512"
    "64|--block 64"
    "32|--block 32"
    "48|--block 48"
    "irregular|--block 512 --blocks 32,7,100,512,1,64,333"
)

jobs="$work/jobs"
: > "$jobs"
for setting in "${settings[@]}"; do
    for pattern in "${patterns[@]}"; do
        printf '%s|%s|%s|%s\n' "${setting%%|*}" "${pattern%%|*}" "${setting#*|}" "${pattern#*|}" >> "$jobs"
    done
done
printf '%s\n' "defaults|1|--set driveMic=20|--block 1" "hybrid_x2|1|--set mode=Hybrid --set driveMic=60 --set oversample=x2|--block 1" >> "$jobs"

render_pair ()
{
    local work="$1" host="$2" before="$3" after="$4" line="$5"
    IFS='|' read -r name pattern options blocks <<< "$line"
    local out="$work/$name.$pattern"
    # shellcheck disable=SC2086
    "$host" render "$before" "$work/input.wav" "$out.before.wav" $options $blocks > /dev/null 2> "$out.before.log" &&
        "$host" render "$after" "$work/input.wav" "$out.after.wav" $options $blocks > /dev/null 2> "$out.after.log" ||
        { echo "FAILED   $name  $pattern"; return 0; }
    if cmp -s "$out.before.wav" "$out.after.wav"; then
        echo "same     $name  $pattern"
    else
        echo "DIFFERS  $name  $pattern"
    fi
}
export -f render_pair

xargs -P 4 -d '\n' -I{} bash -c 'render_pair "$@"' _ "$work" "$host" "$before" "$after" {} < "$jobs" | sort -k2 | tee "$work/results"

total=$(wc -l < "$work/results")
same=$(grep -c '^same' "$work/results" || true)
echo "identical: $same of $total"
[ "$same" -eq "$total" ]
