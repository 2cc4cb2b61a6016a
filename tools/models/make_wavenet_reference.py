#!/usr/bin/env python3
"""Writes tests/data/wavenet_reference.json: a short signal run through one
embedded neural document by the numpy reference engine (wavenet_numpy.py).

Rerun from the repository root after the documents change:
    /usr/bin/python3 tools/models/make_wavenet_reference.py
The file's format is described in tools/models/README.md.
"""

import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wavenet_numpy  # noqa: E402

GENERATOR_VERSION = 2  # 2: the engine starts from the settled silent state
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DOCUMENT = "wavenet_mic_lo_small_l.json"
SAMPLE_RATE = 48000.0
BLOCK = 256
LENGTH = 4096 + 160  # more than the receptive field, and a short last block


def reference_input():
    """A loud low tone under a rising sweep, with a quiet first block so the level detector moves."""
    rng = np.random.default_rng(2850)
    t = np.arange(LENGTH) / SAMPLE_RATE
    sweep = np.sin(2 * np.pi * (200.0 * t + 0.5 * 6000.0 * t * t))
    x = 0.55 * np.sin(2 * np.pi * 110.0 * t) + 0.3 * sweep + 0.01 * rng.standard_normal(LENGTH)
    x *= np.clip(t / 0.02, 0.05, 1.0)
    return x.astype(np.float32).astype(np.float64)


def main():
    with open(os.path.join(ROOT, "resources", "models", DOCUMENT), encoding="utf-8") as f:
        document = json.load(f)
    x = reference_input()
    channel = wavenet_numpy.EngineChannel(wavenet_numpy.FilmModel(document), SAMPLE_RATE)
    out = np.empty(LENGTH)
    conditioning = []
    for start in range(0, LENGTH, BLOCK):
        block = x[start:start + BLOCK]
        out[start:start + len(block)] = channel.forward(block)
        conditioning.append(math.sqrt(channel.envelope) * channel.model.inv_norm)
    reference = {
        "format": "wavenet_reference_1",
        "generator": f"tools/models/make_wavenet_reference.py version {GENERATOR_VERSION}",
        "resource": DOCUMENT.replace(".", "_"),
        "sample_rate": SAMPLE_RATE,
        "maximum_block": BLOCK,
        "block_size": BLOCK,
        "dilation_scale": 1,
        "tolerance": 2e-5,
        "input": [float(v) for v in x],
        "conditioning": [float(f"{c:.9g}") for c in conditioning],
        "output": [float(f"{v:.9g}") for v in out],
    }
    path = os.path.join(ROOT, "tests", "data", "wavenet_reference.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(reference, f)
        f.write("\n")
    residual = out - x
    print(f"{os.path.relpath(path, ROOT)}: {LENGTH} samples, residual RMS {np.sqrt(np.mean(residual ** 2)):.5f}")


if __name__ == "__main__":
    main()
