"""The supper's mother in the side view, rendered by Blender from her standing figure
(tools/figures/make_mother.py): nine frames of her stab and stagger clips seen orthographically from
her right side, as Vordel's frames are (Workbench, flat studio light, SS samples a pixel), her body
and her fork rendered apart so the fork can be drawn in front of the table. Each frame's fork runs from
her right hand's grip to the frame's fork tip, so that the tip lands on the pixel the flat supper view
draws it at. Writes raw frames and a manifest into the folder given; tools/sprites/pack_mother.py
makes the pictures of them.

    blender -b --factory-startup -noaudio --python tools/sprites/render_mother.py -- OUT_DIR
"""
import json
import math
import os
import sys

import bpy
from mathutils import Matrix, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "figures"))
import make_mother  # noqa: E402
import rig  # noqa: E402
from mother_sheet import FRAMES, FRAME_H, FRAME_W, M_PER_PIXEL, ROOT_X, ROOT_Y, tip_pixel  # noqa: E402
from side import pose_at, render_to, setup_render  # noqa: E402


def camera():
    """Looking along +X from her right: the picture's right is her front (the packer mirrors it, so
    that she faces left across the table). The root (her feet) lies at ROOT_X, ROOT_Y of the mirrored
    frame."""
    cam = bpy.data.cameras.new("SideCam")
    cam.type = "ORTHO"
    cam.ortho_scale = max(FRAME_W, FRAME_H) * M_PER_PIXEL
    obj = bpy.data.objects.new("SideCam", cam)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = (-20.0, (FRAME_W / 2 - ROOT_X) * M_PER_PIXEL, (ROOT_Y - FRAME_H / 2) * M_PER_PIXEL)
    obj.rotation_euler = (math.radians(90), 0, math.radians(-90))
    bpy.context.scene.camera = obj
    cam.clip_start = 0.1
    cam.clip_end = 60.0


def to_pixel(world):
    """A world point as the mirrored frame's pixel coordinates (x to her back, y down)."""
    return (ROOT_X + world.y / M_PER_PIXEL, ROOT_Y - world.z / M_PER_PIXEL)


def to_world(px, depth):
    return Vector((depth, (px[0] - ROOT_X) * M_PER_PIXEL, (ROOT_Y - px[1]) * M_PER_PIXEL))


def aim_fork(fork, grip, tip):
    """The fork from grip to tip in the picture plane: its length along the line, its tines spread
    across it in the plane, its thickness toward the camera."""
    d = tip - grip
    length = d.length
    d.normalize()
    across = Vector((0.0, d.z, -d.y))
    turn = Matrix(((d.x, 1.0, across.x), (d.y, 0.0, across.y), (d.z, 0.0, across.z)))
    m = turn.to_4x4() @ Matrix.Diagonal((length / make_mother.FORK_LENGTH, 1.0, 1.0, 1.0))
    m.translation = grip
    fork.matrix_world = m
    return length / make_mother.FORK_LENGTH


def main():
    out = sys.argv[sys.argv.index("--") + 1]
    os.makedirs(out, exist_ok=True)
    armature, body = make_mother.build_standing_figure()
    fork = make_mother.build_fork().to_object("Fork")
    setup_render(FRAME_W, FRAME_H)
    camera()
    frames = []
    for index, (clip, seconds) in enumerate(FRAMES):
        pose_at(armature, clip, seconds)
        hand = armature.matrix_world @ armature.pose.bones["RightHand"].head
        grip = Vector((hand.x - 0.05, hand.y, hand.z))
        stretch = aim_fork(fork, grip, to_world(tip_pixel(index), grip.x))
        files = {}
        for part, shown in (("body", body), ("fork", fork)):
            body.hide_render = shown is not body
            fork.hide_render = shown is not fork
            path = os.path.join(out, "mother_%s_%02d.png" % (part, index))
            render_to(path)
            files[part] = os.path.basename(path)
        frames.append({"files": files, "hand": [round(c, 2) for c in to_pixel(hand)],
                       "stretch": round(stretch, 3)})
    with open(os.path.join(out, "mother.json"), "w") as f:
        json.dump({"frames": frames}, f, indent=1, sort_keys=True)


main()
