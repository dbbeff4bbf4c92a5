"""Shared kit of the figure builders: an empty scene, a palette picture, solids lofted from rings and
weighted to bones, an armature from a bone table, poses keyed in the armature's own axes, and the glTF
export that writes one animation per action.

Blender's frame is used while modelling: metres, Z up, the figures face -Y, so a figure's right hand
is on -X. The glTF exporter turns that into glTF's frame and the game's importer into its own (X
forward, Y right, Z up, centimetres), so a figure facing -Y here faces +X in the game.

Everything here is deterministic: no random numbers, no clocks, numbers rounded where they are made.
"""
import json
import math
import os
import struct

import bmesh
import bpy
from mathutils import Euler, Vector

from timing import FPS, HOLDS  # noqa: F401  (shared with the builders)
PALETTE_SIZE = 8


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = 1
    return scene


# ---------------------------------------------------------------------------------------------
# Palette: every colour of a figure is one cell of a small picture, read with nearest filtering.


class Palette:
    def __init__(self, name, colours):
        """colours: (name, (r, g, b) as 0..255 sRGB, metal flag) in cell order."""
        if len(colours) > PALETTE_SIZE * PALETTE_SIZE:
            raise ValueError("too many colours for one palette")
        self.name = name
        self.colours = list(colours)
        self.index = {entry[0]: i for i, entry in enumerate(self.colours)}
        self.image = None
        self.materials = {}

    def uv(self, colour):
        i = self.index[colour]
        return ((i % PALETTE_SIZE + 0.5) / PALETTE_SIZE, (i // PALETTE_SIZE + 0.5) / PALETTE_SIZE)

    def is_metal(self, colour):
        return self.colours[self.index[colour]][2]

    def build(self):
        """The picture and the two materials (cloth and metal) that read it."""
        if self.image is not None:
            return
        image = bpy.data.images.new(self.name, PALETTE_SIZE, PALETTE_SIZE, alpha=False)
        pixels = [0.0] * (PALETTE_SIZE * PALETTE_SIZE * 4)
        for i in range(PALETTE_SIZE * PALETTE_SIZE):
            rgb = self.colours[i][1] if i < len(self.colours) else (255, 0, 255)
            # Blender stores byte pictures as they are written: sRGB values in 0..1.
            pixels[i * 4 : i * 4 + 4] = [rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1.0]
        image.pixels = pixels
        image.file_format = "PNG"
        self.image = image
        for kind, roughness, metallic in (("Cloth", 0.82, 0.0), ("Metal", 0.38, 0.75)):
            material = bpy.data.materials.new("M_%s_%s" % (self.name, kind))
            material.use_nodes = True
            nodes = material.node_tree.nodes
            shader = nodes["Principled BSDF"]
            texture = nodes.new("ShaderNodeTexImage")
            texture.image = image
            texture.interpolation = "Closest"
            material.node_tree.links.new(texture.outputs["Color"], shader.inputs["Base Color"])
            shader.inputs["Roughness"].default_value = roughness
            shader.inputs["Metallic"].default_value = metallic
            shader.inputs["Specular"].default_value = 0.3
            self.materials[kind] = material


# ---------------------------------------------------------------------------------------------
# Solids


def v3(p):
    return Vector((float(p[0]), float(p[1]), float(p[2])))


def frame_for(direction, hint=(0.0, 0.0, 1.0)):
    """Two axes across a direction, u × v = d: u lies along the hint's part across d."""
    d = v3(direction).normalized()
    h = v3(hint)
    if abs(d.dot(h.normalized())) > 0.98:
        h = Vector((1.0, 0.0, 0.0)) if abs(d.x) < 0.9 else Vector((0.0, 1.0, 0.0))
    u = (h - d * d.dot(h)).normalized()
    v = d.cross(u)
    return u, v


def circle(n, start=0.0):
    return [(math.cos(start + 2 * math.pi * i / n), math.sin(start + 2 * math.pi * i / n)) for i in range(n)]


class MeshBuilder:
    """Parts gathered into one mesh: each vertex keeps its colour cell and its bone weights."""

    def __init__(self, palette):
        self.palette = palette
        self.verts = []
        self.weights = []
        self.faces = []  # (indices, colour, smooth)

    def add_vertex(self, p, weights):
        self.verts.append(v3(p))
        self.weights.append(dict(weights))
        return len(self.verts) - 1

    def loft(self, rings, colour, weights, polygon=None, smooth=True, cap_start=True, cap_end=True, wrap=True):
        """Rings of one polygon joined in order. A ring is (centre, u, v, radius u, radius v[, weights
        [, colour]]): its points are centre + u·ru·x + v·rv·y for the polygon's (x, y), counter-clockwise
        about u × v. colour and weights name the band from a ring to the next unless a ring names its
        own. The result is closed with fans at both ends unless told otherwise; an open polygon (wrap
        False) makes a sheet."""
        polygon = polygon or circle(10)
        n = len(polygon)
        loops = []
        ring_colours = []
        for ring in rings:
            centre, u, v, ru, rv = v3(ring[0]), v3(ring[1]), v3(ring[2]), ring[3], ring[4]
            ring_weights = ring[5] if len(ring) > 5 and ring[5] else weights
            ring_colours.append(ring[6] if len(ring) > 6 and ring[6] else colour)
            loop = [
                self.add_vertex(centre + u * (ru * x) + v * (rv * y), ring_weights) for (x, y) in polygon
            ]
            loops.append((loop, centre, ring_weights))
        for k in range(len(loops) - 1):
            a, b = loops[k][0], loops[k + 1][0]
            for i in range(n if wrap else n - 1):
                j = (i + 1) % n
                band = ring_colours[k]
                self.faces.append(([a[i], a[j], b[j], b[i]], band(k, i) if callable(band) else band, smooth))
        if cap_start:
            loop, centre, w = loops[0]
            c = self.add_vertex(centre, w)
            for i in range(n):
                self.faces.append(([c, loop[(i + 1) % n], loop[i]], self._flat(ring_colours[0]), smooth))
        if cap_end:
            loop, centre, w = loops[-1]
            c = self.add_vertex(centre, w)
            for i in range(n):
                self.faces.append(([c, loop[i], loop[(i + 1) % n]], self._flat(ring_colours[-1]), smooth))

    @staticmethod
    def _flat(colour):
        return colour(0, 0) if callable(colour) else colour

    def tube(self, points, colour, bone=None, weights=None, hint=(0, 0, 1), sides=10, flat=1.0, smooth=True,
             polygon=None, caps=True):
        """A limb along points [(position, radius)] (or (position, radius across, radius flat)); the
        flattening runs along the hint. Each point may carry its own weights as a fourth entry."""
        weights = weights or {bone: 1.0}
        rings = []
        for k, entry in enumerate(points):
            p = v3(entry[0])
            a = v3(points[min(k + 1, len(points) - 1)][0]) - v3(points[max(k - 1, 0)][0])
            u, v = frame_for(a, hint)
            r1 = entry[1]
            r2 = entry[2] if len(entry) > 2 and entry[2] is not None else r1 * flat
            ring_weights = entry[3] if len(entry) > 3 else None
            ring_colour = entry[4] if len(entry) > 4 else None
            rings.append((p, u, v, r2, r1, ring_weights, ring_colour))
        self.loft(rings, colour, weights, polygon or circle(sides), smooth, caps, caps)

    def ball(self, centre, radii, colour, bone=None, weights=None, sides=12, rows=7, rotation=None,
             squash_bottom=1.0):
        """An ellipsoid, made as a lathe about its own Z axis (turned by rotation, an Euler in degrees)."""
        weights = weights or {bone: 1.0}
        m = Euler([math.radians(a) for a in (rotation or (0, 0, 0))]).to_matrix()
        c = v3(centre)
        ax, ay, az = m @ Vector((1, 0, 0)), m @ Vector((0, 1, 0)), m @ Vector((0, 0, 1))
        rings = []
        for k in range(1, rows):
            t = math.pi * k / rows
            z = -math.cos(t)
            r = math.sin(t)
            zz = z * radii[2] * (squash_bottom if z < 0 else 1.0)
            rings.append((c + az * zz, ax, ay, r * radii[0], r * radii[1]))
        self.loft(rings, colour, weights, circle(sides), True, False, False)
        bottom = self.add_vertex(c - az * radii[2] * squash_bottom, weights)
        top = self.add_vertex(c + az * radii[2], weights)
        first = len(self.verts) - 2 - (rows - 1) * sides
        last = first + (rows - 2) * sides
        for i in range(sides):
            j = (i + 1) % sides
            self.faces.append(([bottom, first + j, first + i], colour, True))
            self.faces.append(([top, last + i, last + j], colour, True))

    def box(self, centre, size, colour, bone=None, weights=None, rotation=None, bevel=0.0):
        """A box, bevelled by cutting its corners (bevel: fraction of the smallest half size)."""
        weights = weights or {bone: 1.0}
        m = Euler([math.radians(a) for a in (rotation or (0, 0, 0))]).to_matrix()
        c = v3(centre)
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        b = bevel * min(hx, hy)
        poly = [(hx - b, -hy), (hx, -hy + b), (hx, hy - b), (hx - b, hy), (-hx + b, hy), (-hx, hy - b),
                (-hx, -hy + b), (-hx + b, -hy)] if b > 0 else [(hx, -hy), (hx, hy), (-hx, hy), (-hx, -hy)]
        ax, ay, az = m @ Vector((1, 0, 0)), m @ Vector((0, 1, 0)), m @ Vector((0, 0, 1))
        rings = [(c - az * hz, ax, ay, 1.0, 1.0), (c + az * hz, ax, ay, 1.0, 1.0)]
        self.loft(rings, colour, weights, poly, False, True, True)

    def to_object(self, name, armature=None):
        mesh = bpy.data.meshes.new(name)
        bm = bmesh.new()
        bverts = [bm.verts.new(tuple(round(c, 5) for c in p)) for p in self.verts]
        bm.verts.index_update()
        uv_layer = bm.loops.layers.uv.new("UVMap")
        materials = []
        for indices, colour, smooth in self.faces:
            kind = "Metal" if self.palette.is_metal(colour) else "Cloth"
            if kind not in materials:
                materials.append(kind)
            face = bm.faces.new([bverts[i] for i in indices])
            face.material_index = materials.index(kind)
            face.smooth = smooth
            uv = self.palette.uv(colour)
            for loop in face.loops:
                loop[uv_layer].uv = uv
        bm.to_mesh(mesh)
        bm.free()
        for kind in materials:
            mesh.materials.append(self.palette.materials[kind])
        obj = bpy.data.objects.new(name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        if armature is not None:
            groups = {}
            for i, w in enumerate(self.weights):
                total = sum(w.values())
                for bone, amount in sorted(w.items()):
                    if bone not in groups:
                        groups[bone] = obj.vertex_groups.new(name=bone)
                    groups[bone].add([i], amount / total, "REPLACE")
            obj.parent = armature
            modifier = obj.modifiers.new("Armature", "ARMATURE")
            modifier.object = armature
        return obj


# ---------------------------------------------------------------------------------------------
# Armature and poses


def make_armature(name, bones):
    """bones: (name, parent, head, tail) in metres; the first is the root."""
    data = bpy.data.armatures.new(name)
    obj = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    for bone_name, parent, head, tail in bones:
        bone = data.edit_bones.new(bone_name)
        bone.head = v3(head)
        bone.tail = v3(tail)
        bone.roll = 0.0
        if parent:
            bone.parent = data.edit_bones[parent]
        bone.use_deform = True
    bpy.ops.object.mode_set(mode="OBJECT")
    for pose_bone in obj.pose.bones:
        pose_bone.rotation_mode = "QUATERNION"
    return obj


def pose_quaternion(pose_bone, degrees):
    """A rotation given in the armature's axes (X then Y then Z, degrees) as the bone's own."""
    rest = pose_bone.bone.matrix_local.to_3x3()
    q = Euler([math.radians(a) for a in degrees], "XYZ").to_matrix()
    return (rest.inverted() @ q @ rest).to_quaternion()


class Clip:
    """One action: poses at times (seconds), each a dict bone -> (rx, ry, rz) degrees in armature
    axes; the key "@hips" moves the root bone and "@Name" the bone Name (metres, armature axes)."""

    def __init__(self, name, loop=False):
        self.name = name
        self.loop = loop
        self.keys = []

    def key(self, seconds, pose):
        self.keys.append((seconds, pose))
        return self


def add_clip(armature, clip):
    action = bpy.data.actions.new(clip.name)
    armature.animation_data_create()
    armature.animation_data.action = action
    previous = {}
    root = armature.pose.bones[0]
    # Bones other than the root that some key moves ("@Name"): every key then places them.
    moved = sorted({k[1:] for _, pose in clip.keys for k in pose if k.startswith("@") and k != "@hips"})
    for seconds, pose in sorted(clip.keys, key=lambda k: k[0]):
        frame = seconds * FPS
        for pose_bone in armature.pose.bones:
            q = pose_quaternion(pose_bone, pose.get(pose_bone.name, (0, 0, 0)))
            last = previous.get(pose_bone.name)
            if last is not None and last.dot(q) < 0:
                q = -q
            previous[pose_bone.name] = q
            pose_bone.rotation_quaternion = q
            pose_bone.keyframe_insert("rotation_quaternion", frame=frame)
        offset = v3(pose.get("@hips", (0, 0, 0)))
        root.location = root.bone.matrix_local.to_3x3().inverted() @ offset
        root.keyframe_insert("location", frame=frame)
        for bone in moved:
            pose_bone = armature.pose.bones[bone]
            offset = v3(pose.get("@" + bone, (0, 0, 0)))
            pose_bone.location = pose_bone.bone.matrix_local.to_3x3().inverted() @ offset
            pose_bone.keyframe_insert("location", frame=frame)
    for curve in action.fcurves:
        for point in curve.keyframe_points:
            point.interpolation = "BEZIER"
            point.handle_left_type = "AUTO_CLAMPED"
            point.handle_right_type = "AUTO_CLAMPED"
        if clip.loop:
            curve.modifiers.new("CYCLES")
        curve.update()
    track = armature.animation_data.nla_tracks.new()
    track.name = clip.name
    strip = track.strips.new(clip.name, int(action.frame_range[0]), action)
    strip.name = clip.name
    armature.animation_data.action = None
    # Channels a clip does not key keep the last value set: put every bone back at rest.
    for pose_bone in armature.pose.bones:
        pose_bone.location = (0, 0, 0)
        pose_bone.rotation_quaternion = (1, 0, 0, 0)
    return action


# ---------------------------------------------------------------------------------------------
# Export


def select_only(objects):
    for obj in bpy.context.scene.objects:
        obj.select_set(False)
    for obj in objects:
        obj.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]


def export(path, objects, animations):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    select_only(objects)
    bpy.context.scene.frame_set(0)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLTF_SEPARATE",
        use_selection=True,
        export_texcoords=True,
        export_normals=True,
        export_tangents=False,
        export_materials="EXPORT",
        export_colors=False,
        export_cameras=False,
        export_lights=False,
        export_extras=False,
        export_yup=True,
        export_apply=False,
        export_skins=animations,
        export_all_influences=False,
        export_def_bones=False,
        export_animations=animations,
        export_nla_strips=True,
        export_force_sampling=True,
        export_frame_step=1,
        export_optimize_animation_size=True,
        export_morph=False,
    )
    settle_normals(path)


def settle_normals(path):
    """Blender's smooth normals differ in their last bits from run to run (its sums run in threads).
    Each normal is made again here in a fixed order: the angle-weighted sum of the faces around its
    point that Blender gave (nearly) the same normal, so the creases it chose stay."""
    with open(path) as f:
        gltf = json.load(f)
    bin_path = os.path.join(os.path.dirname(path), gltf["buffers"][0]["uri"])
    with open(bin_path, "rb") as f:
        data = bytearray(f.read())

    def view(accessor):
        a = gltf["accessors"][accessor]
        v = gltf["bufferViews"][a["bufferView"]]
        return v.get("byteOffset", 0) + a.get("byteOffset", 0), a["count"], a

    for mesh in gltf["meshes"]:
        for primitive in mesh["primitives"]:
            p_at, count, _ = view(primitive["attributes"]["POSITION"])
            n_at, _, _ = view(primitive["attributes"]["NORMAL"])
            i_at, index_count, index_accessor = view(primitive["indices"])
            positions = [struct.unpack_from("<3f", data, p_at + 12 * i) for i in range(count)]
            normals = [struct.unpack_from("<3f", data, n_at + 12 * i) for i in range(count)]
            size, code = {5121: (1, "B"), 5123: (2, "H"), 5125: (4, "I")}[index_accessor["componentType"]]
            indices = [struct.unpack_from("<" + code, data, i_at + size * i)[0] for i in range(index_count)]
            sums = [[0.0, 0.0, 0.0] for _ in range(count)]
            for t in range(0, index_count, 3):
                tri = indices[t : t + 3]
                pts = [Vector(positions[k]) for k in tri]
                face = (pts[1] - pts[0]).cross(pts[2] - pts[0])
                if face.length < 1e-12:
                    continue
                face.normalize()
                for c in range(3):
                    e1 = (pts[(c + 1) % 3] - pts[c])
                    e2 = (pts[(c + 2) % 3] - pts[c])
                    if e1.length < 1e-12 or e2.length < 1e-12:
                        continue
                    angle = e1.angle(e2)
                    for axis in range(3):
                        sums[tri[c]][axis] += face[axis] * angle
            groups = {}
            for i in range(count):
                key = tuple(round(c, 5) for c in positions[i])
                groups.setdefault(key, []).append(i)
            for members in groups.values():
                for i in members:
                    total = [0.0, 0.0, 0.0]
                    for j in members:
                        if sum((normals[i][a] - normals[j][a]) ** 2 for a in range(3)) < 1e-4:
                            for a in range(3):
                                total[a] += sums[j][a]
                    length = math.sqrt(sum(c * c for c in total))
                    n = [c / length for c in total] if length > 1e-12 else list(normals[i])
                    struct.pack_into("<3f", data, n_at + 12 * i, *[round(c, 6) for c in n])
    with open(bin_path, "wb") as f:
        f.write(bytes(data))


def attach(obj, armature, bone, location=(0, 0, 0), rotation=(0, 0, 0)):
    """Rides on a bone at its head, in the bone's rest orientation seen in armature axes, as the game
    hangs the pieces."""
    rest = armature.data.bones[bone].matrix_local.to_3x3()
    obj.parent = armature
    obj.parent_type = "BONE"
    obj.parent_bone = bone
    local = Euler([math.radians(a) for a in rotation]).to_matrix()
    m = (rest.inverted() @ local).to_4x4()
    # Bone parenting measures from the bone's tail.
    m.translation = rest.inverted() @ (Vector(location) - armature.data.bones[bone].tail_local)
    obj.matrix_parent_inverse.identity()
    obj.matrix_basis = m
