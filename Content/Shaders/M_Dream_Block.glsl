// A block of the dream's terrain in the 3D view. Its front shows the terrain picture where it lies
// in the level (Origin, CmPerPx), its top and sides one texture set of the Fill picture (a 64 x 64
// tile for the top and one for the sides per set, the sets stacked down the picture). Fade brings it
// in as the side view turns 3D, in an ordered dither.
// param vector Origin 0 0 0 0
// param scalar CmPerPx 4
// param vector MapSize 1 1 0 0
// param texture Terrain
// param texture Fill
// param scalar TopIndex 0
// param scalar SideIndex 0
// param scalar FillCount 1
// param scalar SelfLight 0.55
// param scalar Fade 1
// param scalar Invert 1
float Bayer4(vec2 P)
{
    int X = int(mod(P.x, 4.0));
    int Y = int(mod(P.y, 4.0));
    int M[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    return (float(M[Y * 4 + X]) + 0.5) / 16.0;
}
vec4 FillTexel(float Set, bool bTop, vec2 Cm)
{
    ivec2 Size = textureSize(Fill, 0);
    vec2 P = mod(floor(Cm / CmPerPx), 64.0);
    ivec2 Texel = ivec2(int(P.x) + (bTop ? 0 : 64), int(P.y) + int(clamp(Set, 0.0, FillCount - 1.0)) * 64);
    return texelFetch(Fill, clamp(Texel, ivec2(0), Size - 1), 0);
}
void MaterialSurface(inout FSurface S)
{
    if (Fade <= Bayer4(gl_FragCoord.xy))
    {
        discard;
    }
    vec3 N = normalize(WorldNormal);
    vec2 Px = vec2(WorldPosition.x - Origin.x, Origin.z - WorldPosition.z) / CmPerPx;
    vec3 C;
    if (abs(N.y) > 0.5)
    {
        ivec2 Size = textureSize(Terrain, 0);
        ivec2 Texel = clamp(ivec2(floor(Px)), ivec2(0), Size - 1);
        vec4 T = texelFetch(Terrain, Texel, 0);
        C = T.a > 0.5 ? T.rgb : FillTexel(SideIndex, false, WorldPosition.xz).rgb;
    }
    else if (N.z > 0.5)
    {
        C = FillTexel(TopIndex, true, WorldPosition.xy).rgb;
    }
    else
    {
        C = FillTexel(SideIndex, false, abs(N.x) > 0.5 ? WorldPosition.yz : WorldPosition.xz).rgb * 0.8;
    }
    S.BaseColor = C;
    S.Roughness = 0.9;
    S.Emissive = C * SelfLight * 0.6;
}
