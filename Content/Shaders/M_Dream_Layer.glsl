// A flat picture of the dream laid over the world: the terrain, the back layer, the foreground
// pieces and the background strips. The picture spans TexSize centimetres from its top-left corner
// TexOrigin in the X-Z plane and is read texel by texel, so a picture pixel stays a crisp square.
// Fade thins it out in an ordered dither; see-through pixels are left out altogether. RepeatX and
// RepeatY tile the picture along that axis instead of leaving out what lies past it (the flat
// arena's sky and sea; the dream leaves them off).
// blend unlit
// fog off
// param texture Tex
// param vector TexOrigin 0 0 0 0
// param vector TexSize 100 100 0 0
// param vector Tint 1 1 1 1
// param scalar Fade 1
// param scalar SelfLight 1
// param scalar RepeatX 0
// param scalar RepeatY 0
// param scalar NearFade 0
// param scalar NearLow 0.28
// param vector NearBox 28 84 112 0
// param vector PlayerPos 0 0 0 0
float Bayer4(vec2 P)
{
    int X = int(mod(P.x, 4.0));
    int Y = int(mod(P.y, 4.0));
    int M[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    return (float(M[Y * 4 + X]) + 0.5) / 16.0;
}
void MaterialSurface(inout FSurface S)
{
    vec2 UV = vec2((WorldPosition.x - TexOrigin.x) / max(TexSize.x, 0.001),
                   (TexOrigin.z - WorldPosition.z) / max(TexSize.y, 0.001));
    if (RepeatX > 0.5)
    {
        UV.x = fract(UV.x);
    }
    if (RepeatY > 0.5)
    {
        UV.y = fract(UV.y);
    }
    if (UV.x < 0.0 || UV.x > 1.0 || UV.y < 0.0 || UV.y > 1.0)
    {
        discard;
    }
    ivec2 Size = textureSize(Tex, 0);
    ivec2 Texel = clamp(ivec2(floor(UV * vec2(Size))), ivec2(0), Size - 1);
    vec4 C = texelFetch(Tex, Texel, 0) * Tint;
    float Alpha = C.a * clamp(Fade, 0.0, 1.0);
    if (NearFade > 0.0)
    {
        // Near pieces thin out where they would hide the player.
        vec2 D = abs(WorldPosition.xz - (PlayerPos.xz + vec2(0.0, NearBox.y * 0.5)));
        if (D.x < NearBox.z && D.y < NearBox.y)
        {
            Alpha *= NearLow;
        }
    }
    // The dither's thresholds lie within 1/32 and 31/32, so a pixel above the highest is never left
    // out and the table is only read for see-through ones.
    if (Alpha <= 0.96875 && Alpha <= Bayer4(gl_FragCoord.xy))
    {
        discard;
    }
    S.Emissive = Untone(C.rgb) * max(SelfLight, 0.0);
}
