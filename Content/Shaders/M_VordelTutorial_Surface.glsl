// A world-aligned surface: the picture repeats every TileSize centimetres on whichever plane the
// face lies closest to, so walls and floors of any size tile evenly.
// param texture BaseTexture
// param scalar TileSize 200
// param scalar Roughness 0.7
// param scalar Glow 0
// param vector Tint 1 1 1 1
void MaterialSurface(inout FSurface S)
{
    vec3 N = abs(WorldNormal);
    vec2 Plane = N.z > max(N.x, N.y) ? WorldPosition.xy : (N.x > N.y ? WorldPosition.yz : WorldPosition.xz);
    vec3 Picture = texture(BaseTexture, Plane / max(TileSize, 1.0)).rgb * Tint.rgb;
    S.BaseColor = Picture;
    S.Roughness = Roughness;
    S.Emissive = Picture * Glow;
}
