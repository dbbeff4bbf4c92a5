/*
 * Builds random crack lines, ages them on a ticker and paints them over the viewport. A spawn call
 * first runs BeginCracks, which drops the previous set, restarts the clock and measures the
 * aspect, and then appends lines whose points use the screen height as their unit. The ticker
 * empties the list once growth, hold and fade have passed. The overlay reads lines and clock
 * straight from the subsystem, so it has nothing to reset between spawns.
 */
#include "Reality/VordelRealityCrack.h"

#include "Audio/VordelAudio.h"
#include "Framework/Engine.h"
#include "Kit/VordelScreenOverlay.h"
#include "Kit/VordelUIKit.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVordelRealityCrack)

namespace
{
// One below the mercy's glow, which is therefore drawn over the cracks.
constexpr int32 OverlayZOrder = 7;
constexpr float Pi = static_cast<float>(UE_PI);

void PlayCue(const UObject* WorldContext, FName Cue)
{
    if (UVordelAudio* Audio = UVordelAudio::Get(WorldContext))
    {
        Audio->PlayCue(WorldContext, Cue);
    }
}

FVector2D Along(float Heading)
{
    return FVector2D(std::cos(Heading), std::sin(Heading));
}
} // namespace

UVordelRealityCrack* UVordelRealityCrack::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelRealityCrack>() : nullptr;
}

void UVordelRealityCrack::Initialize(FSubsystemCollectionBase& Collection)
{
    TickerHandle = VordelScreenOverlay::StartTicking(this, &UVordelRealityCrack::TickCracks);
}

void UVordelRealityCrack::Deinitialize()
{
    VordelScreenOverlay::Stop(TickerHandle, Overlay);
}

// Has to run before lines are added: it clears the list, and the callers then read the new Aspect
// and SpawnCount. Growth is kept at 0.05 s or more because the painter divides by it.
void UVordelRealityCrack::BeginCracks(float InGrowSeconds, float InHoldSeconds)
{
    if (!Overlay && GEngine && GEngine->GameViewport)
    {
        Overlay = MakeShared<SVordelRealityCrackOverlay>(this);
        GEngine->GameViewport->AddViewportWidgetContent(Overlay, OverlayZOrder);
    }
    Cracks.clear();
    CrackSeconds = 0.f;
    GrowSeconds = InGrowSeconds > 0.05f ? InGrowSeconds : 0.05f;
    HoldSeconds = std::max(InHoldSeconds, 0.f);
    FVector2D Viewport;
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Viewport);
    }
    // Without a usable viewport height this falls back to 16:9; 1920 by 1080 gives about 1.78.
    Aspect = Viewport.Y > 1 ? static_cast<float>(Viewport.X / Viewport.Y) : 16.f / 9.f;
    ++SpawnCount;
}

void UVordelRealityCrack::AddCrackPath(FRandomStream& Stream, FVector2D Start, float Heading, float Length,
                                       int32 Segments, float InWidth, float InDelay, float Wobble)
{
    FVordelCrackLine Line;
    Line.Points.push_back(Start);
    Line.Delay = InDelay;
    Line.Width = InWidth;
    FVector2D At = Start;
    for (int32 I = 0; I < Segments; ++I)
    {
        Heading += Stream.FRandRange(-Wobble, Wobble);
        At = At + Along(Heading) * (Length / std::max(Segments, 1) * (0.7 + 0.6 * Stream.GetFraction()));
        Line.Points.push_back(At);
    }
    Cracks.push_back(std::move(Line));
}

void UVordelRealityCrack::SpawnSingleCrack(const UObject* WorldContext, FVector2D Centre, float InGrowSeconds,
                                           float InHoldSeconds)
{
    UVordelRealityCrack* Self = Get(WorldContext);
    if (!Self)
    {
        return;
    }
    Self->BeginCracks(InGrowSeconds, InHoldSeconds);
    // The count goes up with each spawn, so the first uses seed 2020 and the second 2037, and
    // repeated cracks differ.
    FRandomStream Stream(Self->SpawnCount * 17 + 2003);
    const FVector2D C(FMath::Clamp(Centre.X, 0.0, 1.0) * Self->Aspect, FMath::Clamp(Centre.Y, 0.0, 1.0));
    FVector2D Ring[9];
    for (int32 I = 0; I < 9; ++I)
    {
        // Drawn into locals one by one because C++ leaves the evaluation order inside an argument
        // list open; the same seed then gives the same star.
        const float F1 = Stream.GetFraction();
        const float F2 = Stream.GetFraction();
        const float F3 = Stream.GetFraction();
        const float F4 = Stream.GetFraction();
        // Rays sit 40 degrees apart and stray by at most 12 either way, so neighbours set out at
        // least 16 degrees apart.
        const float Heading = I * 2.f * Pi / 9.f + (1.2f * Pi * F1 - 0.6f * Pi) / 9.f;
        Self->AddCrackPath(Stream, C, Heading, 0.12f + 0.18f * F4, 6, 2.f + 1.2f * F3, 0.25f * F2, 0.3f);
        // Uses the ray's first heading; AddCrackPath takes its own copy, so the wobble does not
        // move the ring.
        Ring[I] = C + Along(Heading) * (0.035 + 0.02 * Stream.GetFraction());
    }
    for (int32 I = 0; I < 9; ++I)
    {
        // Each of the nine gaps is closed with a chance of three in four, which leaves the ring
        // broken. The modulo joins the last point to the first, and the delay of 0.35 comes after
        // the latest ray's 0.25.
        if (Stream.GetFraction() < 0.75f)
        {
            Self->Cracks.push_back(FVordelCrackLine{{Ring[I], Ring[(I + 1) % 9]}, 0.35f, 1.6f});
        }
    }
    PlayCue(WorldContext, "breakout_crack_single");
}

void UVordelRealityCrack::SpawnBreakoutCracks(const UObject* WorldContext, float InGrowSeconds,
                                              float InHoldSeconds)
{
    UVordelRealityCrack* Self = Get(WorldContext);
    if (!Self)
    {
        return;
    }
    Self->BeginCracks(InGrowSeconds, InHoldSeconds);
    FRandomStream Stream(Self->SpawnCount * 31 + 1009);
    const float A = Self->Aspect;
    // The four corners come first, because the loop gives indices below 4 the longer cracks. X is
    // scaled by the aspect to stay in screen heights.
    const FVector2D Starts[10] = {{0, 0},        {A, 0},        {0, 1},        {A, 1},    {0.3 * A, 0},
                                  {0.72 * A, 0}, {0.24 * A, 1}, {0.66 * A, 1}, {0, 0.42}, {A, 0.58}};
    const FVector2D Middle(A / 2, 0.5);
    for (int32 I = 0; I < 10; ++I)
    {
        const FVector2D To = Middle - Starts[I];
        const float Towards = To.X == 0 && To.Y == 0 ? 0.f : static_cast<float>(std::atan2(To.Y, To.X));
        const float F1 = Stream.GetFraction();
        const float F2 = Stream.GetFraction();
        const float F3 = Stream.GetFraction();
        const float F4 = Stream.GetFraction();
        // Aims at the middle, give or take 0.45 radians.
        const float Heading = Towards + 0.9f * F1 - 0.45f;
        const float Length = I < 4 ? 0.325f + 0.2f * F2 : 0.26f + 0.16f * F2;
        const float Delay = 0.35f * F3;
        Self->AddCrackPath(Stream, Starts[I], Heading, Length, 7, 2.2f + 1.2f * F4, Delay, 0.38f);
        // Copied, not referenced: the next AddCrackPath grows the list and may move its lines.
        // Index 3 exists because the main crack was just made with 7 segments, so 8 points.
        const FVector2D Fork = Self->Cracks.back().Points[3];
        const float Side = Stream.GetFraction() >= 0.5f ? 1.f : -1.f;
        const float Turn = 0.5f + 0.4f * Stream.GetFraction();
        Self->AddCrackPath(Stream, Fork, Heading + Side * Turn, 0.45f * Length, 4, 1.6f,
                           std::min(Delay + 0.3f, 0.8f), 0.4f);
    }
    PlayCue(WorldContext, "breakout_crack");
}

bool UVordelRealityCrack::TickCracks(float DeltaSeconds)
{
    if (!Cracks.empty())
    {
        // The cap lets cracks outlive a map load: one long frame uses up just 0.1 s of their time.
        CrackSeconds += FMath::Clamp(DeltaSeconds, 0.f, 0.1f);
        if (CrackSeconds >= GrowSeconds + HoldSeconds + FadeSeconds)
        {
            Cracks.clear();
        }
    }
    return true;
}

bool UVordelRealityCrack::IsShowing() const
{
    return !Cracks.empty() && CrackSeconds < GrowSeconds + HoldSeconds + FadeSeconds;
}

int32 UVordelRealityCrack::CountSegments() const
{
    int32 Count = 0;
    for (const FVordelCrackLine& Line : Cracks)
    {
        // The cast to a signed number comes before the subtraction, so an empty line gives -1 and
        // counts as 0 instead of wrapping to a huge value.
        Count += std::max(static_cast<int32>(Line.Points.size()) - 1, 0);
    }
    return Count;
}

SVordelRealityCrackOverlay::SVordelRealityCrackOverlay(UVordelRealityCrack* InOwner) : Owner(InOwner)
{
    SetVisibility(EVisibility::HitTestInvisible);
}

int32 SVordelRealityCrackOverlay::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                          const FSlateRect& MyCullingRect,
                                          FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                          const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const UVordelRealityCrack* State = Owner.Get();
    if (!State || !State->IsShowing())
    {
        return LayerId;
    }
    const float T = State->CrackSeconds;
    const float E = State->GrowSeconds + State->HoldSeconds;
    // With 0.5 s growth, 0.8 s hold and 0.35 s fade, E is 1.3, and at 1.475 s the cracks are half
    // faded.
    const float Fade =
        T <= E ? 1.f : 1.f - FMath::Clamp((T - E) / std::max(State->FadeSeconds, 0.01f), 0.f, 1.f);
    if (Fade <= 0.002f)
    {
        return LayerId;
    }
    const float Growth = State->GrowSeconds > 0.f ? FMath::Clamp(T / State->GrowSeconds, 0.f, 1.f) : 1.f;
    const double H = AllottedGeometry.GetLocalSize().Y;
    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    for (const FVordelCrackLine& Line : State->Cracks)
    {
        const int32 N = static_cast<int32>(Line.Points.size());
        if (N < 2)
        {
            continue;
        }
        // Rescales the growth left after the delay to 0..1, so late starters still finish with the
        // others. Growth 0.7 and delay 0.25 give 0.6.
        const float P = FMath::Clamp((Growth - Line.Delay) / std::max(1.f - Line.Delay, 0.05f), 0.f, 1.f);
        if (P <= 0.f)
        {
            continue;
        }
        // Progress counted in segments: 0.6 of a 7-point line is 3.6, so points 0 to 3 are shown
        // whole and a tip is added 60 percent of the way to point 4.
        const float Shown = P * (N - 1);
        const int32 Whole = std::min(static_cast<int32>(std::floor(Shown)), N - 1);
        std::vector<FVector2D> Visible;
        for (int32 I = 0; I <= Whole; ++I)
        {
            // Both axes are multiplied by the height, which keeps the star's proportions on a wide
            // screen.
            Visible.push_back(Line.Points[static_cast<size_t>(I)] * H);
        }
        if (Whole < N - 1 && Shown > Whole)
        {
            const FVector2D& From = Line.Points[static_cast<size_t>(Whole)];
            const FVector2D& To = Line.Points[static_cast<size_t>(Whole + 1)];
            Visible.push_back((From + (To - From) * (Shown - Whole)) * H);
        }
        if (Visible.size() < 2)
        {
            continue;
        }
        // At height 1080 and width 2 this is 2160, giving a violet glow of 6.4, a dark core of 3.2
        // and a highlight of 1.2, laid over each other in that order.
        const float W = static_cast<float>(H) * Line.Width;
        VordelUIKit::DrawLines(Context, Visible, FLinearColor(0.72f, 0.55f, 1.f, 0.35f * Fade), W / 337.5f);
        VordelUIKit::DrawLines(Context, Visible, FLinearColor(0.03f, 0.01f, 0.08f, 0.85f * Fade), W / 675.f);
        Context.Offset = FVector2D(-W / 3600.f, -W / 2700.f);
        VordelUIKit::DrawLines(Context, Visible, FLinearColor(0.95f, 0.93f, 1.f, 0.95f * Fade),
                               std::max(W / 1800.f, 1.f));
        // The context is shared by the whole loop; left shifted, the next crack's glow and core
        // would be drawn off their place.
        Context.Offset = FVector2D(0, 0);
    }
    return Context.LayerId;
}
