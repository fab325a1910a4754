#!/usr/bin/env python3
"""Writes the calculator's six short sounds (share/wav/*.wav): soft sine
tones with a smooth envelope, 22050 Hz, 16-bit mono."""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def tone(frequency, seconds, volume=0.35, glide=0.0):
    """A note that may glide by `glide` Hz over its length."""
    count = int(RATE * seconds)
    attack = int(RATE * 0.006)
    samples = []
    phase = 0.0
    for i in range(count):
        f = frequency + glide * i / count
        phase += 2 * math.pi * f / RATE
        envelope = min(1.0, i / attack) if attack else 1.0
        envelope *= (1 - i / count) ** 2
        value = math.sin(phase) + 0.25 * math.sin(2 * phase)
        samples.append(volume * envelope * value / 1.25)
    return samples


def silence(seconds):
    return [0.0] * int(RATE * seconds)


SOUNDS = {
    "qsnd_err.wav": tone(220, 0.11) + silence(0.03) + tone(185, 0.16),
    "qsnd_don.wav": tone(784, 0.07, 0.3) + tone(1046, 0.12, 0.3),
    "qsnd_ok.wav": tone(1318, 0.06, 0.25),
    "qsnd_sho.wav": tone(520, 0.12, 0.25, glide=260),
    "qsnd_que.wav": tone(660, 0.09, 0.3) + tone(880, 0.14, 0.3),
    "qsnd_inp.wav": tone(988, 0.05, 0.22),
}


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "share/wav")
    folder.mkdir(parents=True, exist_ok=True)
    for name, samples in SOUNDS.items():
        with wave.open(str(folder / name), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


if __name__ == "__main__":
    main()
