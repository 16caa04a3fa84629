#!/usr/bin/env python3
"""Synthesises Dekamira's three sound effects.

To regenerate the .wav files next to this script, run:

    python3 make_sounds.py

Only the Python standard library is used, and every random source has a
fixed seed, so the output is the same on every run. The files are 16-bit PCM,
mono, 22050 Hz, peak-normalised to about -1 dBFS.
"""

import math
import os
import random
import struct
import wave

RATE = 22050
PEAK = 10.0 ** (-1.0 / 20.0)


def seconds(duration):
    return int(round(duration * RATE))


def lowpass(signal, cutoff):
    """One-pole low-pass; `cutoff` is a frequency in Hz or a function of time."""
    out = []
    state = 0.0
    for i, x in enumerate(signal):
        fc = cutoff(i / RATE) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-2.0 * math.pi * fc / RATE)
        state += a * (x - state)
        out.append(state)
    return out


def highpass(signal, cutoff):
    low = lowpass(signal, cutoff)
    return [x - y for x, y in zip(signal, low)]


def noise(rng, count):
    return [rng.uniform(-1.0, 1.0) for _ in range(count)]


def sweep(count, start_hz, end_hz, harmonics=((1, 1.0),)):
    """An oscillator whose pitch glides exponentially from start_hz to end_hz.

    `harmonics` lists (multiple, amplitude) pairs. Each partial fades out as it
    nears the Nyquist frequency, so the bright start of a sweep does not alias.
    """
    out = []
    phase = 0.0
    ratio = end_hz / start_hz
    limit = 0.45 * RATE
    for i in range(count):
        freq = start_hz * ratio ** (i / max(count - 1, 1))
        phase += 2.0 * math.pi * freq / RATE
        value = 0.0
        for k, amp in harmonics:
            room = (limit - k * freq) / (0.1 * RATE)
            if room > 0.0:
                value += min(1.0, room) * amp * math.sin(k * phase)
        out.append(value)
    return out


def decay(count, tau, attack=0.0):
    """Exponential decay with time constant `tau`, after an optional linear attack."""
    out = []
    for i in range(count):
        t = i / RATE
        rise = min(1.0, t / attack) if attack > 0.0 else 1.0
        out.append(rise * math.exp(-t / tau))
    return out


def mix(*layers):
    """Sums (gain, signal, envelope) layers of equal length."""
    count = len(layers[0][1])
    return [sum(g * s[i] * e[i] for g, s, e in layers) for i in range(count)]


def fade(signal, fade_in, fade_out):
    """Raised-cosine fades at both ends, so playback never starts or stops on a click."""
    out = list(signal)
    n_in, n_out = seconds(fade_in), seconds(fade_out)
    for i in range(n_in):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
    for i in range(n_out):
        out[-1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)
    return out


def normalise(signal):
    top = max(abs(x) for x in signal)
    return [x * PEAK / top for x in signal]


def write_wav(path, signal):
    frames = b"".join(
        struct.pack("<h", max(-32768, min(32767, int(round(x * 32767.0)))))
        for x in signal
    )
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def gunshot():
    """A sharp crack over a short low thump, with a little room tail."""
    rng = random.Random(1010)
    n = seconds(0.35)
    crack = highpass(noise(rng, n), 1500.0)
    body = lowpass(noise(rng, n), 1800.0)
    tail = lowpass(noise(rng, n), 500.0)
    thump = sweep(n, 160.0, 45.0)
    shot = mix(
        (1.0, crack, decay(n, 0.010)),
        (1.6, body, decay(n, 0.045)),
        (1.0, thump, decay(n, 0.070, attack=0.002)),
        (1.4, tail, decay(n, 0.120, attack=0.015)),
    )
    return fade(highpass(shot, 30.0), 0.0015, 0.030)


def explosion():
    """A bright blast that darkens into a long low rumble, with scattered debris."""
    rng = random.Random(2020)
    n = seconds(1.2)
    # The blast's brightness falls quickly, the way a real boom dulls as it rolls away.
    blast = lowpass(noise(rng, n), lambda t: 150.0 + 2600.0 * math.exp(-t / 0.12))
    rumble = lowpass(lowpass(noise(rng, n), 120.0), 160.0)
    tone = sweep(n, 70.0, 28.0)
    # Debris: short bursts of crackle, thinning out and quietening as the blast dies.
    debris = [0.0] * n
    grain = seconds(0.006)
    for i in range(n - grain):
        t = i / RATE
        if rng.random() < 0.003 * math.exp(-t / 0.25):
            level = rng.uniform(0.4, 1.0) * math.exp(-t / 0.3)
            for j in range(grain):
                debris[i + j] += level * rng.uniform(-1.0, 1.0) * (1.0 - j / grain)
    debris = lowpass(highpass(debris, 600.0), 3500.0)
    blast_env = decay(n, 0.18, attack=0.006)
    rumble_env = [
        e * (1.0 + 0.25 * math.sin(2.0 * math.pi * 7.0 * i / RATE))
        for i, e in enumerate(decay(n, 0.40, attack=0.030))
    ]
    bang = mix(
        (1.0, blast, blast_env),
        (9.0, rumble, rumble_env),
        (0.7, tone, decay(n, 0.30, attack=0.010)),
        (2.5, debris, [1.0] * n),
    )
    return fade(highpass(bang, 25.0), 0.003, 0.080)


def laser():
    """A 'pew': a bright buzzy tone diving in pitch, with a detuned twin for shimmer."""
    n = seconds(0.4)
    main = sweep(n, 2400.0, 260.0, ((1, 1.0), (2, 0.25), (3, 0.35), (5, 0.18), (7, 0.1)))
    twin = sweep(n, 2460.0, 250.0)
    env = [min(1.0, (i / RATE) / 0.004) * (1.0 - i / n) ** 1.6 for i in range(n)]
    pew = mix((1.0, main, env), (0.5, twin, env))
    return fade(pew, 0.003, 0.020)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, make in (
        ("sparo.wav", gunshot),
        ("esplosi.wav", explosion),
        ("laser.wav", laser),
    ):
        write_wav(os.path.join(here, name), normalise(make()))


if __name__ == "__main__":
    main()
