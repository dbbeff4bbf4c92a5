// The dream's light layer: soft glows painted as a picture over the level (the campfire, the light
// down the shaft, the mirror's shine), added over what is behind as Strength fades them.
// blend translucent
// fog off
// param texture Tex
// param vector TexOrigin 0 0 0 0
// param vector TexSize 100 100 0 0
// param scalar Strength 1
void MaterialSurface(inout FSurface S)
{
    vec2 UV = vec2((WorldPosition.x - TexOrigin.x) / max(TexSize.x, 0.001),
                   (TexOrigin.z - WorldPosition.z) / max(TexSize.y, 0.001));
    ivec2 Size = textureSize(Tex, 0);
    ivec2 Texel = clamp(ivec2(floor(UV * vec2(Size))), ivec2(0), Size - 1);
    vec4 C = texelFetch(Tex, Texel, 0);
    if (UV.x < 0.0 || UV.x > 1.0 || UV.y < 0.0 || UV.y > 1.0 || C.a <= 0.0)
    {
        discard;
    }
    S.Emissive = C.rgb;
    S.Opacity = C.a * clamp(Strength, 0.0, 1.0);
}
