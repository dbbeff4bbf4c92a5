// A world-aligned surface: the picture repeats every TileSize centimetres on whichever plane the
// face lies closest to, so walls and floors of any size tile evenly. With LocalSpace 1 the picture
// is laid out in the piece's own frame instead (at its scale), so the grain of a door that swings or
// a panel that moves stays fixed to it rather than sliding across it.
// param texture BaseTexture
// param scalar TileSize 200
// param scalar Roughness 0.7
// param scalar Glow 0
// param scalar LocalSpace 0
// param vector Tint 1 1 1 1
void MaterialVertex(inout FVertex V)
{
    if (LocalSpace > 0.5)
    {
        vec3 Scale = vec3(length(LocalToWorld[0]), length(LocalToWorld[1]), length(LocalToWorld[2]));
        CustomData0 = vec4(LocalPosition * Scale, 1.0);
        CustomData1 = vec4(LocalNormal / max(Scale, vec3(1e-4)), 1.0);
    }
}

void MaterialSurface(inout FSurface S)
{
    bool bLocal = LocalSpace > 0.5;
    vec3 P = bLocal ? CustomData0.xyz : WorldPosition;
    vec3 N = abs(bLocal ? CustomData1.xyz : WorldNormal);
    vec2 Plane = N.z > max(N.x, N.y) ? P.xy : (N.x > N.y ? P.yz : P.xz);
    vec3 Picture = texture(BaseTexture, Plane / max(TileSize, 1.0)).rgb * Tint.rgb;
    S.BaseColor = Picture;
    S.Roughness = Roughness;
    S.Emissive = Picture * Glow;
}
