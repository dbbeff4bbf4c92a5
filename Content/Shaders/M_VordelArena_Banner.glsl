// Violet banners on gold bars. The cloth hangs from its bar (UV v 0) and waves more toward its tip
// (v 1): ripples run across it and Gust blows it along WaveDir (toward the deck's middle). A gold
// border, a gold crest and GoldGlow's lantern sheen on the gold.
// two-sided
// param vector WaveDir 1 0 0 0
// param scalar Phase 0
// param scalar Gust 0
// param scalar GoldGlow 1
// param vector Color 0.3 0.07 0.5 1
void MaterialVertex(inout FVertex V)
{
    float Hang = clamp(TexCoord.y, 0.0, 1.0);
    float T = GameTime + Phase;
    float Ripple = sin(T * 2.1 + TexCoord.y * 6.0 + TexCoord.x * 2.5) * 0.6 + sin(T * 3.7 + TexCoord.x * 7.0) * 0.4;
    float Push = (18.0 * Ripple + 55.0 * Gust) * Hang * Hang;
    vec3 Dir = length(WaveDir.xyz) > 0.01 ? normalize(WaveDir.xyz) : vec3(1.0, 0.0, 0.0);
    V.Position += Dir * Push;
    V.Position.z += abs(Push) * 0.12;
    // The slope of the ripple tilts the normal, so folds catch the light.
    float Slope = cos(T * 2.1 + TexCoord.y * 6.0 + TexCoord.x * 2.5) * 0.6 * Hang;
    V.Normal = normalize(V.Normal + Dir * Slope * 0.6 * sign(dot(V.Normal, Dir) + 1e-3));
}
void MaterialSurface(inout FSurface S)
{
    vec2 U = TexCoord;
    // The foot is pointed, so the border follows the cut: distance to the nearest edge in cloth units.
    float Side = min(U.x, 1.0 - U.x);
    float Foot = (0.86 + 0.14 * (1.0 - abs(U.x - 0.5) * 2.0)) - U.y;
    float Edge = min(min(Side * 0.33, U.y), Foot);
    float Border = 1.0 - smoothstep(0.018, 0.026, Edge);
    float Inner = 1.0 - smoothstep(0.006, 0.01, abs(Edge - 0.045));
    // The crest: a diamond over a ring, in gold.
    vec2 C = vec2((U.x - 0.5) * 0.33, U.y - 0.34);
    float Diamond = 1.0 - smoothstep(0.075, 0.082, abs(C.x) + abs(C.y));
    float Hollow = 1.0 - smoothstep(0.05, 0.057, abs(C.x) + abs(C.y));
    float RingD = abs(length(vec2(C.x, U.y - 0.56)) - 0.06);
    float Crest = max(Diamond - Hollow * 0.8, 1.0 - smoothstep(0.008, 0.013, RingD));
    float Gold = max(max(Border, Inner), Crest);
    float Weave = 0.9 + 0.1 * sin(U.x * 600.0) * sin(U.y * 900.0);
    S.BaseColor = mix(Color.rgb * Weave * (0.8 + 0.3 * U.y), vec3(0.8, 0.57, 0.22), Gold);
    S.Metallic = Gold * 0.9;
    S.Roughness = mix(0.85, 0.35, Gold);
    S.Emissive = vec3(0.8, 0.5, 0.2) * Gold * GoldGlow * 0.03 + Color.rgb * 0.004;
}
