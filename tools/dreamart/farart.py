"""The far wood round the dream's jungle in 3D: Content/UI/Dream/jungle_far.png, one panorama that
wraps left to right, shown on the ring of cards the jungle stands round itself once the view turns
into 3D (the shader is Content/Shaders/M_Dream_Far.glsl).

One pixel is 25 cm on the ring, 80 m out from the path. Row 0 is the ring's top, 6000 cm over the
path's mean height; row 240 is that height; the last row is 4000 cm under it. The picture keeps the flat side view's look
of this stretch (the green strip of tools/dreamlevel): a banded sky, no blur, flat silhouettes, but
at dusk: the sky darkens to a deep teal overhead, a pale band lies on the horizon with the low sun's
banded halo behind the back light, and three low tree lines stand in front of it, paler the farther
they are: a hazy canopy, a line of tall emergent trees with flat crowns, and the near wood's round
crowns; below the horizon the raised path looks down on the jungle's roof, row after row of crowns. Seeded; the same bytes on every run."""

import math
import os
import random

from PIL import Image

OUT = "Content/UI/Dream"
W, H = 1024, 400
GROUND = 240


def hexc(h):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), 255)


# Zenith to horizon, in flat bands.
SKY = [hexc(c) for c in ("#17303c", "#1d3a44", "#244650", "#2c5458", "#37645f", "#467668", "#588a72",
                         "#6c9e7c", "#84b288", "#a0c896", "#bcdaa2", "#d4e8b0")]
HALO = [hexc(c) for c in ("#c8e0a6", "#d8e6ae", "#e8eab6")]
HAZE = hexc("#7aae8a")
HAZE_LO = hexc("#6aa07e")
MID = hexc("#4a8466")
MID_LO = hexc("#3f765c")
NEAR = hexc("#2a5a40")
NEAR_HI = hexc("#356a4a")
# The jungle's roof below the horizon, far to near: each row's mass and the lighter edge of its tops.
ROOF = [(hexc(a), hexc(b)) for a, b in (("#27553d", "#3a6e52"), ("#234e38", "#346649"), ("#1f4733", "#2f5e43"),
                                        ("#1b402e", "#2a553d"), ("#173829", "#244a35"), ("#133024", "#1e402e"),
                                        ("#0f2920", "#183626"))]
MOTE = hexc("#e8f0a0")
STAR = hexc("#cfe6d0")

# Where the low sun stands along the panorama (a share of its width): where the jungle's back light
# comes from, past the exit end of the ring, so the way out lies toward the light.
SUN_U = 0.96


def wrap(x):
    return x % W


def band(t, count):
    return min(count - 1, max(0, int(t * count)))


def sky(px):
    top, low = 0, GROUND - 6
    for y in range(H):
        for x in range(W):
            px[x, y] = SKY[band((y - top) / float(low - top), len(SKY))] if y < low else SKY[-1]
    # The low sun's halo: flat rings, palest at the middle, squashed to the horizon.
    sx, sy = SUN_U * W, GROUND - 8
    for y in range(GROUND - 44, GROUND):
        for x in range(int(sx) - 100, int(sx) + 100):
            d = math.hypot((x - sx) / 2.0, (y - sy) * 1.1)
            if d < 40:
                ring = 2 if d < 11 else (1 if d < 24 else 0)
                px[wrap(x), y] = HALO[ring]
    rng = random.Random(2741)
    for _ in range(36):
        x, y = rng.randrange(W), rng.randrange(2, 70)
        px[x, y] = STAR


def column_fill(px, x, y0, colour):
    for y in range(max(0, int(y0)), H):
        px[wrap(x), y] = colour


def hazy_canopy(px):
    """The farthest wood: a soft line of crowns, low over the horizon."""
    for x in range(W):
        a = 2.0 * math.pi * x / W
        y = (GROUND - 15 + 3 * math.sin(3 * a + 0.4) + 2 * math.sin(11 * a + 1.3) + math.sin(29 * a))
        column_fill(px, x, y, HAZE)
    rng = random.Random(5120)
    for _ in range(60):
        cx, r = rng.randrange(W), rng.randrange(5, 10)
        cy = GROUND - 16 + rng.randrange(-2, 3)
        disc(px, cx, cy, r, HAZE, 0.6)
    for x in range(W):
        for y in range(GROUND - 7, GROUND - 3):
            px[x, y] = HAZE_LO


def disc(px, cx, cy, r, colour, squash=1.0, dither=None):
    """A crown: a (squashed) disc, and under its middle the flat of its mass down a few rows, where
    the line below it takes over."""
    for y in range(max(0, int(cy - r * squash) - 1), min(H, int(cy) + 6)):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            dy = (y - cy) / squash
            if (y >= cy and abs(x - cx) <= r) or (x - cx) ** 2 + dy ** 2 <= r * r:
                c = colour
                if dither and (x * 3 + y * 5) % 7 == 0 and y < cy:
                    c = dither
                px[wrap(x), y] = c


def emergents(px):
    """Tall trees standing out of the canopy: a thin trunk and a broad, flat-topped crown."""
    rng = random.Random(8803)
    x = 0
    while x < W:
        x += rng.randrange(46, 110)
        if x >= W:
            break
        top = GROUND - 26 - rng.randrange(0, 22)
        half = rng.randrange(8, 15)
        for y in range(top, GROUND):
            px[wrap(x), y] = MID_LO
        if rng.random() < 0.5:
            # A spreading crown: flat lobes side by side.
            for k in range(-2, 3):
                lx = x + k * half * 0.45 + rng.randrange(-1, 2)
                disc(px, lx, top + abs(k), half * 0.55, MID, 0.45, MID_LO)
        else:
            # A rounded one: a few clumps heaped on the trunk's top.
            for k in range(3):
                disc(px, x + rng.randrange(-half // 2, half // 2 + 1), top + 2 + k * 3 - rng.randrange(0, 3),
                     half * (0.55 - 0.1 * k), MID, 0.8, MID_LO)
    for x in range(W):
        a = 2.0 * math.pi * x / W
        y = GROUND - 9 + 2 * math.sin(5 * a + 2.1) + math.sin(17 * a + 0.3)
        column_fill(px, x, y, MID)
    rng = random.Random(1127)
    for _ in range(80):
        disc(px, rng.randrange(W), GROUND - 10 + rng.randrange(-1, 2), rng.randrange(4, 8), MID)


def near_wood(px):
    """The nearest line: round crowns of the jungle's own trees, their mass running down into the
    undergrowth, with vines hanging in front of the dark."""
    rng = random.Random(4410)
    x = -10
    while x < W:
        r = rng.randrange(5, 14)
        x += int(r * 1.2)
        disc(px, x, GROUND + 2 + rng.randrange(-3, 2), r, NEAR, 0.75, NEAR_HI)
    for x in range(W):
        column_fill(px, x, GROUND + 3, NEAR)
    # Below the horizon the path looks down on the jungle's roof: rows of crowns, bigger and darker the
    # nearer they stand, each row's tops edged a shade lighter than its mass.
    rng = random.Random(6620)
    for k in range(len(ROOF)):
        y = GROUND + 8 + int(7 * k + 1.6 * k * k)
        r = 5 + 2 * k
        base, rim = ROOF[k]
        for yy in range(y, H):
            for x in range(W):
                px[x, yy] = base
        x = rng.randrange(0, r)
        while x < W + r:
            cy = y + rng.randrange(-k // 2 - 1, 2)
            rr = r + rng.randrange(-1, 2)
            disc(px, x, cy - 1, rr, rim, 0.55)
            disc(px, x, cy, rr, base, 0.55)
            x += int(rr * 1.5) + rng.randrange(0, 3)
    for x in range(0, W, 1):
        if random.Random(x * 7 + 3).random() < 0.035:
            length = 5 + int(random.Random(x * 13 + 1).random() * 12)
            for y in range(GROUND + 4, GROUND + 4 + length):
                px[x, y] = NEAR_HI
    rng = random.Random(77)
    for _ in range(40):
        x, y = rng.randrange(W), GROUND + 8 + rng.randrange(0, 60)
        px[x, y] = MOTE


def picture():
    img = Image.new("RGBA", (W, H), SKY[0])
    px = img.load()
    sky(px)
    hazy_canopy(px)
    emergents(px)
    near_wood(px)
    return img


def make(root):
    picture().save(os.path.join(root, OUT, "jungle_far.png"), optimize=False)


if __name__ == "__main__":
    make(".")
