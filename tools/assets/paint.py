"""A painter for the pictures: a scene is first laid out as a smooth colour image (the 'study'),
then repainted with layers of brush strokes, coarse to fine, each stroke following the edges of
the study and taking its colour from it with a little drift. Used by the painting of the girl and
the prologue's illustrations."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from common import blur, fbm, to_u8


def gradients(lum):
    gy, gx = np.gradient(lum)
    return gx, gy


def brush(study, r, layers, canvas=None, mask=None, texture=0.06):
    """Repaints `study` (h x w x 3, 0..1). `layers`: list of (stroke width px, length factor,
    density) from coarse to fine. Only where `mask` > 0.5 when a mask is given. Returns 0..1."""
    h, w = study.shape[:2]
    img = Image.fromarray(to_u8(canvas if canvas is not None else blur_image(study, 6)), "RGB").convert("RGBA")
    lum = study @ np.array([0.3, 0.59, 0.11])
    for width, length, density in layers:
        sm = np.asarray(Image.fromarray(to_u8(lum)).filter(ImageFilter.GaussianBlur(width)), float) / 255
        gx, gy = gradients(sm)
        mag = np.hypot(gx, gy)
        count = int(w * h / (width * width) * density)
        xs = r.uniform(0, w - 1, count)
        ys = r.uniform(0, h - 1, count)
        order = r.permutation(count)
        layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        draw = ImageDraw.Draw(layer, "RGBA")
        for i in order:
            x, y = xs[i], ys[i]
            xi, yi = int(x), int(y)
            if mask is not None and mask[yi, xi] < 0.5:
                continue
            c = study[yi, xi] * (1 + r.normal(0, texture, 3)) + r.normal(0, texture * 0.3)
            # along the edge: perpendicular to the gradient; random where the study is flat
            if mag[yi, xi] > 1e-4:
                ang = np.arctan2(gy[yi, xi], gx[yi, xi]) + np.pi / 2
            else:
                ang = r.uniform(0, np.pi)
            ang += r.normal(0, 0.25)
            L = width * length * r.uniform(0.6, 1.4)
            W = width * r.uniform(0.5, 0.9)
            dx, dy = np.cos(ang), np.sin(ang)
            pts = [(x - dx * L / 2 - dy * W / 2, y - dy * L / 2 + dx * W / 2),
                   (x + dx * L / 2 - dy * W / 2 * 0.6, y + dy * L / 2 + dx * W / 2 * 0.6),
                   (x + dx * L / 2 + dy * W / 2 * 0.6, y + dy * L / 2 - dx * W / 2 * 0.6),
                   (x - dx * L / 2 + dy * W / 2, y - dy * L / 2 - dx * W / 2)]
            col = tuple(int(v) for v in np.clip(c * 255, 0, 255)) + (int(r.uniform(150, 230)),)
            draw.polygon(pts, fill=col)
        img = Image.alpha_composite(img, layer)
    return np.asarray(img.convert("RGB"), float) / 255.0


def blur_image(a, radius):
    return np.asarray(Image.fromarray(to_u8(a)).filter(ImageFilter.GaussianBlur(radius)), float) / 255.0


def canvas_grain(img, r, amount=0.05):
    """The weave of the canvas and a little varnish crackle, multiplied into the paint."""
    h, w = img.shape[:2]
    y, x = np.mgrid[0:h, 0:w]
    weave = (np.sin(x * 1.9) * np.sin(y * 1.9)) * 0.5 + 0.5
    n = fbm(r, h, w, 8, 3)
    return np.clip(img * (1 - amount + amount * (weave * 0.6 + n * 0.4))[..., None], 0, 1)


def soft_shape(h, w, polygon, radius=2.0, scale=1.0):
    """A mask 0..1 of a polygon given in 0..1 coordinates (x right, y down), softened."""
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).polygon([(px * w, py * h) for px, py in polygon], fill=255)
    if radius > 0:
        m = m.filter(ImageFilter.GaussianBlur(radius))
    return np.asarray(m, float) / 255.0 * scale


def soft_ellipse(h, w, box, radius=2.0):
    m = Image.new("L", (w, h), 0)
    x0, y0, x1, y1 = box
    ImageDraw.Draw(m).ellipse((x0 * w, y0 * h, x1 * w, y1 * h), fill=255)
    if radius > 0:
        m = m.filter(ImageFilter.GaussianBlur(radius))
    return np.asarray(m, float) / 255.0


def glow(h, w, cx, cy, radius, power=2.0):
    """A light's falloff around (cx, cy) in 0..1 coordinates; radius in units of the height."""
    y, x = np.mgrid[0:h, 0:w]
    d = np.hypot((x / w - cx) * w / h, y / h - cy) / radius
    return np.clip(1 - d, 0, 1) ** power


def vignette(img, strength=0.6):
    h, w = img.shape[:2]
    y, x = np.mgrid[0:h, 0:w]
    d = np.hypot((x / w - 0.5) * 1.6, (y / h - 0.5) * 1.6)
    return img * np.clip(1 - strength * d ** 2, 0, 1)[..., None]
