"""Preview sheets of a figure: poses at clip times seen from the side and from over the shoulder of
someone facing the figure, rendered by Cycles on the processor (no display needed) into one picture.

    blender -b --factory-startup -noaudio --python tools/figures/preview.py -- \
        player|boss|mother|mother_seated OUT.png Clip:seconds [Clip:seconds ...]

Not part of the content: the sheets are for looking at the figures while tuning them.
"""
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rig  # noqa: E402

CELL = (300, 380) if "props" not in sys.argv else (900, 500)


def setup(kind):
    if kind == "player":
        import make_player as maker
        armature, body = maker.build()
        sword = maker.build_sword().to_object("Sword")
        # The blade points along the hand's front (forward while the arm hangs).
        rig.attach(sword, armature, *rig.HOLDS["Player.Sword"])
        height = 1.76
    elif kind == "props":
        import make_boss as maker
        import make_leg
        import make_player
        armature, body = maker.build()
        make_player.PALETTE.image = None
        make_player.PALETTE.build()
        objects = [maker.build_canopy().to_object("Canopy"), make_leg.build_leg().to_object("Leg"),
                   maker.build_axe().to_object("Axe"), maker.build_fork().to_object("Fork"),
                   make_player.build_sword().to_object("Sword")]
        for obj, x, s in zip(objects, (-0.5, 3.0, 5.0, 6.0, 7.0), (0.5, 1, 1.5, 1.5, 1.5)):
            obj.location = (0, x - 3.0, 1.6)
            obj.scale = (s, s, s)
        body.hide_render = True
        return maker, armature, 3.0
    elif kind in ("mother", "mother_seated"):
        import make_mother as maker
        if kind == "mother":
            armature, body = maker.build_standing_figure()
            fork = maker.build_fork().to_object("Fork")
            # The fork held ahead of the hand, as the game aims it from the hand bone.
            rig.attach(fork, armature, "RightHand", maker.STANDING_BONES[7][2], (0, 0, 90))
            height = 1.7
        else:
            armature, body = maker.build_seated()
            height = 1.3
    else:
        import make_boss as maker
        armature, body = maker.build()
        maker.preview_props(armature, rig.attach)
        height = 3.0
    return maker, armature, height


def show_back_faces():
    """Faces seen from behind glow magenta, so a part wound the wrong way shows at once."""
    for material in bpy.data.materials:
        if not material.use_nodes:
            continue
        tree = material.node_tree
        out = tree.nodes["Material Output"]
        shader = out.inputs["Surface"].links[0].from_node
        geometry = tree.nodes.new("ShaderNodeNewGeometry")
        emit = tree.nodes.new("ShaderNodeEmission")
        emit.inputs["Color"].default_value = (1, 0, 1, 1)
        mix = tree.nodes.new("ShaderNodeMixShader")
        tree.links.new(geometry.outputs["Backfacing"], mix.inputs["Fac"])
        tree.links.new(shader.outputs[0], mix.inputs[1])
        tree.links.new(emit.outputs[0], mix.inputs[2])
        tree.links.new(mix.outputs[0], out.inputs["Surface"])


def lights_and_world(height):
    world = bpy.data.worlds.new("World")
    world.color = (0.35, 0.38, 0.45)
    bpy.context.scene.world = world
    sun = bpy.data.lights.new("Sun", "SUN")
    sun.energy = 3.5
    obj = bpy.data.objects.new("Sun", sun)
    obj.rotation_euler = (math.radians(50), math.radians(10), math.radians(-30))
    bpy.context.scene.collection.objects.link(obj)
    fill = bpy.data.lights.new("Fill", "SUN")
    fill.energy = 1.2
    obj = bpy.data.objects.new("Fill", fill)
    obj.rotation_euler = (math.radians(60), 0, math.radians(160))
    bpy.context.scene.collection.objects.link(obj)
    floor = bpy.data.meshes.new("Floor")
    s = height * 3
    floor.from_pydata([(-s, -s, 0), (s, -s, 0), (s, s, 0), (-s, s, 0)], [], [(0, 1, 2, 3)])
    fo = bpy.data.objects.new("Floor", floor)
    mat = bpy.data.materials.new("FloorM")
    mat.diffuse_color = (0.25, 0.22, 0.2, 1)
    mat.use_nodes = True
    mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.18, 0.16, 0.15, 1)
    floor.materials.append(mat)
    bpy.context.scene.collection.objects.link(fo)


def camera(height):
    cam = bpy.data.cameras.new("Cam")
    cam.lens = 50
    obj = bpy.data.objects.new("Cam", cam)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.scene.camera = obj
    return obj


def place(cam, view, height, props=False):
    target = Vector((0, 0, height * 0.55)) if not props else Vector((0, 0.2, 1.2))
    if props:
        eye = Vector((11.0, 0.2, 2.0)) if view == "side" else Vector((7.0, -6.0, 6.0))
    elif view == "side":
        # From the figure's left, as the flat side view frames a fight.
        eye = Vector((height * 2.1, -0.15 * height, height * 0.6))
    else:
        # Over the shoulder of someone facing the figure, a little to their right.
        eye = Vector((0.6 * height, -2.0 * height, height * 0.95))
    cam.location = eye
    cam.rotation_euler = (target - eye).to_track_quat("-Z", "Y").to_euler()


def main():
    args = sys.argv[sys.argv.index("--") + 1 :]
    kind, out, poses = args[0], args[1], args[2:]
    maker, armature, height = setup(kind)
    show_back_faces()
    lights_and_world(height)
    cam = camera(height)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 12
    scene.cycles.use_denoising = False
    scene.render.resolution_x, scene.render.resolution_y = CELL
    scene.render.film_transparent = False
    views = ("side", "shoulder")
    sheet = numpy.zeros((CELL[1] * len(views), CELL[0] * len(poses), 4), dtype=numpy.float32)
    tmp = "/tmp/figure_preview_cell.png"
    for i, entry in enumerate(poses):
        clip, seconds = entry.split(":")
        track = armature.animation_data.nla_tracks[clip]
        armature.animation_data.action = track.strips[0].action
        for t in armature.animation_data.nla_tracks:
            t.mute = True
        scene.frame_set(0)
        frame = float(seconds) * rig.FPS
        scene.frame_set(int(math.floor(frame)), subframe=frame - math.floor(frame))
        for j, view in enumerate(views):
            place(cam, view, height, kind == "props")
            scene.render.filepath = tmp
            bpy.ops.render.render(write_still=True)
            img = bpy.data.images.load(tmp, check_existing=False)
            px = numpy.array(img.pixels[:], dtype=numpy.float32).reshape(CELL[1], CELL[0], 4)
            row = len(views) - 1 - j
            sheet[row * CELL[1] : (row + 1) * CELL[1], i * CELL[0] : (i + 1) * CELL[0]] = px
            bpy.data.images.remove(img)
    result = bpy.data.images.new("Sheet", CELL[0] * len(poses), CELL[1] * len(views))
    result.pixels = sheet.ravel()
    result.filepath_raw = out
    result.file_format = "PNG"
    result.save()


main()
