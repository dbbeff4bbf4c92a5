// Weathered sea stone: blocks a metre or so across (UVScale repeats them), each a little lighter or
// darker, with dark joints, salt-pale pitting and a tint for the violet-lit ledges.
// param scalar UVScale 1
// param vector Tint 1 1 1 1
// param scalar Wet 0.35
float StoneHash(vec2 P)
{
    return fract(sin(dot(P, vec2(127.1, 311.7))) * 43758.5453);
}
float StoneNoise(vec2 P)
{
    vec2 I = floor(P);
    vec2 F = fract(P);
    F = F * F * (3.0 - 2.0 * F);
    return mix(mix(StoneHash(I), StoneHash(I + vec2(1, 0)), F.x),
               mix(StoneHash(I + vec2(0, 1)), StoneHash(I + vec2(1, 1)), F.x), F.y);
}
void MaterialSurface(inout FSurface S)
{
    vec2 P = TexCoord * UVScale * vec2(1.0, 1.6);
    vec2 Row = vec2(P.x + 0.5 * floor(P.y), P.y);
    vec2 Cell = floor(Row);
    vec2 InCell = fract(Row);
    float Joint = min(min(InCell.x, 1.0 - InCell.x) * 1.6, min(InCell.y, 1.0 - InCell.y));
    float Mortar = smoothstep(0.015, 0.05, Joint);
    float Shade = 0.78 + 0.3 * StoneHash(Cell);
    float Grain = StoneNoise(P * 9.0) * 0.6 + StoneNoise(P * 31.0) * 0.4;
    vec3 Base = vec3(0.3, 0.29, 0.33) * Shade * (0.8 + 0.35 * Grain);
    Base = mix(Base * 0.35, Base, Mortar);
    S.BaseColor = Base * Tint.rgb;
    S.Roughness = mix(0.9, 0.55, Wet * Mortar);
}
