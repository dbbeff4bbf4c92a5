"""What Vordel's side-view sheet holds, shared by the Blender render (render_boss.py) and the packer
(pack.py): the frame, its anchor and the pixel size, each animation with the clip it is posed from and
the clip seconds of its frames, and the prop sheets' cells. Plain Python, no Blender."""

CM_PER_PIXEL = 4.0
# Supersampling of the render: every sheet pixel is the vote of SS x SS rendered ones.
SS = 4
# A full frame: 7.7 m by 6.4 m around her, the anchor (the point on the deck under her) near the foot.
FRAME_W, FRAME_H = 192, 160
ANCHOR_X, ANCHOR_Y = 92, 150


def spread(start, end, n, loop=False):
    """n clip seconds from start to end (a loop leaves the end out: it is the start again)."""
    steps = n if loop else max(n - 1, 1)
    return [round(start + (end - start) * i / steps, 4) for i in range(n)]


# name: the animation's name in Data/boss_sprite_frames.json; clip: the clip of her armature it is posed
# from; times: clip seconds of its frames; fps or durations: its timing; axes: she holds her two axes.
ANIMATIONS = [
    {"name": "idle", "clip": "Idle", "times": spread(0, 3.2, 8, True), "fps": 2.5, "loop": True},
    {"name": "idle_noaxes", "clip": "Idle", "times": spread(0, 3.2, 8, True), "fps": 2.5, "loop": True,
     "axes": False},
    {"name": "walk", "clip": "Walk", "times": spread(0, 1.0, 8, True), "fps": 8, "loop": True},
    {"name": "hop_air", "clip": "HopAir", "times": [0.2, 0.4, 0.6, 0.8], "fps": 8},
    {"name": "hop_land", "clip": "HopLand", "times": [0.0, 0.3], "fps": 8},
    {"name": "leap", "clip": "Leap", "times": [0.0, 0.3], "fps": 8},
    {"name": "dash_ready", "clip": "DashReady", "times": [0.06, 0.12], "fps": 16},
    {"name": "dash", "clip": "Dash", "times": [0.0, 0.2], "fps": 12, "loop": True},
    {"name": "float_up", "clip": "FloatUp", "times": [0.0, 0.3, 0.6], "fps": 6},
    {"name": "float", "clip": "Float", "times": spread(0, 1.6, 4, True), "fps": 4, "loop": True},
    {"name": "fall", "clip": "Fall", "times": [0.0, 0.25, 0.5, 0.8, 1.1, 1.6], "fps": 4},
    {"name": "defeated", "clip": "Defeated", "times": [0.0, 1.0], "fps": 1, "loop": True},
    {"name": "stagger", "clip": "Stagger", "times": [0.09, 0.18, 0.5, 0.9, 1.3, 1.7], "fps": 3, "loop": True},
    {"name": "sweep_a1", "clip": "SweepA1", "times": [0.0, 0.2, 0.34, 0.46, 0.54, 0.62], "fps": 10, "strike": 3},
    {"name": "sweep_recover", "clip": "SweepRecover", "times": [0.0, 0.2, 0.4], "fps": 8},
    {"name": "overhead_a1", "clip": "OverheadA1", "times": [0.0, 0.2, 0.34, 0.46, 0.54, 0.62], "fps": 10,
     "strike": 3},
    {"name": "overhead_both", "clip": "OverheadBoth", "times": [0.0, 0.2, 0.34, 0.46, 0.54, 0.62], "fps": 10,
     "strike": 3},
    {"name": "shield", "clip": "Shield", "times": [0.0, 0.2, 0.4], "fps": 8, "strike": 2},
    {"name": "summon", "clip": "Summon", "times": [0.0, 0.2, 0.4, 0.6], "fps": 6, "strike": 2},
    {"name": "legs_ride", "clip": "LegsRide", "times": spread(0, 1.2, 4, True), "fps": 4, "loop": True},
]

# Prop sheets: cell size and anchor in pixels.
AXE = {"cell": (64, 64), "anchor": (32, 32), "frames": 8, "fps": 16}
UMBRELLA = {"cell": (128, 96), "anchor": (64, 48), "frames": 4, "fps": 16}
# The crab leg's thigh and shin, drawn along +x from the joint on the anchor.
LEG = {"cell": (72, 20), "anchor": (4, 10), "upper": 40, "lower": 56}
