"""Corridor: a long stone corridor with three gates that rise as the player comes near, then a
gap crossed on two platforms that wait for the player (a shuttle that carries the player itself,
and a lift that takes the player along as its child while aboard), and the way out to Epilogue. A fall into the gap
wakes the player at the last gate.

    python3 tools/levels/Corridor.py      # writes levels/Corridor.json
"""
from parts import (CAMERA, IGNORE_RAYCAST, write, clips, collider_block, comp, look, obj, point_light, renderer, shape,
                   solid, some, story, trigger)

W, H = 4.0, 4.0
STONE = (0.34, 0.33, 0.32, 1)
PLAYER_START = ([0, 0.02, 1.5], 0)
GATES = [12.0, 24.0, 36.0]
GAP = (40.0, 54.0)
# The shuttle and the lift turn back the moment they arrive, so each arrives wholly over lower
# ground: whoever is aboard steps off anywhere along it rather than in a moment's window.
ISLAND = (44.5, 48.0)
SHUTTLE = (41.0, 46.0)         # centres of its two ends: from the corridor's edge over the island
LIFT = (47.5, 55.0)            # from over the island to over the far floor
END = 66.0


# The long surfaces are drawn in pieces 6 m long (four tiles of their texture, so the pattern
# runs on across each cut): a lamp reaches the pieces within its range instead of the whole
# 69 m wall, so a piece is shaded for one or two lamps, not all six.
PIECE = 6.0


def pieces(name, z0, z1, make):
    cuts = [z0]
    while cuts[-1] + PIECE < z1 - 0.5:
        cuts.append(cuts[-1] + PIECE)
    cuts.append(z1)
    return obj(name, children=[make("Piece%d" % i, a, b) for i, (a, b) in enumerate(zip(cuts, cuts[1:]))])


def shell():
    stone_floor = lambda y: lambda name, a, b: solid(
        name, [0, y, (a + b) / 2], [W, 0.2, b - a], "StoneFloor", (0.28, 0.27, 0.26, 1), collider=False)
    slab = lambda x, y, sx, sy: lambda name, a, b: solid(
        name, [x, y, (a + b) / 2], [sx, sy, b - a], "Stone", STONE, collider=False)
    block = lambda name, y, z0, z1, **kw: collider_block(name, [0, y, (z0 + z1) / 2], [W, 0.2, z1 - z0], **kw)
    z0, z1 = -1.0, END + 2.0
    parts = [
        pieces("FloorA", -1, GAP[0], stone_floor(-0.1)),
        block("FloorABlock", -0.1, -1, GAP[0], tag="Stone"),
        # The island and the far floor sit a platform's thickness lower, so the platforms slide
        # over their edges and nobody has to jump a gap that opens as a platform turns back.
        pieces("FloorB", GAP[1], END, stone_floor(-0.4)),
        block("FloorBBlock", -0.4, GAP[1], END, tag="Stone"),
        solid("Island", [0, -0.4, sum(ISLAND) / 2], [W, 0.2, ISLAND[1] - ISLAND[0]], "StoneFloor",
              (0.28, 0.27, 0.26, 1), tag="Stone"),
        pieces("WallWest", z0, z1, slab(-W / 2 - 0.15, H / 2 - 3, 0.3, H + 6)),
        collider_block("WallWestBlock", [-W / 2 - 0.15, H / 2 - 3, (z0 + z1) / 2], [0.3, H + 6, z1 - z0]),
        pieces("WallEast", z0, z1, slab(W / 2 + 0.15, H / 2 - 3, 0.3, H + 6)),
        collider_block("WallEastBlock", [W / 2 + 0.15, H / 2 - 3, (z0 + z1) / 2], [0.3, H + 6, z1 - z0]),
        pieces("Ceiling", z0, z1, slab(0, H + 0.1, W + 0.6, 0.2)),
        collider_block("CeilingBlock", [0, H + 0.1, (z0 + z1) / 2], [W + 0.6, 0.2, z1 - z0]),
        solid("WallStart", [0, H / 2, -1.15], [W + 0.6, H, 0.3], "Stone", STONE),
        solid("GapFloor", [0, -6.1, (GAP[0] + GAP[1]) / 2], [W, 0.2, GAP[1] - GAP[0]], "Stone", (0.1, 0.1, 0.1, 1)),
        # Daylight at the far end.
        obj("Daylight", [0, H / 2, END + 0.05], None, [W, H, 0.1],
            [comp("MeshRenderer", _material={"colors": {"_Color": [1, 0.92, 0.85, 1], "_EmissionColor": [1, 0.9, 0.8, 1]}})]),
    ]
    lamps = [point_light("Lamp%d" % n, [W / 2 - 0.4, H - 0.6, z], [1, 0.75, 0.5, 1], 1.3, 9)
             for n, z in enumerate([4, 18, 30, 44, 58])]
    lamps.append(point_light("Dawn", [0, H - 1, END - 2], [1, 0.85, 0.75, 1], 2.0, 14))
    return [obj("Shell", children=parts)] + lamps


def gates():
    out = []
    gate_mesh = shape("Gate")
    for n, z in enumerate(GATES):
        name = "Gate%d" % (n + 1)
        looks = ([obj("Mesh", None, None, [W / 3, H / 3, 1], [renderer("Gate", "Gate", (0.3, 0.22, 0.16, 1))])]
                 if gate_mesh != "Box" else
                 [obj("Mesh", [0, H / 2, 0], None, [W, H, 0.25], [renderer(None, "Gate", (0.3, 0.22, 0.16, 1))])])
        gate = obj(name, [0, 0, z], None, None, some(
            comp("BoxCollider", _size=[W, H, 0.3], _center=[0, H / 2, 0]),
            comp("MoveAction", _transform=".", _points=[{"Position": [0, H - 0.2, z], "Duration": 2.5}]),
            comp("AudioSource", _volume=1.0),
            comp("PlaySoundAction", _startType="PlayShot", _clips=clips("effects/Gate")) if clips("effects/Gate") else None),
            children=looks)
        actions = ["%s:MoveAction" % name, "GateStory:PlayStoryAction"]
        if clips("effects/Gate"):
            actions.append("%s:PlaySoundAction" % name)
        out.append(gate)
        out.append(trigger("Near%d" % (n + 1), [0, 1.2, z - 3.5], [W, 2.4, 2.0],
                           [comp("TriggerActiveObject", _actions=actions)]))
    out.append(obj("GateStory", components=[story("CorridorGates")]))
    return out


def platforms():
    top = 0.0
    slab = lambda thick=0.3: comp("BoxCollider", _size=[2, thick, 2], _center=[0, thick / 2, 0])
    has_mesh = shape("Platform") != "Box"
    looks = lambda: [obj("Slab", None, None, None if has_mesh else [2, 0.3, 2],
                         [renderer("Platform", "Platform", (0.35, 0.33, 0.3, 1))])] if has_mesh else \
        [obj("Slab", [0, 0.15, 0], None, [2, 0.3, 2], [renderer(None, "Platform", (0.35, 0.33, 0.3, 1))])]
    # The shuttle waits at the corridor's edge until the player comes near, then shuttles to the
    # island and back for good; the character controller carries whoever stands on it.
    shuttle = obj("Shuttle", [0, top - 0.3, SHUTTLE[0]], None, None,
                  [slab(), dict(comp("MovingPlatform", speed=1.4, angularSpeed=0), enabled=False)],
                  children=[obj("From", [0, 0, 0]), obj("To", [0, 0, SHUTTLE[1] - SHUTTLE[0]])] + looks())
    # Over the shuttle itself: it sets off as the player steps on.
    start = trigger("ShuttleStart", [0, 1.2, GAP[0] + 0.3], [W, 2.4, 0.6], [
        comp("TriggerActiveObject", _actions=["ShuttleStart:EnableComponentAction"]),
        comp("EnableComponentAction", _components=["Shuttle:MovingPlatform"])])
    # The lift waits over the island; once the player is aboard it takes them along as its child
    # (its slab is a child, so the controller does not carry them a second time) to the far edge.
    lift = obj("Lift", [0, top - 0.3, LIFT[0]], None, None,
               [dict(comp("MovingPlatform", speed=1.4, angularSpeed=0), enabled=False)],
               children=[obj("From", [0, 0, 0]), obj("To", [0, 0, LIFT[1] - LIFT[0]]),
                         obj("Deck", None, None, None, [slab(0.2)]),
                         # Only the far half: someone on the island under the near half is not taken.
                         dict(obj("Aboard", [0, 1.0, 0.5], None, None, [
                             comp("BoxCollider", _isTrigger=True, _size=[1.9, 1.4, 1.0]), comp("AttachPlayer"),
                             comp("TriggerActiveObject", _actions=["Lift/Aboard:EnableComponentAction"]),
                             comp("EnableComponentAction", _components=["Lift:MovingPlatform"])]),
                              layer=IGNORE_RAYCAST)] + looks())
    fall = trigger("GapFall", [0, -4.5, (GAP[0] + GAP[1]) / 2], [W, 2.5, GAP[1] - GAP[0]],
                   [comp("RespawnTrigger", _respawn=[0, 0.05, GATES[-1] + 1.5])])
    way = trigger("WayOut", [0, 1.2, END - 3], [W, 2.4, 1.5], [comp("LoadLevelTrigger", _level="Epilogue")])
    return [shuttle, start, lift, fall, way]


def content():
    return shell() + gates() + platforms() + [
        obj("Arrival", components=[comp("PlayStoryBehaviour", _replyId="CorridorStart", _delay=1.5)])]


if __name__ == "__main__":
    write("Corridor", content(), *PLAYER_START, ambience=clips("ambience/Wind", "ambience/Drips", "ambience/Machinery"), reverb="BigHall")
