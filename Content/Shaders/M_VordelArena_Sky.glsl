// The night sky, drawn on the inside of the sky dome by direction: deep violet overhead, a mist band
// of FogColor on the horizon (times Gain it is the fog's own colour), torn cloud banks lit at their
// edges by a low moon at MoonDir with a halo, a few stars in the gaps, and lightning that floods the
// sky white-blue, brightest toward FlashDir. Sway (roll, pitch) rocks it with the crab's steps.
// blend unlit
// fog off
// param vector MoonDir 0 -1 0.05 0
// param scalar Gain 3.6
// param scalar MoonGain 1.3
// param vector MoonColor 1 0.55 0.25 1
// param scalar MoonSize 0.016
// param vector FogColor 0.055 0.033 0.14 1
// param scalar Flash 0
// param vector FlashDir 0 -1 0.4 0
// param vector Sway 0 0 0 0
float SkyHash(vec3 P)
{
    return fract(sin(dot(P, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
}
float SkyHash2(vec2 P)
{
    return fract(sin(dot(P, vec2(127.1, 311.7))) * 43758.5453);
}
// Value noise on the cloud plane; two octaves of it make the banks.
float SkyNoise(vec2 P)
{
    vec2 I = floor(P);
    vec2 F = fract(P);
    F = F * F * (3.0 - 2.0 * F);
    return mix(mix(SkyHash2(I), SkyHash2(I + vec2(1, 0)), F.x), mix(SkyHash2(I + vec2(0, 1)), SkyHash2(I + vec2(1, 1)), F.x),
               F.y);
}
float Clouds(vec3 D)
{
    // Cloud banks stretched along the horizon, drifting slowly.
    vec2 P = D.xy / max(D.z + 0.12, 0.04) * 0.9 + vec2(GameTime * 0.004, GameTime * 0.002);
    float N = SkyNoise(P * 1.3) * 0.62 + SkyNoise(P * 3.7 + 11.0) * 0.38;
    return smoothstep(0.42, 0.75, N);
}
void MaterialSurface(inout FSurface S)
{
    vec3 D = normalize(WorldPosition - CameraPosition);
    // The sway tilts the sky by the deck's roll (about X) and pitch (about Y), in radians.
    D = normalize(D + vec3(Sway.y * D.z, -Sway.x * D.z, Sway.x * D.y - Sway.y * D.x));
    float H = D.z;
    vec3 Zenith = vec3(0.006, 0.005, 0.026);
    vec3 High = vec3(0.02, 0.013, 0.06);
    vec3 C = mix(High, Zenith, smoothstep(0.05, 0.7, H));
    vec3 M = normalize(MoonDir.xyz);
    float ToMoon = dot(D, M);
    // Moonlight warms the sky near the moon, low and wide along the horizon.
    float Halo = pow(max(ToMoon, 0.0), 18.0) * 0.5 + pow(max(ToMoon, 0.0), 4.0) * 0.12;
    C += MoonColor.rgb * Halo * MoonGain * 0.03;
    float Cloud = Clouds(D) * smoothstep(-0.02, 0.08, H);
    vec3 CloudColor = vec3(0.008, 0.006, 0.022) + MoonColor.rgb * pow(max(ToMoon, 0.0), 12.0) * 0.035 * MoonGain;
    // Thin cloud edges glow where the moon is behind them.
    float Edge = Cloud * (1.0 - Cloud) * 4.0;
    C = mix(C, CloudColor, Cloud * 0.9) + MoonColor.rgb * Edge * pow(max(ToMoon, 0.0), 40.0) * 0.05 * MoonGain;
    // Stars in the gaps, above the mist.
    vec3 Cell = floor(D * 260.0);
    float Star = step(0.9975, SkyHash(Cell)) * (1.0 - Cloud) * smoothstep(0.1, 0.4, H);
    C += vec3(0.5, 0.55, 0.8) * Star * (0.4 + 0.6 * SkyHash(Cell + 7.0)) * 0.12;
    // The mist band on the horizon takes the fog's colour.
    float Band = exp(-max(H + 0.02, 0.0) * 9.0);
    C = mix(C, FogColor.rgb, clamp(Band, 0.0, 1.0));
    C += MoonColor.rgb * MoonGain * pow(max(ToMoon, 0.0), 160.0) * 0.12 * Band;
    // The moon's disc, a little mottled, over everything but the thickest cloud.
    float Disc = smoothstep(cos(MoonSize * 1.04), cos(MoonSize * 0.96), ToMoon);
    // Only the disc's own pixels pay for its mottle.
    float Mottle = Disc > 0.0 ? 0.85 + 0.15 * SkyNoise(D.xz * 900.0 + D.y * 300.0) : 1.0;
    C = mix(C, MoonColor.rgb * MoonGain * 0.4 * Mottle, Disc * (1.0 - 0.6 * Cloud));
    // Lightning: the whole sky lit, the clouds toward the bolt the most.
    vec3 F = normalize(FlashDir.xyz);
    float Toward = pow(max(dot(D, F), 0.0), 3.0);
    C += vec3(0.55, 0.65, 1.0) * Flash * (0.05 + 0.35 * Toward + 0.4 * Cloud * Toward) * (0.4 + 0.6 * Band + Cloud);
    S.Emissive = C * Gain;
}
