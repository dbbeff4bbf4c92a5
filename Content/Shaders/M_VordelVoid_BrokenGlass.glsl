// The picture cracked like glass after a fall: jagged rays from Center, a few rings between them,
// each shard showing the picture a little shifted, the whole pane jittering with Drift. Spread grows
// the cracks out, Amount fades the pane in and out, Lines fades the bright crack lines.
// blend postprocess
// param vector Center 0.5 0.5 0 0
// param scalar Seed 1
// param scalar Spread 1
// param scalar Amount 1
// param scalar Lines 1
// param vector Drift 0 0 0 0
float GlassHash(float N) { return fract(sin(N * 12.9898 + Seed * 78.233) * 43758.5453); }
void MaterialSurface(inout FSurface S)
{
    vec2 Aspect = vec2(16.0 / 9.0, 1.0);
    vec2 D = (ScreenUV - Center.xy) * Aspect;
    float R = length(D);
    float A = atan(D.y, D.x);
    const int Rays = 13;
    float Line = 0.0;
    float Sector = 0.0;
    for (int I = 0; I < Rays; ++I)
    {
        float Base = (float(I) + GlassHash(float(I))) / float(Rays) * 6.2831853;
        // The ray wanders a little as it runs out, and reaches its own length.
        float Bend = 0.025 * sin(R * (9.0 + 7.0 * GlassHash(float(I) + 3.0)) + float(I));
        float Delta = abs(mod(A - Base - Bend + 3.14159265, 6.2831853) - 3.14159265);
        float Reach = (0.45 + 0.7 * GlassHash(float(I) + 7.0)) * Spread;
        float Width = 0.0022 / max(R, 0.02);
        Line = max(Line, (1.0 - smoothstep(Width * 0.4, Width, Delta)) * (1.0 - smoothstep(Reach * 0.8, Reach, R)));
        Sector += step(Base, A + 3.14159265);
    }
    for (int K = 1; K <= 3; ++K)
    {
        float Ring = 0.07 * float(K) * (1.0 + 0.3 * GlassHash(float(K) + 11.0)) + 0.01 * sin(A * float(3 + K));
        float Shown = step(0.35, fract(A * 1.7 + GlassHash(float(K)) * 6.0)) * step(Ring, Spread * 0.9);
        Line = max(Line, Shown * (1.0 - smoothstep(0.0015, 0.004, abs(R - Ring))));
    }
    float ShardSeed = GlassHash(Sector + floor(R * 12.0) * 17.0);
    vec2 Shift = Drift.xy + (vec2(GlassHash(ShardSeed * 31.0), GlassHash(ShardSeed * 57.0)) - 0.5) * 0.012 * Spread;
    vec3 Seen = SampleSceneColor(clamp(ScreenUV + Shift, vec2(0.0), vec2(1.0))).rgb;
    Seen *= 0.82 + 0.3 * ShardSeed;
    S.Emissive = mix(Seen, vec3(1.0, 1.0, 1.05), clamp(Line * Lines, 0.0, 1.0) * 0.9);
    S.Opacity = Amount;
}
