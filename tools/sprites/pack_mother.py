"""The Pillow pass of the supper's mother: reads the frames tools/sprites/render_mother.py rendered,
votes each pixel from its samples, reduces her body and her fork each to a palette, mirrors them so that
she faces left across the table, outlines them in the sprites' ink and lays the nine frames side by
side into Content/VordelDemo/Art/Dining2D/T_Dining2D_Mother.png and T_Dining2D_MotherFork.png.
Deterministic: the same frames give the same bytes.

    python3 tools/sprites/pack_mother.py RAW_DIR
"""
import json
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mother_sheet import FRAME_H, FRAME_W, FRAMES  # noqa: E402
from pack import outline, reduce, save_png, vote  # noqa: E402

OUT = "Content/VordelDemo/Art/Dining2D"
# More colours than Vordel's sheet: her yellow dress takes most of a median cut, and her skin and
# the fork's silver need their own steps.
COLOURS = 40
SATURATION = 1.35


def shared_palette(images, colours):
    pixels = []
    for img in images:
        pixels.extend(p[:3] for p in img.getdata() if p[3])
    strip = Image.new("RGB", (len(pixels), 1))
    strip.putdata(pixels)
    return strip.quantize(colors=colours, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)


def warmed(img):
    """The studio light greys her skin: colour is brought back by SATURATION before the palette."""
    from PIL import ImageEnhance
    out = ImageEnhance.Color(img.convert("RGB")).enhance(SATURATION).convert("RGBA")
    out.putalpha(img.getchannel("A"))
    return out


def main():
    raw = sys.argv[1]
    with open(os.path.join(raw, "mother.json")) as f:
        frames = json.load(f)["frames"]
    assert len(frames) == len(FRAMES)
    parts = {part: [warmed(vote(Image.open(os.path.join(raw, frame["files"][part])), FRAME_W, FRAME_H))
                    for frame in frames] for part in ("body", "fork")}
    # Her body and her fork each get their own palette, so the silver keeps apart from her skin.
    palettes = {"body": shared_palette(parts["body"], COLOURS), "fork": shared_palette(parts["fork"], 10)}
    os.makedirs(OUT, exist_ok=True)
    for part, name in (("body", "T_Dining2D_Mother"), ("fork", "T_Dining2D_MotherFork")):
        sheet = Image.new("RGBA", (FRAME_W * len(frames), FRAME_H), (0, 0, 0, 0))
        for index, img in enumerate(parts[part]):
            img = outline(reduce(img, palettes[part]).transpose(Image.Transpose.FLIP_LEFT_RIGHT))
            sheet.paste(img, (index * FRAME_W, 0))
        save_png(sheet, os.path.join(OUT, name + ".png"))
    print("mother sheets: %d frames" % len(frames))


if __name__ == "__main__":
    main()
