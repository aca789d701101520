"""Shared pieces of the asset generators: tiling noise, normal maps from heights, image and
material writers, and a small mesh builder that writes OBJ files the engine reads.

Everything is deterministic: each generator seeds its own numpy Generator from a fixed number
and a name, so changing one asset does not shift the random numbers of another."""

import hashlib
import json
import os

import numpy as np
from PIL import Image

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def rng(name):
    """A random generator that depends only on `name`."""
    seed = int.from_bytes(hashlib.sha256(name.encode()).digest()[:8], "little")
    return np.random.default_rng(seed)


# ---------------------------------------------------------------------------------------------
# Noise (every function tiles: the right edge continues into the left, the bottom into the top)


def _smooth_upsample(grid, h, w):
    """Bicubic-ish (smoothstep) interpolation of a periodic grid up to h x w."""
    gh, gw = grid.shape
    ys = np.arange(h) * gh / h
    xs = np.arange(w) * gw / w
    y0 = np.floor(ys).astype(int)
    x0 = np.floor(xs).astype(int)
    fy = ys - y0
    fx = xs - x0
    fy = fy * fy * (3 - 2 * fy)
    fx = fx * fx * (3 - 2 * fx)
    y1 = (y0 + 1) % gh
    x1 = (x0 + 1) % gw
    a = grid[y0][:, x0]
    b = grid[y0][:, x1]
    c = grid[y1][:, x0]
    d = grid[y1][:, x1]
    top = a + (b - a) * fx[None, :]
    bottom = c + (d - c) * fx[None, :]
    return top + (bottom - top) * fy[:, None]


def value_noise(r, h, w, cells_y, cells_x):
    return _smooth_upsample(r.random((cells_y, cells_x)), h, w)


def fbm(r, h, w, cells=4, octaves=5, gain=0.5, aspect=(1, 1)):
    """Fractal noise in 0..1 that tiles; `aspect` stretches the cells (y, x)."""
    total = np.zeros((h, w))
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        c = cells * (2 ** o)
        cy = max(1, int(round(c * aspect[0])))
        cx = max(1, int(round(c * aspect[1])))
        total += amp * value_noise(r, h, w, min(cy, h), min(cx, w))
        norm += amp
        amp *= gain
    return total / norm


def blur(a, radius):
    """A periodic box blur applied three times (close to a gaussian)."""
    if radius < 1:
        return a
    out = a.astype(float)
    for _ in range(3):
        for axis in (0, 1):
            acc = np.zeros_like(out)
            for k in range(-radius, radius + 1):
                acc += np.roll(out, k, axis=axis)
            out = acc / (2 * radius + 1)
    return out


def normalize01(a):
    lo, hi = float(a.min()), float(a.max())
    return (a - lo) / (hi - lo + 1e-9)


def normal_map(height, strength):
    """Tangent-space normal map (green up: +v is the image's up) from a height field in 0..1.
    `strength` is how many texels of slope one unit of height makes."""
    dx = (np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)) * 0.5 * strength
    dy = (np.roll(height, -1, axis=0) - np.roll(height, 1, axis=0)) * 0.5 * strength
    # Image rows go down while v goes up, so the slope along v is -dy.
    n = np.stack([-dx, dy, np.ones_like(height)], axis=-1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    return n


def lerp(a, b, t):
    t = np.asarray(t)
    if t.ndim == 2:
        t = t[..., None]
    return np.asarray(a) * (1 - t) + np.asarray(b) * t


def to_u8(a):
    return np.clip(np.round(a * 255.0), 0, 255).astype(np.uint8)


# ---------------------------------------------------------------------------------------------
# Writers: every write goes through `write_bytes`, which records what changed.

CHANGES = []


def write_bytes(rel, data):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path, "rb") as f:
            old = f.read()
    if old == data:
        return
    with open(path, "wb") as f:
        f.write(data)
    CHANGES.append(("new" if old is None else "changed", rel, len(data)))


def _encode(image, fmt, **kw):
    import io
    buf = io.BytesIO()
    image.save(buf, fmt, **kw)
    return buf.getvalue()


def save_jpeg(rel, rgb, quality=85):
    """`rgb` in 0..1 (sRGB values), h x w x 3."""
    img = Image.fromarray(to_u8(rgb), "RGB")
    write_bytes(rel, _encode(img, "JPEG", quality=quality, optimize=True, progressive=False))


def save_png(rel, arr, mode=None):
    a = to_u8(arr) if arr.dtype != np.uint8 else arr
    img = Image.fromarray(a, mode)
    write_bytes(rel, _encode(img, "PNG", optimize=True))


def save_normal(rel, n, size=None):
    """Normal map as an RGB PNG; quantised to 6 bits a channel, far below what the lighting
    shows, which lets PNG pack it to a fraction of the size."""
    rgb = (n * 0.5 + 0.5)
    img = Image.fromarray(to_u8(rgb), "RGB")
    if size and img.size != (size, size):
        img = img.resize((size, size), Image.LANCZOS)
    a = np.asarray(img).astype(np.int32)
    a = (a // 4) * 4 + 2
    img = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGB")
    write_bytes(rel, _encode(img, "PNG", optimize=True))


def save_material(name, albedo=None, normal=None, color=(1, 1, 1, 1), specular=None,
                  emission_color=None, emission_map=None, tiling=None, shader="Lit", floats=None):
    data = {"shader": shader}
    colors = {"_Color": [round(c, 3) for c in color]}
    if emission_color is not None:
        colors["_EmissionColor"] = [round(c, 3) for c in emission_color]
    if tiling is not None:
        colors["_MainTex_ST"] = [round(c, 4) for c in tiling]
    data["colors"] = colors
    if specular is not None:
        data["floats"] = {"_Specular": round(specular, 3)}
    if floats:
        data.setdefault("floats", {}).update(floats)
    textures = {}
    if albedo:
        textures["_MainTex"] = albedo
    if normal:
        textures["_BumpMap"] = normal
    if emission_map:
        textures["_EmissionMap"] = emission_map
    if textures:
        data["textures"] = textures
    text = json.dumps(data, indent=2, ensure_ascii=False) + "\n"
    write_bytes("materials/%s.json" % name, text.encode())


# ---------------------------------------------------------------------------------------------
# Meshes, built in the engine's frame: y up, +z front, x to the right as the level author sees
# it. The OBJ file is right-handed, so x is negated on writing (the reader negates it back) and
# the corner order reversed to keep the faces facing out.


class Mesh:
    def __init__(self):
        self.v = []   # positions
        self.n = []   # normals
        self.t = []   # uvs
        self.f = []   # triangles as index triples into all three lists

    def vert(self, p, n, uv):
        self.v.append(tuple(float(c) for c in p))
        nn = np.asarray(n, float)
        ln = np.linalg.norm(nn)
        self.n.append(tuple(nn / ln) if ln > 0 else (0.0, 1.0, 0.0))
        self.t.append((float(uv[0]), float(uv[1])))
        return len(self.v) - 1

    def tri(self, a, b, c):
        """Adds a triangle, ordered so it faces along its vertex normals."""
        pa, pb, pc = (np.asarray(self.v[i]) for i in (a, b, c))
        face = np.cross(pb - pa, pc - pa)
        if np.dot(face, face) < 1e-14:
            return
        nsum = np.asarray(self.n[a]) + np.asarray(self.n[b]) + np.asarray(self.n[c])
        if np.dot(face, nsum) < 0:
            b, c = c, b
        self.f.append((a, b, c))

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)

    def add(self, other):
        base = len(self.v)
        self.v += other.v
        self.n += other.n
        self.t += other.t
        self.f += [(a + base, b + base, c + base) for a, b, c in other.f]
        return self

    def triangles(self):
        return len(self.f)

    def transformed(self, matrix=None, offset=(0, 0, 0)):
        m = np.eye(3) if matrix is None else np.asarray(matrix, float)
        out = Mesh()
        inv_t = np.linalg.inv(m).T
        for p, n, t in zip(self.v, self.n, self.t):
            out.vert(m @ np.asarray(p) + np.asarray(offset), inv_t @ np.asarray(n), t)
        out.f = list(self.f)
        return out

    def bounds(self):
        a = np.asarray(self.v)
        return a.min(axis=0), a.max(axis=0)

    def obj_text(self, comment):
        lines = ["# %s" % comment, "# generated by tools/assets/generate; do not edit"]

        def fmt(x):
            s = "%.4f" % x
            if s.startswith("-0.0000"):
                s = "0.0000"
            s = s.rstrip("0").rstrip(".") if "." in s else s
            return s if s not in ("-0", "") else "0"

        # positions, uvs and normals are listed once each (as written) and shared by index
        tables = ([], [], [])
        seen = ({}, {}, {})
        corners = []
        for p, t, n in zip(self.v, self.t, self.n):
            texts = ("v %s %s %s" % (fmt(-p[0]), fmt(p[1]), fmt(p[2])),
                     "vt %s %s" % (fmt(t[0]), fmt(t[1])),
                     "vn %s %s %s" % (fmt(-n[0]), fmt(n[1]), fmt(n[2])))
            ids = []
            for k in range(3):
                if texts[k] not in seen[k]:
                    seen[k][texts[k]] = len(tables[k]) + 1
                    tables[k].append(texts[k])
                ids.append(seen[k][texts[k]])
            corners.append("%d/%d/%d" % tuple(ids))
        for table in tables:
            lines += table
        for a, b, c in self.f:
            # reversed: the reader mirrors x back, which flips the winding once more
            lines.append("f %s %s %s" % (corners[a], corners[c], corners[b]))
        return "\n".join(lines) + "\n"

    def save(self, name, comment):
        write_bytes("meshes/%s.obj" % name, self.obj_text(comment).encode())


def rot_y(deg):
    a = np.radians(deg)
    return np.array([[np.cos(a), 0, np.sin(a)], [0, 1, 0], [-np.sin(a), 0, np.cos(a)]])


def rot_x(deg):
    a = np.radians(deg)
    return np.array([[1, 0, 0], [0, np.cos(a), -np.sin(a)], [0, np.sin(a), np.cos(a)]])


def rot_z(deg):
    a = np.radians(deg)
    return np.array([[np.cos(a), -np.sin(a), 0], [np.sin(a), np.cos(a), 0], [0, 0, 1]])
