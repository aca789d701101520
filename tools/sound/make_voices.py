#!/usr/bin/env python3
"""Speaks every reply of assets/story/StoryConfig.json in English and Russian.

For each reply the English text ("<Reply>TextEng") becomes assets/story/voices/en/<Reply>.ogg and
the Russian text ("<Reply>TextRu") assets/story/voices/ru/<Reply>.ogg; the config's "<Reply>" and
"<Reply>Ru" fields are pointed at them. The voices are festival's, chosen by
tools/sound/pitch_range.py: for Russian msu_ru_nsh, whose pitch moves over 9 semitones where
espeak-ng's stays within 4; for English kal, whose pitch moves as espeak-ng's does but which is
built from recorded speech rather than formants and reads at an unhurried 2.7 words a second
(espeak-ng 3.9). Every clip is lowered, given a small room's
reverb with sox and normalised to one loudness over its voiced parts.

Deterministic: sox runs without dither, the Ogg stream has a fixed serial number, so the same
texts give the same files. Needs festival (festvox-kallpc16k, festvox-ru), sox and vorbis-tools.
Usage: tools/sound/make_voices.py [assets folder]
"""

import json
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
import soundlib  # noqa: E402

VOICES = {
    "en": ("TextEng", "(voice_kal_diphone)", ""),
    "ru": ("TextRu", "(voice_msu_ru_nsh_clunits)", "Ru"),
}
RATE = 22050
LOWER_CENTS = -175          # a deeper, older narrator than the voices' own
REVERB = ["reverb", "35", "60", "30", "0", "12", "-5"]  # small room: short, damped, behind the dry voice
LOUDNESS_DB = -20.0         # RMS over the voiced frames
PEAK = 0.89                 # -1 dBFS


def speak(text, voice, out_wav, work):
    text_file = work / "text.txt"
    text_file.write_text(text + "\n", encoding="utf-8")
    raw = work / "raw.wav"
    subprocess.run(["text2wave", "-o", str(raw), "-eval", voice, str(text_file)], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["sox", "-D", str(raw), "-b", "16", str(out_wav), "gain", "-6", "highpass", "70",
                    "pitch", str(LOWER_CENTS), "rate", "-v", str(RATE), "pad", "0.08", "0.45",
                    *REVERB, "channels", "1"], check=True)


def normalise(samples):
    """Scales to LOUDNESS_DB over the frames within 30 dB of the loudest; peaks kept below PEAK."""
    frame = RATE // 50
    count = len(samples) // frame
    rms = np.sqrt(np.mean(samples[:count * frame].reshape(count, frame) ** 2, axis=1) + 1e-12)
    voiced = rms[rms > rms.max() * 10 ** (-30 / 20)]
    level = np.sqrt(np.mean(voiced ** 2))
    out = samples * (10 ** (LOUDNESS_DB / 20) / level)
    return soundlib.soft_limit(out, PEAK)


def main():
    assets = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets")
    config_path = assets / "story" / "StoryConfig.json"
    config = json.loads(config_path.read_text(encoding="utf-8"))
    replies = [key for key in config if key + "TextEng" in config]
    with tempfile.TemporaryDirectory() as tmp:
        work = Path(tmp)
        for language, (text_suffix, voice, clip_suffix) in VOICES.items():
            folder = assets / "story" / "voices" / language
            folder.mkdir(parents=True, exist_ok=True)
            for reply in replies:
                text = config.get(reply + text_suffix)
                if not text:
                    continue
                wav = work / "voice.wav"
                speak(text, voice, wav, work)
                samples, rate = soundlib.read_wav(wav)
                clip = f"story/voices/{language}/{reply}.ogg"
                soundlib.write_ogg(assets / clip, normalise(samples), rate, quality=3)
                config[reply + clip_suffix] = clip
                print(f"{clip}: {len(samples) / rate:.2f} s")
    # Each reply's clips sit after its name, its texts after them, as the config is read by people.
    ordered = {}
    for reply in replies:
        for suffix in ("", "Ru", "TextRu", "TextEng"):
            if reply + suffix in config:
                ordered[reply + suffix] = config[reply + suffix]
    config_path.write_text(json.dumps(ordered, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
