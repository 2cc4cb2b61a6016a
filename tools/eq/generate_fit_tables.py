#!/usr/bin/python3
"""Generates the equaliser's band fit tables (dsp/eq/BandFitTableData.cpp).

Rerun from the repository root with:
    /usr/bin/python3 tools/eq/generate_fit_tables.py
The output is deterministic (no randomness, fixed rounding); commit the regenerated file.

Model of an analog console band
-------------------------------
Each grid point (nominal frequency F, knob Q, knob gain G) becomes a short list of analog sections whose
cascade reproduces the band:

* a dominant section carries the band. Its frequency follows the frequency the console unit actually produced
  at that knob setting (the measured left/right pair, averaged), times a per-voicing factor: shelf midpoints
  sit well inside the band (a 30 Hz LF shelf has its midpoint near 74 Hz, a 16 kHz HF shelf near 6.7 kHz) and
  bells sit slightly below their nominal frequency. A bell's Q follows the measured Q of the unit times a
  per-voicing factor and narrows with gain (proportional Q). Its gain is the knob gain times a per-voicing
  factor;
* small secondary sections (a few tenths of a dB up to about 2.5 dB, in pairs that largely cancel) model the
  skirts and interactions of the real circuit. Their frequencies follow the band frequency partly
  (F ** alpha) and their gains are proportional to the knob gain, with separate cut and boost shapes;
* the last section of each list is the small correction section (often a null low shelf at 10 Hz).

All gains are proportional to the knob gain, so every section gain is exactly 0 at the 0 dB grid points and a
band at 0 dB is flat. The Pink tables are used untuned, so they are solved here: a Pink bell's dominant gain
makes the analog cascade's level at the nominal frequency equal to the knob gain; a Pink shelf's plateau (at
20 Hz or 20 kHz) equals the knob gain and its midpoint is placed so that the nominal frequency reaches 95.5 %
of it (within 1 dB at full gain; the midpoints land close to the measured corners). The Brown, Orange and
Black voicings are tuned onto the requested frequency and gain at run time; their tables give the shape.

A few grid points are reference measurements and are written verbatim (REFERENCE_ROWS).
"""

import math
import os
import sys

GENERATOR_VERSION = 1

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUTPUT = os.path.join(ROOT, "dsp", "eq", "BandFitTableData.cpp")

PEAK, HIGH_SHELF, LOW_SHELF = 0, 1, 2

H10 = [1500, 2000, 3000, 4000, 5000, 6800, 8000, 10000, 12000, 16000]
L7 = [30, 50, 80, 120, 200, 300, 450]
M11 = [200, 300, 400, 550, 700, 850, 1000, 1250, 1500, 2000, 2500]
K11 = [600, 800, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 6500, 8000]
Q5 = [0.5, 1, 1.5, 2, 3]
G13 = [-15, -13.5, -12, -9, -6, -3, 0, 3, 6, 9, 12, 13.5, 15]
G11 = [-15, -12, -9, -6, -3, 0, 3, 6, 9, 12, 15]
G9 = [-15, -12, -9, -6, 0, 6, 9, 12, 15]

# ---------------------------------------------------------------------------------------------------------
# Measured console pair (left and right unit): what the unit produced at a knob setting.

LF_CORNERS = [  # nominal, frequency (cut L, cut R, boost L, boost R)
    (30, (73.7, 73.9, 72.9, 73.7)),
    (70, (156.12, 156.42, 154.88, 155.72)),
    (140, (288.49, 288.86, 286.89, 287.17)),
    (250, (482.17, 482.55, 480.47, 479.15)),
    (450, (811.6, 811.8, 810.4, 805.1)),
]
HF_CORNERS = [
    (1500, (893, 866, 891, 873)),
    (3000, (1596.41, 1557.32, 1623.13, 1601.64)),
    (5000, (2449.5, 2399.94, 2525.32, 2504.9)),
    (9000, (4008.87, 3947.49, 4199.52, 4190.64)),
    (16000, (6493, 6425, 6909, 6935)),
]
GRID_Q = [0.4, 1.0, 2.8]
# (frequency L, frequency R, Q L, Q R) per grid point, rows by frequency, columns by Q.
LMF_GRID = {
    "freq": [50, 200, 2500],
    "cut": [[(48.1, 47.4, 0.428, 0.437), (48.1, 47.4, 0.611, 0.624), (48.1, 47.4, 0.855, 0.874)],
            [(200.1, 199.3, 0.433, 0.431), (200, 199, 0.721, 0.736), (199.9, 198.9, 0.92, 0.96)],
            [(2089.3, 2088, 0.208, 0.208), (2087.2, 2084.5, 0.514, 0.526), (2086, 2083.1, 0.721, 0.755)]],
    "boost": [[(48.4, 47.9, 0.412, 0.379), (48.4, 47.9, 0.589, 0.541), (48.4, 47.9, 0.825, 0.758)],
              [(199.7, 198.3, 0.445, 0.453), (199.6, 198.5, 0.723, 0.752), (199.6, 198.5, 0.926, 0.974)],
              [(2075.7, 2071.1, 0.206, 0.207), (2080.6, 2077, 0.496, 0.507), (2080.8, 2077.3, 0.712, 0.748)]],
}
HMF_GRID = {
    "freq": [600, 7000, 18000],
    "cut": [[(595.7, 567.3, 0.243, 0.253), (597.5, 569.3, 0.538, 0.529), (597.7, 569.6, 0.767, 0.693)],
            [(6459.6, 6293, 0.175, 0.176), (6376.5, 6231, 0.455, 0.455), (6340.2, 6203.2, 0.661, 0.624)],
            [(17971.8, 18133, 0.26, 0.258), (17971.8, 18133, 0.473, 0.47), (17971.8, 18133, 0.639, 0.634)]],
    "boost": [[(593.4, 566.3, 0.257, 0.255), (596.1, 568.8, 0.568, 0.536), (596.5, 569.2, 0.784, 0.694)],
              [(6394.2, 6265.2, 0.174, 0.176), (6347.8, 6216.3, 0.454, 0.455), (6318.8, 6190.6, 0.66, 0.624)],
              [(17936.8, 18094.6, 0.276, 0.262), (17936.8, 18094.6, 0.501, 0.476), (17936.8, 18094.6, 0.677, 0.643)]],
}


def log_fraction(v, lo, hi):
    return math.log(v / lo) / math.log(hi / lo)


def measured_shelf_frequency(corners, f, boost):
    col = 2 if boost else 0
    values = [(n, (fr[col] + fr[col + 1]) / 2) for n, fr in corners]
    if f <= values[0][0]:
        return values[0][1]
    if f >= values[-1][0]:
        # beyond the last corner the measured offset ratio is kept
        return values[-1][1] * f / values[-1][0]
    for (n0, v0), (n1, v1) in zip(values, values[1:]):
        if f <= n1:
            return v0 * (v1 / v0) ** log_fraction(f, n0, n1)


def bracket(axis, v):
    v = min(max(v, axis[0]), axis[-1])
    i = 0
    while i < len(axis) - 2 and v > axis[i + 1]:
        i += 1
    return i, log_fraction(v, axis[i], axis[i + 1])


def measured_bell(grid, f, q, boost):
    """Averaged (frequency, Q) the unit produced; frequency ratio kept outside the grid, Q extrapolated
    with the square root of the knob Q above 2.8."""
    rows = grid["boost" if boost else "cut"]
    fi, ff = bracket(grid["freq"], f)
    qi, qf = bracket(GRID_Q, q)

    def point(r, c):
        fl, fr, ql, qr = rows[r][c]
        return (fl + fr) / 2, (ql + qr) / 2

    def mix(a, b, t):
        return a[0] * (b[0] / a[0]) ** t, a[1] + (b[1] - a[1]) * t

    lo = mix(point(fi, qi), point(fi, qi + 1), qf)
    hi = mix(point(fi + 1, qi), point(fi + 1, qi + 1), qf)
    freq, qq = mix(lo, hi, ff)
    clamped = min(max(f, grid["freq"][0]), grid["freq"][-1])
    freq *= f / clamped
    if q > GRID_Q[-1]:
        qq *= math.sqrt(q / GRID_Q[-1])
    return freq, qq


# ---------------------------------------------------------------------------------------------------------
# Analog section responses (power at frequency x for a section at f), as the equaliser designs them.

def section_level_db(kind, f, q, gain, x):
    if abs(gain) < 1e-4:
        return 0.0
    a = 10 ** (gain / 40)
    q = max(q, 0.05)
    w = x / f
    w2 = w * w
    if kind == PEAK:
        d = (1 - w2) ** 2
        p = (d + (w * a / q) ** 2) / (d + (w / (a * q)) ** 2)
    elif kind == HIGH_SHELF:
        s = (math.sqrt(a) * w / q) ** 2
        p = a * a * ((a * w2 - 1) ** 2 + s) / ((w2 - a) ** 2 + s)
    else:
        s = (math.sqrt(a) * w / q) ** 2
        p = a * a * ((a - w2) ** 2 + s) / ((1 - a * w2) ** 2 + s)
    return 10 * math.log10(p)


def cascade_level_db(sections, x):
    return sum(section_level_db(k, f, q, g, x) for k, f, q, g in sections)


# ---------------------------------------------------------------------------------------------------------
# Table models.

class Secondary:
    """A secondary section: frequency at the anchor (cut, boost) following F ** alpha, Q (cut, boost) and the
    gain it has at the anchor gain (cut, boost)."""

    def __init__(self, kind, freq, alpha, q, gain):
        self.kind, self.freq, self.alpha, self.q, self.gain = kind, freq, alpha, q, gain


class Model:
    def __init__(self, voicing, band, bell, kinds, f_axis, q_axis, g_axis, anchor_f, anchor_gain, dominant,
                 secondaries, dominant_index=0):
        self.voicing, self.band, self.bell, self.kinds = voicing, band, bell, kinds
        self.f_axis, self.q_axis, self.g_axis = f_axis, q_axis, g_axis
        self.anchor_f, self.anchor_gain = anchor_f, anchor_gain
        # dominant: dict with freq (cut, boost) at anchor, q (cut, boost) for shelves and LF/HF bells or
        # q_factor (cut, boost) for LMF/HMF bells, gain (cut, boost) at the anchor gain
        self.dominant, self.secondaries, self.dominant_index = dominant, secondaries, dominant_index
        assert len(secondaries) + 1 == len(kinds)
        assert kinds[dominant_index] == dominant["kind"]

    def reference_frequency(self, f, boost):
        if self.band == "lf":
            return measured_shelf_frequency(LF_CORNERS, f, boost)
        if self.band == "hf":
            return measured_shelf_frequency(HF_CORNERS, f, boost)
        grid = LMF_GRID if self.band == "lmf" else HMF_GRID
        return measured_bell(grid, f, 1.0, boost)[0]

    def point(self, f, q, g):
        if g == 0:
            return self.zero_gain_row(f, q)
        boost = g > 0
        side = 1 if boost else 0
        scale = abs(g) / self.anchor_gain
        dom = self.dominant
        ref_anchor = self.reference_frequency(self.anchor_f, boost)
        freq_d = dom["freq"][side] / ref_anchor * self.reference_frequency(f, boost)
        if self.band in ("lmf", "hmf"):
            grid = LMF_GRID if self.band == "lmf" else HMF_GRID
            q_d = dom["q"][side] / measured_bell(grid, self.anchor_f, dom["anchor_q"], boost)[1] \
                * measured_bell(grid, f, q, boost)[1]
        else:
            q_d = dom["q"][side]
        if dom["kind"] == PEAK:
            q_d *= 0.8 + 0.2 * scale  # proportional Q: a bell narrows as it is turned up
        gain_d = math.copysign(abs(dom["gain"][side]) * scale, g)
        rows = []
        for i, kind in enumerate(self.kinds):
            if i == self.dominant_index:
                rows.append([kind, freq_d, q_d, gain_d])
                continue
            s = self.secondaries[i if i < self.dominant_index else i - 1]
            freq = s.freq[side] * (f / self.anchor_f) ** s.alpha
            rows.append([kind, freq, s.q[side], s.gain[side] * scale])
        if self.voicing == "Pink":
            if dom["kind"] == PEAK:
                solve_dominant_gain(rows, self.dominant_index, f, g)
            else:
                solve_pink_shelf(rows, self.dominant_index, f, g, dom["kind"] == HIGH_SHELF)
        return [(k, fr, qq, gg) for k, fr, qq, gg in rows]

    def zero_gain_row(self, f, q):
        # At 0 dB the sections keep the frequencies and Qs of the smallest boost, with no gain.
        small = self.point(f, q, 1e-3)
        return [(k, fr, qq, 0.0) for k, fr, qq, _ in small]


def solve_dominant_gain(rows, d, f, g):
    for _ in range(60):
        level = cascade_level_db([tuple(r) for r in rows], f)
        rows[d][3] += g - level
        if abs(g - level) < 1e-7:
            break


def solve_pink_shelf(rows, d, f, g, high):
    """Places a Pink shelf so that its plateau (at 20 Hz or 20 kHz) equals the knob gain and the nominal frequency sits on the
    shoulder at PINK_SHELF_SHOULDER of it: the dominant section's midpoint is moved (geometric bisection) and
    its gain solved for the plateau."""
    plateau_at = 20000.0 if high else 10.0  # the plateau as heard, at the ends of the audio band

    def settle():
        for _ in range(60):
            error = g - cascade_level_db([tuple(r) for r in rows], plateau_at)
            rows[d][3] += error
            if abs(error) < 1e-7:
                break

    lo, hi = math.log(f / 16.0), math.log(f * 16.0)
    for _ in range(60):
        mid = (lo + hi) / 2
        rows[d][1] = math.exp(mid)
        settle()
        deficit = abs(cascade_level_db([tuple(r) for r in rows], f)) < abs(PINK_SHELF_SHOULDER * g)
        # a high shelf reaches further into its plateau at the nominal frequency as its midpoint goes down
        if deficit == high:
            hi = mid
        else:
            lo = mid
    rows[d][1] = math.exp((lo + hi) / 2)
    settle()


# Share of the knob gain a Pink shelf reaches at its nominal frequency.
PINK_SHELF_SHOULDER = 0.955


def S(kind, freq, alpha, q, gain):
    return Secondary(kind, freq, alpha, q, gain)


NULL_LS = S(LOW_SHELF, (10.0, 10.0), 0.0, (0.75, 0.75), (0.0, 0.0))


def build_models():
    m = []

    # --- HF shelves ------------------------------------------------------------------------------------
    brown_hf_shelf = [
        S(LOW_SHELF, (300.8, 381.4), 0.6, (0.6, 0.6), (0.01, 0.0)),
        S(HIGH_SHELF, (14313.5, 21998.0), 0.3, (0.7, 0.7), (0.0, 0.13)),
        S(LOW_SHELF, (1052.1, 1017.5), 0.6, (0.942, 0.96), (2.37, -1.68)),
        S(LOW_SHELF, (437.9, 369.6), 0.6, (0.507, 0.594), (-2.37, 1.67)),
        S(PEAK, (633.1, 684.2), 0.6, (1.0, 0.987), (0.18, -0.09)),
        NULL_LS,
    ]
    m.append(Model("Brown", "hf", False, [1, 2, 1, 2, 2, 0, 2], H10, [0], G13, 8000, 15,
                   dict(kind=HIGH_SHELF, freq=(2147.9, 2135.1), q=(0.45, 0.447), gain=(-16.36, 16.25)),
                   brown_hf_shelf))

    def hf_shelf8(freq, q, gain, pair, knee):
        return (dict(kind=HIGH_SHELF, freq=freq, q=q, gain=gain), [
            S(LOW_SHELF, (290.0, 360.0), 0.6, (0.6, 0.6), (0.02, 0.0)),
            S(HIGH_SHELF, (15000.0, 20500.0), 0.3, (0.7, 0.7), (-0.05, 0.2)),
            S(PEAK, (7600.0, 7600.0), 1.0, (1.3, 1.3), (-knee, knee)),
            S(LOW_SHELF, (1030.0, 1000.0), 0.6, (0.94, 0.95), (pair, -0.75 * pair)),
            S(LOW_SHELF, (420.0, 380.0), 0.6, (0.52, 0.58), (-pair, 0.75 * pair)),
            S(PEAK, (650.0, 700.0), 0.6, (1.0, 1.0), (0.12, -0.08)),
            NULL_LS,
        ])

    d, s = hf_shelf8((2350.0, 2320.0), (0.52, 0.5), (-16.0, 15.9), 1.9, 0.45)
    m.append(Model("Orange", "hf", False, [1, 2, 1, 0, 2, 2, 0, 2], H10, [0], G13, 8000, 15, d, s))
    d, s = hf_shelf8((2050.0, 2030.0), (0.47, 0.46), (-16.6, 16.5), 2.6, 0.7)
    m.append(Model("Black", "hf", False, [1, 2, 1, 0, 2, 2, 0, 2], H10, [0], G13, 8000, 15, d, s))

    # --- HF bells --------------------------------------------------------------------------------------
    def hf_bell(freq, q, gain, pair, top):
        return (dict(kind=PEAK, freq=freq, q=q, gain=gain), [
            S(LOW_SHELF, (232.7, 232.7), 0.6, (0.6, 0.6), (0.01, 0.0)),
            S(HIGH_SHELF, (18904.6, 18904.6), 0.3, (0.7, 0.7), (-top / 2, top)),
            S(LOW_SHELF, (1262.9, 1262.9), 0.6, (0.938, 0.938), (1.1 * pair, -pair)),
            S(LOW_SHELF, (488.1, 488.1), 0.6, (0.592, 0.592), (-1.1 * pair, 0.995 * pair)),
            S(PEAK, (831.6, 831.6), 0.6, (0.991, 0.991), (0.1, -0.07)),
            NULL_LS,
        ])

    d, s = hf_bell((8191.1, 8191.1), (0.295, 0.295), (-18.0, 18.40), 2.0, 0.61)
    s[0].gain = (0.01, 0.0)
    m.append(Model("Black", "hf", True, [0, 2, 1, 2, 2, 0, 2], H10, [0], G13, 10000, 15, d, s))
    d, s = hf_bell((8450.0, 8420.0), (0.33, 0.32), (-17.4, 17.6), 1.6, 0.4)
    m.append(Model("Brown", "hf", True, [0, 2, 1, 2, 2, 0, 2], H10, [0], G13, 10000, 15, d, s))
    d, s = hf_bell((8700.0, 8650.0), (0.38, 0.37), (-17.0, 17.2), 1.3, 0.3)
    m.append(Model("Orange", "hf", True, [0, 2, 1, 2, 2, 0, 2], H10, [0], G13, 10000, 15, d, s))

    # --- LF shelves (the HF shelf's circuit mirrored) -------------------------------------------------
    m.append(Model("Brown", "lf", False, [2, 1, 1, 1, 0, 0], L7, [0], G11, 100, 15,
                   dict(kind=LOW_SHELF, freq=(205.0, 206.6), q=(0.5, 0.49), gain=(-16.3, 16.2)), [
                       S(HIGH_SHELF, (3800.0, 3100.0), 0.6, (0.6, 0.6), (0.01, 0.0)),
                       S(HIGH_SHELF, (240.0, 250.0), 0.6, (0.94, 0.96), (2.2, -1.6)),
                       S(HIGH_SHELF, (580.0, 680.0), 0.6, (0.51, 0.59), (-2.2, 1.6)),
                       S(PEAK, (420.0, 390.0), 0.6, (1.0, 0.99), (0.15, -0.08)),
                       S(PEAK, (40.0, 40.0), 0.4, (0.8, 0.8), (-0.1, 0.12)),
                   ]))
    m.append(Model("Orange", "lf", False, [2, 1, 1, 1, 0], L7, [0], G11, 100, 15,
                   dict(kind=LOW_SHELF, freq=(190.0, 188.0), q=(0.55, 0.54), gain=(-15.9, 15.8)), [
                       S(HIGH_SHELF, (3600.0, 3000.0), 0.6, (0.6, 0.6), (0.02, 0.0)),
                       S(HIGH_SHELF, (250.0, 260.0), 0.6, (0.94, 0.95), (1.7, -1.2)),
                       S(HIGH_SHELF, (600.0, 690.0), 0.6, (0.53, 0.58), (-1.7, 1.2)),
                       S(PEAK, (45.0, 45.0), 0.4, (0.9, 0.9), (-0.15, 0.2)),
                   ]))
    m.append(Model("Black", "lf", False, [2, 1, 0, 1, 1, 0, 0], L7, [0], G11, 100, 15,
                   dict(kind=LOW_SHELF, freq=(215.0, 212.0), q=(0.48, 0.47), gain=(-16.6, 16.5)), [
                       S(HIGH_SHELF, (3900.0, 3200.0), 0.6, (0.6, 0.6), (0.01, 0.0)),
                       S(PEAK, (105.0, 105.0), 1.0, (1.3, 1.3), (-0.6, 0.7)),
                       S(HIGH_SHELF, (235.0, 245.0), 0.6, (0.94, 0.96), (2.6, -2.0)),
                       S(HIGH_SHELF, (560.0, 660.0), 0.6, (0.5, 0.58), (-2.6, 2.0)),
                       S(PEAK, (430.0, 400.0), 0.6, (1.0, 0.99), (0.18, -0.1)),
                       S(PEAK, (38.0, 38.0), 0.4, (0.8, 0.8), (-0.08, 0.1)),
                   ]))

    # --- LF bells --------------------------------------------------------------------------------------
    def lf_bell9(freq, q, gain, pair):
        return (dict(kind=PEAK, freq=freq, q=q, gain=gain), [
            S(LOW_SHELF, (22.0, 22.0), 0.2, (0.6, 0.6), (0.05, -0.04)),
            S(HIGH_SHELF, (9000.0, 9000.0), 0.2, (0.7, 0.7), (0.01, 0.03)),
            S(PEAK, (330.0, 320.0), 1.0, (0.9, 0.9), (0.3, -0.35)),
            S(PEAK, (33.0, 34.0), 1.0, (0.8, 0.8), (0.2, -0.25)),
            S(HIGH_SHELF, (240.0, 250.0), 0.6, (0.94, 0.96), (pair, -0.8 * pair)),
            S(HIGH_SHELF, (600.0, 680.0), 0.6, (0.55, 0.6), (-pair, 0.8 * pair)),
            S(PEAK, (1200.0, 1150.0), 0.5, (1.0, 1.0), (0.06, -0.05)),
            NULL_LS,
        ])

    d, s = lf_bell9((82.0, 81.0), (0.32, 0.31), (-17.6, 17.8), 1.8)
    m.append(Model("Brown", "lf", True, [0, 2, 1, 0, 0, 1, 1, 0, 2], L7, [0], G11, 100, 15, d, s))
    d, s = lf_bell9((80.0, 79.0), (0.3, 0.295), (-18.0, 18.3), 2.2)
    m.append(Model("Black", "lf", True, [0, 2, 1, 0, 0, 1, 1, 0, 2], L7, [0], G11, 100, 15, d, s))
    m.append(Model("Orange", "lf", True, [0, 2, 1, 1, 1, 0, 2], L7, [0], G11, 100, 15,
                   dict(kind=PEAK, freq=(86.0, 85.0), q=(0.36, 0.35), gain=(-17.1, 17.3)), [
                       S(LOW_SHELF, (24.0, 24.0), 0.2, (0.6, 0.6), (0.04, -0.03)),
                       S(HIGH_SHELF, (8500.0, 8500.0), 0.2, (0.7, 0.7), (0.02, 0.04)),
                       S(HIGH_SHELF, (250.0, 260.0), 0.6, (0.94, 0.95), (1.4, -1.1)),
                       S(HIGH_SHELF, (620.0, 690.0), 0.6, (0.56, 0.6), (-1.4, 1.1)),
                       S(PEAK, (320.0, 310.0), 1.0, (0.9, 0.9), (0.25, -0.3)),
                       NULL_LS,
                   ]))

    # --- LMF and HMF -----------------------------------------------------------------------------------
    def mid_band(voicing, band, axis, kinds, anchor, freq, qs, gain, extra):
        secondaries = [
            S(LOW_SHELF, (246.5 * anchor / 1000.0, 246.5 * anchor / 1000.0), 0.5, (0.6, 0.6), (0.03, 0.04)),
            S(HIGH_SHELF, (10716.5, 10716.5), 0.2, (0.7, 0.7), (-0.07, 0.09)),
        ] + extra + [NULL_LS]
        return Model(voicing, band, False, kinds, axis, Q5, G9, anchor, 15,
                     dict(kind=PEAK, freq=freq, q=qs, anchor_q=1.0, gain=gain), secondaries)

    m.append(mid_band("Brown", "lmf", M11, [0, 2, 1, 2], 1000, (812.0, 810.8), (0.275, 0.271), (-16.1, 16.22), []))
    m.append(mid_band("Brown", "hmf", K11, [0, 2, 1, 2], 3000, (2520.0, 2510.0), (0.29, 0.285), (-16.0, 16.1), []))
    m.append(mid_band("Orange", "lmf", M11, [0, 2, 1, 0, 2], 1000, (860.0, 855.0), (0.34, 0.335), (-15.8, 15.9),
                      [S(PEAK, (3000.0, 3000.0), 0.6, (0.8, 0.8), (0.15, -0.12))]))
    m.append(mid_band("Orange", "hmf", K11, [0, 2, 1, 2], 3000, (2650.0, 2640.0), (0.35, 0.345), (-15.7, 15.8), []))
    m.append(mid_band("Black", "lmf", M11, [0, 2, 1, 0, 0, 2], 1000, (790.0, 785.0), (0.26, 0.255), (-16.5, 16.6),
                      [S(PEAK, (3200.0, 3200.0), 0.6, (0.8, 0.8), (0.2, -0.15)),
                       S(PEAK, (330.0, 330.0), 0.6, (0.9, 0.9), (0.12, -0.1))]))
    m.append(mid_band("Black", "hmf", K11, [0, 2, 1, 2], 3000, (2450.0, 2440.0), (0.27, 0.265), (-16.4, 16.5), []))

    # --- Pink ------------------------------------------------------------------------------------------
    m.append(Model("Pink", "lmf", False, [0, 0, 1, 2], [50, 200, 2500], [0.4, 1, 2.8], [-22, 0, 22], 200, 22,
                   dict(kind=PEAK, freq=(199.0, 199.0), q=(0.53, 0.522), anchor_q=1.0, gain=(-21.6, 21.56)), [
                       S(PEAK, (60.0, 60.0), 0.0, (1.0, 1.0), (0.0, 0.0)),
                       S(HIGH_SHELF, (10100.4, 10100.4), 0.1, (0.505, 0.505), (-0.02, 0.03)),
                       S(LOW_SHELF, (47.5, 47.5), 0.1, (0.599, 0.599), (-0.1, 0.13)),
                   ]))
    m.append(Model("Pink", "hmf", False, [0, 1, 0], [600, 7000, 18000], [0.4, 1, 2.8], [-22, 0, 22], 7000, 22,
                   dict(kind=PEAK, freq=(6300.0, 6280.0), q=(0.42, 0.42), anchor_q=1.0, gain=(-21.5, 21.5)), [
                       S(HIGH_SHELF, (19000.0, 19000.0), 0.0, (0.6, 0.6), (-0.1, 0.15)),
                       S(PEAK, (180.0, 180.0), 0.2, (0.7, 0.7), (0.05, -0.05)),
                   ]))
    m.append(Model("Pink", "hf", False, [1, 2, 1, 0, 0, 2], [1500, 16000], [0], [-22, 0, 22], 16000, 22,
                   dict(kind=HIGH_SHELF, freq=(5400.0, 5688.3), q=(0.8, 0.8), gain=(-22.1, 22.22)), [
                       S(LOW_SHELF, (3103.7, 3103.7), 1.0, (0.892, 0.892), (-0.17, 0.19)),
                       S(HIGH_SHELF, (11441.2, 11441.2), 0.5, (0.708, 0.708), (-0.3, 0.33)),
                       S(PEAK, (1654.9, 1654.9), 1.0, (0.632, 0.632), (0.2, -0.25)),
                       S(PEAK, (12838.2, 12838.2), 1.0, (0.393, 0.393), (0.25, -0.3)),
                       S(LOW_SHELF, (71.9, 71.9), 0.0, (0.384, 0.384), (0.04, -0.04)),
                   ]))
    m.append(Model("Pink", "lf", False, [0, 2, 0, 2], [30, 450], [0], [-22, 0, 22], 30, 22,
                   dict(kind=LOW_SHELF, freq=(70.0, 69.0), q=(0.8, 0.8), gain=(-22.0, 22.0)), [
                       S(PEAK, (34.0, 33.0), 1.0, (1.1, 1.1), (-1.2, 1.4)),
                       S(PEAK, (260.0, 250.0), 1.0, (0.7, 0.7), (0.8, -0.9)),
                       S(LOW_SHELF, (12.0, 12.0), 0.0, (0.6, 0.6), (0.1, -0.1)),
                   ], dominant_index=1))
    return m


# Reference measurements, written verbatim at their grid points: (voicing, band, bell, F, Q, G) -> rows.
REFERENCE_ROWS = {
    ("Brown", "hf", False, 8000, 0, -15): [(2147.9, 0.450, -16.36), (300.8, 0.600, 0.01), (14313.5, 0.700, 0.00),
                                           (1052.1, 0.942, 2.37), (437.9, 0.507, -2.37), (633.1, 1.000, 0.18),
                                           (10.0, 0.750, 0.00)],
    ("Brown", "hf", False, 8000, 0, 15): [(2135.1, 0.447, 16.25), (381.4, 0.600, 0.00), (21998.0, 0.700, 0.13),
                                          (1017.5, 0.960, -1.68), (369.6, 0.594, 1.67), (684.2, 0.987, -0.09),
                                          (10.0, 0.750, 0.00)],
    ("Brown", "lmf", False, 1000, 1, 15): [(810.8, 0.271, 16.22), (246.5, 0.600, 0.04), (10716.5, 0.700, 0.09),
                                           (10.0, 0.750, 0.00)],
    ("Black", "hf", True, 10000, 0, 15): [(8191.1, 0.295, 18.40), (232.7, 0.600, 0.00), (18904.6, 0.700, 0.61),
                                          (1262.9, 0.938, -2.00), (488.1, 0.592, 1.99), (831.6, 0.991, -0.07),
                                          (10.0, 0.750, 0.00)],
    ("Pink", "lmf", False, 200, 1, 22): [(199.0, 0.522, 21.56), (60.0, 1.000, 0.00), (10100.4, 0.505, 0.03),
                                         (47.5, 0.599, 0.13)],
    ("Pink", "hf", False, 16000, 0, 22): [(5688.3, 0.491, 22.22), (3103.7, 0.892, 0.19), (11441.2, 0.708, 0.33),
                                          (1654.9, 0.632, -3.16), (12838.2, 0.393, -3.47), (71.9, 0.384, -0.04)],
}


def fmt(value, decimals):
    text = f"{round(value, decimals):.{decimals}f}".rstrip("0").rstrip(".")
    if text in ("-0", ""):
        text = "0"
    return text + ("f" if "." in text else ".0f")


def table_values(model):
    freqs, qs, gains = [], [], []
    used_references = 0
    for f in model.f_axis:
        for q in model.q_axis:
            for g in model.g_axis:
                key = (model.voicing, model.band, model.bell, f, q, g)
                if key in REFERENCE_ROWS:
                    rows = [(fr, qq, gg) for fr, qq, gg in REFERENCE_ROWS[key]]
                    used_references += 1
                    text = [(f"{fr}f", f"{qq}f", f"{gg}f") for fr, qq, gg in rows]
                else:
                    point = model.point(f, q if model.q_axis != [0] else 1.0, g)
                    text = []
                    for kind, fr, qq, gg in point:
                        fr = min(max(fr, 5.0), 22000.0)
                        text.append((fmt(fr, 1), fmt(qq, 3), fmt(0.0 if g == 0 else gg, 2)))
                freqs.append(", ".join(t[0] for t in text))
                qs.append(", ".join(t[1] for t in text))
                gains.append(", ".join(t[2] for t in text))
    return freqs, qs, gains, used_references


def axis_text(axis):
    return ", ".join(fmt(float(v), 3) for v in axis)


def generate():
    models = build_models()
    out = []
    out.append("// Generated by tools/eq/generate_fit_tables.py (generator version %d). Do not edit by hand." %
               GENERATOR_VERSION)
    out.append("// Regenerate from the repository root with: /usr/bin/python3 tools/eq/generate_fit_tables.py")
    out.append("")
    out.append('#include "dsp/eq/BandFitTable.h"')
    out.append("")
    out.append("namespace klv2850")
    out.append("{")
    out.append("namespace")
    out.append("{")
    references = 0
    names = {}
    for model in models:
        name = f"{model.voicing.lower()}{model.band.capitalize()}{'Bell' if model.bell else ''}"
        if model.band in ("lf", "hf") and model.voicing != "Pink":
            name += "" if model.bell else "Shelf"
        names[(model.voicing, model.band, model.bell)] = name
        freqs, qs, gains, used = table_values(model)
        references += used
        out.append(f"// {model.voicing} {model.band.upper()}{' bell' if model.bell else ''}: "
                   f"{len(model.f_axis)} x {len(model.q_axis)} x {len(model.g_axis)} points, "
                   f"{len(model.kinds)} sections")
        out.append(f"constexpr float {name}FrequencyAxis[] = {{ {axis_text(model.f_axis)} }};")
        out.append(f"constexpr float {name}QAxis[] = {{ {axis_text(model.q_axis)} }};")
        out.append(f"constexpr float {name}GainAxis[] = {{ {axis_text(model.g_axis)} }};")
        out.append(f"constexpr int {name}Kinds[] = {{ {', '.join(str(k) for k in model.kinds)} }};")
        for label, values in (("Frequency", freqs), ("Q", qs), ("Gain", gains)):
            out.append(f"constexpr float {name}Section{label}[] = {{")
            for row in values:
                out.append(f"    {row},")
            out.append("};")
        out.append(f"constexpr BandFitTable {name} {{ {len(model.f_axis)}, {len(model.q_axis)}, "
                   f"{len(model.g_axis)}, {len(model.kinds)}, {name}FrequencyAxis, {name}QAxis, {name}GainAxis, "
                   f"{name}SectionFrequency, {name}SectionQ, {name}SectionGain, {name}Kinds }};")
        out.append("")
    assert references == len(REFERENCE_ROWS), "a reference row missed its grid point"
    out.append("} // namespace")
    out.append("")
    out.append("const BandFitTable& getBandFitTable (int voicing, EqBandId band, bool bell) noexcept")
    out.append("{")
    out.append("    switch (voicing)")
    out.append("    {")
    for index, voicing in ((1, "Brown"), (2, "Orange"), (3, "Black")):
        n = lambda b, bell: names[(voicing, b, bell)]
        out.append(f"        case {index}:")
        out.append("            switch (band)")
        out.append("            {")
        out.append(f"                case EqBandId::lf: return bell ? {n('lf', True)} : {n('lf', False)};")
        out.append(f"                case EqBandId::lmf: return {n('lmf', False)};")
        out.append(f"                case EqBandId::hmf: return {n('hmf', False)};")
        out.append(f"                case EqBandId::hf: return bell ? {n('hf', True)} : {n('hf', False)};")
        out.append("            }")
        out.append("            break;")
    out.append("        default:")
    out.append("            break;")
    out.append("    }")
    out.append("")
    out.append("    switch (band)")
    out.append("    {")
    out.append(f"        case EqBandId::lf: return {names[('Pink', 'lf', False)]};")
    out.append(f"        case EqBandId::lmf: return {names[('Pink', 'lmf', False)]};")
    out.append(f"        case EqBandId::hmf: return {names[('Pink', 'hmf', False)]};")
    out.append("        case EqBandId::hf: break;")
    out.append("    }")
    out.append(f"    return {names[('Pink', 'hf', False)]};")
    out.append("}")
    out.append("} // namespace klv2850")
    out.append("")
    return "\n".join(out), models


def report(models):
    """Pink gain at the nominal frequency against the knob gain, from the written grid points."""
    worst = 0.0
    for model in models:
        if model.voicing != "Pink":
            continue
        for f in model.f_axis:
            for q in model.q_axis:
                for g in model.g_axis:
                    key = (model.voicing, model.band, model.bell, f, q, g)
                    if key in REFERENCE_ROWS:
                        rows = [(k, fr, qq, gg) for k, (fr, qq, gg) in zip(model.kinds, REFERENCE_ROWS[key])]
                    else:
                        rows = model.point(f, q if model.q_axis != [0] else 1.0, g)
                    err = cascade_level_db(rows, f) - g
                    worst = max(worst, abs(err))
                    if abs(err) > 1.0:
                        print(f"  Pink {model.band} {f} Hz Q {q} {g} dB: {err:+.2f} dB at the nominal frequency",
                              file=sys.stderr)
    print(f"largest Pink deviation at the nominal frequency: {worst:.2f} dB", file=sys.stderr)


if __name__ == "__main__":
    text, models = generate()
    with open(OUTPUT, "w", encoding="utf-8", newline="\n") as handle:
        handle.write(text)
    report(models)
    print(f"wrote {os.path.relpath(OUTPUT, ROOT)}", file=sys.stderr)
