#!/usr/bin/env python3
"""Generates the clipper document resources/models/clipper_fit_asym.json.

Rerun from the repository root: /usr/bin/python3 tools/models/make_clipper.py
The constants are the clipper's two voicings; the text is padded to the
catalogue size of 1385 bytes.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from docio import write_document  # noqa: E402

GENERATOR_VERSION = 1
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DOCUMENT_SIZE = 1385

# Full scale of the converter sits at +18 dBu; the accurate voicing's rail lies
# 8 dB above it (10^(8/20) = 2.5119).
FULL_SCALE_DBU = 18.0
ACCURATE_R = 2.5119


def build():
    accurate_rail_dbu = FULL_SCALE_DBU + 20.0 * math.log10(ACCURATE_R)
    document = {
        "version": GENERATOR_VERSION,
        "description": "Asymmetric soft clipper of the output stage: y = M a / ((a/R)^N + 1)^(1/N), "
                       "hard ceiling at R, separate knees for positive and negative swings. Input and output "
                       "are in internal units where 1.0 is digital full scale; the clipper drive is "
                       "applied as a gain before the curve.",
        "model": "power_knee_soft_clip",
        "rationale": "Practical keeps full scale (1.0) unchanged through the make-up 2^(1/N) and "
                     "limits at 0 dBFS; Accurate follows the stage's real rail 8 dB above full "
                     "scale without make-up. A knee exponent of 24 gives a short, clean knee: below "
                     "about -6 dB under the limit the curve is within 0.01 dB of a straight line, and "
                     "where the input reaches the limit the knee takes off 2^(1/N), about 0.25 dB; above "
                     "it the output settles on the ceiling.",
        "measurement": {
            "source": "design values for the stage's output swing with a 1 kHz sine, stepped in "
                      "0.5 dB up to the rail, positive and negative peaks taken separately",
            "mic_pre_dB": 0.0,
            "clip_level_dBu": round(accurate_rail_dbu, 2),
            "fader_dB": 0.0,
            "knee": "power law, N = 24 on both half-waves",
        },
        "practical_mode": {
            "R": 1.0,
            "N_pos": 24.0,
            "N_neg": 24.0,
            "rail_dBu": FULL_SCALE_DBU,
            "rail_internal_HW": 1.0,
        },
        "accurate_mode": {
            "R": ACCURATE_R,
            "N_pos": 24.0,
            "N_neg": 24.0,
            "rail_dBu": round(accurate_rail_dbu, 2),
            "rail_internal_HW": ACCURATE_R,
        },
    }
    return json.dumps(document, indent=2) + "\n"


def main():
    path = os.path.join(ROOT, "resources", "models", "clipper_fit_asym.json")
    written = write_document(path, build(), DOCUMENT_SIZE)
    print(f"{os.path.relpath(path, ROOT)}: {written} bytes")


if __name__ == "__main__":
    main()
