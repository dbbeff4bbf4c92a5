// The night sea. Its vertices move with the same eight waves as the arena's sea height (Amp and
// Speed scale them, Chop leans their crests), plus a slosh round the crab's body at BodyRadius;
// waves too short for the grid at a distance fade out. The surface is near-black DeepColor with
// ScatterColor glowing through the crests (Glow), foam on the highest crests and a ring of foam at
// the body (RingFoam), and the moon's glitter path (Glitter, GlitterPower) toward MoonDir.
// param scalar Amp 1.6
// param scalar Chop 0.8
// param scalar Speed 1
// param scalar BodyRadius 3500
// param vector DeepColor 0.006 0.008 0.035 1
// param vector ScatterColor 0.04 0.1 0.32 1
// param scalar Glow 1.2
// param scalar SloshAmp 110
// param scalar RingFoam 0.9
// param scalar Glitter 1.4
// param scalar GlitterPower 500
// param vector MoonDir 0 -1 0.05 0
// param vector MoonColor 1 0.55 0.25 1
// param scalar Flash 0
const vec4 SeaWaves[8] = vec4[8](vec4(0.985, 0.174, 14000.0, 260.0), vec4(0.927, -0.375, 9500.0, 170.0),
                                  vec4(0.788, 0.616, 6200.0, 110.0), vec4(0.669, -0.743, 4100.0, 70.0),
                                  vec4(0.956, 0.292, 2700.0, 45.0), vec4(0.988, -0.156, 1700.0, 28.0),
                                  vec4(0.485, 0.875, 1100.0, 18.0), vec4(0.391, -0.921, 730.0, 11.0));
void MaterialVertex(inout FVertex V)
{
    vec2 P = V.Position.xy;
    float Far = length(V.Position - CameraPosition);
    float H = 0.0;
    vec2 Slope = vec2(0.0);
    vec2 Lean = vec2(0.0);
    for (int I = 0; I < 8; ++I)
    {
        vec4 W = SeaWaves[I];
        float K = 6.28318 / W.z;
        // Waves shorter than a few grid cells at this distance would shimmer, so they fade out.
        float Keep = 1.0 - smoothstep(W.z * 6.0, W.z * 14.0, Far);
        float A = Amp * W.w * Keep;
        float Theta = K * dot(W.xy, P) - sqrt(981.0 * K) * Speed * GameTime + 1.7 * float(I);
        H += A * sin(Theta);
        Slope += W.xy * (A * K * cos(Theta));
        Lean -= W.xy * (Chop * 0.6 * A * cos(Theta));
    }
    float R = length(P);
    float Near = exp(-pow((R - BodyRadius) / 600.0, 2.0));
    float Slosh = SloshAmp * Near * sin(GameTime * 1.3 - R * 0.004);
    H += Slosh;
    V.Position.xy += Lean;
    V.Position.z += H;
    V.Normal = normalize(vec3(-Slope, 1.0));
    CustomData0 = vec4(H / max(Amp * 700.0, 1.0), Near, 0.0, 0.0);
}
float SeaHash(vec2 P)
{
    return fract(sin(dot(P, vec2(127.1, 311.7))) * 43758.5453);
}
void MaterialSurface(inout FSurface S)
{
    vec3 N = WorldNormal;
    vec3 V = normalize(CameraPosition - WorldPosition);
    vec3 M = normalize(MoonDir.xyz);
    float Crest = clamp(CustomData0.x * 0.5 + 0.5, 0.0, 1.0);
    float Fresnel = 0.02 + 0.98 * pow(1.0 - max(dot(N, V), 0.0), 5.0);
    vec3 R = reflect(-V, N);
    // The reflected sky: dark violet overhead, the misty horizon paler and warm toward the moon.
    vec3 SkySeen = mix(vec3(0.05, 0.03, 0.13), vec3(0.01, 0.008, 0.04), clamp(R.z * 3.0, 0.0, 1.0));
    SkySeen += MoonColor.rgb * pow(max(dot(R, M), 0.0), 12.0) * 0.25;
    float Path = pow(max(dot(R, M), 0.0), GlitterPower * 0.15);
    vec2 Cell = floor(WorldPosition.xy / 60.0);
    float Sparkle = step(0.85, SeaHash(Cell + floor(GameTime * 6.0 + SeaHash(Cell) * 6.0)));
    float Glint = pow(max(dot(R, M), 0.0), GlitterPower * 0.5) * Sparkle;
    float Streaks = SeaHash(floor(WorldPosition.xy / 45.0));
    float Foam = smoothstep(0.8, 1.0, Crest) * 0.35 * Streaks + CustomData0.y * RingFoam * smoothstep(0.55, 0.9, Streaks * 0.6 + Crest * 0.5) * 0.45;
    S.BaseColor = mix(DeepColor.rgb, vec3(0.45, 0.5, 0.62), Foam);
    S.Roughness = mix(0.06, 0.7, Foam);
    S.Metallic = 0.0;
    vec3 Scatter = ScatterColor.rgb * Glow * pow(Crest, 2.0) * 0.18 * (0.4 + 0.6 * max(dot(-V.xy, M.xy), 0.0));
    vec3 Moon = MoonColor.rgb * (Path * 0.08 + Glint * 2.0) * Glitter;
    vec3 Lightning = vec3(0.5, 0.6, 1.0) * Flash * (0.015 + 0.15 * Fresnel);
    S.Emissive = (SkySeen * Fresnel + Scatter + Moon) * (1.0 - Foam * 0.6) + Lightning;
}
