"""What the supper's mother pictures hold, shared by the Blender render (render_mother.py) and the
packer (pack_mother.py): nine frames of 400 x 460 pixels side by side, each posed from a clip of her
standing figure, and the pixel each frame's fork tip lands on. Plain Python, no Blender.

The flat supper view draws frame f's fork tip at the frame's anchor (240, 400) plus TIPS[f], and
stands the frames so that pixel row 430 is the table top. She is drawn at FIGURE_SCALE times her
size at the sheet's 4 cm a pixel: standing behind the table, across it from the fight, she reads
smaller than the table in front of her.
"""

CM_PER_PIXEL = 4.0
FIGURE_SCALE = 17.0
M_PER_PIXEL = CM_PER_PIXEL / 100.0 / FIGURE_SCALE
FRAME_W, FRAME_H = 400, 460
ANCHOR_X, ANCHOR_Y = 240, 400
TABLE_ROW = 430
# Her feet, in the frame (she faces left): below the frame, the table top at her real 76.8 cm.
ROOT_X = 300
ROOT_Y = TABLE_ROW + 0.768 / M_PER_PIXEL

# Fork tips from the anchor, by frame: leaning in (0-2), raised (3, 4), coming down (5), down (6),
# reeling (7, 8).
TIPS = [(-90, 59), (-121, 59), (-153, 59), (-148, -180), (-147, -186), (-203, 29), (-202, 33), (-64, -116),
        (-24, -150)]

# The clip and its second each frame is posed from.
FRAMES = [("Stab", 0.0), ("Stab", 0.25), ("Stab", 0.5), ("Stab", 0.8), ("Stab", 0.92), ("Stab", 1.02),
          ("Stab", 1.25), ("Stagger", 0.08), ("Stagger", 0.4)]


def tip_pixel(frame):
    """The middle of the fork tip's pixel in the frame."""
    tx, ty = TIPS[frame]
    return (ANCHOR_X + tx + 0.5, ANCHOR_Y + ty + 0.5)
