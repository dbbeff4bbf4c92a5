"""Renders the sea arena's set pieces for the flat side view: each piece's meshes (the same glTF files
the 3D arena places) seen orthographically from the side, one render pixel a fixed number of
centimetres, with flat studio light on their own base colours and a clear background.

    blender -b --factory-startup -noaudio --python render_pieces.py -- <content folder> <out folder>

arena2d.py turns the renders into pixel art (palette, outline) and lays them into the layers.

The claw arm is rendered apart, frame by frame: its straight model bent by the arms' own joint rule (the
one its material and the hazards' hit tests share) into the poses of the side view's claw sheet, each
seen from the side through one fixed window, so that every frame shares its anchor.
"""
import json
import struct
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
CM = 4.0
CLAW = "VordelDemo/Art/Arena/claw_arm/SM_VordelArena_ClawArm.gltf"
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


# The claw arm's tuning (arena_hazards.json's built-in values): its length, its cross scale, and the
# model's half length in units.
ARM_CM, CROSS_SCALE, MODEL_HALF = 5600.0, 22.0, 47.49
CM_PER_UNIT = ARM_CM * 0.010518565
CLAW_CM, FINGER_CM = 1560.0, 640.0
# The claw sheet's window round the arm's root column (u = 0) and the floor (z = 0), cm.
CLAW_WINDOW = (-240.0, 1640.0, -120.0, 800.0)
# Where the stalk turns level, cm from the root: the last 1500 cm lie flat.
CLAW_TURN = ARM_CM - 1500.0


def load_arm(content):
    """The arm model's corners (x along, y across, z up, in model units), UVs and triangles per
    material slot, read straight from its glTF so no importer turns its frame."""
    path = os.path.join(content, CLAW)
    with open(path) as f:
        gltf = json.load(f)
    with open(os.path.join(os.path.dirname(path), gltf["buffers"][0]["uri"]), "rb") as f:
        blob = f.read()

    def read(index, width, fmt):
        acc = gltf["accessors"][index]
        view = gltf["bufferViews"][acc["bufferView"]]
        start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        count = acc["count"] * width
        size = struct.calcsize(fmt)
        return struct.unpack_from(f"<{count}{fmt}", blob, start), size

    primitives = []
    for prim in gltf["meshes"][0]["primitives"]:
        pos, _ = read(prim["attributes"]["POSITION"], 3, "f")
        uv, _ = read(prim["attributes"]["TEXCOORD_0"], 2, "f")
        acc = gltf["accessors"][prim["indices"]]
        fmt = {5123: "H", 5125: "I"}[acc["componentType"]]
        idx, _ = read(prim["indices"], 1, fmt)
        # glTF (left, up, forward) metres back to the model's (forward, right, up) units.
        corners = [(pos[i + 2] * 100.0, -pos[i] * 100.0, pos[i + 1] * 100.0) for i in range(0, len(pos), 3)]
        uvs = [uv[i:i + 2] for i in range(0, len(uv), 2)]
        tris = [idx[i:i + 3] for i in range(0, len(idx), 3)]
        primitives.append((corners, uvs, tris))
    return primitives


def smoothstep_weight(f, bend):
    x, _, z = bend
    if f < x - z:
        return 0.0
    if f >= x + z:
        return 1.0
    s = (f - (x - z)) / (2.0 * z)
    return (3.0 - 2.0 * s) * s * s


def arm_point(height, bends, f, up):
    """The hazards' arm point in the bend plane: (u, z) for f cm along from the root and up cm off
    the centre line, the arm's yaw along +u."""
    a, u = f, up
    for bend in reversed(bends):
        t = smoothstep_weight(f, bend) * bend[1]
        x = bend[0]
        a, u = x + math.cos(t) * (a - x) - math.sin(t) * u, math.sin(t) * (a - x) + math.cos(t) * u
    return u, height + a


def claw_pose(centre, tilt=0.0, curl=0.0):
    """The stalk rising at u = 0, turned level over 300 cm into a claw whose centre line lies at
    centre cm, tipped down by tilt radians past the wrist, its fingers curled by curl."""
    height = centre - CLAW_TURN
    bends = [(CLAW_TURN, math.pi / 2, 150.0), (CLAW_TURN + 320.0, tilt, 160.0),
             (ARM_CM - CLAW_CM - 100.0, 0.0, 100.0), (ARM_CM - FINGER_CM - 40.0, curl, 110.0)]
    return height, bends


# name, centre line (cm over the floor), tilt, curl: rise 3, hold 2, slam 2, down 2, sink 2.
CLAW_FRAMES = [
    ("rise", -40.0, -0.55, 0.1), ("rise", 200.0, -0.35, 0.15), ("rise", 420.0, -0.15, 0.2),
    ("hold", 540.0, 0.0, 0.22), ("hold", 540.0, 0.0, 0.08),
    ("slam", 390.0, 0.2, 0.3), ("slam", 190.0, 0.1, 0.3),
    ("down", 12.0, 0.0, 0.34), ("down", 12.0, 0.0, 0.18),
    ("sink", -50.0, 0.05, 0.18), ("sink", -130.0, 0.1, 0.18),
]


def render_claw(content, out):
    clear()
    primitives = load_arm(content)
    shell = bpy.data.materials.new("Shell")
    shell.diffuse_color = (0.3, 0.16, 0.42, 1.0)
    gold = bpy.data.materials.new("Gold")
    gold.diffuse_color = (0.85, 0.6, 0.24, 1.0)
    u0, u1, z0, z1 = CLAW_WINDOW
    metres = CM / 100.0
    width, height = int(round((u1 - u0) / CM)), int(round((z1 - z0) / CM))
    setup_render(width, height)
    camera_data = bpy.data.cameras.new("Side")
    camera_data.type = "ORTHO"
    camera_data.ortho_scale = max(width, height) * metres
    camera_data.clip_end = 100.0
    camera = bpy.data.objects.new("Side", camera_data)
    camera.location = ((u0 + u1) / 200.0, -40.0, (z0 + z1) / 200.0)
    camera.rotation_euler = (math.pi / 2, 0, 0)
    bpy.context.scene.collection.objects.link(camera)
    bpy.context.scene.camera = camera
    for index, (name, centre, tilt, curl) in enumerate(CLAW_FRAMES):
        pose_height, bends = claw_pose(centre, tilt, curl)
        verts, faces, slots = [], [], []
        for corners, uvs, tris in primitives:
            base = len(verts)
            for (x, y, z) in corners:
                f = (MODEL_HALF - x) * CM_PER_UNIT
                u, w = arm_point(pose_height, bends, f, z * CROSS_SCALE)
                verts.append((u / 100.0, -y * CROSS_SCALE / 100.0, w / 100.0))
            for tri in tris:
                faces.append(tuple(base + i for i in tri))
                slots.append(1 if min(uvs[i][0] for i in tri) > 1.5 else 0)
        mesh = bpy.data.meshes.new(f"Claw{index}")
        mesh.from_pydata(verts, [], faces)
        mesh.materials.append(shell)
        mesh.materials.append(gold)
        for poly, slot in zip(mesh.polygons, slots):
            poly.material_index = slot
            poly.use_smooth = True
        obj = bpy.data.objects.new(f"Claw{index}", mesh)
        bpy.context.scene.collection.objects.link(obj)
        bpy.context.scene.render.filepath = os.path.join(out, f"claw_{index:02d}.png")
        bpy.ops.render.render(write_still=True)
        bpy.context.scene.collection.objects.unlink(obj)
    with open(os.path.join(out, "claw.txt"), "w") as f:
        f.write(json.dumps({"Frames": [n for n, _, _, _ in CLAW_FRAMES], "Window": CLAW_WINDOW, "Cm": CM}) + "\n")


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    content, out = args[0], args[1]
    os.makedirs(out, exist_ok=True)
    for name, (paths, scale, cm, view) in PIECES.items():
        render_piece(content, out, name, paths, scale, cm, view)
    render_claw(content, out)


main()
