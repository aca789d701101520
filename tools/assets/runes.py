"""The five runes of the hall: glyphs cut into stone tablets, side by side in one texture (a
level picks glyph i, 0..4, with _MainTex_ST [0.2, 1, 0.2 i, 0]). Rune is the dormant stone;
RuneLit glows in its cuts."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import atlas as A
from common import blur, fbm, lerp, normal_map, rng, save_jpeg, save_material, save_normal

CELL_W, CELL_H = 256, 410  # one tablet: 0.5 x 0.8 m
W, H = CELL_W * A.RUNE_GLYPHS, CELL_H

# Each glyph as strokes in the cell's 0..1 coordinates (x right, y down).
GLYPHS = [
    [((0.5, 0.15), (0.5, 0.85)), ((0.5, 0.3), (0.25, 0.5)), ((0.5, 0.3), (0.75, 0.5))],
    [((0.3, 0.15), (0.3, 0.85)), ((0.3, 0.2), (0.7, 0.4)), ((0.7, 0.4), (0.3, 0.6)), ((0.3, 0.6), (0.7, 0.85))],
    [((0.25, 0.2), (0.75, 0.8)), ((0.75, 0.2), (0.25, 0.8)), ((0.5, 0.15), (0.5, 0.85))],
    [((0.3, 0.15), (0.3, 0.85)), ((0.7, 0.15), (0.7, 0.85)), ((0.3, 0.35), (0.7, 0.55)), ((0.7, 0.35), (0.3, 0.55))],
    [((0.5, 0.12), (0.25, 0.5)), ((0.25, 0.5), (0.5, 0.88)), ((0.5, 0.88), (0.75, 0.5)), ((0.75, 0.5), (0.5, 0.12)),
     ((0.5, 0.35), (0.5, 0.65))],
]


def generate():
    r = rng("Rune")
    cut = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(cut)
    for i, strokes in enumerate(GLYPHS):
        for (x0, y0), (x1, y1) in strokes:
            d.line((i * CELL_W + x0 * CELL_W, y0 * CELL_H, i * CELL_W + x1 * CELL_W, y1 * CELL_H), fill=255, width=16)
            for (x, y) in ((x0, y0), (x1, y1)):
                d.ellipse((i * CELL_W + x * CELL_W - 8, y * CELL_H - 8, i * CELL_W + x * CELL_W + 8, y * CELL_H + 8), fill=255)
    cut_a = np.asarray(cut.filter(ImageFilter.GaussianBlur(2.0)), float) / 255
    n = fbm(r, H, W, 4, 6, aspect=(1, A.RUNE_GLYPHS))
    stone = np.zeros((H, W, 3)) + np.array([0.36, 0.36, 0.38])
    stone *= (0.65 + 0.5 * n)[..., None]
    lichen = fbm(r, H, W, 8, 4, aspect=(1, A.RUNE_GLYPHS)) > 0.66
    stone = lerp(stone, np.array([0.24, 0.28, 0.2]), lichen * 0.5)
    # cells' edges darker: the tablet's worn rim
    x = np.arange(W) % CELL_W / CELL_W
    y = np.arange(H) / H
    rim = np.minimum(np.minimum(x, 1 - x)[None, :], np.minimum(y, 1 - y)[:, None])
    stone *= np.clip(0.6 + rim * 6, 0, 1)[..., None]
    albedo = lerp(stone, np.array([0.1, 0.1, 0.12]), cut_a * 0.85)
    height = n * 0.4 - cut_a * 0.8 + np.clip(rim * 8, 0, 1) * 0.3
    save_jpeg("textures/Rune.jpg", albedo)
    save_normal("textures/Rune_n.png", normal_map(blur(height, 1), 6.0))
    glow_a = np.asarray(cut.filter(ImageFilter.GaussianBlur(5.0)), float) / 255
    emission = np.clip(glow_a[..., None] * np.array([0.35, 0.75, 1.0]) * 1.3 + cut_a[..., None] * 0.3, 0, 1)
    save_jpeg("textures/RuneLit_e.jpg", emission)
    st = (1.0 / A.RUNE_GLYPHS, 1, 0, 0)
    save_material("Rune", "textures/Rune.jpg", "textures/Rune_n.png", tiling=st, specular=0.15)
    save_material("RuneLit", "textures/Rune.jpg", "textures/Rune_n.png", tiling=st, specular=0.15,
                  emission_color=(0.6, 0.85, 1, 1), emission_map="textures/RuneLit_e.jpg")


if __name__ == "__main__":
    generate()
