"""The false victory's crowd: a 1920 x 1080 picture of crabs cheering with their claws raised under
warm stage light, with bunting overhead and confetti falling edge to edge. The ending fades it in over
the beaten boss, then cracks and shatters it.

Shapes are drawn into their own bounds on a linear float canvas, back rows first and hazed toward the
warm air, so the front rows read large and lit; seeded, so the same recipe gives the same bytes.
"""
import math
import random

from picturemaker import linear_to_srgb, png_bytes, smoothstep, srgb_to_linear

WIDTH, HEIGHT = 1920, 1080


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[0.0, 0.0, 0.0] for _ in range(width * height)]

    def _box(self, x0, y0, x1, y1):
        return (max(int(math.floor(x0)), 0), max(int(math.floor(y0)), 0),
                min(int(math.ceil(x1)), self.w - 1), min(int(math.ceil(y1)), self.h - 1))

    def _over(self, x, y, colour, a, add):
        p = self.px[y * self.w + x]
        if add:
            for i in range(3):
                p[i] += colour[i] * a
        else:
            for i in range(3):
                p[i] += (colour[i] - p[i]) * a

    def ellipse(self, cx, cy, rx, ry, colour, alpha=1.0, angle=0.0, add=False):
        r = max(rx, ry)
        ca, sa = math.cos(angle), math.sin(angle)
        bx0, by0, bx1, by1 = self._box(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1)
        edge = min(rx, ry)
        for y in range(by0, by1 + 1):
            dy = y + 0.5 - cy
            for x in range(bx0, bx1 + 1):
                dx = x + 0.5 - cx
                lx, ly = dx * ca + dy * sa, -dx * sa + dy * ca
                q = math.sqrt((lx / rx) ** 2 + (ly / ry) ** 2)
                a = min(max((1.0 - q) * edge + 0.5, 0.0), 1.0)
                if a > 0.0:
                    self._over(x, y, colour, a * alpha, add)

    def capsule(self, ax, ay, bx, by, radius, colour, alpha=1.0):
        bx0, by0, bx1, by1 = self._box(min(ax, bx) - radius - 1, min(ay, by) - radius - 1,
                                       max(ax, bx) + radius + 1, max(ay, by) + radius + 1)
        vx, vy = bx - ax, by - ay
        ll = max(vx * vx + vy * vy, 1e-6)
        for y in range(by0, by1 + 1):
            py = y + 0.5 - ay
            for x in range(bx0, bx1 + 1):
                px = x + 0.5 - ax
                t = min(max((px * vx + py * vy) / ll, 0.0), 1.0)
                d = math.hypot(px - vx * t, py - vy * t)
                a = min(max(radius - d + 0.5, 0.0), 1.0)
                if a > 0.0:
                    self._over(x, y, colour, a * alpha, False)

    def quad(self, cx, cy, hw, hh, angle, colour, alpha=1.0):
        r = math.hypot(hw, hh)
        ca, sa = math.cos(angle), math.sin(angle)
        bx0, by0, bx1, by1 = self._box(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1)
        for y in range(by0, by1 + 1):
            dy = y + 0.5 - cy
            for x in range(bx0, bx1 + 1):
                dx = x + 0.5 - cx
                lx, ly = dx * ca + dy * sa, -dx * sa + dy * ca
                a = min(max(min(hw - abs(lx), hh - abs(ly)) + 0.5, 0.0), 1.0)
                if a > 0.0:
                    self._over(x, y, colour, a * alpha, False)

    def triangle(self, pts, colour, alpha=1.0):
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        bx0, by0, bx1, by1 = self._box(min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1)
        edges = []
        area = (pts[1][0] - pts[0][0]) * (pts[2][1] - pts[0][1]) - (pts[1][1] - pts[0][1]) * (pts[2][0] - pts[0][0])
        sign = 1.0 if area > 0 else -1.0
        for i in range(3):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % 3]
            n = math.hypot(x1 - x0, y1 - y0) or 1.0
            edges.append((x0, y0, (x1 - x0) / n, (y1 - y0) / n))
        for y in range(by0, by1 + 1):
            for x in range(bx0, bx1 + 1):
                d = min(sign * (ex * (y + 0.5 - y0) - ey * (x + 0.5 - x0)) for x0, y0, ex, ey in edges)
                a = min(max(d + 0.5, 0.0), 1.0)
                if a > 0.0:
                    self._over(x, y, colour, a * alpha, False)

    def glow(self, cx, cy, radius, colour, strength):
        bx0, by0, bx1, by1 = self._box(cx - 3 * radius, cy - 3 * radius, cx + 3 * radius, cy + 3 * radius)
        for y in range(by0, by1 + 1):
            for x in range(bx0, bx1 + 1):
                d = math.hypot(x - cx, y - cy) / radius
                self._over(x, y, colour, strength * math.exp(-d * d), True)

    def png(self, seed):
        rng = random.Random(seed)
        rows = []
        for y in range(self.h):
            row = bytearray([0])
            for x in range(self.w):
                for c in self.px[y * self.w + x]:
                    # Eased toward white where light piles up, never clipped flat.
                    c = max(c, 0.0)
                    c = c if c < 0.8 else 0.8 + 0.2 * (1.0 - math.exp(-(c - 0.8) / 0.2))
                    v = linear_to_srgb(round(c, 6)) * 255.0 + rng.random() - 0.5
                    row.append(min(max(int(round(v)), 0), 255))
            rows.append(bytes(row))
        return png_bytes(self.w, self.h, b"".join(rows))


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def scale(c, k):
    return [v * k for v in c]


SHELLS = [srgb_to_linear(h) for h in ("E2552A", "F07A2E", "D8402C", "F29A3A", "C9482E", "EE6A3C")]
CONFETTI = [srgb_to_linear(h) for h in ("FFD65A", "FF6F91", "6FD3FF", "9BFF7A", "FFFFFF", "C58CFF", "FF9F40")]
FLAGS = [srgb_to_linear(h) for h in ("F2C14E", "E0524A", "6CC3E8", "F5F0E0", "9C6BE0")]


def background(cv):
    top, mid, low = srgb_to_linear("2A0A1C"), srgb_to_linear("8A3418"), srgb_to_linear("C8682A")
    beams = [(0.12, 0.05), (0.31, -0.03), (0.5, 0.0), (0.69, 0.03), (0.88, -0.05)]
    warm = srgb_to_linear("FFD890")
    for y in range(cv.h):
        v = y / cv.h
        base = mix(top, mid, smoothstep(0.0, 0.55, v))
        base = mix(base, low, smoothstep(0.45, 0.8, v))
        for x in range(cv.w):
            u = x / cv.w
            light = 0.0
            for bu, lean in beams:
                centre = bu + lean * v
                width = 0.03 + 0.09 * v
                light += 0.32 * math.exp(-((u - centre) / width) ** 2) * (1.0 - 0.6 * v)
            p = cv.px[y * cv.w + x]
            for i in range(3):
                p[i] = base[i] + warm[i] * light
    cv.glow(960, 60, 420, srgb_to_linear("FFC878"), 0.55)
    for bu, _ in beams:
        cv.glow(bu * cv.w, 18, 60, srgb_to_linear("FFF2C8"), 1.4)


def bunting(cv, rng):
    """Two garlands of pennants swinging across the top of the stage."""
    cord = srgb_to_linear("3A1A10")
    for g, (y0, sag) in enumerate(((70, 120), (150, 90))):
        points = []
        for k in range(0, 97):
            u = k / 96
            points.append((u * (cv.w + 80) - 40, y0 + sag * math.sin(math.pi * ((u * 2.0) % 1.0)) * 0.9))
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            cv.capsule(ax, ay, bx, by, 2.0, cord)
        for k in range(2 + g, 96, 3):
            ax, ay = points[k]
            bx, by = points[k + 1] if k + 1 < len(points) else points[k]
            colour = FLAGS[rng.randrange(len(FLAGS))]
            mx = (ax + bx) / 2
            cv.triangle([(ax, ay), (bx, by), (mx + rng.uniform(-4, 4), (ay + by) / 2 + 46 + 6 * g)],
                        scale(colour, 0.7 + 0.1 * g))


def crab(cv, rng, cx, cy, s, depth, haze):
    """One cheering crab: shell, smiling face, eyes on stalks, legs, and both claws thrown up."""
    shell = mix(SHELLS[rng.randrange(len(SHELLS))], haze, depth)
    dark = mix(scale(shell, 0.45), haze, depth * 0.6)
    light = mix(mix(shell, srgb_to_linear("FFE6B0"), 0.55), haze, depth)
    leg = scale(shell, 0.72)
    wave = rng.uniform(-0.25, 0.25)
    cv.ellipse(cx, cy + 0.42 * s, 0.62 * s, 0.1 * s, scale(haze, 0.35), 0.5)
    for side in (-1, 1):
        for k in range(3):
            hx, hy = cx + side * (0.3 + 0.1 * k) * s, cy + 0.08 * s
            kx, ky = cx + side * (0.62 + 0.1 * k) * s, cy + (0.0 + 0.05 * k) * s
            fx, fy = cx + side * (0.7 + 0.12 * k) * s, cy + 0.42 * s
            cv.capsule(hx, hy, kx, ky, 0.045 * s, leg)
            cv.capsule(kx, ky, fx, fy, 0.038 * s, leg)
    for side in (-1, 1):
        lift = rng.uniform(0.85, 1.1)
        sx, sy = cx + side * 0.42 * s, cy - 0.08 * s
        ex, ey = cx + side * (0.78 + 0.08 * wave * side) * s, cy - 0.42 * s * lift
        px, py = cx + side * (0.68 + 0.2 * wave) * s, cy - 0.88 * s * lift
        cv.capsule(sx, sy, ex, ey, 0.07 * s, shell)
        cv.capsule(ex, ey, px, py + 0.12 * s, 0.065 * s, shell)
        tilt = side * (0.35 + wave)
        cv.ellipse(px, py, 0.15 * s, 0.22 * s, shell, 1.0, tilt)
        # The pincer's jaw: a notch of the air behind it, and the small lower finger.
        notch_x, notch_y = px + side * 0.09 * s * math.cos(tilt), py - 0.13 * s
        cv.ellipse(notch_x, notch_y, 0.05 * s, 0.12 * s, mix(haze, scale(haze, 0.8), 0.5), 0.9, tilt + side * 0.5)
        cv.ellipse(px + side * 0.1 * s, py + 0.02 * s, 0.06 * s, 0.13 * s, shell, 1.0, tilt + side * 0.6)
        cv.ellipse(px - side * 0.04 * s, py - 0.08 * s, 0.06 * s, 0.08 * s, light, 0.6, tilt)
    cv.ellipse(cx, cy, 0.52 * s, 0.33 * s, dark)
    cv.ellipse(cx, cy - 0.02 * s, 0.5 * s, 0.3 * s, shell)
    cv.ellipse(cx, cy - 0.13 * s, 0.34 * s, 0.13 * s, light, 0.55)
    cv.ellipse(cx, cy - 0.27 * s, 0.3 * s, 0.05 * s, srgb_to_linear("FFE8B8"), 0.35 * (1 - depth))
    for spot in range(3):
        cv.ellipse(cx + (spot - 1) * 0.22 * s, cy - 0.05 * s + abs(spot - 1) * 0.04 * s, 0.035 * s, 0.03 * s,
                   dark, 0.5)
    mouth = mix(srgb_to_linear("3A0A0A"), haze, depth * 0.5)
    cv.ellipse(cx, cy + 0.1 * s, 0.13 * s, 0.09 * s, mouth)
    cv.ellipse(cx, cy + 0.05 * s, 0.15 * s, 0.07 * s, shell)
    for side in (-1, 1):
        bx, by = cx + side * 0.13 * s, cy - 0.24 * s
        tx, ty = cx + side * 0.17 * s, cy - 0.48 * s
        cv.capsule(bx, by, tx, ty, 0.028 * s, shell)
        white = mix(srgb_to_linear("F8F4EC"), haze, depth * 0.7)
        cv.ellipse(tx, ty, 0.075 * s, 0.085 * s, white)
        cv.ellipse(tx + side * 0.01 * s, ty - 0.025 * s, 0.038 * s, 0.042 * s, srgb_to_linear("120808"))
        cv.ellipse(tx - 0.012 * s, ty - 0.045 * s, 0.014 * s, 0.014 * s, srgb_to_linear("FFFFFF"), 0.9)
    for side in (-1, 1):
        cv.ellipse(cx + side * 0.3 * s, cy + 0.02 * s, 0.06 * s, 0.035 * s, srgb_to_linear("FF8A8A"), 0.35)


def confetti(cv, rng, count, front):
    for _ in range(count):
        x, y = rng.uniform(0, cv.w), rng.uniform(0, cv.h)
        size = rng.uniform(6, 14) * (1.5 if front else 1.0)
        colour = CONFETTI[rng.randrange(len(CONFETTI))]
        shade = 0.55 + 0.45 * abs(math.sin(rng.uniform(0, math.pi)))
        cv.quad(x, y, size, size * rng.uniform(0.3, 0.6), rng.uniform(0, math.pi), scale(colour, shade),
                0.92)


def victory_crowd():
    """Crabs cheering with raised claws under warm stage light, bunting overhead, confetti falling."""
    rng = random.Random(2503)
    cv = Canvas(WIDTH, HEIGHT)
    background(cv)
    bunting(cv, rng)
    confetti(cv, rng, 260, False)
    haze = srgb_to_linear("B0582A")
    rows = 6
    for r in range(rows):
        depth = 1.0 - r / (rows - 1)
        s = 80 * 1.42 ** r
        y = 430 + 112 * r + 16 * r * r
        x = -rng.uniform(0.2, 0.6) * s
        while x < WIDTH + s:
            crab(cv, rng, x, y + rng.uniform(-0.12, 0.12) * s, s * rng.uniform(0.9, 1.1), 0.62 * depth, haze)
            x += s * rng.uniform(1.05, 1.35)
        cv.glow(WIDTH / 2, y - 0.3 * s, 900, srgb_to_linear("FFB060"), 0.04)
    confetti(cv, rng, 140, True)
    return "UI/Ending/victory_crowd.png", cv.png(2504)


RECIPES = {"victory_crowd": victory_crowd}
