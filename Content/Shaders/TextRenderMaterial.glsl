// The engine's world text: the letters' coverage in the picture's alpha, drawn in one colour as light,
// see-through between the letters.
// blend translucent
// param texture Glyphs
// param vector Color 1 1 1 1
void MaterialSurface(inout FSurface S)
{
    S.Emissive = Color.rgb;
    S.Opacity = texture(Glyphs, TexCoord).a * Color.a;
}
