// The engine's basic shapes and their material, the stand-ins of the gray box, the markers and the hit
// shapes: every path to them is named here.
#pragma once

namespace VordelBasicShapes
{
inline constexpr const char* CubePath = "/Engine/BasicShapes/Cube.Cube";
inline constexpr const char* SpherePath = "/Engine/BasicShapes/Sphere.Sphere";
inline constexpr const char* CylinderPath = "/Engine/BasicShapes/Cylinder.Cylinder";
inline constexpr const char* ConePath = "/Engine/BasicShapes/Cone.Cone";
inline constexpr const char* PlanePath = "/Engine/BasicShapes/Plane.Plane";
inline constexpr const char* MaterialPath = "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial";
} // namespace VordelBasicShapes
