// Lantern glass and glowing stones: unlit light of Color at Intensity, flickering like a flame
// (Flicker is the depth of the flicker, Phase sets lanterns apart).
// blend unlit
// param vector Color 1 0.62 0.26 1
// param scalar Intensity 8
// param scalar Flicker 1
// param scalar Phase 0
void MaterialSurface(inout FSurface S)
{
    float T = GameTime + Phase;
    float Wobble = 0.6 * sin(T * 9.0 + WorldPosition.x * 0.01) + 0.4 * sin(T * 23.0 + WorldPosition.y * 0.013);
    float Level = Intensity * (1.0 + 0.08 * Flicker * Wobble);
    // Hotter toward the core of a glass, seen face on.
    float Face = abs(dot(normalize(CameraPosition - WorldPosition), WorldNormal));
    S.Emissive = Color.rgb * Level * (0.55 + 0.45 * Face) * 0.25;
}
