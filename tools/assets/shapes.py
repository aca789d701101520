"""Mesh primitives for the model generator: boxes, turned (lathe) solids, tubes along a path and
flat panels, each with normals and UVs. UVs are either world-scaled (a texture of `scale` metres
repeats across the surface) or squeezed into a rectangle of an atlas."""

import numpy as np

from common import Mesh


def _uv(rect, u, v):
    """Maps u, v in 0..1 into the atlas rectangle (u0, v0, u1, v1)."""
    u0, v0, u1, v1 = rect
    return (u0 + (u1 - u0) * u, v0 + (v1 - v0) * v)


def box(lo, hi, rect=None, scale=1.0, faces="xXyYzZ", uv_offset=(0.0, 0.0)):
    """An axis-aligned box from corner `lo` to corner `hi`. With `rect`, each face fills that
    atlas rectangle; without, UVs are world metres / `scale` (so textures keep their size).
    `faces` lists the faces to make: x/X the -x/+x sides, likewise y/Y and z/Z."""
    m = Mesh()
    lo = np.asarray(lo, float)
    hi = np.asarray(hi, float)
    size = hi - lo
    ou, ov = uv_offset
    # per face: normal, the two in-plane axes (u axis, v axis)
    table = {
        "X": ((1, 0, 0), 2, 1, 1), "x": ((-1, 0, 0), 2, 1, 0),
        "Y": ((0, 1, 0), 0, 2, 1), "y": ((0, -1, 0), 0, 2, 0),
        "Z": ((0, 0, 1), 0, 1, 1), "z": ((0, 0, -1), 0, 1, 0),
    }
    for key in faces:
        normal, ua, va, side = table[key]
        axis = [i for i in range(3) if normal[i] != 0][0]
        corners = []
        for du, dv in ((0, 0), (1, 0), (1, 1), (0, 1)):
            p = lo.copy()
            p[axis] = hi[axis] if side else lo[axis]
            p[ua] = lo[ua] + size[ua] * du
            p[va] = lo[va] + size[va] * dv
            # u runs to the right of someone facing the face (the engine is left-handed)
            flip = key in "xZ"
            if rect is not None:
                uv = _uv(rect, 1 - du if flip else du, dv)
            else:
                uv = (ou + (-p[ua] if flip else p[ua]) / scale, ov + p[va] / scale)
            corners.append(m.vert(p, normal, uv))
        m.quad(*corners)
    return m


def lathe(profile, sides=16, rect=(0, 0, 1, 1), center=(0, 0, 0), smooth=True, cap_top=False,
          cap_bottom=False, arc=(0.0, 360.0)):
    """A solid turned about the y axis. `profile` is a list of (radius, y) from bottom to top."""
    m = Mesh()
    cx, cy, cz = center
    prof = [(float(r), float(y)) for r, y in profile]
    # arc length along the profile for v
    lengths = [0.0]
    for i in range(1, len(prof)):
        lengths.append(lengths[-1] + np.hypot(prof[i][0] - prof[i - 1][0], prof[i][1] - prof[i - 1][1]))
    total = lengths[-1] or 1.0
    a0, a1 = np.radians(arc[0]), np.radians(arc[1])
    rows = []
    for i, (r, y) in enumerate(prof):
        # profile normal: perpendicular to the profile's direction, pointing outwards
        if i == 0:
            d = np.subtract(prof[1], prof[0])
        elif i == len(prof) - 1:
            d = np.subtract(prof[-1], prof[-2])
        else:
            d = np.subtract(prof[i + 1], prof[i - 1])
        nr, ny = d[1], -d[0]
        row = []
        for s in range(sides + 1):
            a = a0 + (a1 - a0) * s / sides
            ca, sa = np.cos(a), np.sin(a)
            p = (cx + r * ca, cy + y, cz + r * sa)
            n = (nr * ca, ny, nr * sa)
            row.append(m.vert(p, n, _uv(rect, s / sides, lengths[i] / total)))
        rows.append(row)
    for i in range(len(rows) - 1):
        for s in range(sides):
            m.quad(rows[i][s], rows[i][s + 1], rows[i + 1][s + 1], rows[i + 1][s])
    for cap, (r, y), ny in ((cap_bottom, prof[0], -1), (cap_top, prof[-1], 1)):
        if not cap or r <= 0:
            continue
        c = m.vert((cx, cy + y, cz), (0, ny, 0), _uv(rect, 0.5, 0.5))
        ring = []
        for s in range(sides + 1):
            a = a0 + (a1 - a0) * s / sides
            ring.append(m.vert((cx + r * np.cos(a), cy + y, cz + r * np.sin(a)), (0, ny, 0),
                               _uv(rect, 0.5 + 0.5 * np.cos(a), 0.5 + 0.5 * np.sin(a))))
        for s in range(sides):
            m.tri(c, ring[s], ring[s + 1])
    if not smooth:
        pass
    return m


def cylinder(base, radius, height, sides=12, rect=(0, 0, 1, 1), caps=True, axis=None):
    """A cylinder standing on `base` (or along `axis`, a direction whose length is the height)."""
    m = lathe([(radius, 0), (radius, height)], sides, rect, (0, 0, 0), cap_top=caps, cap_bottom=caps)
    if axis is None:
        return m.transformed(None, base)
    return m.transformed(_align_y(axis), base)


def _align_y(direction):
    """A rotation taking +y to `direction` (normalised)."""
    d = np.asarray(direction, float)
    d /= np.linalg.norm(d)
    y = np.array([0.0, 1.0, 0.0])
    v = np.cross(y, d)
    c = float(np.dot(y, d))
    if np.linalg.norm(v) < 1e-9:
        return np.eye(3) if c > 0 else np.diag([1.0, -1.0, -1.0])
    vx = np.array([[0, -v[2], v[1]], [v[2], 0, -v[0]], [-v[1], v[0], 0]])
    return np.eye(3) + vx + vx @ vx * (1 / (1 + c))


def tube(points, radii, sides=6, rect=(0, 0, 1, 1), cap_end=True):
    """A tube through `points` with a radius per point (a tail, a stem, a strand of hair)."""
    m = Mesh()
    pts = [np.asarray(p, float) for p in points]
    n = len(pts)
    # a frame carried along the path so the rings do not twist
    tangent = [pts[1] - pts[0]] + [pts[i + 1] - pts[i - 1] for i in range(1, n - 1)] + [pts[-1] - pts[-2]]
    tangent = [t / np.linalg.norm(t) for t in tangent]
    ref = np.array([0.0, 1.0, 0.0]) if abs(tangent[0][1]) < 0.9 else np.array([1.0, 0.0, 0.0])
    side = np.cross(tangent[0], ref)
    side /= np.linalg.norm(side)
    rows = []
    for i in range(n):
        t = tangent[i]
        side = side - t * np.dot(side, t)
        side /= np.linalg.norm(side)
        up = np.cross(t, side)
        row = []
        for s in range(sides + 1):
            a = 2 * np.pi * s / sides
            d = side * np.cos(a) + up * np.sin(a)
            row.append(m.vert(pts[i] + d * radii[i], d, _uv(rect, s / sides, i / (n - 1))))
        rows.append(row)
    for i in range(n - 1):
        for s in range(sides):
            m.quad(rows[i][s], rows[i][s + 1], rows[i + 1][s + 1], rows[i + 1][s])
    if cap_end and radii[-1] > 1e-4:
        c = m.vert(pts[-1] + tangent[-1] * radii[-1] * 0.5, tangent[-1], _uv(rect, 0.5, 1))
        for s in range(sides):
            a, b = rows[-1][s], rows[-1][s + 1]
            m.tri(c, a, b)
    return m


def panel(center, u, v, normal, rect=(0, 0, 1, 1), two_sided=False):
    """A flat rectangle spanning the full edge vectors u and v."""
    m = Mesh()
    c = np.asarray(center, float)
    u = np.asarray(u, float)
    v = np.asarray(v, float)
    for sign in ((1, -1) if two_sided else (1,)):
        nn = np.asarray(normal, float) * sign
        ids = []
        for du, dv in ((0, 0), (1, 0), (1, 1), (0, 1)):
            p = c + u * (du - 0.5) + v * (dv - 0.5)
            uu = du if sign > 0 else 1 - du
            ids.append(m.vert(p, nn, _uv(rect, uu, dv)))
        m.quad(*ids)
    return m


def ellipsoid(center, radii, sides=12, rings=8, rect=(0, 0, 1, 1)):
    prof = []
    for i in range(rings + 1):
        t = np.pi * i / rings
        prof.append((np.sin(t), -np.cos(t)))
    m = lathe(prof, sides, rect)
    return m.transformed(np.diag(radii), center)


def grid_surface(fn, nu, nv, rect=(0, 0, 1, 1), outward=None, up=None):
    """A surface from fn(u, v) -> point for u, v in 0..1, normals from the grid itself, turned
    to face away from the point `outward` (a closed shape) or along the direction `up`."""
    m = Mesh()
    P = np.array([[fn(i / nu, j / nv) for i in range(nu + 1)] for j in range(nv + 1)], float)
    du = np.gradient(P, axis=1)
    dv = np.gradient(P, axis=0)
    N = np.cross(du, dv)
    ref = (P - np.asarray(outward, float)) if outward is not None else np.broadcast_to(np.asarray(up if up is not None else (0, 1, 0), float), P.shape)
    N = np.where((np.sum(N * ref, axis=-1) < 0)[..., None], -N, N)
    # poles collapse a row of the grid to a point: take the direction from the reference there
    flat = np.linalg.norm(N, axis=-1) < 1e-9
    N[flat] = ref[flat]
    ids = [[m.vert(P[j, i], N[j, i], _uv(rect, i / nu, j / nv)) for i in range(nu + 1)] for j in range(nv + 1)]
    for j in range(nv):
        for i in range(nu):
            m.quad(ids[j][i], ids[j][i + 1], ids[j + 1][i + 1], ids[j + 1][i])
    return m
