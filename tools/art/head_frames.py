#!/usr/bin/python3
"""The giant head's three pictures for the Hexagons hall (eyes open, half shut, shut): a pale,
hollow-cheeked face on a transparent ground, drawn procedurally.

    python3 tools/art/head_frames.py      # writes assets/textures/HeadFrame0..2.png
"""
import os
import random

from PIL import Image, ImageDraw, ImageFilter

SIZE = 192
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "textures")


def face(openness, seed=7):
    rnd = random.Random(seed)
    img = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = SIZE // 2
    d.ellipse([c - 62, c - 84, c + 62, c + 86], fill=(178, 176, 186, 255))
    # Hollow cheeks and brow shadow.
    for dx in (-38, 38):
        d.ellipse([c + dx - 22, c + 10, c + dx + 22, c + 52], fill=(158, 154, 168, 255))
    d.rectangle([c - 56, c - 40, c + 56, c - 22], fill=(140, 136, 150, 255))
    for dx in (-28, 28):
        box = [c + dx - 19, c - 26, c + dx + 19, c - 2]
        d.ellipse(box, fill=(30, 26, 34, 255))
        if openness > 0:
            h = int(11 * openness)
            d.ellipse([c + dx - 14, c - 14 - h, c + dx + 14, c - 14 + h], fill=(226, 222, 206, 255))
            d.ellipse([c + dx - 5, c - 19, c + dx + 5, c - 9], fill=(12, 40, 70, 255))
        else:
            d.line([c + dx - 16, c - 14, c + dx + 16, c - 12], fill=(60, 50, 60, 255), width=3)
    d.polygon([(c, c - 6), (c - 10, c + 26), (c + 10, c + 26)], fill=(150, 146, 160, 255))
    d.line([c - 26, c + 52, c + 26, c + 50], fill=(50, 30, 40, 255), width=4)
    # Skin blotches so it does not read as a plastic mask.
    for _ in range(50):
        x, y = rnd.randint(c - 58, c + 58), rnd.randint(c - 80, c + 80)
        r = rnd.randint(1, 3)
        if img.getpixel((x, y))[3]:
            d.ellipse([x - r, y - r, x + r, y + r], fill=(168 + rnd.randint(-8, 6),) * 3 + (255,))
    return img.filter(ImageFilter.GaussianBlur(1.6))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for n, openness in enumerate([1.0, 0.4, 0.0]):
        face(openness).save(os.path.join(OUT, "HeadFrame%d.png" % n), optimize=True)
