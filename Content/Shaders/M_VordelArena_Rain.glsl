// Slanting rain from seeded cards: every card is a streak Size.x wide (never under Pixels.y
// pixels, so far rain stays visible) and Size.y long along Vel, wrapping through a Box (full sizes)
// that follows the eye, or stands at Anchor when Anchored. Intensity sets how much shows; Flash is
// the lightning caught in the drops.
// blend translucent
// param vector Box 4400 4400 2600 1
// param vector Vel 520 200 -1900 1
// param vector Size 1.6 42 0 1
// param scalar Intensity 1
// param vector Pixels 1.1 1.9 0 1
// param scalar Anchored 0
// param vector Anchor 0 0 1300 1
// param scalar Flash 0
void MaterialVertex(inout FVertex V)
{
    vec3 Seed = LocalPosition * 0.01;
    // Each drop falls through an endless tiling of boxes; the one round the eye (or round Anchor)
    // is drawn, so drops leave at the bottom and come back in at the top.
    vec3 Cycle = Seed * Box.xyz + Vel.xyz * GameTime;
    vec3 Round = Anchored > 0.5 ? Anchor.xyz : CameraPosition;
    vec3 Off = Cycle - Round;
    vec3 C = Round + Off - Box.xyz * floor(Off / Box.xyz + 0.5);
    vec3 Along = normalize(Vel.xyz);
    vec3 ToEye = CameraPosition - C;
    float Distance = length(ToEye);
    vec3 Across = normalize(cross(Along, ToEye / max(Distance, 1.0)) + vec3(0.0, 1e-4, 0.0));
    // One pixel at this distance: the projection's vertical scale is the length of its up row.
    float YScale = length(vec3(ViewProjection[0][1], ViewProjection[1][1], ViewProjection[2][1]));
    float Pixel = 2.0 * Distance / max(YScale * ViewSize.y, 1.0);
    float Width = max(Size.x, Pixels.y * Pixel);
    vec2 Corner = TexCoord * 2.0 - 1.0;
    float Thin = Size.x / Width;
    float Shown = step(fract(Seed.x * 57.3 + Seed.y * 11.1), clamp(Intensity * 0.6, 0.0, 1.0));
    // Through a long lens the drops near the eye would be long streaks across the picture; they
    // fade the longer they are drawn, so the rain stays a fine slant.
    float Streak = Size.y / max(Pixel, 1e-3);
    float Alpha = Shown * mix(Thin, 1.0, 0.35) * smoothstep(80.0, 400.0, Distance) * clamp(50.0 / Streak, 0.1, 1.0);
    // A drop that shows nothing shrinks to a point, so it costs no pixels.
    V.Position = C + (Across * Corner.x * Width * 0.5 + Along * Corner.y * Size.y * 0.5) * step(0.002, Alpha);
    V.Normal = ToEye / max(Distance, 1.0);
    CustomData0 = vec4(Alpha, 0.0, 0.0, 0.0);
}
void MaterialSurface(inout FSurface S)
{
    vec2 D = TexCoord * 2.0 - 1.0;
    float Streak = (1.0 - D.x * D.x) * smoothstep(1.0, 0.2, abs(D.y)) * (0.6 + 0.4 * (D.y * 0.5 + 0.5));
    S.Emissive = vec3(0.34, 0.38, 0.6) * 0.25 + vec3(0.6, 0.7, 1.0) * Flash * 0.2;
    S.Opacity = clamp(Streak * CustomData0.x * 0.5, 0.0, 1.0);
}
