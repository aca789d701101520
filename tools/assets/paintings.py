"""The painting in the study: a girl in a pale gown standing in a dark room, and the same room
without her (after she has stepped out). Both share the canvas's normal map."""

import numpy as np

from common import fbm, lerp, normal_map, rng, save_jpeg, save_material, save_normal
from paint import brush, canvas_grain, glow, soft_ellipse, soft_shape, vignette

W, H = 512, 640   # the canvas is 0.68 x 0.88 m: portrait


def room_study(r):
    y, x = np.mgrid[0:H, 0:W]
    yy, xx = y / H, x / W
    wall = np.zeros((H, W, 3))
    wall[:] = np.array([0.16, 0.15, 0.11])
    wall *= (0.7 + 0.5 * fbm(r, H, W, 3, 4))[..., None]
    floor_line = 0.78
    floor = (yy > floor_line)
    wall = lerp(wall, np.array([0.09, 0.06, 0.04]) * (0.8 + 0.4 * xx)[..., None], floor.astype(float))
    # a tall window on the left letting in cold light
    win = soft_shape(H, W, [(0.08, 0.16), (0.3, 0.16), (0.3, 0.62), (0.08, 0.62)], 2)
    bars = soft_shape(H, W, [(0.185, 0.16), (0.195, 0.16), (0.195, 0.62), (0.185, 0.62)], 1) + \
        soft_shape(H, W, [(0.08, 0.38), (0.3, 0.38), (0.3, 0.39), (0.08, 0.39)], 1)
    wall = lerp(wall, np.array([0.34, 0.4, 0.46]), win * 0.9)
    wall = lerp(wall, np.array([0.1, 0.09, 0.08]), np.clip(bars, 0, 1))
    # light falling across the floor from the window, and a warm glow from below right
    patch = soft_shape(H, W, [(0.05, 0.8), (0.4, 0.8), (0.62, 1.0), (0.0, 1.0)], 8)
    wall = lerp(wall, np.array([0.26, 0.28, 0.3]), patch * 0.5)
    wall += glow(H, W, 0.8, 0.9, 0.7)[..., None] * np.array([0.22, 0.12, 0.05])
    # a chair in the shadows, right
    chair = soft_shape(H, W, [(0.72, 0.55), (0.78, 0.55), (0.78, 0.7), (0.9, 0.7), (0.9, 0.9), (0.88, 0.9),
                              (0.88, 0.74), (0.76, 0.74), (0.76, 0.9), (0.72, 0.9)], 2)
    wall = lerp(wall, np.array([0.05, 0.035, 0.025]), chair)
    return np.clip(wall, 0, 1)


def girl_study(base):
    img = base.copy()
    gown = soft_shape(H, W, [(0.47, 0.34), (0.55, 0.34), (0.6, 0.5), (0.64, 0.84), (0.38, 0.84), (0.42, 0.5)], 2)
    shade = np.linspace(1.0, 0.55, W)[None, :]    # lit from the window on the left
    img = lerp(img, np.array([0.72, 0.7, 0.62]) * shade[..., None], gown)
    for side in (-1, 1):
        arm = soft_shape(H, W, [(0.51 + side * 0.045, 0.34), (0.51 + side * 0.065, 0.35),
                                (0.51 + side * 0.085, 0.6), (0.51 + side * 0.06, 0.6)], 1.5)
        img = lerp(img, np.array([0.66, 0.64, 0.58]) * shade[..., None], arm)
        hand = soft_ellipse(H, W, (0.51 + side * 0.072 - 0.014, 0.59, 0.51 + side * 0.072 + 0.014, 0.635), 1)
        img = lerp(img, np.array([0.7, 0.66, 0.6]), hand)
    face = soft_ellipse(H, W, (0.475, 0.22, 0.545, 0.31), 1.5)
    img = lerp(img, np.array([0.78, 0.74, 0.68]), face)
    for ex in (0.493, 0.527):
        img = lerp(img, np.array([0.08, 0.06, 0.06]), soft_ellipse(H, W, (ex - 0.008, 0.255, ex + 0.008, 0.268), 0.8))
    hair = soft_shape(H, W, [(0.47, 0.21), (0.51, 0.195), (0.55, 0.21), (0.565, 0.3), (0.575, 0.47), (0.545, 0.46),
                             (0.54, 0.3), (0.53, 0.235), (0.49, 0.235), (0.48, 0.3), (0.475, 0.47),
                             (0.445, 0.47), (0.455, 0.3)], 1.5)
    img = lerp(img, np.array([0.03, 0.025, 0.025]), hair)
    mask = np.clip(gown + face + hair, 0, 1)
    return img, mask


def generate():
    r = rng("Painting")
    base = room_study(r)
    layers = [(18, 3, 0.5), (9, 3, 0.6), (4, 2.5, 0.5)]
    empty = brush(base, rng("PaintingStrokes"), layers)
    empty = vignette(canvas_grain(empty, r), 0.5)
    with_girl, mask = girl_study(base)
    from paint import blur_image
    grown = blur_image(np.repeat(mask[..., None], 3, axis=2), 6)[..., 0] > 0.05
    painted = brush(with_girl, rng("PaintingGirlStrokes"), [(10, 2.5, 1.4), (6, 2.5, 1.2), (3, 2.5, 0.9)], canvas=lerp(empty, with_girl, mask),
                    mask=grown.astype(float))
    painted = lerp(empty, painted, grown.astype(float))
    painted = vignette(canvas_grain(painted, r, 0.03), 0.1)
    save_jpeg("textures/Painting.jpg", painted)
    save_jpeg("textures/PaintingEmpty.jpg", empty)
    weave = np.mgrid[0:256, 0:256]
    height = (np.sin(weave[1] * 1.6) * np.sin(weave[0] * 1.6)) * 0.3 + fbm(r, 256, 256, 16, 3) * 0.5
    save_normal("textures/Canvas_n.png", normal_map(height, 1.5))
    save_material("Painting", "textures/Painting.jpg", "textures/Canvas_n.png", specular=0.25)
    save_material("PaintingEmpty", "textures/PaintingEmpty.jpg", "textures/Canvas_n.png", specular=0.25)
    return painted


if __name__ == "__main__":
    generate()
