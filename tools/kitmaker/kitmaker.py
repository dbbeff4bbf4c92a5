#!/usr/bin/env python3
"""The UI kit: every picture of Content/UI/kit, drawn pixel by pixel from the recipes below on one
palette, with the pixel-font pages and their width files, the key-cap table and the web boss bar's
frame tables. Each recipe that scatters anything (stars, petals, flecks) takes its random numbers
from a generator seeded with the picture's name, and the PNGs are written without metadata chunks,
so the same recipes always give the same bytes.

    kitmaker.py <output folder>

Fonts: pages 0 and 1 (the serif and its slanted cut) are drawn on the grid below. Pages 2 to 4 are
derived from the misc-fixed 5x7, 5x8 and 6x10 bitmap fonts of xfonts-base (public domain); the
arrows, the bullet and the four-pointed star they lack are drawn here by hand.
"""
import gzip
import math
import os
import random
import sys
import zlib

from PIL import Image, PcfFontFile

MISC_FIXED = "/usr/share/fonts/X11/misc"


# ---------------------------------------------------------------------------------------------
# Palette: the kit's named colours, the darks, the violets, the gold ramp, the dusk blues and the
# shift's cyan and white, with the few shades between them the pictures need.


def rgb(h, a=255):
    return ((h >> 16) & 255, (h >> 8) & 255, h & 255, a)


INK = 0x07060F
VIOLET = [0x0D0A1A, 0x1C1526, 0x2A1740, 0x3D1F63]
GOLD = [0x6E5530, 0x8C6F3A, 0xA8853F, 0xC59A48, 0xD8B161, 0xE8B850, 0xF6E2A8, 0xFFF4D0]
DUSK = [0x0D102C, 0x1B2656, 0x2D3E7C, 0x5D6390, 0x8A8FB4, 0xB4B8D6]
KIT_GOLD = 0xCBBF9F
AMBER = 0xE8B850
CREAM = 0xFFF4D0
CYAN = 0x7FE3F5
PALE = 0xECEEF6
CAP_FACE, CAP_LOW, CAP_HI = 0xD4D0E2, 0x7D7A96, 0xF4F1FB
MIST = 0xE4DCC6


class Pic:
    """An RGBA picture with the few pixel operations the recipes use."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        self.px = self.im.load()

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[x, y]
        return (0, 0, 0, 0)

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[x, y] = c if len(c) == 4 else c + (255,)

    def put(self, x, y, h, a=255):
        """Paints colour h at alpha a over what is there."""
        if not (0 <= x < self.w and 0 <= y < self.h) or a <= 0:
            return
        r, g, b, _ = rgb(h)
        dr, dg, db, da = self.px[x, y]
        if a >= 255 or da == 0:
            self.px[x, y] = (r, g, b, min(a, 255))
            return
        out_a = a + da * (255 - a) // 255
        if out_a == 0:
            return
        mix = lambda s, d: (s * a + d * da * (255 - a) // 255) // out_a
        self.px[x, y] = (mix(r, dr), mix(g, dg), mix(b, db), out_a)

    def rect(self, x, y, w, h, c, a=255):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, c, a)

    def paste(self, other, x, y):
        for yy in range(other.h):
            for xx in range(other.w):
                r, g, b, a = other.px[xx, yy]
                if a:
                    self.put(x + xx, y + yy, (r << 16) | (g << 8) | b, a)

    def crop(self, x, y, w, h):
        p = Pic(w, h)
        for yy in range(h):
            for xx in range(w):
                p.px[xx, yy] = self.get(x + xx, y + yy)
        return p

    def copy(self):
        return self.crop(0, 0, self.w, self.h)


def seeded(name):
    return random.Random(zlib.crc32(name.encode("utf-8")))


def lerp(a, b, t):
    return a + (b - a) * t


def mix_hex(c0, c1, t):
    a, b = rgb(c0), rgb(c1)
    return (round(lerp(a[0], b[0], t)) << 16) | (round(lerp(a[1], b[1], t)) << 8) | round(lerp(a[2], b[2], t))


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y, t):
    """Ordered dither: whether a pixel at (x, y) takes the next shade at blend t (0 to 1)."""
    return t * 16 > BAYER4[y & 3][x & 3] + 0.5


def ramp(colours, t, x, y):
    """A dithered pick along a list of colours."""
    t = min(max(t, 0.0), 1.0) * (len(colours) - 1)
    i = min(int(t), len(colours) - 2)
    return colours[i + 1] if dither(x, y, t - i) else colours[i]


# ---------------------------------------------------------------------------------------------
# Masks: sets of (x, y) pixels, outlined and shaded into pictures


def mask_rect(m, x0, y0, x1, y1):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            m.add((x, y))


def mask_line(m, x0, y0, x1, y1, t):
    """A stroke of thickness t from (x0, y0) to (x1, y1): every pixel whose centre lies within t / 2
    of the segment."""
    r = t / 2.0
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy
    for y in range(int(math.floor(min(y0, y1) - r)) - 1, int(math.ceil(max(y0, y1) + r)) + 2):
        for x in range(int(math.floor(min(x0, x1) - r)) - 1, int(math.ceil(max(x0, x1) + r)) + 2):
            u = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
            px, py = x0 + u * dx - x, y0 + u * dy - y
            if px * px + py * py <= r * r + 0.01:
                m.add((x, y))


def mask_ring(m, cx, cy, rx, ry, tx, ty, keep=lambda x, y: True):
    """An elliptic ring centred on (cx, cy) with outer radii rx, ry and thicknesses tx, ty."""
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            o = ((x - cx) / (rx + 0.5)) ** 2 + ((y - cy) / (ry + 0.5)) ** 2
            irx, iry = rx - tx + 0.5, ry - ty + 0.5
            i = ((x - cx) / irx) ** 2 + ((y - cy) / iry) ** 2 if irx > 0 and iry > 0 else 2
            if o <= 1.0 and i > 1.0 and keep(x, y):
                m.add((x, y))


def mask_disc(m, cx, cy, r):
    for y in range(int(cy - r) - 1, int(cy + r) + 2):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                m.add((x, y))


def outline_of(m, diagonal=True):
    out = set()
    steps = [(-1, -1), (0, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (0, 1), (1, 1)]
    if not diagonal:
        steps = [(0, -1), (-1, 0), (1, 0), (0, 1)]
    for x, y in m:
        for dx, dy in steps:
            p = (x + dx, y + dy)
            if p not in m:
                out.add(p)
    return out


# ---------------------------------------------------------------------------------------------
# Output


def save(out, name, pic):
    path = os.path.join(out, name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pic.im.save(path, "PNG", compress_level=9)


def save_text(out, name, text):
    path = os.path.join(out, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def sheet(frames, columns):
    """Frames of one size set row by row into one picture."""
    fw, fh = frames[0].w, frames[0].h
    rows = (len(frames) + columns - 1) // columns
    s = Pic(fw * columns, fh * rows)
    for i, f in enumerate(frames):
        s.paste(f, fw * (i % columns), fh * (i // columns))
    return s


# ---------------------------------------------------------------------------------------------
# Pixel fonts. A glyph is drawn as rows of "#" (ink) and "." from its top row in the cell; the
# serif's capitals stand 8 rows tall on the baseline at row 8, lower case is 5 rows tall with
# ascenders from row 0 and descenders to row 10. I, l and 1 differ in their heads and O and 0 in
# width and the zero's slash.

SERIF_GLYPHS = (
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    ".,:;-\u2014\u00b7'\u2019\"\u201c\u201d?!/()%+&<>\u2026"
)
TINY_GLYPHS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ/%+-.:\u00d7\u2191\u2193\u2190\u2192"
CONTRACT_GLYPHS = "".join(chr(c) for c in range(32, 127)) + "\u2190\u2191\u2192\u2193\u2022\u2026\u00b7\u2726"

SERIF = {
    "0": (1, ".###./#...#/#..##/#.#.#/##..#/#...#/#...#/.###."),
    "1": (1, "..#../.##../#.#../..#../..#../..#../..#../.###."),
    "2": (1, ".###./#...#/....#/...#./..#../.#.../#..../#####"),
    "3": (1, ".###./#...#/....#/..##./....#/....#/#...#/.###."),
    "4": (1, "...#./..##./.#.#./#..#./#####/...#./...#./..###"),
    "5": (1, "#####/#..../#..../####./....#/....#/#...#/.###."),
    "6": (1, "..##./.#.../#..../####./#...#/#...#/#...#/.###."),
    "7": (1, "#####/#...#/....#/...#./..#../..#../..#../..#.."),
    "8": (1, ".###./#...#/#...#/.###./#...#/#...#/#...#/.###."),
    "9": (1, ".###./#...#/#...#/#...#/.####/....#/...#./.##.."),
    "A": (1, "...#.../..#.#../..#.#../.#...#./.#####./#.....#/#.....#/##...##"),
    "B": (1, "#####./.#...#/.#...#/.####./.#...#/.#...#/.#...#/#####."),
    "C": (1, "..####/.#...#/#...../#...../#...../#...../.#...#/..###."),
    "D": (1, "####../.#..#./.#...#/.#...#/.#...#/.#...#/.#..#./####.."),
    "E": (1, "######/.#...#/.#..../.###../.#..../.#..../.#...#/######"),
    "F": (1, "######/.#...#/.#..../.###../.#..../.#..../.#..../###..."),
    "G": (1, "..####./.#....#/#....../#....../#..####/#.....#/.#....#/..####."),
    "H": (1, "###.###/.#...#./.#...#./.#####./.#...#./.#...#./.#...#./###.###"),
    "I": (1, "###/.#./.#./.#./.#./.#./.#./###"),
    "J": (1, "..###/...#./...#./...#./...#./#..#./#..#./.##.."),
    "K": (1, "###.###/.#...#./.#..#../.###.../.#..#../.#...#./.#...#./###..##"),
    "L": (1, "###.../.#..../.#..../.#..../.#..../.#..../.#...#/######"),
    "M": (1, "##.....##/.##...##./.#.#.#.#./.#..#..#./.#.....#./.#.....#./.#.....#./###...###"),
    "N": (1, "##...###/.##...#./.#.#..#./.#..#.#./.#...##./.#....#./.#....#./###...#."),
    "O": (1, "..###../.#...#./#.....#/#.....#/#.....#/#.....#/.#...#./..###.."),
    "P": (1, "#####./.#...#/.#...#/.####./.#..../.#..../.#..../###..."),
    "Q": (1, "..###.../.#...#../#.....#./#.....#./#.....#./#...#.#./.#...#../..###.##"),
    "R": (1, "#####../.#...#./.#...#./.####../.#..#../.#...#./.#...#./###..##"),
    "S": (1, ".####/#...#/#..../.###./....#/....#/#...#/####."),
    "T": (1, "#######/#..#..#/...#.../...#.../...#.../...#.../...#.../..###.."),
    "U": (1, "###.###/.#...#./.#...#./.#...#./.#...#./.#...#./.#...#./..###.."),
    "V": (1, "###.###/.#...#./.#...#./.#...#./..#.#../..#.#../...#.../...#..."),
    "W": (1, "###...###/.#.....#./.#.....#./.#..#..#./.#..#..#./.#.#.#.#./..#...#../..#...#.."),
    "X": (1, "###.###/.#...#./..#.#../...#.../...#.../..#.#../.#...#./###.###"),
    "Y": (1, "###.###/.#...#./..#.#../...#.../...#.../...#.../...#.../..###.."),
    "Z": (1, "######/#...#./...#../..#.../..#.../.#..../#....#/######"),
    "a": (4, ".###./....#/.####/#...#/.####"),
    "b": (0, "#..../#..../#..../#.##./##..#/#...#/#...#/##..#/#.##."),
    "c": (4, ".###/#.../#.../#.../.###"),
    "d": (0, "....#/....#/....#/.##.#/#..##/#...#/#...#/#..##/.##.#"),
    "e": (4, ".###./#...#/#####/#..../.###."),
    "f": (0, "..##/.#../.#../.#../####/.#../.#../.#../.#.."),
    "g": (4, ".####/#...#/#...#/.####/....#/#...#/.###."),
    "h": (0, "#..../#..../#..../#.##./##..#/#...#/#...#/#...#/#...#"),
    "i": (2, ".#/../##/.#/.#/.#/.#"),
    "j": (2, "..#/.../.##/..#/..#/..#/..#/#.#/.#."),
    "k": (0, "#.../#.../#.../#..#/#.#./##../#.#./#..#/#..#"),
    "l": (0, "##./.#./.#./.#./.#./.#./.#./.#./.##"),
    "m": (4, "##.#./#.#.#/#.#.#/#.#.#/#.#.#"),
    "n": (4, "#.##./##..#/#...#/#...#/#...#"),
    "o": (4, ".###./#...#/#...#/#...#/.###."),
    "p": (4, "#.##./##..#/#...#/##..#/#.##./#..../#...."),
    "q": (4, ".##.#/#..##/#...#/#..##/.##.#/....#/....#"),
    "r": (4, "#.##/##../#.../#.../#..."),
    "s": (4, ".###/#.../.##./...#/###."),
    "t": (2, ".#../.#../###./.#../.#../.#../..##"),
    "u": (4, "#...#/#...#/#...#/#..##/.##.#"),
    "v": (4, "#...#/#...#/.#.#./.#.#./..#.."),
    "w": (4, "#...#/#...#/#.#.#/#.#.#/.#.#."),
    "x": (4, "#...#/.#.#./..#../.#.#./#...#"),
    "y": (4, "#...#/#...#/#...#/#..##/.##.#/....#/.###."),
    "z": (4, "#####/...#./..#../.#.../#####"),
    ".": (8, "#"),
    ",": (8, ".#/#."),
    ":": (4, "#/./././#"),
    ";": (4, ".#/../../../.#/#."),
    "-": (5, "###"),
    "\u2014": (5, "########"),
    "\u00b7": (5, "#"),
    "'": (1, "#/#"),
    "\u2019": (1, ".#/.#/#."),
    '"': (1, "#.#/#.#"),
    "\u201c": (1, ".#.#/#.#./#.#."),
    "\u201d": (1, ".#.#/.#.#/#.#."),
    "?": (1, ".###./#...#/....#/...#./..#../..#../...../..#.."),
    "!": (1, "#/#/#/#/#/#/./#"),
    "/": (1, "....#/...#./...#./..#../..#../.#.../.#.../#...."),
    "(": (1, "..#/.#./.#./#../#../#../#../.#./.#./..#"),
    ")": (1, "#../.#./.#./..#/..#/..#/..#/.#./.#./#.."),
    "%": (1, "##...#/##..#./...#../...#../..#.../..#.../.#..##/#...##"),
    "+": (3, "..#../..#../#####/..#../..#.."),
    "&": (1, ".##.../#..#../#..#../.##.../#..#.#/#...#./#...#./.###.#"),
    "<": (3, "..#/.#./#../.#./..#"),
    ">": (3, "#../.#./..#/.#./#.."),
    "\u2026": (8, "#.#.#"),
}

# The glyphs the misc-fixed fonts lack, drawn for the tiny (5 rows) and contract (7 rows) sizes.
HAND_TINY = {
    "\u2191": (0, "..#../.###./#.#.#/..#../..#.."),
    "\u2193": (0, "..#../..#../#.#.#/.###./..#.."),
    "\u2190": (0, "..#../.#.../#####/.#.../..#.."),
    "\u2192": (0, "..#../...#./#####/...#./..#.."),
}
HAND_CONTRACT = {
    "\u2190": (2, "..#..../.#...../#######/.#...../..#...."),
    "\u2191": (1, "..#../.###./#.#.#/..#../..#../..#../..#.."),
    "\u2192": (2, "....#../.....#./#######/.....#./....#.."),
    "\u2193": (1, "..#../..#../..#../..#../#.#.#/.###./..#.."),
    "\u2022": (3, ".##./####/####/.##."),
    "\u2026": (7, "#.#.#"),
    "\u2726": (1, "...#.../...#.../..###../#######/..###../...#.../...#..."),
}


NARROW_SMALL = {
    "A": (2, ".#./#.#/#.#/###/#.#/#.#"),
    ".": (6, "##/##"),
}


def glyph_rows(art):
    return art.split("/")


def check_starts_at_zero(ch, rows):
    ink = [r.index("#") for r in rows if "#" in r]
    assert ink and min(ink) == 0, "glyph %r does not start at column 0" % ch


def font_page(glyphs, cells, cw, ch, slant=None):
    """A page of white glyphs on clear, 16 cells a row; returns the picture and the ink widths."""
    rows_of_cells = (len(glyphs) + 15) // 16
    page = Pic(16 * cw, rows_of_cells * ch)
    widths = []
    for i, c in enumerate(glyphs):
        if c not in cells:
            widths.append(0)
            continue
        top, rows = cells[c]
        check_starts_at_zero(c, rows)
        inked = []
        for r, row in enumerate(rows):
            y = top + r
            shift = slant(y) if slant else 0
            for x, v in enumerate(row):
                if v == "#":
                    inked.append((x + shift, y))
        left = min(x for x, _ in inked)
        width = max(x for x, _ in inked) - left + 1
        assert width <= cw and max(y for _, y in inked) < ch, "glyph %r does not fit its cell" % c
        for x, y in inked:
            page.set(16 * 0 + cw * (i % 16) + x - left, ch * (i // 16) + y, (255, 255, 255, 255))
        widths.append(width)
    return page, widths


def width_file(widths):
    lines = []
    for i in range(0, len(widths), 16):
        lines.append(",".join(str(w) for w in widths[i : i + 16]) + ",")
    return "\n".join(lines) + "\n"


def pcf_cells(font, glyphs, top, bold=False):
    """Cells from a misc-fixed font: each glyph's ink moved to column 0, placed from row top."""
    f = PcfFontFile.PcfFontFile(gzip.open(os.path.join(MISC_FIXED, font + ".pcf.gz")))
    cells = {}
    for c in glyphs:
        code = ord(c)
        if c == " " or code > 255 or f.glyph[code] is None:
            continue
        im = f.glyph[code][3]
        w, h = im.size
        ink = {(x, y) for y in range(h) for x in range(w) if im.getpixel((x, y))}
        if bold:
            ink |= {(x + 1, y) for x, y in ink}
        if not ink:
            continue
        left = min(x for x, _ in ink)
        right = max(x for x, _ in ink)
        y0 = min(y for _, y in ink)
        y1 = max(y for _, y in ink)
        rows = []
        for y in range(y0, y1 + 1):
            rows.append("".join("#" if (x, y) in ink else "." for x in range(left, right + 1)))
        cells[c] = (top + y0, "/".join(rows))
    return {c: (t, glyph_rows(a)) for c, (t, a) in cells.items()}


def as_cells(table):
    return {c: (t, glyph_rows(a)) for c, (t, a) in table.items()}


def make_fonts(out):
    serif = as_cells(SERIF)
    page, widths = font_page(SERIF_GLYPHS, serif, 11, 11)
    save(out, "fonts/serif_white", page)
    save_text(out, "fonts/serif_white.txt", width_file(widths))
    # The slant leans one column for every three rows above the baseline.
    page, widths = font_page(SERIF_GLYPHS, serif, 14, 11, slant=lambda y: max(0, (8 - y) // 3))
    save(out, "fonts/serif_italic", page)
    save_text(out, "fonts/serif_italic.txt", width_file(widths))

    tiny = pcf_cells("5x7", TINY_GLYPHS, 0)
    tiny.update(as_cells(HAND_TINY))
    page, widths = font_page(TINY_GLYPHS, tiny, 7, 7)
    save(out, "fonts/tiny_white", page)
    save_text(out, "fonts/tiny_white.txt", width_file(widths))

    large = pcf_cells("6x10", CONTRACT_GLYPHS, 0, bold=True)
    large.update(as_cells(HAND_CONTRACT))
    page, widths = font_page(CONTRACT_GLYPHS, large, 8, 10)
    save(out, "contract/font_large", page)
    save_text(out, "contract/font_large.txt", width_file(widths))

    small = pcf_cells("5x8", CONTRACT_GLYPHS, 1)
    small.update(as_cells(HAND_CONTRACT))
    # The small page sets the terms page's labels into fixed columns ("MAX HEALTH" must end before its
    # bar), so its A is drawn a column narrower; its full stop is a plain dot, not the font's cross.
    small.update(as_cells(NARROW_SMALL))
    page, widths = font_page(CONTRACT_GLYPHS, small, 8, 10)
    save(out, "contract/font_small", page)
    save_text(out, "contract/font_small.txt", width_file(widths))



# ---------------------------------------------------------------------------------------------
# Logo letters: serif capitals built from stems, bars, strokes and bowls inside a body box of
# (w - 2) x H pixels, then given a one-pixel dark outline and a violet drop shadow one row down.
# The outline stays below a quarter of full brightness, so a tint recolours only the gilded body.


def letter_body(ch, w, H):
    bw = w - 2
    m = set()
    T = max(2, round(H * 3 / 16))
    t = max(1, round(H / 8))
    sh = max(1, round(H / 9))
    R = lambda x0, y0, x1, y1: mask_rect(m, x0, y0, x1, y1)
    Ln = lambda x0, y0, x1, y1, th: mask_line(m, x0, y0, x1, y1, th)
    top_serif = lambda x0, x1: R(x0, 0, x1, sh - 1)
    foot_serif = lambda x0, x1: R(x0, H - sh, x1, H - 1)
    mid = (bw - 1) / 2.0
    if ch == "I":
        st = T if (bw - T) % 2 == 0 else T - 1
        x0 = (bw - st) // 2
        R(x0, 0, x0 + st - 1, H - 1)
        top_serif(0, bw - 1)
        foot_serif(0, bw - 1)
    elif ch == "A":
        Ln(mid - 0.5, 0.5, 1.5, H - 1.5, t + 0.5)
        Ln(mid + 0.5, 0.5, bw - 2.5, H - 1.5, T + 0.3)
        R(int(mid) - 1, 0, int(mid) + 1, 1)
        y = round(H * 0.62)
        R(3, y, bw - 4, y + t - 1)
        foot_serif(0, 3)
        foot_serif(bw - 5, bw - 1)
    elif ch in "CGO":
        cy = (H - 1) / 2.0
        if ch == "O":
            mask_ring(m, mid, cy, bw / 2.0 - 0.5, H / 2.0 - 0.5, T, t)
        else:
            mask_ring(m, mid, cy, bw / 2.0 - 0.5, H / 2.0 - 0.5, T, t, keep=lambda x, y: x < bw * 0.72 or y < H * 0.3 or y > H * 0.68)
            R(bw - 2, 1, bw - 1, round(H * 0.3))
            if ch == "G":
                y = round(H * 0.55)
                R(round(bw * 0.5), y, bw - 1, y + t - 1)
                R(bw - T, y, bw - 1, H - 3)
    elif ch in "DPR":
        R(1, 0, T, H - 1)
        top_serif(0, T + 1)
        if ch == "D":
            foot_serif(0, T + 1)
            mask_ring(m, 1, (H - 1) / 2.0, bw - 2, H / 2.0 - 0.5, T, t, keep=lambda x, y: x > T)
        else:
            bh = round(H * 0.55)
            mask_ring(m, T, bh / 2.0 - 0.5, bw - T - 1, bh / 2.0 - 0.5, T, t, keep=lambda x, y: x > T)
            foot_serif(0, T + 2 if ch == "P" else T + 1)
            if ch == "R":
                Ln(round(bw * 0.45), bh - 1, bw - 3, H - 1.5, T)
                foot_serif(bw - 4, bw - 1)
    elif ch == "E":
        # The stem reaches column 4 of the body and the middle arm ends two rows above the bottom
        # arm: an F is cut from this E by clearing what lies right of the stem below the middle arm.
        R(1, 0, T + 1, H - 1)
        R(0, H - 3, bw - 1, H - 1)
        R(bw - 2, H - 4, bw - 1, H - 1)
        R(0, 0, bw - 1, t)
        R(bw - 2, 0, bw - 1, t + 1)
        y = round(H * 0.5)
        R(0, y, bw - 3, y + t)
    elif ch == "L":
        R(1, 0, T, H - 1)
        top_serif(0, T + 1)
        R(0, H - t, bw - 1, H - 1)
        R(bw - 2, H - t - 3, bw - 1, H - 1)
    elif ch in "HMNUVWYK":
        left, right = (1, T), (bw - 1 - T, bw - 2)
        if ch == "H":
            R(left[0], 0, left[1], H - 1)
            R(right[0], 0, right[1], H - 1)
            y = round(H * 0.45)
            R(left[1], y, right[0], y + t - 1)
            top_serif(0, T + 1)
            top_serif(bw - T - 2, bw - 1)
            foot_serif(0, T + 1)
            foot_serif(bw - T - 2, bw - 1)
        elif ch == "M":
            R(1, 0, t, H - 1)
            R(bw - 1 - T, 0, bw - 2, H - 1)
            Ln(1.5, 0.5, mid, H - 3.5, T)
            Ln(mid, H - 3.5, bw - 1.5 - T / 2.0, 0.5, t + 0.4)
            top_serif(0, 2)
            top_serif(bw - T - 2, bw - 1)
            foot_serif(0, t + 2)
            foot_serif(bw - T - 2, bw - 1)
        elif ch == "N":
            R(1, 0, t, H - 1)
            R(bw - 1 - t, 0, bw - 2, H - 1)
            Ln(1.5, 0.5, bw - 2.5, H - 1.5, T)
            top_serif(0, 3)
            top_serif(bw - t - 3, bw - 1)
            foot_serif(0, t + 2)
        elif ch == "U":
            y = round(H * 0.55)
            R(1, 0, T, y)
            R(bw - 1 - t, 0, bw - 2, y)
            mask_ring(m, mid, y - 0.5, mid - 0.5, H - y - 0.5, T, t, keep=lambda x, yy: yy >= y)
            top_serif(0, T + 1)
            top_serif(bw - t - 3, bw - 1)
        elif ch == "V":
            Ln(2, 0.5, mid, H - 1.5, T)
            Ln(bw - 3, 0.5, mid, H - 1.5, t)
            top_serif(0, 4)
            top_serif(bw - 5, bw - 1)
        elif ch == "W":
            q1, q3 = bw * 0.28, bw * 0.72
            Ln(1.5, 0.5, q1, H - 1.5, T)
            Ln(q1, H - 1.5, mid, 3.5, t)
            Ln(mid, 3.5, q3, H - 1.5, T)
            Ln(q3, H - 1.5, bw - 2.5, 0.5, t)
            top_serif(0, 4)
            top_serif(bw - 5, bw - 1)
        elif ch == "Y":
            y = round(H * 0.5)
            Ln(2, 0.5, mid, y, T)
            Ln(bw - 3, 0.5, mid, y, t)
            st = T if (bw - T) % 2 == 0 else T + 1
            x0 = (bw - st) // 2
            R(x0, y, x0 + st - 1, H - 1)
            top_serif(0, 4)
            top_serif(bw - 5, bw - 1)
            foot_serif(x0 - 2, x0 + st + 1)
        elif ch == "K":
            R(1, 0, T, H - 1)
            top_serif(0, T + 1)
            foot_serif(0, T + 1)
            y = round(H * 0.55)
            Ln(T + 0.5, y, bw - 2.5, 0.5, t)
            Ln(T + 2, y - 2.5, bw - 2.5, H - 1.5, T)
            top_serif(bw - 5, bw - 1)
            foot_serif(bw - 5, bw - 1)
    elif ch == "S":
        a = round(H * 0.48)
        mask_ring(m, mid, a / 2.0, mid, a / 2.0 + 0.4, T, t, keep=lambda x, y: y <= a / 2.0 or x <= mid)
        mask_ring(m, mid, a + (H - 1 - a) / 2.0, mid, (H - 1 - a) / 2.0 + 0.4, T, t, keep=lambda x, y: y >= a + (H - 1 - a) / 2.0 or x >= mid)
        R(bw - 2, 1, bw - 1, round(H * 0.25))
        R(0, H - 1 - round(H * 0.25), 1, H - 2)
    elif ch == "T":
        R(0, 0, bw - 1, t)
        R(0, 0, 1, round(H * 0.28))
        R(bw - 2, 0, bw - 1, round(H * 0.28))
        st = T if (bw - T) % 2 == 0 else T + 1
        x0 = (bw - st) // 2
        R(x0, 0, x0 + st - 1, H - 1)
        foot_serif(x0 - 2, x0 + st + 1)
    else:
        raise ValueError("no logo letter for %r" % ch)
    return {(x, y) for x, y in m if 0 <= x < bw and 0 <= y < H}


def body_colour(y, H):
    ramp_colours = [CREAM, CREAM, GOLD[6], GOLD[6], GOLD[5], GOLD[4], GOLD[3], GOLD[2]]
    return ramp_colours[min(len(ramp_colours) - 1, y * len(ramp_colours) // H)]


def logo_letter(ch, w, H=16):
    """One letter, w pixels wide and H + 3 tall: outline row 0, body rows 1 to H, outline, shadow."""
    body = {(x + 1, y + 1) for x, y in letter_body(ch, w, H)}
    edge = {p for p in outline_of(body) if 0 <= p[0] < w}
    solid = body | edge
    shadow = {(x, y + 1) for x, y in solid} - solid
    p = Pic(w, H + 3)
    for x, y in shadow:
        p.set(x, y, rgb(VIOLET[2]))
    for x, y in edge:
        p.set(x, y, rgb(INK))
    for x, y in body:
        c = body_colour(y - 1, H)
        # A darker lower lip on every stroke gives the gilding some depth.
        if (x, y + 1) not in body:
            c = GOLD[1]
        p.set(x, y, rgb(c))
    return p


def letter_strip(width, letters, height=22, H=16):
    """A heading: letters (char, x, w) set on one strip; overlapping outline columns merge."""
    p = Pic(width, height)
    for ch, x, w in letters:
        if ch != " ":
            p.paste(logo_letter(ch, w, H), x, 0)
    return p


# The letters the popups spell are cut from these pictures at fixed columns.
LOGO_TABLE = {
    "A": ("vordel_the_drumel", 15, 13), "C": ("vordel_the_drumel", 2, 13), "D": ("paused", 61, 15),
    "E": ("vordel_the_drumel", 54, 11), "G": ("settings", 68, 13), "H": ("vordel_the_drumel", 98, 14),
    "I": ("settings", 49, 6), "K": ("you_woke", 80, 13), "L": ("vordel_the_drumel", 184, 11),
    "M": ("vordel_the_drumel", 158, 15), "N": ("vordel_the_drumel", 27, 14), "O": ("vordel_the_drumel", 144, 14),
    "P": ("the_drumel_sleeps", 175, 12), "R": ("vordel_the_drumel", 65, 17), "S": ("the_drumel_sleeps", 128, 14),
    "T": ("vordel_the_drumel", 81, 17), "U": ("you_woke", 29, 17), "V": ("miravo_iv", 84, 14),
    "W": ("you_woke", 45, 21), "Y": ("vordel_the_drumel", 195, 14),
}


def run(text, x, widths, gap=1):
    """Letters laid left to right from x with the given widths and one clear column between."""
    out = []
    for ch, w in zip(text, widths):
        out.append((ch, x, w))
        x += w + gap
    return out


HEADINGS = {
    # Shown headings spell their word around the table letters.
    "paused": run("PAUSE", 0, [11, 12, 12, 11, 10]) + [("D", 61, 15)],
    "settings": run("SETT", 0, [11, 10, 12, 12]) + [("I", 49, 6)] + run("N", 56, [11]) + [("G", 68, 13)] + run("S", 82, [11]),
    "controls": run("CONTROLS", 0, [12, 13, 13, 12, 13, 13, 10, 11]),
    "the_drumel_sleeps": run("THE", 0, [12, 12, 10]) + run("DRUMEL", 41, [13, 14, 13, 15, 10, 10]) + [("S", 128, 14)]
    + run("LEE", 143, [9, 10, 10]) + [("P", 175, 12)] + run("S", 188, [12]),
    # Letter sheets: the table letters at their columns, and a few more letters of the name between.
    "you_woke": [("Y", 0, 14), ("O", 14, 14), ("U", 29, 17), ("W", 45, 21), ("O", 67, 12), ("K", 80, 13), ("E", 94, 11)],
    "vordel_the_drumel": [
        ("C", 2, 13), ("A", 15, 13), ("N", 27, 14), ("V", 42, 11), ("E", 54, 11), ("R", 65, 17), ("T", 81, 17),
        ("H", 98, 14), ("D", 113, 14), ("U", 128, 15), ("O", 144, 14), ("M", 158, 15), ("S", 174, 9), ("L", 184, 11),
        ("Y", 195, 14),
    ],
    "miravo_iv": [("M", 27, 15), ("I", 43, 6), ("R", 50, 17), ("A", 68, 13), ("V", 84, 14), ("O", 99, 14)],
}


def make_headings(out):
    for name, letters in HEADINGS.items():
        width = max(x + w for _, x, w in letters) + 2
        save(out, "logo/headings/" + name, letter_strip(width, letters))



# ---------------------------------------------------------------------------------------------
# Title: the logo with its sheen, the emblem, the divider with its glint


def make_title(out):
    letters = run("ORVALINDE", 6, [27, 27, 25, 26, 21, 12, 26, 27, 22])
    logo = Pic(240, 36)
    body = set()
    for ch, x, w in letters:
        glyph = logo_letter(ch, w, 29)
        logo.paste(glyph, x, 2)
        for yy in range(glyph.h):
            for xx in range(glyph.w):
                r, g, b, a = glyph.px[xx, yy]
                if a and (r + g + b) > 300:
                    body.add((x + xx, 2 + yy))
    save(out, "logo/orvalinde", logo)
    frames = []
    for f in range(26):
        fr = logo.copy()
        band = -24 + f * 12
        for x, y in body:
            d = x + y // 2 - band
            if 0 <= d < 2:
                fr.set(x, y, rgb(0xFFFFFF))
            elif 2 <= d < 5:
                fr.set(x, y, rgb(CREAM))
        frames.append(fr)
    save(out, "logo/orvalinde_sheen_sheet", sheet(frames, 1))

    frames = []
    for f in range(24):
        frames.append(emblem_frame(f))
    save(out, "ui/emblem/emblem_anim_sheet", sheet(frames, 8))

    div = divider()
    save(out, "ui/divider/divider", div)
    frames = []
    for f in range(45):
        fr = div.copy()
        if f < 30:
            d = 6 + f * 3
            for side in (-1, 1):
                x = 92 + side * d
                if fr.get(x, 5)[3]:
                    fr.set(x, 5, rgb(0xFFFFFF))
                    for dx, dy in [(-side, 0), (0, -1), (0, 1)]:
                        if fr.get(x + dx, 5 + dy)[3]:
                            fr.set(x + dx, 5 + dy, rgb(CREAM))
        frames.append(fr)
    save(out, "ui/divider/divider_glint_sheet", sheet(frames, 5))


def star(p, cx, cy, arm, core, ray, edge=None):
    """A four-pointed star: arms of the given length in the ray colour around a core pixel."""
    pts = {(cx, cy)}
    for k in range(1, arm + 1):
        pts |= {(cx + k, cy), (cx - k, cy), (cx, cy + k), (cx, cy - k)}
    if edge is not None:
        for x, y in outline_of(pts, diagonal=False):
            if not p.get(x, y)[3]:
                p.set(x, y, rgb(edge))
    for x, y in pts:
        p.set(x, y, rgb(ray))
    p.set(cx, cy, rgb(core))


def emblem_frame(f):
    p = Pic(40, 40)
    moon = set()
    mask_disc(moon, 19.5, 15.5, 11.5)
    cut = set()
    mask_disc(cut, 24.5, 12.0, 9.5)
    moon -= cut
    for x, y in outline_of(moon):
        p.set(x, y, rgb(INK))
    for x, y in moon:
        p.set(x, y, rgb(ramp([CREAM, GOLD[6], GOLD[5], GOLD[3], GOLD[2]], (y - 4) / 23.0, x, y)))
    # A glint runs along the crescent's outer edge once a loop.
    edge = sorted((p for p in moon if p not in {(a, b) for a, b in moon if (a - 19.5) ** 2 + (b - 15.5) ** 2 < 10.5 ** 2}),
                  key=lambda q: math.atan2(q[1] - 15.5, q[0] - 19.5))
    if f < 12 and edge:
        k = int(len(edge) * f / 12)
        for j in range(k, min(k + 3, len(edge))):
            p.set(edge[j][0], edge[j][1], rgb(0xFFFFFF))
    # The star inside the crescent breathes.
    size = [2, 2, 3, 3, 4, 3, 3, 2][f % 8]
    star(p, 24, 14, size, 0xFFFFFF, CREAM, INK)
    # Three small dots below, like a clasp.
    for x in (15, 19, 23):
        p.set(x, 30, rgb(GOLD[4]))
    p.set(19, 32, rgb(GOLD[2]))
    return p


def diamond(p, cx, cy, r, fill, hi=None, edge=INK):
    pts = {(x, y) for y in range(cy - r, cy + r + 1) for x in range(cx - r, cx + r + 1) if abs(x - cx) + abs(y - cy) <= r}
    for x, y in outline_of(pts, diagonal=False):
        p.set(x, y, rgb(edge))
    for x, y in pts:
        p.set(x, y, rgb(fill))
    if hi is not None:
        for x, y in pts:
            if abs(x - cx) + abs(y - cy) <= r and y < cy and x <= cx:
                p.set(x, y, rgb(hi))


def divider():
    p = Pic(184, 11)
    for x in range(8, 176):
        d = abs(x - 91.5)
        if d < 8:
            continue
        c = GOLD[4] if d < 50 else (GOLD[3] if d < 70 else GOLD[1])
        p.set(x, 5, rgb(c))
        if d < 40:
            p.set(x, 6, rgb(GOLD[1]))
    for cx in (62, 121):
        diamond(p, cx, 5, 1, GOLD[5], edge=GOLD[0])
    for cx in (5, 178):
        diamond(p, cx, 5, 1, GOLD[3], edge=GOLD[0])
    diamond(p, 92, 5, 4, GOLD[5], CREAM)
    p.set(92, 5, rgb(0xFFFFFF))
    for cx in (84, 100):
        p.set(cx, 5, rgb(GOLD[6]))
        p.set(cx, 4, rgb(GOLD[2]))
        p.set(cx, 6, rgb(GOLD[2]))
    return p


# ---------------------------------------------------------------------------------------------
# Backdrops, vignettes and haze


def sky(p, rnd, horizon):
    for y in range(horizon):
        for x in range(p.w):
            p.set(x, y, rgb(ramp([INK, VIOLET[0], VIOLET[1], DUSK[0], DUSK[1]], (y / horizon) ** 1.3, x, y)))
    stars = []
    for _ in range(110):
        x, y = rnd.randrange(p.w), int(rnd.random() ** 1.6 * (horizon - 20))
        stars.append((x, y, rnd.random()))
    return stars


def draw_stars(p, stars, phase=None):
    for i, (x, y, b) in enumerate(stars):
        lit = b
        if phase is not None:
            lit = b * (0.55 + 0.45 * math.sin(phase * 2 * math.pi + i * 1.7))
        c = PALE if lit > 0.8 else (DUSK[5] if lit > 0.5 else DUSK[3])
        p.set(x, y, rgb(c))
        if b > 0.95 and lit > 0.85:
            for dx, dy in [(1, 0), (-1, 0), (0, 1), (0, -1)]:
                p.set(x + dx, y + dy, rgb(DUSK[3]))


def moon(p, cx, cy, r):
    halo = set()
    mask_disc(halo, cx, cy, r + 6)
    for x, y in halo:
        d = math.hypot(x - cx, y - cy)
        if d > r + 1 and dither(x, y, 0.5 * (1 - (d - r) / 7.0)):
            p.set(x, y, rgb(DUSK[2]))
    disc = set()
    mask_disc(disc, cx, cy, r)
    for x, y in disc:
        shade = ((x - cx) + (y - cy)) / (2.0 * r) + 0.5
        p.set(x, y, rgb(ramp([CREAM, GOLD[6], DUSK[5], DUSK[4]], shade, x, y)))
    for mx, my, mr in [(-4, -3, 2), (3, 4, 3), (5, -5, 1.5), (-6, 5, 1.5)]:
        crater = set()
        mask_disc(crater, cx + mx * r / 16.0, cy + my * r / 16.0, mr * r / 16.0)
        for x, y in crater & disc:
            p.set(x, y, rgb(DUSK[5] if (x + y) % 2 else GOLD[6]))


def sea(p, rnd, horizon, moon_x, frame=0):
    for y in range(horizon, p.h):
        t = (y - horizon) / float(p.h - horizon)
        for x in range(p.w):
            p.set(x, y, rgb(ramp([DUSK[1], DUSK[0], VIOLET[0], INK], t, x, y)))
    wave = random.Random(rnd.random())
    for _ in range(260):
        y = horizon + 2 + int(wave.random() ** 1.4 * (p.h - horizon - 4))
        x = wave.randrange(p.w)
        n = 2 + int((y - horizon) / 12) + wave.randrange(4)
        x += (frame * (1 + (y % 3))) % 4
        for k in range(n):
            p.set(x + k, y, rgb(DUSK[2] if y < horizon + 40 else DUSK[1]))
    glint = random.Random(frame * 7919 + 17)
    for y in range(horizon + 1, p.h, 2):
        spread = 6 + (y - horizon) * 0.35
        for _ in range(3):
            x = int(moon_x + (glint.random() * 2 - 1) * spread)
            n = 1 + glint.randrange(3 + (y - horizon) // 25)
            c = CREAM if y < horizon + 30 else (GOLD[6] if y < horizon + 60 else DUSK[4])
            for k in range(n):
                p.set(x + k, y, rgb(c))


def hills(p, horizon, spans, colour):
    for x0, x1, hgt in spans:
        for x in range(x0, x1):
            u = (x - x0) / float(x1 - x0)
            top = horizon - int(hgt * math.sin(math.pi * u) ** 0.7)
            for y in range(top, horizon):
                p.set(x, y, rgb(colour))


def night_sea(frame=0, rnd_name="backdrop_night_sea"):
    rnd = seeded(rnd_name)
    p = Pic(480, 270)
    horizon = 176
    stars = sky(p, rnd, horizon)
    draw_stars(p, stars)
    moon(p, 398, 56, 15)
    hills(p, horizon, [(0, 120, 9), (70, 170, 5), (360, 480, 7)], VIOLET[1])
    sea(p, rnd, horizon, 398, frame)
    return p


def blossom_tree(p, rnd, base_x, base_y, flip):
    s = -1 if flip else 1
    trunk = set()
    mask_line(trunk, base_x, base_y, base_x + s * 10, base_y - 40, 5)
    mask_line(trunk, base_x + s * 10, base_y - 40, base_x + s * 34, base_y - 66, 3)
    mask_line(trunk, base_x + s * 9, base_y - 36, base_x - s * 8, base_y - 70, 3)
    mask_line(trunk, base_x + s * 22, base_y - 52, base_x + s * 56, base_y - 58, 2)
    for x, y in trunk:
        p.set(x, y, rgb(INK))
    for x, y in trunk:
        if (x - s, y) not in trunk:
            p.set(x, y, rgb(VIOLET[2]))
    clusters = [(34, -70, 13), (-8, -76, 12), (56, -60, 10), (14, -82, 11), (24, -62, 9), (-20, -66, 8), (44, -80, 8)]
    for cx, cy, r in clusters:
        blob = set()
        mask_disc(blob, base_x + s * cx, base_y + cy, r)
        bx, by = base_x + s * cx, base_y + cy
        for x, y in sorted(blob):
            if rnd.random() < 0.93:
                # Moonlight from above and from the sea's side: the clusters' upper inner edges glow.
                lit = (-(x - bx) * s - (y - by)) / (1.6 * r)
                c = ramp([VIOLET[2], VIOLET[3], DUSK[3], DUSK[4], DUSK[5]], 0.4 + lit * 0.45 + rnd.random() * 0.12, x, y)
                if lit > 0.25 and rnd.random() < 0.06:
                    c = PALE
                p.set(x, y, rgb(c))


def blossom_shore(frame, count):
    rnd = seeded("backdrop_blossom_shore_sheet")
    p = Pic(480, 270)
    horizon = 168
    stars = sky(p, rnd, horizon)
    draw_stars(p, stars, phase=frame / float(count))
    moon(p, 110, 50, 12)
    hills(p, horizon, [(150, 260, 6), (300, 420, 8)], VIOLET[1])
    sea(p, rnd, horizon, 110, frame)
    # The shore: a sand bank along the bottom with a wet line where the waves reach.
    for x in range(480):
        top = 244 + int(6 * math.sin(x / 37.0) + 3 * math.sin(x / 13.0))
        wash = int(2 * math.sin(2 * math.pi * frame / count + x / 23.0))
        for y in range(top, 270):
            c = ramp([VIOLET[2], VIOLET[1], VIOLET[0]], (y - top) / 20.0, x, y)
            p.set(x, y, rgb(c))
        p.set(x, top - 1 + wash, rgb(DUSK[3]))
        if (x + frame * 3) % 29 < 6:
            p.set(x, top - 2 + wash, rgb(DUSK[5]))
    tree = seeded("blossom trees")
    blossom_tree(p, tree, 30, 262, False)
    blossom_tree(p, tree, 452, 266, True)
    petals = seeded("petals")
    for _ in range(46):
        x0, y0 = petals.uniform(-40, 480), petals.uniform(-20, 250)
        phase = petals.randrange(count)
        vx, vy = petals.uniform(1.2, 2.6), petals.uniform(0.8, 1.8)
        age = (frame + phase) % count
        x, y = int(x0 + vx * age), int(y0 + vy * age + 2 * math.sin(age * 0.9))
        c = PALE if petals.random() < 0.5 else DUSK[5]
        if age in (0, count - 1):
            c = DUSK[3]
        p.set(x, y, rgb(c))
        if (age // 2) % 2:
            p.set(x + 1, y, rgb(DUSK[4]))
    return p


def corner_alpha(x, y, w, h, span_x, span_y, radius, top):
    dx, dy = min(x, w - 1 - x), min(y, h - 1 - y)
    fx = max(0.0, 1.0 - dx / span_x)
    fy = max(0.0, 1.0 - dy / span_y)
    fc = max(0.0, 1.0 - math.hypot(dx, dy * span_x / span_y) / radius)
    return top * max(fx, fy, fc) ** 1.6


def soft_levels(p, colour, alpha_at, levels):
    """Fills with one colour at a few fixed alphas, stepped with the ordered dither."""
    for y in range(p.h):
        for x in range(p.w):
            a = alpha_at(x, y)
            k = a * (len(levels) - 1)
            i = min(int(k), len(levels) - 2)
            v = levels[i + 1] if dither(x, y, k - i) else levels[i]
            if v:
                p.set(x, y, rgb(colour, v))


def make_backdrops(out):
    save(out, "backdrop_night_sea", night_sea())
    count = 16
    save(out, "backdrop_blossom_shore_sheet", sheet([blossom_shore(f, count) for f in range(count)], 4))

    v = Pic(256, 144)
    soft_levels(v, INK, lambda x, y: corner_alpha(x, y, 256, 144, 70.0, 44.0, 100.0, 1.0), [0, 40, 80, 120, 170, 220])
    save(out, "ui/vignette", v)
    v = Pic(256, 144)
    soft_levels(v, MIST, lambda x, y: corner_alpha(x, y, 256, 144, 34.0, 22.0, 60.0, 1.0), [0, 24, 56, 96, 150, 208])
    save(out, "ui/vignette_mist", v)
    haze = Pic(16, 72)
    soft_levels(
        haze, 0xFFFFFF,
        lambda x, y: min(1.0, (y / 71.0) ** 1.8 * (0.75 + 0.25 * math.sin(2 * math.pi * x / 16.0 + y * 0.18))),
        [0, 48, 96, 150, 210],
    )
    save(out, "ui/haze_rise", haze)



# ---------------------------------------------------------------------------------------------
# Panels and menu parts


def card(w, h, name):
    """A dark panel with a double gilded border and small corner knots; the edges are uniform from
    12 pixels in, as the nine-slice stretches one texel strip from there."""
    p = Pic(w, h)
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            p.set(x, y, rgb(VIOLET[0], 236))
    for x in range(2, w - 2):
        p.set(x, 0, rgb(INK))
        p.set(x, h - 1, rgb(INK))
        p.set(x, 1, rgb(GOLD[3]))
        p.set(x, h - 2, rgb(GOLD[1]))
        p.set(x, 3, rgb(GOLD[0]))
        p.set(x, h - 4, rgb(GOLD[0]))
    for y in range(2, h - 2):
        p.set(0, y, rgb(INK))
        p.set(w - 1, y, rgb(INK))
        p.set(1, y, rgb(GOLD[2]))
        p.set(w - 2, y, rgb(GOLD[1]))
        p.set(3, y, rgb(GOLD[0]))
        p.set(w - 4, y, rgb(GOLD[0]))
    for cx, cy in [(1, 1), (w - 2, 1), (1, h - 2), (w - 2, h - 2)]:
        p.set(cx, cy, rgb(GOLD[5]))
    for cx, cy in [(4, 4), (w - 5, 4), (4, h - 5), (w - 5, h - 5)]:
        diamond(p, cx, cy, 1, GOLD[5], edge=GOLD[1])
        p.set(cx, cy, rgb(CREAM))
    # The top ornament: a small gilded crest at the top edge's middle.
    ox = 51 if w == 110 else w // 2 - 4
    for x in range(ox, ox + 9):
        p.set(x, 0, rgb(INK))
        p.set(x, 1, rgb(GOLD[5]))
    for x in range(ox + 2, ox + 7):
        p.set(x, 2, rgb(GOLD[4]))
    p.set(ox + 4, 3, rgb(CREAM))
    p.set(ox + 3, 3, rgb(GOLD[3]))
    p.set(ox + 5, 3, rgb(GOLD[3]))
    p.set(ox + 4, 0, rgb(CREAM))
    if w > 200:
        for x in range(14, w - 14):
            if x % 2 == 0:
                p.set(x, 5, rgb(GOLD[0]))
                p.set(x, h - 6, rgb(GOLD[0]))
    return p


def plate(w, gilded):
    """A row plate 13 high: a translucent veil between two rules, ending in small points."""
    p = Pic(w, 13)
    veil = VIOLET[2] if gilded else DUSK[1]
    line = GOLD[3] if gilded else DUSK[3]
    tip = GOLD[5] if gilded else DUSK[5]
    for x in range(w):
        d = min(x, w - 1 - x)
        inset = max(0, 6 - d)
        for y in range(1 + inset // 2, 12 - inset // 2):
            if d >= 1:
                p.set(x, y, rgb(veil, 170 if d > 6 else 110))
        if d >= 6:
            p.set(x, 0, rgb(line))
            p.set(x, 12, rgb(GOLD[1] if gilded else DUSK[2]))
    for x0, s in [(0, 1), (w - 1, -1)]:
        diamond(p, x0 + s * 3, 6, 2, tip, edge=INK)
        p.set(x0 + s * 3, 6, rgb(CREAM if gilded else PALE))
        p.set(x0 + s * 6, 0, rgb(tip))
        p.set(x0 + s * 6, 12, rgb(tip))
    return p


def ornament(frame, right):
    p = Pic(14, 9)
    for x in range(5, 13):
        p.set(x, 4, rgb(GOLD[4] if x > 7 else GOLD[2]))
    p.set(13, 4, rgb(GOLD[6]))
    p.set(12, 3, rgb(GOLD[2]))
    p.set(12, 5, rgb(GOLD[2]))
    p.set(7, 3, rgb(GOLD[1]))
    p.set(7, 5, rgb(GOLD[1]))
    star(p, 3, 4, 2 if frame == 0 else 3, 0xFFFFFF if frame else CREAM, GOLD[5] if frame == 0 else CREAM, INK if frame == 0 else None)
    if right:
        q = Pic(14, 9)
        for y in range(9):
            for x in range(14):
                q.px[13 - x, y] = p.px[x, y]
        return q
    return p


def toggle(on, hover):
    p = Pic(13, 7)
    shape = {(x, y) for y in range(7) for x in range(13) if not ((x in (0, 12)) and y in (0, 6))}
    for x, y in shape:
        p.set(x, y, rgb(INK))
    for y in range(1, 6):
        for x in range(1, 12):
            if (x in (1, 11)) and y in (1, 5):
                continue
            p.set(x, y, rgb((GOLD[2] if y > 2 else GOLD[4]) if on else (VIOLET[2] if y > 2 else VIOLET[3])))
    kx = 7 if on else 1
    for y in range(1, 6):
        for x in range(kx, kx + 5):
            if (x in (kx, kx + 4)) and y in (1, 5):
                continue
            c = (CREAM if y < 3 else GOLD[6]) if on else (DUSK[5] if y < 3 else DUSK[4])
            if hover:
                c = 0xFFFFFF if y < 3 else (CREAM if on else PALE)
            p.set(x, y, rgb(c))
    if hover:
        for x in range(1, 12):
            p.set(x, 0, rgb(GOLD[5]))
            p.set(x, 6, rgb(GOLD[3]))
    return p


def slider(value, hover):
    p = Pic(58, 8)
    filled = {0: 0, 50: 29, 100: 58}[value]
    for x in range(1, 57):
        for y in range(2, 6):
            p.set(x, y, rgb(INK))
    for x in range(2, 56):
        full = x < filled
        p.set(x, 3, rgb(CREAM if full else VIOLET[3]))
        p.set(x, 4, rgb(AMBER if full else VIOLET[2]))
    if value == 50:
        for y in range(8):
            for x in range(27, 32):
                edge = x in (27, 31) or y in (0, 7)
                corner = x in (27, 31) and y in (0, 7)
                if corner:
                    continue
                c = INK if edge else ((0xFFFFFF if hover else CREAM) if y < 4 else (GOLD[6] if hover else GOLD[4]))
                p.set(x, y, rgb(c))
    return p


def arrow(right, gold):
    p = Pic(3, 5)
    for y in range(5):
        n = 3 - abs(y - 2)
        for k in range(n):
            x = k if right else 2 - k
            c = (CREAM if k == n - 1 else AMBER) if gold else (DUSK[4] if k == n - 1 else DUSK[3])
            p.set(x, y, rgb(c))
    return p


def make_panels(out):
    save(out, "ui/frames/card_110x50", card(110, 50, "card_110x50"))
    save(out, "ui/frames/card_280x138", card(280, 138, "card_280x138"))
    for folder, gilded in [("01_gilded_veil", True), ("05_mist_veil", False)]:
        for w in (200, 70):
            save(out, "ui/plates/%s/w%d" % (folder, w), plate(w, gilded))
    for side in ("left", "right"):
        for f in (0, 1):
            save(out, "ui/ornaments/01_star_fleur/%s_frame_%d" % (side, f), ornament(f, side == "right"))
    for on in (True, False):
        for hover in (False, True):
            save(out, "ui/toggle/%s%s" % ("on" if on else "off", "_hover" if hover else ""), toggle(on, hover))
    save(out, "ui/slider/value_000", slider(0, False))
    save(out, "ui/slider/value_050", slider(50, False))
    save(out, "ui/slider/value_050_hover", slider(50, True))
    save(out, "ui/slider/value_100", slider(100, False))
    for side in ("left", "right"):
        save(out, "ui/arrows/%s_gold" % side, arrow(side == "right", True))
        save(out, "ui/arrows/%s_dim" % side, arrow(side == "right", False))


# ---------------------------------------------------------------------------------------------
# Key caps: small caps in the text cap's colours, and the atlas of large caps for the bindings


def text_width(cells, text, spacing=1):
    w = 0
    for c in text:
        if c == " ":
            w += 4
            continue
        rows = cells[c][1]
        w += max(len(r.rstrip(".")) for r in rows) + spacing
    return w - spacing


def draw_text(p, cells, text, x, y, colour, scale=1, spacing=1, base_top=0):
    for c in text:
        if c == " ":
            x += 4 * scale
            continue
        top, rows = cells[c]
        width = max(len(r.rstrip(".")) for r in rows)
        for r, row in enumerate(rows):
            for k, v in enumerate(row):
                if v == "#":
                    for sy in range(scale):
                        for sx in range(scale):
                            p.set(x + k * scale + sx, y + (top - base_top + r) * scale + sy, rgb(colour))
        x += (width + spacing) * scale
    return x


# The small caps' letters: five columns by five rows, so that the whole letter stands on the cap's light
# face. The tiny page's four-column letters read alike at 720p (its W, A and H differ by a row), and its
# six rows reach the cap's rim above and its dark lower face below.
HAND_CAP = {
    "A": (0, ".###./#...#/#####/#...#/#...#"),
    "B": (0, "####./#...#/####./#...#/####."),
    "C": (0, ".####/#..../#..../#..../.####"),
    "D": (0, "####./#...#/#...#/#...#/####."),
    "E": (0, "#####/#..../####./#..../#####"),
    "F": (0, "#####/#..../####./#..../#...."),
    "J": (0, "..###/...#./...#./#..#./.##.."),
    "K": (0, "#...#/#..#./###../#..#./#...#"),
    "L": (0, "#..../#..../#..../#..../#####"),
    "N": (0, "#...#/##..#/#.#.#/#..##/#...#"),
    "P": (0, "####./#...#/####./#..../#...."),
    "R": (0, "####./#...#/####./#..#./#...#"),
    "S": (0, ".####/#..../.###./....#/####."),
    "T": (0, "#####/..#../..#../..#../..#.."),
    "V": (0, "#...#/#...#/#...#/.#.#./..#.."),
    "W": (0, "#...#/#...#/#.#.#/#.#.#/.#.#."),
    "X": (0, "#...#/.#.#./..#../.#.#./#...#"),
    "Z": (0, "#####/...#./..#../.#.../#####"),
    "1": (0, ".##../..#../..#../..#../.###."),
    "4": (0, "#..#./#..#./#####/...#./...#."),
}


def small_cap(label, tiny):
    tiny = dict(tiny)
    tiny.update(as_cells(HAND_CAP))
    e = text_width(tiny, label)
    w = e + 6
    p = Pic(w, 9)
    for x in range(1, w - 1):
        p.set(x, 0, rgb(INK))
        p.set(x, 8, rgb(INK))
    for y in range(1, 8):
        for x in range(w):
            p.set(x, y, rgb(INK))
    # The letter stands on the face a row clear of the rim and the highlight, so no stroke of it merges
    # with either; the lower face is the last row.
    for x in range(1, w - 1):
        for y in range(1, 7):
            p.set(x, y, rgb(CAP_FACE))
        p.set(x, 7, rgb(CAP_LOW))
    for x in range(2, w - 2):
        p.set(x, 1, rgb(CAP_HI))
    draw_text(p, tiny, label, 3, 2, INK)
    return p


KEYCAPS = {
    "a": "A", "d": "D", "w": "W", "s": "S", "j": "J", "k": "K", "l": "L", "v": "V", "x": "X", "z": "Z",
    "space": "SPACE", "esc": "ESC", "enter": "ENTER", "tab": "TAB", "f1": "F1", "f4": "F4",
    "up": "\u2191", "down": "\u2193", "left": "\u2190", "right": "\u2192",
}


def big_key(label, tiny, wide=False):
    p = Pic(48, 32)
    x0, x1 = (1, 46) if wide else (6, 41)
    for y in range(3, 30):
        for x in range(x0, x1 + 1):
            corner = (x in (x0, x1)) and (y in (3, 29))
            if not corner:
                p.set(x, y, rgb(INK))
    for y in range(4, 29):
        for x in range(x0 + 1, x1):
            if (x in (x0 + 1, x1 - 1)) and (y in (4, 28)):
                continue
            p.set(x, y, rgb(CAP_LOW if y >= 23 else CAP_FACE))
    for x in range(x0 + 2, x1 - 1):
        p.set(x, 5, rgb(CAP_HI))
        p.set(x, 6, rgb(CAP_HI))
    for y in range(7, 22):
        p.set(x0 + 2, y, rgb(CAP_HI))
    scale = 2 if text_width(tiny, label) * 2 <= (x1 - x0 - 8) else 1
    w = text_width(tiny, label) * scale
    h = 5 * scale
    draw_text(p, tiny, label, (x0 + x1 + 1) // 2 - w // 2, 14 - h // 2, INK, scale)
    return p


def big_mouse(button):
    p = Pic(48, 32)
    body = set()
    mask_disc(body, 23.5, 12.5, 8.5)
    mask_rect(body, 15, 12, 32, 22)
    mask_disc(body, 23.5, 21.5, 8.5)
    body = {(x, y) for x, y in body if 2 <= y <= 30}
    for x, y in outline_of(body):
        p.set(x, y, rgb(INK))
    for x, y in body:
        c = CAP_FACE if y < 24 else CAP_LOW
        if y < 14 and x != 23 and x != 24:
            if (button == "left" and x < 23) or (button == "right" and x > 24):
                c = AMBER if y > 5 else CREAM
        if y == 14 or ((x == 23 or x == 24) and y < 14):
            c = INK
        if button == "middle" and 23 <= x <= 24 and 6 <= y <= 10:
            c = AMBER
        p.set(x, y, rgb(c))
    return p


def big_pad(kind, label, tiny):
    p = Pic(48, 32)
    if kind == "face":
        disc = set()
        mask_disc(disc, 23.5, 15.5, 12)
        for x, y in outline_of(disc):
            p.set(x, y, rgb(INK))
        for x, y in disc:
            p.set(x, y, rgb(ramp([DUSK[5], DUSK[4], DUSK[3]], (y - 4) / 24.0, x, y)))
        w = text_width(tiny, label) * 2
        draw_text(p, tiny, label, 24 - w // 2, 11, PALE, 2)
    elif kind == "bar":
        for y in range(8, 25):
            for x in range(4, 44):
                edge = y in (8, 24) or x in (4, 43)
                if edge and (x in (4, 43)) and (y in (8, 24)):
                    continue
                p.set(x, y, rgb(INK if edge else (DUSK[4] if y < 18 else DUSK[3])))
        w = text_width(tiny, label) * 2
        draw_text(p, tiny, label, 24 - w // 2, 11, PALE, 2)
    elif kind == "dpad":
        arms = {"Up": (0, -1), "Down": (0, 1), "Left": (-1, 0), "Right": (1, 0)}
        cross = set()
        mask_rect(cross, 19, 4, 28, 27)
        mask_rect(cross, 12, 11, 35, 20)
        for x, y in outline_of(cross):
            p.set(x, y, rgb(INK))
        dx, dy = arms[label]
        for x, y in cross:
            inside = (dx * (x - 23.5) > 4.5) if dx else (dy * (y - 15.5) > 4.5)
            p.set(x, y, rgb(AMBER if inside else DUSK[4]))
    elif kind == "menu":
        disc = set()
        mask_rect(disc, 14, 9, 33, 22)
        for x, y in outline_of(disc):
            p.set(x, y, rgb(INK))
        for x, y in disc:
            p.set(x, y, rgb(DUSK[4]))
        for yy in (12, 15, 18) if label == "menu" else (13, 17):
            for x in range(18, 30):
                p.set(x, yy, rgb(PALE))
    return p


# Every key the bindings page shows by default, in both columns, with the letters, digits, arrows
# and the keys a player most often rebinds to.
ATLAS_KEYS = (
    [(c, ("key", c)) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"]
    + [(n, ("key", str(i))) for i, n in enumerate(["Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"])]
    + [("Up", ("key", "\u2191")), ("Down", ("key", "\u2193")), ("Left", ("key", "\u2190")), ("Right", ("key", "\u2192"))]
    + [("SpaceBar", ("wide", "SPACE")), ("LeftShift", ("wide", "SHIFT")), ("RightShift", ("wide", "SHIFT")),
       ("Escape", ("key", "ESC")), ("Enter", ("wide", "ENTER")), ("Tab", ("key", "TAB")), ("BackSpace", ("wide", "BKSP")),
       ("LeftControl", ("wide", "CTRL")), ("LeftAlt", ("key", "ALT"))]
    + [("F%d" % i, ("key", "F%d" % i)) for i in range(1, 13)]
    + [("LeftMouseButton", ("mouse", "left")), ("RightMouseButton", ("mouse", "right")),
       ("MiddleMouseButton", ("mouse", "middle"))]
    + [("Gamepad_FaceButton_Bottom", ("face", "A")), ("Gamepad_FaceButton_Right", ("face", "B")),
       ("Gamepad_FaceButton_Left", ("face", "X")), ("Gamepad_FaceButton_Top", ("face", "Y")),
       ("Gamepad_LeftShoulder", ("bar", "LB")), ("Gamepad_RightShoulder", ("bar", "RB")),
       ("Gamepad_LeftTrigger", ("bar", "LT")), ("Gamepad_RightTrigger", ("bar", "RT")),
       ("Gamepad_Special_Right", ("menu", "menu")), ("Gamepad_Special_Left", ("menu", "view")),
       ("Gamepad_DPad_Up", ("dpad", "Up")), ("Gamepad_DPad_Down", ("dpad", "Down")),
       ("Gamepad_DPad_Left", ("dpad", "Left")), ("Gamepad_DPad_Right", ("dpad", "Right"))]
)


def make_keys(out, tiny):
    for name, label in KEYCAPS.items():
        save(out, "ui/keycaps/" + name, small_cap(label, tiny))
    caps = []
    lines = ["# The key-cap atlas: a key's engine name, then the x and y of its 48 x 32 cap in keys.png."]
    for i, (key, (kind, label)) in enumerate(ATLAS_KEYS):
        if kind in ("key", "wide"):
            caps.append(big_key(label, tiny, kind == "wide"))
        elif kind == "mouse":
            caps.append(big_mouse(label))
        else:
            caps.append(big_pad(kind, label, tiny))
        lines.append("%s %d %d" % (key, 48 * (i % 8), 32 * (i // 8)))
    save(out, "keys/keys", sheet(caps, 8))
    save_text(out, "keys/keys.txt", "\n".join(lines) + "\n")



# ---------------------------------------------------------------------------------------------
# HUD: the moonglass health bar, streak twinkles, the moon gauge


def bar_frame():
    """The health bar's case, 92 x 22: a glass tube over rows 11 to 17 from x 5, a gilded socket
    at its left end and a cap at its right, with a rule reaching back to the moon gauge."""
    p = Pic(92, 22)
    for x in range(3, 91):
        p.set(x, 10, rgb(INK))
        p.set(x, 18, rgb(INK))
    for y in range(10, 19):
        p.set(3, y, rgb(INK))
        p.set(90, y, rgb(INK))
    for x in range(4, 90):
        p.set(x, 19, rgb(VIOLET[2]))
        for y in range(11, 18):
            p.set(x, y, rgb(VIOLET[1] if y < 15 else VIOLET[0]))
        p.set(x, 11, rgb(VIOLET[2]))
    # Gilded rims top and bottom.
    for x in range(4, 90):
        p.set(x, 9, rgb(GOLD[2] if x % 2 else GOLD[3]))
        p.set(x, 20, rgb(GOLD[1]))
    # The socket at the left end.
    for y in range(8, 21):
        for x in range(0, 4):
            p.set(x, y, rgb(INK))
    for y in range(9, 20):
        p.set(1, y, rgb(GOLD[4] if y < 14 else GOLD[2]))
        p.set(2, y, rgb(GOLD[2]))
    diamond(p, 2, 14, 2, GOLD[5], CREAM)
    # The stopper's dim socket at the tube's right end, filled by the full bar's stopper.
    for y in range(11, 18):
        p.set(86, y, rgb(INK))
        p.set(87, y, rgb(GOLD[1]))
        p.set(88, y, rgb(GOLD[0]))
    # The rule back to the gauge, above the tube.
    for x in range(0, 28):
        p.set(x, 6, rgb(GOLD[1] if x < 6 else GOLD[2]))
    p.set(28, 6, rgb(GOLD[4]))
    return p


def bar_fill(kind):
    p = bar_frame()
    if kind == "health":
        colours = [PALE, 0xFFFFFF, PALE, DUSK[5], DUSK[5], DUSK[4], DUSK[3]]
    else:
        colours = [CREAM, GOLD[6], AMBER, AMBER, GOLD[4], GOLD[3], GOLD[2]]
    for x in range(5, 89):
        for k, y in enumerate(range(11, 18)):
            p.set(x, y, rgb(colours[k]))
    if kind == "health":
        # Glints in the glass, and the cap's bright rounded end at 86 to 88.
        for x in range(8, 84, 11):
            p.set(x, 12, rgb(CYAN))
        # The tube's gilded stopper, shown whenever any health is left.
        for y in range(11, 18):
            p.set(86, y, rgb(INK))
            p.set(87, y, rgb(CREAM if y < 14 else GOLD[5]))
            p.set(88, y, rgb(GOLD[3] if y < 15 else GOLD[1]))
    else:
        for y in range(11, 18):
            p.set(53, y, rgb(GOLD[0] if 11 < y < 17 else GOLD[1]))
    return p


def twinkle(kind):
    p = Pic(11, 11)
    if kind == "socket":
        diamond(p, 5, 5, 3, VIOLET[1], edge=DUSK[2])
        p.set(5, 5, rgb(VIOLET[2]))
        return p
    if kind == "glint":
        for k in (4, 5):
            for dx, dy in [(k, 0), (-k, 0), (0, k), (0, -k)]:
                p.set(5 + dx, 5 + dy, rgb(PALE))
        for dx, dy in [(2, 2), (-2, 2), (2, -2), (-2, -2)]:
            p.set(5 + dx, 5 + dy, rgb(CREAM))
        star(p, 5, 5, 3, 0xFFFFFF, CREAM, INK)
        for dx, dy in [(1, 1), (-1, 1), (1, -1), (-1, -1)]:
            p.set(5 + dx, 5 + dy, rgb(GOLD[6]))
        return p
    star(p, 5, 5, 3, CREAM, AMBER, INK)
    for dx, dy in [(1, 1), (-1, 1), (1, -1), (-1, -1)]:
        p.set(5 + dx, 5 + dy, rgb(GOLD[3]))
    return p


def moon_gauge(phase, twinkles=False):
    p = Pic(27, 27)
    c = 13.0
    ring = set()
    mask_ring(ring, c, c, 12.5, 12.5, 2, 2)
    for x, y in outline_of(ring):
        if (x - c) ** 2 + (y - c) ** 2 > 11 ** 2:
            p.set(x, y, rgb(INK))
    disc = set()
    mask_disc(disc, c, c, 10.5)
    for x, y in disc:
        p.set(x, y, rgb(ramp([VIOLET[1], VIOLET[0]], (y - 2) / 22.0, x, y)))
    f = phase / 16.0
    for x, y in disc:
        dy = (y - c) / 10.5
        half = 10.5 * math.sqrt(max(0.0, 1 - dy * dy))
        # The lit part grows from the right edge until the whole disc is full.
        if x - c + 0.5 > half * (1 - 2 * f) or phase == 16:
            shade = (x - c + y - c) / 30.0 + 0.45
            p.set(x, y, rgb(ramp([0xFFFFFF, CREAM, GOLD[6], DUSK[5]], shade, x, y)))
    for mx, my in [(-3, -2), (2, 4), (4, -4)]:
        x, y = int(c + mx), int(c + my)
        r, g, b, a = p.get(x, y)
        if r > 200:
            p.set(x, y, rgb(DUSK[5]))
    for x, y in ring:
        p.set(x, y, rgb(ramp([GOLD[5], GOLD[3], GOLD[1]], (y + x) / 52.0, x, y)))
    for x, y in [(13, 0), (0, 13), (26, 13), (13, 26)]:
        p.set(x, y, rgb(GOLD[5]))
    if twinkles:
        for x, y in [(3, 3), (23, 3), (3, 23), (23, 23)]:
            star(p, x, y, 2, 0xFFFFFF, CREAM, None)
    return p


def make_hud(out):
    save(out, "hud/06_moonglass/parts/bar_health_00", bar_frame())
    save(out, "hud/06_moonglass/parts/bar_health_10", bar_fill("health"))
    save(out, "hud/06_moonglass/parts/bar_struck_amber", bar_fill("struck"))
    save(out, "hud/parts/sprites/twinkle_full", twinkle("full"))
    save(out, "hud/parts/sprites/twinkle_full_glint", twinkle("glint"))
    save(out, "hud/parts/sprites/twinkle_socket_empty", twinkle("socket"))
    for k in range(17):
        save(out, "hud/parts/moon_gauge/phase_%02d" % k, moon_gauge(k))
    save(out, "hud/parts/moon_gauge/full_all_twinkles", moon_gauge(16, True))


# ---------------------------------------------------------------------------------------------
# Boss bars: ours (the name lettered over a gilded bar) and the web version's


def boss_bar(name, kind, serif):
    p = Pic(182, 22)
    w = text_width(serif, name)
    x0 = 91 - w // 2
    if kind == "empty":
        shadow = Pic(182, 22)
        draw_text(shadow, serif, name, x0 + 1, 1, VIOLET[2])
        p.paste(shadow, 0, 0)
        draw_text(p, serif, name, x0, 0, CREAM)
        for side in (-1, 1):
            ex = x0 - 6 if side < 0 else x0 + w + 5
            diamond(p, ex, 4, 1, GOLD[5], edge=GOLD[1])
            for k in range(2, 22):
                x = ex + side * k
                p.set(x, 4, rgb(GOLD[3] if k < 12 else GOLD[1]))
    # The bar: a case from x 6 to 175 over rows 12 to 19 around the fill at 8 to 173, rows 14 to 16.
    for x in range(6, 176):
        p.set(x, 12, rgb(INK))
        p.set(x, 19, rgb(INK))
        p.set(x, 13, rgb(GOLD[2]))
        p.set(x, 18, rgb(GOLD[1]))
    for y in range(12, 20):
        p.set(6, y, rgb(INK))
        p.set(175, y, rgb(INK))
    for y in range(13, 19):
        p.set(7, y, rgb(GOLD[2]))
        p.set(174, y, rgb(GOLD[1]))
    for x in range(8, 174):
        for y, c in zip((14, 15, 16), (VIOLET[2], VIOLET[1], VIOLET[0])):
            p.set(x, y, rgb(c))
    for cx in (3, 178):
        diamond(p, cx, 15, 2, GOLD[5], CREAM)
    if kind == "full":
        for x in range(8, 174):
            for y, c in zip((14, 15, 16), (PALE, DUSK[5], DUSK[4])):
                p.set(x, y, rgb(c))
            if x % 9 == 0:
                p.set(x, 14, rgb(0xFFFFFF))
    elif kind == "hit_trail":
        for x in range(8, 174):
            for y, c in zip((14, 15, 16), (GOLD[6], AMBER, GOLD[3])):
                p.set(x, y, rgb(c))
    return p


def web_fill(rows):
    p = Pic(440, 6)
    for y, c in enumerate(rows):
        for x in range(440):
            p.set(x, y, rgb(c))
    return p


def make_boss_bars(out, serif, large):
    for name, label in [("the_drumel", "THE DRUMEL"), ("vordel_the_drumel", "VORDEL, THE DRUMEL")]:
        for kind in ("empty", "full", "hit_trail"):
            save(out, "hud/boss_bar/%s_%s" % (name, kind), boss_bar(label, kind, serif))

    web = "hud/web_boss_bar/"
    frame = Pic(446, 12)
    for x in range(1, 445):
        frame.set(x, 0, rgb(GOLD[1]))
        frame.set(x, 11, rgb(GOLD[0]))
        frame.set(x, 1, rgb(GOLD[4]))
        frame.set(x, 10, rgb(GOLD[2]))
        frame.set(x, 2, rgb(INK))
        frame.set(x, 9, rgb(INK))
    for y in range(1, 11):
        for x in (0, 1, 2, 443, 444, 445):
            frame.set(x, y, rgb(INK if x in (0, 445) or y in (1, 10) else GOLD[3]))
    save(out, web + "frame_full", frame)
    save(out, web + "fill_empty", web_fill([VIOLET[2], VIOLET[1], VIOLET[1], VIOLET[0], VIOLET[0], INK]))
    save(out, web + "drain", web_fill([0xFFFFFF, CREAM, GOLD[6], GOLD[6], AMBER, GOLD[3]]))
    save(out, web + "fill", web_fill([PALE, CYAN, CYAN, 0x4FA9C4, DUSK[2], DUSK[1]]))

    shimmer = []
    for f in range(10):
        p = Pic(440, 6)
        band = -40 + f * 56
        for y in range(6):
            for x in range(440):
                d = x + y * 2 - band
                if 0 <= d < 3:
                    p.set(x, y, rgb(0xFFFFFF, 150))
                elif 3 <= d < 8:
                    p.set(x, y, rgb(0xFFFFFF, 70))
        shimmer.append(p)
    save(out, web + "fill_shimmer", sheet(shimmer, 1))
    save_text(out, web + "fill_shimmer_frames.csv",
              "frame,x,y,w,h,ms\n" + "".join("%d,0,%d,440,6,%d\n" % (f, 6 * f, 70 if f < 9 else 1400) for f in range(10)))
    rnd = seeded("fill_flecks")
    flecks = []
    spots = [(rnd.randrange(440), rnd.randrange(1, 5), rnd.randrange(6)) for _ in range(70)]
    for f in range(6):
        p = Pic(440, 6)
        for x, y, ph in spots:
            age = (f + ph) % 6
            if age < 3:
                p.set(x, y, rgb(0xFFFFFF if age == 1 else PALE, 220 if age == 1 else 120))
        flecks.append(p)
    save(out, web + "fill_flecks", sheet(flecks, 1))
    save_text(out, web + "fill_flecks_frames.csv",
              "frame,x,y,w,h,ms\n" + "".join("%d,0,%d,440,6,120\n" % (f, 6 * f) for f in range(6)))
    gem = Pic(8, 8)
    diamond(gem, 4, 4, 3, AMBER, CREAM)
    gem.set(4, 4, rgb(0xFFFFFF))
    save(out, web + "gem_lit", gem)
    gem = Pic(8, 8)
    diamond(gem, 4, 4, 3, DUSK[2], DUSK[3])
    save(out, web + "gem_dim", gem)
    cres = Pic(8, 8)
    m = set()
    mask_disc(m, 4.0, 3.5, 3.6)
    cut = set()
    mask_disc(cut, 5.6, 2.6, 2.8)
    m -= cut
    for x, y in outline_of(m):
        cres.set(x, y, rgb(INK))
    for x, y in m:
        cres.set(x, y, rgb(CREAM if y < 4 else GOLD[4]))
    save(out, web + "crescent", cres)
    frames = []
    for f, size in enumerate([0, 1, 2, 3, 2, 1]):
        p = Pic(9, 9)
        if size:
            star(p, 4, 4, size, 0xFFFFFF, CREAM if size > 1 else PALE)
        frames.append(p)
    save(out, web + "sparkle", sheet(frames, 6))
    save_text(out, web + "sparkle_frames.csv",
              "frame,x,y,w,h,ms\n" + "".join("%d,%d,0,9,9,%d\n" % (f, 9 * f, 900 if f == 0 else 90) for f in range(6)))

    def rule(p, x0, x1):
        for x in range(x0, x1):
            p.set(x, 5, rgb(GOLD[4]))
            p.set(x, 6, rgb(GOLD[1]))

    blank = Pic(441, 11)
    rule(blank, 6, 160)
    rule(blank, 281, 435)
    for cx in (3, 437):
        diamond(blank, cx, 5, 2, GOLD[5], CREAM)
    for cx in (163, 277):
        diamond(blank, cx, 5, 2, GOLD[5], CREAM)
    save(out, web + "title_rule_blank", blank)
    lettered = Pic(441, 11)
    name = "VORDEL, THE DRUMEL"
    w = text_width(large, name)
    x0 = 220 - w // 2
    rule(lettered, 6, x0 - 8)
    rule(lettered, x0 + w + 8, 435)
    for cx in (3, 437, x0 - 5, x0 + w + 5):
        diamond(lettered, cx, 5, 2, GOLD[5], CREAM)
    shadow = Pic(441, 11)
    draw_text(shadow, large, name, x0 + 1, 1, INK)
    lettered.paste(shadow, 0, 0)
    draw_text(lettered, large, name, x0, 0, 0xF2C86A)
    save(out, web + "title_rule", lettered)



# ---------------------------------------------------------------------------------------------
# Contract: the icon row and the lotus sheets (opening, idling, withering)


def contract_icons():
    p = Pic(176, 16)
    W, G = 0xFFFFFF, DUSK[4]
    # 0 and 1: arrows pointing at a selected button.
    for y in range(4, 12):
        n = 4 - abs(y - 7.5) + 0.5
        for k in range(int(n) + 1):
            p.set(10 - k, y, rgb(W))
            p.set(16 + 5 + k, y, rgb(W))
    # 2: a signed seal, a ring with a mark; 3: the same seal struck through.
    for cell in (2, 3):
        ox = 16 * cell
        ring = set()
        mask_ring(ring, ox + 7.5, 7.5, 6.5, 6.5, 2, 2)
        for x, y in ring:
            p.set(x, y, rgb(W if cell == 2 else G))
        for x, y in [(5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5)]:
            p.set(ox + x, y, rgb(W if cell == 2 else G))
        if cell == 3:
            for k in range(16):
                p.set(ox + k, 15 - k, rgb(W))
                p.set(ox + k, 14 - k, rgb(W))
    # 4: a locked clause, a padlock.
    ox = 64
    for y in range(7, 14):
        for x in range(ox + 3, ox + 13):
            p.set(x, y, rgb(G if y > 8 else W))
    arch = set()
    mask_ring(arch, ox + 7.5, 6.5, 3.5, 4.5, 1, 1, keep=lambda x, y: y <= 6.5)
    for x, y in arch:
        p.set(x, y, rgb(W))
    for y in (6,):
        p.set(ox + 4, y + 1, rgb(W))
        p.set(ox + 11, y + 1, rgb(W))
    p.set(ox + 7, 10, rgb(INK))
    p.set(ox + 8, 10, rgb(INK))
    p.set(ox + 7, 11, rgb(INK))
    # 5: a spark.
    star(p, 80 + 7, 7, 3, W, PALE)
    for dx, dy in [(2, 2), (-2, 2), (2, -2), (-2, -2)]:
        p.set(87 + dx, 7 + dy, rgb(DUSK[5]))
    # 6 to 9: frame corners, each an L with a knot, opening towards the frame's middle.
    for cell, (fx, fy) in zip(range(6, 10), [(0, 0), (1, 0), (0, 1), (1, 1)]):
        ox = 16 * cell
        for k in range(16):
            x = ox + (k if not fx else 15 - k)
            y = 0 if not fy else 15
            p.set(x, y, rgb(W))
            x = ox + (0 if not fx else 15)
            y = k if not fy else 15 - k
            p.set(x, y, rgb(W))
        cx = ox + (4 if not fx else 11)
        cy = 4 if not fy else 11
        diamond(p, cx, cy, 2, W, edge=G)
    # 10: the title ornament, a small lotus crest.
    ox = 160
    for x, y in [(7, 2), (8, 2), (6, 4), (7, 3), (8, 3), (9, 4), (7, 4), (8, 4), (4, 6), (5, 7), (6, 8), (11, 6), (10, 7), (9, 8),
                 (7, 5), (8, 5), (7, 6), (8, 6), (7, 7), (8, 7), (7, 8), (8, 8), (2, 9), (13, 9), (3, 10), (12, 10)]:
        p.set(ox + x, y, rgb(W))
    for x in range(1, 15):
        p.set(ox + x, 11, rgb(G if x in (1, 14) else W))
    return p


def petal(p, bx, by, angle, length, width, colours, alpha=255):
    """One lotus petal: a pointed leaf from (bx, by) at the angle (degrees, 0 up, positive right)."""
    a = math.radians(angle)
    ux, uy = math.sin(a), -math.cos(a)
    vx, vy = -uy, ux
    pts = set()
    for y in range(int(by - length - 2), int(by + length + 2)):
        for x in range(int(bx - length - 2), int(bx + length + 2)):
            dx, dy = x + 0.5 - bx, y + 0.5 - by
            u = dx * ux + dy * uy
            v = dx * vx + dy * vy
            if 0 <= u <= length:
                half = width * math.sin(math.pi * (u / length) ** 0.8)
                if abs(v) <= half:
                    pts.add((x, y, u / length, v / max(half, 0.01)))
    for x, y, t, side in pts:
        c = colours[min(len(colours) - 1, int((1 - t) * (len(colours) - 1) + 0.5 * (side > 0.45)))]
        p.set(x, y, rgb(c, alpha))
    return pts


def lotus(openness, sway=0.0, wither=0.0, white=False):
    p = Pic(64, 48)
    bx, by = 32, 42
    if white:
        back, front, inner = [0xFFFFFF] * 3, [0xFFFFFF] * 3, [0xFFFFFF] * 3
    else:
        dim = wither
        back = [mix_hex(DUSK[3], VIOLET[2], dim), mix_hex(DUSK[4], VIOLET[3], dim), mix_hex(DUSK[5], DUSK[3], dim)]
        front = [mix_hex(DUSK[4], VIOLET[3], dim), mix_hex(PALE, DUSK[3], dim), mix_hex(0xFFFFFF, DUSK[4], dim)]
        inner = [mix_hex(GOLD[4], VIOLET[3], dim), mix_hex(CREAM, DUSK[4], dim), mix_hex(0xFFFFFF, DUSK[5], dim)]
    droop = 60 * wither
    fall = max(0.0, wither - 0.6) * 2.5
    spread = 10 + 62 * openness
    length = 15 + 15 * openness - 6 * wither
    # Leaves on the water first, then the back petals, the front petals and the heart.
    if not white:
        for x in range(10, 54):
            d = abs(x - 32) / 22.0
            y = by + 2 + int(2 * d)
            p.set(x, y, rgb(DUSK[2] if d < 0.8 else DUSK[1]))
            p.set(x, y + 1, rgb(DUSK[1]))
    for k in (-2, -1, 1, 2):
        ang = k * spread * 0.55 + sway + math.copysign(droop, k)
        petal(p, bx, by - 2 + (3 if abs(k) == 2 else 1) * fall * 4, ang, length * 0.92, 6.0, back)
    for k in (-1.5, 1.5):
        ang = k * spread * 0.75 + sway + math.copysign(droop * 1.2, k)
        petal(p, bx, by + fall * 6, ang, length * 0.85, 5.5, front)
    petal(p, bx, by, sway * 0.5, length * (0.8 + 0.2 * openness) * (1 - 0.4 * wither), 5.0 + 2.5 * openness, inner)
    if openness > 0.5 and wither < 0.5 and not white:
        for dx in (-2, 0, 2):
            p.set(bx + dx, by - 6 - int(4 * openness), rgb(CREAM))
    return p


def make_contract(out):
    save(out, "contract/icons", contract_icons())
    for white in (False, True):
        frames = []
        for f in range(10):
            t = f / 9.0
            frames.append(lotus(t * t * (3 - 2 * t), white=white))
        for f in range(6):
            frames.append(lotus(1.0, sway=2.5 * math.sin(2 * math.pi * f / 6), white=white))
        while len(frames) < 20:
            frames.append(Pic(64, 48))
        for f in range(8):
            frames.append(lotus(1.0, wither=(f + 1) / 8.0, white=white))
        while len(frames) < 30:
            frames.append(Pic(64, 48))
        save(out, "contract/lotus_white" if white else "contract/lotus", sheet(frames, 10))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "Content/UI/kit"
    make_fonts(out)
    make_headings(out)
    make_title(out)
    make_backdrops(out)
    make_panels(out)
    tiny = pcf_cells("5x7", TINY_GLYPHS, 0)
    tiny.update(as_cells(HAND_TINY))
    make_keys(out, tiny)
    make_hud(out)
    make_contract(out)
    make_boss_bars(out, as_cells(SERIF), pcf_cells("6x10", CONTRACT_GLYPHS, 0))


if __name__ == "__main__":
    main()
