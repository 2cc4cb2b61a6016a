"""Reference forward pass of the neural preamplifier engine, in numpy.

Follows the engine's block algorithm step by step (input projection, chunk
conditioning from the one-pole mean-square detector, ten dilated FiLM layers
with the rational tanh, output projection added to the dry input), so its
output is what the C++ engine must produce for the same document and calls.
"""

import math

import numpy as np

CHANNELS = 8
LAYERS = 10
BASE_DILATIONS = [2 ** (i + 1) for i in range(LAYERS)]
ENVELOPE_TIME = 0.08533333333333333  # 128 / 1500 s


def rational_tanh(v):
    v = np.asarray(v, dtype=np.float64)
    out = v * (27.0 + v * v) / (27.0 + 9.0 * v * v)
    return np.where(v > 4.0, 1.0, np.where(v < -4.0, -1.0, out))


def flatten(value):
    return np.asarray(value, dtype=np.float64).reshape(-1)


class FilmModel:
    """The weights of one "WaveNetFiLM" document."""

    def __init__(self, document):
        meta = document["__metadata__"]
        self.norm = float(meta.get("norm_factor", 1.0))
        self.output_gain = float(meta.get("output_gain", 1.0))
        self.inv_norm = 1.0 / self.norm if self.norm > 1e-12 else 1.0
        w = document["weights"]
        C, L = CHANNELS, LAYERS
        self.in_w = flatten(w["input_proj.weight"])
        self.in_b = flatten(w["input_proj.bias"])
        self.film_w = flatten(w["film.weight"])
        self.film_b = flatten(w["film.bias"])
        self.conv_w = [flatten(w[f"convs.{i}.conv.weight"]).reshape(C, C, 2) for i in range(L)]
        self.conv_b = [flatten(w[f"convs.{i}.conv.bias"]) for i in range(L)]
        self.out_w = flatten(w["out_proj.weight"])
        self.out_b = float(flatten(w["out_proj.bias"])[0])
        assert self.in_w.size == C and self.in_b.size == C
        assert self.film_w.size == 2 * L * C and self.film_b.size == 2 * L * C
        assert self.out_w.size == C


class EngineChannel:
    """One channel's state of the engine: layer histories and the envelope."""

    def __init__(self, model, sample_rate, dilation_scale=1):
        self.model = model
        self.dilations = [d * dilation_scale for d in BASE_DILATIONS]
        self.histories = [np.zeros((d, CHANNELS)) for d in self.dilations]
        self.envelope = -1.0
        self.coeff = math.exp(-1.0 / (max(sample_rate, 1.0) * ENVELOPE_TIME))

    def conditioning(self, x):
        if self.envelope < 0.0:
            self.envelope = float(np.sum(x.astype(np.float64) ** 2)) / max(len(x), 1)
        else:
            for v in x:
                self.envelope = (1.0 - self.coeff) * v * v + self.coeff * self.envelope
        return math.sqrt(self.envelope) * self.model.inv_norm

    def forward(self, x):
        """One forward pass over a chunk of raw input samples."""
        m = self.model
        C, L = CHANNELS, LAYERS
        x = np.asarray(x, dtype=np.float64)
        b = len(x)
        h = np.outer(x * m.inv_norm, m.in_w) + m.in_b  # (b, C)
        cond = self.conditioning(x)
        for l in range(L):
            d = self.dilations[l]
            seq = np.concatenate([self.histories[l], h], axis=0)  # (d + b, C)
            delayed = seq[:b]
            present = seq[d:d + b]
            w = m.conv_w[l]
            z = m.conv_b[l] + delayed @ w[:, :, 0].T + present @ w[:, :, 1].T
            gamma = m.film_w[l * C:(l + 1) * C] * cond + m.film_b[l * C:(l + 1) * C]
            beta = m.film_w[(L + l) * C:(L + l + 1) * C] * cond + m.film_b[(L + l) * C:(L + l + 1) * C]
            self.histories[l] = seq[-d:].copy()
            h = h + rational_tanh(gamma * z + beta)
        y = (m.out_b + h @ m.out_w) * m.norm + x
        return y * m.output_gain


def process_mono(document, x, sample_rate, chunk_size, dilation_scale=1):
    """Runs a whole signal through a freshly prepared engine in chunks."""
    channel = EngineChannel(FilmModel(document), sample_rate, dilation_scale)
    out = np.empty(len(x))
    for start in range(0, len(x), chunk_size):
        out[start:start + chunk_size] = channel.forward(x[start:start + chunk_size])
    return out
