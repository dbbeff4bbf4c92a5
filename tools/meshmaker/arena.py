"""The sea arena's meshes: the round deck with its rim, curb and parapet, the pillar ring with its
banners and chain swags, the ledges, the sky dome, the sea grid, the water sheets, the particle
cards, and the props that hang and stand around the deck (lanterns, banner walls), the crab's shell,
its leg and its claw arm.

Sizes follow the arena's placements at a deck radius of 3200 cm: every mesh is made to be placed at
the scale and height the arena gives it, so a placed piece lands where the set expects it.
"""
import math

from meshmaker import (Mesh, add, aim, box, cross, cylinder, dot, ellipsoid, even, grid, lathe, normalize,
                       polar_grid, ring, rotation, scale, seeded_quads, sub)

DECK_RADIUS = 3200.0

# Base colours of the sections: what a mesh shows under the plain material, before the arena's own
# materials replace them.
STONE = ("Stone", (0.34, 0.33, 0.37, 1.0), 0.8, 0.0)
GOLD = ("Gold", (0.78, 0.56, 0.22, 1.0), 0.35, 1.0)
DECK = ("Deck", (0.3, 0.29, 0.33, 1.0), 0.6, 0.0)
SKY = ("Sky", (0.05, 0.04, 0.12, 1.0), 1.0, 0.0)
SEA = ("Sea", (0.02, 0.04, 0.1, 1.0), 0.1, 0.0)
WATER = ("Water", (0.1, 0.2, 0.45, 1.0), 0.1, 0.0)
CARD = ("Card", (1.0, 1.0, 1.0, 1.0), 1.0, 0.0)
CLOTH = ("Banner", (0.3, 0.08, 0.46, 1.0), 0.9, 0.0)
GLOW = ("Glow", (1.0, 0.62, 0.26, 1.0), 1.0, 0.0)
SHELL = ("Shell", (0.42, 0.12, 0.07, 1.0), 0.55, 0.0)


def with_uvs(mesh, uv_of):
    """Gives every corner the UV that uv_of answers for its position."""
    out = Mesh()
    for points, normals, _, section in mesh.triangles:
        out.triangles.append((points, normals, tuple(uv_of(p) for p in points), section))
    return out


def flipped(mesh):
    """The same surface seen from the other side: normals reversed, corners rewound."""
    out = Mesh()
    for points, normals, uvs, section in mesh.triangles:
        out.triangles.append(
            ((points[0], points[2], points[1]), tuple(scale(n, -1.0) for n in (normals[0], normals[2], normals[1])),
             (uvs[0], uvs[2], uvs[1]) if uvs else None, section))
    return out


def arc(profile, start_degrees, end_degrees, segments):
    """A lathed band over part of a turn: the profile (radius, z) swept from start to end."""
    return lathe(profile, segments=segments, start=start_degrees, sweep=end_degrees - start_degrees)


# ---------------------------------------------------------------------------------------------
# The deck


def deck_top():
    """The deck's walking face: a disc at z = 0, in rings so the wet sheen has corners to follow."""
    return polar_grid(even(0.0, DECK_RADIUS, 8), 64, section="Deck"), [DECK]


def deck_rim():
    """The moulded band round the deck's edge, from the walking face down to the underside."""
    profile = [(3180.0, -300.0), (3262.0, -282.0), (3266.0, -250.0), (3236.0, -222.0), (3240.0, -130.0),
               (3252.0, -46.0), (3214.0, -10.0), (3200.0, 0.0)]
    return lathe(profile, segments=96), [STONE]


def deck_base():
    """The rock the deck floats on, narrowing down toward the sea."""
    profile = [(0.0, -1150.0), (420.0, -1110.0), (1200.0, -960.0), (2000.0, -760.0), (2650.0, -560.0),
               (3020.0, -420.0), (3180.0, -300.0)]
    return lathe(profile, segments=64), [STONE]


def curb():
    """A low step inside the rim that the parapet stands on."""
    profile = [(3200.0, 24.0), (3120.0, 24.0), (3120.0, 0.0)]
    return lathe(profile, segments=96), [STONE]


def curb_cap():
    profile = [(3205.0, 22.0), (3205.0, 28.0), (3116.0, 28.0), (3116.0, 20.0)]
    return lathe(profile, segments=96), [GOLD]


def parapet():
    """The balustrade wall on the far half of the rim (negative Y); turned by 180 degrees it is the
    near half. Panels are sunk into both faces between the pillars."""
    profile = [(3200.0, 24.0), (3200.0, 40.0), (3190.0, 50.0), (3190.0, 110.0), (3200.0, 118.0),
               (3200.0, 122.0), (3140.0, 122.0), (3140.0, 118.0), (3150.0, 110.0), (3150.0, 50.0),
               (3140.0, 40.0), (3140.0, 24.0)]
    return arc(profile, 180.0, 360.0, 72), [STONE]


def parapet_cap():
    profile = [(3206.0, 118.0), (3206.0, 128.0), (3134.0, 128.0), (3134.0, 118.0)]
    return arc(profile, 180.0, 360.0, 72), [GOLD]


def trim_ring():
    """Two gold bands round the podium; placed at 4.45 times across and 2.5 times up."""
    m = Mesh()
    m.merge(lathe([(104.0, 0.0), (104.0, 2.0), (96.0, 2.0), (96.0, 0.0)], segments=64))
    m.merge(lathe([(82.0, 0.0), (82.0, 1.5), (79.0, 1.5), (79.0, 0.0)], segments=64))
    # Eight studs between the bands mark the compass.
    for k in range(8):
        a = math.radians(45.0 * k)
        m.merge(box((5.0, 5.0, 1.8), bevel=0.6), rotation(yaw=45.0 * k + 45.0), (89.5 * math.cos(a), 89.5 * math.sin(a), 0.9))
    return m, [GOLD]


def ledge():
    """A standable stone slab, 100 by 100 by 40, its origin at the middle of its top."""
    m = Mesh().merge(box((100.0, 100.0, 40.0), bevel=3.0), offset=(0.0, 0.0, -20.0))
    return m, [STONE]


def glow_sphere():
    return ellipsoid(115.0, 115.0, 115.0, rings=8, segments=16), [GLOW]


# ---------------------------------------------------------------------------------------------
# The pillar ring


def pillar():
    """A square stone pillar standing on the parapet, its origin at its foot, +X facing out."""
    m = Mesh()
    m.merge(box((84.0, 84.0, 20.0), bevel=3.0), offset=(0, 0, 10.0))
    m.merge(box((72.0, 72.0, 12.0), bevel=2.0), offset=(0, 0, 26.0))
    m.merge(box((58.0, 58.0, 660.0), bevel=4.0), offset=(0, 0, 362.0))
    # Fluting: a shallow rib down the middle of each face, square-edged: a bevel on it would be under a
    # pixel even beside the pillar.
    for yaw in (0.0, 90.0, 180.0, 270.0):
        m.merge(box((6.0, 14.0, 600.0)), rotation(yaw=yaw), add((0, 0, 362.0), scale((math.cos(math.radians(yaw)), math.sin(math.radians(yaw)), 0.0), 30.0)))
    m.merge(box((78.0, 78.0, 16.0), bevel=3.0), offset=(0, 0, 700.0))
    m.merge(box((92.0, 92.0, 26.0), bevel=4.0), offset=(0, 0, 721.0))
    m.merge(cylinder(20.0, 22.0, segments=10, bevel=3.0, top_radius=14.0), offset=(0, 0, 734.0))
    return m, [STONE]


def pillar_gold():
    """The pillar's gold: bands at foot, middle and neck, and an orb on top."""
    m = Mesh()
    # The bands are square-edged and the orb coarse: from the deck they are a few pixels across.
    for z, size in ((33.5, 62.0), (330.0, 61.0), (690.0, 61.0)):
        m.merge(box((size, size, 5.0)), offset=(0, 0, z))
    m.merge(ellipsoid(16.0, 16.0, 16.0, rings=6, segments=12), offset=(0, 0, 770.0))
    m.merge(cylinder(2.0, 22.0, segments=8, top_radius=0.0), offset=(0, 0, 784.0))
    return m, [GOLD]


def banner_bar():
    """The gold rod a banner hangs from, 170 long across X, with knobs at its ends."""
    m = Mesh()
    m.merge(cylinder(3.5, 170.0, segments=8), aim((1, 0, 0)), (-85.0, 0, 0))
    # Knobs a pixel or two across from the deck: a coarse ball reads as a round one.
    for side in (-1.0, 1.0):
        m.merge(ellipsoid(6.0, 6.0, 6.0, rings=4, segments=6), offset=(side * 88.0, 0, 0))
    return m, [GOLD]


def banner_cloth():
    """A banner hanging from its top edge at z = 0 across X, pointed at the foot. UV u runs across, v
    from the bar (0) to the tip (1), so the cloth waves more the farther it hangs."""
    m = Mesh()
    xs = even(-70.0, 70.0, 8)
    ts = even(0.0, 1.0, 20)
    foot = lambda x: -360.0 - 60.0 * (1.0 - abs(x) / 70.0)
    for i in range(len(xs) - 1):
        for j in range(len(ts) - 1):
            corners = [(xs[i], ts[j]), (xs[i + 1], ts[j]), (xs[i + 1], ts[j + 1]), (xs[i], ts[j + 1])]
            points = [(x, 0.0, t * foot(x)) for x, t in corners]
            uvs = [(x / 140.0 + 0.5, t) for x, t in corners]
            m.quad(points, [(0.0, 1.0, 0.0)] * 4, uvs, "Banner")
    # One face, drawn from both sides: the back is lit as a front.
    return m, [CLOTH + (True,)]


def chain_swag():
    """A chain of links hanging 110 cm deep between two points 540 apart along X. UV u runs along the
    chain from 0 to 1, so the sway can move its middle and leave its ends."""
    m = Mesh()
    sag = 110.0
    height = lambda x: -sag * (1.0 - (x / 270.0) ** 2)
    links = 30
    for k in range(links):
        x = -270.0 + 540.0 * (k + 0.5) / links
        slope = math.degrees(math.atan(2.0 * sag * x / (270.0 * 270.0)))
        # At the fight's distance a link is a pixel or two across: a diamond of three-sided bar
        # reads as well as a round one at a fraction of the triangles.
        bar = [(3.6, -0.8), (4.8, 0.0), (3.6, 0.8), (3.6, -0.8)]
        link = lathe(bar, 4, sx=2.2)
        m.merge(link, rotation(pitch=slope, roll=90.0 * (k % 2)), (x, 0.0, height(x)))
    return with_uvs(m, lambda p: ((p[0] + 270.0) / 540.0, 0.0)), [GOLD]


# ---------------------------------------------------------------------------------------------
# Sky, sea, water and particles


def sky_dome():
    """A ball of radius 10 seen from inside; placed 15000 times over it stands past everything."""
    return flipped(ellipsoid(10.0, 10.0, 10.0, rings=16, segments=32)), [SKY]


def sea_grid():
    """The sea's surface to the horizon: finest where it is seen beside and under the deck, its
    rings spreading out toward the horizon. UVs are in kilometres."""
    # Each ring a little farther out than the last, so a cell keeps about its size on screen: the
    # shortest waves still have five cells to a crest at the rim, and farther out only the longer
    # waves the material keeps are left to follow.
    radii = [0.0, 700.0, 1400.0, 2000.0]
    r = 2000.0
    while r < 12000.0:
        r = min(r * 1.045, 12000.0)
        radii.append(r)
    while r < 140000.0:
        r = min(r * 1.12, 140000.0)
        radii.append(r)
    return polar_grid(radii, 160, uv_metres=1000.0, section="Sea", wedge=8), [SEA]


def water_sheet():
    """The hazard water over the deck: a 100 by 100 sheet, fine along X where fronts and walls
    rise."""
    return grid(even(-50.0, 50.0, 160), even(-50.0, 50.0, 48), "Water"), [WATER]


def water_strip():
    """The side view's thin strip of water: the same sheet, one row of cells deep."""
    return grid(even(-50.0, 50.0, 160), even(-50.0, 50.0, 4), "Water"), [WATER]


def particles(count, seed):
    return lambda: (seeded_quads(count, seed), [CARD])


def card():
    """A card 200 wide and 100 tall, upright in the XZ plane on its bottom edge."""
    m = Mesh()
    points = [(-100.0, 0.0, 0.0), (100.0, 0.0, 0.0), (100.0, 0.0, 100.0), (-100.0, 0.0, 100.0)]
    m.quad(points, [(0.0, -1.0, 0.0)] * 4, [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)], "Card")
    return m, [CARD]


# ---------------------------------------------------------------------------------------------
# Props

BRASS = ("brass", (0.62, 0.42, 0.16, 1.0), 0.4, 1.0)
LANTERN_GLASS = ("glass", (1.0, 0.72, 0.36, 1.0), 0.2, 0.0)
FLAME = ("flame", (1.0, 0.82, 0.45, 1.0), 1.0, 0.0)
IRON = ("iron", (0.16, 0.15, 0.17, 1.0), 0.6, 1.0)


def hanging_lantern():
    """A brass lantern on a hook: its bottom at the origin, the top of the hook 38.1 up, the flame
    7.7 up inside six panes of glass."""
    m = Mesh()
    m.merge(cylinder(6.8, 3.0, segments=6, bevel=0.6), section="brass")
    m.merge(cylinder(5.2, 14.0, segments=6), offset=(0, 0, 3.0), section="glass")
    for k in range(6):
        a = math.radians(60.0 * k)
        m.merge(box((1.0, 1.0, 14.0)), rotation(yaw=60.0 * k), (5.6 * math.cos(a), 5.6 * math.sin(a), 10.0), section="brass")
    m.merge(cylinder(7.6, 7.0, segments=6, top_radius=2.0), offset=(0, 0, 17.0), section="brass")
    m.merge(cylinder(1.8, 7.0, segments=8), offset=(0, 0, 24.0), section="brass")
    # The hook and the flame are a pixel or two in the fight: coarse shapes, the same outline.
    m.merge(ring(2.6, 1.0, sides=2, segments=8), rotation(pitch=90.0), (0, 0, 35.0), section="brass")
    m.merge(ellipsoid(1.4, 1.4, 2.8, rings=4, segments=6), offset=(0, 0, 7.7), section="flame")
    return m, [BRASS, LANTERN_GLASS, FLAME]


def banner_wall():
    """A tall hanging banner wall: a cloth-covered panel 100 wide and 270 tall (Main) on metal bars
    and rods (Metal), its foot at the origin and its hanging rods' tops 284.7 up."""
    main = ("Main", (0.22, 0.07, 0.36, 1.0), 0.85, 0.0)
    metal = ("Metal", (0.75, 0.54, 0.22, 1.0), 0.35, 1.0)
    m = Mesh()
    m.merge(box((100.0, 5.0, 264.0), bevel=1.0), offset=(0, 0, 138.0), section="Main")
    m.merge(box((116.0, 8.0, 6.0), bevel=1.5), offset=(0, 0, 273.0), section="Metal")
    m.merge(box((110.0, 8.0, 6.0), bevel=1.5), offset=(0, 0, 3.0), section="Metal")
    for side in (-1.0, 1.0):
        m.merge(box((4.0, 7.0, 264.0)), offset=(side * 50.0, 0, 138.0), section="Metal")
        m.merge(cylinder(0.9, 8.7, segments=6), offset=(side * 44.0, 0, 276.0), section="Metal")
    # An emblem on both faces: a diamond over a bar. Its edges and the side bars' are left square: from
    # the deck a bevel of a centimetre is far under a pixel.
    for face in (-1.0, 1.0):
        m.merge(box((30.0, 2.0, 30.0)), rotation(pitch=45.0), (0, face * 3.0, 170.0), section="Metal")
        m.merge(box((60.0, 2.0, 4.0)), offset=(0, face * 3.0, 128.0), section="Metal")
    return m, [main, metal]


def standing_lantern():
    """A lantern standing on the deck: an iron foot, a glass box whose flame is 14 up, a roof."""
    m = Mesh()
    m.merge(box((14.0, 14.0, 3.0), bevel=0.8), offset=(0, 0, 1.5), section="iron")
    m.merge(box((8.0, 8.0, 4.0), bevel=0.6), offset=(0, 0, 5.0), section="iron")
    m.merge(box((9.0, 9.0, 13.0)), offset=(0, 0, 13.5), section="glass")
    for sx in (-1.0, 1.0):
        for sy in (-1.0, 1.0):
            m.merge(box((1.2, 1.2, 13.0)), offset=(sx * 4.8, sy * 4.8, 13.5), section="iron")
    m.merge(cylinder(8.0, 6.0, segments=4, top_radius=1.0), rotation(yaw=45.0), (0, 0, 20.0), section="iron")
    m.merge(ring(1.6, 0.7, sides=2, segments=6), rotation(pitch=90.0), (0, 0, 28.0), section="iron")
    return m, [IRON, LANTERN_GLASS]


def crab_shell():
    """The giant crab's carapace, about 10 across, its middle at the origin; knobbed along its ridge."""
    m = Mesh()
    m.merge(ellipsoid(5.0, 4.4, 5.5, rings=12, segments=24))
    for k in range(7):
        t = (k - 3) / 3.0
        m.merge(ellipsoid(0.7, 0.7, 0.5, rings=4, segments=8), offset=(t * 3.2, 0.0, 5.5 * math.sqrt(max(1.0 - (t * 3.2 / 5.0) ** 2, 0.0)) - 0.1))
    for side in (-1.0, 1.0):
        for k in range(4):
            a = math.radians(30.0 + 40.0 * k)
            m.merge(ellipsoid(0.6, 0.6, 0.6, rings=4, segments=8), offset=(4.1 * math.cos(a) * 0.9, side * 3.6 * math.sin(a), 2.6))
    return m, [SHELL]


def crab_leg():
    """A crab leg: its hip at the origin, up and out to the knee, then down to the tip near
    (40.8, 0, -47.6)."""
    joints = [(0.0, 0.0, 0.0), (9.0, 0.0, 6.0), (23.0, 0.0, 12.0), (35.0, 0.0, -18.0), (40.8, 0.0, -47.6)]
    radii = [3.4, 3.0, 2.5, 1.7, 0.0]
    m = Mesh()
    for (a, b), r0, r1 in zip(zip(joints, joints[1:]), radii, radii[1:]):
        along = sub(b, a)
        length = math.sqrt(along[0] ** 2 + along[1] ** 2 + along[2] ** 2)
        m.merge(cylinder(r0, length, segments=10, top_radius=max(r1, 0.0) if r1 > 0 else 0.0), aim(along), a)
    for p, r in zip(joints[:-1], radii):
        m.merge(ellipsoid(r * 1.15, r * 1.15, r * 1.15, rings=6, segments=10), offset=p)
    # Spines along the upper edge of the long segment.
    for t in (0.3, 0.55, 0.8):
        p = add(joints[2], scale(sub(joints[3], joints[2]), t))
        m.merge(cylinder(0.6, 2.4, segments=6, top_radius=0.0), aim((0.6, 0.0, 1.0)), add(p, (0.8, 0, 0.8)))
    return m, [SHELL]


# ---------------------------------------------------------------------------------------------
# The claw arm

# The arm is modelled straight along X, its tip at -47.49 and its root at 47.49; its material bends it
# and scales it, along by CLAW_ALONG cm a unit and across and up by the arena's CrossScale. The top of
# a lowered arm is model -Z.
CLAW_HALF = 47.49
CLAW_ALONG = 5600.0 * 0.010518565
# Joints between the shell segments, in cm from the tip: the wrist and the three knuckles sit where
# the poses bend the arm.
CLAW_JOINTS = (1620.0, 2350.0, 3250.0, 4250.0)
CLAW_ROOT = 2.0 * CLAW_HALF * CLAW_ALONG
# Keys of the pincer's hand (cm from the tip: half width, top, bottom). Its top stays level round
# 1090 cm, where a player stands on a lowered claw, and drops to the fingers under the palm.
# Under the centre line the hand and fingers are deep: a lowered claw sinks them into the deck.
CLAW_HAND = ((640.0, 0.0, 0.0, 0.0), (665.0, 2.8, 0.7, 3.4), (710.0, 4.6, 1.3, 5.4), (800.0, 5.2, 1.75, 6.6),
             (945.0, 5.5, 2.0, 7.2), (1010.0, 5.6, 3.45, 7.4), (1150.0, 5.65, 3.45, 7.5), (1300.0, 5.3, 3.45, 7.0),
             (1450.0, 4.5, 3.35, 5.6), (1560.0, 3.1, 2.9, 3.2))


def smooth_keys(keys, d):
    """The keyed values at d, eased between neighbouring keys."""
    if d <= keys[0][0]:
        return keys[0][1:]
    for k0, k1 in zip(keys, keys[1:]):
        if d <= k1[0]:
            t = (d - k0[0]) / (k1[0] - k0[0])
            t = t * t * (3.0 - 2.0 * t)
            return tuple(a + (b - a) * t for a, b in zip(k0[1:], k1[1:]))
    return keys[-1][1:]


def claw_segment_swell(d):
    """How full a shell segment is at d: narrow where it enters its rootward neighbour, a lip at its
    tipward end round the joint, gently swollen between."""
    joints = CLAW_JOINTS + (CLAW_ROOT,)
    for tipward, rootward in zip(joints, joints[1:]):
        if d <= rootward:
            from_tip, to_root = d - tipward, rootward - d
            lip = smooth_keys(((0.0, 0.8), (35.0, 1.03), (90.0, 1.0)), from_tip)[0]
            neck = smooth_keys(((0.0, 0.8), (60.0, 0.9), (220.0, 0.98), (400.0, 1.0)), to_root)[0]
            t = from_tip / (rootward - tipward)
            return min(lip, neck) * (1.0 + 0.03 * math.sin(math.pi * t))
    return 0.8


def claw_section(d):
    """Half width, top and bottom of the arm's shell at d cm from the tip, in cross units."""
    if d < CLAW_JOINTS[0]:
        return smooth_keys(CLAW_HAND, d)
    radius = 3.35 + 0.9 * (d - CLAW_JOINTS[0]) / (CLAW_ROOT - CLAW_JOINTS[0])
    f = radius * claw_segment_swell(d)
    # The root end closes in a dome under the sea.
    dome = math.sqrt(max(0.0, 1.0 - ((d - (CLAW_ROOT - 120.0)) / 120.0) ** 2)) if d > CLAW_ROOT - 120.0 else 1.0
    return (f * dome, 0.95 * f * dome, f * dome)


def section_point(width, top, bottom, phi):
    """A point round a plated cross-section: flatter over the top (-Z) than under."""
    c, s = math.cos(phi), math.sin(phi)
    y = width * math.copysign(abs(c) ** 0.8, c)
    z = -top * abs(s) ** 0.7 if s >= 0.0 else bottom * abs(s) ** 0.9
    return (y, z)


def loft(rings, around, section="Shell"):
    """A closed tube through rings of (x, [(y, z) round the ring], uv u); shaded smooth from its own
    grid. A ring whose points coincide closes the tube there."""
    m = Mesh()
    grid_points = [[(x, y, z) for y, z in points] for x, points, _ in rings]
    count = len(rings)

    def normal(i, j):
        along = sub(grid_points[min(i + 1, count - 1)][j], grid_points[max(i - 1, 0)][j])
        round_ = sub(grid_points[i][(j + 1) % around], grid_points[i][(j - 1) % around])
        n = cross(round_, along)
        if dot(n, n) < 1e-12:
            # An apex: it faces out along the tube.
            return (-1.0, 0.0, 0.0) if i == 0 else (1.0, 0.0, 0.0)
        centre = scale(tuple(sum(p[k] for p in grid_points[i]) for k in range(3)), 1.0 / around)
        n = normalize(n)
        return n if dot(n, sub(grid_points[i][j], centre)) >= 0.0 else scale(n, -1.0)

    normals = [[normal(i, j) for j in range(around)] for i in range(count)]
    for i in range(count - 1):
        for j in range(around):
            k = (j + 1) % around
            corners = [(i, j), (i + 1, j), (i + 1, k), (i, k)]
            # The last column closes on the first at v = 1, so v never runs back across the tube.
            uvs = [(rings[a][2], 1.0 if b == 0 and j == around - 1 else b / float(around)) for a, b in corners]
            m.quad([grid_points[a][b] for a, b in corners], [normals[a][b] for a, b in corners], uvs, section)
    return m


def claw_x(d):
    return -CLAW_HALF + d / CLAW_ALONG


def claw_finger(side, end, d):
    """A finger's middle across, its half width and half depth and its middle's depth at d cm from
    the tip: the fingers bow apart round the gap they close on and meet at their tips; their top
    keeps to the centre line."""
    t = (d - end) / (780.0 - end)
    r = 0.2 + 2.2 * t ** 0.6
    y = side * (0.5 + 2.0 * t ** 0.8 + 0.9 * math.sin(math.pi * t))
    depth = 1.45 * r
    return y, r, depth, depth - 0.08


def claw_gold(d):
    """Where the shell is gold by UV: a trim over the hand's brow."""
    return 960.0 <= d <= 995.0


def claw_arm():
    """One straight crab arm for the arena's claws: tapering shell segments joined at gold-collared
    knuckles, a broad pincer hand whose two toothed fingers meet at the tip. UV u runs from the tip
    (0) to the root (1), 2 more on gold; v runs round the shell."""
    around = 20
    phis = [2.0 * math.pi * j / around for j in range(around)]
    m = Mesh()
    rings = []
    d = 640.0
    while d < CLAW_ROOT:
        width, top, bottom = claw_section(d)
        u = d / CLAW_ROOT + (2.0 if claw_gold(d) else 0.0)
        rings.append((claw_x(d), [section_point(width, top, bottom, phi) for phi in phis], u))
        d = min(d + 0.45 * CLAW_ALONG, CLAW_ROOT) if d < CLAW_ROOT - 130.0 else min(d + 20.0, CLAW_ROOT)
    rings.append((CLAW_HALF, [(0.0, 0.0)] * around, 1.0))
    m.merge(loft(rings, around))

    # Gold collars sunk in the joints, between one segment's lip and the next one's neck.
    for joint in CLAW_JOINTS:
        width, top, bottom = claw_section(joint)
        collar = []
        for offset, swell in ((-12.0, 0.85), (-6.0, 1.16), (6.0, 1.16), (12.0, 0.85)):
            collar.append((claw_x(joint + offset),
                           [section_point(width * swell, top * swell, bottom * swell, phi) for phi in phis],
                           2.0 + joint / CLAW_ROOT))
        m.merge(loft(collar, around, "Gold"))
        # The knuckle's two condyles stand out at its sides.
        for side in (-1.0, 1.0):
            condyle = ellipsoid(0.55, 0.5, 0.8, rings=5, segments=8)
            m.merge(condyle, offset=(claw_x(joint + 24.0), side * width * 1.05, 0.2), section="Shell")

    # Tubercles along the upper flanks of every segment.
    joints = CLAW_JOINTS + (CLAW_ROOT - 150.0,)
    for tipward, rootward in zip(joints, joints[1:]):
        steps = max(2, int((rootward - tipward) / 230.0))
        for k in range(1, steps):
            along = tipward + (rootward - tipward) * k / steps
            width, top, bottom = claw_section(along)
            for side in (-1.0, 1.0):
                y, z = section_point(width, top, bottom, math.radians(90.0 - side * 38.0))
                tubercle = ellipsoid(0.45, 0.45, 0.35, rings=4, segments=6)
                m.merge(tubercle, aim((0.0, y, z)), (claw_x(along), y * 0.98, z * 0.98))

    # The two fingers: the fixed one reaches the tip, the moving one stops just short of it.
    finger_around = 12
    finger_phis = [2.0 * math.pi * j / finger_around for j in range(finger_around)]
    for side, end in ((-1.0, 0.0), (1.0, 40.0)):
        finger = []
        d = 780.0
        while True:
            y, r, rv, zc = claw_finger(side, end, d)
            # The last stretch of each finger is gold.
            u = d / CLAW_ROOT + (2.0 if d < end + 110.0 else 0.0)
            if d <= end:
                finger.append((claw_x(end), [(y, zc)] * finger_around, u))
                break
            finger.append((claw_x(d), [(y + r * math.cos(phi), zc - rv * math.sin(phi)) for phi in finger_phis], u))
            d = max(d - 0.4 * CLAW_ALONG, end) if d > end + 60.0 else max(d - 15.0, end)
        finger.reverse()
        m.merge(loft(finger, finger_around))
        # Teeth along the inner edge, where the fingers meet.
        for tooth in range(6):
            along = end + 120.0 + tooth * 85.0
            y, r, _, zc = claw_finger(side, end, along)
            base = (claw_x(along), y - side * r * 0.8, zc)
            tooth_mesh = with_uvs(cylinder(0.32, 0.7, segments=6, top_radius=0.0), lambda p: (2.0, 0.5))
            m.merge(tooth_mesh, aim((0.0, -side, 0.35)), base, section="Gold")
    return m, [("Shell", (0.2, 0.1, 0.3, 1.0), 0.3, 0.0), ("Gold", (0.78, 0.56, 0.22, 1.0), 0.35, 1.0)]

ARENA = "Art/Arena/Meshes"


def prop(folder, name):
    return "Art/%s/%s/StaticMeshes" % (folder, name)


RECIPES = {
    "SM_VordelArena_DeckTop": (ARENA, deck_top),
    "SM_VordelArena_DeckRim": (ARENA, deck_rim),
    "SM_VordelArena_DeckBase": (ARENA, deck_base),
    "SM_VordelArena_Curb": (ARENA, curb),
    "SM_VordelArena_CurbCap": (ARENA, curb_cap),
    "SM_VordelArena_Parapet": (ARENA, parapet),
    "SM_VordelArena_ParapetCap": (ARENA, parapet_cap),
    "SM_VordelArena_TrimRing": (ARENA, trim_ring),
    "SM_VordelArena_Ledge": (ARENA, ledge),
    "SM_VordelArena_GlowSphere": (ARENA, glow_sphere),
    "SM_VordelArena_Pillar": (ARENA, pillar),
    "SM_VordelArena_PillarGold": (ARENA, pillar_gold),
    "SM_VordelArena_BannerBar": (ARENA, banner_bar),
    "SM_VordelArena_BannerCloth": (ARENA, banner_cloth),
    "SM_VordelArena_ChainSwag": (ARENA, chain_swag),
    "SM_VordelArena_SkyDome": (ARENA, sky_dome),
    "SM_VordelArena_SeaGrid": (ARENA, sea_grid),
    "SM_VordelArena_WaterSheet": (ARENA, water_sheet),
    "SM_VordelArena_WaterStrip": (ARENA, water_strip),
    "SM_VordelArena_ParticlesFew": (ARENA, particles(96, 11)),
    "SM_VordelArena_ParticlesDense": (ARENA, particles(2400, 23)),
    "SM_VordelArena_ParticlesSparse": (ARENA, particles(300, 37)),
    "SM_VordelArena_Card": (ARENA, card),
    "HangingLantern": (prop("Props/BossArena", "HangingLantern"), hanging_lantern),
    "BannerWall": (prop("Props/BossArena", "BannerWall"), banner_wall),
    "StandingLantern": (prop("Props/BossArena", "StandingLantern"), standing_lantern),
    "CrabShell": (prop("Props/Creatures", "CrabShell"), crab_shell),
    "SM_VordelLeg": ("Art/Characters/Vordel/vordel_leg/StaticMeshes", crab_leg),
    "SM_VordelArena_ClawArm": ("Art/Arena/claw_arm", claw_arm),
}
