#!/usr/bin/env python3
"""The sea arena as a flat side-view picture: pixel-art layers at 4 cm a pixel, written into
Content/VordelDemo/Art/Arena2D with their layout in Content/Data/arena_2d.json.

    arena2d.py <content folder> <render folder>

The set pieces (pillars and banners, the deck's face, the parapet, the crab's legs) come from the
render folder, where render_pieces.py left the arena's own meshes seen from the side; here they are
reduced to the arena's palette and outlined. The sky, moon, clouds, lightning, sea, water and wave are
painted on the same palette, each from a seeded stream, so a run always writes the same bytes.

A layer at parallax k (ScrollX = ScrollY = k) stands for things 1 / k times as far from the eye as the
picture plane: they are drawn k times their size, and their row B sits at the world's floor.
"""
import json
import math
import os
import random
import sys

from PIL import Image

CM = 4.0
DECK_LEFT, DECK_RIGHT, FLOOR = 400, 2000, 352
DECK_MIDDLE = (DECK_LEFT + DECK_RIGHT) / 2
ART = "VordelDemo/Art/Arena2D"
GAME_ART = "/Game/VordelDemo/Art/Arena2D"


def hexes(*values):
    return [tuple(int(v[i:i + 2], 16) for i in (0, 2, 4)) for v in values]


# The night sea arena's colours, dark to light within each ramp.
SKY = hexes("140c2a", "1e1238", "2a1846", "3a2258", "4c2e66", "603a72", "76487c", "8c5a86", "a26e8e")
STONE = hexes("1a1426", "2a2236", "3c3248", "52465c", "6a5e72", "857a8a", "a298a4")
GOLD = hexes("3a2414", "6a4418", "a0701e", "d0a032", "f0d070")
CLOTH = hexes("1c0c30", "2e1448", "44206a", "5c2e8a", "7a46a8")
SEA = hexes("080a1c", "0e1430", "162044", "20305a", "2e4472", "46608c", "7088b0", "a8c0dc")
SHELL = hexes("140a22", "22123a", "341e52", "4a2c6a")
DECK = hexes("10122a", "181c3a", "20284c", "2a345e", "364472", "485a8a", "6478a8")
ROCK = hexes("0c0a18", "141226", "1e1a34", "2a2442", "383052")
MOON = hexes("7a3818", "b4581c", "e08a2a", "f4b450", "fcdc8a")
FLASH = hexes("c8c0f0", "eae6ff", "ffffff")
OUTLINE = (12, 8, 22)
# The claws' wet violet shell, from its shadowed underside to the moonlit rim of its back.
CLAW = SHELL + CLOTH[2:4] + hexes("6a4a92", "8a70b0")


def nearest(colour, ramp):
    return min(ramp, key=lambda c: sum((a - b) ** 2 for a, b in zip(c, colour)))


def ramp_at(ramp, t):
    return ramp[max(0, min(len(ramp) - 1, int(t * len(ramp))))]


def bayer(x, y):
    m = (0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5)
    return (m[(y % 4) * 4 + x % 4] + 0.5) / 16.0


def dithered(ramp, t, x, y):
    """The ramp's colour at t (0..1) with an ordered dither between neighbouring steps."""
    f = max(0.0, min(0.9999, t)) * (len(ramp) - 1)
    i = int(f)
    return ramp[min(i + (1 if f - i > bayer(x, y) else 0), len(ramp) - 1)]


def grain(x, y):
    """A fixed speckle for stone, -0.5..0.5."""
    n = (x * 374761393 + y * 668265263) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n >> 8) & 0xFF) / 255.0 - 0.5


def to_art(render, ramp_of, outline=True, rough=0.0):
    """A render reduced to pixel art: alpha made whole, each pixel's light read onto the ramp its
    colour belongs to (roughened by a speckle), and a one-pixel dark line round the shape."""
    src = render.convert("RGBA")
    w, h = src.size
    out = Image.new("RGBA", (w + 2, h + 2), (0, 0, 0, 0))
    px = src.load()
    op = out.load()
    for y in range(h):
        for x in range(w):
            r, g, b, a = px[x, y]
            if a < 128:
                continue
            ramp, light = ramp_of((r, g, b))
            op[x + 1, y + 1] = dithered(ramp, light + rough * grain(x, y), x, y) + (255,)
    if outline:
        solid = [[op[x, y][3] > 0 for x in range(w + 2)] for y in range(h + 2)]
        for y in range(h + 2):
            for x in range(w + 2):
                if solid[y][x]:
                    continue
                if any(0 <= x + dx < w + 2 and 0 <= y + dy < h + 2 and solid[y + dy][x + dx]
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    op[x, y] = OUTLINE + (255,)
    return out


def arena_ramp(rgb):
    """Which of the arena's ramps a render colour belongs to, and how lit it is."""
    r, g, b = rgb
    light = max(r, g, b) / 200.0
    if r > b + 30 and g > b:
        return GOLD, light
    if b > g + 30:
        return CLOTH, light * 1.1
    if r > g + 25:
        return SHELL, light * 1.6
    return STONE, light * 0.95


def far(ramp_of, amount):
    """Distance haze: the colours sink toward the sky's dusk."""

    def of(rgb):
        ramp, light = ramp_of(rgb)
        return ramp, light * (1.0 - amount)

    return of


def write(image, name, content, written):
    path = os.path.join(content, ART, name + ".png")
    image.save(path, optimize=True)
    written.append(name)
    return f"{GAME_ART}/{name}"


def layer(name, role, textures, k, width, height, base_row, depth, repeat_x=False, fps=0.0, origin_x=None,
          origin_y=None, at_bottom=False):
    """A layer at parallax k whose picture column width / 2 lies over world X 0 and whose row base_row
    lies on the floor."""
    row = {
        "Name": name,
        "Role": role,
        "Textures": textures,
        "ScrollX": k,
        "ScrollY": k,
        "OriginX": origin_x if origin_x is not None else k * DECK_MIDDLE - width / 2,
        "OriginY": origin_y if origin_y is not None else k * FLOOR - base_row,
        "Width": width,
        "Height": height,
        "RepeatX": 1 if repeat_x else 0,
        "RepeatY": 0,
        "Fps": fps,
        "DepthCm": depth,
        "AtViewBottom": at_bottom,
    }
    return row


# ---------------------------------------------------------------------------------------------
# Painted pictures


def paint_sky(rng, width, height, horizon):
    """The night sky from deep violet overhead to the dusk glow over the sea, with stars."""
    img = Image.new("RGBA", (width, height))
    px = img.load()
    for y in range(height):
        t = (y / horizon) ** 1.6 if y < horizon else 1.0
        for x in range(width):
            px[x, y] = dithered(SKY, t * 0.98, x, y) + (255,)
    for _ in range(width * horizon // 220):
        x, y = rng.randrange(width), rng.randrange(int(horizon * 0.8))
        px[x, y] = (SKY[-1] if rng.random() < 0.7 else FLASH[0]) + (255,)
    return img


def paint_moon(size):
    """The low orange moon, shaded from its lit edge, with a ring of glow dithered round it."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    c = size / 2 - 0.5
    r = size * 0.3
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c)
            if d <= r:
                lit = 0.55 + 0.45 * (1 - (x - c + r) / (2 * r)) - 0.15 * (d / r) ** 4
                spot = 0.2 if math.hypot(x - c - r * 0.3, y - c + r * 0.2) < r * 0.22 else 0.0
                px[x, y] = dithered(MOON, lit - spot, x, y) + (255,)
            elif d <= size / 2 - 1 and bayer(x, y) < 0.6 * (1 - (d - r) / (size / 2 - 1 - r)) ** 2:
                px[x, y] = MOON[1] + (255,)
    return img


def cloud_band(rng, width, height, dark):
    """Long clouds drifting in rows, lighter on top where the moon catches them."""
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    px = img.load()
    blobs = []
    for _ in range(14):
        cy = rng.uniform(0.2, 0.8) * height
        blobs.append((rng.uniform(0, width), cy, rng.uniform(40, 110), rng.uniform(6, 14)))
    for y in range(height):
        for x in range(width):
            v = 0.0
            for bx, by, rx, ry in blobs:
                dx = min(abs(x - bx), width - abs(x - bx)) / rx
                dy = (y - by) / ry
                v = max(v, 1.0 - dx * dx - dy * dy + 0.15 * math.sin(x * 0.13 + by))
            if v > 0.0:
                top = max(0.0, min(1.0, v * 1.4))
                ramp = SKY[1:5] if dark else SKY[3:8]
                px[x, y] = dithered(ramp, top * 0.7, x, y) + (255,)
    return img


def paint_bolt(rng, width, height, x0):
    """One bolt of lightning forking down from the clouds to the sea."""
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    px = img.load()

    def strike(x, y, length, spread, bright):
        for _ in range(length):
            if not (0 <= y < height):
                return
            for dx in range(-1 if bright else 0, 2 if bright else 1):
                if 0 <= int(x) + dx < width:
                    px[int(x) + dx, y] = (FLASH[2] if dx == 0 else FLASH[0]) + (255,)
            x += rng.choice((-1, 0, 1)) * spread
            y += 1
            if bright and rng.random() < 0.04:
                strike(x, y, rng.randrange(10, 30), spread, False)

    strike(x0, 0, height, 1, True)
    return img


def paint_flash(rng, width, height, seed_shift):
    """The sky lit from inside the clouds by a strike: a pale glow thinning out in a dither."""
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    px = img.load()
    cx = width * (0.3 + 0.4 * seed_shift)
    for y in range(height):
        for x in range(width):
            dx = min(abs(x - cx), width - abs(x - cx)) / (width * 0.35)
            dy = (y - height * 0.35) / (height * 0.5)
            g = max(0.0, 1.0 - dx * dx - dy * dy)
            if bayer(x, y) < g * 0.55:
                px[x, y] = (SKY[7] if g < 0.6 else FLASH[0]) + (255,)
    return img


def paint_sea(rng, width, height, frame):
    """The open sea from the horizon toward the deck: bands of swell darkening toward the eye, the
    moon's glints on the crests shifting from frame to frame."""
    img = Image.new("RGBA", (width, height))
    px = img.load()
    for y in range(height):
        t = y / height
        for x in range(width):
            swell = math.sin((x / width) * 2 * math.pi * (3 + int(y / 6) % 3) + y * 0.9 + frame * 0.7)
            light = 0.72 - 0.6 * t ** 0.6 + 0.08 * swell
            if y < 2:
                light = 0.9
            px[x, y] = dithered(SEA, light, x, y) + (255,)
    grng = random.Random(90 + frame)
    for _ in range(width // 6):
        x, y = grng.randrange(width - 3), int(grng.random() ** 2 * height * 0.6) + 2
        for dx in range(grng.randrange(1, 4)):
            px[x + dx, y] = SEA[-1 if y < 10 else -2] + (255,)
    return img


def paint_water(width, height, frame):
    """The tide's water seen from the side: a foam line on top, then blue water deepening downward,
    its ripples moving a pixel each frame."""
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    px = img.load()
    for y in range(height):
        for x in range(width):
            ripple = math.sin((x + frame * 5) / width * 2 * math.pi * 2 + y * 0.35)
            if y < 2:
                c = SEA[7] if (x + frame * 3) % 16 < 11 else SEA[6]
            elif y < 4:
                c = SEA[6] if ripple > -0.3 else SEA[5]
            else:
                t = 0.75 - min(y, 80) / 80 * 0.5 + 0.08 * ripple
                c = dithered(SEA[2:7], t, x + frame, y)
            px[x, y] = c + ((255,) if y < 4 or bayer(x, y) < 0.85 else (0,))
    return img


def paint_wave_frame(width, height, face_x, rise, curl, plain=True):
    """One frame of the tidal wave travelling left: a wall of water rising to its crest, its face lit
    and streaked, a thick band of foam along the top, the crest curling forward over the face by
    curl (0..1), and foam boiling at its foot."""
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    px = img.load()
    crest = height * (1 - rise)
    tops = {}
    for x in range(face_x, width):
        # Height of the water at column x: steep at the face, easing off behind it.
        back = (x - face_x) / max(width - face_x, 1)
        top = crest + (height - crest) * (back ** 1.5) * 0.9
        tops[x] = top
        for y in range(int(top), height):
            depth = (y - top) / max(height - top, 1)
            streak = 0.08 * math.sin(x * 0.9 + y * 0.05) if back < 0.25 else 0.0
            light = 0.95 - depth * 0.6 - back * 0.55 + streak
            px[x, y] = dithered(SEA[2:8], light, x, y) + (255,)
        foam = int(3 + 4 * (1 - back))
        for y in range(int(top), min(int(top) + foam, height)):
            px[x, y] = (SEA[7] if (y - int(top)) < foam - 1 or bayer(x, y) < 0.5 else SEA[6]) + (255,)
    # The lip: a tongue of foam thrown forward of the face, curling down.
    lip = int(curl * face_x * 0.9)
    for i in range(lip):
        t = i / max(lip, 1)
        y = int(crest + t * t * (height - crest) * 0.45)
        x = face_x - i
        for dy in range(4 - int(2 * t)):
            if 0 <= y + dy < height and 0 <= x < width:
                px[x, y + dy] = (SEA[7] if dy < 2 else SEA[6]) + (255,)
    # Spray off the crest and foam boiling where the foot meets the deck.
    srng = random.Random(int(rise * 100 + curl * 10))
    for _ in range(int(40 * rise)):
        x = face_x + srng.randrange(-10, 30)
        y = int(crest) - srng.randrange(0, 16)
        if 0 <= x < width and 0 <= y < height:
            px[x, y] = SEA[7] + (255,)
    for _ in range(int(60 * rise)):
        x = face_x + srng.randrange(-14, 20)
        y = height - 1 - int(srng.random() ** 2 * 14)
        if 0 <= x < width and 0 <= y < height:
            px[x, y] = (SEA[7] if srng.random() < 0.6 else SEA[6]) + (255,)
    # Outline of the water's shape.
    out = img.copy()
    op = out.load()
    for y in range(height):
        for x in range(width):
            if px[x, y][3] == 0 and any(0 <= x + dx < width and 0 <= y + dy < height and px[x + dx, y + dy][3]
                                        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                op[x, y] = SEA[0] + (255,)
    return out if plain else out.transpose(Image.FLIP_LEFT_RIGHT)


# ---------------------------------------------------------------------------------------------
# Set pieces


def paint_lantern(chain):
    """A hanging lantern: its chain, a gold cage round a warm flame, and the glow it throws."""
    w, h = 23, chain + 20
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    px = img.load()
    cx, cy = w // 2, chain + 8
    for y in range(h):
        for x in range(w):
            d = math.hypot(x - cx, (y - cy) * 1.2)
            if d < 11 and bayer(x, y) < 0.45 * (1 - d / 11) ** 1.5:
                px[x, y] = MOON[2] + (255,)
    for y in range(chain):
        px[cx, y] = (STONE[2] if y % 3 else GOLD[1]) + (255,)
    for y in range(chain, chain + 12):
        for x in range(cx - 3, cx + 4):
            edge = x in (cx - 3, cx + 3) or y in (chain, chain + 11)
            px[x, y] = (GOLD[2] if edge else MOON[4] if abs(x - cx) < 2 and chain + 3 < y < chain + 9
                        else MOON[3]) + (255,)
    px[cx, chain + 12] = GOLD[1] + (255,)
    return img


def pillar_row(renders, width, height, base_row):
    """The far rim: the pillar ring's far half seen side on, a banner on each pillar and the parapet
    between them, hazed by distance."""
    pillar = to_art(Image.open(os.path.join(renders, "pillar.png")), far(arena_ramp, 0.2))
    banner = to_art(Image.open(os.path.join(renders, "banner.png")), far(arena_ramp, 0.1))
    parapet = to_art(Image.open(os.path.join(renders, "parapet.png")), far(arena_ramp, 0.3))
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    # The ring's far half: pillars bunch toward the deck's ends as the circle turns away.
    count = 11
    half = width * 0.42
    parapet_strip = parapet.crop((parapet.width // 2 - 200, 0, parapet.width // 2 + 200, parapet.height))
    parapet_strip = parapet_strip.resize((parapet_strip.width, max(1, int(parapet_strip.height * 0.5))),
                                         Image.NEAREST)
    x = int(width / 2 - half)
    while x < width / 2 + half:
        img.alpha_composite(parapet_strip, (x, base_row - parapet_strip.height + 1))
        x += parapet_strip.width
    places = [int(width / 2 - math.cos(math.pi * (i + 0.5) / count) * half) for i in range(count)]
    # Lanterns hang from the swags between the pillars, lower where the swag sags.
    lantern = paint_lantern(14)
    for a, b in zip(places, places[1:]):
        mid = (a + b) // 2
        img.alpha_composite(lantern, (mid - lantern.width // 2, base_row - pillar.height + 40))
        for x in range(a + 3, b - 3):
            t = (x - a) / max(b - a, 1)
            y = base_row - pillar.height + 26 + int(14 * 4 * t * (1 - t))
            img.putpixel((x, y), GOLD[1] + (255,))
    for cx in places:
        img.alpha_composite(pillar, (cx - pillar.width // 2, base_row - pillar.height + 1))
        img.alpha_composite(banner, (cx - banner.width // 2, base_row - pillar.height + 22))
    return img


def deck_face(renders, width, band):
    """The deck: a band of its walking face receding behind the fighters up from the floor line
    (row band), then the moulded rim and the rock it floats on, its width the deck's."""
    render = Image.open(os.path.join(renders, "deck.png")).convert("RGBA")
    with open(os.path.join(renders, "deck.txt")) as f:
        low, high, w, h, cm = (float(v) for v in f.read().split())
    # The render's row of the floor (z = 0), one pixel in from the render's border.
    floor_row = int(round(high / cm)) + 2

    def rim_or_rock(rgb):
        light = max(rgb) / 200.0
        return (STONE, light * 0.9) if light > 0.25 else (ROCK, light * 3.0)

    face = to_art(render, rim_or_rock, rough=0.12)
    crop_left = (face.width - width) // 2
    face = face.crop((crop_left, floor_row, crop_left + width, face.height))
    img = Image.new("RGBA", (width, band + face.height), (0, 0, 0, 0))
    px = img.load()
    # The walking face seen from just above: rows of flagstones closing up toward the far rim, wet,
    # with the moon's light lying along the nearer rows.
    rows = [0, 3, 7, 12, 18, band]
    for y in range(band):
        r = max(i for i in range(len(rows) - 1) if rows[i] <= y)
        t = y / band
        stone = 40 + 14 * r
        for x in range(width):
            seam = y == rows[r] or (x + r * 23) % stone == 0
            wet = 0.1 * math.sin(x * 0.021 + r) + 0.06 * grain(x, y)
            light = 0.25 + 0.45 * t + wet
            px[x, y] = (DECK[1] if seam else dithered(DECK, light, x, y)) + (255,)
    # The lip the fighters stand on, catching the light.
    for x in range(width):
        px[x, band - 1] = DECK[6] + (255,)
        px[x, band - 2] = DECK[5] + (255,)
    # The deck's ends round off where its circle turns away.
    for y in range(band):
        cut = int((1 - (y / band)) ** 2 * 60)
        for x in list(range(cut)) + list(range(width - cut, width)):
            px[x, y] = (0, 0, 0, 0)
    img.alpha_composite(face, (0, band))
    # The rim's dressed stone: courses of blocks with staggered joints, a gold inlay under the lip
    # as round the 3D deck, and the lip's edge lit.
    stone = set(STONE)
    courses = [band + 5, band + 27, band + 50, band + 76]
    for y in range(band, min(img.height, courses[-1])):
        course = sum(1 for c in courses if y >= c)
        for x in range(width):
            c = px[x, y]
            if c[3] == 0 or c[:3] not in stone:
                continue
            if y in courses or (course > 0 and (x + 29 * course) % 58 == 0):
                px[x, y] = STONE[1] + (255,)
            elif y in (courses[0] + 1,) or (course > 0 and (x + 29 * course) % 58 == 1):
                px[x, y] = STONE[5] + (255,)
            elif y in (band + 2, band + 3):
                px[x, y] = (GOLD[3] if (x + y) % 2 else GOLD[2]) + (255,)
            elif y == band:
                px[x, y] = STONE[6] + (255,)
    return img, band


def near_parapet(renders, width):
    """The near rim's parapet in the foreground, low across the bottom of the view."""
    render = Image.open(os.path.join(renders, "parapet.png")).convert("RGBA")
    art = to_art(render, far(arena_ramp, 0.45))
    mid = art.width // 2
    strip = art.crop((mid - width // 2, 0, mid + width // 2, art.height))
    return strip


def crab_legs(renders, width, height, base_row):
    """The giant crab under the deck: its legs rising out of the sea beyond the deck's ends, dark
    against the dusk."""
    leg = to_art(Image.open(os.path.join(renders, "leg.png")), lambda rgb: (SHELL, max(rgb) / 255.0 * 1.2))
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    places = [(0.08, 1.0, False), (0.17, 0.8, True), (0.83, 0.85, False), (0.92, 1.0, True)]
    for fx, s, flip in places:
        piece = leg.resize((int(leg.width * s), int(leg.height * s)), Image.NEAREST)
        if flip:
            piece = piece.transpose(Image.FLIP_LEFT_RIGHT)
        x = int(fx * width) - piece.width // 2
        img.alpha_composite(piece, (x, base_row - piece.height + 8))
    return img


# ---------------------------------------------------------------------------------------------
# The claw sheet


def claw_ramp(rgb):
    r, g, b = rgb
    if r > b + 20 and g > b:
        return GOLD, max(rgb) / 230.0
    return CLAW, (max(rgb) / 190.0) ** 1.4


def moonlit_back(frame):
    """The moon catches the shell's back: the first pixel under the outline of every column lit."""
    px = frame.load()
    w, h = frame.size
    for x in range(w):
        for y in range(h - 1):
            if px[x, y][3] and px[x, y + 1][3] and px[x, y][:3] == OUTLINE:
                if px[x, y + 1][:3] in CLAW:
                    px[x, y + 1] = CLAW[-1] + (255,)
                break
    return frame


def standing_line(frame):
    """The longest level stretch of a frame's top edge: (left x, row, right x), the row the one most
    of the stretch's columns top out at and the stretch the columns within a pixel of it."""
    w, h = frame.size
    px = frame.load()
    tops = []
    for x in range(w):
        tops.append(next((y for y in range(h) if px[x, y][3] > 0), None))
    best = (0, 0, 0)
    for row in sorted(set(t for t in tops if t is not None)):
        x = 0
        while x < w:
            if tops[x] is not None and abs(tops[x] - row) <= 1:
                start = x
                while x < w and tops[x] is not None and abs(tops[x] - row) <= 1:
                    x += 1
                if x - start > best[2] - best[0]:
                    best = (start, row, x)
            else:
                x += 1
    return best


def claw_sheet(renders):
    """The claw arm's frames reduced to pixel art side by side, with the sheet's anims, anchor (the
    stalk's column on the floor) and the standing lines of a held and of a lowered claw."""
    with open(os.path.join(renders, "claw.txt")) as f:
        meta = json.load(f)
    names = meta["Frames"]
    u0, _, _, z1 = meta["Window"]
    frames = [moonlit_back(to_art(Image.open(os.path.join(renders, f"claw_{i:02d}.png")), claw_ramp, rough=0.06))
              for i in range(len(names))]
    fw, fh = frames[0].size
    sheet = Image.new("RGBA", (fw * len(frames), fh), (0, 0, 0, 0))
    for i, frame in enumerate(frames):
        sheet.alpha_composite(frame, (i * fw, 0))
    flipped = Image.new("RGBA", sheet.size, (0, 0, 0, 0))
    for i, frame in enumerate(frames):
        flipped.alpha_composite(frame.transpose(Image.FLIP_LEFT_RIGHT), (i * fw, 0))
    # One border pixel of the outline lies round each render.
    anchor_x = int(round(-u0 / meta["Cm"])) + 1
    anchor_y = int(round(z1 / meta["Cm"])) + 1
    timing = {"rise": (10, False), "hold": (3, True), "slam": (8, False), "down": (12, False), "sink": (6, False)}
    anims = []
    for name in ("rise", "hold", "slam", "down", "sink"):
        first = names.index(name)
        fps, loop = timing[name]
        anims.append({"Name": name, "First": first, "Count": names.count(name), "Fps": fps, "Loop": loop})

    def line(name):
        left, row, right = standing_line(frames[names.index(name)])
        return [left - anchor_x, row - anchor_y, right - anchor_x]

    return sheet, flipped, fw, fh, anchor_x, anchor_y, anims, line("hold"), line("down")


# ---------------------------------------------------------------------------------------------


def main():
    content, renders = sys.argv[1], sys.argv[2]
    os.makedirs(os.path.join(content, ART), exist_ok=True)
    rng = random.Random(2026)
    written = []
    layers = []

    sky_h = 600
    sky = write(paint_sky(rng, 640, sky_h, 360), "T_Arena2D_Sky", content, written)
    layers.append(layer("Sky", "sky", [sky], 0.0, 640, sky_h, 0, -900, repeat_x=True, origin_x=0,
                        origin_y=-360 + 10))
    moon = write(paint_moon(56), "T_Arena2D_Moon", content, written)
    layers.append(layer("Moon", "moon", [moon], 0.02, 56, 56, 0, -890, origin_x=-60, origin_y=-105))
    flashes = [write(paint_flash(rng, 640, 260, i / 2), f"T_Arena2D_Flash{i}", content, written) for i in range(3)]
    layers.append(layer("Sky flash", "lightning", flashes, 0.0, 640, 260, 0, -880, repeat_x=True, origin_x=0,
                        origin_y=-250))
    clouds = write(cloud_band(rng, 768, 120, False), "T_Arena2D_Clouds", content, written)
    layers.append(layer("Clouds", "clouds", [clouds], 0.06, 768, 120, 0, -860, repeat_x=True, origin_x=0,
                        origin_y=-230))
    bolts = [write(paint_bolt(random.Random(7 + i), 640, 190, 120 + 200 * i), f"T_Arena2D_Bolt{i}", content,
                   written) for i in range(3)]
    layers.append(layer("Bolts", "lightning", bolts, 0.04, 640, 190, 0, -870, repeat_x=True, origin_x=0,
                        origin_y=-180))
    sea = [write(paint_sea(rng, 320, 110, f), f"T_Arena2D_Sea{f}", content, written) for f in range(3)]
    layers.append(layer("Sea", "sea", sea, 0.1, 320, 110, 0, -800, repeat_x=True, fps=2.0, origin_x=0,
                        origin_y=25))
    legs = write(crab_legs(renders, 2400, 180, 170), "T_Arena2D_CrabLegs", content, written)
    layers.append(layer("Crab legs", "sea", [legs], 0.3, 2400, 180, 0, -790, origin_y=-100))
    k = 0.68
    pillars = write(pillar_row(renders, 1400, 200, 196), "T_Arena2D_Pillars", content, written)
    layers.append(layer("Pillars", "set", [pillars], k, 1400, 200, 196, -300))
    deck, band = deck_face(renders, 1600, 28)
    deck_picture = write(deck, "T_Arena2D_Deck", content, written)
    layers.append(layer("Deck face", "deck", [deck_picture], 1.0, 1600, deck.height, band, -150))
    parapet = near_parapet(renders, 512)
    parapet_picture = write(parapet, "T_Arena2D_NearParapet", content, written)
    layers.append(layer("Near parapet", "front", [parapet_picture], 1.5, 512, parapet.height, 0, 60,
                        repeat_x=True, at_bottom=True, origin_x=0, origin_y=0))

    tide = [write(paint_water(64, 256, f), f"T_Arena2D_Tide{f}", content, written) for f in range(4)]

    frame_w, frame_h, face_x = 176, 176, 40
    frames = []
    for f in range(4):
        frames.append(((f + 1) / 4, 0.0))
    for f in range(4):
        frames.append((1.0, 0.4 + 0.15 * f))
    for f in range(4):
        frames.append((1.0 - 0.22 * f, 1.0 - 0.2 * f))
    sheet = Image.new("RGBA", (frame_w * len(frames), frame_h), (0, 0, 0, 0))
    for i, (rise, curl) in enumerate(frames):
        sheet.alpha_composite(paint_wave_frame(frame_w, frame_h, face_x, rise * 0.9, curl), (i * frame_w, 0))
    # The mirrored sheet keeps each frame in its place, each frame mirrored.
    flipped = Image.new("RGBA", sheet.size, (0, 0, 0, 0))
    for i in range(len(frames)):
        flipped.alpha_composite(sheet.crop((i * frame_w, 0, (i + 1) * frame_w, frame_h)).transpose(
            Image.FLIP_LEFT_RIGHT), (i * frame_w, 0))
    wave = write(sheet, "T_Arena2D_Wave", content, written)
    wave_flipped = write(flipped, "T_Arena2D_WaveFlipped", content, written)

    claw, claw_flipped, claw_w, claw_h, claw_ax, claw_ay, claw_anims, hold_line, down_line = claw_sheet(renders)
    claw_picture = write(claw, "T_Arena2D_Claw", content, written)
    claw_flipped_picture = write(claw_flipped, "T_Arena2D_ClawFlipped", content, written)

    data = {
        "Mockup": False,
        "CmPerPixel": CM,
        "DeckLeftPx": DECK_LEFT,
        "DeckRightPx": DECK_RIGHT,
        "FloorPx": FLOOR,
        "Layers": layers,
        "Wave": {
            "Texture": wave,
            "TextureFlipped": wave_flipped,
            "SheetWidth": sheet.width,
            "SheetHeight": frame_h,
            "FrameWidth": frame_w,
            "FrameHeight": frame_h,
            "AnchorX": face_x + 70,
            "AnchorY": frame_h - 4,
            "Anims": [
                {"Name": "rise", "First": 0, "Count": 4, "Fps": 8, "Loop": False},
                {"Name": "roll", "First": 4, "Count": 4, "Fps": 8, "Loop": True},
                {"Name": "crash", "First": 8, "Count": 4, "Fps": 8, "Loop": False},
            ],
        },
        "Claw": {
            "Texture": claw_picture,
            "TextureFlipped": claw_flipped_picture,
            "SheetWidth": claw.width,
            "SheetHeight": claw_h,
            "FrameWidth": claw_w,
            "FrameHeight": claw_h,
            "AnchorX": claw_ax,
            "AnchorY": claw_ay,
            "Anims": claw_anims,
        },
        "ClawHoldPlatform": hold_line,
        "ClawDownPlatform": down_line,
        "ClawClipBelowFloorPx": 20,
        "WaveFaceAheadPx": 70,
        "TideTextures": tide,
        "TideWidthPx": 64,
        "TideHeightPx": 256,
        "TideSurfacePx": 4,
        "TideFps": 6,
    }
    with open(os.path.join(content, "Data", "arena_2d.json"), "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")
    print(f"arena2d: {len(layers)} layers, {len(written)} pictures")


main()
