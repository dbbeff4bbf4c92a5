// A textured panel: the picture tiled TilesU by TilesV times over the face, tinted, with an
// optional glow of its own colours.
// param texture BaseTexture
// param scalar TilesU 1
// param scalar TilesV 1
// param scalar Roughness 0.6
// param scalar Glow 0
// param vector Tint 1 1 1 1
void MaterialSurface(inout FSurface S)
{
    vec3 Picture = texture(BaseTexture, TexCoord * vec2(TilesU, TilesV)).rgb * Tint.rgb;
    S.BaseColor = Picture;
    S.Roughness = Roughness;
    S.Emissive = Picture * Glow;
}
