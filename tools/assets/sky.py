"""The dawn sky of the epilogue, as a panorama (u around, v from the nadir to the zenith) for
the inside of a sphere: deep blue overhead, pink and gold at the horizon where the sun rises,
layers of thin cloud. It lights itself (emission); nothing lights it."""

import numpy as np

from common import fbm, lerp, rng, save_jpeg, save_material
from paint import glow

W, H = 1024, 512


def generate():
    r = rng("Sky")
    y, x = np.mgrid[0:H, 0:W]
    v = 1 - y / H                       # 0 at the nadir, 0.5 at the horizon, 1 at the zenith
    u = x / W
    up = np.clip((v - 0.5) * 2, 0, 1)   # 0 at the horizon, 1 overhead
    sky = lerp(np.array([0.95, 0.62, 0.52]), np.array([0.36, 0.42, 0.62]), np.clip(up * 2.2, 0, 1))
    sky = lerp(sky, np.array([0.12, 0.16, 0.34]), np.clip(up * 1.6 - 0.6, 0, 1))
    # the sun's side (u 0.25, along +z) is brighter and warmer, wrapping around u
    du = np.minimum(np.abs(u - 0.25), 1 - np.abs(u - 0.25))
    sun = np.exp(-(du / 0.12) ** 2) * np.exp(-(up / 0.25) ** 2)
    sky = sky + sun[..., None] * np.array([0.5, 0.32, 0.12])
    clouds = fbm(r, H, W, 3, 6, aspect=(1, 4))
    band = np.exp(-((up - 0.18) / 0.16) ** 2)
    c = np.clip((clouds - 0.5) * 3, 0, 1) * band
    cloud_col = lerp(np.array([0.55, 0.36, 0.42]), np.array([1.0, 0.78, 0.6]), sun[..., None] * 1.5 + 0.2)
    sky = lerp(sky, cloud_col, c * 0.8)
    below = v < 0.5                      # under the horizon: the fog-grey of the valley
    sky = lerp(sky, np.array([0.45, 0.38, 0.4]), below.astype(float))
    save_jpeg("textures/Sky.jpg", np.clip(sky, 0, 1))
    # Drawn by the sky shader, which turns it from night to dawn by _Progress (night until the
    # animator starts).
    save_material("Sky", "textures/Sky.jpg", None, shader="Sky", floats={"_Progress": -0.2})


if __name__ == "__main__":
    generate()
