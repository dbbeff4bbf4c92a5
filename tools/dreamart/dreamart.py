"""The dream's sprite sheets: every frame of the crabs and props drawn in code from one palette, with
a one-pixel dark outline, facing +X with the pivot at the feet. Writes the eleven sheets under
Content/VordelDemo/Dream/Sprites/ and Content/Data/dream_sprites.json with their clips, phases,
boxes and glint points. Deterministic: the same bytes on every run. Run through tools/dreamart/make."""

import json
import math
import os
import sys

from PIL import Image

import farart
import fxart
import mirrorart
import signart

OUT = "Content/VordelDemo/Dream/Sprites"
ASSET = "/Game/VordelDemo/Dream/Sprites/"


def hexc(h, a=255):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


PAL = {
    "ink": hexc("#1a1020"),
    "white": hexc("#fff6e8"),
    "eye": hexc("#141018"),
    # plain crab: coral shell
    "crab": hexc("#e0603c"), "crab_hi": hexc("#ff9a6a"), "crab_lo": hexc("#a03a2c"),
    # guard crab: slate shell and a heavy pale shield claw
    "guard": hexc("#5a78a8"), "guard_hi": hexc("#8fb0dc"), "guard_lo": hexc("#34486e"),
    "shield": hexc("#d8d2c0"), "shield_lo": hexc("#9a927e"),
    # spiked crab: violet shell, bone-white spikes
    "spiked": hexc("#8a4aa8"), "spiked_hi": hexc("#c07ad8"), "spiked_lo": hexc("#56286e"),
    "spike": hexc("#f2ead2"),
    # charger: dark teal armour plates, amber horn
    "charger": hexc("#2f6a6a"), "charger_hi": hexc("#5aa8a0"), "charger_lo": hexc("#1c3e44"),
    "horn": hexc("#f0b040"),
    # leaf crab: bush greens, bark claw
    "leaf": hexc("#3f8a3a"), "leaf_hi": hexc("#7cc45a"), "leaf_lo": hexc("#23552c"),
    "bark": hexc("#8a5a34"), "bark_hi": hexc("#c08a52"),
    # props
    "rock": hexc("#7a7080"), "rock_hi": hexc("#a89cb0"), "rock_lo": hexc("#4a4254"),
    "fire": hexc("#ff9a2a"), "fire_hi": hexc("#ffe070"), "fire_lo": hexc("#d8401c"),
    "wood": hexc("#6a4028"),
    "glass": hexc("#cfe8f0"), "potion": hexc("#e03048"), "potion_hi": hexc("#ff7a8a"),
    "shell": hexc("#f0d8c0"), "shell_lo": hexc("#c09a80"),
    "glint": hexc("#ffffff"), "glint_lo": hexc("#ffe8a0"),
}


class Frame:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        self.px = self.img.load()

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[x, y] = PAL[c] if isinstance(c, str) else c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                self.dot(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c, hi=None, lo=None):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx, dy = (x + 0.5 - cx) / max(rx, 0.5), (y + 0.5 - cy) / max(ry, 0.5)
                d = dx * dx + dy * dy
                if d <= 1.0:
                    col = c
                    if hi and dx * 0.6 + dy < -0.55:
                        col = hi
                    elif lo and dy > 0.45:
                        col = lo
                    self.dot(x, y, col)

    def line(self, x0, y0, x1, y1, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / float(n)
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def outline(self):
        """A one-pixel ink outline around everything drawn."""
        src = self.img.copy().load()
        for y in range(self.h):
            for x in range(self.w):
                if src[x, y][3]:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < self.w and 0 <= ny < self.h and src[nx, ny][3] and src[nx, ny] != PAL["ink"]:
                        self.px[x, y] = PAL["ink"]
                        break
        return self


# ---------------------------------------------------------------------------------------------------
# Creatures. Each drawer takes the frame, the pivot (feet, facing +X) and a pose record.

def crab_body(f, px, py, kind, pose):
    """The small crabs: 24 x 14 pixels over the pivot; legs, shell, eye stalks and two claws."""
    base, hi, lo = PAL[kind], PAL[kind + "_hi"], PAL[kind + "_lo"]
    lift = pose.get("lift", 0)
    squash = pose.get("squash", 0)
    step = pose.get("step", 0)
    top = py - 14 - lift
    # legs: three a side, alternating
    for i, lx in enumerate((-9, -5, -1, 3, 7)):
        phase = (i + step) % 2
        knee_y = py - 5 - phase
        f.line(px + lx, py - 6 - lift, px + lx - 2 + 2 * phase, knee_y, lo)
        f.line(px + lx - 2 + 2 * phase, knee_y, px + lx - 1 + 2 * phase, py - 1 + (0 if phase else -1), lo)
    # shell
    f.ellipse(px, top + 7 + squash, 12, 6 - squash, base, hi, lo)
    # eye stalks
    if not pose.get("eyes_down"):
        for ex in (3, 7):
            f.line(px + ex, top + 3, px + ex, top - 1 - pose.get("eyes_up", 0), lo)
            f.dot(px + ex, top - 2 - pose.get("eyes_up", 0), "white")
            f.dot(px + ex + (1 if not pose.get("dizzy") else 0), top - 2 - pose.get("eyes_up", 0), "eye")
    # claws: the front claw reaches by pose["reach"] pixels, opened by pose["open"]
    reach = pose.get("reach", 0)
    opened = pose.get("open", 1)
    cx, cy = px + 12 + reach, top + 8 - pose.get("claw_up", 0)
    f.line(px + 9, top + 9, cx - 3, cy, lo)
    f.ellipse(cx, cy - 1, 3, 2, base, hi, lo)
    f.line(cx + 1, cy - 2, cx + 4, cy - 2 - opened, hi)
    f.line(cx + 1, cy + 1, cx + 4, cy + 1 + opened // 2, base)
    f.ellipse(px - 12, top + 9, 2, 2, base, hi, lo)


def guard_shield(f, px, py, pose):
    """The guard crab's big pale claw, held up in front like a shield."""
    lift = pose.get("lift", 0)
    top = py - 14 - lift
    raise_ = pose.get("shield_up", 0)
    sx = px + 12 + pose.get("reach", 0)
    f.ellipse(sx, top + 4 - raise_, 4, 7, PAL["shield"], PAL["white"], PAL["shield_lo"])
    f.line(sx - 1, top - 2 - raise_, sx - 1, top + 10 - raise_, PAL["shield_lo"])


def spikes(f, px, py, pose):
    lift = pose.get("lift", 0)
    top = py - 14 - lift + pose.get("squash", 0)
    for i, sx in enumerate((-8, -4, 0, 4, 8)):
        h = 5 if i % 2 == 0 else 4
        base_y = top + 2 + (abs(sx) // 4)
        for k in range(h):
            f.dot(px + sx, base_y - k, "spike")
            if k < h - 2:
                f.dot(px + sx - 1, base_y - k, "spike")
        f.dot(px + sx, base_y - h, "white")


def charger_body(f, px, py, pose):
    """The charger: 36 x 26, a heavy armoured crab with a horn, low legs."""
    base, hi, lo = PAL["charger"], PAL["charger_hi"], PAL["charger_lo"]
    lean = pose.get("lean", 0)
    step = pose.get("step", 0)
    lift = pose.get("lift", 0)
    top = py - 26 - lift
    for i, lx in enumerate((-14, -8, -2, 4, 10)):
        phase = (i + step) % 2
        f.line(px + lx, py - 9 - lift, px + lx - 3 + 3 * phase, py - 4, lo)
        f.line(px + lx - 3 + 3 * phase, py - 4, px + lx - 2 + 3 * phase, py - 1, lo)
    f.ellipse(px + lean, top + 13, 18, 11, base, hi, lo)
    # armour plate seams
    for k in (-8, 0, 8):
        f.line(px + lean + k, top + 4, px + lean + k + 2, top + 20, lo)
    # horn
    hx = px + lean + 16
    f.line(hx, top + 8, hx + 8 + pose.get("horn", 0), top + 3, "horn")
    f.line(hx, top + 9, hx + 7 + pose.get("horn", 0), top + 5, "horn")
    # eyes under the brow
    f.dot(px + lean + 11, top + 8, "white")
    f.dot(px + lean + 12, top + 8, "eye")
    if pose.get("dizzy"):
        for k in range(5):
            a = k * 1.25 + pose.get("spin", 0)
            f.dot(px + lean + 6 + 6 * math.cos(a), top - 3 + 2 * math.sin(a), "glint_lo")


def leafcrab_body(f, px, py, pose):
    """A bush of leaves over a crab: 72 x 62. 'open' shows the eyes, 'claw' sets the claw's reach."""
    leaf, hi, lo = PAL["leaf"], PAL["leaf_hi"], PAL["leaf_lo"]
    shake = pose.get("shake", 0)
    rise = pose.get("rise", 0)
    scatter = pose.get("scatter", 0)
    top = py - 62 + (20 - rise)
    clumps = [(-22, 40, 16, 13), (0, 30, 20, 17), (22, 40, 16, 13), (-12, 16, 14, 11), (12, 14, 15, 12),
              (0, 48, 26, 13)]
    for i, (cx, cy, rx, ry) in enumerate(clumps):
        dx = cx * (1 + scatter * 0.6) + shake * (1 if i % 2 else -1)
        dy = cy + scatter * (8 + i * 3)
        if scatter >= 1.0 and i % 2 == 0:
            continue
        f.ellipse(px + dx, top + dy - (20 - rise) * 0.2, rx * (1 - scatter * 0.4), ry * (1 - scatter * 0.4), leaf, hi, lo)
    # leaf veins and tips
    for i in range(14):
        a = i * 0.45
        r = 24 + (i * 7) % 9
        x = px + r * math.cos(a + 3.4) * (1 + scatter)
        y = top + 34 + r * 0.6 * math.sin(a + 3.4) + scatter * 10
        f.dot(x, y, hi)
    if rise > 0 and scatter < 1.0:
        # legs under the bush
        for lx in (-20, -10, 10, 20):
            f.line(px + lx, py - 12, px + lx + (3 if lx > 0 else -3), py - 1, "bark")
    if pose.get("open"):
        for ex in (4, 10):
            f.dot(px + ex, top + 26, "white")
            f.dot(px + ex + 1, top + 26, "eye")
    claw = pose.get("claw", None)
    if claw is not None and scatter < 1.0:
        reach, height = claw
        sx, sy = px + 20, top + 36
        ex, ey = px + reach, top + height
        f.line(sx, sy, ex - 6, ey, "bark")
        f.line(sx, sy + 1, ex - 6, ey + 1, "bark_hi")
        f.ellipse(ex - 2, ey, 6, 4, "bark", "bark_hi", None)
        f.line(ex + 2, ey - 2, ex + 8, ey - 6, "bark_hi")
        f.line(ex + 2, ey + 2, ex + 8, ey + 4, "bark")
    if pose.get("pile"):
        f.ellipse(px, py - 5, 26, 5, leaf, hi, lo)
        f.ellipse(px - 10, py - 8, 8, 4, lo, leaf, None)


# ---------------------------------------------------------------------------------------------------
# Sheets

class Sheet:
    def __init__(self, name, fw, fh, pivot):
        self.name, self.fw, self.fh = name, fw, fh
        self.pivot = pivot
        self.rows = []  # (clip record, frames)
        self.rects = []

    def clip(self, name, frames, ms, loop=True, phases=None, events=None):
        if isinstance(ms, (int, float)):
            ms = [ms] * len(frames)
        record = {"Name": name, "Row": len(self.rows), "Col0": 0, "DurationsMs": ms, "Loop": loop}
        if phases:
            record["Phases"] = phases
        if events:
            record["Events"] = [{"Frame": f, "Name": n} for f, n in events]
        self.rows.append((record, frames))

    def rect(self, name, clip, frame, x, y, w, h):
        self.rects.append({"Name": name, "Clip": clip, "Frame": frame, "Rect": [x, y, w, h]})

    def save(self, root):
        cols = max(len(frames) for _, frames in self.rows)
        img = Image.new("RGBA", (cols * self.fw, len(self.rows) * self.fh), (0, 0, 0, 0))
        for r, (_, frames) in enumerate(self.rows):
            for c, frame in enumerate(frames):
                img.paste(frame.img, (c * self.fw, r * self.fh))
        img.save(os.path.join(root, OUT, "T_Dream_" + self.name + ".png"), optimize=False, compress_level=9)
        return {
            "Name": self.name, "Texture": ASSET + "T_Dream_" + self.name,
            "SheetWidth": img.size[0], "SheetHeight": img.size[1],
            "FrameWidth": self.fw, "FrameHeight": self.fh, "PivotX": self.pivot[0], "PivotY": self.pivot[1],
            "Clips": [record for record, _ in self.rows], "Rects": self.rects,
        }


def small_crab_sheet(name, kind, extra):
    fw, fh, px, py = 64, 32, 32, 31
    s = Sheet(name, fw, fh, (px, py))

    def draw(pose):
        f = Frame(fw, fh)
        crab_body(f, px, py, kind, pose)
        if extra:
            extra(f, px, py, pose)
        return f.outline()

    guard = name == "crab_guard"
    s.clip("idle", [draw({}), draw({"squash": 1, "eyes_up": 1})], [420, 420])
    s.clip("scuttle", [draw({"step": k % 2, "lift": k % 2}) for k in range(4)], 110)
    s.clip("alert", [draw({"lift": 2, "eyes_up": 2}), draw({"lift": 3, "eyes_up": 3, "open": 3}),
                     draw({"lift": 1, "eyes_up": 1})], [90, 160, 120], loop=False)
    claw = "swipe" if guard else "pinch"
    # wind-up: claw drawn back and up; strike: lunge forward; recover: settle
    windup = [draw({"reach": -4, "claw_up": 3, "open": 3, "squash": 1}),
              draw({"reach": -6, "claw_up": 5, "open": 4, "squash": 2})]
    strike = [draw({"reach": 12, "claw_up": 1, "open": 1, "lift": 1}),
              draw({"reach": 16, "claw_up": 0, "open": 0, "lift": 1})]
    recover = [draw({"reach": 6, "open": 2}), draw({"reach": 1, "open": 1})]
    if kind != "spiked":
        s.clip(claw, windup + strike + recover, [300, 320, 70, 90, 90, 90], loop=False, phases=[2, 2, 2],
               events=[(2, "strike")])
        # The strike frames' box reaches about 22 pixels ahead of the pivot.
        s.rect("attack", claw, 2, px + 12, py - 14, 16, 12)
        s.rect("attack", claw, 3, px + 14, py - 14, 16, 12)
    s.clip("hurt", [draw({"squash": 2, "eyes_down": True}), draw({"lift": 1})], [110, 110], loop=False)
    s.clip("dizzy", [draw({"dizzy": True, "squash": k % 2}) for k in range(4)], 140)
    s.clip("defeat", [draw({"squash": 2, "eyes_down": True}), draw({"squash": 3, "eyes_down": True}),
                      draw({"squash": 4, "eyes_down": True, "lift": -1}),
                      draw({"squash": 5, "eyes_down": True, "lift": -2})], [120, 140, 160, 400], loop=False)
    if guard:
        s.clip("guard", [draw({"shield_up": 2, "squash": 1}), draw({"shield_up": 1})], [120, 300], loop=False)
    if kind == "spiked":
        s.rect("cap", "", -1, px - 10, py - 19, 20, 6)
    return s


def charger_sheet():
    fw, fh, px, py = 80, 48, 40, 47
    s = Sheet("crab_charger", fw, fh, (px, py))

    def draw(pose):
        f = Frame(fw, fh)
        charger_body(f, px, py, pose)
        return f.outline()

    s.clip("idle", [draw({}), draw({"lift": 1})], [500, 500])
    s.clip("scuttle", [draw({"step": k % 2, "lift": k % 2}) for k in range(4)], 130)
    s.clip("dash_windup", [draw({"lean": -2}), draw({"lean": -4, "step": 1}), draw({"lean": -5, "horn": 2})],
           [180, 180, 190], loop=False)
    s.clip("dash", [draw({"lean": 3, "step": k % 2, "horn": 2}) for k in range(3)], 70)
    s.rect("attack", "dash", -1, px - 10, py - 30, 40, 30)
    s.clip("dash_recover", [draw({"lean": -3, "dizzy": True, "spin": 0}), draw({"lean": -1, "dizzy": True, "spin": 1.5}),
                            draw({"dizzy": True, "spin": 3})], [160, 160, 200], loop=False)
    s.clip("hurt", [draw({"lift": 1}), draw({})], [90, 90], loop=False)
    return s


def leafcrab_sheet():
    fw, fh, px, py = 160, 80, 80, 79
    s = Sheet("leafcrab", fw, fh, (px, py))

    def draw(pose):
        f = Frame(fw, fh)
        leafcrab_body(f, px, py, pose)
        return f.outline()

    s.clip("dormant", [draw({}), draw({"shake": 1})], [900, 300])
    s.clip("wake", [draw({"rise": 5, "shake": 1}), draw({"rise": 10, "shake": -1}), draw({"rise": 16, "open": True}),
                    draw({"rise": 20, "open": True})], [250, 250, 300, 300], loop=False)
    s.clip("idle", [draw({"rise": 20, "open": True}), draw({"rise": 19, "open": True})], [400, 400])
    s.clip("windup", [draw({"rise": 20, "open": True, "claw": (14, 10)}), draw({"rise": 22, "open": True, "claw": (4, 4)}),
                      draw({"rise": 22, "open": True, "claw": (-2, 0)})], [300, 300, 350], loop=False)
    # swing: lead-in (2 frames), stroke (2 frames); frame 2 carries the claw box far ahead
    s.clip("swing", [draw({"rise": 22, "open": True, "claw": (0, 2)}), draw({"rise": 22, "open": True, "claw": (30, 20)}),
                     draw({"rise": 21, "open": True, "claw": (66, 44)}), draw({"rise": 20, "open": True, "claw": (50, 52)})],
           [40, 40, 90, 90], loop=False, phases=[2, 2])
    s.rect("claw", "swing", 2, px + 40, py - 38, 34, 26)
    s.rect("claw", "swing", 3, px + 30, py - 32, 30, 26)
    s.clip("burst", [draw({"rise": 20, "scatter": 0.3}), draw({"rise": 16, "scatter": 0.6}),
                     draw({"rise": 10, "scatter": 0.9}), draw({"pile": True, "scatter": 1.0})],
           [200, 250, 300, 600], loop=False)
    s.clip("pile", [draw({"pile": True, "scatter": 1.0})], [1000])
    s.clip("armburst", [draw({"rise": 20, "open": True, "claw": (40, 40), "shake": 2}),
                        draw({"rise": 20, "open": True, "shake": -2}), draw({"rise": 20, "open": True})],
           [120, 150, 180], loop=False)
    s.clip("regrow", [draw({"rise": 20, "open": True, "claw": (24, 36)}), draw({"rise": 20, "open": True, "claw": (30, 30)}),
                      draw({"rise": 20, "open": True})], [400, 400, 400], loop=False)
    return s


def glint_sheet():
    s = Sheet("glint", 16, 16, (8, 8))

    def star(r, arms):
        f = Frame(16, 16)
        for k in range(-r, r + 1):
            f.dot(8 + k, 8, "glint_lo" if abs(k) > r // 2 else "glint")
            f.dot(8, 8 + k, "glint_lo" if abs(k) > r // 2 else "glint")
        if arms:
            for k in range(1, r // 2 + 1):
                for sx, sy in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
                    f.dot(8 + sx * k, 8 + sy * k, "glint_lo")
        return f

    s.clip("small", [star(2, False), star(3, False)], [60, 60])
    s.clip("full", [star(5, True), star(7, True)], [50, 50])
    return s


def boulder_sheet():
    fw, fh, px, py = 52, 52, 26, 51
    s = Sheet("boulder", fw, fh, (px, py))

    def draw(cracks, pieces=0.0):
        f = Frame(fw, fh)
        if pieces == 0.0:
            f.ellipse(px, py - 24, 22, 24, "rock", "rock_hi", "rock_lo")
            for i in range(6):
                a = i * 1.1
                f.ellipse(px + 12 * math.cos(a), py - 24 + 12 * math.sin(a), 3, 2, "rock_lo")
        else:
            for i in range(7):
                a = i * 0.9
                r = 10 + pieces * 14
                f.ellipse(px + r * math.cos(a), py - 12 - r * 0.5 * abs(math.sin(a)) + pieces * 8, 6 - pieces * 3, 5 - pieces * 3,
                          "rock", "rock_hi", "rock_lo")
        for k in range(cracks):
            x0, y0 = px - 8 + k * 7, py - 44 + k * 5
            for j in range(8):
                f.dot(x0 + j * (1 if k % 2 else -1) * 0.7, y0 + j * 2, "ink")
        return f.outline()

    s.clip("idle", [draw(0)], [1000])
    s.clip("crack", [draw(1), draw(2), draw(1)], [80, 80, 90], loop=False)
    s.clip("break", [draw(3), draw(0, 0.3), draw(0, 0.6), draw(0, 0.9)], [80, 120, 120, 160], loop=False)
    return s


def campfire_sheet():
    s = Sheet("campfire", 32, 32, (16, 31))

    def draw(k):
        f = Frame(32, 32)
        f.line(6, 30, 26, 26, "wood")
        f.line(6, 26, 26, 30, "wood")
        for i in range(5):
            a = k * 1.3 + i * 1.7
            h = 10 + 4 * math.sin(a) + (4 if i == 2 else 0)
            x = 10 + i * 3
            f.ellipse(x, 26 - h / 2, 3, h / 2, "fire_lo")
            f.ellipse(x, 26 - h / 2 + 1, 2, h / 2 - 2, "fire")
            f.ellipse(x, 25 - h / 4, 1, h / 4, "fire_hi")
        f.dot(14 + k % 3, 8 - k % 2, "fire_hi")
        return f.outline()

    s.clip("burn", [draw(k) for k in range(4)], 110)
    return s


def fallrock_sheet():
    s = Sheet("fallrock", 32, 32, (16, 16))

    def draw(dx=0, shards=0.0):
        f = Frame(32, 32)
        if shards == 0.0:
            for i, (x, y) in enumerate(((0, -4), (-5, 3), (5, 3), (0, 8))):
                f.ellipse(16 + x + dx, 14 + y, 8 - i, 6, "rock", "rock_hi", "rock_lo")
            f.dot(16 + dx, 4, "rock_hi")
        else:
            for i in range(6):
                a = i * 1.05
                r = 4 + shards * 10
                f.ellipse(16 + r * math.cos(a), 18 + r * 0.4 * math.sin(a) + shards * 6, 3, 2, "rock", "rock_hi", "rock_lo")
        return f.outline()

    s.clip("embedded", [draw()], [1000])
    s.clip("shake", [draw(-1), draw(1)], [40, 40])
    s.clip("fall", [draw()], [1000])
    s.clip("shatter", [draw(0, 0.3), draw(0, 0.7), draw(0, 1.0)], [100, 120, 130], loop=False)
    return s


def flask_sheet():
    s = Sheet("flask", 16, 24, (8, 23))

    def draw(shine=0):
        f = Frame(16, 24)
        f.ellipse(8, 17, 5, 6, "potion", "potion_hi", None)
        f.rect(6, 6, 10, 11, "glass")
        f.rect(6, 4, 10, 5, "wood")
        if shine:
            f.dot(5, 14, "white")
            f.dot(5, 15, "white")
        return f.outline()

    def sparkle(r):
        f = Frame(16, 24)
        for k in range(-r, r + 1):
            f.dot(8 + k, 12, "glint")
            f.dot(8, 12 + k, "glint")
        return f

    s.clip("idle", [draw(), draw(1)], [900, 200])
    s.clip("glint", [sparkle(2), sparkle(4), sparkle(2)], [60, 80, 60], loop=False)
    return s


def shells_sheet():
    s = Sheet("shells", 48, 16, (24, 15))

    def draw(broken=0):
        f = Frame(48, 16)
        if broken == 0:
            for i, x in enumerate((12, 24, 36)):
                f.ellipse(x, 12 - (i % 2), 5, 3 + (i % 2), "shell", "white", "shell_lo")
                f.line(x - 3, 12, x + 3, 10, "shell_lo")
        else:
            for i in range(9):
                x = 6 + i * 4 + (broken * 2 if i % 2 else -broken)
                f.rect(x, 13 - (i % 3 if broken < 2 else 0), x + 1, 14, "shell" if i % 2 else "shell_lo")
        return f.outline()

    s.clip("idle", [draw()], [1000])
    s.clip("crunch", [draw(1), draw(2)], [80, 120], loop=False)
    s.clip("crushed", [draw(2)], [1000])
    return s


def main(root):
    os.makedirs(os.path.join(root, OUT), exist_ok=True)
    sheets = [
        small_crab_sheet("crab", "crab", None),
        small_crab_sheet("crab_guard", "guard", guard_shield),
        small_crab_sheet("crab_spiked", "spiked", spikes),
        charger_sheet(), leafcrab_sheet(), glint_sheet(), boulder_sheet(), campfire_sheet(), fallrock_sheet(),
        flask_sheet(), shells_sheet(),
    ]
    data = {
        # The wind-up glint sits on the claw (crabs) and the horn's tip (charger).
        "Glints": [{"Sheet": "crab", "X": 46, "Y": 21}, {"Sheet": "crab_guard", "X": 44, "Y": 16},
                   {"Sheet": "crab_spiked", "X": 40, "Y": 12}, {"Sheet": "crab_charger", "X": 62, "Y": 24}],
        "Sheets": [s.save(root) for s in sheets],
    }
    with open(os.path.join(root, "Content/Data/dream_sprites.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    signart.make(root)
    fxart.make(root, PAL)
    mirrorart.make(root)
    farart.make(root)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
