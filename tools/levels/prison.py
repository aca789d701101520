"""prison: the cell below the stairs. A rat shows the way to a note, the note to a loose brick,
the brick to a cache with a screwdriver, the screwdriver opens the lock of the barred door; the
corridor beyond wakes the rat swarm, which overruns the player and moves the game on to Hexagons.

    python3 tools/levels/prison.py        # writes levels/prison.json
"""
import random

from parts import (CAMERA, write, act, clips, comp, condition, look, obj, play_sound, point_light, renderer, shape,
                   solid, some, story, trigger, collider_block, vec)

STONE = (0.36, 0.34, 0.31, 1)
FLOOR = (0.3, 0.29, 0.27, 1)
IRON = (0.28, 0.2, 0.15, 1)
RATS_IN_SWARM = 170
PLAYER_START = ([0, 0.02, -1.2], 0)  # position, yaw: facing the bars

# The cell: x -2..2, z -2.5..2.5, 3 m high; the barred wall at z 2.5 with the door in its middle.
# The corridor beyond runs along +z to z 22, 2.5 m wide.


def cell():
    parts = [
        solid("Floor", [0, -0.1, 0], [4.6, 0.2, 5.6], "StoneFloor", FLOOR, tag="Stone"),
        solid("Ceiling", [0, 3.1, 0], [4.6, 0.2, 5.6], "Stone", STONE),
        solid("WallWest", [-2.15, 1.5, 0], [0.3, 3, 5.6], "Stone", STONE),
        solid("WallEast", [2.15, 1.5, 0], [0.3, 3, 5.6], "Stone", STONE),
        solid("WallSouth", [0, 1.5, -2.65], [4.6, 3, 0.3], "Stone", STONE),
        # The wall above the bars.
        solid("Lintel", [0, 2.7, 2.55], [4.6, 0.6, 0.2], "Stone", STONE),
        obj("Straw", [-1.1, 0.02, -1.6], [0, 20, 0], [1.6, 0.05, 1.2],
            [renderer(None, "Straw", (0.62, 0.52, 0.3, 1))]),
        collider_block("StrawFloor", [-1.1, 0.0, -1.6], [1.6, 0.04, 1.2], tag="Straw"),
        obj("Drain", [1.1, 0.005, -1.6], None, [0.5, 0.01, 0.5],
            [renderer(None, "RustedIron", (0.12, 0.1, 0.09, 1))]),
        obj("Bucket", [1.6, 0.2, 2.0], None, [0.3, 0.4, 0.3],
            [renderer(None, "Metal", (0.3, 0.3, 0.3, 1), "Box"), comp("BoxCollider")]),
    ]
    return obj("Cell", children=parts)


def bars():
    """The barred wall, its door on a hinge at x -0.45 and the lock on the door's free edge."""
    bars_mesh = shape("CellBars")
    segment = lambda name, x: obj(name, [x, 0, 2.5], None, [0.775, 1, 1] if bars_mesh != "Box" else None,
                                  some(comp("MeshRenderer", _mesh=bars_mesh, _material=look("RustedIron", IRON))
                                       if bars_mesh != "Box" else None),
                                  children=[] if bars_mesh != "Box" else [
                                      obj("Bar%d" % i, [(i - 3) * 0.22, 1.2, 0], None, [0.04, 2.4, 0.04],
                                          [comp("MeshRenderer", _material=look("RustedIron", IRON))])
                                      for i in range(7)])
    door_mesh = shape("CellDoor")
    door_look = ([comp("MeshRenderer", _mesh=door_mesh, _material=look("RustedIron", IRON))]
                 if door_mesh != "Box" else [])
    door_children = [
        obj("Leaf", [0.45, 1.05, 0], None, [0.9, 2.1, 0.06], [comp("BoxCollider")]),
    ]
    if door_mesh == "Box":
        door_children += [obj("Bar%d" % i, [0.08 + i * 0.15, 1.05, 0], None, [0.035, 2.1, 0.035],
                              [comp("MeshRenderer", _material=look("RustedIron", IRON))]) for i in range(6)]
        door_children += [obj("Rail%d" % i, [0.45, y, 0], None, [0.9, 0.05, 0.05],
                              [comp("MeshRenderer", _material=look("RustedIron", IRON))]) for i, y in
                          enumerate([0.1, 1.05, 2.05])]
    door = obj("CellDoor", [-0.45, 0, 2.5], components=door_look + some(
        comp("OpenDoorAction", _openAngle=-105, _openDuration=2.0, _collider="Bars/CellDoor/Leaf:BoxCollider"),
        comp("AudioSource", _volume=0.9),
        play_sound(["effects/Bars"], source="Bars/CellDoor:AudioSource")), children=door_children)
    return obj("Bars", children=[
        segment("Left", -1.225), segment("Right", 1.225),
        collider_block("LeftBlock", [-1.225, 1.2, 2.5], [1.55, 2.4, 0.1]),
        collider_block("RightBlock", [1.225, 1.2, 2.5], [1.55, 2.4, 0.1]),
        door,
    ])


def rat_and_note():
    """The rat runs out of a hole by the barred wall, along the west wall, waits where the note
    lies, and slips into the south wall; then it comes round again."""
    path = obj("RatPath", components=[comp("Spline", _fragments=16)], children=[
        obj("Hole", [-1.86, 0.03, 2.6]), obj("Hide", [-1.86, 0.03, -2.75])])
    squeak = play_sound(["effects/RatSqueak1", "effects/RatSqueak2", "effects/RatSqueak3"],
                        pitch=(0.9, 1.25), source="Rat:AudioSource") or comp(
        "PlaySoundAction", _startType="PlayShot", _pitch={"_min": 1.0, "_max": 1.3},
        _clips=["menu/RatSqueak.wav"], _audioSource="Rat:AudioSource")
    rat_mesh = shape("Rat")
    rat = obj("Rat", [-1.86, 0.03, 2.6], components=some(
        comp("BoxCollider", _size=[0.4, 0.3, 0.5], _center=[0, 0.1, 0]),
        comp("InfoObject", _elementType="PrisonRat",
             _notifyTextEng="A rat. It is not afraid of me", _notifyTextRu="Крыса. Меня она не боится",
             _actions=[act("Viewed", "Rat:PlayStoryAction")]),
        story("PrisonTouchRat"),
        comp("AudioSource", _volume=0.7),
        squeak,
        comp("SingleRat", _transform=".", _renderer="Rat/Body:MeshRenderer",
             _runMaterial=look("Rat", (0.3, 0.25, 0.22, 1)),
             _stopMaterial=look("Rat", (0.36, 0.3, 0.27, 1)),
             _spine="RatPath", _wayStops=[{"Distance": 3.9, "StopTime": 5.0}],
             _playNormalSound="Rat:PlaySoundAction" if squeak else None,
             _playSoundEverySeconds={"_min": 1.2, "_max": 3.5}, _speed=1.3)),
        # The path turns the rat's nose a quarter down; the body turns it back (+z is its front).
        children=[obj("Body", None, [90, 0, 0], [1, 1, 1] if rat_mesh != "Box" else [0.12, 0.25, 0.1],
                      [renderer("Rat", "Rat", (0.3, 0.25, 0.22, 1)), comp("RatRandomizeOffset")])])
    if rat["components"][-1]["fields"]["_playNormalSound"] is None:
        del rat["components"][-1]["fields"]["_playNormalSound"]
    note_mesh = "Box"
    note = obj("RatNote", [-1.7, 0.012, -1.3], [0, 25, 0], None, [
        comp("BoxCollider", _size=[0.5, 0.25, 0.5]),
        comp("InfoObject", _elementType="PrisonRatNote",
             _notifyTextEng="\"Third brick from the floor, by the bucket. It moves.\"",
             _notifyTextRu="«Третий кирпич от пола, у ведра. Он шатается.»")],
        children=[obj("Paper", None, None, [0.2, 0.005, 0.26],
                      [renderer(None, "NotePrison", (0.85, 0.82, 0.72, 1), note_mesh)])])
    return [path, rat, note]


def brick_cache_lock():
    """The loose brick in the east wall by the bucket: needs the note; pulled out, it shows the
    cache, and in it the screwdriver. The lock on the door needs the screwdriver."""
    brick = obj("LooseBrick", [1.99, 0.36, 1.6], None, None, some(
        comp("BoxCollider", _size=[0.14, 0.12, 0.3]),
        comp("InteractiveObject", _elementType="PrisonBrick",
             _conditions=[condition("Found", ["PrisonRatNote"],
                                    "Just a wall. Cold, damp stone", "Просто стена. Холодный сырой камень")],
             _notifyTextEng="The brick slides out", _notifyTextRu="Кирпич поддался",
             _notifyDisabledTextEng="There is a hole where the brick was",
             _notifyDisabledTextRu="На месте кирпича дыра",
             _actions=some(act("Activated", "LooseBrick:PlayStoryAction"),
                           act("Activated", "LooseBrick:MoveAction"),
                           act("Activated", "LooseBrick:SetActiveGameObjectAction"),
                           act("Activated", "LooseBrick:PlaySoundAction") if clips("effects/BrickScrape") else None)),
        story("PrisonFoundBrick"),
        comp("MoveAction", _transform=".", _points=[{"Position": [1.72, 0.36, 1.6], "Duration": 0.8},
                                    {"Position": [1.6, 0.02, 1.25], "Duration": 0.3}]),
        comp("SetActiveGameObjectAction", _gameObjects=["Cache"], _active=True),
        comp("AudioSource", _volume=0.8),
        play_sound(["effects/BrickScrape"], source="LooseBrick:AudioSource")),
        children=[obj("Stone", [0.03, -0.05, 0], [0, 90, 0], None if shape("Brick") != "Box" else [0.25, 0.1, 0.12],
                      [renderer("Brick", "Brick", (0.45, 0.3, 0.24, 1))])])
    cache = obj("Cache", [1.99, 0.36, 1.6], active=False, components=[
        comp("BoxCollider", _size=[0.1, 0.12, 0.28], _center=[0.05, 0, 0]),
        comp("InfoObject", _elementType="None",
             _notifyTextEng="A hollow in the wall. Something glints inside",
             _notifyTextRu="В стене тайник. Внутри что-то блестит",
             _actions=[act("Viewed", "Cache:PlayStoryAction"),
                       act("Viewed", "Cache:SetActiveGameObjectAction")]),
        story("PrisonFoundCache"),
        comp("SetActiveGameObjectAction", _gameObjects=["Screwdriver"], _active=True)],
        children=[obj("Hollow", [0.06, 0, 0], None, [0.04, 0.12, 0.28],
                      [comp("MeshRenderer", _material={"colors": {"_Color": [0.03, 0.03, 0.03, 1]}})])])
    screwdriver = obj("Screwdriver", [1.8, 0.34, 1.6], [0, 80, 90], None, some(
        comp("BoxCollider", _size=[0.3, 0.3, 0.3]),
        comp("CollectableObject", _elementType="PrisonScrewdriver",
             _notifyTextEng="You take an old screwdriver", _notifyTextRu="Вы взяли старую отвёртку")),
        active=False,
        children=[obj("Tool", None, None, None if shape("Screwdriver") != "Box" else [0.03, 0.2, 0.03],
                      [renderer("Screwdriver", "Metal", (0.6, 0.55, 0.5, 1))])])
    lock = obj("Lock", [0.37, 1.05, 2.47], None, None, some(
        comp("BoxCollider", _size=[0.22, 0.3, 0.2]),
        comp("InteractiveObject", _elementType="None",
             _conditions=[condition("Collected", ["PrisonScrewdriver"],
                                    "The lock holds. I need a tool", "Замок не поддаётся. Нужен инструмент")],
             _notifyTextEng="The lock gives way", _notifyTextRu="Замок поддался",
             _notifyDisabledTextEng="The lock is open", _notifyDisabledTextRu="Замок открыт",
             _actions=some(act("Viewed", "Lock:PlayStoryAction"),
                           act("Activated", "Bars/CellDoor:OpenDoorAction"),
                           act("Activated", "Lock:PlaySoundAction") if clips("effects/LockOpen") else None,
                           act("Activated", "Bars/CellDoor:PlaySoundAction") if clips("effects/Bars") else None)),
        story("PrisonLock"),
        comp("AudioSource", _volume=0.9),
        play_sound(["effects/LockOpen"], source="Lock:AudioSource")),
        children=[obj("Body", None, None, None if shape("Padlock") != "Box" else [0.1, 0.12, 0.05],
                      [renderer("Padlock", "Metal", (0.35, 0.3, 0.25, 1))])])
    return [brick, cache, screwdriver, lock]


# Where the corridor's long surfaces are cut into pieces: a light reaches the pieces its range
# touches, not the whole 20 m wall. The two lamps' ranges meet at the cut at z 10.45 without
# overlapping and the cell's glow stops at the bars, so every piece is shaded for one lamp.
CORRIDOR_CUTS = [2.5, 6.5, 10.45, 14.5, 18.5, 22.5]


def pieces(name, z0, z1, make):
    """One surface from z0 to z1 drawn in pieces cut at CORRIDOR_CUTS, with one collider whole
    (a seam in the floor's collider could catch the player's capsule)."""
    cuts = [z0] + [c for c in CORRIDOR_CUTS if z0 + 0.5 < c < z1 - 0.5] + [z1]
    return [make("%s%d" % (name, i), a, b) for i, (a, b) in enumerate(zip(cuts, cuts[1:]))]


def corridor():
    """The corridor beyond the bars, with a drain pit by its east wall and the lamp."""
    w = 2.5
    floor = lambda name, z0, z1, x0=-w / 2, x1=w / 2, collider=True: solid(
        name, [(x0 + x1) / 2, -0.1, (z0 + z1) / 2], [x1 - x0, 0.2, z1 - z0], "StoneFloor", FLOOR, tag="Stone",
        collider=collider)
    wall = lambda x, y, sx, sy: lambda name, z0, z1: solid(
        name, [x, y, (z0 + z1) / 2], [sx, sy, z1 - z0], "Stone", STONE, collider=False)
    pit_z = (6.0, 7.2)
    parts = [
        floor("FloorNear", 2.5, pit_z[0]),
        floor("FloorBeside", pit_z[0], pit_z[1], -w / 2, 0.25),
        obj("FloorFar", children=pieces("Piece", pit_z[1], 22.5,
                                        lambda n, a, b: floor(n, a, b, collider=False))),
        collider_block("FloorFarBlock", [0, -0.1, (pit_z[1] + 22.5) / 2], [w, 0.2, 22.5 - pit_z[1]], tag="Stone"),
        solid("PitBottom", [0.75, -4.1, sum(pit_z) / 2], [1.0, 0.2, pit_z[1] - pit_z[0]], "Stone", STONE),
        obj("WallWest", children=pieces("Piece", 2.5, 22.5, wall(-w / 2 - 0.15, 1.4, 0.3, 2.8))),
        collider_block("WallWestBlock", [-w / 2 - 0.15, 1.4, 12.5], [0.3, 2.8, 20]),
        obj("WallEast", children=pieces("Piece", 2.5, 22.5, wall(w / 2 + 0.15, 1.4, 0.3, 2.8))),
        collider_block("WallEastBlock", [w / 2 + 0.15, 1.4, 12.5], [0.3, 2.8, 20]),
        solid("WallEnd", [0, 1.4, 22.65], [w + 0.6, 2.8, 0.3], "Stone", STONE),
        obj("Ceiling", children=pieces("Piece", 2.5, 22.5, wall(0, 2.9, w + 0.6, 0.2))),
        collider_block("CeilingBlock", [0, 2.9, 12.5], [w + 0.6, 0.2, 20]),
        # The pit's shaft walls, so a fall stays in the shaft.
        solid("PitWallNorth", [0.75, -2, pit_z[0] - 0.1], [1.0, 4, 0.2], "Stone", STONE),
        solid("PitWallSouth", [0.75, -2, pit_z[1] + 0.1], [1.0, 4, 0.2], "Stone", STONE),
        solid("PitWallWest", [0.15, -2, sum(pit_z) / 2], [0.2, 4, pit_z[1] - pit_z[0]], "Stone", STONE),
        trigger("PitRespawn", [0.75, -3.0, sum(pit_z) / 2], [1.0, 1.6, pit_z[1] - pit_z[0]],
                [comp("RespawnTrigger", _respawn=[0, 0.05, 4.2])]),
    ]
    lamp = point_light("Lamp", [0.9, 2.35, 3.4], [1, 0.78, 0.5, 1], 2.4, 7, children=[
        obj("Bulb", None, None, [0.12, 0.12, 0.12],
            [comp("MeshRenderer", _mesh="Sphere",
                  _material={"colors": {"_Color": [1, 0.9, 0.7, 1], "_EmissionColor": [1, 0.8, 0.5, 1]}})])])
    far_lamp = point_light("FarLamp", [-0.8, 2.35, 17.5], [1, 0.7, 0.45, 1], 1.6, 7)
    cell_glow = point_light("CellGlow", [0.5, 2.4, -0.5], [0.6, 0.65, 0.8, 1], 0.3, 3.3)
    return [obj("Corridor", children=parts), lamp, far_lamp, cell_glow]


def swarm():
    """A volume a few steps past the pit wakes the swarm: five paths (three from the dark end,
    two from behind, the second wave), 170 rats sharing one material."""
    def path(name, points, clockwise):
        return obj(name, components=[comp("Spline", _fragments=20, _endTarget="Player",
                                          _targetOffset=[0, 0.02, 0], clockwise=clockwise)],
                   children=[obj("P%d" % i, p) for i, p in enumerate(points)])
    paths = obj("RatPaths", children=[
        path("FarLeft", [[-1.0, 0.03, 22.2], [-1.1, 0.03, 16]], 1),
        path("FarMiddle", [[0.0, 0.03, 22.2], [0.4, 0.03, 17]], -1),
        path("FarRight", [[1.0, 0.03, 22.2], [1.1, 0.03, 15]], 1),
        path("FromPit", [[0.75, -2.5, 6.6], [0.75, 0.05, 6.6], [0.3, 0.03, 8]], -1),
        path("FromCell", [[1.1, 0.03, -1.6], [0.2, 0.03, 1.8], [0.0, 0.03, 4.5]], 1),
    ])
    rng = random.Random(16)
    rat_mesh = shape("Rat")
    body_scale = [1, 1, 1] if rat_mesh != "Box" else [0.12, 0.25, 0.1]
    fur = look("Rat", (0.26, 0.22, 0.2, 1))  # the fur, with the tail and body wave
    rats = []
    for i in range(RATS_IN_SWARM):
        s = round(rng.uniform(0.85, 1.25), 2)
        rats.append(obj("R%d" % i, [0, -20, 0], None, [s, s, s], active=False, children=[
            obj("Body", None, [90, 0, 0], body_scale,
                [comp("MeshRenderer", **({"_mesh": rat_mesh} if rat_mesh != "Box" else {}), _material=fur),
                 comp("RatRandomizeOffset")])]))
    hum = clips("effects/RatSwarm")
    spawner = obj("Swarm", active=False, components=some(
        comp("AudioSource", _clip=hum[0], _loop=True, _playOnAwake=True, _volume=0.9) if hum else None,
        comp("RatSpawner", _splines=["RatPaths/FarLeft", "RatPaths/FarMiddle", "RatPaths/FarRight"],
             _delaySplines=["RatPaths/FromPit", "RatPaths/FromCell"], _delayToSecondWaveTime=3.5,
             _rats=["Rats/R%d" % i for i in range(RATS_IN_SWARM)], _speed=4.5, _ratsPerSecond=40,
             _delay=1.0, _minRadius=0.35, _maxRadius=1.3, _minHeight=0.02, _maxHeight=1.5,
             _circularSpeed=2.4, _verticalSpeed=2.2, _target="Player")))
    wake = trigger("SwarmWake", [0, 1.2, 10.5], [2.5, 2.4, 1.5], [
        comp("TriggerActiveObject", _actions=["SwarmWake:SetActiveGameObjectAction"]),
        comp("SetActiveGameObjectAction", _gameObjects=["Swarm"], _active=True)])
    return [paths, obj("Rats", children=rats), spawner, wake]


def content():
    return ([cell(), bars()] + rat_and_note() + brick_cache_lock() + corridor() + swarm() +
            [obj("Arrival", components=[comp("PlayStoryBehaviour", _replyId="PrisonStart", _delay=1.5)])])


if __name__ == "__main__":
    write("prison", content(), *PLAYER_START, ambience=clips("ambience/CellTone", "ambience/Drips"), reverb="StoneCell")
