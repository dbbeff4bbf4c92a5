// A figure fading against its flat sprite: opaque, its pixels dropped in an ordered dither, so it
// needs no sorting. "Fade" is the share shown with "Invert" 1, the share hidden with "Invert" 0.
// param texture BaseColor
// param scalar Roughness 0.8
// param scalar Metallic 0
// param scalar Fade 1
// param scalar Invert 0
float FadeThreshold(vec2 Pixel)
{
    ivec2 P = ivec2(mod(Pixel, 4.0));
    int Index = P.x + P.y * 4;
    const float Bayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0,
                                      7.0, 13.0, 5.0);
    return (Bayer[Index] + 0.5) / 16.0;
}
void MaterialSurface(inout FSurface S)
{
#ifndef VERTEX_STAGE
    float Shown = Invert > 0.5 ? Fade : 1.0 - Fade;
    if (FadeThreshold(gl_FragCoord.xy) >= Shown)
    {
        discard;
    }
#endif
    S.BaseColor = texture(BaseColor, TexCoord).rgb;
    S.Roughness = Roughness;
    S.Metallic = Metallic;
}
