"""Sound effects: each recipe takes a seeded random.Random and returns a mono buffer (not yet normalised).

Cartoon sounds for a children's game: soft attacks where nothing needs to be sharp, short tails, and the
animals as friendly caricatures rather than recordings.
"""

import math

import music
import synth as s
from synth import n_of


def _noise_burst(rng, seconds, kind, freq, q=1.0, attack=0.001, decay=0.02):
    n = n_of(seconds)
    return s.mul(s.biquad(s.noise(n, rng), kind, freq, q), s.env_perc(n, attack, decay))


def _ping(freq, seconds, decay, attack=0.001):
    n = n_of(seconds)
    return s.mul(s.sine(freq, n), s.env_perc(n, attack, decay))


def _bell(freq, seconds=1.2, decay=0.4, ratio=3.5, index=1.6):
    n = n_of(seconds)
    return s.mul(s.fm(freq, ratio, index, n, s.env_perc(n, 0.001, decay * 0.5)), s.env_perc(n, 0.002, decay))


def _thud(freq=110, seconds=0.25, decay=0.06, rng=None, dirt=0.4):
    n = n_of(seconds)
    body = s.sine(s.exp_curve(n, freq * 1.6, freq), n)
    if rng:
        nz = s.lowpass(s.noise(n, rng), 500)
        body = [a + dirt * b for a, b in zip(body, nz)]
    return s.mul(body, s.env_perc(n, 0.001, decay))


def _sparkle(rng, seconds, count, low=2200, high=5000, rising=True, level=0.5):
    out = [0.0] * n_of(seconds + 0.4)
    for k in range(count):
        t = seconds * k / count + rng.uniform(0, seconds / count * 0.5)
        f = low + (high - low) * ((k / max(1, count - 1)) if rising else rng.random())
        s.at(out, t, _ping(f * rng.uniform(0.97, 1.03), 0.35, 0.07), level * rng.uniform(0.6, 1.0))
    return out


def _sweep_noise(rng, seconds, path, q=2.0, env=None):
    n = n_of(seconds)
    freq = s.env_points(path, n)
    y = s.biquad(s.noise(n, rng), "bp", freq, q, every=16)
    return s.mul(y, env or s.env_points([(0, 0), (seconds * 0.3, 1), (seconds, 0)], n))


def _glide(f0, f1, seconds, decay=None, vib=0.0, vib_rate=8.0):
    n = n_of(seconds)
    f = s.exp_curve(n, f0, f1)
    if vib:
        v = s.sine(vib_rate, n)
        f = [a * (1 + vib * b) for a, b in zip(f, v)]
    env = s.env_perc(n, 0.003, decay) if decay else s.env_points([(0, 0), (0.01, 1), (seconds * 0.7, 0.8), (seconds, 0)], n)
    return s.mul(s.sine(f, n), env)


# ---- taps and interface ----

def click(base):
    def make(rng):
        n = n_of(0.09)
        pop = s.mul(s.sine(s.exp_curve(n, base * 1.8, base * 0.7), n), s.env_perc(n, 0.001, 0.018))
        tick = _noise_burst(rng, 0.09, "hp", 3000, decay=0.002)
        return [a + 0.3 * b for a, b in zip(pop, tick)]
    return make


def select_color(rng):
    n = n_of(0.2)
    a = s.sine(s.exp_curve(n, 820, 900), n)
    b = s.sine(s.exp_curve(n, 1640, 1800), n)
    return s.mul([x + 0.25 * y for x, y in zip(a, b)], s.env_perc(n, 0.002, 0.05))


def paint(rng):
    n = n_of(0.3)
    bloop = s.mul(s.sine(s.exp_curve(n, 260, 720), n), s.env_points([(0, 0), (0.01, 1), (0.08, 0.6), (0.3, 0)], n))
    wet = _noise_burst(rng, 0.3, "lp", 1200, decay=0.04)
    return [a + 0.35 * b for a, b in zip(bloop, wet)]


def open_banshi(rng):
    out = _sweep_noise(rng, 0.35, [(0, 500), (0.35, 2400)], q=1.5)
    s.at(out, 0.28, click(1300)(rng), 0.8)
    return out


def close_banshi(rng):
    out = _sweep_noise(rng, 0.3, [(0, 2400), (0.3, 600)], q=1.5)
    s.at(out, 0.26, _thud(160, 0.2, 0.04, rng), 0.8)
    return out


def click_light(rng):
    out = [0.0] * n_of(0.18)
    for t, g in ((0.0, 1.0), (0.05, 0.5)):
        s.at(out, t, _noise_burst(rng, 0.03, "hp", 2500, decay=0.002), g * 0.6)
        s.at(out, t, _ping(2600, 0.05, 0.008), g)
    return out


def camera(rng):
    out = [0.0] * n_of(0.55)
    s.at(out, 0.0, _noise_burst(rng, 0.04, "hp", 3000, decay=0.004), 0.9)
    s.at(out, 0.02, _noise_burst(rng, 0.06, "bp", 1200, q=2, decay=0.015), 0.8)
    n = n_of(0.35)
    whirr = s.lowpass(s.saw(s.exp_curve(n, 240, 420), n), 1800)
    s.at(out, 0.12, s.mul(whirr, s.env_points([(0, 0), (0.05, 1), (0.3, 0.8), (0.35, 0)], n)), 0.3)
    s.at(out, 0.47, _noise_burst(rng, 0.05, "bp", 1500, q=2, decay=0.01), 0.5)
    return out


# ---- rewards ----

def _notes(names):
    return [music.hz(music.midi(x)) for x in names]


def compound_food(rng):
    out = [0.0] * n_of(1.1)
    s.at(out, 0.0, _glide(400, 1200, 0.35, vib=0.02), 0.5)
    s.at(out, 0.0, _sweep_noise(rng, 0.35, [(0, 800), (0.35, 4000)], q=3), 0.3)
    for k, f in enumerate(_notes(["C6", "E6", "G6"])):
        s.at(out, 0.32 + 0.02 * k, _bell(f, 0.75, 0.25), 0.35)
    s.at(out, 0.35, _sparkle(rng, 0.4, 6, rising=False), 0.4)
    return out


def finish_one_kind(rng):
    out = [0.0] * n_of(1.0)
    for k, f in enumerate(_notes(["E5", "G5", "C6"])):
        s.at(out, 0.11 * k, _bell(f, 0.7, 0.3), 0.5)
    return out


def all_finished(rng):
    out = [0.0] * n_of(2.4)
    for k, f in enumerate(_notes(["C5", "E5", "G5", "C6", "E6"])):
        s.at(out, 0.12 * k, music.marimba(f, 0.3, rng), 0.6)
    for f in _notes(["C5", "E5", "G5", "C6"]):
        s.at(out, 0.7, music.brass(f, 0.9, rng), 0.25)
        s.at(out, 0.7, _bell(f * 2, 1.5, 0.5), 0.15)
    s.at(out, 0.75, _sparkle(rng, 1.0, 10, 2500, 5500, rising=False), 0.35)
    return out


def show_suit(rng):
    out = [0.0] * n_of(1.6)
    for f in _notes(["G4", "B4", "D5"]):
        s.at(out, 0.0, music.brass(f, 0.16, rng), 0.3)
    for f in _notes(["C5", "E5", "G5"]):
        s.at(out, 0.2, music.brass(f, 0.8, rng), 0.3)
    s.at(out, 0.2, _sparkle(rng, 0.8, 9, 2500, 6000), 0.4)
    return out


def change_clothes(rng):
    out = _sweep_noise(rng, 0.7, [(0, 500), (0.35, 4000), (0.7, 1500)], q=2.5)
    out += [0.0] * n_of(0.4)
    s.at(out, 0.25, _sparkle(rng, 0.6, 8, 2500, 5500), 0.6)
    return out


def change_weather(rng):
    n = n_of(1.6)
    out = _sweep_noise(rng, 1.6, [(0, 300), (1.2, 2000), (1.6, 1400)], q=1.2,
                       env=s.env_points([(0, 0), (0.6, 1), (1.6, 0)], n))
    for k, f in enumerate(_notes(["C6", "E6", "G6", "C7"])):
        s.at(out, 0.5 + 0.15 * k, _bell(f, 0.9, 0.3), 0.3)
    return out


def hua_zhuang(rng):
    out = [0.0] * n_of(0.9)
    for t in (0.0, 0.22):
        s.at(out, t, _sweep_noise(rng, 0.18, [(0, 3000), (0.18, 6000)], q=1.0), 0.6)
    s.at(out, 0.4, _sparkle(rng, 0.35, 5, 3000, 6000), 0.5)
    return out


def character_float(rng):
    n = n_of(0.85)
    tone = _glide(320, 880, 0.85, vib=0.05, vib_rate=9.0)
    air = _sweep_noise(rng, 0.85, [(0, 800), (0.85, 2500)], q=1.0)
    return [a + 0.2 * b for a, b in zip(tone, air)][:n]


def bell(rng):
    out = [0.0] * n_of(2.0)
    s.at(out, 0.0, _bell(music.hz(music.midi("E5")), 1.3, 0.55, ratio=2.0, index=1.2), 0.6)
    s.at(out, 0.5, _bell(music.hz(music.midi("C5")), 1.5, 0.6, ratio=2.0, index=1.2), 0.6)
    return out


def telephone(rng):
    out = [0.0] * n_of(2.1)
    for start in (0.0, 1.1):
        for k in range(int(0.8 * 25)):
            f = 1250 if k % 2 == 0 else 1400
            s.at(out, start + k / 25, _bell(f, 0.12, 0.04, ratio=2.7, index=0.8), 0.35)
    return out


def guitar(rng):
    out = [0.0] * n_of(2.0)
    for k, f in enumerate(_notes(["C3", "G3", "C4", "E4", "G4", "C5"])):
        s.at(out, 0.025 * k, s.pluck(f, 1.9, rng, brightness=0.4, decay=0.998), 0.4)
    return s.fade(out, 0.001, 0.1)


def telescope(rng):
    out = [0.0] * n_of(1.0)
    n = n_of(0.5)
    squeak = s.mul(s.sine([f * (1 + 0.01 * v) for f, v in zip(s.exp_curve(n, 900, 1400), s.sine(14, n))], n),
                   s.env_points([(0, 0), (0.05, 0.5), (0.45, 0.5), (0.5, 0)], n))
    s.at(out, 0.0, squeak, 0.3)
    s.at(out, 0.0, _sweep_noise(rng, 0.5, [(0, 1500), (0.5, 2500)], q=3), 0.3)
    s.at(out, 0.5, click(1500)(rng), 0.7)
    s.at(out, 0.55, _sparkle(rng, 0.25, 4, 3500, 5500), 0.4)
    return out


# ---- food ----

def _chomp(rng, center):
    out = _noise_burst(rng, 0.12, "bp", center, q=1.4, attack=0.004, decay=0.03)
    s.mix_into(out, _thud(130, 0.1, 0.025), 0, 0.5)
    return out


def eat_food(times, center):
    def make(rng):
        out = [0.0] * n_of(times[-1] + 0.2)
        for t in times:
            s.at(out, t, _chomp(rng, center * rng.uniform(0.85, 1.15)), rng.uniform(0.8, 1.0))
        return out
    return make


def ce_eat(rng):
    out = eat_food((0.0, 0.17), 2200)(rng)
    out += [0.0] * n_of(0.6)
    n = n_of(0.45)
    hum = s.voiced(s.curve(n, 260, 340), n, [(0, "u"), (0.45, "u")], rng, breath=0.02)
    s.at(out, 0.4, s.mul(hum, s.env_points([(0, 0), (0.05, 1), (0.35, 0.9), (0.45, 0)], n)), 0.5)
    return out


def add_coffee(rng):
    n = n_of(1.0)
    out = s.mul(s.biquad(s.noise(n, rng), "bp", s.curve(n, 600, 1500), 3.0, every=16),
                s.env_points([(0, 0), (0.1, 1), (0.85, 0.8), (1.0, 0)], n))
    for _ in range(7):
        f = rng.uniform(500, 1100)
        s.at(out, rng.uniform(0.1, 0.8), _glide(f, f * 1.6, 0.05, decay=0.02), 0.25)
    return out


# ---- water (the looping ones end where they start) ----

def _bubbles(rng, out, count, low, high, level):
    dur = len(out) / s.SR
    for _ in range(count):
        f = rng.uniform(low, high)
        s.mix_into(out, _glide(f, f * rng.uniform(1.4, 2.0), rng.uniform(0.03, 0.07), decay=0.02),
                   n_of(rng.uniform(0, dur)), level * rng.uniform(0.5, 1.0), wrap=True)


def huasa(rng):
    n = n_of(2.3)
    hiss = s.biquad(s.biquad(s.noise(n, rng), "hp", 1500), "lp", 7000)
    drops = s.lowpass([abs(x) for x in s.noise(n, rng)], 30)
    out = [h * (0.8 + 0.6 * d) for h, d in zip(hiss, drops)]
    return s.seamless(out, 0.3)


def water_pool(rng):
    n = n_of(2.3)
    stream = s.biquad(s.lowpass(s.noise(n, rng), 1500), "hp", 200)
    _bubbles(rng, stream, 28, 400, 1200, 0.35)
    return s.seamless(stream, 0.3)


def drop_water(rng):
    n = n_of(1.8)
    wobble = s.lowpass(s.noise(n, rng), 4)
    freq = [900 * (1 + 4 * w) for w in wobble]
    pour = s.biquad(s.noise(n, rng), "bp", freq, 0.9, every=16)
    _bubbles(rng, pour, 14, 600, 1500, 0.25)
    return s.seamless(pour, 0.3)


def eraser(rng):
    n = n_of(1.0 + 0.2)
    rub = s.biquad(s.noise(n, rng), "bp", 2000, 1.2)
    strokes = [abs(math.sin(math.pi * 6 * i / s.SR)) ** 0.6 for i in range(n)]
    return s.seamless(s.mul(rub, strokes), 0.2)


def flush_toilet(rng):
    n = n_of(2.2)
    out = _sweep_noise(rng, 2.2, [(0, 2500), (1.0, 900), (2.2, 400)], q=0.9,
                       env=s.env_points([(0, 0), (0.15, 1), (1.2, 0.8), (2.2, 0)], n))
    s.at(out, 0.0, click(800)(rng), 0.8)
    for _ in range(22):
        f = rng.uniform(300, 800)
        s.at(out, rng.uniform(0.3, 1.9), _glide(f, f * 1.8, 0.06, decay=0.025), 0.3)
    return out


# ---- furniture ----

def _knock(rng, freq, level=1.0):
    out = _noise_burst(rng, 0.12, "bp", freq, q=5, decay=0.02)
    s.mix_into(out, _ping(freq / 2.7, 0.12, 0.03), 0, 0.6)
    return s.gain(out, level)


def open_door(rng):
    out = [0.0] * n_of(0.8)
    s.at(out, 0.0, _noise_burst(rng, 0.05, "hp", 2000, decay=0.006), 0.7)
    s.at(out, 0.01, _knock(rng, 1800), 0.6)
    n = n_of(0.45)
    creak_rate = s.curve(n, 35, 60)
    pulses = s.square(creak_rate, n, 0.1)
    creak = s.formants(pulses, [(700, 6, 1.0), (1400, 8, 0.5)])
    s.at(out, 0.08, s.mul(creak, s.env_points([(0, 0), (0.1, 0.6), (0.35, 0.5), (0.45, 0)], n)), 0.5)
    s.at(out, 0.08, _sweep_noise(rng, 0.45, [(0, 400), (0.45, 900)], q=1.0), 0.3)
    return out


def drawer(opening):
    def make(rng):
        d = 0.35 if opening else 0.25
        n = n_of(d)
        slide = s.biquad(s.noise(n, rng), "bp", 800, 2.0)
        rumble = [0.6 + 0.4 * math.sin(2 * math.pi * 40 * i / s.SR) for i in range(n)]
        env = s.env_points([(0, 0), (d * 0.3, 1), (d, 0.4)], n)
        out = s.mul(s.mul(slide, rumble), env) + [0.0] * n_of(0.2)
        s.at(out, d - 0.02, _thud(150 if opening else 120, 0.2, 0.05 if opening else 0.07, rng), 0.7 if opening else 1.0)
        return out
    return make


def open_close_shelf(rng):
    out = [0.0] * n_of(0.4)
    s.at(out, 0.0, _knock(rng, 650), 0.8)
    s.at(out, 0.16, _knock(rng, 900), 0.6)
    return out


def open_toilet(rng):
    out = [0.0] * n_of(0.35)
    s.at(out, 0.0, _noise_burst(rng, 0.08, "bp", 1200, q=2, decay=0.015), 0.8)
    s.at(out, 0.12, _knock(rng, 1400), 0.7)
    return out


def _fridge_thump(rng):
    out = _thud(85, 0.35, 0.09, rng, dirt=0.8)
    s.mix_into(out, _noise_burst(rng, 0.35, "lp", 700, decay=0.05), 0, 0.4)
    return out


def open_close_ice_box(rng):
    out = [0.0] * n_of(0.6)
    s.at(out, 0.0, _sweep_noise(rng, 0.25, [(0, 3000), (0.25, 1500)], q=1.0), 0.35)
    s.at(out, 0.22, _fridge_thump(rng), 1.0)
    return out


def icebox_door(rng):
    out = [0.0] * n_of(0.7)
    s.at(out, 0.0, _thud(200, 0.08, 0.015), 0.6)  # the seal lets go
    n = n_of(0.5)
    chill = s.mul(s.biquad(s.noise(n, rng), "hp", 4000), s.env_points([(0, 0), (0.05, 1), (0.5, 0)], n))
    s.at(out, 0.03, chill, 0.4)
    s.at(out, 0.1, _sparkle(rng, 0.35, 4, 3500, 5500), 0.3)
    return out


def curtain(rng):
    out = _sweep_noise(rng, 0.45, [(0, 1500), (0.2, 4000), (0.45, 2000)], q=1.2)
    out += [0.0] * n_of(0.1)
    for _ in range(5):
        s.at(out, rng.uniform(0.02, 0.4), _ping(rng.uniform(3000, 4200), 0.05, 0.008), 0.25)
    return out


def sports_door(rng):
    out = [0.0] * n_of(0.9)
    s.at(out, 0.0, _noise_burst(rng, 0.04, "hp", 2500, decay=0.004), 0.6)
    n = n_of(0.85)
    metal = [0.0] * n
    for f, g, d in ((220, 1.0, 0.3), (587, 0.6, 0.2), (1133, 0.4, 0.12), (1870, 0.25, 0.08)):
        s.mix_into(metal, _ping(f, 0.85, d), 0, g)
    s.at(out, 0.03, metal, 0.6)
    return out


def dumbbell_fall(rng):
    out = [0.0] * n_of(1.0)
    s.at(out, 0.0, _thud(60, 0.4, 0.12, rng, dirt=0.7), 1.0)
    n = n_of(0.5)
    clank = [0.0] * n
    for f, g, d in ((523, 1.0, 0.15), (1230, 0.6, 0.1), (2110, 0.3, 0.06)):
        s.mix_into(clank, _ping(f, 0.5, d), 0, g)
    s.at(out, 0.0, clank, 0.35)
    s.at(out, 0.28, _thud(70, 0.3, 0.07, rng), 0.5)
    s.at(out, 0.28, clank, 0.15)
    return out


def table_football(rng):
    out = [0.0] * n_of(1.1)
    for t in (0.0, 0.23, 0.41, 0.7):
        s.at(out, t, _knock(rng, rng.uniform(1600, 2100)), rng.uniform(0.6, 1.0))
    n = n_of(1.0)
    roll = s.mul(s.lowpass(s.noise(n, rng), 250), [0.5 + 0.5 * math.sin(2 * math.pi * 18 * i / s.SR) for i in range(n)])
    s.at(out, 0.05, s.mul(roll, s.env_points([(0, 0), (0.2, 1), (1.0, 0)], n)), 0.5)
    return out


def coffee_machine(rng):
    out = [0.0] * n_of(2.3)
    n = n_of(1.1)
    motor = s.lowpass(s.saw(100, n), 400)
    motor = [m * (0.8 + 0.2 * math.sin(2 * math.pi * 9 * i / s.SR)) for i, m in enumerate(motor)]
    s.at(out, 0.0, s.mul(motor, s.env_points([(0, 0), (0.1, 1), (1.0, 1), (1.1, 0)], n)), 0.5)
    n = n_of(0.8)
    steam = s.mul(s.biquad(s.noise(n, rng), "hp", 2500), s.env_points([(0, 0), (0.1, 1), (0.6, 0.6), (0.8, 0)], n))
    s.at(out, 0.9, steam, 0.35)
    for t in (1.7, 1.92, 2.1):
        s.at(out, t, _glide(700, 1300, 0.06, decay=0.025), 0.4)
    return out


# ---- animals (friendly caricatures: a sung vowel with the animal's pitch shape) ----

def _call(rng, seconds, f0_points, vowels, breath=0.05, rough=0.0, attack=0.03, release=0.12, vib=0.0, vib_rate=6.0):
    n = n_of(seconds)
    f0 = s.env_points(f0_points, n)
    if vib:
        v = s.sine(vib_rate, n)
        f0 = [f * (1 + vib * x) for f, x in zip(f0, v)]
    tone = s.voiced(f0, n, vowels, rng, breath=breath, rough=rough)
    env = s.env_points([(0, 0), (attack, 1), (max(attack, seconds - release), 0.85), (seconds, 0)], n)
    return s.mul(tone, env)


def cat(rng):
    return _call(rng, 0.75, [(0, 480), (0.25, 680), (0.75, 420)], [(0, "i"), (0.3, "a"), (0.75, "u")], breath=0.08)


def deer(rng):
    out = _call(rng, 0.45, [(0, 700), (0.15, 820), (0.45, 620)], [(0, "e"), (0.45, "a")], vib=0.05, vib_rate=13)
    return out + [0.0] * n_of(0.05)


def lion(rng):
    n = n_of(1.3)
    roar = _call(rng, 1.3, [(0, 95), (0.4, 145), (1.3, 80)], [(0, "a"), (0.6, "o"), (1.3, "u")],
                 breath=0.5, rough=0.12, attack=0.12, release=0.5)
    rumble = s.mul(s.lowpass(s.noise(n, rng), 250), s.env_points([(0, 0), (0.2, 1), (1.3, 0)], n))
    return [a + 0.6 * b for a, b in zip(roar, rumble)]


def rabbit(rng):
    out = [0.0] * n_of(0.75)
    for t in (0.0, 0.3):
        s.at(out, t, _glide(300, 900, 0.22, vib=0.06, vib_rate=25), 0.7)
    for t in (0.58, 0.64):
        s.at(out, t, _noise_burst(rng, 0.05, "bp", 3500, q=2, decay=0.01), 0.4)
    return out


def monkey(rng):
    out = [0.0] * n_of(1.0)
    for k, (v, f) in enumerate((("u", 480), ("u", 560), ("a", 700), ("a", 820))):
        s.at(out, 0.2 * k, _call(rng, 0.16, [(0, f * 0.8), (0.06, f * 1.1), (0.16, f)], [(0, v), (0.16, v)],
                                 breath=0.1, attack=0.01, release=0.05), 0.9)
    return out


def bird(rng):
    out = [0.0] * n_of(0.85)
    t = 0.0
    for k in range(4):
        d = rng.uniform(0.06, 0.09)
        n = n_of(d)
        f = s.env_points([(0, 2600), (d * 0.4, 4400), (d, 3000)], n)
        chirp = s.mul(s.sine(f, n), s.env_points([(0, 0), (0.005, 1), (d, 0)], n))
        s.at(out, t, chirp, 0.8)
        t += d + (0.04 if k < 2 else 0.15)
    n = n_of(0.2)
    trill = s.mul(s.sine([3600 * (1 + 0.08 * x) for x in s.sine(30, n)], n), s.env_points([(0, 0), (0.02, 1), (0.2, 0)], n))
    s.at(out, 0.6, trill, 0.6)
    return out


def hippo(rng):
    out = [0.0] * n_of(1.0)
    for k in range(3):
        s.at(out, 0.28 * k, _call(rng, 0.22, [(0, 75), (0.1, 92), (0.22, 70)], [(0, "o"), (0.22, "o")],
                                  breath=0.2, rough=0.08, attack=0.02, release=0.08), 1.0 - 0.15 * k)
    return out


def dog(rng):
    out = [0.0] * n_of(0.6)
    for t in (0.0, 0.28):
        s.at(out, t, _call(rng, 0.16, [(0, 380), (0.04, 420), (0.16, 260)], [(0, "a"), (0.16, "u")],
                           breath=0.35, rough=0.05, attack=0.008, release=0.08), 1.0)
    return out


def puppy(rng):
    out = [0.0] * n_of(0.65)
    for t in (0.0, 0.2, 0.4):
        s.at(out, t, _call(rng, 0.11, [(0, 700), (0.03, 820), (0.11, 520)], [(0, "a"), (0.11, "u")],
                           breath=0.25, attack=0.005, release=0.05), 1.0)
    return out


def pig(rng):
    out = [0.0] * n_of(0.7)
    for t in (0.0, 0.35):
        s.at(out, t, _call(rng, 0.24, [(0, 190), (0.08, 300), (0.24, 170)], [(0, "o"), (0.12, "u"), (0.24, "o")],
                           breath=0.2, rough=0.1, attack=0.01, release=0.08), 1.0)
    return out


def sheep(rng):
    return _call(rng, 0.9, [(0, 290), (0.1, 320), (0.9, 280)], [(0, "ae"), (0.2, "a"), (0.9, "a")],
                 breath=0.1, rough=0.03, vib=0.07, vib_rate=7.0, attack=0.04, release=0.3)


def leopard(rng):
    n = n_of(0.85)
    growl = _call(rng, 0.85, [(0, 75), (0.3, 100), (0.85, 85)], [(0, "o"), (0.5, "a"), (0.85, "a")],
                  breath=0.6, rough=0.2, attack=0.08, release=0.25)
    return [g * (0.75 + 0.25 * math.sin(2 * math.pi * 22 * i / s.SR)) for i, g in enumerate(growl)][:n]


def zebra(rng):
    out = [0.0] * n_of(1.0)
    for k in range(4):
        hi = k % 2 == 0
        f = 900 if hi else 520
        s.at(out, 0.22 * k, _call(rng, 0.18, [(0, f), (0.09, f * 1.08), (0.18, f * 0.9)],
                                  [(0, "i" if hi else "a"), (0.18, "e" if hi else "o")],
                                  breath=0.4, attack=0.01, release=0.06), 0.9)
    return out


def cow(rng):
    return _call(rng, 1.2, [(0, 118), (0.4, 140), (1.2, 104)], [(0, "u"), (0.3, "o"), (0.9, "o"), (1.2, "u")],
                 breath=0.1, rough=0.02, attack=0.1, release=0.35)


EFFECTS = {
    "click1": click(1200), "click2": click(1500), "click3": click(1000), "click4": click(1800),
    "eatFood1": eat_food((0.0, 0.18, 0.36), 2200), "eatFood2": eat_food((0.0, 0.22), 1600),
    "CEEat": ce_eat, "changeClothes": change_clothes, "changeWeather": change_weather, "openDoor": open_door,
    "openBanshi": open_banshi, "closeBanshi": close_banshi, "compoundFood": compound_food,
    "clickLight": click_light,
    "mao": cat, "lu": deer, "shizi": lion, "tuzi": rabbit, "houzi": monkey, "niao": bird, "hema": hippo,
    "gou": dog, "zhu": pig, "yang": sheep, "baozi": leopard, "banma": zebra, "niu": cow, "puppy": puppy,
    "openChouTi": drawer(True), "closeChouTi": drawer(False), "addCoffee": add_coffee,
    "huaZhuang": hua_zhuang, "lianzi": curtain, "huasa": huasa, "openToilet": open_toilet,
    "flushToilet": flush_toilet, "openCloseIceBox": open_close_ice_box, "openCloseShelf": open_close_shelf,
    "eraser": eraser, "yaling_FallDown": dumbbell_fall, "tableFootball": table_football,
    "sports_Door": sports_door, "coffeeMechine": coffee_machine, "waterPool": water_pool,
    "dropWater": drop_water, "camera": camera, "guitar": guitar, "telescope": telescope,
    "selectColor": select_color, "showSuit": show_suit, "allFinished": all_finished,
    "finishOneKind": finish_one_kind, "paint": paint, "bell": bell, "characterFloat": character_float,
    "iceboxDoor": icebox_door, "telephone": telephone,
}

def logo(rng):
    """The studio logo: a bubble blown up and popped, a bright run up the marimba, a sparkle to end on."""
    out = [0.0] * n_of(2.6)
    s.at(out, 0.0, _glide(260, 620, 0.55, vib=0.04, vib_rate=7.0), 0.35)
    s.at(out, 0.55, _noise_burst(rng, 0.08, "bp", 1800, q=1.5, decay=0.02), 0.7)
    for k, f in enumerate(_notes(["C5", "E5", "G5", "C6", "E6", "G6"])):
        s.at(out, 0.62 + 0.09 * k, music.marimba(f, 0.35, rng), 0.55)
    for f in _notes(["C5", "G5", "E6"]):
        s.at(out, 1.2, _bell(f, 1.3, 0.5, ratio=2.0, index=1.0), 0.2)
    s.at(out, 1.25, _sparkle(rng, 0.8, 9, 2600, 6000), 0.3)
    return out


# Clips played by their path (not SoundType values), each in its own folder: name -> (folder, recipe).
JINGLES = {"logo": ("Jingles", logo)}

# Played with loop on and kept until stopped: their ends run into their starts.
LOOPS = {"huasa", "waterPool", "dropWater", "eraser"}
