"""The mother at the void's dinner table: a woman in a long cream dress with a rose shawl, seated in
her bind pose on a 46 cm seat, her hair up, her right hand holding a fork over her plate. Rigged so the
game can seat her by her "Hips" joint; she keeps her reference pose until clips are made for her. Run
by tools/figures/make inside Blender.

Modelled in Blender's frame (metres, facing -Y, her right hand on -X), her feet on the floor at the
origin's height, her hips 58 cm up over the back half of the seat.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402

OUT = "Content/VordelDemo/Art/Characters/Mother"
NAME = "SK_VordelMother"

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
    ],
)

# name, parent, head, tail (metres)
BONES = [
    ("Hips", None, (0, 0, 0.58), (0, 0, 0.70)),
    ("Spine", "Hips", (0, 0, 0.70), (0, 0, 0.98)),
    ("Neck", "Spine", (0, 0, 0.98), (0, 0, 1.08)),
    ("Head", "Neck", (0, 0, 1.08), (0, 0, 1.30)),
    ("RightUpperArm", "Spine", (-0.17, 0, 0.95), (-0.20, -0.10, 0.74)),
    ("RightForeArm", "RightUpperArm", (-0.20, -0.10, 0.74), (-0.12, -0.36, 0.80)),
    ("LeftUpperArm", "Spine", (0.17, 0, 0.95), (0.20, -0.10, 0.74)),
    ("LeftForeArm", "LeftUpperArm", (0.20, -0.10, 0.74), (0.13, -0.34, 0.78)),
    ("RightThigh", "Hips", (-0.09, 0, 0.56), (-0.10, -0.42, 0.52)),
    ("RightShin", "RightThigh", (-0.10, -0.42, 0.52), (-0.10, -0.46, 0.06)),
    ("LeftThigh", "Hips", (0.09, 0, 0.56), (0.10, -0.42, 0.52)),
    ("LeftShin", "LeftThigh", (0.10, -0.42, 0.52), (0.10, -0.46, 0.06)),
]


def build_body(armature):
    m = rig.MeshBuilder(PALETTE)
    Y = (0, 1, 0)
    # Head, hair gathered in a bun, eyes and a small mouth looking at her plate.
    m.ball((0, -0.01, 1.17), (0.085, 0.092, 0.105), "skin", "Head", sides=14, rows=8)
    m.ball((0, 0.012, 1.205), (0.094, 0.098, 0.09), "hair", "Head", sides=14, rows=8, squash_bottom=0.55)
    m.ball((0, 0.07, 1.25), (0.055, 0.05, 0.05), "hair", "Head", sides=10, rows=6)
    for side in (-1, 1):
        m.box((side * 0.033, -0.092, 1.18), (0.02, 0.016, 0.012), "eye", "Head", bevel=0.3)
    m.box((0, -0.098, 1.125), (0.03, 0.012, 0.008), "skin_dark", "Head", bevel=0.3)
    m.tube([((0, 0, 0.98), 0.04), ((0, 0, 1.08), 0.038)], "skin", "Neck")
    # Bodice, the rose shawl round her shoulders, the dress's waist.
    m.tube([((0, 0, 0.70), 0.13, 0.10), ((0, 0, 0.82), 0.135, 0.095), ((0, 0, 0.92), 0.16, 0.105),
            ((0, 0, 0.99), 0.11, 0.075)], "dress", "Spine", hint=Y, sides=14)
    m.tube([((0, 0, 0.86), 0.175, 0.12), ((0, 0, 0.95), 0.185, 0.12), ((0, 0, 1.0), 0.12, 0.085)], "shawl", "Spine",
           hint=Y, sides=14)
    m.tube([((0, 0, 0.58), 0.16, 0.13), ((0, 0, 0.66), 0.15, 0.12), ((0, 0, 0.72), 0.135, 0.105)], "dress_dark",
           "Hips", hint=Y, sides=14)
    for side, prefix in ((-1, "Right"), (1, "Left")):
        s = side
        # The lap and the long skirt falling from her knees, her shoes beneath.
        m.tube([((s * 0.09, 0.02, 0.54), 0.085), ((s * 0.10, -0.22, 0.535), 0.08), ((s * 0.10, -0.42, 0.52), 0.075)],
               "dress", prefix + "Thigh", sides=12)
        m.tube([((s * 0.10, -0.44, 0.54), 0.09, 0.075), ((s * 0.105, -0.48, 0.30), 0.1, 0.08),
                ((s * 0.11, -0.50, 0.08), 0.115, 0.09)], "dress", prefix + "Shin", hint=(1, 0, 0), sides=12)
        m.box((s * 0.10, -0.52, 0.03), (0.07, 0.13, 0.05), "shoe", prefix + "Shin", bevel=0.4)
        # Sleeves to the elbow, bare forearms, small hands.
        m.tube([((s * 0.17, 0, 0.95), 0.045), ((s * 0.20, -0.10, 0.74), 0.038)], "dress", prefix + "UpperArm")
        m.ball((s * 0.20, -0.10, 0.74), (0.036, 0.036, 0.036), "dress", prefix + "UpperArm", sides=8, rows=5)
        hand = (s * 0.12, -0.36, 0.80) if side < 0 else (s * 0.13, -0.34, 0.78)
        m.tube([((s * 0.20, -0.10, 0.74), 0.03), (hand, 0.026)], "skin", prefix + "ForeArm")
        m.ball(hand, (0.03, 0.04, 0.022), "skin", prefix + "ForeArm", sides=8, rows=5)
    # Her fork, held in the right hand, tines over the plate.
    m.tube([((-0.12, -0.34, 0.81), 0.005), ((-0.10, -0.50, 0.78), 0.004)], "silver", "RightForeArm", sides=6)
    m.box((-0.10, -0.52, 0.775), (0.018, 0.03, 0.004), "silver", "RightForeArm")
    return m.to_object(NAME, armature)


def main():
    rig.reset_scene()
    PALETTE.image = None
    PALETTE.build()
    armature = rig.make_armature(NAME + "_Rig", BONES)
    body = build_body(armature)
    rig.export(os.path.join(OUT, NAME + ".gltf"), [armature, body], True)


if __name__ == "__main__":
    main()
