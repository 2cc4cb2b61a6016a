#!/usr/bin/env python3
"""Trains the six neural preamplifier documents in resources/models/.

Rerun from the repository root: /usr/bin/python3 tools/models/train_wavenets.py
(about ten minutes: three models at a time on two threads each; fixed seeds, so
reruns give the same documents with the same library versions).

Each network (8 channels, 10 layers of kernel 2 with dilations 2..1024, FiLM
conditioning from the input level) learns the residual y - x of one stage's
dynamic reference in stage_models.py at 48 kHz.  The conditioning value is
computed exactly as the engine computes it: the one-pole mean-square level of
the raw input with a time constant of 128/1500 s, held for a processing
chunk, as RMS divided by the norm factor.  The error printed for each model is
the residual error-to-signal ratio on a held-out programme, measured through
the numpy engine reference on the written document.
"""

import json
import math
import os
import sys
import time
from concurrent.futures import ProcessPoolExecutor

import numpy as np
import scipy.optimize
import torch
import torch.nn.functional as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import signals  # noqa: E402
import stage_models  # noqa: E402
import make_wavenet_reference  # noqa: E402
import wavenet_numpy  # noqa: E402
from docio import write_document  # noqa: E402

GENERATOR_VERSION = 1
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DEFAULT_OUT_DIR = os.path.join(ROOT, "resources", "models")
OUT_DIR = DEFAULT_OUT_DIR

SAMPLE_RATE = 48000.0
NORM_FACTOR = 0.7943
C, L = wavenet_numpy.CHANNELS, wavenet_numpy.LAYERS
DILATIONS = wavenet_numpy.BASE_DILATIONS
RECEPTIVE = sum(DILATIONS) + 1

MODELS = [
    ("wavenet_mic_lo_small_l", "MicLoIn", "L", 74321),
    ("wavenet_mic_lo_small_r", "MicLoIn", "R", 74343),
    ("wavenet_mic_hi_small_l", "MicHiIn", "L", 74265),
    ("wavenet_mic_hi_small_r", "MicHiIn", "R", 74277),
    ("wavenet_line_small_l", "LineIn", "L", 74314),
    ("wavenet_line_small_r", "LineIn", "R", 74336),
]

TRAIN_SECONDS = 120.0
HELDOUT_SECONDS = 30.0
STEPS = int(os.environ.get("VANTREL_TRAIN_STEPS", "2500"))
THREADS = 2
BATCH = 16
REFIT_EVERY = 50
SEGMENT = 2048
CHUNK_CHOICES = [64, 128, 256, 512, 1024]


def rational_tanh(v):
    out = v * (27.0 + v * v) / (27.0 + 9.0 * v * v)
    return torch.where(v > 4.0, torch.ones_like(v), torch.where(v < -4.0, -torch.ones_like(v), out))


class DilatedLayer(torch.nn.Module):
    def __init__(self, dilation):
        super().__init__()
        self.dilation = dilation
        self.conv = torch.nn.Conv1d(C, C, 2, dilation=dilation)


class FilmWaveNet(torch.nn.Module):
    """Same tensors, names and arithmetic as the engine's FiLM model type."""

    def __init__(self):
        super().__init__()
        self.input_proj = torch.nn.Conv1d(1, C, 1)
        self.film = torch.nn.Linear(1, 2 * L * C)
        self.convs = torch.nn.ModuleList([DilatedLayer(d) for d in DILATIONS])
        self.out_proj = torch.nn.Conv1d(C, 1, 1)
        with torch.no_grad():
            # Start from a network that adds nothing: the output projection is zero, so the first
            # steps only learn how to read the residual stream.
            for layer in self.convs:
                layer.conv.weight.mul_(0.3)
            self.film.weight.normal_(0.0, 0.05)
            self.film.bias.zero_()
            self.film.bias[: L * C] = 1.0
            self.out_proj.weight.zero_()
            self.out_proj.bias.zero_()

    def features(self, x, cond):
        """The residual stream after the last layer, (B, C, T)."""
        h = self.input_proj((x / NORM_FACTOR).unsqueeze(1))
        fw, fb = self.film.weight[:, 0], self.film.bias
        c = cond.unsqueeze(1)
        for l, layer in enumerate(self.convs):
            z = layer.conv(F.pad(h, (layer.dilation, 0)))
            gamma = fw[l * C:(l + 1) * C, None] * c + fb[l * C:(l + 1) * C, None]
            beta = fw[(L + l) * C:(L + l + 1) * C, None] * c + fb[(L + l) * C:(L + l + 1) * C, None]
            h = h + rational_tanh(gamma * z + beta)
        return h

    def forward(self, x, cond):
        """x: (B, T) raw input, cond: (B, T) conditioning; returns the residual y - x."""
        return self.out_proj(self.features(x, cond)).squeeze(1) * NORM_FACTOR

    @torch.no_grad()
    def fit_output(self, x, cond, target, skip):
        """Sets the output projection to the least-squares optimum for the current features: the
        residual is tiny next to the stream it is read from, so the read-out must cancel the stream's
        linear part precisely, which plain gradient steps do poorly."""
        h = self.features(x, cond)[:, :, skip:]
        feats = torch.cat([h.permute(0, 2, 1).reshape(-1, C), torch.ones(h.shape[0] * h.shape[2], 1)], dim=1)
        weights = segment_weights(target[:, skip:]).sqrt().repeat_interleave(h.shape[2]).view(-1, 1).double()
        rhs = (target[:, skip:].reshape(-1, 1) / NORM_FACTOR).double() * weights
        f = feats.double() * weights
        gram = f.T @ f + 1e-9 * torch.eye(C + 1, dtype=torch.float64)
        solution = torch.linalg.solve(gram, f.T @ rhs)[:, 0]
        self.out_proj.weight.copy_(solution[:C].float().view(1, C, 1))
        self.out_proj.bias.copy_(solution[C:].float())


def segment_weights(target):
    """Per-segment loss weights: loud segments count by their own error-to-signal ratio, quiet ones no
    more than an average segment, so the fit holds at every level rather than only at the loudest."""
    energy = torch.mean(target.double() ** 2, dim=1)
    return 1.0 / (energy + energy.mean() + 1e-20)


def weighted_esr(prediction, target):
    w = segment_weights(target).to(prediction.dtype)
    return torch.sum(w * torch.sum((prediction - target) ** 2, dim=1)) / torch.sum(w * torch.sum(target ** 2, dim=1))


def fit_static_units(stage, side, units=C - 1):
    """Slopes and offsets of tanh units whose least-squares mix reproduces the stage's static residual
    over the normalised input range (variable projection: the mix is solved inside the fit)."""
    u = np.linspace(-1.0 / NORM_FACTOR, 1.0 / NORM_FACTOR, 801)
    f = stage_models.static_residual(u * NORM_FACTOR, stage, side) / NORM_FACTOR

    def features(p):
        return np.column_stack([np.ones_like(u), u]
                               + [wavenet_numpy.rational_tanh(p[i] * u + p[units + i]) for i in range(units)])

    def misfit(p):
        F = features(p)
        w = np.linalg.lstsq(F, f, rcond=None)[0]
        # A little weight decay keeps the mix well conditioned in single precision.
        return np.concatenate([F @ w - f, 1e-5 * w])

    start = np.concatenate([np.linspace(0.8, 1.6, units), np.linspace(-1.5, 1.5, units)])
    fit = scipy.optimize.least_squares(misfit, start, max_nfev=3000)
    return fit.x[:units], fit.x[units:]


def static_start(model, stage, side):
    """Starts a network at the stage's static curve: channel 0 carries the normalised input unchanged
    through every layer, the first layer writes one tanh unit of the input into each other channel, and
    the later layers start out adding nothing. Training then adds the memory."""
    slopes, offsets = fit_static_units(stage, side)
    with torch.no_grad():
        model.input_proj.weight.zero_()
        model.input_proj.bias.zero_()
        model.input_proj.weight[0, 0, 0] = 1.0
        model.film.weight.zero_()
        model.film.bias.zero_()
        model.film.bias[: L * C] = 1.0
        for l, layer in enumerate(model.convs):
            layer.conv.bias.zero_()
            if l == 0:
                layer.conv.weight.zero_()
                for c in range(1, C):
                    layer.conv.weight[c, 0, 1] = float(slopes[c - 1])
                    layer.conv.bias[c] = float(offsets[c - 1])
            else:
                layer.conv.weight.normal_(0.0, 0.02)
                layer.conv.weight[0].zero_()


def conditioning(x, chunk):
    """Per-sample conditioning as the engine sees it with the given chunk length."""
    ms = stage_models.mean_square_follower(x, wavenet_numpy.ENVELOPE_TIME, SAMPLE_RATE)
    ends = np.minimum(np.arange(chunk - 1, len(x) + chunk - 1, chunk), len(x) - 1)
    held = np.repeat(ms[ends], chunk)[: len(x)]
    return np.sqrt(held) / NORM_FACTOR


def to_document(model, stage, side, heldout_esr=None):
    sd = {k: v.detach().double().numpy() for k, v in model.state_dict().items()}
    weights = {}
    for name in ["input_proj.weight", "input_proj.bias", "film.weight", "film.bias"]:
        weights[name] = sd[name]
    for i in range(L):
        weights[f"convs.{i}.conv.weight"] = sd[f"convs.{i}.conv.weight"]
        weights[f"convs.{i}.conv.bias"] = sd[f"convs.{i}.conv.bias"]
    weights["out_proj.weight"] = sd["out_proj.weight"]
    weights["out_proj.bias"] = sd["out_proj.bias"]
    meta = {
        "model_type": "WaveNetFiLM",
        "norm_factor": NORM_FACTOR,
        "output_gain": 1.0,
        "stage": stage,
        "side": side,
        "channels": C,
        "layers": L,
        "kernel_size": 2,
        "dilations": DILATIONS,
        "sample_rate": SAMPLE_RATE,
        "conditioning": "sqrt(one-pole mean square, 128/1500 s) / norm_factor",
        "trainer": f"tools/models/train_wavenets.py version {GENERATOR_VERSION}",
    }
    if heldout_esr is not None:
        meta["heldout_residual_esr"] = round(float(heldout_esr), 5)
    return meta, weights


def render_document(meta, weights, digits=None):
    """JSON text of a document; weights are written as exact single-precision
    values (digits None) or rounded to that many significant digits."""
    def values(a):
        a = np.asarray(a, dtype=np.float32).astype(np.float64)
        if digits is None:
            return a.tolist()
        return np.vectorize(lambda v: float(f"{v:.{digits}g}"), otypes=[float])(a).tolist()
    doc = {"__metadata__": meta, "weights": {k: values(v) for k, v in weights.items()}}
    return json.dumps(doc, indent=2) + "\n"


def fit_document(meta, weights, size):
    for digits in (None, 9, 8, 7):
        text = render_document(meta, weights, digits)
        if len(text.encode("utf-8")) <= size:
            return text
    raise ValueError("document does not fit its catalogue size")


def residual_esr(prediction, target):
    return float(np.sum((prediction - target) ** 2) / np.sum(target ** 2))


def train_one(stage, side, train_x, seed):
    torch.manual_seed(seed)
    rng = np.random.default_rng(seed)
    target = stage_models.dynamic_reference(train_x, stage, side, SAMPLE_RATE) - train_x
    conds = {ch: conditioning(train_x, ch) for ch in CHUNK_CHOICES}
    x_t = torch.from_numpy(train_x.astype(np.float32))
    y_t = torch.from_numpy(target.astype(np.float32))
    c_t = {ch: torch.from_numpy(v.astype(np.float32)) for ch, v in conds.items()}

    model = FilmWaveNet()
    static_start(model, stage, side)
    # The read-out is solved, not stepped: only the layers below it are trained by gradient.
    opt = torch.optim.Adam([p for n, p in model.named_parameters() if not n.startswith("out_proj")], lr=3e-3)
    sched = torch.optim.lr_scheduler.CosineAnnealingLR(opt, STEPS)
    span = RECEPTIVE + SEGMENT

    def refit():
        starts = np.random.default_rng(seed + 1).integers(0, len(train_x) - span, 96)
        idx = torch.from_numpy(starts[:, None] + np.arange(span)[None, :])
        model.fit_output(x_t[idx], c_t[256][idx], y_t[idx], RECEPTIVE)

    for step in range(STEPS):
        if step % REFIT_EVERY == 0:
            refit()
        starts = rng.integers(0, len(train_x) - span, BATCH)
        idx = torch.from_numpy(starts[:, None] + np.arange(span)[None, :])
        chunk = CHUNK_CHOICES[rng.integers(0, len(CHUNK_CHOICES))]
        pred = model(x_t[idx], c_t[chunk][idx])[:, RECEPTIVE:]
        tgt = y_t[idx][:, RECEPTIVE:]
        loss = weighted_esr(pred, tgt)
        opt.zero_grad()
        loss.backward()
        torch.nn.utils.clip_grad_norm_(model.parameters(), 1.0)
        opt.step()
        sched.step()
        if step % 250 == 0 or step == STEPS - 1:
            print(f"    step {step:5d}  batch residual ESR {loss.item():.4f}", flush=True)
    refit()
    return model


def evaluate(document, stage, side, heldout_x):
    # The figure describes the trained network as written, constant offset included (the engine takes its
    # value on silence off every output, a constant the chain's DC blocker removes anyway).
    out = wavenet_numpy.process_mono(document, heldout_x, SAMPLE_RATE, 256, silent_start=False)
    target = stage_models.dynamic_reference(heldout_x, stage, side, SAMPLE_RATE) - heldout_x
    skip = RECEPTIVE
    return residual_esr(out[skip:] - heldout_x[skip:], target[skip:])


def build_model(job):
    index, (name, stage, side, size) = job
    torch.set_num_threads(THREADS)
    torch.use_deterministic_algorithms(True)
    began = time.time()
    train_x = signals.programme(seed=2850, seconds=TRAIN_SECONDS, sr=SAMPLE_RATE)
    heldout_x = signals.programme(seed=7311, seconds=HELDOUT_SECONDS, sr=SAMPLE_RATE)
    print(f"{name}: training", flush=True)
    model = train_one(stage, side, train_x, seed=1000 + index)
    meta, weights = to_document(model, stage, side)
    esr = evaluate(json.loads(fit_document(meta, weights, size)), stage, side, heldout_x)
    meta, weights = to_document(model, stage, side, heldout_esr=esr)
    write_document(os.path.join(OUT_DIR, f"{name}.json"), fit_document(meta, weights, size), size)
    print(f"{name}: held-out residual ESR {esr:.4f} ({time.time() - began:.0f} s)", flush=True)
    return name, esr


def main():
    jobs = int(os.environ.get("VANTREL_TRAIN_JOBS", "3"))
    with ProcessPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(build_model, enumerate(MODELS)))
    print("\nheld-out residual error-to-signal ratio (output minus input):")
    for name, esr in results:
        print(f"  {name:26s} {esr:.4f}")
    if OUT_DIR == DEFAULT_OUT_DIR:
        make_wavenet_reference.main()


if __name__ == "__main__":
    main()
