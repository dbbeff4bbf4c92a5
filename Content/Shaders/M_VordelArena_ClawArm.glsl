// The arena's crab claw arms: a straight model bent at four joints and a fifth that lays a lowered
// claw's fingers on the deck, so the drawn arm is the shape the hazards compute for standing. Dim is
// the model's half length (its root at +Dim.x, its tip at -Dim.x), the centimetres a unit along (y)
// and across (z); Bend0..Bend4 are the joints (along from the root in cm, angle in radians, half width
// of the bend in cm). The shell is a wet violet, paler underneath, its plate seams and gold (UV u above
// 1.5) lit by GoldGlow, its edges by RimGlow, the whole by a little SelfLight; Warn pulses it red and
// gold before a strike.
// param vector Dim 47.49 58.90396 22 1
// param vector Bend0 0 0 100 1
// param vector Bend1 0 0 100 1
// param vector Bend2 0 0 100 1
// param vector Bend3 0 0 100 1
// param vector Bend4 0 0 100 1
// param scalar Warn 0
// param scalar SelfLight 0.2
// param scalar RimGlow 0.28
// param scalar GoldGlow 0.7
float ClawJointWeight(float F, vec4 Joint)
{
    float HalfWidth = max(Joint.z, 1.0);
    float S = clamp((F - (Joint.x - HalfWidth)) / (2.0 * HalfWidth), 0.0, 1.0);
    return (3.0 - 2.0 * S) * S * S;
}
// Turns a point of the bend plane (along, up offset) about the joint's pivot.
vec2 ClawTurn(vec2 P, float Pivot, float Theta)
{
    float C = cos(Theta);
    float S = sin(Theta);
    float A = P.x - Pivot;
    return vec2(Pivot + C * A - S * P.y, S * A + C * P.y);
}
void MaterialVertex(inout FVertex V)
{
    float F = (Dim.x - LocalPosition.x) * Dim.y;
    float T0 = ClawJointWeight(F, Bend0) * Bend0.y;
    float T1 = ClawJointWeight(F, Bend1) * Bend1.y;
    float T2 = ClawJointWeight(F, Bend2) * Bend2.y;
    float T3 = ClawJointWeight(F, Bend3) * Bend3.y;
    float T4 = ClawJointWeight(F, Bend4) * Bend4.y;
    // The tip's joints first, so each turn carries the ones beyond it.
    vec2 P = vec2(F, LocalPosition.z * Dim.z);
    P = ClawTurn(P, Bend4.x, T4);
    P = ClawTurn(P, Bend3.x, T3);
    P = ClawTurn(P, Bend2.x, T2);
    P = ClawTurn(P, Bend1.x, T1);
    P = ClawTurn(P, Bend0.x, T0);
    // The placement's scale is left out: Dim alone sizes the arm, as the hazards' points assume.
    mat3 Axes = mat3(normalize(LocalToWorld[0]), normalize(LocalToWorld[1]), normalize(LocalToWorld[2]));
    V.Position = ObjectOrigin + Axes * vec3(-P.x, LocalPosition.y * Dim.z, P.y);
    // The normal is stretched as the model is, then turned by the bend at its place.
    vec3 N = LocalNormal / vec3(max(Dim.y, 1e-3), max(Dim.z, 1e-3), max(Dim.z, 1e-3));
    float Theta = T0 + T1 + T2 + T3 + T4;
    vec2 NP = ClawTurn(vec2(-N.x, N.z), 0.0, Theta);
    V.Normal = normalize(Axes * vec3(-NP.x, N.y, NP.y));
    // Centimetres from the tip for the surface: UV u cannot say it where it steps up to gold.
    CustomData0 = vec4((Dim.x + LocalPosition.x) * Dim.y, 0.0, 0.0, 0.0);
}
float ClawHash(vec2 P)
{
    return fract(sin(dot(P, vec2(127.1, 311.7))) * 43758.5453);
}
float ClawNoise(vec2 P)
{
    vec2 I = floor(P);
    vec2 F = P - I;
    F = F * F * (3.0 - 2.0 * F);
    float A = mix(ClawHash(I), ClawHash(I + vec2(1.0, 0.0)), F.x);
    float B = mix(ClawHash(I + vec2(0.0, 1.0)), ClawHash(I + vec2(1.0, 1.0)), F.x);
    return mix(A, B, F.y);
}
// A soft line of the given half width at the whole numbers of X.
float ClawSeam(float X, float HalfWidth)
{
    float D = abs(fract(X + 0.5) - 0.5);
    return 1.0 - smoothstep(HalfWidth, HalfWidth * 2.0, D);
}
void MaterialSurface(inout FSurface S)
{
    float Gold = step(1.5, TexCoord.x);
    // The turn round the shell: 0.25 its top, 0.75 its underside.
    float Along = CustomData0.x;
    float Round = TexCoord.y;
    float Under = smoothstep(0.1, 0.6, -sin(Round * 6.28318));
    float Mottle =
        ClawNoise(vec2(Along / 90.0, Round * 14.0)) * 0.6 + ClawNoise(vec2(Along / 23.0, Round * 52.0)) * 0.4;
    // Plates: seams across the shell every few metres, wavering, and one along each flank.
    float Across = ClawSeam((Along + 35.0 * sin(Round * 12.566)) / 330.0, 0.01);
    float Flank = ClawSeam(Round * 2.0, 0.006) * (0.55 + 0.45 * Mottle);
    float Seam = max(Across, Flank) * (1.0 - Gold);
    vec3 N = normalize(WorldNormal);
    vec3 ToEye = normalize(CameraPosition - WorldPosition);
    float Rim = pow(1.0 - clamp(dot(N, ToEye), 0.0, 1.0), 3.0);
    vec3 Shell = mix(vec3(0.11, 0.04, 0.19), vec3(0.32, 0.17, 0.4), Under) * (0.75 + 0.5 * Mottle);
    vec3 GoldColor = vec3(0.85, 0.6, 0.24) * (0.85 + 0.3 * Mottle);
    S.BaseColor = mix(Shell * (1.0 - 0.7 * Seam), GoldColor, Gold);
    S.Metallic = Gold;
    // Wet: the sea runs off the shell in streaks, glossier on top.
    S.Roughness = mix(mix(0.16, 0.34, Mottle * Under), 0.3, Gold);
    float Pulse = 0.5 + 0.5 * sin(GameTime * 9.0);
    vec3 WarnColor = mix(vec3(1.0, 0.1, 0.04), vec3(1.0, 0.62, 0.16), clamp(Rim + Seam + Gold, 0.0, 1.0));
    S.Emissive = vec3(0.2, 0.07, 0.32) * SelfLight * 0.12 * (0.6 + 0.4 * Mottle)
        + vec3(0.55, 0.3, 1.0) * RimGlow * Rim * 0.35
        + vec3(1.0, 0.55, 0.2) * GoldGlow * (Seam * 0.22 + Gold * 0.16)
        + WarnColor * Warn * (0.25 + 0.75 * Pulse) * (0.25 + 0.6 * Rim + 0.8 * Seam + 0.5 * Gold);
}
