"""The crab leg that unfolds from under Vordel's gown (eight copies, fanned by the game) and that the
giant crab of the arena stands on: a static mesh of four shell segments with gold joints and an ivory
claw tip. Run by tools/figures/make inside Blender.

Drawn in the game's own frame (centimetres, X out from the body, Z up) and turned into Blender's on
the way: the leg rises from its root at the back top corner, peaks at its knee and comes down to the
tip at the far bottom, its bounds centred on the origin, so the game can hang it from that corner.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_boss  # noqa: E402
import rig  # noqa: E402

OUT = "Content/VordelDemo/Art/Characters/Vordel/vordel_leg/StaticMeshes"
# The arena's crab legs keep the mesh maker's SM_VordelLeg; her own leg is a piece of the figure.
NAME = "SM_VordelLegFigure"

# Joints of the leg in centimetres (game frame) with the shell's half width and half depth there.
JOINTS = [((0, 0, 0), 17, 14), ((34, 0, 16), 15, 13), ((122, 0, 62), 12, 11), ((182, 0, 24), 10, 9),
          ((222, 0, -120), 7, 6)]
TIP = (230, 0, -160)
CENTRE = (115, 0, -49)


def blender_point(p):
    """Game centimetres (X forward, Y right, Z up), about the joints' middle, to Blender metres."""
    x, y, z = p[0] - CENTRE[0], p[1] - CENTRE[1], p[2] - CENTRE[2]
    return (-y / 100.0, -x / 100.0, z / 100.0)


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def build_leg():
    m = rig.MeshBuilder(make_boss.PALETTE)
    across = (1, 0, 0)  # Blender X is the game's -Y: the shell is flattened across the leg
    for k in range(len(JOINTS) - 1):
        (a, wa, da), (b, wb, db) = JOINTS[k], JOINTS[k + 1]
        # Each segment swells in its middle and narrows into the next joint.
        pts = [(lerp(a, b, 0.04), wa * 0.8, da * 0.8), (lerp(a, b, 0.35), wa * 1.05, da * 1.05),
               (lerp(a, b, 0.75), (wa + wb) * 0.5, (da + db) * 0.5), (lerp(a, b, 0.97), wb * 0.75, db * 0.75)]
        ring = [(blender_point(p), w / 100.0, d / 100.0) for p, w, d in pts]
        m.tube(ring, "purple_dark", "x", hint=across, sides=10)
        # A light band along the top of the segment and spines on its crest.
        crest = [(blender_point((p[0], p[1], p[2] + d * 0.55)), w * 0.45 / 100.0, d * 0.35 / 100.0)
                 for p, w, d in pts[1:3]]
        m.tube(crest, "purple_light", "x", hint=across, sides=6)
        for t in (0.3, 0.6):
            base = lerp(a, b, t)
            r = lerp((wa, da, 0), (wb, db, 0), t)
            root = (base[0], base[1], base[2] + r[1] * 0.9)
            point = (base[0] + 6, base[1], base[2] + r[1] * 0.9 + 9)
            m.tube([(blender_point(root), 0.025), (blender_point(point), 0.002)], "gold_dark", "x", sides=5)
        joint, w, d = JOINTS[k + 1] if k + 1 < len(JOINTS) - 1 else JOINTS[k + 1]
        m.ball(blender_point(joint), (w * 0.95 / 100.0, w * 0.95 / 100.0, d * 0.95 / 100.0), "gold", "x", sides=10,
               rows=5)
    m.ball(blender_point(JOINTS[0][0]), (0.16, 0.16, 0.14), "gold_dark", "x", sides=10, rows=6)
    last, w, d = JOINTS[-1]
    m.tube([(blender_point(last), w * 0.9 / 100.0, d * 0.9 / 100.0),
            (blender_point(lerp(last, TIP, 0.5)), w * 0.6 / 100.0, d * 0.6 / 100.0),
            (blender_point(TIP), 0.004, 0.004)], "white", "x", hint=across, sides=8)
    # Spines and joint balls reach past the joints: centre the bounds on what was made.
    low = [min(p[a] for p in m.verts) for a in range(3)]
    high = [max(p[a] for p in m.verts) for a in range(3)]
    shift = [(low[a] + high[a]) * 0.5 for a in range(3)]
    for p in m.verts:
        for a in range(3):
            p[a] -= shift[a]
    return m


def main():
    rig.reset_scene()
    make_boss.PALETTE.image = None
    make_boss.PALETTE.build()
    obj = build_leg().to_object(NAME)
    rig.export(os.path.join(OUT, NAME + ".gltf"), [obj], False)


if __name__ == "__main__":
    main()
