"""The dream level: reads the ASCII map (dream_tutorial.map, "#" solid) and the placement tables below,
writes Content/Data/dream_tutorial.json and paints the level's pictures to match the blocks: terrain,
back, light, fill, foreground pieces, the vignette and the four background strips.

Everything is drawn in code from one palette with seeded noise, so every run writes the same bytes.
Run through tools/dreamlevel/make."""

import json
import math
import os
import random
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
TILE = 16
VIEW_W, VIEW_H = 480, 270
ART = "Content/VordelDemo/Dream/Level"
ASSET = "/Game/VordelDemo/Dream/Level/"


def hexc(h, a=255):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


# One palette for the whole level. Each zone's ground: lit top, top, soil, deep rock, outline.
ZONES = [
    # name, first column, ground colours, strip base colour
    ("camp", 0, ["#9ccf6a", "#5e9a48", "#7a5236", "#4c3a44", "#221a26"], "#2b2746"),
    ("beach", 38, ["#f2dca0", "#d8b678", "#b08a5c", "#6e5a58", "#2a2024"], "#6f9fc4"),
    ("cave", 126, ["#7fa48a", "#4f7464", "#3c4660", "#262b40", "#0f1220"], "#151a2c"),
    ("green", 191, ["#b4e06c", "#64b04c", "#6a4a30", "#3f3c34", "#1a1a14"], "#4f8f80"),
]


def zone_of(column):
    current = ZONES[0]
    for zone in ZONES:
        if column >= zone[1]:
            current = zone
    return current


# Camera sections: id, first column, end column (exclusive), camera box in pixels (x0, y0, x1, y1).
SECTIONS = [
    # The camp's box reaches over the beach's start, so walking to the seam the camp's camera keeps the
    # player in the middle of the picture and the beach's first crab comes into view.
    ("camp", 0, 38, (0, 160, 800, 560)),
    # The beach runs on past the ledge's pit and its box up to the charge's, so the camera follows across
    # the pit and meets the charge's camera where the two sections part.
    ("beach", 38, 108, (560, 200, 2000, 600)),
    ("charge", 108, 130, (1520, 200, 2096, 600)),
    ("passage", 130, 143, (2000, 300, 2300, 640)),
    ("walljump", 143, 150, (2240, 160, 2432, 640)),
    # The cave's camera likewise follows across the green's pit, to where the green's camera takes over.
    ("cave", 150, 202, (2368, 40, 3504, 460)),
    ("green", 202, 262, (3024, 40, 4192, 460)),
]

# Checkpoints: id, column at which it is taken, respawn point in pixels (on the ground).
CHECKPOINTS = [
    ("cliff", 0, (200, 416)),
    ("waterfall", 26, (440, 464)),
    ("crab", 38, (620, 480)),
    ("parry", 80, (1300, 464)),
    ("boulder", 126, (2040, 528)),
    ("walljump", 145, (2200, 528)),
    ("leafcrab", 150, (2420, 336)),
    ("rock", 177, (2850, 368)),
    ("mirror", 220, (3560, 352)),
]

WARPS = {cid: point for cid, _, point in CHECKPOINTS}
# The wall-jump check starts on the shaft's floor, which its lesson panel covers, so no respawn is there.
WARPS["walljump"] = (2336, 576)
WARPS["mirror_near"] = (3780, 336)
# The mirror warp stands on the last flat stretch, past the last crab, so a walk right reaches the
# mirror without a jump, a pit or a fight.
WARPS["mirror"] = (3820, 336)

# Pits: the columns of the gap and where a fall puts the player back: on flat ground far enough back
# that the pit is in view, and clear of the lesson panels.
PITS = [
    ("pit_beach", 50, 53, (672, 480)),
    ("pit_ledge", 94, 97, (1424, 448)),
    ("pit_green", 191, 194, (2992, 368)),
]

# Signs: id, x, y (pixels), order, extra keys.
SIGNS = [
    ("wake", 120, 330, 0, {"show": "always", "start": True}),
    ("move", 260, 330, 1, {}),
    # Every panel hangs clear above the head of a player standing anywhere under it, and the panels of
    # one stretch of fighting stand side by side, never one over another.
    # Over the first crab's beat: it reads during that fight, and the crab lies in its reach, so beating
    # it learns the lesson; its reach stretches to the crab's far end.
    ("attack", 640, 390, 2, {"radius": 160}),
    ("ghost", 796, 404, 3, {}),
    ("pogo", 978, 370, 4, {}),
    # Over the parry checkpoint's place between the two crabs.
    ("parry", 1300, 374, 5, {}),
    ("dash", 1600, 406, 6, {}),
    # The boulder's checkpoint stands under these two, the warm light before the full moon.
    ("grant", 1900, 404, 7, {}),
    ("ranged", 2050, 402, 8, {}),
    # Over the passage before the shaft, reaching down to the shaft's floor where the climb starts.
    ("walljump", 2300, 452, 9, {"radius": 190}),
    ("leaf", 2500, 262, 10, {}),
    ("heal", 3200, 292, 11, {}),
]

# The objects of the level, in spawn order. Crabs carry the ground they patrol (minX, maxX in pixels).
OBJECTS = [
    {"type": "campfire", "x": 168, "y": 416},
    {"type": "waterfall", "x": 470, "y0": 0, "y1": 464},
    {"type": "crab", "id": "crab_attack", "x": 700, "y": 480, "minX": 616, "maxX": 792},
    {"type": "crab", "id": "crab_second", "x": 920, "y": 480, "minX": 856, "maxX": 976},
    {"type": "shells", "x": 992, "y": 448, "n": 2},
    {"type": "spiked", "id": "crab_pogo", "x": 1180, "y": 480, "minX": 1096, "maxX": 1272},
    {"type": "crab", "id": "crab_parry", "x": 1420, "y": 448, "minX": 1336, "maxX": 1496},
    {"type": "charger", "id": "crab_dash", "x": 1920, "y": 480, "minX": 1560, "maxX": 2008},
    {"type": "boulder", "x": 2112, "y": 528},
    {"type": "waterfall", "x": 2600, "y0": 0, "y1": 336},
    {"type": "leafcrab", "x": 2640, "y": 336, "blockX0": 2576, "blockX1": 2688, "blockY0": 224,
     "wakeDist": "150"},
    {"type": "shells", "x": 2880, "y": 368, "n": 3},
    {"type": "fallrock", "x": 0, "y": 0, "triggerX": 2960, "ceilY": 256},
    {"type": "crab", "id": "crab_guard", "x": 3240, "y": 368, "minX": 3112, "maxX": 3432,
     "guard": "true"},
    {"type": "waterfall", "x": 3420, "y0": 0, "y1": 368},
    {"type": "spiked", "id": "crab_spiked_two", "x": 3540, "y": 352, "minX": 3448, "maxX": 3624},
    {"type": "crab", "id": "crab_last", "x": 3700, "y": 336, "minX": 3660, "maxX": 3740},
    {"type": "mirror", "x": 3920, "y": 336},
]

START = (200, 416)
KILL_Y = 700


def read_map():
    with open(os.path.join(HERE, "dream_tutorial.map"), encoding="utf-8") as f:
        rows = [line.rstrip("\n") for line in f]
    width = max(len(r) for r in rows)
    return [r.ljust(width) for r in rows]


def solid(rows, c, r):
    if r < 0 or r >= len(rows) or c < 0 or c >= len(rows[0]):
        return True
    return rows[r][c] == "#"


def surface_row(rows, c):
    for r in range(len(rows)):
        if rows[r][c] == "#" and (r == 0 or rows[r - 1][c] != "#"):
            if r > 0:
                return r
    return len(rows)


# ---------------------------------------------------------------------------------------------------
# Pictures

def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def hash2(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


STONE_CELL = 14
_stone_points = {}


def stone_point(i, j):
    key = (i, j)
    if key not in _stone_points:
        _stone_points[key] = (i * STONE_CELL + hash2(i, j, 61) * STONE_CELL,
                              j * STONE_CELL * 0.7 + hash2(i, j, 67) * STONE_CELL * 0.7)
    return _stone_points[key]


def stones(x, y):
    """Distances to the nearest and second-nearest stone centre, and the nearest stone's cell."""
    ci, cj = int(x // STONE_CELL), int(y // (STONE_CELL * 0.7))
    best, second, cell = 1e9, 1e9, (0, 0)
    for i in range(ci - 1, ci + 2):
        for j in range(cj - 1, cj + 2):
            sx, sy = stone_point(i, j)
            d = math.hypot((x - sx), (y - sy) * 1.3)
            if d < best:
                best, second, cell = d, best, (i, j)
            elif d < second:
                second = d
    return best, second, cell


def paint_terrain(rows):
    h, w = len(rows), len(rows[0])
    img = Image.new("RGBA", (w * TILE, h * TILE), (0, 0, 0, 0))
    px = img.load()
    W, H = w * TILE, h * TILE
    # Distance in pixels below the nearest open pixel above and to the nearest open side, per column.
    for x in range(W):
        c = x // TILE
        zone = zone_of(c)
        lit, top, soil, deep, line = (hexc(v) for v in zone[2])
        depth = None
        for y in range(H):
            r = y // TILE
            if not solid(rows, c, r):
                depth = None
                continue
            if depth is None:
                depth = 0 if (r > 0 and not solid(rows, c, r - 1)) else 999
                start = y
            d = y - start if depth != 999 else 999
            # How far to an open cell on either side, in pixels, for the side rims.
            side = 99
            if not solid(rows, c - 1, r):
                side = min(side, x - c * TILE)
            if not solid(rows, c + 1, r):
                side = min(side, (c + 1) * TILE - 1 - x)
            below_open = not solid(rows, c, r + 1)
            under = (r + 1) * TILE - 1 - y if below_open else 99
            n = hash2(x // 2, y // 2, 7)
            # The grass or sand lip wobbles by a pixel or two along the top.
            lip = 3 + int(hash2(x // 3, 0, 11) * 3)
            if d <= 0:
                col = lit
            elif d < lip:
                col = top
            elif d < lip + 2 and hash2(x, y, 3) < 0.5:
                col = top
            elif d < 40:
                col = mix(soil, deep, min(d / 60.0, 1) * 0.5)
                if n > 0.86:
                    col = mix(col, lit, 0.18)
                elif n < 0.1:
                    col = mix(col, line, 0.35)
            else:
                # Bedrock: rounded stones from a jittered grid (the two nearest stone centres
                # decide the joints), each of its own shade, so the rock never reads as a laid wall.
                near, second, stone = stones(x, y)
                col = mix(mix(soil, deep, 0.55), deep, hash2(stone[0], stone[1], 47) * 0.7)
                if second - near < 1.6:
                    col = mix(deep, line, 0.6)
                elif near < 3 and n > 0.5:
                    col = mix(col, soil, 0.3)
            if side == 0:
                col = mix(col, line, 0.8)
            elif side <= 2:
                col = mix(col, lit, 0.35)
            if under <= 1:
                col = mix(col, line, 0.8 if under == 0 else 0.4)
            if d == 0 or (d < 0 and False):
                pass
            px[x, y] = col
        # Outline one pixel above each top surface where the picture meets the air.
    for x in range(W):
        c = x // TILE
        line = hexc(zone_of(c)[2][4])
        for y in range(1, H):
            if px[x, y][3] and not px[x, y - 1][3]:
                px[x, y] = mix(px[x, y], line, 0.2)
    paint_tufts(img, rows)
    return img


def paint_tufts(img, rows):
    """Blades of grass and shell bits above the lit tops, two or three pixels tall, seeded."""
    px = img.load()
    W, H = img.size
    rnd = random.Random(5)
    for c in range(len(rows[0])):
        zone = zone_of(c)
        lit = hexc(zone[2][0])
        top = hexc(zone[2][1])
        r = surface_row(rows, c)
        if r >= len(rows) or r == 0:
            continue
        y0 = r * TILE
        for x in range(c * TILE, (c + 1) * TILE):
            if rnd.random() < (0.35 if zone[0] in ("camp", "green") else 0.08):
                tall = rnd.choice((1, 2, 2, 3))
                for k in range(1, tall + 1):
                    if 0 <= y0 - k < H and px[x, y0 - k][3] == 0:
                        px[x, y0 - k] = lit if k == tall else top


def paint_back(rows, waterfalls):
    """Behind the terrain: the cave's back wall inside the passage and the shaft, and the waterfalls."""
    h, w = len(rows), len(rows[0])
    W, H = w * TILE, h * TILE
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    px = img.load()
    wall = hexc("#10121f")
    wall_hi = hexc("#171a2c")
    wall_lo = hexc("#0a0b14")
    for x in range(126 * TILE, 150 * TILE):
        for y in range(0, H):
            c, r = x // TILE, y // TILE
            if solid(rows, c, r):
                continue
            # Only where rock closes the space above: the passage and the shaft.
            covered = any(solid(rows, c, k) for k in range(0, r))
            if not covered:
                continue
            n = hash2(x // 4, y // 4, 21)
            col = wall
            if n > 0.78:
                col = wall_hi
            elif n < 0.18:
                col = wall_lo
            if (y // 12 + x // 20) % 7 == 0 and n > 0.5:
                col = wall_hi
            px[x, y] = col
    for fall in waterfalls:
        x0 = fall["x"] - 14
        for x in range(x0, x0 + 28):
            for y in range(fall["y0"], fall["y1"]):
                if px[x, y][3] == 0 and not solid(rows, x // TILE, y // TILE):
                    band = (x - x0 + (y // 3)) % 9
                    t = abs((x - x0) - 14) / 14.0
                    base = mix(hexc("#bfe8ff"), hexc("#5fa8d8"), t)
                    if band in (0, 1):
                        base = mix(base, hexc("#ffffff"), 0.6)
                    px[x, y] = (base[0], base[1], base[2], 235)
        # Foam where it lands.
        for x in range(x0 - 8, x0 + 36):
            for y in range(fall["y1"] - 10, fall["y1"]):
                if hash2(x, y, 31) < 0.55 and not solid(rows, x // TILE, y // TILE):
                    px[x, y] = hexc("#f4fbff", 230)
    return img


def paint_light(rows):
    """Soft glows added over the level: the campfire, the shaft's light from above, the mirror's shine."""
    h, w = len(rows), len(rows[0])
    W, H = w * TILE, h * TILE
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    px = img.load()
    glows = [(176, 400, 72, hexc("#ffb060")), (2336, 200, 140, hexc("#9fc8ff")),
             (3928, 280, 130, hexc("#fff0c0"))]
    for gx, gy, radius, colour in glows:
        for y in range(max(0, gy - radius), min(H, gy + radius)):
            for x in range(max(0, gx - radius), min(W, gx + radius)):
                d = math.hypot(x - gx, y - gy) / radius
                if d >= 1:
                    continue
                # Banded falloff, four steps, so the glow reads as pixel art rather than a blur.
                a = int((1 - d) * 4) / 4.0 * 0.2
                if a <= 0:
                    continue
                old = px[x, y]
                na = max(old[3], int(a * 255))
                px[x, y] = (colour[0], colour[1], colour[2], na)
    return img


def paint_fill():
    """The block texture sets of the 3D view: one 64 x 64 tile per zone, side by side (top, side)."""
    img = Image.new("RGBA", (128, 64 * len(ZONES)), (0, 0, 0, 255))
    px = img.load()
    for i, zone in enumerate(ZONES):
        lit, top, soil, deep, line = (hexc(v) for v in zone[2])
        for y in range(64):
            for x in range(128):
                n = hash2(x // 2, y // 2 + i * 50, 13)
                if x < 64:
                    col = mix(top, lit, 0.3 if n > 0.6 else 0.0)
                else:
                    col = mix(soil, deep, (y % 32) / 48.0)
                    if y % 16 == 0 or (x + (8 if (y // 16) % 2 else 0)) % 32 == 0:
                        col = mix(col, line, 0.5)
                px[x, y + 64 * i] = col
    return img


def paint_vignette():
    """A pale mist at the view's edges: white, its alpha rising toward the border in dithered steps."""
    img = Image.new("RGBA", (VIEW_W, VIEW_H), (0, 0, 0, 0))
    px = img.load()
    bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
    for y in range(VIEW_H):
        for x in range(VIEW_W):
            e = min(x, VIEW_W - 1 - x, y * 1.6, (VIEW_H - 1 - y) * 1.6) / 36.0
            if e >= 1:
                continue
            a = (1 - e) ** 2 * 0.4
            step = int(a * 8 + bayer[y % 4][x % 4] / 16.0) / 8.0
            if step > 0:
                px[x, y] = (236, 240, 255, int(step * 255))
    return img


def strip_sky(w, h, top, bottom, seed):
    img = Image.new("RGBA", (w, h), hexc(top))
    px = img.load()
    a, b = hexc(top), hexc(bottom)
    for y in range(h):
        t = y / float(h - 1)
        # Banded sky: eight flat bands, no gradient blur.
        t = int(t * 8) / 8.0
        col = mix(a, b, t)
        for x in range(w):
            px[x, y] = col
    return img


def ridge(img, base_y, amp, colour, seed, period=90.0, jag=0.0):
    px = img.load()
    w, h = img.size
    for x in range(w):
        yv = base_y + amp * math.sin(x / period + seed) + amp * 0.5 * math.sin(x / (period * 0.37) + seed * 2)
        if jag:
            yv += jag * (hash2(x // 6, 0, int(seed * 100)) - 0.5)
        for y in range(max(0, int(yv)), h):
            px[x, y] = colour


def paint_strips(specs):
    pictures = {}
    for spec in specs:
        name, w, h = spec["id"], spec["stripW"], spec["stripH"]
        if name == "camp":
            img = strip_sky(w, h, "#2b2746", "#c77a6a", 1)
            px = img.load()
            rnd = random.Random(3)
            for _ in range(w * h // 900):
                x, y = rnd.randrange(w), rnd.randrange(h // 2)
                px[x, y] = hexc("#fff4d8")
            ridge(img, h * 0.55, 14, hexc("#5a4a6e"), 1.0, 120)
            ridge(img, h * 0.68, 10, hexc("#3e3454"), 2.5, 70, 6)
            ridge(img, h * 0.80, 6, hexc("#2a2238"), 4.0, 40, 4)
        elif name == "beach":
            img = strip_sky(w, h, "#6f9fc4", "#f0d8b0", 2)
            ridge(img, h * 0.52, 4, hexc("#8fb8d8"), 0.5, 200)
            ridge(img, h * 0.60, 2, hexc("#3f78a8"), 1.5, 60)
            px = img.load()
            # Glints on the water: short flat dashes, sparser toward the horizon.
            for y in range(int(h * 0.62), h, 5):
                for x in range(w):
                    t = hash2(x // 7, y, 19)
                    if t > 0.93 - 0.1 * (y - h * 0.6) / (h * 0.4):
                        px[x, y] = hexc("#cfe8f8")
            ridge(img, h * 0.86, 3, hexc("#e2c890"), 3.0, 50)
        elif name == "cave":
            img = strip_sky(w, h, "#0c0e1a", "#1a2036", 3)
            px = img.load()
            for x in range(w):
                for k in range(3):
                    length = int(12 + 30 * hash2(x // (10 + k * 7), k, 9))
                    if hash2(x // (10 + k * 7), k, 4) > 0.45:
                        for y in range(0, min(h, length + k * 6)):
                            px[x, y] = mix(hexc("#1a2036"), hexc("#2a3558"), k / 3.0)
            ridge(img, h * 0.75, 10, hexc("#1f2640"), 0.7, 50, 10)
            rnd = random.Random(8)
            for _ in range(w * h // 1400):
                x, y = rnd.randrange(w), rnd.randrange(h)
                px[x, y] = hexc("#7fd8c8")
        else:
            img = strip_sky(w, h, "#4f8f80", "#d8f0b8", 4)
            ridge(img, h * 0.50, 16, hexc("#6aa880"), 0.3, 110)
            ridge(img, h * 0.64, 12, hexc("#4a8a5a"), 1.9, 60, 8)
            px = img.load()
            # A row of round tree crowns in front.
            for i in range(0, w, 46):
                cx, cy, r = i + 20, int(h * 0.72), 22 + (i * 7) % 9
                for y in range(cy - r, h):
                    for x in range(cx - r, cx + r):
                        if 0 <= x < w and 0 <= y < h and ((x - cx) ** 2 + (y - cy) ** 2 < r * r or y > cy):
                            px[x, y] = hexc("#2f6a44") if (x + y) % 11 else hexc("#3f7a50")
        pictures[name] = img
    return pictures


# ---------------------------------------------------------------------------------------------------
# The level file

def backdrop_specs():
    fx, fy, fade, pad = 0.5, 0.6, 150.0, 48.0
    specs = []
    spans = [("camp", 0, 38, ["camp"]), ("beach", 38, 126, ["beach", "charge"]),
             ("cave", 126, 191, ["passage", "walljump", "cave"]), ("green", 191, 262, ["green"])]
    for name, c0, c1, secs in spans:
        boxes = [s[3] for s in SECTIONS if s[0] in secs]
        cx0, cx1 = c0 * TILE, c1 * TILE
        cy0 = min(b[1] for b in boxes) + VIEW_H // 2
        cy1 = max(b[3] for b in boxes) - VIEW_H // 2
        half = (cx1 - cx0) / 2.0 + fade
        width = int(VIEW_W + 2 * fx * half + 8)
        height = int(VIEW_H + fy * (cy1 - cy0 + 2 * pad) + 8)
        base = [z for z in ZONES if z[0] == name][0][3]
        specs.append({
            "id": name, "secs": secs, "topWy": cy0, "ax": round(VIEW_W / 2 + fx * half + 4, 1),
            "eT": round(VIEW_H / 2 + fy * pad + 4, 1), "cx0": cx0, "cx1": cx1, "cy0": cy0, "cy1": cy1,
            "mx": (cx0 + cx1) / 2.0, "my": (cy0 + cy1) / 2.0, "stripW": width, "stripH": height,
            "base": base, "texture": ASSET + "T_Dream_Strip_" + name,
        })
    return specs


def build_level(rows, strips):
    h, w = len(rows), len(rows[0])
    level = {
        "W": w, "H": h, "tile": TILE,
        "solid": rows,
        "sections": [{"id": s[0], "x0": s[1], "x1": s[2],
                      "camPx": {"x0": s[3][0], "y0": s[3][1], "x1": s[3][2], "y1": s[3][3]}}
                     for s in SECTIONS],
        "checkpoints": [{"id": c[0], "at": c[1], "x": c[2][0], "y": c[2][1]} for c in CHECKPOINTS],
        "signs": [dict({"id": s[0], "x": s[1], "y": s[2], "order": s[3]}, **s[4]) for s in SIGNS],
        "pits": [{"id": p[0], "x": p[1] * TILE, "y": surface_y_near(rows, p[1]) + 48,
                  "w": (p[2] - p[1]) * TILE, "h": h * TILE - surface_y_near(rows, p[1]) - 48 + 200,
                  "respawn": {"x": p[3][0], "y": p[3][1]}} for p in PITS],
        "warps": {k: {"x": v[0], "y": v[1]} for k, v in WARPS.items()},
        "objects": OBJECTS,
        "start": {"x": START[0], "y": START[1]},
        "killY": KILL_Y,
        "layers": {
            "terrain": ASSET + "T_Dream_Terrain", "back": ASSET + "T_Dream_Back",
            "light": ASSET + "T_Dream_Light", "vignette": ASSET + "T_Dream_Vignette",
            "fill": ASSET + "T_Dream_Fill", "front_pieces": ASSET + "T_Dream_Front",
        },
        "fillSets": [z[0] for z in ZONES],
        "fillRanges": [{"x0": z[1], "x1": (ZONES[i + 1][1] if i + 1 < len(ZONES) else w),
                        "topIndex": i, "sideIndex": i} for i, z in enumerate(ZONES)],
        "foregroundAtlas": [FRONT_W, FRONT_H],
        "foregroundPieces": FRONT_PIECES,
        "backgrounds": {"FX": 0.5, "FY": 0.6, "FADE": 150, "YPAD": 48, "BLEND": 120, "mode": "strips",
                        "zones": strips},
    }
    return level


def surface_y_near(rows, column):
    """The ground height beside a pit: the top of the column just before it."""
    return surface_row(rows, column - 1) * TILE


# Foreground cut-outs: near leaves and stalactites that slide faster than the level.
FRONT_W, FRONT_H = 160, 64
FRONT_PIECES = [
    {"f": 1.25, "ax": 700, "ay": 380, "x0": 620, "y0": 420, "x1": 700, "y1": 484, "u": 0},
    {"f": 1.25, "ax": 2520, "ay": 240, "x0": 2480, "y0": 208, "x1": 2560, "y1": 272, "u": 80},
    {"f": 1.25, "ax": 3300, "ay": 300, "x0": 3260, "y0": 312, "x1": 3340, "y1": 376, "u": 0},
]


def paint_front():
    img = Image.new("RGBA", (FRONT_W, FRONT_H), (0, 0, 0, 0))
    px = img.load()
    leaf, leaf_hi, rock = hexc("#1f4a2c"), hexc("#2f6a3c"), hexc("#141828")
    for x in range(80):
        for y in range(FRONT_H):
            # A fern: fronds from the bottom centre.
            dx, dy = x - 40, FRONT_H - 1 - y
            for k in range(-3, 4):
                ang = k * 0.35
                fx = math.sin(ang) * dy * 1.1
                if abs(dx - fx) < max(1.5, 5 - dy * 0.08) and dy < 60 - abs(k) * 6:
                    px[x, y] = leaf_hi if (dy + k) % 5 == 0 else leaf
    for x in range(80, 160):
        for y in range(FRONT_H):
            length = 20 + 40 * hash2((x - 80) // 8, 0, 17)
            half = 4 * (1 - y / length) if y < length else 0
            if abs(((x - 80) % 16) - 8) < half:
                px[x, y] = rock
    return img


def main(root):
    rows = read_map()
    out = os.path.join(root, ART)
    os.makedirs(out, exist_ok=True)
    strips = backdrop_specs()
    level = build_level(rows, strips)
    waterfalls = [o for o in OBJECTS if o["type"] == "waterfall"]

    def save(img, name):
        img.save(os.path.join(out, name + ".png"), optimize=False, compress_level=9)

    save(paint_terrain(rows), "T_Dream_Terrain")
    save(paint_back(rows, waterfalls), "T_Dream_Back")
    save(paint_light(rows), "T_Dream_Light")
    save(paint_fill(), "T_Dream_Fill")
    save(paint_vignette(), "T_Dream_Vignette")
    save(paint_front(), "T_Dream_Front")
    for name, img in paint_strips(strips).items():
        save(img, "T_Dream_Strip_" + name)
    with open(os.path.join(root, "Content/Data/dream_tutorial.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(level, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
