#!/usr/bin/env python3
"""Compares the speech synthesizers' voices by how their pitch moves over a sentence.

A flat voice reads as a machine; a speaker's pitch rises and falls over several semitones. For
each candidate voice this speaks the first reply of assets/story/StoryConfig.json in its language,
tracks the pitch by autocorrelation in 40 ms frames and prints the spread between the 10th and
90th percentile in semitones, and the pace in words a second (the narrator should not hurry).
Usage: tools/sound/pitch_range.py [assets folder]
"""

import json
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
import soundlib  # noqa: E402

CANDIDATES = [
    ("en", "festival kal", ["text2wave", "-eval", "(voice_kal_diphone)", "-o", "{wav}", "{txt}"]),
    ("en", "espeak-ng en-gb", ["espeak-ng", "-v", "en-gb", "-w", "{wav}", "-f", "{txt}"]),
    ("en", "espeak-ng en-us", ["espeak-ng", "-v", "en-us", "-w", "{wav}", "-f", "{txt}"]),
    ("ru", "festival msu_ru_nsh", ["text2wave", "-eval", "(voice_msu_ru_nsh_clunits)", "-o", "{wav}", "{txt}"]),
    ("ru", "espeak-ng ru", ["espeak-ng", "-v", "ru", "-w", "{wav}", "-f", "{txt}"]),
]


def pitch_track(x, rate):
    frame, hop = int(0.04 * rate), int(0.01 * rate)
    level = np.sqrt(np.mean(x ** 2))
    lo, hi = int(rate / 400), int(rate / 60)
    out = []
    for i in range(0, len(x) - frame, hop):
        s = x[i:i + frame] - np.mean(x[i:i + frame])
        if np.sqrt(np.mean(s ** 2)) < 0.5 * level:
            continue
        ac = np.correlate(s, s, "full")[frame - 1:]
        k = lo + int(np.argmax(ac[lo:hi]))
        if ac[k] > 0.5 * ac[0]:
            out.append(rate / k)
    return np.array(out)


def main():
    assets = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets")
    config = json.loads((assets / "story" / "StoryConfig.json").read_text(encoding="utf-8"))
    texts = {"en": config["RoomStartTextEng"], "ru": config["RoomStartTextRu"]}
    with tempfile.TemporaryDirectory() as tmp:
        txt, wav = Path(tmp) / "text.txt", Path(tmp) / "voice.wav"
        for language, name, command in CANDIDATES:
            txt.write_text(texts[language] + "\n", encoding="utf-8")
            subprocess.run([a.format(wav=wav, txt=txt) for a in command], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            x, rate = soundlib.read_wav(wav)
            x = np.atleast_2d(x)[0]
            f0 = pitch_track(x, rate)
            st = 12 * np.log2(f0 / np.median(f0))
            print(f"{language} {name:22s} median {np.median(f0):5.0f} Hz, pitch spread (p10-p90) "
                  f"{np.percentile(st, 90) - np.percentile(st, 10):4.1f} semitones, "
                  f"{len(texts[language].split()) / (len(x) / rate):.1f} words/s")


if __name__ == "__main__":
    main()
