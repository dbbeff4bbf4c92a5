"""Vordel's side-view frames, rendered by Blender from her figure (tools/figures/make_boss.py): each
animation of the sheet is her armature posed at clip times and seen orthographically from her right
side at 4 cm a pixel, drawn SS times over by Workbench with flat studio light. Her props (axe,
umbrella canopy, crab leg segments) are rendered the same way. Writes raw frames and a manifest of
points taken from her bones into the folder given; tools/sprites/pack.py makes the sheets of them.

    blender -b --factory-startup -noaudio --python tools/sprites/render_boss.py -- OUT_DIR
"""
import json
import math
import os
import sys

import bpy
from mathutils import Vector

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "figures"))
import make_boss  # noqa: E402
import rig  # noqa: E402
from sheet import ANIMATIONS, FRAME_H, FRAME_W, ANCHOR_X, ANCHOR_Y  # noqa: E402
from side import M_PER_PIXEL, pose_at, render_to, setup_render, side_camera, to_pixels  # noqa: E402

def body_frames(out):
    armature, body = make_boss.build()
    for clip in make_boss.sprite_clips():
        rig.add_clip(armature, make_boss.grounded(clip))
    axes = []
    for name, slot in (("AxeR", "Boss.AxeRight"), ("AxeL", "Boss.AxeLeft")):
        axe = make_boss.build_axe().to_object(name)
        rig.attach(axe, armature, *make_boss.HOLDS[slot])
        axes.append(axe)
    setup_render(FRAME_W, FRAME_H)
    side_camera(FRAME_W, FRAME_H, ANCHOR_X, ANCHOR_Y)
    manifest = []
    for anim in ANIMATIONS:
        for axe in axes:
            axe.hide_render = not anim.get("axes", True)
        frames = []
        for i, seconds in enumerate(anim["times"]):
            pose_at(armature, anim["clip"], seconds)
            path = os.path.join(out, "%s_%02d.png" % (anim["name"], i))
            render_to(path)
            points = {}
            for key, bone, axe in (("F", "RightHand", axes[0]), ("B", "LeftHand", axes[1])):
                hand = armature.matrix_world @ armature.pose.bones[bone].head
                points["Hand" + key] = to_pixels(hand)
                # The middle of the blade, where the axe's line meets its head.
                points["Axe" + key] = to_pixels(axe.matrix_world @ Vector((0, 0.17, 0.80)))
            frames.append({"file": os.path.basename(path), "points": points})
        manifest.append({"name": anim["name"], "frames": frames})
    return manifest


def prop_frames(out):
    """Props spun in the picture plane (the axe) or about their own axis (the canopy), and the crab
    leg's two segments laid along the picture's x axis from their joint."""
    from sheet import AXE, LEG, UMBRELLA
    props = {}
    # Axe: its grip on the origin, turned about the view axis.
    rig.reset_scene()
    make_boss.PALETTE.image = None
    make_boss.PALETTE.build()
    axe = make_boss.build_axe().to_object("Axe")
    setup_render(AXE["cell"][0], AXE["cell"][1])
    side_camera(AXE["cell"][0], AXE["cell"][1], AXE["anchor"][0], AXE["anchor"][1])
    files = []
    for i in range(AXE["frames"]):
        # Blade toward her front and up at frame 0, then spinning forward over the top.
        axe.rotation_euler = (-2 * math.pi * i / AXE["frames"], 0, 0)
        path = os.path.join(out, "axe_%02d.png" % i)
        render_to(path)
        files.append(os.path.basename(path))
    props["axe"] = files
    # Umbrella canopy: spun about its pole; "spin_tip" centred on the anchor, "dome_spin" with its rim
    # on the anchor (the dome stands on the deck).
    rig.reset_scene()
    make_boss.PALETTE.image = None
    make_boss.PALETTE.build()
    canopy = make_boss.build_canopy().to_object("Canopy")
    setup_render(UMBRELLA["cell"][0], UMBRELLA["cell"][1])
    side_camera(UMBRELLA["cell"][0], UMBRELLA["cell"][1], UMBRELLA["anchor"][0], UMBRELLA["anchor"][1])
    for row, lift in (("spin_tip", -0.45), ("dome_spin", 0.0)):
        files = []
        for i in range(UMBRELLA["frames"]):
            canopy.location = (0, 0, lift)
            canopy.rotation_euler = (0, 0, (math.pi / 4) * i / UMBRELLA["frames"])
            path = os.path.join(out, "umbrella_%s_%02d.png" % (row, i))
            render_to(path)
            files.append(os.path.basename(path))
        props["umbrella_" + row] = files
    # Held open over her: the canopy on its pole, the rim on the anchor, the pole reaching down to her hand.
    m = rig.MeshBuilder(make_boss.PALETTE)
    m.tube([((0, 0, 0.85), 0.035), ((0, 0, -1.9), 0.03)], "gold_dark", "x", sides=8)
    m.ball((0, 0, -1.92), (0.05, 0.05, 0.05), "gold", "x", sides=8, rows=4)
    pole = m.to_object("Pole")
    canopy.location = (0, 0, 0)
    canopy.rotation_euler = (0, 0, 0)
    path = os.path.join(out, "umbrella_open_00.png")
    render_to(path)
    props["umbrella_open"] = [os.path.basename(path)]
    bpy.data.objects.remove(pole)
    # Leg segments: tubes in the leg's shell colours, the joint on the anchor, running toward +x.
    for row, length, r0, r1, tip in (("thigh", LEG["upper"], 0.17, 0.12, False),
                                     ("shin", LEG["lower"], 0.12, 0.06, True)):
        rig.reset_scene()
        make_boss.PALETTE.image = None
        make_boss.PALETTE.build()
        m = rig.MeshBuilder(make_boss.PALETTE)
        L = length * M_PER_PIXEL
        far = L * (0.88 if tip else 1.0)
        m.tube([((0, 0, 0), r0 * 0.8), ((0, -L * 0.3, 0.02), r0), ((0, -far, 0), r1)], "purple_dark", "x",
               hint=(1, 0, 0), sides=10)
        m.tube([((0, -L * 0.12, r0 * 0.55), r0 * 0.35), ((0, -far * 0.85, r1 * 0.6), r1 * 0.3)], "purple_light", "x",
               hint=(1, 0, 0), sides=6)
        m.ball((0, 0, 0), (r0, r0, r0), "gold_dark", "x", sides=10, rows=6)
        if tip:
            m.tube([((0, -far, 0), r1 * 0.9), ((0, -L, -0.02), 0.004)], "white", "x", hint=(1, 0, 0), sides=8)
        else:
            m.ball((0, -L, 0), (r1 * 1.1, r1 * 1.1, r1 * 1.1), "gold", "x", sides=10, rows=5)
        m.to_object("Leg_" + row)
        setup_render(LEG["cell"][0], LEG["cell"][1])
        side_camera(LEG["cell"][0], LEG["cell"][1], LEG["anchor"][0], LEG["anchor"][1])
        path = os.path.join(out, "leg_%s.png" % row)
        render_to(path)
        props["leg_" + row] = [os.path.basename(path)]
    return props


def main():
    out = sys.argv[sys.argv.index("--") + 1]
    os.makedirs(out, exist_ok=True)
    manifest = {"animations": body_frames(out), "props": prop_frames(out)}
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
