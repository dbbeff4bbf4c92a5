"""The flat dream's small moving art under Content/UI/Dream, in the dream's palette:
- cave_fx.png, 32 x 88: the flying bits, one row of 8 x 8 frames a kind, four frames across (leaves,
  petals, a pebble, sand, a mote, a firefly, an ember, a drop and a glass shard);
- pk_src_fx.png, 384 x 768: six 64 x 64 pollen frames side by side in rows 576..639, the rest clear;
- pk_src_atlas.png, 256 x 192: the waterfalls' 16 x 16 tiles, four frames across from x 64: the falling
  water (row 80), the pool at the foot (row 96) and the spray beside it (row 112), the rest clear.
The dream's pixel look shows every other art pixel, so every grain and bit is at least two pixels
across. Every pattern comes from a fixed seed, so the bytes are the same on every run."""

import math
import os
import random

from PIL import Image

OUT = "Content/UI/Dream"

# The bits, in sheet order: (kind, frames).
KINDS = [("leaf_a", 4), ("leaf_b", 4), ("petal_a", 4), ("petal_b", 4), ("rock", 4), ("sand", 2),
         ("mote", 3), ("firefly", 4), ("ember", 3), ("drop", 2), ("shard", 2)]


class Cell:
    """One 8 x 8 frame of the sheet, drawn by coverage of its pixel centres."""

    def __init__(self, px, left, top):
        self.px, self.left, self.top = px, left, top

    def put(self, x, y, c):
        if 0 <= x < 8 and 0 <= y < 8:
            self.px[self.left + x, self.top + y] = c

    def fill(self, inside, shade):
        """Every pixel whose centre is inside gets the colour shade(u, v) of its centre."""
        for y in range(8):
            for x in range(8):
                u, v = x + 0.5 - 4, y + 0.5 - 4
                if inside(u, v):
                    self.put(x, y, shade(u, v))


def rotated(u, v, angle):
    c, s = math.cos(angle), math.sin(angle)
    return u * c + v * s, -u * s + v * c


def leaf(cell, pal, flip, body, hi, lo, length, width):
    """A leaf seen turning over: flip runs 1 (face up) .. 0 (edge on) .. -1 (underside)."""
    angle = math.radians(-35)
    w = max(abs(flip), 0.75) * width

    def inside(u, v):
        a, b = rotated(u, v, angle)
        # pointed at both ends
        return (a / length) ** 2 + (b / w) ** 2 <= 1.0 and abs(b) <= w * (1.0 - (a / length) ** 2) + 0.35

    def shade(u, v):
        a, b = rotated(u, v, angle)
        if abs(b) < 0.5 and abs(a) < length - 0.8:
            return pal[lo]                      # the midrib
        if flip < 0:
            return pal[lo] if b > 0 else pal[body]
        return pal[hi] if b < 0 and a > -1 else pal[body]

    cell.fill(inside, shade)
    # the stalk
    a0 = -length - 0.2
    sx, sy = rotated(a0, 0, -angle)
    cell.put(int(math.floor(sx + 4)), int(math.floor(sy + 4)), pal["bark"])


def petal(cell, pal, turn, body, hi, lo):
    """A round petal with a cupped light edge, turning about its long axis."""
    angle = math.radians(20 + 45 * turn)
    squash = (1.0, 0.6, 0.35, 0.6)[turn]

    def inside(u, v):
        a, b = rotated(u, v, angle)
        return (a / 2.9) ** 2 + (b / (2.2 * squash + 0.4)) ** 2 <= 1.0

    def shade(u, v):
        a, b = rotated(u, v, angle)
        if b < -0.6 * squash:
            return pal[hi]
        return pal[lo] if a > 1.6 else pal[body]

    cell.fill(inside, shade)


PEBBLE = ("..##..",
          ".####.",
          "######",
          "#####.",
          ".###..")


def mask_turned(rows, quarter):
    """The pixels of an ASCII mask, turned by a quarter turn per step and centred in the cell."""
    cells = [(x, y) for y, row in enumerate(rows) for x, ch in enumerate(row) if ch != "."]
    for _ in range(quarter):
        cells = [(-y, x) for x, y in cells]
    x0 = min(x for x, _ in cells)
    y0 = min(y for _, y in cells)
    w = max(x for x, _ in cells) - x0 + 1
    h = max(y for _, y in cells) - y0 + 1
    ox, oy = (8 - w) // 2, (8 - h) // 2
    return {(x - x0 + ox, y - y0 + oy) for x, y in cells}


def pebble(cell, pal, turn):
    """A small pebble tumbling a quarter turn a frame, always lit from the upper left."""
    stone = mask_turned(PEBBLE, turn)
    for x, y in stone:
        lit = (x - 1, y) not in stone or (x, y - 1) not in stone
        shaded = (x + 1, y) not in stone or (x, y + 1) not in stone
        c = pal["rock_hi"] if lit and not shaded else pal["rock_lo"] if shaded and not lit else pal["rock"]
        if (x + 1, y) not in stone and (x, y + 1) not in stone:
            c = pal["ink"]
        cell.put(x, y, c)


def blob(cell, x, y, size, c):
    for dy in range(size):
        for dx in range(size):
            cell.put(x + dx, y + dy, c)


def sand(cell, pal, frame):
    """Three grains that trade places as they tumble."""
    spots = ((1, 2), (4, 0), (5, 5)) if frame == 0 else ((2, 4), (5, 2), (1, 6))
    for i, (x, y) in enumerate(spots):
        blob(cell, x, y, 2, pal["bark_hi"] if i != 1 else pal["shell_lo"])


def glow(cell, core, ring, c_core, c_ring, c_halo):
    """A round light: a bright core, a ring and a faint halo, by distance from the cell's centre."""
    for y in range(8):
        for x in range(8):
            d = math.hypot(x + 0.5 - 4, y + 0.5 - 4)
            if d <= core:
                cell.put(x, y, c_core)
            elif d <= ring:
                cell.put(x, y, c_ring)
            elif d <= ring + 1.0 and c_halo:
                cell.put(x, y, c_halo)


# Hand-drawn frames: w white, g glass, b the blue of its shade, . clear.
DROPS = (("...g....",
          "...g....",
          "..ggg...",
          ".wgggg..",
          ".wgggb..",
          ".ggggb..",
          "..gbb...",
          "........"),
         ("...g....",
          "...g....",
          "..gg....",
          "..wgg...",
          ".wgggb..",
          ".wgggb..",
          ".ggggb..",
          "..gbb..."))
SHARDS = (("......w.",
           ".....wg.",
           "....wgg.",
           "...wggb.",
           "..wggbb.",
           ".wggbb..",
           "wgbb....",
           "........"),
          ("......g.",
           ".....gw.",
           "....gwg.",
           "...gwgb.",
           "..gwgbb.",
           ".gwgbb..",
           "gwbb....",
           "........"))


def drawn(cell, pal, rows):
    colours = {"w": pal["white"], "g": pal["glass"], "b": pal["guard_hi"]}
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in colours:
                cell.put(x, y, colours[ch])


def sheet_picture(pal):
    img = Image.new("RGBA", (32, 88), (0, 0, 0, 0))
    px = img.load()
    for row, (kind, frames) in enumerate(KINDS):
        for f in range(frames):
            cell = Cell(px, 8 * f, 8 * row)
            flip = (1.0, 0.3, -1.0, -0.3)[f % 4]
            if kind == "leaf_a":
                leaf(cell, pal, flip, "leaf", "leaf_hi", "leaf_lo", 3.1, 1.7)
            elif kind == "leaf_b":
                # an autumn leaf, rounder
                leaf(cell, pal, flip, "horn", "fire_hi", "bark", 2.9, 2.0)
            elif kind == "petal_a":
                petal(cell, pal, f, "potion_hi", "white", "crab_hi")
            elif kind == "petal_b":
                petal(cell, pal, f, "shell", "white", "shell_lo")
            elif kind == "rock":
                pebble(cell, pal, f)
            elif kind == "sand":
                sand(cell, pal, f)
            elif kind == "mote":
                glow(cell, (1.0, 1.5, 1.1)[f], (1.6, 2.3, 1.9)[f], pal["white"], pal["glint_lo"], None)
            elif kind == "firefly":
                ring = (1.6, 2.1, 2.9, 2.1)[f]
                halo = pal["leaf_hi"] if f == 2 else None
                glow(cell, 1.0, ring, pal["fire_hi"], pal["glint_lo"] if f else pal["leaf_hi"], halo)
            elif kind == "ember":
                glow(cell, (1.1, 1.0, 0.8)[f], (2.1, 1.6, 1.2)[f], pal["fire_hi"], pal["fire"],
                     pal["fire_lo"] if f == 0 else None)
            elif kind == "drop":
                drawn(cell, pal, DROPS[f])
            elif kind == "shard":
                # the glint runs down the sliver on the second frame
                drawn(cell, pal, SHARDS[f])
    return img


# ---------------------------------------------------------------------------------------------------
# Pollen. The loops room keeps a pixel where its alpha is at least 36 and pulls its colour toward the
# jungle's shadow green by how faint it is, so each grain is a bright core with a rim barely dimmer
# (a fainter rim reads as mud over the dark cave) and everything fainter stays clear. Each 64 x 64 frame holds a loose cloud of grains that bob and
# twinkle; six frames make one loop.

POLLEN_ROW = 576


def pollen_frames(pal):
    img = Image.new("RGBA", (384, 768), (0, 0, 0, 0))
    px = img.load()
    rng = random.Random(576)
    grains = []
    for _ in range(7):
        grains.append({
            "x": 6 + rng.random() * 52, "y": 6 + rng.random() * 52,
            "phase": rng.randrange(6), "big": rng.random() < 0.4,
            "drift": rng.choice((-1, 1)),
        })
    core_colours = (pal["white"], pal["glint_lo"], pal["fire_hi"])
    for frame in range(6):
        left = 64 * frame
        for i, g in enumerate(grains):
            t = (frame + g["phase"]) % 6
            # a slow bob round a small circle, one pixel a frame at most
            x = int(round(g["x"] + g["drift"] * 1.5 * math.cos(t * math.pi / 3)))
            y = int(round(g["y"] + 1.5 * math.sin(t * math.pi / 3)))
            bright = t in (0, 1) if g["big"] else t == 0
            core = 2 if not bright else 3
            c = core_colours[i % 3]
            for dy in range(-1, core + 1):
                for dx in range(-1, core + 1):
                    inner = 0 <= dx < core and 0 <= dy < core
                    corner = (dx in (-1, core)) and (dy in (-1, core))
                    if corner:
                        continue
                    ax, ay = left + x + dx, POLLEN_ROW + y + dy
                    if not (left <= ax < left + 64 and POLLEN_ROW <= ay < POLLEN_ROW + 64):
                        continue
                    if inner:
                        px[ax, ay] = (c[0], c[1], c[2], 255)
                    elif bright and px[ax, ay][3] < 220:
                        # a rim just dimmer than the core, so a twinkling grain swells
                        px[ax, ay] = (c[0], c[1], c[2], 220)
    return img


ATLAS_W, ATLAS_H = 256, 192
# The painted falls' own blues (their 16 middle columns, dark edge to bright core), so a moving card
# sits in the picture's sheet of water without a seam.
FALL = [(116, 182, 224), (122, 186, 227), (129, 191, 230), (143, 200, 236), (150, 205, 238),
        (157, 209, 241), (164, 214, 244), (170, 218, 247), (177, 223, 249), (184, 227, 252),
        (191, 232, 255), (184, 227, 252), (170, 218, 247), (157, 209, 241), (143, 200, 236),
        (129, 191, 230)]
FOAM, SPRAY, WATER_ALPHA = (229, 246, 255), (244, 251, 255), 235


def water_tile(px, left, top, frame):
    """Falling water: the blues with bright dashes that drop four pixels a frame, sixteen a loop."""
    rnd = random.Random(41)
    dashes = [(x, rnd.randrange(16), rnd.choice((3, 4, 5))) for x in (1, 3, 4, 6, 8, 9, 11, 13, 14)]
    for y in range(16):
        for x in range(16):
            px[left + x, top + y] = FALL[x] + (WATER_ALPHA,)
        for x, phase, length in dashes:
            if (y - phase - 4 * frame) % 16 < length:
                px[left + x, top + y] = FOAM + (WATER_ALPHA,)


def pool_tile(px, left, top, frame):
    """The foot: the last of the water breaking into foam that churns round frame by frame."""
    water_tile(px, left, top, frame)
    rnd = random.Random(59 + frame)
    for y in range(6, 16):
        for x in range(16):
            edge = abs(x - 7.5) / 8.0
            if rnd.random() < 0.25 + 0.07 * (y - 6) - 0.3 * edge * edge:
                px[left + x, top + y] = SPRAY + (230,)
    for x in range(16):
        if rnd.random() < 0.5:
            px[left + x, top + 15] = (0, 0, 0, 0)


def spray_tile(px, left, top, frame):
    """Spray thrown up beside the pool: two-pixel drops that climb, hang and fall over the loop."""
    rnd = random.Random(73)
    for k in range(9):
        x0, lift, phase = rnd.randrange(1, 14), rnd.randrange(5, 10), rnd.randrange(4)
        t = ((frame + phase) % 4) / 3.0
        y = int(round(14 - lift * 4 * t * (1 - t) - 2 * t))
        for dx, dy in ((0, 0), (1, 0), (0, 1)):
            if 0 <= y + dy < 16:
                px[left + x0 + dx, top + y + dy] = SPRAY + (230 if dy == 0 else 180,)


def waterfall_atlas():
    img = Image.new("RGBA", (ATLAS_W, ATLAS_H), (0, 0, 0, 0))
    px = img.load()
    for frame in range(4):
        left = 16 * (frame + 4)
        water_tile(px, left, 80, frame)
        pool_tile(px, left, 96, frame)
        spray_tile(px, left, 112, frame)
    return img


def make(root, pal):
    os.makedirs(os.path.join(root, OUT), exist_ok=True)
    sheet_picture(pal).save(os.path.join(root, OUT, "cave_fx.png"), optimize=False)
    pollen_frames(pal).save(os.path.join(root, OUT, "pk_src_fx.png"), optimize=False)
    waterfall_atlas().save(os.path.join(root, OUT, "pk_src_atlas.png"), optimize=False)
