#!/usr/bin/env python3
"""Makes every effect, footstep, ambience and music clip under assets/sounds/ from numpy synthesis.

Nothing is recorded: each sound is built from noise, damped resonances and additive tones with
seeded generators, so the same script writes the same files. Loops (the heartbeat, the swarm,
ambiences, music) are made circular: every tone's frequency is a whole number of cycles over the
loop, noise is shaped in the frequency domain of the whole loop, events that run past the end
wrap to the start and reverb is a circular convolution, so the last sample leads into the first
as any other pair does (tools/sound/measure.py checks the seam of the encoded files).

Effects and steps are mono; beds (room tone, rain, wind, the cell, the hall, dawn) and music are
stereo. Usage: tools/sound/make_sounds.py [assets folder] [name filter]
"""

import sys
from multiprocessing import Pool
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
import soundlib as sl  # noqa: E402

FX = 44100      # effects and music
AMB = 32000     # ambience beds and point loops: nothing they hold needs more
PEAK = 0.89


def rng(name):
    return np.random.default_rng(abs(hash_name(name)))


def hash_name(name):
    # Python's hash() is salted per run; this one is stable.
    h = 2166136261
    for c in name.encode():
        h = ((h ^ c) * 16777619) & 0xFFFFFFFF
    return h


def t_axis(seconds, rate):
    return np.arange(int(round(seconds * rate))) / rate


def noise(r, n):
    return r.standard_normal(n)


def band(x, rate, low=None, high=None, slope=1.0):
    return sl.fft_filter(x, rate, low, high, slope)


def padded_band(x, rate, low=None, high=None, slope=1.0, pad=0.3):
    """Band-limits a one-shot without the circular filter smearing its end into its start."""
    extra = int(pad * rate)
    y = sl.fft_filter(np.concatenate([x, np.zeros(extra)]), rate, low, high, slope)
    return y[:len(x)]


def modes(t, freqs, decays, amps, phase=0.0):
    out = np.zeros_like(t)
    for f, d, a in zip(freqs, decays, amps):
        out += a * np.sin(2 * np.pi * f * t + phase) * np.exp(-t / d)
    return out


def place(dest, clip, at, wrap=False):
    """Adds `clip` into `dest` at sample `at` (last axis); with `wrap` the overflow goes to the start."""
    n = dest.shape[-1]
    at = int(at) % n if wrap else int(at)
    m = clip.shape[-1]
    end = min(n, at + m)
    dest[..., at:end] += clip[..., :end - at]
    if wrap and at + m > n:
        rest = clip[..., n - at:]
        while rest.shape[-1] > 0:
            k = min(n, rest.shape[-1])
            dest[..., :k] += rest[..., :k]
            rest = rest[..., k:]
    return dest


def impulse_response(r, rate, seconds, decay, low=200.0, high=6000.0, stereo=False, predelay=0.01):
    """A diffuse room: exponentially decaying band-limited noise (decorrelated per channel)."""
    n = int(seconds * rate)
    t = np.arange(n) / rate
    chans = 2 if stereo else 1
    ir = np.stack([padded_band(noise(r, n), rate, low, high) * np.exp(-t / decay) for _ in range(chans)])
    ir[:, :int(predelay * rate)] = 0
    ir /= np.sqrt(np.sum(ir ** 2, axis=-1, keepdims=True))
    return ir if stereo else ir[0]


def reverb(x, ir, wet, circular=False):
    """Dry plus `wet` times the convolution with `ir`. Circular keeps a loop's seam."""
    x = np.atleast_2d(x)
    ir2 = np.atleast_2d(ir)
    if ir2.shape[0] != x.shape[0]:
        x = np.repeat(x, ir2.shape[0], axis=0) if x.shape[0] == 1 else x
        ir2 = np.repeat(ir2, x.shape[0], axis=0) if ir2.shape[0] == 1 else ir2
    n = x.shape[-1]
    if circular:
        size = n
        ir2 = ir2[:, :n] if ir2.shape[-1] > n else np.pad(ir2, ((0, 0), (0, n - ir2.shape[-1])))
    else:
        size = n + ir2.shape[-1]
    wet_sig = np.fft.irfft(np.fft.rfft(x, size, axis=-1) * np.fft.rfft(ir2, size, axis=-1), size, axis=-1)
    if circular:
        out = x + wet * wet_sig
    else:
        out = np.pad(x, ((0, 0), (0, size - n))) + wet * wet_sig
    return out if out.shape[0] > 1 else out[0]


def trim_tail(x, rate, threshold_db=-60.0, keep=0.05):
    """Cuts a one-shot's silent end (after reverb) and fades it out."""
    mono = np.max(np.abs(np.atleast_2d(x)), axis=0)
    above = np.nonzero(mono > np.max(mono) * 10 ** (threshold_db / 20))[0]
    end = min(len(mono), (above[-1] if len(above) else len(mono)) + int(keep * rate))
    return sl.fades(x[..., :end], rate, 0.0, min(0.05, end / rate / 4))


def loop_tone(freq, length):
    """The nearest frequency that makes whole cycles over `length` seconds."""
    return max(1, round(freq * length)) / length


def loop_lfo(r, n, rate, cycles_max):
    """A smooth periodic random curve in 0..1 with at most `cycles_max` ups and downs per loop."""
    spec = np.zeros(n // 2 + 1, dtype=complex)
    k = np.arange(1, cycles_max + 1)
    spec[k] = (r.standard_normal(len(k)) + 1j * r.standard_normal(len(k))) / k
    curve = np.fft.irfft(spec, n)
    curve -= curve.min()
    return curve / max(curve.max(), 1e-12)


def rms_normalise(x, db):
    return x * (10 ** (db / 20) / np.sqrt(np.mean(x ** 2)))


def piano_note(midi, seconds, rate, velocity=1.0, seed=0):
    """A struck string: inharmonic partials, higher ones dying sooner, and a felt thump."""
    r = np.random.default_rng(seed)
    f0 = 440.0 * 2 ** ((midi - 69) / 12)
    t = t_axis(seconds, rate)
    out = np.zeros_like(t)
    b = 0.0004
    for k in range(1, 14):
        fk = f0 * k * np.sqrt(1 + b * k * k)
        if fk > rate / 2.2:
            break
        amp = velocity ** (1 + k * 0.15) / k ** 1.1
        decay = 2.2 * (261.0 / f0) ** 0.35 / (1 + 0.45 * (k - 1))
        # Two strings a hair apart give the slow beating of a real unison.
        detune = 1 + 0.0007 * r.standard_normal()
        out += amp * 0.5 * (np.sin(2 * np.pi * fk * t) + np.sin(2 * np.pi * fk * detune * t)) * \
            (0.7 * np.exp(-t / decay) + 0.3 * np.exp(-t / (decay * 4)))
    thump = padded_band(noise(r, len(t)), rate, 60, 1200) * np.exp(-t / 0.012) * 0.15 * velocity
    out = (out + thump) * np.minimum(1, t / 0.002)
    return sl.fades(out, rate, 0.0, 0.08)


# --- footsteps -------------------------------------------------------------------------------------

def step(kind, variant):
    r = rng(f"step{kind}{variant}")
    rate = FX
    jitter = 1 + 0.06 * (variant - 2.5) / 2.5
    if kind == "Wood":
        t = t_axis(0.35, rate)
        thud = padded_band(noise(r, len(t)), rate, 60, 500) * np.exp(-t / 0.03)
        body = modes(t, [150 * jitter, 310 * jitter, 720 * jitter, 1260 * jitter],
                     [0.06, 0.05, 0.03, 0.015], [1.0, 0.7, 0.35, 0.2])
        tick = padded_band(noise(r, len(t)), rate, 1500, 5000) * np.exp(-t / 0.006) * 0.4
        x = thud * 1.2 + body * 0.6 + tick
        if variant in (2, 4):  # a loose board creaks after the step
            ct = t[t < 0.25]
            creak_f = 420 * jitter * (1 + 0.15 * ct / 0.25)
            creak = np.sin(2 * np.pi * np.cumsum(creak_f) / rate) * np.sin(np.pi * ct / 0.25) ** 2 * 0.12
            place(x, np.sign(creak) * np.abs(creak) ** 0.8 * 0.5, int(0.06 * rate))
    elif kind == "Stone":
        t = t_axis(0.25, rate)
        click = padded_band(noise(r, len(t)), rate, 1200, 6000) * np.exp(-t / 0.01)
        thud = padded_band(noise(r, len(t)), rate, 50, 350) * np.exp(-t / 0.025)
        grit = padded_band(noise(r, len(t)) * (r.random(len(t)) > 0.96), rate, 2500, 9000, 2.0) * \
            np.exp(-t / 0.02) * 4.0
        x = click * 0.8 + thud * 1.2 + grit * 0.4
    elif kind == "Metal":
        t = t_axis(0.7, rate)
        base = 430 * jitter
        ratios = [1.0, 2.32, 3.86, 5.41, 7.1]
        ring = modes(t, [base * q for q in ratios], [0.35, 0.22, 0.15, 0.1, 0.07],
                     [1.0, 0.6, 0.45, 0.3, 0.2])
        clank = padded_band(noise(r, len(t)), rate, 800, 7000) * np.exp(-t / 0.008)
        thud = padded_band(noise(r, len(t)), rate, 50, 300) * np.exp(-t / 0.03)
        x = ring * 0.25 + clank * 0.6 + thud
    elif kind in ("Straw", "Grass"):
        length = 0.32 if kind == "Straw" else 0.26
        t = t_axis(length, rate)
        lo, hi = (1800, 9000) if kind == "Straw" else (1200, 6000)
        hiss = padded_band(noise(r, len(t)), rate, lo, hi)
        grains = np.zeros_like(t)
        count = 60 if kind == "Straw" else 30
        for at in np.sort(r.beta(1.5, 3.0, count)) * (len(t) - 400):
            g = np.exp(-np.arange(300) / (20 + 40 * r.random()))
            grains[int(at):int(at) + 300] += g * (0.5 + r.random())
        shape = np.sin(np.pi * np.minimum(1, t / length)) ** 0.6
        thud = padded_band(noise(r, len(t)), rate, 50, 300) * np.exp(-t / 0.03)
        x = hiss * grains * shape * (0.9 if kind == "Straw" else 0.6) + thud * 0.7
    elif kind == "Carpet":
        t = t_axis(0.22, rate)
        thud = padded_band(noise(r, len(t)), rate, 40, 280) * np.exp(-t / 0.035)
        brush = padded_band(noise(r, len(t)), rate, 500, 2500, 2.0) * np.exp(-t / 0.05) * 0.15
        x = thud + brush
    else:
        raise ValueError(kind)
    x = sl.fades(x, rate, 0.001, 0.03)
    return sl.normalise_peak(x, 0.7 * (0.92 + 0.08 * r.random())), rate


# --- effects --------------------------------------------------------------------------------------

def stick_slip(r, seconds, rate, rate_curve, resonances, jitter=0.15):
    """A creak: the pulses of wood or iron sticking and slipping, rung through the body's modes."""
    n = int(seconds * rate)
    out = np.zeros(n)
    t = 0.0
    while t < seconds:
        p = rate_curve(t / seconds)
        i = int(t * rate)
        if i < n:
            out[i] += 1.0 + 0.3 * r.standard_normal()
        t += (1.0 / p) * (1 + jitter * r.standard_normal())
    body = np.zeros(int(0.1 * rate))
    bt = np.arange(len(body)) / rate
    for f, d in resonances:
        body += np.sin(2 * np.pi * f * bt) * np.exp(-bt / d)
    return np.convolve(out, body)[:n]


def door_creak():
    r = rng("DoorCreak")
    rate = FX
    seconds = 2.2
    x = stick_slip(r, seconds, rate, lambda u: 25 + 140 * np.sin(np.pi * u) ** 1.5 * (1 + 0.3 * np.sin(9 * u)),
                   [(380, 0.008), (760, 0.005), (1150, 0.004), (2300, 0.002)], jitter=0.35)
    t = t_axis(seconds, rate)
    x *= np.sin(np.pi * t / seconds) ** 0.5
    x = reverb(x, impulse_response(r, rate, 0.6, 0.12), 0.25)
    return sl.normalise_peak(trim_tail(x, rate)), rate


def scrape(name, seconds, low, high, roughness, rumble, rate=FX):
    r = rng(name)
    t = t_axis(seconds, rate)
    n = len(t)
    base = padded_band(noise(r, n), rate, low, high)
    am = padded_band(noise(r, n), rate, None, roughness)
    am = np.abs(am) / np.std(am)
    shape = np.sin(np.pi * t / seconds) ** 0.4
    rum = padded_band(noise(r, n), rate, 30, 150) * rumble
    return (base * (0.4 + am) + rum) * shape, r


def bookcase_scrape():
    x, r = scrape("BookcaseScrape", 2.6, 150, 2500, 25, 1.5)
    rate = FX
    x += stick_slip(r, 2.6, rate, lambda u: 18 + 12 * u, [(140, 0.03), (330, 0.02), (700, 0.01)]) * 0.3
    x = reverb(x, impulse_response(r, rate, 0.8, 0.15), 0.3)
    return sl.normalise_peak(trim_tail(x, rate)), rate


def drawer_slide():
    x, r = scrape("DrawerSlide", 0.75, 400, 3500, 60, 0.4)
    rate = FX
    t = t_axis(0.2, rate)
    stop = padded_band(noise(r, len(t)), rate, 60, 600) * np.exp(-t / 0.025) + \
        modes(t, [210, 480], [0.04, 0.02], [0.5, 0.3])
    out = np.zeros(int(1.0 * rate))
    place(out, x * 0.6, 0)
    place(out, stop * 1.5, int(0.72 * rate))
    return sl.normalise_peak(trim_tail(out, rate)), rate


def pick_up():
    r = rng("PickUp")
    rate = FX
    t = t_axis(0.35, rate)
    rustle = padded_band(noise(r, len(t)), rate, 1500, 7000) * np.sin(np.pi * t / 0.35) ** 2 * 0.3
    tick = modes(t, [1800, 2900], [0.02, 0.01], [0.4, 0.2])
    chime = np.zeros_like(t)
    place(chime, modes(t, [1320, 1980], [0.12, 0.08], [0.25, 0.12])[:len(t) - int(0.08 * rate)], int(0.08 * rate))
    return sl.normalise_peak(sl.fades(rustle + tick + chime, rate, 0.002, 0.05), 0.7), rate


def paper():
    r = rng("Paper")
    rate = FX
    seconds = 0.7
    t = t_axis(seconds, rate)
    x = np.zeros_like(t)
    for at in np.sort(r.random(90)) * (len(t) - 800):
        g = padded_band(noise(r, 600), rate, 1500, 10000) * np.exp(-np.arange(600) / (30 + 120 * r.random()))
        x[int(at):int(at) + 600] += g * (0.3 + r.random())
    x += padded_band(noise(r, len(t)), rate, 3000, 9000) * 0.08
    x *= np.sin(np.pi * t / seconds) ** 0.5
    return sl.normalise_peak(sl.fades(x, rate), 0.7), rate


def water():
    r = rng("Water")
    rate = FX
    seconds = 1.6
    n = int(seconds * rate)
    x = np.zeros(n)
    for _ in range(70):
        at = r.beta(1.2, 2.0) * (n - 4000)
        f = 500 + 1500 * r.random() ** 2
        bt = np.arange(int(0.04 * rate)) / rate
        bubble = np.sin(2 * np.pi * f * bt * (1 + 8 * bt)) * np.exp(-bt / 0.01)
        place(x, bubble * (0.2 + r.random()), at)
    splash = padded_band(noise(r, n), rate, 600, 6000) * np.exp(-np.arange(n) / rate / 0.5) * 0.3
    x = reverb(x + splash, impulse_response(r, rate, 0.5, 0.1), 0.2)
    return sl.normalise_peak(trim_tail(x, rate), 0.75), rate


def use():
    r = rng("Use")
    rate = FX
    t = t_axis(0.18, rate)
    click = padded_band(noise(r, len(t)), rate, 1000, 6000) * np.exp(-t / 0.004)
    clack = np.zeros_like(t)
    place(clack, padded_band(noise(r, len(t)), rate, 600, 4000) * np.exp(-t / 0.006) * 0.6, int(0.05 * rate))
    body = modes(t, [900, 1700], [0.02, 0.01], [0.2, 0.1])
    return sl.normalise_peak(sl.fades(click + clack + body, rate, 0.0005), 0.7), rate


# The piano's melody: the one the room's notes spell out (A minor, slow).
MELODY = [(69, 0.0), (72, 0.45), (76, 0.9), (74, 1.35), (72, 1.8), (71, 2.25), (69, 2.7)]


def piano_melody():
    rate = FX
    out = np.zeros(int(5.2 * rate))
    for i, (midi, at) in enumerate(MELODY):
        place(out, piano_note(midi, 2.4, rate, 0.8 + 0.15 * (i == len(MELODY) - 1), seed=i), at * rate)
    place(out, piano_note(45, 2.4, rate, 0.6, seed=20), 2.7 * rate)
    r = rng("PianoMelody")
    out = reverb(out, impulse_response(r, rate, 1.2, 0.3), 0.25)
    return sl.normalise_peak(trim_tail(out, rate)), rate


def piano_wrong():
    rate = FX
    out = np.zeros(int(3.0 * rate))
    for i, midi in enumerate([40, 41, 46, 47, 52]):  # a fist on the low keys
        place(out, piano_note(midi, 2.6, rate, 1.0, seed=30 + i), int(0.004 * i * rate))
    r = rng("PianoWrong")
    out = reverb(out, impulse_response(r, rate, 1.2, 0.3), 0.25)
    return sl.normalise_peak(trim_tail(out, rate)), rate


def heart_beat():
    """One beat (lub, dub) in exactly one second, so a pitch of p plays p beats a second."""
    r = rng("HeartBeat")
    rate = FX
    n = rate
    out = np.zeros(n)
    for at, f, amp, d in ((0.0, 55, 1.0, 0.06), (0.26, 68, 0.65, 0.045)):
        t = np.arange(int(0.25 * rate)) / rate
        sweep = 2 * np.pi * f * t * (1 - 0.6 * t)
        # The octave and the thud's band carry the beat on small speakers that lose the fundamental.
        thump = (np.sin(sweep) + 0.45 * np.sin(2 * sweep) + 0.2 * np.sin(3 * sweep)) * \
            (t / 0.008).clip(0, 1) * np.exp(-t / d)
        thump += padded_band(noise(r, len(t)), rate, 60, 400) * np.exp(-t / 0.02) * 0.5
        place(out, thump * amp, at * rate, wrap=True)
    out = band(out, rate, 25, 400)
    return sl.normalise_peak(out, 0.8), rate


def scream(name, f_start, f_peak, seconds, breath, formants, rate=FX):
    r = rng(name)
    t = t_axis(seconds, rate)
    u = t / seconds
    f0 = f_start + (f_peak - f_start) * np.sin(np.pi * np.minimum(1, u * 1.6) / 2) * (1 - 0.25 * u ** 2)
    f0 *= 1 + 0.025 * np.sin(2 * np.pi * 6.5 * t) + 0.01 * padded_band(noise(r, len(t)), rate, None, 30)
    phase = 2 * np.pi * np.cumsum(f0) / rate
    voice = np.zeros_like(t)
    for k in range(1, 30):
        voice += np.sin(k * phase) / k * (k * f0 < rate / 2.2)
    spec_len = len(t)
    shaped = np.zeros_like(t)
    for f, bw, g in formants:
        shaped += g * padded_band(voice, rate, f - bw, f + bw, 2.0)
    air = padded_band(noise(r, spec_len), rate, 1500, 9000) * breath
    env = np.minimum(1, t / 0.06) * np.minimum(1, (seconds - t) / 0.4).clip(0, 1) ** 1.5
    x = np.tanh(2.5 * (shaped + air * np.std(shaped))) * env
    x = reverb(x, impulse_response(r, rate, 1.0, 0.2), 0.3)
    return sl.normalise_peak(trim_tail(x, rate)), rate


def death_sting():
    r = rng("DeathSting")
    rate = FX
    seconds = 3.5
    t = t_axis(seconds, rate)
    stab = np.zeros_like(t)
    for midi in (36, 37, 43, 48, 49, 54):  # low cluster, all seconds and tritones
        f = 440 * 2 ** ((midi - 69) / 12)
        for d in (-0.004, 0.0, 0.005):
            ph = 2 * np.pi * f * (1 + d) * t
            stab += (2 / np.pi) * np.arctan(np.tan(ph / 2)) * 0.2  # band-limited enough after the filter
    stab = padded_band(stab, rate, 40, 3000) * np.exp(-t / 1.1) * np.minimum(1, t / 0.01)
    boom = np.sin(2 * np.pi * 45 * t * (1 - 0.15 * t)) * np.exp(-t / 0.5)
    screech = np.sin(2 * np.pi * (1900 + 300 * t) * t + 4 * np.sin(2 * np.pi * 7 * t)) * \
        np.exp(-t / 0.9) * np.minimum(1, t / 0.15) * 0.15
    hit = padded_band(noise(r, len(t)), rate, 100, 8000) * np.exp(-t / 0.08) * 0.6
    x = stab * 0.6 + boom + screech + hit
    x = reverb(x, impulse_response(r, rate, 2.5, 0.6, stereo=False), 0.4)
    return sl.normalise_peak(trim_tail(np.tanh(1.5 * x / np.max(np.abs(x))), rate)), rate


def rat_squeak(variant):
    r = rng(f"RatSqueak{variant}")
    rate = FX
    parts = [(0.12, 3200, 4200)] if variant == 1 else \
        [(0.08, 3600, 4800), (0.1, 4200, 3500)] if variant == 2 else [(0.22, 2800, 4600)]
    out = np.zeros(int(0.5 * rate))
    at = 0
    for seconds, fa, fb in parts:
        t = t_axis(seconds, rate)
        u = t / seconds
        f = fa + (fb - fa) * u + 250 * np.sin(2 * np.pi * 35 * t)
        chirp = np.sin(2 * np.pi * np.cumsum(f) / rate)
        chirp += 0.3 * np.sin(4 * np.pi * np.cumsum(f) / rate)
        chirp *= np.sin(np.pi * u) ** 0.7
        place(out, chirp, at)
        at += len(t) + int(0.03 * rate)
    return sl.normalise_peak(trim_tail(out, rate), 0.75), rate


def rat_swarm():
    """Scratching claws and squeaks of many rats, as a loop."""
    r = rng("RatSwarm")
    rate = AMB
    length = 12.0
    n = int(length * rate)
    out = np.zeros(n)
    for _ in range(900):
        m = int(0.015 * rate)
        g = padded_band(noise(r, m), rate, 2000, 9000) * np.exp(-np.arange(m) / rate / 0.003)
        place(out, g * (0.2 + r.random()) * 0.5, r.integers(n), wrap=True)
    for _ in range(45):
        seconds = 0.05 + 0.12 * r.random()
        t = t_axis(seconds, rate)
        f = (2800 + 1800 * r.random()) * (1 + 0.3 * (r.random() - 0.5) * t / seconds)
        chirp = np.sin(2 * np.pi * np.cumsum(f + 300 * np.sin(2 * np.pi * 40 * t)) / rate) * np.sin(np.pi * t / seconds)
        place(out, chirp * (0.1 + 0.3 * r.random()), r.integers(n), wrap=True)
    rustle = band(noise(r, n), rate, 800, 5000) * (0.5 + 0.5 * loop_lfo(r, n, rate, 40)) * 0.15
    out = reverb(out + rustle, impulse_response(r, rate, 0.4, 0.08), 0.3, circular=True)
    return sl.normalise_peak(out, 0.8), rate


def metal_hit(r, rate, base, seconds=1.2, bright=1.0):
    t = t_axis(seconds, rate)
    ratios = [1.0, 2.76, 5.4, 8.93, 13.3]
    ring = modes(t, [base * q for q in ratios], [0.5, 0.3, 0.18, 0.1, 0.06],
                 [1.0, 0.6 * bright, 0.4 * bright, 0.25 * bright, 0.15 * bright])
    clank = padded_band(noise(r, len(t)), rate, 500, 8000) * np.exp(-t / 0.01)
    return ring * 0.4 + clank * 0.5


def bars():
    r = rng("Bars")
    rate = FX
    out = np.zeros(int(2.0 * rate))
    for i, (at, base) in enumerate([(0.0, 310), (0.07, 355), (0.16, 290), (0.3, 330), (0.5, 305)]):
        place(out, metal_hit(r, rate, base, 1.4) * (1.0 - 0.15 * i), at * rate)
    out = reverb(out, impulse_response(r, rate, 1.5, 0.35, 300, 5000), 0.35)
    return sl.normalise_peak(trim_tail(out, rate)), rate


def lock_open():
    r = rng("LockOpen")
    rate = FX
    out = np.zeros(int(0.8 * rate))
    for at, base, amp in ((0.0, 1900, 0.6), (0.12, 2300, 0.5), (0.3, 1400, 1.0)):
        t = t_axis(0.25, rate)
        click = padded_band(noise(r, len(t)), rate, 1500, 9000) * np.exp(-t / 0.004)
        ring = modes(t, [base, base * 2.6], [0.05, 0.03], [0.2, 0.1])
        place(out, (click + ring) * amp, at * rate)
    spring = stick_slip(r, 0.2, rate, lambda u: 200 + 300 * u, [(3000, 0.003)]) * 0.05
    place(out, spring, 0.1 * rate)
    return sl.normalise_peak(trim_tail(out, rate), 0.8), rate


def brick_scrape():
    x, r = scrape("BrickScrape", 1.3, 200, 4000, 40, 0.8)
    rate = FX
    grit = np.zeros_like(x)
    for _ in range(120):
        m = int(0.01 * rate)
        g = padded_band(noise(r, m), rate, 2000, 8000) * np.exp(-np.arange(m) / rate / 0.002)
        place(grit, g * r.random(), r.integers(len(x) - m))
    x = reverb(x + grit * 0.5, impulse_response(r, rate, 0.8, 0.2, 300, 4000), 0.3)
    return sl.normalise_peak(trim_tail(x, rate)), rate


def gate():
    r = rng("Gate")
    rate = FX
    seconds = 4.0
    x, _ = scrape("GateGrind", 3.2, 80, 1500, 15, 2.0)
    chain = np.zeros(int(seconds * rate))
    for k in range(int(3.2 * 14)):
        at = k / 14 + 0.01 * r.standard_normal()
        place(chain, metal_hit(r, rate, 900 + 300 * r.random(), 0.15, 0.6) * 0.25, max(0, at) * rate)
    out = chain
    place(out, x * 0.8, 0)
    place(out, metal_hit(r, rate, 120, 1.5) * 1.5 + padded_band(noise(r, int(1.5 * rate)), rate, 40, 300) *
          np.exp(-t_axis(1.5, rate) / 0.1) * 2.0, 3.2 * rate)
    out = reverb(out, impulse_response(r, rate, 2.5, 0.6, 150, 4000), 0.4)
    return sl.normalise_peak(trim_tail(out, rate)), rate


def rune():
    r = rng("Rune")
    rate = FX
    seconds = 3.0
    t = t_axis(seconds, rate)
    x = np.zeros_like(t)
    for i, f in enumerate((220, 330, 440, 554.4, 660, 880)):
        sweep = f * (1 + 0.02 * np.sin(2 * np.pi * (0.7 + 0.2 * i) * t))
        x += np.sin(2 * np.pi * np.cumsum(sweep) / rate) * np.exp(-t / (1.2 - 0.1 * i)) * \
            np.minimum(1, t / (0.05 + 0.06 * i)) / (1 + 0.3 * i)
    shimmer = band(noise(r, len(t)), rate, 3000, 9000) * np.exp(-t / 0.6) * 0.05 * \
        (1 + np.sin(2 * np.pi * 11 * t))
    x = reverb(x + shimmer, impulse_response(r, rate, 2.5, 0.7, 300, 7000), 0.5)
    return sl.normalise_peak(trim_tail(x, rate)), rate


def groan():
    r = rng("Groan")
    rate = FX
    seconds = 2.8
    t = t_axis(seconds, rate)
    f0 = 62 * (1 + 0.25 * np.sin(np.pi * t / seconds)) * (1 + 0.02 * np.sin(2 * np.pi * 5 * t))
    phase = 2 * np.pi * np.cumsum(f0) / rate
    voice = sum(np.sin(k * phase) / k ** 0.8 for k in range(1, 40))
    shaped = padded_band(voice, rate, 250, 450, 2) * 1.0 + padded_band(voice, rate, 500, 800, 2) * 0.6 + \
        padded_band(voice, rate, 80, 200, 2) * 0.8
    rough = 1 + 0.4 * padded_band(noise(r, len(t)), rate, 20, 60) / 0.2
    env = np.sin(np.pi * t / seconds) ** 0.7
    x = np.tanh(shaped * rough * env * 2)
    x = reverb(x, impulse_response(r, rate, 2.0, 0.5, 80, 3000), 0.4)
    return sl.normalise_peak(trim_tail(x, rate)), rate


def debris(r, rate, count, seconds, out_len, start=0.0):
    out = np.zeros(int(out_len * rate))
    for _ in range(count):
        at = start + r.beta(1.2, 2.5) * seconds
        size = r.random()
        t = t_axis(0.2 + 0.3 * size, rate)
        hit = padded_band(noise(r, len(t)), rate, 80 + 400 * (1 - size), 1500 + 5000 * (1 - size)) * \
            np.exp(-t / (0.01 + 0.05 * size))
        hit += modes(t, [120 + 500 * (1 - size)], [0.05], [0.5 * size])
        place(out, hit * (0.2 + size), at * rate)
    return out


def stairs_collapse():
    r = rng("StairsCollapse")
    rate = FX
    seconds = 4.0
    out = debris(r, rate, 140, 2.6, seconds)
    t = t_axis(seconds, rate)
    rumble = padded_band(noise(r, len(t)), rate, 25, 160) * np.exp(-t / 1.4) * np.minimum(1, t / 0.05) * 2.0
    crack = padded_band(noise(r, int(0.3 * rate)), rate, 300, 6000) * np.exp(-t_axis(0.3, rate) / 0.05) * 1.5
    place(out, crack, 0)
    out = reverb(out + rumble, impulse_response(r, rate, 2.5, 0.6, 100, 4000), 0.45)
    return sl.normalise_peak(trim_tail(np.tanh(out / np.max(np.abs(out)) * 1.5), rate)), rate


def fall():
    r = rng("Fall")
    rate = FX
    seconds = 1.6
    t = t_axis(seconds, rate)
    whoosh = padded_band(noise(r, len(t)), rate, 200, 2500) * np.minimum(1, t / 0.9) ** 2 * (t < 0.95) * 0.35
    out = whoosh
    tt = t_axis(0.6, rate)
    thud = padded_band(noise(r, len(tt)), rate, 30, 250) * np.exp(-tt / 0.08) * 2.0 + \
        padded_band(noise(r, len(tt)), rate, 300, 3000) * np.exp(-tt / 0.02) * 0.6
    place(out, thud, 0.95 * rate)
    return sl.normalise_peak(trim_tail(out, rate)), rate


def frame_shake():
    r = rng("FrameShake")
    rate = FX
    seconds = 0.9
    out = np.zeros(int(seconds * rate))
    k = 0.0
    while k < seconds - 0.06:
        t = t_axis(0.06, rate)
        knock = padded_band(noise(r, len(t)), rate, 200, 3000) * np.exp(-t / 0.008) + \
            modes(t, [330 + 40 * r.random(), 820], [0.02, 0.01], [0.4, 0.2])
        place(out, knock * (0.5 + 0.5 * r.random()) * np.sin(np.pi * min(1, k / seconds)) ** 0.3, k * rate)
        k += 1 / 17 + 0.01 * r.standard_normal()
    return sl.normalise_peak(trim_tail(out, rate), 0.8), rate


# --- ambience loops -------------------------------------------------------------------------------

def pink(r, n, rate, low=20, high=None, stereo=False):
    chans = 2 if stereo else 1
    x = noise(r, (chans, n))
    freqs = np.fft.rfftfreq(n, 1 / rate)
    spec = np.fft.rfft(x, axis=-1) / np.sqrt(np.maximum(freqs, low))
    y = np.fft.irfft(spec, n, axis=-1)
    y = band(y, rate, low, high)
    return y if stereo else y[0]


def room_tone():
    r = rng("RoomTone")
    rate, length = AMB, 40.0
    n = int(length * rate)
    x = pink(r, n, rate, 30, 900, stereo=True)
    t = np.arange(n) / rate
    hum = sum(np.sin(2 * np.pi * loop_tone(50 * k, length) * t) / k ** 2 for k in (1, 2, 3))
    x = x / np.std(x) + 0.04 * hum
    return rms_normalise(x, -30), rate


def rain():
    r = rng("Rain")
    rate, length = AMB, 40.0
    n = int(length * rate)
    bed = band(noise(r, (2, n)), rate, 600, 7000) * (0.8 + 0.2 * loop_lfo(r, n, rate, 12))
    drops = np.zeros((2, n))
    for _ in range(4000):
        m = int(0.012 * rate)
        g = band(noise(r, m), rate, 1500, 9000) * np.exp(-np.arange(m) / rate / 0.0015)
        pan = r.random()
        place(drops, np.stack([g * (1 - pan), g * pan]) * r.random() ** 2 * 3, r.integers(n), wrap=True)
    for _ in range(150):  # fatter drops knocking on the glass
        t = t_axis(0.03, rate)
        knock = np.sin(2 * np.pi * (1800 + 900 * r.random()) * t) * np.exp(-t / 0.004)
        pan = r.random()
        place(drops, np.stack([knock * (1 - pan), knock * pan]) * 0.8 * r.random(), r.integers(n), wrap=True)
    gutter = band(noise(r, (2, n)), rate, 150, 600) * 0.4
    x = bed + drops + gutter
    return rms_normalise(x, -24), rate


def wind():
    r = rng("Wind")
    rate, length = AMB, 40.0
    n = int(length * rate)
    gust = loop_lfo(r, n, rate, 10)
    low = band(noise(r, (2, n)), rate, 60, 400)
    mid = band(noise(r, (2, n)), rate, 300, 1400)
    # A howl: a narrow band whose level follows the gusts.
    howl = band(noise(r, (2, n)), rate, 520, 600, 3.0) * 3
    x = low * (0.4 + 0.6 * gust) + mid * gust ** 2 * 0.8 + howl * gust ** 3
    return rms_normalise(x, -24), rate


def drip_clip(r, rate):
    t = t_axis(0.06, rate)
    f = (700 + 600 * r.random()) * (1 + 2.5 * t / 0.06)
    return np.sin(2 * np.pi * np.cumsum(f) / rate) * np.exp(-t / 0.012) * np.minimum(1, t / 0.001)


def drips():
    r = rng("Drips")
    rate, length = AMB, 30.0
    n = int(length * rate)
    out = np.zeros(n)
    at = 0.0
    while at < length:
        place(out, drip_clip(r, rate) * (0.4 + 0.6 * r.random()), at * rate, wrap=True)
        at += 0.6 + 2.2 * r.random()
    out = reverb(out, impulse_response(r, rate, 1.5, 0.4, 300, 6000), 0.6, circular=True)
    return sl.normalise_peak(out, 0.7), rate


def cell_tone():
    r = rng("CellTone")
    rate, length = AMB, 40.0
    n = int(length * rate)
    x = pink(r, n, rate, 25, 500, stereo=True)
    x = x / np.std(x)
    far = np.zeros(n)
    at = 1.0
    while at < length:
        place(far, drip_clip(r, rate) * 0.25, at * rate, wrap=True)
        at += 2.5 + 4 * r.random()
    t = np.arange(n) / rate
    moan = band(noise(r, n), rate, 90, 140, 2) * loop_lfo(r, n, rate, 4) ** 2 * 2
    ir = impulse_response(r, rate, 2.0, 0.5, 200, 4000, stereo=True)
    x = x * 0.7 + reverb(far + moan, ir, 1.0, circular=True) + 0.0 * t
    return rms_normalise(x, -28), rate


def hall_drone():
    r = rng("HallDrone")
    rate, length = AMB, 40.0
    n = int(length * rate)
    t = np.arange(n) / rate
    x = np.zeros((2, n))
    for i, (f, amp) in enumerate(((55, 1.0), (82.5, 0.6), (110, 0.4), (116.6, 0.2), (164.8, 0.25))):
        for c in range(2):
            fl = loop_tone(f * (1 + 0.003 * (c - 0.5) * (i + 1)), length)
            x[c] += amp * np.sin(2 * np.pi * fl * t + r.random() * 6.28) * (0.6 + 0.4 * loop_lfo(r, n, rate, 3))
    air = band(noise(r, (2, n)), rate, 200, 1200) * 0.15 * (0.5 + 0.5 * loop_lfo(r, n, rate, 5))
    ir = impulse_response(r, rate, 4.0, 1.2, 100, 3000, stereo=True)
    x = reverb(x + air, ir, 0.8, circular=True)
    return rms_normalise(x, -22), rate


def laser_hum():
    r = rng("LaserHum")
    rate, length = AMB, 20.0
    n = int(length * rate)
    t = np.arange(n) / rate
    x = np.zeros(n)
    for k, a in ((1, 1.0), (2, 0.5), (3, 0.35), (5, 0.2), (7, 0.12), (9, 0.08)):
        x += a * np.sin(2 * np.pi * loop_tone(120 * k, length) * t)
    wobble = 0.8 + 0.2 * loop_lfo(r, n, rate, 30)
    sizzle = band(noise(r, n), rate, 3000, 9000) * 0.06
    x = np.tanh(1.5 * x) * wobble + sizzle
    return rms_normalise(x, -20), rate


def machinery():
    r = rng("Machinery")
    rate, length = AMB, 24.0
    n = int(length * rate)
    t = np.arange(n) / rate
    motor = sum(a * np.sin(2 * np.pi * loop_tone(f, length) * t) for f, a in ((47, 1.0), (94, 0.5), (141, 0.3)))
    out = motor * 0.4 + band(noise(r, n), rate, 80, 800) * 0.3
    period = 0.75  # 32 strokes per loop
    for k in range(int(length / period)):
        place(out, metal_hit(r, rate, 180 + 20 * (k % 2), 0.4, 0.5) * (0.5 + 0.1 * (k % 4 == 0)),
              k * period * rate, wrap=True)
        place(out, padded_band(noise(r, int(0.1 * rate)), rate, 500, 3000) *
              np.exp(-t_axis(0.1, rate) / 0.02) * 0.3, (k * period + period / 2) * rate, wrap=True)
    out = reverb(out, impulse_response(r, rate, 1.0, 0.25), 0.3, circular=True)
    return rms_normalise(out, -20), rate


def lamp_buzz():
    r = rng("LampBuzz")
    rate, length = AMB, 20.0
    n = int(length * rate)
    t = np.arange(n) / rate
    buzz = sum(np.sin(2 * np.pi * loop_tone(100 * k, length) * t) / k for k in range(1, 12))
    buzz = np.sign(buzz) * np.abs(buzz) ** 0.6
    flicker = np.ones(n)
    for _ in range(5):
        at = r.integers(n)
        m = int((0.05 + 0.2 * r.random()) * rate)
        idx = (at + np.arange(m)) % n
        flicker[idx] *= 0.3 + 1.4 * (r.random(m) > 0.5)
    x = band(buzz * flicker, rate, 90, 6000)
    return rms_normalise(x, -26), rate


def bird(r, rate):
    kind = r.integers(3)
    notes = 1 + r.integers(5)
    out = np.zeros(int(1.2 * rate))
    at = 0
    base = 2500 + 2500 * r.random()
    for i in range(notes):
        seconds = 0.04 + 0.1 * r.random()
        t = t_axis(seconds, rate)
        u = t / seconds
        if kind == 0:
            f = base * (1 + 0.3 * u)
        elif kind == 1:
            f = base * (1.3 - 0.4 * u)
        else:
            f = base * (1 + 0.15 * np.sin(2 * np.pi * 30 * t))
        chirp = np.sin(2 * np.pi * np.cumsum(f) / rate) * np.sin(np.pi * u) ** 2
        place(out, chirp, at)
        at += len(t) + int((0.03 + 0.08 * r.random()) * rate)
    return out


def dawn():
    r = rng("Dawn")
    rate, length = AMB, 45.0
    n = int(length * rate)
    breeze = band(noise(r, (2, n)), rate, 100, 1500) * (0.5 + 0.5 * loop_lfo(r, n, rate, 6)) * 0.5
    birds = np.zeros((2, n))
    at = 0.3
    while at < length:
        b = bird(r, rate) * (0.1 + 0.3 * r.random())
        pan = r.random()
        place(birds, np.stack([b * (1 - pan), b * pan]), at * rate, wrap=True)
        at += 0.4 + 2.5 * r.random()
    ir = impulse_response(r, rate, 1.5, 0.4, 500, 8000, stereo=True)
    x = breeze + reverb(birds, ir, 0.5, circular=True)
    return rms_normalise(x, -26), rate


# --- music ----------------------------------------------------------------------------------------

def music(name, length, bpm, chords, melody_scale, octave, pad_gain, note_gain, density, seed_name):
    """A slow loop: a pad following `chords` (one per bar), sparse piano notes on the beat grid
    drawn from the scale, in a large circular reverb so even the last notes ring into the start."""
    r = rng(seed_name)
    rate = FX
    n = int(length * rate)
    t = np.arange(n) / rate
    beat = 60.0 / bpm
    beats = int(round(length / beat))
    bar = beats // len(chords)
    pad = np.zeros((2, n))
    for i, chord in enumerate(chords):
        start = int(i * bar * beat * rate)
        end = int((i + 1) * bar * beat * rate)
        seg = np.arange(end - start) / rate
        fade = np.minimum(1, np.minimum(seg, seg[-1] - seg) / 1.5) ** 2
        for midi in chord:
            f = 440 * 2 ** ((midi - 69) / 12)
            for c in range(2):
                ff = f * (1 + 0.002 * (c - 0.5))
                tone = sum(np.sin(2 * np.pi * ff * k * seg + r.random() * 6.28) / k ** 1.6 for k in range(1, 6))
                pad[c, start:end] += tone * fade * 0.2
    pad = band(pad, rate, 40, 2500)
    notes = np.zeros((2, n))
    walk = 0
    for b in range(beats):
        if r.random() > density:
            continue
        walk = int(np.clip(walk + r.integers(-2, 3), 0, len(melody_scale) - 1))
        chord = chords[(b // bar) % len(chords)]
        midi = melody_scale[walk] + 12 * octave
        if b % bar == 0:
            midi = chord[-1] + 12  # the bar's first note sits on the chord
        note = piano_note(midi, 5.0, rate, 0.5 + 0.3 * r.random(), seed=b + hash_name(name) % 1000)
        pan = 0.3 + 0.4 * r.random()
        place(notes, np.stack([note * (1 - pan), note * pan]), b * beat * rate, wrap=True)
    ir = impulse_response(r, rate, 5.0, 1.4, 150, 5000, stereo=True, predelay=0.03)
    x = reverb(pad * pad_gain + notes * note_gain, ir, 0.55, circular=True)
    return rms_normalise(x, -20), rate


def menu_music():
    # A minor, 64 beats at 64 bpm: one minute; the chords move every 8 beats.
    chords = [[45, 52, 57, 60], [41, 48, 53, 57], [43, 50, 55, 59], [40, 47, 52, 56],
              [45, 52, 57, 60], [38, 45, 50, 53], [40, 47, 52, 55], [40, 47, 52, 56]]
    scale = [57, 59, 60, 62, 64, 65, 67, 68, 69, 71, 72]
    return music("Menu", 60.0, 64, chords, scale, 0, 1.0, 0.9, 0.45, "MenuMusic")


def epilogue_music():
    # F major warming to C, 72 beats at 72 bpm: one minute; the chords move every 9 beats.
    chords = [[41, 48, 53, 57], [36, 43, 48, 52], [38, 45, 50, 53], [34, 41, 46, 50],
              [41, 48, 53, 57], [43, 50, 55, 58], [36, 43, 48, 52], [36, 43, 48, 55]]
    scale = [60, 62, 64, 65, 67, 69, 70, 72, 74, 76, 77]
    return music("Epilogue", 60.0, 72, chords, scale, 0, 0.9, 1.0, 0.6, "EpilogueMusic")


SOUNDS = {}
for _kind in ("Wood", "Stone", "Metal", "Straw", "Carpet", "Grass"):
    for _v in range(1, 5):
        SOUNDS[f"steps/{_kind}{_v}"] = (lambda k=_kind, v=_v: step(k, v), 4)
SOUNDS.update({
    "effects/DoorCreak": (door_creak, 3),
    "effects/BookcaseScrape": (bookcase_scrape, 3),
    "effects/DrawerSlide": (drawer_slide, 3),
    "effects/PickUp": (pick_up, 3),
    "effects/Paper": (paper, 3),
    "effects/Water": (water, 3),
    "effects/Use": (use, 3),
    "effects/PianoMelody": (piano_melody, 4),
    "effects/PianoWrong": (piano_wrong, 3),
    "effects/HeartBeat": (heart_beat, 3),
    "effects/ScreamFace": (lambda: scream("ScreamFace", 380, 620, 1.6, 0.5,
                                          [(700, 200, 1.0), (1200, 250, 0.8), (2600, 400, 0.4)]), 3),
    "effects/ScreamGirl": (lambda: scream("ScreamGirl", 850, 1350, 2.0, 0.35,
                                          [(1000, 300, 1.0), (1600, 350, 0.7), (3200, 500, 0.4)]), 3),
    "effects/DeathSting": (death_sting, 3),
    "effects/RatSqueak1": (lambda: rat_squeak(1), 3),
    "effects/RatSqueak2": (lambda: rat_squeak(2), 3),
    "effects/RatSqueak3": (lambda: rat_squeak(3), 3),
    "effects/RatSwarm": (rat_swarm, 3),
    "effects/Bars": (bars, 3),
    "effects/LockOpen": (lock_open, 3),
    "effects/BrickScrape": (brick_scrape, 3),
    "effects/Gate": (gate, 3),
    "effects/Rune": (rune, 3),
    "effects/Groan": (groan, 3),
    "effects/StairsCollapse": (stairs_collapse, 3),
    "effects/Fall": (fall, 3),
    "effects/FrameShake": (frame_shake, 3),
    "ambience/RoomTone": (room_tone, 3),
    "ambience/Rain": (rain, 3),
    "ambience/Wind": (wind, 3),
    "ambience/Drips": (drips, 3),
    "ambience/CellTone": (cell_tone, 3),
    "ambience/HallDrone": (hall_drone, 3),
    "ambience/LaserHum": (laser_hum, 3),
    "ambience/Machinery": (machinery, 3),
    "ambience/LampBuzz": (lamp_buzz, 3),
    "ambience/Dawn": (dawn, 3),
    "music/Menu": (menu_music, 3),
    "music/Epilogue": (epilogue_music, 3),
})


def quietest_start(x, rate):
    """Turns a circular loop so it starts where it is quietest: the encoder's error at a stream's
    edges grows with the signal there, and at a quiet point the seam stays below the clip's own
    steps."""
    x = np.atleast_2d(x)
    power = np.sum(x ** 2, axis=0)
    window = int(0.02 * rate)
    kernel = np.ones(window)
    local = np.fft.irfft(np.fft.rfft(power) * np.fft.rfft(kernel, len(power)), len(power))
    start = (int(np.argmin(local)) - window // 2) % x.shape[-1]
    out = np.roll(x, -start, axis=-1)
    return out if out.shape[0] > 1 else out[0]


# Loops whose start point is free (the heartbeat's must stay on its beat).
ROTATABLE = ("ambience/", "music/", "effects/RatSwarm")


def make(job):
    name, assets = job
    make_fn, quality = SOUNDS[name]
    samples, rate = make_fn()
    samples = np.clip(samples, -1.0, 1.0)
    if name.startswith(ROTATABLE):
        samples = quietest_start(samples, rate)
    sl.write_ogg(Path(assets) / "sounds" / f"{name}.ogg", samples, rate, quality)
    return name, np.atleast_2d(samples).shape[-1] / rate


def main():
    assets = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets")
    only = sys.argv[2] if len(sys.argv) > 2 else ""
    jobs = [(name, str(assets)) for name in SOUNDS if only in name]
    with Pool(6) as pool:
        for name, seconds in pool.imap(make, jobs):
            print(f"sounds/{name}.ogg: {seconds:.2f} s")


if __name__ == "__main__":
    main()
