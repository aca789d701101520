"""The surface textures and their materials: tiling albedo (JPEG) and normal maps (PNG) from
height fields, plus the atlases of the many-coloured models (see atlas.py).

One texture tile covers 1 m of a surface unless a material says otherwise (the models' UVs are
in metres), so the planks, bricks and blocks keep their real sizes."""

import numpy as np

import atlas as A
from common import (blur, fbm, lerp, normal_map, normalize01, rng, save_jpeg, save_material,
                    save_normal, save_png, value_noise)

N = 512


def _rgb(c):
    return np.asarray(c, float) / 255.0


def colorize(t, stops):
    """Maps t in 0..1 through colour stops [(t, (r, g, b) 0..255), ...]."""
    ts = np.array([s[0] for s in stops])
    cs = np.array([_rgb(s[1]) for s in stops])
    out = np.empty(t.shape + (3,))
    for c in range(3):
        out[..., c] = np.interp(t, ts, cs[:, c])
    return out


def coords(h, w):
    y, x = np.mgrid[0:h, 0:w]
    return y / h, x / w


def write(name, albedo, height=None, strength=4.0, normal_size=None, **material):
    tex = "textures/%s.jpg" % name
    save_jpeg(tex, np.clip(albedo, 0, 1))
    normal = None
    if height is not None:
        normal = "textures/%s_n.png" % name
        save_normal(normal, normal_map(height, strength), normal_size)
    save_material(name, tex, normal, **material)


# ---------------------------------------------------------------------------------------------
# Walls


def wallpaper_base(r):
    """Faded damask stripes; returns albedo and a height field."""
    y, x = coords(N, N)
    # a repeating motif: four columns of diamonds with a leaf inside, between thin stripes
    u = (x * 4) % 1.0
    v = (y * 4) % 1.0
    du, dv = np.abs(u - 0.5), np.abs(v - 0.5)
    diamond = np.clip(1.0 - (du + dv * 0.8) * 2.2, 0, 1)
    leaf = np.clip(1.0 - (np.hypot(du * 3.0, (dv - 0.05) * 1.6)) * 2.2, 0, 1)
    motif = np.clip(diamond * 0.6 - leaf * 0.9 + (np.abs(du + dv * 0.8 - 0.42) < 0.02) * 0.8, 0, 1)
    stripe = ((np.abs(((x * 8) % 1.0) - 0.5) < 0.012)).astype(float)
    paper = colorize(fbm(r, N, N, 4, 5), [(0, (66, 76, 58)), (0.5, (84, 92, 68)), (1, (102, 106, 80))])
    ink = _rgb((150, 132, 84))
    alb = lerp(paper, ink, np.clip(motif * 0.75 + stripe * 0.5, 0, 1))
    # fading and grime: lighter where the sun was, darker near the floor (bottom of the tile)
    grime = fbm(r, N, N, 3, 5)
    alb *= (0.82 + 0.3 * grime)[..., None]
    fibres = fbm(r, N, N, 64, 2, aspect=(4, 1))
    alb *= (0.95 + 0.1 * fibres)[..., None]
    height = 0.25 * motif + 0.15 * fibres
    return alb, height


def peel(r, alb, height, amount):
    """The paper coming away: strips torn back from the seams (every 0.5 m) and a few ragged
    holes; the plaster shows through, the torn edges curl up and shadow it."""
    y, x = coords(N, N)
    ragged = fbm(r, N, N, 8, 5)
    torn_width = np.zeros((N, N))
    for seam, share in ((0.0, 0.5), (0.5, 1.0)):
        d = np.minimum(np.abs(x - seam), 1 - np.abs(x - seam))
        along = value_noise(r, N, N, 3, 1) ** 2 * share * 2.4 * amount * 4
        side = np.where(((x - seam) % 1.0) < 0.5, 1.0, 0.6)     # it tears back further one way
        reach = np.clip(along * side - 0.03, 0, None)
        torn_width = np.maximum(torn_width, reach - d + (ragged - 0.5) * 0.05)
    holes = fbm(r, N, N, 3, 6) - (1.0 - amount * 0.6)
    torn_amount = np.maximum(torn_width, holes * 0.3)
    torn = torn_amount > 0
    edge = np.clip(1 - np.abs(torn_amount) / 0.012, 0, 1) * (~torn)
    plaster = colorize(fbm(r, N, N, 8, 5), [(0, (138, 128, 106)), (1, (184, 174, 150))])
    plaster *= (0.85 + 0.2 * fbm(r, N, N, 32, 3))[..., None]
    out = lerp(alb, plaster, torn.astype(float))
    # the curl's shadow falls on the plaster below and to the side of the edge
    shadow = np.roll(np.roll(edge, 6, axis=0), 3, axis=1) * torn
    out = out * (1 - 0.45 * blur(shadow, 2))[..., None]
    out = lerp(out, _rgb((196, 186, 150)), edge * 0.55)       # the paper's pale back, curling
    h = np.where(torn, 0.05 * ragged, height + 0.35) + edge * 0.5
    return out, blur(h, 1)


def stains(r, alb, amount):
    """Damp: brown blotches with darker rims and streaks running down."""
    y, x = coords(N, N)
    blot = fbm(r, N, N, 2, 6)
    mask = np.clip((blot - (1 - amount)) / 0.12, 0, 1)
    rim = np.clip(1 - np.abs(blot - (1 - amount)) / 0.015, 0, 1)
    streak = value_noise(r, N, N, 1, 48) ** 6 * (0.4 + 0.6 * fbm(r, N, N, 2, 3))
    brown = _rgb((70, 56, 34))
    out = lerp(alb, alb * brown * 2.2, np.clip(mask * 0.75 + streak * 0.8, 0, 1))
    out = lerp(out, _rgb((48, 38, 24)), rim * 0.5)
    mould = (fbm(r, N, N, 16, 3) > 0.68) * mask
    return lerp(out, _rgb((36, 40, 28)), mould * 0.6)


def wallpaper():
    r = rng("Wallpaper")
    alb, h = wallpaper_base(r)
    alb, h = peel(r, alb, h, 0.07)
    alb = stains(r, alb, 0.2)
    write("Wallpaper", alb, h, 3.0)


def wallpaper_stained():
    r = rng("WallpaperStained")
    alb, h = wallpaper_base(r)
    alb, h = peel(r, alb, h, 0.15)
    alb = stains(r, alb, 0.45)
    write("WallpaperStained", alb, h, 3.5)


def plaster():
    r = rng("Plaster")
    n = fbm(r, N, N, 4, 6)
    alb = colorize(n, [(0, (150, 142, 126)), (0.5, (176, 168, 150)), (1, (196, 190, 172))])
    cracks = np.clip(1 - np.abs(fbm(r, N, N, 3, 5) - 0.5) * 60, 0, 1) * (fbm(r, N, N, 2, 3) > 0.5)
    alb = lerp(alb, _rgb((90, 84, 72)), cracks * 0.7)
    alb *= (0.85 + 0.25 * fbm(r, N, N, 2, 4))[..., None]
    h = n * 0.6 + fbm(r, N, N, 32, 3) * 0.4 - cracks * 0.6
    write("Plaster", alb, h, 3.0)


# ---------------------------------------------------------------------------------------------
# Wood


def wood_grain(r, h, w, boards_across, dark, light, ring_freq=18.0, along_axis=0):
    """Grain running along the image's y (v); boards side by side across x with joints.
    Returns albedo, height, and the board index per pixel."""
    y, x = coords(h, w)
    bx = x * boards_across
    board = np.floor(bx).astype(int)
    fx = bx - board
    per_board = r.random(boards_across + 1)
    shift = r.random(boards_across + 1)
    # joints where one board ends and the next starts (staggered per board)
    joint_y = (y + shift[board]) % 1.0
    # straight grain: the rings drift slowly along the board, with a knot here and there
    warp = fbm(r, h, w, 4, 4, aspect=(0.25, 1.5)) * 0.7
    knots = np.zeros((h, w))
    for _ in range(boards_across):
        ky, kx = r.random(), r.random()
        dy = np.minimum(np.abs(y - ky), 1 - np.abs(y - ky))
        dx = np.minimum(np.abs(x - kx), 1 - np.abs(x - kx))
        knots += 0.35 * np.exp(-((dx * boards_across * 3) ** 2 + (dy * 14) ** 2))
    rings = np.sin((fx * 1.7 + warp + knots + per_board[board] * 5) * ring_freq) * 0.5 + 0.5
    fibre = fbm(r, h, w, 8, 4, aspect=(0.25, 8))
    t = np.clip(rings * 0.45 + fibre * 0.55 + (per_board[board] - 0.5) * 0.3, 0, 1)
    alb = colorize(t, [(0, dark), (0.55, tuple((np.asarray(dark) + np.asarray(light)) / 2)), (1, light)])
    alb *= (0.85 + 0.3 * per_board[board])[..., None] ** 0.5
    gap = np.clip(1 - np.minimum(fx, 1 - fx) * boards_across * w / w / 0.004, 0, 1)
    end = np.clip(1 - np.minimum(joint_y, 1 - joint_y) / 0.003, 0, 1)
    seam = np.maximum(gap, end)
    alb = lerp(alb, alb * 0.35, seam)
    height = 0.5 + fibre * 0.25 + rings * 0.1 - seam * 0.6
    return alb, height, board


def floor_planks():
    r = rng("FloorPlanks")
    alb, h, board = wood_grain(r, N, N, 6, (62, 40, 24), (128, 88, 54), 14)
    wear = fbm(r, N, N, 3, 5)
    alb *= (0.7 + 0.45 * wear)[..., None]
    dirt = np.clip((fbm(r, N, N, 12, 3) - 0.62) / 0.15, 0, 1)
    alb = lerp(alb, _rgb((40, 32, 24)), dirt * 0.3)
    write("FloorPlanks", alb, h, 5.0, specular=0.15)


def varnished_wood():
    r = rng("VarnishedWood")
    alb, h, _ = wood_grain(r, N, N, 3, (70, 32, 16), (150, 84, 44), 22)
    alb *= (0.9 + 0.15 * fbm(r, N, N, 3, 4))[..., None]
    write("VarnishedWood", alb, blur(h, 1) * 0.5, 3.0, specular=0.5)


def dark_wood():
    r = rng("DarkWood")
    alb, h, _ = wood_grain(r, N, N, 2, (30, 18, 12), (84, 54, 34), 20)
    write("DarkWood", alb, blur(h, 1) * 0.6, 3.0, specular=0.3)


# ---------------------------------------------------------------------------------------------
# Masonry


def blocks(r, rows, cols_of_row, mortar, jitter=0.0):
    """A field of blocks: per pixel the distance to the nearest mortar line (in tile units), a
    random value per block and the block's id."""
    y, x = coords(N, N)
    row = np.floor(y * rows).astype(int)
    fy = y * rows - row
    offsets = r.random(rows) if jitter else np.array([(i % 2) * 0.5 for i in range(rows)])
    cols = np.array([cols_of_row(i) for i in range(rows)])
    cx = x * cols[row] + offsets[row]
    col = np.floor(cx).astype(int)
    fx = cx - col
    col = col % cols[row]
    ids = row * 64 + col
    values = r.random(rows * 64)
    edge = np.minimum(np.minimum(fx, 1 - fx) / cols[row], np.minimum(fy, 1 - fy) / rows)
    return edge, values[ids], ids


def stone():
    r = rng("Stone")
    edge, val, ids = blocks(r, 4, lambda i: 3 + (i % 2), 0.01, jitter=1)
    rough = fbm(r, N, N, 8, 6)
    mortar = edge < 0.012
    bevel = np.clip(edge / 0.03, 0, 1)
    alb = colorize(rough * 0.6 + val * 0.4, [(0, (70, 70, 66)), (0.5, (104, 102, 96)), (1, (134, 130, 120))])
    alb = lerp(alb, _rgb((52, 50, 46)), mortar.astype(float))
    alb *= (0.8 + 0.3 * fbm(r, N, N, 3, 4))[..., None]
    h = np.where(mortar, 0.0, bevel ** 0.5 * 0.6 + rough * 0.4)
    write("Stone", alb, blur(h, 1), 6.0)


def stone_floor():
    r = rng("StoneFloor")
    edge, val, ids = blocks(r, 3, lambda i: 2 + (i % 2), 0.01, jitter=1)
    rough = fbm(r, N, N, 8, 6)
    mortar = edge < 0.01
    bevel = np.clip(edge / 0.025, 0, 1)
    alb = colorize(rough * 0.5 + val * 0.5, [(0, (56, 54, 50)), (0.5, (84, 80, 74)), (1, (108, 104, 96))])
    alb = lerp(alb, _rgb((34, 32, 30)), mortar.astype(float))
    wet = fbm(r, N, N, 2, 5) > 0.62
    alb = lerp(alb, alb * 0.6, wet * 0.6)
    h = np.where(mortar, 0.0, bevel ** 0.5 * 0.5 + rough * 0.5)
    write("StoneFloor", alb, blur(h, 1), 6.0, specular=0.2)


def brick():
    r = rng("Brick")
    # ten rows of 0.1 m in a 1 m tile, four bricks a row; rows counted from the bottom (v up)
    y, x = coords(N, N)
    v = 1 - y - 0.5 / N
    row = np.floor(v * 10).astype(int)
    fy = v * 10 - row
    cx = x * 4 + (row % 2) * 0.5
    col = np.floor(cx).astype(int) % 4
    fx = cx - np.floor(cx)
    edge = np.minimum(np.minimum(fx, 1 - fx) / 4, np.minimum(fy, 1 - fy) / 10)
    mortar = edge < 0.006
    vals = r.random(10 * 4)[row * 4 + col]
    rough = fbm(r, N, N, 16, 5)
    alb = colorize(vals * 0.6 + rough * 0.4, [(0, (84, 36, 24)), (0.5, (118, 54, 34)), (1, (146, 80, 52))])
    soot = fbm(r, N, N, 3, 5)
    alb *= (0.65 + 0.5 * soot)[..., None]
    alb = lerp(alb, colorize(rough, [(0, (90, 86, 78)), (1, (130, 124, 112))]), mortar.astype(float))
    bevel = np.clip(edge / 0.012, 0, 1)
    h = np.where(mortar, 0.0, 0.5 + bevel * 0.3 + rough * 0.2)
    write("Brick", alb, blur(h, 1), 6.0)


def concrete():
    r = rng("Concrete")
    n = fbm(r, N, N, 6, 6)
    alb = colorize(n, [(0, (88, 88, 86)), (0.5, (112, 112, 108)), (1, (134, 132, 126))])
    pores = fbm(r, N, N, 96, 2) > 0.72
    alb = lerp(alb, _rgb((60, 60, 58)), pores * 0.7)
    stain = fbm(r, N, N, 2, 4)
    alb *= (0.75 + 0.35 * stain)[..., None]
    h = n * 0.5 - pores * 0.5
    write("Concrete", alb, blur(h, 1), 4.0)


def platform_tex():
    r = rng("Platform")
    n = fbm(r, N, N, 6, 6)
    y, x = coords(N, N)
    inset = np.minimum(np.minimum(x, 1 - x), np.minimum(y, 1 - y))
    groove = np.abs(inset - 0.06) < 0.006
    alb = colorize(n, [(0, (70, 74, 80)), (1, (120, 124, 128))])
    alb = lerp(alb, _rgb((40, 44, 48)), groove.astype(float))
    h = n * 0.4 - groove * 0.6
    write("Platform", alb, blur(h, 1), 4.0, specular=0.2)


# ---------------------------------------------------------------------------------------------
# Metal


def rusted_iron():
    r = rng("RustedIron")
    n = fbm(r, N, N, 4, 6)
    rust = fbm(r, N, N, 8, 5)
    base = colorize(n, [(0, (40, 38, 36)), (1, (74, 70, 66))])
    rusty = colorize(rust, [(0, (70, 34, 16)), (0.5, (120, 62, 28)), (1, (160, 96, 48))])
    m = np.clip((rust - 0.35) / 0.3, 0, 1)
    alb = lerp(base, rusty, m)
    pits = fbm(r, N, N, 64, 2) > 0.7
    alb = lerp(alb, alb * 0.5, pits * 0.6)
    h = m * 0.4 + rust * 0.3 - pits * 0.3
    write("RustedIron", alb, blur(h, 1), 5.0, specular=0.2)


def metal():
    r = rng("Metal")
    brushed = fbm(r, N, N, 4, 4, aspect=(16, 0.5))
    n = fbm(r, N, N, 4, 5)
    alb = colorize(brushed * 0.5 + n * 0.5, [(0, (70, 72, 74)), (1, (130, 132, 134))])
    scratches = (value_noise(r, N, N, 256, 3) > 0.985)
    alb = lerp(alb, _rgb((160, 160, 160)), scratches * 0.5)
    h = brushed * 0.3
    write("Metal", alb, h, 2.0, specular=0.8, normal_size=256)


def gate_tex():
    r = rng("Gate")
    n = fbm(r, N, N, 4, 6)
    alb = colorize(n, [(0, (34, 34, 36)), (0.6, (56, 54, 52)), (1, (86, 70, 56))])
    y, x = coords(N, N)
    rivet_u = (x * 8) % 1.0 - 0.5
    rivet_v = (y * 8) % 1.0 - 0.5
    rivet = np.clip(1 - np.hypot(rivet_u, rivet_v) / 0.12, 0, 1)
    alb = lerp(alb, _rgb((90, 88, 84)), (rivet > 0) * 0.4)
    h = n * 0.3 + rivet ** 0.5 * 0.6
    write("Gate", alb, blur(h, 1), 5.0, specular=0.4)


# ---------------------------------------------------------------------------------------------
# Ground and organic


def stalks(r, alb, h, count, length, width, colour, z0=0.2):
    """Draws `count` stalks or blades as thin capsules in random directions over `alb`, each
    over the ones before (`h` keeps the height), wrapping at the edges. `length` and `width` are
    (low, high) in pixels; `colour()` gives each one's colour."""
    for i in range(count):
        cx, cy = r.random() * N, r.random() * N
        a = r.random() * np.pi
        size = r.uniform(*length)
        thick = r.uniform(*width)
        col = colour()
        dx, dy = np.cos(a), np.sin(a)
        ext = int(size / 2 + 4)
        xs = (np.arange(int(cx) - ext, int(cx) + ext)) % N
        ys = (np.arange(int(cy) - ext, int(cy) + ext)) % N
        gx, gy = np.meshgrid(np.arange(int(cx) - ext, int(cx) + ext) - cx,
                             np.arange(int(cy) - ext, int(cy) + ext) - cy)
        along = gx * dx + gy * dy
        across = -gx * dy + gy * dx
        mask = (np.abs(along) < size / 2) & (np.abs(across) < thick)
        shade = np.clip(1 - np.abs(across) / thick, 0, 1)
        sub_h = h[np.ix_(ys, xs)]
        z = z0 + i / count * (1 - z0)
        on = mask & (z > sub_h)
        block = alb[np.ix_(ys, xs)]
        block[on] = col * (0.7 + 0.3 * shade[on])[:, None]
        alb[np.ix_(ys, xs)] = block
        sub_h[on] = z + shade[on] * 0.05
        h[np.ix_(ys, xs)] = sub_h


def straw():
    r = rng("Straw")
    alb = np.zeros((N, N, 3)) + _rgb((52, 40, 20))
    h = np.zeros((N, N))
    stalks(r, alb, h, 1400, (30, 90), (1.0, 2.6), lambda: _rgb((150, 120, 62)) * r.uniform(0.55, 1.15))
    write("Straw", alb, blur(h, 1), 3.0)


def soil():
    r = rng("Soil")
    n = fbm(r, N, N, 8, 6)
    alb = colorize(n, [(0, (30, 22, 16)), (0.5, (52, 38, 26)), (1, (72, 56, 40))])
    grit = fbm(r, N, N, 128, 2) > 0.75
    alb = lerp(alb, _rgb((90, 80, 66)), grit * 0.4)
    write("Soil", alb, n * 0.7 + grit * 0.3, 4.0, normal_size=256)


def grass():
    """Grass seen from standing height: short blades in every direction over dark soil, in clumps
    of deeper and paler green, a few dry ones among them. No direction dominates, so the ground
    does not streak towards the horizon, and no patch stands out where the tiles repeat."""
    r = rng("Grass")
    clumps = fbm(r, N, N, 8, 4)
    alb = colorize(fbm(r, N, N, 64, 2), [(0, (20, 22, 12)), (1, (36, 44, 20))])
    h = np.zeros((N, N))
    greens = [(38, 66, 22), (52, 86, 28), (68, 102, 34), (86, 112, 42)]

    def colour():
        if r.random() < 0.04:
            return _rgb((112, 104, 64)) * r.uniform(0.8, 1.05)  # a dry blade
        return _rgb(greens[int(r.integers(0, len(greens)))]) * r.uniform(0.8, 1.15)

    stalks(r, alb, h, 14000, (5, 12), (0.7, 1.4), colour, z0=0.1)
    # The clumps: some deeper, some sunnier, over a blade's width and more.
    alb = alb * (0.78 + 0.44 * clumps)[:, :, None]
    write("Grass", alb, blur(h, 0.7), 3.0, normal_size=256)


def water():
    r = rng("Water")
    n = fbm(r, N, N, 4, 5)
    alb = colorize(n, [(0, (14, 22, 26)), (1, (30, 44, 50))])
    write("Water", alb, blur(n, 2), 6.0, specular=1.0, normal_size=256)


def rug():
    """The study's rug: a dark red field, a medallion, borders; one picture across the rug."""
    r = rng("Rug")
    y, x = coords(N, N)
    u, v = (x - 0.5) * 2, (y - 0.5) * 2
    frame = np.maximum(np.abs(u), np.abs(v))
    field = colorize(fbm(r, N, N, 6, 4), [(0, (70, 18, 16)), (1, (104, 30, 24))])
    border = (frame > 0.78) & (frame < 0.93)
    fringe = frame > 0.97
    navy = _rgb((26, 30, 52))
    gold = _rgb((150, 112, 58))
    alb = field.copy()
    alb = lerp(alb, navy, border.astype(float))
    # a zig-zag in the border and a medallion in the middle
    zig = np.abs(((np.where(np.abs(u) > np.abs(v), v, u) * 14) % 2) - 1)
    alb = lerp(alb, gold, (border & (np.abs(frame - 0.855 - (zig - 0.5) * 0.05) < 0.012)).astype(float))
    d = np.abs(u) * 0.8 + np.abs(v)
    alb = lerp(alb, navy, ((d < 0.45) & (d > 0.4)).astype(float))
    alb = lerp(alb, gold, ((d < 0.3) & (d > 0.27)).astype(float) * 0.8)
    alb = lerp(alb, _rgb((140, 120, 90)), fringe.astype(float))
    for k in (0.6, 0.7):
        alb = lerp(alb, gold, (np.abs(frame - k) < 0.006).astype(float) * 0.7)
    wear = fbm(r, N, N, 3, 5)
    alb *= (0.6 + 0.5 * wear)[..., None]
    weave = fbm(r, N, N, 128, 2)
    alb *= (0.88 + 0.2 * weave)[..., None]
    write("Rug", alb, weave * 0.6 + wear * 0.2, 3.0, normal_size=256)


# ---------------------------------------------------------------------------------------------
# Atlases


def fill(img, rect, rgb):
    h, w = img.shape[:2]
    u0, v0, u1, v1 = rect
    x0, x1 = int(round(u0 * w)), int(round(u1 * w))
    y0, y1 = int(round((1 - v1) * h)), int(round((1 - v0) * h))
    img[y0:y1, x0:x1] = rgb[: y1 - y0, : x1 - x0] if np.ndim(rgb) == 3 else rgb
    return (y0, y1, x0, x1)


def region(img, rect):
    h, w = img.shape[:2]
    u0, v0, u1, v1 = rect
    return slice(int(round((1 - v1) * h)), int(round((1 - v0) * h))), slice(int(round(u0 * w)), int(round(u1 * w)))


def bookshelf_atlas():
    r = rng("Bookshelf")
    img = np.zeros((N, N, 3))
    hh = np.zeros((N, N))
    wood, wh, _ = wood_grain(r, N // 2, N, 1, (34, 20, 12), (86, 54, 32), 16)
    ys, xs = region(img, A.SHELF_WOOD)
    img[ys, xs] = wood
    hh[ys, xs] = wh * 0.5
    ys, xs = region(img, A.SHELF_SPINES)
    sh = ys.stop - ys.start
    palette = [(92, 24, 20), (30, 44, 32), (24, 30, 56), (96, 70, 36), (60, 22, 40), (40, 36, 30),
               (110, 90, 60), (20, 20, 22), (70, 50, 30), (50, 60, 70), (120, 40, 24), (36, 54, 44),
               (80, 30, 24), (100, 96, 80), (44, 28, 20), (64, 64, 48)]
    sw = N // A.SPINE_COUNT
    for k in range(A.SPINE_COUNT):
        base = _rgb(palette[k % len(palette)])
        n = fbm(r, sh, sw, 2, 4)
        spine = base[None, None, :] * (0.75 + 0.4 * n)[..., None]
        across = np.linspace(-1, 1, sw)
        spine *= (1 - 0.35 * across ** 2)[None, :, None]          # the rounded back
        for band in r.uniform(0.08, 0.92, 2 + int(r.integers(0, 3))):
            yb = int(band * sh)
            spine[yb:yb + 3] = _rgb((150, 120, 60))
        label = int(r.uniform(0.25, 0.6) * sh)
        if r.random() < 0.6:
            spine[label:label + 18, 4:sw - 4] = lerp(spine[label:label + 18, 4:sw - 4], _rgb((140, 120, 80)), 0.6)
        img[ys, xs.start + k * sw: xs.start + (k + 1) * sw] = spine
        hh[ys, xs.start + k * sw: xs.start + (k + 1) * sw] = (1 - across ** 2)[None, :] * 0.5
    save_jpeg("textures/Bookshelf.jpg", img)
    save_normal("textures/Bookshelf_n.png", normal_map(blur(hh, 1), 3.0), 256)
    save_material("Bookshelf", "textures/Bookshelf.jpg", "textures/Bookshelf_n.png", specular=0.3)


def piano_atlas():
    r = rng("Piano")
    img = np.zeros((N, N, 3))
    ys, xs = region(img, A.PIANO_WOOD)
    wood, _, _ = wood_grain(r, N // 2, N, 1, (14, 8, 6), (46, 26, 16), 24)
    img[ys, xs] = wood
    ys, xs = region(img, A.PIANO_IVORY)
    h = ys.stop - ys.start
    ivory = colorize(fbm(r, h, N, 8, 3), [(0, (190, 176, 146)), (1, (220, 208, 180))])
    # the gaps between white keys: one column per key (the key faces span 1/52 of u each)
    x = np.arange(N) / N * 52
    gap = np.abs(x - np.round(x)) * N / 52 < 0.6
    ivory[:, gap] *= 0.5
    img[ys, xs] = ivory
    ys, xs = region(img, A.PIANO_EBONY)
    img[ys, xs] = colorize(fbm(r, ys.stop - ys.start, N, 4, 3), [(0, (10, 10, 10)), (1, (30, 28, 26))])
    save_jpeg("textures/Piano.jpg", img)
    save_material("Piano", "textures/Piano.jpg", None, specular=0.7)


def bed_atlas():
    r = rng("Bed")
    img = np.zeros((N, N, 3))
    ys, xs = region(img, A.BED_WOOD)
    wood, _, _ = wood_grain(r, N // 2, N // 2, 1, (50, 30, 18), (110, 72, 42), 16)
    img[ys, xs] = wood
    ys, xs = region(img, A.BED_LINEN)
    n = fbm(r, N // 2, N // 2, 4, 5)
    img[ys, xs] = colorize(n, [(0, (150, 146, 132)), (1, (196, 190, 174))])
    ys, xs = region(img, A.BED_BLANKET)
    hh, ww = ys.stop - ys.start, xs.stop - xs.start
    yy, xx = np.mgrid[0:hh, 0:ww]
    check = ((yy // 32 + xx // 32) % 2).astype(float)
    wool = fbm(r, hh, ww, 16, 4)
    img[ys, xs] = lerp(_rgb((70, 28, 26)), _rgb((52, 40, 36)), check * 0.6) * (0.8 + 0.4 * wool)[..., None]
    save_jpeg("textures/Bed.jpg", img)
    save_material("Bed", "textures/Bed.jpg", None)


def girl_atlas():
    r = rng("Girl")
    img = np.zeros((N, N, 3))
    ys, xs = region(img, A.GIRL_DRESS)
    hh, ww = ys.stop - ys.start, xs.stop - xs.start
    n = fbm(r, hh, ww, 4, 5)
    folds = fbm(r, hh, ww, 6, 3, aspect=(0.2, 3))
    dress = colorize(n * 0.5 + folds * 0.5, [(0, (120, 118, 106)), (1, (184, 180, 164))])
    dirt = np.linspace(1, 0, hh)[:, None] ** 3 * fbm(r, hh, ww, 3, 4)   # muddy at the hem (v 0)
    dress = lerp(dress, _rgb((70, 60, 48)), np.clip(dirt * 1.4, 0, 1))
    img[ys, xs] = dress
    ys, xs = region(img, A.GIRL_HAIR)
    hh, ww = ys.stop - ys.start, xs.stop - xs.start
    strands = fbm(r, hh, ww, 4, 4, aspect=(0.1, 16))
    img[ys, xs] = colorize(strands, [(0, (6, 6, 8)), (1, (34, 30, 30))])
    ys, xs = region(img, A.GIRL_SKIN)
    hh, ww = ys.stop - ys.start, xs.stop - xs.start
    skin = colorize(fbm(r, hh, ww, 4, 4), [(0, (150, 150, 144)), (1, (184, 180, 172))])
    # the face looks along +z: u 0.25 of the head's turn; dark hollow eyes and a thin mouth
    yy, xx = np.mgrid[0:hh, 0:ww]
    uu, vv = xx / ww, 1 - yy / hh
    for s in (-1, 1):
        d = np.hypot((uu - 0.25 - s * 0.055) / 0.024, (vv - 0.56) / 0.032)
        skin = lerp(skin, _rgb((20, 16, 18)), np.clip(1.4 - d, 0, 1))
    mouth = np.hypot((uu - 0.25) / 0.02, (vv - 0.38) / 0.006)
    skin = lerp(skin, _rgb((60, 36, 40)), np.clip(1.2 - mouth, 0, 1))
    img[ys, xs] = skin
    save_jpeg("textures/Girl.jpg", img)
    save_material("Girl", "textures/Girl.jpg", None)


def fur_atlas():
    """The rat's coat, brown-grey, darker along the spine and cream on the belly, its hairs
    running from the rump to the snout, which is paler; the pink ears, feet and nose; the scaly
    tail; black bead eyes. The emission map gives the eyes the glint they catch from a lamp, even
    on a rat in the dark, and the coat a dim fill of its own colour: fur shows its colour against
    the light, where a smooth surface would go black, and the swarm is mostly seen against the
    corridor's lamps. Two materials: Fur (lit) and Rat (the same with the body wave)."""
    r = rng("Fur")
    img = np.zeros((N, N, 3))
    height = np.full((N, N), 0.5)
    ys, xs = region(img, A.FUR_COAT)
    hh, ww = ys.stop - ys.start, xs.stop - xs.start
    uu, vv = np.meshgrid(np.arange(ww) / ww, 1 - np.arange(hh) / hh)
    hairs = fbm(r, hh, ww, 16, 4, aspect=(1, 4))          # streaks along v, from rump to snout
    tips = np.clip((fbm(r, hh, ww, 24, 2, aspect=(0.3, 5)) - 0.62) * 5, 0, 1)   # pale guard hairs
    patches = fbm(r, hh, ww, 3, 3)
    belly = 0.5 + 0.5 * np.cos(2 * np.pi * (uu - 0.25))   # 1 under the belly, 0 along the spine
    coat = colorize(np.clip(belly * 1.1 + (patches - 0.5) * 0.3, 0, 1),
                    [(0, (74, 64, 55)), (0.45, (112, 98, 84)), (0.72, (132, 118, 102)), (1, (182, 170, 152))])
    coat = coat * (0.86 + 0.28 * hairs)[..., None]
    coat = lerp(coat, _rgb((168, 156, 138)), (tips * (1 - belly) * 0.6)[..., None])
    snout = np.clip((vv - 0.8) / 0.2, 0, 1)[..., None]
    coat = lerp(coat, _rgb((150, 128, 118)), snout * 0.7)
    img[ys, xs] = coat
    height[ys, xs] = hairs * 0.7 + tips * 0.3
    ys, xs = region(img, A.FUR_PINK)
    hh, ww = ys.stop - ys.start, xs.stop - xs.start
    img[ys, xs] = colorize(fbm(r, hh, ww, 8, 3), [(0, (172, 116, 108)), (1, (206, 148, 138))])
    ys, xs = region(img, A.FUR_TAIL)
    hh, ww = ys.stop - ys.start, xs.stop - xs.start
    rings = 0.5 + 0.5 * np.sin(np.arange(hh) / hh * np.pi * 2 * 24)[:, None]   # scales round the tail
    tail = colorize(fbm(r, hh, ww, 6, 3) * 0.6 + rings * 0.4, [(0, (112, 94, 88)), (1, (158, 132, 122))])
    img[ys, xs] = tail
    height[ys, xs] = np.broadcast_to(rings, (hh, ww)) * 0.6
    ys, xs = region(img, A.FUR_EYE)
    hh, ww = ys.stop - ys.start, xs.stop - xs.start
    img[ys, xs] = _rgb((10, 7, 7))
    glow = img * 0.3
    # a ring high on the bead (v runs from its bottom to its top) holds the glint
    v = 1 - np.arange(hh) / hh
    cap = np.clip(1 - np.abs(v - 0.78) / 0.1, 0, 1)[:, None, None]
    glow[ys, xs] = _rgb((36, 22, 20)) + cap * _rgb((170, 160, 150))
    glow = glow.reshape(64, N // 64, 64, N // 64, 3).mean(axis=(1, 3))   # small: it is smooth
    save_jpeg("textures/Fur.jpg", img)
    save_normal("textures/Fur_n.png", normal_map(height, 2.0), 256)
    save_png("textures/Fur_e.png", glow)
    save_material("Fur", "textures/Fur.jpg", "textures/Fur_n.png", specular=0.2, emission_color=(1, 1, 1, 1),
                  emission_map="textures/Fur_e.png")
    save_material("Rat", "textures/Fur.jpg", "textures/Fur_n.png", specular=0.2, emission_color=(1, 1, 1, 1),
                  emission_map="textures/Fur_e.png", shader="Rat", floats={"_Offset": 0})


def _head_uv(x, sy):
    """Where on the head's skin (grid u, v) the face point (x, sy) is."""
    from meshes import head_surface
    best = None
    for u in np.linspace(0.1, 0.4, 121):
        for v in np.linspace(0.1, 0.9, 161):
            p = head_surface(u, v)
            d = (p[0] - x) ** 2 + (p[1] - sy * 0.5) ** 2
            if p[2] > 0 and (best is None or d < best[0]):
                best = (d, u, v)
    return best[1], best[2]


def head_atlas():
    from meshes import HEAD_EYES, HEAD_MOUTH_AT
    r = rng("Head")
    img = np.zeros((N, N, 3))
    ys, xs = region(img, A.HEAD_SKIN)
    hh, ww = ys.stop - ys.start, xs.stop - xs.start
    n = fbm(r, hh, ww, 6, 6)
    veins = np.clip(1 - np.abs(fbm(r, hh, ww, 4, 5) - 0.5) * 70, 0, 1) * (fbm(r, hh, ww, 3, 3) > 0.45)
    skin = colorize(n, [(0, (128, 120, 110)), (1, (178, 168, 154))])
    skin = lerp(skin, _rgb((96, 86, 104)), veins * 0.3)
    yy, xx = np.mgrid[0:hh, 0:ww]
    uu, vv = (xx + 0.5) / ww, 1 - (yy + 0.5) / hh
    def spot(u, v, su, sv):
        return np.exp(-(((uu - u) / su) ** 2 + ((vv - v) / sv) ** 2))
    for ex, ey in HEAD_EYES:
        u, v = _head_uv(ex, ey)
        skin *= (1 - 0.7 * spot(u, v, 0.05, 0.07))[..., None]          # shadowed sockets
        skin = lerp(skin, _rgb((60, 40, 44)), spot(u, v - 0.05, 0.04, 0.03) * 0.5)   # bruised below
    u, v = _head_uv(*HEAD_MOUTH_AT)
    skin = lerp(skin, _rgb((90, 54, 56)), spot(u, v, 0.07, 0.035))    # lips
    skin = lerp(skin, _rgb((14, 6, 6)), np.clip(spot(u, v, 0.05, 0.014) * 1.6, 0, 1))   # the open mouth
    img[ys, xs] = skin
    ys2, xs2 = region(img, A.HEAD_EYE)
    img[ys2, xs2] = _rgb((10, 8, 8))
    ys2, xs2 = region(img, A.HEAD_MOUTH)
    img[ys2, xs2] = _rgb((30, 10, 12))
    bump = np.zeros((N, N))
    bump[ys, xs] = n * 0.5 + veins * 0.4
    save_jpeg("textures/Head.jpg", img)
    save_normal("textures/Head_n.png", normal_map(blur(bump, 1), 3.0), 256)
    save_material("Head", "textures/Head.jpg", "textures/Head_n.png", specular=0.35)


def flowers_atlas():
    r = rng("Flowers")
    img = np.zeros((N, N, 3))
    for rect, stops in ((A.FLOWER_PETAL, [(0, (120, 20, 30)), (1, (190, 60, 70))]),
                        (A.FLOWER_LEAF, [(0, (30, 60, 24)), (1, (70, 110, 44))]),
                        (A.FLOWER_STEM, [(0, (40, 70, 30)), (1, (80, 110, 50))]),
                        (A.FLOWER_WILTED, [(0, (60, 44, 24)), (1, (110, 84, 50))])):
        ys, xs = region(img, rect)
        img[ys, xs] = colorize(fbm(r, ys.stop - ys.start, xs.stop - xs.start, 4, 4), stops)
    save_jpeg("textures/Flowers.jpg", img)
    save_material("Flowers", "textures/Flowers.jpg", None)


def lamp_glass():
    r = rng("LampGlass")
    img = np.zeros((N, N, 3))
    emit = np.zeros((N, N, 3))
    ys, xs = region(img, A.LAMP_METAL)
    img[ys, xs] = colorize(fbm(r, ys.stop - ys.start, xs.stop - xs.start, 4, 4), [(0, (40, 34, 24)), (1, (90, 74, 48))])
    ys, xs = region(img, A.LAMP_GLASS)
    img[ys, xs] = _rgb((240, 220, 180))
    emit[ys, xs] = _rgb((255, 200, 130))
    save_jpeg("textures/LampGlass.jpg", img)
    save_jpeg("textures/LampGlass_e.jpg", emit)
    save_material("LampGlass", "textures/LampGlass.jpg", None, emission_color=(1, 1, 1, 1),
                  emission_map="textures/LampGlass_e.jpg", specular=0.5)


def ceramic():
    r = rng("Ceramic")
    img = np.zeros((N, N, 3))
    ys, xs = region(img, A.POT_CERAMIC)
    hh, ww = ys.stop - ys.start, xs.stop - xs.start
    n = fbm(r, hh, ww, 4, 5)
    rings = np.sin(np.linspace(0, 40, hh))[:, None] * 0.05
    img[ys, xs] = colorize(np.clip(n + rings, 0, 1), [(0, (110, 52, 32)), (1, (160, 84, 56))])
    ys, xs = region(img, A.POT_SOIL)
    img[ys, xs] = colorize(fbm(r, ys.stop - ys.start, xs.stop - xs.start, 16, 4), [(0, (26, 18, 12)), (1, (58, 42, 28))])
    save_jpeg("textures/Ceramic.jpg", img)
    save_material("Ceramic", "textures/Ceramic.jpg", None, specular=0.3)


def glass():
    r = rng("Glass")
    n = fbm(r, 256, 256, 2, 3)
    alb = colorize(n, [(0, (30, 50, 40)), (1, (50, 76, 62))])
    save_jpeg("textures/Glass.jpg", alb)
    save_material("Glass", "textures/Glass.jpg", None, specular=1.0)


GENERATORS = [wallpaper, wallpaper_stained, plaster, floor_planks, varnished_wood, dark_wood, stone,
              stone_floor, brick, concrete, platform_tex, rusted_iron, metal, gate_tex, straw, soil,
              grass, water, rug, bookshelf_atlas, piano_atlas, bed_atlas, girl_atlas, fur_atlas,
              head_atlas, flowers_atlas, lamp_glass, ceramic, glass]


def generate():
    for g in GENERATORS:
        g()


if __name__ == "__main__":
    generate()
