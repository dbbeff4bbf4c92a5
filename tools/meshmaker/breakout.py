"""The breakout's set: the broken stair and arches that drift apart in violet gloom, and the giant crab
whose crystal skin carries the worlds. Built from big flat facets (boxes and low-sided solids) so the
stage's faceted materials catch the light one face at a time.

The stair piece is half a broken step, its broken edge at -X (the stage mirrors the left half); the
arch is a broken pointed arch on a slab, its opening across X; the crab faces +Y with its feet at Z 0.
"""
import math

from meshmaker import Mesh, add, aim, box, cylinder, ellipsoid, normalize, rotation, scale, sub

STONE = ("Stone", (0.58, 0.54, 0.66, 1.0), 0.85, 0.0)
STONE_DARK = ("StoneDark", (0.36, 0.32, 0.44, 1.0), 0.9, 0.0)
SHELL = ("Shell", (0.34, 0.16, 0.62, 1.0), 0.35, 0.0)
SHELL_DARK = ("ShellDark", (0.16, 0.06, 0.32, 1.0), 0.4, 0.0)


def block(m, size, at, section, rot=None, bevel=0.8):
    m.merge(box(size, bevel=bevel), rot, at, section=section)


def beam(m, a, b, width, depth, section):
    """A squared beam from a to b: its length along the line, width across Y where it can."""
    along = sub(b, a)
    length = math.sqrt(sum(c * c for c in along))
    m.merge(box((width, depth, length), bevel=0.6), aim(along), scale(add(a, b), 0.5), section=section)


def ruin_stair():
    """Half a broken step, about 50 x 68 x 42: a solid block whose -X end has broken off into chunks
    that step down, with a chipped tread lip along its front."""
    m = Mesh()
    block(m, (34, 68, 40), (8, 0, -1), STONE[0], bevel=1.6)
    block(m, (38, 70, 6), (6, 0, 18), STONE[0], bevel=1.0)
    block(m, (10, 32, 30), (-13, -17, -6), STONE[0], rotation(pitch=4, yaw=6, roll=3), bevel=1.4)
    block(m, (9, 28, 22), (-14, 17, -10), STONE_DARK[0], rotation(pitch=-5, yaw=-8, roll=-4), bevel=1.2)
    block(m, (8, 18, 14), (-21, -8, -13), STONE_DARK[0], rotation(pitch=10, yaw=14, roll=6), bevel=1.0)
    block(m, (7, 14, 9), (-21, 22, -16), STONE[0], rotation(pitch=-12, yaw=20, roll=-8), bevel=0.8)
    # A crack line of dark stone across the tread.
    block(m, (3, 66, 2), (-4, 0, 20.6), STONE_DARK[0], rotation(yaw=4), bevel=0.3)
    block(m, (6, 14, 8), (22, -28, 20), STONE_DARK[0], rotation(pitch=8, yaw=-10, roll=12), bevel=0.6)
    return m, [STONE, STONE_DARK]


def ruin_arch():
    """A broken pointed arch on a slab, about 60 x 20 x 90: two piers, the left arc whole to the apex,
    the right arc broken off a third of the way up."""
    m = Mesh()
    block(m, (64, 22, 10), (0, 0, 5), STONE_DARK[0], bevel=1.2)
    for x in (-24, 24):
        block(m, (12, 16, 46), (x, 0, 33), STONE[0], bevel=1.2)
        block(m, (15, 18, 5), (x, 0, 57), STONE_DARK[0], bevel=0.6)
    # Pointed arch: each arc is centred on the opposite pier's inner face, so the two meet at a point.
    radius, rise_from = 42.0, 59.0
    def arc(side, upto):
        cx = -side * 18.0
        points = []
        top = math.degrees(math.acos(18.0 / radius))
        for k in range(upto + 1):
            t = k / 5.0
            ang = math.radians(0.0 + top * t)
            x = cx + side * radius * math.cos(ang)
            z = rise_from + radius * math.sin(ang)
            points.append((x, 0.0, z))
        return points
    left = arc(-1, 5)
    for a, b in zip(left, left[1:]):
        beam(m, a, b, 10, 15, STONE[0])
    right = arc(1, 2)
    for a, b in zip(right, right[1:]):
        beam(m, a, b, 10, 15, STONE[0])
    # The broken end: a jagged chunk where the right arc snapped.
    block(m, (8, 14, 8), add(right[-1], (-2, 0, 2)), STONE_DARK[0], rotation(pitch=25, roll=10), bevel=0.6)
    block(m, (6, 12, 7), (6, 1, 88), STONE_DARK[0], rotation(pitch=-20, yaw=15), bevel=0.6)
    return m, [STONE, STONE_DARK]


def giant_crab():
    """The crab of worlds, about 200 across: a faceted domed shell, eight jointed legs with their feet
    at Z 0, two raised claws reaching forward (+Y) and stalked eyes."""
    m = Mesh()
    body_z = 62.0
    m.merge(ellipsoid(72, 58, 30, rings=6, segments=10), offset=(0, 0, body_z), section=SHELL[0])
    m.merge(ellipsoid(60, 48, 14, rings=4, segments=10), offset=(0, 0, body_z - 18), section=SHELL_DARK[0])
    # Ridge knobs along the back.
    for k in range(5):
        t = (k - 2) / 2.0
        m.merge(ellipsoid(9, 9, 7, rings=3, segments=6), offset=(t * 34, -4 - 6 * abs(t), body_z + 27 - 5 * t * t),
                section=SHELL[0])
    # Legs: four a side, hip under the rim, up to a knee, down to a pointed foot on the ground.
    for side in (-1.0, 1.0):
        for k in range(4):
            a = math.radians(-50 + 30 * k)
            hip = (side * 58 * math.cos(a), 46 * math.sin(a), body_z - 12)
            out = normalize((side * math.cos(a), math.sin(a), 0.0))
            knee = add(hip, add(scale(out, 46), (0, 0, 34)))
            foot = add(hip, add(scale(out, 92), (0, 0, -(body_z - 12))))
            beam(m, hip, knee, 12, 12, SHELL_DARK[0])
            m.merge(ellipsoid(9, 9, 9, rings=3, segments=6), offset=knee, section=SHELL[0])
            mid = add(knee, scale(sub(foot, knee), 0.55))
            beam(m, knee, mid, 10, 10, SHELL[0])
            m.merge(cylinder(5.5, math.sqrt(sum(c * c for c in sub(foot, mid))), segments=5, top_radius=0.0),
                    aim(sub(foot, mid)), mid, section=SHELL_DARK[0])
    # Claws: an arm from the front rim up and forward, a heavy pincer raised high.
    for side in (-1.0, 1.0):
        shoulder = (side * 40, 46, body_z)
        elbow = (side * 70, 82, body_z + 48)
        wrist = (side * 56, 104, body_z + 96)
        beam(m, shoulder, elbow, 14, 14, SHELL_DARK[0])
        beam(m, elbow, wrist, 13, 13, SHELL[0])
        m.merge(ellipsoid(20, 17, 26, rings=4, segments=8), rotation(pitch=-18, roll=side * 14), add(wrist, (0, 6, 18)),
                section=SHELL[0])
        tip = add(wrist, (side * 6, 14, 62))
        beam(m, add(wrist, (side * 6, 10, 34)), tip, 9, 11, SHELL[0])
        beam(m, add(wrist, (-side * 8, 14, 30)), add(wrist, (-side * 12, 30, 52)), 8, 10, SHELL_DARK[0])
    # Eye stalks at the front.
    for side in (-1.0, 1.0):
        base = (side * 14, 50, body_z + 18)
        top = (side * 18, 60, body_z + 40)
        beam(m, base, top, 5, 5, SHELL_DARK[0])
        m.merge(ellipsoid(6, 6, 6, rings=3, segments=6), offset=top, section=SHELL[0])
    return m, [SHELL, SHELL_DARK]


RECIPES = {
    "SM_RuinStair": ("Art/Breakout/ruin_stair/StaticMeshes", ruin_stair),
    "SM_RuinArch": ("Art/Breakout/ruin_arch/StaticMeshes", ruin_arch),
    "SM_GiantCrab": ("Art/Arena/giant_crab/StaticMeshes", giant_crab),
}
