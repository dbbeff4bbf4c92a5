"""The tutorial's forest set: four seamless surfaces (earth, grass, leaves, bark) and the painted backdrop
hung behind the stage, layered trunks fading into mist with light falling through the canopy.

Painted in linear light and seeded like the void's pictures; the surfaces tile, every noise wraps.
"""
import math
import random

from picturemaker import smoothstep, srgb_to_linear
from void import SIZE, Wrapped2D, encode, mix, octaves, surface


def tile(name, seed, shade):
    """A seamless SIZE x SIZE surface under UI/TutorialForest."""
    rng = random.Random(seed)
    noise = [Wrapped2D(rng, 4 * 2 ** k, 4 * 2 ** k) for k in range(5)]
    fine = [Wrapped2D(rng, 8 * 2 ** k, 8 * 2 ** k) for k in range(3)]
    pixels = []
    for y in range(SIZE):
        v = y / SIZE
        for x in range(SIZE):
            pixels.append(shade(x / SIZE, v, noise, fine))
    return "UI/TutorialForest/%s.png" % name, encode(pixels, SIZE, SIZE, seed + 1)


def earth():
    """Packed soil: brown loam with darker clods and a scatter of pale pebbles."""
    dark, light, stone = srgb_to_linear("2E2118"), srgb_to_linear("6A5038"), srgb_to_linear("9C9080")

    def shade(u, v, noise, fine):
        n = octaves(noise, u, v)
        clods = smoothstep(0.55, 0.8, octaves(fine, u, v))
        pebble = smoothstep(0.8, 0.9, fine[2].at(u + 0.13, v + 0.37)) * 0.22
        return mix(mix(dark, light, n * (1 - 0.5 * clods)), stone, pebble)

    return tile("earth", 5201, shade)


def grass():
    """Short turf: blades as fine streaks along V over a mottled green, brighter tips in patches."""
    deep, blade, tip = srgb_to_linear("1C3A12"), srgb_to_linear("3F7A22"), srgb_to_linear("9CC055")

    def shade(u, v, noise, fine):
        n = octaves(noise, u, v)
        streak = 0.5 + 0.5 * math.sin((u * 96.0 + fine[0].at(u, v) * 9.0) * math.tau)
        c = mix(deep, blade, 0.35 + 0.45 * n + 0.2 * streak)
        return mix(c, tip, smoothstep(0.62, 0.8, fine[1].at(u, v)) * streak * 0.5)

    return tile("grass", 5202, shade)


def leaves():
    """A mat of foliage: overlapping leaf shapes from a seeded scatter, shaded dark between them."""
    rng = random.Random(5203)
    shadow, leaf, light = srgb_to_linear("0E220C"), srgb_to_linear("2F6624"), srgb_to_linear("7FB04A")
    spots = [(rng.random(), rng.random(), 0.025 + 0.03 * rng.random(), rng.random() * math.pi, rng.random())
             for _ in range(700)]
    grid = {}
    for s in spots:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                cell = (int((s[0] + dx) * 8) % 8, int((s[1] + dy) * 8) % 8)
                grid.setdefault(cell, []).append((s[0] + dx, s[1] + dy) + s[2:])

    def shade(u, v, noise, fine):
        best, tone = 0.0, 0.0
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for (x, y, r, a, t) in grid.get(((int(u * 8) + dx) % 8, (int(v * 8) + dy) % 8), ()):
                    px, py = u - x, v - y
                    if abs(px) > 0.1 or abs(py) > 0.1:
                        continue
                    lx = px * math.cos(a) + py * math.sin(a)
                    ly = -px * math.sin(a) + py * math.cos(a)
                    d = (lx / r) ** 2 + (ly / (0.45 * r)) ** 2
                    w = 1.0 - smoothstep(0.7, 1.0, d)
                    if w > best:
                        best, tone = w, t * (1.0 - 0.5 * d)
        c = mix(leaf, light, tone * (0.6 + 0.4 * octaves(noise, u, v)))
        return mix(shadow, c, best)

    return tile("leaves", 5203, shade)


def bark():
    """Furrowed bark: deep vertical fissures between grey-brown ridges."""
    furrow, ridge = srgb_to_linear("1A130E"), srgb_to_linear("5E5246")

    def shade(u, v, noise, fine):
        warp = octaves(noise[:3], u, v)
        ridges = 0.5 + 0.5 * math.sin((u * 12.0 + warp * 1.8) * math.tau)
        t = smoothstep(0.15, 0.7, ridges) * (0.6 + 0.4 * octaves(fine, u, v))
        return mix(furrow, ridge, t)

    return tile("bark", 5204, shade)


def backdrop():
    """The painted forest: rows of trunks from near to far, each fainter into a green mist, a canopy
    band across the top and shafts of light falling through it."""
    width, height = 2048, 1024
    rng = random.Random(5205)
    mist, far, near = srgb_to_linear("9DB59A"), srgb_to_linear("6E8A6C"), srgb_to_linear("2A2A1C")
    canopy_dark, canopy_light = srgb_to_linear("17301A"), srgb_to_linear("4C7A38")
    sun = srgb_to_linear("FFF2C8")
    rows = []
    for depth in range(4):
        fade = depth / 3.0
        colour = mix(near, far, 0.35 + 0.65 * fade)
        count = 7 + 5 * depth
        trunks = []
        for _ in range(count):
            trunks.append((rng.random() * width, (70 - 14 * depth) * (0.7 + 0.6 * rng.random())))
        rows.append((colour, 1.0 - 0.55 * fade, trunks))
    rows.reverse()
    shafts = [(rng.random() * width, 60 + 80 * rng.random()) for _ in range(6)]
    canopy = [Wrapped2D(rng, 16 * 2 ** k, 4 * 2 ** k) for k in range(4)]
    pixels = []
    for y in range(height):
        v = y / height
        sky = mix(mist, srgb_to_linear("C9D8B8"), smoothstep(0.2, 0.9, v))
        line = [sky] * width
        for colour, cover, trunks in rows:
            for (tx, w) in trunks:
                centre = tx + 30 * math.sin(v * 3.0 + tx)
                for x in range(max(int(centre - w), 0), min(int(centre + w) + 1, width)):
                    dx = abs(x - centre)
                    if dx < w:
                        line[x] = mix(line[x], colour, cover * (1.0 - smoothstep(0.8, 1.0, dx / w)))
        for (sx, sw) in shafts:
            centre = sx + (v - 0.3) * 420.0
            if v <= 0.2:
                continue
            strength = 0.22 * smoothstep(0.2, 0.45, v) * (1.0 - smoothstep(0.7, 1.0, v))
            for x in range(max(int(centre - sw), 0), min(int(centre + sw) + 1, width)):
                d = abs(x - centre)
                if d < sw:
                    line[x] = mix(line[x], sun, strength * (1.0 - d / sw))
        ground = smoothstep(0.86, 0.97, v) * 0.8
        for x in range(width):
            c = line[x]
            if v < 0.45:
                crown = octaves(canopy, x / width, v)
                edge = 0.28 + 0.12 * crown
                c = mix(c, mix(canopy_dark, canopy_light, crown), 1.0 - smoothstep(edge - 0.05, edge + 0.05, v))
            pixels.append(mix(c, srgb_to_linear("3A4A26"), ground) if ground > 0 else c)
    return "UI/TutorialForest/backdrop.png", encode(pixels, width, height, 5206)


def floral_jacquard():
    """Gilt brocade for the mirror's frame: a woven ground in fine twill under a raised pattern of
    four-petalled flowers and leafy scrolls on a half-drop repeat, four repeats to the tile. The frame
    tints it gold, so the picture holds the weave's light and dark in pale warm greys."""
    ground, thread, shadow = srgb_to_linear("8C8068"), srgb_to_linear("F2E6C4"), srgb_to_linear("3E3526")

    def shade(u, v, noise, fine):
        n = octaves(noise[:3], u, v)
        twill = 0.5 + 0.5 * math.sin(((u + v) * 256.0) * math.tau)
        cells, best = 4.0, 0.0
        for shift in (0.0, 0.5):
            cu = (u * cells + shift) % 1.0 - 0.5
            cv = (v * cells + (0.5 if shift else 0.0)) % 1.0 - 0.5
            r = math.hypot(cu, cv)
            a = math.atan2(cv, cu)
            petal = 0.2 + 0.1 * abs(math.cos(a * 2.0))
            bloom = 1.0 - smoothstep(petal - 0.02, petal, r)
            heart = 1.0 - smoothstep(0.04, 0.055, r)
            # Scrolls: a ring of leaves round each flower, curling with the angle.
            leaf_ring = abs(r - 0.33 - 0.04 * math.sin(a * 3.0 + r * 20.0))
            scroll = (1.0 - smoothstep(0.015, 0.03, leaf_ring)) * (0.5 + 0.5 * math.cos(a * 6.0))
            best = max(best, bloom * (1.0 - 0.6 * heart), scroll * 0.8)
        edge = smoothstep(0.0, 0.2, best) * (1.0 - smoothstep(0.75, 1.0, best))
        c = mix(ground, thread, best * (0.75 + 0.25 * twill))
        c = mix(c, shadow, edge * 0.35)
        return [x * (0.88 + 0.24 * n) * (0.9 + 0.1 * twill) for x in c]

    return surface("floral_jacquard/floral_jacquard", 5206, shade)


RECIPES = {
    "tutorial_earth": earth,
    "tutorial_grass": grass,
    "tutorial_leaves": leaves,
    "tutorial_bark": bark,
    "tutorial_backdrop": backdrop,
    "tutorial_floral_jacquard": floral_jacquard,
}
