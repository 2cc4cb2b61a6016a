#!/usr/bin/env bash
# Renders a session in Ardour's headless session program (ardour7-lua) with the plug-in inserted, as a user's
# export would, and checks every exported sample. The session holds one stereo track playing a 2 s stereo
# 1 kHz sine at 0.25 (24-bit) into the master bus; the master bus is exported as 32-bit float.
# Everything lives in a temporary folder that is also HOME, so the user's Ardour and plug-in settings are
# neither read nor written.
#
#   tools/ardour/render.sh [options] [BUNDLE]
#
#   BUNDLE            the VST3 bundle (default: the Release build's)
#   --renders N       render the session N times, each in a fresh process (default 1)
#   --mode M          active (default), inactive (inserted but deactivated), or none (no plug-in)
#   --plugin NAME     the plug-in's name as Ardour lists it (default "KLV-2850 Vantrel")
#   --set NAME=VALUE  a plug-in parameter by the name Ardour lists, as a normalised value (0..1), e.g.
#                     --set Mode=1 (Hybrid) --set Oversample=1 (x4) --set Bypass=1; may be repeated
#   --rate HZ         the session's (and the sine's) sample rate (default 48000)
#   --buffer N        the backend's frames per cycle (default: the dummy backend's, 1024)
#   --busy N          keep N busy processes running meanwhile (default 0)
#   --timeout S       stop a render that has not ended after S seconds as hung (default 600)
#   --sanitizer S     asan or tsan: the render processes run with that runtime preloaded (for a module built
#                     with VANTREL_SANITIZE=address,undefined or thread); its reports go to DIR/sanitizer/
#                     and are counted, with those that name a frame of the plug-in's module
#   --keep DIR        work in DIR (emptied first) and keep it (default: a temporary folder, removed)
#
# For each render it prints the number of bad samples (not finite, or beyond +-4) and how the session
# program ended (renders that hang are stopped, see --timeout); the last line counts them. The exit status is
# 1 when any render held a bad sample or did not export, else 0. The session program's own output goes to
# DIR/render-N.log, a render with bad samples to DIR/bad-N.wav.
set -uo pipefail
{ # read whole before it runs: an edit of this file during a long series cannot change the running one
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

bundle="$repo/build/Vantrel_artefacts/Release/VST3/KLV-2850 Vantrel.vst3"
renders=1 mode=active plugin="KLV-2850 Vantrel" buffer="" busy=0 sanitizer="" keep="" settings="" rate=48000
limit=600
while [ $# -gt 0 ]; do
    case "$1" in
        --renders) renders="$2"; shift 2 ;;
        --mode) mode="$2"; shift 2 ;;
        --plugin) plugin="$2"; shift 2 ;;
        --buffer) buffer="$2"; shift 2 ;;
        --set) settings="${settings:+$settings,}$2"; shift 2 ;;
        --rate) rate="$2"; shift 2 ;;
        --busy) busy="$2"; shift 2 ;;
        --timeout) limit="$2"; shift 2 ;;
        --sanitizer) sanitizer="$2"; shift 2 ;;
        --keep) keep="$2"; shift 2 ;;
        -h|--help) sed -n '2,/^set /{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) bundle="$1"; shift ;;
    esac
done

command -v ardour7-lua >/dev/null || { echo "ardour7-lua is not installed (Debian package ardour)" >&2; exit 2; }
case "$sanitizer" in
    ""|asan|tsan) ;;
    *) echo "--sanitizer takes asan or tsan" >&2; exit 2 ;;
esac
if [ "$mode" != none ] && [ ! -d "$bundle" ]; then
    echo "no bundle at $bundle" >&2
    exit 2
fi

if [ -n "$keep" ]; then
    work="$keep"
    rm -rf "$work"
    mkdir -p "$work"
else
    work="$(mktemp -d /tmp/vantrel-ardour.XXXXXX)"
fi
busy_pids=()
cleanup ()
{
    for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; done
    [ -z "$keep" ] && rm -rf "$work"
}
trap cleanup EXIT

# What ardour7-lua sets before it starts the session program, which runs here directly so that a preloaded
# runtime starts in it and not in a shell.
export LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
export ARDOUR_DATA_PATH=/usr/share/ardour7 ARDOUR_CONFIG_PATH=/etc/ardour7 ARDOUR_DLL_PATH=/usr/lib/ardour7
export VAMP_PATH=/usr/lib/ardour7/vamp
luasession=/usr/lib/ardour7/luasession

preload=""
if [ -n "$sanitizer" ]; then
    runtime="$(gcc -print-file-name="lib${sanitizer}.so")"
    [ -f "$runtime" ] || { echo "no $sanitizer runtime ($runtime)" >&2; exit 2; }
    cc -shared -fPIC -O1 -o "$work/sanitizer_first.so" "$here/sanitizer_first.c" -ldl || exit 2
    preload="$(readlink -f "$runtime"):$work/sanitizer_first.so"
    mkdir -p "$work/sanitizer"
    symbolizer="$(command -v llvm-symbolizer || true)" # the module's frames need its debug information
    symbolizer="${symbolizer:+:external_symbolizer_path=$symbolizer}"
    export ASAN_OPTIONS="detect_leaks=0:alloc_dealloc_mismatch=0:verify_asan_link_order=0$symbolizer:log_path=$work/sanitizer/asan"
    export UBSAN_OPTIONS="print_stacktrace=1$symbolizer:log_path=$work/sanitizer/ubsan"
    export TSAN_OPTIONS="exitcode=0:report_signal_unsafe=0:history_size=7$symbolizer:log_path=$work/sanitizer/tsan"
fi

# Headless as the session program is: a plug-in's framework that finds no DISPLAY tries display :0, which on a
# shared machine may be another user's server that closes in the middle of a render (and Xlib then ends the
# process). A DISPLAY given by the caller is kept.
export DISPLAY="${DISPLAY:-:none}"

# A HOME of its own: Ardour's settings (the dummy backend shown, the float export preset) and the plug-in.
export HOME="$work/home"
mkdir -p "$HOME/.config/ardour7/export" "$HOME/.vst3"
cp "$here/ardour-config.xml" "$HOME/.config/ardour7/config"
cp "$here/float-wav.preset" "$HOME/.config/ardour7/export/"
if [ "$mode" != none ]; then
    # The session program only reads the plug-in cache; Ardour's scanner writes it as the GUI would.
    cp -rp "$bundle" "$HOME/.vst3/"
    if ! LD_PRELOAD="$preload" /usr/lib/ardour7/ardour-vst3-scanner -f "$HOME/.vst3/$(basename "$bundle")" \
        >"$work/scan.log" 2>&1; then
        cat "$work/scan.log" >&2
        echo "Ardour's scanner could not index $bundle" >&2
        exit 2
    fi
fi

python=/usr/bin/python3
"$python" "$here/session_audio.py" sine "$work/in.wav" "$rate"

session="$work/session"
name=render
insert="$plugin" active=1
[ "$mode" = none ] && insert=""
[ "$mode" = inactive ] && active=0
if ! LD_PRELOAD="$preload" "$luasession" "$here/create_session.lua" "$session" "$name" "$insert" "$active" "$rate" "$settings" >"$work/create.log" 2>&1; then
    grep -v '^lua/' "$work/create.log" | tail -20 >&2
    echo "could not create the session (log: $work/create.log)" >&2
    exit 2
fi
"$python" "$here/session_audio.py" place "$session/$name.ardour" "$work/in.wav"

for _ in $(seq 1 "$busy"); do
    (exec yes >/dev/null) &
    busy_pids+=($!)
done

bad_renders=0 failed=0 aborts=0 hung=0
for i in $(seq 1 "$renders"); do
    rm -rf "$work/out" "$HOME/.config/Marquell" # every render is the plug-in's first start for this user
    mkdir -p "$work/out"
    log="$work/render-$i.log"
    LD_PRELOAD="$preload" timeout --kill-after=10 "$limit" "$luasession" "$here/render_session.lua" "$session" "$name" "$work/out" $((2 * rate)) $buffer >"$log" 2>&1
    status=$?
    ending="exit $status"
    if [ $status -eq 124 ] || [ $status -eq 137 ]; then
        ending="hung, stopped after $limit s"
        hung=$((hung + 1))
    fi
    if [ $status -ge 128 ] && [ $status -ne 137 ]; then
        ending="signal $((status - 128))"
        reason="$(grep -m1 -E 'double free|munmap_chunk|corrupted|free\(\)|malloc|Segmentation|Aborted' "$log")"
        [ -n "$reason" ] && ending="$ending ($reason)"
    fi
    [ $status -ge 128 ] && [ $status -ne 137 ] && aborts=$((aborts + 1))

    if [ -f "$work/out/render.wav" ] && grep -q '^export done' "$log"; then
        scan="$("$python" "$here/session_audio.py" scan "$work/out/render.wav")"
        bad="$(printf '%s\n' "$scan" | sed -n '1s/.*, \([0-9]*\) bad samples/\1/p')"
    else
        scan="no export"
        bad="no export"
    fi
    if [ "$bad" = "no export" ]; then
        failed=$((failed + 1))
    elif [ "$bad" != 0 ]; then
        bad_renders=$((bad_renders + 1))
        cp "$work/out/render.wav" "$work/bad-$i.wav"
    fi
    echo "render $i: bad samples $bad, ended with $ending"
    [ "$bad" = 0 ] || printf '%s\n' "$scan" | sed -n '2,6p'
done

echo "renders: $renders, with bad samples: $bad_renders, without an export: $failed, ended by a signal: $aborts," \
    "hung: $hung (mode $mode, busy $busy, rate $rate${settings:+, $settings})"
if [ -n "$sanitizer" ]; then
    "$python" "$here/sanitizer_reports.py" "$work/sanitizer" "$bundle/Contents/x86_64-linux/$(basename "$bundle" .vst3).so"
fi
[ $bad_renders -eq 0 ] && [ $failed -eq 0 ]
exit
}
