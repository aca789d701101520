"""The models: every mesh under assets/meshes/, built from boxes, turned solids and tubes.
Frame: y up, metres, +z is the front, origin at the base centre unless a model says otherwise.
Which material each model is made for is listed in MATERIAL_OF (and in README.md)."""

import numpy as np

import atlas as A
from common import Mesh, rng, rot_x, rot_y, rot_z
from shapes import box, cylinder, ellipsoid, grid_surface, lathe, panel, tube

MODELS = {}
MATERIAL_OF = {}


def model(name, material):
    def register(fn):
        MODELS[name] = fn
        MATERIAL_OF[name] = material
        return fn
    return register


def sub(rect, u0, v0, u1, v1):
    """A rectangle inside an atlas rectangle, in its own 0..1 coordinates."""
    a, b, c, d = rect
    return (a + (c - a) * u0, b + (d - b) * v0, a + (c - a) * u1, b + (d - b) * v1)


def wood_box(lo, hi, rect, length_axis=None):
    """A board mapped into the wood rectangle, the grain along its longest side."""
    return box(lo, hi, rect)


# ---------------------------------------------------------------------------------------------
# Study furniture


def _book_row(m, r, x0, x1, y0, z_back, max_h, max_d, spine_rect, lean_ok=True):
    x = x0
    while x < x1 - 0.02:
        w = float(r.uniform(0.022, 0.055))
        if x + w > x1:
            break
        if r.random() < 0.06:  # a gap in the row
            x += float(r.uniform(0.03, 0.08))
            continue
        h = float(r.uniform(0.62, 0.95)) * max_h
        d = float(r.uniform(0.75, 1.0)) * max_d
        k = int(r.integers(0, A.SPINE_COUNT))
        spine = sub(spine_rect, k / A.SPINE_COUNT + 0.004, 0.02, (k + 1) / A.SPINE_COUNT - 0.004,
                    0.02 + 0.96 * h / max_h)
        b = box((x, y0, z_back), (x + w, y0 + h, z_back + d), spine, faces="xXYZ")
        m.add(b)
        x += w + 0.002
    return m


@model("Bookshelf", "Bookshelf")
def bookshelf():
    r = rng("Bookshelf")
    m = Mesh()
    W = A.SHELF_WOOD
    m.add(wood_box((-1.0, 0, -0.2), (-0.97, 2.2, 0.2), W))
    m.add(wood_box((0.97, 0, -0.2), (1.0, 2.2, 0.2), W))
    m.add(wood_box((-1.02, 2.16, -0.22), (1.02, 2.2, 0.22), W))          # top, overhanging
    m.add(wood_box((-0.97, 0, -0.17), (0.97, 0.08, 0.19), W))            # plinth
    m.add(wood_box((-0.97, 0.08, -0.2), (0.97, 2.16, -0.185), W, ))      # back
    shelves = [0.08, 0.6, 1.1, 1.6, 2.16]
    for y in shelves[1:-1]:
        m.add(wood_box((-0.97, y, -0.185), (0.97, y + 0.025, 0.19), W))
    for i in range(len(shelves) - 1):
        y0 = shelves[i] + (0.0 if i == 0 else 0.025)
        gap = shelves[i + 1] - y0
        _book_row(m, r, -0.96, 0.96, y0, -0.18, min(0.34, gap - 0.03), 0.3, A.SHELF_SPINES)
    return m


@model("Books", "Bookshelf")
def books():
    r = rng("Books")
    m = Mesh()
    _book_row(m, r, -0.4, 0.4, 0.0, -0.12, 0.3, 0.24, A.SHELF_SPINES)
    return m


@model("Piano", "Piano")
def piano():
    m = Mesh()
    W, I, E = A.PIANO_WOOD, A.PIANO_IVORY, A.PIANO_EBONY
    m.add(box((-0.75, 0.0, -0.3), (0.75, 1.3, 0.02), W))                   # body
    m.add(box((-0.77, 1.28, -0.32), (0.77, 1.32, 0.05), W))                # lid
    m.add(box((-0.75, 0.72, 0.02), (0.75, 0.98, 0.06), W, faces="yYZ"))    # fallboard
    m.add(box((-0.7, 0.98, 0.02), (0.7, 1.2, 0.045), sub(W, 0.1, 0.1, 0.9, 0.9), faces="YZ"))  # panel
    m.add(box((-0.75, 0.0, 0.02), (-0.68, 0.78, 0.34), W))                 # cheek blocks
    m.add(box((0.68, 0.0, 0.02), (0.75, 0.78, 0.34), W))
    m.add(box((-0.68, 0.66, 0.06), (0.68, 0.72, 0.33), W))                 # key bed
    m.add(box((-0.68, 0.05, 0.02), (0.68, 0.66, 0.04), sub(W, 0.05, 0.05, 0.95, 0.5), faces="Z"))
    m.add(box((-0.74, 0.0, 0.3), (-0.7, 0.05, 0.42), W))                   # toes
    m.add(box((0.7, 0.0, 0.3), (0.74, 0.05, 0.42), W))
    for x in (-0.3, 0.3):                                                  # pedals
        m.add(cylinder((x, 0.06, 0.05), 0.012, 0.1, 6, sub(I, 0, 0, 0.1, 1), axis=(0, 0, 1)))
    # 52 white keys over 1.2 m with the black keys between them
    n_white = 52
    x0, x1 = -0.64, 0.64
    kw = (x1 - x0) / n_white
    for k in range(n_white):
        a = x0 + k * kw
        m.add(box((a + 0.0007, 0.72, 0.16), (a + kw - 0.0007, 0.745, 0.33), sub(I, k / 52, 0, (k + 1) / 52, 1),
                  faces="YZ"))
    pattern = [1, 1, 0, 1, 1, 1, 0]   # a black key after C D (not E) F G A (not B)
    for k in range(n_white - 1):
        note = (k + 5) % 7           # the keyboard starts at A
        if not pattern[note]:
            continue
        c = x0 + (k + 1) * kw
        m.add(box((c - 0.0065, 0.745, 0.22), (c + 0.0065, 0.762, 0.33), E, faces="xXYZ"))
    return m


@model("Desk", "VarnishedWood")
def desk():
    m = Mesh()
    s = 1.0
    m.add(box((-0.7, 0.73, -0.35), (0.7, 0.76, 0.35), scale=s))                 # top
    for x in (-0.655, 0.655):
        for z in (-0.305, 0.305):
            m.add(box((x - 0.025, 0, z - 0.025), (x + 0.025, 0.73, z + 0.025), scale=s))
    # aprons: back, sides, front left of the drawer
    m.add(box((-0.63, 0.57, -0.35), (0.63, 0.73, -0.33), scale=s))
    m.add(box((-0.7, 0.57, -0.28), (-0.68, 0.73, 0.28), scale=s))
    m.add(box((0.68, 0.57, -0.28), (0.7, 0.73, 0.28), scale=s))
    m.add(box((-0.63, 0.57, 0.33), (0.2, 0.73, 0.35), scale=s))
    # the drawer's housing at the front right (+x): the opening is x 0.215..0.665, y 0.57..0.71
    m.add(box((0.2, 0.55, 0.33), (0.68, 0.57, 0.35), scale=s))                  # rail under it
    m.add(box((0.2, 0.71, 0.33), (0.68, 0.73, 0.35), scale=s))                  # rail above it
    m.add(box((0.2, 0.55, -0.33), (0.215, 0.73, 0.33), scale=s))                # inner wall
    m.add(box((0.665, 0.55, -0.33), (0.68, 0.73, 0.33), scale=s))
    m.add(box((0.215, 0.55, -0.33), (0.665, 0.565, 0.33), scale=s))             # floor
    return m


@model("DeskDrawer", "VarnishedWood")
def desk_drawer():
    """Closed, it sits at (0.44, 0.565, 0.05) in the desk's frame; it opens along +z."""
    m = Mesh()
    w, h, d = 0.45, 0.14, 0.6
    x0, x1, z0, z1 = -w / 2, w / 2, -d / 2, d / 2
    m.add(box((x0, 0, z1 - 0.02), (x1, h, z1), scale=1.0))                      # front
    m.add(box((x0, 0, z0), (x1, h * 0.85, z0 + 0.012), scale=1.0))              # back
    m.add(box((x0, 0, z0), (x0 + 0.012, h * 0.85, z1 - 0.02), scale=1.0))       # sides
    m.add(box((x1 - 0.012, 0, z0), (x1, h * 0.85, z1 - 0.02), scale=1.0))
    m.add(box((x0 + 0.012, 0, z0 + 0.012), (x1 - 0.012, 0.01, z1 - 0.02), scale=1.0))
    m.add(lathe([(0.012, 0), (0.016, 0.01), (0.018, 0.018), (0.0, 0.026)], 10).transformed(
        rot_x(90), (0, h / 2, z1)))                                            # knob
    return m


@model("Chair", "VarnishedWood")
def chair():
    m = Mesh()
    m.add(box((-0.23, 0.42, -0.21), (0.23, 0.46, 0.23)))                           # seat
    for x in (-0.2, 0.2):
        m.add(box((x - 0.02, 0, 0.17), (x + 0.02, 0.42, 0.21)))                    # front legs
        # back legs run up into the back posts, leaning back a little
        post = box((x - 0.02, 0, -0.02), (x + 0.02, 1.0, 0.02)).transformed(rot_x(-6), (0, 0, -0.19))
        m.add(post)
    for y in (0.62, 0.78, 0.94):
        rail = box((-0.2, y, -0.014), (0.2, y + (0.09 if y > 0.9 else 0.04), 0.014)).transformed(
            rot_x(-6), (0, 0, -0.19))
        m.add(rail)
    for z0, z1 in ((0.17, 0.21), (-0.21, -0.17)):
        m.add(box((-0.18, 0.15, z0 + 0.005), (0.18, 0.18, z1 - 0.005)))            # stretchers
    return m


@model("Bed", "Bed")
def bed():
    m = Mesh()
    W, L, B = A.BED_WOOD, A.BED_LINEN, A.BED_BLANKET
    m.add(box((-0.5, 0, -1.0), (-0.45, 1.0, -0.95), W))                      # head posts
    m.add(box((0.45, 0, -1.0), (0.5, 1.0, -0.95), W))
    m.add(box((-0.45, 0.35, -0.99), (0.45, 0.95, -0.96), W))                 # headboard
    m.add(box((-0.5, 0, 0.95), (-0.45, 0.65, 1.0), W))                       # foot posts
    m.add(box((0.45, 0, 0.95), (0.5, 0.65, 1.0), W))
    m.add(box((-0.45, 0.3, 0.96), (0.45, 0.6, 0.99), W))                     # footboard
    m.add(box((-0.5, 0.22, -0.95), (-0.46, 0.36, 0.95), W))                  # side rails
    m.add(box((0.46, 0.22, -0.95), (0.5, 0.36, 0.95), W))
    m.add(box((-0.45, 0.33, -0.95), (0.45, 0.5, 0.95), L, faces="xXYZz"))     # mattress
    # the blanket: a sheet over the lower two thirds, hanging over the sides
    def blanket(u, v):
        x = (u - 0.5) * 1.02
        z = -0.35 + v * 1.31
        edge = abs(x) - 0.42
        y = 0.52 + 0.015 * np.sin(v * 9 + u * 4)
        if edge > 0:
            y -= edge * 2.6
            x = np.sign(x) * (0.42 + edge * 0.25 + 0.045)
        return (x, y, z)
    m.add(grid_surface(blanket, 14, 8, B, outward=(0, -1.0, 0.3)))
    m.add(ellipsoid((0, 0.55, -0.75), (0.33, 0.07, 0.16), 12, 6, L))            # pillow
    return m


@model("Rug", "Rug")
def rug():
    """2 x 1.4 m, less the corner flap at +x +z (RugCorner), which lifts to show the floor."""
    m = Mesh()
    y = 0.008
    # the rug as three panels around the flap's hole (x 0.4..1.0, z 0.3..0.7)
    def top(x0, z0, x1, z1):
        u0, u1 = (x0 + 1) / 2, (x1 + 1) / 2
        v0, v1 = (z0 + 0.7) / 1.4, (z1 + 0.7) / 1.4
        return panel(((x0 + x1) / 2, y, (z0 + z1) / 2), (x1 - x0, 0, 0), (0, 0, z1 - z0), (0, 1, 0),
                     (u0, v0, u1, v1))
    m.add(top(-1.0, -0.7, 1.0, 0.3))
    m.add(top(-1.0, 0.3, 0.4, 0.7))
    # a thin rim so the edge reads as cloth with a thickness
    for lo, hi in (((-1.0, 0, -0.7), (1.0, y, -0.7)), ((-1.0, 0, 0.7), (0.4, y, 0.7))):
        m.add(box(lo, (hi[0], hi[1], hi[2] + 0.001), (0, 0, 0.02, 0.02), faces="zZ"))
    return m


@model("RugCorner", "Rug")
def rug_corner():
    """The flap at the rug's +x +z corner: 0.6 x 0.4, origin at the middle of its fold (the rug's
    (0.7, 0, 0.3)); a negative rotation about its x lifts it."""
    y = 0.008
    return panel((0, y, 0.2), (0.6, 0, 0), (0, 0, 0.4), (0, 1, 0), (0.7, 1.0 / 1.4, 1.0, 1.0), two_sided=True)


@model("PaintingFrame", "DarkWood")
def painting_frame():
    """0.8 x 1.0, origin at the centre, facing +z; the canvas (PaintingCanvas) fits inside."""
    m = Mesh()
    ow, oh, iw, ih, d = 0.4, 0.5, 0.34, 0.44, 0.05
    # each bar a box plus a bevelled inner lip
    for lo, hi in (((-ow, -oh, 0), (ow, -ih, d)), ((-ow, ih, 0), (ow, oh, d)),
                   ((-ow, -ih, 0), (-iw, ih, d)), ((iw, -ih, 0), (ow, ih, d))):
        m.add(box(lo, hi, scale=0.5))
    m.add(box((-ow - 0.01, -oh - 0.01, 0), (ow + 0.01, oh + 0.01, 0.02), scale=0.5, faces="xXyY"))
    m.add(box((-ow, -oh, -0.005), (ow, oh, 0.0), (0, 0, 0.1, 0.1), faces="z"))   # back board
    return m


@model("PaintingCanvas", "Painting")
def painting_canvas():
    """The picture, 0.68 x 0.88, origin at the centre, a little in front of the frame's back."""
    return panel((0, 0, 0.012), (-0.68, 0, 0), (0, 0.88, 0), (0, 0, 1))   # u to the viewer's right


@model("FlowerPot", "Ceramic")
def flower_pot():
    C, S = A.POT_CERAMIC, A.POT_SOIL
    m = lathe([(0.07, 0.0), (0.085, 0.01), (0.11, 0.17), (0.125, 0.175), (0.125, 0.21), (0.113, 0.21),
               (0.105, 0.19)], 20, C, cap_bottom=True)
    m.add(lathe([(0.098, 0.17), (0.06, 0.172), (0.0, 0.175)], 20, S))
    return m


def _flowers(wilted):
    r = rng("Flowers")
    m = Mesh()
    P, L, S = A.FLOWER_PETAL, A.FLOWER_LEAF, A.FLOWER_STEM
    if wilted:
        P = sub(A.FLOWER_WILTED, 0, 0.5, 1, 1)
        L = sub(A.FLOWER_WILTED, 0, 0, 1, 0.5)
        S = sub(A.FLOWER_WILTED, 0, 0, 0.3, 0.5)
    for i in range(5):
        a = i * 2 * np.pi / 5 + float(r.uniform(-0.3, 0.3))
        base = np.array([0.04 * np.cos(a), 0.175, 0.04 * np.sin(a)])
        height = float(r.uniform(0.28, 0.4))
        lean = np.array([np.cos(a), 0, np.sin(a)]) * float(r.uniform(0.04, 0.09))
        pts = []
        for k in range(7):
            t = k / 6
            if wilted:
                # up, then over and down: the head hangs below the top of the stem
                droop = np.sin(t * np.pi * 0.9) * 0.6
                p = base + np.array([0, height * 0.7 * np.sin(t * np.pi * 0.55), 0]) + lean * 2.2 * t * t \
                    - np.array([0, droop * 0.0 + max(0.0, t - 0.6) * 0.25, 0])
            else:
                p = base + np.array([0, height * t, 0]) + lean * t * t
            pts.append(p)
        m.add(tube(pts, [0.004] * 7, 5, S, cap_end=False))
        tip = pts[-1]
        d = pts[-1] - pts[-2]
        d /= np.linalg.norm(d)
        # the head: a ring of petals around a centre, facing along the stem's end
        petals = Mesh()
        for p in range(7):
            ang = p * 360 / 7
            pet = panel((0, 0.0, 0.028), (0.024, 0, 0), (0, 0, 0.05), (0, 1, 0), P, two_sided=True)
            petals.add(pet.transformed(rot_x(-18) if not wilted else rot_x(35), (0, 0, 0)).transformed(rot_y(ang)))
        petals.add(ellipsoid((0, 0.0, 0), (0.012, 0.008, 0.012), 8, 4, sub(S, 0.6, 0.6, 1, 1)))
        m.add(petals.transformed(_to_dir(d), tip))
        # two leaves half way up
        mid = pts[3]
        for s in (-1, 1):
            leaf = panel((0, 0, 0.035), (0.022, 0, 0), (0, 0, 0.07), (0, 1, 0), L, two_sided=True)
            tilt = rot_x(-30 if not wilted else 50)
            m.add(leaf.transformed(tilt).transformed(rot_y(np.degrees(a) + 90 * s), mid))
    return m


def _to_dir(d):
    from shapes import _align_y
    return _align_y(d)


@model("Flowers", "Flowers")
def flowers():
    """Five flowers standing up, in the pot's frame (stems start on its soil at y 0.175)."""
    return _flowers(False)


@model("FlowersWilted", "Flowers")
def flowers_wilted():
    """The same five flowers hanging over the rim, before the water."""
    return _flowers(True)


@model("Bottle", "Glass")
def bottle():
    return lathe([(0.0, 0.0), (0.035, 0.0), (0.04, 0.01), (0.04, 0.17), (0.036, 0.2), (0.016, 0.24),
                  (0.013, 0.28), (0.015, 0.285), (0.015, 0.3), (0.0, 0.3)], 16)


@model("Mop", "VarnishedWood")
def mop():
    """Standing on its head, the handle up (1.4 m)."""
    r = rng("Mop")
    m = cylinder((0, 0.1, 0), 0.014, 1.3, 8, (0.0, 0.0, 0.05, 1.0))
    m.add(cylinder((0, 0.06, 0), 0.03, 0.06, 10, (0.1, 0.0, 0.2, 0.2)))
    for i in range(22):
        a = i * 2 * np.pi / 22
        spread = float(r.uniform(0.08, 0.15))
        pts = [(0.02 * np.cos(a), 0.08, 0.02 * np.sin(a)),
               (spread * 0.6 * np.cos(a), 0.04, spread * 0.6 * np.sin(a)),
               (spread * np.cos(a + 0.2), 0.008, spread * np.sin(a + 0.2))]
        m.add(tube(pts, [0.007, 0.007, 0.006], 4, (0.3, 0.0, 0.4, 1.0)))
    return m


@model("Key", "Metal")
def key():
    """A small old key, 0.08 long along x, lying flat, origin at its centre on the ground."""
    m = Mesh()
    ring = lathe([(0.012, -0.0015), (0.014, 0.0), (0.012, 0.0015), (0.008, 0.0015), (0.007, 0.0),
                  (0.008, -0.0015), (0.012, -0.0015)], 14)
    m.add(ring.transformed(None, (-0.026, 0.002, 0)))
    m.add(cylinder((-0.012, 0.002, 0), 0.0022, 0.05, 6, axis=(1, 0, 0)))
    m.add(box((0.022, 0.0005, 0.0), (0.03, 0.0035, 0.011)))
    m.add(box((0.031, 0.0005, 0.0), (0.036, 0.0035, 0.008)))
    return m


@model("VentGrille", "Metal")
def vent_grille():
    """0.4 x 0.25, origin at the centre, facing +z."""
    m = Mesh()
    w, h = 0.2, 0.125
    for lo, hi in (((-w, -h, 0), (w, -h + 0.02, 0.015)), ((-w, h - 0.02, 0), (w, h, 0.015)),
                   ((-w, -h, 0), (-w + 0.02, h, 0.015)), ((w - 0.02, -h, 0), (w, h, 0.015))):
        m.add(box(lo, hi, scale=0.5))
    for i in range(8):
        y = -h + 0.035 + i * 0.0255
        slat = box((-w + 0.02, -0.002, -0.012), (w - 0.02, 0.002, 0.012), scale=0.5).transformed(rot_x(-35), (0, y, 0.008))
        m.add(slat)
    for x in (-w + 0.01, w - 0.01):
        for y in (-h + 0.01, h - 0.01):
            m.add(cylinder((x, y, 0.015), 0.004, 0.003, 6, axis=(0, 0, 1)))
    return m


@model("Door", "DarkWood")
def door():
    """0.9 x 2.1, 4.5 cm thick, the hinge side at x 0, the door reaching to +x; turns about y."""
    m = Mesh()
    t = 0.0225
    m.add(box((0, 0, -t), (0.9, 2.1, t), scale=1.0, faces="xXyY"))
    # both faces: a frame with two sunk panels
    for side in (1, -1):
        z = t * side
        zf = (0, z) if side > 0 else (z, 0)
        face = "Z" if side > 0 else "z"
        for lo, hi in (((0, 0, 0), (0.12, 2.1, 0)), ((0.78, 0, 0), (0.9, 2.1, 0)),
                       ((0.12, 0, 0), (0.78, 0.25, 0)), ((0.12, 1.0, 0), (0.78, 1.12, 0)),
                       ((0.12, 1.95, 0), (0.78, 2.1, 0))):
            m.add(box((lo[0], lo[1], min(zf)), (hi[0], hi[1], max(zf)), scale=1.0, faces=face))
        for y0, y1 in ((0.25, 1.0), (1.12, 1.95)):
            sunk = z - 0.008 * side
            m.add(box((0.12, y0, min(sunk, 0)), (0.78, y1, max(sunk, 0)), scale=1.0, faces=face,
                      uv_offset=(0.3, 0.0)))
            # the panel's bevelled sides
            m.add(box((0.12, y0, min(z, sunk)), (0.78, y1, max(z, sunk)), scale=1.0, faces="xXyY"))
        # the knob
        knob = lathe([(0.02, 0), (0.008, 0.01), (0.008, 0.035), (0.025, 0.05), (0.028, 0.06), (0.0, 0.065)], 10,
                     (0.9, 0.9, 1.0, 1.0))
        m.add(knob.transformed(rot_x(90 * side), (0.8, 1.0, z)))
    return m


@model("DoorFrame", "DarkWood")
def door_frame():
    """The frame around a 0.9 x 2.1 opening whose hinge side is at x 0 (as the Door)."""
    m = Mesh()
    m.add(box((-0.08, 0, -0.09), (0.0, 2.18, 0.09), scale=1.0))
    m.add(box((0.9, 0, -0.09), (0.98, 2.18, 0.09), scale=1.0))
    m.add(box((0.0, 2.1, -0.09), (0.9, 2.18, 0.09), scale=1.0, faces="yYzZ"))
    for z0, z1 in ((0.09, 0.105), (-0.105, -0.09)):          # the casing on both faces
        m.add(box((-0.14, 0, z0), (-0.08, 2.24, z1), scale=1.0))
        m.add(box((0.98, 0, z0), (1.04, 2.24, z1), scale=1.0))
        m.add(box((-0.08, 2.18, z0), (0.98, 2.24, z1), scale=1.0))
    return m


@model("StairFlight", "Stone")
def stair_flight():
    """1.2 wide, ten steps rising 1.8 m over 3 m along +z; origin at the foot of the first step."""
    m = Mesh()
    for i in range(10):
        y0, y1 = i * 0.18, (i + 1) * 0.18
        z0, z1 = i * 0.3, (i + 1) * 0.3
        m.add(box((-0.6, y0, z0 - 0.02), (0.6, y1, z1), scale=1.0, faces="YZz" if i == 0 else "YZ"))
        m.add(box((-0.6, y1 - 0.01, z0 - 0.025), (0.6, y1, z0), scale=1.0, faces="Zy"))   # nosing
    # the sides and the underside, following the slope
    for x, nx in ((-0.6, -1), (0.6, 1)):
        side = Mesh()
        prof = []
        for i in range(10):
            prof += [(i * 0.3, (i + 1) * 0.18), ((i + 1) * 0.3, (i + 1) * 0.18)]
        # fan from the bottom corners: quads between the stepped top and the sloped bottom
        for i in range(10):
            z0, z1 = i * 0.3, (i + 1) * 0.3
            top = (i + 1) * 0.18
            b0 = max(0.0, z0 * 0.6 - 0.3)
            b1 = max(0.0, z1 * 0.6 - 0.3)
            ids = [side.vert((x, b0, z0), (nx, 0, 0), (z0, b0)), side.vert((x, b1, z1), (nx, 0, 0), (z1, b1)),
                   side.vert((x, top, z1), (nx, 0, 0), (z1, top)), side.vert((x, top, z0), (nx, 0, 0), (z0, top))]
            side.quad(*ids)
        m.add(side)
    under = Mesh()
    n = np.array([0, -1, 0.6])
    ids = [under.vert((-0.6, 0, 0.5), n, (0, 0.5)), under.vert((0.6, 0, 0.5), n, (1.2, 0.5)),
           under.vert((0.6, 1.5, 3.0), n, (1.2, 3.4)), under.vert((-0.6, 1.5, 3.0), n, (0, 3.4))]
    under.quad(*ids)
    m.add(under)
    m.add(box((-0.6, 0, 0.0), (0.6, 0.0001, 0.5), scale=1.0, faces="y"))
    m.add(box((-0.6, 1.5, 3.0), (0.6, 1.8, 3.0001), scale=1.0, faces="Z"))
    return m


def _bars(width, height, spacing, radius, bands, hinge=False):
    m = Mesh()
    x0 = 0.0 if hinge else -width / 2
    n = int(round(width / spacing))
    for i in range(n + 1):
        x = x0 + i * width / n
        m.add(cylinder((x, 0, 0), radius, height, 8, (0, 0, 0.1, height / 2), caps=False))
    for y in bands:
        m.add(box((x0 - 0.01, y - 0.025, -0.012), (x0 + width + 0.01, y + 0.025, 0.012), scale=1.0))
    return m


@model("CellBars", "RustedIron")
def cell_bars():
    """A 2 x 2.4 wall of bars in the plane z 0."""
    return _bars(2.0, 2.4, 0.14, 0.015, (0.05, 1.2, 2.35))


@model("CellDoor", "RustedIron")
def cell_door():
    """A barred door 0.9 x 2.1, hinge at x 0, reaching to +x, with its lock box."""
    m = _bars(0.9, 2.1, 0.13, 0.015, (0.05, 1.05, 2.05), hinge=True)
    m.add(box((0.72, 0.95, -0.04), (0.9, 1.2, 0.04), scale=0.5))
    for y in (0.3, 1.8):                                                   # hinge knuckles
        m.add(cylinder((-0.02, y, 0), 0.028, 0.12, 8))
    return m


@model("Brick", "Brick")
def brick():
    """0.25 x 0.1 x 0.12, the face (+z) one brick of the wall texture."""
    return box((-0.125, 0, -0.06), (0.125, 0.1, 0.06), A.BRICK_ONE)


@model("Screwdriver", "Metal")
def screwdriver():
    """0.2 long along x (tip at +x), lying on the ground, origin at its middle."""
    m = Mesh()
    handle = lathe([(0.0, 0.0), (0.011, 0.0), (0.014, 0.02), (0.014, 0.07), (0.01, 0.09), (0.006, 0.095)], 10,
                   (0.8, 0.0, 1.0, 0.2), cap_bottom=False)
    m.add(handle.transformed(rot_z(-90), (-0.1, 0.014, 0)))
    m.add(cylinder((-0.005, 0.014, 0), 0.003, 0.09, 6, axis=(1, 0, 0)))
    m.add(box((0.085, 0.0125, -0.0032), (0.1, 0.0155, 0.0032)))
    return m


@model("Padlock", "Metal")
def padlock():
    """A padlock 6 cm wide, origin at the bottom of its body, facing +z."""
    m = Mesh()
    m.add(box((-0.03, 0, -0.012), (0.03, 0.05, 0.012), scale=0.2))
    pts = [(0.02 * np.cos(a), 0.05 + 0.02 + 0.02 * np.sin(a), 0) for a in np.linspace(0, np.pi, 9)]
    pts = [(0.02, 0.05, 0)] + pts + [(-0.02, 0.05, 0)]
    m.add(tube(pts, [0.004] * len(pts), 6, (0, 0, 0.2, 1)))
    m.add(box((-0.004, 0.015, 0.012), (0.004, 0.03, 0.013), (0.9, 0.9, 1, 1), faces="Z"))   # keyhole
    return m


# ---------------------------------------------------------------------------------------------
# Creatures


def _smoothed_normals(m):
    """The mesh's normals again from its faces, shared by the vertices at one place, so that a
    deformed lathe keeps its shading and its seam does not show."""
    v = np.asarray(m.v)
    acc = np.zeros_like(v)
    for a, b, c in m.f:
        face = np.cross(v[b] - v[a], v[c] - v[a])
        for i in (a, b, c):
            acc[i] += face
    shared = {}
    for i, p in enumerate(m.v):
        key = tuple(np.round(p, 6))
        shared[key] = shared.get(key, 0) + acc[i]
    out = Mesh()
    for p, t in zip(m.v, m.t):
        out.vert(p, shared[tuple(np.round(p, 6))], t)
    out.f = list(m.f)
    return out


@model("Rat", "Fur")
def rat():
    """A rat facing +z, body 0.25 long (rump at z -0.11, the snout's tip at 0.15), the tail
    behind it to z -0.30 (the rat shader bends the body behind the shoulders and lashes the
    tail by these coordinates). Pear-shaped: full haunches, the back arched, the head tapering
    to a pointed snout; round ears, bead eyes, thin legs on pink feet, a long thin tail.
    The coat's texture runs round the body (u: the belly at 0.25, the spine at 0.75) and from
    the rump to the snout (v)."""
    m = Mesh()
    F, P, E, T = A.FUR_COAT, A.FUR_PINK, A.FUR_EYE, A.FUR_TAIL
    # radius by position along the body, rump to snout
    prof = [(0.0, -0.115), (0.03, -0.106), (0.047, -0.08), (0.05, -0.045), (0.045, -0.005),
            (0.035, 0.04), (0.03, 0.07), (0.027, 0.094), (0.017, 0.121), (0.007, 0.142), (0.002, 0.152)]
    body = lathe(prof, 12, F).transformed(rot_x(90))   # the lathe's axis (y) now runs along z

    def centre(z):
        # the spine arched over the haunches, the head carried low; the belly flattened
        return 0.047 + 0.009 * np.exp(-((z + 0.04) / 0.06) ** 2) - 0.012 * np.clip((z - 0.04) / 0.11, 0, 1)

    shaped = Mesh()
    for p, n, t in zip(body.v, body.n, body.t):
        x, y, z = p
        y = y * (0.78 if y < 0 else 0.92) + centre(z)
        shaped.vert((x * 0.95, y, z), n, t)
    shaped.f = body.f
    m.add(_smoothed_normals(shaped))
    head_y = centre(0.1)
    for s in (-1, 1):
        # ears: thin rounded cups behind the eyes, turned out and a little back
        ear = ellipsoid((0, 0, 0), (0.015, 0.0165, 0.0035), 6, 2, P)
        m.add(ear.transformed(rot_y(s * 30) @ rot_z(s * -15), (s * 0.02, head_y + 0.03, 0.08)))
        m.add(ellipsoid((s * 0.0175, head_y + 0.011, 0.108), (0.0055, 0.0055, 0.006), 5, 2, E))
        # legs: a thin shank from under the body to a pink foot on the floor; the hind feet long
        for z, foot_len, top in ((0.055, 0.013, 0.03), (-0.06, 0.024, 0.035)):
            hip = np.array([s * 0.024, top, z])
            ankle = np.array([s * 0.032, 0.008, z + 0.004])
            m.add(tube([hip, ankle], [0.0065, 0.0035], 3, T, cap_end=False))
            m.add(ellipsoid((s * 0.033, 0.004, z + foot_len * 0.6), (0.0075, 0.004, foot_len), 4, 2, P))
    m.add(ellipsoid((0, centre(0.15) + 0.003, 0.151), (0.0045, 0.004, 0.004), 4, 2, P))    # nose
    # the tail: from the rump to the floor and back along it, tapering to a point
    pts = [(0, 0.04, -0.105), (0, 0.028, -0.13)]
    for k in range(1, 8):
        t = k / 7
        pts.append((0.03 * np.sin(t * 2.6), 0.022 - 0.016 * t, -0.13 - 0.17 * t))
    m.add(tube(pts, list(np.linspace(0.0085, 0.0012, len(pts))), 4, T))
    return m


@model("Girl", "Girl")
def girl():
    """A thin girl 1.65 tall in a long nightgown, long black hair hanging over her face with a
    narrow parting where one sees her eyes, arms hanging, long fingers; facing +z."""
    m = Mesh()
    D, H, S = A.GIRL_DRESS, A.GIRL_HAIR, A.GIRL_SKIN
    r = rng("Girl")
    # the gown from the hem to the neck, its hem uneven; flattened front to back
    gown = [(0.19, 0.06), (0.185, 0.2), (0.165, 0.5), (0.14, 0.8), (0.12, 0.98), (0.115, 1.06),
            (0.13, 1.2), (0.145, 1.3), (0.15, 1.36), (0.13, 1.41), (0.07, 1.45)]
    g = lathe(gown, 16, D)
    hem = Mesh()
    for p, n, t in zip(g.v, g.n, g.t):
        x, y, z = p
        if y < 0.1:
            y += 0.03 * np.sin(np.arctan2(z, x) * 5) + 0.015 * np.sin(np.arctan2(z, x) * 11)
        hem.vert((x, y, z * 0.72), (n[0], n[1], n[2] / 0.72), t)
    hem.f = list(g.f)
    m.add(hem)
    for s_ in (-1, 1):
        m.add(cylinder((s_ * 0.055, 0.0, 0.01), 0.022, 0.12, 6, sub(S, 0, 0, 0.2, 0.2)))     # ankles
        m.add(ellipsoid((s_ * 0.055, 0.012, 0.045), (0.028, 0.013, 0.06), 6, 3, sub(S, 0, 0, 0.2, 0.2)))
        m.add(ellipsoid((s_ * 0.13, 1.37, -0.005), (0.05, 0.035, 0.05), 6, 3, D))           # shoulders
        # arms hanging a little away from the body, bent slightly at the elbow
        arm = [(s_ * 0.155, 1.37, 0), (s_ * 0.175, 1.2, -0.005), (s_ * 0.185, 1.06, 0.0),
               (s_ * 0.19, 0.9, 0.03), (s_ * 0.185, 0.78, 0.045)]
        m.add(tube(arm, [0.032, 0.027, 0.022, 0.02, 0.017], 7, sub(D, 0, 0, 0.3, 1)))
        wrist = np.array([s_ * 0.185, 0.78, 0.045])
        m.add(tube([wrist, wrist + (0, -0.05, 0.004), wrist + (0, -0.085, 0.006)], [0.016, 0.018, 0.014], 6,
                   sub(S, 0.2, 0, 0.4, 0.3)))
        for f in (-1, 0, 1):                       # long fingers
            base = wrist + np.array([f * 0.008 * s_, -0.085, 0.006 + f * 0.006])
            tip = base + np.array([f * 0.004 * s_, -0.08 - 0.01 * (f == 0), 0.01])
            m.add(tube([base, (base + tip) / 2 + (0, 0, 0.004), tip], [0.0055, 0.005, 0.003], 4,
                       sub(S, 0.2, 0, 0.4, 0.3)))
    m.add(cylinder((0, 1.42, 0), 0.028, 0.11, 8, sub(S, 0.4, 0, 0.6, 0.3), caps=False))   # neck
    m.add(ellipsoid((0, 1.565, 0.005), (0.072, 0.098, 0.084), 12, 8, S))                 # head
    # hair: a cap over the skull, long locks down the back and sides, and in front two curtains
    # that leave a narrow parting over the face
    m.add(ellipsoid((0, 1.585, -0.008), (0.082, 0.1, 0.09), 14, 8, H))
    count = 24
    for i in range(count):
        a = np.pi * 2 * (i + 0.5) / count
        ca, sa = np.cos(a), np.sin(a)
        if sa > 0.75 and abs(ca) < 0.25:
            continue                                   # the parting
        front = sa > 0.3
        length = float(r.uniform(0.5, 0.75)) if not front else float(r.uniform(0.42, 0.6))
        start = np.array([0.078 * ca, 1.63, 0.088 * sa])
        pts = [start]
        for k in range(1, 5):
            t = k / 4
            spread = 1.0 + 0.5 * t if not front else 1.0 + 0.15 * t
            out = 0.092 + 0.012 * t
            # the front locks hang straight down past the chin, the rest over the shoulders
            lift = 0.03 * np.sin(t * np.pi) if front else 0.0
            pts.append(np.array([out * ca * spread, 1.63 - length * t, out * sa + lift + (-0.03 * t if not front else 0.0)]))
        m.add(tube(pts, list(np.linspace(0.024, 0.012, 5)), 4, sub(H, i / count, 0, (i + 1) / count, 1)))
    return m


# The giant head's face, shared with its texture (textures.py paints the sockets and the mouth
# where these put them): x across, sy from the chin (-1) to the crown (1).
HEAD_EYES = ((-0.13, 0.1), (0.13, 0.1))
HEAD_MOUTH_AT = (0.0, -0.42)


def head_surface(u, v):
    """The head's skin at u (around; 0.25 is the middle of the face) and v (chin 0 .. crown 1)."""
    theta = (u - 0.25) * 2 * np.pi + np.pi / 2
    phi = np.pi * (0.02 + 0.96 * v)
    sy = -np.cos(phi)
    ring = np.sin(phi)
    x = ring * np.cos(theta) * 0.36
    z = ring * np.sin(theta) * 0.42
    y = sy * 0.5
    # a bigger skull behind and above, a narrower jaw below
    if sy > 0:
        x *= 1 + 0.06 * sy
        z *= 1 + (0.08 * sy if z < 0 else 0)
    else:
        x *= 1 - 0.28 * max(0.0, -sy - 0.25)
    face = max(0.0, np.sin(theta)) ** 2
    g = lambda cx, cy, sx, sy_, a: a * np.exp(-(((x - cx) / sx) ** 2 + ((sy - cy) / sy_) ** 2))
    relief = 0.0
    for ex, ey in HEAD_EYES:
        relief += g(ex, ey, 0.075, 0.11, -0.075)                 # deep sockets
        relief += g(ex * 1.45, ey - 0.22, 0.06, 0.1, 0.025)       # cheekbones
    relief += 0.035 * np.exp(-((sy - 0.3) / 0.07) ** 2) * np.exp(-(x / 0.24) ** 4)   # brow ridge
    nose_t = np.clip((0.2 - sy) / 0.34, 0, 1)                     # 0 at the bridge, 1 at the tip
    span = np.clip((sy + 0.2) / 0.07, 0, 1) * np.clip((0.26 - sy) / 0.08, 0, 1)   # soft ends
    relief += (0.02 + 0.08 * nose_t) * np.exp(-(x / (0.03 + 0.025 * nose_t)) ** 2) * span
    mx, my = HEAD_MOUTH_AT
    relief += g(mx, my, 0.11, 0.05, -0.07)                        # the open mouth
    relief += g(mx, my + 0.09, 0.1, 0.035, 0.02) + g(mx, my - 0.09, 0.09, 0.035, 0.02)   # lips
    relief += g(0, -0.8, 0.12, 0.1, 0.03)                         # chin
    z += relief * face
    return (x, y, z)


@model("Head", "Head")
def head():
    """A giant head, 1 unit about 1 m, origin at its centre, looking along +z: sunken eyes, an open
    mouth, a long nose."""
    m = Mesh()
    Sk, Ey, Mo = A.HEAD_SKIN, A.HEAD_EYE, A.HEAD_MOUTH
    m.add(grid_surface(head_surface, 44, 30, Sk, outward=(0, 0, 0)))
    # the eyes sit deep in their sockets: find the skin there and put a dark eyeball just behind it
    for ex, ey in HEAD_EYES:
        best = None
        for uu in np.linspace(0.15, 0.35, 81):
            for vv in np.linspace(0.4, 0.75, 71):
                p = head_surface(uu, vv)
                d = (p[0] - ex) ** 2 + (p[1] - ey * 0.5) ** 2
                if p[2] > 0 and (best is None or d < best[0]):
                    best = (d, p)
        px, py, pz = best[1]
        m.add(ellipsoid((px, py, pz - 0.012), (0.048, 0.04, 0.03), 12, 6, Ey))
    for s in (-1, 1):
        m.add(ellipsoid((s * 0.355, -0.02, -0.02), (0.035, 0.1, 0.065), 8, 5, Sk))   # ears
    return m


# ---------------------------------------------------------------------------------------------
# Lamps, windows, the later levels


@model("CeilingLamp", "LampGlass")
def ceiling_lamp():
    """Hangs from its origin (the ceiling) down to 0.6 m below it."""
    M, G = A.LAMP_METAL, A.LAMP_GLASS
    m = cylinder((0, -0.03, 0), 0.05, 0.03, 12, M)
    m.add(cylinder((0, -0.4, 0), 0.005, 0.37, 5, M, caps=False))
    m.add(lathe([(0.25, -0.6), (0.24, -0.59), (0.12, -0.47), (0.04, -0.42), (0.02, -0.4)], 20, M))
    m.add(ellipsoid((0, -0.52, 0), (0.045, 0.06, 0.045), 10, 6, G))
    return m


@model("DeskLamp", "LampGlass")
def desk_lamp():
    """A desk lamp 0.45 tall, its shade over the front (+z)."""
    M, G = A.LAMP_METAL, A.LAMP_GLASS
    m = lathe([(0.0, 0.0), (0.09, 0.0), (0.09, 0.015), (0.06, 0.03), (0.02, 0.035), (0.0, 0.035)], 16, M)
    arm = [(0, 0.03, -0.02), (0, 0.22, -0.03), (0, 0.38, 0.02), (0, 0.42, 0.1)]
    m.add(tube(arm, [0.008] * 4, 6, M))
    shade = lathe([(0.11, -0.12), (0.1, -0.11), (0.05, -0.03), (0.02, 0.0)], 16, M)
    m.add(shade.transformed(rot_x(25), (0, 0.43, 0.13)))
    m.add(ellipsoid((0, 0.37, 0.16), (0.03, 0.035, 0.03), 8, 5, G))
    return m


@model("Window", "DarkWood")
def window():
    """A window frame 1.2 x 1.4, origin at its centre, with mullions; the glass is separate."""
    m = Mesh()
    w, h, d = 0.6, 0.7, 0.06
    for lo, hi in (((-w, -h, -d), (w, -h + 0.08, d)), ((-w, h - 0.08, -d), (w, h, d)),
                   ((-w, -h, -d), (-w + 0.08, h, d)), ((w - 0.08, -h, -d), (w, h, d)),
                   ((-0.025, -h, -0.03), (0.025, h, 0.03)), ((-w, 0.1, -0.03), (w, 0.15, 0.03))):
        m.add(box(lo, hi, scale=1.0))
    m.add(box((-w - 0.04, -h - 0.06, -d), (w + 0.04, -h, d + 0.08), scale=1.0))    # sill
    return m


@model("Gate", "Gate")
def gate():
    """A barred gate 3 x 3 with its frame, in the plane z 0."""
    m = Mesh()
    m.add(box((-1.6, 0, -0.15), (-1.45, 3.2, 0.15), scale=1.0))
    m.add(box((1.45, 0, -0.15), (1.6, 3.2, 0.15), scale=1.0))
    m.add(box((-1.6, 3.0, -0.15), (1.6, 3.25, 0.15), scale=1.0))
    for i in range(13):
        x = -1.38 + i * 0.23
        m.add(box((x - 0.03, 0, -0.03), (x + 0.03, 3.0, 0.03), scale=1.0))
        m.add(lathe([(0.04, 0.0), (0.0, 0.12)], 4).transformed(None, (x, 2.88, 0)))
    for y in (0.3, 1.5, 2.7):
        m.add(box((-1.45, y - 0.05, -0.05), (1.45, y + 0.05, 0.05), scale=1.0))
    return m


@model("Platform", "Platform")
def platform():
    """A floating slab 2 x 0.3 x 2, origin at the middle of its underside."""
    m = box((-1.0, 0.04, -1.0), (1.0, 0.3, 1.0), scale=2.0)
    m.add(box((-0.95, 0.0, -0.95), (0.95, 0.04, 0.95), scale=2.0, faces="xXyzZ"))
    return m


@model("Rock", "Stone")
def rock():
    """A boulder about 1 m across, resting on its base."""
    r = rng("Rock")
    bumps = r.normal(0, 1, (6, 3))

    def surface(u, v):
        th = u * 2 * np.pi
        ph = v * np.pi
        d = np.array([np.sin(ph) * np.cos(th), -np.cos(ph), np.sin(ph) * np.sin(th)])
        rad = 0.5 + sum(0.06 * np.exp(-np.sum((d - b / np.linalg.norm(b)) ** 2) * 3) for b in bumps)
        rad += 0.03 * np.sin(7 * th + 3 * ph) * np.sin(5 * ph)
        p = d * rad * np.array([1.0, 0.7, 0.85])
        p[1] = max(p[1], -0.3)
        return (p[0], p[1] + 0.3, p[2])

    return grid_surface(surface, 20, 12, (0, 0, 2, 1), outward=(0, 0.3, 0))


@model("HexColumn", "HexColumn")
def hex_column():
    """A hexagonal column 1 across the corners and 1 high, origin at its centre (the hall's
    shader moves the top half)."""
    m = Mesh()
    corners = [(0.5 * np.cos(np.radians(30 + 60 * i)), 0.5 * np.sin(np.radians(30 + 60 * i))) for i in range(7)]
    for i in range(6):
        (x0, z0), (x1, z1) = corners[i], corners[i + 1]
        n = ((x0 + x1) / 2, 0, (z0 + z1) / 2)
        ids = [m.vert((x0, -0.5, z0), n, (i / 6, 0)), m.vert((x1, -0.5, z1), n, ((i + 1) / 6, 0)),
               m.vert((x1, 0.5, z1), n, ((i + 1) / 6, 1)), m.vert((x0, 0.5, z0), n, (i / 6, 1))]
        m.quad(*ids)
    c = m.vert((0, 0.5, 0), (0, 1, 0), (0.5, 0.5))
    ring = [m.vert((x, 0.5, z), (0, 1, 0), (0.5 + x, 0.5 + z)) for x, z in corners]
    for i in range(6):
        m.tri(c, ring[i], ring[i + 1])
    return m


@model("HexColumnTop", "HexColumn")
def hex_column_top():
    """HexColumn's top quarter, for a column that stands among others: in the hall its top stays
    within 0.7 m of its neighbours' (a quarter of its 3 m), so nobody sees below that, and a
    software rasteriser pays for every side it is given, hidden or not."""
    m = hex_column()
    for i, ((x, y, z), (u, v)) in enumerate(zip(m.v, m.t)):
        if y < 0:
            m.v[i], m.t[i] = (x, 0.25, z), (u, 0.75)
    return m


@model("Rune", "Rune")
def rune():
    """A stone tablet 0.5 wide, 0.8 high, 0.12 deep, the glyph on its front (+z) filling the UVs."""
    m = box((-0.25, 0, 0.06), (0.25, 0.8, 0.0601), (0, 0, 1, 1), faces="Z")
    m.add(box((-0.25, 0, -0.06), (0.25, 0.8, 0.06), (0.0, 0.0, 0.04, 0.1), faces="xXyYz"))
    return m


def generate():
    counts = {}
    for name, fn in MODELS.items():
        mesh = fn()
        mesh.save(name, "%s (material: materials/%s.json)" % (name, MATERIAL_OF[name]))
        counts[name] = mesh.triangles()
    return counts


if __name__ == "__main__":
    for name, n in generate().items():
        print("%-16s %5d triangles" % (name, n))
