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
    ├── Model       the kind's animated model (templates/spiders/models/<kind>.json)
    └── Far model   its cheap stand-in (<kind>_far.json), shown instead beyond the near radius of
                    the distance activator (zapniObjekt on the root), which also switches the whole
                    spider off beyond its far radius

The course of a spider: it starts idle or patrolling (its difficulty component picks one), sets off on
its patrol route after a few idle seconds, seeks the player once it sees them, hears them close by or
hears their gunfire, bites while in reach, flinches when hit and dies when
its health runs out. A spider that has not seen the player for a while and is far away goes back to
patrolling.

Some kinds add a behaviour of their own (the flags of the table; the states are added to "Brain"):

    pack     calls the spiders of its pack ("dino" within `pack_radius`) when it first sees or hears
             the player and when it is hurt ("Get Help"); a called spider runs to the caller ("Help")
             and then seeks
    healer   below `flee_below` of its health it runs away from the player ("Flee"), and once far
             enough (or after a while) stands and heals ("Healing") until nearly whole, then comes back
    jumper   crosses navigation links by a scripted jump ("Jump" while seeking, "Patrol jump" while
             patrolling) instead of being carried across; its agent waits on the link for it
    armour   once its health is below `defend_below`, a hit makes it close its armour plates
             ("Defend"): for `defend_for` seconds hits do only `armour` of their damage

The wandering enemy outside the state machine (templates/spiders/wanderer.json, from WANDERER) roams the
navigation mesh, chases and bites the player it sees, and leaves remains when it dies.

spider(key, k, difficulty=False) builds a kind without its difficulty component (it then starts in its
initial state and keeps its table values): the demonstration scene's generator uses that.
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# name: the root object's name (what --ai-trace matches). size: the model's scale (from the kind's
# model). health, bite (damage of one bite), walk and run speeds (m/s), sight (m), fov (degrees),
# hearing (m: seen or not, closer than this starts the chase; a bite lands once per round of the
# attack clip), gait (clip speed of walking and running), animator: the model drives an animator instead of a clip player.
# Behaviour flags (see the top): pack, healer, jumper, armour, with their numbers.
BASE = dict(health=150, bite=50, walk=1.8, run=5.0, sight=35, fov=170, hearing=7,
            animator=False, gait=1.0, pack=False, pack_radius=25, healer=False, flee_below=0.35,
            jumper=False, armour=None, defend_below=0.85, defend_for=3.0)
KINDS = {
    "spider":       dict(name="Spider", model="tarantula", size=1.2, sounds="spider"),
    "tarantula":    dict(name="Tarantula", size=1.45, health=220, bite=60, walk=1.5, run=4.4, gait=0.9),
    "geolycos":     dict(name="Geolycos", size=1.1, health=140, bite=45, walk=2.6, run=6.6, sight=45,
                         hearing=10, gait=1.3, pack=True),
    "roboling":     dict(name="Roboling", size=0.7, health=80, bite=30, walk=2.4, run=6.2, animator=True,
                         gait=1.4),
    "araneus":      dict(name="Araneus", size=1.0, health=190, bite=55, walk=1.6, run=4.2, fov=200,
                         gait=0.9),
    "cicurina":     dict(name="Cicurina", size=0.7, health=100, bite=35, walk=2.2, run=5.8, sight=25,
                         hearing=12, gait=1.1, healer=True),
    "black_widow":  dict(name="Black Widow", size=0.95, health=170, bite=90, walk=1.9, run=5.2,
                         bite_every=1.2),
    "acid_spider":  dict(name="Acid Spider", size=1.05, health=200, bite=70, walk=1.8, run=4.8, jumper=True),
    "robot_spider": dict(name="Robot Spider", size=1.3, health=320, bite=80, walk=1.5, run=4.0,
                         animator=True, gait=0.8, sight=50, fov=140, armour=0.25),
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


def spider(key, k, difficulty=True):
    size = k["size"]
    reach = r(1.2 + 0.9 * size)  # the player's origin stands at its feet, the spider's at its own
    sounds = k.get("sounds", key)
    model = k.get("model", key)
    animator = k["animator"]
    pack, healer, jumper, armour = k["pack"], k["healer"], k["jumper"], k["armour"]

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

    # A pack spider's first sight of the player is a call to the pack.
    spotted = "gethelp" if pack else "seek"
    idle_triggers = ["#idle_sees", "#idle_hears", "#idle_hears_shots", "#idle_wanders"]
    patrol_triggers = ["#patrol_sees", "#patrol_hears", "#patrol_hears_shots", "#patrol_jammed"]
    seek_triggers = ["#far_away"]
    attack_triggers = ["#attack_escapes"]
    gothit_triggers = ["#gothit_recovers"]
    if jumper:
        patrol_triggers.insert(0, "#patrol_on_link")
        seek_triggers.insert(0, "#seek_on_link")
    if healer:
        # Checked before anything else of the state: a weak spider runs before it bites again.
        for triggers in (seek_triggers, attack_triggers, gothit_triggers):
            triggers.insert(0, "#weak")
    if armour:
        gothit_triggers.insert(0, "#gothit_defends")

    attack_type = "AnimatorAttackState" if animator else "AttackState"
    brain = [
        {"type": "IdleState", "label": "idle", "name": "Idle", "rotationSpeed": 120,
         "triggers": idle_triggers, "animationStates": ["Animations#idle"]},
        {"type": "PatrolState", "label": "patrol", "name": "Patrol", "movementSpeed": k["walk"],
         "rotationSpeed": 200, "pointDistanceThreshold": 1.0, "patrolMode": "Loop",
         "continuePatrolMode": "NearestNextNode",
         "triggers": patrol_triggers, "animationStates": ["Animations#walk"]},
        {"type": "SeekState", "label": "seek", "name": "Seek", "seekItemsWithTag": "Player",
         "movementSpeed": k["run"], "rotationSpeed": 360, "distanceToTargetThreshold": reach,
         "seekTargetReachedState": "#attack", "triggers": seek_triggers,
         "animationStates": ["Animations#run"], "audioClip": sound("hiss"), "audioPitchRandomness": 0.08},
        {"type": attack_type, "label": "attack", "name": "Attack", "attackDamage": k["bite"],
         "attackPoint": 0.5, "cooldownTime": 0.25,
         "movementSpeed": r(k["walk"] * 0.5), "rotationSpeed": 360,
         "scriptWithAttackMethod": ".#attacker", "methodName": "MeleeAttack",
         "triggers": attack_triggers, "animationStates": ["Animations#attack"],
         "audioClip": sound("bite"), "audioPitchRandomness": 0.1},
        {"type": "GotHitState", "label": "gothit", "name": "Got Hit",
         # The armoured kind's longer cooldown lets hits land on its closed plates without
         # knocking it out of its defence.
         "cooldownTime": 2.5 if armour else 0.5,
         "movementSpeed": r(k["run"] * 0.4), "triggers": gothit_triggers,
         "animationStates": ["Animations#hit"], "audioClip": sound("hurt"), "audioPitchRandomness": 0.1},
        {"type": "DeadState", "label": "dead", "name": "Dead", "destroyAfterTime": 12,
         "rotationSpeed": 0, "animationStates": ["Animations#death"], "audioClip": sound("death")},
    ]
    states = ["idle", "patrol", "seek", "attack", "gothit", "dead"]
    if pack:
        states += ["gethelp", "help"]
        brain += [
            # The call: every pack spider near enough is sent here; then a short howl before the chase.
            {"type": "GetHelpState", "label": "gethelp", "name": "Get Help", "helpTag": "dino",
             "helpRadius": k["pack_radius"], "cooldownTime": 0.5, "rotationSpeed": 360,
             "triggers": ["#gethelp_done"], "animationStates": ["Animations#idle"],
             "audioClip": sound("hiss")},
            {"type": "HelpState", "label": "help", "name": "Help", "movementSpeed": k["run"],
             "rotationSpeed": 360, "withinHelpPointDistance": 4, "helpPointReachedState": "#seek",
             "triggers": ["#help_sees"], "animationStates": ["Animations#run"]},
        ]
    if healer:
        states += ["flee", "healing"]
        brain += [
            {"type": "FleeState", "label": "flee", "name": "Flee", "fleeMode": "AwayFromNearestPlayer",
             "directionSeekDistance": 6, "movementSpeed": r(k["run"] * 1.1), "rotationSpeed": 360,
             "triggers": ["#flee_far", "#flee_tired"], "animationStates": ["Animations#run"],
             "audioClip": sound("hurt")},
            {"type": "HealingState", "label": "healing", "name": "Healing", "timeHealing": 5,
             "rotatesTowardTarget": True, "rotationSpeed": 180,
             "triggers": ["#healed", "#healing_disturbed"], "animationStates": ["Animations#idle"]},
        ]
    if jumper:
        states += ["jump", "patrol_jump"]
        brain += [
            {"type": "OffMeshLinkState", "label": "jump", "name": "Jump", "jumpDelay": 0.15,
             "transitionState": "#seek", "animationStates": ["Animations#idle"]},
            {"type": "OffMeshLinkState", "label": "patrol_jump", "name": "Patrol jump", "jumpDelay": 0.3,
             "transitionState": "#patrol", "animationStates": ["Animations#idle"]},
        ]
    if armour:
        states += ["defend"]
        brain += [
            {"type": "DefendState", "label": "defend", "name": "Defend", "defensiveCallScript": ".#plates",
             "startDefendMethodName": "OnStartDefending", "endDefendMethodName": "OnStopDefending",
             "rotationSpeed": 0, "triggers": ["#defend_opens"], "animationStates": ["Animations#idle"],
             "audioClip": sound("hurt")},
        ]
    brain += [
        # Triggers of the states.
        sees("idle_sees", spotted), hears("idle_hears", spotted), hears_shots("idle_hears_shots", "seek"),
        {"type": "TimerTrigger", "label": "idle_wanders", "duration": 7, "plusOrMinusDuration": 4,
         "transitionState": "#patrol"},
        sees("patrol_sees", spotted), hears("patrol_hears", spotted), hears_shots("patrol_hears_shots", "seek"),
        {"type": "IsOnJammedTrigger", "label": "patrol_jammed", "IsPatrol": True},
        # Giving up the chase: far away, then out of sight for a while. The cheap distance check goes
        # first, so the sight line is cast only while the player is far.
        {"type": "BeyondDistanceTrigger", "label": "far_away", "distanceThreshold": 30,
         "transitionState": "#patrol", "subTriggers": ["#seek_gives_up"]},
        {"type": "NoPlayerInSightTrigger", "label": "seek_gives_up", "triggerAfterTime": 15},
        {"type": "BeyondDistanceTrigger", "label": "attack_escapes", "distanceThreshold": r(reach + 0.8),
         "transitionState": "#seek"},
        {"type": "TimerTrigger", "label": "gothit_recovers", "duration": 0.45,
         "transitionState": "#gethelp" if pack else "#seek"},
    ]
    if pack:
        brain += [
            {"type": "TimerTrigger", "label": "gethelp_done", "duration": 0.6, "transitionState": "#seek"},
            # A helper that sees the player on the way goes for them at once.
            sees("help_sees", "seek"),
        ]
    if healer:
        low = r(k["health"] * k["flee_below"])
        brain += [
            {"type": "LowHealthTrigger", "label": "weak", "healthThreshold": low, "transitionState": "#flee"},
            {"type": "BeyondDistanceTrigger", "label": "flee_far", "distanceThreshold": 16,
             "transitionState": "#healing"},
            {"type": "TimerTrigger", "label": "flee_tired", "duration": 6, "transitionState": "#healing"},
            {"type": "HighHealthTrigger", "label": "healed", "healthThreshold": r(k["health"] * 0.9),
             "transitionState": "#seek"},
            {"type": "WithinDistanceTrigger", "label": "healing_disturbed", "distanceThreshold": 5,
             "transitionState": "#flee"},
        ]
    if jumper:
        brain += [
            {"type": "IsOnOffMeshLinkTrigger", "label": "seek_on_link", "transitionState": "#jump"},
            {"type": "IsOnOffMeshLinkTrigger", "label": "patrol_on_link", "transitionState": "#patrol_jump"},
        ]
    if armour:
        brain += [
            {"type": "TimerTrigger", "label": "gothit_defends", "duration": 0.3, "transitionState": "#defend",
             "subTriggers": ["#battered"]},
            {"type": "LowHealthTrigger", "label": "battered", "healthThreshold": r(k["health"] * k["defend_below"])},
            {"type": "TimerTrigger", "label": "defend_opens", "duration": k["defend_for"],
             "transitionState": "#seek"},
        ]
    brain += [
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
    agent = {"type": "NavMeshAgent", "speed": k["walk"], "angularSpeed": 300, "acceleration": 14,
             "radius": r(0.35 * size + 0.1), "height": r(0.6 * size + 0.2), "obstacleAvoidance": "Medium"}
    if jumper:
        agent["autoTraverseOffMeshLink"] = False  # it waits on a link for its own jump
    root_components = [
        agent,
        {"type": "CapsuleCollider", "center": [0, r(0.45 * size), 0], "radius": r(0.38 * size),
         "height": r(1.6 * size), "direction": "Z"},
        {"type": "AIBehaviors", "initialState": "Brain#idle",
         "states": [f"Brain#{s}" for s in states],
         "triggers": ["Brain#die"], "raycastLayers": SIGHT_BLOCKERS, "sightFOV": k["fov"],
         "sightDistance": k["sight"], "eyePosition": [0, r(0.55 * size), r(0.3 * size)],
         "health": k["health"], "maxHealth": k["health"],
         "animationCallbackComponent": bridge_ref, "animationCallbackMethodName": "OnAnimationState",
         "animationStates": "."},
        {"type": "AIAnimationStates", "states": [f"Animations#{c}" for c in CLIPS]},
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 2, "maxDistance": 40},
        {"type": "ExampleGotHitComponent"},
        {"type": "ExampleAttackComponent", "label": "attacker"},
    ]
    if difficulty:
        root_components.append({"type": "Obtiznost"})  # its own rows: docs/difficulty.md
    root_components.append({"type": "SetPatrolPoints"})
    if armour:
        root_components.append({"type": "ArmourPlates", "label": "plates", "defendingMultiplier": armour})
    if not animator:
        root_components.append({"type": "CharacterAnimator", "label": "bridge"})
    children = [
        {"name": "Brain", "components": brain},
        {"name": "Animations", "components": [record(c) for c in CLIPS]},
        model_instance,
    ]
    if difficulty:
        # Switched by distance to the player: the whole spider (its machine) off beyond the far radius,
        # the animated model swapped for the cheap one beyond the near radius.
        # Its radii follow the quality level; these stand where there is no renderer (headless runs).
        root_components.append({"type": "zapniObjekt", "VzdalenyObjekt": ".", "BlizkyObjekt": "Model",
                                "farModel": "Far model", "Blizko": 40, "Daleko": 65})
        children.append({"name": "Far model", "template": f"templates/spiders/models/{model}_far.json"})
    return {"object": {
        "name": k["name"], "tag": "dino", "layer": "Enemy",
        "components": root_components,
        "children": children,
    }}


# The wandering enemy: a black widow's body driven by the spider controller's parameters.
WANDERER = dict(name="Wanderer", model="black_widow", size=0.95, hitpoints=120, walk=1.6, run=4.6,
                wander_radius=12, wander_every=4, view_angle=70, view_distance=18, reach=1.6)


def kind(key):
    k = dict(BASE)
    k.update(KINDS[key])
    return k


def wanderer(w=WANDERER):
    with open(os.path.join(HERE, "models", f"{w['model']}.json")) as f:
        body = json.load(f)["object"]
    size = w["size"]
    # The body's renderer and bones sit on the root: the creeper drives the Animator on its own object,
    # and the bite clip's event reaches it there.
    renderers = [c for c in body["components"] if c["type"] != "Animation"]
    return {"object": {
        "name": w["name"], "tag": "dino", "layer": "Enemy",
        "components": [
            {"type": "NavMeshAgent", "speed": w["walk"], "angularSpeed": 300, "acceleration": 12,
             "radius": r(0.35 * size + 0.1), "height": r(0.6 * size + 0.2), "obstacleAvoidance": "Medium"},
            {"type": "CapsuleCollider", "center": [0, r(0.45 * size), 0], "radius": r(0.38 * size),
             "height": r(1.6 * size), "direction": "Z"},
            {"type": "Animator", "controller": "anims/spider.controller.json"},
            *renderers,
            {"type": "AudioSource", "spatialBlend": 1, "minDistance": 2, "maxDistance": 40},
            {"type": "creeper", "hitpoints": w["hitpoints"], "walkspeed": w["walk"], "runspeed": w["run"],
             "wanderRadius": w["wander_radius"], "wanderTimer": w["wander_every"],
             "viewangle": w["view_angle"], "viewdistance": w["view_distance"], "attackdistance": w["reach"],
             "spawnobject": "templates/effects/impact_blood.json",
             "hurtSounds": ["sounds/black_widow_hurt.json", "sounds/spider_hurt.json",
                            "sounds/araneus_hurt.json"]},
        ],
        "children": body.get("children", []),
    }}


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for key in KINDS:
        write(os.path.join(HERE, f"{key}.json"), spider(key, kind(key)))
    write(os.path.join(HERE, "wanderer.json"), wanderer())


if __name__ == "__main__":
    main()
