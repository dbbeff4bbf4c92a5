"""The mother, in two figures sharing one palette, and the fork she eats with:

- SK_VordelMother: at the void's dinner table, a woman in a long cream dress with a rose shawl, seated
  on a 46 cm seat, her hair up, her right hand holding a fork over her plate. The game seats her by
  her "Hips" joint; her clip "TapPlate" is a slow loop of her fork tapping the plate.
- SK_VordelDiningMother: the same seated woman at the giant table, dressed as the yellow lady the supper
  turns her into: a yellow dress with a white collar and puffed sleeves, a darker sash. Same bones and
  clip as the void's.
- SK_VordelMotherStanding: the same woman on her feet in a yellow dress with a white collar and apron,
  feet on the floor at the origin. Her clip "Stab" leans in over the table with the fork low, raises it
  high and brings it down onto the table, where it stays; "Stagger" throws her back from a parried
  stab. Her fork rides on "RightHand".
- SM_VordelMotherFork: a serving fork laid along the game's +X from the end of its handle, where the
  hand holds it, its four tines spread along Z, so that a fork aimed from the hand to a point reaches
  it at its tips.

Modelled in Blender's frame (metres, facing -Y, her right hand on -X). Run by tools/figures/make inside
Blender; tools/sprites/render_mother.py imports it for the side-view frames.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402

OUT = "Content/VordelDemo/Art/Characters/Mother"
NAME = "SK_VordelMother"
DINING = "SK_VordelDiningMother"
STANDING = "SK_VordelMotherStanding"
FORK = "SM_VordelMotherFork"

PALETTE = rig.Palette(
    "PAL_VordelMother",
    [
        ("dress", (226, 214, 186), False),
        ("dress_dark", (180, 166, 138), False),
        ("shawl", (170, 64, 78), False),
        ("skin", (238, 196, 166), False),
        ("skin_dark", (206, 156, 126), False),
        ("hair", (92, 52, 30), False),
        ("eye", (40, 28, 26), False),
        ("shoe", (60, 36, 30), False),
        ("silver", (212, 214, 222), True),
        ("yellow", (240, 196, 58), False),
        ("yellow_dark", (196, 142, 34), False),
        ("yellow_light", (252, 228, 120), False),
        ("white", (248, 242, 228), False),
        ("lips", (176, 70, 72), False),
        ("gold", (226, 170, 60), True),
        ("silver_dark", (150, 152, 166), True),
    ],
)

# The seated figure. name, parent, head, tail (metres)
BONES = [
    ("Hips", None, (0, 0, 0.58), (0, 0, 0.70)),
    ("Spine", "Hips", (0, 0, 0.70), (0, 0, 0.84)),
    ("Spine02", "Spine", (0, 0, 0.84), (0, 0, 0.98)),
    ("Neck", "Spine02", (0, 0, 0.98), (0, 0, 1.08)),
    ("Head", "Neck", (0, 0, 1.08), (0, 0, 1.30)),
    ("RightUpperArm", "Spine02", (-0.17, 0, 0.95), (-0.20, -0.10, 0.74)),
    ("RightForeArm", "RightUpperArm", (-0.20, -0.10, 0.74), (-0.12, -0.36, 0.80)),
    ("RightHand", "RightForeArm", (-0.12, -0.36, 0.80), (-0.11, -0.42, 0.80)),
    ("LeftUpperArm", "Spine02", (0.17, 0, 0.95), (0.20, -0.10, 0.74)),
    ("LeftForeArm", "LeftUpperArm", (0.20, -0.10, 0.74), (0.13, -0.34, 0.78)),
    ("RightThigh", "Hips", (-0.09, 0, 0.56), (-0.10, -0.42, 0.52)),
    ("RightShin", "RightThigh", (-0.10, -0.42, 0.52), (-0.10, -0.46, 0.06)),
    ("LeftThigh", "Hips", (0.09, 0, 0.56), (0.10, -0.42, 0.52)),
    ("LeftShin", "LeftThigh", (0.10, -0.42, 0.52), (0.10, -0.46, 0.06)),
]

# The standing figure, 170 cm to the top of her hair.
STANDING_BONES = [
    ("Hips", None, (0, 0, 0.95), (0, 0, 1.05)),
    ("Spine", "Hips", (0, 0, 1.05), (0, 0, 1.20)),
    ("Spine02", "Spine", (0, 0, 1.20), (0, 0, 1.40)),
    ("Neck", "Spine02", (0, 0, 1.40), (0, 0, 1.49)),
    ("Head", "Neck", (0, 0, 1.49), (0, 0, 1.70)),
    ("RightUpperArm", "Spine02", (-0.17, 0, 1.37), (-0.20, 0, 1.10)),
    ("RightForeArm", "RightUpperArm", (-0.20, 0, 1.10), (-0.22, -0.02, 0.86)),
    ("RightHand", "RightForeArm", (-0.22, -0.02, 0.86), (-0.225, -0.03, 0.78)),
    ("LeftUpperArm", "Spine02", (0.17, 0, 1.37), (0.20, 0, 1.10)),
    ("LeftForeArm", "LeftUpperArm", (0.20, 0, 1.10), (0.22, -0.02, 0.86)),
    ("LeftHand", "LeftForeArm", (0.22, -0.02, 0.86), (0.225, -0.03, 0.78)),
    ("RightThigh", "Hips", (-0.09, 0, 0.93), (-0.10, 0, 0.50)),
    ("RightShin", "RightThigh", (-0.10, 0, 0.50), (-0.10, 0, 0.07)),
    ("LeftThigh", "Hips", (0.09, 0, 0.93), (0.10, 0, 0.50)),
    ("LeftShin", "LeftThigh", (0.10, 0, 0.50), (0.10, 0, 0.07)),
]

# Her fork's length along +X (metres) and how far along it the tines begin.
FORK_LENGTH = 0.26
FORK_TINES = 0.19


# The seated figure's cloth: the void's cream dress and rose shawl, or the yellow lady's dress.
VOID_CLOTH = {"dress": "dress", "dress_dark": "dress_dark", "yellow": False}
DINING_CLOTH = {"dress": "yellow", "dress_dark": "yellow_dark", "yellow": True}


def build_body(armature, cloth=VOID_CLOTH, name=NAME):
    m = rig.MeshBuilder(PALETTE)
    dress, dress_dark = cloth["dress"], cloth["dress_dark"]
    Y = (0, 1, 0)
    # Head, hair gathered in a bun, eyes and a small mouth looking at her plate.
    m.ball((0, -0.01, 1.17), (0.085, 0.092, 0.105), "skin", "Head", sides=14, rows=8)
    m.ball((0, 0.012, 1.205), (0.094, 0.098, 0.09), "hair", "Head", sides=14, rows=8, squash_bottom=0.55)
    m.ball((0, 0.07, 1.25), (0.055, 0.05, 0.05), "hair", "Head", sides=10, rows=6)
    for side in (-1, 1):
        m.box((side * 0.033, -0.092, 1.18), (0.02, 0.016, 0.012), "eye", "Head", bevel=0.3)
    m.box((0, -0.098, 1.125), (0.03, 0.012, 0.008), "skin_dark", "Head", bevel=0.3)
    m.tube([((0, 0, 0.98), 0.04), ((0, 0, 1.08), 0.038)], "skin", "Neck")
    # Bodice, the rose shawl (or the yellow lady's collar) round her shoulders, the dress's waist.
    m.tube([((0, 0, 0.70), 0.13, 0.10, {"Spine": 1.0}), ((0, 0, 0.82), 0.135, 0.095, {"Spine": 1.0}),
            ((0, 0, 0.92), 0.16, 0.105, {"Spine02": 1.0}), ((0, 0, 0.99), 0.11, 0.075, {"Spine02": 1.0})],
           dress, "Spine", hint=Y, sides=14)
    if cloth["yellow"]:
        # The standing lady's white collar on her shoulders, open at the throat, and her puffed sleeves.
        m.tube([((0, 0, 0.935), 0.17, 0.113), ((0, 0, 0.975), 0.13, 0.085), ((0, 0, 0.995), 0.07, 0.055)], "white",
               "Spine02", hint=Y, sides=14)
        for side, prefix in ((-1, "Right"), (1, "Left")):
            m.ball((side * 0.172, 0, 0.94), (0.068, 0.068, 0.058), "yellow_light", prefix + "UpperArm", sides=12,
                   rows=6)
    else:
        m.tube([((0, 0, 0.86), 0.175, 0.12), ((0, 0, 0.95), 0.185, 0.12), ((0, 0, 1.0), 0.12, 0.085)], "shawl",
               "Spine02", hint=Y, sides=14)
    m.tube([((0, 0, 0.58), 0.16, 0.13), ((0, 0, 0.66), 0.15, 0.12), ((0, 0, 0.72), 0.135, 0.105)], dress_dark,
           "Hips", hint=Y, sides=14)
    for side, prefix in ((-1, "Right"), (1, "Left")):
        s = side
        # The lap and the long skirt falling from her knees, her shoes beneath.
        m.tube([((s * 0.09, 0.02, 0.54), 0.085), ((s * 0.10, -0.22, 0.535), 0.08), ((s * 0.10, -0.42, 0.52), 0.075)],
               dress, prefix + "Thigh", sides=12)
        m.tube([((s * 0.10, -0.44, 0.54), 0.09, 0.075), ((s * 0.105, -0.48, 0.30), 0.1, 0.08),
                ((s * 0.11, -0.50, 0.08), 0.115, 0.09)], dress, prefix + "Shin", hint=(1, 0, 0), sides=12)
        m.box((s * 0.10, -0.52, 0.03), (0.07, 0.13, 0.05), "shoe", prefix + "Shin", bevel=0.4)
        # Sleeves to the elbow, bare forearms, small hands.
        m.tube([((s * 0.17, 0, 0.95), 0.045), ((s * 0.20, -0.10, 0.74), 0.038)], dress, prefix + "UpperArm")
        m.ball((s * 0.20, -0.10, 0.74), (0.036, 0.036, 0.036), dress, prefix + "UpperArm", sides=8, rows=5)
        hand = (s * 0.12, -0.36, 0.80) if side < 0 else (s * 0.13, -0.34, 0.78)
        m.tube([((s * 0.20, -0.10, 0.74), 0.03), (hand, 0.026)], "skin", prefix + "ForeArm")
        m.ball(hand, (0.03, 0.04, 0.022), "skin", "RightHand" if side < 0 else "LeftForeArm", sides=8, rows=5)
    # Her fork, held in the right hand, tines over the plate.
    m.tube([((-0.12, -0.34, 0.81), 0.005), ((-0.10, -0.50, 0.78), 0.004)], "silver", "RightHand", sides=6)
    m.box((-0.10, -0.52, 0.775), (0.018, 0.03, 0.004), "silver", "RightHand")
    return m.to_object(name, armature)


def build_standing(armature):
    """The standing mother: the seated one's face and hair, a yellow dress with a fitted bodice, puffed
    sleeves to the elbow with white cuffs, a white collar and apron, a darker sash and hem, a long full
    skirt that hides her legs to the shoes."""
    m = rig.MeshBuilder(PALETTE)
    X, Y = (1, 0, 0), (0, 1, 0)
    # Head: the seated mother's, 42 cm higher, with brows, lips, and cheeks.
    m.ball((0, -0.01, 1.59), (0.085, 0.092, 0.105), "skin", "Head", sides=16, rows=9)
    m.ball((0, 0.012, 1.625), (0.094, 0.098, 0.09), "hair", "Head", sides=16, rows=8, squash_bottom=0.55)
    m.ball((0, 0.075, 1.675), (0.06, 0.055, 0.055), "hair", "Head", sides=12, rows=6)
    m.ball((0, 0.05, 1.64), (0.09, 0.05, 0.05), "hair", "Head", sides=12, rows=6)
    for s in (-1, 1):
        m.box((s * 0.033, -0.092, 1.60), (0.022, 0.016, 0.014), "eye", "Head", bevel=0.3)
        m.box((s * 0.035, -0.094, 1.622), (0.03, 0.012, 0.007), "hair", "Head", rotation=(0, -s * 10, 0))
        m.ball((s * 0.05, -0.082, 1.565), (0.018, 0.01, 0.012), "skin_dark", "Head", sides=6, rows=4)
        # A lock of hair down each temple.
        m.tube([((s * 0.08, -0.015, 1.64), 0.016, 0.012), ((s * 0.088, -0.02, 1.56), 0.012, 0.01),
                ((s * 0.082, -0.015, 1.52), 0.004)], "hair", "Head", hint=Y, sides=6)
    # A nose and lips that stand off the face, so that her profile reads from the side; eyes, brows
    # and ears set round the head's sides for the same.
    m.ball((0, -0.096, 1.578), (0.011, 0.02, 0.022), "skin", "Head", sides=8, rows=5)
    m.ball((0, -0.105, 1.566), (0.009, 0.01, 0.008), "skin_dark", "Head", sides=6, rows=4)
    m.ball((0, -0.093, 1.54), (0.02, 0.011, 0.008), "lips", "Head", sides=8, rows=4)
    for s in (-1, 1):
        m.box((s * 0.05, -0.078, 1.601), (0.02, 0.022, 0.016), "eye", "Head", bevel=0.3, rotation=(0, 0, -s * 35))
        m.box((s * 0.052, -0.08, 1.625), (0.024, 0.024, 0.008), "hair", "Head", rotation=(0, 0, -s * 35))
        m.ball((s * 0.085, 0.0, 1.585), (0.012, 0.02, 0.026), "skin_dark", "Head", sides=6, rows=4)
    m.tube([((0, 0, 1.34), 0.045, None, {"Spine02": 1.0}), ((0, 0, 1.41), 0.045), ((0, 0, 1.50), 0.04)], "skin", "Neck")
    # Bodice: fitted, in two bones so she can bend at the waist and at the chest.
    m.tube([((0, 0, 1.02), 0.12, 0.09, {"Hips": 1.0}), ((0, 0, 1.12), 0.125, 0.09, {"Spine": 1.0}),
            ((0, -0.005, 1.24), 0.15, 0.105, {"Spine": 0.4, "Spine02": 0.6}),
            ((0, -0.01, 1.32), 0.16, 0.11, {"Spine02": 1.0}), ((0, 0, 1.39), 0.15, 0.09, {"Spine02": 1.0}),
            ((0, 0, 1.42), 0.07, 0.05, {"Spine02": 1.0})], "yellow", "Spine", hint=Y, sides=16)
    # The white collar lying on her shoulders, open at the throat.
    m.tube([((0, 0, 1.36), 0.165, 0.112), ((0, 0, 1.40), 0.13, 0.085), ((0, 0, 1.42), 0.07, 0.055)], "white",
           "Spine02", hint=Y, sides=16)
    # The sash at her waist, tied at the back.
    m.tube([((0, 0, 1.0), 0.13, 0.098), ((0, 0, 1.06), 0.126, 0.094)], "yellow_dark", "Spine", hint=Y, sides=16)
    m.ball((0, 0.1, 1.03), (0.05, 0.03, 0.035), "yellow_dark", "Spine", sides=8, rows=5)
    m.tube([((0.02, 0.11, 1.02), 0.02, 0.008), ((0.05, 0.12, 0.86), 0.028, 0.008)], "yellow_dark", "Hips",
           hint=Y, sides=6)
    m.tube([((-0.02, 0.11, 1.02), 0.02, 0.008), ((-0.06, 0.12, 0.88), 0.028, 0.008)], "yellow_dark", "Hips",
           hint=Y, sides=6)
    # The skirt: full, to the floor, with a darker hem; soft folds all round.
    poly = [((1 + 0.035 * math.cos(8 * 2 * math.pi * i / 32)) * math.cos(2 * math.pi * i / 32),
             (1 + 0.035 * math.cos(8 * 2 * math.pi * i / 32)) * math.sin(2 * math.pi * i / 32)) for i in range(32)]
    skirt = [
        ((0, 0, 1.02), X, Y, 0.13, 0.10),
        ((0, 0.0, 0.90), X, Y, 0.20, 0.17),
        ((0, 0.01, 0.60), X, Y, 0.27, 0.24),
        ((0, 0.02, 0.25), X, Y, 0.32, 0.29),
        ((0, 0.02, 0.09), X, Y, 0.34, 0.31, None, "yellow_dark"),
        ((0, 0.02, 0.02), X, Y, 0.345, 0.315, None, "yellow_dark"),
        ((0, 0.02, 0.015), X, Y, 0.30, 0.27),
    ]
    m.loft(skirt, "yellow", {"Hips": 1.0}, list(reversed(poly)), smooth=True, cap_start=False, cap_end=True)
    # The apron over the front of the skirt.
    m.tube([((0, -0.12, 1.0), 0.1, 0.012), ((0, -0.19, 0.9), 0.115, 0.012), ((0, -0.228, 0.75), 0.13, 0.014),
            ((0, -0.258, 0.6), 0.14, 0.014), ((0, -0.29, 0.42), 0.15, 0.014)],
           "white", "Hips", hint=Y, sides=10)
    for s, prefix in ((-1, "Right"), (1, "Left")):
        # Puffed sleeves to the elbow with a white cuff; bare forearms; hands with a thumb.
        m.ball((s * 0.175, 0, 1.35), (0.07, 0.07, 0.06), "yellow_light", prefix + "UpperArm", sides=12, rows=6)
        m.tube([((s * 0.18, 0, 1.33), 0.055), ((s * 0.20, 0, 1.13), 0.045)], "yellow", prefix + "UpperArm",
               sides=10)
        m.tube([((s * 0.20, 0, 1.14), 0.05), ((s * 0.201, -0.001, 1.10), 0.05)], "white", prefix + "UpperArm",
               sides=10)
        m.tube([((s * 0.20, 0, 1.10), 0.04), ((s * 0.21, -0.01, 0.98), 0.036), ((s * 0.22, -0.02, 0.87), 0.028)],
               "skin", prefix + "ForeArm",
               sides=8)
        m.ball((s * 0.224, -0.03, 0.82), (0.03, 0.038, 0.05), "skin", prefix + "Hand", sides=8, rows=5)
        m.ball((s * 0.21, -0.06, 0.84), (0.012, 0.012, 0.028), "skin", prefix + "Hand", sides=6, rows=4,
               rotation=(20, 0, 0))
        # Her shoes under the hem.
        m.box((s * 0.09, -0.1, 0.03), (0.075, 0.17, 0.05), "shoe", prefix + "Shin", bevel=0.4)
    return m.to_object(STANDING, armature)


def build_fork():
    """The mother's fork along +X: the handle from the origin, a neck, the crossbar and four tines to
    FORK_LENGTH, spread along Z and thin along Y."""
    m = rig.MeshBuilder(PALETTE)
    Z = (0, 0, 1)
    m.tube([((0.0, 0, 0), 0.012, 0.004), ((0.02, 0, 0), 0.014, 0.005), ((0.12, 0, 0), 0.01, 0.004),
            ((0.165, 0, 0), 0.005, 0.004)], "silver", "x", hint=(0, 1, 0), sides=8)
    m.box((0.004, 0, 0), (0.008, 0.01, 0.026), "silver_dark", "x")
    m.tube([((0.165, 0, 0), 0.006, 0.004), ((FORK_TINES, 0, 0), 0.022, 0.004)], "silver", "x", hint=(0, 1, 0),
           sides=8)
    for i in range(4):
        z = -0.018 + 0.012 * i
        m.tube([((FORK_TINES - 0.004, 0, z), 0.003, 0.0035), ((FORK_LENGTH - 0.012, 0, z), 0.0025, 0.003),
                ((FORK_LENGTH, 0, z), 0.0008, 0.001)], "silver", "x", hint=Z, sides=6)
    return m


# Clips ----------------------------------------------------------------------------------------


def clip_tap_plate():
    """Seated: her fork lifts a little over the plate and taps it twice, slowly, as she waits."""
    up = {"RightForeArm": (-10, 0, 0), "Head": (4, 0, 0), "Spine02": (0, 0, 0)}
    tap = {"RightForeArm": (5, 0, 0), "RightHand": (6, 0, 0), "Head": (6, 0, 0), "Spine02": (2, 0, 0)}
    mid = {"RightForeArm": (-5, 0, 0), "Head": (5, 0, 0), "Spine02": (1, 0, 0)}
    return (rig.Clip("TapPlate", loop=True).key(0.0, up).key(0.6, tap).key(0.85, mid).key(1.1, tap)
            .key(1.7, up).key(2.4, up))


# The stab's marks: she is raised at STAB_RAISED, the fork meets the table at STAB_CONTACT and the clip
# holds her leaning over it to STAB_END. Before STAB_RAISED she leans in over the table, fork low.
STAB_RAISED, STAB_CONTACT, STAB_END = 0.8, 1.1, 1.4


def stab_pose(spine, chest, upper, fore, hand=(0, 0, 0), head=(0, 0, 0), left=(-8, 0, 10), left_fore=(-55, 0, 0)):
    return {"Spine": (spine, 0, 0), "Spine02": (chest, 0, 0), "RightUpperArm": upper, "RightForeArm": fore,
            "RightHand": hand, "Head": head, "LeftUpperArm": left, "LeftForeArm": left_fore,
            "Neck": (0, 0, 0)}


def clip_stab():
    """Leaning in over the table with the fork low, then the fork raised before her, brought down onto
    the table and held there. The hand's places are those the side-view frames draw her fork from
    (tools/sprites/mother_sheet.py), solved for her arm at each key's lean."""
    lean0 = stab_pose(6, 3, (-12.2, 0, 0), (-21.6, 0, 0), head=(6, 0, 0))
    lean1 = stab_pose(12, 6, (-25.5, 0, 0), (-20.4, 0, 0), head=(4, 0, 0))
    lean2 = stab_pose(18, 9, (-38.8, 0, 0), (-20.6, 0, 0), head=(2, 0, 0))
    raised = stab_pose(8, 2, (-37.8, 0, 0), (-32.9, 0, 0), (-30, 0, 0), (-8, 0, 0), (-45, 0, 18), (-60, 0, 0))
    higher = stab_pose(6, 0, (-36.0, 0, 0), (-32.4, 0, 0), (-34, 0, 0), (-10, 0, 0), (-48, 0, 18), (-60, 0, 0))
    coming = stab_pose(24, 10, (-50.9, 0, 0), (-44.0, 0, 0), (10, 0, 0), (-6, 0, 0), (-35, 0, 14), (-40, 0, 0))
    contact = stab_pose(30, 12, (-48.8, 0, 0), (-58.6, 0, 0), (20, 0, 0), (-10, 0, 0), (-25, 0, 12), (-30, 0, 0))
    return (rig.Clip("Stab").key(0.0, lean0).key(0.25, lean1).key(0.5, lean2).key(STAB_RAISED, raised)
            .key(0.92, higher).key(1.02, coming).key(STAB_CONTACT, contact).key(STAB_END, dict(contact)))


def clip_stagger():
    """Parried: thrown back from the table, the fork jerked up before her, her free hand to her chest;
    then she steadies."""
    start = stab_pose(30, 12, (-48.8, 0, 0), (-58.6, 0, 0), (20, 0, 0), (-10, 0, 0), (-25, 0, 12), (-30, 0, 0))
    thrown = stab_pose(14, 4, (-33.4, 0, 0), (2.5, 0, 0), (-40, 0, 0), (10, 0, 0), (-20, 0, 22), (-105, 0, 0))
    reel = stab_pose(-12, -8, (9.0, 0, 0), (-36.7, 0, 0), (-50, 0, 0), (18, 0, 0), (-24, 0, 26), (-115, 0, 0))
    steady = stab_pose(-4, -4, (-20, 0, 0), (-30, 0, 0), (-20, 0, 0), (6, 0, 0), (-50, 0, 20), (-80, 0, 0))
    return (rig.Clip("Stagger").key(0.0, start).key(0.08, thrown).key(0.4, reel).key(0.9, steady)
            .key(1.3, dict(steady)))


def build_seated(cloth=VOID_CLOTH, name=NAME):
    rig.reset_scene()
    PALETTE.image = None
    PALETTE.build()
    armature = rig.make_armature(name + "_Rig", BONES)
    body = build_body(armature, cloth, name)
    rig.add_clip(armature, clip_tap_plate())
    return armature, body


def build_standing_figure():
    rig.reset_scene()
    PALETTE.image = None
    PALETTE.build()
    armature = rig.make_armature(STANDING + "_Rig", STANDING_BONES)
    body = build_standing(armature)
    for clip in (clip_stab(), clip_stagger()):
        rig.add_clip(armature, clip)
    return armature, body


def face_plus_y(armature, body):
    """The standing figure is exported facing the game's +Y (Blender's -X): the supper sets her down
    unrotated across the table from the fight's lane, and the giant turns her by her slot's yaw. Bones
    and mesh are turned at rest, so every clip, keyed in the bones' own frames, turns with them."""
    from mathutils import Matrix
    turn = Matrix.Rotation(math.radians(-90), 4, "Z")
    armature.data.transform(turn)
    body.data.transform(turn)
    for pose_bone in armature.pose.bones:
        pose_bone.location = (0, 0, 0)


def main():
    armature, body = build_seated()
    rig.export(os.path.join(OUT, NAME + ".gltf"), [armature, body], True)
    armature, body = build_standing_figure()
    face_plus_y(armature, body)
    rig.export(os.path.join(OUT, STANDING + ".gltf"), [armature, body], True)
    rig.reset_scene()
    PALETTE.image = None
    PALETTE.build()
    fork = build_fork().to_object(FORK)
    # Blender's -Y is the game's +X (the exporter's and the importer's axes).
    from mathutils import Matrix
    fork.data.transform(Matrix.Rotation(math.radians(-90), 4, "Z"))
    rig.export(os.path.join(OUT, FORK + ".gltf"), [fork], False)
    armature, body = build_seated(DINING_CLOTH, DINING)
    rig.export(os.path.join(OUT, DINING + ".gltf"), [armature, body], True)


if __name__ == "__main__":
    main()
