// The boss's attack telegraph: a see-through warning colour. Its ghost kind lights the rims of the
// shape it covers, with a weaker fill over the whole face.
// blend translucent
// param vector Color 1 0.3 0.1 1
// param scalar Opacity 0.5
// param scalar Intensity 1
// param scalar RimPower 0
// param scalar Fill 1
void MaterialSurface(inout FSurface S)
{
    float Facing = abs(dot(normalize(WorldNormal), normalize(CameraPosition - WorldPosition)));
    float Rim = RimPower > 0.0 ? pow(1.0 - Facing, RimPower) : 0.0;
    float Amount = clamp(Fill + Rim, 0.0, 1.0);
    S.Emissive = Color.rgb * Intensity * (0.6 + Rim);
    S.Opacity = Opacity * Amount;
}
