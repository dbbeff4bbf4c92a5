"""What the side-view renders share (tools/sprites/render_boss.py, render_player.py): Workbench's flat
studio light with no anti-aliasing, SS samples a sheet pixel each way, an orthographic camera on the
figure's right side at 4 cm a pixel, and a clip posed at a clip second. Runs inside Blender."""
import math

import bpy

import rig
from sheet import CM_PER_PIXEL, SS

M_PER_PIXEL = CM_PER_PIXEL / 100.0


def setup_render(width, height):
    scene = bpy.context.scene
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "TEXTURE"
    scene.display.shading.show_specular_highlight = False
    scene.display.shading.show_cavity = False
    scene.display.shading.show_object_outline = False
    scene.display.shading.show_shadows = False
    scene.display.render_aa = "OFF"
    scene.view_settings.view_transform = "Standard"
    scene.view_settings.look = "None"
    scene.render.film_transparent = True
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.render.resolution_x = width * SS
    scene.render.resolution_y = height * SS
    scene.render.resolution_percentage = 100
    return scene


def side_camera(width, height, anchor_x, anchor_y):
    """Looking along +X from her right (-X): picture right is -Y, her front. The anchor pixel lies on
    the world origin."""
    cam = bpy.data.cameras.new("SideCam")
    cam.type = "ORTHO"
    cam.ortho_scale = max(width, height) * M_PER_PIXEL
    cam.sensor_fit = "AUTO"
    obj = bpy.data.objects.new("SideCam", cam)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = (-20.0, -(width * 0.5 - anchor_x) * M_PER_PIXEL, (anchor_y - height * 0.5) * M_PER_PIXEL)
    obj.rotation_euler = (math.radians(90), 0, math.radians(-90))
    bpy.context.scene.camera = obj
    cam.clip_start = 0.1
    cam.clip_end = 60.0
    return obj


def to_pixels(world):
    """A world point as [x, y] pixels from the anchor: x toward her front, y downwards."""
    return [round(-world.y / M_PER_PIXEL, 2), round(-world.z / M_PER_PIXEL, 2)]


def pose_at(armature, clip, seconds):
    scene = bpy.context.scene
    track = armature.animation_data.nla_tracks[clip]
    armature.animation_data.action = track.strips[0].action
    for t in armature.animation_data.nla_tracks:
        t.mute = True
    scene.frame_set(0)
    frame = seconds * rig.FPS
    scene.frame_set(int(math.floor(frame)), subframe=frame - math.floor(frame))
    bpy.context.view_layer.update()


def render_to(path):
    bpy.context.scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
