// The hazard water over the deck. Its vertices rise to the water standing at each place: the tide's
// three strip fronts (Front0..2: start time, crest, strip centre Y, half width) travelling along Dir
// at Travel.x cm/s from just outside the rim (Travel.z is the deck radius, Travel.y the lead over
// which a front grows before it sets off), the tidal divide's two walls round its dry lane (Divide:
// lane X, half width, level, wall; DivideTimes: rise start and length, fall start and length) and the
// flood level (Shape.y). Where no water stands the sheet hides under the deck. Foam crowns the
// fronts and the walls' tops.
// blend translucent
// param scalar DeckRadius 3212
// param vector FoamColor 0.62 0.66 0.85 1
// param scalar Dir 1
// param vector Front0 1e9 0 0 1000
// param vector Front1 1e9 0 0 1000
// param vector Front2 1e9 0 0 1000
// param vector Travel 1400 1 3200 5
// param vector Divide 0 240 0 70
// param vector DivideTimes 1e9 0.3 1e9 0.6
// param vector Shape 0 0 0.25 0
// param vector DeepColor 0.028 0.034 0.15 1
// param vector ScatterColor 0.13 0.19 0.6 1
// The height of water at P and, in Foam, how much of it is breaking there.
float FrontHeight(vec4 F, vec2 P, inout float Foam)
{
    if (F.y <= 0.0)
    {
        return 0.0;
    }
    float R = Travel.z;
    float Lead = max(Travel.y, 0.05);
    float Along = max(GameTime - F.x, 0.0) * Travel.x - R - 60.0;
    float P1 = clamp((GameTime - (F.x - Lead)) / Lead, 0.0, 1.0);
    float P2 = clamp((Along - R) * 0.2 / max(F.y, 50.0), 0.0, 1.0);
    float Strength = (1.0 - P2) * P1 * P1 * (3.0 - 2.0 * P1);
    float Band = 1.0 - smoothstep(F.w - 60.0, F.w + 20.0, abs(P.y - F.z));
    float Behind = Dir * (Dir * Along - P.x);
    // A steep face, a crest just behind it, then a long falling back of water.
    float Face = smoothstep(-20.0, F.y * 0.45, Behind);
    float Tail = exp(-max(Behind - F.y * 0.45, 0.0) / 700.0);
    float Tumble = 0.08 * sin(P.y * 0.013 + GameTime * 5.0) + 0.05 * sin(P.y * 0.041 - GameTime * 7.0);
    float H = F.y * Strength * Band * Face * (mix(0.1, 1.0, Tail) + Tumble * Tail);
    Foam = max(Foam, Band * Strength * Face * smoothstep(F.y * 1.6, F.y * 0.2, Behind));
    return H;
}
float WaterHeight(vec2 P, out float Foam)
{
    Foam = 0.0;
    float H = max(FrontHeight(Front0, P, Foam), max(FrontHeight(Front1, P, Foam), FrontHeight(Front2, P, Foam)));
    float Rise = clamp((GameTime - DivideTimes.x) / max(DivideTimes.y, 0.01), 0.0, 1.0);
    float Fall = clamp((GameTime - DivideTimes.z) / max(DivideTimes.w, 0.01), 0.0, 1.0);
    float Walls = Divide.z * (1.0 - pow(1.0 - Rise, 3.0)) * (1.0 - Fall * Fall * (3.0 - 2.0 * Fall));
    float Lane = smoothstep(Divide.y, Divide.y + max(Divide.w, 1.0), abs(P.x - Divide.x));
    float Swell = 1.0 + 0.06 * sin(P.y * 0.02 + GameTime * 3.0) * Lane;
    H = max(H, Walls * Lane * Swell);
    Foam = max(Foam, step(1.0, Walls) * Lane * (1.0 - Lane) * 4.0);
    H = max(H, Shape.y);
    return length(P) > DeckRadius ? 0.0 : H;
}
void MaterialVertex(inout FVertex V)
{
    vec2 P = V.Position.xy;
    float Foam;
    float H = WaterHeight(P, Foam);
    float FoamX, FoamY;
    float HX = WaterHeight(P + vec2(30.0, 0.0), FoamX);
    float HY = WaterHeight(P + vec2(0.0, 30.0), FoamY);
    // Ripples on standing water.
    float Ripple = (H > 1.0) ? 1.5 * sin(P.x * 0.03 + GameTime * 2.3) * sin(P.y * 0.027 - GameTime * 1.9) : 0.0;
    V.Position.z = ObjectOrigin.z + (H > 0.5 ? H + 1.0 + Ripple : -4.0);
    V.Normal = normalize(vec3(-(HX - H) / 30.0, -(HY - H) / 30.0, 1.0));
    float Rise = clamp((GameTime - DivideTimes.x) / max(DivideTimes.y, 0.01), 0.0, 1.0);
    float Fall = clamp((GameTime - DivideTimes.z) / max(DivideTimes.w, 0.01), 0.0, 1.0);
    float Walls = Divide.z * (1.0 - pow(1.0 - Rise, 3.0)) * (1.0 - Fall * Fall * (3.0 - 2.0 * Fall));
    CustomData0 = vec4(H, Foam, ObjectOrigin.z + Walls, Walls);
}
void MaterialSurface(inout FSurface S)
{
    float H = CustomData0.x;
    float Foam = clamp(CustomData0.y, 0.0, 1.0);
    vec3 N = normalize(WorldNormal);
    vec3 V = normalize(CameraPosition - WorldPosition);
    // Steep faces are thin water that the light comes through.
    float Steep = 1.0 - abs(N.z);
    float Fresnel = 0.04 + 0.96 * pow(1.0 - abs(dot(N, V)), 4.0);
    vec3 Body = mix(DeepColor.rgb, ScatterColor.rgb, clamp(Steep * 1.3 + 0.15, 0.0, 1.0));
    // An eye in the divide's dry lane, below the walls' tops, looks at the walls' faces from a metre or
    // two: lit through as in the side view they wash the lane pale, so there they stand as deep water.
    float InLane = 1.0 - smoothstep(Divide.y, Divide.y + max(Divide.w, 1.0), abs(CameraPosition.x - Divide.x));
    float Walled = InLane * step(1.0, CustomData0.w) * step(CameraPosition.z, CustomData0.z);
    Body = mix(Body, DeepColor.rgb * 2.0, Walled * 0.85);
    Fresnel *= 1.0 - 0.75 * Walled;
    // The foam that runs down the whole face in the side view keeps to the crown here.
    Foam *= mix(1.0, smoothstep(0.8, 0.98, H / max(CustomData0.w, 1.0)), Walled);
    float Churn = 0.5 + 0.5 * sin(WorldPosition.x * 0.05 + GameTime * 9.0) * sin(WorldPosition.y * 0.043);
    // Night water: dark, lit by what it mirrors of the dim sky and by its foam, so it never outshines
    // the lanterns on the deck.
    vec3 C = Body * 0.7 + vec3(0.04, 0.05, 0.11) * Fresnel + FoamColor.rgb * Foam * (0.6 + 0.4 * Churn) * 0.9;
    S.Emissive = C;
    S.Opacity = smoothstep(0.5, 6.0, H) * clamp(0.72 + 0.2 * Fresnel + 0.3 * Foam, 0.0, 0.95);
    // Seen from under its surface (an eye caught in the divide's walls), the water overhead is a thin
    // dark ceiling that thickens with distance, so the dry lane and the deck stay readable.
    if (CameraPosition.z < WorldPosition.z)
    {
        float Away = smoothstep(300.0, 3000.0, distance(CameraPosition, WorldPosition));
        S.Emissive = mix(S.Emissive, DeepColor.rgb * 2.5 + FoamColor.rgb * Foam * 0.5, 0.7);
        S.Opacity *= 0.12 + 0.4 * Away;
    }
}
