"""Room music: short friendly loops, rendered so the end runs seamlessly into the start."""

import math
import random
import re

import synth as s

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    if not m:
        raise ValueError("bad note " + name)
    n = NOTE_INDEX[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + n


def hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11), "m7": (0, 3, 7, 10)}


def chord(name, octave=4):
    """'Am' -> midi notes of the triad with its root in `octave`; 'D/C' puts C in the bass (first)."""
    bass = None
    if "/" in name:
        name, bass = name.split("/")
    m = re.fullmatch(r"([A-G][#b]?)(maj7|m7|7|m|)", name)
    root = midi(m.group(1) + str(octave))
    notes = [root + i for i in CHORD_SHAPES[m.group(2)]]
    if bass:
        notes.insert(0, midi(bass + str(octave - 1)))
    return notes


def parse_line(text):
    """'C5:0.5 E5 r:1 | G5:2' -> [(midi or None, beats)]; bars ('|') are only for reading."""
    out = []
    for tok in text.replace("|", " ").split():
        name, _, beats = tok.partition(":")
        out.append((None if name == "r" else midi(name), float(beats or 1)))
    return out


# ---- instruments: (frequency Hz, seconds held, rng) -> samples (may ring past the held time) ----

def marimba(f, dur, rng):
    n = s.n_of(min(dur, 0.6) + 0.5)
    body = s.mul(s.sine(f, n), s.env_perc(n, 0.002, 0.22))
    bar = s.mul(s.sine(f * 3.93, n), s.env_perc(n, 0.001, 0.04))
    return [a + 0.25 * b for a, b in zip(body, bar)]


def musicbox(f, dur, rng):
    n = s.n_of(1.4)
    a = s.mul(s.sine(f, n), s.env_perc(n, 0.001, 0.45))
    b = s.mul(s.sine(f * 2, n), s.env_perc(n, 0.001, 0.2))
    c = s.mul(s.sine(f * 5.4, n), s.env_perc(n, 0.001, 0.03))
    return [x + 0.3 * y + 0.12 * z for x, y, z in zip(a, b, c)]


def bell(f, dur, rng):
    n = s.n_of(1.8)
    idx = s.env_perc(n, 0.001, 0.3)
    return s.mul(s.fm(f, 3.5, 1.8, n, idx), s.env_perc(n, 0.002, 0.6))


def harp(f, dur, rng):
    return s.fade(s.pluck(f, 1.2, rng, brightness=0.7, decay=0.997), 0.001, 0.05)


def guitar(f, dur, rng):
    return s.fade(s.pluck(f, 1.6, rng, brightness=0.3, decay=0.998), 0.001, 0.05)


def flute(f, dur, rng):
    n = s.n_of(dur + 0.12)
    vib_depth = s.env_points([(0, 0), (0.15, 0), (0.4, 0.006), (dur + 0.12, 0.006)], n)
    vib = s.sine(5.2, n)
    freq = [f * (1 + d * v) for d, v in zip(vib_depth, vib)]
    tone = s.harmonics(freq, n, [1.0, 0.35, 0.12, 0.05])
    breath = s.biquad(s.noise(n, rng), "bp", f * 2, 2.0)
    env = s.env_adsr(n, 0.05, 0.1, 0.8, 0.12)
    return [e * (t + 0.08 * b) for e, t, b in zip(env, tone, breath)]


def chip(f, dur, rng):
    n = s.n_of(dur * 0.9 + 0.03)
    tone = s.lowpass(s.square(f, n, 0.25), 3500)
    return s.mul(tone, s.env_adsr(n, 0.005, 0.08, 0.6, 0.03))


def brass(f, dur, rng):
    n = s.n_of(dur * 0.95 + 0.08)
    env = s.env_adsr(n, 0.04, 0.12, 0.75, 0.08)
    cutoff = [400 + 2600 * e for e in env]
    tone = s.biquad(s.saw([f * 1.003] * n, n), "lp", cutoff, 0.9)
    tone2 = s.biquad(s.saw(f, n), "lp", cutoff, 0.9)
    return [e * (a + b) * 0.5 for e, a, b in zip(env, tone, tone2)]


def epiano(f, dur, rng):
    n = s.n_of(min(dur, 1.5) + 0.6)
    idx = s.env_perc(n, 0.001, 0.25)
    tone = s.fm(f, 1.0, 1.2, n, idx)
    return s.mul(tone, s.env_perc(n, 0.003, 0.7))


def pad(f, dur, rng):
    n = s.n_of(dur + 0.4)
    a = s.saw([f * 0.997] * n, n)
    b = s.saw([f * 1.003] * n, n, 0.37)
    tone = s.biquad([x + y for x, y in zip(a, b)], "lp", 1100, 0.7)
    return s.mul(tone, s.env_adsr(n, 0.35, 0.2, 0.8, 0.4))


def bass(f, dur, rng):
    n = s.n_of(min(dur, 0.9) + 0.1)
    tone = s.harmonics(f, n, [1.0, 0.45, 0.15])
    return s.mul(tone, s.env_adsr(n, 0.005, 0.25, 0.5, 0.08))


def kick(f, dur, rng):
    n = s.n_of(0.25)
    return s.mul(s.sine(s.exp_curve(n, 130, 45), n), s.env_perc(n, 0.001, 0.08))


def timpani(f, dur, rng):
    n = s.n_of(0.9)
    tone = s.sine(s.exp_curve(n, f * 1.05, f), n)
    thud = s.lowpass(s.noise(n, rng), 300)
    return s.mul([a + 0.5 * b for a, b in zip(tone, thud)], s.env_perc(n, 0.002, 0.3))


def snare(f, dur, rng):
    n = s.n_of(0.2)
    nz = s.biquad(s.noise(n, rng), "hp", 1500)
    body = s.sine(190, n)
    return [a * e + 0.4 * b * e2 for a, b, e, e2 in
            zip(nz, body, s.env_perc(n, 0.001, 0.05), s.env_perc(n, 0.001, 0.03))]


def hat(f, dur, rng):
    n = s.n_of(0.06)
    return s.mul(s.biquad(s.noise(n, rng), "hp", 7000), s.env_perc(n, 0.001, 0.015))


def shaker(f, dur, rng):
    n = s.n_of(0.09)
    return s.mul(s.biquad(s.noise(n, rng), "bp", 6000, 1.5), s.env_points([(0, 0), (0.03, 1), (0.09, 0)], n))


def clap(f, dur, rng):
    n = s.n_of(0.18)
    nz = s.biquad(s.noise(n, rng), "bp", 1400, 1.2)
    env = [0.0] * n
    for k, start in enumerate((0, 0.01, 0.02)):
        part = s.env_perc(n - s.n_of(start), 0.001, 0.008 if k < 2 else 0.05)
        s.mix_into(env, part, s.n_of(start))
    return s.mul(nz, env)


DRUMS = {"kick": kick, "snare": snare, "hat": hat, "shaker": shaker, "clap": clap}


class Song:
    def __init__(self, bpm, beats_per_bar, bars, seed):
        self.beat = 60.0 / bpm
        self.bpb = beats_per_bar
        self.bars = bars
        self.n = s.n_of(self.beat * beats_per_bar * bars)
        self.buf = [0.0] * self.n
        self.rng = random.Random(seed)
        self.cache = {}

    def note(self, instrument, m, beat, beats, level):
        key = (instrument.__name__, m, round(beats, 4))
        if key not in self.cache:
            self.cache[key] = instrument(hz(m) if m is not None else 0.0, beats * self.beat, self.rng)
        s.mix_into(self.buf, self.cache[key], s.n_of(beat * self.beat), level, wrap=True)

    def melody(self, instrument, text, level, start_beat=0.0):
        t = start_beat
        for m, beats in parse_line(text):
            if m is not None:
                self.note(instrument, m, t, beats, level)
            t += beats

    def per_bar(self, chords, fn):
        for bar, name in enumerate(chords):
            fn(bar * self.bpb, name)

    def drums(self, pattern, level):
        """pattern: {'kick': 'x...x...', ...}, one character per eighth note of a bar."""
        for name, steps in pattern.items():
            for bar in range(self.bars):
                for i, c in enumerate(steps):
                    if c in "xX":
                        self.note(DRUMS[name], None, bar * self.bpb + i * 0.5, 0.5, level * (1.0 if c == "X" else 0.6))

    def finish(self, echo=0.18):
        # A little room: two circular echoes, so the tail of the loop rings into its start.
        out = list(self.buf)
        for delay, g in ((0.11, echo), (0.23, echo * 0.6)):
            d = s.n_of(delay)
            src = list(out)
            for _ in range(2):
                for i in range(self.n):
                    out[i] = src[i] + g * out[i - d]
        return s.normalize(out)


def arpeggio(song, instrument, level, pattern=(0, 1, 2, 1), step=0.5, octave=4):
    def play(beat, name):
        notes = chord(name, octave)
        count = int(song.bpb / step)
        for k in range(count):
            song.note(instrument, notes[pattern[k % len(pattern)] % len(notes)], beat + k * step, step, level)
    return play


def roots(song, instrument, level, beats=(0, 2), octave=2, fifth_on=()):
    def play(beat, name):
        notes = chord(name, octave)
        for b in beats:
            m = notes[0] + (7 if b in fifth_on else 0)
            song.note(instrument, m, beat + b, 1.0, level)
    return play


def block(song, instrument, level, beats=(0,), hold=1.0, octave=4, skip_root=False):
    def play(beat, name):
        notes = chord(name, octave)
        for b in beats:
            for m in notes[1:] if skip_root else notes:
                song.note(instrument, m, beat + b, hold, level)
    return play


# ---- the loops ----

def apartment():
    song = Song(bpm=120, beats_per_bar=4, bars=8, seed=27)
    chords = ["C", "G", "Am", "F", "C", "G", "F", "C"]
    song.melody(marimba, """C5:0.5 E5:0.5 G5:1 G5:0.5 A5:0.5 G5:1 | F5:0.5 E5:0.5 D5:1 B4:1 D5:1 |
        C5:0.5 E5:0.5 A5:1 G5:0.5 E5:0.5 C5:1 | F5:1 E5:0.5 D5:0.5 C5:1 r:1 |
        C5:0.5 E5:0.5 G5:1 C6:1 G5:1 | A5:0.5 G5:0.5 F5:1 D5:1 G5:1 |
        A5:1 F5:1 G5:0.5 F5:0.5 E5:0.5 D5:0.5 | C5:2 r:2""", 0.55)
    song.per_bar(chords, arpeggio(song, harp, 0.22, (0, 1, 2, 1)))
    song.per_bar(chords, roots(song, bass, 0.35, (0, 2), fifth_on=(2,)))
    song.drums({"kick": "x...x...", "shaker": ".x.x.x.x"}, 0.3)
    return song.finish()


def princess_room():
    song = Song(bpm=120, beats_per_bar=3, bars=6, seed=28)
    chords = ["F", "C", "Bb", "F", "C", "F"]
    song.melody(musicbox, "A5:2 C6:1 | G5:2 E5:1 | F5:1 D5:1 F5:1 | C5:3 | E5:1 G5:1 C6:1 | F5:3", 0.5)
    song.per_bar(chords, roots(song, harp, 0.35, (0,), octave=3))
    song.per_bar(chords, block(song, harp, 0.14, beats=(1, 2), octave=4, skip_root=True))
    return song.finish(0.22)


def sports_room():
    song = Song(bpm=132, beats_per_bar=4, bars=4, seed=29)
    chords = ["G", "C", "D", "G"]
    song.melody(chip, """G5:0.5 G5:0.5 B5:0.5 D6:0.5 B5:1 G5:1 | E5:0.5 G5:0.5 C6:1 B5:0.5 A5:0.5 G5:1 |
        F#5:0.5 A5:0.5 D6:1 C6:0.5 B5:0.5 A5:1 | G5:1 D5:1 G5:1 r:1""", 0.3)
    song.per_bar(chords, roots(song, bass, 0.4, (0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5), fifth_on=(1.5, 3.5)))
    song.drums({"kick": "x...x...", "snare": "..x...x.", "hat": "xxxxxxxx"}, 0.35)
    return song.finish(0.1)


def ins_room():
    song = Song(bpm=100, beats_per_bar=4, bars=4, seed=30)
    chords = ["Fmaj7", "Em7", "Dm7", "Cmaj7"]
    song.melody(flute, "A5:1.5 G5:0.5 E5:1 C5:1 | B4:1.5 D5:0.5 E5:2 | F5:1 E5:0.5 D5:0.5 C5:1 A4:1 | "
                "B4:0.5 C5:0.5 E5:1 G5:2", 0.4)
    song.per_bar(chords, block(song, epiano, 0.12, beats=(0, 1.5, 3), hold=1.0, octave=4))
    song.per_bar(chords, roots(song, bass, 0.4, (0, 2.5), octave=2))
    song.drums({"kick": "x....x..", "snare": "..x...x.", "hat": "x.x.x.x."}, 0.22)
    return song.finish()


def ocean_room():
    song = Song(bpm=92, beats_per_bar=4, bars=4, seed=31)
    chords = ["D", "Bm", "G", "A"]
    song.melody(flute, "F#5:1 A5:1 D6:2 | C#6:1 B5:1 F#5:2 | G5:1 B5:1 D6:1 B5:1 | A5:1.5 G5:0.5 E5:2", 0.4)
    song.per_bar(chords, arpeggio(song, harp, 0.2, (0, 1, 2, 3, 2, 1), step=0.5, octave=4))
    song.per_bar(chords, roots(song, bass, 0.3, (0,), octave=2))
    # a slow wave swell under it, two waves per loop
    n = song.n
    waves = s.lowpass(s.noise(n, song.rng), 600)
    swell = [0.5 - 0.5 * math.cos(2 * math.pi * 2 * i / n) for i in range(n)]
    s.mix_into(song.buf, s.mul(waves, swell), 0, 0.5)
    return song.finish(0.25)


def space_room():
    song = Song(bpm=84, beats_per_bar=4, bars=4, seed=69)
    chords = ["Cmaj7", "D/C", "Cmaj7", "D/C"]
    song.per_bar(chords, block(song, pad, 0.1, beats=(0,), hold=4.0, octave=4))
    song.per_bar(chords, arpeggio(song, bell, 0.12, (1, 2, 3, 2), step=1.0, octave=5))
    song.melody(bell, "E6:2 D6:1 B5:1 | A5:2 F#5:2 | G5:1 B5:1 E6:2 | D6:4", 0.3)
    return song.finish(0.3)


def royal_room():
    song = Song(bpm=104, beats_per_bar=4, bars=4, seed=70)
    chords = ["Bb", "Eb", "F", "Bb"]
    song.melody(brass, "F5:0.75 F5:0.25 Bb5:1 D6:1 Bb5:1 | G5:0.75 G5:0.25 Bb5:1 Eb6:2 | "
                "C6:0.75 C6:0.25 A5:1 F5:1 A5:1 | Bb5:2 F5:1 D5:1", 0.35)
    song.per_bar(chords, block(song, brass, 0.1, beats=(0, 2), hold=1.5, octave=4))
    song.per_bar(chords, roots(song, timpani, 0.45, (0, 2), octave=2, fifth_on=(2,)))
    song.drums({"snare": "....x..x"}, 0.2)
    return song.finish(0.2)


def ice_room():
    song = Song(bpm=100, beats_per_bar=4, bars=4, seed=71)
    chords = ["A", "F#m", "D", "E"]
    song.melody(musicbox, "E6:0.5 C#6:0.5 A5:1 E6:0.5 C#6:0.5 A5:1 | F#6:0.5 C#6:0.5 A5:1 F#5:2 | "
                "D6:0.5 A5:0.5 F#5:1 A5:0.5 D6:0.5 F#6:1 | E6:1.5 D6:0.5 B5:2", 0.4)
    song.per_bar(chords, block(song, pad, 0.08, beats=(0,), hold=4.0, octave=4))
    song.per_bar(chords, arpeggio(song, bell, 0.08, (0, 2, 1, 2), step=1.0, octave=5))
    song.drums({"shaker": "..x...x."}, 0.15)
    return song.finish(0.3)


def bopu_room():
    song = Song(bpm=112, beats_per_bar=4, bars=4, seed=72)
    chords = ["C", "Am", "F", "G"]
    song.melody(epiano, """E5:0.5 r:0.5 E5:0.5 G5:0.5 r:0.5 A5:0.5 G5:1 | E5:0.5 r:0.5 C5:0.5 E5:0.5 r:0.5 D5:0.5 C5:1 |
        A4:0.5 C5:0.5 F5:1 E5:0.5 D5:0.5 C5:1 | D5:0.5 E5:0.5 G5:1 B5:1 r:1""", 0.45)
    song.per_bar(chords, roots(song, bass, 0.45, (0, 0.75, 1.5, 2.5, 3.5), octave=2, fifth_on=(2.5,)))
    song.per_bar(chords, block(song, chip, 0.06, beats=(0.5, 1.5, 2.5, 3.5), hold=0.4, octave=4))
    song.drums({"kick": "x..x..x.", "clap": "..x...x.", "hat": ".x.x.x.x"}, 0.3)
    return song.finish(0.12)


SONGS = {
    "apartment_Bg": apartment,
    "princess_room_Bg": princess_room,
    "sports_room_Bg": sports_room,
    "ins_room_Bg": ins_room,
    "ocean_room_Bg": ocean_room,
    "space_room_Bg": space_room,
    "royal_room_Bg": royal_room,
    "ice_room_Bg": ice_room,
    "bopu_room_Bg": bopu_room,
}
