// A soft card: an even veil with a gentle edge, for haze and light shafts.
// blend translucent
// param vector Color 1 1 1 1
// param scalar Intensity 1
// param scalar Opacity 1
void MaterialSurface(inout FSurface S)
{
    vec2 D = abs(TexCoord * 2.0 - 1.0);
    float Edge = smoothstep(1.0, 0.55, max(D.x, D.y));
    S.Emissive = Color.rgb * Intensity;
    S.Opacity = Opacity * Edge;
}
