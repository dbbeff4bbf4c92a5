"""The player's side-view effects (dust, sparks, the slash, the super's crescent), drawn in code: they
are light and air, not parts of his figure, so they are not rendered from it. Each is drawn SS times
over, reduced to one colour a pixel and laid out one row an effect on T_VordelPlayer_Fx.png. Shapes
are given in units of two sheet pixels (8 cm), the look they were first tuned at; the sheet itself is
at 4 cm a pixel, as his body's. Used by tools/sprites/pack_player.py."""

import math
import os

from PIL import Image, ImageDraw

ASSET = "/Game/VordelDemo/Art/Player2D/"
SS = 4
# Sheet pixels a drawing unit.
K = 2
# One cell of an effect: 64 x 64 pixels, centred on the effect's point.
FX_W = FX_H = 64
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


class Canvas:
    """A cell drawn SS times over, in drawing units of K sheet pixels: x forward, y up from the origin."""

    def __init__(self, w, h, ox, oy):
        self.ox, self.oy = ox, oy
        self.w, self.h = int(w * K), int(h * K)
        self.img = Image.new("RGBA", (self.w * SS, self.h * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def to(self, p):
        return ((self.ox + p[0]) * K * SS, (self.oy - p[1]) * K * SS)

    def capsule(self, a, b, r, c):
        col = PAL[c]
        pa, pb = self.to(a), self.to(b)
        rr = r * K * SS
        self.d.line([pa, pb], fill=col, width=max(1, int(round(2 * rr))))
        for p in (pa, pb):
            self.d.ellipse([p[0] - rr, p[1] - rr, p[0] + rr, p[1] + rr], fill=col)

    def ball(self, p, rx, ry, c):
        q = self.to(p)
        self.d.ellipse([q[0] - rx * K * SS, q[1] - ry * K * SS, q[0] + rx * K * SS, q[1] + ry * K * SS], fill=PAL[c])

    def poly(self, pts, c):
        self.d.polygon([self.to(p) for p in pts], fill=PAL[c])

    def line(self, a, b, c, width=1.0):
        self.d.line([self.to(a), self.to(b)], fill=PAL[c], width=max(1, int(round(width * K * SS))))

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
# The effects: one row each of up to six frames, centred on the effect's point, facing +x.

def fx_canvas():
    return Canvas(FX_W / K, FX_H / K, FX_W / K / 2, FX_H / K / 2)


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
    cv.d.ellipse([q[0] - r * K * SS, q[1] - r * K * SS, q[0] + r * K * SS, q[1] + r * K * SS], outline=PAL[c],
                 width=max(1, int(width * K * SS)))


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
            # Streaks flying out from around him, the middle left clear: the hurt frame shows there.
            for k in range(6):
                a = math.radians(15 + 60 * k)
                r0, r1 = 6 + 6 * t, 9 + 5 * t
                d = (math.cos(a), math.sin(a))
                cv.line((d[0] * r0, d[1] * r0), (d[0] * r1, d[1] * r1), "hurt_dk", 1.4 * (1 - t) + 0.6)
                cv.line((d[0] * r0, d[1] * r0), (d[0] * (r1 - 1), d[1] * (r1 - 1)), "hurt", 0.8 * (1 - t) + 0.4)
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


def render_effects(root, out):
    sheet = Image.new("RGBA", (FX_W * FX_COLS, FX_H * len(EFFECTS)), (0, 0, 0, 0))
    records = []
    for row, (name, fps, loop, light) in enumerate(EFFECTS):
        frames = effect_frames(name)
        dusty = name in ("step_dust", "dash_trail", "land_dust", "wall_dust", "parry_guard")
        for i, cv in enumerate(frames):
            art = cv.reduce(outline=dusty)
            sheet.paste(art, (i * FX_W, row * FX_H))
        records.append({
            "Name": name, "Sheet": ASSET + "T_VordelPlayer_Fx.T_VordelPlayer_Fx", "SheetWidth": sheet.size[0],
            "SheetHeight": sheet.size[1], "CellWidth": FX_W, "CellHeight": FX_H, "Row": row,
            "Frames": len(frames), "Fps": fps, "Loop": loop, "AlphaCut": 0.5, "AlphaCover": 0, "SelfLight": light,
        })
    sheet.save(os.path.join(root, out, "T_VordelPlayer_Fx.png"), optimize=False, compress_level=9)
    return records


