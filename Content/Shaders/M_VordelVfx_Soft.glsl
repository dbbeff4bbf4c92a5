// The soft set of the effect field, blended under the glow: veils, dust and shadows, and the soft
// copies of glowing planes. Each plane brings its colour, opacity, shape and parameter in its custom
// data. A card without custom data (the props' haze cards) draws an even veil in Color instead.
// blend translucent
// param vector Color 1 1 1 1
// param scalar Intensity 1
// param scalar Opacity 1
// The seven shapes of the effect planes, from the plane's texture coordinates. Shape and parameter
// come with each plane (custom data 4 and 5); edges are smoothed over one screen pixel, so no plane
// ever shows its square.
float Edge(float Distance)
{
    float W = max(fwidth(Distance), 1e-4);
    return clamp(Distance / W + 0.5, 0.0, 1.0);
}

// Brightness (x) and coverage (y) of a shape at D, the plane's point from -1 to 1 on both axes.
vec2 VfxShape(int Shape, float P, vec2 D)
{
    float R = length(D);
    if (Shape == 1)
    {
        // Ring: a band P of the radius wide, dark inside, with a faint halo.
        float Band = Edge(1.0 - R) * Edge(R - (1.0 - clamp(P, 0.02, 1.0)));
        float Halo = 0.25 * pow(clamp(1.0 - abs(R - 1.0 + 0.5 * P) / max(P + 0.08, 0.1), 0.0, 1.0), 2.0) * Edge(1.0 - R);
        return vec2(Band + Halo, max(Band, Halo));
    }
    if (Shape == 2)
    {
        // Line: solid over P of its height, soft beyond, with rounded ends.
        float Across = abs(D.y);
        float Solid = Edge(clamp(P, 0.05, 1.0) - Across);
        // The soft fringe is gone well before the plane's edge, so even an overbright band keeps its shape.
        float Soft = pow(clamp(1.0 - Across / max(clamp(P, 0.05, 1.0) + 0.15, 0.2), 0.0, 1.0), 2.0);
        float Cap = max(abs(D.x) - 0.8, 0.0) / 0.2;
        float Ends = Edge(1.0 - length(vec2(Cap, Cap > 0.0 ? Across : 0.0)));
        float A = max(Solid * (1.0 - 0.35 * Across), 0.35 * Soft) * Ends;
        return vec2(A * (0.8 + 0.6 * Solid), A);
    }
    if (Shape == 3)
    {
        // Disc: filled at P under a brighter rim.
        float Inside = Edge(1.0 - R);
        float Rim = Inside * Edge(R - 0.86);
        float A = max(clamp(P, 0.0, 1.0) * Inside, Rim);
        return vec2(A + 0.6 * Rim, A);
    }
    if (Shape == 4)
    {
        // Spark: a streak that tapers from a bright head at +X to nothing at its tail.
        float Along = D.x * 0.5 + 0.5;
        float Thick = mix(0.08, 1.0, Along * Along);
        float Body = Edge(Thick - abs(D.y)) * smoothstep(0.0, 0.15, Along) * smoothstep(1.0, 0.9, Along);
        float Core = pow(clamp(1.0 - abs(D.y) / max(Thick, 0.05), 0.0, 1.0), 2.0);
        return vec2(Body * (0.5 + Core * (0.6 + 0.9 * Along)), Body);
    }
    if (Shape == 5)
    {
        // Fan: a ground sector of half angle P x 180 degrees along +X, brighter at its rim and sides.
        float Half = clamp(P, 0.01, 1.0) * 3.14159265;
        float Angle = abs(atan(D.y, D.x));
        float Side = (Half - Angle) * R;
        float Inside = Edge(1.0 - R) * Edge(Side);
        float Rim = Inside * max(Edge(R - 0.93), 1.0 - smoothstep(0.0, 0.06, Side));
        float A = Inside * (0.35 + 0.35 * R) + 0.5 * Rim;
        return vec2(A + 0.5 * Rim, min(A, 1.0));
    }
    if (Shape == 6)
    {
        // Shadow: a soft ellipse, darkest in the middle.
        float A = pow(clamp(1.0 - R * R, 0.0, 1.0), 1.5);
        return vec2(A, A);
    }
    // Dot: a round glow with a hot core.
    float Glow = pow(clamp(1.0 - R, 0.0, 1.0), 2.0);
    float Core = pow(clamp(1.0 - R * 2.2, 0.0, 1.0), 2.0);
    return vec2(Glow + 1.6 * Core, min(Glow + Core, 1.0));
}

void MaterialSurface(inout FSurface S)
{
    vec2 D = TexCoord * 2.0 - 1.0;
    if (CustomData0.a <= 0.0)
    {
        vec2 Far = abs(D);
        S.Emissive = Color.rgb * Intensity;
        S.Opacity = Opacity * smoothstep(1.0, 0.55, max(Far.x, Far.y));
        return;
    }
    int Kind = int(CustomData1.x + 0.5);
    vec2 Shape = VfxShape(Kind, CustomData1.y, D);
    // The soft copy is wider and gentler than its glow: a blurred twin.
    float Veil = Kind == 6 ? Shape.y : sqrt(Shape.y);
    S.Emissive = CustomData0.rgb * Color.rgb;
    S.Opacity = clamp(CustomData0.a * Opacity * Veil * (Kind == 6 ? 1.0 : 0.7), 0.0, 1.0);
}
