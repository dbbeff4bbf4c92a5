/*
 * Paints the fight HUD over the game: health, boss bar, defense words, parry prompt, crosshair and
 * an optional hitbox overlay. OnPaint drives it, handing one paint context from painter to painter
 * so that layers stack in call order, and it picks the kit pictures or plain drawn shapes
 * depending on whether the kit is ready. The painters are const but advance remembered state
 * (flash time, bar fade, trail, bar place), so their order and their single call per paint matter.
 * Boxes recorded while painting are in the widget's local units and let the popup word avoid the
 * plate, the boss bar and the fighters. FVordelWebFrames supplies the frame tables for the
 * animated layers of the web boss bar.
 */
#include "UI/VordelUIHUD.h"

#include "Boss/VordelBoss.h"
#include "Core/Algo.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Fight/VordelAttackData.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/Camera.h"
#include "Framework/ScreenProjection.h"
#include "Framework/World.h"
#include "Kit/VordelLogoLetters.h"
#include "Kit/VordelUIKit.h"
#include "OrvalindeVordel.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "UI/Screens/VordelUIScreen.h"
#include "UI/VordelUIDialogue.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
// Takes a double so that products of long running clock times are clamped before they are narrowed
// to float.
float Clamp01(double X)
{
    return static_cast<float>(std::clamp(X, 0.0, 1.0));
}

// Halves go up for negative input as well: 2.5 gives 3 and -2.5 gives -2. Pixel positions
// therefore step evenly across zero, where std::round would go away from it.
int32 Nearest(double X)
{
    return static_cast<int32>(std::floor(X + 0.5));
}

// The size a popup word will be drawn at by VordelUIKit::DrawLogoText: in the logo letters when the kit
// spells it, else in the fallback font.
FVector2D MeasurePopupWord(const FGeometry& Geometry, FVector2D Size, const std::string& Word,
                           float SizeFactor, const FSlateFontInfo& Fallback)
{
    const FVordelLogoWord& Letters = VordelLogoLetters::GetLetters(Word);
    if (!Letters.bValid)
    {
        // Without logo letters the size comes from the fallback font, which must be the font later
        // handed to DrawLogoText, or the popup's box will not fit the drawn word.
        return VordelUIKit::MeasureText(Word, Fallback);
    }
    // The letters are scaled by a whole number N of pixels, so the word's pixel size is divided by
    // the geometry scale to get local units. With N = 3, a word 80 wide and a scale of 1.5 the
    // result is 160 units. The floor of 0.01 keeps a collapsed geometry from dividing by zero.
    const double G = std::max(static_cast<double>(Geometry.Scale), 0.01);
    const int32 N = std::max(VordelLogoLetters::ChooseLetterScale(Geometry.Scale, Size.Y, SizeFactor), 1);
    return FVector2D(N * Letters.Width / G, N * VordelLogoLetters::LetterHeight / G);
}

// Runs a paint in the 1920 x 1080 layout the plain screens use, scaled to the widget.
template <class FPaint> void PaintInPlainSpace(FVordelUIPaintContext& Context, FPaint&& Paint)
{
    const FVector2D LocalSize = Context.Geometry->GetLocalSize();
    const FVordelPlainSpace Space(LocalSize);
    const FGeometry Scaled = Context.Geometry->MakeChild(FVector2D(0, 0), Space.Size, Space.Scale);
    // The paint works on a copy of the context, so opacity set inside does not leak out. The copy
    // points at the local Scaled, so the paint must not keep it beyond the call.
    FVordelUIPaintContext Plain = Context;
    Plain.Geometry = &Scaled;
    // The offset is in the widget's local units and must be undone by the scale: a shift of 3 at a
    // scale of 0.5 becomes 6 layout units, which is 3 again on the widget.
    Plain.Offset = Context.Offset * (1.0 / Space.Scale);
    Paint(Plain, Space.Size);
    // The layer is the one value carried back; without it the next painter would draw on layers
    // already used here.
    Context.LayerId = Plain.LayerId;
}

// The 17 names, phase_00 to phase_16, are made once on the first call, since this runs in the
// paint. The clamp keeps a phase outside 0 to 16 from reading past the list.
FName MoonPhaseName(int32 Phase)
{
    static const std::vector<FName> Names = []
    {
        std::vector<FName> Made;
        for (int32 I = 0; I <= 16; ++I)
        {
            Made.emplace_back(Str::Printf("hud/parts/moon_gauge/phase_%02d", I));
        }
        return Made;
    }();
    return Names[std::clamp(Phase, 0, 16)];
}

// The ground shape of one attack zone: a disc, a band between two radii, or a cone from Centre.
struct FVordelZoneShape
{
    enum class EKind : uint8
    {
        Circle,
        Band,
        Cone,
    };
    EKind Kind = EKind::Circle;
    FVector2D Centre{0, 0};
    // Inner counts for a Band alone; Outer bounds all three kinds.
    double Inner = 0.0;
    double Outer = 0.0;
    // Aim and HalfAngle count for a Cone alone. Aim has to be a unit vector on the ground, because
    // IsInsideZone compares its dot product with a cosine.
    FVector Aim{1, 0, 0};
    double HalfAngle = 0.0; // radians
};

bool IsInsideZone(const FVordelZoneShape& Zone, double X, double Y)
{
    const double Dx = X - Zone.Centre.X;
    const double Dy = Y - Zone.Centre.Y;
    const double D = std::sqrt(Dx * Dx + Dy * Dy);
    switch (Zone.Kind)
    {
    case FVordelZoneShape::EKind::Circle:
        return D <= Zone.Outer;
    case FVordelZoneShape::EKind::Band:
        return D >= Zone.Inner && D <= Zone.Outer;
    case FVordelZoneShape::EKind::Cone:
        // Within 80 cm of the centre the direction does not matter, which also keeps D = 0 from
        // reaching the division. Further out the cosine of the angle to Aim decides: with a half
        // angle of 30 degrees the limit is about 0.866, so a point 200 away with 180 of it along
        // Aim gives 0.9 and is inside.
        return D <= Zone.Outer &&
               (D <= 80.0 || (Dx * Zone.Aim.X + Dy * Zone.Aim.Y) / D >= std::cos(Zone.HalfAngle));
    }
    return false;
}

// The side view sees a zone where the player's plane cuts it: one outline per run of 4 cm samples inside,
// boxed up to the height that clears it, or open at the top when it cannot be jumped.
void OutlineZoneCut(FVordelWorldOutlineContext& Outline, const FVordelZoneShape& Zone, double PlaneY,
                    double Z0, float JumpClearCm, const FLinearColor& Color)
{
    const double R = Zone.Outer;
    // Sampling begins 4 cm left of the zone and ends past its right edge, so both edges are
    // crossed. For R = 100 there are 53 samples, from -104 to +104 around the centre.
    const double First = Zone.Centre.X - R - 4.0;
    const int32 Samples = static_cast<int32>(std::floor((2.0 * R + 10.0) / 4.0)) + 1;
    bool bInRun = false;
    double RunStart = 0.0;
    double RunEnd = 0.0;
    // Draws the run gathered so far and closes it; without an open run it does nothing. A band cut
    // through its middle ends up as two runs: with radii 60 and 100 they go from -100 to -60 and
    // from 60 to 100.
    const auto Flush = [&]
    {
        if (!bInRun)
        {
            return;
        }
        bInRun = false;
        // A positive clearance gives a closed box whose top is the height to jump over. Zero or
        // less gives two open sides 420 cm high, which reads as a wall.
        if (JumpClearCm > 0.f)
        {
            const double Top = Z0 + JumpClearCm;
            VordelUIKit::DrawWorldPath(Outline,
                                       {FVector(RunStart, PlaneY, Z0), FVector(RunEnd, PlaneY, Z0),
                                        FVector(RunEnd, PlaneY, Top), FVector(RunStart, PlaneY, Top)},
                                       Color, true);
            return;
        }
        VordelUIKit::DrawWorldPath(Outline,
                                   {FVector(RunStart, PlaneY, Z0 + 420.0), FVector(RunStart, PlaneY, Z0),
                                    FVector(RunEnd, PlaneY, Z0), FVector(RunEnd, PlaneY, Z0 + 420.0)},
                                   Color, false);
    };
    for (int32 I = 0; I < Samples; ++I)
    {
        const double X = First + 4.0 * I;
        if (X <= Zone.Centre.X + R + 4.0 && IsInsideZone(Zone, X, PlaneY))
        {
            // The first sample of a run fixes its start and the later ones move its end, so a run
            // of a single sample has no width.
            RunStart = bInRun ? RunStart : X;
            RunEnd = X;
            bInRun = true;
        }
        else
        {
            Flush();
        }
    }
    Flush();
}

// The first-person view sees a zone on the floor: rings for discs and bands, a fan for a cone.
void OutlineZoneFloor(FVordelWorldOutlineContext& Outline, const FVordelZoneShape& Zone, double Z,
                      const FLinearColor& Color)
{
    const float Height = static_cast<float>(Z);
    if (Zone.Kind != FVordelZoneShape::EKind::Cone)
    {
        VordelUIKit::DrawWorldRing(Outline, Zone.Centre, static_cast<float>(Zone.Outer), Height, Color);
        // An inner radius of 1 cm or less would draw as a dot in the middle, so such a band shows
        // its outer ring alone.
        if (Zone.Kind == FVordelZoneShape::EKind::Band && Zone.Inner > 1.0)
        {
            VordelUIKit::DrawWorldRing(Outline, Zone.Centre, static_cast<float>(Zone.Inner), Height, Color);
        }
        return;
    }
    std::vector<FVector> Fan{FVector(Zone.Centre.X, Zone.Centre.Y, Z)};
    const double AimAngle = std::atan2(Zone.Aim.Y, Zone.Aim.X);
    // Seventeen points spread evenly from one edge of the cone to the other; a half angle of 40
    // degrees gives steps of 5. The path starts at the centre and is closed, which draws both
    // straight edges too.
    for (int32 I = -8; I <= 8; ++I)
    {
        const double A = AimAngle + Zone.HalfAngle * I / 8.0;
        Fan.emplace_back(Zone.Centre.X + Zone.Outer * std::cos(A), Zone.Centre.Y + Zone.Outer * std::sin(A),
                         Z);
    }
    VordelUIKit::DrawWorldPath(Outline, Fan, Color, true);
    // The ring marks the 80 cm around the centre that IsInsideZone counts as inside whatever the
    // aim. Both numbers must change together, or the side view and the floor view would disagree.
    VordelUIKit::DrawWorldRing(Outline, Zone.Centre, static_cast<float>(std::min(Zone.Outer, 80.0)), Height,
                               Color);
}

// T is not clamped here, so callers pass a value already held to 0 to 1. Alpha is blended like the
// colours.
FLinearColor Lerp(const FLinearColor& A, const FLinearColor& B, float T)
{
    return FLinearColor(A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T,
                        A.A + (B.A - A.A) * T);
}
} // namespace

SVordelUIHUD::SVordelUIHUD(UVordelFlowSubsystem* InFlow) : Flow(InFlow)
{
    // The HUD covers the screen, so it has to let the mouse through to what lies under it.
    SetVisibility(EVisibility::HitTestInvisible);
}

void SVordelUIHUD::SetPlayer(AVordelPlayerCharacter* InPlayer)
{
    // Setting the same player again changes nothing, so repeated calls do not restart the bar's
    // fade. For a new one the health of the old must not be compared: -1 marks that no health was
    // seen yet, and the flash time far in the past keeps the first paint from flashing.
    if (Player.Get() != InPlayer)
    {
        Player = InPlayer;
        LastSecureHP = -1.f;
        DamageFlashTime = -1000.0;
        BarAlpha = 0.f;
        BarTrail = 1.f;
    }
}

// Feeds PaintBanner, not the defense words of PaintPopups. Now must come from
// FPlatformTime::Seconds, the clock OnPaint hands to PaintBanner; the world's time would put the
// banner outside its 2.2 seconds. A new text replaces a running one and starts its fade again.
void SVordelUIHUD::ShowPopup(const std::string& Text, double Now)
{
    Banner = Text;
    BannerTime = Now;
}

// Without a flow the full effects are shown.
bool SVordelUIHUD::IsReduced() const
{
    return Flow.IsValid() && Flow->IsReducedEffects();
}

int32 SVordelUIHUD::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                            const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                            int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const AVordelPlayerCharacter* P = Player.Get();
    const UWorld* World = P ? P->GetWorld() : nullptr;
    // The painters below read Player without testing it, so a missing player or world has to end
    // the paint here.
    if (!World)
    {
        return LayerId;
    }
    const double Now = FPlatformTime::Seconds();
    // The step is held to 0.1 seconds, so that after a long gap between paints the fades do not
    // jump: three seconds unpainted still move the boss bar's alpha by 0.25 at most.
    const float Dt = static_cast<float>(std::clamp(Now - LastPaintSeconds, 0.0, 0.1));
    LastPaintSeconds = Now;
    const double WorldTime = World->GetTimeSeconds();

    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    // A null Kit selects the plain painters. A set one also proves that Flow is valid, which
    // PaintVignette relies on.
    FVordelUIKit* Kit = Flow.IsValid() && Flow->GetKit().bReady ? &Flow->GetKit() : nullptr;
    FVordelKitPainter Painter;
    if (Kit)
    {
        VordelUIKit::BeginPaint(Painter, Context, Kit, AllottedGeometry, 384, 216);
        PaintVignette(Painter, Now);
        PaintBanner(Painter, Now);
    }
    PaintPopups(Context, WorldTime);
    PaintHitboxes(Context);
    // Set after the vignette, banner, popups and hitboxes, so those hold still and the bars shake.
    // The painter is begun again below once the offset is known.
    Context.Offset = ComputeShake(Now, WorldTime);
    // Turns projected window pixels into local units in UpdateBarPlace and PaintParryPrompt.
    // GetFighterBoxes runs earlier, from PaintPopups, and so works with the scale of the previous
    // paint.
    PaintScale = AllottedGeometry.Scale;
    // Cleared after PaintPopups on purpose of order: ChoosePopupY reads the flag and BossBarBox as
    // the previous paint left them. Clearing it earlier would let the word land on the bar.
    bBossBarShown = false;
    if (Kit)
    {
        VordelUIKit::BeginPaint(Painter, Context, Kit, AllottedGeometry, 384, 216);
        PaintHealth(Painter, Now);
        PaintBossBar(Painter, Now, Dt);
    }
    else
    {
        PaintPlainHealth(Context, Now);
        PaintPlainBossBar(Context, Now, Dt);
    }
    // The crosshair marks the middle of the view and must not shake with the bars.
    Context.Offset = FVector2D(0, 0);
    PaintCrosshair(Context);
    return Context.LayerId;
}

void SVordelUIHUD::PaintVignette(FVordelKitPainter& Painter, double Now) const
{
    if (!Flow->IsDreamVignetteEnabled())
    {
        return;
    }
    // The mist breathes between 0.72 and 1.0, one wave in about nine seconds, and stays at 0.86
    // with reduced effects. Wrapping the clock at 600 seconds keeps the sine's argument small.
    const float A =
        IsReduced() ? 0.86f : 0.86f + 0.14f * static_cast<float>(std::sin(0.7 * std::fmod(Now, 600.0)));
    static const FName Mist("ui/vignette_mist");
    const FVordelKitPicture* Picture = VordelUIKit::GetPicture(*Painter.Kit, Mist);
    if (!Picture || Picture->Width <= 0 || A <= 0.f)
    {
        return;
    }
    const int32 W = Painter.CanvasWidth;
    const int32 H = Painter.CanvasHeight;
    // The picture's edge is continued one canvas pixel beyond the canvas on all sides. The top and
    // bottom strips take the corners and the side strips stop short of them, so the translucent
    // colour is not laid down twice anywhere.
    const FLinearColor Edge = VordelUIKit::SrgbColor(0xE4DCC6, A * 208.f / 255.f);
    VordelUIKit::FillKitRect(Painter, -1, -1, W + 2, 1, Edge);
    VordelUIKit::FillKitRect(Painter, -1, H, W + 2, 1, Edge);
    VordelUIKit::FillKitRect(Painter, -1, 0, 1, H, Edge);
    VordelUIKit::FillKitRect(Painter, W, 0, 1, H, Edge);
    VordelUIKit::DrawCornerPicture(Painter, Mist, A);
}

void SVordelUIHUD::PaintBanner(FVordelKitPainter& Painter, double Now) const
{
    const double S = Now - BannerTime;
    if (Banner.empty() || S < 0.0 || S >= 2.2)
    {
        return;
    }
    static const FName Plate("ui/plates/01_gilded_veil/w200");
    // Fades in over 0.12 seconds and out from 1.6 to 2.2: at S = 0.06 and again at S = 1.9 the
    // banner is half visible. The end of the fade matches the 2.2 in the test above.
    Painter.Opacity = (1.f - FMath::SmoothStep01(static_cast<float>((S - 1.6) * 1.6666667))) *
                      static_cast<float>(std::min(S * 8.333334, 1.0));
    const int32 W = Painter.CanvasWidth;
    // Rounded down to an even width so that the plate splits evenly about the middle: a text of 61
    // gives 97, then 96.
    const int32 Width = (VordelUIKit::MeasurePixelText(Painter, 0, Banner) + 36) & ~1;
    VordelUIKit::DrawThreeSlice(Painter, Plate, W / 2 - Width / 2, 44, Width, FLinearColor::White);
    VordelUIKit::DrawPixelText(Painter, 0, Banner, W / 2, 45, VordelUIKit::CreamColor(), 0);
    Painter.Opacity = 1.f;
}

// Compares the health with that of the previous call, so it runs once per paint, from whichever
// health painter is in use. The result falls from 1 to 0 over 0.3 seconds, squared so that it
// drops fast at first: 0.15 seconds after a blow it is 0.25.
float SVordelUIHUD::UpdateDamageFlash(double Now) const
{
    const float Secure = Player->Health ? Player->Health->SecureHP : 0.f;
    // A negative LastSecureHP means there is nothing to compare with yet. The margin of 0.01
    // ignores rounding, and healing does not flash.
    if (LastSecureHP >= 0.f && Secure < LastSecureHP - 0.01f)
    {
        DamageFlashTime = Now;
    }
    LastSecureHP = Secure;
    const float Fade = 1.f - Clamp01((Now - DamageFlashTime) * 3.3333333);
    return Fade * Fade;
}

void SVordelUIHUD::PaintHealth(FVordelKitPainter& Painter, double Now) const
{
    static const FName Frame("hud/06_moonglass/parts/bar_health_00");
    static const FName Full("hud/06_moonglass/parts/bar_health_10");
    static const FName Struck("hud/06_moonglass/parts/bar_struck_amber");
    static const FName TwinkleFull("hud/parts/sprites/twinkle_full");
    static const FName TwinkleGlint("hud/parts/sprites/twinkle_full_glint");
    static const FName TwinkleEmpty("hud/parts/sprites/twinkle_socket_empty");
    static const FName MoonFull("hud/parts/moon_gauge/full_all_twinkles");

    const UGhostHealthComponent* Health = Player->Health.Get();
    // At least 1, since the fills below divide by it.
    const float MaxHP = std::max(Health ? Health->MaxHP : 1.f, 1.f);
    const float Secure = Health ? Health->SecureHP : 0.f;
    const float Ghost = Health ? Health->GhostHP : 0.f;
    const bool bDown = Player->IsHealthDown();
    const bool bReduced = IsReduced();
    // Called even when reduced effects discard the result, so that LastSecureHP keeps up with the
    // player; otherwise switching the effects back on could flash for an old loss.
    const float Seen = UpdateDamageFlash(Now);
    const float Flash = bReduced ? 0.f : Seen;
    const float Pulse = static_cast<float>(std::sin(5.0 * std::fmod(Now, 100.0)));
    const int32 X = HudX;
    const int32 Y = HudY;
    const FLinearColor White = FLinearColor::White;

    // S is the end of the secure fill and G the end of secure plus ghost, both in the bar's 80
    // pixels. With 3 secure and 1 ghost of 5, S is 48 and G is 64. Any secure health keeps at
    // least one pixel while the player is up, and G is not allowed below S, so the widths drawn
    // from them cannot be negative.
    const int32 S = !bDown && Secure > 0.f ? std::clamp(Nearest(Secure * 80.f / MaxHP), 1, 80) : 0;
    const int32 G = bDown ? 0 : std::max(S, std::min(Nearest((Secure + Ghost) * 80.f / MaxHP), 80));
    VordelUIKit::DrawPictureAt(Painter, Frame, X + 31, Y + 15, White);
    if (S > 0)
    {
        // The frame sits at X + 31, Y + 15, so source column 5 and row 11 land at X + 36, Y + 26.
        // Regions of the full picture have to keep that shift to line up with the frame.
        VordelUIKit::DrawPictureRegionStretched(Painter, Full, {5, 11, 5 + S, 18}, X + 36, Y + 26, S, 7,
                                                White);
        VordelUIKit::DrawPictureRegionStretched(Painter, Full, {86, 11, 89, 18}, X + 117, Y + 26, 3, 7,
                                                White);
    }
    if (S < G)
    {
        // One source column is stretched over the whole ghost part, which loses the picture's tick
        // marks; the loop below puts back those that fall inside. With S = 48 and G = 64 that is
        // the tick at 48, not the one at 64.
        VordelUIKit::DrawPictureRegionStretched(Painter, Struck, {46, 11, 47, 18}, X + 36 + S, Y + 26, G - S,
                                                7, White);
        for (const int32 Tick : {16, 32, 48, 64})
        {
            if (S <= Tick && Tick < G)
            {
                VordelUIKit::DrawPictureRegionStretched(Painter, Struck, {53, 11, 54, 18}, X + 36 + Tick,
                                                        Y + 26, 1, 7, White);
            }
        }
        if (!bReduced)
        {
            VordelUIKit::FillKitRect(Painter, X + 36 + S, Y + 26, G - S, 7,
                                     VordelUIKit::SrgbColor(0xFFF4D0, 0.15f * (Pulse + 1.f)));
        }
    }
    if (Flash > 0.01f)
    {
        VordelUIKit::FillKitRect(Painter, X + 36, Y + 26, 80, 7, FLinearColor(1, 1, 1, 0.65f * Flash));
    }

    // Three twinkles are all there are, so the streak is capped and a fourth parry does not start
    // the glint again. ShownStreak follows downwards too, so a streak lost and regained glints
    // anew.
    const int32 Streak = std::clamp(PerfectStreak, 0, 3);
    if (ShownStreak < Streak)
    {
        StreakGainTime = Now;
    }
    ShownStreak = Streak;
    for (int32 I = 0; I < 3; ++I)
    {
        // The newest twinkle glints for 0.6 seconds after it was gained. From a streak of three
        // on, each also glints for 0.2 of every 1.5 seconds, a quarter second apart, running from
        // the third to the first.
        const bool bNewest = I == Streak - 1 && Now - StreakGainTime < 0.6;
        const bool bRound = PerfectStreak >= 3 && std::fmod(Now + 0.25 * I, 1.5) < 0.2;
        const FName& Picture = I < Streak && !bReduced && (bNewest || bRound) ? TwinkleGlint
                               : I < Streak                                   ? TwinkleFull
                                                                              : TwinkleEmpty;
        VordelUIKit::DrawPictureAt(Painter, Picture, X + 60 + 12 * I, Y + 14, White);
    }

    const float Gauge = Clamp01(Player->GetSuperGauge());
    // Rounded down, so a gauge of 0.99 still shows phase 15. The added 0.01 saves exact sixteenths
    // that floating point leaves just under the step.
    const int32 Phase = std::clamp(static_cast<int32>(std::floor(16.f * Gauge + 0.01f)), 0, 16);
    // A full gauge alternates between its two pictures every 0.45 seconds; reduced effects keep
    // the still one.
    const bool bBlink = Phase == 16 && !bReduced && std::fmod(Now, 0.9) < 0.45;
    VordelUIKit::DrawPictureAt(Painter, bBlink ? MoonFull : MoonPhaseName(Phase), X + 4, Y + 5, White);

    if (Ghost > 0.01f && !bDown)
    {
        Painter.Opacity = bReduced ? 0.9f : 0.8f + 0.2f * Pulse;
        VordelUIKit::DrawPixelText(Painter, 0, "Recovering", X + 37, Y + 37,
                                   VordelUIKit::SrgbColor(0xFFD884));
        Painter.Opacity = 1.f;
    }
}

void SVordelUIHUD::PaintPlainHealth(FVordelUIPaintContext& Context, double Now) const
{
    const float Flash = UpdateDamageFlash(Now);
    const UGhostHealthComponent* Health = Player->Health.Get();
    const float MaxHP = std::max(Health ? Health->MaxHP : 1.f, 1.f);
    const float Secure = Health ? Health->SecureHP : 0.f;
    const float Ghost = Health ? Health->GhostHP : 0.f;
    const bool bDown = Player->IsHealthDown();
    const float Pulse = static_cast<float>(std::sin(5.0 * std::fmod(Now, 100.0)));
    PaintInPlainSpace(
        Context,
        [&](FVordelUIPaintContext& Plain, FVector2D)
        {
            // One cell per point of health up to 20, after which the cells hold more: a maximum of
            // 5 gives five cells of 1, a maximum of 100 gives twenty cells of 5. The lower limit
            // of 1 keeps the division valid.
            const int32 Cells = std::clamp(Nearest(MaxHP), 1, 20);
            const float Cell = MaxHP / Cells;
            VordelUIKit::DrawSoftBand(Plain, FVector2D(73 + 21 * Cells, 62), FVector2D(167 + 21 * Cells, 58),
                                      VordelUIKit::SrgbColor(0x07050C, 0.7f));
            VordelUIKit::DrawDiamond(Plain, FVector2D(70, 62), 20.f, VordelUIKit::SrgbColor(0x07050C, 0.85f));
            VordelUIKit::DrawDiamondOutline(Plain, FVector2D(70, 62), 20.f, VordelUIKit::SrgbColor(0xD8B161),
                                            1.5f);
            VordelUIKit::DrawDiamond(Plain, FVector2D(70, 62), 9.f,
                                     VordelUIKit::SrgbColor(bDown ? 0x5A4E6C : 0xD43A52));
            const FLinearColor Cyan = VordelUIKit::SrgbColor(0x7FE3F5);
            for (int32 I = 0; I < Cells; ++I)
            {
                const float U = 106.f + 42.f * I;
                VordelUIKit::FillRect(Plain, FVector2D(U, 50), FVector2D(36, 24),
                                      VordelUIKit::SrgbColor(0x1C1526, 0.94f));
                // M is the secure share of this cell, O that of secure and ghost together, D the
                // ghost share between them. With cells of 1, 2.5 secure and 1 ghost, the third
                // cell has M = 0.5 and D = 0.5, and the fourth M = 0 and D = 0.5.
                const float M = Clamp01((Secure - I * Cell) / Cell);
                const float O = Clamp01((Secure + Ghost - I * Cell) / Cell);
                const float D = O - M;
                // A cell less than half filled is struck through, so that it reads as lost without
                // relying on colour.
                if (O < 0.5f)
                {
                    VordelUIKit::DrawLine(Plain, FVector2D(U + 29, 55), FVector2D(U + 7, 69),
                                          VordelUIKit::SrgbColor(0x5A4E6C, 0.9f), 1.4f);
                }
                if (M > 0.f)
                {
                    VordelUIKit::DrawVerticalGradient(Plain, FVector2D(U, 50), FVector2D(36 * M, 24),
                                                      VordelUIKit::SrgbColor(0xF0647A),
                                                      VordelUIKit::SrgbColor(0xD43A52));
                    VordelUIKit::FillRect(Plain, FVector2D(U, 50), FVector2D(36 * M, 2),
                                          VordelUIKit::SrgbColor(0xFFC2CC, 0.6f));
                }
                if (D > 0.001f)
                {
                    const FVector2D At(U + 36 * M, 50);
                    VordelUIKit::FillRect(Plain, At, FVector2D(36 * D, 24),
                                          VordelUIKit::SrgbColor(0x0E2A36, 0.85f));
                    VordelUIKit::FillRect(Plain, At, FVector2D(36 * D, 24),
                                          VordelUIKit::SrgbColor(0x7FE3F5, 0.35f + 0.13f * Pulse));
                    VordelUIKit::FillRect(Plain, At, FVector2D(36 * D, 2.5f), Cyan);
                    VordelUIKit::FillRect(Plain, FVector2D(At.X, 71.5f), FVector2D(36 * D, 2.5f), Cyan);
                    if (D > 0.5f)
                    {
                        VordelUIKit::DrawDiamond(Plain, FVector2D(U + 36 * M + 18 * D, 62),
                                                 4.25f + 1.25f * Pulse,
                                                 VordelUIKit::SrgbColor(0x7FE3F5, 0.9f));
                    }
                }
                // Secure health decides the edge first, then a ghost share over a quarter, and the
                // dull edge is left for what remains.
                const FLinearColor Edge = M >= 0.5f   ? VordelUIKit::SrgbColor(0x8C6F3A, 0.95f)
                                          : D > 0.25f ? Cyan
                                                      : VordelUIKit::SrgbColor(0x5A4E6C, 0.75f);
                VordelUIKit::DrawRectOutline(Plain, FVector2D(U - 1.5f, 48.5f), FVector2D(39, 27), Edge,
                                             1.5f);
                if (Flash > 0.01f)
                {
                    VordelUIKit::FillRect(Plain, FVector2D(U, 50), FVector2D(36, 24),
                                          VordelUIKit::SrgbColor(0xECEEF6, 0.65f * Flash));
                }
            }
            if (Ghost > 0.01f && !bDown)
            {
                VordelUIKit::DrawTextShadowed(Plain, "RECOVERING", VordelUIKit::MakeFont(19.f, "Medium", 420),
                                              FVector2D(106, 84),
                                              VordelUIKit::SrgbColor(0x7FE3F5, 0.75f + 0.2f * Pulse));
            }
        });
}

// Gives the window boxes of the player and the live, harmful bosses in the widget's local units,
// for ChoosePopupY. Without a player controller nothing can be projected and the list is empty.
std::vector<FVordelHUDBox> SVordelUIHUD::GetFighterBoxes() const
{
    std::vector<FVordelHUDBox> Boxes;
    const APlayerController* Controller = Player->GetController<APlayerController>();
    if (!Controller)
    {
        return Boxes;
    }
    const double Scale = std::max(static_cast<double>(PaintScale), 1e-4);
    const auto Add = [&](const AActor& Fighter)
    {
        const auto* Body = Cast<UPrimitiveComponent>(Fighter.GetRootComponent());
        if (!Body)
        {
            return;
        }
        const FBox Bounds = Body->GetWorldBounds();
        // Starts inside out, so that the first projected corner sets all four sides.
        FVordelHUDBox Box{1e9f, 1e9f, -1e9f, -1e9f, true};
        for (int32 Corner = 0; Corner < 8; ++Corner)
        {
            // The three bits of Corner pick the minimum or maximum per axis: 5 takes the largest
            // X, the smallest Y and the largest Z. All eight are needed because any of them can be
            // outermost under perspective.
            const FVector Point((Corner & 1) ? Bounds.Max.X : Bounds.Min.X,
                                (Corner & 2) ? Bounds.Max.Y : Bounds.Min.Y,
                                (Corner & 4) ? Bounds.Max.Z : Bounds.Min.Z);
            FVector2D Screen;
            // A corner that cannot be projected drops the whole fighter, since a box from the
            // remaining corners would be wrong.
            if (!FScreenProjection::ProjectWorldToScreen(Controller, Point, Screen, false))
            {
                return;
            }
            Box.MinX = std::min(Box.MinX, static_cast<float>(Screen.X / Scale));
            Box.MinY = std::min(Box.MinY, static_cast<float>(Screen.Y / Scale));
            Box.MaxX = std::max(Box.MaxX, static_cast<float>(Screen.X / Scale));
            Box.MaxY = std::max(Box.MaxY, static_cast<float>(Screen.Y / Scale));
        }
        Boxes.push_back(Box);
    };
    Add(*Player.Get());
    for (TActorIterator<AVordelBoss> It(Player->GetWorld()); It; ++It)
    {
        if (!It->bHarmless && It->GetState() != EBossState::Dead)
        {
            Add(**It);
        }
    }
    return Boxes;
}

// Tries three heights for a popup of half size Half, centred across the layout, and returns the
// first that stays on screen and overlaps nothing in Keep. ToLayout turns the HUD's local units
// into layout units.
double SVordelUIHUD::ChoosePopupY(FVector2D Size, double ToLayout, FVector2D Half) const
{
    // What the popup keeps clear of, in layout units: the plate (painted after the HUD, so a plate
    // fading in counts already), the boss bar as last painted and, in the side view, the fighters.
    std::vector<FVordelHUDBox> Keep;
    const auto KeepClearOf = [&](const FVordelHUDBox& Local)
    {
        Keep.push_back({static_cast<float>(Local.MinX * ToLayout), static_cast<float>(Local.MinY * ToLayout),
                        static_cast<float>(Local.MaxX * ToLayout), static_cast<float>(Local.MaxY * ToLayout),
                        true});
    };
    bool bPlate = false;
    // A plate counts while it is visible, and also before that if it already has a box and a line
    // to show, so the word does not have to jump once the plate appears.
    if (const TSharedPtr<SVordelUIDialogue> Box = DialogueBox.lock();
        Box && (Box->bBoxVisible || (Box->bHasBoxRect && Box->IsShowingLine(FPlatformTime::Seconds()))))
    {
        KeepClearOf({Box->BoxRect[0], Box->BoxRect[1], Box->BoxRect[2], Box->BoxRect[3], true});
        bPlate = true;
    }
    if (bBossBarShown && BossBarBox.bValid)
    {
        KeepClearOf(BossBarBox);
    }
    const URealityComponent* Reality = Player->Reality.Get();
    // Stays at -1 when no fighter was boxed, which makes the place under the feet fall back to the
    // word's own. With the blend at 0.5 or more the fighters are not kept clear.
    double FeetY = -1.0;
    if (!Reality || Reality->GetBlend() < 0.5f)
    {
        for (const FVordelHUDBox& Fighter : GetFighterBoxes())
        {
            KeepClearOf(Fighter);
            FeetY = std::max(FeetY, Fighter.MaxY * ToLayout);
        }
    }
    const auto Clear = [&](double Y)
    {
        const FVordelHUDBox Popup{static_cast<float>(0.5 * Size.X - Half.X), static_cast<float>(Y - Half.Y),
                                  static_cast<float>(0.5 * Size.X + Half.X), static_cast<float>(Y + Half.Y),
                                  true};
        if (Popup.MinY < 0.f || Popup.MaxY > Size.Y)
        {
            return false;
        }
        for (const FVordelHUDBox& Other : Keep)
        {
            // The comparisons are strict, so boxes that merely touch do not count as overlapping.
            if (Popup.MinX < Other.MaxX && Other.MinX < Popup.MaxX && Popup.MinY < Other.MaxY &&
                Other.MinY < Popup.MaxY)
            {
                return false;
            }
        }
        return true;
    };
    // The word's own place; under the plate; under the fighters' feet, above a bar at the bottom.
    const double Own = 0.235 * Size.Y;
    // Reads Keep[0] as the plate, so the plate has to be added before any other box. In a 1080
    // high layout the word's own place is 253.8; a plate ending at 300 moves a word of half height
    // 37 to 337 plus the gap.
    const double UnderPlate = bPlate ? Keep[0].MaxY + PopupGap + Half.Y : Own;
    const double UnderFeet = FeetY >= 0.0 ? FeetY + PopupGap + Half.Y : Own;
    for (const double Y : {Own, UnderPlate, UnderFeet})
    {
        if (Clear(Y))
        {
            return Y;
        }
    }
    // With no clear place the lower of these two wins: the plate's text stays readable even if the
    // word then covers a fighter.
    return std::max(Own, UnderPlate);
}

void SVordelUIHUD::PaintPopups(FVordelUIPaintContext& Context, double WorldTime) const
{
    // Cleared first, so that every early return leaves an invalid box rather than that of an
    // earlier word.
    PopupBox = FVordelHUDBox();
    const UCombatComponent* Combat = Player->Combat.Get();
    if (!Combat)
    {
        return;
    }
    const EDefenseOutcome Outcome = Combat->GetLastOutcome();
    const double E = WorldTime - Combat->GetLastOutcomeTime();
    const double D = PopupSeconds;
    // The outcome carries a world time, so the age is taken in world time too. A negative age, as
    // after the clock started over, shows nothing.
    if (Outcome == EDefenseOutcome::None || E < 0.0 || E >= D)
    {
        return;
    }
    const bool bReduced = IsReduced();
    PaintInPlainSpace(
        Context,
        [&](FVordelUIPaintContext& Plain, FVector2D Size)
        {
            // The HUD's boxes are in the widget's local units, the popup in the 1920 x 1080 layout.
            const double ToLayout = Size.Y / std::max(Context.Geometry->GetLocalSize().Y, 1.0);
            // Fades in over 0.05 seconds and out over the last 45 percent of the popup's time: at
            // 0.775 of D it is half gone.
            const float B = (1.f - FMath::SmoothStep01(static_cast<float>((E - 0.55 * D) * 2.2222222 / D))) *
                            static_cast<float>(std::min(20.0 * E, 1.0));
            // Grow opens the side bars, fast and then slowing, within 0.22 seconds; at 0.11 it is
            // already 0.875. Sweep carries the streaks from 240 left of the centre to 240 right in
            // 0.3 seconds: at 0.15 it stands at 180. StreakFade reaches zero at 0.36.
            const float Grow = 1.f - std::pow(1.f - Clamp01(4.5454545 * E), 3.f);
            const float K = Clamp01(3.3333333 * E);
            const float Sweep = (1.f - std::pow(1.f - K, 3.f)) * 480.f - 240.f;
            const float StreakFade = 1.f - Clamp01(2.7777777 * E);
            const FSlateFontInfo PerfectFont = VordelUIKit::GetKitFont(44.f, 380);
            const FSlateFontInfo GuardFont = VordelUIKit::MakeFont(30.f, "Medium", 560);
            const FSlateFontInfo EvadedFont = VordelUIKit::MakeFont(27.f, "Light", 560);
            // What the word, its band, its bars and its streaks reach from the centre.
            FVector2D Half(0, 0);
            // Measures before anything is drawn, because the place depends on the size. The
            // numbers repeat those of the drawing below (gap, bar length, band, streaks) and must
            // change with them. A PERFECT 300 wide with open bars reaches 150 + 34 + 210 + 5 = 399
            // from the centre, more than its band of 260.
            switch (Outcome)
            {
            case EDefenseOutcome::Perfect:
            {
                const FVector2D Text = MeasurePopupWord(*Plain.Geometry, Size, "PERFECT", 1.f, PerfectFont);
                Half = FVector2D(std::max<double>(260.0, Text.X / 2 + 34 + 210 * Grow + 5),
                                 std::max(37.0, Text.Y / 2));
                if (StreakFade > 0.f)
                {
                    Half = FVector2D(std::max<double>(Half.X, std::abs(Sweep) + 48), std::max(Half.Y, 70.0));
                }
                break;
            }
            case EDefenseOutcome::Guarded:
            {
                const FVector2D Text = MeasurePopupWord(*Plain.Geometry, Size, "GUARD", 0.7f, GuardFont);
                Half = FVector2D(std::max<double>(180.0, Text.X / 2 + 26 + 90 * Grow),
                                 std::max(31.0, Text.Y / 2));
                break;
            }
            case EDefenseOutcome::Evaded:
            {
                const FVector2D Text = MeasurePopupWord(*Plain.Geometry, Size, "EVADED", 0.7f, EvadedFont);
                Half = FVector2D(std::max(160.0, Text.X / 2), std::max(29.0, Text.Y / 2));
                break;
            }
            // A hit has no word, only a flash at the edges; Half stays zero, so no place is
            // searched and no box recorded.
            default:
                break;
            }
            const FVector2D Centre(0.5 * Size.X,
                                   Half.Y > 0 ? ChoosePopupY(Size, ToLayout, Half) : 0.235 * Size.Y);
            if (Half.Y > 0)
            {
                // PopupBox is kept in the widget's local units like the other boxes, hence the way
                // back from layout units.
                const FVector2D Min = (Centre - Half) / ToLayout + Context.Offset;
                const FVector2D Max = (Centre + Half) / ToLayout + Context.Offset;
                PopupBox = {static_cast<float>(Min.X), static_cast<float>(Min.Y), static_cast<float>(Max.X),
                            static_cast<float>(Max.Y), true};
            }
            const auto Flash = [&](uint32 Rgb, float Alpha, double Width)
            {
                VordelUIKit::DrawEdgeFade(Plain, Size, VordelUIKit::SrgbColor(Rgb, Alpha),
                                          static_cast<float>(Width * Size.Y));
            };
            // Draws one bar on either side of the word and returns the distance from the centre to
            // their outer ends, where PERFECT puts its diamonds.
            const auto Bars =
                [&](float TextWidth, float Gap, float Length, float Height, const FLinearColor& Color)
            {
                const float Y = static_cast<float>(Centre.Y) - Height / 2;
                const float Inner = TextWidth / 2 + Gap;
                VordelUIKit::FillRect(Plain, FVector2D(Centre.X + Inner, Y), FVector2D(Length, Height),
                                      Color);
                VordelUIKit::FillRect(Plain, FVector2D(Centre.X - Inner - Length, Y),
                                      FVector2D(Length, Height), Color);
                return Inner + Length;
            };
            switch (Outcome)
            {
            case EDefenseOutcome::Perfect:
            {
                if (!bReduced)
                {
                    VordelUIKit::FillRect(
                        Plain, FVector2D(0, 0), Size,
                        VordelUIKit::SrgbColor(0xECEEF6, 0.16f * (1.f - Clamp01(5.5555553 * E))));
                }
                const float Q = Clamp01(2.0 * E);
                // The alpha falls along a smooth step from 0.34 to 0 in half a second: at Q = 0.5
                // it is 0.34 - 0.68 * 0.25 = 0.17. GUARD and the hit use the same curve with 0.2
                // over 0.4 seconds and 0.3 over 0.35.
                Flash(0xF6E2A8, 0.34f - (1.02f - 0.68f * Q) * Q * Q, 0.16);
                VordelUIKit::DrawSoftBand(Plain, Centre, FVector2D(260, 37),
                                          VordelUIKit::SrgbColor(0x07050C, 0.5f * B));
                for (int32 I = -1; I <= 1; ++I)
                {
                    const float X = static_cast<float>(Centre.X) + Sweep + 18.f * I;
                    const float Alpha = (I == 0 ? 0.95f : 0.55f) * StreakFade;
                    VordelUIKit::DrawLine(Plain, FVector2D(X + 30, Centre.Y - 70),
                                          FVector2D(X - 30, Centre.Y + 70),
                                          VordelUIKit::SrgbColor(0xECEEF6, Alpha), I == 0 ? 2.5f : 1.5f);
                }
                // Set after the flash, band and streaks, which carry fades of their own; the band
                // above has B in its alpha for that reason. In the other two words the opacity
                // comes before the band, so their band alpha leaves B out.
                Plain.Opacity = B;
                const FLinearColor Gold = VordelUIKit::SrgbColor(0xF6E2A8);
                const FVector2D Text =
                    VordelUIKit::DrawLogoText(Plain, Size, Centre, "PERFECT", 1.f, PerfectFont,
                                              Lerp(FLinearColor::White, Gold, FMath::SmoothStep01(K)));
                const float Reach = Bars(static_cast<float>(Text.X), 34.f, 210.f * Grow, 2.f,
                                         VordelUIKit::SrgbColor(0xD8B161));
                VordelUIKit::DrawDiamond(Plain, FVector2D(Centre.X + Reach, Centre.Y), 5.f, Gold);
                VordelUIKit::DrawDiamond(Plain, FVector2D(Centre.X - Reach, Centre.Y), 5.f, Gold);
                break;
            }
            case EDefenseOutcome::Guarded:
            {
                const float Q = Clamp01(2.5 * E);
                Flash(0x9DBBFF, 0.2f - (0.6f - 0.4f * Q) * Q * Q, 0.12);
                Plain.Opacity = B;
                VordelUIKit::DrawSoftBand(Plain, Centre, FVector2D(180, 31),
                                          VordelUIKit::SrgbColor(0x07050C, 0.5f));
                const FVector2D Text = VordelUIKit::DrawLogoText(Plain, Size, Centre, "GUARD", 0.7f,
                                                                 GuardFont, VordelUIKit::SrgbColor(0x9DBBFF));
                Bars(static_cast<float>(Text.X), 26.f, 90.f * Grow, 1.f,
                     VordelUIKit::SrgbColor(0x9DBBFF, 0.8f));
                break;
            }
            case EDefenseOutcome::Evaded:
                Plain.Opacity = B;
                VordelUIKit::DrawSoftBand(Plain, Centre, FVector2D(160, 29),
                                          VordelUIKit::SrgbColor(0x07050C, 0.45f));
                VordelUIKit::DrawLogoText(Plain, Size, Centre, "EVADED", 0.7f, EvadedFont,
                                          VordelUIKit::SrgbColor(0xBFE8C8));
                break;
            case EDefenseOutcome::Hit:
            {
                const float Q = Clamp01(2.857143 * E);
                Flash(0xC01E38, 0.3f - (0.9f - 0.6f * Q) * Q * Q, 0.18);
                break;
            }
            default:
                break;
            }
        });
}

FVector2D SVordelUIHUD::ComputeShake(double Now, double WorldTime) const
{
    const UCombatComponent* Combat = Player->Combat.Get();
    if (!Combat)
    {
        return FVector2D(0, 0);
    }
    const double D = WorldTime - Combat->GetLastOutcomeTime();
    // Without a flow the shake is allowed; with one it needs the setting on and the reduced
    // effects off.
    const bool bAllowed = !Flow.IsValid() || (Flow->IsScreenShakeEnabled() && !Flow->IsReducedEffects());
    if (D < 0.0 || D >= 0.3 || !bAllowed)
    {
        return FVector2D(0, 0);
    }
    const float Amplitude = Combat->GetLastOutcome() == EDefenseOutcome::Perfect   ? 3.f
                            : Combat->GetLastOutcome() == EDefenseOutcome::Guarded ? 4.f
                            : Combat->GetLastOutcome() == EDefenseOutcome::Hit     ? 10.f
                                                                                   : 0.f;
    // The strength falls with the square over 0.3 seconds: 0.15 seconds after a hit the 10 units
    // are down to 2.5. World time drives this decay while the real clock drives the swing, and the
    // two different rates keep the path from being a plain line.
    const double K = (1.0 - D * 3.3333333) * (1.0 - D * 3.3333333);
    const double Phase = std::fmod(Now, 100.0);
    return FVector2D(std::sin(83.0 * Phase) * Amplitude * K, std::cos(67.0 * Phase) * 0.7 * Amplitude * K);
}

// Finds the boss whose bar to show and moves the bar's fade and trail on by Dt. Each boss bar
// painter calls it once, first; a second call in a paint would run both at double speed. False
// means there is nothing to draw.
bool SVordelUIHUD::FindBoss(float Dt, AVordelBoss*& OutBoss, float& OutHealth) const
{
    OutBoss = nullptr;
    const AVordelPlayerCharacter* P = Player.Get();
    if (P && P->GetWorld())
    {
        // The first live boss that is not harmless wins; the bar has room for one.
        for (TActorIterator<AVordelBoss> It(P->GetWorld()); It; ++It)
        {
            if (!It->bHarmless && It->GetState() != EBossState::Dead)
            {
                OutBoss = *It;
                break;
            }
        }
    }
    OutHealth = OutBoss ? Clamp01(OutBoss->GetHealthFraction()) : 1.f;
    float Target = OutBoss && !bPauseShown ? 1.f : 0.f;
    const bool bBossScene = Flow.IsValid() && Flow->GetCurrentScene() == VordelScenes::Boss;
    // Outside the boss scene an unhurt boss shows its bar only from nearby. Once it has lost
    // health the distance no longer matters.
    if (OutBoss && !bBossScene && OutHealth >= 0.999f)
    {
        const double Distance = (OutBoss->GetActorLocation() - P->GetActorLocation()).Size();
        Target = Distance < BossBarWakeDistance ? 1.f : 0.f;
    }
    // A full fade takes 0.4 seconds. The small remainder is snapped so that the alpha really
    // reaches its target.
    BarAlpha = std::abs(Target - BarAlpha) < 1e-4f
                   ? Target
                   : BarAlpha + std::clamp(Target - BarAlpha, -2.5f * Dt, 2.5f * Dt);
    if (OutBoss && BarAlpha > 0.01f)
    {
        // The trail sinks by 0.3 of the bar per second, so a drop from 0.8 to 0.65 takes half a
        // second to catch up. Healing lifts it at once. It is not allowed below the health, which
        // the painters need for widths that are not negative.
        BarTrail = OutHealth >= BarTrail ? OutHealth : std::max(BarTrail - 0.3f * Dt, OutHealth);
        return true;
    }
    // While the bar is hidden the trail and the web bar's drain follow the health and the
    // animation clock is cleared, so a returning bar does not replay old damage.
    BarTrail = OutHealth;
    WebLastHealth = OutHealth;
    WebDrain = OutHealth;
    WebClockStart = -1.0;
    return false;
}

void SVordelUIHUD::UpdateBarPlace(const FVordelKitPainter& Painter, const AVordelBoss& Boss, double Now,
                                  float Dt) const
{
    const URealityComponent* Reality = Player->Reality.Get();
    const bool bSideView = !Reality || Reality->GetBlend() < 0.5f;
    const APlayerController* Controller = Player->GetController<APlayerController>();
    if (bSideView && Controller)
    {
        // The fighters' feet: when either stands where the bar would cover it, the bar goes up.
        float FeetY = 0.f;
        const UCapsuleComponent* Capsule = Player->GetCapsuleComponent();
        const double PlayerHalf = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0;
        FVector2D Screen;
        // The player's feet are half a capsule below the actor's location. Of both fighters the
        // lower point on screen, the larger Y, decides.
        if (FScreenProjection::ProjectWorldToScreen(
                Controller, Player->GetActorLocation() - FVector(0, 0, PlayerHalf), Screen, false))
        {
            FeetY = std::max(FeetY, static_cast<float>(Screen.Y));
        }
        const UPrimitiveComponent* Body = Cast<UPrimitiveComponent>(Boss.GetRootComponent());
        const FBox Bounds =
            Body ? Body->GetWorldBounds() : FBox(Boss.GetActorLocation(), Boss.GetActorLocation());
        if (FScreenProjection::ProjectWorldToScreen(
                Controller, Bounds.GetCenter() - FVector(0, 0, Bounds.GetExtent().Z), Screen, false))
        {
            FeetY = std::max(FeetY, static_cast<float>(Screen.Y));
        }
        const float Scale = Painter.KitToLocal;
        // BarTop is in local units and Bottom in window pixels, so BarTop is multiplied by
        // PaintScale in the test below to match FeetY.
        const float BarTop = (Painter.CanvasHeight - BarBottomMargin - 33) * Scale + Painter.ScreenOffsetY;
        const float Bottom = (Painter.CanvasHeight * Scale + Painter.ScreenOffsetY) * PaintScale;
        // The wider margin while the bar is up keeps it from flickering between places: on 1080
        // pixels it rises when feet come within about 16 pixels of the bar's top, and the hold
        // goes on until they are about 76 above. It reads bBarAtTop from the previous paint, so
        // this has to come before the flag is reset.
        const float Margin = bBarAtTop ? 0.07f : 0.015f;
        // Feet far below the window, past 1.2 of its height, are ignored. Every match renews the
        // hold, so the bar comes down only after BarTopHoldSeconds without one.
        if (FeetY > PaintScale * BarTop - Bottom * Margin && FeetY < 1.2f * Bottom)
        {
            BarTopUntil = Now + BarTopHoldSeconds;
        }
    }
    if (bSideView && Boss.IsForcingSideView())
    {
        // Her side-view rows paint warnings low on the screen, under where the bar sits at the bottom.
        BarTopUntil = Now + BarTopHoldSeconds;
    }
    float Target = 0.f;
    bBarAtTop = false;
    if (bSideView && Now < BarTopUntil)
    {
        Target = 1.f;
        bBarAtTop = true;
    }
    // Moves at a limited rate instead of jumping; PaintBossBar turns the way between 0 and 1 into
    // a fade out, a change of place and a fade in.
    BarTopBlend += std::clamp(Target - BarTopBlend, -BarMoveRate * Dt, BarMoveRate * Dt);
    // Cleared here and set again by PaintWebBossBar later in the same paint, so it stays 0 for the
    // other style.
    WebBarBottom = 0.f;
}

void SVordelUIHUD::PaintBossBar(FVordelKitPainter& Painter, double Now, float Dt) const
{
    AVordelBoss* Boss = nullptr;
    float Health = 1.f;
    if (!FindBoss(Dt, Boss, Health))
    {
        return;
    }
    UpdateBarPlace(Painter, *Boss, Now, Dt);
    // The place changes at a blend of 0.5, exactly where Cross is zero, so the bar is never seen
    // jumping. Up to a blend of one sixth it is fully visible; at 0.25 it is at about 0.84.
    const bool bTop = BarTopBlend >= 0.5f;
    const float Cross = FMath::SmoothStep01(std::abs(2.f * BarTopBlend - 1.f) * 1.5f);
    if (const int32 Style = Flow.IsValid() ? Flow->GetBossBarStyle() : 0; Style != 0)
    {
        // The web bar is drawn on a canvas of 480 x 270 instead of 384 x 216, so it needs a
        // painter of its own. The HUD's painter goes along for the place of the health panel.
        FVordelKitPainter Web;
        VordelUIKit::BeginPaint(Web, *Painter.Context, Painter.Kit, *Painter.Context->Geometry, 480, 270);
        BossBarBox =
            PaintWebBossBar(Web, Painter, *Boss, Health, bTop, Cross * BarAlpha, Now, Dt, Style == 2);
        bBossBarShown = Cross * BarAlpha > 0.5f;
        PaintParryPrompt(Painter, *Boss, Now);
        return;
    }
    const int32 W = Painter.CanvasWidth;
    const int32 H = Painter.CanvasHeight;
    // At the top the bar shares the height with the health panel, so its centre is pushed right
    // until its left edge, 91 pixels out, clears the panel. On a wide canvas the middle already
    // does.
    const int32 X = bTop ? std::max(W / 2, HudX + BarTopGap + 217) : W / 2;
    const int32 Y = bTop ? BarTopY : H - BarBottomMargin - 22;
    const int32 L = X - 91;

    // Two names have pictures with the lettering painted in. Any other name uses just the lower
    // half of the long picture, rows 11 to 22, and is written above it in pixel text.
    const bool bShort = Str::EqualsIgnoreCase(BossName, "THE DRUMEL");
    const bool bKnown = bShort || Str::EqualsIgnoreCase(BossName, "VORDEL, THE DRUMEL");
    static const FName ShortEmpty("hud/boss_bar/the_drumel_empty");
    static const FName ShortFull("hud/boss_bar/the_drumel_full");
    static const FName ShortTrail("hud/boss_bar/the_drumel_hit_trail");
    static const FName LongEmpty("hud/boss_bar/vordel_the_drumel_empty");
    static const FName LongFull("hud/boss_bar/vordel_the_drumel_full");
    static const FName LongTrail("hud/boss_bar/vordel_the_drumel_hit_trail");
    const FName& Empty = bShort ? ShortEmpty : LongEmpty;
    const FName& Full = bShort ? ShortFull : LongFull;
    const FName& TrailPicture = bShort ? ShortTrail : LongTrail;
    const FLinearColor White = FLinearColor::White;
    const FLinearColor Amber = VordelUIKit::AmberColor();
    const FLinearColor Navy = VordelUIKit::SrgbColor(0x1B2656);

    Painter.Opacity = Cross * BarAlpha;
    if (bKnown)
    {
        VordelUIKit::DrawPictureAt(Painter, Empty, L, Y, White);
    }
    else
    {
        VordelUIKit::DrawPictureRegionStretched(Painter, Empty, {0, 11, 182, 22}, L, Y + 11, 182, 11, White);
        VordelUIKit::DrawPixelText(Painter, 0, BossName, X, Y, VordelUIKit::CreamColor(), 0);
    }
    // The bar holds 166 pixels. A living boss keeps at least one, so the bar does not look empty
    // before the fight is over.
    const int32 Fill = Health > 0.f ? std::clamp(Nearest(166.f * Health), 1, 166) : 0;
    if (Fill > 0)
    {
        VordelUIKit::DrawPictureRegionStretched(Painter, Full, {8, 14, 8 + Fill, 17}, L + 8, Y + 14, Fill, 3,
                                                White);
    }
    // Not below Fill, so the strip between them has no negative width. Health 0.5 with a trail of
    // 0.6 gives 83 and 100, a strip of 17.
    const int32 Trail = std::max(Fill, std::min(Nearest(166.f * BarTrail), 166));
    if (Fill < Trail)
    {
        VordelUIKit::DrawPictureRegionStretched(Painter, TrailPicture, {112, 14, 113, 17}, L + 8 + Fill,
                                                Y + 14, Trail - Fill, 3, White);
    }
    for (const float Mark : Boss->GetStageMarks())
    {
        // Held to 1 to 165, so that a mark at either end stays inside the bar. It is amber while
        // the health is above it and navy once reached.
        const int32 Px = L + 8 + std::clamp(Nearest(166.f * Mark), 1, 165);
        const FLinearColor& Color = Health > Mark ? Amber : Navy;
        VordelUIKit::FillKitRect(Painter, Px, Y + 12, 1, 7, Color);
        VordelUIKit::FillKitRect(Painter, Px - 1, Y + 12, 3, 1, Color);
        VordelUIKit::FillKitRect(Painter, Px - 1, Y + 18, 3, 1, Color);
    }
    VordelUIKit::FillKitRect(Painter, X - 60, Y + 20, 120, 1, Navy);
    const bool bStaggered = Boss->GetState() == EBossState::Staggered;
    const float Posture = bStaggered ? 1.f : Clamp01(Boss->GetPosture());
    // std::nearbyint takes halves to the even number in the default rounding mode, so a full
    // posture gives 120.5 and then 120, not 121. The width is cut to even and starts N / 2 left of
    // the centre: N = 119 gives 118 pixels, 59 on either side.
    const int32 N = static_cast<int32>(std::nearbyint(120.f * Posture + 0.5f));
    const float StaggerPulse = 0.8f + 0.2f * static_cast<float>(std::sin(14.0 * std::fmod(Now, 100.0)));
    if (N > 1)
    {
        const int32 Width = N & ~1;
        VordelUIKit::FillKitRect(Painter, X - N / 2, Y + 20, Width, 1,
                                 bStaggered ? VordelUIKit::SrgbColor(0xFFF4D0, StaggerPulse) : Amber);
    }
    if (bStaggered)
    {
        Painter.Opacity *= StaggerPulse;
        // The word goes on the side facing the screen's inside: under a bar at the top, over one
        // at the bottom.
        VordelUIKit::DrawPixelText(Painter, 0, "Open", X, bTop ? Y + 22 : Y - 11, Amber, 0);
    }
    Painter.Opacity = 1.f;
    // The recorded box always includes the 11 rows for that word, 33 in all, so a popup does not
    // move when the boss opens up.
    const int32 Top = bTop ? Y : Y - 11;
    const FVector2D Min = VordelUIKit::ToScreen(Painter, static_cast<float>(X - 91), static_cast<float>(Top));
    const FVector2D Max =
        VordelUIKit::ToScreen(Painter, static_cast<float>(X + 91), static_cast<float>(Top + 33));
    BossBarBox = {static_cast<float>(Min.X), static_cast<float>(Min.Y), static_cast<float>(Max.X),
                  static_cast<float>(Max.Y), true};
    // From half visible on the bar counts as something to keep clear of.
    bBossBarShown = Cross * BarAlpha > 0.5f;
    PaintParryPrompt(Painter, *Boss, Now);
}

void SVordelUIHUD::PaintParryPrompt(FVordelKitPainter& Painter, const AVordelBoss& Boss, double Now) const
{
    if (!Player->GetController<APlayerController>() || !Boss.ShouldShowParryPrompt())
    {
        return;
    }
    static const FName Plate("ui/plates/01_gilded_veil/w200");
    const int32 W = Painter.CanvasWidth;
    const int32 H = Painter.CanvasHeight;
    const int32 Width = (VordelUIKit::MeasurePixelText(Painter, 0, "PARRY") + 30) & ~1;
    // Over the player's sword arm, on the side that faces the boss.
    const FVector Toward = Boss.GetActorLocation() - Player->GetActorLocation();
    const double Ground = std::sqrt(Toward.X * Toward.X + Toward.Y * Toward.Y);
    // The direction is zero when both stand on the same spot, which avoids a division by zero and
    // leaves the prompt straight over the player.
    const FVector Dir = Ground < 1e-4 ? FVector(0, 0, 0) : FVector(Toward.X, Toward.Y, 0) * (1.0 / Ground);
    const FVector Anchor = Player->GetActorLocation() + Dir * 75.0 + FVector(0, 0, 70);
    // Used when the anchor cannot be projected: the middle, two thirds down.
    int32 X = W / 2;
    int32 Y = 2 * H / 3;
    FVector2D Screen;
    if (FScreenProjection::ProjectWorldToScreen(Player->GetController<APlayerController>(), Anchor, Screen,
                                                false))
    {
        const double Scale = std::max(PaintScale, 1e-4f);
        const double KitScale = std::max(Painter.KitToLocal, 1e-4f);
        // From window pixels to local units, then to canvas pixels: 960 at a paint scale of 2 and
        // a kit scale of 2.5 is 480 and then 192, the middle of a canvas 384 wide.
        X = Nearest((Screen.X / Scale - Painter.ScreenOffsetX) / KitScale);
        Y = Nearest((Screen.Y / Scale - Painter.ScreenOffsetY) / KitScale) + 20;
    }
    // Keeps the whole plate 4 pixels inside the canvas. The inner max matters when the plate is
    // wider than the canvas: std::clamp must not get an upper limit below the lower one.
    X = std::clamp(X, Width / 2 + 4, std::max(Width / 2 + 4, W - Width / 2 - 4));
    Y = std::min(Y, H - 54);
    if (Y < 31)
    {
        Y = 30;
    }
    Painter.Opacity = 0.9f + 0.1f * static_cast<float>(std::sin(16.0 * std::fmod(Now, 100.0)));
    VordelUIKit::DrawThreeSlice(Painter, Plate, X - Width / 2, Y - 1, Width, FLinearColor::White);
    VordelUIKit::DrawPixelText(Painter, 0, "PARRY", X, Y, VordelUIKit::CreamColor(), 0);
    Painter.Opacity = 1.f;
}

// Reads rows of a number, x, y, width, height and milliseconds. A row "0, 0, 0, 440, 6, 80"
// becomes the region 0, 0 to 440, 6 and ends at 0.08 seconds; a second one of 80 ends at 0.16.
FVordelWebFrames FVordelWebFrames::Parse(const std::vector<std::string>& Lines)
{
    // Accepts a sign, digits and at most one point, so "-3" and "1.5" pass while "frame", "+" and
    // "1e3" do not. It reads the first character untested, so the field must not be empty.
    const auto IsNumber = [](const std::string& Field)
    {
        size_t I = Field[0] == '+' || Field[0] == '-' ? 1 : 0;
        int32 Digits = 0;
        int32 Points = 0;
        for (; I < Field.size(); ++I)
        {
            const char C = Field[I];
            Digits += C >= '0' && C <= '9';
            Points += C == '.';
            if ((C < '0' || C > '9') && C != '.')
            {
                return false;
            }
        }
        return Digits > 0 && Points <= 1;
    };
    FVordelWebFrames Table;
    for (const std::string& Line : Lines)
    {
        std::vector<std::string> Fields;
        for (const std::string& Field : Str::Split(Line, ","))
        {
            // Empty cells are dropped, which moves later columns to the left; a row missing a
            // value then fails the count of six.
            std::string Trimmed = Str::Trim(Field);
            if (!Trimmed.empty())
            {
                Fields.push_back(std::move(Trimmed));
            }
        }
        // This also skips a heading row, as its first field is not a number.
        if (Fields.size() < 6 || !IsNumber(Fields[0]))
        {
            continue;
        }
        const int32 X = Str::ToInt(Fields[1]);
        const int32 Y = Str::ToInt(Fields[2]);
        // The file gives width and height, the region wants its right and bottom edges.
        Table.Frames.push_back({X, Y, X + Str::ToInt(Fields[3]), Y + Str::ToInt(Fields[4])});
        Table.TotalSeconds += Str::ToDouble(Fields[5]) * 0.001;
        Table.EndTimes.push_back(Table.TotalSeconds);
    }
    return Table;
}

// Reads a table once and keeps it for the rest of the run. The reference stays good while other
// tables are added, since std::unordered_map does not move its elements. The map has no lock, so
// calls must come from one thread.
const FVordelWebFrames& FVordelWebFrames::Load(const std::string& SpriteName)
{
    static std::unordered_map<std::string, FVordelWebFrames> Tables;
    if (const auto Found = Tables.find(SpriteName); Found != Tables.end())
    {
        return Found->second;
    }
    // The entry is made before the file is read, so a missing file leaves an empty table behind
    // and is not tried again on every paint.
    FVordelWebFrames& Table = Tables[SpriteName];
    const std::string Path =
        FPaths::Combine(VordelUIKit::GetKitFolder(), "hud/web_boss_bar/" + SpriteName + "_frames.csv");
    constexpr const char* Fallback = "the web boss bar is drawn without that animated layer";
    std::vector<std::string> Lines;
    if (!VordelUIKit::ReadTextFile(Path, Fallback, Lines))
    {
        return Table;
    }
    Table = Parse(Lines);
    if (Table.Frames.empty() || Table.TotalSeconds <= 0.0)
    {
        UE_LOG(LogVordel, Warning, "UI: %s lists no frames that take time; %s", Path.c_str(), Fallback);
    }
    return Table;
}

// Finds the frame for a clock that loops over the table's total time. With ends at 0.08 and 0.16 a
// clock of 0.26 wraps to 0.10 and takes the second frame. An empty or timeless table gives false
// and leaves OutFrame alone, which also keeps fmod from a zero divisor.
bool FVordelWebFrames::Sample(const FVordelWebFrames& Table, double Clock, FVordelKitRegion& OutFrame)
{
    if (Table.Frames.empty() || Table.TotalSeconds <= 0.0)
    {
        return false;
    }
    const double Looped = std::fmod(std::max(Clock, 0.0), Table.TotalSeconds);
    const size_t Count = Table.Frames.size();
    // The last frame is the default and its end time is not tested, so rounding at the very end of
    // the loop still finds a frame.
    size_t Index = Count - 1;
    for (size_t I = 0; I + 1 < Count; ++I)
    {
        if (Looped < Table.EndTimes[I])
        {
            Index = I;
            break;
        }
    }
    OutFrame = Table.Frames[Index];
    return true;
}

FVordelHUDBox SVordelUIHUD::PaintWebBossBar(FVordelKitPainter& Web, const FVordelKitPainter& Hud,
                                            const AVordelBoss& Boss, float Health, bool bAtTop, float Opacity,
                                            double Now, float Dt, bool bOurLettering) const
{
    static const FName FrameFull("hud/web_boss_bar/frame_full");
    static const FName FillEmpty("hud/web_boss_bar/fill_empty");
    static const FName Drain("hud/web_boss_bar/drain");
    static const FName Fill("hud/web_boss_bar/fill");
    static const FName Shimmer("hud/web_boss_bar/fill_shimmer");
    static const FName Flecks("hud/web_boss_bar/fill_flecks");
    static const FName GemLit("hud/web_boss_bar/gem_lit");
    static const FName GemDim("hud/web_boss_bar/gem_dim");
    static const FName Crescent("hud/web_boss_bar/crescent");
    static const FName Sparkle("hud/web_boss_bar/sparkle");
    static const FName TitleRule("hud/web_boss_bar/title_rule");
    static const FName TitleRuleBlank("hud/web_boss_bar/title_rule_blank");
    const FLinearColor White = FLinearColor::White;

    // The clock starts with the first paint of a shown bar; FindBoss sets it back to -1 while the
    // bar is hidden.
    if (WebClockStart < 0.0)
    {
        WebClockStart = Now;
    }
    const double Clock = Now - WebClockStart;
    // A hit drops the fill at once; the drain behind it waits, then follows.
    if (Health < WebLastHealth - 1e-4f)
    {
        // Each further hit starts the wait of 0.45 seconds again. After it the drain sinks by 0.45
        // per second: a drop from 1.0 to 0.82 waits 0.45 seconds and then takes 0.4 to close.
        WebDrainHoldUntil = Now + 0.45;
    }
    if (Health >= WebDrain)
    {
        WebDrain = Health;
    }
    else if (Now >= WebDrainHoldUntil)
    {
        WebDrain = std::max(WebDrain - 0.45f * Dt, Health);
    }
    WebLastHealth = Health;

    const int32 Cx = Web.CanvasWidth / 2;
    const float S5 = Web.KitToLocal;
    // The row of the HUD canvas 40 below HudY, converted into this canvas. Taking off 239, the
    // distance from T to the title rule, puts the rule right there, and rounding up keeps it from
    // overlapping by part of a pixel.
    const int32 TopPlace = static_cast<int32>(std::ceil(
                               ((HudY + 40) * Hud.KitToLocal + Hud.ScreenOffsetY - Web.ScreenOffsetY) / S5)) -
                           239;
    const float Shown = FMath::SmoothStep01(Opacity);
    // The bar slides up by 8 pixels as it fades in. At the bottom its 270 rows are aligned with
    // the canvas's lower edge.
    const int32 T = Nearest(8.0 * (1.0 - Shown)) + (bAtTop ? TopPlace : Web.CanvasHeight - 270);
    // Computed from the top place whether or not the bar is up there now, and without the slide,
    // so the value is steady.
    WebBarBottom = (TopPlace + 265) * S5 + Web.ScreenOffsetY;
    Web.Opacity = Shown;

    VordelUIKit::DrawPictureAt(Web, FrameFull, Cx - 223, T + 253, White);
    VordelUIKit::DrawPictureAt(Web, FillEmpty, Cx - 220, T + 256, White);
    const int32 X0 = Cx - 220;
    const int32 Y0 = T + 256;
    // J is the end of the fill and K that of the drain, in 440 pixels: health 0.5 and drain 0.6
    // give 220 and 264. K is not below J, so the strip between them is valid.
    const int32 J = std::min(Nearest(440.0 * Health), 440);
    const int32 K = std::max(J, std::min(Nearest(440.0 * WebDrain), 440));
    if (J < K)
    {
        VordelUIKit::DrawPictureRegionStretched(Web, Drain, {J, 0, K, 6}, X0 + J, Y0, K - J, 6, White);
    }
    if (J >= 1)
    {
        VordelUIKit::DrawPictureRegionStretched(Web, Fill, {0, 0, J, 6}, X0, Y0, J, 6, White);
        // The animated layers are cut to the filled width.
        const std::pair<const char*, const FName*> Layers[] = {{"fill_shimmer", &Shimmer},
                                                               {"fill_flecks", &Flecks}};
        for (const auto& [Sprite, Picture] : Layers)
        {
            FVordelKitRegion Frame;
            // A layer whose table could not be read is left out, and the bar still works without
            // it.
            if (FVordelWebFrames::Sample(FVordelWebFrames::Load(Sprite), Clock, Frame))
            {
                VordelUIKit::DrawPictureRegionStretched(Web, *Picture,
                                                        {Frame.X0, Frame.Y0, Frame.X0 + J, Frame.Y1}, X0, Y0,
                                                        J, Frame.Y1 - Frame.Y0, White);
            }
        }
    }
    std::vector<float> Gems = Boss.GetStageMarks();
    if (Gems.empty())
    {
        // A boss without stage marks gets gems at two thirds and one third.
        Gems = {2.f / 3.f, 1.f / 3.f};
    }
    for (const float Gem : Gems)
    {
        // Held to 4 to 436 so that a gem does not hang over the ends. The mark at two thirds lands
        // on 293 and stays lit while the fill is at least 293 pixels long.
        const int32 O = std::clamp(Nearest(440.0 * Gem), 4, 436);
        VordelUIKit::DrawPictureAt(Web, O - 1 < J ? GemLit : GemDim, Cx - 224 + O, T + 255, White);
    }
    VordelUIKit::DrawPictureAt(Web, Crescent, Cx - 231, T + 255, White);
    FVordelKitRegion Spark;
    if (FVordelWebFrames::Sample(FVordelWebFrames::Load("sparkle"), Clock, Spark))
    {
        VordelUIKit::DrawPictureRegionStretched(Web, Sparkle, Spark, Cx + 223, T + 255, Spark.X1 - Spark.X0,
                                                Spark.Y1 - Spark.Y0, White);
    }

    const int32 R = T + 239;
    if (!bOurLettering)
    {
        VordelUIKit::DrawPictureAt(Web, TitleRule, Cx - 220, R, White);
    }
    else
    {
        std::string Name = BossName;
        for (char& C : Name)
        {
            // Changes plain a to z only; bytes of other characters are left as they are.
            C = C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
        }
        // The rule opens around the name: 103 pixels, wider by the name's extra width up to 203.
        const int32 Gap = std::clamp((VordelUIKit::MeasurePixelText(Web, 0, Name) - 104) / 2, 0, 50);
        // The blank rule is drawn in four pieces. The outer two stay put, and the inner two are
        // shortened on their outward side so that their ends at the name are kept. A name 144 wide
        // gives a Gap of 20: the left inner piece is 48 wide and the opening 143.
        VordelUIKit::DrawPictureRegionStretched(Web, TitleRuleBlank, {0, 0, 100, 11}, Cx - 220, R, 100, 11,
                                                White);
        VordelUIKit::DrawPictureRegionStretched(Web, TitleRuleBlank, {Gap + 100, 0, 168, 11}, Cx - 120, R,
                                                68 - Gap, 11, White);
        VordelUIKit::DrawPictureRegionStretched(Web, TitleRuleBlank, {271, 0, 341 - Gap, 11}, Cx + 51 + Gap,
                                                R, 70 - Gap, 11, White);
        VordelUIKit::DrawPictureRegionStretched(Web, TitleRuleBlank, {341, 0, 441, 11}, Cx + 121, R, 100, 11,
                                                White);
        VordelUIKit::DrawPixelText(Web, 0, Name, Cx, R, VordelUIKit::SrgbColor(0xF2C86A), 0);
    }
    Web.Opacity = 1.f;
    // The box in local units, from the crescent on the left to the right end and from the title
    // rule to the bar's lower edge; PaintBossBar stores it as BossBarBox.
    return {(Cx - 231) * S5 + Web.ScreenOffsetX, R * S5 + Web.ScreenOffsetY,
            (Cx + 232) * S5 + Web.ScreenOffsetX, (T + 265) * S5 + Web.ScreenOffsetY, true};
}

void SVordelUIHUD::PaintPlainBossBar(FVordelUIPaintContext& Context, double Now, float Dt) const
{
    AVordelBoss* Boss = nullptr;
    float Health = 1.f;
    if (!FindBoss(Dt, Boss, Health))
    {
        return;
    }
    const URealityComponent* Reality = Player->Reality.Get();
    const float Blend = Reality ? Reality->GetBlend() : 0.f;
    // This bar changes its height when the view's blend passes 0.5, and the fade is zero just
    // there, which hides the step.
    const float Fade = FMath::SmoothStep01(std::abs(2.f * Blend - 1.f) * 1.5f);
    const bool bStaggered = Boss->GetState() == EBossState::Staggered;
    const float Posture = bStaggered ? 1.f : Clamp01(Boss->GetPosture());
    const float Pulse = 0.8f + 0.2f * static_cast<float>(std::sin(14.0 * std::fmod(Now, 100.0)));
    const FVector2D Local = Context.Geometry->GetLocalSize();
    const FVordelPlainSpace Space(Local);
    PaintInPlainSpace(
        Context,
        [&](FVordelUIPaintContext& Plain, FVector2D Size)
        {
            const float W = static_cast<float>(Size.X);
            // At most 880 wide with 100 free on either side: on a layout of 1920 it runs from 520
            // to 1400.
            const float Width = std::min(W - 200.f, 880.f);
            const float L = W / 2 - Width / 2;
            const float Y = static_cast<float>(Size.Y) - (Blend >= 0.5f ? 118.f : 104.f);
            const FLinearColor Gold = VordelUIKit::SrgbColor(0xD8B161);
            const FLinearColor Pale = VordelUIKit::SrgbColor(0xF6E2A8);
            Plain.Opacity *= BarAlpha * Fade;
            VordelUIKit::DrawSoftBand(Plain, FVector2D(W / 2, Y - 6), FVector2D(Width / 2 + 150, 66),
                                      VordelUIKit::SrgbColor(0x07050C, 0.46f));
            const FSlateFontInfo NameFont = VordelUIKit::GetKitFont(21.f, 260);
            const FVector2D Name =
                VordelUIKit::DrawTextShadowed(Plain, BossName, NameFont, FVector2D(W / 2, Y - 30),
                                              VordelUIKit::SrgbColor(0xECEEF6), 0.5f, 0.5f);
            VordelUIKit::DrawDiamond(Plain, FVector2D(W / 2 - Name.X / 2 - 26, Y - 30), 4.f, Gold);
            VordelUIKit::DrawDiamond(Plain, FVector2D(W / 2 + Name.X / 2 + 26, Y - 30), 4.f, Gold);
            VordelUIKit::FillRect(Plain, FVector2D(L, Y), FVector2D(Width, 12),
                                  VordelUIKit::SrgbColor(0x1C1526, 0.92f));
            // The strip between health and trail; FindBoss keeps BarTrail at or above the health,
            // so its width is not negative.
            VordelUIKit::FillRect(Plain, FVector2D(L + Width * Health, Y),
                                  FVector2D(Width * (BarTrail - Health), 12),
                                  VordelUIKit::SrgbColor(0xD8B161, 0.95f));
            VordelUIKit::DrawHorizontalGradient(Plain, FVector2D(L, Y), FVector2D(Width * Health, 12),
                                                VordelUIKit::SrgbColor(0xB7A2EA),
                                                VordelUIKit::SrgbColor(0xECEEF6));
            VordelUIKit::FillRect(Plain, FVector2D(L, Y), FVector2D(Width * Health, 2),
                                  FLinearColor(1, 1, 1, 0.55f));
            for (const float Mark : Boss->GetStageMarks())
            {
                VordelUIKit::FillRect(Plain, FVector2D(L + Width * Mark - 1, Y - 2), FVector2D(2, 16),
                                      Health > Mark ? VordelUIKit::AmberColor()
                                                    : VordelUIKit::SrgbColor(0x1B2656));
            }
            VordelUIKit::DrawRectOutline(Plain, FVector2D(L - 3, Y - 3), FVector2D(Width + 6, 18),
                                         VordelUIKit::SrgbColor(0x8C6F3A), 1.f);
            VordelUIKit::DrawDiamond(Plain, FVector2D(L - 14, Y + 6), 7.f, Gold);
            VordelUIKit::DrawDiamond(Plain, FVector2D(L + Width + 14, Y + 6), 7.f, Gold);
            VordelUIKit::FillRect(Plain, FVector2D(W / 2 - 0.31f * Width, Y + 24),
                                  FVector2D(0.62f * Width, 4), VordelUIKit::SrgbColor(0x1C1526, 0.9f));
            // Posture grows from the middle to both sides, and a staggered boss shows it full.
            VordelUIKit::FillRect(Plain, FVector2D(W / 2 - 0.31f * Width * Posture, Y + 24),
                                  FVector2D(0.62f * Width * Posture, 4),
                                  bStaggered ? VordelUIKit::SrgbColor(0xF6E2A8, Pulse)
                                             : Lerp(Gold, Pale, Posture));
            VordelUIKit::DrawDiamond(Plain, FVector2D(W / 2, Y + 26), 5.f,
                                     bStaggered ? Pale : VordelUIKit::SrgbColor(0x8C6F3A));
            if (bStaggered)
            {
                VordelUIKit::DrawTextShadowed(Plain, "OPEN", VordelUIKit::MakeFont(21.f, "Bold", 620),
                                              FVector2D(W / 2, Y + 52),
                                              VordelUIKit::SrgbColor(0xF6E2A8, Pulse), 0.5f, 0.5f);
            }
            const float Half = static_cast<float>(Name.Y) / 2;
            // Multiplied by the scale to come back from layout to local units. The 21 covers the
            // end diamonds (14 out, 7 in radius) and the 70 leaves room for the word OPEN whether
            // it shows or not.
            BossBarBox = {(L - 21) * Space.Scale, (Y - 30 - Half) * Space.Scale,
                          (L + Width + 21) * Space.Scale, (Y + 70) * Space.Scale, true};
        });
    bBossBarShown = Fade * BarAlpha > 0.5f;
}

void SVordelUIHUD::PaintCrosshair(FVordelUIPaintContext& Context) const
{
    const URealityComponent* Reality = Player->Reality.Get();
    // Appears over the last quarter of the change to first person: nothing up to a blend of 0.75,
    // half at 0.875, full at 1. Without a reality component it stays hidden.
    const float A = Reality ? Clamp01((Reality->GetBlend() - 0.75f) * 4.f) : 0.f;
    if (A <= 0.01f || Player->IsHealthDown())
    {
        return;
    }
    const FVector2D Size = Context.Geometry->GetLocalSize();
    const float Cx = static_cast<float>(Size.X / 2);
    const float Cy = static_cast<float>(Size.Y / 2);
    const FLinearColor Shadow = VordelUIKit::SrgbColor(0x07050C, 0.55f * A);
    // The shadow bars are one unit larger on every side than the light ones drawn over them, which
    // keeps the cross readable on a bright picture.
    VordelUIKit::FillRect(Context, FVector2D(Cx - 2, Cy - 17), FVector2D(4, 11), Shadow);
    VordelUIKit::FillRect(Context, FVector2D(Cx - 2, Cy + 6), FVector2D(4, 11), Shadow);
    VordelUIKit::FillRect(Context, FVector2D(Cx - 17, Cy - 2), FVector2D(11, 4), Shadow);
    VordelUIKit::FillRect(Context, FVector2D(Cx + 6, Cy - 2), FVector2D(11, 4), Shadow);
    const FLinearColor Light = VordelUIKit::SrgbColor(0xECEEF6, 0.9f * A);
    VordelUIKit::FillRect(Context, FVector2D(Cx - 1, Cy - 16), FVector2D(2, 9), Light);
    VordelUIKit::FillRect(Context, FVector2D(Cx - 1, Cy + 7), FVector2D(2, 9), Light);
    VordelUIKit::FillRect(Context, FVector2D(Cx - 16, Cy - 1), FVector2D(9, 2), Light);
    VordelUIKit::FillRect(Context, FVector2D(Cx + 7, Cy - 1), FVector2D(9, 2), Light);
    VordelUIKit::DrawDiamond(Context, FVector2D(Cx, Cy), 2.5f, VordelUIKit::SrgbColor(0xD8B161, A));
}

void SVordelUIHUD::PaintHitboxes(FVordelUIPaintContext& Context) const
{
    // Reset before the early return, so that the counts read zero when the overlay is off.
    OutlineCount = 0;
    ZoneCount = 0;
    APlayerController* Controller = Player->GetController<APlayerController>();
    const APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    if (!Camera || !Flow.IsValid() || !Flow->IsShowHitboxes())
    {
        return;
    }
    FVordelWorldOutlineContext Outline;
    Outline.PlayerController = Controller;
    Outline.GeometryScale = std::max(Context.Geometry->Scale, 1e-4f);
    Outline.Context = &Context;
    Outline.Thickness = 1.5f;
    // The drawing helpers count outlines through this pointer; PaintBossShapes compares the count
    // before and after a zone to see whether anything was drawn.
    Outline.Counter = &OutlineCount;
    const FVector Side = Camera->GetCameraRotation().RotateVector(FVector(0, 1, 0));
    // The camera's sideways direction laid flat on the ground. If that is too short to normalise,
    // the X axis stands in.
    Outline.SideAxis = Side.Size2D() < 0.01 ? FVector(1, 0, 0) : Side.GetSafeNormal2D();
    const URealityComponent* Reality = Player->Reality.Get();
    const bool bSideView = !Reality || Reality->GetBlend() < 0.5f;

    const FVector Root = Player->GetActorLocation();
    if (const UCapsuleComponent* Capsule = Player->GetCapsuleComponent())
    {
        const FVector Scale = Capsule->GetComponentScale();
        const UCombatComponent* Combat = Player->Combat.Get();
        // An invulnerable dash outranks a held guard, which outranks the normal colour.
        const uint32 Body = Player->IsDashInvulnerable()      ? 0x66CCFF
                            : Combat && Combat->IsGuardHeld() ? 0xFFF27A
                                                              : 0x33FF33;
        // The radius uses the smaller of the two horizontal scales and the half height the
        // vertical one, so an unevenly scaled capsule is not drawn too wide.
        VordelUIKit::DrawWorldCapsule(Outline, Root,
                                      Capsule->GetUnscaledCapsuleRadius() *
                                          static_cast<float>(std::min(Scale.X, Scale.Y)),
                                      Capsule->GetUnscaledCapsuleHalfHeight() * static_cast<float>(Scale.Z),
                                      VordelUIKit::SrgbColor(Body));
    }
    const FLinearColor Cross = VordelUIKit::SrgbColor(0xFFFFFF, 0.9f);
    VordelUIKit::DrawWorldPath(Outline, {Root - Outline.SideAxis * 12.0, Root + Outline.SideAxis * 12.0},
                               Cross, false);
    VordelUIKit::DrawWorldPath(Outline, {Root - FVector(0, 0, 12), Root + FVector(0, 0, 12)}, Cross, false);
    PaintSwordBox(Outline, bSideView);
    for (TActorIterator<AVordelBoss> It(Player->GetWorld()); It; ++It)
    {
        // Harmless bosses are drawn too, unlike in FindBoss and GetFighterBoxes.
        if (It->GetState() != EBossState::Dead)
        {
            PaintBossShapes(Outline, **It, bSideView);
        }
    }
}

void SVordelUIHUD::PaintSwordBox(FVordelWorldOutlineContext& Outline, bool bSideView) const
{
    const UCombatComponent* Combat = Player->Combat.Get();
    if (!Combat || Combat->GetSwingState() != ESwordState::Active)
    {
        return;
    }
    // The same box the swing tests, with the web scene's shorter blade there.
    const bool bDream = Combat->WebAttackReach > 0.f && Combat->IsInDreamScene();
    // The web values count when the scene is the dream and a web reach is set; otherwise all four
    // come from the normal set. The half width below is shared by both.
    const double Reach = bDream ? Combat->WebAttackReach : Combat->AttackReach;
    const double Offset = bDream ? Combat->WebAttackStartOffset : Combat->AttackStartOffset;
    const double HalfHeight = bDream ? Combat->WebAttackHalfHeight : Combat->AttackHalfHeight;
    const double CentreUp = bDream ? Combat->WebAttackCenterUp : Combat->AttackCenterUp;
    const FVector Facing = Player->GetFacingVector();
    const FRotator Rotation = Facing.Rotation();
    const FVector Forward = Rotation.RotateVector(FVector(1, 0, 0)) * (Reach / 2);
    const FVector Side =
        Rotation.RotateVector(FVector(0, 1, 0)) * static_cast<double>(Combat->AttackHalfWidth);
    const FVector Up = Rotation.RotateVector(FVector(0, 0, 1)) * HalfHeight;
    // The box begins Offset in front of the player and is Reach long: a reach of 200 with an
    // offset of 30 has its centre at 130 and covers 30 to 230.
    const FVector Centre =
        Player->GetActorLocation() + Facing * (Reach / 2 + Offset) + FVector(0, 0, CentreUp);
    const FLinearColor Red = VordelUIKit::SrgbColor(0xFF3333);
    const auto Face = [&](const FVector& Middle)
    {
        return std::vector<FVector>{Middle + Forward + Up, Middle - Forward + Up, Middle - Forward - Up,
                                    Middle + Forward - Up};
    };
    // Seen from the side one rectangle through the middle is enough; otherwise both side faces and
    // the four edges between them make the full box.
    if (bSideView)
    {
        VordelUIKit::DrawWorldPath(Outline, Face(Centre), Red, true);
    }
    else
    {
        const std::vector<FVector> Near = Face(Centre - Side);
        const std::vector<FVector> Far = Face(Centre + Side);
        VordelUIKit::DrawWorldPath(Outline, Near, Red, true);
        VordelUIKit::DrawWorldPath(Outline, Far, Red, true);
        for (size_t I = 0; I < Near.size(); ++I)
        {
            VordelUIKit::DrawWorldPath(Outline, {Near[I], Far[I]}, Red, false);
        }
    }
    ++SwordCount;
}

void SVordelUIHUD::PaintBossShapes(FVordelWorldOutlineContext& Outline, const AVordelBoss& Boss,
                                   bool bSideView) const
{
    // A boss whose root is not a capsule gets no body outline, but its attack zones are still
    // drawn.
    if (const auto* Capsule = Cast<UCapsuleComponent>(Boss.GetRootComponent()))
    {
        VordelUIKit::DrawWorldCapsule(Outline, Capsule->GetComponentLocation(),
                                      Capsule->GetScaledCapsuleRadius(),
                                      Capsule->GetScaledCapsuleHalfHeight(),
                                      VordelUIKit::SrgbColor(Boss.IsShieldUp() ? 0x88CCFF : 0x33FF66));
    }
    if (Boss.GetState() != EBossState::Windup && Boss.GetState() != EBossState::Active)
    {
        return;
    }
    const float Clock = Boss.GetRowClock();
    const std::vector<FAttackHit>& Hits = Boss.GetCurrentAttack().Hits;
    for (int32 I = 0; I < Num(Hits); ++I)
    {
        const FAttackHit& Hit = Hits[I];
        if (Boss.GetHitResult(I) != EBossHitResult::Pending)
        {
            continue;
        }
        const int32 Before = OutlineCount;
        if (Hit.HitFollow == EAttackFollow::Umbrella)
        {
            FVector Top, Velocity;
            float Size = 0.f, Spin = 0.f, Lean = 0.f;
            const int32 Crossing = Boss.GetUmbrellaTopCrossing();
            if (Boss.GetUmbrellaTopFlight(Top, Velocity, Size, Spin, Lean) && Crossing >= 0 &&
                Crossing <= Hit.TopCrossing)
            {
                // An umbrella hit goes by the crossings of the flying top instead of the clock. On
                // the hit's own crossing it is passed as live with 0, on an earlier one as a
                // warning with -1, and after it nothing is drawn.
                PaintZone(Outline, Boss, Hit, Top, Crossing == Hit.TopCrossing ? 0.f : -1.f, true, bSideView);
            }
        }
        else if (Clock >= Hit.TimeSeconds - Hit.TelegraphSeconds &&
                 Clock - Hit.TimeSeconds <= Hit.GetDuration())
        {
            // Shown from the start of the warning to the end of the hit: with a time of 1.0, a
            // warning of 0.6 and a duration of 0.2 that is 0.4 to 1.2. The clock passed on turns
            // from negative to positive at 1.0.
            PaintZone(Outline, Boss, Hit, Boss.GetSlotAt(I), Clock - Hit.TimeSeconds, false, bSideView);
        }
        // In the side view a zone may miss the player's plane and draw nothing; then it is not
        // counted.
        if (OutlineCount > Before)
        {
            ++ZoneCount;
        }
    }
}

void SVordelUIHUD::PaintZone(FVordelWorldOutlineContext& Outline, const AVordelBoss& Boss,
                             const FAttackHit& Hit, const FVector& Place, float Clock, bool bFollowsTop,
                             bool bSideView) const
{
    // Clock is the time since the hit's moment: below 0 it is still telegraphed.
    const bool bLive = Clock >= 0.f;
    FVordelZoneShape Zone;
    Zone.Centre = FVector2D(Place.X, Place.Y);
    // A travelling hit or one that follows the top is a disc around Place whatever its shape says,
    // so this test has to come first.
    if (Hit.TravelCm > 0.f || bFollowsTop || Hit.HitShape == EAttackShape::Circle)
    {
        Zone.Outer = Hit.RadiusCm;
    }
    else if (Hit.HitShape == EAttackShape::Ring)
    {
        // The ring waits at its first radius during the warning, then grows up to its limit. From
        // 100 at 600 cm per second it is at 400 after half a second; with a thickness of 40 the
        // band lies between 380 and 420.
        const double R =
            std::min(Hit.RadiusCm + std::max(Clock, 0.f) * Hit.RingSpeedCmPerSec, Hit.RingMaxRadiusCm);
        Zone.Kind = FVordelZoneShape::EKind::Band;
        Zone.Inner = std::max(R - Hit.RingThicknessCm / 2.0, 0.0);
        Zone.Outer = R + Hit.RingThicknessCm / 2.0;
    }
    else
    {
        // A cone starts from the boss itself, not from Place.
        const FVector At = Boss.GetActorLocation();
        Zone.Kind = FVordelZoneShape::EKind::Cone;
        Zone.Centre = FVector2D(At.X, At.Y);
        Zone.Outer = Hit.RangeCm > 0.f ? Hit.RangeCm : Boss.AttackRange;
        // At least 15 degrees to either side, so a cone of 20 degrees is drawn 30 wide. Converted
        // to radians for the cosine and the fan.
        Zone.HalfAngle = std::max(Hit.ConeDegrees / 2.0, 15.0) * 3.14159265358979 / 180.0;
        const FVector Forward = Boss.GetActorForwardVector();
        Zone.Aim = Forward.Size2D() < 0.01 ? FVector(1, 0, 0) : Forward.GetSafeNormal2D();
    }
    // Faint white while it is a warning, red for a live hit that can be parried, magenta for one
    // that cannot.
    const FLinearColor Color = !bLive          ? VordelUIKit::SrgbColor(0xFFFFFF, 0.45f)
                               : Hit.Parryable ? VordelUIKit::SrgbColor(0xFF4444)
                                               : VordelUIKit::SrgbColor(0xFF33FF);
    const double Z0 = Boss.GetGroundHeight();
    if (bSideView)
    {
        // The cut is taken at the player's own Y, so it shows what can reach the player where they
        // stand.
        OutlineZoneCut(Outline, Zone, Player->GetActorLocation().Y, Z0, Hit.JumpClearCm, Color);
    }
    else
    {
        OutlineZoneFloor(Outline, Zone, Z0 + 2.0, Color);
    }
}
