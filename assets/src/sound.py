#!/usr/bin/env python3
"""Synthesises the sounds of Strandix.

    sound.py --list             print the name of every sound
    sound.py --make NAME OUT    write sound NAME as a 16-bit mono WAV file

The build encodes each WAV to <package>/sounds/<name>.mp3 with lame. No
samples are used: every sound is made here from sine waves, a little seeded
noise and envelopes, so the same script always gives the same files.

  tab         the click of every button: a short soft wooden tick
  complete    a rope joined to its twin: a rising two-note chime
  cross       a rope cut or run over: a quick soft "snip"
  solved      a level solved: a bright rising arpeggio over a soft major chord
  background  the music: a calm loop of 60 s (four chords, a slow pad, a
              sparse pentatonic pluck, a soft bass), folded so that its end flows
              into its start, with a short breath at the turn
"""
import math
import random
import struct
import sys
import wave

TAU = 2 * math.pi


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


def write_wav(path, rate, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767)))))
                               for s in samples))


def normalise(buf, peak):
    top = max(abs(s) for s in buf) or 1.0
    return [s * peak / top for s in buf]


def fade_edges(buf, rate, ms=4):
    n = int(rate * ms / 1000)
    for i in range(min(n, len(buf))):
        g = i / n
        buf[i] *= g
        buf[-1 - i] *= g
    return buf


# ---------------------------------------------------------------------------
# Effects (44.1 kHz)
# ---------------------------------------------------------------------------

def tab():
    rate = 44100
    n = int(rate * 0.07)
    rnd = random.Random(7)
    out = []
    phase = 0.0
    lp = 0.0
    for i in range(n):
        t = i / rate
        f = 1650 * math.exp(-t * 30) + 720       # a quick downward glide
        phase += TAU * f / rate
        body = math.sin(phase) * math.exp(-t * 70)
        lp += 0.35 * (rnd.uniform(-1, 1) - lp)   # a soft, low-passed transient
        click = lp * math.exp(-t * 400)
        out.append(0.8 * body + 0.35 * click)
    return rate, fade_edges(normalise(out, 0.7), rate, 1)


def chime(freq, t, rate):
    """A mallet tone: fundamental, a soft fourth harmonic, quick attack."""
    a = min(1.0, t * rate / 60.0)
    return a * (math.sin(TAU * freq * t) * math.exp(-t * 5.0) +
                0.25 * math.sin(TAU * freq * 4.0 * t) * math.exp(-t * 14.0) +
                0.12 * math.sin(TAU * freq * 2.0 * t) * math.exp(-t * 8.0))


def complete():
    rate = 44100
    n = int(rate * 0.75)
    notes = [(0.0, midi(76)), (0.09, midi(83)), (0.18, midi(88))]   # E5, B5, E6
    out = []
    for i in range(n):
        t = i / rate
        s = 0.0
        for start, f in notes:
            if t >= start:
                s += chime(f, t - start, rate) * (0.8 if f > 1000 else 1.0)
        out.append(s)
    return rate, fade_edges(normalise(out, 0.8), rate, 3)


def solved():
    rate = 44100
    n = int(rate * 1.1)
    # C6 E6 G6 C7 in quick steps as the ropes light up, over a quiet C major chord
    notes = [(0.0, midi(84), 1.0), (0.08, midi(88), 0.9), (0.16, midi(91), 0.85), (0.24, midi(96), 0.8)]
    chord = [midi(60), midi(64), midi(67)]
    out = []
    for i in range(n):
        t = i / rate
        s = 0.0
        for start, f, amp in notes:
            if t >= start:
                s += amp * chime(f, t - start, rate)
        swell = min(1.0, t / 0.05) * math.exp(-t * 2.5)
        s += 0.35 * swell * sum(math.sin(TAU * f * t) for f in chord) / len(chord)
        out.append(s)
    return rate, fade_edges(normalise(out, 0.8), rate, 3)


def cross():
    rate = 44100
    n = int(rate * 0.16)
    rnd = random.Random(11)
    out = []
    bp_low = bp_high = 0.0
    phase = 0.0
    for i in range(n):
        t = i / rate
        # a falling band of noise: the snip
        x = rnd.uniform(-1, 1)
        k = 0.05 + 0.4 * math.exp(-t * 25)
        bp_low += k * (x - bp_low)
        bp_high += 0.02 * (bp_low - bp_high)
        snip = (bp_low - bp_high) * math.exp(-t * 32)
        # and a soft low knock under it
        phase += TAU * (220 * math.exp(-t * 12) + 90) / rate
        knock = math.sin(phase) * math.exp(-t * 40)
        out.append(0.9 * snip + 0.45 * knock)
    return rate, fade_edges(normalise(out, 0.7), rate, 2)


# ---------------------------------------------------------------------------
# Music (22.05 kHz)
# ---------------------------------------------------------------------------

def background():
    rate = 22050
    bpm = 72
    beat = 60.0 / bpm
    bar = 4 * beat
    bars = 18                                    # 18 bars of 3.33 s: 60 s
    length = int(round(bars * bar * rate))
    tail = int(rate * 4)                         # ringing past the end folds back to the start
    buf = [0.0] * (length + tail)

    # C major seventh, A minor seven, F major seventh, G with the added sixth
    chords = [
        [48, 55, 59, 64, 67],
        [45, 52, 57, 60, 64],
        [41, 48, 53, 57, 64],
        [43, 50, 55, 59, 64],
    ]
    pent = [60, 62, 64, 67, 69, 72, 74, 76]      # C major pentatonic, for the pluck

    def add_note(start, dur, freq, amp, kind):
        i0 = int(start * rate)
        n = int((dur + (2.5 if kind == "pluck" else 1.2)) * rate)
        w = TAU * freq / rate
        for k in range(n):
            t = k / rate
            if kind == "pad":
                # slow swell and release; two detuned partials for warmth
                env = min(1.0, t / 1.2) * (1.0 if t < dur else math.exp(-(t - dur) * 3.0))
                s = math.sin(w * k) + 0.5 * math.sin(w * 1.003 * k + 1.0) + 0.18 * math.sin(2 * w * k)
            elif kind == "bass":
                env = min(1.0, t / 0.05) * math.exp(-t * 0.9) * (1.0 if t < dur else math.exp(-(t - dur) * 6.0))
                s = math.sin(w * k) + 0.2 * math.sin(2 * w * k)
            else:
                # a soft pluck: bright attack that mellows
                env = min(1.0, t / 0.004) * math.exp(-t * 2.2)
                s = math.sin(w * k) + 0.3 * math.exp(-t * 6) * math.sin(3 * w * k)
            j = i0 + k
            if j < len(buf):
                buf[j] += amp * env * s

    rnd = random.Random(2024)
    for b in range(bars):
        chord = chords[b % 4]
        t0 = b * bar
        for note in chord[1:]:
            add_note(t0, bar * 0.92, midi(note), 0.06, "pad")
        add_note(t0, beat * 1.8, midi(chord[0] - 12), 0.16, "bass")
        add_note(t0 + 2 * beat, beat * 1.5, midi(chord[0] - 12 + 7), 0.11, "bass")
        # the pluck: a sparse figure over chord tones, varied by section
        section = (b // 4) % 3
        steps = [0, 1.5, 2, 3] if section == 0 else ([0.5, 1, 2.5, 3.5] if section == 1 else [0, 1, 2, 2.5, 3])
        tones = [n for n in pent if (n % 12) in [c % 12 for c in chord] or rnd.random() < 0.25]
        for s in steps:
            if b >= bars - 1 and s > 2.5:
                continue                           # leave the last beat to breathe before the loop
            note = rnd.choice(tones)
            add_note(t0 + s * beat, beat, midi(note), 0.085 if s else 0.1, "pluck")

    # fold the tail onto the start, so the end flows into the beginning
    loop = buf[:length]
    for i in range(tail):
        loop[i] += buf[length + i]

    # a gentle stereo-free room: two feedback delays run twice round the loop,
    # so the echo at the start already carries the end
    for delay_s, fb in ((0.37, 0.32), (0.53, 0.25)):
        d = int(delay_s * rate)
        echo = [0.0] * length
        for _ in range(2):
            for i in range(length):
                echo[i] = 0.6 * loop[i - d] * 0.5 + fb * echo[i - d]
        for i in range(length):
            loop[i] += echo[i] * 0.5
    # a soft low-pass takes the edge off, run round the loop as well
    y = 0.0
    for i in range(length):                    # first lap only settles the filter
        y += 0.45 * (loop[i] - y)
    for i in range(length):
        y += 0.45 * (loop[i] - y)
        loop[i] = y
    # a short breath at the turn of the loop: a decoder may add a few milliseconds of silence
    # around an mp3, and the music then dips instead of clicking
    fade_out, fade_in = int(0.8 * rate), int(0.3 * rate)
    for i in range(fade_out):
        loop[length - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_out)
    for i in range(fade_in):
        loop[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_in)
    return rate, normalise(loop, 0.5)


SOUNDS = {"tab": tab, "complete": complete, "cross": cross, "solved": solved, "background": background}


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        for name in sorted(SOUNDS):
            print(name)
        return 0
    if len(argv) == 4 and argv[1] == "--make" and argv[2] in SOUNDS:
        rate, samples = SOUNDS[argv[2]]()
        write_wav(argv[3], rate, samples)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
