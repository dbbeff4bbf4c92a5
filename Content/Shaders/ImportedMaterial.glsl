// The material of every imported mesh: the file's base colour times its picture (white without
// one), a multiplier on them, the file's roughness and metalness, and its glow.
// param vector Color 1 1 1 1
// param vector BaseColorFactor 1 1 1 1
// param scalar RoughnessFactor 0.8
// param scalar MetallicFactor 0
// param vector EmissiveFactor 0 0 0 1
// param texture BaseColorTexture
void MaterialSurface(inout FSurface S)
{
    S.BaseColor = Color.rgb * BaseColorFactor.rgb * texture(BaseColorTexture, TexCoord).rgb;
    S.Roughness = RoughnessFactor;
    S.Metallic = MetallicFactor;
    S.Emissive = EmissiveFactor.rgb;
}
