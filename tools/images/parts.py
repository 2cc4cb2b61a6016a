"""Lamps, screws, meter segments and button faces."""

import math

import numpy as np

from drawing import (add_light, blur, canvas, coverage, grid, over, rgb255, rounded_rect_distance, shade)

# ----------------------------------------------------------------------------------------------------------
# LED lamps: a domed lens in a chrome bezel.  The lit lamp glows into its bezel.

LAMPS = {
    "Green": dict(off=rgb255(22, 62, 30), on=rgb255(70, 235, 96), hot=rgb255(215, 255, 220)),
    "Red": dict(off=rgb255(72, 16, 18), on=rgb255(246, 48, 44), hot=rgb255(255, 214, 196)),
}


def render_lamp(colour, lit, size):
    L = LAMPS[colour]
    s = size / 128.0
    img = canvas(size, size)
    x, y = grid(size, size)
    r = np.hypot(x, y)
    safe = np.maximum(r, 1e-6)
    ux, uy = x / safe, y / safe
    bezel_r, lens_r = 0.46 * size, 0.33 * size

    # Drop shadow of the bezel.
    over(img, np.zeros(3), blur(coverage(np.hypot(x - 1.5 * s, y - 3.0 * s) - bezel_r), 2.5 * s) * 0.5)
    # Chrome bezel: a conical ring lit from the upper left with a thin bright lip.
    cone = shade(ux * 0.8, uy * 0.8, np.ones_like(r), rgb255(176, 180, 186), ambient=0.35, diffuse=0.75,
                 specular=0.7, shininess=12.0)
    over(img, cone, coverage(r - bezel_r))
    lip = np.clip(1.0 - np.abs(r - (bezel_r - 1.5 * s)) / (1.2 * s), 0, 1) * 0.35
    over(img, np.ones(3), lip)
    # Dark seat around the lens.
    over(img, rgb255(18, 18, 20), coverage(r - (lens_r + 3.0 * s)))

    # Lens: a dome.  Lit lenses get a hot core; unlit ones stay dark but glassy.
    sphere = lens_r * 1.6
    z = np.sqrt(np.maximum(sphere ** 2 - r ** 2, 1.0))
    if lit:
        core = np.clip(1.0 - r / lens_r, 0.0, 1.0) ** 1.4
        rgb = L["on"] * (0.78 + 0.22 * core)[..., None] + (L["hot"] - L["on"]) * (core ** 2.2)[..., None]
        rgb = np.clip(rgb, 0, 1)
    else:
        rgb = shade(x / sphere, y / sphere, z / sphere, L["off"], ambient=0.55, diffuse=0.6, specular=0.0)
    over(img, rgb, coverage(r - lens_r))
    # Glass highlight, upper left.
    hx, hy = x + 0.12 * size, y + 0.14 * size
    highlight = coverage(np.hypot(hx / 1.25, hy) - 0.10 * size, softness=0.08 * size) * (0.55 if not lit else 0.45)
    over(img, np.ones(3), highlight * coverage(r - lens_r))

    if lit:
        # Glow spilling over the bezel.
        glow = np.exp(-np.maximum(r - lens_r, 0.0) / (0.07 * size)) * coverage(r - bezel_r)
        add_light(img, L["on"], glow * 0.55 * (r > lens_r))
    return img


# ----------------------------------------------------------------------------------------------------------
# Screws: a domed cross-head screw filling the image; each corner's slot sits at its own angle.

SCREW_ANGLES = {"tl": 14.0, "tr": 58.0, "bl": -27.0, "br": 37.0}


def render_screw(corner, w, h):
    img = canvas(w, h)
    x, y = grid(w, h)
    # Normalised coordinates: the image is drawn stretched into a square, so the head is an ellipse here.
    u, v = x / (w / 2.0), y / (h / 2.0)
    px = 2.0 / min(w, h)
    r = np.hypot(u, v)
    safe = np.maximum(r, 1e-6)
    head = 0.93
    dome = np.sqrt(np.maximum(1.6 ** 2 - r ** 2, 1e-3))
    rgb = shade(u / 1.6, v / 1.6, dome / 1.6, rgb255(184, 186, 190), ambient=0.40, diffuse=0.68,
                specular=0.55, shininess=16.0)
    # Fine turning marks on the head.
    rgb = rgb * (1.0 + 0.025 * np.sin(r * 160.0))[..., None]
    over(img, np.clip(rgb, 0, 1), coverage((r - head) / px))
    # Edge: darker chamfer.
    edge = np.clip((r - (head - 0.08)) / 0.08, 0.0, 1.0)
    edge_tone = 0.5 - 0.35 * ((u / safe) * -0.55 + (v / safe) * -0.8)
    over(img, np.stack([edge_tone] * 3, axis=-1) * 0.75, edge * 0.6 * coverage((r - head) / px))

    # Cross slot.
    a = math.radians(SCREW_ANGLES[corner])
    ca, sa = math.cos(a), math.sin(a)
    for along_x, along_y in ((ca, sa), (-sa, ca)):
        t = u * along_x + v * along_y
        n = -u * along_y + v * along_x
        arm = np.maximum(np.abs(t) - 0.56, np.abs(n) - 0.085)
        slot = coverage(arm / px)
        # The slot's walls: the side facing the light is dark, the far wall catches light.
        wall = np.clip(n / 0.085, -1.0, 1.0) * (along_x * -0.8 + along_y * 0.55)
        tone = 0.10 + 0.10 * (wall + 1.0)
        over(img, np.stack([tone] * 3, axis=-1), slot)
    # Centre of the cross is deepest.
    over(img, np.zeros(3), coverage((np.hypot(u, v) - 0.12) / px) * 0.5)
    return img


# ----------------------------------------------------------------------------------------------------------
# LED meter segments: a rectangular lens; the lit one glows from a hot core.

SEGMENTS = {
    "cyan": dict(off=rgb255(10, 58, 64), on=rgb255(40, 226, 232), hot=rgb255(210, 255, 255)),
    "green": dict(off=rgb255(18, 62, 22), on=rgb255(82, 232, 82), hot=rgb255(225, 255, 210)),
    "yellow": dict(off=rgb255(72, 62, 12), on=rgb255(250, 214, 52), hot=rgb255(255, 250, 210)),
    "red": dict(off=rgb255(76, 16, 16), on=rgb255(250, 52, 46), hot=rgb255(255, 208, 190)),
}


def render_segment(colour, lit, w, h):
    c = SEGMENTS[colour]
    img = canvas(w, h)
    x, y = grid(w, h)
    half_w, half_h = w * 0.40, h * 0.44
    radius = min(w, h) * 0.12
    d = rounded_rect_distance(x, y, half_w, half_h, radius)
    # Bezel: a thin dark frame just outside the lens.
    over(img, rgb255(8, 8, 9), coverage(rounded_rect_distance(x, y, half_w + w * 0.05, half_h + h * 0.035,
                                                              radius * 1.3)))
    ny = y / half_h
    nx = x / half_w
    if lit:
        core = np.clip(1.0 - np.hypot(nx * 0.9, ny * 0.75), 0.0, 1.0)
        rgb = c["on"] * (0.80 + 0.20 * core)[..., None] + (c["hot"] - c["on"]) * (core ** 1.8 * 0.85)[..., None]
    else:
        rgb = c["off"] * (1.0 - 0.25 * ny)[..., None]
    over(img, np.clip(rgb, 0, 1), coverage(d))
    # Glassy upper edge.
    sheen = np.clip(1.0 - (y + half_h) / (0.35 * half_h), 0.0, 1.0) * coverage(d)
    over(img, np.ones(3), sheen * (0.18 if lit else 0.22))
    # Inner shadow along the bottom.
    low = np.clip((y - 0.55 * half_h) / (0.45 * half_h), 0.0, 1.0) * coverage(d)
    over(img, np.zeros(3), low * (0.12 if lit else 0.3))
    return img


# ----------------------------------------------------------------------------------------------------------
# Button faces: plain white keys; the pressed one sits lower and darker with an inner shadow.

def render_button_face(pressed, w=400, h=250):
    img = canvas(w, h)
    x, y = grid(w, h)
    half_w, half_h, radius = w / 2.0 - 10.0, h / 2.0 - 12.0, 26.0
    if not pressed:
        shadow = blur(coverage(rounded_rect_distance(x, y - 5.0, half_w, half_h, radius)), 4.0)
        over(img, np.zeros(3), shadow * 0.45)
        oy = -1.5
    else:
        shadow = blur(coverage(rounded_rect_distance(x, y - 1.5, half_w, half_h, radius)), 2.0)
        over(img, np.zeros(3), shadow * 0.35)
        oy = 1.5
    d = rounded_rect_distance(x, y - oy, half_w, half_h, radius)
    t = (y - oy + half_h) / (2.0 * half_h)
    top, bottom = (0.985, 0.885) if not pressed else (0.86, 0.90)
    tone = top + (bottom - top) * t
    over(img, np.stack([tone, tone, tone * 1.005], axis=-1).clip(0, 1), coverage(d))
    # Rim: a light bevel on the upper edge, a darker one below.
    rim = np.clip(1.0 - np.abs(d + 3.0) / 3.0, 0.0, 1.0)
    if not pressed:
        over(img, np.ones(3), rim * np.clip(-(y - oy) / half_h, 0, 1) * 0.8)
        over(img, np.zeros(3), rim * np.clip((y - oy) / half_h, 0, 1) * 0.25)
    else:
        inner = np.clip(1.0 + d / 14.0, 0.0, 1.0) * np.clip(-(y - oy) / half_h + 0.3, 0, 1) * coverage(d)
        over(img, np.zeros(3), inner * 0.22)
    outline = np.clip(1.0 - np.abs(d + 0.5) / 1.2, 0.0, 1.0)
    over(img, rgb255(120, 122, 126), outline * 0.8)
    return img
