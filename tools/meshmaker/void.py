"""The void's furniture: the pieces of a lost home that float in the dark. Each is modelled at the size
and place the void scene gives it (its origin on the floor or where the scene hangs it, facing +X), in
a few named sections so wood, brass, porcelain, glass and cloth read apart under the lamps.

Palette: warm walnut and oak, dull brass, blue-rimmed porcelain, pale linen, a faded rose red; the
flame and glow sections are bright, the rest muted enough to sit in the violet dark.
"""
import math

import meshmaker
from meshmaker import Mesh, add, aim, box, cross, cylinder, dot, ellipsoid, lathe, normalize, rotation, scale, sub

# Section palette: (slot name, base colour, roughness, metallic).
WOOD = ("Wood", (0.36, 0.19, 0.09, 1.0), 0.55, 0.0)
DARK_WOOD = ("DarkWood", (0.17, 0.085, 0.045, 1.0), 0.5, 0.0)
PAINTED = ("Painted", (0.78, 0.74, 0.66, 1.0), 0.6, 0.0)
BRASS = ("Metal", (0.82, 0.6, 0.26, 1.0), 0.35, 1.0)
IRON = ("Iron", (0.12, 0.12, 0.13, 1.0), 0.5, 1.0)
PORCELAIN = ("Porcelain", (0.93, 0.92, 0.88, 1.0), 0.2, 0.0)
BLUE = ("Blue", (0.16, 0.27, 0.62, 1.0), 0.3, 0.0)
GLASS = ("Glass", (0.5, 0.62, 0.7, 1.0), 0.05, 0.6)
LINEN = ("Linen", (0.86, 0.81, 0.7, 1.0), 0.9, 0.0)
ROSE = ("Rose", (0.55, 0.12, 0.13, 1.0), 0.85, 0.0)
GOLD_THREAD = ("Border", (0.78, 0.58, 0.22, 1.0), 0.8, 0.0)
STONE = ("Stone", (0.52, 0.49, 0.46, 1.0), 0.8, 0.0)
SOOT = ("Soot", (0.03, 0.025, 0.02, 1.0), 0.9, 0.0)
DIAL = ("Dial", (0.95, 0.93, 0.86, 1.0), 0.4, 0.0)
INK = ("Ink", (0.03, 0.025, 0.02, 1.0), 0.5, 0.0)
RED_METAL = ("Enamel", (0.62, 0.07, 0.05, 1.0), 0.3, 0.4)
GREEN = ("Leaf", (0.14, 0.4, 0.13, 1.0), 0.7, 0.0)
PETAL = ("Petal", (0.96, 0.9, 0.92, 1.0), 0.7, 0.0)
HEART = ("Heart", (1.0, 0.72, 0.15, 1.0), 0.6, 0.0)
WAX = ("Wax", (0.95, 0.91, 0.8, 1.0), 0.6, 0.0)
SIGN_GREEN = ("Glow", (0.1, 1.0, 0.35, 1.0), 0.3, 0.0)
SIGN_LETTERS = ("Letters", (0.92, 1.0, 0.94, 1.0), 0.3, 0.0)
HOUSING = ("Housing", (0.08, 0.09, 0.09, 1.0), 0.4, 0.5)
SPONGE = ("Sponge", (0.84, 0.6, 0.32, 1.0), 0.8, 0.0)
CREAM = ("Cream", (0.97, 0.93, 0.84, 1.0), 0.5, 0.0)
BERRY = ("Berry", (0.7, 0.04, 0.08, 1.0), 0.3, 0.0)
PASTRY = ("Pastry", (0.78, 0.48, 0.16, 1.0), 0.6, 0.0)
VELVET = ("Velvet", (0.34, 0.09, 0.16, 1.0), 0.95, 0.0)
BLANKET = ("Blanket", (0.55, 0.68, 0.86, 1.0), 0.9, 0.0)
SKIN = ("Skin", (0.92, 0.72, 0.6, 1.0), 0.7, 0.0)
HAIR = ("Hair", (0.38, 0.22, 0.1, 1.0), 0.8, 0.0)
PAPER = ("Paper", (0.88, 0.84, 0.72, 1.0), 0.9, 0.0)
SHADE = ("Shade", (0.95, 0.62, 0.28, 1.0), 0.3, 0.0)
CURTAIN = ("Curtain", (0.42, 0.16, 0.36, 1.0), 0.95, 0.0)
NIGHT = ("Night", (0.04, 0.06, 0.16, 1.0), 0.1, 0.0)
SKY = ("Sky", (0.25, 0.33, 0.5, 1.0), 0.9, 0.0)
HILL = ("Hill", (0.14, 0.3, 0.16, 1.0), 0.9, 0.0)
FIELD = ("Field", (0.62, 0.5, 0.22, 1.0), 0.9, 0.0)
PORTRAIT = ("Portrait", (0.22, 0.16, 0.12, 1.0), 0.9, 0.0)
FLAMES = [("Flame%s" % k, (1.0, 0.7, 0.2, 1.0), 1.0, 0.0) for k in "ABC"]
BOOK_COLOURS = [("Book%d" % k, c, 0.8, 0.0) for k, c in enumerate(
    [(0.45, 0.08, 0.07, 1.0), (0.1, 0.2, 0.38, 1.0), (0.16, 0.3, 0.14, 1.0), (0.5, 0.36, 0.12, 1.0),
     (0.28, 0.12, 0.3, 1.0)])]


# ---------------------------------------------------------------------------------------------
# Small helpers: every part placed in one call with its section.

# While a far model is made (far_model below) the helpers leave every bevel off and turn every round
# part in about half its segments: across the room a piece is a dozen or two of the look's pixels,
# where a bevel or a rod's roundness covers none, and its parts' places, sizes and colours are what
# reads.
_far = False


def far_model(recipe):
    """The recipe made as its far model."""
    def made():
        global _far
        _far = True
        try:
            return recipe()
        finally:
            _far = False
    return made


def _around(segments):
    return max(4, segments // 2) if _far else segments


def put(m, solid, at=(0.0, 0.0, 0.0), section=None, rot=None, stretch=None):
    m.merge(solid, rot, at, section=section, stretch=stretch)


def block(m, size, at, section, bevel=0.0, rot=None):
    put(m, box(size, bevel=0.0 if _far else bevel), at, section, rot)


def post(m, radius, height, at, section, axis=(0.0, 0.0, 1.0), top=None, segments=14, bevel=0.0):
    """A cylinder from at along axis."""
    put(m, cylinder(radius, height, segments=_around(segments), top_radius=top, bevel=0.0 if _far else bevel), at,
        section, aim(axis))


def rod(m, a, b, radius, section, segments=8):
    along = sub(b, a)
    length = math.sqrt(along[0] ** 2 + along[1] ** 2 + along[2] ** 2)
    put(m, cylinder(radius, length, segments=_around(segments)), a, section, aim(along))


def turned(m, profile, at, section, segments=20, sx=1.0, sy=1.0):
    put(m, lathe(profile, segments=_around(segments), sx=sx, sy=sy), at, section)


def egg(m, radii, at, section, rot=None, rings=8, segments=12):
    rings = max(3, rings // 2) if _far else rings
    put(m, ellipsoid(radii[0], radii[1], radii[2], rings=rings, segments=_around(segments)), at, section, rot)


def ring(radius, thickness, sx=1.0, sy=1.0, sides=6, segments=20):
    """meshmaker's ring, three-sided in a far model."""
    return meshmaker.ring(radius, thickness, sx=sx, sy=sy, sides=3 if _far else sides, segments=_around(segments))


def letter_strokes(letter):
    """Block letters on a 3 x 5 grid: the cells that are lit, as (column, row from the top)."""
    rows = {
        "E": ["###", "#..", "##.", "#..", "###"],
        "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
        "I": ["###", ".#.", ".#.", ".#.", "###"],
        "T": ["###", ".#.", ".#.", ".#.", ".#."],
    }[letter]
    return [(c, r) for r, line in enumerate(rows) for c, ch in enumerate(line) if ch == "#"]


# ---------------------------------------------------------------------------------------------
# The exit


def door_frame():
    """The frame of a 122 x 220 opening: moulded posts and a corniced lintel, the root on the floor at
    the middle of the opening, +X towards the side the player comes from."""
    m = Mesh()
    for side in (-1, 1):
        y = side * 68.0
        block(m, (16, 14, 220), (0, y, 110), WOOD[0], bevel=1.5)
        block(m, (4, 20, 226), (8.5, side * 71.0, 113), DARK_WOOD[0], bevel=1.0)
        block(m, (20, 22, 14), (1, side * 70.0, 7), DARK_WOOD[0], bevel=1.0)
    block(m, (16, 150, 14), (0, 0, 227), WOOD[0], bevel=1.5)
    block(m, (6, 166, 8), (9, 0, 238), DARK_WOOD[0], bevel=1.0)
    block(m, (24, 176, 6), (3, 0, 245), WOOD[0], bevel=1.0)
    block(m, (22, 122, 3), (0, 0, 1.5), DARK_WOOD[0], bevel=0.6)
    return m, [WOOD, DARK_WOOD]


def door_panel():
    """The door leaf, 120 x 218, its hinge edge at the origin and its width along +Y: four sunk panels,
    brass hinges on the hinge edge and a knob with its plate at the far side."""
    m = Mesh()
    block(m, (5, 120, 218), (0, 60, 110), WOOD[0], bevel=0.8)
    for y0, y1, z0, z1 in ((12, 56, 118, 206), (64, 108, 118, 206), (12, 56, 14, 104), (64, 108, 14, 104)):
        for face in (-1, 1):
            block(m, (1.2, y1 - y0, z1 - z0), (face * 2.7, (y0 + y1) / 2, (z0 + z1) / 2), DARK_WOOD[0], bevel=0.4)
            block(m, (1.0, y1 - y0 - 8, z1 - z0 - 8), (face * 3.2, (y0 + y1) / 2, (z0 + z1) / 2), WOOD[0], bevel=1.2)
    for z in (30, 110, 190):
        block(m, (7, 4, 14), (0, 1.5, z), BRASS[0], bevel=0.5)
        post(m, 1.2, 16, (0, 0, z - 8), BRASS[0], segments=8)
    for face in (-1, 1):
        block(m, (1, 7, 22), (face * 3.0, 104, 103), BRASS[0], bevel=0.6)
        post(m, 1.0, 4, (face * 3.0, 104, 103), BRASS[0], axis=(face, 0, 0), segments=8)
        egg(m, (2.6, 3.2, 3.2), (face * 7.5, 104, 103), BRASS[0])
    return m, [WOOD, DARK_WOOD, BRASS]


def exit_sign():
    """A green EXIT box sign, centred on its origin: a dark housing, a glowing green face and light
    block letters on the front (+X)."""
    m = Mesh()
    block(m, (10, 66, 24), (0, 0, 0), HOUSING[0], bevel=1.2)
    block(m, (1.0, 60, 19), (5.2, 0, 0), SIGN_GREEN[0])
    cell = 2.6
    start = -((4 * 3 + 3) * cell) / 2.0
    for index, letter in enumerate("EXIT"):
        for c, r in letter_strokes(letter):
            y = start + (index * 4 + c + 0.5) * cell
            z = (2 - r) * cell
            if _far:
                # A letter's cell stands 1.2 proud of the face: from across the room only its front shows.
                h = cell * 0.51
                m.quad([(6.5, y - h, z - h), (6.5, y + h, z - h), (6.5, y + h, z + h), (6.5, y - h, z + h)],
                       [(1.0, 0.0, 0.0)] * 4, section=SIGN_LETTERS[0])
            else:
                block(m, (1.2, cell * 1.02, cell * 1.02), (5.9, y, z), SIGN_LETTERS[0])
    block(m, (3, 4, 6), (-2, -22, 14), HOUSING[0])
    block(m, (3, 4, 6), (-2, 22, 14), HOUSING[0])
    return m, [HOUSING, SIGN_GREEN, SIGN_LETTERS]


def cheval_mirror():
    """A tall cheval mirror: the glass frame (opening 87 x 210 from its bottom) swings between two turned
    uprights on splayed feet, leaning back 5.03 degrees about (35.2, 0, 4.7), where the game lays the
    live glass."""
    m = Mesh()
    glass = Mesh()
    w, h, t = 87.0, 210.0, 9.0
    for side in (-1, 1):
        block(glass, (5, t, h + 2 * t), (-1, side * (w / 2 + t / 2), h / 2), DARK_WOOD[0], bevel=1.0)
    block(glass, (5, w + 2 * t, t), (-1, 0, -t / 2), DARK_WOOD[0], bevel=1.0)
    block(glass, (5, w + 2 * t, t), (-1, 0, h + t / 2), DARK_WOOD[0], bevel=1.0)
    turned(glass, [(0, 0), (w / 2 + 9, 0), (w / 2 + 9, 3), (0, 3)], (-3.5, 0, h + t), DARK_WOOD[0], segments=24,
           sx=0.06)
    egg(glass, (4, 7, 9), (-1, 0, h + t + 6), DARK_WOOD[0])
    block(glass, (1.5, w + 1, h + 1), (-3.2, 0, h / 2), SOOT[0])
    m.merge(glass, rotation(pitch=5.03), (35.2, 0, 4.7))
    pin_z = 4.7 + 110.0
    for side in (-1, 1):
        y = side * (w / 2 + t + 6)
        turned(m, [(0, 0), (4.5, 0), (4.5, 6), (3.2, 12), (3.6, 60), (2.8, 100), (3.4, 120), (2.4, 128), (0, 130)],
               (35.2, y, 0), WOOD[0], segments=12)
        block(m, (76, 7, 6), (35.2, y, 3), WOOD[0], bevel=1.5)
        egg(m, (5, 4.5, 4), (35.2 + 38, y, 4), WOOD[0])
        egg(m, (5, 4.5, 4), (35.2 - 38, y, 4), WOOD[0])
        post(m, 3.0, 4, (35.2, y - side * 2, pin_z), BRASS[0], axis=(0, -side, 0), segments=12)
    rod(m, (35.2, -(w / 2 + t + 6), 18), (35.2, w / 2 + t + 6, 18), 2.2, WOOD[0])
    return m, [DARK_WOOD, WOOD, BRASS, SOOT]


# ---------------------------------------------------------------------------------------------
# Clocks


def clock_face(far=False):
    """A hanging wall clock 115 cm tall at full size, its origin at its bottom: a round dial without hands
    in a brass bezel on a walnut back, a ring to hang it by. From afar its rims are coarser and unrounded
    and only the twelve hour marks are left, the minute ticks being far thinner than a look pixel."""
    m = Mesh()
    c = (0.0, 0.0, 52.0)
    round_ = 16 if far else 32
    post(m, 50.0, 8.0, add(c, (-6, 0, 0)), WOOD[0], axis=(1, 0, 0), segments=round_, bevel=0 if far else 1.5)
    post(m, 46.0, 3.0, add(c, (2, 0, 0)), BRASS[0], axis=(1, 0, 0), segments=round_, bevel=0 if far else 1.0)
    post(m, 42.0, 1.5, add(c, (4.5, 0, 0)), DIAL[0], axis=(1, 0, 0), segments=round_)
    for k in range(0, 60, 5 if far else 1):
        a = math.radians(6 * k)
        big = k % 5 == 0
        length = 5.5 if big else 2.0
        r = 37.0
        block(m, (0.6, 1.6 if big else 0.7, length), add(c, (6.1, r * math.cos(a), r * math.sin(a))), INK[0],
              rot=rotation(roll=-(6 * k) + 90))
    post(m, 2.6, 1.6, add(c, (6.0, 0, 0)), BRASS[0], axis=(1, 0, 0), segments=6 if far else 12)
    put(m, ring(6.0, 2.0, segments=8 if far else 16, sides=3 if far else 6), (0, 0, 109.0), BRASS[0],
        rotation(pitch=90))
    block(m, (4, 5, 8), (-2, 0, 101.5), BRASS[0], bevel=0 if far else 0.8)
    return m, [WOOD, BRASS, DIAL, INK]


def clock_face_far():
    return clock_face(far=True)


def alarm_clock(far=False):
    """A big twin-bell alarm clock, about 104 tall, 80 across and 40 deep, standing on its origin on two
    brass feet and facing +X. From afar its turns are coarser, its case unrounded, and only the four
    quarter marks show."""
    m = Mesh()
    c = (0.0, 0.0, 56.0)
    round_ = 16 if far else 32
    post(m, 35.0, 26.0, add(c, (-13, 0, 0)), RED_METAL[0], axis=(1, 0, 0), segments=round_, bevel=0 if far else 4.0)
    post(m, 33.0, 2.0, add(c, (12, 0, 0)), BRASS[0], axis=(1, 0, 0), segments=round_, bevel=0 if far else 0.6)
    post(m, 30.0, 1.0, add(c, (13.5, 0, 0)), DIAL[0], axis=(1, 0, 0), segments=round_)
    for k in range(0, 12, 3 if far else 1):
        a = math.radians(30 * k)
        block(m, (0.6, 2.0 if k % 3 == 0 else 1.2, 5.0), add(c, (14.6, 25 * math.cos(a), 25 * math.sin(a))), INK[0],
              rot=rotation(roll=-(30 * k) + 90))
    post(m, 2.0, 1.2, add(c, (14.5, 0, 0)), BRASS[0], axis=(1, 0, 0), segments=6 if far else 10)
    thin = 4 if far else 8
    for side in (-1, 1):
        turned(m, [(0, 0), (14, 0), (13, 5), (10, 10), (5, 13), (0, 13.5)], (0, side * 20, 88), BRASS[0],
               segments=10 if far else 20)
        rod(m, (0, side * 12, 84), (0, side * 20, 90), 1.5, BRASS[0], segments=thin)
        rod(m, (0, side * 18, 28), (0, side * 26, 4), 2.4, BRASS[0], segments=thin)
        egg(m, (5, 5, 3), (0, side * 26, 3), BRASS[0], rings=4 if far else 8, segments=6 if far else 12)
    rod(m, (-2, 0, 90), (-2, 0, 104), 1.2, BRASS[0], segments=thin)
    egg(m, (3, 3, 3), (-2, 0, 104), BRASS[0], rings=4 if far else 8, segments=6 if far else 12)
    put(m, ring(10.0, 2.0, segments=8 if far else 16, sides=3 if far else 6), (-14, 0, 92), BRASS[0],
        rotation(pitch=90))
    return m, [RED_METAL, BRASS, DIAL, INK]


def alarm_clock_far():
    return alarm_clock(far=True)


# ---------------------------------------------------------------------------------------------
# Furniture


def chair():
    """A dining chair: seat 46 high, 46 by 46, a padded rose seat, turned front legs and a spindle back
    rising to 98 on the -X side; the sitter faces +X."""
    m = Mesh()
    block(m, (46, 46, 4), (0, 0, 42), WOOD[0], bevel=1.0)
    block(m, (40, 40, 4), (1, 0, 45.5), ROSE[0], bevel=1.8)
    for x in (19, -19):
        for y in (-19, 19):
            if x > 0:
                turned(m, [(0, 0), (2.2, 0), (2.6, 8), (1.8, 20), (2.6, 32), (2.4, 40), (0, 40)], (x, y, 0), WOOD[0],
                       segments=10)
            else:
                block(m, (4, 4, 96), (x, y, 48), WOOD[0], bevel=0.8)
    for y in (-19, 19):
        block(m, (38, 2.5, 3), (0, y, 14), WOOD[0])
    block(m, (2.5, 38, 3), (19, 0, 18), WOOD[0])
    block(m, (4, 42, 8), (-19, 0, 94), WOOD[0], bevel=1.5)
    block(m, (3, 38, 5), (-19, 0, 60), WOOD[0], bevel=1.0)
    for y in (-10, 0, 10):
        rod(m, (-19, y, 62), (-19, y, 90), 1.1, WOOD[0])
    return m, [WOOD, ROSE]


def pedestal():
    """A turned walnut pedestal 61 cm tall that carries the bird cage."""
    m = Mesh()
    turned(m, [(0, 0), (26, 0), (26, 5), (22, 8), (13, 12), (10, 20), (12, 32), (9, 46), (11, 52), (22, 54), (25, 57),
               (25, 61), (0, 61)], (0, 0, 0), WOOD[0], segments=24)
    return m, [WOOD]


def cage(far=False):
    """A brass bird cage from its floor at the origin: a round tray, sixteen bars curving into a dome, two
    rings, a little perch, a door and a hook on top; about 150 tall. From afar the same sixteen bars, whose
    rhythm is what reads, are three-sided and bend in three steps, the rings and tray coarser."""
    m = Mesh()
    round_ = 16 if far else 32
    bar = 3 if far else 6
    steps = 3 if far else 6
    turned(m, [(0, 0), (33, 0), (34, 3), (32, 9), (0, 9)], (0, 0, 0), BRASS[0], segments=round_)
    r, top = 29.0, 110.0
    for k in range(16):
        a = math.radians(360 * k / 16)
        base = (r * math.cos(a), r * math.sin(a), 9)
        upper = (r * math.cos(a), r * math.sin(a), top)
        rod(m, base, upper, 0.7, BRASS[0], segments=bar)
        prev = upper
        for s in range(1, steps + 1):
            t = s / float(steps)
            rr = r * math.cos(t * math.pi / 2)
            p = (rr * math.cos(a), rr * math.sin(a), top + 34 * math.sin(t * math.pi / 2))
            rod(m, prev, p, 0.7, BRASS[0], segments=bar)
            prev = p
    for z in (40, 78, top):
        put(m, ring(r, 1.6, segments=round_, sides=3 if far else 6), (0, 0, z), BRASS[0])
    turned(m, [(0, 0), (5, 0), (4, 4), (2, 6), (0, 7)], (0, 0, top + 33), BRASS[0], segments=6 if far else 12)
    put(m, ring(6.0, 1.5, segments=8 if far else 16, sides=3 if far else 6), (0, 0, top + 46), BRASS[0],
        rotation(pitch=90))
    rod(m, (-24, 0, 55), (24, 0, 55), 1.0, DARK_WOOD[0], segments=4 if far else 8)
    block(m, (1.5, 22, 34), (r, 0, 30), BRASS[0])
    return m, [BRASS, DARK_WOOD]


def cage_far():
    return cage(far=True)


def flower():
    """A white lily in a small terracotta pot, from the pot's foot at the origin, about 52 tall."""
    m = Mesh()
    pot = ("Pot", (0.6, 0.28, 0.16, 1.0), 0.8, 0.0)
    turned(m, [(0, 0), (6, 0), (8.5, 12), (9.5, 13), (9.5, 15), (0, 15)], (0, 0, 0), pot[0], segments=16)
    rod(m, (0, 0, 14), (2, 1, 46), 0.6, GREEN[0])
    for a, z in ((30, 24), (200, 30), (110, 36)):
        d = (math.cos(math.radians(a)), math.sin(math.radians(a)), 0.6)
        egg(m, (8, 2.2, 0.6), add((0, 0, z), scale(d, 6)), GREEN[0], rot=rotation(pitch=30, yaw=a))
    centre = (2, 1, 47)
    for k in range(6):
        a = 60 * k
        d = (math.cos(math.radians(a)), math.sin(math.radians(a)), 0.0)
        egg(m, (7.5, 3.0, 0.9), add(centre, scale(d, 6)), PETAL[0], rot=rotation(pitch=35, yaw=a))
    egg(m, (2.5, 2.5, 2.5), add(centre, (0, 0, 1)), HEART[0])
    return m, [pot, GREEN, PETAL, HEART]


def dinner_table():
    """A round oak table for the three of them, 120 across, its top at 77.6, on a turned pedestal with
    four splayed feet."""
    m = Mesh()
    turned(m, [(0, 73), (60, 73), (60.5, 75), (60, 77.6), (0, 77.6)], (0, 0, 0), WOOD[0], segments=40)
    turned(m, [(0, 66), (54, 66), (54, 73), (0, 73)], (0, 0, 0), DARK_WOOD[0], segments=32)
    turned(m, [(0, 10), (9, 10), (11, 16), (7, 26), (8, 44), (6, 58), (9, 64), (12, 66), (0, 66)], (0, 0, 0), WOOD[0],
           segments=16)
    for k in range(4):
        a = 45 + 90 * k
        d = (math.cos(math.radians(a)), math.sin(math.radians(a)), 0)
        block(m, (48, 8, 8), scale(d, 22), DARK_WOOD[0], bevel=1.5, rot=rotation(yaw=a))
        egg(m, (5, 5, 4), add(scale(d, 44), (0, 0, 3)), DARK_WOOD[0])
    return m, [WOOD, DARK_WOOD]


def table_cloth():
    """The linen cloth over the table, its origin 32.9 below the table top: a round top with a scalloped
    skirt falling to the origin and a rose hem."""
    m = Mesh()
    top = 77.6 - 32.9 + 0.4
    profile = [(0, top), (60.8, top), (61.8, top - 1.5), (62.5, top - 6), (64, top - 18), (66, top - 32),
               (67.5, top - 42), (68, top - 44.7)]
    m.merge(lathe(profile, segments=48), section=LINEN[0])
    turned(m, [(67.2, -0.2), (68.6, -0.2), (68.6, 3.0), (67.2, 3.0)], (0, 0, 0), ROSE[0], segments=48)
    return m, [LINEN, ROSE]


def plate():
    """A dinner plate 26 across with a blue rim, its foot on the origin."""
    m = Mesh()
    turned(m, [(0, 0), (8, 0), (9, 0.4), (11, 1.2), (13, 2.2), (12.6, 2.5), (10.5, 1.6), (8.5, 1.0), (0, 1.0)],
           (0, 0, 0), PORCELAIN[0], segments=28)
    put(m, ring(12.2, 0.7, segments=28), (0, 0, 2.0), BLUE[0])
    return m, [PORCELAIN, BLUE]


def teacup():
    """A teacup on its saucer, blue-banded, about 8 tall."""
    m = Mesh()
    turned(m, [(0, 0), (4, 0), (7.5, 0.6), (8, 1.0), (7.6, 1.2), (4, 0.8), (0, 0.8)], (0, 0, 0), PORCELAIN[0],
           segments=24)
    turned(m, [(0, 0.8), (2.2, 0.8), (3.2, 2), (4.2, 5), (4.6, 7.6), (4.3, 7.8), (3.7, 5.2), (0, 2.0)], (0, 0, 0),
           PORCELAIN[0], segments=20)
    put(m, ring(4.45, 0.6, segments=20), (0, 0, 6.6), BLUE[0])
    put(m, ring(1.6, 0.6, segments=10), (4.9, 0, 4.8), PORCELAIN[0], rotation(roll=90))
    return m, [PORCELAIN, BLUE]


def teapot():
    """A round teapot about 21 tall: a squat body, a curved spout towards +X, a loop handle behind and a
    knobbed lid."""
    m = Mesh()
    turned(m, [(0, 0), (5, 0), (8, 2), (9.5, 6), (9.2, 10), (7.5, 13), (5, 14.2), (0, 14.2)], (0, 0, 0),
           PORCELAIN[0], segments=24)
    turned(m, [(0, 14), (5.2, 14), (4.6, 15.5), (2.5, 16.8), (1.2, 17), (1.6, 19.5), (0, 20.5)], (0, 0, 0), BLUE[0],
           segments=16)
    for s in range(5):
        a = (7 + s * 2.2, 0, 5 + s * 2.2)
        b = (7 + (s + 1) * 2.2, 0, 5 + (s + 1) * 2.2 + s * 0.4)
        rod(m, a, b, 1.8 - s * 0.2, PORCELAIN[0], segments=10)
    put(m, ring(4.5, 1.4, segments=16, sides=6), (-10, 0, 8), PORCELAIN[0], rotation(roll=90))
    put(m, ring(9.3, 0.6, segments=24), (0, 0, 9), BLUE[0])
    return m, [PORCELAIN, BLUE]


def vase_lilies():
    """A blue-glazed vase with three lilies, about 55 tall."""
    m = Mesh()
    turned(m, [(0, 0), (4, 0), (6.5, 4), (7, 10), (5, 18), (3, 22), (3.5, 25), (4.2, 26), (0, 23)], (0, 0, 0),
           BLUE[0], segments=20)
    for k, (a, lean) in enumerate(((0, 10), (130, 16), (250, 13))):
        d = (math.cos(math.radians(a)) * math.sin(math.radians(lean)), math.sin(math.radians(a)) * math.sin(math.radians(lean)),
             math.cos(math.radians(lean)))
        tip = add((0, 0, 24), scale(d, 26 + 3 * k))
        rod(m, (0, 0, 24), tip, 0.45, GREEN[0], segments=6)
        for p in range(5):
            b = 72 * p
            dd = (math.cos(math.radians(b)), math.sin(math.radians(b)), 0.0)
            egg(m, (5, 1.8, 0.6), add(tip, scale(dd, 3.6)), PETAL[0], rot=rotation(pitch=40, yaw=b))
        egg(m, (1.4, 1.4, 1.6), tip, HEART[0])
    egg(m, (6, 1.6, 0.5), (3, 2, 28), GREEN[0], rot=rotation(pitch=50, yaw=30))
    return m, [BLUE, GREEN, PETAL, HEART]


def cake():
    """A round sponge cake, 24 across, creamed on top with a ring of cherries and a cut slice missing."""
    m = Mesh()
    turned(m, [(0, 0), (12, 0), (12, 4.5), (0, 4.5)], (0, 0, 0), SPONGE[0], segments=24, sx=1, sy=1)
    turned(m, [(0, 4.5), (12.2, 4.5), (12.2, 5.8), (0, 5.8)], (0, 0, 0), CREAM[0], segments=24)
    turned(m, [(0, 5.8), (12, 5.8), (12, 10), (11, 11), (0, 11)], (0, 0, 0), SPONGE[0], segments=24)
    turned(m, [(0, 11), (11.4, 11), (10, 12), (0, 12.2)], (0, 0, 0), CREAM[0], segments=24)
    for k in range(8):
        a = math.radians(45 * k)
        egg(m, (1.6, 1.6, 1.6), (8.5 * math.cos(a), 8.5 * math.sin(a), 13), BERRY[0])
        egg(m, (1.8, 1.8, 1.2), (11.4 * math.cos(a + 0.4), 11.4 * math.sin(a + 0.4), 11.8), CREAM[0])
    turned(m, [(0, -0.6), (14, -0.6), (14.5, 0), (0, 0)], (0, 0, 0), PORCELAIN[0], segments=28)
    return m, [SPONGE, CREAM, BERRY, PORCELAIN]


def croissant():
    """A croissant about 15 long, its arms curling towards -X, sitting on its origin."""
    m = Mesh()
    for k in range(7):
        t = (k - 3) / 3.0
        a = math.radians(t * 70)
        r = 3.6 - abs(t) * 1.8
        egg(m, (r * 0.9, 2.4 + 0.6 * (1 - abs(t)), r), (6 * math.cos(a) - 6, 6.5 * math.sin(a), r * 0.85), PASTRY[0],
            rot=rotation(yaw=math.degrees(a)))
    return m, [PASTRY]


def pendant_lamp():
    """The lamp over the table: an amber glass bell 44 across whose rim hangs at the origin, a brass cap
    and a cord rising 240 into the dark."""
    m = Mesh()
    turned(m, [(22, 0), (21, 4), (17, 12), (11, 20), (6, 24), (0, 25)], (0, 0, 0), SHADE[0], segments=32)
    turned(m, [(0, 24), (6.5, 24), (6, 29), (3, 31), (0, 31)], (0, 0, 0), BRASS[0], segments=16)
    put(m, ring(21.8, 1.2, segments=32), (0, 0, 0.2), BRASS[0])
    egg(m, (5, 5, 6), (0, 0, 6), ("Bulb", (1.0, 0.9, 0.6, 1.0), 0.2, 0.0)[0])
    rod(m, (0, 0, 31), (0, 0, 271), 0.5, IRON[0], segments=6)
    return m, [SHADE, BRASS, ("Bulb", (1.0, 0.9, 0.6, 1.0), 0.2, 0.0), IRON]


def picture():
    """A small framed landscape for the wall, 64 x 48, its back on the origin and its face towards +X:
    a dusk sky over green hills and a wheat field."""
    m = Mesh()
    w, h = 64.0, 48.0
    for y, z, sy, sz in ((0, -h / 2 + 2.5, w, 5), (0, h / 2 - 2.5, w, 5), (-w / 2 + 2.5, 0, 5, h), (w / 2 - 2.5, 0, 5, h)):
        block(m, (4, sy, sz), (2, y, z), DARK_WOOD[0], bevel=0.8)
    block(m, (1, w - 9, h - 9), (1, 0, 0), SKY[0])
    block(m, (0.5, w - 9, 10), (1.7, 0, -4), HILL[0])
    block(m, (0.5, w - 9, 9), (1.9, 0, -13), FIELD[0])
    egg(m, (0.4, 9, 6), (1.9, 12, 2), HILL[0])
    egg(m, (0.3, 2.4, 2.4), (1.8, -14, 11), ("Moon", (0.95, 0.9, 0.7, 1.0), 0.5, 0.0)[0])
    return m, [DARK_WOOD, SKY, HILL, FIELD, ("Moon", (0.95, 0.9, 0.7, 1.0), 0.5, 0.0)]


def picture_ornate(far=False):
    """A gilt oval portrait frame, 90 x 110, hung by its back at the origin: beaded gold around a dark
    portrait of a seated woman. From afar the oval is coarser and each bead a small blunt knob."""
    m = Mesh()
    put(m, ring(40.0, 7.0, sx=0.8, sy=1.0, segments=20 if far else 40, sides=4 if far else 8), (3, 0, 0),
        GOLD_THREAD[0], rotation(pitch=90))
    for k in range(28):
        a = math.radians(360 * k / 28)
        egg(m, (1.4, 1.4, 1.4), (6.5, 36.5 * 0.8 * math.cos(a), 36.5 * math.sin(a)),
            GOLD_THREAD[0], rings=2 if far else 8, segments=4 if far else 12)
    turned(m, [(0, 0), (37, 0), (37, 1), (0, 1)], (2, 0, 0), PORTRAIT[0], segments=20 if far else 40, sx=1.0, sy=0.8)
    soft = dict(rings=4, segments=8) if far else {}
    egg(m, (0.6, 9, 11), (3.2, 0, 10), SKIN[0], **soft)
    egg(m, (0.6, 14, 8), (3.0, 0, 18), HAIR[0], **soft)
    egg(m, (0.6, 22, 18), (3.0, 0, -16), VELVET[0], **soft)
    block(m, (4, 14, 10), (6, 0, 47), GOLD_THREAD[0], bevel=0 if far else 1.5)
    return m, [GOLD_THREAD, PORTRAIT, SKIN, HAIR, VELVET]


def picture_ornate_far():
    return picture_ornate(far=True)


def rug():
    """A worn oriental rug 300 x 210, a centimetre thick: a rose field, a gold border, a dark medallion and
    fringes at both ends."""
    m = Mesh()
    block(m, (300, 210, 1.0), (0, 0, 0.5), GOLD_THREAD[0])
    block(m, (270, 180, 1.0), (0, 0, 0.7), ROSE[0])
    block(m, (240, 150, 1.0), (0, 0, 0.9), VELVET[0])
    block(m, (220, 130, 1.0), (0, 0, 1.0), ROSE[0])
    for k in range(8):
        a = 45 * k
        block(m, (56, 16, 1.0), (0, 0, 1.2), GOLD_THREAD[0], rot=rotation(yaw=a))
    egg(m, (18, 18, 0.6), (0, 0, 1.4), VELVET[0])
    for end in (-1, 1):
        for k in range(30):
            block(m, (10, 1.6, 0.4), (end * 154, -102 + k * 7, 0.2), LINEN[0])
    return m, [GOLD_THREAD, ROSE, VELVET, LINEN]


def fireplace():
    """A stone fireplace 180 wide and 48 deep with its mantel shelf at 142, standing with its back on the
    wall and its dark firebox and brass fender towards +X."""
    m = Mesh()
    block(m, (40, 30, 128), (0, -75, 64), STONE[0], bevel=1.5)
    block(m, (40, 30, 128), (0, 75, 64), STONE[0], bevel=1.5)
    block(m, (40, 120, 30), (0, 0, 113), STONE[0], bevel=1.5)
    block(m, (48, 184, 8), (4, 0, 132), STONE[0], bevel=2.0)
    block(m, (52, 190, 6), (6, 0, 139), WOOD[0], bevel=1.5)
    block(m, (30, 120, 98), (-6, 0, 49), SOOT[0])
    block(m, (60, 200, 5), (10, 0, 2.5), STONE[0], bevel=1.5)
    for y in (-40, -20, 0, 20, 40):
        rod(m, (26, y, 6), (26, y, 22), 0.8, BRASS[0])
    rod(m, (26, -45, 22), (26, 45, 22), 1.2, BRASS[0])
    for x, y, a in ((4, -10, 20), (6, 12, -25), (2, 0, 90)):
        put(m, cylinder(5, 48, segments=10), (x, y + 20, 14), DARK_WOOD[0], rotation(pitch=90, yaw=a - 90))
    for side in (-1, 1):
        block(m, (6, 8, 110), (21, side * 75, 63), STONE[0], bevel=1.5)
    return m, [STONE, WOOD, SOOT, BRASS, DARK_WOOD]


def candle_triple():
    """A brass candelabra, its base on the origin, three wax candles in a row along Y at -20, 0 and 20,
    each flame its own section."""
    m = Mesh()
    turned(m, [(0, 0), (8, 0), (7.5, 2), (3, 4), (2, 10), (2.6, 14), (1.8, 16), (0, 16)], (0, 0, 0), BRASS[0],
           segments=16)
    rod(m, (0, -20, 16), (0, 20, 16), 1.3, BRASS[0])
    for k, y in enumerate((-20, 0, 20)):
        lift = 4.0 if y == 0 else 0.0
        turned(m, [(0, 0), (3.2, 0), (3.4, 1.5), (1.5, 2.5), (0, 2.5)], (0, y, 16 + lift), BRASS[0], segments=12)
        post(m, 1.6, 15, (0, y, 18.5 + lift), WAX[0], segments=12)
        egg(m, (0.9, 0.9, 2.4), (0, y, 35.8 + lift), FLAMES[k][0])
    rod(m, (0, 0, 16), (0, 0, 20), 1.6, BRASS[0])
    return m, [BRASS, WAX] + FLAMES


def cabinet():
    """A tall china cabinet 202 wide, 67 deep and 224 tall, its glass doors to +X over a drawer base,
    plates standing on its shelves."""
    m = Mesh()
    block(m, (62, 200, 90), (-2, 0, 45), WOOD[0], bevel=1.5)
    block(m, (67, 202, 5), (0, 0, 92), DARK_WOOD[0], bevel=1.0)
    block(m, (50, 194, 125), (-8, 0, 157), WOOD[0], bevel=1.0)
    block(m, (60, 202, 10), (-4, 0, 219), DARK_WOOD[0], bevel=2.0)
    for y in (-50, 50):
        for z in (22, 66):
            block(m, (2, 90, 36), (30, y, z), DARK_WOOD[0], bevel=1.0)
            post(m, 1.8, 3, (31, y, z), BRASS[0], axis=(1, 0, 0), segments=10)
    for y in (-48, 48):
        block(m, (2, 92, 118), (17.5, y, 157), DARK_WOOD[0], bevel=0.8)
        block(m, (1, 82, 108), (18.2, y, 157), GLASS[0])
        post(m, 1.5, 3, (18.5, y + (-40 if y > 0 else 40), 150), BRASS[0], axis=(1, 0, 0), segments=10)
    for z in (130, 172):
        block(m, (44, 190, 2), (-8, 0, z), DARK_WOOD[0])
        for y in range(-80, 81, 32):
            post(m, 11, 1.5, (-18, y, z + 12), PORCELAIN[0], axis=(1, 0, 0), segments=20)
    return m, [WOOD, DARK_WOOD, BRASS, GLASS, PORCELAIN]


def cradle():
    """A painted rocking cradle 140 long and 82 wide on two rockers, the child asleep inside under a blue
    blanket, head at the -X end (about (-30, 0, 72))."""
    m = Mesh()
    # The rockers: arcs of a 120 cm circle whose lowest point touches the floor.
    for side in (-1, 1):
        arc = [(120 * math.sin(math.radians(a)), side * 34, 126 - 120 * math.cos(math.radians(a)))
               for a in range(-36, 37, 8)]
        for a, b in zip(arc, arc[1:]):
            rod(m, a, b, 3.0, PAINTED[0], segments=8)
        rod(m, arc[3], (arc[3][0], side * 34, 30), 2.2, PAINTED[0])
        rod(m, arc[-4], (arc[-4][0], side * 34, 30), 2.2, PAINTED[0])
    block(m, (140, 4, 48), (0, -39, 52), PAINTED[0], bevel=1.2)
    block(m, (140, 4, 48), (0, 39, 52), PAINTED[0], bevel=1.2)
    block(m, (4, 82, 70), (-70, 0, 60), PAINTED[0], bevel=1.2)
    block(m, (4, 82, 56), (70, 0, 54), PAINTED[0], bevel=1.2)
    block(m, (140, 82, 4), (0, 0, 30), PAINTED[0], bevel=1.0)
    for x in range(-60, 61, 15):
        for side in (-1, 1):
            rod(m, (x, side * 39, 76), (x, side * 39, 84), 0.9, PAINTED[0])
    for side in (-1, 1):
        rod(m, (-70, side * 39, 84), (70, side * 39, 84), 1.6, PAINTED[0])
    put(m, ring(41.0, 3.0, segments=24, sides=6, sx=1.0, sy=1.0), (-72, 0, 97), PAINTED[0], rotation(roll=90))
    block(m, (130, 74, 10), (0, 0, 37), LINEN[0], bevel=3.0)
    egg(m, (38, 32, 9), (14, 0, 48), BLANKET[0])
    egg(m, (40, 34, 2.5), (14, 0, 52), BLANKET[0])
    egg(m, (12, 11, 10), (-30, 0, 72), SKIN[0])
    egg(m, (9, 11.5, 6), (-36, 0, 77), HAIR[0])
    egg(m, (14, 20, 5), (-44, 0, 46), LINEN[0])
    return m, [PAINTED, LINEN, BLANKET, SKIN, HAIR]


def lantern():
    """A standing lantern about 68 tall: an iron frame round amber glass panes, a vented cap and a ring
    to carry it; its flame hangs at 34 inside."""
    m = Mesh()
    block(m, (22, 22, 6), (0, 0, 3), IRON[0], bevel=1.0)
    for x in (-8, 8):
        for y in (-8, 8):
            rod(m, (x, y, 6), (x, y, 52), 0.9, IRON[0], segments=6)
    for x, y, sx, sy in ((8.2, 0, 0.6, 15), (-8.2, 0, 0.6, 15), (0, 8.2, 15, 0.6), (0, -8.2, 15, 0.6)):
        block(m, (sx, sy, 44), (x, y, 29), ("Pane", (0.9, 0.62, 0.3, 1.0), 0.1, 0.0)[0])
    block(m, (22, 22, 4), (0, 0, 54), IRON[0], bevel=1.0)
    turned(m, [(0, 56), (10, 56), (5, 63), (2, 65), (0, 65)], (0, 0, 0), IRON[0], segments=12)
    put(m, ring(4.0, 1.2, segments=14), (0, 0, 69), IRON[0], rotation(roll=90))
    post(m, 1.2, 6, (0, 0, 6), WAX[0], segments=10)
    return m, [IRON, ("Pane", (0.9, 0.62, 0.3, 1.0), 0.1, 0.0), WAX]


def arm_chair():
    """A deep wing armchair in faded velvet, about 90 wide and 105 tall, on short walnut legs; the sitter
    faces +X."""
    m = Mesh()
    block(m, (80, 84, 20), (0, 0, 30), VELVET[0], bevel=6.0)
    block(m, (66, 64, 12), (6, 0, 45), VELVET[0], bevel=5.0)
    block(m, (20, 84, 66), (-32, 0, 70), VELVET[0], bevel=7.0)
    for side in (-1, 1):
        block(m, (76, 14, 30), (0, side * 38, 52), VELVET[0], bevel=6.0)
        egg(m, (8, 8, 8), (36, side * 38, 66), VELVET[0])
        block(m, (22, 8, 40), (-26, side * 40, 90), VELVET[0], bevel=3.5)
        for x in (-34, 34):
            turned(m, [(0, 0), (2.6, 0), (3.4, 10), (3.0, 20), (0, 20)], (x, side * 36, 0), DARK_WOOD[0], segments=10)
    for k in range(5):
        egg(m, (1.2, 1.2, 1.2), (-21, -24 + k * 12, 88), BRASS[0])
    return m, [VELVET, DARK_WOOD, BRASS]


def bookshelf():
    """An open bookcase 92 wide, 32 deep and 180 tall, its shelves full of leaning books."""
    m = Mesh()
    for y in (-45, 45):
        block(m, (32, 3, 180), (0, y, 90), WOOD[0], bevel=0.8)
    block(m, (2, 92, 180), (-15, 0, 90), DARK_WOOD[0])
    for z in (4, 46, 90, 134, 178):
        block(m, (32, 90, 3), (0, 0, z), WOOD[0], bevel=0.6)
    step = 0
    for z in (5.5, 47.5, 91.5, 135.5):
        y = -42.0
        while y < 38:
            width = 3.0 + (step * 7 % 5) * 0.8
            height = 26 + (step * 11 % 9) * 1.6
            colour = BOOK_COLOURS[step % len(BOOK_COLOURS)][0]
            lean = 8.0 if step % 13 == 5 else 0.0
            block(m, (22, width, height), (1, y + width / 2, z + height / 2), colour, rot=rotation(roll=lean))
            y += width + 0.5
            step += 1
    return m, [WOOD, DARK_WOOD] + BOOK_COLOURS


def drift_window():
    """A sash window in its frame, 120 wide and 150 tall, centred on its origin, night behind six panes."""
    m = Mesh()
    block(m, (12, 132, 8), (0, 0, 79), PAINTED[0], bevel=1.0)
    block(m, (12, 132, 8), (0, 0, -79), PAINTED[0], bevel=1.0)
    block(m, (16, 140, 6), (3, 0, -84), PAINTED[0], bevel=1.0)
    for y in (-62, 62):
        block(m, (12, 8, 150), (0, y, 0), PAINTED[0], bevel=1.0)
    block(m, (6, 116, 4), (0, 0, 0), PAINTED[0])
    for y in (-20, 20):
        block(m, (5, 3, 150), (0, y, 0), PAINTED[0])
    block(m, (1, 116, 150), (-2, 0, 0), NIGHT[0])
    egg(m, (0.5, 7, 7), (-1.2, 34, 42), ("Moon", (0.95, 0.9, 0.7, 1.0), 0.5, 0.0)[0])
    return m, [PAINTED, NIGHT, ("Moon", (0.95, 0.9, 0.7, 1.0), 0.5, 0.0)]


def drift_curtains():
    """Two heavy drapes on a brass rod that frame the window, 170 tall, hanging from the rod at 90 above
    the origin and gathered by tie-backs."""
    m = Mesh()
    rod(m, (6, -90, 92), (6, 90, 92), 1.6, BRASS[0])
    for side in (-1, 1):
        egg(m, (3, 3, 3), (6, side * 92, 92), BRASS[0])
        for k in range(5):
            y = side * (66 + k * 5)
            profile = [(0, -80), (3.2, -80), (2.8, -40), (2.0, -10), (2.6, 30), (3.0, 88), (0, 88)]
            turned(m, profile, (10, y, 0), CURTAIN[0], segments=10)
        put(m, ring(12.0, 1.6, segments=16, sx=0.5), (10, side * 76, -18), GOLD_THREAD[0])
    return m, [BRASS, CURTAIN, GOLD_THREAD]


def sideboard():
    """A low walnut sideboard 160 long, 50 deep and 88 tall: three drawers over two doors, brass pulls,
    on turned feet."""
    m = Mesh()
    block(m, (50, 160, 74), (0, 0, 47), WOOD[0], bevel=1.5)
    block(m, (54, 166, 4), (0, 0, 86), DARK_WOOD[0], bevel=1.2)
    for y in (-52, 0, 52):
        block(m, (2, 48, 16), (25.5, y, 74), DARK_WOOD[0], bevel=0.8)
        egg(m, (1.8, 4, 1.4), (27.5, y, 74), BRASS[0])
    for y in (-39, 39):
        block(m, (2, 74, 46), (25.5, y, 36), DARK_WOOD[0], bevel=0.8)
        post(m, 1.5, 3, (26, y + (-30 if y > 0 else 30), 40), BRASS[0], axis=(1, 0, 0), segments=10)
    for x in (-20, 20):
        for y in (-74, 74):
            turned(m, [(0, 0), (2.5, 0), (3.5, 5), (2.8, 10), (0, 10)], (x, y, 0), DARK_WOOD[0], segments=10)
    return m, [WOOD, DARK_WOOD, BRASS]


def drift_vase(far=False):
    """A tall painted amphora vase about 52 tall, blue flowers round its belly. From afar its turns are
    coarser; the bands and flowers stay, for their blue is what reads."""
    m = Mesh()
    turned(m, [(0, 0), (7, 0), (8, 2), (13, 14), (14, 22), (12, 32), (6, 42), (5, 46), (7, 50), (7.4, 52), (0, 49)],
           (0, 0, 0), PORCELAIN[0], segments=12 if far else 24)
    for z in (20, 24):
        put(m, ring(14.0, 0.8, segments=14 if far else 28, sides=3 if far else 6), (0, 0, z), BLUE[0])
    for k in range(6):
        a = math.radians(60 * k)
        egg(m, (0.6, 2.6, 2.6), (13.8 * math.cos(a), 13.8 * math.sin(a), 28), BLUE[0], rot=rotation(yaw=60 * k),
            rings=3 if far else 8, segments=6 if far else 12)
    for side in (-1, 1):
        put(m, ring(5.0, 1.6, segments=7 if far else 14, sides=3 if far else 6), (0, side * 9, 42), PORCELAIN[0],
            rotation(roll=90))
    return m, [PORCELAIN, BLUE]


def drift_vase_far():
    return drift_vase(far=True)


def drift_books():
    """A loose stack of five old books, a little askew, about 26 by 18 and 22 high."""
    m = Mesh()
    z = 0.0
    for k, (t, yaw) in enumerate(((5.5, 0), (4.0, 12), (6.0, -8), (3.5, 20), (4.5, 4))):
        block(m, (26 - k, 18 - k * 0.5, t), (0, 0, z + t / 2), BOOK_COLOURS[k][0], bevel=0.6, rot=rotation(yaw=yaw))
        block(m, (24.6 - k, 17 - k * 0.5, t - 1.0), (1.0, 0, z + t / 2), PAPER[0], rot=rotation(yaw=yaw))
        z += t
    return m, BOOK_COLOURS + [PAPER]



# ---------------------------------------------------------------------------------------------
# The ferry crab: a giant shore crab modelled about its body pivot (330 above its feet), facing +X.
# The rider stands on the flat crown of the carapace over (20, 0), 40 above the pivot; the claws and
# the legs are their own meshes so the crab can lift the rider and walk.

CRAB_SHELL = ("Shell", (0.72, 0.2, 0.09, 1.0), 0.45, 0.0)
CRAB_DARK = ("ShellDark", (0.38, 0.07, 0.05, 1.0), 0.5, 0.0)
CRAB_BELLY = ("Belly", (0.86, 0.7, 0.5, 1.0), 0.6, 0.0)
CRAB_TIP = ("Tip", (0.06, 0.04, 0.04, 1.0), 0.3, 0.0)
CRAB_EYE = ("Eye", (0.02, 0.02, 0.03, 1.0), 0.1, 0.0)

CRAB_CROWN = (20.0, 0.0, 40.0)
CRAB_CLAW_SHOULDERS = ((124.1, -203.7, -124.0), (130.9, 194.5, -129.4))
CRAB_GRIP = (279.0, 0.0, -257.5)
# Where each eye stalk rises out of the brow (Y mirrored for the other eye), about the crown's X.
CRAB_SOCKET = (158.0, 60.0, 4.0)


def sheet(m, point, nu, nv, section, outward, wrap_u=True):
    """A surface over the grid u in [0, 1), v in [0, 1]: point(u, v) gives each corner, normals come
    from the neighbours, and outward(p) tells which side faces out."""
    cols = nu if wrap_u else nu + 1
    grid = [[point((i % nu) / nu if wrap_u else i / nu, j / nv) for j in range(nv + 1)] for i in range(cols + 1)]

    def normal(i, j):
        iu0, iu1 = (i - 1) % cols if wrap_u else max(i - 1, 0), (i + 1) % cols if wrap_u else min(i + 1, cols)
        jv0, jv1 = max(j - 1, 0), min(j + 1, nv)
        du = sub(grid[iu1][j], grid[iu0][j])
        dv = sub(grid[i % (cols + 1)][jv1], grid[i % (cols + 1)][jv0])
        n = cross(du, dv)
        if dot(n, n) < 1e-12:
            n = outward(grid[i][j])
        n = normalize(n)
        return n if dot(n, outward(grid[i][j])) >= 0 else scale(n, -1.0)

    normals = [[normal(i % cols if wrap_u else i, j) for j in range(nv + 1)] for i in range(cols + 1)]
    for i in range(nu if wrap_u else nu):
        for j in range(nv):
            quad = (grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1])
            norms = (normals[i][j], normals[i + 1][j], normals[i + 1][j + 1], normals[i][j + 1])
            m.quad(quad, norms, section=section)


def crab_outline(a):
    """The carapace's half size seen from above at angle a round the crown: broad across the front
    shoulders, narrowing to the back, a little flattened at the brow between the eyes."""
    c, s = math.cos(a), math.sin(a)
    front = 215.0 if c > 0 else 185.0
    rx, ry = front, 250.0 + 22.0 * max(c, 0.0)
    r = 1.0 / math.sqrt((c / rx) ** 2 + (s / ry) ** 2)
    # The brow: a shallow notch straight ahead.
    r -= 22.0 * max(0.0, c) ** 24
    # Shoulder teeth along the front half of each side.
    if 0.15 < c < 0.92:
        r += 9.0 * max(0.0, math.sin((math.acos(c) - 0.4) * 5.5 * math.pi / 1.2)) ** 3
    return r


def tapered(m, a, b, r0, r1, section, segments=10, flat=1.0):
    along = sub(b, a)
    length = math.sqrt(dot(along, along))
    put(m, cylinder(r0, length, segments=segments, top_radius=r1), a, section, aim(along), stretch=(1.0, flat, 1.0))


def ferry_crab():
    """The crab's body: a broad red carapace with a flat crown (the rider's place), shoulder teeth, a
    knobbled rim, a pale belly, the mouth parts and two stalked black eyes."""
    m = Mesh()
    cx, cy, top = CRAB_CROWN
    rim = -62.0

    def upper(u, v):
        a = 2 * math.pi * u
        r = crab_outline(a) * v
        z = rim + (top - rim) * math.sqrt(max(0.0, 1.0 - v ** 4))
        return (cx + r * math.cos(a), cy + r * math.sin(a), z)

    def lower(u, v):
        a = 2 * math.pi * u
        r = crab_outline(a) * 0.97 * v
        z = rim - 8 - 88 * math.sqrt(max(0.0, 1.0 - v ** 2.5))
        return (cx + r * math.cos(a), cy + r * math.sin(a), z)

    centre = (cx, cy, rim)
    sheet(m, upper, 72, 14, CRAB_SHELL[0], lambda p: sub(p, (cx, cy, rim - 120)))
    sheet(m, lower, 72, 10, CRAB_BELLY[0], lambda p: sub(p, (cx, cy, rim + 60)))

    def lip(u, v):
        a = 2 * math.pi * u
        r = crab_outline(a) * (1.0 + 0.035 * math.sin(math.pi * v))
        return (cx + r * math.cos(a), cy + r * math.sin(a), rim + 2 - 12 * v)

    sheet(m, lip, 72, 4, CRAB_DARK[0], lambda p: sub(p, (cx, cy, p[2])))
    # Knobs along the rim and round the crown's edge, darker, never on the flat the rider stands on.
    for k in range(44):
        a = 2 * math.pi * (k + 0.5) / 44
        for ring_at, size in ((0.93, 9.0), (0.74, 7.0)):
            if ring_at < 0.8 and k % 2:
                continue
            r = crab_outline(a) * ring_at
            p = upper(a / (2 * math.pi), ring_at)
            egg(m, (size * 1.4, size * 1.4, size * 0.7), add(p, (0, 0, -1.5)), CRAB_DARK[0], rings=4, segments=8)
    # The groove pattern of the carapace: two curved ridges behind the brow.
    for side in (-1, 1):
        for k in range(7):
            t = k / 6.0
            a = math.radians(side * (28 + 50 * t))
            p = upper(a / (2 * math.pi) % 1.0, 0.5 + 0.12 * math.sin(math.pi * t))
            egg(m, (14, 6, 3), add(p, (0, 0, -1.2)), CRAB_DARK[0], rot=rotation(yaw=math.degrees(a) + 90), rings=4, segments=8)
    # Shoulder spines pointing out and forward.
    for side in (-1, 1):
        for k in range(4):
            a = side * math.radians(24 + 15 * k)
            r = crab_outline(a)
            base = (cx + r * math.cos(a) - 8, cy + r * math.sin(a), rim + 4)
            tapered(m, base, add(base, (30 * math.cos(a) + 14, 30 * math.sin(a), 6)), 10, 0.5, CRAB_DARK[0], segments=8)
    # Mouth parts: a pale plate of overlapping flaps under the brow.
    for k in range(5):
        z = -96 - 9 * k
        block(m, (10, 90 - 10 * k, 10), (cx + 190 - 6 * k, 0, z), CRAB_BELLY[0], bevel=3.0)
    # The dark slit of the mouth above them and a pair of pale feelers at its corners.
    egg(m, (6, 36, 6), (cx + 193, 0, -90), CRAB_TIP[0], rings=4, segments=12)
    for side in (-1, 1):
        tapered(m, (cx + 194, side * 30, -96), (cx + 212, side * 40, -128), 5.0, 2.0, CRAB_BELLY[0], segments=8)
    # The sockets at the brow; the stalked eyes that rise out of them are their own mesh, so they
    # can turn after the player.
    for side in (-1, 1):
        egg(m, (26, 24, 14), (cx + CRAB_SOCKET[0], side * CRAB_SOCKET[1], CRAB_SOCKET[2]), CRAB_DARK[0],
            rings=5, segments=10)
    # The folded tail flap under the back.
    egg(m, (70, 60, 10), (cx - 90, 0, rim - 70), CRAB_BELLY[0], rings=5, segments=14)
    # The rider stands on the shell where it lies, not on the box round the crab.
    m.extras = {"collision": "complex"}
    return m, [CRAB_SHELL, CRAB_DARK, CRAB_BELLY, CRAB_TIP, CRAB_EYE]


def crab_eye():
    """One eye on its stalk in the stalk's own frame: the stalk rises from its socket at the origin,
    leaning a little forward, to a black eye 78 up with a pale ring round it and a ridge over its
    brow. The crab turns one copy on each stalk pivot after the player."""
    m = Mesh()
    tapered(m, (0, 0, 0), (4, 0, 70), 11, 8, CRAB_BELLY[0], segments=10)
    egg(m, (10, 10, 6), (4, 0, 68), CRAB_DARK[0], rings=4, segments=10)
    egg(m, (16, 15, 19), (6, 0, 78), CRAB_EYE[0], rings=6, segments=12)
    egg(m, (12, 14, 4), (2, 0, 94), CRAB_DARK[0], rings=4, segments=10)
    return m, [CRAB_BELLY, CRAB_DARK, CRAB_EYE]


def crab_leg():
    """One walking leg in its hip's frame: the hip at the origin under the shell's rim, the leg
    reaching out along +X, up over a high knee and down to a black-tipped foot on the floor 300
    below the hip. The crab turns one copy under each of its eight hips."""
    m = Mesh()
    hip, coxa, knee, wrist, ankle, foot = (0, 0, 0), (120, 0, -34), (265, 0, 72), (318, 0, 44), (372, 0, -150), (392, 0, -300)
    egg(m, (30, 30, 26), hip, CRAB_BELLY[0], rings=5, segments=10)
    tapered(m, hip, coxa, 26, 22, CRAB_BELLY[0], segments=10)
    egg(m, (24, 22, 22), coxa, CRAB_DARK[0], rings=5, segments=10)
    tapered(m, coxa, knee, 25, 19, CRAB_SHELL[0], segments=12, flat=0.7)
    egg(m, (19, 17, 17), knee, CRAB_DARK[0], rings=5, segments=10)
    tapered(m, knee, wrist, 18, 16, CRAB_SHELL[0], segments=10, flat=0.8)
    egg(m, (16, 15, 15), wrist, CRAB_DARK[0], rings=5, segments=10)
    tapered(m, wrist, ankle, 16, 11, CRAB_SHELL[0], segments=10, flat=0.75)
    egg(m, (11, 11, 11), ankle, CRAB_DARK[0], rings=4, segments=8)
    tapered(m, ankle, foot, 11, 1.5, CRAB_TIP[0], segments=8)
    # Bristles along the upper edge of the long segment.
    for k in range(6):
        t = 0.15 + 0.13 * k
        p = add(coxa, scale(sub(knee, coxa), t))
        tapered(m, add(p, (0, 0, 14)), add(p, (6, 0, 30)), 3.0, 0.4, CRAB_DARK[0], segments=5)
    return m, [CRAB_SHELL, CRAB_DARK, CRAB_BELLY, CRAB_TIP]


def crab_claw(index):
    """Claw A (right, -Y) or B (left, +Y) in the body's frame, hinged at its shoulder: a long arm
    out and down to a heavy red hand whose black-tipped fingers close round the grip place in front
    of the crab's mouth."""
    m = Mesh()
    side = -1.0 if index == 0 else 1.0
    shoulder = CRAB_CLAW_SHOULDERS[index]
    gx, gy, gz = CRAB_GRIP
    elbow = (shoulder[0] + 70, side * 238, shoulder[2] - 30)
    wrist = (shoulder[0] + 118, side * 168, -206)
    palm = (gx - 30, side * 132, gz + 6)
    egg(m, (34, 34, 30), shoulder, CRAB_BELLY[0], rings=5, segments=10)
    tapered(m, shoulder, elbow, 30, 26, CRAB_SHELL[0], segments=12, flat=0.8)
    for k in range(4):
        p = add(shoulder, scale(sub(elbow, shoulder), 0.25 + 0.18 * k))
        tapered(m, add(p, (0, 0, 20)), add(p, (8, side * 4, 38)), 5.0, 0.5, CRAB_DARK[0], segments=6)
    egg(m, (28, 28, 26), elbow, CRAB_DARK[0], rings=5, segments=10)
    tapered(m, elbow, wrist, 27, 30, CRAB_SHELL[0], segments=12, flat=0.85)
    egg(m, (30, 30, 28), wrist, CRAB_DARK[0], rings=5, segments=10)
    # The hand: a swollen palm turned towards the grip, knobbled along its top.
    inward = normalize(sub((gx, gy, gz), palm))
    yaw = math.degrees(math.atan2(inward[1], inward[0]))
    egg(m, (46, 30, 36), palm, CRAB_SHELL[0], rot=rotation(yaw=yaw), rings=8, segments=14)
    for k in range(4):
        p = add(palm, add(scale(inward, -24 + 14 * k), (0, 0, 32)))
        egg(m, (7, 7, 5), p, CRAB_DARK[0], rings=3, segments=6)
    # Fixed finger below, moving finger above; both curve in and end in black tips at the grip.
    root = add(palm, scale(inward, 34))
    tip_y = side * 30
    for dz, bend in ((-17, -10), (18, 10)):
        start = add(root, (0, 0, dz))
        mid = (gx - 2, side * 70, gz + dz * 0.9 + bend)
        tip = (gx + 6, tip_y, gz + dz * 0.35)
        tapered(m, start, mid, 16, 12, CRAB_SHELL[0], segments=10, flat=0.8)
        egg(m, (11.5, 11.5, 11.5), mid, CRAB_SHELL[0], rings=4, segments=8)
        tapered(m, mid, tip, 12, 2.0, CRAB_TIP[0], segments=10, flat=0.8)
        for k in range(3):
            p = add(mid, scale(sub(tip, mid), 0.2 + 0.25 * k))
            egg(m, (4, 4, 4), add(p, (0, 0, -dz * 0.3)), CRAB_BELLY[0], rings=3, segments=6)
    return m, [CRAB_SHELL, CRAB_DARK, CRAB_BELLY, CRAB_TIP]


# ---------------------------------------------------------------------------------------------
# The item machine and what it gives. The machine's root is on the floor at the middle of its
# 100 x 120 footprint, its front towards +X, the chute's mouth at (44, 0, 42); the items sit on
# their origins.

MACHINE_PAINT = ("Paint", (0.09, 0.3, 0.34, 1.0), 0.45, 0.15)
MACHINE_TRIM = ("Trim", (0.86, 0.79, 0.6, 1.0), 0.5, 0.0)
MACHINE_INSIDE = ("Inside", (0.05, 0.04, 0.05, 1.0), 0.9, 0.0)
BUTTON_RED = ("ButtonRed", (0.8, 0.07, 0.05, 1.0), 0.3, 0.0)
BUTTON_YELLOW = ("ButtonYellow", (0.95, 0.72, 0.08, 1.0), 0.3, 0.0)
LACQUER = ("Lacquer", (0.5, 0.06, 0.05, 1.0), 0.3, 0.0)
CRUST = ("Crust", (0.58, 0.32, 0.11, 1.0), 0.7, 0.0)
CRUMB = ("Crumb", (0.92, 0.8, 0.58, 1.0), 0.9, 0.0)
FLAME = ("Flame", (1.0, 0.7, 0.2, 1.0), 1.0, 0.0)


def dispenser():
    """A tall old sweet machine: a teal enamel cabinet on brass feet, cream trim, a rounded crest
    under a caged lamp, a glazed case on its front with three shelves of teacups, bells and cakes, a
    brass coin slot and three buttons, and a dark chute with a brass flap and tray near the floor."""
    m = Mesh()
    # Cabinet shell round the 100 x 120 x 210 inside, on four short feet.
    block(m, (104, 124, 196), (0, 0, 106), MACHINE_PAINT[0], bevel=4.0)
    for x in (-44, 44):
        for y in (-54, 54):
            turned(m, [(0, 0), (5, 0), (6, 3), (4, 6), (4.5, 8), (0, 8)], (x, y, 0), BRASS[0], segments=12)
    block(m, (110, 130, 6), (0, 0, 9), MACHINE_TRIM[0], bevel=2.0)
    block(m, (110, 130, 6), (0, 0, 204), MACHINE_TRIM[0], bevel=2.0)
    # The crest: a half round hood over the top, a cream name board on its front.
    put(m, cylinder(62, 110, segments=24, bevel=2.0), (0, -55, 207), MACHINE_PAINT[0], rotation(roll=90),
        stretch=(0.85, 0.28, 1.0))
    block(m, (3, 84, 12), (52.5, 0, 214), MACHINE_TRIM[0], bevel=1.0)
    for k in range(5):
        egg(m, (1.2, 5.0, 3.2), (54.5, -30 + 15 * k, 214), LACQUER[0])
    # The lamp's brass cup and cage; the lamp itself is the machine's own flashing bulb.
    turned(m, [(0, 0), (14, 0), (16, 3), (12, 7), (0, 7)], (0, 0, 214), BRASS[0], segments=16)
    for k in range(6):
        a = math.radians(60 * k)
        rod(m, (14 * math.cos(a), 14 * math.sin(a), 220), (8 * math.cos(a), 8 * math.sin(a), 250), 1.0, BRASS[0],
            segments=6)
    turned(m, [(0, 248), (9, 248), (5, 253), (0, 255)], (0, 0, 0), BRASS[0], segments=12)
    # The window: a shallow glazed case on the front, three shelves of small goods against a dark back.
    block(m, (1.2, 96, 96), (52.6, 0, 145), MACHINE_INSIDE[0])
    for side in (-1, 1):
        block(m, (12, 3, 100), (58, side * 48, 145), MACHINE_PAINT[0], bevel=0.8)
    block(m, (12, 100, 3), (58, 0, 196), MACHINE_PAINT[0], bevel=0.8)
    for z in (97, 127, 157):
        block(m, (12, 94, 2.5), (58, 0, z), MACHINE_TRIM[0])
        for k in range(4):
            y = -33 + 22 * k
            kind = (k + z // 30) % 3
            at = (58, y, z + 1.2)
            if kind == 0:
                turned(m, [(0, 0), (4, 0), (5.5, 5), (6, 9), (0, 4)], at, PORCELAIN[0], segments=14)
                put(m, ring(5.6, 0.7, segments=14), add(at, (0, 0, 6.6)), BLUE[0])
            elif kind == 1:
                turned(m, [(0, 0), (6.5, 0), (6, 2), (4, 6), (2.5, 10), (0, 11)], at, BRASS[0], segments=14)
                post(m, 1.2, 6, add(at, (0, 0, 10.8)), LACQUER[0], segments=8)
            else:
                turned(m, [(0, 0), (6, 0), (6, 5), (0, 5.5)], at, SPONGE[0], segments=14)
                turned(m, [(0, 5), (6.1, 5), (5, 6.8), (0, 7)], at, CREAM[0], segments=14)
                egg(m, (1.4, 1.4, 1.4), add(at, (0, 0, 7.6)), BERRY[0])
    for y in (-48, 48):
        block(m, (4, 4, 102), (64.5, y, 145), BRASS[0], bevel=1.0)
    for z in (94, 196):
        block(m, (4, 100, 4), (64.5, 0, z), BRASS[0], bevel=1.0)
    block(m, (2, 2, 100), (64.5, 0, 145), BRASS[0])
    # The panel under the window: coin slot, three buttons.
    block(m, (3, 24, 34), (53, 40, 72), BRASS[0], bevel=1.0)
    block(m, (2, 4, 16), (54.8, 40, 76), MACHINE_INSIDE[0])
    egg(m, (4, 9, 9), (55, -26, 78), BUTTON_RED[0])
    block(m, (6, 14, 14), (55, 0, 78), PORCELAIN[0], bevel=2.0)
    put(m, cylinder(7, 14, segments=12, top_radius=0.5), (53, 20, 72), BUTTON_YELLOW[0])
    for y in (-26, 0):
        put(m, cylinder(9, 1.5, segments=16), (52, y, 78), BRASS[0], aim((1, 0, 0)))
    # The chute: a dark mouth round (44, 0, 42) framed in brass, a flap hinged open above it, a tray below.
    block(m, (12, 72, 34), (48, 0, 42), MACHINE_INSIDE[0])
    for y in (-37.5, 37.5):
        block(m, (4, 3, 38), (54, y, 42), BRASS[0], bevel=0.8)
    block(m, (4, 78, 3), (54, 0, 60.5), BRASS[0], bevel=0.8)
    block(m, (1.5, 70, 10), (58, 0, 56), BRASS[0], bevel=0.5, rot=rotation(pitch=-50))
    block(m, (18, 80, 3), (60, 0, 23.5), BRASS[0], bevel=0.8)
    block(m, (3, 80, 8), (68, 0, 26), BRASS[0], bevel=0.8)
    # Side panels: sunk cream lines.
    for side in (-1, 1):
        for z0, z1 in ((20, 100), (110, 196)):
            block(m, (84, 1.2, z1 - z0), (0, side * 62.2, (z0 + z1) / 2), MACHINE_TRIM[0], bevel=0.4)
            block(m, (78, 1.4, z1 - z0 - 6), (0, side * 62.4, (z0 + z1) / 2), MACHINE_PAINT[0], bevel=0.4)
    return m, [MACHINE_PAINT, MACHINE_TRIM, MACHINE_INSIDE, BRASS, PORCELAIN, BLUE, LACQUER, SPONGE, CREAM, BERRY,
               BUTTON_RED, BUTTON_YELLOW]


def item_bell():
    """A brass hand bell about 28 tall with a red lacquered wooden handle."""
    m = Mesh()
    turned(m, [(0, 0.5), (12, 0), (12.6, 1.2), (11, 3), (8.5, 7), (7, 12), (6.2, 15), (4, 17), (0, 17.5)], (0, 0, 0),
           BRASS[0], segments=28)
    put(m, ring(11.6, 1.2, segments=28), (0, 0, 2.2), BRASS[0])
    turned(m, [(0, 17), (2.4, 17), (2, 20), (2.6, 23), (3.6, 26), (3.2, 28), (0, 28.5)], (0, 0, 0), LACQUER[0],
           segments=14)
    egg(m, (2.2, 2.2, 2.2), (0, 0, 2.5), IRON[0])
    return m, [BRASS, LACQUER, IRON]


def item_bread():
    """A round country loaf about 30 across and 13 high, a cross scored in its crust."""
    m = Mesh()
    turned(m, [(0, 0), (13, 0), (15, 2), (15, 5), (13, 9.5), (8, 12.5), (0, 13.2)], (0, 0, 0), CRUST[0], segments=28)
    for yaw in (0, 90):
        block(m, (22, 2.2, 2), (0, 0, 12.6), CRUMB[0], bevel=0.8, rot=rotation(yaw=yaw))
    for k in range(10):
        a = math.radians(36 * k + 12)
        egg(m, (1.2, 0.6, 0.3), (9.8 * math.cos(a), 9.8 * math.sin(a), 11.2), CRUMB[0],
            rot=rotation(pitch=-28, yaw=36 * k + 12))
    return m, [CRUST, CRUMB]


def item_candle():
    """A short cream pillar candle in a brass chamberstick with a finger ring, its flame 18 up."""
    m = Mesh()
    turned(m, [(0, 0), (11, 0), (12, 1.2), (11.5, 2.4), (5.6, 2.6), (5.4, 4), (0, 4)], (0, 0, 0), BRASS[0],
           segments=24)
    put(m, ring(3.0, 1.4, segments=14), (12.6, 0, 3.6), BRASS[0], rotation(roll=90))
    turned(m, [(0, 3.5), (4.6, 3.5), (4.8, 14), (4.2, 15.4), (0, 15.0)], (0, 0, 0), WAX[0], segments=18)
    egg(m, (0.9, 0.9, 0.6), (3.2, 0.8, 15.2), WAX[0])
    post(m, 0.25, 1.6, (0, 0, 15), INK[0], segments=6)
    egg(m, (1.2, 1.2, 3.0), (0, 0, 19.0), FLAME[0])
    return m, [BRASS, WAX, INK, FLAME]

VOID = "Art/Void/Meshes"

RECIPES = {
    "SM_Void_DoorFrame": (VOID, door_frame),
    "SM_Void_DoorPanel": (VOID, door_panel),
    "SM_Void_ExitSign": (VOID, exit_sign),
    "SM_Void_ExitSign_Far": (VOID, far_model(exit_sign)),
    "SM_Void_Mirror": (VOID, cheval_mirror),
    "SM_Void_Mirror_Far": (VOID, far_model(cheval_mirror)),
    "SM_Void_ClockFace": (VOID, clock_face),
    "SM_Void_ClockFace_Far": (VOID, clock_face_far),
    "SM_Void_AlarmClock": (VOID, alarm_clock),
    "SM_Void_AlarmClock_Far": (VOID, alarm_clock_far),
    "SM_Void_Chair": (VOID, chair),
    "SM_Void_Chair_Far": (VOID, far_model(chair)),
    "SM_Void_Pedestal": (VOID, pedestal),
    "SM_Void_Cage": (VOID, cage),
    "SM_Void_Cage_Far": (VOID, cage_far),
    "SM_Void_Flower": (VOID, flower),
    "SM_Void_Flower_Far": (VOID, far_model(flower)),
    "SM_Void_DinnerTable": (VOID, dinner_table),
    "SM_Void_TableCloth": (VOID, table_cloth),
    "SM_Void_Plate": (VOID, plate),
    "SM_Void_Teacup": (VOID, teacup),
    "SM_Void_Teapot": (VOID, teapot),
    "SM_Void_VaseLilies": (VOID, vase_lilies),
    "SM_Void_Cake": (VOID, cake),
    "SM_Void_Croissant": (VOID, croissant),
    "SM_Void_PendantLamp": (VOID, pendant_lamp),
    "SM_Void_Picture": (VOID, picture),
    "SM_Void_PictureOrnate": (VOID, picture_ornate),
    "SM_Void_PictureOrnate_Far": (VOID, picture_ornate_far),
    "SM_Void_Rug": (VOID, rug),
    "SM_Void_Fireplace": (VOID, fireplace),
    "SM_Void_CandleTriple": (VOID, candle_triple),
    "SM_Void_Cabinet": (VOID, cabinet),
    "SM_Void_Cabinet_Far": (VOID, far_model(cabinet)),
    "SM_Void_Cradle": (VOID, cradle),
    "SM_Void_Cradle_Far": (VOID, far_model(cradle)),
    "SM_Void_Lantern": (VOID, lantern),
    "SM_Void_Lantern_Far": (VOID, far_model(lantern)),
    "SM_Void_ArmChair": (VOID, arm_chair),
    "SM_Void_ArmChair_Far": (VOID, far_model(arm_chair)),
    "SM_Void_Bookshelf": (VOID, bookshelf),
    "SM_Void_Window": (VOID, drift_window),
    "SM_Void_Curtains": (VOID, drift_curtains),
    "SM_Void_Curtains_Far": (VOID, far_model(drift_curtains)),
    "SM_Void_Sideboard": (VOID, sideboard),
    "SM_Void_Vase": (VOID, drift_vase),
    "SM_Void_Vase_Far": (VOID, drift_vase_far),
    "SM_Void_Books": (VOID, drift_books),
    "SM_Void_Dispenser": (VOID, dispenser),
    "SM_Void_ItemBell": (VOID, item_bell),
    "SM_Void_ItemBread": (VOID, item_bread),
    "SM_Void_ItemCandle": (VOID, item_candle),
    "SM_Void_Crab": (VOID, ferry_crab),
    "SM_Void_CrabLeg": (VOID, crab_leg),
    "SM_Void_CrabEye": (VOID, crab_eye),
    "SM_Void_CrabClawA": (VOID, lambda: crab_claw(0)),
    "SM_Void_CrabClawB": (VOID, lambda: crab_claw(1)),
}
