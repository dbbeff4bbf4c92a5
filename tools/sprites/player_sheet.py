"""What the player's side-view sheet holds, shared by the Blender render (render_player.py) and the
packer (pack_player.py): the cell and its pivot (the point on the ground under his feet), the wider
frame he is rendered into (so that a pose reaching out of the cell is seen, not cut), and each
animation with the clip of tools/figures/make_player.py it is posed from, its clip seconds, its frame
durations (milliseconds), phases and events. Plain Python, no Blender."""

# One cell: 96 x 80 pixels at 4 cm, the feet at (40, 68); he stands 44 pixels (176 cm) tall.
CELL_W, CELL_H = 96, 80
PIVOT_X, PIVOT_Y = 40, 68
COLS = 8
# The render's frame around the cell.
MARGIN = 16
FRAME_W, FRAME_H = CELL_W + 2 * MARGIN, CELL_H + 2 * MARGIN
ANCHOR_X, ANCHOR_Y = PIVOT_X + MARGIN, PIVOT_Y + MARGIN


def spread(start, end, n, loop=False):
    steps = n if loop else max(n - 1, 1)
    return [round(start + (end - start) * i / steps, 4) for i in range(n)]


# name: the animation's name in Data/player_sprite.json; clip: his clip; times: its clip seconds; ms:
# frame durations; loop, phases, events as the sprite reads them; hurt: drawn in the hurt colours.
ANIMATIONS = [
    {"name": "idle", "clip": "Idle", "times": spread(0, 2.2, 4, True), "ms": [220, 200, 220, 160], "loop": True},
    {"name": "run", "clip": "Run", "times": spread(0, 0.7, 6, True), "ms": [90] * 6, "loop": True,
     "events": ["foot_contact", "", "", "foot_contact", "", ""]},
    {"name": "jump", "clip": "Jump", "times": [0.25, 0.4], "ms": [120, 120], "loop": True},
    {"name": "fall", "clip": "Jump", "times": [0.8, 1.0], "ms": [110, 110], "loop": True},
    {"name": "land", "clip": "Land", "times": [0.0, 0.1], "ms": [80, 80]},
    {"name": "wall_slide", "clip": "WallSlide", "times": [0.3, 0.4], "ms": [120, 120], "loop": True},
    {"name": "wall_kick", "clip": "WallKick", "times": [0.0, 0.2, 0.4], "ms": [100, 110, 120]},
    {"name": "dash", "clip": "Dash", "times": [0.1, 0.17, 0.24, 0.3], "ms": [45] * 4},
    {"name": "dash_end", "clip": "Dash", "times": [0.38, 0.45], "ms": [45, 45]},
    {"name": "guard", "clip": "Guard", "times": [0.3, 0.45], "ms": [240, 240], "loop": True},
    {"name": "parry", "clip": "Parry", "times": [0.12, 0.16], "ms": [60, 60]},
    {"name": "parry_perfect", "clip": "Parry", "times": [0.16, 0.28, 0.4], "ms": [80, 90, 100]},
    {"name": "parry_recover", "clip": "Parry", "times": [0.5, 0.6], "ms": [110, 110]},
    {"name": "attack_side", "clip": "SideCut", "times": spread(0, 0.6, 7),
     "ms": [50, 50, 30, 30, 40, 50, 60], "phases": [2, 2, 3]},
    {"name": "attack_side2", "clip": "SideRising", "times": spread(0, 0.6, 7),
     "ms": [50, 50, 30, 30, 40, 50, 60], "phases": [2, 2, 3]},
    {"name": "attack_down", "clip": "AirDown", "times": spread(0, 0.6, 7),
     "ms": [50, 50, 30, 30, 40, 50, 60], "phases": [2, 2, 3]},
    {"name": "ranged_charge", "clip": "SuperRaise", "times": [0.15, 0.3, 0.55, 0.8], "ms": [80, 80, 80, 100]},
    {"name": "ranged_release", "clip": "SuperStrike", "times": [0.1, 0.2, 0.35, 0.6, 0.9],
     "ms": [40, 50, 60, 80, 100], "phases": [2, 3]},
    {"name": "hurt", "clip": "Hit", "times": [0.08, 0.2], "ms": [100, 100], "hurt": True},
    {"name": "death", "clip": "Death", "times": [0.15, 0.35, 0.6, 0.85, 1.1, 1.5],
     "ms": [160, 180, 200, 200, 180, 200]},
    {"name": "sleep", "clip": "Sleep", "times": [0.0, 0.7], "ms": [700, 700], "loop": True},
    {"name": "wake", "clip": "Death", "times": [1.5, 0.85, 0.35], "ms": [300, 300, 300]},
]
