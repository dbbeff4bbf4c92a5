#!/usr/bin/env python3
"""Measures the top of the claw arm model for the arena's standable claws: one ray per grid point,
cast from above the lying arm (model -Z is up when it lies on the deck) onto its shell, into a height
grid in model units above the arm's centre line.

    claw_profile.py <content root> <output json>

Stations run along the model from near its tip toward its root, lanes across it; the lane count is
odd so that the middle lane is the centre line. Where a ray meets no shell the height is NO_SURFACE.
The same model always gives the same bytes.
"""
import json
import os
import struct
import sys

MODEL = "VordelDemo/Art/Arena/claw_arm/SM_VordelArena_ClawArm.gltf"
TIP, ROOT = -47.49, 47.49
ALONG_START = TIP + 0.4
ALONG_STEP = 0.4
ACROSS_HALF = 6.0
ACROSS_STEP = 0.5
NO_SURFACE = -100.0
# A cell of the bucket grid that sorts the triangles under the rays, in model units.
BUCKET = 1.0


def read_triangles(path):
    """The model's triangles as (x, y, z) corners in its own frame (glTF's metres turned back)."""
    with open(path, encoding="utf-8") as f:
        document = json.load(f)
    with open(os.path.join(os.path.dirname(path), document["buffers"][0]["uri"]), "rb") as f:
        data = f.read()

    def accessor(index, form, width):
        a = document["accessors"][index]
        view = document["bufferViews"][a["bufferView"]]
        start = view["byteOffset"] + a.get("byteOffset", 0)
        return [struct.unpack_from(form, data, start + k * width) for k in range(a["count"])]

    triangles = []
    for primitive in document["meshes"][0]["primitives"]:
        points = [(p[2] * 100.0, -p[0] * 100.0, p[1] * 100.0)
                  for p in accessor(primitive["attributes"]["POSITION"], "<3f", 12)]
        indices = [i[0] for i in accessor(primitive["indices"], "<I", 4)]
        for k in range(0, len(indices), 3):
            triangles.append(tuple(points[i] for i in indices[k:k + 3]))
    return triangles


def bucket_of(x, y):
    return (int((x - TIP) // BUCKET), int((y + ACROSS_HALF) // BUCKET))


def sort_into_buckets(triangles):
    buckets = {}
    for t in triangles:
        low = bucket_of(min(p[0] for p in t), min(p[1] for p in t))
        high = bucket_of(max(p[0] for p in t), max(p[1] for p in t))
        for i in range(low[0], high[0] + 1):
            for j in range(low[1], high[1] + 1):
                buckets.setdefault((i, j), []).append(t)
    return buckets


def top_at(buckets, x, y):
    """The height over the centre line of the highest shell under (x, y), or None."""
    best = None
    for a, b, c in buckets.get(bucket_of(x, y), ()):
        det = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1])
        if abs(det) < 1e-12:
            continue
        wa = ((b[1] - c[1]) * (x - c[0]) + (c[0] - b[0]) * (y - c[1])) / det
        wb = ((c[1] - a[1]) * (x - c[0]) + (a[0] - c[0]) * (y - c[1])) / det
        wc = 1.0 - wa - wb
        if min(wa, wb, wc) < -1e-9:
            continue
        height = -(wa * a[2] + wb * b[2] + wc * c[2])
        best = height if best is None else max(best, height)
    return best


def measure(triangles):
    buckets = sort_into_buckets(triangles)
    lanes = int(round(2.0 * ACROSS_HALF / ACROSS_STEP)) + 1
    rows = []
    station = 0
    while ALONG_START + station * ALONG_STEP <= ROOT:
        x = ALONG_START + station * ALONG_STEP
        row = []
        for lane in range(lanes):
            # Lanes run against model Y, as the arena's across offset does.
            y = ACROSS_HALF - lane * ACROSS_STEP
            height = top_at(buckets, x, y)
            row.append(NO_SURFACE if height is None else round(height, 3))
        rows.append(row)
        station += 1
    return rows


def write(path, rows):
    head = {"AlongStart": round(ALONG_START, 3), "AlongStep": ALONG_STEP, "AcrossHalf": ACROSS_HALF,
            "AcrossStep": ACROSS_STEP, "NoSurface": NO_SURFACE}
    lines = ["{"]
    lines += ['  "%s": %s,' % (key, json.dumps(value)) for key, value in head.items()]
    lines.append('  "Rows": [')
    lines += ["    " + json.dumps(row) + ("," if k + 1 < len(rows) else "") for k, row in enumerate(rows)]
    lines += ["  ]", "}"]
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def main(arguments):
    if len(arguments) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    rows = measure(read_triangles(os.path.join(arguments[0], MODEL)))
    write(arguments[1], rows)
    print("claw_profile: %d stations by %d lanes" % (len(rows), len(rows[0])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
