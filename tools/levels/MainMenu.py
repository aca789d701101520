"""Cuts the menu study's floor and back wall in levels/MainMenu.json into pieces where the lights'
reach ends, and writes them back in place; the rest of the file is written by hand.

A light is paid for on every pixel of a renderer its range reaches, and the backend hands each
renderer only the lights whose range meets its box. Whole, the floor and the back wall took both
lights on every pixel; in pieces cut at the edge of each light's reach, most pixels take one.
The cuts follow the lights as the file has them: run this again after moving a light or changing
its range.
"""

import copy
import itertools
import json
import math
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LEVEL = os.path.join(ROOT, "levels", "MainMenu.json")

# name: position, size, texture, normal mapped, the box's axes along the seen face's u and v,
# the axes to cut. The floor goes without its planks' relief: from the menu's camera, high and
# looking down across the room, it changed no pixel by more than 7 of 255 and cost about 3 ms a
# frame on a software rasteriser.
SURFACES = {
    "Floor": ((0, -0.05, 0), (12, 0.1, 8), "FloorPlanks", False, (0, 2), (0, 2)),
    "BackWall": ((0, 1.6, 4.05), (12, 3.2, 0.1), "WallpaperStained", True, (0, 1), (0,)),
}
HAIR = 0.0005  # neighbours overlap by it: edges met end to end leave pixels neither covers
MARGIN = 0.03  # metres


def lights(level):
    found = []
    for o in level["objects"]:
        for c in o.get("components", []):
            if c["type"] == "Light":
                found.append((o["name"], o["position"], c["fields"]["_range"]))
    return found


def reaches(lo, hi, light):
    """The backend's test: the box's nearest point is within the light's range."""
    _, p, r = light
    gap = [max(lo[i] - p[i], 0.0, p[i] - hi[i]) for i in range(3)]
    return sum(g * g for g in gap) <= r * r


def cuts(position, size, axes, found):
    """Fractions along each cut axis where a light's reach meets the box's seen face."""
    lo = [position[i] - size[i] / 2 for i in range(3)]
    hi = [position[i] + size[i] / 2 for i in range(3)]
    out = {}
    for axis in axes:
        fractions = set()
        for _, p, r in found:
            # The reach's extent along `axis` over the box's other axes' nearest points.
            gap = [max(lo[i] - p[i], 0.0, p[i] - hi[i]) for i in range(3) if i != axis]
            left = r * r - sum(g * g for g in gap)
            if left <= 0:
                continue
            # A little beyond the edge, so that the unlit neighbour's hair of overlap is too.
            for edge in (p[axis] - math.sqrt(left) - MARGIN, p[axis] + math.sqrt(left) + MARGIN):
                f = (edge - lo[axis]) / size[axis]
                if 0.02 < f < 0.98:
                    fractions.add(round(f, 4))
        out[axis] = sorted(fractions)
    return out


def surface(name, position, size, texture, relief, uv_axes, cut_axes, found):
    bounds = cuts(position, size, cut_axes, found)
    bounds = [[0.0] + bounds.get(a, []) + [1.0] for a in range(3)]
    u, v = uv_axes
    tile = (size[u], size[v])  # a texture repeat a metre
    material = {"shader": "Lit", "colors": {"_Color": [1, 1, 1, 1]},
                "textures": {"_MainTex": "textures/%s.jpg" % texture}}
    if relief:
        material["textures"]["_BumpMap"] = "textures/%s_n.png" % texture
    pieces = []
    for i, j, k in itertools.product(*(range(len(b) - 1) for b in bounds)):
        lo = [max(0.0, b[n] - HAIR) for b, n in zip(bounds, (i, j, k))]
        hi = [min(1.0, b[n + 1] + HAIR) for b, n in zip(bounds, (i, j, k))]
        part = copy.deepcopy(material)
        part["colors"]["_MainTex_ST"] = [round(x, 4) for x in (
            tile[0] * (hi[u] - lo[u]), tile[1] * (hi[v] - lo[v]), tile[0] * lo[u], tile[1] * lo[v])]
        world_lo = [position[a] + (lo[a] - 0.5) * size[a] for a in range(3)]
        world_hi = [position[a] + (hi[a] - 0.5) * size[a] for a in range(3)]
        lit = [l[0] for l in found if reaches(world_lo, world_hi, l)]
        pieces.append(({"name": "Piece%d" % (len(pieces) + 1),
                        "position": [round((a + b) / 2 - 0.5, 4) for a, b in zip(lo, hi)],
                        "scale": [round(b - a, 4) for a, b in zip(lo, hi)],
                        "components": [{"type": "MeshRenderer",
                                        "fields": {"_mesh": "Box", "_material": part}}]},
                       lit))
    head = {"name": name, "position": list(position), "scale": list(size)}
    lines = ["    " + json.dumps(head, ensure_ascii=False)[:-1] + ', "children": [']
    for n, (piece, lit) in enumerate(pieces):
        comma = "," if n + 1 < len(pieces) else ""
        lines.append("      " + json.dumps(piece, ensure_ascii=False) + comma)
        print("%s/%s: %s" % (name, piece["name"], ", ".join(lit) or "no light"))
    lines.append("    ]},")
    return lines


def main():
    with open(LEVEL, encoding="utf-8") as f:
        text = f.read()
    found = lights(json.loads(text))
    lines = text.split("\n")
    for name, spec in SURFACES.items():
        start = next(i for i, line in enumerate(lines)
                     if re.match(r'\s*\{"name": "%s"' % name, line))
        end = start
        if lines[start].endswith('"children": ['):
            while lines[end].strip() != "]},":
                end += 1
        lines[start:end + 1] = surface(name, *spec, found)
    with open(LEVEL, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
