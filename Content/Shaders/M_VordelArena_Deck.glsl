// The deck's walking face: rings of stone slabs round the middle, gold inlaid in a ring round the
// boss's podium, in spokes from the middle and in a star at the middle itself. Wet darkens the
// stone and makes it shine, so the lanterns and the moon lie in it.
// param scalar Wet 0.3
// param vector Podium 900 0 0 1
// param scalar GoldGlow 2.4
float DeckHash(vec2 P)
{
    return fract(sin(dot(P, vec2(127.1, 311.7))) * 43758.5453);
}
float DeckNoise(vec2 P)
{
    vec2 I = floor(P);
    vec2 F = fract(P);
    F = F * F * (3.0 - 2.0 * F);
    return mix(mix(DeckHash(I), DeckHash(I + vec2(1, 0)), F.x), mix(DeckHash(I + vec2(0, 1)), DeckHash(I + vec2(1, 1)), F.x),
               F.y);
}
// 1 on a line of the given half width in centimetres, 0 away from it, softened over one more.
float Line(float Distance, float HalfWidth)
{
    return 1.0 - smoothstep(HalfWidth, HalfWidth + 1.5, abs(Distance));
}
void MaterialSurface(inout FSurface S)
{
    vec2 P = WorldPosition.xy;
    float R = length(P);
    float A = atan(P.y, P.x);
    // Slabs: rings 320 wide, each cut into pieces about 280 long, every other ring offset.
    float Ring = floor(R / 320.0);
    float Pieces = max(floor(6.2832 * (Ring + 0.5) * 320.0 / 280.0), 6.0);
    float Along = A / 6.2832 * Pieces + 0.5 * mod(Ring, 2.0);
    vec2 Slab = vec2(Ring, floor(Along));
    float JointR = min(fract(R / 320.0), 1.0 - fract(R / 320.0)) * 320.0;
    float JointA = min(fract(Along), 1.0 - fract(Along)) * 6.2832 * max(R, 1.0) / Pieces;
    float Joint = R < 160.0 ? 10.0 : min(JointR, JointA);
    float Mortar = smoothstep(2.0, 5.0, Joint);
    float Shade = 0.8 + 0.32 * DeckHash(Slab);
    float Grain = DeckNoise(P * 0.03) * 0.55 + DeckNoise(P * 0.11) * 0.45;
    vec3 Stone = vec3(0.15, 0.145, 0.19) * Shade * (0.7 + 0.55 * Grain);
    Stone = mix(Stone * 0.3, Stone, Mortar);

    // Inlays: the podium ring, spokes every 30 degrees from 640 out, the rim ring and the star.
    float ToPodium = length(P - Podium.xy);
    float Inlay = max(Line(ToPodium - 560.0, 6.0), Line(ToPodium - 610.0, 3.0));
    float Spoke = abs(fract(A / 0.5236 + 0.5) - 0.5) * 0.5236 * R;
    Inlay = max(Inlay, Line(Spoke, 4.0) * step(640.0, R) * step(R, 2900.0) * step(520.0, ToPodium + 200.0));
    Inlay = max(Inlay, Line(R - 2960.0, 7.0));
    Inlay = max(Inlay, Line(R - 1500.0, 4.0));
    float Star = abs(cos(A * 4.0)) * 260.0 + 60.0;
    Inlay = max(Inlay, Line(R - Star, 5.0) * step(R, 330.0));
    vec3 Gold = vec3(0.8, 0.56, 0.2);

    // Puddles gather in low slabs, so a wet deck is patchy rather than one mirror.
    float Puddle = smoothstep(0.45, 0.75, DeckNoise(P * 0.004 + 3.1) * 0.7 + DeckHash(Slab) * 0.3);
    float WetHere = clamp(Wet * (0.55 + 0.45 * Puddle) + Wet * (1.0 - Mortar) * 0.5, 0.0, 1.0);
    S.BaseColor = mix(Stone * mix(1.0, 0.4, WetHere), Gold, Inlay);
    S.Metallic = Inlay;
    S.Roughness = mix(mix(0.85, 0.12, WetHere), 0.3, Inlay);
    S.Emissive = Gold * Inlay * GoldGlow * 0.05;
}
