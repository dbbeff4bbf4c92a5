"""Renders the sea arena's set pieces for the flat side view: each piece's meshes (the same glTF files
the 3D arena places) seen orthographically from the side, one render pixel a fixed number of
centimetres, with flat studio light on their own base colours and a clear background.

    blender -b --factory-startup -noaudio --python render_pieces.py -- <content folder> <out folder>

arena2d.py turns the renders into pixel art (palette, outline) and lays them into the layers.
"""
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# Blender 3.4's glTF importer still names numpy's old alias, gone from the numpy Debian ships.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

MESHES = "VordelDemo/Art/Arena/Meshes"
LEG = "VordelDemo/Art/Characters/Vordel/vordel_leg/StaticMeshes/SM_VordelLeg.gltf"

# name: (meshes, scale, cm per render pixel, view): "front" looks along +Y, "side" along -X.
PIECES = {
    "pillar": ([f"{MESHES}/SM_VordelArena_Pillar.gltf", f"{MESHES}/SM_VordelArena_PillarGold.gltf"], 1.0, 5.6,
               "front"),
    "banner": ([f"{MESHES}/SM_VordelArena_BannerCloth.gltf"], 1.0, 5.6, "side"),
    "deck": ([f"{MESHES}/SM_VordelArena_DeckRim.gltf", f"{MESHES}/SM_VordelArena_DeckBase.gltf"], 1.0, 4.0,
             "front"),
    "parapet": ([f"{MESHES}/SM_VordelArena_Parapet.gltf", f"{MESHES}/SM_VordelArena_ParapetCap.gltf"], 1.0, 2.8,
                "front"),
    "leg": ([LEG], 32.0, 16.0, "front"),
}


def clear():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def setup_render(width, height):
    scene = bpy.context.scene
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "MATERIAL"
    scene.display.shading.show_cavity = True
    scene.display.shading.cavity_type = "WORLD"
    scene.display.shading.show_specular_highlight = False
    scene.display.render_aa = "OFF"
    scene.render.film_transparent = True
    scene.render.resolution_x = width
    scene.render.resolution_y = height
    scene.render.resolution_percentage = 100
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.view_settings.view_transform = "Standard"


def render_piece(content, out, name, paths, scale, cm_per_px, view):
    clear()
    for path in paths:
        bpy.ops.import_scene.gltf(filepath=os.path.join(content, path))
    objects = [o for o in bpy.context.scene.objects if o.type == "MESH"]
    for o in objects:
        o.scale = (o.scale[0] * scale, o.scale[1] * scale, o.scale[2] * scale)
    bpy.context.view_layer.update()
    corners = [o.matrix_world @ Vector(c) for o in objects for c in o.bound_box]
    lo = Vector((min(c[i] for c in corners) for i in range(3)))
    hi = Vector((max(c[i] for c in corners) for i in range(3)))
    across = (hi.x - lo.x) if view == "front" else (hi.y - lo.y)
    up = hi.z - lo.z
    metres = cm_per_px / 100.0
    width = max(1, int(math.ceil(across / metres)) + 4)
    height = max(1, int(math.ceil(up / metres)) + 4)
    setup_render(width, height)
    camera_data = bpy.data.cameras.new("Side")
    camera_data.type = "ORTHO"
    camera_data.ortho_scale = max(width, height) * metres
    camera = bpy.data.objects.new("Side", camera_data)
    bpy.context.scene.collection.objects.link(camera)
    middle = (lo + hi) / 2
    if view == "front":
        camera.location = (middle.x, lo.y - 50.0, middle.z)
        camera.rotation_euler = (math.pi / 2, 0, 0)
    else:
        camera.location = (hi.x + 50.0, middle.y, middle.z)
        camera.rotation_euler = (math.pi / 2, 0, math.pi / 2)
    camera_data.clip_end = 1000.0
    bpy.context.scene.camera = camera
    bpy.context.scene.render.filepath = os.path.join(out, name + ".png")
    bpy.ops.render.render(write_still=True)
    # Where the piece's top and bottom lie, for the layout.
    with open(os.path.join(out, name + ".txt"), "w") as f:
        f.write(f"{lo.z * 100:.1f} {hi.z * 100:.1f} {width} {height} {cm_per_px}\n")


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    content, out = args[0], args[1]
    os.makedirs(out, exist_ok=True)
    for name, (paths, scale, cm, view) in PIECES.items():
        render_piece(content, out, name, paths, scale, cm, view)


main()
