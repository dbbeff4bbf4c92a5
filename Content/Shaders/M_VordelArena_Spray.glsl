// Sea spray plumes and mist banks from seeded particle cards. Each card lives Life seconds from its
// own seed: it starts somewhere in Extent (half sizes) round the mesh's origin, flies out at Vel.x,
// up at Vel.y and falls back at Vel.z (a gravity in cm/s2), drifts with Wind and grows from Size.x to
// Size.y across. Burst lifts and thickens the plume when a wave passes; Soft fades cards that come
// near the eye; Flash is the lightning on the water.
// blend translucent
// param vector Extent 800 800 150 1
// param vector Vel 260 620 620 1
// param vector Wind 180 70 0 1
// param vector Size 156 540 0 1
// param vector Color 0.75 0.8 1.25 1
// param scalar Life 2.6
// param scalar Opacity 0.38
// param scalar Burst 0.15
// param scalar Soft 0
// param scalar Flash 0
void MaterialVertex(inout FVertex V)
{
    vec3 Seed = LocalPosition * 0.01;
    float Age = fract(GameTime / max(Life, 0.05) + Seed.z * 7.31);
    float T = Age * Life;
    float Turn = Seed.x * 40.0 + Seed.y * 13.0;
    vec2 Out = vec2(cos(Turn), sin(Turn)) * fract(Seed.y * 17.3);
    vec3 Start = vec3((Seed.x * 2.0 - 1.0) * Extent.x, (fract(Seed.y * 3.7 + Seed.z) * 2.0 - 1.0) * Extent.y, Seed.z * Extent.z);
    float Lift = Vel.y * (0.45 + 0.55 * Burst) * (0.6 + 0.4 * fract(Seed.x * 9.1));
    vec3 C = ObjectOrigin + Start + vec3(Out * Vel.x * T, Lift * T - 0.5 * Vel.z * T * T) + Wind.xyz * T;
    C.z = max(C.z, ObjectOrigin.z - 40.0);
    float Side = mix(Size.x, Size.y, Age) * (0.7 + 0.6 * fract(Seed.z * 5.3));
    vec3 ToEye = normalize(CameraPosition - C);
    vec3 Right = normalize(cross(vec3(0.0, 0.0, 1.0), ToEye) + vec3(1e-4, 0.0, 0.0));
    vec3 Up = cross(ToEye, Right);
    vec2 Corner = TexCoord * 2.0 - 1.0;
    float Near = Soft > 0.0 ? smoothstep(Soft * 0.3, Soft, length(CameraPosition - C)) : 1.0;
    // Fade in quickly, out slowly; a calm sea shows only a few low wisps.
    float Fade = smoothstep(0.0, 0.12, Age) * (1.0 - smoothstep(0.45, 1.0, Age));
    float Shown = step(fract(Seed.x * 31.7), 0.25 + 0.75 * Burst);
    float Alpha = Fade * Near * Shown;
    // A card that shows nothing shrinks to a point, so it costs no pixels.
    V.Position = C + (Right * Corner.x + Up * Corner.y) * Side * 0.5 * step(0.002, Alpha * Opacity);
    V.Normal = ToEye;
    CustomData0 = vec4(Alpha, Age, Seed.z, 0.0);
}
void MaterialSurface(inout FSurface S)
{
    vec2 D = TexCoord * 2.0 - 1.0;
    float Puff = pow(clamp(1.0 - dot(D, D), 0.0, 1.0), 1.6);
    float Wisp = 0.75 + 0.25 * sin(D.x * 5.0 + CustomData0.z * 30.0) * sin(D.y * 4.0 + CustomData0.z * 11.0);
    S.Emissive = Color.rgb * (0.05 + 0.08 * (1.0 - CustomData0.y)) + vec3(0.55, 0.65, 1.0) * Flash * 0.03;
    S.Opacity = Opacity * Puff * Wisp * CustomData0.x;
}
