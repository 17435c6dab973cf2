"""Spoken lines, made with espeak-ng (a friendly female English voice)."""

import os
import subprocess
import tempfile

import synth as s

VOICE = ["-v", "en-us+f4", "-s", "140", "-p", "62"]

LINES = {
    "welcome_": "Welcome to the playhouse!",
    "apartmentOutSide_": "Welcome to the apartment! Which room will you visit today?",
    "playPaint_": "Tap a shadow to paint new furniture for this room!",
    "howPaint_": "Pick a colour, then tap the spaces with the same number!",
    "zoomIn_": "Spread two fingers to zoom in!",
    "paint23_": "Great painting! Keep going to unlock more furniture!",
    "paint56_": "You are doing so well! Find the little numbers and colour them in!",
    "allFinished_": "Hooray! You finished every picture in this room!",
    "biaoyang1": "Great job!",
    "biaoyang2": "Well done!",
    "biaoyang3": "Wonderful!",
}

# The speaking clock's words, one clip each: "time/en_sd_<word>" (the clock strings them together).
CLOCK_WORDS = {"now": "Now it is", "am": "A M", "pm": "P M", "0": "zero"}
CLOCK_WORDS.update({str(n): str(n) for n in list(range(1, 21)) + [30, 40, 50]})


def espeak(text, args=VOICE):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "line.wav")
        subprocess.run(["espeak-ng", *args, "-w", path, text], check=True, stdout=subprocess.DEVNULL)
        with open(path, "rb") as f:
            samples, rate = s.from_wav_bytes(f.read())
    if rate != s.SR:
        raise RuntimeError("espeak-ng wrote %d Hz, expected %d" % (rate, s.SR))
    return samples


def line(name):
    return s.fade(s.trim(espeak(LINES[name])), 0.005, 0.02)


def clock_word(word):
    return s.fade(s.trim(espeak(CLOCK_WORDS[word])), 0.005, 0.02)


def parrot(rng):
    """The parrot says hello, then whistles."""
    words = s.trim(espeak("Hello! Hello!", ["-v", "en-us+f4", "-s", "185", "-p", "99"]), pad=0.01)
    out = words + [0.0] * s.n_of(0.45)
    n = s.n_of(0.35)
    whistle = s.mul(s.sine(s.env_points([(0, 1800), (0.15, 2600), (0.35, 2200)], n), n),
                    s.env_points([(0, 0), (0.03, 1), (0.3, 0.8), (0.35, 0)], n))
    s.mix_into(out, whistle, len(words) + s.n_of(0.05), 0.35)
    return out


def version():
    out = subprocess.run(["espeak-ng", "--version"], check=True, capture_output=True, text=True).stdout
    return out.split("Data at")[0].strip()
