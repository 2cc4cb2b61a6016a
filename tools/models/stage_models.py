"""Analytic models of the three preamplifier input stages.

Shared by the waveshaper-table generator and the neural-model trainer, so the
static tables and the networks describe the same circuits.

Each input stage (microphone low impedance, microphone high impedance, line)
and side (left, right) has a memoryless residual curve r(x) = y(x) - x over
-1..+1, built from an even and an odd polynomial part:

    r(x) = e * (x^2 + k4 x^4) / (1 + k4) + o * (x^3 + k5 x^5) / (1 + k5)

so r(0) = 0, r(+1) = e + o and r(-1) = e - o.  The end points are the stage's
calibration: e and o follow from the measured swing of the stage at full
scale, k4 and k5 set how late the curvature arrives.

- Microphone, low impedance: a balanced, transformer-coupled push-pull stage.
  The halves cancel most of the even order, and the output transformer's
  step-up makes the stage expand slightly toward full scale (odd, positive o).
- Microphone, high impedance: the same stage run single-ended with a bridging
  input; the unbalanced working point leaves a second-order bend (even).
- Line: a pad in front of a single-ended gain stage; gentler, mostly even.

Left and right differ slightly (component tolerances), so the stereo spread
control has something to spread.

The dynamic reference ("teacher") used to train the neural models adds the
memory a transformer-coupled preamplifier shows on top of the static curve:
level-dependent low-frequency saturation of the core, a high-frequency
softening that grows with level, and a slow shift of the working point with
the programme level.
"""

import math

import numpy as np
from scipy.signal import lfilter

# Residual at x = -1 and x = +1 for each stage and side, and curvature shapes.
STAGES = {
    "MicLoIn": {
        "L": dict(r_neg=-0.01322, r_pos=0.02046, k4=0.35, k5=0.80),
        "R": dict(r_neg=-0.01341, r_pos=0.02058, k4=0.32, k5=0.86),
    },
    "MicHiIn": {
        "L": dict(r_neg=0.01107, r_pos=0.01158, k4=0.55, k5=0.30),
        "R": dict(r_neg=0.01055, r_pos=0.01163, k4=0.60, k5=0.25),
    },
    "LineIn": {
        "L": dict(r_neg=0.00673, r_pos=0.00717, k4=0.20, k5=0.40),
        "R": dict(r_neg=0.00663, r_pos=0.00741, k4=0.24, k5=0.35),
    },
}

STAGE_LABELS = {
    "MicLoIn": "microphone input, low impedance",
    "MicHiIn": "microphone input, high impedance",
    "LineIn": "line input",
}

# Memory of each stage for the dynamic reference: low-frequency core
# saturation (corner in Hz, depth, drive), high-frequency softening (corner in
# Hz, depth per unit RMS level) and the working-point shift (per unit of slow
# RMS level, time constant in seconds).
DYNAMICS = {
    "MicLoIn": dict(lf_hz=90.0, lf_depth=0.030, lf_drive=1.6, hf_hz=6000.0, hf_depth=0.030,
                    bias_per_level=0.10, bias_tau=0.35),
    "MicHiIn": dict(lf_hz=70.0, lf_depth=0.024, lf_drive=1.4, hf_hz=5000.0, hf_depth=0.040,
                    bias_per_level=0.16, bias_tau=0.30),
    "LineIn": dict(lf_hz=60.0, lf_depth=0.016, lf_drive=1.2, hf_hz=7000.0, hf_depth=0.020,
                   bias_per_level=0.08, bias_tau=0.40),
}

# The side's small tolerance on the dynamic terms.
SIDE_SCALE = {"L": 1.0, "R": 1.04}


def static_residual(x, stage, side):
    """r(x) of a stage and side; inputs beyond +-1 take the end values."""
    p = STAGES[stage][side]
    e = 0.5 * (p["r_pos"] + p["r_neg"])
    o = 0.5 * (p["r_pos"] - p["r_neg"])
    xc = np.clip(np.asarray(x, dtype=np.float64), -1.0, 1.0)
    x2 = xc * xc
    even = (x2 + p["k4"] * x2 * x2) / (1.0 + p["k4"])
    odd = (x2 * xc + p["k5"] * x2 * x2 * xc) / (1.0 + p["k5"])
    return e * even + o * odd


def one_pole_coefficient(time_constant_s, sample_rate):
    return math.exp(-1.0 / (sample_rate * time_constant_s))


def one_pole_lowpass(x, corner_hz, sample_rate):
    a = math.exp(-2.0 * math.pi * corner_hz / sample_rate)
    return lfilter([1.0 - a], [1.0, -a], x)


def mean_square_follower(x, time_constant_s, sample_rate):
    """One-pole mean-square follower, the detector the neural engine uses,
    started from the mean square of the first 256 samples."""
    c = one_pole_coefficient(time_constant_s, sample_rate)
    initial = float(np.mean(x[:256] ** 2))
    env, _ = lfilter([1.0 - c], [1.0, -c], x * x, zi=[c * initial])
    return env


def dynamic_reference(x, stage, side, sample_rate=48000.0):
    """Output of the stage with memory, for a float64 input signal."""
    d = DYNAMICS[stage]
    k = SIDE_SCALE[side]
    x = np.asarray(x, dtype=np.float64)
    low = one_pole_lowpass(x, d["lf_hz"], sample_rate)
    high_cut = one_pole_lowpass(x, d["hf_hz"], sample_rate)
    slow_level = np.sqrt(mean_square_follower(x, d["bias_tau"], sample_rate))
    level = np.sqrt(mean_square_follower(x, 128.0 / 1500.0, sample_rate))

    # Working point moves with the slow programme level.
    bias = d["bias_per_level"] * k * slow_level
    shaped = x + static_residual(x + bias, stage, side) - static_residual(bias, stage, side)

    # The core saturates on low-frequency flux.
    g = d["lf_drive"]
    core = d["lf_depth"] * k * (np.tanh(g * low) / g - low)

    # Highs soften as the level rises.
    soften = d["hf_depth"] * k * level * (high_cut - x)

    return shaped + core + soften
