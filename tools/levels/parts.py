"""Small builders for the level-specific objects of the generated levels: shapes, lights,
triggers, actions and puzzle objects, as level JSON (dicts). The playable rig itself (player,
overlay, death, story) comes from rig.py."""


def r(v, step=0.001):
    """Rounded for compact level files."""
    out = round(round(v / step) * step, 6)
    return 0 if out == 0 else (int(out) if out == int(out) else out)


def vec(v):
    return [r(x) for x in v]


def obj(name, pos=None, rot=None, scale=None, components=None, children=None, active=True, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = vec(pos)
    if rot is not None:
        o["rotation"] = vec(rot)
    if scale is not None:
        o["scale"] = vec(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def material(name):
    return "materials/%s.json" % name


def mesh_renderer(mesh="Box", mat=None, color=None, emission=None):
    fields = {}
    if mesh != "Box":
        fields["_mesh"] = mesh if not mesh.endswith(".obj") else mesh
    if mat:
        fields["_material"] = material(mat)
    else:
        colors = {"_Color": list(color or [0.5, 0.5, 0.5, 1])}
        if emission:
            colors["_EmissionColor"] = list(emission)
        fields["_material"] = {"colors": colors}
    return comp("MeshRenderer", **fields)


def mesh(name):
    return "meshes/%s.obj" % name


def box(name, pos, scale, mat=None, color=None, collider=True, rot=None, emission=None, tag=None):
    """A solid block: a box shape scaled to size, with a matching collider."""
    comps = [mesh_renderer("Box", mat, color, emission)]
    if collider:
        comps.append(comp("BoxCollider"))
    return obj(name, pos, rot, scale, comps, tag=tag)


def collider_block(name, pos, size, rot=None, tag=None):
    """An invisible solid block (walls behind meshes, floors under props)."""
    return obj(name, pos, rot, None, [comp("BoxCollider", _size=vec(size))], tag=tag)


IGNORE_RAYCAST = 2  # the layer the look ray passes through


def trigger(name, pos, size, components):
    o = obj(name, pos, None, None, [comp("BoxCollider", _isTrigger=True, _size=vec(size))] + components)
    o["layer"] = IGNORE_RAYCAST
    return o


def point_light(name, pos, color, intensity, range_, children=None):
    return obj(name, pos, components=[comp("Light", _type="Point", _color=list(color),
                                           _intensity=intensity, _range=range_)], children=children)


def condition(kind, elements, fail_en="", fail_ru=""):
    return {"ConditionType": kind, "Elements": list(elements), "FailTextEng": fail_en, "FailTextRu": fail_ru}


def act(trigger_, behaviour):
    return {"Trigger": trigger_, "Behaviour": behaviour}


def story(*replies, once=True):
    """A PlayStoryAction: each entry a reply name or (reply, delay)."""
    entries = []
    for reply in replies:
        name, delay = (reply, 0) if isinstance(reply, str) else reply
        entries.append({"Delay": delay, "ReplyId": name})
    return comp("PlayStoryAction", _replies=entries, _once=once)


def sound(clips, start="PlayShot", pitch=(0.95, 1.05), source=None, delay=0):
    fields = {"_startType": start, "_pitch": {"_min": pitch[0], "_max": pitch[1]},
              "_clips": ["sounds/%s.ogg" % c for c in clips]}
    if source:
        fields["_audioSource"] = source
    if delay:
        fields["_delay"] = delay
    return comp("PlaySoundAction", **fields)


def audio(clip=None, volume=1.0, loop=False, play=False, spatial=None):
    fields = {"_volume": volume}
    if clip:
        fields["_clip"] = "sounds/%s.ogg" % clip
    if loop:
        fields["_loop"] = True
    if play:
        fields["_playOnAwake"] = True
    return comp("AudioSource", **fields)


# Assets are referenced only once they exist (a missing asset fails the level's load); until
# then a level falls back to a plain colour, a box or silence.
import os as _os

ASSETS = _os.path.normpath(_os.path.join(_os.path.dirname(__file__), "..", "..", "assets"))


def has_asset(path):
    return _os.path.exists(_os.path.join(ASSETS, path))


def look(mat, fallback):
    """A material by its agreed name, or a plain colour until it exists."""
    if mat and has_asset("materials/%s.json" % mat):
        return material(mat)
    return {"colors": {"_Color": list(fallback)}}


def shape(mesh_name, fallback="Box"):
    path = mesh(mesh_name)
    return path if has_asset(path) else fallback


def clips(*names):
    """The agreed sound clips that exist (group/Name)."""
    return ["sounds/%s.ogg" % n for n in names if has_asset("sounds/%s.ogg" % n)]


def renderer(mesh_name, mat, fallback_color, fallback_mesh="Box", emission=None):
    m = look(mat, fallback_color)
    if emission and isinstance(m, dict):
        m["colors"]["_EmissionColor"] = list(emission)
    fields = {"_material": m}
    s = shape(mesh_name, fallback_mesh) if mesh_name else fallback_mesh
    if s != "Box":
        fields["_mesh"] = s
    return comp("MeshRenderer", **fields)


def tiled(mat, fallback, size, metres=1.5):
    """The material repeated about once per `metres` over a block of `size` (an inline copy of
    the agreed file with its texture tiling), or the plain colour until the file exists.

    The counts follow the box's broad faces, whose texture runs u along z, v along y on a block
    thinnest in x; u along x, v along z thinnest in y; u along x, v along y thinnest in z. (Taking
    the two longest sides instead crosses the counts on a floor long along z.) A two-value `size`
    is already (u, v), as for a sphere: around, over."""
    import json
    m = look(mat, fallback)
    if not isinstance(m, str):
        return m
    with open(_os.path.join(ASSETS, m)) as f:
        data = json.load(f)
    if len(size) == 3:
        u, v = {0: (2, 1), 1: (0, 2), 2: (0, 1)}[min(range(3), key=lambda a: size[a])]
        dims = [size[u], size[v]]
    else:
        dims = list(size)
    st = [max(1, round(dims[0] / metres)), max(1, round(dims[1] / metres)), 0, 0]
    data.setdefault("colors", {})["_MainTex_ST"] = st
    return data


def solid(name, pos, scale, mat, fallback_color, rot=None, tag=None, collider=True):
    """A textured block with its collider (walls, floors, slabs), tiled along its broad faces."""
    comps = [comp("MeshRenderer", _material=tiled(mat, fallback_color, scale))]
    if collider:
        comps.append(comp("BoxCollider"))
    return obj(name, pos, rot, scale, comps, tag=tag)


def play_sound(names, start="PlayShot", pitch=(0.95, 1.05), source=None, delay=0):
    """A PlaySoundAction over the clips that exist; None while none does."""
    found = clips(*names)
    if not found:
        return None
    fields = {"_startType": start, "_pitch": {"_min": pitch[0], "_max": pitch[1]}, "_clips": found}
    if source:
        fields["_audioSource"] = source
    if delay:
        fields["_delay"] = delay
    return comp("PlaySoundAction", **fields)


def some(*items):
    return [i for i in items if i is not None]


class Raw:
    """A level object already built as JSON, added to a rig.Level like one of its own objects."""

    def __init__(self, data):
        self.data = data
        self.name = data["name"]

    def to_json(self):
        return self.data

    def child(self, name):
        for c in self.data.get("children", []):
            if c["name"] == name:
                return Raw(c)
        raise KeyError(self.name + "/" + name)


CAMERA = "Eye/Lens"   # the rig's main camera


def write(name, objects, spawn, yaw, ambience=(), music=(), reverb=None, **playable):
    """The level with everything a playable level carries (the shared rig), its own objects and a
    looping ambience, written to levels/<name>.json. `reverb` names the room its effects sound in
    (a ReverbZone preset: SmallRoom, StoneCell, BigHall, Open), everywhere in the level."""
    import rig
    level = rig.Level(name)
    for o in objects:
        level.add(Raw(o))
    for n, clip in enumerate(list(ambience) + list(music)):
        level.add(Raw(obj("Ambience%d" % n, components=[
            comp("AudioSource", _clip=clip, _loop=True, _playOnAwake=True, _volume=0.5 if n < len(ambience) else 0.7,
                 **({} if n < len(ambience) else {"_category": "Music"}))])))
    if reverb:
        level.add(Raw(obj("Reverb", components=[comp("ReverbZone", _preset=reverb)])))
    rig.add_playable(level, spawn=tuple(spawn), yaw=yaw, **playable)
    return level.write()
