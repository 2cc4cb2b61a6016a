"""Panel texture, rack rails and wood strips."""

import numpy as np

from drawing import blur, canvas, coverage, grid, over, rgb255, rounded_rect_distance


def periodic_noise(rng, h, w, sigma_y, sigma_x):
    return blur(rng.standard_normal((h, w)), (sigma_y, sigma_x), wrap=True)


def normalise(a):
    a = a - a.mean()
    return a / (a.std() + 1e-12)


def render_panel_texture(seed=2850, size=2048):
    """Dark brushed and lightly clouded metal; tiles seamlessly (the editor fills with it as a tiled pattern).
    Returned as a single grey channel in 0..1."""
    rng = np.random.default_rng(seed)
    brushed = normalise(periodic_noise(rng, size, size, 0.6, 40.0))
    fine = normalise(periodic_noise(rng, size, size, 0.5, 6.0))
    clouds = normalise(periodic_noise(rng, size, size, 90.0, 140.0))
    grain = 0.50 + 0.045 * brushed + 0.018 * fine + 0.035 * clouds
    return np.clip(grain, 0.0, 1.0)


def render_rack_rail(seed, top, w=3000, h=70):
    """A painted steel rail with bevelled edges and a row of mounting slots. top: the rail above a panel."""
    rng = np.random.default_rng(seed)
    img = canvas(w, h)
    x, y = grid(w, h, 0.0, 0.0)
    t = y / h
    base = 0.27 + 0.01 * (seed % 3)
    # Vertical profile: rounded bevel, light above and dark below; the panel side is darker.
    profile = base + 0.16 * np.exp(-((t - 0.12) / 0.08) ** 2) - 0.10 * np.exp(-((t - 0.9) / 0.1) ** 2)
    if not top:
        profile = base + 0.12 * np.exp(-((t - 0.18) / 0.1) ** 2) - 0.12 * np.exp(-((t - 0.93) / 0.08) ** 2)
    speckle = 0.012 * blur(rng.standard_normal((h, w)), (0.6, 3.0))
    tone = profile + speckle
    rgb = np.stack([tone * 0.98, tone, tone * 1.04], axis=-1)
    over(img, np.clip(rgb, 0, 1), np.ones((h, w)))
    # Edge lines.
    over(img, np.ones(3), np.exp(-((y - 1.0) / 1.2) ** 2) * 0.35)
    over(img, np.zeros(3), np.exp(-((y - (h - 1.5)) / 1.5) ** 2) * 0.6)
    # Mounting slots, evenly spaced with a per-strip phase.
    pitch = 250.0
    phase = 60.0 + 37.0 * (seed % 5)
    sx = np.mod(x - phase, pitch) - pitch / 2.0
    sy = y - h * 0.5
    slot = rounded_rect_distance(sx, sy, 26.0, 11.0, 10.0)
    over(img, rgb255(14, 14, 16), coverage(slot))
    # Light on the lower lip of each slot, shadow inside its upper part.
    lip = np.clip(1.0 - np.abs(slot + 1.0) / 2.0, 0, 1) * np.clip(sy / 11.0, 0, 1)
    over(img, np.ones(3), lip * 0.3)
    return img


def render_wood(seed, w=3300, h=72):
    """Oiled walnut with a long grain and a rounded edge."""
    rng = np.random.default_rng(seed)
    img = canvas(w, h)
    x, y = grid(w, h, 0.0, 0.0)
    warp = blur(rng.standard_normal((h, w)), (18.0, 220.0)) * 220.0
    rings = np.sin((y + warp) * 0.55 + blur(rng.standard_normal((h, w)), (4.0, 60.0)) * 30.0)
    streak = blur(rng.standard_normal((h, w)), (0.7, 25.0))
    streak = streak / (streak.std() + 1e-9)
    dark = np.clip(0.5 + 0.5 * rings, 0, 1) ** 3
    base = rgb255(104, 64, 38)
    deep = rgb255(56, 32, 18)
    rgb = base * (1.0 - dark[..., None] * 0.6) + deep * dark[..., None] * 0.6
    rgb = rgb * (1.0 + 0.06 * streak)[..., None]
    t = y / h
    light = 1.0 + 0.18 * np.exp(-((t - 0.15) / 0.12) ** 2) - 0.35 * np.exp(-((t - 0.97) / 0.08) ** 2)
    rgb = rgb * light[..., None]
    over(img, np.clip(rgb, 0, 1), np.ones((h, w)))
    over(img, np.zeros(3), np.exp(-((y - (h - 1.0)) / 1.5) ** 2) * 0.5)
    over(img, np.ones(3), np.exp(-((y - 0.5) / 1.0) ** 2) * 0.18)
    return img
