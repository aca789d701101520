"""Shared pieces of the sound generators: WAV in, Ogg Vorbis out, and the small DSP they share.

Everything is deterministic: noise comes from seeded generators, samples are rounded (no dither)
and every Ogg stream gets the same serial number, so a rerun writes identical files.
"""

import subprocess
import tempfile
import wave
from pathlib import Path

import numpy as np


def read_wav(path):
    with wave.open(str(path)) as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16).astype(np.float64)
        channels, rate = w.getnchannels(), w.getframerate()
    data = data / 32768.0
    if channels > 1:
        data = data.reshape(-1, channels).T
    return data, rate


def write_wav(path, samples, rate):
    """`samples`: mono (n,) or stereo (2, n) floats in -1..1."""
    data = np.atleast_2d(np.asarray(samples, dtype=np.float64))
    pcm = np.clip(np.round(data.T * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(data.shape[0])
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def write_ogg(path, samples, rate, quality=3):
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "clip.wav"
        write_wav(wav, samples, rate)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", "20270104", "-o", str(path),
                        str(wav)], check=True)


def soft_limit(samples, peak):
    """Leaves everything below half of `peak` alone and bends the rest smoothly under `peak`."""
    knee = peak * 0.5
    out = np.array(samples, dtype=np.float64)
    over = np.abs(out) > knee
    excess = (np.abs(out[over]) - knee) / (peak - knee)
    out[over] = np.sign(out[over]) * (knee + (peak - knee) * np.tanh(excess))
    return out


def normalise_peak(samples, peak=0.89):
    top = np.max(np.abs(samples))
    return samples * (peak / top) if top > 0 else samples


def fft_filter(x, rate, low=None, high=None, slope=1.0):
    """Zero-phase band-limiting in the frequency domain with soft edges; circular, so a loop's
    seam stays seamless."""
    n = x.shape[-1]
    freqs = np.fft.rfftfreq(n, 1.0 / rate)
    gain = np.ones_like(freqs)
    if high is not None:
        gain /= np.sqrt(1.0 + (freqs / high) ** (4 * slope))
    if low is not None:
        with np.errstate(divide="ignore"):
            gain /= np.sqrt(1.0 + (low / np.maximum(freqs, 1e-9)) ** (4 * slope))
    return np.fft.irfft(np.fft.rfft(x, axis=-1) * gain, n=n, axis=-1)


def envelope(n, rate, attack, decay, curve=1.0):
    t = np.arange(n) / rate
    env = np.minimum(1.0, t / max(attack, 1e-6)) * np.exp(-np.maximum(0.0, t - attack) / decay) ** curve
    return env


def fades(x, rate, fade_in=0.005, fade_out=0.02):
    x = np.array(x, dtype=np.float64)
    n = x.shape[-1]
    i = min(n, int(fade_in * rate))
    o = min(n, int(fade_out * rate))
    if i:
        x[..., :i] *= np.linspace(0, 1, i)
    if o:
        x[..., n - o:] *= np.linspace(1, 0, o)
    return x


def sox(samples, rate, effects, channels_out=None):
    """Runs `samples` through sox effects (no dither) and returns the result."""
    with tempfile.TemporaryDirectory() as tmp:
        src = Path(tmp) / "in.wav"
        dst = Path(tmp) / "out.wav"
        write_wav(src, samples, rate)
        cmd = ["sox", "-D", str(src), "-b", "16", str(dst), *effects]
        if channels_out:
            cmd += ["channels", str(channels_out)]
        subprocess.run(cmd, check=True)
        out, _ = read_wav(dst)
    return out
