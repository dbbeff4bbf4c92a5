"""The supper's dining room, modelled at its real size round the table, which the game scales 25 times
about the fight: the table top is the origin, the floor 76.8 below it, the ceiling 280 above the floor.
The long table runs along X; the fireplace stands in the +Y wall, the moonlit window in the -Y wall, a
doorway to a lit hall in the -X wall. Where the lamps hang follows the room's lights: the chandelier
over the middle of the table, sconces on the walls at 197 above the floor.

Three meshes: the shell (floor, walls, ceiling, window, doorway), the furniture (the table's frame and
cloth, chairs, the dishes laid out, the fireplace, cabinets, lamps, pictures) and the tabletop (the
clothed board alone, 380 by 88, its top on the origin, which is all the fight stands on). The fight's
lane runs along the table 32 in from its middle on the +Y side, so nothing tall is laid there.

Palette: a deep sage wallpaper over walnut panelling, oak boards, a cream ceiling, white linen, the
void's porcelain, brass and wood; flames, the fire and the night in the window glow on their own.
"""
import math

from meshmaker import Mesh, box, rotation
from void import (BLUE, BRASS, DARK_WOOD, GLASS, GOLD_THREAD, LINEN, PORCELAIN, ROSE, STONE, VELVET, WAX, WOOD,
                  block, cabinet, cake, chair, egg, fireplace, picture, picture_ornate, plate, post, put, rod, sideboard,
                  teacup, teapot, turned, vase_lilies)

FLOOR = -76.8
CEILING = FLOOR + 280.0
# Inner faces of the walls.
WALL_X = 305.0
WALL_Y = 250.0
THICK = 12.0
WAINSCOT = 92.0

BOARD = ("Boards", (0.38, 0.22, 0.11, 1.0), 0.6, 0.0)
BOARD_DARK = ("BoardsDark", (0.3, 0.17, 0.085, 1.0), 0.6, 0.0)
PAPER = ("Wallpaper", (0.27, 0.34, 0.25, 1.0), 0.9, 0.0)
PAPER_STRIPE = ("WallpaperStripe", (0.36, 0.4, 0.27, 1.0), 0.85, 0.0)
PANEL = ("Panelling", (0.23, 0.12, 0.06, 1.0), 0.5, 0.0)
TRIM = ("Trim", (0.78, 0.72, 0.6, 1.0), 0.6, 0.0)
PLASTER = ("Plaster", (0.74, 0.69, 0.6, 1.0), 0.9, 0.0)
HALL = ("Hall", (0.62, 0.45, 0.3, 1.0), 0.9, 0.0)
NIGHT = ("Night", (0.03, 0.04, 0.1, 1.0), 0.2, 0.0, (0.06, 0.09, 0.24, 1.0))
MOON = ("Moon", (0.95, 0.93, 0.8, 1.0), 0.5, 0.0, (0.95, 0.92, 0.78, 3.0))
STAR = ("Star", (0.9, 0.9, 1.0, 1.0), 0.5, 0.0, (0.8, 0.85, 1.0, 2.0))
FRAME = ("WindowFrame", (0.82, 0.78, 0.7, 1.0), 0.6, 0.0)
CURTAIN = ("Curtain", (0.45, 0.1, 0.12, 1.0), 0.95, 0.0)
FLAME = ("Flame", (1.0, 0.75, 0.35, 1.0), 1.0, 0.0, (1.0, 0.72, 0.32, 6.0))
EMBER = ("Embers", (1.0, 0.4, 0.1, 1.0), 1.0, 0.0, (1.0, 0.38, 0.08, 4.0))
# The lamps' and the table's metals: mostly diffuse, since a room lit by candles has no sky for a
# mirror-bright metal to show, and full metals read as black.
SILVER = ("Silver", (0.72, 0.71, 0.7, 1.0), 0.3, 0.25)
LAMP_BRASS = ("LampBrass", (0.78, 0.56, 0.24, 1.0), 0.4, 0.25)
WINE = ("Wine", (0.35, 0.03, 0.06, 1.0), 0.1, 0.0)
BREAD = ("Bread", (0.72, 0.44, 0.17, 1.0), 0.7, 0.0)
ROAST = ("Roast", (0.45, 0.2, 0.08, 1.0), 0.5, 0.0)
GREENS = ("Greens", (0.2, 0.38, 0.12, 1.0), 0.7, 0.0)
# What the void's pieces bring with them.
VOID_SECTIONS = [WOOD, DARK_WOOD, BRASS, GLASS, GOLD_THREAD, LINEN, PORCELAIN, ROSE, STONE, VELVET, WAX, BLUE,
                 ("Sponge", (0.84, 0.6, 0.32, 1.0), 0.8, 0.0), ("Cream", (0.97, 0.93, 0.84, 1.0), 0.5, 0.0),
                 ("Berry", (0.7, 0.04, 0.08, 1.0), 0.3, 0.0), ("Soot", (0.03, 0.025, 0.02, 1.0), 0.9, 0.0),
                 ("Leaf", (0.14, 0.4, 0.13, 1.0), 0.7, 0.0), ("Petal", (0.96, 0.9, 0.92, 1.0), 0.7, 0.0),
                 ("Heart", (1.0, 0.72, 0.15, 1.0), 0.6, 0.0), ("Sky", (0.25, 0.33, 0.5, 1.0), 0.9, 0.0),
                 ("Hill", (0.14, 0.3, 0.16, 1.0), 0.9, 0.0), ("Field", (0.62, 0.5, 0.22, 1.0), 0.9, 0.0),
                 ("Moon", (0.95, 0.9, 0.7, 1.0), 0.5, 0.0), ("Portrait", (0.22, 0.16, 0.12, 1.0), 0.9, 0.0),
                 ("Skin", (0.92, 0.72, 0.6, 1.0), 0.7, 0.0), ("Hair", (0.38, 0.22, 0.1, 1.0), 0.8, 0.0)]

# Sconces on the walls (x, y), 197 above the floor, each turned to face into the room.
SCONCES = [(80, WALL_Y), (-80, WALL_Y), (-WALL_X, 25), (-WALL_X, 220), (WALL_X, 115), (WALL_X, -115)]
DOOR_Y = (75.0, 165.0)
DOOR_TOP = FLOOR + 215.0
WINDOW_X = (-75.0, 75.0)
WINDOW_Z = (FLOOR + 85.0, FLOOR + 235.0)


def piece(m, recipe, at, yaw=0.0, size=1.0):
    """One of the void's pieces, turned and placed (its origin at `at`)."""
    solid, _ = recipe()
    put(m, solid, at, rot=rotation(yaw=yaw), stretch=(size, size, size))


def inward_yaw(x, y):
    """The yaw that turns a piece made facing +X away from the wall it stands on."""
    if abs(abs(y) - WALL_Y) < 1:
        return -90.0 if y > 0 else 90.0
    return 180.0 if x > 0 else 0.0


# ---------------------------------------------------------------------------------------------
# The shell


def wall_span(m, a, b, along_x, at, low=FLOOR, high=CEILING, side=1):
    """A stretch of wall from a to b along its axis, at its inner face `at` on the other axis, from low to
    high: panelling to the chair rail, striped paper above, a skirting board and a cornice. side is the
    way the room lies from the wall (+1 or -1 along the other axis)."""
    length, mid = b - a, (a + b) / 2.0

    def place(u, offset, size):
        x, y = (u, at + side * offset) if along_x else (at + side * offset, u)
        sx, sy = (size[0], size[1]) if along_x else (size[1], size[0])
        return (x, y), (sx, sy)

    def slab(u, offset, length_u, depth, z0, z1, section, bevel=0.0):
        (x, y), (sx, sy) = place(u, offset, (length_u, depth))
        block(m, (sx, sy, z1 - z0), (x, y, (z0 + z1) / 2.0), section, bevel=bevel)

    slab(mid, -THICK / 2.0, length, THICK, low, high, PAPER[0])
    top_panel = min(high, FLOOR + WAINSCOT)
    if low < top_panel:
        slab(mid, 1.0, length, 2.0, low, top_panel, PANEL[0])
        # Raised panels between stiles, every 60.
        count = max(1, int(length // 60))
        for k in range(count):
            u = a + (k + 0.5) * length / count
            slab(u, 2.4, length / count - 14, 1.2, max(low, FLOOR + 16), top_panel - 14, PANEL[0], bevel=0.4)
        slab(mid, 2.5, length, 5.0, top_panel - 3, top_panel + 3, TRIM[0], bevel=1.0)
    if low <= FLOOR:
        slab(mid, 1.5, length, 3.0, FLOOR, FLOOR + 14, DARK_WOOD[0], bevel=0.5)
    if high >= CEILING:
        slab(mid, 3.0, length, 6.0, CEILING - 12, CEILING, TRIM[0], bevel=1.5)
    # The paper's stripes, every 24.
    stripe_low = max(low, FLOOR + WAINSCOT + 3)
    if stripe_low < high - 12:
        k = math.ceil((a + 6) / 24.0)
        while k * 24.0 < b - 6:
            slab(k * 24.0, 0.15, 5.0, 0.3, stripe_low, min(high, CEILING - 12), PAPER_STRIPE[0])
            k += 1


def window(m):
    """The sash window in the -Y wall: night panes with a low moon and a few stars, a painted frame and
    glazing bars, a deep sill."""
    (x0, x1), (z0, z1) = WINDOW_X, WINDOW_Z
    y = -WALL_Y
    block(m, (x1 - x0, 2, z1 - z0), (0, y - THICK + 1, (z0 + z1) / 2), NIGHT[0])
    egg(m, (16, 1.2, 16), (32, y - THICK + 2.2, z1 - 40), MOON[0], rings=8, segments=20)
    for k, (sx, sz) in enumerate(((-55, 30), (-30, 48), (-10, 22), (8, 60), (-62, 58), (50, 12), (64, 40))):
        egg(m, (0.8, 0.6, 0.8), (sx, y - THICK + 2.1, z0 + 70 + sz), STAR[0], rings=3, segments=6)
    for x in (x0, x1):
        block(m, (8, THICK + 4, z1 - z0 + 8), (x, y - THICK / 2 + 2, (z0 + z1) / 2), FRAME[0], bevel=1.0)
    for z in (z0, z1):
        block(m, (x1 - x0 + 8, THICK + 4, 8), (0, y - THICK / 2 + 2, z), FRAME[0], bevel=1.0)
    block(m, (x1 - x0 + 24, 18, 4), (0, y + 4, z0 - 3), FRAME[0], bevel=1.0)
    block(m, (x1 - x0, 5, 5), (0, y - 4, (z0 + z1) / 2), FRAME[0])
    for x in (-25, 25):
        block(m, (2.5, 3, z1 - z0), (x, y - 4, (z0 + z1) / 2), FRAME[0])
    for z in (z0 + (z1 - z0) * 0.25, z0 + (z1 - z0) * 0.75):
        block(m, (x1 - x0, 3, 2.5), (0, y - 4, z), FRAME[0])


def doorway(m):
    """The open doorway in the -X wall and the warm hall behind it."""
    (y0, y1) = DOOR_Y
    x = -WALL_X
    for yy in (y0, y1):
        block(m, (THICK + 6, 10, DOOR_TOP - FLOOR + 10), (x - THICK / 2 + 2, yy, (FLOOR + DOOR_TOP + 10) / 2), TRIM[0],
              bevel=1.2)
    block(m, (THICK + 6, y1 - y0 + 20, 12), (x - THICK / 2 + 2, (y0 + y1) / 2, DOOR_TOP + 5), TRIM[0], bevel=1.2)
    # The hall: floor, far wall and two sides, lit from within.
    hx0, hx1 = x - THICK - 140, x - THICK
    block(m, (hx1 - hx0, y1 - y0 + 120, 4), ((hx0 + hx1) / 2, (y0 + y1) / 2, FLOOR - 2), BOARD_DARK[0])
    block(m, (6, y1 - y0 + 120, CEILING - FLOOR), (hx0 - 3, (y0 + y1) / 2, (FLOOR + CEILING) / 2), HALL[0])
    for yy in (y0 - 60, y1 + 60):
        block(m, (hx1 - hx0, 6, CEILING - FLOOR), ((hx0 + hx1) / 2, yy, (FLOOR + CEILING) / 2), HALL[0])
    block(m, (hx1 - hx0, y1 - y0 + 120, 4), ((hx0 + hx1) / 2, (y0 + y1) / 2, CEILING), PLASTER[0])
    # A framed picture and a lamp glow on the hall's far wall.
    put(m, picture()[0], (hx0, (y0 + y1) / 2, FLOOR + 150))
    egg(m, (5, 5, 7), (hx0 + 8, (y0 + y1) / 2 + 50, FLOOR + 170), FLAME[0])


def dining_shell():
    m = Mesh()
    # Oak boards running along X.
    width = 18.0
    y = -WALL_Y - THICK
    k = 0
    while y < WALL_Y + THICK:
        block(m, (2 * (WALL_X + THICK), width - 0.6, 4), (0, y + width / 2, FLOOR - 2),
              (BOARD if k % 2 else BOARD_DARK)[0], bevel=0.3)
        y += width
        k += 1
    block(m, (2 * (WALL_X + THICK), 2 * (WALL_Y + THICK), 2), (0, 0, FLOOR - 3.5), BOARD_DARK[0])
    # Ceiling, with beams across the room.
    block(m, (2 * (WALL_X + THICK), 2 * (WALL_Y + THICK), 8), (0, 0, CEILING + 4), PLASTER[0])
    for x in range(-240, 241, 80):
        block(m, (16, 2 * WALL_Y, 16), (x, 0, CEILING - 8), DARK_WOOD[0], bevel=1.5)
    put(m, turned_rose(), (0, 0, CEILING - 16))
    # The fireplace wall (+Y) and the window wall (-Y) run along X.
    wall_span(m, -WALL_X - THICK, WALL_X + THICK, True, WALL_Y, side=-1)
    x0, x1 = WINDOW_X
    z0, z1 = WINDOW_Z
    wall_span(m, -WALL_X - THICK, x0 - 4, True, -WALL_Y, side=1)
    wall_span(m, x1 + 4, WALL_X + THICK, True, -WALL_Y, side=1)
    wall_span(m, x0 - 4, x1 + 4, True, -WALL_Y, low=FLOOR, high=z0 - 4, side=1)
    wall_span(m, x0 - 4, x1 + 4, True, -WALL_Y, low=z1 + 4, high=CEILING, side=1)
    # The side walls run along Y; the doorway opens in the -X one.
    wall_span(m, -WALL_Y, WALL_Y, False, WALL_X, side=-1)
    y0, y1 = DOOR_Y
    wall_span(m, -WALL_Y, y0 - 5, False, -WALL_X, side=1)
    wall_span(m, y1 + 5, WALL_Y, False, -WALL_X, side=1)
    wall_span(m, y0 - 5, y1 + 5, False, -WALL_X, low=DOOR_TOP + 11, high=CEILING, side=1)
    window(m)
    doorway(m)
    sections = [BOARD, BOARD_DARK, PAPER, PAPER_STRIPE, PANEL, TRIM, PLASTER, HALL, NIGHT, MOON, STAR, FRAME,
                FLAME, DARK_WOOD, GOLD_THREAD]
    return m, sections + [s for s in VOID_SECTIONS if s[0] not in {x[0] for x in sections}]


def turned_rose():
    """The plaster rose round the chandelier's hook."""
    m = Mesh()
    turned(m, [(0, 0), (30, 0), (28, 3), (22, 5), (12, 8), (5, 9), (0, 9)], (0, 0, 0), PLASTER[0], segments=28)
    return m


# ---------------------------------------------------------------------------------------------
# The furniture


def table_frame(m):
    """The table's legs and apron under the board, and the cloth falling round it."""
    for x in (-178, 178):
        for y in (-36, 36):
            turned(m, [(0, FLOOR), (4.5, FLOOR), (5, FLOOR + 8), (3.4, FLOOR + 20), (4.6, FLOOR + 36),
                       (3.2, FLOOR + 52), (4.4, FLOOR + 66), (4.4, -3), (0, -3)], (x, y, 0), DARK_WOOD[0],
                   segments=12)
    block(m, (366, 80, 10), (0, 0, -8), DARK_WOOD[0], bevel=1.0)
    # The cloth's drop on all four sides, a rose hem at its edge.
    for side in (-1, 1):
        block(m, (384, 0.6, 30), (0, side * 44.6, -15), LINEN[0])
        block(m, (384.4, 0.8, 3), (0, side * 44.7, -29), ROSE[0])
        block(m, (0.6, 90, 30), (side * 190.6, 0, -15), LINEN[0])
        block(m, (0.8, 90.4, 3), (side * 190.7, 0, -29), ROSE[0])


def place_setting(m, x, y, facing):
    """A plate with a folded napkin, knife and fork either side, a glass of wine and a cup beyond it;
    facing +1 sits the diner at -Y looking towards +Y."""
    piece(m, plate, (x, y, 0.0))
    egg(m, (7, 7, 1.4), (x, y, 1.6), (ROAST if (int(x) // 60) % 2 else GREENS)[0])
    for side in (-1, 1):
        block(m, (1.2, 18, 0.4), (x + side * 16, y, 0.2), SILVER[0])
        block(m, (2.4, 4, 0.5), (x + side * 16, y + facing * 8, 0.3), SILVER[0])
    turned(m, [(0, 0), (3.5, 0), (3.2, 0.6), (0.6, 1), (0.5, 8), (3.2, 11), (3.8, 17), (0, 16.6)],
           (x + 18, y + facing * 16, 0), GLASS[0], segments=14)
    turned(m, [(0, 10.5), (3.0, 10.5), (3.5, 13), (0, 13)], (x + 18, y + facing * 16, 0), WINE[0], segments=14)
    piece(m, teacup, (x - 17, y + facing * 15, 0.0), size=0.9)
    block(m, (11, 11, 1.6), (x - 17, y - facing * 2, 0.8), LINEN[0], bevel=0.5, rot=rotation(yaw=45))


def candlestick(m, at, height=28.0):
    """A silver candlestick with a tall taper and its flame."""
    x, y, z = at
    turned(m, [(0, 0), (6, 0), (5.5, 1.5), (2, 3), (1.4, 8), (2.2, 12), (1.2, height - 6), (2.6, height - 4),
               (2.8, height - 2.5), (0, height - 2.5)], at, SILVER[0], segments=14)
    post(m, 1.2, 16, (x, y, z + height - 2.5), WAX[0], segments=10)
    egg(m, (0.9, 0.9, 2.6), (x, y, z + height + 16), FLAME[0])


def chandelier(m):
    """Brass, two tiers of candle arms round a turned stem, hanging on a chain from the ceiling rose. All
    of it hangs above 180 from the floor, so the room's shadowing light, 178 up under it, sees none of
    it."""
    hub_z = FLOOR + 192.0
    rod(m, (0, 0, hub_z + 30), (0, 0, CEILING - 14), 0.8, LAMP_BRASS[0], segments=6)
    for k in range(12):
        z = hub_z + 32 + k * 4.5
        put(m, box((3, 1, 3)), (0, 0, z), LAMP_BRASS[0], rotation(yaw=45 * (k % 2)))
    turned(m, [(0, -8), (4, -8), (6, -4), (9, 0), (6, 6), (3, 12), (4, 20), (2.4, 26), (3.4, 30), (0, 32)],
           (0, 0, hub_z), LAMP_BRASS[0], segments=16)
    for tier, (radius, count, lift) in enumerate(((34.0, 8, 0.0), (20.0, 5, 14.0))):
        for k in range(count):
            a = math.radians(360.0 * k / count + tier * 18)
            c, s = math.cos(a), math.sin(a)
            tip = (radius * c, radius * s, hub_z + lift + 2)
            rod(m, (3 * c, 3 * s, hub_z + lift - 2), (radius * 0.6 * c, radius * 0.6 * s, hub_z + lift - 6), 0.9,
                LAMP_BRASS[0], segments=6)
            rod(m, (radius * 0.6 * c, radius * 0.6 * s, hub_z + lift - 6), tip, 0.9, LAMP_BRASS[0], segments=6)
            turned(m, [(0, 0), (3.6, 0), (3.2, 1.5), (1.6, 2.5), (0, 2.5)], tip, LAMP_BRASS[0], segments=10)
            post(m, 1.0, 7, (tip[0], tip[1], tip[2] + 2.5), WAX[0], segments=8)
            egg(m, (0.8, 0.8, 2.0), (tip[0], tip[1], tip[2] + 11.5), FLAME[0], rings=4, segments=8)
            # A crystal drop under each arm's elbow.
            egg(m, (1.0, 1.0, 2.4), (radius * 0.6 * c, radius * 0.6 * s, hub_z + lift - 10), GLASS[0], rings=4,
                segments=6)


def sconce(m, x, y):
    """A brass wall sconce: back plate, a curled arm, a candle in a cup and its flame at 197."""
    yaw = inward_yaw(x, y)
    r = rotation(yaw=yaw)
    part = Mesh()
    z = FLOOR + 197.0 - 14.0
    block(part, (2, 9, 16), (0, 0, 0), LAMP_BRASS[0], bevel=0.6)
    rod(part, (1.5, 0, 0), (8, 0, -6), 0.8, LAMP_BRASS[0], segments=6)
    rod(part, (8, 0, -6), (14, 0, -2), 0.8, LAMP_BRASS[0], segments=6)
    turned(part, [(0, 0), (3.4, 0), (3.8, 2), (1.5, 3), (0, 3)], (14, 0, -2), LAMP_BRASS[0], segments=10)
    post(part, 1.1, 10, (14, 0, 1), WAX[0], segments=8)
    egg(part, (0.9, 0.9, 2.2), (14, 0, 13.5), FLAME[0], rings=4, segments=8)
    m.merge(part, r, (x, y, z))


def fire(m):
    """Logs on their dogs and the flames over them in the fireplace's box."""
    y = WALL_Y - 20
    for k, (dx, yaw) in enumerate(((-22, 12), (20, -10), (0, 90))):
        post(m, 5, 52, (dx - 26 if k < 2 else -26, y - 4 + k * 2, FLOOR + 12 + k * 6), DARK_WOOD[0],
             axis=(1, 0.1 * (k - 1), 0.05), segments=10)
    egg(m, (34, 10, 4), (0, y, FLOOR + 9), EMBER[0], rings=4, segments=14)
    for k, (dx, h, w) in enumerate(((-18, 22, 7), (-6, 34, 9), (6, 30, 8), (18, 20, 6), (0, 16, 14))):
        egg(m, (w, 5, h / 2), (dx, y - 2, FLOOR + 18 + h / 2), FLAME[0], rings=5, segments=10)


def dining_furniture():
    m = Mesh()
    table_frame(m)
    # Chairs: the mother's in the middle of the -Y side, her family's beside her and at the ends. The
    # +Y side, where the side view looks in from, is left open.
    for x, y, yaw in ((0, -64, 90), (-120, -62, 90), (120, -62, 90), (-222, 0, 0), (222, 0, 180)):
        piece(m, chair, (x, y, FLOOR), yaw)
    # The laid table: places on the -Y side and at both ends; the +Y half keeps the lane clear.
    for x in (-120, 0, 120):
        place_setting(m, x, -24, 1)
    for x, facing in ((-166, 1), (166, 1)):
        piece(m, plate, (x, 0, 0.0))
        egg(m, (7, 7, 1.4), (x, 0, 1.6), BREAD[0])
    for x in (-150, -60, 60, 150):
        candlestick(m, (x, -4, 0.0))
    piece(m, vase_lilies, (0, -2, 0.0), size=0.9)
    piece(m, teapot, (-92, -6, 0.0), yaw=-60)
    piece(m, cake, (92, -8, 0.0))
    # A roast on its platter, a bread board.
    turned(m, [(0, 0), (20, 0), (22, 1.5), (21, 2.2), (0, 1.4)], (-34, -6, 0), PORCELAIN[0], segments=24, sy=0.7)
    egg(m, (13, 9, 7), (-34, -6, 6), ROAST[0], rings=6, segments=14)
    block(m, (26, 16, 2), (40, -4, 1), WOOD[0], bevel=0.5)
    egg(m, (10, 6, 5), (40, -4, 6), BREAD[0], rings=5, segments=12)
    # The fireplace in the +Y wall, a gilt portrait over its mantel.
    piece(m, fireplace, (0, WALL_Y, FLOOR), -90)
    fire(m)
    piece(m, picture_ornate, (0, WALL_Y - 2, FLOOR + 196), -90, 0.9)
    # Along the walls: the china cabinet by the window, a sideboard at the far end, pictures.
    piece(m, cabinet, (-WALL_X + 2, -140, FLOOR), 0.0, 0.95)
    piece(m, sideboard, (WALL_X - 27, 0, FLOOR), 180.0)
    piece(m, teapot, (WALL_X - 27, -40, FLOOR + 88), 200.0)
    candlestick(m, (WALL_X - 27, 40, FLOOR + 88), 24.0)
    for y in (-130, 130):
        piece(m, picture, (WALL_X - 1, y, FLOOR + 160), 180.0)
    piece(m, picture, (-WALL_X + 1, 30, FLOOR + 160), 0.0)
    piece(m, picture, (170, WALL_Y - 1, FLOOR + 165), -90.0)
    piece(m, picture, (-170, WALL_Y - 1, FLOOR + 165), -90.0)
    # The rug under the table.
    block(m, (470, 290, 0.8), (0, 0, FLOOR + 0.4), GOLD_THREAD[0])
    block(m, (450, 270, 0.8), (0, 0, FLOOR + 0.6), ROSE[0])
    block(m, (420, 240, 0.8), (0, 0, FLOOR + 0.8), VELVET[0])
    # Heavy curtains either side of the window.
    for side in (-1, 1):
        for k in range(4):
            x = side * (WINDOW_X[1] + 12 + k * 7)
            turned(m, [(0, 0), (4, 0), (3.4, 50), (2.6, 120), (3.6, 200), (3.6, 240), (0, 240)],
                   (x, -WALL_Y + 8, FLOOR + 2), CURTAIN[0], segments=10)
        rod(m, (side * 40, -WALL_Y + 8, FLOOR + 244), (side * 125, -WALL_Y + 8, FLOOR + 244), 1.4, LAMP_BRASS[0])
    chandelier(m)
    for x, y in SCONCES:
        sconce(m, x, y)
    # The hall's lamp beyond the doorway.
    sconce(m, -WALL_X - 150, 120)
    sections = [LINEN, DARK_WOOD, ROSE, SILVER, LAMP_BRASS, GLASS, WINE, BREAD, ROAST, GREENS, FLAME, EMBER, CURTAIN,
                BRASS]
    return m, sections + [s for s in VOID_SECTIONS if s[0] not in {x[0] for x in sections}]


def dining_tabletop():
    """The board under its cloth: 380 by 88, 4 thick, its top on the origin."""
    m = Mesh()
    block(m, (380, 88, 4), (0, 0, -2), LINEN[0], bevel=0.4)
    return m, [LINEN]


DINING = "Art/Dining/Meshes"

RECIPES = {
    "SM_Dining_Shell": (DINING, dining_shell),
    "SM_Dining_Furniture": (DINING, dining_furniture),
    "SM_Dining_Tabletop": (DINING, dining_tabletop),
}
