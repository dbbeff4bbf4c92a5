// Moving water: ripples drift along Flow at Speed (metres a second), the troughs deep, the crests
// shallow, with foam on the highest crests.
// param vector Flow 1 0 0 0
// param scalar Speed 0.5
// param vector Deep 0.02 0.08 0.12 1
// param vector Shallow 0.1 0.35 0.4 1
// param vector Foam 0.9 0.95 1 1
void MaterialSurface(inout FSurface S)
{
    vec2 P = WorldPosition.xy * 0.01 - Flow.xy * Speed * GameTime;
    float Wave = sin(P.x * 2.1 + sin(P.y * 1.3)) * 0.5 + sin(P.y * 2.7 - P.x * 0.7) * 0.5;
    float Crest = Wave * 0.5 + 0.5;
    S.BaseColor = mix(Deep.rgb, Shallow.rgb, Crest);
    S.BaseColor = mix(S.BaseColor, Foam.rgb, smoothstep(0.88, 0.98, Crest));
    S.Roughness = 0.15;
}
