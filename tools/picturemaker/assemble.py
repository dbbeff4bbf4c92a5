"""The assemble's picture of the dream: one flat pixel side-view frame, 1920 x 1080, painted at 480 x 270
art pixels and blown up four times without smoothing, so its pixels match the dream's own chunky look.

A dusk sky in hard bands with stars and a banded moon, two rows of violet hills, the sea behind the
beach, and in front the grass-topped bank with its camp fire stepping down to the sand, where a crab
sidles among shells under a palm. Everything comes from a fixed palette and one seeded stream.
"""
import math
import random

from picturemaker import png_bytes

SCALE = 4
W, H = 480, 270


def hex_rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


SKY = [hex_rgb(c) for c in ("24183C", "2E1F4A", "3A2856", "4A3260", "5C3C68", "70476E", "865470", "9C6274")]
STAR = hex_rgb("F4EEDC")
STAR_DIM = hex_rgb("B9A9C8")
MOON = [hex_rgb(c) for c in ("F6EBD2", "E3D3BC")]
HALO = [hex_rgb(c) for c in ("7B5A7C", "6A4C72")]
HILL_FAR = hex_rgb("5B4672")
HILL_FAR_TOP = hex_rgb("6C5682")
HILL_NEAR = hex_rgb("3F2F55")
HILL_NEAR_TOP = hex_rgb("4D3A64")
SEA = [hex_rgb(c) for c in ("3A3F78", "323668", "2A2D58")]
SEA_GLINT = hex_rgb("A69BC8")
GRASS = hex_rgb("5E9E3E")
GRASS_LIGHT = hex_rgb("8CCB58")
GRASS_DARK = hex_rgb("3F7330")
DIRT = hex_rgb("7A4E2E")
DIRT_DARK = hex_rgb("5E3A22")
DIRT_LIGHT = hex_rgb("93623A")
STONE = hex_rgb("4C3C3E")
STONE_LIGHT = hex_rgb("5E4A4A")
CRACK = hex_rgb("2C2026")
SAND = hex_rgb("C9A46E")
SAND_DARK = hex_rgb("A9834F")
SAND_LIGHT = hex_rgb("DDBD88")
FOAM = hex_rgb("D8D4EA")
LOG = hex_rgb("5A3520")
LOG_LIGHT = hex_rgb("7E4C2C")
FLAME = [hex_rgb(c) for c in ("E2462A", "F28A2E", "FFC94A", "FFF0A8")]
CRAB = hex_rgb("D0553A")
CRAB_DARK = hex_rgb("8E2F22")
CRAB_LIGHT = hex_rgb("F0865C")
EYE = hex_rgb("1A1018")
SHELL = hex_rgb("EAD6C4")
SHELL_DARK = hex_rgb("B79C8E")
TRUNK = hex_rgb("8A6440")
TRUNK_DARK = hex_rgb("64462C")
FROND = hex_rgb("3E8A48")
FROND_DARK = hex_rgb("2C6636")

# The bank, the ledge and the beach: where each top lies, in art pixels.
BANK_END, BANK_TOP = 292, 188
LEDGE_END, LEDGE_TOP = 352, 204
BEACH_TOP = 222
HORIZON = 196


class Grid:
    def __init__(self):
        self.px = [SKY[0]] * (W * H)

    def set(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y * W + x] = c

    def get(self, x, y):
        return self.px[y * W + x]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(y0, 0), min(y1, H)):
            for x in range(max(x0, 0), min(x1, W)):
                self.px[y * W + x] = c

    def tint(self, x, y, warm, amount):
        r, g, b = self.get(x, y)
        self.set(x, y, (min(255, int(r + (warm[0] - r) * amount)), min(255, int(g + (warm[1] - g) * amount)),
                        min(255, int(b + (warm[2] - b) * amount))))

    def to_png(self):
        rows = []
        for y in range(H):
            row = bytearray([0])
            for x in range(W):
                row.extend(bytes(self.px[y * W + x]) * SCALE)
            rows.extend([bytes(row)] * SCALE)
        return png_bytes(W * SCALE, H * SCALE, b"".join(rows))


def smooth_heights(rng, count, period, low, high):
    """Heights along x from a few random knots, eased between them and stepped to whole pixels."""
    knots = [rng.uniform(low, high) for _ in range(count // period + 3)]
    out = []
    for x in range(count):
        f = x / period
        i = int(f)
        t = f - i
        t = t * t * (3 - 2 * t)
        out.append(int(round(knots[i] + (knots[i + 1] - knots[i]) * t)))
    return out


def paint_sky(g, rng):
    band_height = HORIZON / len(SKY)
    for y in range(HORIZON + 8):
        f = y / band_height
        band = min(int(f), len(SKY) - 1)
        # A checker row of the next band where two meet, the pixel artist's dither.
        frac = f - int(f)
        for x in range(W):
            c = SKY[band]
            if band + 1 < len(SKY) and frac > 0.8 and (x + y) % 2 == 0:
                c = SKY[band + 1]
            g.set(x, y, c)
    mx, my = 392, 46
    for ring, c in ((22, HALO[1]), (17, HALO[0])):
        for y in range(my - ring, my + ring + 1):
            for x in range(mx - ring, mx + ring + 1):
                if (x - mx) ** 2 + (y - my) ** 2 <= ring * ring and g.get(x, y) in SKY[:4]:
                    g.set(x, y, c)
    for y in range(my - 11, my + 12):
        for x in range(mx - 11, mx + 12):
            d = (x - mx) ** 2 + (y - my) ** 2
            if d <= 121:
                g.set(x, y, MOON[1] if (x - mx + 4) ** 2 + (y - my + 3) ** 2 > 100 else MOON[0])
    for _ in range(120):
        x, y = rng.randrange(W), rng.randrange(int(HORIZON * 0.72))
        if g.get(x, y) not in SKY:
            continue
        if rng.random() < 0.12:
            for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
                g.set(x + dx, y + dy, STAR if (dx, dy) == (0, 0) else STAR_DIM)
        else:
            g.set(x, y, STAR if rng.random() < 0.5 else STAR_DIM)


def paint_hills(g, rng):
    far = smooth_heights(rng, W, 46, 128, 162)
    near = smooth_heights(rng, W, 30, 150, 178)
    for x in range(W):
        for y in range(far[x], HORIZON + 8):
            g.set(x, y, HILL_FAR_TOP if y < far[x] + 2 else HILL_FAR)
        for y in range(near[x], HORIZON + 8):
            g.set(x, y, HILL_NEAR_TOP if y < near[x] + 2 else HILL_NEAR)


def paint_sea(g, rng):
    for y in range(HORIZON, BEACH_TOP + 4):
        band = min((y - HORIZON) // 8, len(SEA) - 1)
        for x in range(300, W):
            g.set(x, y, SEA[band])
    # Glints under the moon: short level dashes, more of them nearer the moon's column.
    for _ in range(46):
        y = rng.randrange(HORIZON + 2, BEACH_TOP)
        x = int(rng.gauss(392, 34))
        for dx in range(rng.randrange(2, 7)):
            if x + dx >= 300:
                g.set(x + dx, y, SEA_GLINT)


def paint_soil(g, rng, x0, x1, top, grassy):
    """A block of ground from top to the bottom: grass or sand on top, earth, then cracked stone."""
    stone_top = top + 30
    for x in range(x0, x1):
        for y in range(top, H):
            if y >= stone_top:
                c = STONE
            elif grassy and y < top + 4:
                c = GRASS if y > top else GRASS_LIGHT
            elif grassy and y == top + 4:
                c = GRASS_DARK
            else:
                c = DIRT if grassy else SAND
            g.set(x, y, c)
    # Speckles in the earth or the sand.
    for _ in range((x1 - x0) * 2):
        x = rng.randrange(x0, x1)
        y = rng.randrange(top + 5, stone_top)
        if grassy:
            g.set(x, y, DIRT_DARK if rng.random() < 0.6 else DIRT_LIGHT)
        else:
            g.set(x, y, SAND_DARK if rng.random() < 0.6 else SAND_LIGHT)
    # The stone: uneven bricks, each with a lit top row and a dark seam.
    y = stone_top
    while y < H:
        h = rng.randrange(7, 11)
        x = x0 - rng.randrange(0, 12)
        while x < x1:
            w = rng.randrange(10, 22)
            for yy in range(y, min(y + h, H)):
                for xx in range(max(x, x0), min(x + w, x1)):
                    if yy == y or xx == x:
                        g.set(xx, yy, CRACK)
                    elif yy == y + 1:
                        g.set(xx, yy, STONE_LIGHT)
            x += w
        y += h
    if grassy:
        # Tufts above the grass line, and a dark lip down the bank's end.
        for x in range(x0, x1):
            if rng.random() < 0.3:
                g.set(x, top - 1, GRASS_LIGHT)
                if rng.random() < 0.3:
                    g.set(x, top - 2, GRASS)
        for y in range(top, H):
            g.set(x1 - 1, y, CRACK)


def paint_fire(g, rng, fx, fy):
    # The warm light first, in three hard rings, so the ground and the sky take it.
    for radius, amount in ((46, 0.07), (32, 0.11), (18, 0.18)):
        for y in range(fy - radius, fy + radius):
            for x in range(fx - radius, fx + radius):
                if 0 <= x < W and 0 <= y < H and (x - fx) ** 2 + ((y - fy) * 1.3) ** 2 < radius * radius:
                    g.tint(x, y, (255, 170, 90), amount)
    for i in range(-7, 8):
        g.set(fx + i, fy - 1 - abs(i) // 4, LOG_LIGHT if i % 3 else LOG)
        g.set(fx + i, fy - abs(i) // 4, LOG)
    for layer, (c, spread, height) in enumerate(zip(FLAME, (6, 5, 3, 1), (15, 12, 8, 4))):
        for dx in range(-spread, spread + 1):
            top = height - abs(dx) * height // (spread + 1) + rng.randrange(0, 2)
            for dy in range(top):
                g.set(fx + dx, fy - 2 - dy, c)
    for _ in range(7):
        g.set(fx + rng.randrange(-8, 9), fy - 20 - rng.randrange(0, 14), FLAME[2])


def paint_palm(g, px, base):
    x = px
    for i in range(44):
        y = base - i
        x = px + int(round(6 * math.sin(i / 44 * 1.4)))
        for dx in range(-2, 2):
            g.set(x + dx, y, TRUNK_DARK if (i % 5 == 0 or dx == -2) else TRUNK)
    top = base - 44
    for angle in (-2.7, -2.2, -1.4, -0.6, -0.1, 0.5):
        for r in range(26):
            fx = x + int(round(math.cos(angle) * r * 1.1))
            fy = top + int(round(math.sin(angle) * r * 0.6 + (r / 26) ** 2 * 14))
            for t in range(-1, 2):
                g.set(fx, fy + t, FROND_DARK if t == 1 else FROND)


def paint_crab(g, cx, cy):
    for y in range(cy - 6, cy):
        for x in range(cx - 8, cx + 9):
            if ((x - cx) / 8.5) ** 2 + ((y - cy + 0.5) / 6) ** 2 <= 1:
                g.set(x, y, CRAB_LIGHT if y < cy - 4 else CRAB)
    for x in range(cx - 8, cx + 9):
        g.set(x, cy - 1, CRAB_DARK)
    for side in (-1, 1):
        for leg in range(3):
            lx = cx + side * (3 + leg * 2)
            g.set(lx, cy, CRAB_DARK)
            g.set(lx + side, cy + 1, CRAB_DARK)
        # Raised claws on short arms.
        ax = cx + side * 9
        for i in range(4):
            g.set(ax + side * (i // 2), cy - 4 - i, CRAB)
        for dx in range(-2, 3):
            for dy in range(-2, 2):
                if abs(dx) + abs(dy) < 3 and not (dy == -2 and dx == 0):
                    g.set(ax + side + dx, cy - 10 + dy, CRAB_LIGHT if dy < 0 else CRAB)
        g.set(cx + side * 3, cy - 8, EYE)
        g.set(cx + side * 3, cy - 7, CRAB_DARK)


def paint_shell(g, sx, sy):
    for dx in range(-2, 3):
        for dy in range(-2 + abs(dx) // 2, 1):
            g.set(sx + dx, sy + dy, SHELL if (dx + dy) % 2 else SHELL_DARK)


def tutorial_2d():
    rng = random.Random(30420)
    g = Grid()
    paint_sky(g, rng)
    paint_hills(g, rng)
    paint_sea(g, rng)
    paint_soil(g, rng, LEDGE_END, W, BEACH_TOP, False)
    # Foam where the sea meets the sand, broken into dashes.
    for x in range(LEDGE_END, W):
        if rng.random() < 0.7:
            g.set(x, BEACH_TOP - 1, FOAM)
    paint_soil(g, rng, BANK_END, LEDGE_END, LEDGE_TOP, True)
    paint_soil(g, rng, 0, BANK_END, BANK_TOP, True)
    paint_fire(g, rng, 112, BANK_TOP)
    paint_palm(g, 430, BEACH_TOP)
    paint_crab(g, 398, BEACH_TOP)
    for sx in (372, 418, 458):
        paint_shell(g, sx, BEACH_TOP + 3 + sx % 3)
    return "UI/Assemble/tutorial_2d.png", g.to_png()


RECIPES = {"tutorial_2d": tutorial_2d}
