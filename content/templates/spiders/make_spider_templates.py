#!/usr/bin/env python3
"""Writes the spider enemy templates: templates/spiders/spider.json (the game's spider) and one
template per spider kind, from the short table KINDS below. Run it from anywhere after editing it:

    python3 content/templates/spiders/make_spider_templates.py

and commit what it writes (a test checks that the committed files equal its output). Do not edit its
output by hand.

Every spider is one object tree:

    <Kind>          tag "dino", layer "Enemy": navigation agent, capsule collider, the state machine
    |               (AIBehaviors) with its global "die" trigger, animation records list, audio source,
    |               animation bridge, hit and attack receivers, difficulty, patrol route
    ├── Brain       the states "Idle", "Patrol", "Seek", "Attack", "Got Hit", "Dead" and their triggers,
    |               each labelled so the machine and the triggers can name one of several
    ├── Animations  one AIAnimationState per clip (walk, run, idle, attack, hit, death)
    └── Model       the kind's animated model (templates/spiders/models/<kind>.json)

The course of a spider: it starts idle or patrolling (its difficulty component picks one), sets off on
its patrol route after a few idle seconds, seeks the player once it sees them, hears them close by or
hears their gunfire, bites while in reach, flinches when hit and dies when
its health runs out. A spider that has not seen the player for a while and is far away goes back to
patrolling.
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The difficulty rows for levels 0-11 (health, speed and bite multipliers); beyond level 11 the game
# repeats them with a slow growth per round of twelve levels (docs/difficulty.md).
DIFFICULTY = [
    (1.00, 1.00, 1.00), (1.10, 1.05, 1.05), (1.15, 1.10, 1.10), (1.25, 1.10, 1.15),
    (1.35, 1.15, 1.20), (1.45, 1.20, 1.25), (1.55, 1.20, 1.30), (1.65, 1.25, 1.35),
    (1.75, 1.30, 1.40), (1.85, 1.30, 1.45), (2.00, 1.35, 1.50), (2.15, 1.40, 1.60),
]

# name: the root object's name (what --ai-trace matches). size: the model's scale (from the kind's
# model). health, bite (damage of one bite), walk and run speeds (m/s), sight (m), fov (degrees),
# hearing (m: seen or not, closer than this starts the chase; a bite lands once per round of the
# attack clip), gait (clip speed of walking and running), animator: the model drives an animator instead of a clip player.
BASE = dict(health=150, bite=50, walk=1.8, run=5.0, sight=35, fov=170, hearing=7,
            animator=False, gait=1.0)
KINDS = {
    "spider":       dict(name="Spider", model="tarantula", size=1.2, sounds="spider"),
    "tarantula":    dict(name="Tarantula", size=1.45, health=220, bite=60, walk=1.5, run=4.4, gait=0.9),
    "geolycos":     dict(name="Geolycos", size=1.1, health=140, bite=45, walk=2.6, run=6.6, sight=45,
                         hearing=10, gait=1.3),
    "roboling":     dict(name="Roboling", size=0.7, health=80, bite=30, walk=2.4, run=6.2, animator=True,
                         gait=1.4),
    "araneus":      dict(name="Araneus", size=1.0, health=190, bite=55, walk=1.6, run=4.2, fov=200,
                         gait=0.9),
    "cicurina":     dict(name="Cicurina", size=0.7, health=100, bite=35, walk=2.2, run=5.8, sight=25,
                         hearing=12, gait=1.1),
    "black_widow":  dict(name="Black Widow", size=0.95, health=170, bite=90, walk=1.9, run=5.2,
                         bite_every=1.2),
    "acid_spider":  dict(name="Acid Spider", size=1.05, health=200, bite=70, walk=1.8, run=4.8),
    "robot_spider": dict(name="Robot Spider", size=1.3, health=320, bite=80, walk=1.5, run=4.0,
                         animator=True, gait=0.8, sight=50, fov=140),
    "skull_spider": dict(name="Skull Spider", size=1.15, health=260, bite=75, walk=1.8, run=5.3,
                         bite_every=1.0),
}

# The clips the records name, in the order of the enemy's record list (the difficulty speeds up the
# second one: the run).
CLIPS = ["walk", "run", "idle", "attack", "hit", "death"]
ANIMATOR_STATES = {"walk": "Walk", "run": "Run", "idle": "Idle", "attack": "Attack", "hit": "Hit",
                   "death": "Death"}
WRAP = {"hit": "Once", "death": "ClampForever"}

SIGHT_BLOCKERS = ["Default", "Ground", "Props"]


def r(x):
    return round(x, 4)


def spider(key, k):
    size = k["size"]
    reach = r(1.2 + 0.9 * size)  # the player's origin stands at its feet, the spider's at its own
    sounds = k.get("sounds", key)
    model = k.get("model", key)
    animator = k["animator"]

    def record(clip):
        rec = {"type": "AIAnimationState", "label": clip,
               "name": ANIMATOR_STATES[clip] if animator else clip,
               "animationWrapMode": WRAP.get(clip, "Loop")}
        if clip in ("walk", "run"):
            rec["speed"] = r(k["gait"] * (1.8 if clip == "run" else 1))
        if animator:
            rec["crossFadeIn"] = True
            rec["transitionTime"] = 0.15
        return rec

    def hears_shots(label, transition):
        # Gunfire and explosions at the player carry: a spider that hears them comes looking.
        return {"type": "AudioTrigger", "label": label, "volumeTriggerLevel": 0.02,
                "transitionState": f"#{transition}"}

    def sound(name):
        return f"sounds/{sounds}_{name}.json"

    def sees(label, transition):
        return {"type": "LineOfSightTrigger", "label": label, "transitionState": f"#{transition}"}

    def hears(label, transition):
        return {"type": "WithinDistanceTrigger", "label": label, "distanceThreshold": k["hearing"],
                "transitionState": f"#{transition}"}

    attack_type = "AnimatorAttackState" if animator else "AttackState"
    brain = [
        {"type": "IdleState", "label": "idle", "name": "Idle", "rotationSpeed": 120,
         "triggers": ["#idle_sees", "#idle_hears", "#idle_hears_shots", "#idle_wanders"], "animationStates": ["Animations#idle"]},
        {"type": "PatrolState", "label": "patrol", "name": "Patrol", "movementSpeed": k["walk"],
         "rotationSpeed": 200, "pointDistanceThreshold": 1.0, "patrolMode": "Loop",
         "continuePatrolMode": "NearestNextNode",
         "triggers": ["#patrol_sees", "#patrol_hears", "#patrol_hears_shots", "#patrol_jammed"], "animationStates": ["Animations#walk"]},
        {"type": "SeekState", "label": "seek", "name": "Seek", "seekItemsWithTag": "Player",
         "movementSpeed": k["run"], "rotationSpeed": 360, "distanceToTargetThreshold": reach,
         "seekTargetReachedState": "#attack", "triggers": ["#seek_gives_up"],
         "animationStates": ["Animations#run"], "audioClip": sound("hiss"), "audioPitchRandomness": 0.08},
        {"type": attack_type, "label": "attack", "name": "Attack", "attackDamage": k["bite"],
         "attackPoint": 0.5, "cooldownTime": 0.25,
         "movementSpeed": r(k["walk"] * 0.5), "rotationSpeed": 360,
         "scriptWithAttackMethod": ".#attacker", "methodName": "MeleeAttack",
         "triggers": ["#attack_escapes"], "animationStates": ["Animations#attack"],
         "audioClip": sound("bite"), "audioPitchRandomness": 0.1},
        {"type": "GotHitState", "label": "gothit", "name": "Got Hit", "cooldownTime": 0.5,
         "movementSpeed": r(k["run"] * 0.4), "triggers": ["#gothit_recovers"],
         "animationStates": ["Animations#hit"], "audioClip": sound("hurt"), "audioPitchRandomness": 0.1},
        {"type": "DeadState", "label": "dead", "name": "Dead", "destroyAfterTime": 12,
         "rotationSpeed": 0, "animationStates": ["Animations#death"], "audioClip": sound("death")},
        # Triggers of the states.
        sees("idle_sees", "seek"), hears("idle_hears", "seek"), hears_shots("idle_hears_shots", "seek"),
        {"type": "TimerTrigger", "label": "idle_wanders", "duration": 7, "plusOrMinusDuration": 4,
         "transitionState": "#patrol"},
        sees("patrol_sees", "seek"), hears("patrol_hears", "seek"), hears_shots("patrol_hears_shots", "seek"),
        {"type": "IsOnJammedTrigger", "label": "patrol_jammed", "IsPatrol": True},
        {"type": "NoPlayerInSightTrigger", "label": "seek_gives_up", "triggerAfterTime": 15,
         "transitionState": "#patrol", "subTriggers": ["#far_away"]},
        {"type": "BeyondDistanceTrigger", "label": "far_away", "distanceThreshold": 30},
        {"type": "BeyondDistanceTrigger", "label": "attack_escapes", "distanceThreshold": r(reach + 0.8),
         "transitionState": "#seek"},
        {"type": "TimerTrigger", "label": "gothit_recovers", "duration": 0.45, "transitionState": "#seek"},
        # The global trigger: out of health and not yet dead.
        {"type": "LowHealthTrigger", "label": "die", "healthThreshold": 0, "transitionState": "#dead",
         "subTriggers": ["#not_dead"]},
        {"type": "CurrentStateTrigger", "label": "not_dead", "checkState": "#dead", "invertResult": True},
    ]
    model_instance = {"name": "Model", "template": f"templates/spiders/models/{model}.json"}
    if animator:
        model_instance["components"] = [{"type": "AnimatorAnimation", "label": "bridge"}]
        model_instance["overrides"] = {"": {"Animator": {"controller": "anims/spider_ai.controller.json"}}}
    bridge_ref = "Model#bridge" if animator else ".#bridge"
    root_components = [
        {"type": "NavMeshAgent", "speed": k["walk"], "angularSpeed": 300, "acceleration": 14,
         "radius": r(0.35 * size + 0.1), "height": r(0.6 * size + 0.2), "obstacleAvoidance": "Medium"},
        {"type": "CapsuleCollider", "center": [0, r(0.45 * size), 0], "radius": r(0.38 * size),
         "height": r(1.6 * size), "direction": "Z"},
        {"type": "AIBehaviors", "initialState": "Brain#idle",
         "states": ["Brain#idle", "Brain#patrol", "Brain#seek", "Brain#attack", "Brain#gothit", "Brain#dead"],
         "triggers": ["Brain#die"], "raycastLayers": SIGHT_BLOCKERS, "sightFOV": k["fov"],
         "sightDistance": k["sight"], "eyePosition": [0, r(0.55 * size), r(0.3 * size)],
         "health": k["health"], "maxHealth": k["health"],
         "animationCallbackComponent": bridge_ref, "animationCallbackMethodName": "OnAnimationState",
         "animationStates": "."},
        {"type": "AIAnimationStates", "states": [f"Animations#{c}" for c in CLIPS]},
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 2, "maxDistance": 40},
        {"type": "ExampleGotHitComponent"},
        {"type": "ExampleAttackComponent", "label": "attacker"},
        {"type": "Obtiznost", "sco": [{"Zivot": z, "Rychlost": s, "Utok": u} for z, s, u in DIFFICULTY]},
        {"type": "SetPatrolPoints"},
    ]
    if not animator:
        root_components.append({"type": "CharacterAnimator", "label": "bridge"})
    return {"object": {
        "name": k["name"], "tag": "dino", "layer": "Enemy",
        "components": root_components,
        "children": [
            {"name": "Brain", "components": brain},
            {"name": "Animations", "components": [record(c) for c in CLIPS]},
            model_instance,
        ],
    }}


def main():
    for key, kind in KINDS.items():
        k = dict(BASE)
        k.update(kind)
        path = os.path.join(HERE, f"{key}.json")
        with open(path, "w") as f:
            json.dump(spider(key, k), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
