// One frame of a pixel-art sprite sheet on a camera-facing card: Frame gives the frame's left, top,
// width and height in the sheet as shares of it, Flip mirrors it, Flat flashes it toward white,
// Fade thins it in an ordered dither and Tint colours it. Each sheet pixel is read as it is, so it
// stays a crisp square; SelfLight is the share of its own colour it shows whatever the light.
// Pixels thinner than AlphaCut are left out; AlphaCover lifts the thin ones left in toward solid.
// param texture Sheet
// param vector SheetSize 32 32 0 0
// param vector Frame 0 0 1 1
// param scalar Flip 0
// param scalar Flat 0
// param scalar Fade 1
// param scalar SelfLight 0.35
// param vector Tint 1 1 1 1
// param scalar AlphaCut 0.5
// param scalar AlphaCover 0
float Bayer4(vec2 P)
{
    int X = int(mod(P.x, 4.0));
    int Y = int(mod(P.y, 4.0));
    int M[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    return (float(M[Y * 4 + X]) + 0.5) / 16.0;
}
void MaterialSurface(inout FSurface S)
{
    // The engine's plane runs its first texture coordinate along its local Y (down the card) and its
    // second against its local X (across it); the frame is read across, then down.
    vec2 UV = clamp(vec2(1.0 - TexCoord.y, TexCoord.x), 0.0, 0.9999);
    if (Flip > 0.5)
    {
        UV.x = 0.9999 - UV.x;
    }
    ivec2 Size = textureSize(Sheet, 0);
    vec2 At = (Frame.xy + UV * Frame.zw) * vec2(Size);
    vec4 C = texelFetch(Sheet, clamp(ivec2(floor(At)), ivec2(0), Size - 1), 0) * Tint;
    float Alpha = mix(C.a, 1.0, clamp(AlphaCover, 0.0, 1.0));
    if (Alpha * clamp(Fade, 0.0, 1.0) <= Bayer4(gl_FragCoord.xy) || C.a < AlphaCut)
    {
        discard;
    }
    vec3 Colour = mix(C.rgb, vec3(1.0), clamp(Flat, 0.0, 1.0));
    S.BaseColor = Colour * (1.0 - SelfLight);
    S.Roughness = 0.85;
    S.Emissive = Untone(Colour) * SelfLight;
}
