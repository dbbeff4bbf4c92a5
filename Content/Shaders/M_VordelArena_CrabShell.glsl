// The giant crab's carapace: dark lacquer red, paler toward the rim, pitted and wet.
// param vector Color 0.36 0.08 0.05 1
// param scalar Flash 0
float ShellHash(vec3 P)
{
    return fract(sin(dot(floor(P), vec3(12.9898, 78.233, 37.719))) * 43758.5453);
}
void MaterialSurface(inout FSurface S)
{
    float Pits = ShellHash(WorldPosition * 0.012);
    float Rim = 1.0 - clamp(WorldNormal.z, 0.0, 1.0);
    S.BaseColor = Color.rgb * (0.7 + 0.5 * Rim) * (0.85 + 0.3 * Pits);
    S.Roughness = 0.3 + 0.3 * Pits;
    S.Emissive = vec3(0.6, 0.7, 1.0) * Flash * 0.02;
}
