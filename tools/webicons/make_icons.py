#!/usr/bin/python3
"""Draws the web page's home-screen icons: a lit doorway in a dark room."""
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFilter

out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "app/web/page")
for size in (192, 512):
    s = size / 512
    img = Image.new("RGB", (size, size), (8, 6, 5))
    glow = Image.new("RGB", (size, size), (0, 0, 0))
    d = ImageDraw.Draw(glow)
    d.ellipse([96 * s, 120 * s, 416 * s, 480 * s], fill=(70, 42, 18))
    glow = glow.filter(ImageFilter.GaussianBlur(60 * s))
    img = Image.blend(img, glow, 0.9)
    d = ImageDraw.Draw(img)
    # The door: a tall arch, warm light spilling from it.
    d.rectangle([196 * s, 190 * s, 316 * s, 440 * s], fill=(230, 170, 90))
    d.ellipse([196 * s, 130 * s, 316 * s, 250 * s], fill=(230, 170, 90))
    d.rectangle([204 * s, 200 * s, 308 * s, 440 * s], fill=(250, 205, 130))
    d.polygon([(196 * s, 440 * s), (316 * s, 440 * s), (420 * s, 500 * s), (92 * s, 500 * s)], fill=(60, 40, 22))
    img.save(out / f"icon-{size}.png", optimize=True)
