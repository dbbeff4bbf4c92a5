// The reflected telegraph: her blow's warning as seen in still water or polished steel. It reads as a
// glassy sheet rather than a glow: a pale rim where the surface turns away, and a bright band that
// slides across it so the eye catches the shape even in the corner of the view.
// blend translucent
// param vector Color 0.75 0.9 1 1
// param scalar Opacity 0.5
void MaterialSurface(inout FSurface S)
{
    vec3 ToEye = normalize(CameraPosition - WorldPosition);
    float Facing = abs(dot(normalize(WorldNormal), ToEye));
    float Rim = pow(1.0 - Facing, 2.0);
    float Along = dot(WorldPosition, vec3(0.0071, 0.0053, 0.011)) - GameTime * 1.7;
    float Band = pow(0.5 + 0.5 * sin(Along * 6.2831853), 24.0);
    vec3 Sheen = mix(Color.rgb, vec3(1.0), 0.55);
    S.Emissive = Color.rgb * (0.35 + 0.9 * Rim) + Sheen * Band * 1.4;
    S.Opacity = Opacity * clamp(0.25 + 0.75 * Rim + Band, 0.0, 1.0);
}
