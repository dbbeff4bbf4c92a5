// A lightning bolt on its card: a jagged channel from the card's top down to the sea with two
// forks, a white-hot core in a blue glow. Intensity is the flash level times forty.
// blend translucent
// param scalar Intensity 0
// param vector Color 0.62 0.72 1 1
// param scalar Seed 0
float BoltHash(float X)
{
    return fract(sin(X * 127.1 + Seed * 13.7) * 43758.5453);
}
// The channel's sideways place at height V (0 sea, 1 top), jagging at three scales.
float Channel(float V, float Salt)
{
    float P = 0.0;
    float Amp = 0.16;
    for (int I = 0; I < 4; ++I)
    {
        float Steps = 3.0 * pow(2.3, float(I));
        float K = floor(V * Steps);
        float F = fract(V * Steps);
        P += mix(BoltHash(K + Salt * 31.0 + float(I) * 7.0), BoltHash(K + 1.0 + Salt * 31.0 + float(I) * 7.0), F) * Amp - Amp * 0.5;
        Amp *= 0.5;
    }
    return P;
}
float Glow(float Offset, float Width)
{
    return exp(-Offset * Offset / (Width * Width));
}
void MaterialSurface(inout FSurface S)
{
    vec2 U = TexCoord;
    float X = (U.x - 0.5) * 2.0;
    float Main = abs(X - Channel(U.y, 0.0)) ;
    float ForkA = abs(X - Channel(U.y, 1.0) - (0.62 - U.y) * 0.9) + step(0.62, U.y) * 10.0 + step(U.y, 0.25) * 10.0;
    float ForkB = abs(X - Channel(U.y, 2.0) + (0.4 - U.y) * 0.7) + step(0.4, U.y) * 10.0 + step(U.y, 0.12) * 10.0;
    float Core = max(Glow(Main, 0.008), max(Glow(ForkA, 0.005) * 0.7, Glow(ForkB, 0.005) * 0.6));
    float Halo = max(Glow(Main, 0.06), max(Glow(ForkA, 0.04) * 0.5, Glow(ForkB, 0.04) * 0.4));
    float Ends = smoothstep(0.0, 0.04, U.y) * smoothstep(1.0, 0.85, U.y);
    float Level = clamp(Intensity / 40.0, 0.0, 1.0);
    S.Emissive = (vec3(1.0) * Core + Color.rgb * Halo * 0.5) * Intensity * 0.25;
    S.Opacity = clamp((Core + Halo * 0.4) * Ends * Level * 2.0, 0.0, 1.0);
}
