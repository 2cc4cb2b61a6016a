#!/usr/bin/python3
"""Renders one table of settings through the Linux module (natively) and through the Windows module (under Wine),
each loaded by the project's host built for its platform, and compares the results byte for byte. Also compares what
both hosts report about their module (classes, buses, parameters and their texts) and checks that a state saved on
Windows restores on Linux to the same parameters.

Every render must be bit-identical, with one known exception, checked as narrowly as it is understood: at
44.1 kHz-family rates the 160/147 resampler's prototype filter has taps that are zero in theory (the sinc's zero
crossings, sin(k pi)) and about 1e-17 in floating point, where glibc's and the MinGW runtime's sin() leave
different residues. Those taps only show while the filter's history holds nothing but the first input samples: a
few samples at the very start, far below -300 dBFS. Any other difference fails.

Prints one line per case and exits non-zero on any unexplained difference. Standard library only."""

import argparse
import concurrent.futures
import json
import math
import os
import struct
import subprocess
import sys
import time
from pathlib import Path

RATES = (44100, 48000, 96000)
VOICINGS = ("Pink", "Brown", "Orange", "Black")
SECONDS = "1.5"

# The resampler's start-up residue (see above): where it may show, and how large it may be.
RESAMPLED_RATES = (44100, 88200, 176400)
RESIDUE_FRAMES = 32  # one filter length of host-rate input
RESIDUE_LIMIT = 1e-20  # -400 dBFS

# Block sizes the host hands the plug-in: odd, prime, one and larger than the prepared maximum's usual values.
BLOCKS = (512, 333, 1, 127, 1000, 257, 64, 4096, 7, 1023, 480, 97)


def render_cases():
    """Every rate, precision, oversampling factor and mode; mid/side on and off; block sizes cycling."""
    cases = []
    index = 0
    for rate in RATES:
        for precision in ("single", "double"):
            for oversample in ("x1", "x2", "x4"):
                for mode in ("Standard", "Hybrid"):
                    mid_side = (index + index // 2) % 2 == 0  # on and off in each mode
                    block = BLOCKS[index % len(BLOCKS)]
                    # Each voicing with both modes at every rate; the input and the clipper in turn.
                    settings = [f"mode={mode}", f"oversample={oversample}", f"msStereoMode={int(mid_side)}",
                                f"eqVersion={VOICINGS[index // 2 % len(VOICINGS)]}", "driveMic=45", "driveLine=30",
                                "lfGain=4", "hmfGain=-3", "hfGain=2", "hpfStep=80"]
                    settings += [("input=Mic", "input=Line", "clipper=Accurate")[index % 3]]
                    name = f"{rate // 1000}k_{precision}_{oversample}_{mode.lower()}_{'ms' if mid_side else 'lr'}" \
                           f"_b{block}"
                    cases.append({"name": name, "rate": rate, "input": f"sweep{rate}.wav", "block": block,
                                  "double": precision == "double", "settings": settings})
                    index += 1
    # The run script's own setting on the mono speech recording.
    cases.append({"name": "speech_mono_run_setting", "rate": None, "input": "speech.wav", "block": 512, "double": False,
                  "settings": ["driveMic=40", "oversample=x2", "lfGain=3", "hmfGain=-2", "eqVersion=Brown"]})
    return cases


class Hosts:
    def __init__(self, args):
        self.linux_host = Path(args.linux_host).resolve()
        self.linux_bundle = Path(args.linux_bundle).resolve()
        self.windows_host = Path(args.windows_host).resolve()
        self.windows_bundle = Path(args.windows_bundle).resolve()
        self.work = Path(args.work).resolve()
        self.wine_env = dict(os.environ, WINEPREFIX=str(Path(args.wine_prefix).resolve()),
                             WINEDEBUG=os.environ.get("WINEDEBUG", "-all"), WINEDLLOVERRIDES="mscoree,mshtml=")

    def linux(self, *words):
        return subprocess.run([str(self.linux_host), *words], capture_output=True, text=True, cwd=self.work)

    def windows(self, *words):
        return subprocess.run(["wine", str(self.windows_host), *words], capture_output=True, text=True,
                              cwd=self.work, env=self.wine_env)


def read_float_wav(path):
    """The sample data (32-bit float) and the channel count of a WAV file the host wrote."""
    data = path.read_bytes()
    position, channels, samples = 12, 0, b""
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], struct.unpack_from("<I", data, position + 4)[0]
        if chunk == b"fmt ":
            channels = struct.unpack_from("<H", data, position + 10)[0]
        elif chunk == b"data":
            samples = data[position + 8:position + 8 + size]
        position += 8 + size + (size & 1)
    return struct.unpack(f"<{len(samples) // 4}f", samples), channels


def compare_samples(a_path, b_path, rate):
    """None when the renders hold the same samples bit for bit; else (known, text): known when every difference is
    the resampler's start-up residue."""
    a, a_channels = read_float_wav(a_path)
    b, b_channels = read_float_wav(b_path)
    if (len(a), a_channels) != (len(b), b_channels):
        return False, f"lengths differ: {len(a)} samples x {a_channels} against {len(b)} x {b_channels}"
    differing = [i for i in range(len(a)) if struct.pack("<f", a[i]) != struct.pack("<f", b[i])]
    if not differing:
        return None
    sizes = [abs(a[i] - b[i]) if math.isfinite(a[i]) and math.isfinite(b[i]) else math.inf for i in differing]
    largest = max(sizes)
    level = f"{20 * math.log10(largest):.0f} dBFS" if 0 < largest < math.inf else str(largest)
    known = rate in RESAMPLED_RATES and largest <= RESIDUE_LIMIT \
        and differing[-1] // max(1, a_channels) < RESIDUE_FRAMES
    text = f"{len(differing)} of {len(a)} samples differ, frames {differing[0] // max(1, a_channels)}" \
           f"..{differing[-1] // max(1, a_channels)}, largest by {level}"
    return known, text


def render_both(hosts, case):
    words = ["--block", str(case["block"])] + (["--double"] if case["double"] else [])
    for setting in case["settings"]:
        words += ["--set", setting]
    outputs = {}
    for platform, run, bundle in (("linux", hosts.linux, hosts.linux_bundle),
                                  ("windows", hosts.windows, hosts.windows_bundle)):
        out = hosts.work / f"{case['name']}.{platform}.wav"
        result = run("render", str(bundle), case["input"], out.name, *words)
        if result.returncode != 0 and platform == "windows":
            # Under Wine a process now and then ends with a failure status after its work is done (seen once
            # in about a hundred renders, not reproduced alone): one more try, reported, before it counts.
            print(f"retried  {case['name']}: the Windows host ended with status {result.returncode}", flush=True)
            result = run("render", str(bundle), case["input"], out.name, *words)
        if result.returncode != 0:
            return False, (f"{platform} render failed with status {result.returncode}: "
                           f"{result.stderr.strip() or result.stdout.strip()}")
        outputs[platform] = out
    if outputs["linux"].read_bytes() == outputs["windows"].read_bytes():
        return None
    return compare_samples(outputs["linux"], outputs["windows"], case["rate"])


def without_paths(report):
    report = dict(report)
    report.pop("module", None)
    return report


def compare_reports(hosts):
    """The module as both hosts see it: factory, classes and their IDs, buses, answers, every parameter."""
    linux = hosts.linux("info", str(hosts.linux_bundle))
    windows = hosts.windows("info", str(hosts.windows_bundle))
    if linux.returncode != 0 or windows.returncode != 0:
        return f"info failed: {linux.stderr.strip()} {windows.stderr.strip()}"
    a, b = without_paths(json.loads(linux.stdout)), without_paths(json.loads(windows.stdout))
    if a == b:
        return None
    keys = sorted(k for k in set(a) | set(b) if a.get(k) != b.get(k))
    return f"the reports differ in {', '.join(keys)}"


def compare_state_exchange(hosts):
    """A state saved by the Windows module restores in the Linux module exactly as the Linux module's own does."""
    settings = ["--set", "mode=Hybrid", "--set", "lfGain=5.5", "--set", "hmfFreqB=3300", "--set", "refCal=1"]
    saved_windows = hosts.windows("state-save", str(hosts.windows_bundle), "state.windows.bin", *settings)
    saved_linux = hosts.linux("state-save", str(hosts.linux_bundle), "state.linux.bin", *settings)
    if saved_windows.returncode != 0 or saved_linux.returncode != 0:
        return f"state-save failed: {saved_windows.stderr.strip()} {saved_linux.stderr.strip()}"
    restored = [hosts.linux("state-load", str(hosts.linux_bundle), name) for name in
                ("state.windows.bin", "state.linux.bin")]
    if any(r.returncode != 0 for r in restored):
        return "state-load failed: " + " ".join(r.stderr.strip() for r in restored)
    if json.loads(restored[0].stdout) != json.loads(restored[1].stdout):
        return "the Windows state restores to other parameters than the Linux state"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for option in ("linux-host", "linux-bundle", "windows-host", "windows-bundle", "wine-prefix", "work"):
        parser.add_argument(f"--{option}", required=True)
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()

    hosts = Hosts(args)
    hosts.work.mkdir(parents=True, exist_ok=True)
    for rate in RATES:
        if hosts.linux("generate", f"sweep{rate}.wav", "--rate", str(rate), "--seconds", SECONDS).returncode != 0:
            sys.exit(f"cannot generate the {rate} Hz input")
    speech = Path("/usr/share/sounds/alsa/Front_Center.wav")
    if speech.exists():
        (hosts.work / "speech.wav").write_bytes(speech.read_bytes())
    else:
        hosts.linux("generate", "speech.wav", "--rate", "48000", "--seconds", SECONDS)

    failures = 0
    started = time.monotonic()
    for name, check in (("module report (info)", compare_reports), ("state saved on Windows, restored on Linux",
                                                                    compare_state_exchange)):
        problem = check(hosts)
        failures += problem is not None
        print(f"{'DIFFERS' if problem else 'same':8} {name}{': ' + problem if problem else ''}", flush=True)

    cases = render_cases()
    residues = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = pool.map(lambda case: (case, render_both(hosts, case)), cases)
        for case, outcome in results:
            known, detail = outcome if outcome else (None, "")
            failures += known is False
            residues += known is True
            verdict = "same" if outcome is None else "residue" if known else "DIFFERS"
            print(f"{verdict:8} {case['name']:34} {' '.join(case['settings'])}"
                  f"{chr(10) + '         ' + detail if detail else ''}", flush=True)

    checks = len(cases) + 2
    print(f"{len(cases)} renders ({len(cases) - residues - failures} bit-identical, {residues} with the resampler's "
          f"start-up residue) and 2 reports compared in {time.monotonic() - started:.0f} s")
    print(f"Linux-Windows: {checks - failures} passed, {failures} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
