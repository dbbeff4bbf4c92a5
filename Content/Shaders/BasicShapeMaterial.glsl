// The engine's basic shape material: one flat colour, lit.
// param vector Color 1 1 1 1
void MaterialSurface(inout FSurface S)
{
    S.BaseColor = Color.rgb;
    S.Roughness = 0.7;
}
