"""The four illustrations of the prologue, 1920 x 1080, painted: the house at night in the rain,
the dark hallway, the painting on the wall, the stairs going down."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from common import fbm, lerp, rng, save_jpeg, to_u8
from paint import blur_image, brush, glow, soft_ellipse, soft_shape, vignette

W, H = 1920, 1080
LAYERS = [(40, 3, 0.6), (20, 3, 0.7), (10, 2.5, 0.6), (5, 2.5, 0.35)]


def _y():
    y, x = np.mgrid[0:H, 0:W]
    return y / H, x / W


def house(r):
    yy, xx = _y()
    sky = lerp(np.array([0.05, 0.07, 0.12]), np.array([0.12, 0.14, 0.2]), yy)
    clouds = fbm(r, H, W, 3, 5, aspect=(1, 2))
    sky = lerp(sky, np.array([0.2, 0.22, 0.28]), np.clip((clouds - 0.5) * 2, 0, 1) * 0.6)
    img = sky
    moon = glow(H, W, 0.78, 0.18, 0.35, 3)
    img = img + moon[..., None] * np.array([0.12, 0.14, 0.18])
    hill = soft_shape(H, W, [(0, 0.72), (0.3, 0.66), (0.6, 0.64), (1.0, 0.7), (1.0, 1.0), (0, 1.0)], 3)
    img = lerp(img, np.array([0.04, 0.05, 0.05]), hill)
    body = soft_shape(H, W, [(0.36, 0.38), (0.64, 0.38), (0.64, 0.72), (0.36, 0.72)], 2)
    roof = soft_shape(H, W, [(0.33, 0.39), (0.5, 0.2), (0.67, 0.39)], 2)
    tower = soft_shape(H, W, [(0.57, 0.18), (0.6, 0.18), (0.6, 0.3), (0.57, 0.3)], 2)
    img = lerp(img, np.array([0.07, 0.065, 0.07]), np.clip(body + roof + tower, 0, 1))
    img = lerp(img, np.array([0.1, 0.09, 0.1]), roof * 0.5 * (yy < 0.3))
    for (x0, y0) in ((0.4, 0.45), (0.47, 0.45), (0.56, 0.45), (0.4, 0.58), (0.56, 0.58)):
        win = soft_shape(H, W, [(x0, y0), (x0 + 0.035, y0), (x0 + 0.035, y0 + 0.08), (x0, y0 + 0.08)], 1.5)
        img = lerp(img, np.array([0.03, 0.035, 0.05]), win)
    lit = soft_shape(H, W, [(0.47, 0.58), (0.505, 0.58), (0.505, 0.66), (0.47, 0.66)], 1.5)
    img = lerp(img, np.array([0.95, 0.66, 0.3]), lit)
    img = img + glow(H, W, 0.49, 0.62, 0.25, 2.5)[..., None] * np.array([0.3, 0.16, 0.05])
    door = soft_shape(H, W, [(0.52, 0.6), (0.545, 0.6), (0.545, 0.72), (0.52, 0.72)], 1.5)
    img = lerp(img, np.array([0.02, 0.02, 0.02]), door)
    # a bare tree at the left
    tree = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(tree)
    def branch(x, y, ang, length, width, depth):
        if depth == 0 or length < 8:
            return
        x2, y2 = x + np.cos(ang) * length, y - np.sin(ang) * length
        d.line((x, y, x2, y2), fill=255, width=int(max(1, width)))
        for k in range(2):
            branch(x2, y2, ang + r.uniform(-0.7, 0.7), length * r.uniform(0.6, 0.8), width * 0.65, depth - 1)
    branch(0.16 * W, 0.78 * H, np.pi / 2 + 0.05, 230, 26, 8)
    t = np.asarray(tree.filter(ImageFilter.GaussianBlur(1.5)), float) / 255
    img = lerp(img, np.array([0.02, 0.02, 0.025]), t)
    # puddles on the path catching the window's light
    path = soft_shape(H, W, [(0.5, 0.72), (0.54, 0.72), (0.7, 1.0), (0.38, 1.0)], 6)
    img = lerp(img, np.array([0.09, 0.085, 0.09]), path * 0.7)
    puddle = soft_ellipse(H, W, (0.5, 0.86, 0.6, 0.9), 6)
    img = lerp(img, np.array([0.5, 0.35, 0.18]), puddle * 0.5)
    return np.clip(img, 0, 1)


def rain(img, r):
    layer = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(layer)
    for _ in range(2600):
        x, y = r.uniform(-100, W), r.uniform(-50, H)
        L = r.uniform(25, 70)
        d.line((x, y, x + L * 0.18, y + L), fill=int(r.uniform(60, 150)), width=1)
    a = np.asarray(layer.filter(ImageFilter.GaussianBlur(0.6)), float) / 255
    return np.clip(img + a[..., None] * np.array([0.35, 0.38, 0.45]) * 0.6, 0, 1)


def hallway(r):
    yy, xx = _y()
    vx, vy = 0.5, 0.45
    img = np.zeros((H, W, 3))
    # the end of the hall: a small rectangle around the vanishing point, a door ajar with light
    ex0, ex1, ey0, ey1 = 0.44, 0.56, 0.33, 0.6
    def inside(x, y):
        return (x > ex0) & (x < ex1) & (y > ey0) & (y < ey1)
    # walls, floor and ceiling from where each pixel is relative to the end rectangle
    dx, dy = xx - vx, yy - vy
    t_side = np.abs(dx) / 0.06
    t_top = np.where(dy < 0, -dy / 0.12, dy / 0.15)
    is_wall = t_side > t_top
    depth = np.maximum(t_side, t_top)  # 1 at the end, larger nearer the viewer
    wallc = np.array([0.16, 0.13, 0.09])
    floorc = np.array([0.12, 0.08, 0.05])
    ceilc = np.array([0.08, 0.07, 0.06])
    img[:] = np.where(is_wall[..., None], wallc, np.where((dy > 0)[..., None], floorc, ceilc))
    # wallpaper stripes and floorboards in perspective
    u = np.where(is_wall, dy / np.maximum(np.abs(dx), 1e-3), dx / np.maximum(np.abs(dy), 1e-3))
    stripes = (np.sin(1.0 / np.maximum(depth, 1e-3) * 60) * 0.5 + 0.5)
    boards = (np.sin(u * 30) * 0.5 + 0.5)
    img *= np.where(is_wall, 0.9 + 0.12 * stripes, np.where(dy > 0, 0.85 + 0.2 * boards, 1.0))[..., None]
    # a runner rug down the middle of the floor
    runner = (dy > 0) & (np.abs(dx) < dy * 0.22)
    img = lerp(img, np.array([0.22, 0.06, 0.05]), runner * 0.8)
    border = (dy > 0) & (np.abs(np.abs(dx) - dy * 0.2) < dy * 0.012)
    img = lerp(img, np.array([0.3, 0.22, 0.1]), border * 0.7)
    # pictures hung along the walls, smaller with distance
    for k, dd in enumerate((1.6, 2.8, 4.4)):
        for side in (-1, 1):
            if (k + (side > 0)) % 2:
                continue
            xa, xb = vx + side * 0.06 * dd, vx + side * 0.06 * (dd + 0.35)
            poly = [(xa, vy - 0.075 * dd), (xb, vy - 0.075 * (dd + 0.35)), (xb, vy - 0.01 * (dd + 0.35)),
                    (xa, vy - 0.01 * dd)]
            img = lerp(img, np.array([0.32, 0.22, 0.08]), soft_shape(H, W, poly, 1.5))
            inner = [(xa + side * 0.006 * dd, vy - 0.068 * dd), (xb - side * 0.006 * dd, vy - 0.068 * (dd + 0.35)),
                     (xb - side * 0.006 * dd, vy - 0.017 * (dd + 0.35)), (xa + side * 0.006 * dd, vy - 0.017 * dd)]
            img = lerp(img, np.array([0.05, 0.04, 0.04]), soft_shape(H, W, inner, 1.5))
    # doors along the walls
    for k in range(1, 4):
        dd = 1.0 + k * 1.7
        for side in (-1, 1):
            x0 = vx + side * 0.06 * dd
            x1 = vx + side * 0.06 * (dd + 0.6)
            top, bottom = vy - 0.09 * (dd + 0.3), vy + 0.15 * (dd + 0.3)
            poly = [(x0, vy - 0.09 * dd), (x1, vy - 0.09 * (dd + 0.6)), (x1, vy + 0.15 * (dd + 0.6)),
                    (x0, vy + 0.15 * dd)]
            door = soft_shape(H, W, poly, 2)
            img = lerp(img, np.array([0.07, 0.045, 0.03]), door * 0.9)
    end = inside(xx, yy).astype(float)
    img = lerp(img, np.array([0.04, 0.035, 0.03]), end)
    crack = soft_shape(H, W, [(0.495, 0.36), (0.51, 0.36), (0.51, 0.6), (0.495, 0.6)], 2)
    img = lerp(img, np.array([1.0, 0.78, 0.45]), crack)
    img = img + glow(H, W, 0.5, 0.5, 0.5, 2.5)[..., None] * np.array([0.28, 0.18, 0.08])
    # the light from the open crack falls along the floor towards the viewer
    spill = soft_shape(H, W, [(0.495, 0.6), (0.51, 0.6), (0.6, 1.0), (0.47, 1.0)], 12)
    img = img + spill[..., None] * np.array([0.3, 0.2, 0.09]) * np.clip(1.4 - yy, 0, 1)[..., None]
    # the dark nearer the viewer
    img *= np.clip(1.4 - (depth - 1) * 0.08, 0.25, 1.0)[..., None]
    return np.clip(img, 0, 1)


def the_painting(r):
    from paintings import H as PH, W as PW
    yy, xx = _y()
    wall = np.zeros((H, W, 3)) + np.array([0.2, 0.21, 0.15])
    motif = (np.abs(((xx * 24) % 1.0) - 0.5) + np.abs(((yy * 13.5) % 1.0) - 0.5)) < 0.22
    wall = lerp(wall, np.array([0.25, 0.24, 0.16]), motif * 0.5)
    wall *= (0.7 + 0.5 * fbm(r, H, W, 4, 4))[..., None]
    stain = fbm(r, H, W, 2, 5) > 0.6
    wall = lerp(wall, np.array([0.1, 0.08, 0.05]), stain * 0.5)
    # the frame and the picture itself, from the study's painting
    ph = int(H * 0.62)
    pw = int(ph * PW / PH)
    x0, y0 = (W - pw) // 2, int(H * 0.16)
    pic = np.asarray(Image.open(_asset("textures/Painting.jpg")).convert("RGB").resize((pw, ph), Image.LANCZOS),
                     float) / 255
    frame = soft_shape(H, W, [((x0 - 60) / W, (y0 - 60) / H), ((x0 + pw + 60) / W, (y0 - 60) / H),
                              ((x0 + pw + 60) / W, (y0 + ph + 60) / H), ((x0 - 60) / W, (y0 + ph + 60) / H)], 3)
    img = lerp(wall, np.array([0.22, 0.14, 0.06]), frame)
    inner = soft_shape(H, W, [((x0 - 20) / W, (y0 - 20) / H), ((x0 + pw + 20) / W, (y0 - 20) / H),
                              ((x0 + pw + 20) / W, (y0 + ph + 20) / H), ((x0 - 20) / W, (y0 + ph + 20) / H)], 2)
    img = lerp(img, np.array([0.38, 0.26, 0.1]), inner * 0.7)
    img[y0:y0 + ph, x0:x0 + pw] = pic
    # a candle's light from below
    img = img * (0.35 + 1.1 * glow(H, W, 0.5, 1.1, 1.0, 1.5))[..., None]
    img = img + glow(H, W, 0.5, 1.05, 0.4, 2)[..., None] * np.array([0.25, 0.12, 0.03])
    return np.clip(img, 0, 1), (x0, y0, pw, ph)


def stairs(r):
    """Looking down a narrow flight from its top step into the dark: the steps are projected from
    3D (each 0.18 m down and 0.28 m on), walls close in on both sides, a faint glow far below."""
    yy, xx = _y()
    img = np.zeros((H, W, 3)) + np.array([0.01, 0.01, 0.012])
    pitch = np.radians(45)
    eye = np.array([0.0, 1.55, -0.2])

    def proj(p):
        d = np.asarray(p, float) - eye
        # turn the view down by the pitch: camera space y up, z forward
        cy = d[1] * np.cos(pitch) + d[2] * np.sin(pitch)
        cz = -d[1] * np.sin(pitch) + d[2] * np.cos(pitch)
        f = 0.62
        return (0.5 + d[0] / cz * f * H / W, 0.5 - cy / cz * f), cz

    def quad(points, colour, shade_depth):
        pts = [proj(p)[0] for p in points]
        m = soft_shape(H, W, pts, 1.2)
        fall = np.exp(-shade_depth * 0.55)
        return lerp(img, colour * fall, m)

    steps = 18
    wood = np.array([0.62, 0.45, 0.3])
    for k in reversed(range(steps)):
        z0, z1 = k * 0.28, (k + 1) * 0.28
        y = -k * 0.18
        depth = z0 + 0.5
        tint = 0.85 + 0.3 * r.random()
        # from the top only the treads show; each ends in a worn nosing where it drops to the next,
        # and the next lies in the shadow of that edge at first
        img = quad([(-0.55, y, z0), (0.55, y, z0), (0.55, y, z1), (-0.55, y, z1)], wood * tint, depth)
        img = quad([(-0.55, y, z0), (0.55, y, z0), (0.55, y, z0 + 0.09), (-0.55, y, z0 + 0.09)],
                   wood * tint * 0.35, depth)
        img = quad([(-0.55, y, z1 - 0.035), (0.55, y, z1 - 0.035), (0.55, y, z1), (-0.55, y, z1)],
                   wood * 1.5, depth)
    far = steps * 0.28
    wallc = np.array([0.2, 0.18, 0.14])
    for side in (-1, 1):
        x = side * 0.55
        for k in range(12):
            z0, z1 = k * far / 12, (k + 1) * far / 12
            y0, y1 = -z0 / 0.28 * 0.18, -z1 / 0.28 * 0.18
            stripe = 0.9 + 0.2 * (k % 2)
            img = quad([(x, y0 - 0.2, z0), (x, y1 - 0.2, z1), (x, y1 + 1.5, z1), (x, y0 + 1.5, z0)],
                       wallc * stripe, z0 + 0.3)
    # the hand rail on the right wall
    for k in range(12):
        z0, z1 = k * far / 12, (k + 1) * far / 12
        y0, y1 = -z0 / 0.28 * 0.18 + 0.9, -z1 / 0.28 * 0.18 + 0.9
        img = quad([(0.5, y0, z0), (0.5, y1, z1), (0.5, y1 + 0.05, z1), (0.5, y0 + 0.05, z0)],
                   np.array([0.35, 0.2, 0.1]), z0 + 0.3)
    # a dim door of light at the bottom, and the lamp behind the viewer lighting the first steps
    (gx, gy), _ = proj((0.0, -steps * 0.18 + 0.8, far + 0.2))
    img = img + glow(H, W, gx, gy, 0.12, 2.0)[..., None] * np.array([0.35, 0.22, 0.12])
    img = img * (0.55 + 0.9 * glow(H, W, 0.5, 1.35, 1.1, 1.3))[..., None]
    img *= (0.9 + 0.2 * fbm(r, H, W, 6, 4))[..., None]
    return np.clip(img, 0, 1)


def _asset(rel):
    import os
    from common import ASSETS
    return os.path.join(ASSETS, rel)


def generate():
    r = rng("Prolog1")
    img = brush(house(r), rng("Prolog1Strokes"), LAYERS)
    img = rain(vignette(img, 0.5), r)
    save_jpeg("menu/Prolog1.jpg", img)

    r = rng("Prolog2")
    save_jpeg("menu/Prolog2.jpg", vignette(brush(hallway(r), rng("Prolog2Strokes"), LAYERS), 0.6))

    r = rng("Prolog3")
    study, (x0, y0, pw, ph) = the_painting(r)
    painted = brush(study, rng("Prolog3Strokes"), LAYERS)
    # keep the picture itself from the study's painting, so the girl reads as the same one
    m = np.zeros((H, W))
    m[y0:y0 + ph, x0:x0 + pw] = 1
    m = blur_image(np.repeat(m[..., None], 3, 2), 4)[..., 0]
    save_jpeg("menu/Prolog3.jpg", vignette(lerp(painted, study, m * 0.8), 0.6))

    r = rng("Prolog4")
    save_jpeg("menu/Prolog4.jpg", vignette(brush(stairs(r), rng("Prolog4Strokes"), LAYERS), 0.6))


if __name__ == "__main__":
    generate()
