// One letter of the credits standing in the world: a cell of the kit's pixel-font page (UVRect gives
// its left, top, width and height as shares of the sheet) on a plane, each sheet pixel read as it is
// so the letter stays crisp, cut out where the page is clear, and lit by itself alone: Tint colours it
// and Brightness sets how strongly it shines against the dark corridor.
// param texture Sheet
// param vector UVRect 0 0 1 1
// param vector Tint 1 1 1 1
// param scalar Brightness 1.6
void MaterialSurface(inout FSurface S)
{
    // The engine's plane runs its first texture coordinate along its local Y and its second against
    // its local X; the cell is read across, then down.
    vec2 UV = clamp(vec2(1.0 - TexCoord.y, TexCoord.x), 0.0, 0.9999);
    ivec2 Size = textureSize(Sheet, 0);
    vec2 At = (UVRect.xy + UV * UVRect.zw) * vec2(Size);
    vec4 C = texelFetch(Sheet, clamp(ivec2(floor(At)), ivec2(0), Size - 1), 0) * Tint;
    if (C.a < 0.5)
    {
        discard;
    }
    S.BaseColor = vec3(0.0);
    S.Roughness = 1.0;
    S.Emissive = C.rgb * Brightness;
}
