"""Hexagons: the hall of 30 x 30 breathing columns under a giant head. Five runes stand on
columns; when all five burn, a row of tall columns beyond the field's far tip sinks into a bridge
to the way out, Corridor. Falling off the columns respawns; lasers sweep, fans turn, and the tilt
panel (T) turns the hall and gravity with it.

    python3 tools/levels/Hexagons.py &&
        build/default/tools/duskroom-hexfield levels/Hexagons.json --inner-mesh meshes/HexColumnTop.obj

The second command is the field's authoring command: it writes the 900 columns into the file,
those off the border with only the columns' top quarter (the rest stands hidden among the others).
"""
from parts import (CAMERA, write, act, clips, comp, condition, look, obj, point_light, shape, solid, some, tiled,
                   story, trigger, vec)

SIZE = 1.0
TOP = 1.5                      # the columns' walking height (3 m tall, centred on y 0)
PLAYER_START = ([13.0, TOP + 0.02, 0.0], 90)
RUNES = [(10, 14), (18, 8), (15, 22), (24, 16), (24, 27)]
BRIDGE = [(30, 29), (30, 30), (31, 30), (31, 31), (32, 31), (32, 32)]
BRIDGE_RAISE = 2.0             # how far the bridge stands above the field until it sinks
COLUMN = "meshes/HexColumn.obj"  # 1 across the corners and 1 high, like the box
HAZE = [0.07, 0.09, 0.13, 1]  # the fog's colour and the background's


def lattice(i, j):
    """The lattice point (i, j) as the field lays it out."""
    width, vert = 2 * SIZE * 0.8660254, 2 * SIZE * 3 * 0.25
    return [width * (i + j) * 0.75, vert * (i - j) * 0.5]


def field():
    # The column template: one renderer (the impact wave drives it) and a box inside the hexagon
    # to stand on, both 3 m tall. The column mesh has no bottom, which nobody sees. Only the
    # authoring command reads it.
    template = obj("ColumnTemplate", None, None, [1.7, 3, 1.7], [
        comp("MeshRenderer", _mesh=COLUMN, _material="materials/HexHall.json"),
        comp("BoxCollider", _size=[0.76, 1, 0.76])], active=False)
    cubes = obj("Field", components=[comp("RandomizeCubes", _prefab="ColumnTemplate", size=SIZE)])
    wave = obj("Wave", components=[
        comp("Impact", _hexagons="Hall/Field", minRange=9, maxRange=60),
        comp("SkyboxFollow", _target="Player", _transform=".", _offset=[0, TOP, 0])])
    return template, cubes, wave


def bridge():
    cols = []
    for n, (i, j) in enumerate(BRIDGE):
        x, z = lattice(i, j)
        # 6 m tall: long enough to look like the field's columns from the landing, short enough
        # to stay clear of the fall's trigger below, even sunk (a static overlap there is still
        # tested against every frame).
        cols.append(obj("B%d" % n, [x, TOP - 3 + BRIDGE_RAISE, z], None, [1.7, 6, 1.7], [
            comp("MeshRenderer", _mesh=COLUMN, _material="materials/HexHall.json"),
            comp("BoxCollider", _size=[0.76, 1, 0.76]), comp("HexPosition")]))
    sink = [{"Position": [0, -BRIDGE_RAISE, 0], "Duration": 4.0}]
    return obj("Bridge", components=some(
        comp("MoveAction", _transform=".", _points=sink),
        comp("AudioSource", _volume=1.0),
        comp("PlaySoundAction", _startType="PlayShot", _clips=clips("effects/Gate"),
             _pitch={"_min": 0.6, "_max": 0.6}) if clips("effects/Gate") else None), children=cols)


def glyph(mat, n, fallback, emission=None):
    """A renderer of the rune's stone in material `mat` showing glyph n (0..4) of its texture
    strip, or of the box in a plain colour until the material exists."""
    m = tiled(mat, fallback, (1, 1, 1))
    if "textures" in m:
        m["colors"]["_MainTex_ST"] = [0.2, 1, 0.2 * n, 0]
    elif emission:
        m["colors"]["_EmissionColor"] = list(emission)
    fields = {"_material": m}
    if shape("Rune") != "Box":
        fields["_mesh"] = shape("Rune")
    return comp("MeshRenderer", **fields)


def runes():
    out = []
    for n, (i, j) in enumerate(RUNES, start=1):
        x, z = lattice(i, j)
        name = "Rune%d" % n
        # HexPosition turns the rune to 30 + 60 k degrees for lattice point k; its stone is turned
        # back so that its carved face (the mesh's +z) looks down the hall towards the arrival (-x).
        snapped = 60 * ((i * 100 + j) % 6) + 30
        box = shape("Rune") == "Box"
        stone = lambda part, look_, active=True, children=None: obj(
            part, [0, 0.4 if box else 0, 0], [0, -90 - snapped, 0], [0.5, 0.8, 0.12] if box else None,
            [look_], active=active,
            children=[point_light("Glow", [0, 0.5, 0.6], [0.4, 0.7, 1, 1], 1.4, 6)] if active is False else children)
        out.append(obj(name, [x, TOP, z], None, None, some(
            comp("HexPosition"),
            comp("BoxCollider", _size=[0.6, 0.9, 0.3], _center=[0, 0.45, 0]),
            comp("InteractiveObject", _elementType="HexRune%d" % n,
                 _notifyTextEng="The rune lights up", _notifyTextRu="Руна загорелась",
                 _notifyDisabledTextEng="The rune is burning", _notifyDisabledTextRu="Руна горит",
                 _actions=some(act("Activated", "Hall/%s:SetActiveGameObjectAction[0]" % name),
                               act("Activated", "Hall/%s:SetActiveGameObjectAction[1]" % name),
                               act("Activated", "RuneStory:PlayStoryAction"),
                               act("Activated", "Hall/%s:PlaySoundAction" % name) if clips("effects/Rune") else None)),
            comp("SetActiveGameObjectAction", _gameObjects=["Hall/%s/Dark" % name], _active=False),
            comp("SetActiveGameObjectAction", _gameObjects=["Hall/%s/Lit" % name], _active=True),
            comp("AudioSource", _volume=0.9),
            comp("PlaySoundAction", _startType="PlayShot", _clips=clips("effects/Rune")) if clips("effects/Rune") else None),
            # The first rune's stone carries a small pale light, so that the arrival sees where to go.
            children=[stone("Dark", glyph("Rune", n - 1, (0.3, 0.3, 0.32, 1)),
                            children=[point_light("Beacon", [0, 1.4, 0.9], [0.75, 0.85, 1, 1], 2.5, 7)] if n == 1 else None),
                      stone("Lit", glyph("RuneLit", n - 1, (0.5, 0.7, 1, 1), emission=(0.3, 0.6, 1, 1)),
                            active=False)]))
    return out


def exit_and_falls():
    tip_x = lattice(32, 32)[0]
    landing = solid("Landing", [tip_x + 4.0, TOP - 0.5, 0], [6, 1, 6], "Stone", (0.3, 0.3, 0.33, 1), tag="Stone")
    door = trigger("WayOut", [tip_x + 5.5, TOP + 1.2, 0], [1.5, 2.4, 4], [comp("LoadLevelTrigger", _level="Corridor")])
    arch = obj("Arch", [tip_x + 6.4, TOP, 0], None, None, [],
               children=[solid("Left", [0, 1.6, -1.6], [0.5, 3.2, 0.5], "Stone", (0.3, 0.3, 0.33, 1)),
                         solid("Right", [0, 1.6, 1.6], [0.5, 3.2, 0.5], "Stone", (0.3, 0.3, 0.33, 1)),
                         solid("Top", [0, 3.4, 0], [0.5, 0.4, 3.7], "Stone", (0.3, 0.3, 0.33, 1)),
                         obj("Light", [0, 1.4, 0], None, [0.05, 2.8, 3.0],
                             [comp("MeshRenderer", _material={"colors": {"_Color": [0.9, 0.95, 1, 1],
                                                                         "_EmissionColor": [0.8, 0.9, 1, 1]}})])])
    far = lattice(29, 29)[0]
    falls = trigger("Falls", [far / 2 + 6, -9, 0], [far + 40, 4, 70],
                    [comp("RespawnTrigger", _respawn=PLAYER_START[0], _bigHead="Head:BigHead")])
    return [landing, door, arch, falls]


def head():
    """The head hangs high over the far half of the hall and turns to follow the player; its
    face changes between three pictures. It keeps inside the camera's far plane, pale above
    the haze."""
    frames = ["textures/HeadFrame%d.png" % i for i in range(3)]
    return obj("Head", components=[
        comp("SpriteRenderer", _sprite=frames[0]),
        comp("BigHead", _transform=".", _target="Player", Angle=[0, 0, 0], _offset=[24, 8, 3],
             _spriteRenderer=".:SpriteRenderer", _frames=frames, _times=[4.0, 0.25, 2.5, 0.2])],
        scale=[11, 11, 11])


def lasers_and_fans():
    out = []
    for n, (x, z, speed) in enumerate([(20, -16, 14), (40, 17, -11), (58, -14, 9)]):
        out.append(obj("Emitter%d" % n, [x, 4.5, z], None, None,
                       [comp("MeshRenderer", _mesh={"kind": "Cylinder", "sides": 8},
                             _material={"colors": {"_Color": [0.2, 0.2, 0.22, 1], "_EmissionColor": [0.6, 0.05, 0.05, 1]}}),
                        comp("Rotator", Rotation=[0, speed, 0])],
                       children=[obj("Beam", components=[comp("LookAtLaser", _transform=".", _source="Emitter%d" % n)],
                                     children=[obj("Ray", [18, 0, 0], None, [36, 0.04, 0.04],
                                                   [comp("MeshRenderer", _material={"colors": {
                                                       "_Color": [1, 0.1, 0.08, 1], "_EmissionColor": [1, 0.1, 0.05, 1]}})])])]))
    for n, (x, z) in enumerate([(28, 0), (52, 0)]):
        blades = [obj("Blade%d" % b, [0, 0, 0], [0, b * 90, 0], None, [], children=[
            obj("Vane", [2.2, 0, 0], [8, 0, 0], [4.4, 0.08, 0.7],
                [comp("MeshRenderer", _material=look("Metal", (0.25, 0.25, 0.27, 1)))])]) for b in range(4)]
        out.append(obj("Fan%d" % n, [x, 14, z], None, None, [comp("Fan")], children=blades))
    return out


def tilt_panel():
    def axis(name, y):
        return [obj(name + "Slider", components=[
                    comp("ScreenElement", _anchor=[0.5, 0.5], _position=[40, y], _size=[420, 44]),
                    comp("Slider", _minValue=-30, _maxValue=30, _value=0)]),
                obj(name + "Text", components=[
                    comp("ScreenElement", _anchor=[0.5, 0.5], _position=[-260, y], _size=[140, 44], _receivesPointer=False),
                    comp("TextLabel", _fontSize=30, _color=[0.8, 0.85, 0.95, 1], _wrap=False)])]
    return obj("TiltPanel", children=axis("X", -70) + axis("Y", 0) + axis("Z", 70))


def content():
    template, cubes, wave = field()
    hall = obj("Hall", components=[
        comp("LevelRotator", menuPanel="TiltPanel", xRotText="TiltPanel/XText", yRotText="TiltPanel/YText",
             zRotText="TiltPanel/ZText", xRotSlider="TiltPanel/XSlider", yRotSlider="TiltPanel/YSlider",
             zRotSlider="TiltPanel/ZSlider", showHideMenuKey="T")],
        children=[cubes, bridge()] + runes() + exit_and_falls()[:3])
    way = obj("Way", components=[
        comp("AutoObject", _conditions=[condition("Activated", ["HexRune%d" % n for n in range(1, 6)])],
             _onActivate=["Way:PlayStoryAction", "Hall/Bridge:MoveAction"] +
             (["Hall/Bridge:PlaySoundAction"] if clips("effects/Gate") else [])),
        story("HexAllRunes")])
    # Cold light in pools of changing hue down the hall, so that its depth reads in colour too.
    lights = [point_light("Cold%d" % n, [x, 7, z], colour, 2.2, 18)
              for n, (x, z, colour) in enumerate([(15, 0, [0.6, 0.7, 0.95, 1]), (35, 6, [0.5, 0.85, 0.85, 1]),
                                                  (52, -4, [0.75, 0.6, 0.95, 1]), (70, 2, [0.6, 0.7, 0.95, 1])])]
    # The way out shines back over the bridge.
    lights.append(point_light("ExitLight", [lattice(32, 32)[0] + 3, 4, 0], [0.9, 0.95, 1, 1], 1.8, 15))
    # The hall fades into a cold haze of the background's colour; what lies past the camera's far
    # plane is lost in it, so it is not drawn. No final pass: nothing here needs it.
    look_ = obj("Look", components=[comp("RenderSettings", _ambientColor=[0.07, 0.08, 0.11, 1], _fogColor=HAZE,
                                         _fogStart=5.0, _fogDensity=0.095, _antiAliasing=False)])
    return ([template, hall, wave, way, look_, obj("RuneStory", components=[story("HexFirstRune")]),
             exit_and_falls()[3], head(), tilt_panel()] + lasers_and_fans() + lights +
            [obj("Arrival", components=[comp("PlayStoryBehaviour", _replyId="HexStart", _delay=2.0)])])


if __name__ == "__main__":
    write("Hexagons", content(), *PLAYER_START, ambience=clips("ambience/HallDrone", "ambience/LaserHum"), reverb="BigHall",
          camera_far=28.0, background=HAZE[:3], pitch=5.0)
