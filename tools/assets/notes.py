"""Paper and the handwritten notes (English and Russian): aged paper, a few lines in ink and, on
the study's notes, a scrap of the melody on a staff with the note names.

English is written in Dancing Script; no handwriting font in Debian covers Cyrillic, so the
Russian notes use Gentium Plus Italic with every letter jittered in size, angle and baseline."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from common import blur, fbm, lerp, normal_map, rng, save_jpeg, save_material, save_normal

LATIN_FONT = "/usr/share/fonts/opentype/dancingscript/DancingScript-Regular.otf"
CYRILLIC_FONT = "/usr/share/fonts/truetype/gentiumplus/GentiumPlus-Italic.ttf"

N = 512

# The picture's text stays short: the level shows the note's full text when it is read.
NOTES = {
    "NoteBooks": {
        "en": ["She hums it every night,", "the first part:"],
        "ru": ["Она напевает это каждую ночь,", "первая часть:"],
        "melody": ["E", "G", "A"],
    },
    "NoteRug": {
        "en": ["Under our feet,", "the second:"],
        "ru": ["Под ногами,", "вторая:"],
        "melody": ["B", "A", "G"],
    },
    "NotePainting": {
        "en": ["She watches.", "The third part:"],
        "ru": ["Она смотрит.", "Третья часть:"],
        "melody": ["E", "E", "D"],
    },
    "NoteVent": {
        "en": ["Where the air moves,", "the fourth:"],
        "ru": ["Там, где ходит воздух,", "четвёртая:"],
        "melody": ["C", "D", "E"],
    },
    "NoteDrawer": {
        "en": ["The end of her song.", "Play it all, and go."],
        "ru": ["Конец её песни.", "Сыграй всё и уходи."],
        "melody": ["A", "G", "E"],
    },
    "NotePrison": {
        "en": ["Follow the rat.", "It knows which stone", "is loose."],
        "ru": ["Иди за крысой.", "Она знает, какой", "камень шатается."],
        "melody": None,
    },
}

RU_NAMES = {"C": "До", "D": "Ре", "E": "Ми", "F": "Фа", "G": "Соль", "A": "Ля", "B": "Си"}
STAFF_STEP = {"C": -1, "D": -0.5, "E": 0, "F": 0.5, "G": 1, "A": 1.5, "B": 2}  # lines from the bottom


def paper(r, size=N, torn=True):
    """Aged paper: fibres, foxing spots, darker edges; returns albedo and height."""
    n = fbm(r, size, size, 4, 5)
    fibres = fbm(r, size, size, 48, 3, aspect=(1, 4))
    alb = np.zeros((size, size, 3))
    base = np.array([0.80, 0.74, 0.60])
    alb[:] = base
    alb *= (0.88 + 0.14 * n)[..., None]
    alb *= (0.96 + 0.06 * fibres)[..., None]
    fox = np.clip((fbm(r, size, size, 16, 3) - 0.66) / 0.1, 0, 1)
    alb = lerp(alb, alb * np.array([0.85, 0.72, 0.55]), fox * 0.45)
    y, x = np.mgrid[0:size, 0:size] / size
    edge = np.minimum(np.minimum(x, 1 - x), np.minimum(y, 1 - y))
    alb *= np.clip(0.75 + edge * 4, 0, 1)[..., None]
    # a fold across the middle
    fold = np.exp(-((y - 0.5) / 0.004) ** 2)
    alb *= (1 - fold * 0.15)[..., None]
    height = n * 0.3 + fibres * 0.2 + np.clip(1 - np.abs(y - 0.5) * 6, 0, 1) * 0.4
    return alb, height


def write_line(r, text, x, y, font_path, size, jitter):
    """Yields each letter of a line as (glyph mask, position), on a wandering baseline."""
    font = ImageFont.truetype(font_path, size)
    base = y
    for ch in text:
        if ch == " ":
            x += size * 0.3
            continue
        s = int(size * (1 + r.uniform(-jitter, jitter) * 0.6))
        f = font if s == size else ImageFont.truetype(font_path, s)
        w = f.getlength(ch)
        glyph = Image.new("L", (int(w) + s, 2 * s), 0)
        ImageDraw.Draw(glyph).text((s // 2, s // 2), ch, font=f, fill=255)
        angle = r.uniform(-jitter, jitter) * 25
        glyph = glyph.rotate(angle, resample=Image.BICUBIC, expand=False)
        base += r.uniform(-1, 1) * jitter * 3
        yield glyph, (int(x) - s // 2, int(base) - s // 2)
        x += w * (1 + r.uniform(-0.05, 0.08) * jitter * 4)


def note_image(name, lang, texts, melody):
    r = rng(name + "_" + lang)
    alb, height = paper(rng("Paper"))
    ink = Image.new("L", (N, N), 0)
    font_path = LATIN_FONT if lang == "en" else CYRILLIC_FONT
    size = 40 if lang == "en" else 31
    jitter = 0.06 if lang == "en" else 0.14
    y = 70
    for line in texts:
        x = 50 + r.uniform(-6, 10)
        for glyph, pos in write_line(r, line, x, y, font_path, size, jitter):
            ink.paste(255, pos, glyph)
        y += 58
    if melody:
        staff_top = y + 40
        gap = 14
        d = ImageDraw.Draw(ink)
        for k in range(5):
            yy = staff_top + k * gap
            pts = [(40 + i * 88, yy + r.uniform(-1.0, 1.0)) for i in range(6)]
            d.line(pts, fill=200, width=2)
        bottom = staff_top + 4 * gap
        names_y = bottom + 40
        for i, note in enumerate(melody):
            cx = 130 + i * 110 + r.uniform(-8, 8)
            cy = bottom - STAFF_STEP[note] * gap
            d.ellipse((cx - 10, cy - 7, cx + 10, cy + 7), fill=255)
            d.line((cx + 9, cy, cx + 9 + r.uniform(-1, 1), cy - 48), fill=255, width=3)
            if note == "C":
                d.line((cx - 16, cy, cx + 16, cy), fill=230, width=2)
            label = note if lang == "en" else RU_NAMES[note]
            for glyph, pos in write_line(r, label, cx - 14, names_y, font_path, size, jitter):
                ink.paste(255, pos, glyph)
    ink = ink.filter(ImageFilter.GaussianBlur(0.7))
    a = np.asarray(ink, float) / 255.0
    # ink soaks unevenly: fainter in places, a slight blot at the darkest strokes
    soak = 0.7 + 0.3 * fbm(r, N, N, 8, 3)
    a = np.clip(a * soak * 1.2, 0, 1)
    inkcol = np.array([0.10, 0.09, 0.14]) if lang == "en" else np.array([0.12, 0.10, 0.12])
    out = lerp(alb, inkcol, a * 0.92)
    return out


def generate():
    alb, height = paper(rng("Paper"))
    save_jpeg("textures/Paper.jpg", alb)
    save_normal("textures/Paper_n.png", normal_map(blur(height, 1), 2.0), 256)
    save_material("Paper", "textures/Paper.jpg", "textures/Paper_n.png")
    for name, note in NOTES.items():
        for lang in ("en", "ru"):
            img = note_image(name, lang, note[lang], note["melody"])
            tex = "textures/%s_%s.jpg" % (name, lang)
            save_jpeg(tex, img)
            save_material("%s_%s" % (name, lang), tex, "textures/Paper_n.png")
        # the unsuffixed material is the English note, for levels that do not switch language
        save_material(name, "textures/%s_en.jpg" % name, "textures/Paper_n.png")


if __name__ == "__main__":
    generate()
