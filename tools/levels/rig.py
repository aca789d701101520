"""The shared level-authoring rig: builds level files (levels/<Name>.json) from Python.

A level script imports this module, builds its objects with `Obj` and `Comp`, calls
`add_playable` once for everything a playable level carries, and ends with `Level.write()`:

    import rig
    level = rig.Level("prison")
    room = level.add(rig.Obj("Cell"))
    room.add(rig.box("Floor", (0, -0.05, 0), (4, 0.1, 5), rig.material("StoneFloor", (0.3, 0.3, 0.3)),
                     tag="Stone"))
    rig.add_playable(level, spawn=(0, 0.02, -1.5), yaw=0)
    level.write()

Output is deterministic: the same script over the same assets folder writes the same bytes
(keys in authoring order, numbers rounded to 4 decimals, one object per line block).

Assets: only what exists under assets/ may be referenced (a missing asset is a load error), so
`sound`, `material` and `mesh` take the agreed name (see the coordination's asset list) and a
fallback that is used while the agreed file is not there yet. Rerun the script once the asset
lands and the level picks it up.

Fixed object paths that `add_playable` creates (other scripts and walkthroughs may rely on them):

    Installer                  the bootstrap object
    Physics                    physics settings, stepped by the game
    Save                       SaveProgress
    Heart                      the heartbeat (looping clip + HeartBeat)
    Narrator                   StoryTeller with the shared narrator configuration
    Player                     character controller, capsule mover, ground detector, capsule
                               collider, the object selector and its use sound
    Player/Head                what the camera orbits (eye height)
    Player/Feet                footsteps (StepPlayer and its sound source)
    Eye                        OrbitingCamera and the audio listener
    Eye/Lens                   the main camera (tag MainCamera); its Animator plays "Die"/"WakeUp"
    Overlay/Notice             the notification line (Subtitles)
    Overlay/Story              the story subtitle line (StorySubtitles)
    Overlay/Use                the use button (UIButton, E on the keyboard)
    Overlay/Sensitivity        the camera sensitivity slider, with Overlay/SensitivityValue
    Controls/Stick             the joystick (left half of the screen)
    Controls/Pad               the touch pad (right half)
    Dying                      DieController and its overlay: Dying/Black, Dying/Blood,
                               Dying/Caption

Component references use the loader's path syntax: "Player", "Player:SimpleCharacterController",
"./Child", "../Sibling:AudioSource[1]". `PLAYER_CONTROLS` lists the components the death
sequence and the stairs switch off.
"""

import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
LEVELS = os.path.join(ROOT, "levels")

# The components that take the player's input (for DieController._controls, EndlessStairs).
PLAYER_CONTROLS = ["Player:SimpleCharacterController", "Eye:OrbitingCamera",
                   "Player:ActiveObjectSelector"]

# Layer of objects that rays ignore (triggers, so the selector and footsteps see through them).
IGNORE_RAYCAST = 2


def _round(value):
    """Rounds floats for stable output; leaves everything else alone."""
    if isinstance(value, float):
        r = round(value, 4)
        return int(r) if r == int(r) and abs(r) < 1e9 else r
    if isinstance(value, (list, tuple)):
        return [_round(v) for v in value]
    if isinstance(value, dict):
        return {k: _round(v) for k, v in value.items()}
    return value


class Comp:
    """One component: its registered type name and its authored fields (a dict, in order)."""

    def __init__(self, type_name, fields=None, enabled=None, **more):
        self.type = type_name
        self.fields = dict(fields or {})
        self.fields.update(more)
        self.enabled = enabled

    def to_json(self):
        out = {"type": self.type}
        if self.enabled is not None:
            out["enabled"] = self.enabled
        if self.fields:
            out["fields"] = _round(self.fields)
        return out


class Obj:
    """A scene object: name, optional pose (position, Euler rotation in degrees, scale), tag,
    layer, active flag, components and children. `add` appends a child and returns it;
    `comp` appends a component and returns the object (for chaining)."""

    def __init__(self, name, position=None, rotation=None, scale=None, tag=None, layer=None,
                 active=None, components=None, children=None):
        self.name = name
        self.position = position
        self.rotation = rotation
        self.scale = scale
        self.tag = tag
        self.layer = layer
        self.active = active
        self.components = list(components or [])
        self.children = list(children or [])

    def add(self, child):
        self.children.append(child)
        return child

    def comp(self, type_name, fields=None, enabled=None, **more):
        self.components.append(Comp(type_name, fields, enabled, **more))
        return self

    def child(self, name):
        """The direct child called `name` (KeyError when there is none)."""
        for c in self.children:
            if c.name == name:
                return c
        raise KeyError(self.name + "/" + name)

    def to_json(self):
        out = {"name": self.name}
        if self.tag is not None:
            out["tag"] = self.tag
        if self.layer is not None:
            out["layer"] = self.layer
        if self.active is not None:
            out["active"] = self.active
        for key in ("position", "rotation", "scale"):
            value = getattr(self, key)
            if value is not None:
                out[key] = _round([float(v) for v in value])
        if self.components:
            out["components"] = [c.to_json() for c in self.components]
        if self.children:
            out["children"] = [c.to_json() for c in self.children]
        return out


class Level:
    """A level under construction. `add` appends a top-level object; `find` looks one up by
    path ("Room/Desk"); `write` produces levels/<name>.json (or `path`)."""

    def __init__(self, name):
        self.name = name
        self.objects = []

    def add(self, obj):
        self.objects.append(obj)
        return obj

    def find(self, path):
        parts = path.split("/")
        for o in self.objects:
            if o.name == parts[0]:
                for p in parts[1:]:
                    o = o.child(p)
                return o
        raise KeyError(path)

    def to_json(self):
        return {"name": self.name, "objects": [o.to_json() for o in self.objects]}

    def dumps(self):
        """The file's text: one top-level object per block, stable across runs."""
        lines = ['{', '  "name": ' + json.dumps(self.name) + ',', '  "objects": [']
        blocks = [_dump_object(o.to_json(), 4) for o in self.objects]
        lines.append(",\n".join(blocks))
        lines.append('  ]')
        lines.append('}')
        return "\n".join(lines) + "\n"

    def write(self, path=None):
        path = path or os.path.join(LEVELS, self.name + ".json")
        text = self.dumps()
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path


def _dump_object(o, indent):
    """An object with its components on one line each and children indented below."""
    pad = " " * indent
    head = {k: v for k, v in o.items() if k not in ("components", "children")}
    text = pad + "{ " + json.dumps(head, ensure_ascii=False)[1:-1]
    if "components" in o:
        comps = (",\n" + pad + "    ").join(json.dumps(c, ensure_ascii=False) for c in o["components"])
        text += ',\n' + pad + '  "components": [\n' + pad + "    " + comps + " ]"
    if "children" in o:
        kids = ",\n".join(_dump_object(c, indent + 4) for c in o["children"])
        text += ',\n' + pad + '  "children": [\n' + kids + " ]"
    return text + " }"


# ---------------------------------------------------------------------------------------------
# Assets


def asset_exists(path):
    return os.path.isfile(os.path.join(ASSETS, path))


def sound(path, fallback="sounds/click.wav"):
    """`path` under assets/ (e.g. "sounds/effects/DoorCreak.ogg") when that file exists, else
    `fallback` (which must exist, or be None for "no clip")."""
    return path if asset_exists(path) else fallback


def sounds(paths, fallback="sounds/click.wav"):
    """The paths that exist; [fallback] when none does."""
    found = [p for p in paths if asset_exists(p)]
    return found or ([fallback] if fallback else [])


def material(name, color=(0.5, 0.5, 0.5), emission=None, shader=None, tile=None):
    """The agreed material "materials/<name>.json" when it exists; otherwise an inline Lit
    material of `color` (RGB or RGBA) and optional `emission` colour. `tile` ([x, y]) sets
    "_MainTex_ST" on an inline copy of the file so a large surface repeats its texture."""
    path = "materials/" + name + ".json"
    if asset_exists(path):
        if tile is None:
            return path
        with open(os.path.join(ASSETS, path), encoding="utf-8") as f:
            data = json.load(f)
        data.setdefault("colors", {})["_MainTex_ST"] = [tile[0], tile[1], 0, 0]
        return data
    return inline_material(color, emission, shader)


def inline_material(color, emission=None, shader=None, floats=None):
    c = list(color) + ([1] if len(color) == 3 else [])
    out = {}
    if shader:
        out["shader"] = shader
    out["colors"] = {"_Color": c}
    if emission is not None:
        out["colors"]["_EmissionColor"] = list(emission) + ([1] if len(emission) == 3 else [])
    if floats:
        out["floats"] = dict(floats)
    return out


def mesh(name, fallback="Box"):
    """The agreed mesh "meshes/<name>.obj" when it exists, else the built-in `fallback`."""
    path = "meshes/" + name + ".obj"
    return path if asset_exists(path) else fallback


def has_mesh(name):
    return asset_exists("meshes/" + name + ".obj")


# ---------------------------------------------------------------------------------------------
# Building blocks


def renderer(mesh_source="Box", mat=None):
    fields = {"_mesh": mesh_source}
    if mat is not None:
        fields["_material"] = mat
    return Comp("MeshRenderer", fields)


def box(name, position, size, mat, collider=True, rotation=None, tag=None, layer=None):
    """A visible box of `size` metres centred at `position`, with a matching box collider."""
    o = Obj(name, position=position, rotation=rotation, scale=size, tag=tag, layer=layer)
    o.components.append(renderer("Box", mat))
    if collider:
        o.comp("BoxCollider")
    return o


def solid(name, position, size, center=None, rotation=None, tag=None):
    """An invisible box collider of `size` (a wall or the body of a piece of furniture)."""
    fields = {"_size": list(size)}
    if center is not None:
        fields["_center"] = list(center)
    return Obj(name, position=position, rotation=rotation, tag=tag,
               components=[Comp("BoxCollider", fields)])


def prop(name, mesh_name, position, mat, rotation=None, scale=None, fallback_size=None,
         collider_size=None, collider_center=None, tag=None):
    """A piece of furniture: the agreed mesh when it exists, else a box of `fallback_size`
    (base centred at the origin like the agreed meshes), plus a box collider of
    `collider_size` about `collider_center` (defaults: the fallback box)."""
    o = Obj(name, position=position, rotation=rotation, tag=tag)
    if has_mesh(mesh_name):
        o.add(Obj("Model", scale=scale, components=[renderer(mesh(mesh_name), mat)]))
    elif fallback_size is not None:
        w, h, d = fallback_size
        o.add(Obj("Model", position=(0, h / 2, 0), scale=fallback_size, components=[renderer("Box", mat)]))
    if collider_size is not None or fallback_size is not None:
        size = collider_size or fallback_size
        center = collider_center or (0, size[1] / 2, 0)
        o.comp("BoxCollider", _size=list(size), _center=list(center))
    return o


def trigger(name, position, size, components=(), rotation=None):
    """A trigger volume on the ray-ignoring layer with its components (TriggerSignal,
    TriggerActiveObject, LoadLevelTrigger...)."""
    o = Obj(name, position=position, rotation=rotation, layer=IGNORE_RAYCAST)
    o.comp("BoxCollider", _size=list(size), _isTrigger=True)
    o.components.extend(components)
    return o


def texts(eng, ru):
    """A paired text as the active objects author it."""
    return {"_notifyTextEng": eng, "_notifyTextRu": ru}


def condition(kind, elements, eng="", ru=""):
    """A Condition record: kind is "Found", "Collected" or "Activated"."""
    return {"ConditionType": kind, "Elements": list(elements), "FailTextEng": eng, "FailTextRu": ru}


def action(trigger_result, behaviour):
    """An ActiveAction: run `behaviour` (a component path) on "Viewed", "Collected",
    "Activated" or "Disabled"."""
    return {"Trigger": trigger_result, "Behaviour": behaviour}


def label(name, position, size, eng, ru, font=32, anchor=(0.5, 0.5), color=(0.95, 0.91, 0.82, 1),
          align="Center", valign="Middle", order=None, fade=None):
    """A screen text in both languages (TranslateText); `fade` adds a FadeGroup of that alpha."""
    se = {"_anchor": list(anchor), "_position": list(position), "_size": list(size),
          "_receivesPointer": False}
    if order is not None:
        se["_order"] = order
    o = Obj(name).comp("ScreenElement", se)
    if fade is not None:
        o.comp("FadeGroup", _alpha=fade, _interactable=False, _blocksInput=False)
    o.comp("TextLabel", _fontSize=font, _alignment=align, _verticalAlignment=valign, _color=list(color))
    o.comp("TranslateText", _text=".:TextLabel", _eng=eng, _ru=ru)
    return o


def yaw_rotation(yaw):
    return (0, yaw, 0)


# ---------------------------------------------------------------------------------------------
# Everything a playable level carries


def add_playable(level, spawn, yaw=0.0, pitch=12.0, move_speed=2.4, select_distance=2.3,
                 step_grounds=None, heartbeat=None, death_caption=("You died", "Вы погибли"),
                 camera_far=60.0, background=(0.01, 0.01, 0.015), controls_extra=()):
    """Adds the bootstrap object, SaveProgress, heartbeat, narrator, player, camera, overlay,
    on-screen controls and the death controller, at the paths listed in the module's docstring.

    spawn: the player's feet (world position); yaw/pitch: the camera's start angles (degrees;
    yaw 0 looks along +z). The death controller wakes the player here after a death.
    step_grounds: {collider tag: [clip paths]} for the footsteps (default: wood, stone, metal,
    straw, carpet and grass from the agreed sounds, falling back to the click).
    heartbeat: clip path (default: the agreed HeartBeat loop when present).
    controls_extra: more component paths for the death controller to switch off.
    Returns the Player object, so a level can hang more on it."""
    # The bootstrap object first, so the progress store exists before anything else is made.
    level.objects.insert(0, Obj("Installer", components=[Comp("Installer")]))
    level.add(Obj("Physics", components=[
        Comp("PhysicsSettings", _autoSimulation=False, _gravity=[0, -9.81, 0]),
        Comp("PhysicsSimulationUpdater")]))
    level.add(Obj("Save", components=[Comp("SaveProgress")]))

    beat = heartbeat or sound("sounds/effects/HeartBeat.ogg", "sounds/click.wav")
    level.add(Obj("Heart", components=[
        Comp("AudioSource", _clip=beat, _loop=True, _playOnAwake=True, _volume=0.25),
        Comp("HeartBeat", HeartBeatSource=".:AudioSource", VolumeRange={"_min": 0.15, "_max": 1.0},
             PitchRange={"_min": 1.0, "_max": 2.0}, DurationRange={"_min": 3.0, "_max": 5.0},
             IncreaseTime=0.6, DecreaseTime=4.0)]))

    level.add(Obj("Narrator", components=[
        Comp("AudioSource", _volume=1.0),
        Comp("StoryTeller", _storyConfig="story/StoryConfig.json", _audioSource=".:AudioSource")]))

    if step_grounds is None:
        step_grounds = {}
        for tag, group in (("Wood", "Wood"), ("Stone", "Stone"), ("Metal", "Metal"),
                           ("Straw", "Straw"), ("Carpet", "Carpet"), ("Grass", "Grass")):
            step_grounds[tag] = sounds(["sounds/steps/%s%d.ogg" % (group, i) for i in range(1, 5)])
    ground_steps = [{"Name": tag, "Steps": clips} for tag, clips in step_grounds.items()]

    player = level.add(Obj("Player", position=spawn, rotation=(0, yaw, 0), components=[
        Comp("CapsuleMover", _radius=0.3, _height=1.7, _center=[0, 0.85, 0], _stepHeight=0.3,
             _floorAngle=50, _skinWidth=0.02),
        Comp("GroundDetector"),
        Comp("CapsuleCollider", _radius=0.3, _height=1.7, _center=[0, 0.85, 0]),
        Comp("SimpleCharacterController", moveSpeed=move_speed, mover=".", groundDetector=".",
             _joystick="Controls/Stick"),
        Comp("AudioSource", _clip=sound("sounds/effects/Use.ogg"), _volume=0.6),
        Comp("ActiveObjectSelector", _maxDistance=select_distance, _selectButton="Overlay/Use:UIButton",
             _audioSource=".:AudioSource", _pitchRange={"_min": 0.9, "_max": 1.1})]))
    player.add(Obj("Head", position=(0, 1.6, 0)))
    player.add(Obj("Feet", components=[
        Comp("AudioSource", _volume=0.5),
        Comp("StepPlayer", _transform="Player", _groundSteps=ground_steps, _stepAudioSource=".:AudioSource",
             _distancePerStep=0.7, _pitchRange={"_min": 0.85, "_max": 1.1})]))

    # The orbiting camera sits just behind the eyes: first person with the capsule out of view.
    eye_pos = _orbit_position(spawn, yaw, pitch, 0.25)
    eye = level.add(Obj("Eye", position=eye_pos, rotation=(pitch, yaw, 0), components=[
        Comp("AudioListener"),
        Comp("OrbitingCamera", target="Player/Head", distance=0.25, xRot=pitch, yRot=yaw,
             _sensitivity=100, _touchpad="Controls/Pad", _sensitivitySlider="Overlay/Sensitivity",
             _sensitivityText="Overlay/SensitivityValue", minXRotation=-60)]))
    # The lens plays the fall on death and the rise on waking; the orbit steers the eye above it.
    eye.add(Obj("Lens", tag="MainCamera", components=[
        Comp("Camera", _near=0.05, _far=camera_far, _fieldOfView=65,
             _backgroundColor=list(background) + [1]),
        Comp("Animator", _clips=[
            {"Name": "Fall", "Keys": [{"Time": 0}, {"Time": 0.8, "Position": [0, -1.3, 0],
                                                     "Rotation": _quat(0, 0, 35)}]},
            {"Name": "Rise", "Keys": [{"Time": 0, "Position": [0, -1.3, 0], "Rotation": _quat(0, 0, 35)},
                                      {"Time": 1.6}]}],
             _transitions=[{"Trigger": "Die", "Clip": "Fall"}, {"Trigger": "WakeUp", "Clip": "Rise"}])]))

    overlay = level.add(Obj("Overlay"))
    notice = overlay.add(Obj("Notice").comp(
        "ScreenElement", _anchor=[0.5, 0.5], _position=[0, 170], _size=[1100, 110], _receivesPointer=False))
    notice.comp("FadeGroup", _alpha=0, _interactable=False, _blocksInput=False)
    notice.comp("TextLabel", _fontSize=36, _alignment="Center", _verticalAlignment="Middle",
                _color=[0.95, 0.91, 0.82, 1])
    notice.comp("Subtitles", _subtitleText=".:TextLabel", _canvasGroup=".:FadeGroup", _showTime=0.3, _duration=3.0)
    story = overlay.add(Obj("Story").comp(
        "ScreenElement", _anchor=[0.5, 1], _position=[0, -40], _size=[1100, 110], _receivesPointer=False))
    story.comp("FadeGroup", _alpha=0, _interactable=False, _blocksInput=False)
    story.comp("TextLabel", _fontSize=32, _alignment="Center", _verticalAlignment="Bottom",
               _color=[0.85, 0.88, 0.95, 1])
    story.comp("StorySubtitles", _subtitleText=".:TextLabel", _canvasGroup=".:FadeGroup", _showTime=0.3)
    # The aiming dot is the overlay's own (it brightens on a selection); the rig draws none.
    use = overlay.add(Obj("Use").comp(
        "ScreenElement", _anchor=[1, 1], _position=[-90, -400], _size=[180, 180]))
    use.comp("UiImage", _color=[0.95, 0.88, 0.7, 0.45], _cornerRadius=90)
    use.comp("UIButton")
    use.comp("KeyShortcut", _key="E")
    use.add(label("Label", (0, 0), (180, 180), "Use", "Взять", font=36, anchor=(0, 0),
                  color=(0.1, 0.08, 0.06, 1)))
    overlay.add(Obj("Sensitivity").comp(
        "ScreenElement", _anchor=[1, 0], _position=[-40, 36], _size=[320, 40]).comp(
        "Slider", _minValue=20, _maxValue=300, _value=100))
    overlay.add(Obj("SensitivityValue").comp(
        "ScreenElement", _anchor=[1, 0], _position=[-380, 36], _size=[120, 40], _receivesPointer=False).comp(
        "TextLabel", _fontSize=26, _alignment="Right", _verticalAlignment="Middle", _wrap=False,
        _color=[0.85, 0.8, 0.7, 0.8]))

    controls = level.add(Obj("Controls"))
    controls.add(Obj("Stick").comp(
        "ScreenElement", _anchor=[0, 1], _position=[90, -90], _size=[260, 260], _receivesPointer=False).comp(
        "UiImage", _color=[1, 1, 1, 0.18], _cornerRadius=130, _outline=5).comp(
        "Joystick", _area=[0, 0, 0.5, 1], _radiusInches=0.5))
    controls.add(Obj("Pad").comp(
        "ScreenElement", _anchor=[1, 1], _position=[-90, -90], _size=[260, 260], _receivesPointer=False).comp(
        "UiImage", _color=[1, 1, 1, 0.12], _cornerRadius=30, _outline=5).comp(
        "TouchPad", _area=[0.5, 0, 1, 1]))

    dying = level.add(Obj("Dying", components=[
        Comp("ScreenElement", _anchor=[0.5, 0.5], _position=[0, 0], _size=[0, 0], _order=50, _receivesPointer=False),
        Comp("AudioSource", _clip=sound("sounds/effects/DeathSting.ogg")),
        Comp("DieController", _dieCanvas=".:ScreenElement", _dieAudioSource=".:AudioSource",
             _controls=PLAYER_CONTROLS + list(controls_extra), _cameraAnimator="Eye/Lens:Animator",
             _blackCanvasGroup="./Black:FadeGroup", _bloodCanvasGroup="./Blood:FadeGroup",
             _youDiedTextCanvasGroup="./Caption:FadeGroup", _blackDelay=0.6, _blackFadeIn=1.0,
             _blackFadeOut=1.2, _bloodFadeIn=0.4, _bloodFadeOut=0.8, _youDiedTextFadeIn=0.8,
             _youDiedTextFadeOut=0.6, _wakeUpDuration=1.8, _characterTransform="Player",
             _cameraTransform="Eye", _orbitingCamera="Eye:OrbitingCamera")]))
    full = {"_anchor": [0.5, 0.5], "_position": [0, 0], "_size": [6000, 4000], "_receivesPointer": False}
    dying.add(Obj("Blood").comp("ScreenElement", dict(full, _order=51)).comp(
        "FadeGroup", _alpha=0, _interactable=False, _blocksInput=False).comp(
        "UiImage", _color=[0.45, 0.0, 0.0, 0.75]))
    dying.add(Obj("Black").comp("ScreenElement", dict(full, _order=52)).comp(
        "FadeGroup", _alpha=1, _interactable=False, _blocksInput=False).comp(
        "UiImage", _color=[0, 0, 0, 1]))
    dying.add(label("Caption", (0, 0), (1000, 140), death_caption[0], death_caption[1], font=64,
                    color=(0.75, 0.05, 0.05, 1), order=53, fade=0))
    return player


def _quat(x, y, z):
    """Euler degrees (z, then x, then y) as the loader's {x, y, z, w} quaternion."""
    def axis(a, angle):
        h = math.radians(angle) / 2
        s = math.sin(h)
        return (a[0] * s, a[1] * s, a[2] * s, math.cos(h))

    def mul(p, q):
        px, py, pz, pw = p
        qx, qy, qz, qw = q
        return (pw * qx + px * qw + py * qz - pz * qy,
                pw * qy - px * qz + py * qw + pz * qx,
                pw * qz + px * qy - py * qx + pz * qw,
                pw * qw - px * qx - py * qy - pz * qz)
    q = mul(axis((0, 1, 0), y), mul(axis((1, 0, 0), x), axis((0, 0, 1), z)))
    return {"x": round(q[0], 5), "y": round(q[1], 5), "z": round(q[2], 5), "w": round(q[3], 5)}


def _orbit_position(spawn, yaw, pitch, distance):
    """Where the orbiting camera puts the eye for these angles (so the first frame matches)."""
    head = (spawn[0], spawn[1] + 1.6, spawn[2])
    p, y = math.radians(pitch), math.radians(yaw)
    forward = (math.cos(p) * math.sin(y), -math.sin(p), math.cos(p) * math.cos(y))
    return tuple(head[i] - forward[i] * distance for i in range(3))
