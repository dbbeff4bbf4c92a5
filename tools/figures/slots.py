#!/usr/bin/env python3
"""Writes the figures' rows of Content/Data/visual_slots.json: the skinned figures, one row per clip
with its seconds and strikes, and the pieces that ride on the figures. Rows of other slots are kept
as they are, in their order; the figures' rows are replaced. Plain Python: it reads the exported
glTF files for the hands' rest frames, so it runs after the Blender builders.

A piece held in a hand is placed in the hand bone's own frame: the grip point and turn of HOLDS (in
Blender's frame, on the figure at rest) are carried through the exporter's axes (Blender to glTF) and
the game's importer (glTF to the game), the same way for the figure's bones and the piece's mesh.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import timing  # noqa: E402

SLOTS = "Content/Data/visual_slots.json"
ART = "Content/VordelDemo/Art/Characters"
GAME_ART = "/Game/VordelDemo/Art/Characters"
PLAYER = "Player/SK_VordelPlayer"
BOSS = "Vordel/SK_Vordel"
# The prefixes whose rows this tool owns.
OWNED = ("Player.", "Boss.Figure", "Boss.Anim.", "Boss.Canopy", "Boss.Leg", "Boss.AxeRight", "Boss.AxeLeft",
         "Boss.Fork", "Boss.SupperFork", "Boss.Giant.", "Dining.Mother")

# The dining room's static pieces (tools/meshmaker/dining.py): made at real size round the table top,
# shown 25 times over round the fight.
DINING_ROOM = ("Dining.Shell", "Dining.Furniture", "Dining.Tabletop")
DINING_SCALE = 25


def dining_room_rows():
    return [placed(slot, "/Game/VordelDemo/Art/Dining/Meshes/SM_%s.SM_%s" % ((slot.replace(".", "_"),) * 2),
                   DINING_SCALE) for slot in DINING_ROOM]


OWNED = OWNED + DINING_ROOM


def asset(path, name=None):
    return "%s/%s.%s" % (GAME_ART, path, name or path.rsplit("/", 1)[-1])


# 3 x 3 matrices as row tuples --------------------------------------------------------------------


def mul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def apply(m, v):
    return tuple(sum(m[i][k] * v[k] for k in range(3)) for i in range(3))


def transpose(m):
    return tuple(tuple(m[j][i] for j in range(3)) for i in range(3))


def quaternion_matrix(q):
    x, y, z, w = q
    return ((1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)),
            (2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)),
            (2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)))


def euler_xyz(degrees):
    rx, ry, rz = (math.radians(a) for a in degrees)
    cx, sx, cy, sy, cz, sz = math.cos(rx), math.sin(rx), math.cos(ry), math.sin(ry), math.cos(rz), math.sin(rz)
    mx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    my = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
    mz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
    return mul(mz, mul(my, mx))


# Blender to glTF (the exporter) and glTF to the game (the importer).
BLENDER_TO_GLTF = ((1, 0, 0), (0, 0, 1), (0, -1, 0))
GLTF_TO_GAME = ((0, 0, 1), (-1, 0, 0), (0, 1, 0))


def rotator(m):
    """The game's rotator of a rotation matrix (columns: the turned X, Y and Z axes)."""
    x = (m[0][0], m[1][0], m[2][0])
    y = (m[0][1], m[1][1], m[2][1])
    z = (m[0][2], m[1][2], m[2][2])
    pitch = math.degrees(math.asin(max(-1.0, min(1.0, x[2]))))
    yaw = math.degrees(math.atan2(x[1], x[0]))
    roll = math.degrees(math.atan2(-y[2], z[2]))
    return pitch, yaw, roll


def joint_rest(gltf, name):
    """Rotation and position of a node at rest, in glTF's world frame."""
    nodes = gltf["nodes"]
    parent = {}
    for i, node in enumerate(nodes):
        for child in node.get("children", []):
            parent[child] = i
    index = next(i for i, node in enumerate(nodes) if node.get("name") == name)
    chain = []
    while index is not None:
        chain.append(nodes[index])
        index = parent.get(index)
    rotation = ((1, 0, 0), (0, 1, 0), (0, 0, 1))
    position = (0.0, 0.0, 0.0)
    for node in reversed(chain):
        local_r = quaternion_matrix(node.get("rotation", (0, 0, 0, 1)))
        local_t = node.get("translation", (0, 0, 0))
        position = tuple(p + d for p, d in zip(position, apply(rotation, local_t)))
        rotation = mul(rotation, local_r)
    return rotation, position


def held_placement(gltf_file, slot):
    """Offset (cm) and rotator of a held piece in its bone's frame."""
    bone, grip, turn = timing.HOLDS[slot]
    with open(gltf_file) as f:
        gltf = json.load(f)
    rotation, position = joint_rest(gltf, bone)
    inverse = transpose(rotation)
    grip_gltf = apply(BLENDER_TO_GLTF, grip)
    local = apply(inverse, tuple(g - p for g, p in zip(grip_gltf, position)))
    offset = tuple(c * 100.0 for c in apply(GLTF_TO_GAME, local))
    piece = mul(BLENDER_TO_GLTF, mul(euler_xyz(turn), transpose(BLENDER_TO_GLTF)))
    local_turn = mul(GLTF_TO_GAME, mul(inverse, mul(piece, transpose(GLTF_TO_GAME))))
    return bone, offset, rotator(local_turn)


def rounded(value, digits=2):
    value = round(value, digits)
    return 0 if value == 0 else (int(value) if value == int(value) else value)


def vector(x, y, z):
    return {"X": rounded(x), "Y": rounded(y), "Z": rounded(z)}


def rotation(pitch=0, yaw=0, roll=0):
    return {"Pitch": rounded(pitch), "Yaw": rounded(yaw), "Roll": rounded(roll)}


def placed(slot, path, scale=1, offset=(0, 0, 0), turn=(0, 0, 0), bone=None):
    row = {"Slot": slot, "Asset": path, "Scale": scale, "Offset": vector(*offset), "Rotation": rotation(*turn)}
    if bone:
        row["Bone"] = bone
    return row


def clip_row(slot, path, start, time, end, strikes=None):
    row = {"Slot": slot, "Asset": path, "Start": rounded(start, 4), "Time": rounded(time, 4), "End": rounded(end, 4)}
    if strikes:
        row["StrikeTimes"] = [rounded(s, 4) for s in strikes]
    return row


def figure_rows():
    rows = [placed("Player.Body", asset(PLAYER), offset=(0, 0, -88))]
    for clip, (start, time, end) in timing.PLAYER_CLIP_TIMES.items():
        rows.append(clip_row("Player.Anim." + clip, asset(PLAYER, clip), start, time, end))
    bone, offset, turn = held_placement(os.path.join(ART, PLAYER + ".gltf"), "Player.Sword")
    rows.append(placed("Player.Sword", asset("Player/SM_VordelSword"), 1, offset, turn, bone))
    # The first-person sword stands on its pivot as the placeholder blade did: grip at the pivot.
    rows.append(placed("Player.SwordFirstPerson", asset("Player/SM_VordelSword"), 0.8))
    rows.append(placed("Boss.Figure", asset(BOSS), offset=(0, 0, -150)))
    # Her axes ride on her hands; a thrown one takes the same mesh.
    for slot in ("Boss.AxeRight", "Boss.AxeLeft"):
        bone, offset, turn = held_placement(os.path.join(ART, BOSS + ".gltf"), slot)
        rows.append(placed(slot, asset("Vordel/SM_VordelAxe"), 1, offset, turn, bone))
    for clip, (start, time, end) in timing.BOSS_CLIP_TIMES.items():
        rows.append(clip_row("Boss.Anim." + clip, asset(BOSS, clip), start, time, end))
    rows.append(clip_row("Boss.Anim.Attack", asset(BOSS, "Attack"), 0, timing.DEFAULT_ATTACK_STRIKE, 0,
                         [timing.DEFAULT_ATTACK_STRIKE]))
    for row in timing.attack_rows():
        strikes, _ = timing.row_strikes(row)
        times = [s[0] for s in strikes]
        key = times[0] if times else timing.beat_key(row)
        rows.append(clip_row("Boss.Anim." + row["AttackID"], asset(BOSS, row["AttackID"]), 0, key, 0, times))
    # The canopy's rim stands 195 cm above her middle (345 above her soles), behind her back, so the
    # pole the game adds rises behind her; its pivot is 330 cm below the canopy.
    rows.append(placed("Boss.Canopy", asset("Vordel/SM_VordelCanopy"), offset=(-45, 0, 195)))
    # The legs hang from under the gown, 90 cm above the deck.
    rows.append(placed("Boss.Leg", asset("Vordel/vordel_leg/StaticMeshes/SM_VordelLegFigure"), offset=(0, 0, -60)))
    return rows + supper_rows() + dining_room_rows()


def mesh_bounds(path):
    """The first primitive's position bounds of a glTF file, in the game's frame (cm): (min, max)."""
    with open(os.path.join(ART, path + ".gltf")) as f:
        gltf = json.load(f)
    accessor = gltf["accessors"][gltf["meshes"][0]["primitives"][0]["attributes"]["POSITION"]]
    lo = apply(GLTF_TO_GAME, accessor["min"])
    hi = apply(GLTF_TO_GAME, accessor["max"])
    return [min(a, b) * 100.0 for a, b in zip(lo, hi)], [max(a, b) * 100.0 for a, b in zip(lo, hi)]


# The supper's mother, seated at the giant table in the yellow lady's dress and standing as the giant; the forks of the supper.
MOTHER = "Mother/SK_VordelDiningMother"
STANDING = "Mother/SK_VordelMotherStanding"
# The dining room is the mother's at 25 times her size: its table top is the room's origin, 76.8 cm
# over the floor, and she sits 82 cm back from the table's middle on its -Y side.
ROOM_SCALE = 25
# Her clips' marks (tools/figures/make_mother.py): raised, the fork on the table, held there.
STAB_RAISED, STAB_CONTACT, STAB_END = 0.8, 1.1, 1.4
# Her fork is a serving fork a little over her size, 830 cm long, so that from where she stands it
# reaches across the table to the fight's lane.
WEAPON_SCALE = 32
# The stagger figure is Vordel's size, 300 cm, where the standing mother is 170.
STAGGER_SCALE = 1.76


def supper_rows():
    rows = [placed("Dining.Mother", asset(MOTHER), ROOM_SCALE, (0, -82 * ROOM_SCALE, -76.8 * ROOM_SCALE),
                   (0, 90, 0)),
            clip_row("Dining.Mother.Anim", asset(MOTHER, "TapPlate"), 0, 0, 0)]
    # Her B17 fork stands on the fork pivot as the placeholder bar did, from 20 cm to 620 cm above it.
    lo, hi = mesh_bounds("Vordel/SM_VordelFork")
    scale = round(600.0 / (hi[2] - lo[2]), 3)
    rows.append(placed("Boss.Fork", asset("Vordel/SM_VordelFork"), scale, (0, 0, 20 - lo[2] * scale)))
    # The supper's fork hangs from its pivot, the handle's end at the pivot and the tines 810 cm below,
    # the length the stage reads off the mesh's bounds; its tines face down the lane.
    scale = 5
    rows.append(placed("Boss.SupperFork", asset("Vordel/SM_VordelFork"), scale, (0, 0, lo[2] * scale),
                       (0, 0, 180)))
    # The giant mother: her figure faces +Y, the giant faces her figure along +X.
    rows.append(placed("Boss.Giant.Mother", asset(STANDING), ROOM_SCALE, turn=(0, -90, 0)))
    rows.append(clip_row("Boss.Giant.Mother.Anim", asset(STANDING, "Stab"), STAB_RAISED, STAB_CONTACT, STAB_END))
    # Her fork runs along +X from its grip, held in the right hand.
    rows.append(placed("Boss.Giant.Mother.Weapon", asset("Mother/SM_VordelMotherFork"), WEAPON_SCALE,
                       bone="RightHand"))
    rows.append(placed("Boss.Giant.Mother.Stagger", asset(STANDING), STAGGER_SCALE, turn=(0, -90, 0)))
    rows.append(clip_row("Boss.Giant.Mother.Stagger.Anim", asset(STANDING, "Stagger"), 0, 0.16, 0))
    return rows


def format_value(value):
    return json.dumps(value, separators=(", ", ": "))


def format_rows(rows):
    out = ['{', '    "slots": [']
    for k, row in enumerate(rows):
        out.append("        {")
        items = list(row.items())
        for i, (key, value) in enumerate(items):
            out.append('            "%s": %s%s' % (key, format_value(value), "," if i + 1 < len(items) else ""))
        out.append("        }" + ("," if k + 1 < len(rows) else ""))
    out += ["    ]", "}", ""]
    return "\n".join(out)


def main():
    # The figures' rows stand where the first of them stood, so rows other tools add stay in place.
    with open(SLOTS) as f:
        rows = json.load(f)["slots"]
    out, placed_figures = [], False
    for row in rows:
        if not row["Slot"].startswith(OWNED):
            out.append(row)
        elif not placed_figures:
            out += figure_rows()
            placed_figures = True
    if not placed_figures:
        out += figure_rows()
    with open(SLOTS, "w") as f:
        f.write(format_rows(out))


if __name__ == "__main__":
    main()
