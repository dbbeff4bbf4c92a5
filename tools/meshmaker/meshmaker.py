#!/usr/bin/env python3
"""The game's first meshes, made from simple solids: each recipe below builds one static mesh out of
bevelled boxes, lathed shapes (posts, sacks, rings, knobs), tapered prisms and cones, and writes it as
glTF 2.0 (a .gltf with a side .bin buffer: positions, normals, indices, one material with a base
colour per section). The same recipe always gives the same bytes.

    meshmaker.py <output root> [recipe ...]

Each recipe writes into its own folder under the root (RECIPES here and in arena.py). Recipes name
their sections (one material slot each, named after it) and may give their corners UVs; corners
without UVs get them projected from their position.

Recipes are modelled in the game's own frame: centimetres, Z up, X forward, Y to the right. The writer
turns that into glTF's frame (metres, Y up, +Z forward, +X to the model's left), the inverse of what
the engine's importer does, so a point modelled at (x, y, z) loads at (x, y, z). Every triangle is
wound so that its outward side agrees with the normals it was given.
"""
import json
import math
import os
import struct
import sys

# Round stored numbers so the output does not depend on the last bits of the platform's libm.
DIGITS = 5
# Adjacent faces of a lathe profile that meet at more than this angle keep a hard edge.
CREASE_DEGREES = 40.0


# ---------------------------------------------------------------------------------------------
# Vectors and placement


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalize(a):
    length = math.sqrt(dot(a, a))
    return scale(a, 1.0 / length) if length > 1e-12 else (0.0, 0.0, 1.0)


def rotation(pitch=0.0, yaw=0.0, roll=0.0):
    """Rows of the game's rotator matrix: pitch lifts +X towards +Z, yaw turns +X towards +Y, roll
    turns +Y towards +Z; applied roll, then pitch, then yaw."""
    sp, cp = math.sin(math.radians(pitch)), math.cos(math.radians(pitch))
    sy, cy = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    sr, cr = math.sin(math.radians(roll)), math.cos(math.radians(roll))
    x_axis = (cp * cy, cp * sy, sp)
    y_axis = (sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, -sr * cp)
    z_axis = (-(cr * sp * cy + sr * sy), cy * sr - cr * sp * sy, cr * cp)
    # Columns are the rotated axes; store rows for the product below.
    return (
        (x_axis[0], y_axis[0], z_axis[0]),
        (x_axis[1], y_axis[1], z_axis[1]),
        (x_axis[2], y_axis[2], z_axis[2]),
    )


def turn(m, v):
    return (dot(m[0], v), dot(m[1], v), dot(m[2], v))


def aim(direction):
    """A rotation that takes +Z to the given direction (the axis of lathed parts)."""
    d = normalize(direction)
    pitch_from_z = math.degrees(math.acos(max(-1.0, min(1.0, d[2]))))
    yaw = math.degrees(math.atan2(d[1], d[0])) if abs(d[0]) + abs(d[1]) > 1e-9 else 0.0
    # A negative pitch tips +Z over towards +X by its angle from d; the yaw then turns it round to d.
    return rotation(pitch=-pitch_from_z, yaw=yaw)


# ---------------------------------------------------------------------------------------------
# Meshes: triangle lists with a normal per corner


class Mesh:
    """Triangles, each with its corners' normals, its corners' UVs (None: projected from the
    position when written) and its section (None: the recipe's first section)."""

    def __init__(self):
        self.triangles = []

    def triangle(self, points, normals, uvs=None, section=None, check_area=True):
        """One triangle; its corners are reordered when needed so that its outward side faces the
        way its normals point."""
        a, b, c = points
        face = cross(sub(b, a), sub(c, a))
        if dot(face, add(add(normals[0], normals[1]), normals[2])) < 0:
            points = (a, c, b)
            normals = (normals[0], normals[2], normals[1])
            uvs = (uvs[0], uvs[2], uvs[1]) if uvs else None
        if not check_area or dot(face, face) > 1e-14:
            self.triangles.append((tuple(points), tuple(normals), tuple(uvs) if uvs else None, section))

    def quad(self, points, normals, uvs=None, section=None):
        """Two triangles over four corners in order around the quad."""
        self.triangle(points[:3], normals[:3], uvs[:3] if uvs else None, section)
        self.triangle((points[0], points[2], points[3]), (normals[0], normals[2], normals[3]),
                      (uvs[0], uvs[2], uvs[3]) if uvs else None, section)

    def polygon(self, points, outward):
        """A flat convex polygon, fanned from its first corner, facing along outward."""
        n = normalize(outward)
        for i in range(1, len(points) - 1):
            self.triangle((points[0], points[i], points[i + 1]), (n, n, n))

    def merge(self, other, m=None, offset=(0.0, 0.0, 0.0), section=None, stretch=None):
        """Adds another mesh stretched by (sx, sy, sz), turned by m and moved by offset; section
        puts its triangles that have none into that section."""
        m = m or rotation()
        k = stretch or (1.0, 1.0, 1.0)
        for points, normals, uvs, own in other.triangles:
            points = tuple((p[0] * k[0], p[1] * k[1], p[2] * k[2]) for p in points)
            normals = tuple(normalize((n[0] / k[0], n[1] / k[1], n[2] / k[2])) for n in normals)
            self.triangles.append(
                (
                    tuple(add(turn(m, p), offset) for p in points),
                    tuple(turn(m, n) for n in normals),
                    uvs,
                    own if own is not None else section,
                )
            )
        return self

    def bounds(self):
        points = [p for tri in self.triangles for p in tri[0]]
        low = tuple(min(p[i] for p in points) for i in range(3))
        high = tuple(max(p[i] for p in points) for i in range(3))
        return low, high

    def without_enclosed(self):
        """The mesh less the triangles that lie wholly inside one of its closed parts (a bush's dark
        core, a strand of a twisted pair, a lens inside its barrel): every view from outside that part
        meets its skin first, so they never show a pixel and only cost their drawing. A corner on or
        near the skin keeps its triangle, since a face flush with another may be the one that shows."""
        parts = [part for part in _connected_parts(self.triangles) if _is_closed(self.triangles, part)]
        hidden = set()
        for part in parts:
            skin = [self.triangles[i][0] for i in part]
            low = tuple(min(p[k] for t in skin for p in t) for k in range(3))
            high = tuple(max(p[k] for t in skin for p in t) for k in range(3))
            own = set(part)
            for i, tri in enumerate(self.triangles):
                points = tri[0]
                if i in own or i in hidden:
                    continue
                if not all(low[k] < p[k] < high[k] for p in points for k in range(3)):
                    continue
                if all(_deep_inside(p, skin) for p in points) and not _crosses(points, skin):
                    hidden.add(i)
        out = Mesh()
        out.triangles = [tri for i, tri in enumerate(self.triangles) if i not in hidden]
        return out


# How far inside a closed part a corner must lie (cm), and the rays that count its skin's crossings:
# two slanted ones, so that a ray grazing an edge of the skin cannot make both counts wrong.
_INSIDE_MARGIN = 0.05
_RAYS = ((1000.0, 317.0, 211.0), (-263.0, 1000.0, -409.0))


def _position_key(p):
    return (round(p[0], DIGITS), round(p[1], DIGITS), round(p[2], DIGITS))


def _connected_parts(triangles):
    """Lists of triangle indices, one per set of triangles joined through shared corners."""
    parent = list(range(len(triangles)))

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    first_at = {}
    for i, tri in enumerate(triangles):
        for p in tri[0]:
            at = first_at.setdefault(_position_key(p), i)
            parent[root(i)] = root(at)
    parts = {}
    for i in range(len(triangles)):
        parts.setdefault(root(i), []).append(i)
    return list(parts.values())


def _is_closed(triangles, part):
    """Whether every edge of the part is shared by exactly two of its triangles."""
    edges = {}
    for i in part:
        keys = [_position_key(p) for p in triangles[i][0]]
        for k in range(3):
            edge = frozenset((keys[k], keys[(k + 1) % 3]))
            edges[edge] = edges.get(edge, 0) + 1
    return all(count == 2 for count in edges.values())


def _segment_meets(a, b, tri):
    """Whether the segment from a to b meets the triangle (Moller and Trumbore)."""
    v0, v1, v2 = tri
    e1, e2, d = sub(v1, v0), sub(v2, v0), sub(b, a)
    h = cross(d, e2)
    det = dot(e1, h)
    if abs(det) < 1e-12:
        return False
    s = sub(a, v0)
    u = dot(s, h) / det
    if u < 0.0 or u > 1.0:
        return False
    q = cross(s, e1)
    v = dot(d, q) / det
    if v < 0.0 or u + v > 1.0:
        return False
    t = dot(e2, q) / det
    return 0.0 <= t <= 1.0


def _inside(p, skin):
    return all(sum(_segment_meets(p, add(p, ray), tri) for tri in skin) % 2 == 1 for ray in _RAYS)


def _deep_inside(p, skin):
    """Inside the closed skin, and still inside a margin away along each axis."""
    if not _inside(p, skin):
        return False
    for k in range(3):
        for sign in (-1.0, 1.0):
            q = list(p)
            q[k] += sign * _INSIDE_MARGIN
            if not _inside(tuple(q), skin):
                return False
    return True


def _crosses(points, skin):
    """Whether the triangle and the skin pass through each other."""
    for k in range(3):
        a, b = points[k], points[(k + 1) % 3]
        if any(_segment_meets(a, b, tri) for tri in skin):
            return True
    return any(_segment_meets(tri[k], tri[(k + 1) % 3], points) for tri in skin for k in range(3))


# ---------------------------------------------------------------------------------------------
# Solids, each built around its own origin


def box(size, bevel=0.0):
    """A box of full size (x, y, z) centred on the origin; a bevel cuts every edge and corner by
    that many centimetres."""
    mesh = Mesh()
    h = [s / 2.0 for s in size]
    b = max(0.0, min(bevel, min(h) * 0.9))
    # Each corner of the bevelled box is three points, one pushed out along each axis.
    def corner(sx, sy, sz, axis):
        p = [sx * (h[0] - b), sy * (h[1] - b), sz * (h[2] - b)]
        p[axis] = (sx, sy, sz)[axis] * h[axis]
        return tuple(p)

    signs = [(sx, sy, sz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    for axis in range(3):
        for side in (-1, 1):
            corners = [s for s in signs if s[axis] == side]
            points = [corner(*s, axis) for s in corners]
            normal = [0.0, 0.0, 0.0]
            normal[axis] = side
            mesh.polygon(order_around(points, tuple(normal)), tuple(normal))
    if b <= 0.0:
        return mesh
    for a1 in range(3):
        for a2 in range(a1 + 1, 3):
            for s1 in (-1, 1):
                for s2 in (-1, 1):
                    corners = [s for s in signs if s[a1] == s1 and s[a2] == s2]
                    points = [corner(*s, a1) for s in corners] + [corner(*s, a2) for s in corners]
                    normal = [0.0, 0.0, 0.0]
                    normal[a1], normal[a2] = s1, s2
                    mesh.polygon(order_around(points, tuple(normal)), tuple(normal))
    for s in signs:
        mesh.polygon([corner(*s, axis) for axis in range(3)], s)
    return mesh


def order_around(points, normal):
    """The corners of a flat convex polygon in order around its centre."""
    n = normalize(normal)
    centre = scale(tuple(sum(p[i] for p in points) for i in range(3)), 1.0 / len(points))
    u = normalize(sub(points[0], centre))
    v = cross(n, u)
    return sorted(points, key=lambda p: math.atan2(dot(sub(p, centre), v), dot(sub(p, centre), u)))


def lathe(profile, segments=16, sx=1.0, sy=1.0, start=0.0, sweep=360.0):
    """A solid of revolution around +Z from (radius, z) pairs, bottom to top; a radius of 0 closes
    the end. sx and sy stretch it into an ellipse across X and Y; start and sweep (degrees) turn
    only part of the way round. Faces of the profile that meet at a sharp angle keep a hard edge;
    gentler ones are shaded smooth."""
    mesh = Mesh()
    # The outward direction of each profile span, in the (radius, z) plane.
    spans = []
    for (r0, z0), (r1, z1) in zip(profile, profile[1:]):
        dr, dz = r1 - r0, z1 - z0
        length = math.hypot(dr, dz)
        spans.append((dz / length, -dr / length) if length > 1e-12 else (1.0, 0.0))

    def blend(i, span):
        """The profile normal at point i as seen from span (i is one of its ends)."""
        own = spans[span]
        other_index = span - 1 if i == span else span + 1
        if other_index < 0 or other_index >= len(spans):
            return own
        other = spans[other_index]
        if own[0] * other[0] + own[1] * other[1] < math.cos(math.radians(CREASE_DEGREES)):
            return own
        mixed = (own[0] + other[0], own[1] + other[1])
        length = math.hypot(*mixed)
        return (mixed[0] / length, mixed[1] / length)

    def place(r, z, angle):
        return (r * sx * math.cos(angle), r * sy * math.sin(angle), z)

    def surface_normal(nr, nz, angle):
        # An ellipse stretched by (sx, sy) has its normals squeezed by the inverse.
        return normalize((nr * math.cos(angle) / sx, nr * math.sin(angle) / sy, nz))

    for span in range(len(spans)):
        (r0, z0), (r1, z1) = profile[span], profile[span + 1]
        n0, n1 = blend(span, span), blend(span + 1, span)
        for k in range(segments):
            a0 = math.radians(start + sweep * k / segments)
            a1 = math.radians(start + sweep * (k + 1) / segments)
            p00, p01 = place(r0, z0, a0), place(r0, z0, a1)
            p10, p11 = place(r1, z1, a0), place(r1, z1, a1)
            m00, m01 = surface_normal(*n0, a0), surface_normal(*n0, a1)
            m10, m11 = surface_normal(*n1, a0), surface_normal(*n1, a1)
            if r0 > 1e-9:
                mesh.triangle((p00, p01, p11), (m00, m01, m11))
            if r1 > 1e-9:
                mesh.triangle((p00, p11, p10), (m00, m11, m10))
    return mesh


def cylinder(radius, height, segments=16, bevel=0.0, top_radius=None):
    """A post from z = 0 to z = height; a cone or frustum with top_radius; bevel rounds both rims."""
    top = radius if top_radius is None else top_radius
    b = min(bevel, height / 3.0, radius / 2.0)
    profile = [(0.0, 0.0)]
    if b > 0:
        profile += [(radius - b, 0.0), (radius, b), (top, height - b), (max(top - b, 0.0), height)]
    else:
        profile += [(radius, 0.0), (top, height)]
    if profile[-1][0] > 0:
        profile.append((0.0, height))
    return lathe(profile, segments)


def ellipsoid(rx, ry, rz, rings=10, segments=16):
    """An egg or sack of radii (rx, ry, rz) centred on the origin."""
    profile = []
    for i in range(rings + 1):
        theta = math.pi * i / rings
        profile.append((math.sin(theta), -math.cos(theta) * rz))
    return lathe(profile, segments, sx=rx, sy=ry)


def ring(radius, thickness, sx=1.0, sy=1.0, sides=6, segments=20):
    """A rope band or wrap around +Z: half-round outside, flat inside where it hugs what it binds."""
    profile = []
    for i in range(sides + 1):
        theta = math.pi * i / sides
        profile.append((radius + math.sin(theta) * thickness / 2.0, -math.cos(theta) * thickness / 2.0))
    # The flat inside closes the band into a solid.
    profile.append((radius - thickness / 2.0, thickness / 2.0))
    profile.append((radius - thickness / 2.0, -thickness / 2.0))
    profile.append(profile[0])
    return lathe(profile, segments, sx=sx, sy=sy)


def prism(outline, width_at):
    """A flat plate from an outline in the XZ plane (convex, in order), thick across Y: width_at(x)
    is the full thickness at x, linear in x so both faces stay flat."""
    mesh = Mesh()
    front = [(x, width_at(x) / 2.0, z) for x, z in outline]
    back = [(x, -width_at(x) / 2.0, z) for x, z in outline]
    # The faces lean with the taper: their normals follow the slope of the thickness.
    slope = (width_at(1.0) - width_at(0.0)) / 2.0
    mesh.polygon(front, normalize((-slope, 1.0, 0.0)))
    mesh.polygon(back, normalize((-slope, -1.0, 0.0)))
    count = len(outline)
    centre = (sum(x for x, _ in outline) / count, sum(z for _, z in outline) / count)
    for i in range(count):
        j = (i + 1) % count
        (x0, z0), (x1, z1) = outline[i], outline[j]
        out = normalize((z1 - z0, 0.0, -(x1 - x0)))
        if out[0] * (x0 - centre[0]) + out[2] * (z0 - centre[1]) < 0:
            out = scale(out, -1.0)
        mesh.polygon([front[i], front[j], back[j], back[i]], out)
    return mesh


def grid(xs, ys, section=None):
    """A sheet in the XY plane facing +Z through the given column and row coordinates (ascending);
    its UVs run from 0 to 1 across the first to the last of each."""
    mesh = Mesh()
    up = (0.0, 0.0, 1.0)
    x0, x1, y0, y1 = xs[0], xs[-1], ys[0], ys[-1]
    uv = lambda x, y: ((x - x0) / (x1 - x0), (y - y0) / (y1 - y0))
    for i in range(len(xs) - 1):
        for j in range(len(ys) - 1):
            corners = [(xs[i], ys[j]), (xs[i + 1], ys[j]), (xs[i + 1], ys[j + 1]), (xs[i], ys[j + 1])]
            mesh.quad([(x, y, 0.0) for x, y in corners], [up] * 4, [uv(x, y) for x, y in corners], section)
    return mesh


def even(low, high, cells):
    return [low + (high - low) * k / cells for k in range(cells + 1)]


def polar_grid(radii, segments, uv_metres=1.0, section=None, wedge=0):
    """A round sheet facing +Z: rings at the given radii (ascending, the first may be 0) cut into
    segments; UVs are the position in units of uv_metres. With a wedge of n segments the cells go
    out from the middle one wedge at a time rather than ring by ring: a software rasteriser shades
    the vertices of each run of about 340 triangles afresh, and a narrow wedge's run shares most of
    its corners where a whole ring's shares only one edge."""
    mesh = Mesh()
    up = (0.0, 0.0, 1.0)
    at = lambda r, k: (r * math.cos(2.0 * math.pi * k / segments), r * math.sin(2.0 * math.pi * k / segments), 0.0)
    uv = lambda p: (p[0] / (100.0 * uv_metres), p[1] / (100.0 * uv_metres))
    width = wedge or segments
    for first in range(0, segments, width):
        for r0, r1 in zip(radii, radii[1:]):
            for k in range(first, min(first + width, segments)):
                if r0 <= 1e-9:
                    points = [at(0.0, 0), at(r1, k), at(r1, k + 1)]
                    mesh.triangle(points, [up] * 3, [uv(p) for p in points], section)
                    continue
                points = [at(r0, k), at(r1, k), at(r1, k + 1), at(r0, k + 1)]
                mesh.quad(points, [up] * 4, [uv(p) for p in points], section)
    return mesh


class Seeds:
    """The recipes' own random numbers (a 32-bit linear congruential stream), so the output never
    depends on the platform's generator."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def fraction(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 24)


def seeded_quads(count, seed):
    """Particle cards for a vertex function to place: every corner of quad i sits at that quad's
    three seeds (fractions in [0, 1), times 100 cm) and its UV names the corner, (0, 0) to (1, 1)."""
    mesh = Mesh()
    seeds = Seeds(seed)
    up = (0.0, 0.0, 1.0)
    for _ in range(count):
        # Stored as centimetres 0 to 100, so the seeds keep four digits through glTF's metres.
        p = tuple(round(seeds.fraction(), 4) * 100.0 for _ in range(3))
        corners = [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]
        mesh.triangle((p, p, p), (up, up, up), corners[:3], check_area=False)
        mesh.triangle((p, p, p), (up, up, up), (corners[0], corners[2], corners[3]), check_area=False)
    return mesh


# ---------------------------------------------------------------------------------------------
# Recipes

# The studio's gray-box palette: muted, a little warm, never saturated.
STRAW = (0.62, 0.54, 0.38, 1.0)
WOOD = (0.44, 0.36, 0.28, 1.0)


def practice_dummy():
    """A straw training dummy on a post in a crossed-plank base: its sack head tops out at 161 cm
    (165 with the tuft), it stands on its origin and faces +X. Its right hand closes at (26, 42, 112), where the dummy's axe pivot sits."""
    m = Mesh()
    # Crossed planks and a block that holds the post.
    m.merge(box((96, 18, 10), bevel=1.5), offset=(0, 0, 5))
    m.merge(box((18, 96, 10), bevel=1.5), offset=(0, 0, 5))
    m.merge(box((30, 30, 14), bevel=2.0), offset=(0, 0, 14))
    # Braces from each plank up to the post.
    for wedge in (0, 90, 180, 270):
        brace = box((40, 6, 6), bevel=1.0)
        m.merge(brace, rotation(pitch=-49, yaw=wedge), turn(rotation(yaw=wedge), (19, 0, 25)))
    # The post, rising through the torso into the head.
    m.merge(cylinder(6.0, 132, segments=12, bevel=1.2), offset=(0, 0, 20))
    # The stuffed torso: a sack gathered at the hips and the neck.
    torso = [
        (0.0, 74.0),
        (14.0, 74.0),
        (18.5, 78.0),
        (20.5, 86.0),
        (21.0, 96.0),
        (22.0, 106.0),
        (23.0, 116.0),
        (22.5, 124.0),
        (20.0, 131.0),
        (14.0, 137.0),
        (8.0, 140.0),
        (0.0, 140.5),
    ]
    m.merge(lathe(torso, segments=20, sx=0.82, sy=1.0))
    # Rope bands binding the straw: at the hips, the waist, the chest and the neck.
    for z, r in ((79.0, 19.0), (97.0, 21.4), (120.0, 23.2), (138.6, 11.0)):
        m.merge(ring(r, 2.6, sx=0.82), offset=(0, 0, z))
    # Straw spilling out under the hip band.
    for k in range(12):
        angle = 360.0 * (k + 0.5) / 12
        a = math.radians(angle)
        where = (15.0 * 0.82 * math.cos(a), 15.0 * math.sin(a), 77.0)
        tuft = cylinder(2.4, 9.0, segments=6, top_radius=0.0)
        m.merge(tuft, aim((math.cos(a) * 0.55, math.sin(a) * 0.55, -1.0)), where)
    # A target patch on the chest marks the front.
    m.merge(cylinder(8.0, 2.0, segments=16, bevel=0.6), aim((1, 0, 0)), (17.5, 0, 110))
    m.merge(cylinder(3.5, 2.6, segments=12, bevel=0.6), aim((1, 0, 0)), (17.7, 0, 110))
    # The head: a sack tied at the top, with two stitched eyes looking forward.
    m.merge(ellipsoid(11.0, 11.5, 11.5, rings=10, segments=18), offset=(0, 0, 150))
    m.merge(cylinder(3.2, 3.0, segments=10), offset=(0, 0, 160.0))
    m.merge(cylinder(1.2, 3.5, segments=8, top_radius=4.0), offset=(0, 0, 162.0))
    for side in (-1, 1):
        m.merge(ellipsoid(1.4, 1.6, 1.6, rings=4, segments=8), offset=(10.2, side * 4.4, 152.0))
    # Stub arms: stuffed sleeves on a cross-bar, bound at the wrist, ending in a mitt.
    arms = (
        ((0.0, 20.0, 128.0), (26.0, 42.0, 112.0)),
        ((0.0, -20.0, 128.0), (16.0, -40.0, 110.0)),
    )
    for shoulder, hand in arms:
        along = sub(hand, shoulder)
        length = math.sqrt(dot(along, along))
        sleeve = lathe(
            [(0.0, 0.0), (7.5, 0.0), (8.0, 4.0), (7.0, length - 8.0), (5.5, length - 4.5),
             (0.0, length - 4.0)],
            segments=14,
        )
        m.merge(sleeve, aim(along), shoulder)
        wrist = add(shoulder, scale(along, (length - 6.0) / length))
        m.merge(ring(5.6, 2.2, segments=14), aim(along), wrist)
        m.merge(ellipsoid(5.2, 5.2, 5.6, rings=8, segments=12), aim(along), hand)
    return m, STRAW


def practice_axe():
    """A blunt wooden practice axe: its grip at the origin, the haft 92 cm along +Z, the blade's dull
    edge facing +X."""
    m = Mesh()
    haft = [(0.0, -16.0), (3.0, -16.0), (3.9, -14.0), (3.5, -12.0), (2.8, -10.0), (2.6, 60.0), (2.4, 74.0),
            (1.8, 76.0), (0.0, 76.0)]
    m.merge(lathe(haft, segments=12))
    # Leather wraps around the grip.
    for z in (-6.0, -1.0, 4.0, 9.0):
        m.merge(ring(2.8, 2.0, sides=4, segments=12), offset=(0, 0, z))
    # The head: a collar on the haft, a blunt blade forward and a poll behind.
    m.merge(box((8.0, 7.2, 16.0), bevel=1.2), offset=(0, 0, 64.0))
    blade = [(3.0, 58.5), (12.0, 54.0), (20.0, 49.0), (23.0, 55.0), (24.5, 64.0), (23.0, 73.0), (20.0, 79.0),
             (12.0, 74.0), (3.0, 69.5)]
    m.merge(prism(blade, lambda x: 5.0 - 0.12 * x))
    m.merge(box((6.0, 5.0, 8.0), bevel=1.2), offset=(-5.5, 0, 64.0))
    return m, WOOD


# Each recipe: its folder under the output root, and the function that builds it.
RECIPES = {
    "SM_VordelDummy_Body": ("Meshes", practice_dummy),
    "SM_VordelDummy_Axe": ("Meshes", practice_axe),
}


# ---------------------------------------------------------------------------------------------
# glTF


def to_gltf(p):
    """Our (X forward, Y right, Z up) centimetres as glTF's (left, up, forward) metres."""
    return (round(-p[1] / 100.0, DIGITS), round(p[2] / 100.0, DIGITS), round(p[0] / 100.0, DIGITS))


def to_gltf_direction(n):
    d = normalize((-n[1], n[2], n[0]))
    return (round(d[0], DIGITS), round(d[1], DIGITS), round(d[2], DIGITS))


def projected_uv(p, n):
    """A UV for a corner that was given none: its position in metres across the two axes that its
    normal faces least along, so that stone and metal get an even grain in every direction."""
    axis = max(range(3), key=lambda i: abs(n[i]))
    u, v = [p[i] / 100.0 for i in range(3) if i != axis]
    return (u, v)


def write_gltf(folder, name, mesh, sections, with_uvs=True):
    """Writes <name>.gltf and <name>.bin: one primitive per section (a list of (slot name, base
    colour, roughness, metallic), after them True for a surface seen from both sides such as a leaf
    blade and an (r, g, b[, strength]) glow for one that lights itself), drawn in that order, all
    sharing one vertex buffer; corners shared by position, normal and UV are stored once. A mesh's extras dict, when it has one, goes into the file's mesh
    (the engine reads "collision": "complex" to meet the mesh's own triangles)."""
    positions, normals, uvs, seen = [], [], [], {}
    slot_of = {slot[0]: i for i, slot in enumerate(sections)}
    section_indices = [[] for _ in sections]
    for points, corner_normals, corner_uvs, section in mesh.triangles:
        target = section_indices[slot_of[section] if section is not None else 0]
        corner_uvs = corner_uvs or [projected_uv(p, n) for p, n in zip(points, corner_normals)]
        # Turning into glTF's frame mirrors, so the corners are reversed to keep the outward side.
        for p, n, t in reversed(list(zip(points, corner_normals, corner_uvs))):
            uv = (round(t[0], DIGITS), round(t[1], DIGITS)) if with_uvs else None
            key = (to_gltf(p), to_gltf_direction(n), uv)
            if key not in seen:
                seen[key] = len(positions)
                positions.append(key[0])
                normals.append(key[1])
                uvs.append(uv)
            target.append(seen[key])
    vertex_bytes = b"".join(struct.pack("<3f", *p) for p in positions)
    normal_bytes = b"".join(struct.pack("<3f", *n) for n in normals)
    blobs = [vertex_bytes, normal_bytes]
    if with_uvs:
        blobs.append(b"".join(struct.pack("<2f", *t) for t in uvs))
    vertex_views = len(blobs)
    used = [i for i, indices in enumerate(section_indices) if indices]
    for i in used:
        blobs.append(b"".join(struct.pack("<I", k) for k in section_indices[i]))
    low = [min(p[i] for p in positions) for i in range(3)]
    high = [max(p[i] for p in positions) for i in range(3)]
    as_float = lambda v: struct.unpack("<f", struct.pack("<f", v))[0]
    attributes = {"POSITION": 0, "NORMAL": 1}
    accessors = [
        {
            "bufferView": 0,
            "componentType": 5126,
            "count": len(positions),
            "type": "VEC3",
            "min": [as_float(v) for v in low],
            "max": [as_float(v) for v in high],
        },
        {"bufferView": 1, "componentType": 5126, "count": len(normals), "type": "VEC3"},
    ]
    if with_uvs:
        attributes["TEXCOORD_0"] = 2
        accessors.append({"bufferView": 2, "componentType": 5126, "count": len(uvs), "type": "VEC2"})
    primitives = []
    for view, i in enumerate(used, start=vertex_views):
        primitives.append({"attributes": dict(attributes), "indices": len(accessors), "material": used.index(i),
                           "mode": 4})
        accessors.append(
            {"bufferView": view, "componentType": 5125, "count": len(section_indices[i]), "type": "SCALAR"})
    materials = []
    for i in used:
        slot, color, roughness, metallic, *sides = sections[i]
        material = {
            "name": slot,
            "pbrMetallicRoughness": {
                "baseColorFactor": list(color),
                "metallicFactor": metallic,
                "roughnessFactor": roughness,
            },
        }
        for extra in sides:
            if extra is True:
                material["doubleSided"] = True
            elif isinstance(extra, tuple):
                # A glowing section: its colour, and how many times brighter than 1 it shines.
                material["emissiveFactor"] = list(extra[:3])
                if len(extra) > 3:
                    material["extensions"] = {"KHR_materials_emissive_strength": {"emissiveStrength": extra[3]}}
        materials.append(material)
    views, offset = [], 0
    for k, blob in enumerate(blobs):
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(blob),
                      "target": 34962 if k < vertex_views else 34963})
        offset += len(blob)
    document = {
        "asset": {"version": "2.0", "generator": "tools/meshmaker"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "name": name}],
        "meshes": [dict({"name": name, "primitives": primitives},
                        **({"extras": mesh.extras} if getattr(mesh, "extras", None) else {}))],
        "materials": materials,
        **({"extensionsUsed": ["KHR_materials_emissive_strength"]}
           if any("extensions" in m for m in materials) else {}),
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"uri": name + ".bin", "byteLength": offset}],
    }
    with open(os.path.join(folder, name + ".bin"), "wb") as out:
        out.write(b"".join(blobs))
    with open(os.path.join(folder, name + ".gltf"), "w", encoding="utf-8", newline="\n") as out:
        json.dump(document, out, indent=2)
        out.write("\n")
    return len(positions), sum(len(section_indices[i]) for i in used) // 3


def all_recipes():
    import arena
    import arena_crab
    import breakout
    import dining
    import dream
    import forest
    import vordel
    import void

    recipes = dict(RECIPES)
    recipes.update(arena.RECIPES)
    recipes.update(arena_crab.RECIPES)
    recipes.update(breakout.RECIPES)
    recipes.update(dining.RECIPES)
    recipes.update(dream.RECIPES)
    recipes.update(forest.RECIPES)
    recipes.update(void.RECIPES)
    recipes.update(vordel.RECIPES)
    return recipes


def main(arguments):
    if not arguments:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    recipes = all_recipes()
    root, wanted = arguments[0], arguments[1:] or list(recipes)
    unknown = [name for name in wanted if name not in recipes]
    if unknown:
        print("meshmaker: no recipe named " + ", ".join(unknown), file=sys.stderr)
        return 2
    for name in wanted:
        folder, recipe = recipes[name]
        mesh, made = recipe()
        if isinstance(made, list):
            sections, with_uvs = made, True
        else:
            # A one-colour stand-in: one section, no UVs.
            sections, with_uvs = [(name + "_Material", made, 0.85, 0.0)], False
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        (low, high) = mesh.bounds()
        vertices, triangles = write_gltf(os.path.join(root, folder), name, mesh, sections, with_uvs)
        size = " x ".join("%.1f" % (high[i] - low[i]) for i in range(3))
        print("meshmaker: %s: %d vertices, %d triangles, %s cm" % (name, vertices, triangles, size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
