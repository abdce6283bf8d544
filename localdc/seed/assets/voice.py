"""A voice message: somebody humming a tune."""

import math
import struct
import subprocess

RATE = 16000
BEAT = 0.5  # seconds
# Semitones above the G below middle C, and beats. Fourteen beats make the seven seconds that the message announces.
TUNE = ((0, 1), (4, 1), (7, 1.5), (9, 0.5), (7, 1), (4, 1), (5, 1), (2, 1.5), (4, 0.5), (2, 1), (-1, 1), (0, 3))
WAVEFORM_SAMPLES = 100


def hum():
    samples = []
    phase = 0
    for number, (semitones, beats) in enumerate(TUNE):
        count = int(beats * BEAT * RATE)
        strength = 0.6 + 0.4 * math.sin(number * 2.1) ** 2
        for index in range(count):
            vibrato = 1 + 0.008 * math.sin(2 * math.pi * 5.5 * index / RATE)
            phase += 2 * math.pi * 196 * 2 ** (semitones / 12) * vibrato / RATE
            loudness = strength * math.sin(math.pi * (index / count) ** 0.6)
            samples.append(loudness * (0.3 * math.sin(phase) + 0.12 * math.sin(2 * phase) + 0.05 * math.sin(3 * phase)))
    return samples


def ogg_opus(samples):
    pcm = struct.pack(f"<{len(samples)}h", *(round(sample * 32767) for sample in samples))
    command = f"opusenc --quiet --raw --raw-rate {RATE} --raw-chan 1 --bitrate 24 --serial 1 - -".split()
    return subprocess.run(command, input=pcm, stdout=subprocess.PIPE, check=True).stdout


def waveform(samples):
    """The peaks, five bits each, packed from the lowest bit up."""
    step = len(samples) // WAVEFORM_SAMPLES
    peaks = [max(samples[index * step : (index + 1) * step]) for index in range(WAVEFORM_SAMPLES)]
    bits = sum(round(31 * peak / max(peaks)) << 5 * index for index, peak in enumerate(peaks))
    return bits.to_bytes((5 * WAVEFORM_SAMPLES + 7) // 8, "little")
