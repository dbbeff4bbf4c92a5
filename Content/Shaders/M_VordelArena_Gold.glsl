// Brass and gold trim. Chain swags move their middle with the lantern hanging from it: SwayOffset
// centimetres along SwayDir, fading to nothing at the chain's two ends (UV u 0 and 1).
// param vector Color 0.83 0.6 0.24 1
// param scalar Metallic 1
// param scalar Roughness 0.32
// param scalar Glow 0.2
// param vector SwayDir 1 0 0 0
// param scalar SwayOffset 0
void MaterialVertex(inout FVertex V)
{
    V.Position += SwayDir.xyz * SwayOffset * sin(3.14159 * clamp(TexCoord.x, 0.0, 1.0));
}
void MaterialSurface(inout FSurface S)
{
    vec3 P = WorldPosition * 0.02;
    float Wear = fract(sin(dot(floor(P), vec3(12.9898, 78.233, 37.719))) * 43758.5453);
    S.BaseColor = Color.rgb * (0.85 + 0.2 * Wear);
    S.Metallic = Metallic;
    S.Roughness = Roughness;
    // The glow is the lantern light caught in the metal, strongest where it faces up.
    S.Emissive = Color.rgb * Glow * 0.06 * (0.6 + 0.4 * max(WorldNormal.z, 0.0));
}
