// A ghostly overlay: bright at the rims of what it covers, faint across its faces.
// blend translucent
// param vector Color 0.6 0.8 1 1
// param scalar Intensity 1
// param scalar Opacity 1
// param scalar RimPower 1.6
// param scalar Fill 0.35
void MaterialSurface(inout FSurface S)
{
    float Facing = abs(dot(normalize(WorldNormal), normalize(CameraPosition - WorldPosition)));
    float Rim = pow(1.0 - Facing, max(RimPower, 0.01));
    S.Emissive = Color.rgb * Intensity * (Fill + Rim);
    S.Opacity = Opacity * clamp(Fill + Rim, 0.0, 1.0);
}
