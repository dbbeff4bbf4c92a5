"""The void's pictures: the seamless surfaces of its lost rooms (dark wood, the glossy dark floor, panelled
wainscot, floor planks, violet wallpaper) and three small paintings of the home it remembers (the table
under its lamp, the cradle by moonlight, a window at night) for the frames that hang in the dark.

Everything is painted in linear light on a float canvas and seeded, so the same recipe gives the same
bytes. Surfaces tile: every noise wraps at the picture's edge.
"""
import math
import random

from picturemaker import linear_to_srgb, png_bytes, smoothstep, srgb_to_linear

SIZE = 512


class Wrapped2D:
    """Value noise on a grid that wraps at the picture's edge, so a surface tiles without a seam."""

    def __init__(self, rng, cells_x, cells_y):
        self.cx, self.cy = cells_x, cells_y
        self.values = [[rng.random() for _ in range(cells_x)] for _ in range(cells_y)]

    def at(self, u, v):
        """u and v in 0..1 across the picture."""
        x, y = u * self.cx, v * self.cy
        i, j = math.floor(x), math.floor(y)
        tx, ty = x - i, y - j
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        row0, row1 = self.values[j % self.cy], self.values[(j + 1) % self.cy]
        a, b = row0[i % self.cx], row0[(i + 1) % self.cx]
        c, d = row1[i % self.cx], row1[(i + 1) % self.cx]
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty


def octaves(layers, u, v):
    total, weight = 0.0, 0.0
    for k, layer in enumerate(layers):
        w = 0.5 ** k
        total += layer.at(u, v) * w
        weight += w
    return total / weight


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def encode(pixels, width, height, seed):
    """Linear RGB rows to an sRGB PNG, dithered by less than a step."""
    rng = random.Random(seed)
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            for c in pixels[y * width + x]:
                v = linear_to_srgb(round(c, 6)) * 255.0 + rng.random() - 0.5
                row.append(min(max(int(round(v)), 0), 255))
        rows.append(bytes(row))
    return png_bytes(width, height, b"".join(rows))


def surface(name, seed, shade):
    """A seamless SIZE x SIZE surface: shade(u, v, noise) answers the linear colour of a texel."""
    rng = random.Random(seed)
    noise = [Wrapped2D(rng, 4 * 2 ** k, 4 * 2 ** k) for k in range(5)]
    fine = [Wrapped2D(rng, 2 * 2 ** k, 64 * 2 ** min(k, 2)) for k in range(3)]
    pixels = []
    for y in range(SIZE):
        v = y / SIZE
        for x in range(SIZE):
            u = x / SIZE
            pixels.append(shade(u, v, noise, fine))
    path = "VordelDemo/Art/Textures/%s/%s_diff_2k.png" % (name.split("/")[0], name.split("/")[-1])
    return path, encode(pixels, SIZE, SIZE, seed + 1)


def dark_wood():
    """Walnut: long warm grain along U, darker growth lines and a few knots' worth of swirl."""
    light, dark = srgb_to_linear("6B4226"), srgb_to_linear("2A160B")

    def shade(u, v, noise, fine):
        warp = octaves(noise[:3], u, v) * 0.35
        grain = octaves(fine, u + warp * 0.2, v + warp)
        lines = 0.5 + 0.5 * math.sin((v * 22.0 + warp * 6.0 + grain * 1.5) * math.tau)
        t = 0.25 + 0.5 * grain + 0.25 * smoothstep(0.7, 1.0, lines)
        return mix(dark, light, min(max(t, 0.0), 1.0))

    return surface("dark_wood", 4101, shade)


def shell_floor():
    """The void's floor: near-black polished stone with faint pale veins, so the lamps draw pools on it."""
    base, vein = srgb_to_linear("2B2B33"), srgb_to_linear("9A98A8")

    def shade(u, v, noise, fine):
        n = octaves(noise, u, v)
        veins = abs(math.sin((u * 3.0 + v * 2.0 + n * 2.4) * math.tau))
        t = (1.0 - smoothstep(0.0, 0.06, veins)) * 0.35
        return mix(mix(base, [c * 0.6 for c in base], n), vein, t)

    return surface("shell_floor_01", 4102, shade)


def paneled_wood():
    """Dark wainscot: two raised panels a tile, framed by rails and stiles, with grain running along."""
    light, dark = srgb_to_linear("5A3620"), srgb_to_linear("1F0F07")

    def shade(u, v, noise, fine):
        grain = octaves(fine, u, v + octaves(noise[:2], u, v) * 0.3)
        pu, pv = (u * 2.0) % 1.0, v
        edge = min(pu, 1.0 - pu, pv, 1.0 - pv)
        frame = smoothstep(0.07, 0.09, edge)
        bevel = 1.0 - smoothstep(0.09, 0.13, edge)
        t = 0.3 + 0.45 * grain
        colour = mix(dark, light, t)
        return [c * (0.72 + 0.28 * frame) * (1.0 + 0.35 * bevel * frame) for c in colour]

    return surface("dark_paneled_wood", 4103, shade)


def planks():
    """Oak floor planks, eight to a tile, each its own tone, with dark joints between."""
    light, dark = srgb_to_linear("8A6238"), srgb_to_linear("3C2512")
    rng = random.Random(4104)
    tones = [rng.uniform(-0.15, 0.15) for _ in range(8)]
    offsets = [rng.random() for _ in range(8)]

    def shade(u, v, noise, fine):
        row = int(v * 8) % 8
        across = (v * 8) % 1.0
        along = (u + offsets[row]) % 1.0
        grain = octaves(fine, along, v + octaves(noise[:2], u, v) * 0.2)
        t = 0.4 + 0.4 * grain + tones[row]
        joint = smoothstep(0.0, 0.04, across) * (1.0 - smoothstep(0.96, 1.0, across))
        butt = smoothstep(0.0, 0.006, abs(along - 0.5))
        return [c * (0.35 + 0.65 * joint * butt) for c in mix(dark, light, min(max(t, 0.0), 1.0))]

    return surface("plank_flooring_04", 4104, shade)


def wallpaper():
    """Violet damask: a pale diamond trellis with small flowers on a deep violet ground, a little faded."""
    ground, figure = srgb_to_linear("4A2F6E"), srgb_to_linear("A792C8")

    def shade(u, v, noise, fine):
        n = octaves(noise[:3], u, v)
        a, b = (u * 4 + v * 4) % 1.0, (u * 4 - v * 4) % 1.0
        trellis = 1.0 - smoothstep(0.0, 0.035, min(a, 1 - a, b, 1 - b))
        cu, cv = (u * 4) % 1.0 - 0.5, (v * 4) % 1.0 - 0.5
        r = math.hypot(cu, cv)
        petal = 0.5 + 0.5 * math.cos(math.atan2(cv, cu) * 5)
        bloom = 1.0 - smoothstep(0.08 + 0.06 * petal, 0.1 + 0.06 * petal, r)
        t = max(trellis * 0.7, bloom * 0.8)
        return [c * (0.85 + 0.3 * n) for c in mix(ground, figure, t)]

    return surface("wallpaper_ch_1979_91_828/wallpaper_ch_1979_91_828_violet", 4105, shade)


# ---------------------------------------------------------------------------------------------
# The paintings of the lost home: 640 x 360, soft-edged shapes laid one over another.


class Painting:
    def __init__(self, width=640, height=360):
        self.w, self.h = width, height
        self.px = [[0.0, 0.0, 0.0] for _ in range(width * height)]

    def each(self, fn):
        for y in range(self.h):
            for x in range(self.w):
                fn(x, y, self.px[y * self.w + x])

    def layer(self, coverage, colour):
        """Lays colour over the picture wherever coverage(x, y) is above 0 (0..1, soft edges)."""
        for y in range(self.h):
            for x in range(self.w):
                a = coverage(x, y)
                if a > 0.0:
                    p = self.px[y * self.w + x]
                    for i in range(3):
                        p[i] += (colour[i] - p[i]) * min(a, 1.0)

    def glow(self, cx, cy, radius, colour, strength):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x - cx, y - cy) / radius
                if d < 3.0:
                    g = strength * math.exp(-d * d)
                    p = self.px[y * self.w + x]
                    for i in range(3):
                        p[i] += colour[i] * g

    def png(self, seed):
        return encode(self.px, self.w, self.h, seed)


def soft_ellipse(cx, cy, rx, ry, soft=1.5):
    return lambda x, y: 1.0 - smoothstep(1.0 - soft / max(rx, ry), 1.0, math.hypot((x - cx) / rx, (y - cy) / ry))


def soft_rect(x0, y0, x1, y1, soft=1.0):
    return lambda x, y: (smoothstep(x0 - soft, x0 + soft, x) * (1 - smoothstep(x1 - soft, x1 + soft, x)) *
                         smoothstep(y0 - soft, y0 + soft, y) * (1 - smoothstep(y1 - soft, y1 + soft, y)))


def frame_table():
    """The table under its lamp: a violet-dark room, an amber bell lamp over a white cloth, three plates
    and cups, three chairs, and the lamp's cone falling on it all."""
    p = Painting()
    wall, floor = srgb_to_linear("1A1030"), srgb_to_linear("24160C")
    p.each(lambda x, y, c: c.__setitem__(slice(0, 3), mix(wall, floor, smoothstep(200, 250, y))))
    amber, white = srgb_to_linear("FFB45A"), srgb_to_linear("EDE6D6")
    p.layer(lambda x, y: 0.35 * (1 - smoothstep(0, 1, abs(x - 320) / (40 + (y - 70) * 0.9))) * smoothstep(70, 90, y)
            * (1 - smoothstep(280, 330, y)), amber)
    chair = srgb_to_linear("2E170A")
    for cx in (190, 450):
        p.layer(soft_rect(cx - 22, 150, cx + 22, 290), chair)
        p.layer(soft_rect(cx - 30, 220, cx + 30, 232), chair)
    p.layer(soft_rect(300, 130, 340, 200), chair)
    p.layer(soft_ellipse(320, 218, 150, 34), white)
    p.layer(soft_rect(172, 218, 468, 286, 2.0), mix(white, srgb_to_linear("B8AE98"), 0.3))
    p.layer(soft_ellipse(320, 286, 148, 10), srgb_to_linear("9C8E74"))
    p.layer(soft_rect(306, 286, 334, 320), chair)
    blue = srgb_to_linear("2A4AA0")
    for cx, cy in ((250, 220), (320, 206), (390, 220)):
        p.layer(soft_ellipse(cx, cy, 26, 7), blue)
        p.layer(soft_ellipse(cx, cy, 21, 5.5), white)
        p.layer(soft_rect(cx + 26, cy - 12, cx + 36, cy - 2), white)
    p.layer(soft_ellipse(360, 196, 12, 18), srgb_to_linear("2A4AA0"))
    p.layer(lambda x, y: (1 - smoothstep(0, 1.5, abs(x - 320) - 1)) * (1 - smoothstep(40, 42, y)), srgb_to_linear("0A0A0A"))
    p.layer(lambda x, y: soft_ellipse(320, 78, 44, 38)(x, y) * smoothstep(40, 44, y) * (1 - smoothstep(76, 80, y)), amber)
    p.glow(320, 80, 60, srgb_to_linear("FFC070"), 0.9)
    p.glow(320, 220, 170, srgb_to_linear("FF9A40"), 0.18)
    return "UI/VoidFrames/frame_01_table.png", p.png(5101)


def frame_cradle():
    """The cradle by moonlight: a blue nursery, a round window with the moon, the white cradle on its
    rockers, a small head on the pillow and a mobile of stars above."""
    p = Painting()
    top, bottom = srgb_to_linear("0C1634"), srgb_to_linear("101A2A")
    p.each(lambda x, y, c: c.__setitem__(slice(0, 3), mix(top, bottom, y / 360)))
    moonlight = srgb_to_linear("C8D8FF")
    p.layer(soft_ellipse(470, 110, 64, 64), srgb_to_linear("1E3266"))
    p.layer(soft_ellipse(490, 96, 20, 20), srgb_to_linear("F4EED0"))
    p.layer(soft_ellipse(482, 92, 18, 18), srgb_to_linear("1E3266"))
    p.layer(lambda x, y: 1 - smoothstep(0, 2, min(abs(x - 470), abs(y - 110))) if math.hypot(x - 470, y - 110) < 64 else 0,
            srgb_to_linear("2E2A40"))
    p.layer(lambda x, y: 0.25 * (1 - smoothstep(0, 60, abs((x - 470) + (y - 110) * 1.1 - 0))) * smoothstep(110, 300, y),
            moonlight)
    painted = srgb_to_linear("D8D2C4")
    p.layer(lambda x, y: (1 - smoothstep(0, 4, abs(math.hypot(x - 280, y + 40) - 345))) * soft_rect(150, 290, 410, 320)(x, y),
            painted)
    p.layer(soft_rect(170, 200, 390, 285, 1.5), painted)
    p.layer(soft_rect(170, 170, 186, 285), painted)
    for k in range(9):
        x = 196 + k * 22
        p.layer(soft_rect(x, 186, x + 4, 206), painted)
    p.layer(soft_rect(186, 182, 390, 188), painted)
    p.layer(soft_ellipse(290, 205, 90, 16), srgb_to_linear("8CA6D8"))
    p.layer(soft_ellipse(216, 196, 17, 14), srgb_to_linear("E6BCA0"))
    p.layer(soft_ellipse(208, 190, 14, 8), srgb_to_linear("5A3418"))
    p.layer(lambda x, y: (1 - smoothstep(0, 1.2, abs(x - 280))) * (1 - smoothstep(60, 62, y)), srgb_to_linear("3A3A40"))
    p.layer(soft_ellipse(280, 62, 60, 4), srgb_to_linear("A07830"))
    for k, dx in enumerate((-50, -25, 0, 25, 50)):
        drop = 80 + (k % 3) * 14
        p.layer(lambda x, y, dx=dx, drop=drop: (1 - smoothstep(0, 0.8, abs(x - 280 - dx))) * smoothstep(62, 63, y) *
                (1 - smoothstep(drop - 1, drop, y)), srgb_to_linear("3A3A40"))
        p.glow(280 + dx, drop + 6, 7, srgb_to_linear("FFD878"), 1.2)
    p.glow(470, 110, 90, moonlight, 0.15)
    return "UI/VoidFrames/frame_02_cradle.png", p.png(5102)


def frame_window():
    """A window at night: a dark room, a tall sash window full of stars and a full moon, violet curtains
    drawn back, a candle on the sill."""
    p = Painting()
    rng = random.Random(5103)
    room = srgb_to_linear("140C1C")
    p.each(lambda x, y, c: c.__setitem__(slice(0, 3), room))
    night_top, night_bottom = srgb_to_linear("08102E"), srgb_to_linear("1C2A5A")
    p.layer(lambda x, y: soft_rect(210, 40, 430, 290)(x, y), night_top)
    p.layer(lambda x, y: soft_rect(210, 40, 430, 290)(x, y) * smoothstep(40, 290, y), night_bottom)
    for _ in range(70):
        sx, sy = rng.uniform(214, 426), rng.uniform(44, 280)
        s = rng.uniform(0.6, 1.6)
        p.glow(sx, sy, s, srgb_to_linear("E8ECFF"), rng.uniform(0.5, 1.4))
    p.layer(soft_ellipse(360, 100, 26, 26), srgb_to_linear("F6F0D8"))
    p.glow(360, 100, 46, srgb_to_linear("B0C4FF"), 0.35)
    sash = srgb_to_linear("CFC7B8")
    for x0 in (204, 314, 424):
        p.layer(soft_rect(x0, 36, x0 + 12, 296), sash)
    for y0 in (34, 162, 290):
        p.layer(soft_rect(204, y0, 436, y0 + 10), sash)
    p.layer(soft_rect(190, 296, 450, 310), sash)
    curtain = srgb_to_linear("5A2250")
    for side in (-1, 1):
        base = 320 + side * 160
        p.layer(lambda x, y, base=base, side=side: soft_rect(base - 60, 10, base + 60, 360)(x, y) *
                (1 - smoothstep(0.0, 0.5, (side * (base - x) - 30 - 20 * math.sin(y / 40.0)) / 40.0)), curtain)
        p.layer(lambda x, y, base=base: 0.35 * (0.5 + 0.5 * math.sin((x - base) / 7.0)) * soft_rect(base - 60, 10, base + 60, 360)(x, y)
                if abs(x - base) < 60 else 0, srgb_to_linear("2A0C26"))
    p.layer(soft_rect(300, 262, 312, 296), srgb_to_linear("F0E6CC"))
    p.glow(306, 252, 10, srgb_to_linear("FFB450"), 1.6)
    p.glow(306, 270, 80, srgb_to_linear("FF9A40"), 0.12)
    return "UI/VoidFrames/frame_03_window.png", p.png(5103)


RECIPES = {
    "void_dark_wood": dark_wood,
    "void_shell_floor": shell_floor,
    "void_paneled_wood": paneled_wood,
    "void_planks": planks,
    "void_wallpaper": wallpaper,
    "void_frame_table": frame_table,
    "void_frame_cradle": frame_cradle,
    "void_frame_window": frame_window,
}
