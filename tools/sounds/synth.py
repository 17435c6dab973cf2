"""Small sound synthesis kit: oscillators, envelopes, noise, filters, formant voices and plucked strings.

Plain Python (no packages): every buffer is a list of floats at SR Hz, mono, nominally in [-1, 1].
Randomness always comes from a random.Random handed in by the caller, so output is reproducible.
"""

import math
import struct

SR = 22050
TAU = 2.0 * math.pi
PEAK = 10 ** (-6 / 20)  # every clip is normalised to a -6 dBFS peak so two at once do not clip


def n_of(seconds):
    return int(round(seconds * SR))


def silence(seconds):
    return [0.0] * n_of(seconds)


# ---- envelopes (lists of per-sample gains) ----

def env_points(points, n=None):
    """Piecewise-linear curve through (seconds, value) points; holds the last value to n samples."""
    if n is None:
        n = n_of(points[-1][0])
    out = [0.0] * n
    for (t0, v0), (t1, v1) in zip(points, points[1:]):
        i0, i1 = n_of(t0), min(n, n_of(t1))
        span = max(1, n_of(t1) - i0)
        dv = (v1 - v0) / span
        for i in range(max(0, i0), i1):
            out[i] = v0 + dv * (i - i0)
    last_i = n_of(points[-1][0])
    for i in range(max(0, last_i), n):
        out[i] = points[-1][1]
    return out


def env_perc(n, attack, decay):
    """Fast linear attack, exponential decay (decay = seconds to fall by 1/e). The last 50 ms (at most a
    quarter of it) fade to silence, so a buffer cut before the decay is over does not click."""
    a = max(1, n_of(attack))
    k = math.exp(-1.0 / max(1.0, decay * SR))
    out = [0.0] * n
    g = 1.0
    for i in range(n):
        if i < a:
            out[i] = i / a
        else:
            out[i] = g
            g *= k
    tail = min(n // 4, n_of(0.05))
    for i in range(tail):
        out[n - 1 - i] *= i / tail
    return out


def env_adsr(n, a, d, s, r):
    """Attack, decay to sustain level s, release over the last r seconds."""
    return env_points([(0, 0), (a, 1), (a + d, s), (max(a + d, n / SR - r), s), (n / SR, 0)], n)


def curve(n, start, end, shape=1.0):
    """A glide from start to end over n samples; shape > 1 lingers at the start."""
    if n <= 1:
        return [float(end)] * n
    return [start + (end - start) * (i / (n - 1)) ** shape for i in range(n)]


def exp_curve(n, start, end):
    """Exponential glide (equal ratios per step), for pitches."""
    if n <= 1:
        return [float(end)] * n
    r = math.log(end / start) / (n - 1)
    return [start * math.exp(r * i) for i in range(n)]


# ---- sources ----

def _freqs(freq, n):
    return freq if isinstance(freq, list) else [float(freq)] * n


def sine(freq, n, phase=0.0):
    f = _freqs(freq, n)
    out = [0.0] * n
    ph = phase
    step = TAU / SR
    sin = math.sin
    for i in range(n):
        out[i] = sin(ph)
        ph += f[i] * step
    return out


def harmonics(freq, n, amps, phase=0.0):
    """Additive tone: amps[k] is the level of harmonic k+1 (skips those above the Nyquist limit)."""
    f = _freqs(freq, n)
    out = [0.0] * n
    ph = phase
    step = TAU / SR
    sin = math.sin
    top = SR * 0.45
    for i in range(n):
        fi = f[i]
        s = 0.0
        for k, a in enumerate(amps, 1):
            if fi * k >= top:
                break
            s += a * sin(ph * k)
        out[i] = s
        ph += fi * step
    return out


def _blep(t, dt):
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def saw(freq, n, phase=0.0):
    """Band-limited sawtooth (polyBLEP)."""
    f = _freqs(freq, n)
    out = [0.0] * n
    t = phase
    for i in range(n):
        dt = f[i] / SR
        out[i] = 2.0 * t - 1.0 - _blep(t, dt)
        t += dt
        if t >= 1.0:
            t -= 1.0
    return out


def square(freq, n, duty=0.5, phase=0.0):
    """Band-limited pulse wave (polyBLEP)."""
    f = _freqs(freq, n)
    out = [0.0] * n
    t = phase
    for i in range(n):
        dt = f[i] / SR
        v = 1.0 if t < duty else -1.0
        v += _blep(t, dt)
        t2 = t - duty
        if t2 < 0:
            t2 += 1.0
        v -= _blep(t2, dt)
        out[i] = v
        t += dt
        if t >= 1.0:
            t -= 1.0
    return out


def triangle(freq, n, phase=0.0):
    f = _freqs(freq, n)
    out = [0.0] * n
    t = phase
    for i in range(n):
        out[i] = 4.0 * abs(t - 0.5) - 1.0
        t += f[i] / SR
        if t >= 1.0:
            t -= 1.0
    return out


def fm(carrier, ratio, index, n, index_env=None):
    """Two-operator FM: carrier Hz (number or list), modulator at carrier × ratio."""
    f = _freqs(carrier, n)
    out = [0.0] * n
    pc = pm = 0.0
    step = TAU / SR
    sin = math.sin
    for i in range(n):
        ix = index * (index_env[i] if index_env else 1.0)
        out[i] = sin(pc + ix * sin(pm))
        pc += f[i] * step
        pm += f[i] * ratio * step
    return out


def noise(n, rng):
    u = rng.random
    return [2.0 * u() - 1.0 for _ in range(n)]


def pluck(freq, seconds, rng, brightness=0.5, decay=0.996):
    """Karplus-Strong plucked string."""
    n = n_of(seconds)
    period = max(2, int(round(SR / freq)))
    buf = [rng.uniform(-1, 1) for _ in range(period)]
    # soften the burst so the string is warmer
    for _ in range(int(brightness * 3) + 1):
        buf = [(buf[i] + buf[i - 1]) * 0.5 for i in range(period)]
    out = [0.0] * n
    idx = 0
    prev = 0.0
    for i in range(n):
        v = buf[idx]
        out[i] = v
        nv = decay * 0.5 * (v + prev)
        prev = v
        buf[idx] = nv
        idx += 1
        if idx == period:
            idx = 0
    return out


# ---- filters ----

def lowpass(x, cutoff):
    """One-pole low-pass; cutoff in Hz (number or per-sample list)."""
    out = [0.0] * len(x)
    y = 0.0
    cl = isinstance(cutoff, list)
    a = 1.0 - math.exp(-TAU * (cutoff if not cl else 1000) / SR)
    exp = math.exp
    for i, v in enumerate(x):
        if cl:
            a = 1.0 - exp(-TAU * cutoff[i] / SR)
        y += a * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def _biquad_coeffs(kind, f, q):
    f = min(max(f, 20.0), SR * 0.45)
    w = TAU * f / SR
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2.0 * q)
    if kind == "bp":  # constant 0 dB peak gain
        b0, b1, b2 = alpha, 0.0, -alpha
    elif kind == "lp":
        b0 = b2 = (1 - cw) / 2
        b1 = 1 - cw
    else:  # hp
        b0 = b2 = (1 + cw) / 2
        b1 = -(1 + cw)
    a0 = 1 + alpha
    return b0 / a0, b1 / a0, b2 / a0, (-2 * cw) / a0, (1 - alpha) / a0


def biquad(x, kind, freq, q=0.707, every=32):
    """Biquad band-pass ('bp'), low-pass ('lp') or high-pass ('hp'). freq may be a per-sample list;
    coefficients then follow it every `every` samples."""
    n = len(x)
    out = [0.0] * n
    varying = isinstance(freq, list)
    b0, b1, b2, a1, a2 = _biquad_coeffs(kind, freq[0] if varying else freq, q)
    x1 = x2 = y1 = y2 = 0.0
    for i in range(n):
        if varying and i % every == 0:
            b0, b1, b2, a1, a2 = _biquad_coeffs(kind, freq[i], q)
        v = x[i]
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out[i] = y
    return out


def formants(source, bands):
    """Parallel formant filter: bands are (freq Hz or list, q, gain)."""
    out = [0.0] * len(source)
    for f, q, g in bands:
        y = biquad(source, "bp", f, q)
        for i, v in enumerate(y):
            out[i] += g * v
    return out


# Vowel formants (F1, F2, F3) of a small, bright voice.
VOWELS = {
    "a": (850, 1400, 2800),
    "e": (600, 2100, 2900),
    "i": (350, 2600, 3300),
    "o": (550, 950, 2600),
    "u": (380, 850, 2400),
    "ae": (750, 1800, 2700),
}


def vowel_track(n, path):
    """Formant tracks gliding through vowels: path is [(seconds, vowel), ...]."""
    tracks = []
    for k in range(3):
        tracks.append(env_points([(t, VOWELS[v][k]) for t, v in path], n))
    return tracks


def voiced(f0, n, path, rng, breath=0.05, rough=0.0, qs=(8, 10, 12), gains=(1.0, 0.6, 0.3)):
    """A sung/animal vowel: a sawtooth glottal source (f0 list) through gliding formants.
    rough adds jitter to the pitch (growls); breath mixes noise into the source."""
    f = list(f0)
    if rough:
        j = 0.0
        for i in range(n):
            if i % 64 == 0:
                j = rng.uniform(-rough, rough)
            f[i] *= 1.0 + j
    src = saw(f, n)
    if breath:
        nz = noise(n, rng)
        src = [s + breath * z for s, z in zip(src, nz)]
    tracks = vowel_track(n, path)
    return formants(src, [(tracks[k], qs[k], gains[k]) for k in range(3)])


# ---- buffers ----

def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def gain(a, g):
    return [x * g for x in a]


def mix_into(dst, src, start=0, g=1.0, wrap=False):
    """Adds src into dst from sample `start`; past the end it is cut, or wrapped to the start."""
    n = len(dst)
    if wrap:
        for i, v in enumerate(src):
            dst[(start + i) % n] += g * v
        return dst
    end = min(n, start + len(src))
    for i in range(max(0, start), end):
        dst[i] += g * src[i - start]
    return dst


def at(dst, seconds, src, g=1.0):
    return mix_into(dst, src, n_of(seconds), g)


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def fade(x, fade_in=0.003, fade_out=0.01):
    n = len(x)
    a, b = min(n, n_of(fade_in)), min(n, n_of(fade_out))
    for i in range(a):
        x[i] *= i / a
    for i in range(b):
        x[n - 1 - i] *= i / b
    return x


def seamless(x, overlap):
    """Makes x loop without a click: its last `overlap` seconds are cross-faded into its start and cut."""
    m = n_of(overlap)
    body = x[: len(x) - m]
    tail = x[len(x) - m:]
    for i in range(m):
        t = i / m
        body[i] = body[i] * math.sin(t * math.pi / 2) + tail[i] * math.cos(t * math.pi / 2)
    return body


def normalize(x, peak=PEAK):
    top = max((abs(v) for v in x), default=0.0)
    if top <= 0:
        return x
    g = peak / top
    return [v * g for v in x]


def trim(x, threshold=0.004, pad=0.03):
    n = len(x)
    first = next((i for i in range(n) if abs(x[i]) > threshold), 0)
    last = next((i for i in range(n - 1, -1, -1) if abs(x[i]) > threshold), n - 1)
    p = n_of(pad)
    return [0.0] * p + x[first:last + 1] + [0.0] * p


def to_wav_bytes(x):
    """16-bit PCM mono WAV at SR, the exact bytes of the file (the format has no time stamps)."""
    pcm = bytearray()
    pack = struct.pack
    for v in x:
        s = int(round(v * 32767.0))
        s = 32767 if s > 32767 else (-32768 if s < -32768 else s)
        pcm += pack("<h", s)
    header = b"RIFF" + pack("<I", 36 + len(pcm)) + b"WAVEfmt " + pack("<IHHIIHH", 16, 1, 1, SR, SR * 2, 2, 16)
    return header + b"data" + pack("<I", len(pcm)) + bytes(pcm)


def from_wav_bytes(data):
    """Reads a 16-bit mono PCM WAV (what espeak-ng writes) into floats."""
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    pos = 12
    rate = channels = bits = None
    while pos + 8 <= len(data):
        cid = data[pos:pos + 4]
        size = struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            _, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
        elif cid == b"data":
            if bits != 16 or channels != 1:
                raise ValueError("expected 16-bit mono")
            count = len(body) // 2
            return list(v / 32768.0 for v in struct.unpack("<%dh" % count, body[: count * 2])), rate
        pos += 8 + size + (size & 1)
    raise ValueError("no data chunk")
