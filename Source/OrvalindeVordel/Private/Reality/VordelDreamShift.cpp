/*
 * Plays a short full-screen disturbance: the view darkens under flickering bands, a waving picture
 * and a crack, then clears. Requests with a picture go through EnsureOverlay, which restarts one
 * shared timeline, so a new one replaces whatever was running. The ticker moves that timeline on
 * and holds it shut while the flow changes scene. The overlay keeps no timing of its own; on every
 * paint it reads cover, strength, elapsed time and seed from the subsystem through a weak pointer.
 */
#include "Reality/VordelDreamShift.h"

#include "Audio/VordelAudio.h"
#include "Core/Paths.h"
#include "Effects/VordelVfxField.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "Kit/VordelScreenOverlay.h"
#include "Kit/VordelUIKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

#include <cmath>

IMPLEMENT_CLASS(UVordelDreamShift)

namespace
{
constexpr int32 OverlayZOrder = 10001;
constexpr const char* RibbonsFile = "Breakout/ribbons";

// Falls from 1 at U = 0 through 0.5 at U = 0.5 to 0 at U = 1, flat at both ends so the fade starts
// and stops without a jerk. U must already lie in 0..1.
float SmoothFade(float U)
{
    return 1.f - (3.f - 2.f * U) * U * U;
}
} // namespace

namespace VordelStoryCues
{
void PlayCueOr(const UObject* WorldContext, FName Cue, FName Fallback)
{
    UVordelAudio* Audio = UVordelAudio::Get(WorldContext);
    if (!Audio)
    {
        return;
    }
    // Whether the cue played is judged by its play count: if the count has not moved after
    // PlayCue, the fallback is played. The number is copied out first, since the play may change
    // the entry behind the pointer.
    const int32* Before = Audio->PlayCounts.Find(Cue);
    const int32 CountBefore = Before ? *Before : 0;
    Audio->PlayCue(WorldContext, Cue);
    const int32* After = Audio->PlayCounts.Find(Cue);
    if ((After ? *After : 0) == CountBefore && !Fallback.IsNone())
    {
        Audio->PlayCue(WorldContext, Fallback);
    }
}
} // namespace VordelStoryCues

UVordelDreamShift::UVordelDreamShift() : FallbackCue("reality_cut_full") {}

UVordelDreamShift* UVordelDreamShift::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelDreamShift>() : nullptr;
}

void UVordelDreamShift::Initialize(FSubsystemCollectionBase& Collection)
{
    TickerHandle = VordelScreenOverlay::StartTicking(this, &UVordelDreamShift::TickDreamShift);
    // Only when it is there: a missing picture is told once, by the overlay that would draw it.
    if (FPaths::FileExists(FPaths::Combine(FPaths::ProjectContentDir(), "UI", RibbonsFile + std::string(".png"))))
    {
        RibbonsPicture.LoadImageFile(RibbonsFile);
    }
}

void UVordelDreamShift::Deinitialize()
{
    VordelScreenOverlay::Stop(TickerHandle, Overlay);
}

void UVordelDreamShift::Shift(const UObject* WorldContext, float InStrength, bool bWithPicture)
{
    UVordelDreamShift* Self = Get(WorldContext);
    if (!Self)
    {
        return;
    }
    // Raised before EnsureOverlay, which mixes the count into the pattern seed.
    ++Self->ShiftCount;
    if (bWithPicture)
    {
        Self->EnsureOverlay(WorldContext, InStrength);
    }
    else if (IVordelLookService* Look = IVordelLookService::Get(WorldContext))
    {
        // Without the picture only the colour pulse runs, and the timeline stays as it was. The
        // strength is clamped here because EnsureOverlay is skipped: 2.0 becomes 1.5 and gives a
        // pulse of 0.018.
        Look->AddChromaPulse(FMath::Clamp(InStrength, 0.05f, 1.5f) * 0.012f, 0.45f);
    }
    VordelStoryCues::PlayCueOr(WorldContext, "reality_dream_shift", Self->FallbackCue);
    UE_LOG(LogVordel, Log, "Dream shift %d (strength %.2f%s)", Self->ShiftCount, InStrength,
           bWithPicture ? "" : ", sound only");
}

void UVordelDreamShift::ShiftLookOnly(const UObject* WorldContext, float InStrength)
{
    ++ShiftCount;
    EnsureOverlay(WorldContext, InStrength);
    UE_LOG(LogVordel, Log, "Dream shift %d (strength %.2f, look only)", ShiftCount, InStrength);
}

void UVordelDreamShift::BeginHold(const UObject* WorldContext)
{
    EnsureOverlay(WorldContext, 1.f);
    // Must follow EnsureOverlay, which clears the flag. The hold lasts only while ticks find the
    // flow transitioning; the first tick that doesn't lets the fade begin.
    bHeld = true;
}

void UVordelDreamShift::EnsureOverlay(const UObject* WorldContext, float InStrength)
{
    // The widget is made once and reused. With no viewport the timeline still runs unseen, and the
    // next call tries again.
    if (!Overlay && GEngine && GEngine->GameViewport)
    {
        Overlay = MakeShared<SVordelDreamShiftOverlay>(this);
        GEngine->GameViewport->AddViewportWidgetContent(Overlay, OverlayZOrder);
    }
    ElapsedSeconds = 0.f;
    bActive = true;
    bHeld = false;
    Strength = FMath::Clamp(InStrength, 0.05f, 1.5f);
    // Unsigned arithmetic, so a large count wraps instead of overflowing. A draw of 100 at count 2
    // gives 15938.
    PatternSeed = static_cast<uint32>(FMath::RandRange(0, 9999)) + 7919u * static_cast<uint32>(ShiftCount);
    if (IVordelLookService* Look = IVordelLookService::Get(WorldContext))
    {
        Look->AddChromaPulse(Strength * 0.012f, 0.45f);
        Look->AddFovPunch(Strength * 3.f, 0.35f);
    }
}

// Weaker shifts are shorter: with Seconds at 1, strength 0.5 lasts 0.8 s. Strength above 1 adds no
// time.
float UVordelDreamShift::GetDuration() const
{
    return std::max(Seconds, 0.1f) * (0.6f + 0.4f * FMath::Clamp(Strength, 0.f, 1.f));
}

bool UVordelDreamShift::TickDreamShift(float DeltaSeconds)
{
    if (!bActive)
    {
        return true;
    }
    // A long frame counts as 0.1 s at most, so a loading hitch can't swallow the whole effect.
    const float Dt = FMath::Clamp(DeltaSeconds, 0.f, 0.1f);
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::GetFromGameInstance(GetGameInstance());
    const bool bTransitioning = Flow && Flow->IsTransitioning();
    const float D = GetDuration();
    if (bHeld)
    {
        if (bTransitioning)
        {
            // Cover stays at 1 during a hold, but the time must go on because the overlay's bands
            // change with it.
            ElapsedSeconds += Dt;
        }
        else
        {
            bHeld = false;
            // Resumes where GetCover starts its fade, so the picture clears from full cover
            // however long the hold was.
            ElapsedSeconds = 0.3f * D;
        }
    }
    else if (bTransitioning && ElapsedSeconds <= BridgeWindowSeconds)
    {
        // A transition that begins early in the shift turns it into a hold; past the window the
        // fade simply runs out.
        bHeld = true;
    }
    else
    {
        ElapsedSeconds += Dt;
        if (ElapsedSeconds >= D)
        {
            bActive = false;
        }
    }
    return true;
}

// Rises over 0.05 s, stays full until 30% of the duration, then fades over the rest. With a
// duration of 1 s, T = 0.025 gives 0.5, T = 0.2 gives 1 and T = 0.65 gives 0.5 again.
float UVordelDreamShift::GetCover() const
{
    if (!bActive)
    {
        return 0.f;
    }
    if (bHeld)
    {
        return 1.f;
    }
    const float T = ElapsedSeconds;
    const float D = GetDuration();
    if (T < 0.05f)
    {
        return 20.f * T;
    }
    if (T < 0.3f * D)
    {
        return 1.f;
    }
    return SmoothFade(FMath::Clamp((T - 0.3f * D) / std::max(0.7f * D, 0.01f), 0.f, 1.f));
}

SVordelDreamShiftOverlay::SVordelDreamShiftOverlay(UVordelDreamShift* InOwner) : Owner(InOwner)
{
    SetVisibility(EVisibility::HitTestInvisible);
    Ribbons.LoadImageFile(RibbonsFile);
}

int32 SVordelDreamShiftOverlay::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                        const FSlateRect& MyCullingRect,
                                        FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                        const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const UVordelDreamShift* Shift = Owner.Get();
    const float B = Shift ? Shift->GetCover() : 0.f;
    // A vanished owner yields cover 0, so this return also guards the uses of Shift below.
    if (B <= 0.003f)
    {
        return LayerId;
    }
    FVordelPainter Painter(OutDrawElements, AllottedGeometry, LayerId);
    const double W = Painter.Size.X;
    const double H = Painter.Size.Y;
    const float E = Shift->GetStrength();
    // Opacities use K, capped at 1, while E may reach 1.5 and still adds darkness and bands.
    const float K = std::min(E, 1.f);
    const float T = Shift->GetElapsed();
    const bool bHeld = Shift->IsHeld();
    const uint32 Seed = Shift->GetPatternSeed();

    // Fully opaque during a hold, whatever Strength and Darken say, so the scene change stays
    // hidden.
    Painter.Fill(
        VordelUIKit::SrgbColor(0x07050C, bHeld ? 1.f : FMath::Clamp(B * Shift->Darken * E, 0.f, 1.f)));

    // Strength 1 gives 12 bands, 1.5 gives 16.
    const int32 Bands = FMath::FloorToInt(5.5 + 7.0 * E);
    // The seed steps 20 times a second, so bands jump at that pace whatever the frame rate; paints
    // within one step repeat the same layout.
    FRandomStream BandStream(
        static_cast<int32>(Seed * 131u + static_cast<uint32>(FMath::FloorToInt(T * 20.0)) * 17u + 5u));
    struct FBandColour
    {
        uint32 Rgb;
        float Share;
    };
    static constexpr FBandColour BandColours[4] = {
        {0x07050C, 1.6f}, {0x3D1F63, 1.f}, {0x7FE3F5, 0.7f}, {0xECEEF6, 0.8f}};
    for (int32 I = 0; I < Bands; ++I)
    {
        // Drawn in separate statements to fix their order, which C++ leaves open for function
        // arguments.
        const float F1 = BandStream.GetFraction();
        const float F2 = BandStream.GetFraction();
        const float F3 = BandStream.GetFraction();
        const float F4 = BandStream.GetFraction();
        const float F5 = BandStream.GetFraction();
        const float F6 = BandStream.GetFraction();
        const double Y = F1 * H;
        const double Thickness = (0.006 + 0.054 * F2) * H;
        const double X0 = (0.85 * F3 - 0.25) * W;
        const double Length = (0.3 + 0.6 * F4) * W;
        const FBandColour& Colour = BandColours[std::min(FMath::TruncToInt(4.0 * F5), 3)];
        const float Alpha = (0.1f + 0.32f * F6) * B * K;
        Painter.FillPolygon({FVector2D(X0, Y), FVector2D(X0 + Length, Y),
                             FVector2D(X0 + Length, Y + Thickness), FVector2D(X0, Y + Thickness)},
                            VordelUIKit::SrgbColor(Colour.Rgb, Colour.Share * Alpha));
    }

    Painter.DrawWavingPicture(Ribbons, 0.3f + 0.5f * B, B * Shift->RibbonBrightness * K,
                              static_cast<float>(Seed) + 4.f * T);

    // Time is left out of this seed, so the crack keeps its shape from paint to paint while the
    // bands flicker.
    FRandomStream CrackStream(static_cast<int32>(Seed * 7u + 3u));
    const float Slope = 0.7f * CrackStream.GetFraction() - 0.35f;
    FVector2D Points[17];
    for (int32 I = 0; I <= 16; ++I)
    {
        const double S = I / 16.0;
        Points[I] = FVector2D(S * W, ((S - 0.5) * Slope + 0.09 * CrackStream.GetFraction() + 0.455) * H);
    }
    // The crack opens from the middle outwards. At T = 0.06 Open is 0.275 and segments 4 to 11
    // show; the outermost lie 0.469 from the middle, so the final 0.55 takes in all 16.
    const float Open = FMath::Clamp(T / 0.12f, 0.f, 1.f) * 0.55f;
    std::vector<FVector2D> Segments;
    for (int32 J = 0; J < 16; ++J)
    {
        if (std::abs((J + 0.5f) / 16.f - 0.5f) <= Open)
        {
            Segments.push_back(Points[J]);
            Segments.push_back(Points[J + 1]);
        }
    }
    for (int32 Branch = 0; Branch < 4; ++Branch)
    {
        const int32 Start = 3 + FMath::TruncToInt(11.0 * CrackStream.GetFraction());
        const bool bDown = CrackStream.GetFraction() >= 0.5f;
        const int32 Steps = 2 + FMath::TruncToInt(3.0 * CrackStream.GetFraction());
        const bool bOpen = std::abs(Start / 16.f - 0.5f) <= Open;
        FVector2D At = Points[std::min(Start, 16)];
        for (int32 Step = 0; Step < Steps; ++Step)
        {
            const double Dy = (0.04 + 0.07 * CrackStream.GetFraction()) * H * (bDown ? 1.0 : -1.0);
            const double Dx = (0.1 * CrackStream.GetFraction() - 0.05) * W;
            const FVector2D Next = At + FVector2D(Dx, Dy);
            // Only the drawing depends on bOpen. The random numbers are taken either way, or later
            // branches would change shape as this one appeared.
            if (bOpen)
            {
                Segments.push_back(At);
                Segments.push_back(Next);
            }
            At = Next;
        }
    }
    // The wide, faint glow goes first so the thin bright line lies over it.
    Painter.DrawSegments(Segments, FLinearColor(0.55f, 0.4f, 1.f, 0.35f * B * K), 14.f, true);
    Painter.DrawSegments(Segments, FLinearColor(0.95f, 0.92f, 1.f, 0.95f * B * K), 3.f, true);

    // Fades out within 0.16 s, at half level by 0.08 s.
    const float FlashLevel = FMath::Clamp(1.f - 6.25f * T, 0.f, 1.f) * K * Shift->Flash;
    if (FlashLevel > 0.003f && !bHeld)
    {
        Painter.Fill(FLinearColor(0.9f, 0.86f, 1.f, FlashLevel));
    }
    return Painter.LayerId;
}
