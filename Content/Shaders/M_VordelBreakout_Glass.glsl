// A clear shell around a world: nearly nothing where it faces the camera, a bright violet-white rim
// where it turns away, and a faint highlight.
// blend translucent
// param vector RimColor 0.78 0.7 1 1
// param scalar Opacity 0.85
void MaterialSurface(inout FSurface S)
{
    vec3 V = normalize(CameraPosition - WorldPosition);
    float Facing = abs(dot(normalize(WorldNormal), V));
    float Rim = pow(1.0 - Facing, 2.6);
    float Spot = pow(clamp(dot(normalize(WorldNormal), normalize(vec3(-0.4, -0.3, 0.85))), 0.0, 1.0), 40.0);
    S.Emissive = RimColor.rgb * (Rim * 1.6 + Spot * 2.0);
    S.Opacity = Opacity * clamp(Rim + Spot + 0.04, 0.0, 1.0);
}
