#!/usr/bin/env python3
"""Synthesises every sound of the game into resources/Sounds/ and prints a loudness table.

Python standard library only. Effects are 16-bit mono PCM at 44100 Hz; the music loop is 16-bit
mono at 22050 Hz and loops without a click (notes that ring past the end wrap to the start).
Every clip is levelled to the same RMS (measured over its sounding part) with peaks kept below
-1 dBFS, so no effect jumps out of the mix.

Run from anywhere: python3 tools/art/make_sounds.py
"""
import math
import os
import random
import struct
import sys
import wave

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "resources", "Sounds")

SR = 44100
MUSIC_SR = 22050
TARGET_RMS_DB = -17.0
PEAK_CEILING_DB = -1.0
TAU = math.tau


def db(x):
    return 20 * math.log10(max(x, 1e-9))


def undb(d):
    return 10 ** (d / 20)


def buf(seconds, sr=SR):
    return [0.0] * int(round(seconds * sr))


def note_hz(n):
    """MIDI note number to Hz."""
    return 440.0 * 2 ** ((n - 69) / 12)


def env_ad(i, n_attack, decay_s, sr):
    """Fast linear attack, exponential decay."""
    if i < n_attack:
        return i / n_attack
    return math.exp(-(i - n_attack) / (decay_s * sr))


def add_tone(out, start, dur, freq, amp, sr=SR, partials=((1, 1.0),), attack=0.004, decay=0.15,
             freq_end=None, vibrato=0.0, wrap=False, release=0.02):
    """Adds an additive tone: partials are (harmonic ratio, relative amplitude)."""
    n = int(dur * sr)
    s0 = int(start * sr)
    na = max(1, int(attack * sr))
    nr = max(1, int(release * sr))
    phase = [0.0] * len(partials)
    N = len(out)
    for i in range(n):
        t = i / sr
        f = freq if freq_end is None else freq * (freq_end / freq) ** (i / n)
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * 5.5 * t)
        e = env_ad(i, na, decay, sr)
        if i > n - nr:
            e *= (n - i) / nr
        v = 0.0
        for k, (h, a) in enumerate(partials):
            phase[k] += TAU * f * h / sr
            v += a * math.sin(phase[k])
        j = s0 + i
        if wrap:
            out[j % N] += amp * e * v
        elif 0 <= j < N:
            out[j] += amp * e * v


def add_noise(out, start, dur, amp, sr=SR, lp=0.3, hp=0.0, attack=0.002, decay=0.05, swell=False, seed=1,
              wrap=False, lp_end=None):
    """Adds filtered noise. lp/hp are one-pole coefficients (0..1, higher = brighter / more cut)."""
    rnd = random.Random(seed)
    n = int(dur * sr)
    s0 = int(start * sr)
    na = max(1, int(attack * sr))
    y = 0.0
    hy = 0.0
    N = len(out)
    for i in range(n):
        x = rnd.uniform(-1, 1)
        c = lp if lp_end is None else lp + (lp_end - lp) * i / n
        y += c * (x - y)
        v = y
        if hp:
            hy += hp * (y - hy)
            v = y - hy
        if swell:
            p = i / n
            e = math.sin(math.pi * p) ** 2
        else:
            e = env_ad(i, na, decay, sr)
        j = s0 + i
        if wrap:
            out[j % N] += amp * e * v
        elif 0 <= j < N:
            out[j] += amp * e * v


BELL = ((1, 1.0), (2, 0.35), (3.01, 0.12), (4.2, 0.05))
SOFT_SQUARE = ((1, 1.0), (3, 0.22), (5, 0.07))
TRI = ((1, 1.0), (3, 0.11), (5, 0.04))


def fade_edges(x, sr, fade_in=0.002, fade_out=0.01):
    a = int(fade_in * sr)
    b = int(fade_out * sr)
    for i in range(min(a, len(x))):
        x[i] *= i / a
    for i in range(min(b, len(x))):
        x[-1 - i] *= i / b
    return x


def active_rms(x, sr):
    """RMS over the part of the clip that sounds: 10 ms blocks within 40 dB of the loudest block."""
    blk = max(1, int(0.01 * sr))
    blocks = []
    for i in range(0, len(x), blk):
        seg = x[i:i + blk]
        blocks.append(sum(v * v for v in seg) / len(seg))
    top = max(blocks)
    keep = [b for b in blocks if b > top * 1e-4]
    return math.sqrt(sum(keep) / len(keep))


def level(x, sr):
    """Gain to the common RMS, then a soft knee so no peak passes the ceiling."""
    g = undb(TARGET_RMS_DB) / active_rms(x, sr)
    ceiling = undb(PEAK_CEILING_DB)
    knee = ceiling * 0.7
    out = []
    for v in x:
        v *= g
        a = abs(v)
        if a > knee:
            # Smoothly compress everything above the knee towards the ceiling.
            a = knee + (ceiling - knee) * math.tanh((a - knee) / (ceiling - knee))
            v = math.copysign(a, v)
        out.append(v)
    return out


def write(name, x, sr=SR):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".wav")
    frames = bytearray()
    for v in x:
        frames += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(bytes(frames))
    return path


# --- effects -----------------------------------------------------------------------------------

def click():
    x = buf(0.07)
    add_tone(x, 0, 0.06, 1700, 0.6, partials=((1, 1.0), (2, 0.2)), attack=0.001, decay=0.012, freq_end=1100)
    add_noise(x, 0, 0.012, 0.25, lp=0.6, hp=0.3, attack=0.0005, decay=0.003, seed=2)
    return x


def turn():
    # A short air swish with a bright tick on top: the runner snapping to its new heading.
    x = buf(0.16)
    add_noise(x, 0, 0.13, 0.5, lp=0.08, lp_end=0.5, hp=0.1, swell=True, seed=3)
    add_tone(x, 0.01, 0.1, 880, 0.35, partials=((1, 1.0), (2, 0.25)), attack=0.002, decay=0.035, freq_end=1320)
    return x


def jump():
    # A springy rising chirp with a soft octave above.
    x = buf(0.3)
    add_tone(x, 0, 0.26, 330, 0.55, partials=TRI, attack=0.004, decay=0.12, freq_end=880)
    add_tone(x, 0.02, 0.22, 660, 0.18, partials=((1, 1.0),), attack=0.004, decay=0.08, freq_end=1760)
    add_noise(x, 0, 0.05, 0.12, lp=0.2, hp=0.05, decay=0.02, seed=4)
    return x


def coin():
    x = buf(0.42)
    add_tone(x, 0.0, 0.12, note_hz(83), 0.45, partials=BELL, attack=0.001, decay=0.06)   # B5
    add_tone(x, 0.07, 0.35, note_hz(88), 0.5, partials=BELL, attack=0.001, decay=0.12)   # E6
    return x


def gameover():
    # Three falling notes and a sagging last one: a gentle "aww", not a buzzer.
    x = buf(1.25)
    for k, (t, n) in enumerate(((0.0, 67), (0.18, 64), (0.36, 60))):
        add_tone(x, t, 0.3 if k < 2 else 0.85, note_hz(n), 0.45, partials=SOFT_SQUARE, attack=0.006, decay=0.16 if k < 2 else 0.35,
                 freq_end=None if k < 2 else note_hz(n) * 0.84, vibrato=0.0 if k < 2 else 0.006)
    add_tone(x, 0.36, 0.85, note_hz(48), 0.25, partials=TRI, attack=0.01, decay=0.3, freq_end=note_hz(48) * 0.84)
    return fade_edges(x, SR, fade_out=0.08)


def win():
    x = buf(1.1)
    for k, n in enumerate((72, 76, 79, 84)):
        add_tone(x, k * 0.085, 0.8 - k * 0.05, note_hz(n), 0.38, partials=BELL, attack=0.002, decay=0.18 + 0.05 * k)
    add_tone(x, 0.34, 0.7, note_hz(88), 0.16, partials=BELL, attack=0.002, decay=0.25)
    add_noise(x, 0.3, 0.5, 0.05, lp=0.7, hp=0.5, swell=True, seed=5)
    return fade_edges(x, SR, fade_out=0.08)


def splash():
    # The quill's stroke (a rising swish), then a warm major-seventh chime that settles.
    x = buf(2.8)
    add_noise(x, 0.0, 0.7, 0.5, lp=0.03, lp_end=0.35, hp=0.05, swell=True, seed=6)
    for k, n in enumerate((60, 64, 67, 71, 76)):
        add_tone(x, 0.55 + k * 0.07, 2.1 - k * 0.07, note_hz(n), 0.3, partials=BELL, attack=0.003, decay=0.6)
    add_tone(x, 0.55, 2.1, note_hz(48), 0.22, partials=TRI, attack=0.02, decay=0.8)
    add_noise(x, 0.6, 1.4, 0.04, lp=0.8, hp=0.6, swell=True, seed=7)
    return fade_edges(x, SR, fade_out=0.3)


# --- music ---------------------------------------------------------------------------------------

def music():
    """16 bars at 120 bpm (32 s): I-vi-IV-V twice, then vi-IV-I-V twice with a melody on top."""
    sr = MUSIC_SR
    bpm = 120
    beat = 60 / bpm
    bars = 16
    x = [0.0] * int(round(bars * 4 * beat * sr))
    # Chords as MIDI roots and chord tones.
    C = (48, [60, 64, 67, 72])
    Am = (45, [57, 60, 64, 69])
    F = (41, [57, 60, 65, 69])
    G = (43, [59, 62, 67, 71])
    prog = [C, Am, F, G, C, Am, F, G, Am, F, C, G, Am, F, C, G]
    for bar, (root, tones) in enumerate(prog):
        t0 = bar * 4 * beat
        # Bass: root on 1 and 3, octave on the offbeats of 2 and 4.
        for b, n in ((0, root), (1.5, root + 12), (2, root), (3.5, root + 12)):
            add_tone(x, t0 + b * beat, 0.45, note_hz(n), 0.32, sr=sr, partials=TRI, attack=0.006, decay=0.22, wrap=True)
        # Arpeggio: eighth notes up and down the chord.
        pattern = [0, 1, 2, 3, 2, 1, 2, 3]
        for k, idx in enumerate(pattern):
            add_tone(x, t0 + k * beat / 2, 0.32, note_hz(tones[idx]), 0.10, sr=sr, partials=SOFT_SQUARE,
                     attack=0.003, decay=0.09, wrap=True)
        # Drums: kick on 1 and 3, a soft snare on 2 and 4, closed hats on the eighths.
        for b in (0, 2):
            add_tone(x, t0 + b * beat, 0.2, 110, 0.5, sr=sr, attack=0.001, decay=0.06, freq_end=42, wrap=True)
        for b in (1, 3):
            add_noise(x, t0 + b * beat, 0.16, 0.22, sr=sr, lp=0.45, hp=0.08, decay=0.045, seed=bar * 10 + b, wrap=True)
            add_tone(x, t0 + b * beat, 0.08, 200, 0.12, sr=sr, attack=0.001, decay=0.03, freq_end=150, wrap=True)
        for k in range(8):
            add_noise(x, t0 + k * beat / 2, 0.04, 0.07 if k % 2 else 0.045, sr=sr, lp=0.95, hp=0.7, decay=0.012,
                      seed=1000 + bar * 8 + k, wrap=True)
    # Melody over the second half (bars 9-16), two four-bar phrases; (beat offset, note, beats).
    phrase_a = [(0, 76, 1), (1, 74, 0.5), (1.5, 72, 0.5), (2, 74, 1.5), (4, 72, 1), (5, 69, 1), (6, 72, 2),
                (8, 79, 1), (9, 77, 0.5), (9.5, 76, 0.5), (10, 74, 2), (12, 71, 1), (13, 74, 1), (14, 79, 2)]
    phrase_b = [(0, 76, 1), (1, 77, 0.5), (1.5, 76, 0.5), (2, 72, 1.5), (4, 77, 1), (5, 76, 1), (6, 72, 2),
                (8, 76, 1), (9, 74, 1), (10, 72, 2), (12, 74, 1), (13, 71, 1), (14, 67, 2)]
    for ph, bar0 in ((phrase_a, 8), (phrase_b, 12)):
        for b, n, l in ph:
            t = bar0 * 4 * beat + b * beat
            add_tone(x, t, l * beat * 0.95 + 0.15, note_hz(n), 0.16, sr=sr, partials=((1, 1.0), (2, 0.18), (3, 0.05)),
                     attack=0.015, decay=0.5 + l * 0.2, vibrato=0.004, wrap=True, release=0.08)
    return x, sr


def main():
    random.seed(0)
    rows = []
    clips = [("click", click), ("turn", turn), ("jump", jump), ("coin", coin), ("gameover", gameover), ("win", win),
             ("splash", splash)]
    total = 0
    for name, fn in clips:
        x = level(fade_edges(fn(), SR), SR)
        p = write(name, x, SR)
        rows.append((name, SR, len(x) / SR, db(max(abs(v) for v in x)), db(active_rms(x, SR)), os.path.getsize(p)))
    m, msr = music()
    m = level(m, msr)
    p = write("music", m, msr)
    rows.append(("music", msr, len(m) / msr, db(max(abs(v) for v in m)), db(active_rms(m, msr)), os.path.getsize(p)))
    seam = abs(m[-1] - m[0])
    print("%-9s %6s %7s %9s %9s %9s" % ("sound", "rate", "secs", "peak dB", "rms dB", "bytes"))
    for r in rows:
        total += r[5]
        print("%-9s %6d %7.2f %9.1f %9.1f %9d" % r)
    print("total %d bytes; music loop seam step %.4f (full scale 1.0)" % (total, seam))


if __name__ == "__main__":
    sys.exit(main())
