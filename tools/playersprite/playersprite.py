"""The player's side-view sprite: the swordsman of tools/figures/make_player.py (gold tunic, red scarf,
brown hair, dark trousers, boots, a steel sword) as pixel art, every frame posed in code from a small
2D skeleton, drawn four times over and reduced to one colour a pixel, outlined in ink. One sheet pixel
is 8 cm, the pixel look's own pixel, so the look reads every art pixel once. Writes Content/VordelDemo/Art/Player2D/T_VordelPlayer_Sheet.png, T_VordelPlayer_Fx.png
and Content/Data/player_sprite.json. Deterministic: the same bytes on every run. Run through
tools/playersprite/make."""

import json
import math
import os
import sys

from PIL import Image, ImageDraw

OUT = "Content/VordelDemo/Art/Player2D"
ASSET = "/Game/VordelDemo/Art/Player2D/"
DATA = "Content/Data/player_sprite.json"

# Sheet pixels per art pixel, and the supersampling of the drawing.
ART = 1
SS = 4
CM_PER_PIXEL = 8.0
# One cell of the figure: 48 x 40 pixels, the feet at (20, 34); he stands 22 pixels (176 cm) tall.
CELL_W, CELL_H = 48, 40
PIVOT_X, PIVOT_Y = 20, 34
LW, LH = CELL_W // ART, CELL_H // ART
LPX, LPY = PIVOT_X // ART, PIVOT_Y // ART
COLS = 8
# One cell of an effect: 32 x 32 pixels, centred on the effect's point.
FX_W = FX_H = 32
FX_COLS = 6


def hexc(h):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), 255)


PAL = {
    "ink": hexc("#1c1224"),
    "gold": hexc("#ffcd40"), "gold_hi": hexc("#ffe9a0"), "gold_dk": hexc("#c48c1e"),
    "red": hexc("#da313f"), "red_dk": hexc("#8c1828"),
    "skin": hexc("#f0be96"), "skin_dk": hexc("#cd916e"),
    "hair": hexc("#46291e"), "hair_hi": hexc("#6e4632"),
    "eye": hexc("#1e161c"),
    "trousers": hexc("#3e3a56"), "trousers_dk": hexc("#2a2640"),
    "boot": hexc("#683e26"), "boot_dk": hexc("#4a2a1a"),
    "leather": hexc("#82522c"),
    "steel": hexc("#d6dee8"), "steel_hi": hexc("#ffffff"), "steel_dk": hexc("#8a96a8"),
    "brass": hexc("#f0be46"),
    "white": hexc("#fffaf0"), "pale": hexc("#fff0b8"), "glow": hexc("#ffd84a"), "glow_dk": hexc("#e08a1e"),
    "dust": hexc("#d8ccb8"), "dust_dk": hexc("#a8987e"),
    "silver": hexc("#dfe8ff"), "grey": hexc("#b4b4be"), "grey_dk": hexc("#7a7a88"),
    "hurt": hexc("#ff4a4a"), "hurt_dk": hexc("#b01c28"),
    "cyan": hexc("#9ef0ff"),
}


def rot(angle):
    """A unit vector at `angle` degrees from straight down, turning forward (+x)."""
    a = math.radians(angle)
    return (math.sin(a), -math.cos(a))


def add(p, v, s=1.0):
    return (p[0] + v[0] * s, p[1] + v[1] * s)


class Canvas:
    """A cell drawn SS times over in art pixels: x forward of the feet, y up from the ground."""

    def __init__(self, w, h, ox, oy):
        self.w, self.h, self.ox, self.oy = w, h, ox, oy
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def to(self, p):
        return ((self.ox + p[0]) * SS, (self.oy - p[1]) * SS)

    def capsule(self, a, b, r, c):
        col = PAL[c]
        pa, pb = self.to(a), self.to(b)
        rr = r * SS
        self.d.line([pa, pb], fill=col, width=max(1, int(round(2 * rr))))
        for p in (pa, pb):
            self.d.ellipse([p[0] - rr, p[1] - rr, p[0] + rr, p[1] + rr], fill=col)

    def ball(self, p, rx, ry, c):
        q = self.to(p)
        self.d.ellipse([q[0] - rx * SS, q[1] - ry * SS, q[0] + rx * SS, q[1] + ry * SS], fill=PAL[c])

    def poly(self, pts, c):
        self.d.polygon([self.to(p) for p in pts], fill=PAL[c])

    def line(self, a, b, c, width=1.0):
        self.d.line([self.to(a), self.to(b)], fill=PAL[c], width=max(1, int(round(width * SS))))

    def reduce(self, outline=True, keep=0.4):
        """One colour an art pixel: the colour covering most of it, when the drawing covers enough."""
        src = self.img.load()
        out = Image.new("RGBA", (self.w, self.h), (0, 0, 0, 0))
        px = out.load()
        need = int(SS * SS * keep + 0.5)
        for y in range(self.h):
            for x in range(self.w):
                counts = {}
                total = 0
                for sy in range(SS):
                    for sx in range(SS):
                        c = src[x * SS + sx, y * SS + sy]
                        if c[3]:
                            total += 1
                            counts[c] = counts.get(c, 0) + 1
                if total >= need:
                    # Ties go to the colour that sorts first, so the result never depends on order.
                    px[x, y] = sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))[0][0]
        if outline:
            ink = PAL["ink"]
            solid = out.copy().load()
            for y in range(self.h):
                for x in range(self.w):
                    if solid[x, y][3]:
                        continue
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        nx, ny = x + dx, y + dy
                        if 0 <= nx < self.w and 0 <= ny < self.h and solid[nx, ny][3]:
                            px[x, y] = ink
                            break
        return out


# ---------------------------------------------------------------------------------------------------
# The figure. Angles are degrees from straight down, turning forward; a knee bends the shin back, an
# elbow bends the forearm forward. The sword's angle is from straight up, turning forward.

THIGH, SHIN, UPPER, FORE = 4.6, 4.4, 3.2, 3.0
HIP_H = 9.6


def pose(**kw):
    p = dict(dx=0.0, dy=0.0, lean=0.0, head=0.0,
             lthigh=-8.0, lknee=6.0, rthigh=10.0, rknee=8.0,
             larm=-12.0, lelbow=30.0, rarm=22.0, relbow=50.0,
             sword=70.0, scarf=0.0, flutter=0.0, grounded=True, squat=0.0, blink=False, down=False, lying=0.0)
    p.update(kw)
    return p


def joints(p):
    hip = (p["dx"], HIP_H + p["dy"] - p["squat"])
    lean = math.radians(p["lean"])
    up = (math.sin(lean), math.cos(lean))
    shoulder = add(hip, up, 5.4)
    neck = add(hip, up, 6.6)
    head = add(add(hip, up, 8.7), (math.sin(math.radians(p["lean"] + p["head"])) * 0.3, 0))
    legs = {}
    for side in ("l", "r"):
        t = p[side + "thigh"] + p["lean"] * 0.2
        knee = add(hip, rot(t), THIGH)
        ankle = add(knee, rot(t - p[side + "knee"]), SHIN)
        legs[side] = (knee, ankle, t - p[side + "knee"])
    arms = {}
    for side in ("l", "r"):
        a = p[side + "arm"] + p["lean"]
        elbow = add(shoulder, rot(a), UPPER)
        hand = add(elbow, rot(a + p[side + "elbow"]), FORE)
        arms[side] = (elbow, hand)
    return hip, up, shoulder, neck, head, legs, arms


def ground_shift(p):
    """How far the figure drops or rises so that its lower foot stands on the ground."""
    if not p["grounded"]:
        return 0.0
    _, _, _, _, _, legs, _ = joints(p)
    low = min(legs["l"][1][1], legs["r"][1][1])
    return -(low - 0.9)


def sword_line(p, hand):
    a = math.radians(p["sword"])
    d = (math.sin(a), math.cos(a))
    grip = add(hand, d, -0.9)
    guard = add(hand, d, 0.6)
    tip = add(hand, d, 9.4)
    return grip, guard, tip, d


def draw_figure(cv, p):
    shift = ground_shift(p)
    q = dict(p)
    q["dy"] = p["dy"] + shift
    hip, up, shoulder, neck, head, legs, arms = joints(q)
    across = (up[1], -up[0])

    # The scarf's tail streams behind the neck, lifted and waved by the motion.
    sa = math.radians(-128 - p["scarf"])
    tail = [add(neck, (-0.9, -0.5))]
    for i in range(1, 5):
        wave = math.sin(p["flutter"] + i * 1.3) * 0.6 * i / 4
        a = sa + wave * 0.5
        tail.append(add(tail[-1], (math.cos(a) * 1.7, math.sin(a) * 1.7 + wave * 0.6)))
    for i in range(len(tail) - 1):
        cv.capsule(tail[i], tail[i + 1], 1.15 - i * 0.14, "red_dk" if i == 3 else "red")

    # Far limbs, darker.
    knee, ankle, shin_a = legs["l"]
    calf = add(knee, rot(shin_a), SHIN * 0.45)
    cv.capsule(hip, knee, 1.15, "trousers_dk")
    cv.capsule(knee, calf, 1.0, "trousers_dk")
    cv.capsule(calf, ankle, 1.05, "boot_dk")
    cv.capsule(ankle, add(ankle, (2.0, 0.1)), 0.75, "boot_dk")
    elbow, hand = arms["l"]
    cv.capsule(shoulder, elbow, 0.95, "gold_dk")
    cv.capsule(elbow, hand, 0.8, "skin_dk")

    # Body: trousers at the hip, the tunic flaring to a skirt, a belt, the chest.
    cv.capsule(hip, add(hip, up, 1.0), 1.7, "trousers")
    chest = add(hip, up, 4.1)
    cv.poly([add(add(hip, across, -2.5), up, -1.8), add(add(hip, across, 2.5), up, -1.8),
             add(add(chest, across, 2.2), up, 0.6), add(add(chest, across, -2.2), up, 0.6)], "gold")
    cv.poly([add(add(hip, across, -2.5), up, -1.8), add(add(hip, across, 2.5), up, -1.8),
             add(add(hip, across, 2.3), up, -1.1), add(add(hip, across, -2.3), up, -1.1)], "gold_dk")
    cv.capsule(add(add(hip, up, 0.9), across, -1.0), add(add(hip, up, 0.9), across, 1.0), 0.95, "leather")
    cv.capsule(chest, add(chest, up, 0.9), 2.15, "gold")
    cv.capsule(add(add(chest, across, 1.2), up, 0.2), add(add(chest, across, 1.2), up, 1.1), 0.75, "gold_hi")
    # A red sash across the chest and the scarf's thick wrap at the throat.
    cv.line(add(add(chest, across, -1.8), up, 1.6), add(add(hip, across, 1.9), up, 1.6), "red", 0.9)
    cv.capsule(add(neck, across, -0.4), add(neck, across, 0.6), 1.35, "red")
    # Head: face forward, hair cap and fringe behind and over it, a short tail at the nape.
    cv.ball(head, 2.45, 2.5, "skin")
    cv.ball(add(head, (-0.75, 0.6)), 2.35, 2.1, "hair")
    cv.capsule(add(head, (-1.8, 0.3)), add(head, (-2.9, -1.2)), 0.85, "hair")
    cv.capsule(add(head, (0.1, 2.0)), add(head, (1.7, 1.4)), 0.75, "hair_hi")
    if not p["blink"]:
        cv.ball(add(head, (1.35, 0.05)), 0.42, 0.62, "eye")

    # Near leg.
    knee, ankle, shin_a = legs["r"]
    calf = add(knee, rot(shin_a), SHIN * 0.45)
    cv.capsule(hip, knee, 1.2, "trousers")
    cv.capsule(knee, calf, 1.05, "trousers")
    cv.capsule(calf, ankle, 1.1, "boot")
    cv.capsule(ankle, add(ankle, (2.1, 0.1)), 0.8, "boot")

    # Near arm and the sword in its hand.
    elbow, hand = arms["r"]
    grip, guard, tip, d = sword_line(p, hand)
    cv.line(grip, guard, "leather", 1.1)
    cv.line(guard, tip, "steel", 1.3)
    cv.line(add(guard, (d[1] * 0.35, -d[0] * 0.35)), add(tip, (d[1] * 0.35, -d[0] * 0.35)), "steel_hi", 0.5)
    cv.capsule(add(guard, (d[1], -d[0]), 1.3), add(guard, (d[1], -d[0]), -1.3), 0.45, "brass")
    cv.capsule(shoulder, elbow, 1.0, "gold")
    cv.capsule(elbow, hand, 0.85, "skin")
    cv.capsule(add(elbow, rot(p["rarm"] + p["lean"] + p["relbow"]), 1.2), add(elbow, rot(p["rarm"] + p["lean"] + p["relbow"]), 2.4), 0.95, "leather")
    cv.ball(hand, 1.0, 1.0, "skin")
    return tip


def draw_lying(cv, p):
    """Fallen: the figure on its back along the ground, the sword beside it."""
    t = p["lying"]
    y = 1.2
    cv.capsule((-9.5, y), (-3.5, y + 0.2), 1.05, "trousers_dk")
    cv.capsule((-9.5, y + 0.2), (-3.5, y + 0.5), 1.1, "trousers")
    cv.capsule((-10.5, y + 0.8), (-10.0, y + 1.8), 0.8, "boot")
    cv.poly([(-4.2, y - 1.4), (3.0, y - 1.3), (3.0, y + 1.9), (-4.2, y + 1.9)], "gold")
    cv.capsule((-3.4, y + 0.3), (-3.3, y + 0.3), 1.8, "leather")
    cv.capsule((3.5, y + 0.3), (6.5, y + 0.8), 1.0, "red")
    cv.capsule((6.6, y + 0.6), (10.0, y - 0.2), 0.7, "red_dk")
    cv.ball((5.6, y + 1.0 + 0.3 * t), 2.2, 2.1, "skin")
    cv.ball((6.3, y + 0.5 + 0.3 * t), 2.0, 1.9, "hair")
    cv.capsule((0.5, y + 1.5), (1.2, y + 3.2), 0.8, "skin")
    cv.line((-1.0, y - 0.9), (-10.5, y - 1.0), "steel", 1.2)
    cv.line((1.0, y - 0.9), (-1.0, y - 0.9), "leather", 1.1)
    return (-10.5, y - 1.0)


# ---------------------------------------------------------------------------------------------------
# The animations: name, per-frame durations (ms), loop, phases, events and the poses.

def run_pose(i):
    ph = i / 6.0 * 2 * math.pi
    s = math.sin(ph)
    c = math.cos(ph)
    return pose(lean=12, dy=0.5 + 0.6 * abs(c),
                rthigh=34 * s, rknee=20 + 55 * max(0.0, -s) * (0.6 + 0.4 * max(0.0, c)),
                lthigh=-34 * s, lknee=20 + 55 * max(0.0, s) * (0.6 + 0.4 * max(0.0, -c)),
                rarm=-18 + 14 * s, relbow=30, larm=40 * s, lelbow=70,
                sword=-132 + 6 * s, scarf=22, flutter=ph * 2, grounded=True)


def swing_side(i):
    # Startup 2 (drawn back over the shoulder), active 2 (through to the front), recovery 3.
    table = [
        dict(rarm=150, relbow=20, sword=-40, lean=-6),
        dict(rarm=170, relbow=15, sword=-60, lean=-8),
        dict(rarm=110, relbow=0, sword=40, lean=8),
        dict(rarm=80, relbow=0, sword=100, lean=12),
        dict(rarm=60, relbow=10, sword=125, lean=10),
        dict(rarm=45, relbow=30, sword=110, lean=6),
        dict(rarm=30, relbow=45, sword=85, lean=2),
    ]
    t = table[i]
    return pose(lthigh=-22, lknee=10, rthigh=24, rknee=18, larm=-40, lelbow=20, scarf=10 + 4 * i, flutter=i,
                **t)


def swing_side2(i):
    # The return stroke: low behind, rising through the front to high.
    table = [
        dict(rarm=-20, relbow=40, sword=200, lean=4),
        dict(rarm=-35, relbow=30, sword=215, lean=2),
        dict(rarm=50, relbow=0, sword=120, lean=10),
        dict(rarm=110, relbow=0, sword=55, lean=10),
        dict(rarm=135, relbow=10, sword=20, lean=6),
        dict(rarm=95, relbow=30, sword=45, lean=4),
        dict(rarm=45, relbow=45, sword=70, lean=2),
    ]
    t = table[i]
    return pose(lthigh=-18, lknee=8, rthigh=26, rknee=20, larm=-30, lelbow=30, scarf=12 + 3 * i, flutter=i + 2,
                **t)


def swing_down(i):
    # In the air, the blade driven straight down under the feet.
    table = [
        dict(rarm=150, relbow=20, sword=-10),
        dict(rarm=165, relbow=10, sword=10),
        dict(rarm=20, relbow=0, sword=175),
        dict(rarm=10, relbow=0, sword=180),
        dict(rarm=12, relbow=5, sword=178),
        dict(rarm=20, relbow=20, sword=160),
        dict(rarm=30, relbow=35, sword=120),
    ]
    t = table[i]
    return pose(grounded=False, dy=3, lthigh=40, lknee=80, rthigh=60, rknee=95, larm=-60, lelbow=40, scarf=-40,
                flutter=i, **t)


def clip(name, poses, ms, loop=True, phases=None, events=None):
    return dict(name=name, poses=poses, ms=ms, loop=loop, phases=phases or [], events=events or [])


def animations():
    a = []
    a.append(clip("idle", [pose(dy=-0.3 * abs(math.sin(i * math.pi / 4)), rarm=22 + 2 * math.sin(i * math.pi / 2),
                                 scarf=-4 + 3 * math.sin(i * math.pi / 2), flutter=i * 1.6, blink=(i == 3))
                           for i in range(4)], [220, 200, 220, 160]))
    a.append(clip("run", [run_pose(i) for i in range(6)], [90] * 6,
                  events=["foot_contact", "", "", "foot_contact", "", ""]))
    a.append(clip("jump", [pose(grounded=False, dy=1.0, lthigh=70, lknee=105 - 10 * i, rthigh=30, rknee=85,
                                lean=6, larm=-70, lelbow=50, rarm=60, relbow=40, sword=80, scarf=-40,
                                flutter=i * 2) for i in range(2)], [120, 120]))
    a.append(clip("fall", [pose(grounded=False, lthigh=22, lknee=25, rthigh=-12, rknee=40, larm=-150 + 10 * i,
                                lelbow=20, rarm=95, relbow=25, sword=55, scarf=105 + 10 * i, flutter=i * 3)
                           for i in range(2)], [110, 110]))
    a.append(clip("land", [pose(squat=2.4 - i, lthigh=-30, lknee=60 - 20 * i, rthigh=40, rknee=70 - 20 * i,
                                lean=14 - 6 * i, rarm=40, relbow=40, sword=95, scarf=-20) for i in range(2)],
                  [80, 80], loop=False))
    a.append(clip("wall_slide", [pose(grounded=False, lthigh=30, lknee=50, rthigh=-10, rknee=30, lean=-6,
                                      larm=-130 + 8 * i, lelbow=10, rarm=40, relbow=60, sword=40, scarf=-80,
                                      flutter=i * 2) for i in range(2)], [120, 120]))
    a.append(clip("wall_kick", [pose(grounded=False, lthigh=-40 + 30 * i, lknee=60 - 20 * i, rthigh=50 - 10 * i,
                                     rknee=40, lean=20, larm=-90, lelbow=20, rarm=60, relbow=30, sword=80,
                                     scarf=20, flutter=i) for i in range(3)], [100, 110, 120], loop=False))
    a.append(clip("dash", [pose(lean=34, dy=-1.2, lthigh=-50, lknee=30, rthigh=40, rknee=50 + 5 * i, larm=-80,
                                lelbow=10, rarm=70, relbow=10, sword=100, scarf=40, flutter=i * 2.5)
                           for i in range(4)], [45, 45, 45, 45], loop=False))
    a.append(clip("dash_end", [pose(lean=20 - 10 * i, squat=1.5 - 0.7 * i, lthigh=-30, lknee=30, rthigh=30,
                                    rknee=40, rarm=40, relbow=40, sword=85, scarf=10) for i in range(2)],
                  [45, 45], loop=False))
    a.append(clip("guard", [pose(lthigh=-24, lknee=14, rthigh=20, rknee=24, squat=0.6, lean=-2, rarm=70,
                                 relbow=80, sword=8 + 2 * i, larm=40, lelbow=90, scarf=-6, flutter=i * 2)
                            for i in range(2)], [240, 240]))
    a.append(clip("parry", [pose(lthigh=-24, lknee=14, rthigh=24, rknee=24, lean=4 + 4 * i, rarm=90 + 10 * i,
                                 relbow=60 - 20 * i, sword=30 + 10 * i, larm=20, lelbow=60, scarf=4)
                            for i in range(2)], [60, 60], loop=False))
    a.append(clip("parry_perfect", [pose(lthigh=-28, lknee=14, rthigh=26, rknee=26, lean=8 - 2 * i,
                                         rarm=130 - 10 * i, relbow=10, sword=20 + 8 * i, larm=-40, lelbow=30,
                                         scarf=20 - 6 * i, flutter=i * 2) for i in range(3)], [80, 90, 100],
                  loop=False))
    a.append(clip("parry_recover", [pose(lthigh=-16 + 4 * i, lknee=10, rthigh=16, rknee=14, rarm=60 - 15 * i,
                                         relbow=60, sword=50 + 10 * i, scarf=0) for i in range(2)], [110, 110],
                  loop=False))
    a.append(clip("attack_side", [swing_side(i) for i in range(7)], [50, 50, 30, 30, 40, 50, 60], loop=False,
                  phases=[2, 2, 3]))
    a.append(clip("attack_side2", [swing_side2(i) for i in range(7)], [50, 50, 30, 30, 40, 50, 60], loop=False,
                  phases=[2, 2, 3]))
    a.append(clip("attack_down", [swing_down(i) for i in range(7)], [50, 50, 30, 30, 40, 50, 60], loop=False,
                  phases=[2, 2, 3]))
    a.append(clip("ranged_charge", [pose(lthigh=-26, lknee=16, rthigh=26, rknee=22, squat=0.4 * i, lean=-4,
                                         rarm=175, relbow=5, sword=4 - 2 * i, larm=150, lelbow=20,
                                         scarf=-10 - 8 * i, flutter=i * 2) for i in range(4)], [80, 80, 80, 100],
                  loop=False))
    a.append(clip("ranged_release", [pose(lthigh=-30, lknee=12, rthigh=36, rknee=30, lean=16 - 2 * i,
                                          rarm=[100, 85, 75, 60, 45][i], relbow=0 if i < 3 else 20 * (i - 2),
                                          sword=[70, 95, 100, 100, 90][i], larm=-50, lelbow=20,
                                          scarf=30 - 6 * i, flutter=i * 2) for i in range(5)],
                  [40, 50, 60, 80, 100], loop=False, phases=[2, 3]))
    a.append(clip("hurt", [pose(lean=-18 + 6 * i, head=-20, lthigh=-10, lknee=20, rthigh=30, rknee=30, rarm=-20,
                                relbow=60, sword=140, larm=-50, lelbow=40, scarf=30, blink=True) for i in range(2)],
                  [100, 100], loop=False))
    death = [pose(lean=-20, head=-20, rarm=-20, relbow=60, sword=140, larm=-60, lelbow=40, scarf=30, blink=True),
             pose(lean=10, squat=2.0, lthigh=-40, lknee=90, rthigh=30, rknee=100, rarm=10, relbow=40, sword=150,
                  blink=True),
             pose(lean=30, squat=4.0, lthigh=-60, lknee=120, rthigh=10, rknee=130, rarm=20, relbow=20, sword=165,
                  blink=True),
             pose(down=True, lying=0.0), pose(down=True, lying=0.5), pose(down=True, lying=1.0)]
    a.append(clip("death", death, [160, 180, 200, 200, 180, 200], loop=False))
    a.append(clip("sleep", [pose(down=True, lying=0.5 * i) for i in range(2)], [700, 700]))
    a.append(clip("wake", [pose(down=True, lying=1.0),
                           pose(lean=30, squat=4.0, lthigh=-60, lknee=120, rthigh=10, rknee=130, rarm=20, relbow=20,
                                sword=165, blink=True),
                           pose(lean=10, squat=1.5, rarm=30, relbow=40, sword=100)], [300, 300, 300], loop=False))
    return a


def render_sheet(anims, root):
    rows = len(anims)
    sheet = Image.new("RGBA", (CELL_W * COLS, CELL_H * rows), (0, 0, 0, 0))
    records = []
    for row, a in enumerate(anims):
        tips = []
        for i, p in enumerate(a["poses"]):
            cv = Canvas(LW, LH, LPX, LPY)
            tip = draw_lying(cv, p) if p["down"] else draw_figure(cv, p)
            art = cv.reduce()
            sheet.paste(art.resize((CELL_W, CELL_H), Image.NEAREST), (i * CELL_W, row * CELL_H))
            tips.append({"X": round(tip[0] * ART, 1), "Y": round(-tip[1] * ART, 1)})
        records.append({
            "Name": a["name"], "Row": row, "Col0": 0, "Frames": len(a["poses"]), "Durations": a["ms"],
            "Loop": a["loop"], "Phases": a["phases"], "Events": a["events"], "Tips": tips,
        })
    sheet.save(os.path.join(root, OUT, "T_VordelPlayer_Sheet.png"), optimize=False, compress_level=9)
    return records, sheet.size


# ---------------------------------------------------------------------------------------------------
# The effects: one row each of up to six 64 x 64 frames, centred on the effect's point, facing +x.

def fx_canvas():
    return Canvas(FX_W // ART, FX_H // ART, FX_W // ART / 2, FX_H // ART / 2)


def puffs(cv, t, spots, colour="dust", shade="dust_dk"):
    for (x, y, r) in spots:
        rr = r * (1.0 - t * 0.7)
        if rr > 0.3:
            cv.ball((x, y), rr + 0.4, rr + 0.4, shade)
            cv.ball((x - 0.2, y + 0.3), rr, rr, colour)


def star(cv, t, size, colours, points=4, turn=0.0):
    n = points * 2
    pts = []
    for k in range(n):
        a = math.radians(turn) + k * math.pi / points
        r = size if k % 2 == 0 else size * 0.28
        pts.append((math.cos(a) * r, math.sin(a) * r))
    cv.poly(pts, colours[0])
    if size > 1.5:
        inner = [(x * 0.5, y * 0.5) for (x, y) in pts]
        cv.poly(inner, colours[1])


def ring(cv, r, width, c):
    q = cv.to((0, 0))
    cv.d.ellipse([q[0] - r * SS, q[1] - r * SS, q[0] + r * SS, q[1] + r * SS], outline=PAL[c],
                 width=max(1, int(width * SS)))


def arc(cv, r0, r1, a0, a1, c, steps=24, centre=(0.0, 0.0)):
    """A crescent band between radii r0 and r1 from angle a0 to a1 (degrees, 0 forward, 90 up)."""
    outer, inner = [], []
    for k in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * k / steps)
        taper = math.sin(math.pi * k / steps)
        outer.append((centre[0] + math.cos(a) * r1, centre[1] + math.sin(a) * r1))
        rin = r1 - (r1 - r0) * taper
        inner.append((centre[0] + math.cos(a) * rin, centre[1] + math.sin(a) * rin))
    cv.poly(outer + inner[::-1], c)


def effect_frames(name):
    frames = []
    if name == "step_dust":
        for i in range(4):
            cv = fx_canvas()
            t = i / 4
            puffs(cv, t, [(-1.5 - 2 * t, 0.8 + t, 1.4), (0.8 + t, 0.6 + 0.6 * t, 1.0)])
            frames.append(cv)
    elif name == "dash_trail":
        for i in range(4):
            cv = fx_canvas()
            t = i / 4
            puffs(cv, t, [(-2 - 3 * t, 0, 2.0), (-5.5 - 3 * t, 0.4, 1.5), (1 - t, -0.5, 1.2)])
            frames.append(cv)
    elif name == "land_dust":
        for i in range(5):
            cv = fx_canvas()
            t = i / 5
            s = 2 + 6 * t
            puffs(cv, t, [(-s, 0.8, 1.8), (s, 0.8, 1.8), (-s * 0.5, 1.4, 1.3), (s * 0.5, 1.4, 1.3)])
            frames.append(cv)
    elif name == "wall_dust":
        for i in range(4):
            cv = fx_canvas()
            t = i / 4
            puffs(cv, t, [(1 + 2 * t, 2 * t, 1.5), (1.5 + t, -1.5 - t, 1.2), (0.5, 1.5 + 2 * t, 1.0)])
            frames.append(cv)
    elif name == "parry_perfect":
        for i in range(6):
            cv = fx_canvas()
            t = i / 6
            if i < 5:
                ring(cv, 3 + 10 * t, 1.2 * (1 - t) + 0.4, "silver")
            star(cv, t, 9 * (1 - abs(t - 0.25) * 1.2), ("glow", "white"), 4, 45 * i / 6)
            if i >= 1:
                star(cv, t, 4 * (1 - t), ("silver", "white"), 4, 0)
            frames.append(cv)
    elif name == "parry_guard":
        for i in range(4):
            cv = fx_canvas()
            t = i / 4
            star(cv, t, 5 * (1 - t) + 1, ("grey", "white"), 4, 20)
            puffs(cv, t, [(-2 - 2 * t, 1 + t, 1.4), (2 + 2 * t, -1 - t, 1.2)], "grey", "grey_dk")
            frames.append(cv)
    elif name == "hurt_burst":
        for i in range(4):
            cv = fx_canvas()
            t = i / 4
            star(cv, t, 8 * (1 - t) + 1, ("hurt", "white"), 5, 15)
            ring(cv, 2 + 8 * t, 1.0, "hurt_dk")
            frames.append(cv)
    elif name == "ranged_glow":
        for i in range(4):
            cv = fx_canvas()
            r = 2.6 + 0.6 * math.sin(i * math.pi / 2)
            cv.ball((0, 0), r + 1.2, r + 1.2, "glow_dk")
            cv.ball((0, 0), r, r, "glow")
            cv.ball((0, 0), r * 0.5, r * 0.5, "white")
            frames.append(cv)
    elif name == "ranged_glint":
        for i in range(4):
            cv = fx_canvas()
            t = i / 4
            star(cv, t, 7 * (1 - t) + 1.5, ("pale", "white"), 4, 0)
            frames.append(cv)
    elif name == "ranged_proj":
        # The super's crescent: a wide moon of light flying forward, its trailing edge flickering.
        for i in range(4):
            cv = fx_canvas()
            f = 0.5 * math.sin(i * math.pi / 2)
            arc(cv, 10.5, 14.5, -80, 80, "glow_dk", centre=(-9.0, 0.0))
            arc(cv, 11.5, 14.0, -74, 74, "glow", centre=(-9.0, 0.0))
            arc(cv, 12.6, 13.8, -60 - 6 * f, 60 + 6 * f, "white", centre=(-9.0, 0.0))
            for k in range(3):
                y = -8 + 8 * k + f
                cv.line((-3.5 - 2 * k % 3, y), (-7.5 - 2 * (k + i) % 3, y), "pale", 0.8)
            frames.append(cv)
    elif name == "ranged_burst":
        for i in range(6):
            cv = fx_canvas()
            t = i / 6
            ring(cv, 2 + 12 * t, 2.0 * (1 - t) + 0.6, "glow")
            if i < 4:
                star(cv, t, 10 * (1 - t), ("glow", "white"), 6, 15 * i)
            frames.append(cv)
    elif name == "hit_spark":
        for i in range(4):
            cv = fx_canvas()
            t = i / 4
            star(cv, t, 6 * (1 - t) + 1, ("white", "pale"), 4, 30 + 20 * i)
            frames.append(cv)
    elif name in ("slash_side", "slash_side2", "slash_down"):
        # The blade's arc: a white crescent that sweeps in and thins away over six frames.
        for i in range(6):
            cv = fx_canvas()
            t = i / 5
            if name == "slash_side":
                a0, a1 = 120 - 200 * min(1.0, t * 1.6), 120
                a0, a1 = 110 - 180 * min(1.0, 0.3 + t), 110 - 180 * max(0.0, t - 0.3)
            elif name == "slash_side2":
                a0, a1 = -110 + 180 * max(0.0, t - 0.3), -110 + 180 * min(1.0, 0.3 + t)
            else:
                a0, a1 = -180 + 20 * t, -180 + 180 * min(1.0, 0.4 + t)
            lo, hi = min(a0, a1), max(a0, a1)
            if hi - lo > 4:
                width = 3.6 * (1 - t * 0.7)
                arc(cv, 12 - width, 12.5, lo, hi, "pale", centre=(-3.0, 0.0))
                arc(cv, 12.6 - width * 0.55, 12.5, lo + 4, hi - 2, "white", centre=(-3.0, 0.0))
            frames.append(cv)
    return frames


EFFECTS = [
    # name, fps, loop, self light
    ("step_dust", 14, False, 0.6),
    ("dash_trail", 16, False, 0.6),
    ("land_dust", 14, False, 0.6),
    ("wall_dust", 14, False, 0.6),
    ("parry_perfect", 18, False, 1.0),
    ("parry_guard", 16, False, 0.9),
    ("hurt_burst", 16, False, 1.0),
    ("ranged_glow", 10, True, 1.0),
    ("ranged_glint", 14, False, 1.0),
    ("ranged_proj", 12, True, 1.0),
    ("ranged_burst", 16, False, 1.0),
    ("hit_spark", 18, False, 1.0),
    ("slash_side", 14, False, 1.0),
    ("slash_side2", 14, False, 1.0),
    ("slash_down", 14, False, 1.0),
]


def render_effects(root):
    sheet = Image.new("RGBA", (FX_W * FX_COLS, FX_H * len(EFFECTS)), (0, 0, 0, 0))
    records = []
    for row, (name, fps, loop, light) in enumerate(EFFECTS):
        frames = effect_frames(name)
        dusty = name in ("step_dust", "dash_trail", "land_dust", "wall_dust", "parry_guard")
        for i, cv in enumerate(frames):
            art = cv.reduce(outline=dusty)
            sheet.paste(art.resize((FX_W, FX_H), Image.NEAREST), (i * FX_W, row * FX_H))
        records.append({
            "Name": name, "Sheet": ASSET + "T_VordelPlayer_Fx.T_VordelPlayer_Fx", "SheetWidth": sheet.size[0],
            "SheetHeight": sheet.size[1], "CellWidth": FX_W, "CellHeight": FX_H, "Row": row,
            "Frames": len(frames), "Fps": fps, "Loop": loop, "AlphaCut": 0.5, "AlphaCover": 0, "SelfLight": light,
        })
    sheet.save(os.path.join(root, OUT, "T_VordelPlayer_Fx.png"), optimize=False, compress_level=9)
    return records


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(os.path.join(root, OUT), exist_ok=True)
    anims, size = render_sheet(animations(), root)
    effects = render_effects(root)
    data = {
        "Sheet": ASSET + "T_VordelPlayer_Sheet.T_VordelPlayer_Sheet",
        "SheetWidth": size[0], "SheetHeight": size[1], "CellWidth": CELL_W, "CellHeight": CELL_H,
        "PivotX": PIVOT_X, "PivotY": PIVOT_Y, "CmPerPixel": CM_PER_PIXEL, "LookCells": 1, "StandingPixels": 22,
        "SwapFrame": 0, "GroundDropCm": 0, "BodyWidth": 7, "BodyHeight": 21,
        "SlashBox": [-2, -1, 21, 20], "DashTrail": [9, 3], "DashTrailLoop": [10, 3], "DashTrailEvery": 0.05,
        "ParryAtX": 7, "RunSpeed": 64, "RunMinSpeed": 6, "LandAnimSpeed": 110, "LandDustSpeed": 75,
        "Animations": anims, "Effects": effects,
    }
    with open(os.path.join(root, DATA), "w", encoding="utf-8", newline="\n") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
