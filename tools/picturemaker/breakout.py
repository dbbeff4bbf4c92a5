"""The breakout's worlds: five seamless 1024 x 512 equirectangular pictures wrapped on the balls that the
crab of worlds carries. Each wraps at its left and right edges (the noise wraps in u) and calms toward
the poles, so a turning ball shows no seam: forests and seas, glowing cracked crust, open sea with
islands, dunes, cracked ice.
"""
import math
import random

from picturemaker import smoothstep, srgb_to_linear
from void import Wrapped2D, encode, mix, octaves

WIDTH, HEIGHT = 1024, 512


def world(name, seed, shade):
    rng = random.Random(seed)
    noise = [Wrapped2D(rng, 6 * 2 ** k, 3 * 2 ** k) for k in range(6)]
    detail = [Wrapped2D(rng, 24 * 2 ** k, 12 * 2 ** k) for k in range(3)]
    pixels = []
    for y in range(HEIGHT):
        v = (y + 0.5) / HEIGHT
        polar = abs(v - 0.5) * 2.0
        for x in range(WIDTH):
            u = x / WIDTH
            pixels.append(shade(u, v, polar, octaves(noise, u, v), octaves(detail, u, v)))
    return "UI/Breakout/worlds/%s.png" % name, encode(pixels, WIDTH, HEIGHT, seed + 1)


def fantasy():
    """Green lands under scattered cloud on a blue sea, snow on the high ground and at the poles."""
    deep, shallow = srgb_to_linear("12306E"), srgb_to_linear("2F7FB8")
    grass, forest = srgb_to_linear("5E9A3A"), srgb_to_linear("1F5A24")
    rock, snow, sand = srgb_to_linear("8A7F72"), srgb_to_linear("F2F4F8"), srgb_to_linear("D8C690")

    def shade(u, v, polar, n, d):
        h = n + 0.12 * d - 0.6
        if h < 0.0:
            c = mix(deep, shallow, smoothstep(-0.18, 0.0, h))
        elif h < 0.02:
            c = sand
        else:
            c = mix(grass, forest, smoothstep(0.3, 0.7, d))
            c = mix(c, rock, smoothstep(0.16, 0.22, h))
            c = mix(c, snow, smoothstep(0.24, 0.3, h))
        c = mix(c, snow, smoothstep(0.86, 0.94, polar + 0.1 * d))
        cloud = smoothstep(0.68, 0.8, d * 0.6 + n * 0.5)
        return mix(c, snow, cloud * 0.45)

    return world("world_fantasy", 5101, shade)


def lava():
    """Black cooled crust cut by glowing orange and yellow cracks, brighter seas of melt between plates."""
    crust, ash = srgb_to_linear("1C1210"), srgb_to_linear("3A2620")
    ember, hot = srgb_to_linear("E0480C"), srgb_to_linear("FFD24A")

    def shade(u, v, polar, n, d):
        crack = abs(d - 0.5)
        seam = 1.0 - smoothstep(0.0, 0.04, crack)
        pool = smoothstep(0.62, 0.7, n)
        c = mix(crust, ash, smoothstep(0.3, 0.7, n))
        glow = max(seam, pool)
        c = mix(c, ember, glow)
        return mix(c, hot, glow * smoothstep(0.5, 1.0, glow) * (0.4 + 0.6 * pool))

    return world("world_lava", 5202, shade)


def ocean():
    """Open sea in deep and bright blues, small islands of sand and green with pale reefs around them."""
    deep, mid, reef = srgb_to_linear("0A2A5A"), srgb_to_linear("1C64A8"), srgb_to_linear("5FD0D8")
    sand, green, foam = srgb_to_linear("E6D29A"), srgb_to_linear("3C8A3A"), srgb_to_linear("EAF6FA")

    def shade(u, v, polar, n, d):
        h = n + 0.15 * d
        c = mix(deep, mid, smoothstep(0.35, 0.62, h))
        c = mix(c, reef, smoothstep(0.66, 0.7, h))
        c = mix(c, sand, smoothstep(0.7, 0.71, h))
        c = mix(c, green, smoothstep(0.72, 0.75, h))
        c = mix(c, foam, smoothstep(0.85, 0.95, polar))
        return c

    return world("world_ocean", 5303, shade)


def desert():
    """Rolling dunes in bands of warm sand, their crests lit and their lee sides in shadow."""
    lee, sand, crest = srgb_to_linear("8A5424"), srgb_to_linear("D49A52"), srgb_to_linear("F6D8A0")

    def shade(u, v, polar, n, d):
        ridge = math.sin((v * 14.0 + n * 4.0 + 0.4 * math.sin(u * math.tau * 3.0)) * math.tau)
        c = mix(lee, sand, smoothstep(-0.6, 0.2, ridge))
        c = mix(c, crest, smoothstep(0.7, 0.95, ridge) * 0.8)
        return mix(c, lee, smoothstep(0.55, 0.8, d) * 0.3)

    return world("world_desert", 5404, shade)


def ice():
    """White and pale blue ice broken by dark blue cracks, with open water in the widest rifts."""
    water, crack = srgb_to_linear("0E2850"), srgb_to_linear("2E5C9A")
    ice_blue, white = srgb_to_linear("A8D4F0"), srgb_to_linear("F4FAFF")

    def shade(u, v, polar, n, d):
        c = mix(ice_blue, white, smoothstep(0.35, 0.7, n))
        line = 1.0 - smoothstep(0.0, 0.03, abs(d - 0.5))
        c = mix(c, crack, line)
        return mix(c, water, smoothstep(0.0, 0.05, 0.33 - n) * (1.0 - polar))

    return world("world_ice", 5505, shade)


RECIPES = {
    "world_fantasy": fantasy,
    "world_lava": lava,
    "world_ocean": ocean,
    "world_desert": desert,
    "world_ice": ice,
}
