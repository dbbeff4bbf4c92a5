"""The giant crab the arena rides on: the stone deck sits on its back, its legs stand out of the night
sea round the deck and its stalked eyes look up over the rim. One static mesh, facing +Y, its feet at
Z 0, about 190 across the leg tips.

The arena shows it scaled 75 times and flattened, with the feet deep under the water: the carapace
crown lies under the deck's rock, the knees rise out of the sea and each leg's lower segment goes
down into the water where the arena puts its spray (the leg tips in crab units: three walking legs a
side at (+-72, -40), (+-80, -8), (+-74, 22), the claws' fingertips at (+-28, 56)). WATER_LINE is that
sea surface in crab units. The credits' audience and the ending stand it on its feet at its own
size, unflattened, so it reads as a crab from both heights.

Palette: the arena's red-brown shell, its dark maroon joints, a pale underside, black tips, the
arena's gold on the claws' knuckles and eyes that glint the lanterns' amber.
"""
import math

from meshmaker import Mesh, add, aim, lathe, normalize, rotation, scale, sub, turn as turn_point
import void

SHELL = ("Shell", (0.17, 0.05, 0.05, 1.0), 0.5, 0.0)
DARK = ("ShellDark", (0.055, 0.02, 0.03, 1.0), 0.55, 0.0)
BELLY = ("Belly", (0.36, 0.27, 0.25, 1.0), 0.65, 0.0)
TIP = ("Tip", (0.05, 0.035, 0.04, 1.0), 0.35, 0.0)
GOLD = ("Gold", (0.78, 0.56, 0.22, 1.0), 0.35, 1.0)
EYE = ("Eye", (0.02, 0.015, 0.02, 1.0), 0.1, 0.0, (1.0, 0.55, 0.2, 0.06))

# Heights in crab units: the carapace's rim and crown, where the arena's sea comes to.
RIM_Z = 24.0
CROWN_Z = 40.0
WATER_LINE = 32.0

# The leg tips where the arena sprays, as (x, y) for the crab's left side (+X); mirrored for the right.
WALKING_TIPS = ((72.0, -40.0), (80.0, -8.0), (74.0, 22.0))
# The last walking leg sweeps back, its tip out of the spray's way.
HIND_TIP = (50.0, -66.0)
CLAW_TIP = (28.0, 56.0)


# The far crabs are the same recipe turned coarser: the credits' audience stands 161 of them along its
# corridor, most a few dozen pixels across, where the full crab's 18,000 triangles cost the frame far
# more than they show. Far (1), every round part has half its rings and segments (a leg's plates a
# third, without their dark rims), the carapace a quarter of its columns, and the knobs, warts, spines
# and bristles smaller than a pixel there are left out. Farthest (2), a handful of pixels across, the
# crab is its shell, its legs' long segments as three-sided sticks and its eyes.
_far = 0


def egg(m, radii, at, section, rot=None, rings=8, segments=12):
    if _far:
        if max(radii) < (3.0 if _far == 1 else 3.5) or (_far == 2 and min(radii) < 1.0):
            return
        rings, segments = max(2, rings // 2), max(4, segments // 2)
        if _far == 2:
            rings, segments = 2, 4
    void.egg(m, radii, at, section, rot=rot, rings=rings, segments=segments)


def tapered(m, a, b, r0, r1, section, segments=10, flat=1.0):
    if _far:
        if max(r0, r1) < (1.5 if _far == 1 else 2.5):
            return
        segments = max(4, segments // 2) if _far == 1 else 3
    void.tapered(m, a, b, r0, r1, section, segments=segments, flat=flat)


def sheet(m, point, nu, nv, section, outward):
    if _far:
        nu, nv = (max(12, nu // 4), max(2, nv // 2)) if _far == 1 else (max(8, nu // 8), 1 if nv < 6 else 2)
    void.sheet(m, point, nu, nv, section, outward)


def outline(a):
    """The carapace's half size seen from above at angle a (0 along +X, the crab's left; 90 its
    front): broad across the shoulders, narrowing to the back, a shallow notch at the brow between
    the eyes and teeth along the front flanks."""
    c, s = math.cos(a), math.sin(a)
    rx, ry = 52.0, (40.0 if s > 0 else 35.0)
    r = 1.0 / math.sqrt((c / rx) ** 2 + (s / ry) ** 2)
    r -= 3.0 * max(0.0, s) ** 30
    if s > 0.05 and abs(c) > 0.35:
        # Five shoulder teeth a side between the brow and the widest point.
        phase = (math.acos(abs(c)) - 0.05) / 1.1 * 5.0
        r += 2.2 * max(0.0, math.sin(math.pi * phase)) ** 3
    return r


def carapace(m):
    def upper(u, v):
        a = 2 * math.pi * u
        r = outline(a) * v
        # A broad crown the rock sits on, falling away steeply to the rim.
        z = RIM_Z + (CROWN_Z - RIM_Z) * math.sqrt(max(0.0, 1.0 - v ** 3.2))
        # Two grooves across the back mark the heart region off from the gills.
        z -= 0.9 * math.exp(-((v - 0.55) / 0.06) ** 2) * max(0.0, -math.sin(a)) ** 0.5
        return (r * math.cos(a), r * math.sin(a), z)

    def lower(u, v):
        a = 2 * math.pi * u
        r = outline(a) * 0.96 * v
        z = RIM_Z - 1.0 - 8.0 * math.sqrt(max(0.0, 1.0 - v ** 2.2))
        return (r * math.cos(a), r * math.sin(a), z)

    def lip(u, v):
        a = 2 * math.pi * u
        r = outline(a) * (1.0 + 0.025 * math.sin(math.pi * v))
        return (r * math.cos(a), r * math.sin(a), RIM_Z + 0.4 - 1.6 * v)

    sheet(m, upper, 64, 12, SHELL[0], lambda p: sub(p, (0, 0, RIM_Z - 30)))
    sheet(m, lower, 64, 6, BELLY[0], lambda p: sub(p, (0, 0, RIM_Z + 20)))
    sheet(m, lip, 64, 3, DARK[0], lambda p: (p[0], p[1], 0.0))

    def on_top(a, v):
        u = (a / (2 * math.pi)) % 1.0
        return upper(u, v)

    # Knobs round the rim and a ring of warts inside it, darker, a few along the crown's edge.
    for k in range(40):
        a = 2 * math.pi * (k + 0.5) / 40
        egg(m, (2.4, 2.4, 1.2), add(on_top(a, 0.94), (0, 0, -0.3)), DARK[0], rings=3, segments=7)
        if k % 2 == 0:
            egg(m, (1.8, 1.8, 1.0), add(on_top(a + 0.08, 0.78), (0, 0, -0.3)), DARK[0], rings=3, segments=6)
    # The groove pattern: an H of ridges over the middle of the back.
    for side in (-1, 1):
        for k in range(8):
            t = k / 7.0
            a = math.radians(90 + side * (40 + 60 * t))
            p = on_top(a, 0.45 + 0.1 * math.sin(math.pi * t))
            egg(m, (3.6, 1.4, 0.6), add(p, (0, 0, -0.25)), DARK[0], rot=rotation(yaw=math.degrees(a) + 90),
                rings=3, segments=6)
    # Shoulder spines at the widest point, pointing out and a little forward.
    for side in (-1, 1):
        for k in range(3):
            a = math.radians(90 - side * (64 + 8 * k))
            r = outline(a)
            base = (r * math.cos(a) - side * 0.5, r * math.sin(a), RIM_Z + 1.0)
            tip = add(base, (side * (6.0 - k), 2.0 - k, 1.2))
            tapered(m, base, tip, 2.0, 0.2, DARK[0], segments=7)
    # Mouth parts under the brow: a pale plate of flaps over a dark slit.
    front = outline(math.pi / 2)
    for k in range(4):
        egg(m, (9.0 - 1.6 * k, 1.4, 1.2), (0, front - 1.2 - 0.6 * k, RIM_Z - 2.5 - 1.6 * k), BELLY[0],
            rings=3, segments=10)
    egg(m, (6.0, 1.0, 0.8), (0, front - 0.6, RIM_Z - 1.6), TIP[0], rings=3, segments=10)
    # The tail flap folded under the back.
    egg(m, (14.0, 11.0, 2.0), (0, -14.0, RIM_Z - 9.5), BELLY[0], rings=4, segments=12)


def eyes(m):
    """Stalks rising out of sockets at the brow, leaning out and forward, each with a dark glinting
    eye, a pale ring round it and a ridge over its brow. Tall enough to look over the deck's rim."""
    front = outline(math.pi / 2)
    for side in (-1, 1):
        socket = (side * 7.0, front + 0.5, RIM_Z + 2.0)
        top = (side * 10.0, front + 12.0, 74.0)
        egg(m, (3.6, 3.2, 2.4), socket, DARK[0], rings=4, segments=10)
        tapered(m, socket, top, 2.4, 1.6, SHELL[0], segments=9)
        for t in (0.3, 0.6):
            egg(m, (2.5, 2.5, 1.0), add(socket, scale(sub(top, socket), t)), BELLY[0], rings=3, segments=8)
        # A narrow collar, then the eye: taller than wide, so the arena's flattening leaves it round,
        # glossy so it catches the lanterns, with a thin brow spine leaning back off its top.
        egg(m, (1.9, 1.9, 1.0), add(top, (0, 0, -0.2)), DARK[0], rings=3, segments=8)
        egg(m, (2.3, 2.3, 3.6), add(top, (side * 0.3, 0.6, 3.0)), EYE[0], rings=7, segments=14)
        tapered(m, add(top, (0, -0.6, 5.6)), add(top, (side * 0.6, -3.2, 8.4)), 0.6, 0.05, DARK[0], segments=5)


def plate(m, a, b, r0, r1, section, segments=11, flat=1.0):
    """One shell segment of a leg from a to b: a narrow neck out of the joint at a, a swell, and a rim
    that overhangs the joint at b, so up close the leg reads as plates over dark joints, not a tube."""
    if _far == 2:
        tapered(m, a, b, r0, r1, section, flat=flat)
        return
    along = sub(b, a)
    length = math.sqrt(sum(c * c for c in along))
    mid = 0.5 * (r0 + r1)
    body = [(0.0, 0.0), (0.7 * r0, 0.0), (0.92 * r0, 0.08 * length), (1.22 * mid, 0.42 * length),
            (1.05 * r1, 0.8 * length), (1.14 * r1, 0.86 * length), (0.0, 0.86 * length)]
    # The rim in the joints' dark, so each plate's edge shows against the next.
    rim = [(0.0, 0.855 * length), (1.14 * r1, 0.855 * length), (1.22 * r1, 0.9 * length), (0.78 * r1, 0.96 * length),
           (0.0, 0.96 * length)]
    segments = (max(4, segments // 3) if _far == 1 else 3) if _far else segments
    m.merge(lathe(body, segments=segments), aim(along), a, section=section, stretch=(1.0, flat, 1.0))
    if _far:
        return
    m.merge(lathe(rim, segments=segments), aim(along), a, section=DARK[0], stretch=(1.0, flat, 1.0))
    # Keeled edges run the plate's length, dark against the shell: close to, the plate reads as a
    # ridged shell rather than a smooth pipe.
    turn = aim(along)
    for angle in (0.0, 120.0, 240.0):
        c, s_ = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        edge = (1.04 * mid * c, 1.04 * mid * s_ * flat, 0.0)
        start = add(a, add(turn_point(turn, edge), scale(along, 0.14)))
        end = add(a, add(turn_point(turn, (0.98 * r1 * c, 0.98 * r1 * s_ * flat, 0.0)), scale(along, 0.8)))
        tapered(m, start, end, 0.13 * mid, 0.1 * mid, DARK[0], segments=5)


def walking_leg(m, hip, tip, knee_z, radius):
    """One walking leg from its hip under the rim: up and out along the thick thigh to a high knee,
    a short wrist, then the long pointed foot down through the water line at the tip (x, y) to the
    ground."""
    tx, ty = tip
    out = normalize((tx - hip[0], ty - hip[1], 0.0))
    reach = math.hypot(tx - hip[0], ty - hip[1])
    coxa = add(hip, add(scale(out, 0.12 * reach), (0, 0, -2.0)))
    knee = add(hip, add(scale(out, 0.6 * reach), (0, 0, knee_z - hip[2])))
    wrist = add(hip, add(scale(out, 0.86 * reach), (0, 0, knee_z - hip[2] - 6.0)))
    # Through the tip at the water line, on to the ground a little further out.
    t = 1.0 - WATER_LINE / wrist[2]
    foot = (wrist[0] + (tx - wrist[0]) / t, wrist[1] + (ty - wrist[1]) / t, 0.0)
    r = radius
    egg(m, (r * 1.3, r * 1.3, r * 1.1), hip, BELLY[0], rings=4, segments=9)
    tapered(m, hip, coxa, r * 1.15, r * 1.05, BELLY[0], segments=9)
    egg(m, (r * 1.1, r * 1.05, r), coxa, DARK[0], rings=4, segments=9)
    plate(m, coxa, knee, r * 1.1, r * 0.85, SHELL[0], segments=11, flat=0.7)
    egg(m, (r * 0.95, r * 0.85, r * 0.85), knee, DARK[0], rings=4, segments=9)
    plate(m, knee, wrist, r * 0.85, r * 0.75, SHELL[0], segments=10, flat=0.8)
    egg(m, (r * 0.8, r * 0.75, r * 0.75), wrist, DARK[0], rings=4, segments=8)
    mid = add(wrist, scale(sub(foot, wrist), 0.55))
    plate(m, wrist, mid, r * 0.72, r * 0.5, SHELL[0], segments=9, flat=0.8)
    tapered(m, mid, foot, r * 0.5, 0.08, TIP[0], segments=8)
    if _far == 2:
        return
    # The pale underside of the thigh and the wrist, so each leg reads as a plated limb, not a tube.
    for a, b, ra, rb in ((coxa, knee, r * 0.95, r * 0.7), (knee, wrist, r * 0.7, r * 0.6)):
        tapered(m, add(a, (0, 0, -r * 0.62)), add(b, (0, 0, -r * 0.62)), ra * 0.55, rb * 0.55, BELLY[0],
                segments=8, flat=0.5)
    # Spines along the top of the thigh and the wrist, leaning out towards the tip.
    for a, b, count, size in ((coxa, knee, 6, 1.0), (knee, wrist, 2, 0.8), (wrist, mid, 3, 0.6)):
        for k in range(count):
            t = (k + 0.6) / count
            p = add(a, scale(sub(b, a), t))
            base = add(p, (0, 0, r * 0.75))
            tapered(m, base, add(base, add(scale(out, 1.6 * size), (0, 0, 3.6 * size))), 0.9 * size, 0.05,
                    DARK[0], segments=5)
    # Dark bands where the segments meet.
    for p, rr in ((knee, r * 1.0), (wrist, r * 0.85)):
        egg(m, (rr, rr, rr * 0.95), p, DARK[0], rings=4, segments=9)


def claw(m, side):
    """A cheliped from the front corner of the shell: the arm down and forward to a heavy hand held
    low before the mouth, its gold-knuckled fingers dipped into the water at the claw tip."""
    front = outline(math.pi / 2)
    tx, ty = CLAW_TIP
    shoulder = (side * 24.0, front - 6.0, RIM_Z - 2.0)
    elbow = (side * 38.0, front + 6.0, RIM_Z + 4.0)
    wrist = (side * 34.0, front + 14.0, RIM_Z + 6.0)
    palm = (side * (tx + 3.0), ty - 7.0, WATER_LINE + 4.5)
    egg(m, (4.6, 4.6, 4.0), shoulder, BELLY[0], rings=4, segments=9)
    tapered(m, shoulder, elbow, 4.2, 3.6, SHELL[0], segments=11, flat=0.8)
    for k in range(4):
        p = add(shoulder, scale(sub(elbow, shoulder), 0.2 + 0.2 * k))
        tapered(m, add(p, (0, 0, 2.8)), add(p, (side * 0.8, 0.6, 5.0)), 0.7, 0.05, DARK[0], segments=5)
    egg(m, (3.8, 3.8, 3.6), elbow, DARK[0], rings=4, segments=9)
    tapered(m, elbow, wrist, 3.6, 4.0, SHELL[0], segments=11, flat=0.85)
    egg(m, (4.2, 4.2, 4.0), wrist, GOLD[0], rings=4, segments=9)
    # The hand: a swollen palm turned in towards the mouth, knobbed along its top.
    inward = normalize(sub((0.0, ty, WATER_LINE), palm))
    yaw = math.degrees(math.atan2(inward[1], inward[0]))
    tapered(m, wrist, palm, 4.0, 5.2, SHELL[0], segments=11, flat=0.9)
    egg(m, (11.0, 7.2, 8.2), palm, SHELL[0], rot=rotation(yaw=yaw + 60.0 * side), rings=7, segments=14)
    for k in range(4):
        p = add(palm, (side * (1.5 - 1.2 * k), 1.2 * k - 1.5, 5.0))
        egg(m, (1.2, 1.2, 0.8), p, DARK[0], rings=3, segments=6)
    # Fixed finger below, moving finger above, both curving down into the water to black tips.
    root = add(palm, (side * -1.0, 5.0, 0.0))
    for dz, spread in ((-2.2, 1.8), (2.4, -1.4)):
        start = add(root, (0, 0, dz))
        knuckle = add(start, (side * spread, 3.0, dz * 0.3))
        fingertip = (side * (tx + spread * 0.6), ty + 0.5, WATER_LINE - 6.0 + dz * 0.6)
        egg(m, (2.1, 2.1, 2.1), knuckle, GOLD[0], rings=3, segments=8)
        tapered(m, start, knuckle, 2.4, 2.0, SHELL[0], segments=9, flat=0.8)
        tapered(m, knuckle, fingertip, 2.0, 0.2, TIP[0], segments=9, flat=0.8)
        for k in range(3):
            p = add(knuckle, scale(sub(fingertip, knuckle), 0.2 + 0.25 * k))
            egg(m, (0.6, 0.6, 0.6), add(p, (-side * 0.9, 0, -dz * 0.25)), BELLY[0], rings=3, segments=6)


def arena_crab():
    m = Mesh()
    carapace(m)
    eyes(m)
    for side in (-1.0, 1.0):
        tips = WALKING_TIPS + (HIND_TIP,)
        for k, (tx, ty) in enumerate(tips):
            a = math.atan2(ty, tx)
            a = a if side > 0 else math.pi - a
            hip_r = outline(a) * 0.88
            hip = (hip_r * math.cos(a), hip_r * math.sin(a), RIM_Z - 3.0)
            knee_z = (76.0, 80.0, 78.0, 70.0)[k]
            walking_leg(m, hip, (side * tx, ty), knee_z, (5.3, 5.6, 5.4, 4.6)[k])
        claw(m, side)
    return m, [SHELL, DARK, BELLY, TIP, GOLD, EYE]


def coarser(level):
    global _far
    _far = level
    try:
        return arena_crab()
    finally:
        _far = 0


def arena_crab_far():
    """The crab as it reads a few dozen pixels across: the same shape and colours in a sixth of the
    triangles. The renderer swaps it in below the size where the joints' plates show."""
    return coarser(1)


def arena_crab_farthest():
    """The crab a handful of pixels across: its outline and colours in a twentieth of the triangles."""
    return coarser(2)


RECIPES = {
    "SM_VordelArena_Crab": ("Art/Arena/arena_crab/StaticMeshes", arena_crab),
    "SM_VordelArena_Crab_Far": ("Art/Arena/arena_crab/StaticMeshes", arena_crab_far),
    "SM_VordelArena_Crab_Farthest": ("Art/Arena/arena_crab/StaticMeshes", arena_crab_farthest),
}
