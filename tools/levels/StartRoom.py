"""Writes levels/StartRoom.json: the study where a new game starts, and the endless stairs.

The room is 6 x 8 m and 3 m high: x from -3 (west) to 3 (east), z from -4 (south) to 4 (north),
y up from the floor. The player wakes by the bed in the south-east and faces north.

The puzzle chain:
  notes: in the books on the bookcase (north), under the rug's corner (middle), on the back of
  the painting (east), in the vent high on the west wall (needs the mop from the north-west
  corner); water (the bottle on the night stand) -> the dry flower pot under the window (south)
  [RoomFlowers] -> the key in the soil -> the desk drawer (west) with the melody's last bars ->
  the piano (east) [RoomPiano when first approached, RoomPiano2 when played] -> the bookcase
  swings aside -> the door behind it [RoomOpenDoor] -> the endless stairs [RoomOnStairs] -> back
  up, the stairs give way -> "prison".
Scares: the face by the vent, the shaking painting, and once the four notes are found the girl
leaves the painting and waits in the south-west corner behind the player; seeing her kills
[RoomDeath]. She is hidden once the player is on the stairs (she would be seen through the door).
"""

import copy
import itertools

import rig
from rig import Comp, Obj, action, condition, material, mesh, sound, sounds

LEVEL = "StartRoom"
SPAWN = (0.9, 0.02, -2.9)
YAW = 0.0

# The girl waits here, out of view on the way from the piano to the door.
GIRL_SPOT = (-2.35, 0.0, -3.35)

PIANO_ZONE = ((1.7, 1.1, 1.6), (1.2, 2.2, 1.6))  # centre, size


def paper():
    return material("Paper", (0.9, 0.86, 0.76))


def story(*replies):
    """A PlayStoryAction over (reply, delay) pairs."""
    return Comp("PlayStoryAction", _replies=[{"ReplyId": r, "Delay": d} for r, d in replies], _once=True)


def play(clips, start="NotWait", pitch=(1, 1), source=".:AudioSource", delay=0):
    fields = {"_audioSource": source, "_startType": start, "_pitch": {"_min": pitch[0], "_max": pitch[1]},
              "_clips": sounds(clips)}
    if delay:
        fields["_delay"] = delay
    return Comp("PlaySoundAction", fields)


def source(clip=None, volume=1.0, loop=False, awake=False, spatial=None, max_distance=None):
    fields = {}
    if clip:
        fields["_clip"] = clip
    fields["_volume"] = volume
    if loop:
        fields["_loop"] = True
    if awake:
        fields["_playOnAwake"] = True
    if spatial is not None:
        fields["_spatial"] = spatial
    if max_distance is not None:
        fields["_maxDistance"] = max_distance
    return Comp("AudioSource", fields)


def model(name, mesh_name, mat, position=(0, 0, 0), rotation=None, scale=None, fallback="Box", fallback_scale=None):
    """A renderer-only child: the agreed mesh, or a box of `fallback_scale` until it lands."""
    if rig.has_mesh(mesh_name):
        return Obj(name, position=position, rotation=rotation, scale=scale,
                   components=[rig.renderer(mesh(mesh_name), mat)])
    return Obj(name, position=position, rotation=rotation, scale=fallback_scale or scale,
               components=[rig.renderer(fallback, mat)])


def interactive(element, conditions, eng, ru, actions, disabled=("", "")):
    fields = {"_elementType": element, "_conditions": conditions, "_actions": actions,
              "_notifyTextEng": eng, "_notifyTextRu": ru}
    if disabled[0] or disabled[1]:
        fields["_notifyDisabledTextEng"], fields["_notifyDisabledTextRu"] = disabled
    return Comp("InteractiveObject", fields)


def info(element, eng, ru, actions=()):
    return Comp("InfoObject", _elementType=element, _notifyTextEng=eng, _notifyTextRu=ru, _actions=list(actions))


def collectable(element, eng, ru, actions=()):
    return Comp("CollectableObject", _elementType=element, _notifyTextEng=eng, _notifyTextRu=ru,
                _actions=list(actions))


def collider(size, center=(0, 0, 0), trigger=False):
    fields = {"_size": list(size), "_center": list(center)}
    if trigger:
        fields["_isTrigger"] = True
    return Comp("BoxCollider", fields)


# ---------------------------------------------------------------------------------------------


def pieces(name, position, size, mat, tile, cuts, uv_axes, tag=None):
    """A box whose collider is whole and whose look is drawn in pieces, cut across its local axes
    at `cuts` ({axis: [fractions]}). A light is paid for on every pixel of a piece it reaches,
    so a piece out of the desk lamp's or the window's reach is not charged for them. Each piece
    carries on the texture (`tile` repeats over the whole face) where its neighbour stops:
    `uv_axes` are the box's axes along the seen face's u and v. Neighbours overlap by a hair:
    edges met end to end leave pixels between them that neither covers, and in the overlap both
    are lit alike (a light beyond a piece's reach adds nothing there anyway)."""
    o = Obj(name, position=position, scale=size, tag=tag).comp("BoxCollider")
    bounds = [[0.0] + sorted(cuts.get(a, [])) + [1.0] for a in range(3)]
    hair = 0.0005
    for index, (i, j, k) in enumerate(itertools.product(*(range(len(b) - 1) for b in bounds))):
        lo = tuple(max(0.0, b[n] - hair) for b, n in zip(bounds, (i, j, k)))
        hi = tuple(min(1.0, b[n + 1] + hair) for b, n in zip(bounds, (i, j, k)))
        part = copy.deepcopy(mat)
        u, v = uv_axes
        part.setdefault("colors", {})["_MainTex_ST"] = [
            tile[0] * (hi[u] - lo[u]), tile[1] * (hi[v] - lo[v]), tile[0] * lo[u], tile[1] * lo[v]]
        o.add(Obj("Piece%d" % (index + 1), position=tuple((a + b) / 2 - 0.5 for a, b in zip(lo, hi)),
                  scale=tuple(b - a for a, b in zip(lo, hi)), components=[rig.renderer("Box", part)]))
    return o


def shell(room):
    """Floor, ceiling and walls, with the doorway to the stairs in the north wall."""
    wall = lambda: material("Wallpaper", (0.45, 0.4, 0.32), tile=(4, 2))
    stained = lambda: material("WallpaperStained", (0.42, 0.37, 0.3), tile=(4, 2))
    # Cut where the desk lamp's reach (by the west wall, near the middle) and the window's (the
    # south-west) end.
    room.add(pieces("Floor", (0, -0.05, 0), (6.4, 0.1, 8.4), material("FloorPlanks", (0.36, 0.26, 0.18), tile=(4, 5)),
                    (4, 5), {0: [0.5625, 0.8], 2: [0.45, 0.81]}, (0, 2), tag="Wood"))
    # Whole: seen from below at a slant, the pieces' edges sparkled along the cuts.
    room.add(rig.box("Ceiling", (0, 3.05, 0), (6.4, 0.1, 8.4), material("Plaster", (0.55, 0.53, 0.5), tile=(3, 4))))
    room.add(rig.box("WallSouth", (0, 1.5, -4.1), (6.4, 3, 0.2), stained()))
    room.add(pieces("WallWest", (-3.1, 1.5, 0), (0.2, 3, 8.4), wall(), (4, 2), {2: [0.2, 0.45, 0.81]}, (2, 1)))
    room.add(rig.box("WallEast", (3.1, 1.5, 0), (0.2, 3, 8.4), stained()))
    room.add(rig.box("WallNorthWest", (-1.85, 1.5, 4.1), (2.7, 3, 0.2), wall()))
    room.add(rig.box("WallNorthEast", (1.85, 1.5, 4.1), (2.7, 3, 0.2), wall()))
    room.add(rig.box("Lintel", (0, 2.6, 4.1), (1.0, 0.8, 0.2), wall()))
    # Skirting boards make the corners read as a room.
    wood = material("DarkWood", (0.2, 0.13, 0.08))
    for name, pos, size in (("SkirtingSouth", (0, 0.06, -3.99), (6, 0.12, 0.02)),
                            ("SkirtingWest", (-2.99, 0.06, 0), (0.02, 0.12, 8)),
                            ("SkirtingEast", (2.99, 0.06, 0), (0.02, 0.12, 8))):
        room.add(rig.box(name, pos, size, wood, collider=False))


def lights(level, room):
    lamp = room.add(Obj("CeilingLamp", position=(0, 3.0, 0.2)))
    lamp.add(model("Shade", "CeilingLamp", material("LampGlass", (1, 0.9, 0.7), emission=(1, 0.85, 0.6))))
    lamp.add(Obj("Bulb", position=(0, -0.55, 0), components=[
        Comp("Light", _type="Point", _color=[1.0, 0.8, 0.55, 1], _intensity=1.5, _range=9.5, _shadows=True),
        Comp("LightFlicker", _amount=0.25, _speed=6, _outChance=0.08, _outDuration=0.12, _seed=7),
        source(sound("sounds/ambience/LampBuzz.ogg", None), volume=0.12, loop=True, awake=True, spatial=True,
               max_distance=6)]))
    # A cold wash from the rainy window.
    room.add(Obj("WindowLight", position=(-1.2, 1.7, -3.5), components=[
        Comp("Light", _type="Point", _color=[0.45, 0.55, 0.8, 1], _intensity=0.35, _range=3.5)]))
    level.add(Obj("Look", components=[
        Comp("RenderSettings", _ambientColor=[0.05, 0.045, 0.045, 1], _fogColor=[0.02, 0.02, 0.025, 1],
             _fogStart=3.0, _fogDensity=0.05, _exposure=1.15, _vignette=0.45, _grain=0.22)]))
    level.add(Obj("Rain", position=(-1.2, 1.6, -3.8), components=[
        source(sound("sounds/ambience/Rain.ogg", None), volume=0.45, loop=True, awake=True)]))
    level.add(Obj("RoomTone", components=[
        source(sound("sounds/ambience/RoomTone.ogg", None), volume=0.35, loop=True, awake=True)]))


def window(room):
    w = room.add(Obj("Window", position=(-1.2, 1.65, -3.97)))
    w.add(model("Frame", "Window", material("VarnishedWood", (0.3, 0.2, 0.12))))
    # Night and rain behind the glass.
    w.add(Obj("Night", position=(0, 0, -0.02), scale=(1.2, 1.36, 0.01), components=[
        rig.renderer("Box", rig.inline_material((0.02, 0.03, 0.06), emission=(0.03, 0.05, 0.09)))]))


def bed_corner(room):
    bed = room.add(rig.prop("Bed", "Bed", (2.45, 0, -2.95), material("Bed", (0.45, 0.4, 0.38)),
                            fallback_size=(1.0, 0.55, 2.0), collider_size=(1.0, 0.6, 2.0)))
    bed.tag = "Wood"
    stand = room.add(rig.box("NightStand", (2.7, 0.275, -1.55), (0.45, 0.55, 0.4), material("DarkWood", (0.2, 0.13, 0.08))))
    stand.tag = "Wood"
    bottle = room.add(Obj("Bottle", position=(2.7, 0.551, -1.55), components=[
        collider((0.22, 0.36, 0.22), (0, 0.18, 0)),
        collectable("BottleOfWater", "A bottle of water", "Бутылка воды",
                    [action("Collected", "Room/Bottle:PlaySoundAction")]),
        play(["sounds/effects/PickUp.ogg"], start="PlayShot", source="Player:AudioSource")]))
    bottle.add(model("Model", "Bottle", material("Glass", (0.5, 0.6, 0.6)), fallback_scale=(0.08, 0.3, 0.08)))


def flower_pot(room):
    stand = room.add(rig.box("PlantStand", (-1.2, 0.35, -3.7), (0.5, 0.7, 0.4), material("DarkWood", (0.2, 0.13, 0.08))))
    stand.tag = "Wood"
    pot = room.add(Obj("FlowerPot", position=(-1.2, 0.701, -3.7), components=[
        # Up to the rim only, so that the key in the soil is what a look at it finds.
        collider((0.34, 0.22, 0.34), (0, 0.11, 0)),
        source(None, volume=0.8),
        interactive("FlowerPot", [condition("Collected", ["BottleOfWater"], "The soil is dry as dust",
                                            "Земля сухая, как пыль")],
                    "You water the flowers. Something glints in the soil",
                    "Вы полили цветы. В земле что-то блеснуло",
                    [action("Activated", "Room/FlowerPot:PlaySoundAction"),
                     action("Activated", "Room/FlowerPot:PlayStoryAction"),
                     action("Activated", "Room/FlowerPot:SwitchGameObjetsAction"),
                     action("Activated", "Room/FlowerPot:MoveAction"),
                     action("Activated", "Room/FlowerPot:SetActiveGameObjectAction")],
                    disabled=("The flowers are watered", "Цветы политы")),
        play(["sounds/effects/Water.ogg"]),
        story(("RoomFlowers", 1.2)),
        Comp("SwitchGameObjetsAction", _gameObjects=["Room/FlowerPot/Wilted", "Room/FlowerPot/Flowers"],
             _duration=0.5, _delay=0.3),
        # The flowers straighten up and lift out of the soil, showing the key.
        Comp("MoveAction", _transform="Room/FlowerPot/Flowers", _delay=0.9,
             _points=[{"Position": [0, 0.12, 0], "Duration": 1.2}]),
        Comp("SetActiveGameObjectAction", _gameObjects=["Room/FlowerPot/Key"], _active=True, _delay=1.6)]))
    pot.add(model("Pot", "FlowerPot", material("Ceramic", (0.55, 0.3, 0.2)), scale=(1.3, 1.3, 1.3),
                  fallback_scale=(0.3, 0.27, 0.3)))
    pot.add(Obj("Soil", position=(0, 0.24, 0), scale=(0.27, 0.02, 0.27), components=[
        rig.renderer({"kind": "Cylinder", "sides": 16}, material("Soil", (0.2, 0.14, 0.1)))]))
    pot.add(model("Wilted", "FlowersWilted", material("Flowers", (0.4, 0.35, 0.2)), scale=(1.3, 1.3, 1.3),
                  fallback_scale=(0.2, 0.3, 0.2)))
    flowers = model("Flowers", "Flowers", material("Flowers", (0.7, 0.2, 0.3)), scale=(1.3, 1.3, 1.3),
                    fallback_scale=(0.2, 0.5, 0.2))
    flowers.active = False
    pot.add(flowers)
    key = pot.add(Obj("Key", position=(0.05, 0.26, 0.03), rotation=(0, 35, 0), active=False, components=[
        collider((0.2, 0.12, 0.2), (0, 0.03, 0)),
        collectable("Room1DrawerKey", "A small brass key", "Маленький латунный ключ",
                    [action("Collected", "Room/FlowerPot/Key:PlaySoundAction")]),
        play(["sounds/effects/PickUp.ogg"], start="PlayShot", source="Player:AudioSource")]))
    key.add(model("Model", "Key", material("Metal", (0.8, 0.65, 0.3), emission=(0.15, 0.11, 0.03)),
                  scale=(2, 2, 2), fallback_scale=(0.12, 0.02, 0.04)))


def desk(room):
    d = room.add(rig.prop("Desk", "Desk", (-2.63, 0, 0.6), material("VarnishedWood", (0.32, 0.2, 0.12)),
                          rotation=(0, 90, 0), fallback_size=(1.4, 0.76, 0.7), collider_size=(1.4, 0.78, 0.7)))
    d.tag = "Wood"
    drawer = d.add(Obj("Drawer", position=(-0.415, 0.57, 0.02), components=[
        collider((0.46, 0.16, 0.66), (0, 0.07, 0.02)),
        source(None, volume=0.8),
        interactive("Room1DrawerDoor", [condition("Collected", ["Room1DrawerKey"], "The drawer is locked",
                                                  "Ящик заперт")],
                    "The key fits. In the drawer, the last bars: \u00abE, D, C.\u00bb",
                    "Ключ подошёл. В ящике последние такты: \u00abми, ре, до.\u00bb",
                    [action("Activated", "Room/Desk/Drawer:OpenSlidingDoorAction"),
                     action("Activated", "Room/Desk/Drawer:PlaySoundAction")],
                    disabled=("The drawer is empty", "Ящик пуст")),
        Comp("OpenSlidingDoorAction", _transform="Room/Desk/Drawer", _collider="Room/Desk/Drawer:BoxCollider",
             _openOffset=[0, 0, 0.3], _openDuration=0.7),
        play(["sounds/effects/DrawerSlide.ogg"])]))
    drawer.add(model("Model", "DeskDrawer", material("VarnishedWood", (0.32, 0.2, 0.12)),
                     fallback_scale=(0.46, 0.14, 0.62)))
    drawer.add(Obj("Scrap", position=(0, 0.03, 0.0), rotation=(0, 20, 0), scale=(0.18, 0.004, 0.13), components=[
        rig.renderer("Box", material("NoteDrawer", (0.9, 0.86, 0.76)))]))
    lamp = d.add(Obj("Lamp", position=(-0.45, 0.76, -0.12), rotation=(0, 200, 0)))
    lamp.add(model("Model", "DeskLamp", material("Metal", (0.3, 0.3, 0.28)), fallback_scale=(0.15, 0.4, 0.15)))
    lamp.add(Obj("Bulb", position=(0, 0.36, 0.1), components=[
        Comp("Light", _type="Point", _color=[1.0, 0.75, 0.45, 1], _intensity=0.9, _range=3.2, _shadows=True)]))
    room.add(rig.prop("Chair", "Chair", (-1.95, 0, 0.35), material("DarkWood", (0.25, 0.16, 0.1)),
                      rotation=(0, -80, 0), fallback_size=(0.46, 0.95, 0.5), collider_size=(0.5, 0.9, 0.5)))


def painting(room):
    # Hung on the east wall, facing west.
    p = room.add(Obj("Painting", position=(2.96, 1.6, -0.2), rotation=(0, -90, 0), components=[
        collider((0.84, 1.04, 0.12), (0, 0, 0.04)),
        source(sound("sounds/effects/FrameShake.ogg", None), volume=0.8),
        info("NotesOnPicture", "Pinned to the back of the painting: \u00ab...D, D, D...\u00bb",
             "На обороте картины приколота записка: \u00ab...ре, ре, ре...\u00bb",
             [action("Viewed", "Room/Painting:PlaySoundAction")]),
        play(["sounds/effects/Paper.ogg"], start="PlayShot", source="Player:AudioSource"),
        # The frame shakes as the player passes (the wall trap drives the shader; the move is seen).
        Comp("ShakeTrap", TriggerEnterSignal="Room/ShakeZone:TriggerSignal", Renderer="Room/Painting/Frame/Model:MeshRenderer",
             ScreamSource=".:AudioSource", TimeBeforeShow=0.2, TimeToShow=0.3, TimeToHide=0.8, Duration=0.6),
        Comp("MoveAction", _transform="Room/Painting/Frame", _delay=0.2, _points=[
            {"Position": list(p), "Duration": 0.06} for p in
            ((0.02, 0.01, 0), (-0.02, -0.01, 0), (0.025, 0, 0), (-0.02, 0.01, 0), (0.015, -0.01, 0),
             (-0.01, 0, 0), (0.008, 0.005, 0), (0, 0, 0))]),
        Comp("PictureTrap", TriggerEnterSignal="Room/PictureZone:TriggerSignal",
             Renderer="Room/Painting/Frame/WithGirl:MeshRenderer", ScreamSource="Room/GirlSpot:AudioSource",
             TimeBeforeShow=0.6, TimeToShow=0.8, TimeToHide=0, Duration=0, GirlFromPicture="Room/GirlSpot/Girl")]))
    frame = p.add(Obj("Frame"))
    frame.add(model("Model", "PaintingFrame", material("VarnishedWood", (0.35, 0.24, 0.1)),
                    fallback_scale=(0.82, 1.02, 0.05)))
    # The girl's picture; the empty one replaces it when she steps out, until the player's death.
    frame.add(Obj("WithGirl", position=(0, 0, 0.012), components=[
        rig.renderer(mesh("PaintingCanvas", "Quad"), material("Painting", (0.4, 0.35, 0.3))),
        Comp("SetActiveOnDie", startActive=True, activeOnDie=True, targetReson="GirlFromPicture")]))
    frame.add(Obj("Empty", position=(0, 0, 0.012), components=[
        rig.renderer(mesh("PaintingCanvas", "Quad"), material("PaintingEmpty", (0.3, 0.27, 0.25))),
        Comp("SetActiveOnDie", startActive=False, activeOnDie=False, targetReson="GirlFromPicture")]))
    room.add(rig.trigger("ShakeZone", (2.15, 1.0, -0.2), (1.4, 2.0, 1.2), [
        Comp("TriggerSignal"),
        Comp("TriggerActiveObject", _actions=["Room/Painting:MoveAction", "Room/ShakeZone:SetActiveGameObjectAction"]),
        # One shake is a scare; a shake on every pass would be a nuisance.
        Comp("SetActiveGameObjectAction", _gameObjects=["Room/ShakeZone"], _active=False, _delay=2.0)]))


def girl(room):
    # The spot carries the scream that the picture gives as she leaves it (she is not there yet).
    spot = room.add(Obj("GirlSpot", position=GIRL_SPOT, rotation=(0, 40, 0), components=[
        source(sound("sounds/effects/ScreamGirl.ogg", None), volume=0.8)]))
    g = spot.add(Obj("Girl", active=False, components=[
        source(sound("sounds/effects/ScreamGirl.ogg", None), volume=1.0),
        Comp("GirlFromPicture", _rotateCameraTime=0.35, _distance=0.9, _audioDelay=0.05, _animationDelay=0.1,
             _delayToDie=0.7, _audioSource=".:AudioSource", _cameraTransform="Eye", _girlTransform="Room/GirlSpot/Girl",
             _camera="Eye:OrbitingCamera", visibleSignal="./Body:VisibleSignal", _girlAnimator="./Body:Animator")]))
    g.add(Obj("Body", components=[
        rig.renderer(mesh("Girl", "Capsule"), material("Girl", (0.8, 0.8, 0.78))),
        Comp("VisibleSignal"),
        Comp("Animator", _clips=[{"Name": "Lunge", "Keys": [
            {"Time": 0}, {"Time": 0.25, "Position": [0, 0.06, 0.35]}, {"Time": 1.2, "Position": [0, 0.04, 0.3]}]}],
             _transitions=[{"Trigger": "Scream", "Clip": "Lunge"}])]))
    # Four notes found: the painting lets her go when the player comes to the piano.
    room.add(Obj("NotesWatch", components=[
        Comp("AutoObject", _conditions=[condition("Found", ["NotesInBooks", "NotesUnderRug", "NotesOnPicture"]),
                                        condition("Activated", ["NotesInVent"])],
             _onActivate=["Room/NotesWatch:SetActiveGameObjectAction"]),
        Comp("SetActiveGameObjectAction", _gameObjects=["Room/PictureZone"], _active=True)]))
    zone = rig.trigger("PictureZone", PIANO_ZONE[0], (PIANO_ZONE[1][0] + 0.4, 2.2, PIANO_ZONE[1][2] + 0.6), [
        Comp("TriggerSignal"),
        Comp("TriggerActiveObject", _actions=["Room/PictureZone:SetActiveGameObjectAction[0]",
                                              "Room/PictureZone:SetActiveGameObjectAction[1]"]),
        Comp("SetActiveGameObjectAction", _gameObjects=["Room/Painting/Frame/WithGirl"], _active=False, _delay=0.9),
        Comp("SetActiveGameObjectAction", _gameObjects=["Room/Painting/Frame/Empty"], _active=True, _delay=0.9)])
    zone.active = False
    room.add(zone)


def rug(room):
    r = room.add(Obj("Rug", position=(0.1, 0.0, -0.5), components=[
        collider((2.0, 0.02, 1.4), (0, 0.01, 0))]))
    r.tag = "Carpet"
    r.add(model("Model", "Rug", material("Rug", (0.4, 0.12, 0.1)), position=(0, 0.012, 0), fallback_scale=(2, 0.01, 1.4)))
    corner = r.add(Obj("Corner", position=(0.7, 0.024, 0.3), components=[
        collider((0.6, 0.08, 0.4), (0, 0.03, 0.2)),
        info("NotesUnderRug", "Under the rug, a note: \u00ab...then D, E, E, E...\u00bb",
             "Под ковром записка: \u00ab...потом ре, ми, ми, ми...\u00bb",
             [action("Viewed", "Room/Rug/Corner:MoveAction"), action("Viewed", "Room/Rug/Corner:PlaySoundAction")]),
        # The corner lifts to show the note.
        Comp("MoveAction", _transform="Room/Rug/Corner/Flap", _points=[{"Position": [0, 0.12, 0.02], "Duration": 0.4}]),
        play(["sounds/effects/Paper.ogg"], start="PlayShot", source="Player:AudioSource")]))
    corner.add(Obj("Flap", components=[rig.renderer(mesh("RugCorner", "Box"), material("Rug", (0.4, 0.12, 0.1)))]))
    corner.add(Obj("Note", position=(0.05, -0.01, 0.2), rotation=(0, -15, 0), scale=(0.16, 0.004, 0.12),
                   components=[rig.renderer("Box", material("NoteRug", (0.9, 0.86, 0.76)))]))


def vent_and_mop(room):
    v = room.add(Obj("Vent", position=(-2.98, 2.45, -2.0), rotation=(0, 90, 0), components=[
        collider((0.46, 0.3, 0.12), (0, 0, 0.03)),
        interactive("NotesInVent", [condition("Collected", ["MopForVentNotes"], "It is too high to reach",
                                              "Слишком высоко, не дотянуться")],
                    "With the mop you knock a rolled note out of the vent: \u00ab...E, G, G...\u00bb",
                    "Шваброй вы выбили из решётки свёрнутую записку: \u00ab...ми, соль, соль...\u00bb",
                    [action("Activated", "Room/Vent:PlaySoundAction")],
                    disabled=("The vent is empty", "В решётке пусто")),
        play(["sounds/effects/Paper.ogg"], start="PlayShot", source="Player:AudioSource")]))
    v.add(model("Grille", "VentGrille", material("Metal", (0.35, 0.35, 0.33)), fallback_scale=(0.4, 0.25, 0.02)))
    v.add(Obj("Dark", position=(0, 0, -0.01), scale=(0.38, 0.23, 0.01), components=[
        rig.renderer("Box", rig.inline_material((0.01, 0.01, 0.01)))]))
    mop = room.add(Obj("Mop", position=(-2.72, 0.0, 3.62), rotation=(-6, 20, 8), components=[
        collider((0.34, 1.4, 0.34), (0, 0.7, 0)),
        collectable("MopForVentNotes", "You take the mop", "Вы взяли швабру",
                    [action("Collected", "Room/Mop:PlaySoundAction")]),
        play(["sounds/effects/PickUp.ogg"], start="PlayShot", source="Player:AudioSource")]))
    mop.add(model("Model", "Mop", material("VarnishedWood", (0.45, 0.35, 0.2)), fallback_scale=(0.2, 1.4, 0.2)))
    # The face pushes out of the wallpaper beside the vent when the player comes near.
    room.add(Obj("Face", position=(-3.12, 1.75, -2.85), rotation=(0, 90, 0), scale=(0.34, 0.34, 0.3), components=[
        rig.renderer(mesh("Head", "Sphere"), material("WallpaperStained", (0.42, 0.37, 0.3))),
        source(sound("sounds/effects/ScreamFace.ogg", None), volume=0.9),
        Comp("FaceTrap", TriggerEnterSignal="Room/FaceZone:TriggerSignal", WallRenderer=".:MeshRenderer",
             ScreamSource=".:AudioSource", TimeBeforeShow=0.25, TimeToShow=0.35, TimeToHide=0.7, Duration=1.4),
        Comp("MoveAction", _transform="Room/Face", _delay=0.25, _points=[
            {"Position": [-2.93, 1.75, -2.85], "Duration": 0.35},
            {"Position": [-2.92, 1.76, -2.85], "Duration": 1.4},
            {"Position": [-3.12, 1.75, -2.85], "Duration": 0.7}])]))
    room.add(rig.trigger("FaceZone", (-2.25, 1.0, -2.2), (1.3, 2.0, 1.6), [
        Comp("TriggerSignal"),
        Comp("TriggerActiveObject", _actions=["Room/Face:MoveAction", "Room/FaceZone:SetActiveGameObjectAction"]),
        Comp("SetActiveGameObjectAction", _gameObjects=["Room/FaceZone"], _active=False, _delay=1.0)]))


def bookcase_piano_door(room):
    # The bookcase stands before the door; it swings into the room about its west end.
    case = room.add(Obj("Bookcase", position=(-1.02, 0, 3.76), components=[
        Comp("OpenDoorAction", _transform="Room/Bookcase", _collider="Room/Bookcase/Body:BoxCollider",
             _openAngle=82, _openDuration=2.2),
        source(sound("sounds/effects/BookcaseScrape.ogg", None), volume=1.0),
        play(["sounds/effects/BookcaseScrape.ogg"]),
        Comp("SetActiveGameObjectAction", _gameObjects=["Room/StairDoor/Lock"], _active=True),
        # Enabled by the piano a few seconds after the melody starts.
        Comp("AutoObject", enabled=False, _conditions=[], _onActivate=[
            "Room/Bookcase:OpenDoorAction", "Room/Bookcase:PlaySoundAction", "Room/Bookcase:SetActiveGameObjectAction"])]))
    body = case.add(Obj("Body", position=(1.02, 0, 0), rotation=(0, 180, 0), tag="Wood", components=[
        collider((2.04, 2.2, 0.44), (0, 1.1, 0))]))
    body.add(model("Model", "Bookshelf", material("Bookshelf", (0.3, 0.2, 0.12)), fallback_scale=(2.04, 2.2, 0.44)))
    books = body.add(Obj("Books", position=(0.45, 1.16, 0.02), components=[
        collider((0.8, 0.3, 0.3), (0, 0.14, 0)),
        info("NotesInBooks", "A slip between the books: \u00abFirst: E, D, C...\u00bb",
             "Между книгами записка: \u00abСначала: ми, ре, до...\u00bb",
             [action("Viewed", "Room/Bookcase/Body/Books:PlaySoundAction")]),
        play(["sounds/effects/Paper.ogg"], start="PlayShot", source="Player:AudioSource")]))
    books.add(model("Model", "Books", material("DarkWood", (0.35, 0.15, 0.1)), fallback_scale=(0.8, 0.28, 0.24)))
    books.add(Obj("Slip", position=(0.1, 0.3, 0.08), rotation=(0, 0, 8), scale=(0.08, 0.1, 0.004), components=[
        rig.renderer("Box", material("NoteBooks", (0.9, 0.86, 0.76)))]))

    piano = room.add(Obj("Piano", position=(2.56, 0, 1.6), rotation=(0, -90, 0), tag="Wood", components=[
        collider((1.54, 1.32, 0.76), (0, 0.66, 0.05)),
        source(None, volume=0.9),
        interactive("Piano", [
            condition("Found", ["NotesInBooks", "NotesUnderRug", "NotesOnPicture"],
                      "Some notes of the melody are still missing", "Не хватает ещё нескольких нот"),
            condition("Activated", ["NotesInVent"], "Some notes of the melody are still missing",
                      "Не хватает ещё нескольких нот"),
            condition("Activated", ["Room1DrawerDoor"], "The melody breaks off. The last bars are missing",
                      "Мелодия обрывается. Не хватает последних тактов")],
            "You play the melody from the notes", "Вы играете мелодию по запискам",
            [action("Viewed", "Room/Piano:PlaySoundAction[0]"),
             action("Activated", "Room/Piano:PlaySoundAction[1]"),
             action("Activated", "Room/Piano:PlayStoryAction"),
             action("Activated", "Room/Piano:EnableComponentAction")],
            disabled=("The piano is silent", "Пианино молчит")),
        play(["sounds/effects/PianoWrong.ogg"], start="PlayShot"),
        play(["sounds/effects/PianoMelody.ogg"]),
        story(("RoomPiano2", 1.5)),
        Comp("EnableComponentAction", _components=["Room/Bookcase:AutoObject"], _delay=4.0)]))
    piano.add(model("Model", "Piano", material("Piano", (0.12, 0.07, 0.05)), fallback_scale=(1.54, 1.32, 0.74)))
    room.add(rig.trigger("PianoZone", PIANO_ZONE[0], PIANO_ZONE[1], [
        Comp("TriggerActiveObject", _actions=["Room/PianoZone:PlayStoryAction"]),
        story(("RoomPiano", 0.3))]))

    # The door to the stairs, hinged at its west side (the door mesh reaches +x from its hinge);
    # it swings out into the stairwell.
    room.add(model("DoorFrame", "DoorFrame", material("DarkWood", (0.2, 0.13, 0.08)), position=(-0.46, 0, 4.1)))
    door = room.add(Obj("StairDoor", position=(-0.46, 0, 4.1), components=[
        Comp("OpenDoorAction", _transform="Room/StairDoor", _collider="Room/StairDoor/Panel:BoxCollider",
             _openAngle=-100, _openDuration=1.6),
        source(None, volume=1.0),
        play(["sounds/effects/DoorCreak.ogg"]),
        story(("RoomOpenDoor", 1.0)),
        # The stairwell's bulbs light nothing through the closed wall (they cast no shadows, so
        # they would leak onto the study's floor, at the cost of two more lights per pixel).
        Comp("SetActiveGameObjectAction", _gameObjects=["Stairwell/Lights"], _active=True)]))
    door.add(Obj("Panel", tag="Wood", components=[collider((0.92, 2.1, 0.12), (0.46, 1.05, 0))]))
    door.child("Panel").add(model("Model", "Door", material("DarkWood", (0.22, 0.14, 0.09)),
                                  fallback_scale=(0.9, 2.1, 0.08)))
    # The handle's side takes the use; it is there only once the bookcase has moved away.
    door.add(Obj("Lock", position=(0.75, 1.0, -0.07), active=False, components=[
        collider((0.3, 0.5, 0.1)),
        interactive("DoorToStairs", [condition("Activated", ["Piano"], "The door is locked", "Дверь заперта")],
                    "The door gives way", "Дверь поддалась",
                    [action("Activated", "Room/StairDoor:OpenDoorAction"),
                     action("Activated", "Room/StairDoor:PlaySoundAction"),
                     action("Activated", "Room/StairDoor:PlayStoryAction"),
                     action("Activated", "Room/StairDoor:SetActiveGameObjectAction")])]))


# ---------------------------------------------------------------------------------------------
# The endless stairs

FLIGHT = (0.0, -1.8, 3.0)  # one flight down, going north
STAIRS_TOP = (0.0, 0.0, 5.4)

SIGNS = [("Floor 3", "Этаж 3"), ("Floor 2", "Этаж 2"), ("Floor 3", "Этаж 3"), ("Floor 1", "Этаж 1"),
         ("Floor 3", "Этаж 3"), ("Floor 2", "Этаж 2"), ("Floor -1", "Этаж -1"), ("Floor 3", "Этаж 3"),
         ("Floor 0", "Этаж 0"), ("Floor 3", "Этаж 3")]


def stairwell(level):
    well = level.add(Obj("Stairwell"))
    stone = lambda tile=(1, 3): material("StoneFloor", (0.3, 0.3, 0.3), tile=tile)
    plaster = lambda: material("Plaster", (0.45, 0.44, 0.42), tile=(6, 4))
    well.add(rig.box("Landing", (0, -0.05, 4.8), (1.2, 0.1, 1.4), stone((1, 1)), tag="Stone"))
    well.add(rig.box("LandingCeiling", (0, 2.75, 4.8), (1.2, 0.1, 1.4), plaster()))
    for side, x in (("West", -0.7), ("East", 0.7)):
        well.add(rig.box("Wall" + side, (x, -3.0, 10.0), (0.2, 12.0, 11.8), plaster()))
    well.add(rig.box("Back", (0, -3.0, 15.9), (1.6, 12.0, 0.2), plaster()))
    import math
    slope = math.atan2(-FLIGHT[1], FLIGHT[2])
    length = math.hypot(FLIGHT[1], FLIGHT[2])
    renderers = []
    # Lit once the door opens (see the door).
    lights = well.add(Obj("Lights", active=False))
    for i in range(3):
        top = (STAIRS_TOP[0] + FLIGHT[0] * i, STAIRS_TOP[1] + FLIGHT[1] * i, STAIRS_TOP[2] + FLIGHT[2] * i)
        name = "Flight%d" % (i + 1)
        # The mesh rises along its +z: turned round, its foot lies a flight further on.
        if rig.has_mesh("StairFlight"):
            well.add(Obj(name, position=(top[0], top[1] - 1.8, top[2] + 3.0), rotation=(0, 180, 0), tag="Stone",
                         components=[rig.renderer(mesh("StairFlight"), stone())]))
        else:
            well.add(Obj(name, position=(top[0], top[1] - 0.95, top[2] + 1.5), rotation=(math.degrees(slope), 0, 0),
                         scale=(1.2, 0.1, length), tag="Stone", components=[rig.renderer("Box", stone())]))
        renderers.append("Stairwell/%s:MeshRenderer" % name)
        # Walked on: a smooth ramp through the middle of the treads.
        mid = (top[0], top[1] + FLIGHT[1] / 2 - 0.09 - 0.05 / math.cos(slope), top[2] + FLIGHT[2] / 2)
        well.add(Obj("Ramp%d" % (i + 1), position=mid, rotation=(math.degrees(slope), 0, 0), tag="Stone",
                     components=[collider((1.2, 0.1, length + 0.1))]))
        # The ceiling follows the flight, 2.7 m above it.
        well.add(rig.box("Ceiling%d" % (i + 1), (top[0], top[1] + FLIGHT[1] / 2 + 2.75, top[2] + FLIGHT[2] / 2),
                         (1.2, 0.1, length + 0.1), plaster(), rotation=(math.degrees(slope), 0, 0)))
        lights.add(Obj("Bulb%d" % (i + 1), position=(0, top[1] + FLIGHT[1] / 2 + 2.2, top[2] + FLIGHT[2] / 2), components=[
            Comp("Light", _type="Point", _color=[1.0, 0.78, 0.5, 1], _intensity=0.7, _range=4.5),
            Comp("LightFlicker", _amount=0.35, _speed=9, _outChance=0.15, _outDuration=0.1, _seed=11 + i)]))
    lights.add(Obj("LandingBulb", position=(0, 2.45, 4.8), components=[
        Comp("Light", _type="Point", _color=[1.0, 0.78, 0.5, 1], _intensity=0.6, _range=4.0)]))

    well.add(Obj("Stairs", position=STAIRS_TOP, components=[
        source(sound("sounds/effects/StairsCollapse.ogg", None), volume=1.0),
        Comp("EndlessStairs", StepPlayer="Player/Feet:StepPlayer", AudioSource=".:AudioSource",
             # The loop's reference is the middle of the first flight: a player carried back lands
             # there, well clear of the landing's volume.
             MinOffset=[FLIGHT[0] / 2, FLIGHT[1] / 2, FLIGHT[2] / 2], MoveOffset=list(FLIGHT),
             Stairs="Stairwell/Stairs", Player="Player",
             TriggerExitSignal="Stairwell/ExitZone:TriggerSignal", TriggerEnterSignal="Stairwell/EnterZone:TriggerSignal",
             _stairs=renderers,
             # The orbit keeps following the falling player; only walking and using stop.
             _controlls=["Player:SimpleCharacterController", "Player:ActiveObjectSelector"],
             _labels=["Overlay/StairSign:TextLabel"], _texts=[{"Eng": e, "Ru": r} for e, r in SIGNS],
             Camera="Eye/Lens", CameraEulerFalling=[-50, 15, 30], CameraEndPosition=[0, -14, 13])]))
    well.add(rig.trigger("EnterZone", (0, 1.1, 4.57), (1.2, 2.2, 0.55), [
        Comp("TriggerSignal"),
        Comp("TriggerActiveObject", _actions=["Stairwell/EnterZone:SetActiveGameObjectAction[0]",
                                              "Stairwell/EnterZone:SetActiveGameObjectAction[1]"]),
        Comp("SetActiveGameObjectAction", _gameObjects=["Overlay/StairSign"], _active=True),
        # Seen through the open door from the stairs she would strike; she stays in the room.
        Comp("SetActiveGameObjectAction", _gameObjects=["Room/GirlSpot"], _active=False)]))
    well.add(rig.trigger("ExitZone", (0, 1.1, 4.05), (0.9, 2.2, 0.3), [Comp("TriggerSignal")]))

    # Nothing of the stairwell shows through the closed door: its pieces are drawn from the
    # moment the door opens, not drawn (and shaded, and cast into the lamp's shadow) behind the
    # wall before.
    pieces = []
    for piece in well.children:
        for c in piece.components:
            if c.type == "MeshRenderer":
                c.enabled = False
                pieces.append("Stairwell/%s:MeshRenderer" % piece.name)
    door = level.find("Room/StairDoor")
    door.comp("EnableComponentAction", _components=pieces)
    lock = door.child("Lock").components[-1]
    lock.fields["_actions"].append(action("Activated", "Room/StairDoor:EnableComponentAction"))


def overlay_extras(level):
    # The stairs write the sign in the player's language; no translated text of its own.
    sign = Obj("StairSign", active=False).comp(
        "ScreenElement", _anchor=[0.5, 0], _position=[0, 120], _size=[500, 90], _receivesPointer=False).comp(
        "TextLabel", _fontSize=54, _alignment="Center", _verticalAlignment="Middle", _color=[0.82, 0.78, 0.7, 0.85])
    level.find("Overlay").add(sign)


def build():
    level = rig.Level(LEVEL)
    room = level.add(Obj("Room"))
    shell(room)
    window(room)
    bed_corner(room)
    flower_pot(room)
    desk(room)
    painting(room)
    girl(room)
    rug(room)
    vent_and_mop(room)
    bookcase_piano_door(room)
    lights(level, room)
    room.add(Obj("Wake", components=[Comp("PlayStoryBehaviour", _replyId="RoomStart", _delay=2.5)]))
    # The study sounds like a small furnished room; beyond it, down the stairs, bare stone.
    room.add(Obj("Reverb", position=(0, 1.5, 0), components=[
        Comp("ReverbZone", _preset="SmallRoom", _size=[6, 3, 8])]))
    level.add(Obj("StairsReverb", components=[Comp("ReverbZone", _preset="StoneCell")]))
    stairwell(level)
    rig.add_playable(level, spawn=SPAWN, yaw=YAW, pitch=8.0)
    overlay_extras(level)
    return level


if __name__ == "__main__":
    print(build().write())
