// Polished gold for the orbit rings: a bright metal with a warm glow of its own, so the rings read
// against the dark of space.
// param vector Color 1 0.72 0.28 1
// param scalar Roughness 0.18
// param scalar Glow 0.6
void MaterialSurface(inout FSurface S)
{
    vec3 V = normalize(CameraPosition - WorldPosition);
    float Facing = clamp(dot(normalize(WorldNormal), V), 0.0, 1.0);
    S.BaseColor = Color.rgb;
    S.Metallic = 1.0;
    S.Roughness = Roughness;
    S.Emissive = Color.rgb * Glow * (0.5 + 0.8 * pow(Facing, 4.0));
}
