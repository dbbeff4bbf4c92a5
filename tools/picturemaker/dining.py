"""The supper's dining room in the flat side view: three pixel-art layers at 4 cm a pixel, in the
palette and ink outline of the side-view sprites, written into Content/VordelDemo/Art/Dining2D.

- T_Dining2D_Room (1312 x 511): the far wall, seen across the table: a tall moonlit window between red
  curtains, the fireplace with its fire and a mirror over the mantel, a dresser of plates, sconces, a
  far chandelier, panelled wainscot under warm wallpaper, the beamed ceiling. Drawn small: it is far, and the flat
  view moves it at 0.3 of the camera's pace.
- T_Dining2D_Props (2148 x 560): nearer, behind the table: the high-backed chairs along its far side and
  the chandelier over it. The table top is at row 395.
- T_Dining2D_Table (2400 x 528): the laid table the fight stands on, 96 m long at the room's 25 times:
  its top at row 352, the cloth falling in folds to a lace hem, plates, glasses, candlesticks, the
  roast, bread, fruit and flowers along its far side.

Each object is painted as a silhouette, shaded in its colour ramp by a light value with an ordered
dither between two steps, and outlined in ink on its own before it is laid on the picture, so objects
in front keep their outline. Every random choice comes from a seeded stream: a run always gives the
same bytes. Needs Pillow (python3-pil).
"""
import io
import math
import random

ART = "VordelDemo/Art/Dining2D"
INK = (28, 14, 34, 255)


def hexes(*values):
    return [tuple(int(v[i:i + 2], 16) for i in (0, 2, 4)) for v in values]


# Dark to light in each ramp.
WOOD = hexes("24100a", "3e1e10", "5c3018", "7e4622", "a0642e", "c0843e")
WALL = hexes("2a1016", "44181c", "602624", "7e3a2c", "9c5236", "ba6c40")
PAPER = hexes("3a1a14", "5a2c1c", "7c4426", "9e6030", "c08040")
CLOTH = hexes("5e4a40", "8a7462", "b49e84", "d8c6a6", "f2e6cc", "fff8e8")
GOLD = hexes("4a2c10", "7a5018", "b07c26", "e0ac3a", "f8d868", "fff4b8")
FIRE = hexes("5a1006", "9a2a08", "d4560e", "f48a1e", "ffc040", "fff0a8")
NIGHT = hexes("0a0c24", "141c40", "222e60", "344888", "5470b0", "8ca8dc", "d0e0f8")
SILVER = hexes("4a4a5a", "727282", "9c9cac", "c8c8d4", "eeeef6")
STONE = hexes("2a2226", "463a3a", "645650", "86766a", "a89888")
RED = hexes("2e0a12", "4e1220", "74202c", "9a3038", "c04a48")
GREEN = hexes("1a2a10", "2e4418", "4a6a22", "6c9030", "98b848")
ROAST = hexes("3a140a", "62240e", "8c3a14", "b85c20", "dc8a3a")
BREAD = hexes("5a3014", "8a5222", "b87a34", "dca450", "f4cc7c")
APPLE = hexes("4a0c0c", "7a1414", "b02a1c", "d8542c", "f08a48")
BLOOM = hexes("5a1430", "8c2448", "c04468", "e8789a", "ffb4c8")

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
# How much darker the picture being painted is: the far layers sit back in the room's gloom.
DISTANCE = {"dim": 0.0}


def pick(ramp, light, x, y):
    """The ramp's step for a light value 0..1, dithered between the two nearest steps."""
    v = min(max(light - DISTANCE["dim"], 0.0), 0.9999) * (len(ramp) - 1)
    i = int(v)
    frac = v - i
    if i + 1 < len(ramp) and frac * 16 > BAYER[y % 4][x % 4] + 0.5:
        i += 1
    return ramp[i]


class Layer:
    """A picture being painted: RGBA, clear where nothing is."""

    def __init__(self, width, height):
        from PIL import Image
        self.image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        self.width, self.height = width, height

    def lay(self, piece, outline=True):
        from PIL import Image
        img = piece.image
        if outline:
            img = outlined(img)
        self.image = Image.alpha_composite(self.image, img)

    def png(self):
        out = io.BytesIO()
        self.image.save(out, format="PNG", optimize=False, compress_level=9)
        return out.getvalue()


def outlined(img):
    """Ink on every clear pixel beside an opaque one (four neighbours), as the sprites are outlined."""
    from PIL import Image, ImageChops
    alpha = img.getchannel("A").point(lambda a: 255 if a else 0)
    grown = alpha
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        grown = ImageChops.lighter(grown, ImageChops.offset(alpha, dx, dy))
    ring = ImageChops.subtract(grown, alpha)
    ink = Image.new("RGBA", img.size, INK)
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.paste(ink, mask=ring)
    out.alpha_composite(img)
    return out


class Piece:
    """One object: shapes drawn into a mask, then shaded pixel by pixel."""

    def __init__(self, width, height):
        from PIL import Image
        self.image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        self.pixels = self.image.load()

    def shape(self, ramp, draw, shade):
        """draw(ImageDraw) paints the shape's mask in white; shade(x, y, bbox) answers its light."""
        from PIL import Image, ImageDraw
        mask = Image.new("L", self.image.size, 0)
        pen = ImageDraw.Draw(mask)
        # Shapes drawn without a colour are filled, not outlined.
        pen.fill = True
        pen.ink = 255
        draw(pen)
        box = mask.getbbox()
        if not box:
            return
        m = mask.load()
        for y in range(box[1], box[3]):
            for x in range(box[0], box[2]):
                if m[x, y] > 127:
                    self.pixels[x, y] = pick(ramp, shade(x, y, box), x, y) + (255,)


def flat(level):
    return lambda x, y, box: level


def column(level=0.55, spread=0.35, lit=0.3):
    """A rounded upright: lit from the left of its middle, darker at its sides."""
    def shade(x, y, box):
        u = (x - box[0] + 0.5) / max(box[2] - box[0], 1) * 2 - 1
        return level + spread * math.cos((u + lit) * 1.4) - spread * 0.5
    return shade


def ball(level=0.55, spread=0.45):
    def shade(x, y, box):
        cx, cy = (box[0] + box[2]) / 2 - (box[2] - box[0]) * 0.18, (box[1] + box[3]) / 2 - (box[3] - box[1]) * 0.2
        rx, ry = max((box[2] - box[0]) / 2, 1), max((box[3] - box[1]) / 2, 1)
        d = math.hypot((x - cx) / rx, (y - cy) / ry)
        return level + spread * (0.6 - d)
    return shade


def vertical(top, bottom):
    def shade(x, y, box):
        t = (y - box[1]) / max(box[3] - box[1], 1)
        return top + (bottom - top) * t
    return shade


def glow(layer, cx, cy, radius, ramp, strength, floor=0.0):
    """A soft halo of light: ramp steps painted over what the layer holds, strongest at the middle."""
    img = layer.image
    px = img.load()
    for y in range(max(0, int(cy - radius)), min(layer.height, int(cy + radius) + 1)):
        for x in range(max(0, int(cx - radius)), min(layer.width, int(cx + radius) + 1)):
            d = math.hypot(x - cx, y - cy) / radius
            if d >= 1 or px[x, y][3] == 0:
                continue
            amount = strength * (1 - d) ** 2 + floor
            if amount * 16 > BAYER[y % 4][x % 4] + 0.5:
                r, g, b, a = px[x, y]
                # One step warmer: the nearest lighter colour of the ramp.
                lighter = [c for c in ramp if sum(c) > r + g + b]
                if lighter:
                    px[x, y] = min(lighter, key=sum) + (a,)


# ---------------------------------------------------------------------------------------------
# Pieces


def flame(piece, x, y, height):
    """A candle flame standing on (x, y)."""
    w = max(3, height // 3)
    piece.shape(FIRE, lambda d: d.ellipse([x - w // 2, y - height, x + w // 2, y]), vertical(1.0, 0.55))
    piece.shape(FIRE, lambda d: d.ellipse([x - w // 4, y - height * 0.6, x + w // 4, y - 1]), flat(1.0))


def candlestick(layer, x, base, height, rng, flame_height=None):
    """A brass candlestick on (x, base) with its candle: a foot, a turned stem, a drip pan."""
    p = Piece(layer.width, layer.height)
    foot = max(height // 5, 8)
    stem = height * 0.62
    p.shape(GOLD, lambda d: d.ellipse([x - foot, base - foot // 2, x + foot, base + 2]), column(0.5))
    p.shape(GOLD, lambda d: d.rectangle([x - foot // 4, base - stem, x + foot // 4, base - foot // 4]), column(0.55))
    for k in (0.3, 0.55):
        yy = base - stem * k
        p.shape(GOLD, lambda d, yy=yy: d.ellipse([x - foot // 2.2, yy - foot // 4, x + foot // 2.2, yy + foot // 4]),
                ball(0.6))
    p.shape(GOLD, lambda d: d.ellipse([x - foot * 0.7, base - stem - foot // 5, x + foot * 0.7, base - stem + foot // 5]),
            column(0.6))
    top = base - height
    p.shape(CLOTH, lambda d: d.rectangle([x - foot // 3, top, x + foot // 3, base - stem - 2]), column(0.8, 0.25))
    flame(p, x, top - 1, flame_height or max(10, height // 7))
    layer.lay(p)
    return (x, top - (flame_height or max(10, height // 7)) // 2)


def plate(layer, x, base, width):
    p = Piece(layer.width, layer.height)
    h = max(width // 14, 6)
    p.shape(SILVER, lambda d: d.polygon([(x - width // 2, base - h), (x + width // 2, base - h),
                                         (x + width // 3, base), (x - width // 3, base)]), vertical(0.95, 0.45))
    p.shape(GOLD, lambda d: d.rectangle([x - width // 2, base - h, x + width // 2, base - h + 1]), flat(0.8))
    layer.lay(p)


def glass(layer, x, base, height):
    p = Piece(layer.width, layer.height)
    w = height // 3
    bowl = base - height
    p.shape(SILVER, lambda d: d.ellipse([x - w // 3, base - 4, x + w // 3, base]), flat(0.7))
    p.shape(SILVER, lambda d: d.rectangle([x - 1, base - height // 2, x + 1, base - 2]), flat(0.8))
    p.shape(NIGHT, lambda d: d.chord([x - w // 2, bowl - height // 6, x + w // 2, bowl + height // 2], 0, 180),
            column(0.55, 0.3))
    p.shape(NIGHT, lambda d: d.rectangle([x - w // 2, bowl, x + w // 2, bowl + height // 4]), column(0.55, 0.3))
    p.shape(RED, lambda d: d.chord([x - w // 2 + 2, bowl + 2, x + w // 2 - 2, bowl + height // 2 - 2], 0, 180),
            column(0.5, 0.3))
    layer.lay(p)


def bottle(layer, x, base, height):
    p = Piece(layer.width, layer.height)
    w = height // 4
    p.shape(GREEN, lambda d: d.rounded_rectangle([x - w // 2, base - height * 0.65, x + w // 2, base], radius=w // 3),
            column(0.45, 0.4))
    p.shape(GREEN, lambda d: d.rectangle([x - w // 6, base - height, x + w // 6, base - height * 0.6]), column(0.5))
    p.shape(CLOTH, lambda d: d.rectangle([x - w // 2 + 2, base - height * 0.45, x + w // 2 - 2, base - height * 0.25]),
            flat(0.8))
    layer.lay(p)


def roast(layer, x, base, width):
    p = Piece(layer.width, layer.height)
    h = width // 2
    p.shape(SILVER, lambda d: d.polygon([(x - width * 0.62, base - 10), (x + width * 0.62, base - 10),
                                         (x + width * 0.5, base), (x - width * 0.5, base)]), vertical(0.95, 0.4))
    p.shape(ROAST, lambda d: d.ellipse([x - width // 2, base - 10 - h, x + width // 2, base - 6]), ball(0.55, 0.5))
    for k in (-0.25, 0.0, 0.25):
        p.shape(ROAST, lambda d, k=k: d.line([(x + width * k, base - 12 - h * 0.9), (x + width * (k + 0.08), base - 10)],
                                             fill=255, width=2), flat(0.15))
    p.shape(GREEN, lambda d: d.ellipse([x + width // 2 - 10, base - 26, x + width // 2 + 14, base - 8]), ball(0.5))
    p.shape(GREEN, lambda d: d.ellipse([x - width // 2 - 14, base - 26, x - width // 2 + 10, base - 8]), ball(0.5))
    layer.lay(p)


def bread(layer, x, base, width):
    p = Piece(layer.width, layer.height)
    h = width // 2.4
    p.shape(BREAD, lambda d: d.ellipse([x - width // 2, base - h, x + width // 2, base + 4]), ball(0.55, 0.5))
    for k in (-0.2, 0.05, 0.3):
        p.shape(BREAD, lambda d, k=k: d.line([(x + width * k, base - h * 0.85), (x + width * (k + 0.1), base - h * 0.45)],
                                             fill=255, width=2), flat(0.05))
    layer.lay(p)


def fruit_bowl(layer, x, base, width, rng):
    p = Piece(layer.width, layer.height)
    h = width // 3
    for i in range(6):
        fx = x - width * 0.35 + width * 0.7 * (i + 0.5) / 6 + rng.randint(-4, 4)
        fy = base - h - (i % 2) * h * 0.4
        r = width // 7
        ramp = APPLE if i % 3 else GREEN
        p.shape(ramp, lambda d, fx=fx, fy=fy, r=r: d.ellipse([fx - r, fy - r, fx + r, fy + r]), ball(0.6, 0.5))
    p.shape(GOLD, lambda d: d.chord([x - width // 2, base - h * 2, x + width // 2, base - 4], 0, 180), vertical(0.8, 0.3))
    p.shape(GOLD, lambda d: d.rectangle([x - width // 8, base - 6, x + width // 8, base]), column(0.5))
    layer.lay(p)


def vase(layer, x, base, height, rng):
    p = Piece(layer.width, layer.height)
    w = height // 3
    for i in range(7):
        a = math.pi * (0.15 + 0.7 * i / 6)
        sx, sy = x + math.cos(a) * w * 1.1, base - height - math.sin(a) * w * 0.9
        p.shape(GREEN, lambda d, sx=sx, sy=sy: d.line([(x, base - height * 0.7), (sx, sy)], fill=255, width=3), flat(0.45))
        r = max(5, w // 3) + rng.randint(-1, 2)
        p.shape(BLOOM if i % 2 else FIRE[3:], lambda d, sx=sx, sy=sy, r=r: d.ellipse([sx - r, sy - r, sx + r, sy + r]),
                ball(0.6))
    p.shape(SILVER, lambda d: d.polygon([(x - w // 2, base - height * 0.7), (x + w // 2, base - height * 0.7),
                                         (x + w // 3, base), (x - w // 3, base)]), column(0.55, 0.4))
    layer.lay(p)


# ---------------------------------------------------------------------------------------------
# Pictures


def table():
    width, height, top = 2400, 528, 352
    DISTANCE["dim"] = 0.0
    rng = random.Random(43227)
    layer = Layer(width, height)
    # The cloth: the top's lit strip, then its drop in soft folds to a scalloped lace hem.
    hem = 498
    cloth = Piece(width, height)
    folds = [rng.uniform(0, math.tau) for _ in range(3)]

    def drape(x, y, box):
        fold = (0.5 * math.sin(x / 37.0 + folds[0]) + 0.3 * math.sin(x / 91.0 + folds[1]) +
                0.2 * math.sin(x / 17.0 + folds[2]))
        depth = (y - top) / (hem - top)
        return 0.62 + 0.22 * fold * (0.4 + depth) - 0.18 * depth
    cloth.shape(CLOTH, lambda d: d.rectangle([0, top, width - 1, hem]), drape)
    cloth.shape(CLOTH, lambda d: d.rectangle([0, top - 6, width - 1, top - 1]), flat(0.97))
    cloth.shape(CLOTH, lambda d: [d.pieslice([x, hem - 12, x + 24, hem + 12], 0, 180) for x in range(0, width, 24)],
                flat(0.85))
    cloth.shape(CLOTH, lambda d: [d.ellipse([x + 9, hem + 2, x + 15, hem + 7]) for x in range(0, width, 24)], flat(0.35))
    # A gold runner along the cloth's edge.
    cloth.shape(GOLD, lambda d: d.rectangle([0, top + 10, width - 1, top + 16]), flat(0.62))
    cloth.shape(RED, lambda d: d.rectangle([0, top + 17, width - 1, top + 20]), flat(0.55))
    # Under the cloth: the shadow beneath the table and the tops of its turned legs.
    under = Piece(width, height)
    under.shape(WOOD, lambda d: d.rectangle([0, hem + 8, width - 1, height - 1]), flat(0.02))
    for lx in (70, 1200, 2330):
        under.shape(WOOD, lambda d, lx=lx: d.rectangle([lx - 28, hem + 6, lx + 28, height - 1]), column(0.45, 0.35))
        under.shape(WOOD, lambda d, lx=lx: d.ellipse([lx - 40, hem + 14, lx + 40, hem + 30]), ball(0.55))
    layer.lay(under, outline=False)
    # The laid things along the far side, standing on the top.
    things = []
    for k in range(9):
        x = 130 + k * 265
        things.append(("plate", x))
    order = [("candle", 300), ("glass", 420), ("bottle", 520), ("bread", 700), ("candle", 880), ("fruit", 1010),
             ("glass", 1120), ("roast", 1260), ("glass", 1410), ("candle", 1520), ("vase", 1650), ("glass", 1780),
             ("bread", 1900), ("candle", 2080), ("glass", 2200), ("bottle", 2290)]
    base = top - 4
    for kind, x in things:
        plate(layer, x, base, 150)
    lights = []
    for kind, x in order:
        x += rng.randint(-12, 12)
        if kind == "candle":
            lights.append(candlestick(layer, x, base, 190 + rng.randint(-10, 14), rng, 22))
        elif kind == "glass":
            glass(layer, x, base, 96 + rng.randint(-6, 6))
        elif kind == "bottle":
            bottle(layer, x, base, 170)
        elif kind == "bread":
            bread(layer, x, base, 110)
        elif kind == "fruit":
            fruit_bowl(layer, x, base, 130, rng)
        elif kind == "roast":
            roast(layer, x, base, 170)
        elif kind == "vase":
            vase(layer, x, base, 140, rng)
    layer.lay(cloth)
    for x, y in lights:
        glow(layer, x, top + 4, 120, CLOTH, 0.5)
    return ART + "/T_Dining2D_Table.png", layer.png()


def chair(layer, x, top, base):
    """A high-backed dining chair seen from behind the table: carved frame, red upholstered back,
    finials."""
    p = Piece(layer.width, layer.height)
    w = 270
    p.shape(WOOD, lambda d: d.rectangle([x - w // 2, top + 20, x - w // 2 + 26, base]), column(0.5, 0.3))
    p.shape(WOOD, lambda d: d.rectangle([x + w // 2 - 26, top + 20, x + w // 2, base]), column(0.5, 0.3))
    p.shape(WOOD, lambda d: d.pieslice([x - w // 2, top, x + w // 2, top + 90], 180, 360), vertical(0.7, 0.45))
    for s in (-1, 1):
        fx = x + s * (w // 2 - 13)
        p.shape(WOOD, lambda d, fx=fx: d.ellipse([fx - 16, top - 6, fx + 16, top + 26]), ball(0.6))
    p.shape(RED, lambda d: d.rounded_rectangle([x - w // 2 + 34, top + 50, x + w // 2 - 34, base], radius=22),
            column(0.5, 0.35))
    p.shape(GOLD, lambda d: [d.ellipse([x - w // 2 + 40 + k * 34, top + 56, x - w // 2 + 46 + k * 34, top + 62])
                             for k in range(6)], flat(0.75))
    layer.lay(p)


def chandelier(layer, x, bottom, k=1.0):
    """A brass chandelier hanging from the picture's top on its chain: a bowl with crystal drops and six
    curved arms of candles, k times the table's size."""
    p = Piece(layer.width, layer.height)

    def n(v):
        return int(round(v * k))
    p.shape(GOLD, lambda d: d.rectangle([x - n(3), 0, x + n(3), bottom - n(150)]), flat(0.5))
    for y in range(0, bottom - n(150), max(n(14), 4)):
        p.shape(GOLD, lambda d, y=y: d.ellipse([x - n(6), y, x + n(6), y + n(10)]), ball(0.55))
    p.shape(GOLD, lambda d: d.ellipse([x - n(40), bottom - n(160), x + n(40), bottom - n(110)]), ball(0.6))
    p.shape(GOLD, lambda d: d.polygon([(x - n(30), bottom - n(120)), (x + n(30), bottom - n(120)), (x, bottom)]),
            column(0.55))
    arms = [(-260, 40), (-170, 20), (-85, 8), (85, 8), (170, 20), (260, 40)]
    for ax, ay in arms:
        ax, ay = n(ax), n(ay)
        p.shape(GOLD, lambda d, ax=ax, ay=ay: d.line([(x, bottom - n(70)), (x + ax * 0.5, bottom - n(40) + ay * 0.3),
                                                    (x + ax, bottom - n(70) + ay)], fill=255, width=max(n(7), 2),
                                                   joint="curve"), flat(0.6))
        p.shape(GOLD, lambda d, ax=ax, ay=ay: d.ellipse([x + ax - n(22), bottom - n(82) + ay, x + ax + n(22),
                                                       bottom - n(66) + ay]), column(0.65))
        p.shape(CLOTH, lambda d, ax=ax, ay=ay: d.rectangle([x + ax - n(7), bottom - n(120) + ay, x + ax + n(7),
                                                          bottom - n(80) + ay]), column(0.85, 0.2))
        flame(p, x + ax, bottom - n(121) + ay, max(n(24), 8))
    # Crystal drops under the bowl.
    for j in range(-3, 4):
        p.shape(NIGHT, lambda d, j=j: d.polygon([(x + n(j * 18 - 5), bottom - n(110 - abs(j) * 6)),
                                                 (x + n(j * 18 + 5), bottom - n(110 - abs(j) * 6)),
                                                 (x + n(j * 18), bottom - n(80 - abs(j) * 4))]), flat(0.85))
    layer.lay(p)
    return [(x + n(ax), bottom - n(130) + n(ay)) for ax, ay in arms]


def props():
    width, height, top = 2148, 560, 395
    DISTANCE["dim"] = 0.12
    layer = Layer(width, height)
    for x in range(180, width, 360):
        chair(layer, x, top - 180, height - 1)
    lights = chandelier(layer, 1074, 210)
    for x, y in lights:
        glow(layer, x, y, 70, GOLD, 0.6)
    return ART + "/T_Dining2D_Props.png", layer.png()


def room():
    width, height = 1312, 511
    DISTANCE["dim"] = 0.24
    rng = random.Random(43226)
    layer = Layer(width, height)
    fire_x, window_x, dresser_x = 1020, 560, 200
    wall = Piece(width, height)
    # Wallpaper: warm stripes with a small repeating flower, lit by the fire and darker toward the
    # ceiling and the ends of the wall.

    def paper(x, y, box):
        stripe = 0.08 if (x // 24) % 2 else 0.0
        flower = 0.1 if ((x % 48) - 24) ** 2 + ((y % 56) - 28) ** 2 < 20 else 0.0
        fire = max(0.0, 1 - math.hypot(x - fire_x, y - 420) / 520.0) ** 2 * 0.55
        moon = max(0.0, 1 - math.hypot(x - window_x, y - 220) / 420.0) ** 2 * 0.2
        return 0.28 + stripe + flower + fire + moon - 0.18 * (1 - y / 360.0)
    wall.shape(PAPER, lambda d: d.rectangle([0, 36, width - 1, 350]), paper)
    # The beamed ceiling and the cornice.
    wall.shape(WOOD, lambda d: d.rectangle([0, 0, width - 1, 30]), vertical(0.05, 0.2))
    for bx in range(40, width, 180):
        wall.shape(WOOD, lambda d, bx=bx: d.rectangle([bx, 0, bx + 36, 22]), vertical(0.15, 0.35))
    wall.shape(GOLD, lambda d: d.rectangle([0, 30, width - 1, 36]), flat(0.45))
    # Wainscot: panels of dark wood under a rail.
    wall.shape(WOOD, lambda d: d.rectangle([0, 350, width - 1, height - 1]), vertical(0.45, 0.2))
    wall.shape(WOOD, lambda d: d.rectangle([0, 346, width - 1, 356]), flat(0.7))
    for px in range(12, width, 96):
        wall.shape(WOOD, lambda d, px=px: d.rectangle([px, 372, px + 76, 480]), vertical(0.3, 0.12))
        wall.shape(WOOD, lambda d, px=px: d.rectangle([px + 4, 376, px + 72, 378]), flat(0.6))
    layer.lay(wall, outline=False)
    # The window: an arch of night with the moon, mullions, a sill, red curtains tied back.
    win = Piece(width, height)
    wl, wr, wt, wb = window_x - 100, window_x + 100, 70, 330

    def sky(x, y, box):
        moon = max(0.0, 1 - math.hypot(x - (window_x + 40), y - 130) / 150.0) ** 1.5 * 0.6
        return 0.15 + 0.35 * (y - wt) / (wb - wt) + moon
    win.shape(NIGHT, lambda d: (d.rectangle([wl, wt + 100, wr, wb]), d.pieslice([wl, wt, wr, wt + 200], 180, 360)), sky)
    win.shape(NIGHT, lambda d: d.ellipse([window_x + 22, 112, window_x + 58, 148]), flat(0.99))
    for k in range(24):
        sx, sy = rng.randint(wl + 6, wr - 6), rng.randint(wt + 30, wb - 60)
        if (sx - window_x) ** 2 + (sy - wt - 100) ** 2 < 95 ** 2 or sy > wt + 100:
            win.shape(NIGHT, lambda d, sx=sx, sy=sy: d.point((sx, sy), fill=255), flat(0.9))
    win.shape(WOOD, lambda d: (d.rectangle([window_x - 4, wt, window_x + 4, wb]),
                               d.rectangle([wl, wt + 140, wr, wt + 148]), d.rectangle([wl, wt + 230, wr, wt + 238])),
              flat(0.35))
    win.shape(WOOD, lambda d: d.rectangle([wl - 16, wb, wr + 16, wb + 14]), vertical(0.7, 0.4))
    layer.lay(win)
    for s in (-1, 1):
        cur = Piece(width, height)
        edge = wl - 10 if s < 0 else wr + 10
        outer = edge + s * 60

        def folds(x, y, box):
            return 0.45 + 0.25 * math.sin(x / 6.0) - 0.15 * (y / 400.0)
        cur.shape(RED, lambda d: d.polygon([(outer, 50), (edge - s * 20, 50), (edge + s * 6, 230),
                                            (edge - s * 14, 360), (outer, 360)]), folds)
        cur.shape(GOLD, lambda d: d.rectangle([min(edge, outer) - 4, 226, max(edge, outer) + 4, 236]), flat(0.7))
        layer.lay(cur)
    rod = Piece(width, height)
    rod.shape(GOLD, lambda d: d.rectangle([wl - 90, 44, wr + 90, 52]), flat(0.6))
    rod.shape(GOLD, lambda d: (d.ellipse([wl - 100, 40, wl - 84, 56]), d.ellipse([wr + 84, 40, wr + 100, 56])),
              ball(0.6))
    layer.lay(rod)
    # The fireplace: a stone surround, the mantel shelf, the firebox with its fire, a mirror above.
    fp = Piece(width, height)
    fl, fr = fire_x - 130, fire_x + 130
    fp.shape(STONE, lambda d: d.rectangle([fl, 250, fr, height - 1]), column(0.55, 0.3))
    fp.shape(WOOD, lambda d: d.rectangle([fl - 20, 240, fr + 20, 256]), vertical(0.75, 0.45))
    fp.shape(STONE, lambda d: d.rectangle([fl + 40, 300, fr - 40, height - 1]), flat(0.02))
    fp.shape(STONE, lambda d: d.pieslice([fl + 40, 280, fr - 40, 330], 180, 360), flat(0.02))

    def fire(x, y, box):
        t = (y - 330) / 180.0
        flick = 0.15 * math.sin(x / 7.0) + 0.1 * math.sin(x / 3.1 + y / 9.0)
        return 0.35 + t * 0.8 + flick - abs(x - fire_x) / 200.0
    fp.shape(FIRE, lambda d: d.polygon([(fl + 50, height - 20), (fire_x - 60, 390), (fire_x - 30, 430), (fire_x, 350),
                                        (fire_x + 30, 420), (fire_x + 60, 380), (fr - 50, height - 20)]), fire)
    fp.shape(WOOD, lambda d: (d.rectangle([fl + 60, height - 28, fr - 60, height - 14]),
                              d.rectangle([fl + 80, height - 18, fr - 90, height - 4])), flat(0.25))
    fp.shape(GOLD, lambda d: d.rectangle([fl + 10, 110, fr - 10, 232]), flat(0.6))
    fp.shape(NIGHT, lambda d: d.rectangle([fl + 22, 122, fr - 22, 220]), vertical(0.45, 0.25))
    layer.lay(fp)
    for cx in (fl + 10, fr - 10):
        candlestick(layer, cx, 240, 80, rng, 12)
    glow(layer, fire_x, 440, 260, FIRE, 0.8)
    glow(layer, fire_x, 440, 150, FIRE, 0.9)
    # A dresser of plates at the left end.
    dr = Piece(width, height)
    dl, drr = dresser_x - 120, dresser_x + 120
    dr.shape(WOOD, lambda d: d.rectangle([dl, 120, drr, height - 1]), column(0.5, 0.3))
    dr.shape(WOOD, lambda d: d.rectangle([dl + 12, 140, drr - 12, 300]), flat(0.08))
    dr.shape(WOOD, lambda d: d.rectangle([dl - 10, 300, drr + 10, 314]), vertical(0.8, 0.5))
    dr.shape(WOOD, lambda d: d.rectangle([dl - 8, 108, drr + 8, 122]), vertical(0.7, 0.4))
    for shelf in (200, 260):
        dr.shape(WOOD, lambda d, shelf=shelf: d.rectangle([dl + 12, shelf, drr - 12, shelf + 5]), flat(0.6))
    for k in range(5):
        for shelf in (200, 260):
            cx = dl + 36 + k * 42
            dr.shape(SILVER, lambda d, cx=cx, shelf=shelf: d.ellipse([cx - 18, shelf - 40, cx + 18, shelf - 2]),
                     ball(0.65, 0.4))
            dr.shape(NIGHT, lambda d, cx=cx, shelf=shelf: d.ellipse([cx - 8, shelf - 29, cx + 8, shelf - 13]), flat(0.55))
    layer.lay(dr)
    # Sconces between, each with its halo.
    for sx in (380, 760):
        sc = Piece(width, height)
        sc.shape(GOLD, lambda d, sx=sx: d.polygon([(sx - 5, 210), (sx + 5, 210), (sx + 3, 250), (sx - 3, 250)]),
                 column(0.6))
        sc.shape(GOLD, lambda d, sx=sx: d.ellipse([sx - 14, 196, sx + 14, 206]), column(0.6))
        sc.shape(CLOTH, lambda d, sx=sx: d.rectangle([sx - 4, 176, sx + 4, 198]), flat(0.85))
        flame(sc, sx, 175, 14)
        layer.lay(sc)
        glow(layer, sx, 170, 90, PAPER + GOLD, 0.7)
    # The chandelier over the far end of the table, small with distance.
    for x, y in chandelier(layer, 1228, 200, 0.28):
        glow(layer, x, y, 40, PAPER + GOLD, 0.6)
    # A painting of the sea between the window and the fire.
    pt = Piece(width, height)
    pt.shape(GOLD, lambda d: d.rectangle([800, 130, 900, 230]), column(0.6, 0.3))
    pt.shape(NIGHT, lambda d: d.rectangle([810, 140, 890, 190]), vertical(0.3, 0.5))
    pt.shape(NIGHT, lambda d: d.rectangle([810, 190, 890, 220]), vertical(0.35, 0.15))
    layer.lay(pt)
    return ART + "/T_Dining2D_Room.png", layer.png()


RECIPES = {"dining_room": room, "dining_props": props, "dining_table": table}
