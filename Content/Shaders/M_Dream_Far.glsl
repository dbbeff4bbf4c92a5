// The far wood round the dream's jungle in 3D: one wrapped panorama of dusk sky and tree lines,
// shown on a ring of upright cards, a lid and a floor. Across a card the picture runs along its
// bottom edge, from CardLine's first point (x, y) to its second (z, w), over Span.x to Span.y of the
// picture's width (wrapped); down it runs from the world height Span.z to Span.w, clamped, so the
// lid shows the picture's top row and the floor its bottom row. Read texel by texel, so a picture
// pixel stays a crisp square, and shown as painted. While Fading is on, Fade thins it out in an
// ordered dither as the forest grows in; otherwise nothing is discarded, so the far wood costs
// only the pixels nothing nearer covers.
// blend unlit
// fog off
// switch Fading
// param texture Tex
// param vector CardLine 0 0 100 0
// param vector Span 0 1 100 0
// param scalar Fade 1
// param scalar Fading 0
void MaterialSurface(inout FSurface S)
{
    vec2 Along = CardLine.zw - CardLine.xy;
    float T = dot(WorldPosition.xy - CardLine.xy, Along) / max(dot(Along, Along), 0.001);
    float U = fract(mix(Span.x, Span.y, clamp(T, 0.0, 1.0)));
    float V = clamp((Span.z - WorldPosition.z) / max(Span.z - Span.w, 0.001), 0.0, 1.0);
    ivec2 Size = textureSize(Tex, 0);
    ivec2 Texel = clamp(ivec2(floor(vec2(U, V) * vec2(Size))), ivec2(0), Size - 1);
    vec3 C = texelFetch(Tex, Texel, 0).rgb;
#if SWITCH_Fading
    int X = int(mod(gl_FragCoord.x, 4.0));
    int Y = int(mod(gl_FragCoord.y, 4.0));
    int M[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    if (clamp(Fade, 0.0, 1.0) <= (float(M[Y * 4 + X]) + 0.5) / 16.0)
    {
        discard;
    }
#endif
    S.Emissive = Untone(C);
}
