"""Small numpy drawing kit for the image generator: coordinate grids,
anti-aliased shapes from signed distances, lighting and compositing.

Images are float arrays (h, w, 4) with straight (non-premultiplied) alpha in 0..1.
"""

import numpy as np
from scipy import ndimage

LIGHT = np.array([-0.42, -0.62, 0.66])
LIGHT = LIGHT / np.linalg.norm(LIGHT)
HALF = LIGHT + np.array([0.0, 0.0, 1.0])
HALF = HALF / np.linalg.norm(HALF)


def canvas(w, h):
    return np.zeros((h, w, 4))


def grid(w, h, cx=None, cy=None):
    """Pixel-centre coordinates relative to (cx, cy), default the image centre."""
    cx = w / 2.0 if cx is None else cx
    cy = h / 2.0 if cy is None else cy
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    return x + 0.5 - cx, y + 0.5 - cy


def coverage(signed_distance, softness=1.0):
    """Anti-aliased coverage of a shape given its signed distance in pixels (negative inside)."""
    return np.clip(0.5 - signed_distance / softness, 0.0, 1.0)


def rounded_rect_distance(x, y, half_w, half_h, radius):
    qx = np.abs(x) - (half_w - radius)
    qy = np.abs(y) - (half_h - radius)
    outside = np.hypot(np.maximum(qx, 0.0), np.maximum(qy, 0.0))
    inside = np.minimum(np.maximum(qx, qy), 0.0)
    return outside + inside - radius


def segment_distance(x, y, ax, ay, bx, by):
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    t = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0)
    return np.hypot(px - t * dx, py - t * dy)


def over(dst, rgb, alpha):
    """Composites a layer (rgb broadcastable to (h, w, 3), alpha (h, w)) over dst in place."""
    rgb = np.broadcast_to(np.asarray(rgb, dtype=np.float64), dst[..., :3].shape)
    a = np.clip(alpha, 0.0, 1.0)[..., None]
    da = dst[..., 3:4]
    out_a = a + da * (1.0 - a)
    safe = np.where(out_a > 1e-9, out_a, 1.0)
    dst[..., :3] = (rgb * a + dst[..., :3] * da * (1.0 - a)) / safe
    dst[..., 3:4] = out_a
    return dst


def add_light(dst, rgb, amount):
    """Adds light (a glow) where dst is already covered, and grows alpha for glow outside it."""
    amount = np.clip(amount, 0.0, None)[..., None]
    rgb = np.asarray(rgb, dtype=np.float64)
    da = dst[..., 3:4]
    lit = dst[..., :3] * da + rgb * amount
    out_a = np.clip(da + amount * (1.0 - da), 0.0, 1.0)
    safe = np.where(out_a > 1e-9, out_a, 1.0)
    dst[..., :3] = np.clip(lit / safe, 0.0, 1.0)
    dst[..., 3:4] = out_a
    return dst


def shade(normal_x, normal_y, normal_z, base_rgb, ambient=0.34, diffuse=0.78, specular=0.5, shininess=28.0):
    """Lambert plus Blinn highlight for a light from the upper left."""
    n = np.stack([normal_x, normal_y, normal_z], axis=-1)
    n = n / np.linalg.norm(n, axis=-1, keepdims=True)
    lambert = np.clip(n @ LIGHT, 0.0, 1.0)
    spec = np.clip(n @ HALF, 0.0, 1.0) ** shininess
    base = np.asarray(base_rgb, dtype=np.float64)
    rgb = base * (ambient + diffuse * lambert)[..., None] + (specular * spec)[..., None]
    return np.clip(rgb, 0.0, 1.0)


def blur(a, sigma, wrap=False):
    return ndimage.gaussian_filter(a, sigma, mode="wrap" if wrap else "constant")


def rgb255(*values):
    return np.array(values, dtype=np.float64) / 255.0


def to_uint8(img):
    return np.clip(np.round(img * 255.0), 0, 255).astype(np.uint8)
