"""Art for the overlay, as RGBA PNGs drawn over the picture: the button frame, the crosshair dot,
the on-screen stick (its base and knob) and the touch pad's area. Pale and worn, so the menu and
the controls sit in the game's old-paper-and-tarnished-brass look."""

import numpy as np

from common import fbm, rng, save_png


def _disc(size, radius, soft):
    y, x = np.mgrid[0:size, 0:size] + 0.5
    d = np.hypot(x - size / 2, y - size / 2)
    return np.clip((radius - d) / soft, 0, 1), d


def rgba(rgb, alpha):
    out = np.zeros(alpha.shape + (4,))
    out[..., :3] = rgb
    out[..., 3] = alpha
    return out


def button_frame():
    """256 x 96; the middle stays mostly clear so the label reads, the rim is tarnished brass."""
    r = rng("ButtonFrame")
    w, h = 256, 96
    y, x = np.mgrid[0:h, 0:w] + 0.5
    # distance inside a rounded rectangle
    rad = 18
    qx = np.maximum(np.abs(x - w / 2) - (w / 2 - rad - 2), 0)
    qy = np.maximum(np.abs(y - h / 2) - (h / 2 - rad - 2), 0)
    outside = np.hypot(qx, qy) - rad
    rim = np.clip(1 - np.abs(outside + 4) / 3, 0, 1)
    inner = np.clip(-outside / 2, 0, 1)
    n = fbm(r, h, w, 4, 4)
    brass = np.stack([0.62 + 0.2 * n, 0.5 + 0.16 * n, 0.3 + 0.1 * n], -1)
    fill = np.stack([0.14 + 0.05 * n, 0.11 + 0.04 * n, 0.1 + 0.03 * n], -1)
    rgb = fill * (1 - rim[..., None]) + brass * rim[..., None]
    alpha = np.clip(inner * 0.82 + rim, 0, 1)
    save_png("ui/ButtonFrame.png", rgba(rgb, alpha), "RGBA")


def crosshair():
    a, _ = _disc(32, 5, 1.5)
    ring, d = _disc(32, 7, 1.0)
    alpha = np.clip(a + (ring - a) * 0.5, 0, 1)
    rgb = np.ones((32, 32, 3)) * np.where(a[..., None] > 0.5, 1.0, 0.1)
    save_png("ui/Crosshair.png", rgba(rgb, alpha), "RGBA")


def stick():
    s = 256
    outer, d = _disc(s, 124, 2)
    inner, _ = _disc(s, 112, 2)
    ring = outer - inner
    alpha = ring * 0.7 + inner * 0.18
    rgb = np.ones((s, s, 3)) * 0.85
    save_png("ui/StickBase.png", rgba(rgb, alpha), "RGBA")
    k = 128
    knob, d = _disc(k, 60, 2)
    shade = np.clip(1.0 - d / 80, 0.4, 1)
    rgb = np.ones((k, k, 3)) * shade[..., None] * 0.9
    save_png("ui/StickKnob.png", rgba(rgb, knob * 0.75), "RGBA")


def touch_pad():
    w = h = 256
    y, x = np.mgrid[0:h, 0:w] + 0.5
    rad = 40
    qx = np.maximum(np.abs(x - w / 2) - (w / 2 - rad - 3), 0)
    qy = np.maximum(np.abs(y - h / 2) - (h / 2 - rad - 3), 0)
    outside = np.hypot(qx, qy) - rad
    edge = np.clip(1 - np.abs(outside + 2) / 2, 0, 1)
    inner = np.clip(-outside / 2, 0, 1)
    alpha = edge * 0.45 + inner * 0.06
    save_png("ui/TouchPad.png", rgba(np.ones((h, w, 3)) * 0.85, alpha), "RGBA")


def generate():
    button_frame()
    crosshair()
    stick()
    touch_pad()


if __name__ == "__main__":
    generate()
