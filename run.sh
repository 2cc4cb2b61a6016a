#!/usr/bin/env bash
# Installs what the build needs, builds the VST3 module in Release and runs the main job:
# the module, loaded by the project's own VST3 host, processes a real recording.
# With --windows first, the same for the 64-bit Windows module: cross-built with MinGW-w64 into build-windows/
# and run, with the Windows build of the host, under Wine.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/common.sh

platform="linux"
if [ "${1:-}" = "--windows" ]; then
    platform="windows"
    shift
fi

vantrel_install_packages

if [ "$platform" = "windows" ]; then
    source tools/setup/windows.sh
    vantrel_install_windows_packages
    vantrel_build_windows build-windows -DVANTREL_BUILD_TESTS=OFF --targets Vantrel_VST3 VantrelHost
    build="build-windows"
    host=(vantrel_wine build-windows build-windows/bin/vantrel-host.exe)
else
    vantrel_build build -DVANTREL_BUILD_TESTS=OFF
    build="build"
    host=(build/bin/vantrel-host)
fi

bundle="$build/Vantrel_artefacts/Release/VST3/KLV-2850 Vantrel.vst3"
work="$build/run"
mkdir -p "$work"

# A short speech recording from alsa-utils where there is one, else a generated test signal.
sample="/usr/share/sounds/alsa/Front_Center.wav"
if [ -f "$sample" ]; then
    cp "$sample" "$work/input.wav"
else
    "${host[@]}" generate "$work/input.wav"
fi

# Without arguments, a typical channel-strip setting: some preamplifier drive, 2x oversampling and
# a little equalisation. Any arguments replace it (e.g. ./run.sh --set mode=Hybrid --double).
if [ $# -eq 0 ]; then
    set -- --set "driveMic=40" --set "oversample=x2" --set "lfGain=3" --set "hmfGain=-2" --set "eqVersion=Brown"
fi

"${host[@]}" render "$bundle" "$work/input.wav" "$work/input.processed.wav" --block 512 "$@"
