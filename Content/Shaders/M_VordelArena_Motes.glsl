// Warm motes drifting over the deck like embers from the lanterns, from seeded cards: each wanders
// in a slow loop inside a box over the deck and pulses; Intensity is their glow.
// blend translucent
// param scalar Intensity 4.5
// param vector Box 6000 6000 700 1
// param vector Color 1 0.6 0.28 1
void MaterialVertex(inout FVertex V)
{
    vec3 Seed = LocalPosition * 0.01;
    float T = GameTime * (0.05 + 0.05 * Seed.z);
    vec3 Drift = vec3(sin(T * 6.2 + Seed.x * 30.0), cos(T * 5.1 + Seed.y * 30.0), sin(T * 3.3 + Seed.z * 20.0)) * vec3(260.0, 260.0, 90.0);
    vec3 C = ObjectOrigin + (Seed - 0.5) * Box.xyz + Drift;
    vec3 ToEye = normalize(CameraPosition - C);
    vec3 Right = normalize(cross(vec3(0.0, 0.0, 1.0), ToEye) + vec3(1e-4, 0.0, 0.0));
    vec3 Up = cross(ToEye, Right);
    float Side = 7.0 + 9.0 * Seed.y;
    vec2 Corner = TexCoord * 2.0 - 1.0;
    float Pulse = 0.5 + 0.5 * sin(GameTime * (1.5 + 2.0 * Seed.x) + Seed.y * 40.0);
    // Only motes over the deck, not out over the sea; the others shrink to a point.
    float OnDeck = 1.0 - smoothstep(2700.0, 3300.0, length(C.xy));
    V.Position = C + (Right * Corner.x + Up * Corner.y) * Side * step(0.002, OnDeck);
    V.Normal = ToEye;
    CustomData0 = vec4(Pulse * OnDeck, 0.0, 0.0, 0.0);
}
void MaterialSurface(inout FSurface S)
{
    vec2 D = TexCoord * 2.0 - 1.0;
    float Spot = pow(clamp(1.0 - dot(D, D), 0.0, 1.0), 3.0);
    S.Emissive = Color.rgb * Intensity * 0.25 * (0.4 + 0.6 * CustomData0.x);
    S.Opacity = Spot * CustomData0.x;
}
