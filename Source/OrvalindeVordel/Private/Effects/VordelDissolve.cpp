/*
 * Covers the screen with its last picture or a flat colour and takes that cover apart to show what
 * lies beneath. For a picture, Begin asks the engine for a frame and waits; OnPictureTaken stores
 * it and starts the dissolve, and only then does Finish run the caller's change, so the old
 * picture hides the switch. A flat colour starts at once. TickDissolve moves the time on and ends
 * a wait that takes too long. The overlay widget reads this state at each paint and hands one
 * FFrame to the painter of the chosen style.
 */
#include "Effects/VordelDissolve.h"

#include "Framework/Engine.h"
#include "Kit/VordelScreenOverlay.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVordelDissolve)

namespace
{
constexpr int32 OverlayZOrder = 5;
constexpr float TwoPi = static_cast<float>(2.0 * UE_PI);

float Clamp01(float X)
{
    return FMath::Clamp(X, 0.f, 1.f);
}

// A vector shorter than 0.0001 gives the default vector instead of a division by almost nothing;
// OnPaint relies on this to tell that no cut direction was given.
FVector2D Normalised(FVector2D V)
{
    const double Length = V.Size();
    return Length * Length > 1e-8 ? V / Length : FVector2D();
}
} // namespace

UVordelDissolve* UVordelDissolve::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelDissolve>() : nullptr;
}

void UVordelDissolve::Initialize(FSubsystemCollectionBase& Collection)
{
    TickerHandle = VordelScreenOverlay::StartTicking(this, &UVordelDissolve::TickDissolve);
}

void UVordelDissolve::Deinitialize()
{
    VordelScreenOverlay::Stop(TickerHandle, Overlay);
    // A change still waiting for its picture is dropped at shutdown, not run.
    if (bWaitingForPicture)
    {
        Finish(false);
    }
}

void UVordelDissolve::EnsureOverlay()
{
    // Made on first use. Without an engine or viewport nothing is made, and the next call tries
    // again.
    if (!Overlay && GEngine && GEngine->GameViewport)
    {
        Overlay = MakeShared<SVordelDissolveOverlay>(this);
        GEngine->GameViewport->AddViewportWidgetContent(Overlay, OverlayZOrder);
    }
}

void UVordelDissolve::DissolveScreen(const UObject* WorldContext, float InSeconds, FVector2D InEye,
                                     FVector2D InCut, FChange InOnChange, EVordelDissolveStyle InStyle)
{
    UVordelDissolve* Self = Get(WorldContext);
    if (!Self)
    {
        // With no subsystem to draw the dissolve the change still has to happen, so it runs at
        // once.
        if (InOnChange)
        {
            InOnChange();
        }
        return;
    }
    Self->Style = InStyle;
    Self->Begin(true, FLinearColor::Black, InSeconds, InEye, InCut, std::move(InOnChange));
}

void UVordelDissolve::DissolveColour(const UObject* WorldContext, const FLinearColor& Colour, float InSeconds,
                                     FVector2D InEye, FVector2D InCut, EVordelDissolveStyle InStyle)
{
    if (UVordelDissolve* Self = Get(WorldContext))
    {
        Self->Style = InStyle;
        Self->Begin(false, Colour, InSeconds, InEye, InCut);
    }
}

// Shows the opaque colour until a dissolve takes over or ReleaseHold is called, and stops a
// dissolve that is running.
void UVordelDissolve::HoldColour(const UObject* WorldContext, const FLinearColor& Colour)
{
    if (UVordelDissolve* Self = Get(WorldContext))
    {
        Self->EnsureOverlay();
        Self->FlatColour = Colour.CopyWithNewOpacity(1.f);
        Self->bActive = false;
        Self->bHasPicture = false;
        Self->bHolding = true;
    }
}

UVordelDissolve* UVordelDissolve::SetNextCrackShare(const UObject* WorldContext, float InShare)
{
    UVordelDissolve* Self = Get(WorldContext);
    if (Self)
    {
        // The share serves one dissolve: Begin takes it and puts NextShare back to -1. The clamp
        // keeps a set share positive, so a negative value can mean none set.
        Self->NextShare = FMath::Clamp(InShare, 0.02f, 0.7f);
    }
    return Self;
}

void UVordelDissolve::ReleaseHold()
{
    bHolding = false;
    // Letting go also ends a wait for the picture: the pending change runs now, without a dissolve
    // from that picture.
    if (bWaitingForPicture)
    {
        Finish(true);
    }
}

void UVordelDissolve::Finish(bool bRunChange)
{
    bWaitingForPicture = false;
    // Makes a late answer stale. If the request was number 4, the counter now stands at 5 and
    // OnPictureTaken turns number 4 away.
    ++PictureRequest;
    // Taken out of the member before it runs, so a change that starts another dissolve can store
    // its own callback and this one cannot run twice.
    FChange Change = std::exchange(OnChange, nullptr);
    if (bRunChange && Change)
    {
        Change();
    }
}

// A held colour reads as 0, not yet begun, and an idle overlay as 1, already finished.
float UVordelDissolve::GetProgress() const
{
    if (bActive)
    {
        return Clamp01(Elapsed / std::max(Seconds, 0.01f));
    }
    return bHolding ? 0.f : 1.f;
}

void UVordelDissolve::Begin(bool bFromScreen, const FLinearColor& Colour, float InSeconds, FVector2D InEye,
                            FVector2D InCut, FChange InOnChange)
{
    EnsureOverlay();
    if (bWaitingForPicture)
    {
        // The earlier caller's change runs now, because OnChange may be overwritten below and that
        // change would be lost.
        Finish(true);
    }
    FlatColour = Colour.CopyWithNewOpacity(1.f);
    Seconds = std::max(InSeconds, 0.05f);
    Share = NextShare >= 0.f ? NextShare : CrackShare;
    NextShare = -1.f;
    ++DissolveCount;
    Eye = InEye;
    CutDirection = InCut;
    Elapsed = 0.f;
    UE_LOG(LogVordel, Log, "Dissolve %d: %s, %.2fs from (%.2f, %.2f)", DissolveCount,
           bFromScreen ? "the picture on screen" : "a flat colour", Seconds, Eye.X, Eye.Y);
    if (bFromScreen)
    {
        // bHolding is left alone here, so a held colour stays on screen until the picture has
        // come.
        bWaitingForPicture = true;
        WaitSeconds = 0.f;
        OnChange = std::move(InOnChange);
        RequestPicture();
    }
    else
    {
        bActive = true;
        bHasPicture = false;
        bHolding = false;
    }
}

void UVordelDissolve::RequestPicture()
{
    const int32 Serial = ++PictureRequest;
    if (!GEngine)
    {
        // No answer will come in this case; the time limit in TickDissolve then runs the change.
        return;
    }
    // The answer may come after this object is gone, so the callback holds it weakly and checks
    // before use.
    TWeakObjectPtr<UVordelDissolve> WeakThis(this);
    GEngine->RequestFrameGrab(false,
                              [WeakThis, Serial](bool bOk, const FCapturedFrame& Frame)
                              {
                                  if (UVordelDissolve* Self = WeakThis.Get())
                                  {
                                      Self->OnPictureTaken(Serial, bOk, Frame);
                                  }
                              });
}

void UVordelDissolve::OnPictureTaken(int32 Serial, bool bOk, const FCapturedFrame& Frame)
{
    if (!bWaitingForPicture || Serial != PictureRequest)
    {
        return;
    }
    // Takes pictures of at least 8 by 8 pixels whose buffer really holds width times height
    // entries. The product is formed in size_t so that large sizes do not overflow int32.
    if (bOk && Frame.Width > 7 && Frame.Height > 7 &&
        Frame.Pixels.size() >= static_cast<size_t>(Frame.Width) * static_cast<size_t>(Frame.Height))
    {
        Pixels = Frame.Pixels;
        // Tells the overlay that its plate is out of date; OnPaint uploads the pixels when the two
        // serials differ.
        ++PictureSerial;
        PictureWidth = Frame.Width;
        PictureHeight = Frame.Height;
        bActive = true;
        bHasPicture = true;
        // The wait does not count: the dissolve gets its full length from the moment the picture
        // is there.
        Elapsed = 0.f;
        bHolding = false;
    }
    // Runs after the state above is set, so the old picture is ready to cover the changed world. A
    // failed grab comes here too, and the change is made without a new picture.
    Finish(true);
}

bool UVordelDissolve::TickDissolve(float DeltaSeconds)
{
    // A single long frame counts as 0.1 s at most, so a one-second hitch, as a change may cause,
    // does not skip the whole dissolve.
    const float Dt = FMath::Clamp(DeltaSeconds, 0.f, 0.1f);
    if (bWaitingForPicture)
    {
        WaitSeconds += Dt;
        if (WaitSeconds > 0.5f)
        {
            UE_LOG(LogVordel, Warning,
                   "Dissolve: the picture on screen could not be taken; the change is made without it");
            Finish(true);
        }
    }
    if (bActive)
    {
        Elapsed += Dt;
        if (Elapsed >= Seconds)
        {
            bActive = false;
            // Swapping with an empty vector gives the memory back, where clear() would keep the
            // capacity.
            std::vector<FColor>().swap(Pixels);
        }
    }
    return true;
}

// What every style reads of one paint.
struct SVordelDissolveOverlay::FFrame
{
    const UVordelDissolve* State = nullptr;
    const FVordelPlate* Plate = nullptr;
    FLinearColor Colour;
    FVordelPictureFit Fit;
    // P is the progress from 0 to 1, T the same in seconds, and A the screen's width over its
    // height, 1.78 for 1920 by 1080.
    float P = 0.f;
    float T = 0.f;
    float A = 1.f;
    FVector2D Eye;
    FVector2D Cut;
    bool bCut = false;

    // Measures from the eye in screen heights, so that circles stay round. With A = 1.78, a point
    // half a screen width to the right of the eye is 0.89 away. Offsets in x are divided by A to
    // get back to screen shares.
    FVector2D Delta(FVector2D Point) const { return FVector2D((Point.X - Eye.X) * A, Point.Y - Eye.Y); }
    // Distance from the line through the eye along Cut, as a cross product; this needs Cut to have
    // length 1.
    float Across(FVector2D D) const { return static_cast<float>(std::abs(Cut.Y * D.X - Cut.X * D.Y)); }
    FVector2D Outward(FVector2D Point) const
    {
        const FVector2D D = Delta(Point);
        if (bCut)
        {
            // The two results are the unit normals of the cut line; the sign of the cross product
            // picks the one on the point's own side.
            return Cut.Y * D.X - Cut.X * D.Y >= 0 ? FVector2D(Cut.Y, -Cut.X) : FVector2D(-Cut.Y, Cut.X);
        }
        return Normalised(D);
    }
    FVordelPlateLook Look(float EdgeWidth, float Glow) const
    {
        FVordelPlateLook L;
        L.EdgeWidth = EdgeWidth;
        L.GlowStrength = Glow;
        const FVector2D Shift = State->bFixedEye ? State->FixedEye : VordelPaint::Sway(T);
        L.LiftShiftX = static_cast<float>(Shift.X);
        L.LiftShiftY = static_cast<float>(Shift.Y);
        return L;
    }
};

namespace
{
FVector2D CentreOf(const FVordelShardPiece& Piece)
{
    return FVector2D(Piece.Centre.X, Piece.Centre.Y);
}

FVector2D PointOf(const FVordelShardSet& Set, int32 Index)
{
    return FVector2D(Set.Points[static_cast<size_t>(Index)].X, Set.Points[static_cast<size_t>(Index)].Y);
}
} // namespace

SVordelDissolveOverlay::SVordelDissolveOverlay(UVordelDissolve* InOwner) : Owner(InOwner)
{
    // The overlay lies over the whole viewport and must let mouse input through.
    SetVisibility(EVisibility::HitTestInvisible);
    // The shard sets are built once and then only moved about. FineSet serves both the ash and the
    // splinters of PaintShards, and ShardSet serves PaintShards and PaintBreakFog.
    VordelMeshKit::BuildShards(FineSet, 30, 17, 0.48f, 71, 0);
    GlowPlate.MakeRadialGlow(64);
    VordelMeshKit::BuildShards(PaperSet, 40, 22, 0.5f, 5, 6);
    VordelMeshKit::BuildShards(ShardSet, 22, 12, 0.48f, 23, 44);
}

int32 SVordelDissolveOverlay::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                      const FSlateRect& MyCullingRect,
                                      FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                      const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const UVordelDissolve* State = Owner.Get();
    if (!State || (!State->bHolding && !State->bActive))
    {
        return LayerId;
    }
    // Uploads once for each new picture, not at each paint.
    if (State->bHasPicture && State->PictureSerial != PictureSerial)
    {
        PicturePlate.SetPixels(State->PictureWidth, State->PictureHeight, State->Pixels);
        PictureSerial = State->PictureSerial;
    }
    FVordelPainter Painter(OutDrawElements, AllottedGeometry, LayerId);
    FFrame Frame;
    Frame.State = State;
    const bool bPicture = State->bHasPicture && PicturePlate.Texture;
    Frame.Plate = bPicture ? &PicturePlate : nullptr;
    Frame.Colour = bPicture ? FLinearColor::White : State->FlatColour;
    // Holding without a running dissolve: the whole screen gets the plain colour.
    if (!State->bActive)
    {
        Painter.Fill(Frame.Colour);
        return Painter.LayerId;
    }
    Frame.P = State->GetProgress();
    Frame.T = Frame.P * State->Seconds;
    Frame.A = static_cast<float>(Painter.Size.X / std::max(Painter.Size.Y, 1.0));
    Frame.Eye = State->Eye;
    // Stretched by the aspect before it is normalised, so the cut lies in the same space as Delta.
    // With A = 2 a direction of (1, 1) becomes (2, 1), then about (0.89, 0.45). A zero direction
    // leaves bCut false, and the styles that use it spread from the eye instead.
    const FVector2D Cut(State->CutDirection.X * Frame.A, State->CutDirection.Y);
    Frame.Cut = Normalised(Cut);
    Frame.bCut = std::abs(Frame.Cut.X) > 1e-4 || std::abs(Frame.Cut.Y) > 1e-4;
    switch (State->Style)
    {
    case EVordelDissolveStyle::Ash:
        PaintAsh(Painter, Frame);
        break;
    case EVordelDissolveStyle::Paper:
        PaintPaper(Painter, Frame);
        break;
    case EVordelDissolveStyle::Shards:
        PaintShards(Painter, Frame);
        break;
    case EVordelDissolveStyle::BreakFog:
        PaintBreakFog(Painter, Frame);
        break;
    }
    return Painter.LayerId;
}

void SVordelDissolveOverlay::PaintAsh(FVordelPainter& Painter, const FFrame& Frame) const
{
    // Kept below 1 because the phase below divides by 1 - S.
    const float S = FMath::Clamp(Frame.State->SpreadShare, 0.05f, 0.95f);
    const float R = Frame.State->Drift;
    std::vector<float> Phases(FineSet.Pieces.size());
    for (size_t I = 0; I < FineSet.Pieces.size(); ++I)
    {
        const FVordelShardPiece& Piece = FineSet.Pieces[I];
        const FVector2D D = Frame.Delta(CentreOf(Piece));
        const float Distance =
            Frame.bCut ? Frame.Across(D) * 0.9090909f : static_cast<float>(D.Size()) * 0.8f;
        // Arrival order from 0 to 1: mostly distance, with 14 percent chance so that the edge is
        // ragged.
        const float F = Clamp01(Clamp01(Distance) * 0.86f + Piece.Random[0] * 0.14f);
        // Each piece waits F * S and then takes 1 - S. With S = 0.6 and F = 0.5 it goes from P =
        // 0.3 to 0.7, and the last one, F = 1, ends exactly at P = 1.
        Phases[I] = Clamp01((Frame.P - F * S) / (1.f - S));
    }
    auto Piece = [&](int32 I, const FVordelShardPiece& Shard)
    {
        FVordelPieceState State;
        const float Phi = Phases[static_cast<size_t>(I)];
        if (Phi <= 0.f)
        {
            return State;
        }
        const FVector2D N = Normalised(Frame.Outward(CentreOf(Shard)));
        State.OffsetX = static_cast<float>(R * Phi * N.X / Frame.A);
        // Outward drift grows evenly, while the squared term lifts the piece more and more, as y
        // grows downward.
        State.OffsetY = static_cast<float>(R * Phi * N.Y - 0.35f * R * Phi * Phi);
        State.Angle = (Shard.Random[1] - 0.5f) * 1.6f * Phi;
        State.Scale = 1.f - 0.75f * Phi * Phi;
        State.Alpha = 1.f - VordelPaint::Smooth(Phi);
        return State;
    };
    Painter.PaintFlatPlates(Frame.Plate, FineSet, Frame.Fit, Piece, Frame.Colour, false);
    // The cracks follow the pieces' motion at full alpha, as Crack works out its own fade.
    auto Whole = [&](int32 I, const FVordelShardPiece& Shard)
    {
        FVordelPieceState State = Piece(I, Shard);
        State.Alpha = 1.f;
        return State;
    };
    auto Crack = [&](const FVordelShardEdge& Edge)
    {
        // Picks the inner edges whose two piece numbers add up to a multiple of 3. The test rests
        // on the numbers alone, so the same edges glow in each frame.
        if (Edge.PieceB < 0 || (Edge.PieceA + Edge.PieceB) % 3 != 0)
        {
            return 0.f;
        }
        const float X = Phases[static_cast<size_t>(Edge.PieceA)];
        // Half a sine wave: the glow climbs to 0.55 at phase 0.25 and is back at 0 by 0.5.
        return X > 0.f && X < 0.5f ? std::sin(TwoPi * X) * 0.55f : 0.f;
    };
    VordelPaint::DrawPlateCracks(Painter, FineSet, Frame.Fit, Painter.PictureAspect(Frame.Plate), Whole,
                                 Crack, Frame.State->EdgeColor, 1.3f, true);
}

void SVordelDissolveOverlay::PaintPaper(FVordelPainter& Painter, const FFrame& Frame) const
{
    const float P = Frame.P;
    auto Piece = [&](int32, const FVordelShardPiece& Shard)
    {
        const float R0 = Shard.Random[0];
        const float R1 = Shard.Random[1];
        const float R2 = Shard.Random[2];
        // A piece sets off between P = 0 and 0.25 by its random number and needs 0.75 to finish,
        // so the latest one ends at P = 1.
        const float F = Clamp01((P - 0.25f * R0) * 4.f / 3.f);
        const float G = VordelPaint::Smooth(F);
        // A quick first crumple, complete at P = 0.08, before the pieces have flown far.
        const float D = Clamp01(12.5f * P);
        FVordelPieceState State;
        State.OffsetX = 0.8f * G * Shard.Direction.X / Frame.A;
        State.OffsetY = 0.8f * G * Shard.Direction.Y - 0.05f * G;
        State.Angle = (R1 - 0.5f) * 1.4f * G;
        State.Scale = 1.f + 0.2f * G;
        State.Alpha = 1.f - Clamp01((F - 0.7f) * 10.f / 3.f);
        State.Lift = D * D * (1.5f - D) * (R2 - 0.5f) + 1.2f * G;
        State.Tilt = (R0 + 0.25f) * (D * D * (0.45f - 0.3f * D) + 0.45f * G);
        State.TiltAngle = TwoPi * R1;
        return State;
    };
    // Inner cracks open fully by P = 0.06; edges with no second piece switch on after 0.03.
    auto Crack = [&](const FVordelShardEdge& Edge)
    { return Edge.PieceB < 0 ? (P > 0.03f ? 1.f : 0.f) : VordelPaint::Smooth(16.666668f * P); };
    Painter.PaintPlates(Frame.Plate, PaperSet, Frame.Fit, Piece, Crack, Frame.Look(7.f, 0.3f), Frame.Colour);
    // A pale flash over everything, half opaque at the start and gone by P = 0.06.
    Painter.Fill(FLinearColor(0.95f, 0.92f, 1.f, 0.5f * (1.f - Clamp01(16.666668f * P))));
}

void SVordelDissolveOverlay::PaintShards(FVordelPainter& Painter, const FFrame& Frame) const
{
    const float P = Frame.P;
    // M is the share of the time spent cracking. O is the flight after it, which begins a little
    // early at 0.7 * M: with M = 0.4 it runs from P = 0.28 to 1.
    const float M = FMath::Clamp(Frame.State->Share, 0.02f, 0.7f);
    const float O = Clamp01((P - 0.7f * M) / std::max(1.f - 0.7f * M, 1e-4f));
    // Drawn first, so this glow lies behind the shards. It is full at 0.6 * M, holds until M and
    // fades over the next 0.25.
    Painter.Fill(FLinearColor(
        0.86f, 0.8f, 1.f, 0.6f * (1.f - Clamp01(4.f * (P - M))) * Clamp01(P / std::max(0.6f * M, 1e-4f))));
    auto Piece = [&](int32, const FVordelShardPiece& Shard)
    {
        const float R0 = Shard.Random[0];
        const float R1 = Shard.Random[1];
        const float R2 = Shard.Random[2];
        const float F = Clamp01(static_cast<float>(Frame.Delta(CentreOf(Shard)).Size()) * 0.9090909f);
        // The break travels outward: a shard at the eye loosens from P = 0, one at F = 1 from 0.75
        // * M, and that last one is done at M.
        const float H = Clamp01((P - 0.75f * M * F) / std::max(0.25f * M, 1e-4f));
        const float L = H * H;
        FVordelPieceState State;
        // (0.96 - 0.64 * H) * H * H is 0.32 times the smoothstep 3H² - 2H³, so a shard settles
        // gently at its loosened place before O carries it off. The tilt, offset and angle below
        // use the same form.
        State.Lift = ((0.96f - 0.64f * H) * L + 1.1f * O) * (2.f * R2 - 1.f);
        State.Tilt = (R0 + 1.f / 3.f) * ((0.54f - 0.36f * H) * L + 0.45f * O);
        State.TiltAngle = TwoPi * R1;
        const float K = (0.1f * O + 0.07f) * O * (1.2f * R0 + 0.4f) + (0.012f - 0.008f * H) * L;
        State.OffsetX = K * Shard.Direction.X / Frame.A;
        State.OffsetY = K * Shard.Direction.Y;
        State.Angle = ((0.12f - 0.08f * H) * L + 0.45f * O) * (R1 - 0.5f);
        State.Scale = 1.f - 0.1f * R2 * O;
        const float B = Clamp01(0.2f * R2 + 0.8f * F);
        State.Alpha = 1.f - VordelPaint::Smooth((P - ((0.44f * B + 0.36f) * (1.f - M) + M)) * 6.6666665f);
        return State;
    };
    auto Crack = [&](const FVordelShardEdge& Edge)
    {
        if (Edge.PieceB < 0)
        {
            return O > 0.f ? 1.f : 0.f;
        }
        const FVector2D PA = PointOf(ShardSet, Edge.PointA);
        const FVector2D PB = PointOf(ShardSet, Edge.PointB);
        const FVector2D U = Frame.Delta((PA + PB) * 0.5);
        const FVector2D V = FVector2D((PB.X - PA.X) * Frame.A, PB.Y - PA.Y);
        const FVector2D Un = Normalised(U);
        const FVector2D Vn = Normalised(V);
        // Over 0.6 means the edge lies within about 53 degrees of the line to the eye. Such edges
        // crack first, within 0.5 * M; the ring-like ones wait until 0.3 * M and finish at M.
        const bool bRadial = std::abs(Un.X * Vn.X + Un.Y * Vn.Y) > 0.6;
        const float Span = bRadial ? 0.5f * M : 0.7f * M;
        const float Time = bRadial ? P : P - 0.3f * M;
        // The front moves outward with time: an edge one screen height away starts to open at 0.67
        // of its span and is fully open at 0.73.
        return VordelPaint::Smooth(Clamp01(Time / std::max(Span, 1e-4f)) * 16.25f -
                                   static_cast<float>(U.Size()) * 10.869566f);
    };
    Painter.PaintPlates(Frame.Plate, ShardSet, Frame.Fit, Piece, Crack, Frame.Look(4.5f, 0.55f),
                        Frame.Colour);
    const float Seconds = Frame.State->Seconds;
    // A splinter sets off by 0.6 * M at the latest and has faded 1.25 s later, so past this limit
    // there is nothing left to draw.
    if (P < M + 1.4f / std::max(Seconds, 0.1f))
    {
        auto Splinter = [&](int32, const FVordelShardPiece& Shard)
        {
            FVordelPieceState State;
            const float R0 = Shard.Random[0];
            const float R1 = Shard.Random[1];
            const float R2 = Shard.Random[2];
            // Counted in seconds, not progress, so the splinters fall at the same pace in short
            // and long dissolves.
            const float T = (P - (0.5f * R2 + 0.1f) * M) * Seconds;
            // Only some of the fine pieces close to the eye become splinters; the rest are hidden
            // through their alpha.
            if (Frame.Delta(CentreOf(Shard)).Size() > 0.17 || R0 > 0.4f || T <= 0.f)
            {
                State.Alpha = 0.f;
                return State;
            }
            State.Lift = 0.9f;
            State.Scale = 0.35f * R2 + 0.4f;
            State.Angle = (R1 - 0.5f) * 15.f * T;
            const float K = std::min(1.6f * T, 1.f) * (0.1f * R1 + 0.04f);
            State.OffsetX = K * Shard.Direction.X / Frame.A;
            State.OffsetY = K * Shard.Direction.Y + 0.42f * T * T;
            State.Tilt = 0.4f * std::sin(9.f * T + 20.f * R0) + 0.5f;
            State.TiltAngle = 5.f * T + 30.f * R0;
            State.Alpha = 1.f - Clamp01((T - 0.8f) * 2.2222223f);
            return State;
        };
        Painter.PaintPlates(
            Frame.Plate, FineSet, Frame.Fit, Splinter, [](const FVordelShardEdge&) { return 1.f; },
            Frame.Look(4.5f, 0.55f), Frame.Colour);
    }
    // A last brief flash as the shards come loose: it rises from 0.55 * M to 0.7 * M and is gone
    // 0.05 later.
    Painter.Fill(FLinearColor(0.95f, 0.9f, 1.f,
                              0.3f * Clamp01((P - 0.55f * M) / std::max(0.15f * M, 1e-4f)) *
                                  (1.f - Clamp01(20.f * (P - 0.7f * M)))));
}

void SVordelDissolveOverlay::PaintBreakFog(FVordelPainter& Painter, const FFrame& Frame) const
{
    const float P = Frame.P;
    const float T = Frame.T;
    auto Distance = [&](FVector2D Point)
    {
        const FVector2D D = Frame.Delta(Point);
        return (Frame.bCut ? Frame.Across(D) : static_cast<float>(D.Size())) * 0.86956525f;
    };
    // The front starts slowly and reaches 0.95 at P = 0.82, which leaves time for its soft edge to
    // pass.
    const float Front = 0.95f * std::pow(Clamp01(1.2195122f * P), 1.35f);
    Painter.DrawWarpGrid(
        Frame.Plate, 48, 27,
        [&](float U, float V)
        {
            const float K1 = VordelPaint::Noise(12.f * U - 0.7f * T, 10.f * V + 0.5f * T);
            const float K2 = VordelPaint::Noise(4.5f * U + 0.4f * T, 3.5f * V - 0.25f * T);
            // Before the noise shifts it, the value is 0 from 0.05 behind the front and 1 from
            // 0.25 ahead of it. The two drifting noises, one fine and one coarse, make that edge
            // ragged.
            return VordelPaint::Smooth(
                ((K1 - 0.5f) * 0.12f + (K2 - 0.5f) * 0.3f + Distance(FVector2D(U, V)) - Front) * 3.3333333f +
                0.16666667f);
        },
        [&](float U, float V)
        {
            // The outward shift is strongest behind the front, fades out 0.35 ahead of it, and
            // grows with P to at most 0.035 of the screen height.
            const float K =
                (1.f - VordelPaint::Smooth((Distance(FVector2D(U, V)) - Front) * 2.857143f)) * 0.035f * P;
            const FVector2D O = Frame.Outward(FVector2D(U, V));
            return FVector2D(K * O.X / Frame.A, K * O.Y);
        },
        Frame.Colour);
    auto Piece = [&](int32, const FVordelShardPiece& Shard)
    {
        const float R0 = Shard.Random[0];
        const float R1 = Shard.Random[1];
        const float R2 = Shard.Random[2];
        const float Dc = Distance(CentreOf(Shard));
        FVordelPieceState State;
        // Only shards near the eye, or near the cut, break away; the warped grid covers the rest.
        if (Dc > 0.17f)
        {
            State.Alpha = 0.f;
        }
        else
        {
            const float Q = Clamp01((P - (0.05f * R0 + 0.45f * Dc + 0.02f)) * 2.9411764f);
            // Eases out: half of the time already brings 0.875 of the way.
            const float G = 1.f - std::pow(1.f - Q, 3.f);
            const FVector2D O = Frame.Outward(CentreOf(Shard));
            State.OffsetX = static_cast<float>((0.05f * G * Shard.Direction.X + 0.2f * G * O.X) / Frame.A);
            State.OffsetY =
                static_cast<float>(0.2f * G * O.Y + 0.05f * G * Shard.Direction.Y + 0.06f * Q * Q);
            State.Angle = (R1 - 0.5f) * 2.2f * G;
            // Fades over the later part of the shard's own flight, and the second factor clears
            // any that remain between P = 0.5 and 0.62.
            State.Alpha = (1.f - VordelPaint::Smooth((Q - 0.35f) * 1.5384616f)) *
                          (1.f - Clamp01((P - 0.5f) * 8.333333f));
        }
        const float E = Clamp01((P - (0.45f * Dc + 0.05f * R0)) / 0.36f);
        const float E3 = 1.f - std::pow(1.f - E, 3.f);
        State.Lift = (0.9f * R2 + 0.25f) * E3;
        State.Tilt = (0.8f * R0 + 0.2f) * E3;
        State.Scale = 1.f + 0.1f * E3;
        State.TiltAngle = TwoPi * R1;
        return State;
    };
    auto Crack = [&](const FVordelShardEdge& Edge)
    {
        const FVector2D Middle = (PointOf(ShardSet, Edge.PointA) + PointOf(ShardSet, Edge.PointB)) * 0.5;
        // The cracked area grows to a radius of 0.2 by P = 0.1 and then stays.
        return Distance(Middle) < 0.2f * Clamp01(10.f * P) ? 1.f : 0.f;
    };
    Painter.PaintPlates(Frame.Plate, ShardSet, Frame.Fit, Piece, Crack, Frame.Look(4.5f, 0.55f),
                        Frame.Colour);
    // The fog is full at P = 0.25, thins from 0.68 and is gone at the end.
    const float Envelope = VordelPaint::Smooth(4.f * P) * (1.f - VordelPaint::Smooth((P - 0.68f) * 3.125f));
    if (Envelope <= 0.f)
    {
        return;
    }
    const UVordelDissolve& State = *Frame.State;
    const double W = Painter.Size.X;
    const double H = Painter.Size.Y;
    // Made anew with the same seed at each paint, so each glow gets the same six numbers every
    // time and only T moves it. Changing the number or order of the draws changes the look of all
    // later glows.
    FRandomStream Stream(19);
    // Sixteen glows, each most of the screen across: soft light that looks the same from a sixteenth of
    // the pixels, where a software rasteriser would blend every one at each of the screen's.
    Painter.bCoarse = true;
    for (int32 I = 0; I < 16; ++I)
    {
        float D[6];
        for (float& Fraction : D)
        {
            Fraction = Stream.GetFraction();
        }
        // Places run from a tenth of the width outside the left edge to a tenth outside the right;
        // each glow drifts sideways at its own speed and sways by 2 percent of the height.
        const FVector2D Centre(((0.1 * D[0] - 0.05) * T + 1.2 * D[2] - 0.1) * W,
                               (0.02 * std::sin(0.7 * T + I) + D[1]) * H);
        const FLinearColor& A = State.FogColor;
        const FLinearColor& B = State.FogColorB;
        const FLinearColor Colour(A.R + (B.R - A.R) * D[5], A.G + (B.G - A.G) * D[5],
                                  A.B + (B.B - A.B) * D[5],
                                  (0.4f * D[4] + 0.6f) * Envelope * State.FogStrength);
        Painter.DrawRotatedPicture(GlowPlate, Centre, static_cast<float>((0.6 * D[3] + 0.7) * H), Colour,
                                   true, 0.f);
    }
    // The painter belongs to the caller, so full detail is restored for whatever is drawn next.
    Painter.bCoarse = false;
}
