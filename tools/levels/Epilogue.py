"""Epilogue: the open. A hill in fog under a dawn sky that turns slowly and brightens; the
narrator speaks twice, the picture fades out and the game goes back to the main menu.

    python3 tools/levels/Epilogue.py      # writes levels/Epilogue.json
"""
from parts import CAMERA, write, clips, comp, look, obj, point_light, renderer, shape, solid, story, tiled

PLAYER_START = ([0, 0.02, -2], 0)
START_DELAY, COMPLETE_DELAY, FADE_AT, FADE_TIME, MENU_AT = 2.0, 24.0, 31.0, 3.0, 35.0


def mound(name, pos, width, height, colour):
    """A grassy ellipsoid. The sphere's texture poles lie on their side below the ground, so the
    grass is not drawn into streaks where the player stands; tiled about every 3 m."""
    around, over = 3.1416 * width, 1.5708 * width
    return obj(name, pos, [90, 0, 0], [width, width, height],
               [comp("MeshRenderer", _mesh="Sphere", _material=tiled("Grass", colour, [around, over], metres=3))])


def content(camera_path):
    ground = solid("Ground", [0, -0.1, 0], [80, 0.2, 80], "Grass", (0.22, 0.3, 0.2, 1), tag="Grass")
    hill = mound("Hill", [0, -14.6, 8], 90, 30, (0.24, 0.32, 0.21, 1))
    far_hills = [mound("FarHill%d" % n, [x, -20, z], s, 40, (0.2, 0.26, 0.2, 1))
                 for n, (x, z, s) in enumerate([(-60, 70, 110), (70, 90, 130), (0, 140, 160)])]
    rocks = [obj("Rock%d" % n, [x, 0, z], [0, y, 0], [s, s, s], [renderer("Rock", "Concrete", (0.4, 0.4, 0.4, 1), "Sphere")])
             for n, (x, z, y, s) in enumerate([(3, 4, 20, 0.8), (-4, 7, 80, 1.2), (6, 12, 140, 1.5)])]
    sky_material = look("Sky", (0.85, 0.6, 0.55, 1))
    # Mirrored, so that its faces turn inwards: the camera inside sees their fronts.
    sky = obj("Sky", None, None, [-400, 400, 400], [
        comp("MeshRenderer", _mesh="Sphere", _material=sky_material),
        comp("SkyboxAnimator", _renderers=["Sky"], _time=MENU_AT, _delay=0.5,
             _curve=[{"time": 0, "value": 0}, {"time": 0.7, "value": 0.8}, {"time": 1, "value": 1}]),
        comp("SkyboxFollow", _target=camera_path, _transform=".", _offset=[0, 0, 0]),
        comp("Rotator", _transform=".", Rotation=[0, 1.5, 0])])
    sun = point_light("Sun", [30, 40, 80], [1, 0.78, 0.7, 1], 2.5, 220)
    fog = obj("Fog", components=[comp("FogEffect", _camera=camera_path,
                                      _mat={"shader": "Fog", "colors": {"_FogColor": [0.86, 0.74, 0.74, 1]},
                                            "floats": {"_FogDensity": 0.045}})])
    ending = obj("Ending", components=[
        comp("PlayStoryBehaviour", _replyId="EpilogueStart", _delay=START_DELAY),
        comp("AutoObject", _onActivate=["Ending:PlayStoryAction", "Ending:FadeAction", "Ending:LoadSceneAction"]),
        story(("EpilogueComplete", COMPLETE_DELAY)),
        comp("FadeAction", _group="EndFade:FadeGroup", _alpha=1, _delay=FADE_AT, _duration=FADE_TIME),
        comp("LoadSceneAction", _sceneName="MainMenu", _delay=MENU_AT)])
    curtain = obj("EndFade", components=[
        comp("ScreenElement", _size=[4000, 4000], _position=[-1000, -1000], _order=20, _receivesPointer=False),
        comp("FadeGroup", _alpha=0, _interactable=False, _blocksInput=False),
        comp("UiImage", _color=[0, 0, 0, 1])])
    return [ground, hill, sky, sun, fog, ending, curtain] + far_hills + rocks


if __name__ == "__main__":
    write("Epilogue", content(CAMERA), *PLAYER_START, ambience=clips("ambience/Wind", "ambience/Dawn"), reverb="Open",
          music=clips("music/Epilogue"), camera_far=500.0)
