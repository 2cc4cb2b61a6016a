"""Knob filmstrips and the knob shadow.

Each strip holds square 384-pixel frames side by side; frame 0 shows the knob at
its maximum (pointer 135 degrees clockwise from twelve o'clock) and the last
frame at its minimum (135 degrees anticlockwise), so the pointer sweeps 270
degrees across the strip.
"""

import math

import numpy as np

from drawing import (add_light, blur, canvas, coverage, grid, over, rgb255, segment_distance, shade)

FRAME = 384
CENTRE = FRAME / 2.0
SKIRT_R = 150.0
CAP_R = 110.0
FLUTES = 30
SWEEP_START = -135.0
SWEEP = 270.0

# name: (body colour, pointer colour)
KNOBS = {
    "pink": (rgb255(232, 90, 160), rgb255(250, 250, 250)),
    "black": (rgb255(42, 42, 45), rgb255(245, 245, 245)),
    "yellow": (rgb255(246, 213, 22), rgb255(31, 31, 31)),
    "yellow_gain": (rgb255(246, 213, 22), rgb255(31, 31, 31)),
    "grey_gain": (rgb255(196, 198, 202), rgb255(31, 31, 31)),
    "blue": (rgb255(45, 137, 236), rgb255(250, 250, 250)),
    "green": (rgb255(58, 168, 92), rgb255(250, 250, 250)),
    "red": (rgb255(218, 44, 53), rgb255(250, 250, 250)),
    "orange": (rgb255(238, 124, 34), rgb255(31, 31, 31)),
    "brown": (rgb255(118, 76, 48), rgb255(245, 240, 230)),
    "deep_blue": (rgb255(30, 50, 128), rgb255(245, 245, 245)),
    "deep_green": (rgb255(24, 88, 58), rgb255(245, 245, 245)),
    "grey": (rgb255(196, 198, 202), rgb255(31, 31, 31)),
}


class KnobGeometry:
    """Per-pixel geometry shared by every frame."""

    def __init__(self):
        self.x, self.y = grid(FRAME, FRAME, CENTRE, CENTRE)
        self.r = np.hypot(self.x, self.y)
        safe = np.maximum(self.r, 1e-6)
        self.ux, self.uy = self.x / safe, self.y / safe
        # Angle clockwise from twelve o'clock.
        self.theta = np.arctan2(self.x, -self.y)


def _cap_layer(g, colour, gain):
    """The knob's top: a shallow dome with a bevelled edge; gain knobs get a spun-metal insert."""
    sphere = 420.0
    z = np.sqrt(np.maximum(sphere ** 2 - g.r ** 2, 1.0))
    rgb = shade(g.x / sphere, g.y / sphere, z / sphere, colour, ambient=0.40, diffuse=0.70,
                specular=0.38, shininess=18.0)
    # Bevel ring at the cap's edge.
    bevel = np.clip((g.r - (CAP_R - 7.0)) / 7.0, 0.0, 1.0)
    bev_rgb = shade(g.ux * 0.9, g.uy * 0.9, np.ones_like(g.r), colour, ambient=0.36, diffuse=0.80,
                    specular=0.45, shininess=24.0)
    rgb = rgb * (1.0 - bevel[..., None]) + bev_rgb * bevel[..., None]
    if gain:
        insert_r = 62.0
        spun = 0.03 * np.sin(g.r * 2.1) + 0.02 * np.sin(g.r * 0.7)
        metal = shade(g.x / 300.0, g.y / 300.0, np.ones_like(g.r), rgb255(200, 202, 206), ambient=0.55,
                      diffuse=0.45, specular=0.55, shininess=10.0) + spun[..., None]
        # The insert sits in a shallow well: dark rim below right, light rim above left.
        rim = np.clip(1.0 - np.abs(g.r - insert_r) / 3.0, 0.0, 1.0)
        rim_tone = 0.5 - 0.45 * (g.ux * -0.55 + g.uy * -0.8)
        a = coverage(g.r - insert_r)
        rgb = rgb * (1.0 - a[..., None]) + np.clip(metal, 0, 1) * a[..., None]
        rgb = rgb * (1.0 - 0.6 * rim[..., None]) + (rim_tone[..., None] * 0.6 * rim[..., None])
    return rgb, coverage(g.r - CAP_R)


def _skirt_layer(g, colour, rotation):
    """The fluted skirt, turning with the knob."""
    phase = FLUTES * (g.theta - rotation)
    flute = np.sin(phase)
    slope = 0.55
    nx = g.ux * slope - (-g.uy) * 0.42 * flute
    ny = g.uy * slope - (g.ux) * 0.42 * flute
    body = colour * 0.78
    rgb = shade(nx, ny, np.ones_like(g.r), body, ambient=0.30, diffuse=0.80, specular=0.30, shininess=14.0)
    # Darken the valleys a little more for depth.
    rgb = rgb * (0.86 + 0.14 * (0.5 + 0.5 * np.cos(phase)))[..., None]
    return np.clip(rgb, 0, 1), coverage(g.r - SKIRT_R)


def _pointer(g, rotation, inner, outer, width):
    ax, ay = inner * math.sin(rotation), -inner * math.cos(rotation)
    bx, by = outer * math.sin(rotation), -outer * math.cos(rotation)
    return coverage(segment_distance(g.x, g.y, ax, ay, bx, by) - width / 2.0)


def render_frame(g, name, rotation, cap_cache):
    colour, pointer_colour = KNOBS[name]
    gain = name.endswith("_gain")
    img = canvas(FRAME, FRAME)

    # Contact shadow tight around the skirt.
    contact = blur(coverage(np.hypot(g.x, g.y - 4.0) - (SKIRT_R + 2.0)), 5.0) * 0.55
    over(img, np.zeros(3), contact)

    skirt_rgb, skirt_a = _skirt_layer(g, colour, rotation)
    over(img, skirt_rgb, skirt_a)

    # Shadow the cap throws onto the skirt.
    cap_shadow = blur(coverage(np.hypot(g.x - 3.0, g.y - 6.0) - CAP_R), 4.0) * 0.45 * skirt_a
    over(img, np.zeros(3), cap_shadow)

    if name not in cap_cache:
        cap_cache[name] = _cap_layer(g, colour, gain)
    cap_rgb, cap_a = cap_cache[name]
    over(img, cap_rgb, cap_a)

    # Pointer: a line on the cap and a notch on the skirt.
    line = _pointer(g, rotation, 70.0 if gain else 34.0, CAP_R - 10.0, 10.0)
    notch = _pointer(g, rotation, CAP_R + 8.0, SKIRT_R - 3.0, 7.0)
    groove = _pointer(g, rotation + 0.012, 70.0 if gain else 34.0, CAP_R - 10.0, 12.0) * 0.35
    over(img, np.zeros(3), groove * cap_a)
    over(img, pointer_colour, line)
    over(img, pointer_colour * 0.9, notch)
    # A faint sheen on light pointers so they read as lit.
    if pointer_colour.mean() > 0.5:
        add_light(img, pointer_colour, (line + notch) * 0.06)
    return img


def frame_rotation(index, frames):
    position = 1.0 - index / (frames - 1)
    return math.radians(SWEEP_START + SWEEP * position)


def render_strip(name, frames):
    g = KnobGeometry()
    cache = {}
    strip = np.zeros((FRAME, FRAME * frames, 4))
    for i in range(frames):
        strip[:, i * FRAME:(i + 1) * FRAME] = render_frame(g, name, frame_rotation(i, frames), cache)
    return strip


def render_shadow():
    """Black with alpha, 768 square, matched to a 384 frame: a soft disc under the knob."""
    size = 768
    x, y = grid(size, size)
    disc = coverage(np.hypot(x, y * 1.06) - (SKIRT_R + 6.0))
    alpha = blur(disc, 26.0) * 0.62
    img = canvas(size, size)
    img[..., 3] = alpha
    return img
