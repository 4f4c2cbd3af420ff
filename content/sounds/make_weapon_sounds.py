#!/usr/bin/env python3
"""Writes the sound recipes of the shop's further weapons (their shots, swings and reloads) into
content/sounds/. The pistol, submachine gun, rifle, shotgun and rocket sounds next to them are written
by hand; these are built from a few shapes with each weapon's own pitch, weight and tail so that
every weapon sounds like itself. The format is README.md's. Run from anywhere:
    python3 content/sounds/make_weapon_sounds.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def env(attack, decay, sustain=0, release=0.05, curve=3):
    return {"attack": attack, "decay": decay, "sustain": sustain, "release": release, "curve": curve}


def gunshot(description, seed, crack, body, body_len, thump, thump_len, tail, echo, weight=1.0, drive=2.0):
    """A firearm: a high crack, a filtered noise body falling in pitch, a low thump and a room tail."""
    return {
        "description": description, "seed": seed, "peak": 0.9,
        "layers": [
            {"wave": "noise", "duration": 0.012, "gain": 1, "drive": 3, "envelope": env(0.0005, 0.012, 0, 0.03, 2),
             "filter": {"type": "highpass", "cutoff": crack}},
            {"wave": "noise", "duration": body_len, "gain": 0.9 * weight, "drive": drive,
             "envelope": env(0.001, body_len, 0.05, body_len * 2.2, 3),
             "filter": {"type": "lowpass", "cutoff": body, "cutoffEnd": body / 10}},
            {"wave": "sine", "frequency": thump, "frequencyEnd": thump / 3.5, "duration": thump_len, "gain": 0.8 * weight,
             "envelope": env(0.001, thump_len, 0, thump_len * 1.2, 2)},
            {"wave": "noise", "start": 0.02, "duration": 0.06, "gain": 0.25, "envelope": env(0.01, 0.06, 0.3, tail, 3),
             "filter": {"type": "lowpass", "cutoff": 1200, "cutoffEnd": 200}},
        ],
        "echo": {"delay": echo, "feedback": 0.25, "mix": 0.2},
    }


def clicks(description, seed, times, pitch=2600, extra=None):
    """Mechanical work: short band-passed clicks at the given times (a reload, a pump, a bolt)."""
    layers = []
    for i, t in enumerate(times):
        layers.append({"wave": "noise", "start": t, "duration": 0.008, "gain": 0.8 if i % 2 else 1.0, "drive": 2,
                       "envelope": env(0.0003, 0.008, 0, 0.03), "filter": {"type": "bandpass", "cutoff": pitch * (1 + 0.15 * (i % 3)), "q": 2.5}})
    layers += extra or []
    return {"description": description, "seed": seed, "peak": 0.8, "layers": layers}


def swing(description, seed, length, low, high, thud):
    """A swung weapon: a rising and falling whoosh, then the thud of the blow."""
    return {"description": description, "seed": seed, "peak": 0.85, "layers": [
        {"wave": "noise", "duration": length, "gain": 0.7, "envelope": env(length * 0.5, length * 0.5, 0, 0.05, 2),
         "filter": {"type": "bandpass", "cutoff": low, "cutoffEnd": high, "q": 1.2}},
        {"wave": "sine", "start": length * 0.8, "frequency": thud, "frequencyEnd": thud / 3, "duration": 0.06, "gain": 0.6,
         "envelope": env(0.001, 0.06, 0, 0.06, 2)},
    ]}


SOUNDS = {
    "shot_heavy_pistol": gunshot("Heavy pistol: a deeper crack and a fat thump through the compensator.",
                                 21, 1300, 3200, 0.08, 120, 0.1, 0.35, 0.08, 1.1),
    "shot_double_barrel": gunshot("Double-barrel: a very wide low boom and a long tail.",
                                  22, 900, 2600, 0.16, 80, 0.22, 0.7, 0.12, 1.2, 3),
    "shot_compact_smg": gunshot("Compact SMG: a thin, fast snap with hardly any tail.",
                                23, 2400, 5200, 0.035, 220, 0.04, 0.12, 0.05, 0.8),
    "shot_revolver": gunshot("Revolver: a heavy bark with the cylinder gap's hiss.",
                             24, 1100, 3600, 0.1, 100, 0.12, 0.5, 0.1, 1.2, 2.5),
    "shot_pdr": gunshot("PDR: a tight carbine crack.", 25, 2000, 4600, 0.05, 170, 0.06, 0.2, 0.06, 0.9),
    "shot_carbine": gunshot("Carbine: a sharp rifle crack with a clean tail.", 26, 1800, 4400, 0.06, 150, 0.07, 0.3, 0.07),
    "shot_sniper": gunshot("Sniper rifle: a supersonic crack and a long rolling echo.",
                           27, 1500, 3800, 0.12, 90, 0.16, 0.9, 0.18, 1.2, 3),
    "shot_anti_materiel": gunshot("Anti-materiel rifle: a massive blast that shakes the room.",
                                  28, 800, 2200, 0.2, 60, 0.3, 1.2, 0.2, 1.4, 4),
    "shot_battle_rifle": gunshot("Battle rifle: a full-power crack, heavier than the assault rifle.",
                                 29, 1600, 4000, 0.08, 120, 0.09, 0.4, 0.09, 1.1),
    "shot_pump_shotgun": gunshot("Pump shotgun: a deep boom.", 30, 1000, 2800, 0.14, 85, 0.2, 0.6, 0.11, 1.15, 3),
    "shot_slugger": gunshot("Slug gun: a thudding boom, lower than buckshot.", 31, 700, 2000, 0.16, 70, 0.24, 0.7, 0.12, 1.3, 3),
    "shot_minigun": gunshot("Minigun: a short buzzing crack; many in a row make the roar.",
                            32, 2200, 5000, 0.03, 180, 0.035, 0.08, 0.04, 0.85),
    "shot_crossbow": {"description": "Crossbow: the string's twang and the bolt's hiss.", "seed": 33, "peak": 0.8, "layers": [
        {"wave": "triangle", "frequency": 180, "frequencyEnd": 120, "duration": 0.12, "gain": 0.7, "envelope": env(0.001, 0.12, 0, 0.1, 2),
         "vibrato": {"rate": 30, "depth": 0.5}},
        {"wave": "noise", "duration": 0.015, "gain": 0.8, "envelope": env(0.0005, 0.015, 0, 0.03), "filter": {"type": "bandpass", "cutoff": 1800, "q": 2}},
        {"wave": "noise", "start": 0.02, "duration": 0.2, "gain": 0.3, "envelope": env(0.01, 0.2, 0, 0.05, 2),
         "filter": {"type": "bandpass", "cutoff": 4000, "cutoffEnd": 2000, "q": 1}}]},
    "shot_thumper": {"description": "Thumper: the hollow pop of a 40 mm grenade leaving the barrel.", "seed": 34, "peak": 0.85, "layers": [
        {"wave": "sine", "frequency": 160, "frequencyEnd": 55, "duration": 0.12, "gain": 1, "drive": 2, "envelope": env(0.001, 0.12, 0, 0.1, 2)},
        {"wave": "noise", "duration": 0.05, "gain": 0.6, "envelope": env(0.001, 0.05, 0, 0.1, 3), "filter": {"type": "lowpass", "cutoff": 1500, "cutoffEnd": 300}},
        {"wave": "square", "frequency": 420, "frequencyEnd": 300, "duration": 0.03, "gain": 0.15, "envelope": env(0.001, 0.03, 0, 0.03)}]},
    "shot_pulser": {"description": "Pulser: a bright electric zap falling in pitch.", "seed": 35, "peak": 0.8, "layers": [
        {"wave": "saw", "frequency": 1800, "frequencyEnd": 300, "duration": 0.12, "gain": 0.6, "envelope": env(0.001, 0.12, 0, 0.06, 2),
         "filter": {"type": "lowpass", "cutoff": 6000, "cutoffEnd": 1200}},
        {"wave": "square", "frequency": 900, "frequencyEnd": 150, "duration": 0.1, "gain": 0.3, "duty": 0.3, "envelope": env(0.001, 0.1, 0, 0.05)},
        {"wave": "noise", "duration": 0.02, "gain": 0.4, "envelope": env(0.0005, 0.02, 0, 0.03), "filter": {"type": "highpass", "cutoff": 3000}}]},
    "flame_burst": {"description": "Flamethrower: a roaring whoosh of burning fuel; repeats while the trigger is held.", "seed": 36, "peak": 0.75, "layers": [
        {"wave": "noise", "duration": 0.16, "gain": 1, "envelope": env(0.02, 0.1, 0.7, 0.08, 2), "filter": {"type": "lowpass", "cutoff": 900, "q": 0.9},
         "tremolo": {"rate": 23, "depth": 0.35}},
        {"wave": "noise", "duration": 0.16, "gain": 0.3, "envelope": env(0.02, 0.1, 0.5, 0.06, 2), "filter": {"type": "bandpass", "cutoff": 3000, "q": 1}}]},
    "swing_knife": swing("Knife: a quick slash through the air.", 37, 0.12, 2500, 6000, 300),
    "swing_bat": swing("Baseball bat: a heavy whoosh and a wooden thud.", 38, 0.3, 400, 1200, 120),
    "chainsaw_cut": {"description": "Chainsaw: the two-stroke engine under load and the chain's rasp; repeats while cutting.",
                     "seed": 39, "peak": 0.8, "layers": [
        {"wave": "saw", "frequency": 95, "duration": 0.12, "gain": 0.8, "drive": 3, "envelope": env(0.005, 0.05, 0.8, 0.03),
         "vibrato": {"rate": 18, "depth": 0.6}},
        {"wave": "noise", "duration": 0.12, "gain": 0.5, "envelope": env(0.005, 0.05, 0.8, 0.03), "filter": {"type": "bandpass", "cutoff": 2600, "q": 1.5}}]},
    "minigun_spin": {"description": "Minigun: the motor winding the barrels up.", "seed": 40, "peak": 0.7, "layers": [
        {"wave": "saw", "frequency": 60, "frequencyEnd": 420, "sweepTime": 0.6, "duration": 0.7, "gain": 0.5, "envelope": env(0.05, 0.1, 0.8, 0.2),
         "filter": {"type": "lowpass", "cutoff": 2000}},
        {"wave": "noise", "duration": 0.7, "gain": 0.2, "envelope": env(0.1, 0.1, 0.6, 0.2), "filter": {"type": "bandpass", "cutoff": 1200, "cutoffEnd": 3000, "q": 2}}]},
    "reload_revolver": clicks("Revolver: the cylinder swings out, the cases rattle out, the speed loader and the cylinder closes.",
                              41, [0.05, 0.4, 0.43, 0.46, 0.8, 1.15], 2800),
    "reload_shell": clicks("A shell pushed into a tube magazine.", 42, [0.05, 0.22], 1800),
    "reload_bolt": clicks("A bolt worked back and forward.", 43, [0.1, 0.25, 0.5, 0.62], 2200),
    "reload_crossbow": clicks("Crossbow: the string drawn back and latched, a bolt laid in.",
                              44, [0.9, 1.3], 2000,
                              [{"wave": "noise", "start": 0.1, "duration": 0.7, "gain": 0.3, "envelope": env(0.2, 0.4, 0.3, 0.1, 2),
                                "filter": {"type": "bandpass", "cutoff": 700, "cutoffEnd": 1400, "q": 2}}]),
    "reload_drum": clicks("Grenade launcher: the drum opened, grenades dropped in, the drum wound and closed.",
                          45, [0.1, 0.5, 0.8, 1.1, 1.4, 2.0, 2.2], 1400),
    "reload_canister": clicks("Flamethrower: a fuel canister unscrewed and a fresh one seated with a hiss.",
                              46, [0.2, 0.9, 1.5], 1600,
                              [{"wave": "noise", "start": 1.5, "duration": 0.3, "gain": 0.4, "envelope": env(0.01, 0.3, 0, 0.1),
                                "filter": {"type": "highpass", "cutoff": 4000}}]),
    "pulser_ready": {"description": "Pulser: the cells powering up.", "seed": 47, "peak": 0.6, "layers": [
        {"wave": "sine", "frequency": 200, "frequencyEnd": 1600, "duration": 0.4, "gain": 0.6, "envelope": env(0.05, 0.3, 0.3, 0.1)},
        {"wave": "square", "frequency": 400, "frequencyEnd": 3200, "duration": 0.4, "gain": 0.1, "envelope": env(0.05, 0.3, 0.3, 0.1)}]},
    "chainsaw_start": {"description": "Chainsaw: the pull-start and the engine catching.", "seed": 48, "peak": 0.75, "layers": [
        {"wave": "noise", "duration": 0.25, "gain": 0.4, "envelope": env(0.02, 0.2, 0, 0.05), "filter": {"type": "bandpass", "cutoff": 500, "cutoffEnd": 1500, "q": 2}},
        {"wave": "saw", "start": 0.3, "frequency": 40, "frequencyEnd": 110, "duration": 0.4, "gain": 0.7, "drive": 3, "envelope": env(0.02, 0.2, 0.6, 0.15),
         "vibrato": {"rate": 14, "depth": 0.8}}]},
}


def main():
    for name, recipe in SOUNDS.items():
        with open(os.path.join(HERE, name + ".json"), "w") as f:
            f.write("{\n")
            items = list(recipe.items())
            lines = []
            for k, v in items:
                if k == "layers":
                    lines.append('  "layers": [\n' + ",\n".join("    " + json.dumps(l) for l in v) + "\n  ]")
                else:
                    lines.append(f"  {json.dumps(k)}: {json.dumps(v)}")
            f.write(",\n".join(lines) + "\n}\n")


if __name__ == "__main__":
    main()
