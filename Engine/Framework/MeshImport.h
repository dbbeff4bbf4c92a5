// Static meshes read from glTF 2.0 files.
#pragma once

#include "Core/Name.h"

#include <string>

class UStaticMesh;

// Every triangle primitive that the default scene's nodes place, with their node transforms (the
// first mesh alone when the file has no scene). Each file material the primitives use becomes a
// material slot named after it (in the order they first appear), drawn as its own section with the
// plain material tinted by its base colour. glTF is right-handed, Y up,
// +Z forward, +X to the model's left and in metres; we are left-handed, Z up, X forward, Y right and
// in centimetres, so a glTF point (x, y, z) lands at (100 z, -100 x, 100 y). That mapping mirrors, so
// each triangle's corners are reversed to keep its outward side. Normals that the file leaves out
// are averaged from the faces, missing UVs are zero. A file that cannot be read, or holds no
// triangles, logs one warning and answers null.
UStaticMesh* ImportStaticMeshFromGltf(const std::string& File, FName Name);
