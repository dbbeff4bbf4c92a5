// The crab's crystal skin: the surface broken into flat facets CellSize centimetres across, each a
// little turned and tinted between ColorA and ColorB, lit from inside by Glow and bright at the rim.
// param scalar CellSize 95
// param scalar Glow 0.75
// param vector ColorA 0.07 0.01 0.22 1
// param vector ColorB 0.42 0.1 0.8 1
// param vector RimColor 0.62 0.38 1 1
vec3 CrystalHash(vec3 P)
{
    return fract(sin(vec3(dot(P, vec3(12.9898, 78.233, 37.719)), dot(P, vec3(39.346, 11.135, 83.155)),
                          dot(P, vec3(73.156, 52.235, 9.151)))) * 43758.5453);
}
void MaterialSurface(inout FSurface S)
{
    vec3 Cell = floor(WorldPosition / max(CellSize, 1.0));
    vec3 H = CrystalHash(Cell);
    vec3 N = normalize(WorldNormal + (H - 0.5) * 0.7);
    vec3 V = normalize(CameraPosition - WorldPosition);
    float Facing = clamp(dot(N, V), 0.0, 1.0);
    float Rim = pow(1.0 - Facing, 3.0);
    vec3 Tone = mix(ColorA.rgb, ColorB.rgb, H.x);
    S.BaseColor = Tone;
    S.Metallic = 0.2;
    S.Roughness = 0.12 + 0.2 * H.y;
    // Facets that face the camera flare now and then, as light caught inside the crystal.
    float Flare = pow(Facing, 12.0) * step(0.72, H.z);
    S.Emissive = Tone * Glow * (0.5 + 0.8 * H.z) + RimColor.rgb * Rim * (1.2 + Glow) + vec3(0.9, 0.8, 1.0) * Flare * Glow;
}
