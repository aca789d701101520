#!/usr/bin/env python3
"""Measures encoded clips: length, peak, loudness and, for loops, the seam.

The seam figure compares the step from a loop's last sample to its first with the steps inside
the clip: "seam x" is that jump divided by the 99.9th percentile of all sample-to-sample steps, so
anything at or below 1 is no louder a step than the clip already takes everywhere. "voiced" is
the RMS over the 20 ms frames within 30 dB of the loudest, the figure the voices are normalised by.
Usage: tools/sound/measure.py FILE.ogg... (decodes with sox)
"""

import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
import soundlib  # noqa: E402


def db(v):
    return 20 * np.log10(max(v, 1e-9))


def measure(path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "clip.wav"
        subprocess.run(["sox", "-D", str(path), "-b", "16", str(wav)], check=True)
        x, rate = soundlib.read_wav(wav)
    x = np.atleast_2d(x)
    steps = np.abs(np.diff(x, axis=-1))
    seam = np.max(np.abs(x[:, 0] - x[:, -1])) / max(np.percentile(steps, 99.9), 1e-9)
    mono = x.mean(axis=0)
    frame = rate // 50
    count = len(mono) // frame
    rms = np.sqrt(np.mean(mono[:count * frame].reshape(count, frame) ** 2, axis=1) + 1e-12)
    voiced = rms[rms > rms.max() * 10 ** (-30 / 20)]
    return (f"{path}: {x.shape[-1] / rate:.2f} s, {x.shape[0]} ch, {rate} Hz, peak {db(np.max(np.abs(x))):.1f} dBFS, "
            f"rms {db(np.sqrt(np.mean(x ** 2))):.1f} dBFS, voiced {db(np.sqrt(np.mean(voiced ** 2))):.1f} dBFS, "
            f"seam x{seam:.2f}")


if __name__ == "__main__":
    for p in sys.argv[1:]:
        print(measure(p))
