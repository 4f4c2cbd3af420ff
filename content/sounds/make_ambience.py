#!/usr/bin/env python3
"""Writes the levels' ambient beds, content/sounds/ambient/*.json: recipes of about 24 seconds that loop
(a level's "Ambience" object picks one of its place's moods at random). Run: python3 content/sounds/make_ambience.py

Each bed is a quiet floor (wind or a night hum) under scattered calls (birds, crickets, a far dog, a
crow, metal creaks), placed by a seeded random generator so the output never changes between runs.
The floor fades in and out over half a second only, so the loop's seam is a short breath of quiet.
"""
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "ambient")
LENGTH = 24.0


def env(attack, decay=0.0, sustain=1.0, release=0.05, curve=2):
    return {"attack": attack, "decay": decay, "sustain": sustain, "release": release, "curve": curve}


def wind(gain, cutoff, rate):
    """Filtered noise whose loudness breathes slowly."""
    return {"wave": "noise", "start": 0, "duration": LENGTH - 0.5, "gain": gain,
            "envelope": env(0.5, release=0.5), "filter": {"type": "lowpass", "cutoff": cutoff, "q": 0.9},
            "tremolo": {"rate": rate, "depth": 0.55}}


def hum(gain, frequency):
    """A low electrical or distant-traffic drone for the night town."""
    return {"wave": "triangle", "frequency": frequency, "start": 0, "duration": LENGTH - 0.5, "gain": gain,
            "envelope": env(0.5, release=0.5), "tremolo": {"rate": 0.23, "depth": 0.3}}


def bird(start, pitch, gain):
    """A two-note chirp."""
    return [{"wave": "sine", "frequency": pitch, "frequencyEnd": pitch * 1.35, "start": start, "duration": 0.07,
             "gain": gain, "envelope": env(0.005, release=0.04)},
            {"wave": "sine", "frequency": pitch * 1.2, "frequencyEnd": pitch * 0.9, "start": start + 0.11,
             "duration": 0.09, "gain": gain * 0.8, "envelope": env(0.005, release=0.05)}]


def cricket(start, gain):
    """A short buzzing trill."""
    return [{"wave": "square", "frequency": 4300, "start": start, "duration": 0.45, "gain": gain, "duty": 0.3,
             "envelope": env(0.02, release=0.08), "tremolo": {"rate": 28, "depth": 0.9},
             "filter": {"type": "bandpass", "cutoff": 4300, "q": 3}}]


def crow(start, gain):
    return [{"wave": "saw", "frequency": 420, "frequencyEnd": 330, "start": start + i * 0.42, "duration": 0.22,
             "gain": gain, "drive": 3, "envelope": env(0.01, release=0.08),
             "filter": {"type": "bandpass", "cutoff": 1100, "q": 1.4}} for i in range(3)]


def dog(start, gain):
    return [{"wave": "saw", "frequency": 300, "frequencyEnd": 210, "start": start + i * 0.5, "duration": 0.12,
             "gain": gain, "drive": 4, "envelope": env(0.005, release=0.06),
             "filter": {"type": "lowpass", "cutoff": 900}} for i in range(2)]


def creak(start, gain):
    return [{"wave": "saw", "frequency": 180, "frequencyEnd": 240, "start": start, "duration": 0.6, "gain": gain,
             "envelope": env(0.1, release=0.2), "vibrato": {"rate": 9, "depth": 0.6},
             "filter": {"type": "bandpass", "cutoff": 700, "q": 2}}]


def scatter(seed, calls, count):
    """`count` calls of the kinds in `calls` (function, gain) at random times, none in the loop's seam."""
    rng = random.Random(seed)
    layers = []
    for _ in range(count):
        make, gain = rng.choice(calls)
        start = round(rng.uniform(1.0, LENGTH - 3.0), 2)
        if make is bird:
            layers += bird(start, rng.choice([2600, 3100, 3600, 4200]), gain)
        else:
            layers += make(start, gain)
    return layers


# name: (description, seed, floor layers, calls, number of calls)
BEDS = {
    "village_day": ("Village by day: a light breeze, sparrows, a dog far off.", 301,
                    [wind(0.5, 700, 0.11)], [(bird, 0.12), (bird, 0.1), (dog, 0.08)], 14),
    "village_day_2": ("Village by day, calmer: a soft breeze and a few birds.", 302,
                      [wind(0.4, 550, 0.08)], [(bird, 0.1)], 9),
    "forest": ("Forest clearing: wind in the leaves, many birds, a crow.", 311,
               [wind(0.55, 1400, 0.16)], [(bird, 0.13), (bird, 0.11), (crow, 0.09)], 18),
    "forest_2": ("Forest clearing, still: leaves, birds close by.", 312,
                 [wind(0.4, 1100, 0.09)], [(bird, 0.14)], 14),
    "quarry": ("Quarry: hollow wind over rock, a crow, metal creaking.", 321,
               [wind(0.7, 380, 0.07)], [(crow, 0.1), (creak, 0.06)], 6),
    "quarry_2": ("Quarry, gusty: wind and the odd creak of the site fence.", 322,
                 [wind(0.8, 450, 0.13)], [(creak, 0.07)], 5),
    "farm": ("Farm morning: a breeze over the fields, birds, the farm dog.", 331,
             [wind(0.45, 800, 0.1)], [(bird, 0.12), (dog, 0.09), (crow, 0.07)], 13),
    "farm_2": ("Farm, quiet: larks over the fields.", 332,
               [wind(0.35, 650, 0.07)], [(bird, 0.12)], 12),
    "ruins_dusk": ("Ruins at dusk: low wind, crows, the first crickets.", 341,
                   [wind(0.6, 420, 0.09)], [(crow, 0.09), (cricket, 0.05), (creak, 0.05)], 9),
    "ruins_dusk_2": ("Ruins at dusk, still: crickets and a far crow.", 342,
                     [wind(0.4, 360, 0.06)], [(cricket, 0.06), (crow, 0.06)], 10),
    "night_town": ("Night town: the hum of street lamps, crickets, a dog somewhere.", 351,
                   [hum(0.2, 55), wind(0.25, 300, 0.05)], [(cricket, 0.06), (dog, 0.06)], 12),
    "night_town_2": ("Night town, late: crickets everywhere, a low hum.", 352,
                     [hum(0.18, 60), wind(0.2, 260, 0.04)], [(cricket, 0.07)], 16),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (description, seed, floor, calls, count) in BEDS.items():
        recipe = {"description": description, "seed": seed, "peak": 0.5, "duration": LENGTH,
                  "layers": floor + scatter(seed, calls, count)}
        assert len(recipe["layers"]) <= 64, name
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(recipe, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
