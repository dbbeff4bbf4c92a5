"""Keeps Vordel's first figure as a model of its own: the skinned glTF that the figure tool first made
(taken from the commit that added it, so later work on her figure never changes it) written again as
a static mesh standing in its bind pose, with her palette beside it. The turnaround pictures it
beside the figure she has now. Needs only Python 3 and git; run from anywhere:

    python3 tools/figures/first_model.py
"""
import json
import os
import subprocess
import sys

FIRST = "877d7a5"
SOURCE = "Content/VordelDemo/Art/Characters/Vordel"
OUT = "Content/VordelDemo/Art/Characters/Vordel/vordel_v1/StaticMeshes"
NAME = "SM_Vordel"
SKIN_ATTRIBUTES = ("JOINTS_0", "WEIGHTS_0")


def git_blob(path):
    return subprocess.run(["git", "show", "%s:%s" % (FIRST, path)], check=True, capture_output=True).stdout


def main():
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    figure = json.loads(git_blob(SOURCE + "/SK_Vordel.gltf"))
    blob = git_blob(SOURCE + "/" + figure["buffers"][0]["uri"])
    accessors, views, packed = [], [], bytearray()
    remap = {}

    def keep(index):
        if index in remap:
            return remap[index]
        accessor = dict(figure["accessors"][index])
        view = figure["bufferViews"][accessor["bufferView"]]
        start = view.get("byteOffset", 0)
        while len(packed) % 4:
            packed.append(0)
        new_view = {"buffer": 0, "byteOffset": len(packed), "byteLength": view["byteLength"]}
        if "target" in view:
            new_view["target"] = view["target"]
        packed.extend(blob[start:start + view["byteLength"]])
        views.append(new_view)
        accessor["bufferView"] = len(views) - 1
        accessors.append(accessor)
        remap[index] = len(accessors) - 1
        return remap[index]

    primitives = []
    for primitive in figure["meshes"][0]["primitives"]:
        kept = {"attributes": {k: keep(v) for k, v in primitive["attributes"].items()
                               if k not in SKIN_ATTRIBUTES}}
        if "indices" in primitive:
            kept["indices"] = keep(primitive["indices"])
        if "material" in primitive:
            kept["material"] = primitive["material"]
        primitives.append(kept)
    model = {
        "asset": {"version": "2.0", "generator": "tools/figures/first_model.py"},
        "scene": 0,
        "scenes": [{"name": NAME, "nodes": [0]}],
        "nodes": [{"name": NAME, "mesh": 0}],
        "meshes": [{"name": NAME, "primitives": primitives}],
        "materials": figure["materials"],
        "textures": figure["textures"],
        "images": figure["images"],
        "samplers": figure["samplers"],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(packed), "uri": NAME + ".bin"}],
    }
    if "extensionsUsed" in figure:
        model["extensionsUsed"] = figure["extensionsUsed"]
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, NAME + ".gltf"), "w", encoding="utf-8", newline="\n") as out:
        json.dump(model, out, indent=2)
        out.write("\n")
    with open(os.path.join(OUT, NAME + ".bin"), "wb") as out:
        out.write(bytes(packed))
    for image in figure["images"]:
        with open(os.path.join(OUT, image["uri"]), "wb") as out:
            out.write(git_blob(SOURCE + "/" + image["uri"]))
    count = accessors[primitives[0]["attributes"]["POSITION"]]
    print("first_model: %s: %d primitives, %s m tall" % (NAME, len(primitives), count["max"][1] - count["min"][1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
