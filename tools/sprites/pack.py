"""The Pillow pass of Vordel's side-view sheet: reads the frames tools/sprites/render_boss.py rendered
(SS times the sheet's size), votes each sheet pixel from its SS x SS samples, reduces every frame to
one shared palette, outlines the figure in ink, trims each frame to its pixels and packs the cells
onto pages. Writes Content/VordelDemo/Art/Vordel2D/, Content/Data/boss_sprite_frames.json and
Content/Data/boss_sprite.json (with the attack maps it derives from Content/Data/attack_timing.json).
Deterministic: the same frames give the same bytes.

    python3 tools/sprites/pack.py RAW_DIR
"""
import json
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sheet import (ANCHOR_X, ANCHOR_Y, ANIMATIONS, AXE, CM_PER_PIXEL, FRAME_H, FRAME_W, LEG, SS,  # noqa: E402
                   UMBRELLA)

OUT = "Content/VordelDemo/Art/Vordel2D"
ASSET = "/Game/VordelDemo/Art/Vordel2D/"
FRAMES_JSON = "Content/Data/boss_sprite_frames.json"
DATA_JSON = "Content/Data/boss_sprite.json"
ATTACKS = "Content/Data/attack_timing.json"
PAGE = 512
INK = (28, 14, 34, 255)
COLOURS = 28
LIFT = 1.3


def vote(img, w, h):
    """One sheet pixel per SS x SS block: opaque when at least half its samples are, coloured by the
    mean of its opaque samples, lifted by LIFT (the flat studio light renders her darker than the
    lanterns and rim lights of the deck show her figure)."""
    src = img.convert("RGBA").load()
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    dst = out.load()
    for y in range(h):
        for x in range(w):
            n = r = g = b = 0
            for sy in range(SS):
                for sx in range(SS):
                    p = src[x * SS + sx, y * SS + sy]
                    if p[3] >= 128:
                        n += 1
                        r += p[0]
                        g += p[1]
                        b += p[2]
            if n * 2 >= SS * SS:
                dst[x, y] = tuple(min(255, int(v / n * LIFT)) for v in (r, g, b)) + (255,)
    return out


def shared_palette(images):
    """One palette for a set of pictures: median cut over all their opaque pixels."""
    pixels = []
    for img in images:
        pixels.extend(p[:3] for p in img.getdata() if p[3])
    strip = Image.new("RGB", (len(pixels), 1))
    strip.putdata(pixels)
    return strip.quantize(colors=COLOURS, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)


def reduce(img, palette):
    rgb = img.convert("RGB").quantize(palette=palette, dither=Image.Dither.NONE).convert("RGB")
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.paste(rgb, mask=img.getchannel("A"))
    return out


def outline(img, keep_bottom=None):
    """Ink on every clear pixel beside an opaque one (four neighbours), so the figure reads on any
    ground; rows from keep_bottom down stay clear (the deck line under her feet)."""
    w, h = img.size
    src = img.load()
    out = img.copy()
    dst = out.load()
    for y in range(h):
        if keep_bottom is not None and y >= keep_bottom:
            continue
        for x in range(w):
            if src[x, y][3]:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < w and 0 <= ny < h and src[nx, ny][3]:
                    dst[x, y] = INK
                    break
    return out


class Packer:
    """Shelves left to right, top to bottom, on pages of PAGE x PAGE; a new page when one is full."""

    def __init__(self):
        self.pages = []
        self.x = self.y = self.shelf = 0

    def place(self, img):
        w, h = img.size
        if not self.pages or self.x + w > PAGE:
            self.x, self.y, self.shelf = 0, self.y + self.shelf, 0
        if not self.pages or self.y + h > PAGE:
            self.pages.append(Image.new("RGBA", (PAGE, PAGE), (0, 0, 0, 0)))
            self.x = self.y = self.shelf = 0
        self.pages[-1].paste(img, (self.x, self.y))
        at = (len(self.pages) - 1, self.x, self.y)
        self.x += w + 1
        self.shelf = max(self.shelf, h + 1)
        return at


def save_png(img, path):
    img.save(path, optimize=False, compress_level=9)


def body(raw, manifest):
    anims = {a["name"]: a for a in manifest["animations"]}
    frames = {}
    for spec in ANIMATIONS:
        frames[spec["name"]] = [vote(Image.open(os.path.join(raw, f["file"])), FRAME_W, FRAME_H)
                                for f in anims[spec["name"]]["frames"]]
    palette = shared_palette([img for name in frames for img in frames[name]])
    packer = Packer()
    out = []
    for spec in ANIMATIONS:
        cells, points = [], []
        for img, info in zip(frames[spec["name"]], anims[spec["name"]]["frames"]):
            img = outline(reduce(img, palette), keep_bottom=ANCHOR_Y)
            box = img.getbbox()
            if box is None:
                cells.append({"Page": -1})
            else:
                cell = img.crop(box)
                page, x, y = packer.place(cell)
                cells.append({"Page": page, "X": x, "Y": y, "W": cell.size[0], "H": cell.size[1],
                              "OffX": box[0], "OffY": box[1]})
            points.append(info["points"])
        out.append({"Name": spec["name"], "Frames": len(cells), "Fps": spec["fps"], "Loop": spec.get("loop", False),
                    "AnchorX": ANCHOR_X, "AnchorY": ANCHOR_Y, "Points": points, "Cells": cells})
    pages = []
    for i, page in enumerate(packer.pages):
        # Pages are cropped to what they hold, rounded up to 8 pixels.
        box = page.getbbox() or (0, 0, 8, 8)
        h = (box[3] + 7) // 8 * 8
        page = page.crop((0, 0, PAGE, h))
        name = "T_Vordel_Page%d" % i
        save_png(page, os.path.join(OUT, name + ".png"))
        pages.append((ASSET + name + "." + name, page.size))
    return out, pages, palette


def prop_sheet(raw, rows, cell, palette, name, darker=(), flipped=()):
    """Rows of cells, each row a strip of frames; some rows are darker copies (far legs) or upside-down
    copies (a leg segment pointing left keeps its crest on top)."""
    cw, ch = cell
    strips = []
    for row_name, files in rows:
        strips.append((row_name, [reduce(vote(Image.open(os.path.join(raw, f)), cw, ch), palette) for f in files]))
    for row_name, source in darker:
        base = dict(strips)[source]
        strips.append((row_name, [Image.eval(img.convert("RGB"), lambda v: v * 62 // 100).convert("RGBA")
                                  for img in base]))
        for a, b in zip(strips[-1][1], base):
            a.putalpha(b.getchannel("A"))
    for row_name, source in flipped:
        strips.append((row_name, [img.transpose(Image.Transpose.FLIP_TOP_BOTTOM) for img in dict(strips)[source]]))
    cols = max(len(f) for _, f in strips)
    sheet = Image.new("RGBA", (cols * cw, len(strips) * ch), (0, 0, 0, 0))
    for r, (_, imgs) in enumerate(strips):
        for c, img in enumerate(imgs):
            sheet.paste(outline(img), (c * cw, r * ch))
    save_png(sheet, os.path.join(OUT, name + ".png"))
    return {"Sheet": ASSET + name + "." + name, "SheetWidth": sheet.size[0], "SheetHeight": sheet.size[1],
            "CellWidth": cw, "CellHeight": ch}, {n: i for i, (n, _) in enumerate(strips)}, \
        {n: len(f) for n, f in strips if len(f) > 1}


def sorted_hits(row):
    """The row's hits in the order the game keeps them (by time, stable), with their indices."""
    return sorted(enumerate(row.get("Hits", [])), key=lambda h: h[1].get("TimeSeconds", 0.0))


def motion_of(hit):
    motion = hit.get("Motion", "")
    if motion:
        return motion
    shape = hit.get("Shape", "Fan").lower()
    return "Overhead" if shape == "circle" else ("None" if shape == "ring" else "Sweep")


def attack_maps():
    """Own maps where the fallback sweep misdraws a row: chops (overhead), both-hand chops, the shell
    shield and the hazard rows' raised shield, and the rows without blows (summons), where a sweep
    would show a blow she does not strike."""
    with open(ATTACKS) as f:
        rows = json.load(f)["attacks"]
    maps = {}
    for row in rows:
        kind = row.get("Kind", "").lower()
        aid = row["AttackID"]
        if kind in ("shellshield", "hazard"):
            maps[aid] = {"Source": "shield", "Steps": [
                {"Anim": "shield", "To": "lock", "Strike": "lock", "StrikeFrame": 2},
                {"Anim": "shield", "To": "end", "Frames": [2], "Loop": True}]}
            continue
        if kind == "ending":
            maps[aid] = {"Source": "ending", "Steps": [{"Anim": "fall", "To": "end"}]}
            continue
        blows = []
        for order, (index, hit) in enumerate(sorted_hits(row)):
            # Her blows as the game counts them: a weapon, or a ring or fan, and no feint.
            motion = motion_of(hit)
            weapon = hit.get("Weapon", "").lower()
            if hit.get("Feint") or (not weapon and hit.get("Shape", "Fan").lower() not in ("ring", "fan")):
                continue
            if blows and abs(blows[-1][0] - hit.get("TimeSeconds", 0.0)) <= 0.02:
                continue
            anim = "sweep_a1"
            if motion == "Overhead":
                anim = "overhead_a1" if weapon in ("axeright", "axeleft") else "overhead_both"
            blows.append((hit.get("TimeSeconds", 0.0), order, anim))
        if not row.get("Hits") and not row.get("Moves") and kind not in ("beat",):
            # A row without hits strikes once at the end of its windup (the "hit0" tag reads it).
            cone = row.get("FacingConeDegrees", 0) > 90
            blows = [(row.get("WindupSeconds", 0.5), 0, "sweep_a1" if cone else "overhead_a1")]
        if not blows:
            if row.get("Hits") or kind == "beat" or row.get("Moves"):
                maps[aid] = {"Source": "summon", "Steps": [
                    {"Anim": "summon", "To": "lock", "Strike": "lock", "StrikeFrame": 2},
                    {"Anim": "summon", "To": "end", "Frames": [2, 3], "Loop": True, "Fps": 3}]}
            continue
        if all(anim == "sweep_a1" for _, _, anim in blows):
            continue  # the fallback map draws these as they are
        steps = []
        for k, (t, order, anim) in enumerate(blows):
            steps.append({"Anim": "idle", "To": "hit%d-0.3" % order, "Loop": True})
            # A blow follows through until the next one winds up, or to its end when that comes sooner.
            follow = "hit%d+0.16" % order
            if k + 1 < len(blows) and blows[k + 1][0] - t < 0.16 + 0.3:
                follow = "hit%d-0.05" % blows[k + 1][1]
            steps.append({"Anim": anim, "To": follow, "Strike": "hit%d" % order})
        steps.append({"Anim": "sweep_recover", "To": "end"})
        maps[aid] = {"Source": "own", "Steps": steps}
    return maps


def main():
    raw = sys.argv[1]
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(raw, "manifest.json")) as f:
        manifest = json.load(f)
    anims, pages, palette = body(raw, manifest)
    props = manifest["props"]
    axe, axe_rows, axe_frames = prop_sheet(raw, [("spin", props["axe"])], AXE["cell"], palette, "T_Vordel_Axe")
    umbrella, umb_rows, umb_frames = prop_sheet(
        raw, [("spin_tip", props["umbrella_spin_tip"]), ("dome_spin", props["umbrella_dome_spin"]),
              ("open", props["umbrella_open"])],
        UMBRELLA["cell"], palette, "T_Vordel_Umbrella")
    leg, leg_rows, leg_frames = prop_sheet(
        raw, [("thigh", props["leg_thigh"]), ("shin", props["leg_shin"])], LEG["cell"], palette, "T_Vordel_Leg",
        darker=(("thigh_far", "thigh"), ("shin_far", "shin")),
        flipped=(("thigh_l", "thigh"), ("shin_l", "shin"), ("thigh_far_l", "thigh_far"), ("shin_far_l", "shin_far")))
    for prop, spec, rows, frames in ((axe, AXE, axe_rows, axe_frames), (umbrella, UMBRELLA, umb_rows, umb_frames),
                                     (leg, LEG, leg_rows, leg_frames)):
        prop.update({"AnchorX": spec["anchor"][0], "AnchorY": spec["anchor"][1], "Rows": rows, "Frames": frames,
                     "Fps": spec.get("fps", 24)})
    frames = {"FrameW": FRAME_W, "FrameH": FRAME_H, "Pages": [p for p, _ in pages],
              "PageWidths": [s[0] for _, s in pages], "PageHeights": [s[1] for _, s in pages], "Animations": anims}
    maps = attack_maps()
    data = {
        "CmPerPixel": CM_PER_PIXEL, "TowardCamera": 30, "SelfLight": 0.7, "HitFlashSeconds": 0.09, "HitFlash": 0.85,
        "FlinchPx": 10,
        "Base": {"Idle": "idle", "IdleBare": "idle", "IdleNoAxes": "idle_noaxes", "Walk": "walk",
                 "WalkBare": "walk", "Hop": "hop_air", "Land": "hop_land", "Crouch": "leap",
                 "DashReady": "dash_ready", "Dash": "dash", "FloatUp": "float_up", "Float": "float", "Fall": "fall",
                 "Defeated": "defeated", "Stagger": "stagger"},
        "BaseLegs": {"Idle": "legs_ride", "IdleBare": "legs_ride", "IdleNoAxes": "legs_ride", "Walk": "legs_ride",
                     "WalkBare": "legs_ride", "Dash": "legs_ride"},
        "StrikeFrames": {spec["name"]: spec["strike"] for spec in ANIMATIONS if "strike" in spec},
        "Attacks": maps,
        "Axe": axe, "Umbrella": umbrella, "Leg": leg,
        "LegHipX": 5, "LegHipStepX": 3, "LegHipY": 38, "LegRestX": 30, "LegRestStepX": 14,
        "LegUpper": LEG["upper"], "LegLower": LEG["lower"], "LegsPerSide": 4,
    }
    with open(FRAMES_JSON, "w") as f:
        json.dump(frames, f, indent=1)
        f.write("\n")
    with open(DATA_JSON, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("boss sheet: %d animations on %d pages, %d attacks mapped" % (len(anims), len(pages), len(maps)))


if __name__ == "__main__":
    main()
