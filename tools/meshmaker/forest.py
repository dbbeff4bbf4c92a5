"""The forest kit: a straight trunk, a leaf clump, a hanging vine segment, a clump of toadstools and a
film camera on its tripod. The set scales them hard and unevenly (a trunk grows to 24 m and a bush to
three times its size), so each is modelled at the size the set assumes and keeps its detail in shapes
that survive the stretch: bark in long furrows, leaves as real two-sided blades round a dark core.

Palette: the bark is authored dark and neutral, since the set multiplies the trunk's first material by
a warm factor; leaves in three greens so a clump reads as many leaves in any light; the toadstools red
with pale flecks, the camera in worn enamel, black lens and brass.
"""
import math
import random

from meshmaker import Mesh, add, aim, box, cross, cylinder, dot, ellipsoid, lathe, normalize, rotation, scale, sub

FOREST = "Art/Forest/Meshes"

BARK = ("Bark", (0.017, 0.017, 0.016, 1.0), 1.0, 0.0)
# The furrows and lichen keep their own colour: only the first material takes the set's warm factor.
BARK_DEEP = ("BarkDeep", (0.028, 0.018, 0.011, 1.0), 1.0, 0.0)
LICHEN = ("Lichen", (0.085, 0.095, 0.065, 1.0), 0.95, 0.0)
MOSS = ("Moss", (0.05, 0.1, 0.03, 1.0), 0.95, 0.0)
SHADE = ("Shade", (0.012, 0.035, 0.012, 1.0), 0.95, 0.0)
# A blade is one face drawn from both sides: a bush of a few hundred of them is most of the forest's
# triangles, and a second face for the underside would double them.
LEAF = ("Leaf", (0.04, 0.13, 0.03, 1.0), 0.8, 0.0, True)
LEAF_LIGHT = ("LeafLight", (0.1, 0.24, 0.05, 1.0), 0.75, 0.0, True)
LEAF_DARK = ("LeafDark", (0.022, 0.075, 0.02, 1.0), 0.85, 0.0, True)
STEM = ("Stem", (0.07, 0.055, 0.025, 1.0), 0.85, 0.0)
MUSH_STEM = ("MushroomStem", (0.78, 0.72, 0.6, 1.0), 0.8, 0.0)
CAP = ("Cap", (0.62, 0.09, 0.03, 1.0), 0.45, 0.0)
CAP_DEEP = ("CapDeep", (0.42, 0.07, 0.03, 1.0), 0.5, 0.0)
GILLS = ("Gills", (0.7, 0.6, 0.45, 1.0), 0.9, 0.0)
FLECKS = ("Flecks", (0.92, 0.88, 0.78, 1.0), 0.7, 0.0)
SOIL = ("Soil", (0.05, 0.035, 0.02, 1.0), 0.95, 0.0)
BODY = ("Body", (0.15, 0.14, 0.12, 1.0), 0.5, 0.1)
METAL = ("Metal", (0.42, 0.42, 0.45, 1.0), 0.35, 1.0)
BLACK = ("Black", (0.015, 0.015, 0.018, 1.0), 0.45, 0.2)
GLASS = ("Glass", (0.1, 0.14, 0.2, 1.0), 0.05, 0.6)
BRASS = ("Brass", (0.78, 0.55, 0.22, 1.0), 0.35, 1.0)
LEATHER = ("Leather", (0.07, 0.045, 0.03, 1.0), 0.8, 0.0)


# ---------------------------------------------------------------------------------------------
# Helpers


def put(m, solid, at=(0.0, 0.0, 0.0), section=None, rot=None, stretch=None):
    m.merge(solid, rot, at, section=section, stretch=stretch)


def rod(m, a, b, radius, section, segments=8, top=None):
    along = sub(b, a)
    length = math.sqrt(dot(along, along))
    put(m, cylinder(radius, length, segments=segments, top_radius=top), a, section, aim(along))


def surface(m, rows, centre_of, section_of, wrap=True):
    """A skin over rows of points (each row a ring when wrap), shaded smooth: each normal is the
    cross of its neighbours' spans, turned away from centre_of(row index). section_of(i, j) picks
    the section of the quad that starts at row i, column j."""
    count = len(rows)
    width = len(rows[0])

    def at(i, j):
        i = min(max(i, 0), count - 1)
        j = j % width if wrap else min(max(j, 0), width - 1)
        return rows[i][j]

    normals = []
    for i in range(count):
        line = []
        for j in range(width):
            across = sub(at(i, j + 1), at(i, j - 1))
            along = sub(at(i + 1, j), at(i - 1, j))
            n = normalize(cross(across, along))
            if dot(n, sub(rows[i][j], centre_of(i))) < 0:
                n = scale(n, -1.0)
            line.append(n)
        normals.append(line)
    columns = width if wrap else width - 1
    for i in range(count - 1):
        for j in range(columns):
            k = (j + 1) % width
            quad = (rows[i][j], rows[i][k], rows[i + 1][k], rows[i + 1][j])
            quad_normals = (normals[i][j], normals[i][k], normals[i + 1][k], normals[i + 1][j])
            m.quad(quad, quad_normals, section=section_of(i, j))


def fit(mesh, size, base_at_zero=True):
    """The mesh stretched to exactly size (x, y, z), centred in X and Y, its lowest point on z = 0
    (or centred in Z too)."""
    low, high = mesh.bounds()
    k = tuple(size[i] / (high[i] - low[i]) for i in range(3))
    offset = (-(low[0] + high[0]) / 2.0 * k[0], -(low[1] + high[1]) / 2.0 * k[1],
              -low[2] * k[2] if base_at_zero else -(low[2] + high[2]) / 2.0 * k[2])
    out = Mesh()
    out.merge(mesh, None, offset, stretch=k)
    return out


def leaf(m, base, direction, normal, length, width, section, fold=0.25):
    """One leaf blade, seen from both sides (its materials are two-sided): a midrib from base along
    direction, its halves folded down along normal, pointed at the tip. Each half is flat, so each is
    one triangle from the base to the tip."""
    d = normalize(direction)
    n = normalize(sub(normal, scale(d, dot(normal, d))))
    side = cross(n, d)
    tip = add(base, scale(d, length))
    mid = add(base, scale(d, 0.42 * length))
    droop = scale(n, -fold * width)
    left = add(add(mid, scale(side, width / 2.0)), droop)
    right = add(add(mid, scale(side, -width / 2.0)), droop)
    for a, b, c in ((base, left, tip), (base, tip, right)):
        face = normalize(cross(sub(b, a), sub(c, a)))
        up = face if dot(face, n) >= 0 else scale(face, -1.0)
        m.triangle((a, b, c), (up, up, up), section=section)


# ---------------------------------------------------------------------------------------------
# Recipes


def trunk():
    """A straight trunk 191 cm tall centred on its origin and 20 cm across: bark in long furrows that
    wander round the stem, a few mossy patches low on one side, flat cut ends."""
    rng = random.Random(1901)
    rings, segments = 30, 30
    phases = [rng.random() * math.tau for _ in range(4)]
    rows = []
    for i in range(rings + 1):
        z = -95.5 + 191.0 * i / rings
        row = []
        for j in range(segments):
            a = math.tau * j / segments
            drift = 0.35 * math.sin(z / 13.0 + phases[0]) + 0.2 * math.sin(z / 5.3 + phases[1])
            furrow = abs(math.sin(4.5 * a + drift)) ** 0.55 - 0.55
            knot = 0.03 * math.sin(3 * a + z / 9.0 + phases[2]) + 0.02 * math.sin(7 * a - z / 4.0 + phases[3])
            r = 10.0 * (1.0 + 0.085 * furrow + knot)
            row.append((r * math.cos(a), r * math.sin(a), z))
        rows.append(row)

    def furrow_at(i, j):
        z = -95.5 + 191.0 * (i + 0.5) / rings
        a = math.tau * (j + 0.5) / segments
        drift = 0.35 * math.sin(z / 13.0 + phases[0]) + 0.2 * math.sin(z / 5.3 + phases[1])
        return abs(math.sin(4.5 * a + drift)) ** 0.55 - 0.55

    def section_of(i, j):
        a = math.tau * j / segments
        z = -95.5 + 191.0 * i / rings
        moss = math.cos(a - 2.2) * 0.7 + math.sin(z / 6.0 + 3 * a) * 0.35 - (z + 60.0) / 50.0
        if moss > 0.55:
            return MOSS[0]
        if furrow_at(i, j) < -0.3:
            return BARK_DEEP[0]
        lichen = math.sin(z / 4.0 + 2 * a + phases[2]) * math.cos(z / 9.0 - a + phases[3])
        return LICHEN[0] if lichen > 0.88 else BARK[0]

    m = Mesh()
    surface(m, rows, lambda i: (0.0, 0.0, rows[i][0][2]), section_of)
    for ring_index, up in ((0, -1.0), (rings, 1.0)):
        ring_points = rows[ring_index]
        centre = (0.0, 0.0, ring_points[0][2])
        n = (0.0, 0.0, up)
        for j in range(segments):
            m.triangle((centre, ring_points[j], ring_points[(j + 1) % segments]), (n, n, n), section=BARK[0])
    return fit(m, (20.0, 20.0, 191.0), base_at_zero=False), [BARK, BARK_DEEP, MOSS, LICHEN]


def bush(rings=9, segments=20, count=240):
    """A leaf clump 86 x 87 cm and 68 cm high, its origin at the middle of its flat base: a lumpy dark
    core under a few hundred leaves that lean out and down, so two of them, one upside down, close
    into a leafy ball."""
    rng = random.Random(1902)
    lumps = [(rng.random() * math.tau, rng.random() * math.tau, 0.05 + 0.05 * rng.random()) for _ in range(5)]

    def radius(theta, a):
        r = 1.0
        for k, (p, q, amp) in enumerate(lumps):
            r += amp * math.sin((k + 2) * a + p) * math.sin((k + 1) * theta * 2.0 + q)
        return r

    rows = []
    for i in range(rings + 1):
        theta = (math.pi / 2.0) * i / rings  # 0 at the top, a quarter turn at the rim
        row = []
        for j in range(segments):
            a = math.tau * j / segments
            r = radius(theta, a)
            row.append((34.0 * r * math.sin(theta) * math.cos(a), 34.0 * r * math.sin(theta) * math.sin(a),
                        54.0 * r * math.cos(theta) + 2.0))
        rows.append(row)
    rows[0] = [(0.0, 0.0, rows[0][0][2])] * segments
    m = Mesh()
    surface(m, rows, lambda i: (0.0, 0.0, 0.0), lambda i, j: SHADE[0])
    base = rows[-1]
    down = (0.0, 0.0, -1.0)
    for j in range(segments):
        m.triangle(((0.0, 0.0, 2.0), base[(j + 1) % segments], base[j]), (down, down, down), section=SHADE[0])

    sections = [LEAF[0], LEAF[0], LEAF_LIGHT[0], LEAF_DARK[0]]
    # Fewer leaves cover the same dome when each is larger by what is left out; they grow mostly
    # across, so the clump's ragged edge stays as far out as with the full count.
    grow = 240.0 / count
    longer, wider = grow ** 0.2, grow ** 0.8
    for k in range(count):
        # Even cover of the dome: a golden-angle spiral, jittered.
        t = (k + 0.5) / count
        theta = math.acos(1.0 - t) + (rng.random() - 0.5) * 0.12
        a = k * 2.399963 + (rng.random() - 0.5) * 0.3
        r = radius(theta, a) * (0.92 + 0.14 * rng.random())
        p = (34.0 * r * math.sin(theta) * math.cos(a), 34.0 * r * math.sin(theta) * math.sin(a),
             54.0 * r * math.cos(theta) + 2.0)
        out = normalize((p[0] / 34.0, p[1] / 34.0, (p[2] - 2.0) / 54.0))
        tangent = normalize(cross((0.0, 0.0, 1.0), out)) if abs(out[2]) < 0.98 else (1.0, 0.0, 0.0)
        twist = (rng.random() - 0.5) * 2.4
        droop = 0.35 + 0.5 * rng.random()
        direction = add(add(scale(out, droop), scale(tangent, twist)), (0.0, 0.0, -0.35 * (1 - abs(out[2]))))
        up = add(out, (0.0, 0.0, 0.4))
        light = 1 if p[2] > 40 and rng.random() < 0.55 else 0
        section = sections[light * 2 if light else rng.choice((0, 1, 3))]
        leaf(m, scale(p, 0.96), direction, up, longer * (12.5 + 6.5 * rng.random()),
             wider * (5.6 + 2.8 * rng.random()), section)
    return fit(m, (86.0, 87.0, 68.0)), [SHADE, LEAF, LEAF_LIGHT, LEAF_DARK]


def bush_far():
    """The leaf clump as it reads from afar, a few look pixels across: the same dome and leaf spiral,
    two fifths of the triangles. The renderer swaps it in below the size where single blades show."""
    return bush(rings=5, segments=10, count=110)


def vine(steps=24, far=False):
    """One hanging vine segment 95 cm long, its origin at the lower end: two strands twisted round
    each other with small leaves in pairs, so segments chained 89 cm apart read as one creeper. The
    far segment has the same leaves with no stalks, and strands of open four-sided tubes in fewer,
    longer steps: from afar a strand is a look pixel wide."""
    rng = random.Random(1903)
    m = Mesh()
    for strand in range(2):
        path = []
        for i in range(steps + 1):
            z = 95.0 * i / steps
            a = z / 11.0 + strand * math.pi
            path.append((1.3 * math.cos(a) + 0.8 * math.sin(z / 23.0), 1.3 * math.sin(a), z))
        for i in range(steps):
            radius = 0.85 - 0.15 * strand
            if far:
                along = sub(path[i + 1], path[i])
                tube = lathe([(radius, 0.0), (radius, math.sqrt(dot(along, along)))], segments=4)
                put(m, tube, path[i], STEM[0], aim(along))
            else:
                rod(m, path[i], path[i + 1], radius, STEM[0], segments=6)
    for k in range(12):
        z = 5.0 + 85.0 * (k + rng.random() * 0.6) / 12.0
        a = k * 2.3 + rng.random() * 0.6
        out = (math.cos(a), math.sin(a), 0.0)
        base = (1.2 * out[0], 1.2 * out[1], z)
        stalk_end = add(base, (2.5 * out[0], 2.5 * out[1], -1.0))
        if not far:
            rod(m, base, stalk_end, 0.35, STEM[0], segments=4)
        section = (LEAF[0], LEAF_LIGHT[0], LEAF_DARK[0])[k % 3]
        leaf(m, stalk_end, add(out, (0.0, 0.0, -0.9)), add(out, (0.0, 0.0, 1.2)), 6.0 + 2.5 * rng.random(),
             3.2 + 1.2 * rng.random(), section)
    low, high = m.bounds()
    out = Mesh()
    out.merge(m, None, (0.0, 0.0, -low[2]), stretch=(1.0, 1.0, 95.0 / (high[2] - low[2])))
    return out, [STEM, LEAF, LEAF_LIGHT, LEAF_DARK]


def vine_far():
    return vine(steps=8, far=True)


def toadstool(m, at, height, cap, lean, rng, round_=12, dome_rows=5, flecks=True):
    """One toadstool from at: a tapering stem leaning by lean (degrees), a domed cap with gills
    under it and pale flecks on top. round_ and dome_rows say how finely the cap is turned; a far clump
    keeps its flecks' count (they are what tells a toadstool from afar) but gives each fewer faces."""
    tilt = rotation(pitch=lean[0], yaw=lean[1])
    if flecks:
        stem = lathe([(0.0, 0.0), (0.22 * cap + 0.6, 0.0), (0.2 * cap + 0.5, 0.12 * height),
                      (0.14 * cap + 0.3, 0.6 * height), (0.13 * cap + 0.3, height), (0.0, height)], segments=8)
    else:
        # From afar the stem is its taper alone: its foot sits in the moss and its top under the cap.
        stem = lathe([(0.21 * cap + 0.55, 0.05 * height), (0.14 * cap + 0.3, 0.6 * height),
                      (0.13 * cap + 0.3, height)], segments=round_)
    put(m, stem, at, MUSH_STEM[0], tilt)
    top = height + 0.45 * cap
    profile = [(0.0, height - 0.05 * cap), (0.95 * cap, height - 0.1 * cap), (cap, height)]
    gills = lathe(profile, segments=round_)
    put(m, gills, at, GILLS[0], tilt)
    dome = []
    for i in range(dome_rows + 1):
        t = i / float(dome_rows)
        dome.append((cap * math.cos(t * math.pi / 2.0) * (1.0 + 0.04 * math.sin(t * 9.0)),
                     height + (top - height) * math.sin(t * math.pi / 2.0)))
    put(m, lathe(dome, segments=round_), at, CAP[0] if rng.random() < 0.6 else CAP_DEEP[0], tilt)
    for _ in range(int(3 + cap)):
        a = rng.random() * math.tau
        t = 0.2 + 0.6 * rng.random()
        r = cap * math.cos(t * math.pi / 2.0)
        z = height + (top - height) * math.sin(t * math.pi / 2.0) + 0.1
        size = 0.12 * cap + 0.25 * rng.random()
        if flecks:
            spot = ellipsoid(size, size, 0.35 * size, rings=2, segments=5)
        else:
            # A fleck seen from afar is a pale dot: one face of the same area, lying on the cap.
            spot = Mesh()
            k = 1.35 * size
            up = (0.0, 0.0, 1.0)
            spot.triangle(((k, 0.0, 0.35 * size), (-0.5 * k, 0.87 * k, 0.35 * size), (-0.5 * k, -0.87 * k, 0.35 * size)),
                          (up, up, up), section=FLECKS[0])
        normal = normalize((math.cos(a) * math.cos(t * math.pi / 2.0), math.sin(a) * math.cos(t * math.pi / 2.0),
                            math.sin(t * math.pi / 2.0) + 0.2))
        centre = add(at, _turn(tilt, (r * math.cos(a), r * math.sin(a), z)))
        put(m, spot, centre, FLECKS[0], aim(_turn(tilt, normal)))


def _turn(m, v):
    return (dot(m[0], v), dot(m[1], v), dot(m[2], v))


def mushrooms(round_=12, dome_rows=5, mound=16, flecks=True):
    """A clump of toadstools about 40 cm across on a low mossy mound: one tall, a few middling, some
    small ones leaning out from the rest."""
    rng = random.Random(1904)
    m = Mesh()
    rows = []
    for i in range(5):
        t = i / 4.0
        row = []
        for j in range(mound):
            a = math.tau * j / mound
            r = 18.0 * math.sin(t * math.pi / 2.0) * (1.0 + 0.12 * math.sin(3 * a + 1.0))
            row.append((r * math.cos(a), r * math.sin(a), 3.0 * math.cos(t * math.pi / 2.0)))
        rows.append(row)
    rows[0] = [(0.0, 0.0, 3.0)] * mound
    surface(m, rows, lambda i: (0.0, 0.0, -2.0), lambda i, j: MOSS[0] if (i + j) % 5 else SOIL[0])
    caps = [((0.0, 0.0), 22.0, 8.5, (0.0, 0.0)), ((9.0, 4.8), 15.0, 6.0, (-8.0, 30.0)),
            ((-7.2, 7.8), 12.0, 5.0, (-10.0, 140.0)), ((-5.4, -8.4), 17.0, 6.5, (-6.0, 240.0)),
            ((9.6, -7.2), 9.0, 4.0, (-14.0, 320.0)), ((15.0, 1.2), 6.0, 3.0, (-18.0, 10.0)),
            ((-13.8, -1.2), 7.5, 3.4, (-16.0, 190.0)), ((2.4, 13.2), 5.0, 2.6, (-20.0, 95.0))]
    for (x, y), height, cap, lean in caps:
        toadstool(m, (x, y, 1.5), height, cap, lean, rng, round_, dome_rows, flecks)
    return m, [MUSH_STEM, CAP, CAP_DEEP, GILLS, FLECKS, MOSS, SOIL]


def mushrooms_far():
    """The toadstool clump as it reads from afar: the same caps, stems and flecks on coarser turns."""
    return mushrooms(round_=6, dome_rows=2, mound=8, flecks=False)


def film_camera():
    """A film camera on a tripod, its origin between the feet and its lens towards +X: a boxy body
    with a side door and crank, a lens barrel with its hood, a viewfinder at the back, the reel
    spindles on top (the reels are the set's own), a geared head and three telescoping legs."""
    m = Mesh()
    put(m, box((50.0, 34.0, 36.0), bevel=2.0), (0.0, 0.0, 47.6), BODY[0])
    put(m, box((30.0, 1.2, 24.0), bevel=0.5), (-2.0, 17.2, 47.6), BODY[0])
    for z in (38.0, 57.0):
        put(m, box((4.0, 1.6, 2.4), bevel=0.3), (-15.0, 17.6, z), METAL[0])
    put(m, box((52.0, 35.0, 2.0), bevel=0.6), (0.0, 0.0, 66.0), BLACK[0])
    put(m, box((52.0, 35.0, 2.0), bevel=0.6), (0.0, 0.0, 29.6), BLACK[0])
    # The lens: a ring on the body, the barrel, a hood, the glass.
    turn_x = aim((1.0, 0.0, 0.0))
    put(m, cylinder(13.0, 3.0, segments=20, bevel=0.5), (24.5, 0.0, 47.6), BRASS[0], turn_x)
    put(m, cylinder(11.0, 12.0, segments=20, bevel=0.4), (22.0, 0.0, 47.6), BLACK[0], turn_x)
    for x in (25.5, 29.0):
        put(m, cylinder(11.6, 1.2, segments=20), (x, 0.0, 47.6), METAL[0], turn_x)
    hood = lathe([(10.0, 0.0), (11.5, 0.0), (13.5, 5.0), (12.5, 5.0), (9.5, 0.5), (0.0, 0.5)], segments=20)
    put(m, hood, (33.0, 0.0, 47.6), BLACK[0], turn_x)
    put(m, cylinder(9.0, 0.6, segments=20), (33.2, 0.0, 47.6), GLASS[0], turn_x)
    # The viewfinder and its eyecup at the back, on the left.
    rod(m, (-22.0, -10.0, 56.0), (-38.0, -10.0, 56.0), 3.0, BLACK[0], segments=12)
    put(m, cylinder(4.2, 3.0, segments=12), (-38.0, -10.0, 56.0), LEATHER[0], aim((-1.0, 0.0, 0.0)))
    # The crank on the right side.
    rod(m, (0.0, 17.0, 44.0), (0.0, 22.0, 44.0), 1.2, METAL[0])
    rod(m, (0.0, 22.0, 44.0), (0.0, 22.0, 34.0), 0.8, METAL[0])
    rod(m, (0.0, 22.0, 34.0), (0.0, 26.0, 34.0), 1.0, LEATHER[0])
    # Reel spindles rising from the top to the reels' hubs.
    for side in (-1.0, 1.0):
        rod(m, (6.0, 16.5 * side, 67.0), (6.0, 16.5 * side, 78.6), 1.4, METAL[0])
        rod(m, (6.0, 16.5 * side, 78.6), (10.0, 16.5 * side, 78.6), 1.2, METAL[0])
    # Head: a plate under the body, a geared drum and the pan handle reaching back.
    put(m, cylinder(9.0, 3.0, segments=18, bevel=0.6), (0.0, 0.0, 25.8), METAL[0])
    put(m, cylinder(6.0, 3.0, segments=18), (0.0, 0.0, 28.6), BLACK[0])
    rod(m, (-6.0, 0.0, 27.0), (-34.0, 4.0, 19.0), 1.3, METAL[0])
    rod(m, (-34.0, 4.0, 19.0), (-44.0, 5.0, 16.0), 1.8, LEATHER[0])
    # Legs: thick upper tubes, thin lower ones, clamps between, rubber feet; a spreader near the ground.
    top = (0.0, 0.0, 26.0)
    for i in range(3):
        a = math.radians(120.0 * i)
        foot = (22.0 * math.cos(a), 22.0 * math.sin(a), 0.0)
        knee = add(top, scale(sub(foot, top), 0.55))
        rod(m, top, knee, 1.5, METAL[0])
        rod(m, knee, foot, 1.0, METAL[0])
        put(m, cylinder(2.0, 2.2, segments=10), add(knee, scale(sub(top, foot), 0.04)), BLACK[0],
            aim(sub(foot, top)))
        put(m, cylinder(1.8, 1.2, segments=10), foot, BLACK[0])
        spread = add(top, scale(sub(foot, top), 0.82))
        rod(m, (0.0, 0.0, spread[2]), spread, 0.45, METAL[0], segments=5)
    return m, [BODY, METAL, BLACK, GLASS, BRASS, LEATHER]


def tripod_camera():
    """The tutorial's camera on its tall studio tripod, laid out as the tutorial's own shapes are (its
    origin on the floor where the tripod stands, the lens towards +X at 170 up): the film camera's
    body at 1.75 times its size on a head that sits over three long telescoping legs, one foot
    forward under the lens and two spread behind. The reels are the set's own."""
    m = Mesh()
    camera, _ = film_camera()
    k, centre, at = 1.75, 47.6, (-67.5, 0.0, 170.0)
    body = Mesh()
    # Only what stands above the small tripod's head: the body, lens, viewfinder, crank and spindles.
    body.triangles = [t for t in camera.triangles if min(p[2] for p in t[0]) > 24.5]
    put(m, body, (at[0], at[1], at[2] - centre * k), stretch=(k, k, k))
    put(m, cylinder(16.0, 5.0, segments=20, bevel=1.0), (at[0], 0.0, 123.0), METAL[0])
    put(m, cylinder(11.0, 5.0, segments=20), (at[0], 0.0, 128.0), BLACK[0])
    rod(m, (at[0] - 10.0, 0.0, 127.0), (at[0] - 62.0, 8.0, 114.0), 2.2, METAL[0])
    rod(m, (at[0] - 62.0, 8.0, 114.0), (at[0] - 80.0, 10.0, 109.0), 3.0, LEATHER[0])
    top = (at[0], 0.0, 124.0)
    for foot in ((22.0, 0.0, 0.0), (-155.0, 62.0, 0.0), (-155.0, -62.0, 0.0)):
        knee = add(top, scale(sub(foot, top), 0.5))
        rod(m, top, knee, 3.6, METAL[0])
        rod(m, knee, foot, 2.4, METAL[0])
        put(m, cylinder(4.6, 5.0, segments=10), add(knee, scale(sub(top, foot), 0.03)), BLACK[0],
            aim(sub(foot, top)))
        put(m, cylinder(4.0, 2.5, segments=10), foot, BLACK[0])
        spread = add(top, scale(sub(foot, top), 0.7))
        rod(m, (at[0], 0.0, spread[2]), spread, 1.0, METAL[0], segments=6)
    put(m, cylinder(3.0, 124.0 - 0.7 * 124.0, segments=10), (at[0], 0.0, 0.3 * 124.0), METAL[0])
    return m, [BODY, METAL, BLACK, GLASS, BRASS, LEATHER]


def enclosed_left_out(recipe):
    """The recipe's mesh without what lies wholly inside its own closed parts: the set draws dozens
    of these, and a blade buried in its bush's core or a lens inside its barrel costs the drawing of a
    triangle that no view shows."""

    def made():
        mesh, sections = recipe()
        return mesh.without_enclosed(), sections

    return made


RECIPES = {
    "SM_Forest_Trunk": (FOREST, enclosed_left_out(trunk)),
    "SM_Forest_Bush": (FOREST, enclosed_left_out(bush)),
    "SM_Forest_Bush_Far": (FOREST, enclosed_left_out(bush_far)),
    "SM_Forest_Vine": (FOREST, enclosed_left_out(vine)),
    "SM_Forest_Vine_Far": (FOREST, enclosed_left_out(vine_far)),
    "SM_Forest_Mushrooms": (FOREST, enclosed_left_out(mushrooms)),
    "SM_Forest_Mushrooms_Far": (FOREST, enclosed_left_out(mushrooms_far)),
    "SM_Forest_FilmCamera": (FOREST, enclosed_left_out(film_camera)),
    "SM_Tutorial_TripodCamera": (FOREST, enclosed_left_out(tripod_camera)),
}
