"""The mirror room's pictures under Content/UI/Dream, drawn in the dream's palette:
  mirror.png 192 x 336: in columns 0..63 the gilt arched frame (rows 0..111, clear in the glass) and
    the glass's sheen (rows 112..223); rows 224..335 hold three crack stages, 64 columns each, for a
    hit from the left (the game mirrors them for a hit from the right);
  mirror_glass.png 64 x 100: the room the gold mirror shows, without the player;
  mirror_cam.png 48 x 32: the film camera on its tripod, red light on (columns 0..23) and off (24..47).
The game lays them over each other: room, camera, sheen, cracks, frame. The glass spans columns
14..49 and rows 17..109 of the frame, its top an arch of radius 18 about (31.5, 34.5). Deterministic:
the cracks come from one seeded stream."""

import math
import os
import random

from PIL import Image

OUT = "Content/UI/Dream"


def hexc(h, a=255):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


INK = hexc("#1a1020")
GOLD = hexc("#e8b85c")
GOLD_HI = hexc("#ffe6a0")
GOLD_LO = hexc("#a87434")
GOLD_DK = hexc("#6a4424")
WHITE = hexc("#fff6e8")
# The room behind the glass: the dusk of the dream's end and its forest floor.
DUSK_TOP = hexc("#2a1c3e")
# The lower wall is lit, so the dark camera stands out against it as a silhouette.
DUSK_LOW = hexc("#b08aa0")
FAR_TREE = hexc("#3a2a48")
NEAR_TREE = hexc("#24182e")
LEAF = hexc("#23552c")
LEAF_HI = hexc("#3f8a3a")
FLOOR = hexc("#4a3040")
FLOOR_HI = hexc("#6a4a50")
MOTE = hexc("#ffe070")
# The camera.
BODY = hexc("#4a4254")
BODY_HI = hexc("#7a7080")
BODY_LO = hexc("#2c2636")
REEL = hexc("#141018")
REEL_HI = hexc("#a89cb0")
LENS = hexc("#cfe8f0")
RED_ON = hexc("#ff3a2a")
RED_GLOW = hexc("#ff9a6a", 150)
RED_OFF = hexc("#6a1c1c")
TRIPOD = hexc("#6a4028")


def new(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def in_glass(i, j):
    if j < 14 or j > 49 or i < 17 or i > 109:
        return False
    if i > 34:
        return True
    return (i - 34.5) ** 2 + (j - 31.5) ** 2 <= 18.0 ** 2


def near_glass(i, j, reach):
    """Whether the pixel lies outside the glass but within reach pixels of it."""
    if in_glass(i, j):
        return False
    for di in range(-reach, reach + 1):
        for dj in range(-reach, reach + 1):
            if di * di + dj * dj <= reach * reach and in_glass(i + di, j + dj):
                return True
    return False


# ---------------------------------------------------------------------------------------------------
# The frame: a gilt band 5 px wide around the glass with an ink edge, a crest on the arch, a bead
# along the band's middle, and two scrolled feet.

def frame_band(px):
    ring = {}
    for i in range(112):
        for j in range(64):
            if in_glass(i, j):
                continue
            for d in range(1, 8):
                if near_glass(i, j, d):
                    ring[(i, j)] = d
                    break
    for (i, j), d in ring.items():
        if d == 1:
            c = GOLD_DK
        elif d == 7:
            c = INK
        elif d == 4:
            # The bead: every other pixel bright, so the band reads carved.
            c = GOLD_HI if (i + j) % 2 == 0 else GOLD
        else:
            # Light from the upper left: the band is bright on that side, dark on the other.
            lit = (j < 32 and i < 80) or (i < 30)
            c = GOLD if lit else GOLD_LO
            if d == 2:
                c = GOLD_HI if lit else GOLD
        px[j, i] = c
    # The crest: a small gilt shell over the arch.
    for i in range(4, 12):
        half = (i - 3) * 0.9
        for j in range(64):
            if abs(j - 31.5) <= half and (i, j) not in ring:
                edge = abs(j - 31.5) > half - 1 or i == 4
                px[j, i] = INK if edge else (GOLD_HI if (j // 2) % 2 == 0 else GOLD)
    # The feet: two scrolls under the band, out to the sides.
    for side in (-1, 1):
        cx = 31.5 + side * 22
        for i in range(104, 112):
            for j in range(64):
                r = math.hypot(j - cx, i - 107.5)
                if r <= 4.2:
                    px[j, i] = INK if r > 3.2 else (GOLD_HI if r < 1.4 else GOLD_LO)


# ---------------------------------------------------------------------------------------------------
# The sheen: a faint cool film over the whole glass and two diagonal bright streaks from the upper
# left, so the picture reads as behind glass.

def sheen_band(px):
    for i in range(112):
        for j in range(64):
            if not in_glass(i, j):
                continue
            a = 26
            t = (j - 14) + 0.55 * (i - 17)
            if 8 <= t < 13:
                a = 90
            elif 16 <= t < 18:
                a = 64
            elif 58 <= t < 60:
                a = 40
            px[j, 112 + i] = (0xE8, 0xF4, 0xFF, a)


# ---------------------------------------------------------------------------------------------------
# The cracks: from a strike point on the glass's left edge, jagged lines that branch. Each stage
# keeps the last one's lines and adds longer ones, so the glass breaks further with every hit.

def crack_lines(rng):
    start = (62.0, 17.0)
    lines = []
    for n in range(9):
        angle = rng.uniform(-1.35, 1.35)
        length = rng.uniform(10, 26)
        lines.append((start, angle, length, n % 3))
    return start, lines


def draw_jag(px, x0, y0, a, length, rng, col, limit):
    x, y = x0, y0
    pts = []
    steps = int(length)
    for _ in range(steps):
        a += rng.uniform(-0.35, 0.35)
        x += math.cos(a)
        y += math.sin(a)
        xi, yi = int(round(x)), int(round(y))
        if not in_glass(yi, xi):
            break
        pts.append((xi, yi))
    for k, (xi, yi) in enumerate(pts[:limit]):
        px[col + xi, 224 + yi] = WHITE if k % 3 else hexc("#cfe8f0")
        # A dark edge under each crack pixel so it reads on a bright picture too.
        if in_glass(yi + 1, xi) and px[col + xi, 224 + yi + 1][3] == 0:
            px[col + xi, 224 + yi + 1] = (0x1a, 0x10, 0x20, 150)
    return pts


def crack_band(px):
    for stage in range(3):
        rng = random.Random(0x6D1)
        col = 64 * stage
        (sy, sx), lines = crack_lines(rng)
        reach = (0.45, 0.75, 1.0)[stage]
        count = (4, 6, 9)[stage]
        for n, (_, angle, length, _) in enumerate(lines):
            rng_line = random.Random(0x6D1 + 31 * n)
            pts = draw_jag(px, sx, sy, angle, length * (1.0 + stage * 0.35), rng_line, col,
                           int(length * reach * (1.0 + stage * 0.35)) if n < count else 0)
            # Branches from the later stages' longer lines.
            if stage >= 1 and n < count and len(pts) > 8:
                bx, by = pts[len(pts) // 2]
                draw_jag(px, bx, by, angle + (0.9 if n % 2 else -0.9), 8 + 4 * stage,
                         random.Random(0x9E3 + n), col, 6 + 4 * stage)
        # The strike point: a small star of broken glass.
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                if abs(dx) + abs(dy) <= 2 + stage // 2 and in_glass(int(sy) + dy, int(sx) + dx):
                    px[col + int(sx) + dx, 224 + int(sy) + dy] = WHITE


def mirror_picture():
    img = new(192, 336)
    px = img.load()
    frame_band(px)
    sheen_band(px)
    crack_band(px)
    return img


# ---------------------------------------------------------------------------------------------------
# The room: dusk over a far wood, two near trunks at the sides, hanging leaves, a floor, fireflies.
# Glass row 17 is row 4 here, the camera's feet (glass row 108) row 95.

def glass_picture():
    img = new(64, 100)
    px = img.load()
    for y in range(100):
        t = min(y / 88.0, 1.0) ** 1.6
        c = tuple(int(DUSK_TOP[k] + (DUSK_LOW[k] - DUSK_TOP[k]) * t) for k in range(3)) + (255,)
        for x in range(64):
            px[x, y] = c
    # The far wood: thin trunks at fixed places.
    for x0, w in ((9, 3), (20, 2), (30, 4), (41, 2), (52, 3)):
        for y in range(12, 90):
            for x in range(x0, x0 + w):
                px[x, y] = FAR_TREE
    # Near trunks at both edges of the view, darker and wider.
    for x0, w in ((0, 7), (57, 7)):
        for y in range(0, 96):
            for x in range(x0, x0 + w):
                px[x, y] = NEAR_TREE
            px[x0 + (w - 1 if x0 == 0 else 0), y] = FAR_TREE
    # Leaves across the top.
    for x in range(64):
        depth = 6 + int(3 * math.sin(x * 0.7) + 2 * math.sin(x * 1.9 + 1))
        for y in range(0, max(depth, 1)):
            px[x, y] = LEAF if (x + y) % 3 else LEAF_HI
    # The floor.
    for y in range(90, 100):
        for x in range(64):
            px[x, y] = FLOOR_HI if y == 90 else FLOOR
    for x in range(2, 64, 7):
        px[x, 91] = FLOOR_HI
    # Fireflies.
    for x, y in ((14, 30), (37, 22), (48, 44), (25, 58), (8, 66), (55, 70)):
        px[x, y] = MOTE
    return img


# ---------------------------------------------------------------------------------------------------
# The camera on its tripod, lens toward the left (toward the glass's middle as the player stands
# before it): two reels on top, a red light that blinks, three legs to the floor at row 31.

def camera_frame(px, ox, light_on):
    def put(x, y, c):
        if 0 <= x < 24 and 0 <= y < 32:
            px[ox + x, y] = c

    # Reels: two discs over the body.
    for cx, cy, r in ((8, 5, 4), (16, 6, 3)):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = math.hypot(x - cx, y - cy)
                if d <= r + 0.5:
                    put(x, y, INK if d > r - 0.5 else (REEL_HI if d < 1 else REEL))
    # Body.
    for y in range(10, 18):
        for x in range(5, 19):
            edge = x in (5, 18) or y in (10, 17)
            put(x, y, INK if edge else (BODY_HI if y == 11 else (BODY_LO if y == 16 else BODY)))
    # Lens barrel to the left.
    for y in range(11, 16):
        for x in range(1, 5):
            put(x, y, INK if y in (11, 15) or x == 1 else BODY_LO)
    put(1, 13, LENS)
    put(2, 13, LENS)
    # The red light.
    if light_on:
        put(16, 9, RED_GLOW)
        put(17, 8, RED_GLOW)
        put(15, 8, RED_GLOW)
        put(16, 8, RED_ON)
    else:
        put(16, 8, RED_OFF)
    # Tripod head and legs.
    for y in range(18, 20):
        for x in range(10, 14):
            put(x, y, INK)
    for y in range(20, 32):
        t = (y - 20) / 11.0
        for x in (round(11 - 6 * t), round(12 + 6 * t), 12 if y < 28 else None):
            if x is not None:
                put(x, y, TRIPOD if y < 31 else INK)


def camera_picture():
    img = new(48, 32)
    px = img.load()
    camera_frame(px, 0, True)
    camera_frame(px, 24, False)
    return img


def make(root):
    os.makedirs(os.path.join(root, OUT), exist_ok=True)
    for name, img in (("mirror.png", mirror_picture()), ("mirror_glass.png", glass_picture()),
                      ("mirror_cam.png", camera_picture())):
        img.save(os.path.join(root, OUT, name), optimize=False)
