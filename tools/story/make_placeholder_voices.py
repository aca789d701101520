#!/usr/bin/env python3
"""Writes a stand-in voice clip for every reply of assets/story/StoryConfig.json that names one.

Until the narrator is recorded, each reply gets a muffled murmur (low-passed noise pulsing at a
syllable rate) as long as its longer text takes to read, so that subtitles are timed as they will
be with the real voice. Deterministic: the same config gives the same files. Needs libsndfile
(Ogg Vorbis). Usage: tools/story/make_placeholder_voices.py [assets folder]
"""

import ctypes
import ctypes.util
import json
import math
import random
import sys
from pathlib import Path

RATE = 8000
CHARS_PER_SECOND = 14.0  # an unhurried reading pace
SF_FORMAT_OGG = 0x200000
SF_FORMAT_VORBIS = 0x0060
SFM_WRITE = 0x20


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


def murmur(seconds, seed):
    rng = random.Random(seed)
    count = int(seconds * RATE)
    out = []
    low = 0.0
    for i in range(count):
        t = i / RATE
        low += 0.08 * (rng.uniform(-1.0, 1.0) - low)  # one-pole low-pass: a voice behind a wall
        syllables = 0.5 + 0.5 * math.sin(2 * math.pi * 4.0 * t + 1.3 * math.sin(2 * math.pi * 0.7 * t))
        edge = min(1.0, t / 0.05, (seconds - t) / 0.05)
        out.append(2.5 * low * syllables * edge)
    return out


def write_ogg(lib, path, samples):
    info = SfInfo(0, RATE, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0, 0)
    handle = lib.sf_open(str(path).encode(), SFM_WRITE, ctypes.byref(info))
    if not handle:
        raise SystemExit(f"cannot write {path}: {lib.sf_strerror(None).decode()}")
    data = (ctypes.c_float * len(samples))(*samples)
    lib.sf_write_float(handle, data, len(samples))
    lib.sf_close(handle)


def main():
    assets = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets")
    config = json.loads((assets / "story" / "StoryConfig.json").read_text(encoding="utf-8"))
    lib = ctypes.CDLL(ctypes.util.find_library("sndfile"))
    lib.sf_open.restype = ctypes.c_void_p
    lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
    lib.sf_write_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
    lib.sf_close.argtypes = [ctypes.c_void_p]
    lib.sf_strerror.restype = ctypes.c_char_p
    lib.sf_strerror.argtypes = [ctypes.c_void_p]
    for seed, (key, clip) in enumerate((k, v) for k, v in config.items() if not k.endswith(("TextRu", "TextEng"))):
        if not clip:
            continue
        texts = [config.get(key + "TextRu") or "", config.get(key + "TextEng") or ""]
        seconds = max(1.5, max(len(t) for t in texts) / CHARS_PER_SECOND)
        path = assets / clip
        path.parent.mkdir(parents=True, exist_ok=True)
        write_ogg(lib, path, murmur(seconds, seed))
        print(f"{clip}: {seconds:.1f} s")


if __name__ == "__main__":
    main()
