#!/usr/bin/env bash
# Opens the editor through the Windows host under Wine and through the Linux host, each on an X server of its own,
# captures what the plug-in drew in its own window, and compares the two pictures: the same size, and all but a
# handful of pixels the same (live meter readouts move between captures, and the platforms' glyph advances differ in
# a pair or two). Once as the editor opens, once in Japanese with the help overlay showing for a control the pointer
# rests on.
# Usage: check_snapshot.sh LINUX_BUILD WINDOWS_BUILD WINE_PREFIX WORK_DIR
set -euo pipefail

here="$(dirname "$(realpath "$0")")"
bundle_path="Vantrel_artefacts/Release/VST3/KLV-2850 Vantrel.vst3"
linux_build="$(realpath "$1")"
windows_build="$(realpath "$2")"
prefix="$(realpath "$3")"
work="$(realpath -m "$4")"
mkdir -p "$work"

# At most this share of the pixels may differ (the editor at 1100 x 794 pixels: 0.1 % is about 870 pixels).
max_share=0.001
screen="-screen 0 1280x1024x24"
status=0

check ()
{
    local name="$1"
    shift

    xvfb-run -a -s "$screen" "$linux_build/bin/vantrel-host" snapshot "$linux_build/$bundle_path" \
        "$work/$name.linux.png" "$@" >"$work/$name.linux.json"
    WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" xvfb-run -a -s "$screen" \
        wine "$windows_build/bin/vantrel-host.exe" snapshot "$windows_build/$bundle_path" \
        "$work/$name.windows.png" "$@" >"$work/$name.windows.json" 2>"$work/$name.windows.log"

    if /usr/bin/python3 "$here/compare_pictures.py" "$work/$name.linux.png" "$work/$name.windows.png" "$max_share" \
        >"$work/$name.txt"; then
        echo "same     editor $name: $(cat "$work/$name.txt")"
    else
        echo "DIFFERS  editor $name: $(cat "$work/$name.txt") (pictures in $work)"
        status=1
    fi
}

check opened
check help_japanese --ui uiLanguageJa=1 --ui uiHelpMode=1 --ticks 30 --pointer 277,628

exit $status
