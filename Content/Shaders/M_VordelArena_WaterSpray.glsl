// Spray of the hazard water from seeded cards: at the tide's fronts and in splash bursts. A card
// starts in Extent (half sizes; Cells clumps the starts into that many columns across X and Y),
// flies out at Vel.x, up at Vel.y, falls at Vel.z, drifts with Wind and lives Life seconds, fading
// by the power Fade. Count is the share of cards shown, Burst the plume's strength, Size its cards'
// width and height; Crisp hardens the edge (x) and brightens (y) the bright droplets.
// blend translucent
// param vector Cells 0 8 0 1
// param vector Vel 170 320 420 1
// param vector Size 130 360 0 1
// param vector Color 0.8 0.86 1.2 1
// param vector Crisp 0 1 0 1
// param scalar Life 1.4
// param scalar Fade 1.6
// param scalar Burst 0
// param scalar Count 0.3
// param vector Extent 300 300 70 1
// param vector Wind 0 0 0 1
void MaterialVertex(inout FVertex V)
{
    vec3 Seed = LocalPosition * 0.01;
    float Age = fract(GameTime / max(Life, 0.05) + Seed.z * 5.17);
    float T = Age * Life;
    vec2 Start = vec2(Seed.x, fract(Seed.y * 3.3 + Seed.z)) * 2.0 - 1.0;
    if (Cells.x > 0.5)
    {
        Start.x = ((floor(Seed.x * Cells.x) + 0.5) / Cells.x) * 2.0 - 1.0 + (fract(Seed.z * 9.1) - 0.5) * 0.3 / Cells.x;
    }
    if (Cells.y > 0.5)
    {
        Start.y = ((floor(fract(Seed.y * 3.3 + Seed.z) * Cells.y) + 0.5) / Cells.y) * 2.0 - 1.0;
    }
    float Turn = Seed.x * 47.0 + Seed.y * 19.0;
    vec2 Out = vec2(cos(Turn), sin(Turn)) * fract(Seed.y * 13.1);
    float Up = Vel.y * (0.5 + 0.5 * fract(Seed.x * 7.7)) * (0.3 + 0.7 * Burst);
    vec3 C = ObjectOrigin + vec3(Start * Extent.xy, Seed.z * Extent.z) +
             vec3(Out * Vel.x * T, Up * T - 0.5 * Vel.z * T * T) + Wind.xyz * T;
    C.z = max(C.z, ObjectOrigin.z - 20.0);
    float Side = mix(Size.x, Size.y, sqrt(Age)) * (0.6 + 0.8 * fract(Seed.z * 3.9)) * (0.4 + 0.6 * Burst);
    vec3 ToEye = normalize(CameraPosition - C);
    vec3 Right = normalize(cross(vec3(0.0, 0.0, 1.0), ToEye) + vec3(1e-4, 0.0, 0.0));
    vec3 UpAxis = cross(ToEye, Right);
    vec2 Corner = TexCoord * 2.0 - 1.0;
    float Shown = step(fract(Seed.x * 29.3 + Seed.y * 5.1), Count) * step(0.001, Burst);
    // Cards right at the eye would fill the screen with haze: they fade out within a few metres.
    float Near = smoothstep(180.0, 700.0, distance(C, CameraPosition));
    float Alpha = pow(1.0 - Age, max(Fade, 0.1)) * smoothstep(0.0, 0.08, Age) * Shown * clamp(Burst, 0.0, 1.0) * Near;
    // A card that shows nothing shrinks to a point, so it costs no pixels.
    V.Position = C + (Right * Corner.x + UpAxis * Corner.y) * Side * 0.5 * step(0.002, Alpha);
    V.Normal = ToEye;
    CustomData0 = vec4(Alpha, Seed.z, 0.0, 0.0);
}
void MaterialSurface(inout FSurface S)
{
    vec2 D = TexCoord * 2.0 - 1.0;
    float Round = clamp(1.0 - dot(D, D), 0.0, 1.0);
    float Edge = mix(pow(Round, 1.5), smoothstep(0.0, 0.25, Round), clamp(Crisp.x * 3.0, 0.0, 1.0));
    float Droplets = 0.7 + 0.3 * sin(D.x * 9.0 + CustomData0.y * 40.0) * sin(D.y * 8.0 + CustomData0.y * 17.0);
    S.Emissive = Color.rgb * 0.3 * max(Crisp.y, 0.2) / 5.0 * 2.0 + Color.rgb * 0.08;
    S.Opacity = clamp(Edge * Droplets * CustomData0.x * 0.7, 0.0, 1.0);
}
