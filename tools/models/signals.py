"""Deterministic programme-like test signals for training and evaluation."""

import numpy as np
from scipy.signal import butter, lfilter, sosfilt


def _fade(n, fade):
    env = np.ones(n)
    f = min(fade, n // 2)
    if f > 0:
        ramp = 0.5 - 0.5 * np.cos(np.linspace(0.0, np.pi, f))
        env[:f] = ramp
        env[-f:] = ramp[::-1]
    return env


def _pink(rng, n):
    # Paul-Kellet style pinking filter on white noise, normalised to unit RMS.
    white = rng.standard_normal(n)
    b = [0.049922035, -0.095993537, 0.050612699, -0.004408786]
    a = [1.0, -2.494956002, 2.017265875, -0.522189400]
    pink = lfilter(b, a, white)
    return pink / (np.sqrt(np.mean(pink ** 2)) + 1e-12)


def _event(rng, n, sr):
    t = np.arange(n) / sr
    kind = rng.integers(0, 5)
    if kind == 0:  # one to three steady tones
        sig = np.zeros(n)
        for _ in range(rng.integers(1, 4)):
            f = np.exp(rng.uniform(np.log(35.0), np.log(6000.0)))
            sig += np.sin(2 * np.pi * f * t + rng.uniform(0, 2 * np.pi))
        sig /= np.max(np.abs(sig)) + 1e-12
    elif kind == 1:  # pink noise with a level contour
        sig = _pink(rng, n) * 0.3
        sig *= np.interp(t, [0, t[-1] * 0.3, t[-1]], [rng.uniform(0.3, 1), 1.0, rng.uniform(0.2, 1)])
    elif kind == 2:  # plucked harmonic tone
        f0 = np.exp(rng.uniform(np.log(55.0), np.log(880.0)))
        sig = np.zeros(n)
        for k in range(1, 9):
            if f0 * k < 16000:
                sig += np.sin(2 * np.pi * f0 * k * t) / k * np.exp(-t * rng.uniform(2, 8) * k)
        sig /= np.max(np.abs(sig)) + 1e-12
    elif kind == 3:  # exponential sweep
        f1, f2 = 30.0, rng.uniform(2000.0, 12000.0)
        k = np.log(f2 / f1) / t[-1]
        sig = np.sin(2 * np.pi * f1 * (np.exp(k * t) - 1) / k)
    else:  # low tone with a bass-heavy noise bed (drives the core)
        f = rng.uniform(30.0, 120.0)
        sig = 0.8 * np.sin(2 * np.pi * f * t) + 0.2 * lfilter([0.02], [1, -0.98], _pink(rng, n))
        sig /= np.max(np.abs(sig)) + 1e-12
    return sig


def programme(seed, seconds, sr=48000.0, peak_db=(-30.0, 0.0), band_hz=11000.0):
    """A sequence of overlapping events at random levels, peaks within +-1,
    band-limited to band_hz (the networks' taps are all an even number of
    samples apart, so they only resolve content below a quarter of their rate)."""
    rng = np.random.default_rng(seed)
    total = int(seconds * sr)
    out = np.zeros(total)
    pos = 0
    while pos < total:
        n = int(rng.uniform(0.15, 1.2) * sr)
        level = 10.0 ** (rng.uniform(*peak_db) / 20.0)
        ev = _event(rng, n, sr) * _fade(n, int(0.01 * sr)) * level
        end = min(total, pos + n)
        out[pos:end] += ev[:end - pos]
        pos += int(n * rng.uniform(0.5, 1.0))
    if band_hz is not None:
        out = sosfilt(butter(6, band_hz, fs=sr, output="sos"), out)
    return np.clip(out, -1.0, 1.0)
