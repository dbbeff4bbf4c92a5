"""The Pillow pass of the player's side-view sheet: reads the frames tools/sprites/render_player.py
rendered from his figure, votes each sheet pixel from its SS x SS samples (pack.py's vote), reduces
them to one palette of his, cuts each frame to its cell, and gives every frame his outline: ink round
the figure, and a pale rim on its edges (top and back, the front fainter) so that he reads against dark stone and against
her gown alike. The hurt frames are outlined and tinted in the hurt colours. Draws his effects
(player_fx.py) and writes Content/VordelDemo/Art/Player2D/ and Content/Data/player_sprite.json.
Deterministic: the same frames give the same bytes.

    python3 tools/sprites/pack_player.py RAW_DIR
"""
import json
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import player_fx  # noqa: E402
from pack import INK, reduce, save_png, shared_palette, vote  # noqa: E402
from player_sheet import (ANIMATIONS, CELL_H, CELL_W, COLS, FRAME_H, FRAME_W, MARGIN, PIVOT_X,  # noqa: E402
                          PIVOT_Y)
from sheet import CM_PER_PIXEL  # noqa: E402

OUT = "Content/VordelDemo/Art/Player2D"
ASSET = "/Game/VordelDemo/Art/Player2D/"
DATA = "Content/Data/player_sprite.json"
# His figure's colours, under the flat studio light, a little lifted toward the deck's lanterns.
LIFT = 1.12
RIM = (255, 236, 190)
RIM_SHARE = 0.45
# The front edge a little: his dark trousers on the dark deck.
FRONT_SHARE = 0.25
HURT_INK = (120, 10, 24, 255)
HURT = (255, 70, 70)
HURT_SHARE = 0.4


def mix(c, toward, share):
    return tuple(int(round(a + (b - a) * share)) for a, b in zip(c[:3], toward)) + (255,)


def outline(img, hurt=False):
    """Ink on every clear pixel beside the figure (four neighbours), the ground row under the feet left
    clear; a rim of light on the figure's pixels that have clear space above or behind them, fainter on
    the front edge."""
    w, h = img.size
    src = img.load()
    out = img.copy()
    dst = out.load()
    ink = HURT_INK if hurt else INK

    def solid(x, y):
        return 0 <= x < w and 0 <= y < h and src[x, y][3] > 0

    for y in range(h):
        for x in range(w):
            if src[x, y][3]:
                c = src[x, y]
                if hurt:
                    c = mix(c, HURT, HURT_SHARE)
                if not solid(x, y - 1) or not solid(x - 1, y):
                    c = mix(c, HURT if hurt else RIM, RIM_SHARE)
                elif not solid(x + 1, y):
                    c = mix(c, HURT if hurt else RIM, FRONT_SHARE)
                dst[x, y] = c
            elif y < PIVOT_Y and any(solid(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                dst[x, y] = ink
    return out


def main():
    raw = sys.argv[1]
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(raw, "manifest.json")) as f:
        manifest = {a["name"]: a for a in json.load(f)["animations"]}
    frames = {spec["name"]: [vote(Image.open(os.path.join(raw, fr["file"])), FRAME_W, FRAME_H)
                             for fr in manifest[spec["name"]]["frames"]] for spec in ANIMATIONS}
    for imgs in frames.values():
        for img in imgs:
            img.putdata([tuple(min(255, int(v * LIFT)) for v in p[:3]) + (p[3],) if p[3] else p
                         for p in img.getdata()])
    palette = shared_palette([img for imgs in frames.values() for img in imgs])
    sheet = Image.new("RGBA", (CELL_W * COLS, CELL_H * len(ANIMATIONS)), (0, 0, 0, 0))
    records = []
    for row, spec in enumerate(ANIMATIONS):
        tips = []
        for i, (img, info) in enumerate(zip(frames[spec["name"]], manifest[spec["name"]]["frames"])):
            whole = reduce(img, palette)
            # One pixel kept clear round the cell for the outline.
            cell = whole.crop((MARGIN - 1, MARGIN - 1, MARGIN + CELL_W - 1, MARGIN + CELL_H - 1))
            inner = Image.new("RGBA", cell.size, (0, 0, 0, 0))
            inner.paste(cell.crop((1, 1, CELL_W - 1, CELL_H - 1)), (1, 1))
            lost = sum(1 for p in whole.getdata() if p[3]) - sum(1 for p in inner.getdata() if p[3])
            if lost:
                print("player sheet: %s frame %d reaches %d pixels out of its cell" % (spec["name"], i, lost))
            sheet.paste(outline(inner, spec.get("hurt", False)), (i * CELL_W, row * CELL_H))
            tips.append({"X": round(info["tip"][0], 1), "Y": round(info["tip"][1], 1)})
        records.append({"Name": spec["name"], "Row": row, "Col0": 0, "Frames": len(tips), "Durations": spec["ms"],
                        "Loop": spec.get("loop", False), "Phases": spec.get("phases", []),
                        "Events": spec.get("events", []), "Tips": tips})
    save_png(sheet, os.path.join(OUT, "T_VordelPlayer_Sheet.png"))
    effects = player_fx.render_effects(".", OUT)
    # Pixel figures at 4 cm: the sizes in cm are those of the 8 cm sheet before, so play reads the same.
    data = {
        "Sheet": ASSET + "T_VordelPlayer_Sheet.T_VordelPlayer_Sheet",
        "SheetWidth": sheet.size[0], "SheetHeight": sheet.size[1], "CellWidth": CELL_W, "CellHeight": CELL_H,
        "PivotX": PIVOT_X, "PivotY": PIVOT_Y, "CmPerPixel": CM_PER_PIXEL, "LookCells": 1, "StandingPixels": 44,
        "SwapFrame": 0, "GroundDropCm": 0, "BodyWidth": 14, "BodyHeight": 42,
        "SlashBox": [-4, -2, 42, 40], "DashTrail": [18, 6], "DashTrailLoop": [20, 6], "DashTrailEvery": 0.05,
        "ParryAtX": 14, "RunSpeed": 128, "RunMinSpeed": 12, "LandAnimSpeed": 220, "LandDustSpeed": 150,
        "Animations": records, "Effects": effects,
    }
    with open(DATA, "w", encoding="utf-8", newline="\n") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("player sheet: %d animations, %d effects, %g cm per pixel" % (len(records), len(effects), CM_PER_PIXEL))


if __name__ == "__main__":
    main()
