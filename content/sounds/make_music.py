#!/usr/bin/env python3
"""Writes the music recipes: music_menu.json (the main menu, a slow loop), music_level.json (the levels,
a driving loop) and music_reward.json (the level-complete fanfare, once). They are sound recipes like the
others here (README.md): each note is one layer, so the tables below are the score. Each loop lasts
exactly its bars, and every note ends before the loop does, so it repeats without a seam. Run from
anywhere:
    python3 content/sounds/make_music.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
A4 = 440.0
NAMES = {"c": -9, "d": -7, "e": -5, "f": -4, "g": -2, "a": 0, "b": 2}


def freq(note):
    """'a3', 'c#4', 'eb2' -> Hz."""
    name, rest = note[0], note[1:]
    shift = 0
    if rest and rest[0] in "#b" and len(rest) > 1:
        shift = 1 if rest[0] == "#" else -1
        rest = rest[1:]
    semis = NAMES[name] + shift + (int(rest) - 4) * 12
    return round(A4 * 2 ** (semis / 12), 3)


def env(attack, decay, sustain, release, curve=2):
    return {"attack": attack, "decay": decay, "sustain": sustain, "release": release, "curve": curve}


def note(wave, pitch, start, length, gain, envelope, **extra):
    layer = {"wave": wave, "frequency": freq(pitch) if isinstance(pitch, str) else pitch,
             "start": round(start, 4), "duration": round(length, 4), "gain": gain, "envelope": envelope}
    layer.update(extra)
    return layer


def menu():
    """A minor, 72 beats a minute, eight bars: a low drone, a slow arpeggio and a bell now and then."""
    beat = 60 / 72
    bars = 8
    total = bars * 4 * beat
    layers = [
        note("saw", "a1", 0, total - 1.6, 0.35, env(1.2, 0, 1, 1.4), filter={"type": "lowpass", "cutoff": 300}),
        note("triangle", "e2", 0, total - 1.6, 0.3, env(1.5, 0, 1, 1.4), tremolo={"rate": 0.15, "depth": 0.4}),
    ]
    chords = [["a2", "c3", "e3", "a3"], ["f2", "a2", "c3", "f3"], ["d2", "f2", "a2", "d3"], ["e2", "g#2", "b2", "e3"]]
    for bar in range(bars):
        chord = chords[(bar // 2) % len(chords)]
        for step in range(8):
            t = (bar * 4 + step * 0.5) * beat
            layers.append(note("triangle", chord[step % 4], t, 0.2, 0.32, env(0.01, 0.35, 0, 0.3, 3),
                               filter={"type": "lowpass", "cutoff": 1800}))
        if bar % 2 == 1:
            layers.append(note("sine", chord[3][:-1] + "5", (bar * 4 + 2) * beat, 0.05, 0.2, env(0.002, 1.2, 0, 0.6, 3)))
    return {"description": "Menu music: a slow A minor arpeggio over a low drone; loops.", "seed": 301, "peak": 0.7,
            "duration": round(total, 4), "layers": layers}


def level():
    """E minor, 128 beats a minute, eight bars: bass in eighths, kick, closed hats and a stab each bar."""
    beat = 60 / 128
    bars = 8
    total = bars * 4 * beat
    bass = ["e1", "e1", "e2", "e1", "g1", "e1", "d2", "e1"]
    roots = ["e", "e", "c", "d", "e", "e", "c", "b"]
    layers = []
    for bar in range(bars):
        root = roots[bar]
        for step in range(8):
            t = (bar * 4 + step * 0.5) * beat
            pitch = bass[step] if root == "e" else root + bass[step][-1]
            layers.append(note("square", pitch, t, 0.12, 0.35, env(0.004, 0.12, 0.3, 0.06),
                               filter={"type": "lowpass", "cutoff": 700, "cutoffEnd": 300}, duty=0.3))
            layers.append(note("noise", 0, t + 0.25 * beat, 0.02, 0.12 if step % 2 else 0.07,
                               env(0.001, 0.03, 0, 0.03, 3), filter={"type": "highpass", "cutoff": 7000}))
        for k in range(4):
            layers.append(note("sine", 140, (bar * 4 + k) * beat, 0.12, 0.7, env(0.001, 0.15, 0, 0.05, 3),
                               frequencyEnd=45))
        stab = {"e": ["e3", "g3", "b3"], "c": ["c3", "e3", "g3"], "d": ["d3", "f#3", "a3"], "b": ["b2", "d#3", "f#3"]}
        for p in stab[root]:
            layers.append(note("saw", p, (bar * 4 + 3) * beat, 0.15, 0.12, env(0.005, 0.2, 0, 0.15),
                               filter={"type": "lowpass", "cutoff": 2400, "cutoffEnd": 600}))
    return {"description": "Level music: a driving E minor bass line with kick, hats and stabs; loops.", "seed": 302,
            "peak": 0.7, "duration": round(total, 4), "layers": layers}


def reward():
    """A short C major fanfare rising to a held chord."""
    layers = []
    run = ["c4", "e4", "g4", "c5", "e5"]
    for i, p in enumerate(run):
        layers.append(note("square", p, i * 0.13, 0.1, 0.25, env(0.005, 0.1, 0.4, 0.1), duty=0.25,
                           filter={"type": "lowpass", "cutoff": 3500}))
    for p in ["c4", "e4", "g4", "c5"]:
        layers.append(note("saw", p, 0.7, 1.6, 0.16, env(0.02, 0.4, 0.6, 1.0),
                           filter={"type": "lowpass", "cutoff": 2500, "cutoffEnd": 900}, vibrato={"rate": 5, "depth": 0.1}))
    layers.append(note("sine", "c2", 0.7, 1.6, 0.4, env(0.01, 0.3, 0.7, 1.0)))
    return {"description": "Level-complete fanfare: a rising C major run and a held chord; once.", "seed": 303,
            "peak": 0.75, "layers": layers, "echo": {"delay": 0.18, "feedback": 0.25, "mix": 0.2}}


def write(name, recipe):
    with open(os.path.join(HERE, name), "w") as f:
        f.write("{\n")
        keys = [k for k in recipe if k != "layers"]
        for k in keys:
            f.write(f"  {json.dumps(k)}: {json.dumps(recipe[k])},\n")
        f.write('  "layers": [\n')
        f.write(",\n".join("    " + json.dumps(layer) for layer in recipe["layers"]))
        f.write("\n  ]\n}\n")


if __name__ == "__main__":
    write("music_menu.json", menu())
    write("music_level.json", level())
    write("music_reward.json", reward())
