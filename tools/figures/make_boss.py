"""Vordel's figure: a 300 cm woman in a long purple and gold gown, rigged and animated, with the pieces
that ride on her: two axes, the ribbed canopy of her umbrella and the supper fork. Run by
tools/figures/make inside Blender; importable for the side-view sheets (build() makes the scene,
attack_clips() reads the attack table).

Modelled as the player is (metres, facing -Y, her right hand on -X, rigid parts on bones, the skirt
blending down its two bones). Each attack row of Content/Data/attack_timing.json gets its own clip on
the row's own clock: for every hit the sprite shows (its motion is not "None"), the hit's arm winds up
and strikes at the hit's second, an overhead chop or a sweep as the hit's motion says. A held row
(shell shield) strikes once, when its shield rises at the end of its windup.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402
from timing import (DEFAULT_ATTACK_SECONDS, DEFAULT_ATTACK_STRIKE, HOLDS, attack_rows, beat_key,  # noqa: E402
                    length_frames, row_strikes)

OUT = "Content/VordelDemo/Art/Characters/Vordel"
NAME = "SK_Vordel"

PALETTE = rig.Palette(
    "PAL_Vordel",
    [
        ("purple", (112, 52, 150), False),
        ("purple_dark", (64, 28, 96), False),
        ("purple_light", (162, 104, 200), False),
        ("gold", (232, 182, 64), True),
        ("gold_dark", (170, 118, 36), True),
        ("skin", (236, 218, 226), False),
        ("skin_shadow", (196, 170, 190), False),
        ("hair", (38, 24, 52), False),
        ("eye", (250, 214, 90), False),
        ("lips", (120, 30, 70), False),
        ("stocking", (40, 30, 50), False),
        ("steel", (200, 206, 220), True),
        ("wood", (92, 56, 40), False),
        ("white", (246, 238, 230), False),
    ],
)

BONES = [
    ("Hips", None, (0, 0, 1.70), (0, 0, 1.90)),
    ("Spine01", "Hips", (0, 0, 1.90), (0, 0, 2.08)),
    ("Spine02", "Spine01", (0, 0, 2.08), (0, 0, 2.38)),
    ("neck", "Spine02", (0, 0, 2.38), (0, 0, 2.56)),
    ("Head", "neck", (0, 0, 2.56), (0, 0, 2.95)),
    ("headfront", "Head", (0, -0.20, 2.56), (0, -0.28, 2.56)),
    ("RightShoulder", "Spine02", (-0.05, 0, 2.36), (-0.27, 0, 2.38)),
    ("RightArm", "RightShoulder", (-0.29, 0, 2.38), (-0.37, 0, 1.92)),
    ("RightForeArm", "RightArm", (-0.37, 0, 1.92), (-0.43, -0.02, 1.50)),
    ("RightHand", "RightForeArm", (-0.43, -0.02, 1.50), (-0.45, -0.03, 1.33)),
    ("LeftShoulder", "Spine02", (0.05, 0, 2.36), (0.27, 0, 2.38)),
    ("LeftArm", "LeftShoulder", (0.29, 0, 2.38), (0.37, 0, 1.92)),
    ("LeftForeArm", "LeftArm", (0.37, 0, 1.92), (0.43, -0.02, 1.50)),
    ("LeftHand", "LeftForeArm", (0.43, -0.02, 1.50), (0.45, -0.03, 1.33)),
    ("RightUpLeg", "Hips", (-0.14, 0, 1.64), (-0.15, 0, 0.92)),
    ("RightLeg", "RightUpLeg", (-0.15, 0, 0.92), (-0.15, 0.01, 0.14)),
    ("RightFoot", "RightLeg", (-0.15, 0.01, 0.14), (-0.15, -0.20, 0.04)),
    ("LeftUpLeg", "Hips", (0.14, 0, 1.64), (0.15, 0, 0.92)),
    ("LeftLeg", "LeftUpLeg", (0.15, 0, 0.92), (0.15, 0.01, 0.14)),
    ("LeftFoot", "LeftLeg", (0.15, 0.01, 0.14), (0.15, -0.20, 0.04)),
    ("Skirt01", "Hips", (0, 0, 1.72), (0, 0, 0.95)),
    ("Skirt02", "Skirt01", (0, 0, 0.95), (0, 0, 0.05)),
]


def pleats(n, depth, count):
    """A ring with soft folds: a circle whose radius swells count times around."""
    return [
        ((1 + depth * math.cos(count * 2 * math.pi * i / n)) * math.cos(2 * math.pi * i / n),
         (1 + depth * math.cos(count * 2 * math.pi * i / n)) * math.sin(2 * math.pi * i / n))
        for i in range(n)
    ]


def build_body(armature):
    m = rig.MeshBuilder(PALETTE)
    Y = (0, 1, 0)
    X, Z = (1, 0, 0), (0, 0, 1)
    # Head: pale, long-faced, with a tall bun and two locks framing the face; golden eyes.
    m.ball((0, -0.01, 2.76), (0.125, 0.14, 0.17), "skin", "Head", sides=14, rows=8)
    m.ball((0, 0.02, 2.81), (0.138, 0.14, 0.15), "hair", "Head", sides=14, rows=8, squash_bottom=0.45)
    m.ball((0, 0.05, 2.99), (0.10, 0.10, 0.09), "hair", "Head", sides=12, rows=6)
    m.tube([((0, 0.05, 3.05), 0.02), ((0, 0.05, 3.10), 0.035), ((0, 0.05, 3.13), 0.005)], "gold", "Head",
           sides=8)
    for s in (-1, 1):
        m.tube([((s * 0.12, -0.05, 2.82), 0.035, 0.025), ((s * 0.135, -0.06, 2.66), 0.032, 0.022),
                ((s * 0.125, -0.05, 2.50), 0.012, 0.01)], "hair", "Head", hint=Y, sides=8)
        m.box((s * 0.05, -0.135, 2.77), (0.045, 0.02, 0.022), "eye", "Head", bevel=0.3, rotation=(0, s * 8, 0))
        m.box((s * 0.05, -0.14, 2.80), (0.06, 0.015, 0.012), "hair", "Head", rotation=(0, -s * 12, 0))
        m.ball((s * 0.128, 0.0, 2.73), (0.015, 0.02, 0.03), "gold", "Head", sides=6, rows=4)
    m.box((0, -0.142, 2.66), (0.05, 0.02, 0.018), "lips", "Head", bevel=0.4)
    m.box((0, -0.15, 2.715), (0.025, 0.025, 0.05), "skin_shadow", "Head", bevel=0.3)
    m.tube([((0, 0, 2.38), 0.06), ((0, 0, 2.60), 0.055)], "skin", "neck")
    # A tall gold collar standing open behind her head: the shape that names her from afar.
    collar = []
    for k, (z, r) in enumerate(((2.42, 0.14), (2.58, 0.22), (2.74, 0.30))):
        collar.append(((0, 0.02 + 0.05 * k, z), X, Y, r, r * 0.75))
    fan = [(math.cos(a), math.sin(a)) for a in [math.radians(d) for d in range(-20, 201, 20)]]
    m.loft(collar, "purple_dark", {"neck": 1.0}, fan, smooth=True, cap_start=False, cap_end=False,
           wrap=False)
    m.loft([(p, u, v, ru * 0.96, rv * 0.96) for (p, u, v, ru, rv) in collar], "gold", {"neck": 1.0},
           list(reversed(fan)), smooth=True, cap_start=False, cap_end=False, wrap=False)
    # Bodice: purple with a gold stomacher down the front, narrow waist, puffed sleeves at the shoulder.
    stripe = lambda k, i: "gold" if i in (11, 12, 13) else "purple"  # noqa: E731
    m.tube([((0, 0, 2.02), 0.17, 0.13), ((0, 0.0, 2.16), 0.22, 0.15), ((0, 0.0, 2.30), 0.25, 0.15),
            ((0, 0.0, 2.40), 0.18, 0.11)], stripe, "Spine02", hint=Y, sides=16)
    m.tube([((0, 0, 1.86), 0.19, 0.14), ((0, 0, 1.96), 0.16, 0.12), ((0, 0, 2.06), 0.17, 0.13)], stripe,
           "Spine01", hint=Y, sides=16)
    m.tube([((0, 0, 1.86), 0.205, 0.15), ((0, 0, 1.92), 0.205, 0.15)], "gold", "Spine01", hint=Y, sides=16)
    # The gown's skirt: a long pleated bell to the floor with a gold hem, blending down two bones.
    hem = {"Skirt02": 1.0}
    skirt = [
        ((0, 0, 1.90), X, Y, 0.20, 0.16, {"Hips": 1.0}),
        ((0, 0.01, 1.62), X, Y, 0.31, 0.27, {"Hips": 1.0}),
        ((0, 0.02, 1.20), X, Y, 0.44, 0.40, {"Hips": 0.5, "Skirt01": 0.5}),
        ((0, 0.03, 0.80), X, Y, 0.56, 0.52, {"Skirt01": 1.0}),
        ((0, 0.04, 0.40), X, Y, 0.68, 0.64, {"Skirt01": 0.4, "Skirt02": 0.6}),
        ((0, 0.05, 0.14), X, Y, 0.76, 0.72, hem, "gold"),
        ((0, 0.05, 0.04), X, Y, 0.79, 0.75, hem, "gold_dark"),
        ((0, 0.05, 0.03), X, Y, 0.70, 0.66, hem),
    ]
    panels = lambda k, i: "purple_light" if i % 6 == 0 else "purple"  # noqa: E731
    m.loft([r[:6] + ((panels if len(r) < 7 else r[6]),) for r in skirt], "purple", {"Hips": 1.0},
           list(reversed(pleats(36, 0.045, 9))), smooth=True, cap_start=False, cap_end=True)
    # An over-skirt of gold, open at the front, to the knee.
    over = [((0, 0.0, 1.92), X, Y, 0.215, 0.17, {"Hips": 1.0}),
            ((0, 0.01, 1.62), X, Y, 0.36, 0.31, {"Hips": 1.0}),
            ((0, 0.02, 1.40), X, Y, 0.43, 0.39, {"Hips": 0.8, "Skirt01": 0.2})]
    back = [(math.cos(a), math.sin(a)) for a in [math.radians(d) for d in range(-55, 236, 15)]]
    m.loft(over, "gold_dark", {"Hips": 1.0}, list(reversed(back)), smooth=True, cap_start=False, cap_end=False,
           wrap=False)
    m.loft([(p, u, v, ru * 0.98, rv * 0.98, w) for (p, u, v, ru, rv, w) in over], "purple_dark", {"Hips": 1.0},
           back, smooth=True, cap_start=False, cap_end=False, wrap=False)
    for side, prefix in ((-1, "Right"), (1, "Left")):
        s = side
        m.ball((s * 0.27, 0.0, 2.37), (0.12, 0.11, 0.10), "purple_light", prefix + "Shoulder", sides=12, rows=6)
        m.ball((s * 0.27, 0.0, 2.43), (0.10, 0.09, 0.04), "gold", prefix + "Shoulder", sides=12, rows=5)
        m.tube([((s * 0.30, 0, 2.36), 0.075), ((s * 0.34, 0, 2.12), 0.062), ((s * 0.37, 0, 1.95), 0.055)],
               "purple", prefix + "Arm", sides=10)
        m.ball((s * 0.37, 0, 1.92), (0.055, 0.055, 0.055), "purple", prefix + "ForeArm", sides=10, rows=5)
        m.tube([((s * 0.37, 0, 1.92), 0.055), ((s * 0.40, -0.01, 1.70), 0.055), ((s * 0.425, -0.018, 1.58),
               0.075)], "purple", prefix + "ForeArm", sides=10)
        m.tube([((s * 0.425, -0.018, 1.60), 0.085), ((s * 0.43, -0.02, 1.53), 0.07)], "gold", prefix + "ForeArm",
               sides=10)
        m.ball((s * 0.445, -0.035, 1.42), (0.05, 0.065, 0.08), "skin", prefix + "Hand", sides=10, rows=6)
        m.ball((s * 0.415, -0.095, 1.45), (0.02, 0.02, 0.045), "skin", prefix + "Hand", sides=8, rows=4,
               rotation=(20, 0, 0))
        # Legs under the gown, seen only as she steps or falls.
        m.tube([((s * 0.14, 0, 1.62), 0.10), ((s * 0.15, 0, 0.92), 0.075)], "stocking", prefix + "UpLeg")
        m.tube([((s * 0.15, 0, 0.92), 0.07), ((s * 0.15, 0.01, 0.16), 0.05)], "stocking", prefix + "Leg")
        m.tube([((s * 0.15, 0.05, 0.06), 0.05, 0.05), ((s * 0.15, -0.10, 0.05), 0.06, 0.045),
                ((s * 0.15, -0.24, 0.03), 0.035, 0.02)], "purple_dark", prefix + "Foot", hint=Z, sides=10)
        m.box((s * 0.15, -0.07, 0.012), (0.11, 0.33, 0.024), "gold_dark", prefix + "Foot", bevel=0.3)
    return m.to_object(NAME, armature)


# Props ----------------------------------------------------------------------------------------


def build_axe():
    """A long-hafted axe: the haft along +Z, her grip at the origin, the bearded head at the top with
    its edge toward +Y (turned by the slot to face her strikes)."""
    m = rig.MeshBuilder(PALETTE)
    m.tube([((0, 0, -0.16), 0.03), ((0, 0, 0.95), 0.026)], "wood", "x", sides=8)
    m.ball((0, 0, -0.18), (0.045, 0.045, 0.04), "gold", "x", sides=8, rows=5)
    for z in (-0.06, 0.06, 0.5):
        m.tube([((0, 0, z - 0.02), 0.036), ((0, 0, z + 0.02), 0.036)], "gold", "x", sides=8)
    # A flat crescent blade with a beard: the outline drawn in the Y-Z plane about its middle, thick
    # along X, its back on the haft.
    blade = [(-0.17, -0.06), (-0.05, -0.07), (0.09, -0.20), (0.17, -0.09), (0.21, 0.04), (0.18, 0.17),
             (0.09, 0.25), (-0.03, 0.11), (-0.17, 0.08)]
    centre = (0.17, 0.80)
    rings = [((x, centre[0], centre[1]), (0, 1, 0), (0, 0, 1), 1.0, 1.0) for x in (-0.018, 0.018)]
    m.loft(rings, "steel", {"x": 1}, blade, smooth=False)
    edge = [(0.09, -0.20), (0.17, -0.09), (0.21, 0.04), (0.18, 0.17), (0.09, 0.25)]
    m.tube([((0, centre[0] + y * 1.02, centre[1] + z * 1.02), 0.014) for (y, z) in edge], "white", "x", sides=6)
    m.box((0, -0.07, 0.86), (0.035, 0.14, 0.06), "gold_dark", "x", bevel=0.3)
    m.tube([((0, 0, 0.95), 0.03), ((0, 0, 1.05), 0.005)], "gold", "x", sides=8)
    return m


def build_canopy():
    """The umbrella's canopy, 460 cm across, its rim at Z 0 and its crown 90 cm up; eight ribs with gold
    tips, panels of purple and gold. The pole is added by the game."""
    m = rig.MeshBuilder(PALETTE)
    ribs = 8
    n = ribs * 4
    profile = [(0.0, 0.90), (0.35, 0.86), (0.95, 0.72), (1.55, 0.50), (2.0, 0.26), (2.30, 0.0)]
    rings = []
    for r, z in profile[1:]:
        rings.append(((0, 0, z), (1, 0, 0), (0, 1, 0), r, r))
    # Each panel sags between its ribs: the ring's radius dips halfway between two ribs.
    poly = []
    for i in range(n):
        a = 2 * math.pi * i / n
        sag = 1 - 0.07 * math.sin(math.pi * (i % 4) / 4) ** 2
        poly.append((sag * math.cos(a), sag * math.sin(a)))
    panel = lambda k, i: ("gold" if k == 0 else ("purple" if (i // 4) % 2 == 0 else "purple_light"))  # noqa: E731
    m.loft(list(reversed(rings)), panel, {"x": 1}, poly, smooth=True, cap_start=False, cap_end=False)
    m.loft([(p, u, v, ru * 0.985, rv * 0.985) for (p, u, v, ru, rv) in rings], "purple_dark",
           {"x": 1}, poly, smooth=True, cap_start=False, cap_end=False)
    m.ball((0, 0, 0.88), (0.36, 0.36, 0.05), "purple", "x", sides=16, rows=4)
    for i in range(ribs):
        a = 2 * math.pi * i / ribs
        c, s = math.cos(a), math.sin(a)
        pts = [((c * r * 1.005, s * r * 1.005, z + 0.02), 0.03) for r, z in profile[1:]]
        pts.append(((c * 2.42, s * 2.42, -0.10), 0.02))
        m.tube(pts, "gold_dark", "x", sides=6)
        m.ball((c * 2.44, s * 2.44, -0.13), (0.05, 0.05, 0.05), "gold", "x", sides=8, rows=4)
    m.tube([((0, 0, 0.80), 0.09), ((0, 0, 0.98), 0.06), ((0, 0, 1.05), 0.0)], "gold", "x", sides=10)
    m.ball((0, 0, 1.06), (0.08, 0.08, 0.08), "gold", "x", sides=10, rows=6)
    return m


def build_fork():
    """The supper fork: a long gold handle along +Z, the grip at the origin, four tines at the top."""
    m = rig.MeshBuilder(PALETTE)
    m.tube([((0, 0, -0.25), 0.035, 0.02), ((0, 0, 0.50), 0.04, 0.016), ((0, 0, 0.80), 0.025, 0.012)], "gold",
           "x", hint=(0, 1, 0), sides=10)
    m.ball((0, 0, -0.27), (0.05, 0.025, 0.05), "gold_dark", "x", sides=8, rows=5)
    m.box((0, 0, 0.86), (0.20, 0.03, 0.12), "gold", "x", bevel=0.3)
    for i in range(4):
        x = -0.075 + 0.05 * i
        m.tube([((x, 0, 0.90), 0.014, 0.012), ((x, 0, 1.20), 0.012, 0.01), ((x, 0, 1.30), 0.002, 0.002)], "gold",
               "x", hint=(0, 1, 0), sides=6)
    return m


# Poses ----------------------------------------------------------------------------------------


def over(*poses):
    """Later poses replace the bones they name."""
    out = {}
    for p in poses:
        out.update(p)
    return out


def mirror(p):
    """A pose of her right side as the same pose of her left."""
    out = {}
    for k, (x, y, z) in ((k, v) for k, v in p.items() if not k.startswith("@")):
        name = k.replace("Right", "@").replace("Left", "Right").replace("@", "Left")
        out[name] = (x, -y, -z)
    if "@hips" in p:
        h = p["@hips"]
        out["@hips"] = (-h[0], h[1], h[2])
    return out


def arm(side, upper, fore, hand):
    p = {"RightArm": upper, "RightForeArm": fore, "RightHand": hand}
    return p if side == "Right" else mirror(p)


BODY = {"@hips": (0, 0, 0), "Hips": (0, 0, 0), "Spine01": (-3, 0, 0), "Spine02": (-3, 0, 0), "neck": (5, 0, 0),
        "Head": (6, 4, 0), "Skirt01": (0, 0, 0), "Skirt02": (0, 0, 0)}
LEGS = {"RightUpLeg": (-4, 3, 0), "LeftUpLeg": (3, -3, 0), "RightLeg": (6, 0, 0), "LeftLeg": (4, 0, 0)}
ARMS_DOWN = over(arm("Right", (-12, 16, 0), (-28, 0, 0), (55, 0, 0)),
                 arm("Left", (-12, 16, 0), (-28, 0, 0), (55, 0, 0)))
READY = over(BODY, LEGS, ARMS_DOWN)


def twist(amount):
    """Her torso turned toward her left by amount (negative: her right)."""
    return {"Hips": (0, 0, amount * 0.4), "Spine01": (-3, 0, amount * 0.3), "Spine02": (-3, 0, amount * 0.5),
            "Head": (6, 4, -amount * 0.5), "Skirt01": (0, 0, -amount * 0.2)}


def overhead(side, phase):
    """Both hands when side is "Both"."""
    sides = ("Right", "Left") if side == "Both" else (side,)
    other = "Left" if side == "Right" else "Right"
    if phase == "windup":
        p = over(READY, {"@hips": (0, 0.03, 0.04), "Spine01": (-10, 0, 0), "Spine02": (-12, 0, 0),
                         "Head": (-6, 0, 0), "Skirt01": (4, 0, 0)})
        for s in sides:
            p.update(arm(s, (-172, 12, 0), (-75, 0, 0), (-10, 0, 0)))
        if side != "Both":
            p.update(arm(other, (-35, 40, 0), (-30, 0, 0), (50, 0, 0)))
        return p
    if phase == "contact":
        p = over(READY, {"@hips": (0, -0.06, -0.10), "Spine01": (20, 0, 0), "Spine02": (22, 0, 0),
                         "Head": (-18, 0, 0), "Skirt01": (-8, 0, 0)},
                 {"RightUpLeg": (-14, 3, 0), "RightLeg": (16, 0, 0), "LeftUpLeg": (6, -3, 0), "LeftLeg": (10, 0, 0)})
        for s in sides:
            p.update(arm(s, (-62, 6, 8), (-8, 0, 0), (-35, 0, 0)))
        if side != "Both":
            p.update(arm(other, (5, 45, 0), (-20, 0, 0), (40, 0, 0)))
        return p
    p = overhead(side, "contact")
    p.update({"Spine01": (24, 0, 0), "Spine02": (24, 0, 0), "@hips": (0, -0.06, -0.12)})
    for s in sides:
        p.update(arm(s, (-32, 8, 8), (-15, 0, 0), (-45, 0, 0)))
    return p


def sweep(side, phase):
    """A level sweep of one axe across her front, from her own side to the other."""
    sign = 1 if side == "Right" else -1
    if side == "Both":
        p = sweep("Right", phase)
        p.update(arm("Left", (-150, 30, 0), (-40, 0, 0), (20, 0, 0)))
        return p
    other = "Left" if side == "Right" else "Right"
    if phase == "windup":
        p = over(READY, twist(-35 * sign), {"@hips": (0, 0.02, -0.03)},
                 arm(side, (-80, 20, -60), (-35, 0, 0), (75, 0, 0)),
                 arm(other, (-40, 30, 30), (-40, 0, 0), (50, 0, 0)))
        return p
    if phase == "contact":
        return over(READY, twist(30 * sign), {"@hips": (0, -0.04, -0.07), "Spine01": (10, 0, 9 * sign),
                                              "Spine02": (8, 0, 15 * sign)},
                    arm(side, (-88, 0, 45), (-8, 0, 0), (80, 0, 0)),
                    arm(other, (-15, 45, 0), (-25, 0, 0), (50, 0, 0)))
    return over(READY, twist(50 * sign), {"@hips": (0, -0.04, -0.06), "Spine01": (8, 0, 15 * sign),
                                          "Spine02": (6, 0, 24 * sign)},
                arm(side, (-70, -10, 100), (-30, 0, 0), (70, 0, 0)),
                arm(other, (-10, 50, 0), (-20, 0, 0), (50, 0, 0)))


def strike_pose(motion, weapon, phase):
    side = {"axeright": "Right", "axeleft": "Left"}.get(weapon.lower(), "Both")
    return overhead(side, phase) if motion == "Overhead" else sweep(side, phase)


SHIELD = over(READY, {"@hips": (0, 0.02, -0.12), "Spine01": (18, 0, 0), "Spine02": (14, 0, 0), "Head": (-10, 0, 0),
                      "Skirt01": (0, 0, 0)},
              arm("Right", (-100, 10, 50), (-70, 0, 0), (30, 0, 0)),
              arm("Left", (-100, 10, 50), (-70, 0, 0), (30, 0, 0)))


SUMMON = over(READY, {"@hips": (0, 0.03, 0.03), "Spine01": (-12, 0, 0), "Spine02": (-14, 0, 0), "neck": (-10, 0, 0),
                      "Head": (-18, 0, 0), "Skirt01": (3, 0, 0)},
              arm("Right", (-60, 85, 0), (-15, 0, 0), (30, 0, 0)), arm("Left", (-60, 85, 0), (-15, 0, 0), (30, 0, 0)))
FALLING = over(READY, {"@hips": (0, 0.06, -0.2), "Spine01": (-10, 0, 8), "Spine02": (-8, 0, 8), "Head": (-15, 10, 10)},
               arm("Right", (-30, 60, 0), (-30, 0, 0), (20, 0, 0)), arm("Left", (-10, 40, 0), (-20, 0, 0), (30, 0, 0)))


def beat_clip(name, row, length):
    """Rows without blows: the legs beat summons with her arms spread, the false ending collapses."""
    clip = rig.Clip(name).key(0, READY)
    windup = row.get("WindupSeconds", 0.5)
    if row.get("Kind", "").lower() == "ending":
        kneel, slump = clip_defeat().keys[1][1], clip_defeat().keys[-1][1]
        clip.key(0.25, FALLING).key(0.9, kneel).key(1.6, slump).key(length, slump)
        return clip, beat_key(row)
    clip.key(windup * 0.2, over(SUMMON, {"Spine01": (6, 0, 0), "Head": (10, 0, 0)}))
    clip.key(beat_key(row), SUMMON).key(windup * 0.8, over(SUMMON, {"Spine02": (-18, 0, 0)})).key(length, READY)
    return clip, beat_key(row)


def attack_clip(name, strikes, length):
    length = length_frames(max(length, (strikes[-1][0] + 0.3) if strikes else 0.5))
    clip = rig.Clip(name).key(0, READY)
    last = 0.0
    for k, (t, motion, weapon) in enumerate(strikes):
        nxt = strikes[k + 1][0] if k + 1 < len(strikes) else length
        if motion == "Shield":
            clip.key(max(t * 0.35, 0.05), over(SHIELD, {"@hips": (0, 0.02, -0.05)}))
            clip.key(t, SHIELD).key(min(t + 0.4, (t + length) / 2), SHIELD)
            last = t
            continue
        if nxt - t < 0.02 and k + 1 < len(strikes):
            continue  # two hits at one moment are one blow
        gap = t - last
        lead = min(0.14, gap * 0.3)
        if gap > 0.2:
            rise = last + min(0.45, gap * 0.55)
            clip.key(rise, strike_pose(motion, weapon, "windup"))
        pose = strike_pose(motion, weapon, "windup")
        cocked = dict(pose)
        for bone in ("Spine01", "Spine02"):
            cocked[bone] = tuple(a * 1.15 for a in pose[bone])
        clip.key(max(t - lead, last + 0.02), cocked)
        clip.key(t, strike_pose(motion, weapon, "contact"))
        follow = min(t + 0.22, t + (nxt - t) * 0.4)
        clip.key(follow, strike_pose(motion, weapon, "follow"))
        last = follow
    if length - last > 0.05:
        clip.key(length, READY)
    return clip, length


def clip_idle():
    sway = over(READY, {"Spine01": (-4, 2, 3), "Spine02": (-4, 2, 3), "Head": (8, 8, -4), "Skirt01": (0, -2, 0)},
                arm("Right", (-14, 18, 0), (-30, 0, 0), (58, 0, 0)), arm("Left", (-10, 14, 0), (-24, 0, 0), (52, 0, 0)))
    return rig.Clip("Idle", loop=True).key(0, READY).key(1.6, sway).key(3.2, READY)


def clip_stagger():
    reel = over(READY, {"@hips": (0, 0.12, -0.05), "Spine01": (-18, 0, 8), "Spine02": (-16, 0, 8), "neck": (-10, 0, 0),
                        "Head": (-20, 10, 15), "Skirt01": (10, 0, 0)},
                arm("Right", (-60, 70, 0), (-30, 0, 0), (20, 0, 0)), arm("Left", (-30, 80, 0), (-40, 0, 0), (20, 0, 0)))
    daze = over(READY, {"@hips": (0, 0.08, -0.14), "Spine01": (25, 0, -6), "Spine02": (18, 0, -6), "neck": (10, 0, 0),
                        "Head": (15, -12, 0)},
                {"RightUpLeg": (-25, 5, 0), "RightLeg": (40, 0, 0), "LeftUpLeg": (-10, -5, 0), "LeftLeg": (30, 0, 0)},
                arm("Right", (5, 20, 0), (-15, 0, 0), (60, 0, 0)), arm("Left", (10, 25, 0), (-10, 0, 0), (60, 0, 0)))
    sway = over(daze, {"Spine02": (22, 4, 4), "Head": (20, 6, 8)})
    return rig.Clip("Stagger").key(0, READY).key(0.18, reel).key(0.7, daze).key(1.3, sway).key(2.0, daze)


def clip_defeat():
    # She sinks to her knees inside the gown, which pools on the deck around her.
    kneel = over(READY, {"@hips": (0, 0.0, -0.5), "Spine01": (22, 0, 0),
                         "Spine02": (12, 0, 0), "Head": (25, 0, 0), "Skirt01": (-4, 0, 0)},
                 {"RightUpLeg": (-35, 5, 0), "RightLeg": (90, 0, 0), "LeftUpLeg": (-30, -5, 0), "LeftLeg": (90, 0, 0),
                  "RightFoot": (30, 0, 0), "LeftFoot": (30, 0, 0)},
                 arm("Right", (-5, 25, 0), (-10, 0, 0), (60, 0, 0)), arm("Left", (-5, 25, 0), (-10, 0, 0), (60, 0, 0)))
    slump = over(kneel, {"@hips": (0, -0.05, -0.56), "Spine01": (38, 0, 4), "Spine02": (30, 0, 4), "neck": (20, 0, 0),
                         "Head": (30, 10, 0)},
                 arm("Right", (-35, 12, 0), (-5, 0, 0), (70, 0, 0)), arm("Left", (-30, 12, 0), (-5, 0, 0), (70, 0, 0)))
    return rig.Clip("Defeat").key(0, READY).key(0.6, kneel).key(1.0, kneel).key(1.6, slump).key(2.2, slump)


def sprite_clips():
    """Clips only the side-view sheets show (tools/sprites): her moves between attacks, and the generic
    blows that stand for a row's chop or sweep. Not exported with the 3D figure, whose visual poses
    these moves from the clips above."""
    stride = lambda lead, bob: over(READY, {"@hips": (0, 0, bob), "Spine01": (2, 0, 0), "Skirt01": (-6 * lead, 0, 0),
                                              "Skirt02": (4 * lead, 0, 0)},
                                    {"RightUpLeg": (-22 * lead, 3, 0), "LeftUpLeg": (22 * lead, -3, 0),
                                     "RightLeg": (6 + max(lead, 0) * 4, 0, 0), "LeftLeg": (6 + max(-lead, 0) * 30, 0, 0)},
                                    arm("Right", (-12 + 18 * lead, 16, 0), (-30, 0, 0), (55, 0, 0)),
                                    arm("Left", (-12 - 18 * lead, 16, 0), (-30, 0, 0), (55, 0, 0)))
    walk = rig.Clip("Walk", loop=True).key(0, stride(1, 0)).key(0.25, stride(0, 0.03)).key(0.5, stride(-1, 0))
    walk.key(0.75, stride(0, 0.03)).key(1.0, stride(1, 0))
    crouch = over(READY, {"@hips": (0, 0.02, -0.16), "Spine01": (14, 0, 0), "Spine02": (8, 0, 0), "Head": (-8, 0, 0)},
                  arm("Right", (-30, 30, 0), (-30, 0, 0), (50, 0, 0)), arm("Left", (-30, 30, 0), (-30, 0, 0), (50, 0, 0)))
    rise = over(READY, {"@hips": (0, 0, 0.02), "Spine01": (-6, 0, 0), "Spine02": (-6, 0, 0), "Skirt01": (8, 0, 0),
                        "Skirt02": (10, 0, 0)},
                {"RightUpLeg": (-35, 3, 0), "RightLeg": (60, 0, 0), "LeftUpLeg": (-15, -3, 0), "LeftLeg": (40, 0, 0)},
                arm("Right", (-120, 40, 0), (-20, 0, 0), (30, 0, 0)), arm("Left", (-110, 40, 0), (-20, 0, 0), (30, 0, 0)))
    drop = over(READY, {"Spine01": (6, 0, 0), "Skirt01": (-10, 0, 0), "Skirt02": (-14, 0, 0)},
                {"RightUpLeg": (-8, 3, 0), "RightLeg": (10, 0, 0), "LeftUpLeg": (6, -3, 0), "LeftLeg": (14, 0, 0)},
                arm("Right", (-70, 60, 0), (-10, 0, 0), (30, 0, 0)), arm("Left", (-60, 60, 0), (-10, 0, 0), (30, 0, 0)))
    hop = rig.Clip("HopAir").key(0, crouch).key(0.2, rise).key(0.4, rise).key(0.6, drop).key(0.8, drop)
    land = rig.Clip("HopLand").key(0, crouch).key(0.3, READY)
    leap = rig.Clip("Leap").key(0, over(READY, {"@hips": (0, 0.01, -0.07), "Spine01": (7, 0, 0)})).key(0.3, crouch)
    ready = over(crouch, {"Spine01": (-6, 0, 0), "Spine02": (-8, 0, 0), "Head": (4, 0, 0)},
                 arm("Right", (-10, 50, 0), (-40, 0, 0), (40, 0, 0)), arm("Left", (-10, 50, 0), (-40, 0, 0), (40, 0, 0)))
    dash_ready = rig.Clip("DashReady").key(0, READY).key(0.12, ready)
    lunge = over(READY, {"@hips": (0, -0.10, -0.06), "Spine01": (24, 0, 0), "Spine02": (18, 0, 0), "Head": (-20, 0, 0),
                         "Skirt01": (28, 0, 0), "Skirt02": (22, 0, 0)},
                 {"RightUpLeg": (10, 3, 0), "LeftUpLeg": (24, -3, 0), "RightLeg": (20, 0, 0), "LeftLeg": (30, 0, 0)},
                 arm("Right", (40, 30, 0), (-20, 0, 0), (40, 0, 0)), arm("Left", (50, 30, 0), (-20, 0, 0), (40, 0, 0)))
    dash = rig.Clip("Dash").key(0, lunge).key(0.2, over(lunge, {"Skirt01": (34, 0, 0), "Skirt02": (30, 0, 0)}))
    spread = over(READY, {"Spine01": (-8, 0, 0), "Spine02": (-8, 0, 0), "Head": (-10, 0, 0), "Skirt01": (0, 0, 0),
                          "Skirt02": (0, 0, 0)},
                  {"RightUpLeg": (-6, 6, 0), "LeftUpLeg": (6, -6, 0), "RightLeg": (20, 0, 0), "LeftLeg": (10, 0, 0)},
                  arm("Right", (-80, 80, 0), (-10, 0, 0), (20, 0, 0)), arm("Left", (-80, 80, 0), (-10, 0, 0), (20, 0, 0)))
    float_up = rig.Clip("FloatUp").key(0, READY).key(0.3, over(spread, arm("Right", (-40, 60, 0), (-20, 0, 0), (30, 0, 0)),
                                                                arm("Left", (-40, 60, 0), (-20, 0, 0), (30, 0, 0))))
    float_up.key(0.6, spread)
    bob = over(spread, {"@hips": (0, 0, 0.03)}, arm("Right", (-90, 85, 0), (-15, 0, 0), (10, 0, 0)),
               arm("Left", (-90, 85, 0), (-15, 0, 0), (10, 0, 0)))
    floating = rig.Clip("Float", loop=True).key(0, spread).key(0.8, bob).key(1.6, spread)
    kneel, slump = clip_defeat().keys[1][1], clip_defeat().keys[-1][1]
    fall = rig.Clip("Fall").key(0, READY).key(0.4, FALLING).key(1.0, kneel).key(1.6, slump)
    defeated = rig.Clip("Defeated", loop=True).key(0, slump).key(1.0, over(slump, {"Spine02": (34, 0, 4)})).key(2.0, slump)
    sweep_a1 = rig.Clip("SweepA1").key(0, READY).key(0.2, sweep("Right", "windup"))
    cocked = over(sweep("Right", "windup"), twist(-45))
    sweep_a1.key(0.34, cocked).key(0.46, sweep("Right", "contact")).key(0.62, sweep("Right", "follow"))
    sweep_recover = rig.Clip("SweepRecover").key(0, sweep("Right", "follow")).key(0.4, READY)
    chop = rig.Clip("OverheadA1").key(0, READY).key(0.2, overhead("Right", "windup"))
    chop.key(0.34, overhead("Right", "windup")).key(0.46, overhead("Right", "contact")).key(0.62, overhead("Right", "follow"))
    chop_both = rig.Clip("OverheadBoth").key(0, READY).key(0.2, overhead("Both", "windup"))
    chop_both.key(0.34, overhead("Both", "windup")).key(0.46, overhead("Both", "contact"))
    chop_both.key(0.62, overhead("Both", "follow"))
    shield = rig.Clip("Shield").key(0, READY).key(0.2, over(SHIELD, {"@hips": (0, 0.02, -0.05)})).key(0.4, SHIELD)
    summon = rig.Clip("Summon").key(0, READY).key(0.2, over(SUMMON, {"Spine01": (6, 0, 0), "Head": (10, 0, 0)}))
    summon.key(0.4, SUMMON).key(0.6, over(SUMMON, {"Spine02": (-18, 0, 0)}))
    riding = over(READY, {"Skirt01": (0, 0, 0), "Skirt02": (0, 0, 0)},
                  {"RightUpLeg": (-30, 8, 0), "LeftUpLeg": (-24, -8, 0), "RightLeg": (50, 0, 0), "LeftLeg": (44, 0, 0)},
                  arm("Right", (-30, 22, 0), (-40, 0, 0), (50, 0, 0)), arm("Left", (-30, 22, 0), (-40, 0, 0), (50, 0, 0)))
    ride = rig.Clip("LegsRide", loop=True).key(0, riding).key(0.6, over(riding, {"@hips": (0, 0, 0.03),
                                                                                 "Skirt01": (4, 0, 0)})).key(1.2, riding)
    return [walk, hop, land, leap, dash_ready, dash, float_up, floating, fall, defeated, sweep_a1, sweep_recover,
            chop, chop_both, shield, summon, ride]


def attack_clips():
    """(clip, strike seconds, key second) for the default attack and every row of the attack table."""
    out = []
    clip, _ = attack_clip("Attack", [(DEFAULT_ATTACK_STRIKE, "Overhead", "AxeRight")], DEFAULT_ATTACK_SECONDS)
    out.append((clip, [DEFAULT_ATTACK_STRIKE], DEFAULT_ATTACK_STRIKE))
    for row in attack_rows():
        strikes, length = row_strikes(row)
        if strikes:
            clip, length = attack_clip(row["AttackID"], strikes, length)
            out.append((clip, [s[0] for s in strikes], strikes[0][0]))
        else:
            clip, key = beat_clip(row["AttackID"], row, length_frames(length))
            out.append((clip, [], key))
    return out


def grounded(clip):
    """When her hips sink, the hem of the gown is lifted back toward the deck (up to 25 cm; deeper, it
    pools there) so it does not sink through the floor. Poses are shared between keys: each key gets
    its own copy first."""
    clip.keys = [(t, dict(p)) for t, p in clip.keys]
    for _, pose in clip.keys:
        drop = -pose.get("@hips", (0, 0, 0))[2]
        if drop > 0 and "@Skirt02" not in pose:
            pose["@Skirt02"] = (0, 0, min(drop, 0.25))
        if 0 < drop <= 0.25:
            # A shallow crouch bends both knees so her feet stay on the deck under the gown.
            bend = math.degrees(math.acos(1 - drop / 1.5))
            for side in ("Right", "Left"):
                for bone, amount in (("UpLeg", -bend), ("Leg", 2 * bend), ("Foot", -bend)):
                    x, y, z = pose.get(side + bone, (0, 0, 0))
                    pose[side + bone] = (x + amount, y, z)
    return clip


def build():
    rig.reset_scene()
    PALETTE.image = None
    PALETTE.build()
    armature = rig.make_armature(NAME + "_Rig", BONES)
    body = build_body(armature)
    for clip in (clip_idle(), clip_stagger(), clip_defeat()):
        rig.add_clip(armature, grounded(clip))
    for clip, _, _ in attack_clips():
        rig.add_clip(armature, grounded(clip))
    return armature, body


def preview_props(armature, attach):
    """The pieces placed on the figure for preview sheets, as the game hangs them."""
    right = build_axe().to_object("AxeR")
    attach(right, armature, *HOLDS["Boss.AxeRight"])
    left = build_axe().to_object("AxeL")
    attach(left, armature, *HOLDS["Boss.AxeLeft"])
    canopy = build_canopy().to_object("Canopy")
    canopy.location = (0, 0.25, 3.35)
    return [right, left, canopy]


def main():
    armature, body = build()
    rig.export(os.path.join(OUT, NAME + ".gltf"), [armature, body], True)
    for file_name, maker in (("SM_VordelAxe", build_axe), ("SM_VordelCanopy", build_canopy),
                             ("SM_VordelFork", build_fork)):
        rig.reset_scene()
        PALETTE.image = None
        PALETTE.build()
        obj = maker().to_object(file_name)
        rig.export(os.path.join(OUT, file_name + ".gltf"), [obj], False)


if __name__ == "__main__":
    main()
