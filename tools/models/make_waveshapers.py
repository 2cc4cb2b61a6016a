#!/usr/bin/env python3
"""Generates the six static waveshaper documents in resources/models/.

Rerun from the repository root: /usr/bin/python3 tools/models/make_waveshapers.py
Deterministic: the tables are sampled from the analytic stage models in
stage_models.py on a 4097-point grid from -1 to +1.
"""

import json
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stage_models  # noqa: E402
from docio import number_list, write_document  # noqa: E402

GENERATOR_VERSION = 1
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT_DIR = os.path.join(ROOT, "resources", "models")

# Catalogue sizes of the documents, in bytes.
DOCUMENT_SIZES = {
    ("MicLoIn", "L"): 193816, ("MicLoIn", "R"): 193799,
    ("MicHiIn", "L"): 194324, ("MicHiIn", "R"): 194317,
    ("LineIn", "L"): 196682, ("LineIn", "R"): 196496,
}

GRID_POINTS = 4097


def build_document(stage, side):
    x = np.linspace(-1.0, 1.0, GRID_POINTS)
    x[GRID_POINTS // 2] = 0.0
    r = stage_models.static_residual(x, stage, side)
    r[GRID_POINTS // 2] = 0.0
    params = stage_models.STAGES[stage][side]
    y = x + r
    header = {
        "format": "standard_static_waveshaper_1d",
        "label": f"{stage} {side}",
        "channel": side,
        "description": f"Static residual y(x) - x of the {stage_models.STAGE_LABELS[stage]}, "
                       f"{'left' if side == 'L' else 'right'} side.",
        "source": f"analytic stage model, tools/models/make_waveshapers.py version {GENERATOR_VERSION}",
        "teacher_metadata": {
            "model": "r(x) = e (x^2 + k4 x^4) / (1 + k4) + o (x^3 + k5 x^5) / (1 + k5)",
            "e": round(0.5 * (params["r_pos"] + params["r_neg"]), 6),
            "o": round(0.5 * (params["r_pos"] - params["r_neg"]), 6),
            "k4": params["k4"],
            "k5": params["k5"],
        },
        "stats": {
            "points": GRID_POINTS,
            "residual_min": round(float(r.min()), 8),
            "residual_max": round(float(r.max()), 8),
            "monotonic": bool(np.all(np.diff(y) > 0)),
        },
    }
    body = json.dumps(header, indent=2)[:-2]
    size = DOCUMENT_SIZES[(stage, side)]
    for digits in (17, 16, 15, 14, 13, 12):
        text = (body + ",\n  \"x_axis\": " + number_list(x, 17, indent=4)
                + ",\n  \"residual\": " + number_list(r, digits, indent=4) + "\n}\n")
        if len(text.encode("utf-8")) <= size:
            return text, size
    raise ValueError(f"{stage} {side}: document does not fit {size} bytes")


def main():
    for (stage, side), _ in DOCUMENT_SIZES.items():
        text, size = build_document(stage, side)
        path = os.path.join(OUT_DIR, f"{stage}_{side}_lut.json")
        written = write_document(path, text, size)
        print(f"{os.path.relpath(path, ROOT)}: {written} bytes")


if __name__ == "__main__":
    main()
