#!/usr/bin/env python3
"""Draws the module's 41 images into resources/images/, one folder per kind.

Rerun from the repository root: /usr/bin/python3 tools/images/make_images.py [--sheet contact.png]
Deterministic (fixed seeds, no fonts, no external artwork). Knob filmstrips are
stored as palette PNGs with transparency and the panel texture as greyscale to
keep the module small; every decoder expands them to ARGB.
"""

import argparse
import glob
import os
import sys
from concurrent.futures import ProcessPoolExecutor

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import knobs  # noqa: E402
import parts  # noqa: E402
import strips  # noqa: E402
from drawing import to_uint8  # noqa: E402

GENERATOR_VERSION = 1
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT_DIR = os.path.join(ROOT, "resources", "images")
# The images sorted by kind; the embedded names are the file names alone, so the folders never reach the module.
IMAGE_FOLDERS = ["knobs", "buttons", "meters", "racking", "panel"]

KNOB_STRIPS = ["pink", "black", "yellow", "yellow_gain", "grey_gain", "blue", "green", "red", "orange", "brown",
               "deep_blue", "deep_green", "grey"]


def save_rgba(img, folder, name, palette=False):
    pixels = to_uint8(img)
    im = Image.fromarray(pixels, "RGBA")
    if palette:
        # libimagequant keeps smooth shading smooth (it dithers where a gradient needs more than 256 colours).
        im = im.quantize(colors=256, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.FLOYDSTEINBERG)
    path = os.path.join(OUT_DIR, folder, name)
    im.save(path, optimize=True)
    return path


def make_knob_strip(name):
    frames = 64 if name == "grey" else 65
    strip = knobs.render_strip(name, frames)
    return save_rgba(strip, "knobs", f"klv2850_knob_{name}_lit_64x384.png", palette=True)


def make_small_images():
    written = []
    texture = strips.render_panel_texture()
    path = os.path.join(OUT_DIR, "panel", "klv2850_panel_texture_3dcg.png")
    Image.fromarray(to_uint8(texture), "L").save(path, optimize=True)
    written.append(path)

    for i in (1, 2, 3):
        written.append(save_rgba(strips.render_rack_rail(10 + i, top=True), "racking", f"racking_t{i}.png"))
        written.append(save_rgba(strips.render_rack_rail(20 + i, top=False), "racking", f"racking_b{i}.png"))
    written.append(save_rgba(strips.render_wood(31), "racking", "racking_top_wood.png"))
    written.append(save_rgba(strips.render_wood(32), "racking", "racking_bottom_wood.png"))

    written.append(save_rgba(parts.render_button_face(False), "buttons", "ZIR_Button_SHELF.png"))
    written.append(save_rgba(parts.render_button_face(True), "buttons", "ZIR_Button_BELL.png"))

    written.append(save_rgba(parts.render_lamp("Green", False, 128), "buttons", "ZIR_Green_LED_Off.png"))
    written.append(save_rgba(parts.render_lamp("Green", True, 128), "buttons", "ZIR_Green_LED_On.png"))
    written.append(save_rgba(parts.render_lamp("Red", False, 180), "buttons", "ZIR_Red_LED_Off.png"))
    written.append(save_rgba(parts.render_lamp("Red", True, 191), "buttons", "ZIR_Red_LED_On.png"))

    for corner, (w, h) in {"tl": (330, 339), "tr": (354, 357), "bl": (335, 341), "br": (346, 354)}.items():
        written.append(save_rgba(parts.render_screw(corner, w, h), "racking", f"screw_corner_{corner}.png"))

    off_sizes = {"cyan": (167, 258), "green": (166, 258), "yellow": (167, 258), "red": (167, 249)}
    for colour, (w, h) in off_sizes.items():
        written.append(save_rgba(parts.render_segment(colour, False, w, h), "meters", f"led_meter_{colour}_off.png"))
        written.append(save_rgba(parts.render_segment(colour, True, 152, 259), "meters", f"led_meter_{colour}_on.png"))

    written.append(save_rgba(knobs.render_shadow(), "knobs", "klv2850_knob_panel_shadow_768.png"))
    return written


def contact_sheet(path):
    """Every image reduced onto one sheet over a mid-grey panel, for looking at the set."""
    files = sorted(glob.glob(os.path.join(OUT_DIR, "*", "*.png")), key=os.path.basename)
    tiles = []
    for image_path in files:
        f = os.path.basename(image_path)
        im = Image.open(image_path).convert("RGBA")
        if "_lit_64x384" in f:
            frames = im.width // im.height
            picks = [0, frames // 4, frames // 2, 3 * frames // 4, frames - 1]
            row = Image.new("RGBA", (im.height * len(picks), im.height))
            for k, p in enumerate(picks):
                row.paste(im.crop((p * im.height, 0, (p + 1) * im.height, im.height)), (k * im.height, 0))
            im = row
        scale = min(600 / im.width, 150 / im.height)
        tiles.append(im.resize((max(1, int(im.width * scale)), max(1, int(im.height * scale))), Image.LANCZOS))
    cols, cell_w, cell_h = 3, 620, 170
    rows = (len(tiles) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cell_w, rows * cell_h), (92, 94, 98, 255))
    for i, tile in enumerate(tiles):
        sheet.alpha_composite(tile, ((i % cols) * cell_w + 10, (i // cols) * cell_h + 10))
    sheet.convert("RGB").save(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sheet", help="also write a contact sheet of all images to this path")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    for folder in IMAGE_FOLDERS:
        os.makedirs(os.path.join(OUT_DIR, folder), exist_ok=True)
    with ProcessPoolExecutor(max_workers=args.jobs) as pool:
        strips_done = pool.map(make_knob_strip, KNOB_STRIPS)
        written = make_small_images() + list(strips_done)
    total = 0
    for path in written:
        size = os.path.getsize(path)
        total += size
        with Image.open(path) as im:
            print(f"{os.path.relpath(path, ROOT)}: {im.width} x {im.height}, {size} bytes")
    print(f"{len(written)} images, {total} bytes")
    if args.sheet:
        contact_sheet(args.sheet)


if __name__ == "__main__":
    main()
