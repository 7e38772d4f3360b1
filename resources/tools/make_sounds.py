#!/usr/bin/env python3
"""Writes the program's short notification sounds into resources/sounds/ (run once; the WAV files
are committed). Plain sine tones with a soft fade, 8-bit mono, so they stay a few kilobytes each."""
import math
import os
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "sounds")

# name: list of (frequency in Hz, duration in seconds); 0 Hz is a pause
SOUNDS = {
    "WAV_DONE": [(660, 0.09), (0, 0.02), (880, 0.14)],
    "WAV_ERROR": [(330, 0.12), (0, 0.03), (220, 0.22)],
    "WAV_TICK_HIGH": [(1760, 0.025)],
    "WAV_TICK_SHORT": [(1200, 0.012)],
    "WAV_TRINK": [(1320, 0.06), (1760, 0.06), (2200, 0.09)],
}


def samples(tones):
    for frequency, duration in tones:
        count = int(RATE * duration)
        fade = max(1, min(count // 4, int(RATE * 0.005)))
        for i in range(count):
            envelope = min(1.0, i / fade, (count - i) / fade)
            value = math.sin(2 * math.pi * frequency * i / RATE) * envelope if frequency else 0.0
            yield int(128 + 90 * value)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, tones in SOUNDS.items():
        with wave.open(os.path.join(OUT, name + ".wav"), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(1)
            out.setframerate(RATE)
            out.writeframes(bytes(samples(tones)))


if __name__ == "__main__":
    main()
