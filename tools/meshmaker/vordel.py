"""Vordel's own pieces: the tile her shell shield is laid from.

The boss lays the tiles side by side and row over row from the tile's own bounds (each tile a little
narrower and shorter apart than it is wide and tall, so neighbours overlap like roof shingles): the
tile faces +X, is wide across Y and tall along Z, and stands centred on its origin.
"""
import math

from meshmaker import Mesh, normalize, sub, cross

# A coral crab's plate: deep red troughs between paler ribs, a pearl lip along the top, nacre inside.
TROUGH = ("Shell", (0.36, 0.06, 0.05, 1.0), 0.5, 0.0)
RIB = ("Rib", (0.6, 0.16, 0.1, 1.0), 0.4, 0.0)
LIP = ("Lip", (0.86, 0.66, 0.58, 1.0), 0.3, 0.0)
NACRE = ("Nacre", (0.78, 0.74, 0.86, 1.0), 0.2, 0.2)

HALF_WIDTH = 64.0
HALF_HEIGHT = 88.0
THICKNESS = 4.0
BULGE = 11.0
RIB_DEPTH = 4.0
RIBS = 4
ACROSS = 4 * RIBS
UP = 14
BANDS = 4


def shell_tile():
    """About 128 cm wide and 176 cm tall: a plate that bulges out like a scute, its ribs and growth bands
    fanning up from a hinge below the tile, its top edge arched and scalloped rib by rib."""

    def outline(u, v):
        # Y and Z of the grid point u across (-1..1) and v up (0..1); the top corners round off.
        top = 1.0 - 0.12 * u * u + 0.025 * math.cos(RIBS * math.pi * u)
        y = HALF_WIDTH * u * (1.0 - 0.12 * max(0.0, v - 0.6) / 0.4)
        z = -HALF_HEIGHT + 2.0 * HALF_HEIGHT * v * top
        return y, z

    def swell(u, v):
        return BULGE * (1.0 - u * u) ** 0.6 * math.sin(math.pi * (0.22 + 0.6 * v))

    # The hinge sits just under the tile's foot, so its growth lines close round each plate on their own
    # (a ring of tiles whose bands ran level from plate to plate read as one striped drum).
    hinge = -HALF_HEIGHT * 1.08

    def rib(u, v):
        y, z = outline(u, v)
        angle = math.atan2(y, z - hinge)
        return 0.5 + 0.5 * math.cos(angle * RIBS * 2.0)

    def band(u, v):
        y, z = outline(u, v)
        reach = math.hypot(y * 1.35, z - hinge) / (2.2 * HALF_HEIGHT)
        return int(reach * BANDS)

    def front(u, v):
        y, z = outline(u, v)
        return (THICKNESS / 2 + swell(u, v) + RIB_DEPTH * rib(u, v) * (0.35 + 0.65 * v), y, z)

    def back(u, v):
        y, z = outline(u, v)
        return (-THICKNESS / 2 + 0.85 * swell(u, v), y, z)

    us = [-1.0 + 2.0 * i / ACROSS for i in range(ACROSS + 1)]
    vs = [k / UP for k in range(UP + 1)]

    def normal_at(surface, u, v, outward):
        du, dv = 1e-3, 1e-3
        p = surface(u, v)
        a = sub(surface(min(u + du, 1.0), v), surface(max(u - du, -1.0), v))
        b = sub(surface(u, min(v + dv, 1.0)), surface(u, max(v - dv, 0.0)))
        n = normalize(cross(a, b))
        return n if n[0] * outward >= 0 else tuple(-c for c in n), p

    m = Mesh()
    for surface, outward in ((front, 1.0), (back, -1.0)):
        for i in range(ACROSS):
            for k in range(UP):
                corners = [(us[i], vs[k]), (us[i + 1], vs[k]), (us[i + 1], vs[k + 1]), (us[i], vs[k + 1])]
                normals, points = zip(*(normal_at(surface, u, v, outward) for u, v in corners))
                if outward < 0:
                    section = NACRE[0]
                elif k == UP - 1:
                    section = LIP[0]
                elif i == 0 or i == ACROSS - 1:
                    # A dark margin down both sides, so each plate stands apart from the one it overlaps.
                    section = TROUGH[0]
                else:
                    # Growth bands round the hinge, as a shell lays down its colour season by season.
                    cu, cv = (us[i] + us[i + 1]) / 2, (vs[k] + vs[k + 1]) / 2
                    section = RIB[0] if band(cu, cv) % 2 == 0 else TROUGH[0]
                m.quad(list(points), list(normals), section=section)

    # The edge that joins the two faces all round: sides, top lip and bottom.
    def edge(path):
        for (u0, v0), (u1, v1) in zip(path, path[1:]):
            quad = [front(u0, v0), front(u1, v1), back(u1, v1), back(u0, v0)]
            y0, z0 = outline(u0, v0)
            y1, z1 = outline(u1, v1)
            centre_y, centre_z = outline(0.0, 0.5)
            out = normalize((0.0, z1 - z0, -(y1 - y0)))
            if out[1] * ((y0 + y1) / 2 - centre_y) + out[2] * ((z0 + z1) / 2 - centre_z) < 0:
                out = tuple(-c for c in out)
            m.quad(quad, [out] * 4, section=LIP[0])

    path = ([(-1.0, v) for v in vs] + [(u, 1.0) for u in us[1:]] + [(1.0, v) for v in reversed(vs[:-1])] +
            [(u, 0.0) for u in reversed(us[:-1])])
    edge(path)
    return m, [TROUGH, RIB, LIP, NACRE]


RECIPES = {
    "SM_VordelShellTile": ("Meshes", shell_tile),
}
