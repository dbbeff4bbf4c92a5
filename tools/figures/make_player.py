"""The player's figure: a 176 cm swordsman in a gold tunic with a red scarf, rigged and animated, and
the sword in his hand. Run by tools/figures/make inside Blender; importable for the side-view sheets
(build() makes the scene, clips() keys the clips; timing.PLAYER_CLIP_TIMES holds their marks).

Modelled in Blender's frame (metres, facing -Y, his right hand on -X). Every part is rigid on one bone
(the scarf blends along its chain), with balls at the joints, so elbows and knees bend without folding
their skin. Poses are rotations in the armature's axes: +X bends a spine forward and swings a hanging
limb back, +Y tips toward his left, +Z turns toward his left.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402

OUT = "Content/VordelDemo/Art/Characters/Player"
NAME = "SK_VordelPlayer"

PALETTE = rig.Palette(
    "PAL_VordelPlayer",
    [
        ("gold", (255, 205, 64), False),
        ("gold_dark", (196, 140, 30), False),
        ("red", (218, 49, 63), False),
        ("red_dark", (140, 24, 40), False),
        ("skin", (240, 190, 150), False),
        ("skin_dark", (205, 145, 110), False),
        ("hair", (70, 42, 30), False),
        ("eye", (30, 22, 28), False),
        ("trousers", (62, 58, 86), False),
        ("boot", (104, 62, 38), False),
        ("leather", (130, 82, 44), False),
        ("steel", (214, 222, 232), True),
        ("brass", (240, 190, 70), True),
        ("white", (250, 244, 230), False),
    ],
)

# name, parent, head, tail (metres)
BONES = [
    ("Hips", None, (0, 0, 0.95), (0, 0, 1.08)),
    ("Spine01", "Hips", (0, 0, 1.08), (0, 0, 1.22)),
    ("Spine02", "Spine01", (0, 0, 1.22), (0, 0, 1.40)),
    ("neck", "Spine02", (0, 0, 1.40), (0, 0, 1.50)),
    ("Head", "neck", (0, 0, 1.50), (0, 0, 1.74)),
    ("headfront", "Head", (0, -0.14, 1.50), (0, -0.20, 1.50)),
    ("RightShoulder", "Spine02", (-0.03, 0, 1.38), (-0.17, 0, 1.39)),
    ("RightArm", "RightShoulder", (-0.18, 0, 1.39), (-0.24, 0, 1.12)),
    ("RightForeArm", "RightArm", (-0.24, 0, 1.12), (-0.28, -0.01, 0.87)),
    ("RightHand", "RightForeArm", (-0.28, -0.01, 0.87), (-0.29, -0.02, 0.77)),
    ("LeftShoulder", "Spine02", (0.03, 0, 1.38), (0.17, 0, 1.39)),
    ("LeftArm", "LeftShoulder", (0.18, 0, 1.39), (0.24, 0, 1.12)),
    ("LeftForeArm", "LeftArm", (0.24, 0, 1.12), (0.28, -0.01, 0.87)),
    ("LeftHand", "LeftForeArm", (0.28, -0.01, 0.87), (0.29, -0.02, 0.77)),
    ("RightUpLeg", "Hips", (-0.10, 0, 0.92), (-0.10, 0, 0.51)),
    ("RightLeg", "RightUpLeg", (-0.10, 0, 0.51), (-0.10, 0.01, 0.09)),
    ("RightFoot", "RightLeg", (-0.10, 0.01, 0.09), (-0.10, -0.14, 0.03)),
    ("LeftUpLeg", "Hips", (0.10, 0, 0.92), (0.10, 0, 0.51)),
    ("LeftLeg", "LeftUpLeg", (0.10, 0, 0.51), (0.10, 0.01, 0.09)),
    ("LeftFoot", "LeftLeg", (0.10, 0.01, 0.09), (0.10, -0.14, 0.03)),
    ("Scarf01", "Spine02", (0, 0.10, 1.43), (0, 0.17, 1.32)),
    ("Scarf02", "Scarf01", (0, 0.17, 1.32), (0, 0.22, 1.18)),
    ("Scarf03", "Scarf02", (0, 0.22, 1.18), (0, 0.26, 1.03)),
]


def build_body(armature):
    m = rig.MeshBuilder(PALETTE)
    Y = (0, 1, 0)
    # Head: a slightly large head reads well at a distance; hair cap, fringe and a short tail.
    m.ball((0, -0.005, 1.615), (0.098, 0.105, 0.118), "skin", "Head", sides=14, rows=8)
    m.ball((0, 0.012, 1.655), (0.108, 0.112, 0.105), "hair", "Head", sides=14, rows=8, squash_bottom=0.55)
    m.box((0, -0.085, 1.705), (0.17, 0.06, 0.05), "hair", "Head", rotation=(-25, 0, 0), bevel=0.4)
    m.tube([((0, 0.09, 1.66), 0.035), ((0, 0.15, 1.58), 0.03), ((0, 0.17, 1.50), 0.015)], "hair", "Head")
    for side in (-1, 1):
        m.box((side * 0.038, -0.098, 1.622), (0.022, 0.02, 0.034), "eye", "Head", bevel=0.3)
        m.ball((side * 0.099, 0.0, 1.61), (0.018, 0.03, 0.035), "skin_dark", "Head", sides=8, rows=4)
    m.box((0, -0.108, 1.590), (0.02, 0.02, 0.03), "skin_dark", "Head", bevel=0.3)
    m.tube([((0, 0, 1.40), 0.045), ((0, 0, 1.53), 0.043)], "skin", "neck")
    # Scarf: a thick wrap at the throat and a tail that blends along its chain.
    m.tube([((0, 0.0, 1.395), 0.085, 0.075), ((0, 0.0, 1.44), 0.09, 0.08), ((0, 0.0, 1.485), 0.07, 0.063)],
           "red", "Spine02", hint=Y, sides=14)
    tail = [
        ((0, 0.085, 1.45), 0.055, 0.018, {"Spine02": 1.0}),
        ((0, 0.17, 1.32), 0.06, 0.016, {"Scarf01": 1.0}),
        ((0, 0.22, 1.18), 0.065, 0.015, {"Scarf02": 1.0}),
        ((0, 0.26, 1.03), 0.062, 0.014, {"Scarf03": 1.0}),
        ((0, 0.27, 0.98), 0.05, 0.012, {"Scarf03": 1.0}, "red_dark"),
    ]
    m.tube(tail, "red", hint=(1, 0, 0), weights={"Scarf01": 1.0}, sides=6)
    # Torso: chest and belly in the gold tunic, a brown belt, a short flared tunic skirt.
    m.tube([((0, 0, 1.20), 0.145, 0.105), ((0, 0.0, 1.30), 0.168, 0.115), ((0, 0.0, 1.38), 0.18, 0.11),
            ((0, 0.0, 1.43), 0.13, 0.085)], "gold", "Spine02", hint=Y, sides=14)
    m.tube([((0, 0, 1.04), 0.14, 0.10), ((0, 0, 1.14), 0.138, 0.098), ((0, 0, 1.24), 0.148, 0.104)],
           "gold", "Spine01", hint=Y, sides=14)
    m.tube([((0, 0, 1.015), 0.152, 0.112), ((0, 0, 1.075), 0.152, 0.112)], "leather", "Spine01", hint=Y,
           sides=14)
    m.box((0, -0.112, 1.045), (0.06, 0.012, 0.05), "brass", "Spine01", bevel=0.3)
    m.tube([((0, 0, 1.04), 0.15, 0.11), ((0, 0, 0.92), 0.17, 0.125), ((0, 0, 0.84), 0.19, 0.14, None, "red"),
            ((0, 0, 0.82), 0.19, 0.14)], "gold_dark", "Hips", hint=Y, sides=14, caps=False)
    m.tube([((0, 0, 0.86), 0.14, 0.10), ((0, 0, 1.02), 0.14, 0.10)], "trousers", "Hips", hint=Y, sides=12)
    # A red sash crossing the chest from his left shoulder.
    m.tube([((0.15, -0.02, 1.40), 0.03, 0.012), ((0.0, -0.118, 1.27), 0.032, 0.012),
            ((-0.14, -0.085, 1.10), 0.03, 0.012)], "red", "Spine02", hint=(0, -1, 0.3), sides=6)
    for side, prefix in ((-1, "Right"), (1, "Left")):
        s = side
        # Shoulder pad, sleeve, bare forearm with a bracer, a mitten hand with a thumb.
        m.ball((s * 0.18, 0.0, 1.385), (0.075, 0.07, 0.06), "gold", prefix + "Shoulder", sides=10, rows=6)
        m.ball((s * 0.18, 0.0, 1.39), (0.052, 0.052, 0.052), "gold_dark", prefix + "Arm", sides=10, rows=5)
        m.tube([((s * 0.185, 0, 1.37), 0.055), ((s * 0.215, 0, 1.24), 0.05), ((s * 0.235, 0, 1.15), 0.045)],
               "gold", prefix + "Arm")
        m.ball((s * 0.24, 0, 1.12), (0.04, 0.04, 0.04), "skin", prefix + "ForeArm", sides=10, rows=5)
        m.tube([((s * 0.242, 0, 1.11), 0.038), ((s * 0.26, -0.005, 1.02), 0.04)], "skin", prefix + "ForeArm")
        m.tube([((s * 0.258, -0.004, 1.03), 0.045), ((s * 0.277, -0.01, 0.89), 0.038)], "leather",
               prefix + "ForeArm")
        m.ball((s * 0.284, -0.02, 0.815), (0.034, 0.045, 0.055), "skin", prefix + "Hand", sides=10, rows=6)
        m.ball((s * 0.262, -0.055, 0.84), (0.014, 0.014, 0.03), "skin", prefix + "Hand", sides=8, rows=4,
               rotation=(20, 0, 0))
        # Leg: trouser thigh, knee, boot with a cuff, a foot pointing forward.
        leg = prefix + "UpLeg"
        m.ball((s * 0.10, 0, 0.90), (0.075, 0.075, 0.07), "trousers", leg, sides=10, rows=5)
        m.tube([((s * 0.10, 0, 0.90), 0.075), ((s * 0.10, 0, 0.68), 0.064), ((s * 0.10, 0, 0.53), 0.055)],
               "trousers", leg)
        m.ball((s * 0.10, 0.0, 0.51), (0.052, 0.052, 0.052), "trousers", prefix + "Leg", sides=10, rows=5)
        m.tube([((s * 0.10, 0.002, 0.44), 0.06), ((s * 0.10, 0.005, 0.38), 0.06)], "boot", prefix + "Leg")
        m.tube([((s * 0.10, 0.002, 0.50), 0.05), ((s * 0.10, 0.01, 0.30), 0.052), ((s * 0.10, 0.012, 0.10),
               0.043)], "boot", prefix + "Leg")
        m.ball((s * 0.10, 0.01, 0.085), (0.045, 0.05, 0.04), "boot", prefix + "Foot", sides=10, rows=5)
        m.tube([((s * 0.10, 0.045, 0.05), 0.045, 0.045), ((s * 0.10, -0.06, 0.04), 0.05, 0.04),
                ((s * 0.10, -0.16, 0.03), 0.042, 0.028)], "boot", prefix + "Foot", hint=(0, 0, 1), sides=10)
        m.box((s * 0.10, -0.05, 0.008), (0.09, 0.24, 0.016), "leather", prefix + "Foot", bevel=0.3)
    return m.to_object(NAME, armature)


def build_sword():
    """The sword: blade along +Z, the grip at the origin (a tenth of the way up from the pommel)."""
    m = rig.MeshBuilder(PALETTE)
    diamond = [(1, 0), (0, 1), (-1, 0), (0, -1)]
    m.loft([((0, 0, 0.17), (1, 0, 0), (0, 1, 0), 0.032, 0.007),
            ((0, 0, 0.80), (1, 0, 0), (0, 1, 0), 0.027, 0.006),
            ((0, 0, 0.90), (1, 0, 0), (0, 1, 0), 0.001, 0.001)], "steel", {"x": 1}, diamond, smooth=False)
    m.box((0, 0, 0.155), (0.20, 0.035, 0.03), "brass", "x", bevel=0.4)
    for s in (-1, 1):
        m.ball((s * 0.10, 0, 0.155), (0.02, 0.02, 0.02), "brass", "x", sides=8, rows=4)
    m.tube([((0, 0, -0.065), 0.017), ((0, 0, 0.14), 0.016)], "leather", "x", sides=8)
    m.ball((0, 0, -0.08), (0.028, 0.028, 0.028), "brass", "x", sides=8, rows=5)
    return m


# Poses --------------------------------------------------------------------------------------


def merge(*poses):
    out = {}
    for p in poses:
        for k, v in p.items():
            if k in out and k != "@hips":
                out[k] = tuple(a + b for a, b in zip(out[k], v))
            else:
                out[k] = v
    return out


def legs(right_thigh, right_knee, left_thigh, left_knee, right_foot=0, left_foot=0, spread=0):
    return {
        "RightUpLeg": (right_thigh, spread, 0), "RightLeg": (right_knee, 0, 0), "RightFoot": (right_foot, 0, 0),
        "LeftUpLeg": (left_thigh, -spread, 0), "LeftLeg": (left_knee, 0, 0), "LeftFoot": (left_foot, 0, 0),
    }


def scarf(lift, side=0):
    return {"Scarf01": (lift, side, 0), "Scarf02": (lift * 0.6, side, 0), "Scarf03": (lift * 0.5, side, 0)}


STANCE = merge(
    {"@hips": (0, 0, -0.035), "Hips": (0, 0, 12), "Spine01": (4, 0, -5), "Spine02": (4, 0, -5),
     "neck": (-3, 0, -2), "Head": (-3, 0, 0)},
    legs(-22, 26, 10, 14, -4, -22, spread=4),
    scarf(10),
)
SWORD_READY = {"RightArm": (-28, 12, 0), "RightForeArm": (-42, 0, 0), "RightHand": (18, 0, 0),
               "LeftArm": (-8, -16, 0), "LeftForeArm": (-35, 0, 0), "LeftHand": (0, 0, 0)}
READY = merge(STANCE, SWORD_READY)


def clip_idle():
    breathe_in = merge(READY, {"@hips": (0, 0, -0.04), "Spine02": (-2, 0, 0), "Head": (1, 0, 0),
                               "RightArm": (-2, 0, 0), "LeftArm": (2, -2, 0)}, scarf(4, 3))
    return rig.Clip("Idle", loop=True).key(0, READY).key(1.1, breathe_in).key(2.2, READY)


def run_pose(phase):
    """phase 0: right foot forward and down; 1: left foot forward."""
    s = 1 if phase == 0 else -1
    return merge(
        {"@hips": (0, 0, -0.06), "Hips": (6, 0, -8 * s), "Spine01": (12, 0, 6 * s), "Spine02": (8, 0, 6 * s),
         "neck": (-8, 0, 0), "Head": (-6, 0, 0)},
        legs(-45 if s > 0 else 30, 20 if s > 0 else 70, 30 if s < 0 else -45, 70 if s < 0 else 20,
             -5 if s > 0 else 10, 10 if s > 0 else -5),
        {"RightArm": (-35 + 25 * s, 10, 0), "RightForeArm": (-50, 0, 0), "RightHand": (30, 0, 0),
         "LeftArm": (-20 - 35 * s, -12, 0), "LeftForeArm": (-70, 0, 0)},
        scarf(45, 8 * s),
    )


def run_pass(phase):
    s = 1 if phase == 0 else -1
    return merge(
        {"@hips": (0, 0, 0.01), "Hips": (6, 0, 0), "Spine01": (12, 0, 0), "Spine02": (8, 0, 0),
         "neck": (-8, 0, 0), "Head": (-6, 0, 0)},
        legs(-10 if s < 0 else -55, 95 if s < 0 else 50, -55 if s < 0 else -10, 50 if s < 0 else 95, 20, 20),
        {"RightArm": (-35, 10, 0), "RightForeArm": (-55, 0, 0), "RightHand": (30, 0, 0),
         "LeftArm": (-20, -12, 0), "LeftForeArm": (-75, 0, 0)},
        scarf(55, 0),
    )


def clip_run():
    c = rig.Clip("Run", loop=True)
    return c.key(0, run_pose(0)).key(0.175, run_pass(0)).key(0.35, run_pose(1)).key(0.525, run_pass(1)).key(
        0.7, run_pose(0))


def clip_jump():
    crouch = merge(READY, {"@hips": (0, 0, -0.12), "Spine01": (12, 0, 0)}, legs(-50, 80, -30, 70, 20, 20))
    rise = merge(READY, {"@hips": (0, 0, 0.0), "Spine01": (-4, 0, 0), "Spine02": (-4, 0, 0)},
                 legs(-70, 100, 5, 30, 30, 10),
                 {"RightArm": (-70, 20, 0), "RightForeArm": (-40, 0, 0), "LeftArm": (-60, -25, 0)},
                 scarf(-20))
    apex = merge(READY, {"@hips": (0, 0, 0.0)}, legs(-60, 90, -35, 90, 20, 20),
                 {"RightArm": (-50, 35, 0), "LeftArm": (-30, -45, 0)}, scarf(30))
    fall = merge(READY, {"@hips": (0, 0, 0.0), "Spine01": (6, 0, 0)}, legs(-25, 30, -5, 20, 10, 10),
                 {"RightArm": (-30, 45, 0), "RightForeArm": (-30, 0, 0), "LeftArm": (-10, -60, 0)}, scarf(70))
    return rig.Clip("Jump").key(0, crouch).key(0.15, rise).key(0.5, apex).key(1.0, fall)


def swing(name, guard, windup, contact, follow, times=(0.0, 0.16, 0.32, 0.7)):
    c = rig.Clip(name)
    for t, p in zip(times, (guard, windup, contact, follow)):
        c.key(t, p)
    return c


def clip_attacks():
    body_r = {"Hips": (0, 0, -25), "Spine01": (4, 0, -15), "Spine02": (4, 0, -20)}
    body_l = {"Hips": (0, 0, 30), "Spine01": (8, 0, 20), "Spine02": (10, 0, 25)}
    # A forehand cut from his right across to his left.
    a1 = swing(
        "Attack1", READY,
        merge(READY, body_r, {"RightArm": (-70, 70, 40), "RightForeArm": (-80, 0, 0), "RightHand": (20, 0, 0),
                              "LeftArm": (-40, -30, 0)}, scarf(20, -15)),
        merge(READY, body_l, legs(-35, 35, 20, 20, 0, -25, 6),
              {"RightArm": (-90, 0, 60), "RightForeArm": (-10, 0, 0), "RightHand": (0, 0, 0),
               "LeftArm": (-10, -40, 0)}, scarf(30, 15)),
        merge(READY, {"Hips": (0, 0, 40), "Spine01": (8, 0, 25), "Spine02": (12, 0, 30)},
              legs(-35, 35, 20, 20, 0, -25, 6),
              {"RightArm": (-60, -20, 80), "RightForeArm": (-50, 0, 0), "RightHand": (10, 0, 0),
               "LeftArm": (0, -30, 0)}, scarf(35, 20)),
    )
    # The backhand on the way back: from his left across to his right.
    a2 = swing(
        "Attack2", merge(READY, body_l, {"RightArm": (-60, -20, 80), "RightForeArm": (-50, 0, 0)}),
        merge(READY, body_l, {"RightArm": (-80, -40, 90), "RightForeArm": (-90, 0, 0), "RightHand": (20, 0, 0)},
              scarf(25, 15)),
        merge(READY, body_r, legs(-35, 35, 20, 20, 0, -25, 6),
              {"RightArm": (-90, 50, -30), "RightForeArm": (-5, 0, 0), "RightHand": (0, 0, 0),
               "LeftArm": (-30, -30, 0)}, scarf(30, -15)),
        merge(READY, {"Hips": (0, 0, -35), "Spine01": (4, 0, -20), "Spine02": (4, 0, -25)},
              {"RightArm": (-50, 75, -20), "RightForeArm": (-30, 0, 0), "LeftArm": (-40, -20, 0)},
              scarf(35, -20)),
    )
    # The finisher: both feet planted, the sword raised over his head and brought down in front.
    raised = merge(READY, {"@hips": (0, 0, -0.02), "Hips": (0, 0, 0), "Spine01": (-6, 0, 0),
                           "Spine02": (-10, 0, 0), "Head": (-8, 0, 0)},
                   {"RightArm": (-165, 15, 0), "RightForeArm": (-45, 0, 0), "RightHand": (-10, 0, 0),
                    "LeftArm": (-150, -15, 0), "LeftForeArm": (-60, 0, 0)}, scarf(25))
    chop = merge(READY, {"@hips": (0, 0, -0.12), "Hips": (0, 0, 0), "Spine01": (18, 0, 0),
                         "Spine02": (16, 0, 0), "Head": (-14, 0, 0)}, legs(-60, 60, 25, 40, 0, -20, 6),
                 {"RightArm": (-75, 10, 0), "RightForeArm": (-10, 0, 0), "RightHand": (-60, 0, 0),
                  "LeftArm": (-70, -10, 0), "LeftForeArm": (-20, 0, 0)}, scarf(45))
    follow = merge(chop, {"RightArm": (-30, 15, 0), "RightForeArm": (-20, 0, 0), "RightHand": (-30, 0, 0),
                          "LeftArm": (-30, -20, 0), "Spine01": (-6, 0, 0)}, scarf(-10))
    a3 = swing("Attack3", READY, raised, chop, follow, times=(0.0, 0.2, 0.36, 0.8))
    # A diagonal cut down from his right shoulder: the swing of a lone press of attack.
    a0 = swing(
        "Attack", READY,
        merge(READY, body_r, {"RightArm": (-140, 40, 20), "RightForeArm": (-60, 0, 0), "RightHand": (0, 0, 0)},
              scarf(20, -10)),
        merge(READY, body_l, legs(-35, 35, 20, 20, 0, -25, 6),
              {"RightArm": (-70, -10, 45), "RightForeArm": (-10, 0, 0), "RightHand": (-30, 0, 0)}, scarf(30, 12)),
        merge(READY, body_l, {"RightArm": (-35, -25, 60), "RightForeArm": (-40, 0, 0), "RightHand": (-10, 0, 0)},
              scarf(20, 18)),
    )
    air_legs = legs(-70, 100, -35, 90, 20, 20)
    air = swing(
        "AirAttack", merge(READY, air_legs),
        merge(READY, air_legs, {"Spine01": (-8, 0, 0), "RightArm": (-170, 20, 0), "RightForeArm": (-50, 0, 0),
                                "LeftArm": (-60, -40, 0)}, scarf(-20)),
        merge(READY, air_legs, {"Spine01": (20, 0, 0), "Spine02": (14, 0, 0), "RightArm": (-70, 10, 0),
                                "RightForeArm": (-5, 0, 0), "RightHand": (-60, 0, 0), "LeftArm": (-10, -50, 0)},
              scarf(60)),
        merge(READY, air_legs, {"Spine01": (14, 0, 0), "RightArm": (-25, 20, 0), "RightHand": (-30, 0, 0),
                                "LeftArm": (-20, -45, 0)}, scarf(70)),
    )
    return [a0, a1, a2, a3, air]


GUARD = merge(STANCE, {"@hips": (0, 0, -0.07), "Hips": (0, 0, 20), "Spine01": (8, 0, -10), "Spine02": (6, 0, -10)},
              legs(-35, 45, 18, 30, -6, -25, 6),
              {"RightArm": (-75, 30, 25), "RightForeArm": (-75, 0, 0), "RightHand": (20, 0, -70),
               "LeftArm": (-60, -20, -20), "LeftForeArm": (-80, 0, 0), "LeftHand": (0, 0, 0)}, scarf(15))


def clip_guard():
    settle = merge(GUARD, {"@hips": (0, 0, -0.08), "Spine02": (3, 0, 0), "RightArm": (-3, 0, 0)})
    return rig.Clip("Guard").key(0, READY).key(0.2, GUARD).key(0.45, settle)


def clip_parry():
    flick = merge(GUARD, {"RightArm": (-25, 10, 20), "RightHand": (0, 0, -20), "Spine02": (-4, 0, 10)})
    riposte = merge(READY, {"Hips": (0, 0, -10), "Spine02": (2, 0, -10)},
                    {"RightArm": (-100, 40, 10), "RightForeArm": (-20, 0, 0), "RightHand": (-20, 0, 0)}, scarf(35, -10))
    return rig.Clip("Parry").key(0, READY).key(0.12, GUARD).key(0.16, flick).key(0.4, riposte).key(0.6, READY)


def clip_wallslide():
    cling = merge(STANCE, {"@hips": (0, 0, -0.05), "Spine01": (6, 12, 0), "Spine02": (4, 10, 0),
                           "Head": (-10, -10, 0)}, legs(-60, 80, -20, 50, 20, 20, 10),
                  {"RightArm": (-20, 30, 0), "RightForeArm": (-40, 0, 0), "LeftArm": (-140, -50, 0),
                   "LeftForeArm": (-30, 0, 0)}, scarf(-25, -10))
    return rig.Clip("WallSlide").key(0, READY).key(0.2, cling).key(0.4, cling)


def clip_super():
    kneel = merge(READY, {"@hips": (0, 0, -0.25), "Spine01": (20, 0, 0), "Spine02": (10, 0, 0)},
                  legs(-95, 100, 10, 110, 0, -30), {"RightArm": (-40, 10, 0), "RightForeArm": (-60, 0, 0)})
    raised = merge(STANCE, {"@hips": (0, 0, 0.0), "Spine01": (-10, 0, 0), "Spine02": (-12, 0, 0), "Head": (-15, 0, 0)},
                   legs(-10, 10, 5, 8, 0, -10),
                   {"RightArm": (-175, 5, 0), "RightForeArm": (-5, 0, 0), "RightHand": (-90, 0, 0),
                    "LeftArm": (-170, -10, 0), "LeftForeArm": (-10, 0, 0)}, scarf(70, 0))
    raise_clip = rig.Clip("SuperRaise").key(0, READY).key(0.3, kneel).key(0.8, raised)
    leap = merge(raised, {"@hips": (0, 0, 0.05)}, legs(-60, 90, -20, 80, 20, 20), scarf(-20))
    slam = merge(READY, {"@hips": (0, 0, -0.3), "Spine01": (30, 0, 0), "Spine02": (20, 0, 0), "Head": (-20, 0, 0)},
                 legs(-90, 95, 20, 110, 0, -30, 8),
                 {"RightArm": (-60, 0, 0), "RightForeArm": (-5, 0, 0), "RightHand": (-80, 0, 0),
                  "LeftArm": (-55, -10, 0), "LeftForeArm": (-15, 0, 0)}, scarf(80))
    rise = merge(slam, {"@hips": (0, 0, -0.1), "Spine01": (-15, 0, 0), "RightArm": (25, 0, 0)}, scarf(20))
    strike_clip = rig.Clip("SuperStrike").key(0, raised).key(0.15, leap).key(0.35, slam).key(0.9, rise)
    return [raise_clip, strike_clip]


def clip_dash():
    low = merge(STANCE, {"@hips": (0, 0, -0.16), "Spine01": (30, 0, 0), "Spine02": (15, 0, 0), "Head": (-30, 0, 0)},
                legs(-70, 60, 40, 60, 0, 10),
                {"RightArm": (50, 20, 0), "RightForeArm": (-20, 0, 0), "RightHand": (40, 0, 0),
                 "LeftArm": (45, -20, 0), "LeftForeArm": (-20, 0, 0)}, scarf(85))
    out = merge(low, {"@hips": (0, 0, -0.08), "Spine01": (-10, 0, 0)}, legs(-30, 40, 10, 20, 0, 0), scarf(50))
    return rig.Clip("Dash").key(0, READY).key(0.1, low).key(0.3, low).key(0.45, out)


def clip_hit():
    recoil = merge(READY, {"@hips": (0, 0.05, -0.06), "Spine01": (-18, 0, 8), "Spine02": (-14, 0, 6),
                           "neck": (-10, 0, 0), "Head": (-15, 0, 10)}, legs(-30, 45, 25, 30, 0, -10),
                   {"RightArm": (10, 45, 0), "RightForeArm": (-30, 0, 0), "LeftArm": (-20, -60, 0)}, scarf(60, 10))
    return rig.Clip("Hit").key(0, READY).key(0.08, recoil).key(0.35, READY)


def clip_death():
    knees = merge(READY, {"@hips": (0, 0, -0.42), "Hips": (10, 0, 0), "Spine01": (25, 0, 0), "Spine02": (15, 0, 0),
                          "Head": (20, 0, 0)}, legs(-80, 150, -80, 150, 30, 30),
                  {"RightArm": (10, 15, 0), "RightForeArm": (-20, 0, 0), "LeftArm": (5, -15, 0)}, scarf(20))
    # Falls forward onto his front, face turned aside, the sword still in hand.
    down = merge({"@hips": (0, -0.35, -0.8), "Hips": (88, 0, 0), "Spine01": (5, 0, 0), "Spine02": (2, 0, 0),
                  "neck": (-20, 0, 0), "Head": (-10, 0, 60)},
                 legs(0, 5, -5, 30, 40, 50),
                 {"RightArm": (-190, 30, 0), "RightForeArm": (0, 0, 0), "RightHand": (0, 0, 0),
                  "LeftArm": (5, -25, 0), "LeftForeArm": (-10, 0, 0)}, scarf(90, 10))
    topple = merge({"@hips": (0, -0.15, -0.52), "Hips": (45, 0, 0), "Spine01": (10, 0, 0), "Spine02": (5, 0, 0),
                    "neck": (-10, 0, 0), "Head": (-5, 0, 30)},
                   legs(-40, 95, -45, 100, 20, 20),
                   {"RightArm": (-100, 30, 0), "RightForeArm": (-10, 0, 0), "LeftArm": (-40, -30, 0),
                    "LeftForeArm": (-20, 0, 0)}, scarf(60, 10))
    return (rig.Clip("Death").key(0, READY).key(0.35, knees).key(0.6, knees).key(0.85, topple).key(1.1, down)
            .key(1.5, down))


def clips():
    return ([clip_idle(), clip_run(), clip_jump()] + clip_attacks() + [clip_parry(), clip_guard(),
            clip_wallslide()] + clip_super() + [clip_dash(), clip_hit(), clip_death()])


def sprite_clips():
    """Clips only the side-view sheet shows (tools/sprites): moves whose 3D figure is posed from the
    clips above, drawn in the picture plane so that they read from the side. Not exported with the
    figure."""
    crouch = clip_jump().keys[0][1]
    land = rig.Clip("Land").key(0, crouch).key(0.2, READY)
    rise = clip_jump().keys[1][1]
    kick = rig.Clip("WallKick").key(0, merge(rise, {"Spine01": (16, 0, 0), "LeftArm": (-40, 0, 0)}))
    kick.key(0.2, rise).key(0.4, clip_jump().keys[2][1])
    # The side view's swings, keyed on their frames. With the hand turned 90 degrees back the blade runs
    # on along the forearm, so a swing is an arm angle in the picture's plane (0 down, 90
    # forward, 180 up; the shoulder's tilt shows the blade some 30 degrees further on).
    def blade(angle, fore=-10, hand=90, reach=10):
        return {"RightArm": (-angle - fore, reach, 0), "RightForeArm": (fore, 0, 0), "RightHand": (hand, 0, 0)}

    lunge = merge(READY, {"@hips": (0, 0, -0.05), "Spine01": (12, 0, 0), "Spine02": (6, 0, 0)},
                  legs(-45, 40, 25, 25, 0, -25, 6))
    cut = rig.Clip("SideCut")
    for t, pose in enumerate([merge(READY, blade(200, -60), scarf(10)), merge(READY, blade(230, -80), scarf(15)),
                              merge(lunge, blade(120), scarf(30)), merge(lunge, blade(70, -5), scarf(35)),
                              merge(lunge, blade(35), scarf(30)), merge(lunge, blade(50, -30, 60), scarf(20)),
                              merge(READY, blade(70, -40, 40), scarf(12))]):
        cut.key(t * 0.1, pose)
    # The return stroke: from low behind, up through the front, to high over the head.
    rising = rig.Clip("SideRising")
    for t, pose in enumerate([merge(READY, blade(-60), scarf(10)), merge(READY, blade(-80, 0), scarf(15)),
                              merge(lunge, blade(10), scarf(30)), merge(lunge, blade(60, 0), scarf(35)),
                              merge(lunge, blade(125, -5), scarf(30)), merge(READY, blade(155, -20), scarf(20)),
                              merge(READY, blade(100, -40, 50), scarf(12))]):
        rising.key(t * 0.1, pose)
    # In the air, the blade raised and driven straight down under the feet.
    tuck = merge(READY, legs(-70, 100, -35, 90, 20, 20), {"LeftArm": (-40, -40, 0)})
    down = rig.Clip("AirDown")
    for t, pose in enumerate([merge(tuck, blade(150, -20), scarf(-20)), merge(tuck, blade(165, -10), scarf(-20)),
                              merge(tuck, blade(-15, 0), scarf(50)), merge(tuck, blade(-35, 0), scarf(60)),
                              merge(tuck, blade(-35, 0), scarf(60)), merge(tuck, blade(0, -10), scarf(50)),
                              merge(tuck, blade(60, -30, 60), scarf(40))]):
        down.key(t * 0.1, pose)
    # Asleep on the ground: the fall's last pose, breathing.
    lying = clip_death().keys[-1][1]
    sleep = rig.Clip("Sleep", loop=True).key(0, lying).key(0.7, merge(lying, {"Spine02": (-3, 0, 0)})).key(1.4, lying)
    return [land, kick, cut, rising, down, sleep]


def build():
    rig.reset_scene()
    PALETTE.build()
    armature = rig.make_armature(NAME + "_Rig", BONES)
    body = build_body(armature)
    for clip in clips():
        rig.add_clip(armature, clip)
    return armature, body


def main():
    armature, body = build()
    rig.export(os.path.join(OUT, NAME + ".gltf"), [armature, body], True)
    rig.reset_scene()
    PALETTE.image = None
    PALETTE.build()
    sword = build_sword().to_object("SM_VordelSword")
    rig.export(os.path.join(OUT, "SM_VordelSword.gltf"), [sword], False)


if __name__ == "__main__":
    main()
