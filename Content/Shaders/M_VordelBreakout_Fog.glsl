// A sheet of coloured space fog: layered noise that flows with Speed, pushed out from the middle by
// Push and drawn into a swirl by Pull. It fades to nothing well inside the quad's edges, so no edge
// is ever seen, and shows nothing at Density 0.
// blend translucent
// resolution 1/4
// param scalar Density 0
// param scalar Speed 1
// param scalar Push 0
// param scalar Pull 0
// param scalar Scale 4
// param scalar Swirl 0
// param scalar Seed 0
// param vector ColorA 0.3 0.12 0.95 1
// param vector ColorB 0.95 0.18 0.5 1
// param vector ColorC 0.05 0.07 0.36 1
float FogHash(vec2 P)
{
    return fract(sin(dot(P, vec2(127.1, 311.7))) * 43758.5453);
}
float FogNoise(vec2 P)
{
    vec2 I = floor(P);
    vec2 F = fract(P);
    F = F * F * (3.0 - 2.0 * F);
    return mix(mix(FogHash(I), FogHash(I + vec2(1, 0)), F.x), mix(FogHash(I + vec2(0, 1)), FogHash(I + vec2(1, 1)), F.x), F.y);
}
float FogLayers(vec2 P)
{
    float Sum = 0.0;
    float Weight = 0.5;
    for (int K = 0; K < 5; ++K)
    {
        Sum += Weight * FogNoise(P);
        P = P * 2.03 + vec2(1.7, 9.2);
        Weight *= 0.5;
    }
    return Sum;
}
void MaterialSurface(inout FSurface S)
{
    vec2 C = TexCoord * 2.0 - 1.0;
    float R = length(C);
    // Outside its round body, or at no density, the sheet is clear: the noise is not worth working out.
    if (R >= 0.95 || Density <= 0.0)
    {
        S.Emissive = vec3(0.0);
        S.Opacity = 0.0;
        return;
    }
    float Angle = (Swirl * 6.0 + Pull * 2.5) * (1.0 - R);
    float Ca = cos(Angle);
    float Sa = sin(Angle);
    vec2 Q = vec2(Ca * C.x - Sa * C.y, Sa * C.x + Ca * C.y) * (1.0 - 0.35 * Push);
    float T = GameTime * 0.05 * Speed;
    vec2 P = Q * Scale + vec2(Seed, Seed * 0.37);
    float Warp = FogLayers(P + vec2(T, -0.6 * T));
    float Cloud = FogLayers(P + 1.8 * vec2(Warp, -Warp) + vec2(-0.4 * T, T * 0.7));
    float Edge = 1.0 - smoothstep(0.35, 0.95, R);
    float Body = smoothstep(0.42, 0.9, Cloud) * Edge;
    vec3 Tone = mix(ColorC.rgb, mix(ColorA.rgb, ColorB.rgb, smoothstep(0.35, 0.75, Warp)), smoothstep(0.2, 0.8, Cloud));
    S.Emissive = Tone * (0.35 + 0.9 * Body);
    S.Opacity = clamp(Density * Body, 0.0, 1.0);
}
