"""The player's side-view frames, rendered by Blender from his figure (tools/figures/make_player.py):
each animation of tools/sprites/player_sheet.py is his armature, with the sword in his hand, posed at
clip times and seen from his right side at 4 cm a pixel, as render_boss.py sees Vordel. Writes raw
frames and a manifest with the sword's tip in each into the folder given; tools/sprites/pack_player.py
makes the sheet of them.

    blender -b --factory-startup -noaudio --python tools/sprites/render_player.py -- OUT_DIR
"""
import json
import math
import os
import sys

from mathutils import Matrix, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "figures"))
import make_player  # noqa: E402
import rig  # noqa: E402
from player_sheet import ANCHOR_X, ANCHOR_Y, ANIMATIONS, FRAME_H, FRAME_W  # noqa: E402
from side import pose_at, render_to, setup_render, side_camera, to_pixels  # noqa: E402


def main():
    out = sys.argv[sys.argv.index("--") + 1]
    os.makedirs(out, exist_ok=True)
    armature, _ = make_player.build()
    for clip in make_player.sprite_clips():
        rig.add_clip(armature, clip)
    sword = make_player.build_sword().to_object("Sword")
    rig.attach(sword, armature, *rig.HOLDS["Player.Sword"])
    # The blade's flat toward the side camera, as a sword swung in the picture's plane shows it: seen on
    # its edge it is thinner than half a pixel and votes away.
    sword.matrix_basis = sword.matrix_basis @ Matrix.Rotation(math.radians(90), 4, "Z")
    setup_render(FRAME_W, FRAME_H)
    side_camera(FRAME_W, FRAME_H, ANCHOR_X, ANCHOR_Y)
    manifest = []
    for anim in ANIMATIONS:
        frames = []
        for i, seconds in enumerate(anim["times"]):
            pose_at(armature, anim["clip"], seconds)
            path = os.path.join(out, "%s_%02d.png" % (anim["name"], i))
            render_to(path)
            frames.append({"file": os.path.basename(path), "tip": to_pixels(sword.matrix_world @ Vector((0, 0, 0.9)))})
        manifest.append({"name": anim["name"], "frames": frames})
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump({"animations": manifest}, f, indent=1, sort_keys=True)


main()
