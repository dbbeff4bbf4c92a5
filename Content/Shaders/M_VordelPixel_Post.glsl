// blend postprocess
// blocks
// The pixel look: the picture on a grid of PixelSize screen pixels a look pixel, each block one
// sample; brightness and colour on dithered levels; outlines where the depth jumps and around the
// player (stencil 1) and Vordel (stencil 2); the player's flat sprite (stencil 6) and other pixel art
// (stencil 7) at their own pixels with their own palettes; the four art styles; the flashes, the colour fringe,
// the radial blur and the splice seam of a cut. Everything it draws is one colour a block, so while the
// scene is drawn a block a pixel it runs once a block too.
// switch Chroma RadialBlur Style
// A block reads the picture inside its own look pixel, and the fringe and the blur as far toward the
// focus as their share of the view: under a film's bars the passes before it need only the rows that far
// round the open ones. The tape glitch says no reach, so it may read anywhere.
// reach PixelSize
// reach Chroma height
// reach RadialBlur height
// param scalar PixelSize 1
// param scalar Look 0
// param scalar LumaLevels 12
// param scalar LumaCurve 1.6
// param scalar ColorLevels 28
// param scalar Dither 0.35
// param scalar Saturation 1
// param scalar Contrast 1
// param scalar OutlineStrength 0.85
// param scalar OutlineThreshold 0.06
// param scalar OutlineWidth 1
// param scalar Chroma 0
// param scalar RadialBlur 0
// param scalar Flash 0
// param scalar HitFlash 0
// param scalar Splice 0.5
// param scalar SpliceWidth 0.06
// param scalar SpliceAmount 0
// param scalar PlayerFloor 0
// param scalar SpriteKeep 0
// param scalar SpriteSub 2
// param scalar SpriteLight 0
// param scalar WebArtScene 1
// param scalar SpriteNative 1
// param scalar HerKeep 0
// param scalar Style 0
// param scalar StyleTime 0
// param scalar StyleCalm 1
// param vector OutlineColor 0.05 0.02 0.09 1
// param vector FlashColor 1 1 1 1
// param vector HitColor 0.85 0.02 0.04 1
// param vector GridOffset 0 0 0 0
// param vector FocusUV 0.5 0.5 0 0
float LookBayer(vec2 Cell)
{
    ivec2 P = ivec2(mod(Cell, 4.0));
    const float Bayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0,
                                      7.0, 13.0, 5.0);
    return (Bayer[P.x + P.y * 4] + 0.5) / 16.0 - 0.5;
}
float LookLuma(vec3 C)
{
    return dot(C, vec3(0.2126, 0.7152, 0.0722));
}
// The scene at a screen point, with the cut's colour fringe and radial blur toward the focus.
vec3 LookScene(vec2 UV)
{
    vec2 Focus = vec2(FocusUV.x, 1.0 - FocusUV.y);
    vec2 Away = UV - Focus;
    vec3 C = SampleSceneColor(UV).rgb;
    // The fringe and the blur are built in only while they run: a software rasteriser would read their
    // five extra samples on every pixel of every frame, branch or not.
#if SWITCH_Chroma
    if (Chroma > 0.00001)
    {
        C.r = SampleSceneColor(UV + Away * Chroma).r;
        C.b = SampleSceneColor(UV - Away * Chroma).b;
    }
#endif
#if SWITCH_RadialBlur
    if (RadialBlur > 0.00001)
    {
        C += SampleSceneColor(UV - Away * RadialBlur * 0.33).rgb;
        C += SampleSceneColor(UV - Away * RadialBlur * 0.66).rgb;
        C += SampleSceneColor(UV - Away * RadialBlur).rgb;
        C *= 0.25;
    }
#endif
    return C;
}
void MaterialSurface(inout FSurface S)
{
    float Size = max(PixelSize, 1.0);
    vec2 Offset = GridOffset.xy * Size;
    vec2 Frag = FragCoord;
#if SWITCH_Style
    // Tape glitch: rows slip sideways in bands that come and go.
    if (Style > 2.5)
    {
        float Band = floor(Frag.y / (Size * 6.0));
        float Slip = sin(Band * 12.9898 + floor(StyleTime * 8.0) * 78.233);
        Frag.x += step(0.8, fract(Slip * 43758.5453)) * Size * 3.0 * StyleCalm;
    }
#endif
    vec2 Cell = floor((Frag - Offset) / Size);
    // Each block reads one whole screen pixel, never a blend of two, so art pixels keep their colours.
    vec2 Centre = floor((Cell + 0.5) * Size + Offset) + 0.5;
    vec2 UV = clamp(Centre / ViewSize, vec2(0.0), vec2(1.0));
    // Art that is already pixel art (stencil 7) keeps its own pixels while the setting asks for it: its
    // pixels can be finer than the grid, which would drop every other one of them. The player's sprite
    // (stencil 6) too: in the steady side view the grid is the sheet's own, so the sprite is read a
    // sheet pixel a block (the look pixel cut SpriteSub ways), every pixel of it the same width;
    // anywhere else the grid has slid off its pixels and each screen pixel reads its own.
    if (SpriteKeep > 0.5)
    {
        vec2 Own = clamp((floor(Frag) + 0.5) / ViewSize, vec2(0.0), vec2(1.0));
        uint OwnStencil = SampleCustomStencil(Own);
        if (OwnStencil == 7u || (OwnStencil == 6u && SpriteNative > 0.5))
        {
            UV = Own;
        }
        else if (OwnStencil == 6u)
        {
            float Sub = Size / max(SpriteSub, 1.0);
            vec2 SubCentre = floor((floor((Frag - Offset) / Sub) + 0.5) * Sub + Offset) + 0.5;
            UV = clamp(SubCentre / ViewSize, vec2(0.0), vec2(1.0));
            if (SampleCustomStencil(UV) != 6u)
            {
                UV = Own;
            }
        }
    }
    vec3 C = LookScene(UV);
    uint Stencil = SampleCustomStencil(UV);

    // Grading, then the levels, unless the surface keeps its colours. Kept pixel art takes the scene's
    // grade by WebArtScene, so it can sit in the scene's colours or stand in its own; the sprite takes
    // the light's levels by SpriteLight, so its palette is not banded by a second set of steps.
    bool bSprite = Stencil == 6u && SpriteKeep > 0.5;
    bool bKeep = (Stencil == 2u && HerKeep > 0.5) || (Stencil == 7u && SpriteKeep > 0.5) || bSprite;
    vec3 Drawn = C;
    C = max((C - 0.5) * Contrast + 0.5, 0.0);
    C = max(mix(vec3(LookLuma(C)), C, Saturation), 0.0);
    if ((Stencil == 7u && SpriteKeep > 0.5) || bSprite)
    {
        C = mix(Drawn, C, clamp(WebArtScene, 0.0, 1.0));
    }
    if (Stencil == 1u && PlayerFloor > 0.0)
    {
        // The player never sinks into the dark.
        float Top = max(max(C.r, C.g), max(C.b, 1e-3));
        C = max(C, C / Top * PlayerFloor * 0.5);
    }
    float Levels = bSprite ? clamp(SpriteLight, 0.0, 1.0) : (bKeep ? 0.0 : 1.0);
    if (Levels > 0.0)
    {
        float D = LookBayer(Cell) * Dither;
        float Luma = max(LookLuma(C), 1e-4);
        float Curved = pow(Luma, 1.0 / max(LumaCurve, 0.1));
        float Stepped = floor(Curved * LumaLevels + 0.5 + D) / LumaLevels;
        vec3 Lit = C * pow(max(Stepped, 0.0), max(LumaCurve, 0.1)) / Luma;
        Lit = floor(Lit * ColorLevels + 0.5 + D) / ColorLevels;
        C = mix(C, Lit, Levels);
    }

    // Outlines: a jump in depth, or the edge of the player or of Vordel.
    // Only a drawn line needs the neighbours. The ink sketch draws its lines at full strength whatever
    // the look.
    float Edge = 0.0;
    if ((OutlineStrength * Look > 0.0) || (Style > 0.5 && Style < 1.5))
    {
        vec2 Step = vec2(Size * max(OutlineWidth, 0.5)) / ViewSize;
        float Depth = SampleSceneDepth(UV);
        vec2 Taps[4] = vec2[4](vec2(Step.x, 0.0), vec2(-Step.x, 0.0), vec2(0.0, Step.y), vec2(0.0, -Step.y));
        for (int I = 0; I < 4; ++I)
        {
            vec2 Tap = clamp(UV + Taps[I], vec2(0.0), vec2(1.0));
            float Near = SampleSceneDepth(Tap);
            if (Depth - Near > OutlineThreshold * Near * 8.0 && Near < 1e6)
            {
                Edge = 1.0;
            }
            // A figure's edge is inked only on the figure's side, so a surface of stencil 0 needs no
            // neighbour's stencil; and not where the neighbour lies far behind, which the depth jump
            // inks already: a small far figure inked from both sides would read as a black cut-out.
            bool bInkedBehind = Near - Depth > OutlineThreshold * Depth * 8.0 && Depth < 1e6;
            if (Stencil != 0u && !bInkedBehind)
            {
                uint Other = SampleCustomStencil(Tap);
                if (Other != Stencil && (Other == 1u || Other == 2u || Stencil == 1u || Stencil == 2u))
                {
                    Edge = 1.0;
                }
            }
        }
    }
    float Ink = Edge * OutlineStrength * Look;

    // The art styles.
#if SWITCH_Style
    float Luma = LookLuma(C);
    if (Style > 0.5 && Style < 1.5)
    {
        // Ink sketch: paper, ink by brightness, heavy lines.
        float Hatch = step(0.5, fract((Cell.x + Cell.y) * 0.25)) * step(Luma, 0.35);
        C = vec3(0.93, 0.9, 0.82) * (0.35 + 0.65 * smoothstep(0.05, 0.6, Luma)) * (1.0 - 0.25 * Hatch);
        Ink = max(Ink, Edge);
    }
    else if (Style > 1.5 && Style < 2.5)
    {
        // Night blue: the moon's palette.
        C = vec3(0.2, 0.32, 0.62) * Luma * 1.6 + vec3(0.02, 0.03, 0.08) + vec3(0.85, 0.9, 1.0) * step(0.72, Luma) * 0.3;
    }
    else if (Style > 2.5)
    {
        // Tape glitch: a colour split and scan lines.
        C.r = LookScene(clamp(UV + vec2(Size * 2.0 * StyleCalm / ViewSize.x, 0.0), vec2(0.0), vec2(1.0))).r;
        C *= 0.88 + 0.12 * step(0.5, fract(Frag.y / max(Size, 2.0) * 0.5));
    }
#endif
    C = mix(C, OutlineColor.rgb, clamp(Ink, 0.0, 1.0));

    // Reactions.
    vec2 FromCentre = ScreenUV - 0.5;
    float Rim = clamp(dot(FromCentre, FromCentre) * 2.2, 0.0, 1.0);
    C = mix(C, HitColor.rgb, clamp(HitFlash * (0.35 + 0.65 * Rim), 0.0, 1.0));
    C = mix(C, FlashColor.rgb, clamp(Flash, 0.0, 1.0));
    if (SpliceAmount > 0.001)
    {
        float Seam = 1.0 - smoothstep(0.0, max(SpliceWidth, 0.001), abs(ScreenUV.x - Splice));
        C += vec3(1.0, 0.95, 0.85) * Seam * SpliceAmount;
    }
    S.Emissive = clamp(C, 0.0, 1.0);
    S.Opacity = 1.0;
}
