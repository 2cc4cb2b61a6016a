"""Reference forward pass of the neural preamplifier engine, in numpy.

Follows the engine's block algorithm step by step (input projection, chunk
conditioning from the one-pole mean-square detector, ten dilated FiLM layers
with the rational tanh, output projection less its value on silence, added to
the dry input), starting like the engine from the state long silence leaves,
so its output is what the C++ engine must produce for the same document and calls.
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


def settled_state(model):
    """What long silence leaves in the engine: each layer's input, and the network's output.

    On silence the input projection is the constant bias, so once the receptive field has passed, both
    taps of a layer see the same vector and every layer's output is constant too; the conditioning of
    silence is 0. The engine starts from these layer inputs after a reset, and subtracts the network's
    silent output from every output, so silence in is silence out from the first sample on.
    """
    C, L = CHANNELS, LAYERS
    m = model
    h = m.in_b.copy()
    layer_inputs = []
    for l in range(L):
        layer_inputs.append(h.copy())
        w = m.conv_w[l]
        z = m.conv_b[l] + w[:, :, 0] @ h + w[:, :, 1] @ h
        gamma = m.film_b[l * C:(l + 1) * C]
        beta = m.film_b[(L + l) * C:(L + l + 1) * C]
        h = h + rational_tanh(gamma * z + beta)
    return layer_inputs, float(m.out_b + h @ m.out_w)


class EngineChannel:
    """One channel's state of the engine: layer histories and the envelope."""

    def __init__(self, model, sample_rate, dilation_scale=1, silent_start=True):
        """silent_start=False runs the network as written: cleared histories, no silence offset."""
        self.model = model
        self.dilations = [d * dilation_scale for d in BASE_DILATIONS]
        if silent_start:
            settled, self.silent_output = settled_state(model)
        else:
            settled, self.silent_output = [np.zeros(CHANNELS)] * LAYERS, 0.0
        self.histories = [np.tile(settled[l], (d, 1)) for l, d in enumerate(self.dilations)]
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
        y = (m.out_b + h @ m.out_w - self.silent_output) * m.norm + x
        return y * m.output_gain


def process_mono(document, x, sample_rate, chunk_size, dilation_scale=1, silent_start=True):
    """Runs a whole signal through a freshly prepared engine in chunks."""
    channel = EngineChannel(FilmModel(document), sample_rate, dilation_scale, silent_start)
    out = np.empty(len(x))
    for start in range(0, len(x), chunk_size):
        out[start:start + chunk_size] = channel.forward(x[start:start + chunk_size])
    return out
