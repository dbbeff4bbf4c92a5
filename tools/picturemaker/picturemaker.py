#!/usr/bin/env python3
"""The game's drawn pictures, painted from seeded recipes and written as 8-bit RGB PNG. The same recipe
always gives the same bytes: every random choice comes from a seeded stream, stored light is rounded
before it is dithered, and the dither is seeded too.

    picturemaker.py <content folder> [recipe ...]

Light is added up in linear RGB, eased into range (so overlaps glow instead of clipping), turned
into sRGB and dithered by less than one step, so soft gradients on black show no bands.
"""
import math
import os
import random
import struct
import sys
import zlib


def srgb_to_linear(hex_colour):
    out = []
    for i in (0, 2, 4):
        c = int(hex_colour[i:i + 2], 16) / 255.0
        out.append(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4)
    return out


def linear_to_srgb(c):
    c = min(max(c, 0.0), 1.0)
    return c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1.0 / 2.4) - 0.055


def smoothstep(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3.0 - 2.0 * t)


class Noise1D:
    """Smooth value noise along one axis: random heights at whole steps, eased in between."""

    def __init__(self, rng, period):
        self.period = period
        self.values = [rng.random() for _ in range(64)]

    def at(self, x):
        f = x / self.period
        i = math.floor(f)
        t = f - i
        t = t * t * (3.0 - 2.0 * t)
        a = self.values[i % 64]
        b = self.values[(i + 1) % 64]
        return a + (b - a) * t


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.light = [[0.0, 0.0, 0.0] for _ in range(width * height)]

    def add(self, x, y, colour, amount):
        p = self.light[y * self.width + x]
        p[0] += colour[0] * amount
        p[1] += colour[1] * amount
        p[2] += colour[2] * amount

    def to_png(self, seed, exposure):
        rng = random.Random(seed)
        rows = []
        for y in range(self.height):
            row = bytearray([0])
            for x in range(self.width):
                for c in self.light[y * self.width + x]:
                    # Eased so that where ribbons cross they brighten toward white, never clip.
                    eased = 1.0 - math.exp(-round(c, 6) * exposure)
                    v = linear_to_srgb(eased) * 255.0 + rng.random() - 0.5
                    row.append(min(max(int(round(v)), 0), 255))
            rows.append(bytes(row))
        return png_bytes(self.width, self.height, b"".join(rows))


def png_bytes(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------
# Recipes

VIOLET = srgb_to_linear("3D1F63")
CYAN = srgb_to_linear("7FE3F5")
PALE = srgb_to_linear("ECEEF6")


def ribbons():
    """The dream shift's torn light: soft ribbons, mostly level, waving across black, each torn into
    lengths with ragged, fading ends, and brighter the nearer they run to the picture's edges (the
    picture is shown as four quarters sliding in from the corners, fading toward the centre)."""
    width, height = 1280, 720
    rng = random.Random(18061)
    canvas = Canvas(width, height)
    count = 13
    for index in range(count):
        # Spread over the height, a little jittered, so no two ribbons sit on one line.
        base = (index + 0.5) / count * height + rng.uniform(-22.0, 22.0)
        slope = rng.uniform(-0.09, 0.09)
        waves = [(rng.uniform(3.0, 16.0), rng.uniform(380.0, 1200.0), rng.uniform(0.0, math.tau))
                 for _ in range(3)]
        thickness = rng.uniform(3.0, 30.0) if index % 3 else rng.uniform(3.0, 8.0)
        swell = Noise1D(rng, rng.uniform(180.0, 420.0))
        tear = Noise1D(rng, rng.uniform(90.0, 240.0))
        pick = rng.random()
        if pick < 0.5:
            glow, core = VIOLET, CYAN
        elif pick < 0.8:
            glow, core = CYAN, PALE
        else:
            glow, core = VIOLET, PALE
        strength = rng.uniform(0.55, 1.0)
        # The violet is dark, so its haze is laid on thicker to show at all.
        glow_gain = 1.6 if glow is VIOLET else 0.4
        start = rng.uniform(-300.0, 320.0)
        end = rng.uniform(960.0, 1580.0)
        for x in range(width):
            # Torn: the ribbon thins to nothing where the tear noise dips, and frays in at its ends.
            along = smoothstep(start, start + 140.0, x) * (1.0 - smoothstep(end - 140.0, end, x))
            along *= smoothstep(0.28, 0.55, tear.at(x + index * 977.0))
            if along <= 0.0:
                continue
            centre = base + slope * (x - width / 2)
            for amplitude, wavelength, phase in waves:
                centre += amplitude * math.sin(x / wavelength * math.tau + phase)
            half = 0.5 * thickness * (0.55 + 0.9 * swell.at(x + index * 311.0))
            half = min(max(half, 1.5), 15.0)
            reach = int(half * 6.0 + 6.0)
            u = abs(x - width / 2) / (width / 2)
            for y in range(max(0, int(centre) - reach), min(height, int(centre) + reach + 1)):
                v = abs(y - height / 2) / (height / 2)
                edge = 0.12 + 0.88 * max(u, v) ** 1.8
                d = (y - centre) / half
                core_amount = math.exp(-0.5 * (d * 1.4) ** 2)
                glow_amount = math.exp(-0.5 * (d / 1.7) ** 2)
                a = along * edge * strength
                canvas.add(x, y, core, a * core_amount * 0.9)
                canvas.add(x, y, glow, a * glow_amount * glow_gain)
    return "UI/Breakout/ribbons.png", canvas.to_png(18062, 1.6)


RECIPES = {"ribbons": ribbons}


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    import assemble
    import breakout
    import dining
    import ending
    import tutorial
    import void

    RECIPES.update(assemble.RECIPES)
    RECIPES.update(void.RECIPES)
    RECIPES.update(tutorial.RECIPES)
    RECIPES.update(breakout.RECIPES)
    RECIPES.update(ending.RECIPES)
    RECIPES.update(dining.RECIPES)
    folder = argv[1]
    names = argv[2:] or sorted(RECIPES)
    for name in names:
        if name not in RECIPES:
            sys.stderr.write("picturemaker: no recipe named '%s'\n" % name)
            return 2
        path, data = RECIPES[name]()
        target = os.path.join(folder, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as out:
            out.write(data)
        print("picturemaker: %s (%d bytes)" % (path, len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
