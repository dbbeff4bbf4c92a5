// The engine's plain picture material: its one texture shown as light, unlit, on the surface's
// texture coordinates. A scene capture's target shows here as the view it caught.
// blend unlit
// param texture Texture
void MaterialSurface(inout FSurface S)
{
    S.Emissive = texture(Texture, TexCoord).rgb;
}
