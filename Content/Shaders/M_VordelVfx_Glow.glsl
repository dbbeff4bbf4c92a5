// A glowing card: a bright round spot fading to its rim. Glow motes give each instance its own
// colour (red, green, blue) and opacity in their first four custom data values.
// blend translucent
// param vector Color 1 1 1 1
// param scalar Intensity 1
// param scalar Opacity 1
void MaterialSurface(inout FSurface S)
{
    vec2 D = TexCoord * 2.0 - 1.0;
    float Spot = pow(clamp(1.0 - dot(D, D), 0.0, 1.0), 2.0);
    bool bMote = CustomData0.a > 0.0;
    vec3 Tint = bMote ? CustomData0.rgb : vec3(1.0);
    float Alpha = bMote ? CustomData0.a : 1.0;
    S.Emissive = Color.rgb * Tint * Intensity * (0.6 + 1.4 * Spot);
    S.Opacity = Opacity * Alpha * Spot;
}
