// The dream's vignette: a pale mist at the edges of the view, from a picture of its shape (Tex,
// ImageSize pixels) stretched over the screen and read texel by texel; it breathes slowly with T
// unless Motion is 0, and shows as far as Vis. Around Clear (the player's place on the screen, x and y
// in screen shares, z the radius in screen heights) it thins, so a player at the picture's edge is
// never lost in it.
// It lies under the pixel look, which reads the frame once a block except over art kept at its own
// pixels; so while the scene is drawn a block a pixel the mist is laid once a block too, at the pixel
// the look reads, and the look need not wait for a full-size frame.
// blend postprocess
// blocks
// param texture Tex
// param vector ImageSize 480 270 0 0
// param scalar Vis 0
// param scalar T 0
// param scalar Motion 1
// param vector Clear 0.5 0.5 0 0
void MaterialSurface(inout FSurface S)
{
    ivec2 Size = textureSize(Tex, 0);
    ivec2 Texel = clamp(ivec2(floor(vec2(ScreenUV.x, 1.0 - ScreenUV.y) * vec2(Size))), ivec2(0), Size - 1);
    vec4 Mist = texelFetch(Tex, Texel, 0);
    float Breath = 1.0 + 0.12 * Motion * sin(T * 0.9);
    S.Emissive = Mist.rgb;
    vec2 Away = (ScreenUV - Clear.xy) * vec2(ViewSize.x / max(ViewSize.y, 1.0), 1.0);
    float Thin = Clear.z > 0.0 ? mix(0.2, 1.0, smoothstep(0.45 * Clear.z, Clear.z, length(Away))) : 1.0;
    S.Opacity = clamp(Mist.a * Breath * Vis * Thin, 0.0, 1.0);
}
