/*
 * Covers the screen with fog, lets a picture fly in as shards and then uncovers the game, so that
 * a scene can change behind it. Start works out the phase lengths and picks the picture;
 * TickAssemble walks FogIn, Closed, Shards and Release, and Finish returns to Idle. The closed
 * callback runs once the screen is covered, the done callback at the end. The overlay keeps no
 * timing of its own: OnPaint reads phase, progress and picture from the subsystem and reloads the
 * picture when PictureSerial changes. Views of the game itself come from frame grabs matched by
 * TakeSerial.
 */
#include "Reality/VordelAssemble.h"

#include "Core/Paths.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Kit/VordelScreenOverlay.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Reality/VordelDreamShift.h"

#include <algorithm>
#include <cmath>
#include <numeric>

IMPLEMENT_CLASS(UVordelAssemble)

namespace
{
constexpr int32 OverlayZOrder = 6;

float Smooth(float U)
{
    return (3.f - 2.f * U) * U * U;
}

bool PictureFileExists(const std::string& Name)
{
    const std::string Folder = FPaths::Combine(FPaths::ProjectContentDir(), "UI");
    for (const char* Extension : {".png", ".jpg"})
    {
        std::string Path;
        if (FPaths::ResolveInside(Folder, Name + Extension, Path, "Assemble") && FPaths::FileExists(Path))
        {
            return true;
        }
    }
    return false;
}
} // namespace

UVordelAssemble* UVordelAssemble::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelAssemble>() : nullptr;
}

void UVordelAssemble::StartFromCallback(const UObject* WorldContext, UTexture* InTexture, float Seconds,
                                        FCallback InOnClosed, FCallback InOnDone)
{
    if (UVordelAssemble* Self = Get(WorldContext))
    {
        Self->Start(InTexture, std::string(), Seconds, std::move(InOnClosed), std::move(InOnDone));
        return;
    }
    // With no subsystem to run the effect, both callbacks run at once and in their usual order, so
    // a caller waiting on them still goes on.
    if (InOnClosed)
    {
        InOnClosed();
    }
    if (InOnDone)
    {
        InOnDone();
    }
}

void UVordelAssemble::StartFromActor(const UObject* WorldContext, const std::string& Picture, float Seconds,
                                     FCallback InOnClosed, FCallback InOnDone)
{
    if (UVordelAssemble* Self = Get(WorldContext))
    {
        Self->Start(nullptr, Picture, Seconds, std::move(InOnClosed), std::move(InOnDone));
        return;
    }
    if (InOnClosed)
    {
        InOnClosed();
    }
    if (InOnDone)
    {
        InOnDone();
    }
}

void UVordelAssemble::CompleteNow(const UObject* WorldContext)
{
    UVordelAssemble* Self = Get(WorldContext);
    if (!Self || Self->Phase == EVordelAssemblePhase::Idle)
    {
        return;
    }
    // Taking the callback out of its slot before the call makes it run at most once; after the fog
    // has closed the slot is already empty and only the done callback is left for Finish.
    if (FCallback Closed = std::exchange(Self->OnClosed, nullptr))
    {
        Closed();
    }
    Self->Finish();
}

void UVordelAssemble::Initialize(FSubsystemCollectionBase& Collection)
{
    TickerHandle = VordelScreenOverlay::StartTicking(this, &UVordelAssemble::TickAssemble);
}

void UVordelAssemble::Deinitialize()
{
    SetFlowCover(false);
    StopCapture();
    VordelScreenOverlay::Stop(TickerHandle, Overlay);
}

void UVordelAssemble::EnsureOverlay()
{
    // Without a viewport the overlay stays null and the next Start tries again; the phases and
    // callbacks run on the ticker either way.
    if (!Overlay && GEngine && GEngine->GameViewport)
    {
        Overlay = MakeShared<SVordelAssembleOverlay>(this);
        GEngine->GameViewport->AddViewportWidgetContent(Overlay, OverlayZOrder);
    }
}

bool UVordelAssemble::IsFlowBusy() const
{
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::GetFromGameInstance(GetGameInstance());
    return Flow && (Flow->IsTransitioning() || Flow->IsHoldingFade());
}

void UVordelAssemble::SetFlowCover(bool bCovered) const
{
    if (UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::GetFromGameInstance(GetGameInstance()))
    {
        Flow->SetPictureCover(bCovered);
    }
}

void UVordelAssemble::PlayCueOr(FName Cue, FName Fallback) const
{
    VordelStoryCues::PlayCueOr(GetGameInstance(), Cue, Fallback);
}

void UVordelAssemble::Start(UTexture* InTexture, const std::string& Picture, float Seconds,
                            FCallback InOnClosed, FCallback InOnDone)
{
    EnsureOverlay();
    // A run still going is completed first, its callbacks included, because Finish clears the
    // slots, the texture and the pixels that the new run is about to fill.
    if (Phase != EVordelAssemblePhase::Idle)
    {
        if (FCallback Closed = std::exchange(OnClosed, nullptr))
        {
            Closed();
        }
        Finish();
    }
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::GetFromGameInstance(GetGameInstance());
    bReducedEffects = Flow && Flow->IsReducedEffects();
    const float T = std::max(Seconds, 0.6f);
    FogSeconds = FMath::Clamp(FogShare, 0.05f, 0.6f) * T;
    ReleaseSeconds = std::max(FMath::Clamp(ReleaseShare, 0.f, 0.4f) * T, 0.2f);
    // The floors can stretch a short run past T: at 0.6 s, with shares of 0.6 and 0.4, fog takes
    // 0.36 and release 0.24, and the shards still get 0.3, 0.9 s in all. At 4 s with shares of 0.3
    // and 0.1 the split is 1.2 fog, 2.4 shards and 0.4 release.
    ShardSeconds = std::max(T - FogSeconds - ReleaseSeconds, 0.3f);
    if (bReducedEffects)
    {
        ShardSeconds = std::min(ShardSeconds, 0.45f);
    }
    Texture = InTexture;
    PictureName.clear();
    std::string Source;
    if (InTexture)
    {
        ++PictureSerial;
        bOwnView = false;
        bPictureReady = true;
        Source = "a texture";
    }
    else
    {
        if (!Picture.empty())
        {
            if (PictureFileExists(Picture))
            {
                PictureName = Picture;
                ++PictureSerial;
                bOwnView = false;
                bPictureReady = true;
                Source = Picture;
            }
            else
            {
                UE_LOG(LogVordel, Warning,
                       "Assemble: picture '%s' is missing under Content/UI; the game's own view is shown "
                       "instead",
                       Picture.c_str());
            }
        }
        // Reached with no name given or with its file missing. The picture is not ready yet, so
        // Closed has to take one first.
        if (PictureName.empty())
        {
            bOwnView = true;
            bPictureReady = false;
            Source = "the game's own view";
        }
    }
    Takes = 0;
    SinceCapture = 0.f;
    bLocked = false;
    OnClosed = std::move(InOnClosed);
    OnDone = std::move(InOnDone);
    ++StartCount;
    Phase = EVordelAssemblePhase::FogIn;
    PhaseTime = 0.f;
    TotalTime = 0.f;
    PlayCueOr("assemble_fog_in", "reality_cut_whoosh");
    UE_LOG(LogVordel, Log, "Assemble %d: %s, %.2fs (fog %.2f, shards %.2f, release %.2f)%s", StartCount,
           Source.c_str(), T, FogSeconds, ShardSeconds, ReleaseSeconds,
           bReducedEffects ? ", reduced effects" : "");
}

float UVordelAssemble::GetProgress() const
{
    switch (Phase)
    {
    case EVordelAssemblePhase::FogIn:
        return FMath::Clamp(PhaseTime / std::max(FogSeconds, 0.01f), 0.f, 1.f);
    case EVordelAssemblePhase::Shards:
        return FMath::Clamp(PhaseTime / std::max(ShardSeconds, 0.01f), 0.f, 1.f);
    case EVordelAssemblePhase::Release:
        return FMath::Clamp(PhaseTime / std::max(ReleaseSeconds, 0.01f), 0.f, 1.f);
    default:
        return 0.f;
    }
}

bool UVordelAssemble::TickAssemble(float DeltaSeconds)
{
    if (Phase == EVordelAssemblePhase::Idle)
    {
        return true;
    }
    // A long frame, as a scene load can make, counts as 0.1 s at most, so a stall of 2 s does not
    // eat 2 s of the animation.
    const float Dt = FMath::Clamp(DeltaSeconds, 0.f, 0.1f);
    TotalTime += Dt;
    PhaseTime += Dt;
    if (bCapturing)
    {
        CaptureWait += Dt;
    }
    switch (Phase)
    {
    case EVordelAssemblePhase::FogIn:
        if (PhaseTime >= FogSeconds)
        {
            // The new phase is fully set before the callback runs, as the callback may itself call
            // Start or CompleteNow.
            Phase = EVordelAssemblePhase::Closed;
            PhaseTime = 0.f;
            ClosedFrames = 0;
            // The closed fog is the picture a scene change run under it holds, in place of the fade's
            // black, until the new scene's own view flies in.
            SetFlowCover(true);
            if (FCallback Closed = std::exchange(OnClosed, nullptr))
            {
                Closed();
            }
        }
        break;
    case EVordelAssemblePhase::Closed:
        // While a scene change runs, the wait is restarted each tick and a grab from the old scene
        // is dropped, so frames and time count only from when the flow is done.
        if (IsFlowBusy())
        {
            StopCapture();
            PhaseTime = 0.f;
            ClosedFrames = 0;
            break;
        }
        ++ClosedFrames;
        if (bPictureReady)
        {
            BeginShards();
        }
        else if (!bCapturing && ClosedFrames >= std::max(SettleFrames, 1) && PhaseTime < 0.6f)
        {
            // The settle frames let the view draw before it is taken. A failed grab clears
            // bCapturing, so another is tried until 0.6 s; stopping there leaves the last one
            // about 0.3 s before the wait is given up.
            RequestCapture();
        }
        else if (PhaseTime >= 0.9f)
        {
            UE_LOG(LogVordel, Warning,
                   "Assemble: the game's own view could not be taken; the fog opens without shards");
            StopCapture();
            BeginRelease();
        }
        break;
    case EVordelAssemblePhase::Shards:
        if (bOwnView)
        {
            SinceCapture += Dt;
            // A refresh with no answer in 0.5 s is dropped so a later one can start; the shards
            // keep the picture they have.
            if (bCapturing && CaptureWait > 0.5f)
            {
                StopCapture();
            }
            if (!bCapturing && RefreshSeconds > 0.f && SinceCapture >= RefreshSeconds && GEngine &&
                !GEngine->IsCapturePending())
            {
                RequestCapture();
            }
        }
        // 0.97 is the latest arrival time PrepareArrivals gives a shard, so sound and shift fall
        // on the moment the picture is whole.
        if (!bLocked && !bReducedEffects && PhaseTime >= 0.97f * ShardSeconds)
        {
            bLocked = true;
            PlayCueOr("breakout_shard_lock", FName());
            UVordelDreamShift::Shift(GetGameInstance(), 1.f, false);
        }
        if (PhaseTime >= ShardSeconds)
        {
            BeginRelease();
        }
        break;
    case EVordelAssemblePhase::Release:
        if (PhaseTime >= ReleaseSeconds)
        {
            Finish();
        }
        break;
    default:
        break;
    }
    return true;
}

void UVordelAssemble::BeginShards()
{
    SetFlowCover(false);
    Phase = EVordelAssemblePhase::Shards;
    PhaseTime = 0.f;
    SinceCapture = 0.f;
    if (!bReducedEffects)
    {
        PlayCueOr("assemble_shards_in", "reality_repair");
    }
}

void UVordelAssemble::BeginRelease()
{
    SetFlowCover(false);
    Phase = EVordelAssemblePhase::Release;
    PhaseTime = 0.f;
    // Reduced effects and a run without a picture skip the lock in Shards, so the shift happens
    // here; bLocked keeps it to one per run.
    if (!bLocked)
    {
        bLocked = true;
        UVordelDreamShift::Shift(GetGameInstance(), 1.f, false);
    }
}

void UVordelAssemble::Finish()
{
    SetFlowCover(false);
    Phase = EVordelAssemblePhase::Idle;
    StopCapture();
    Texture = nullptr;
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<FColor>().swap(CapturePixels);
    bPictureReady = false;
    // Idle is already set and the callback leaves its slot before it is called, so a callback that
    // calls Start finds no run to complete.
    FCallback Done = std::exchange(OnDone, nullptr);
    // Dropped without a call; Start and CompleteNow run it themselves before they come here.
    OnClosed = nullptr;
    UE_LOG(LogVordel, Log, "Assemble %d done (%d takes of the game's own view)", StartCount, Takes);
    if (Done)
    {
        Done();
    }
}

void UVordelAssemble::RequestCapture()
{
    bCapturing = true;
    SinceCapture = 0.f;
    CaptureWait = 0.f;
    // The answer comes by callback and must carry the newest serial. Any stop or new request
    // raises TakeSerial, so an answer to an abandoned request no longer matches.
    const int32 Serial = ++TakeSerial;
    if (!GEngine)
    {
        return;
    }
    // The subsystem may be gone when the answer comes, so the callback holds it weakly.
    TWeakObjectPtr<UVordelAssemble> WeakThis(this);
    GEngine->RequestFrameGrab(false,
                              [WeakThis, Serial](bool bOk, const FCapturedFrame& Frame)
                              {
                                  if (UVordelAssemble* Self = WeakThis.Get())
                                  {
                                      Self->OnFrameGrabbed(Serial, bOk, Frame);
                                  }
                              });
}

void UVordelAssemble::StopCapture()
{
    bCapturing = false;
    ++TakeSerial;
}

void UVordelAssemble::OnFrameGrabbed(int32 Serial, bool bOk, const FCapturedFrame& Frame)
{
    if (!bCapturing || Serial != TakeSerial)
    {
        return;
    }
    // Stopped before the checks, so a bad frame too leaves the way open for another grab.
    StopCapture();
    const int32 W = Frame.Width;
    const int32 H = Frame.Height;
    // The copy below indexes by W and H, so a buffer shorter than W * H must be turned away.
    if (!bOk || W <= 7 || H <= 7 || Frame.Pixels.size() < static_cast<size_t>(W) * static_cast<size_t>(H) ||
        Phase == EVordelAssemblePhase::Idle)
    {
        return;
    }
    // K is H / 720 rounded up, so the copy has at most 720 rows: a 1920 by 1080 frame gives 1799 /
    // 720 = 2 and a 960 by 540 copy, a height of 2160 gives 3 and 720 rows.
    const int32 K = std::max(1, (H + 719) / 720);
    CaptureWidth = W / K;
    CaptureHeight = H / K;
    CapturePixels.resize(static_cast<size_t>(CaptureWidth) * static_cast<size_t>(CaptureHeight));
    for (int32 Y = 0; Y < CaptureHeight; ++Y)
    {
        for (int32 X = 0; X < CaptureWidth; ++X)
        {
            CapturePixels[static_cast<size_t>(Y) * CaptureWidth + X] =
                Frame.Pixels[static_cast<size_t>(K * Y) * W + static_cast<size_t>(K * X)];
        }
    }
    ++PictureSerial;
    ++Takes;
    bPictureReady = true;
}

SVordelAssembleOverlay::SVordelAssembleOverlay(UVordelAssemble* InOwner) : Owner(InOwner)
{
    SetVisibility(EVisibility::HitTestInvisible);
    GlowPlate.MakeRadialGlow(64);
    VordelMeshKit::BuildShards(Shards, 22, 12, 0.48f, 23, 44);
}

float SVordelAssembleOverlay::Noise(float X, float Y)
{
    return VordelPaint::Noise(X, Y);
}

void SVordelAssembleOverlay::PrepareArrivals(int32 InLastShards) const
{
    const int32 N = static_cast<int32>(Shards.Pieces.size());
    // The table depends only on the shard count and InLastShards, so it is rebuilt when one of
    // them changes rather than on each paint.
    if (static_cast<int32>(Arrivals.size()) == N && ArrivalsLastShards == InLastShards)
    {
        return;
    }
    ArrivalsLastShards = InLastShards;
    Arrivals.assign(static_cast<size_t>(N), 0.f);
    if (N == 0)
    {
        return;
    }
    std::vector<int32> Order(static_cast<size_t>(N));
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(),
                     [&](int32 A, int32 B)
                     { return Shards.Pieces[A].Random[0] < Shards.Pieces[B].Random[0]; });
    const int32 L = FMath::Clamp(InLastShards, 0, N - 1);
    const int32 F = N - L;
    for (int32 K = 0; K < N; ++K)
    {
        float Arrival = 0.f;
        if (K < F)
        {
            // Early shards land evenly from 0.36 to 0.66 of the phase, the last L from just after
            // 0.70 to 0.97. With N = 10 and L = 4, six land at 0.36, 0.42 and so on up to 0.66,
            // and four at 0.7675, 0.835, 0.9025 and 0.97. A single early shard would divide by
            // zero, hence the F < 2 case.
            Arrival = F < 2 ? 0.36f : 0.36f + 0.3f * K / (F - 1);
        }
        else
        {
            Arrival = 0.70f + 0.27f * (K - F + 1) / L;
        }
        Arrivals[static_cast<size_t>(Order[K])] = Arrival;
    }
}

float SVordelAssembleOverlay::GetShardFlight(int32 Shard, float U, float FlightShare) const
{
    // No shard lands before 0.36, so capping the flight there keeps its start at or after 0. An
    // arrival of 0.66 with a share of 0.2 starts at 0.46 and is half way at 0.56. PrepareArrivals
    // must have filled the table.
    const float Fw = FMath::Clamp(FlightShare, 0.05f, 0.36f);
    const float A = Arrivals[static_cast<size_t>(Shard)];
    return FMath::Clamp((U - (A - Fw)) / std::max(Fw, 0.0001f), 0.f, 1.f);
}

FVordelPieceState SVordelAssembleOverlay::GetShardPose(int32 Shard, float U, float FlightShare,
                                                       float Aspect) const
{
    const float F = GetShardFlight(Shard, U, FlightShare);
    FVordelPieceState Pose;
    if (F <= 0.f)
    {
        Pose.Alpha = 0.f;
        return Pose;
    }
    if (F >= 1.f)
    {
        return Pose;
    }
    const FVordelShardPiece& Piece = Shards.Pieces[static_cast<size_t>(Shard)];
    const float R1 = Piece.Random[0];
    const float R2 = Piece.Random[1];
    const float R3 = Piece.Random[2];
    // Two stretches that meet at F = 0.8: D falls from 1 to 0 as the shard rushes in, then C falls
    // from 1 to 0 and takes away the small remainder. Grow, for one, is 1.4 at the start, 0.042 at
    // 0.8, 0.0315 at 0.9 and 0 on landing.
    const float D = std::pow(1.f - std::min(1.25f * F, 1.f), 3.f);
    const float C = F >= 0.8f ? 1.f - 25.f * (F - 0.8f) * (F - 0.8f) : 0.f;
    auto Factor = [&](float Base, float Range) { return F < 0.8f ? Base + Range * D : Base * C; };
    const float Reach = Factor(0.015f, 0.485f);
    const float Grow = Factor(0.042f, 1.358f);
    const float Rise = Factor(1.2f, 38.8f);
    const float Push = Factor(0.0315f, 1.0185f);
    const float LiftF = Factor(0.27f, 8.73f);
    const float TurnF = Factor(0.15f, 4.85f);
    const float Swing = Factor(0.09f, 2.91f);
    const float Out = R3 * Reach + Push;
    const bool bFront = R3 > 0.5f;
    // Dividing by the aspect makes a sideways offset as long on screen as the same offset up or
    // down.
    Pose.OffsetX = Out * Piece.Direction.X / Aspect;
    Pose.OffsetY = Out * Piece.Direction.Y;
    Pose.Angle = (R2 - 0.5f) * TurnF;
    Pose.Alpha = FMath::Clamp(F / 0.14f, 0.f, 1.f);
    // With random values in 0..1, front shards start at 1.5 to 2.8 times their size and the others
    // at 0.25 to 0.55, so some fall in from the viewer's side and some come up from behind.
    // Capping Grow at 1 holds that starting size at first.
    const float S0 = bFront ? 1.5f + 1.3f * R1 : 0.25f + 0.3f * R1;
    Pose.Scale = 1.f + std::min(Grow, 1.f) * (S0 - 1.f);
    Pose.Lift = bFront ? 0.25f * std::min(Rise, 1.f) + std::min(LiftF, 1.f) : -std::min(LiftF, 1.f);
    Pose.Tilt = (0.35f + 0.65f * R1) * std::min(TurnF, 1.f);
    Pose.TiltAngle = 2.f * static_cast<float>(UE_PI) * R2 + Swing;
    return Pose;
}

float SVordelAssembleOverlay::GetSeamAlpha(const FVordelShardEdge& Seam, float U, float ShardSeconds) const
{
    if (Seam.PieceA < 0 || Seam.PieceB < 0)
    {
        return 0.f;
    }
    // A seam exists only once both its shards are down, so the later arrival starts its flash.
    const float Later =
        std::max(Arrivals[static_cast<size_t>(Seam.PieceA)], Arrivals[static_cast<size_t>(Seam.PieceB)]);
    const float Since = (U - Later) * std::max(ShardSeconds, 0.1f);
    if (Since < 0.f)
    {
        return 0.f;
    }
    // The flash fades to 0.37 after 0.1 s and meets the 0.05 floor near 0.3 s; the floor keeps a
    // faint line until U = 0.97 and is gone at 1.
    return std::max(std::exp(-10.f * Since), 0.05f * (1.f - FMath::Clamp((U - 0.97f) / 0.03f, 0.f, 1.f)));
}

void SVordelAssembleOverlay::DrawCover(FVordelPainter& Painter, float Amount, float TotalTime) const
{
    if (Amount <= 0.f)
    {
        return;
    }
    if (Amount >= 0.999f)
    {
        Painter.Fill(FLinearColor::Black);
        return;
    }
    const float Aspect = static_cast<float>(Painter.Size.X / std::max(Painter.Size.Y, 1.0));
    // D is 0 at the centre and 1 in the corners, and T falls from 1.32 to -0.66. With noise in
    // 0..1 the wobble is at most 0.245, so Amount 0 is clear right into the corners and Amount 1
    // is opaque even at the centre; in between the fog closes from the corners inwards.
    const float T = 1.32f - 1.98f * Amount;
    const float Corner = 0.5f * std::sqrt(Aspect * Aspect + 1.f);
    Painter.DrawWarpGrid(
        nullptr, 48, 27,
        [&](float S, float V)
        {
            const float Dx = (S - 0.5f) * Aspect;
            const float Dy = V - 0.5f;
            const float D = std::sqrt(Dx * Dx + Dy * Dy) / Corner;
            const float Na = Noise(0.5f * TotalTime + 4.5f * S, 3.5f * V - 0.3f * TotalTime);
            const float Nb = Noise(12.f * S - 0.8f * TotalTime, 0.6f * TotalTime + 10.f * V);
            const float W =
                FMath::Clamp((0.36f * (Na - 0.5f) + 0.13f * (Nb - 0.5f) + D - T) / 0.34f, 0.f, 1.f);
            return Smooth(W);
        },
        {}, FLinearColor::Black);
}

void SVordelAssembleOverlay::DrawVeil(FVordelPainter& Painter, const UVordelAssemble& State, float Amount,
                                      float Travel) const
{
    if (Amount <= 0.f)
    {
        return;
    }
    const double W = Painter.Size.X;
    const double H = Painter.Size.Y;
    const float Tau = State.TotalTime;
    // A fixed seed gives each glow the same nine values on each paint; other values would make the
    // glows jump from frame to frame.
    FRandomStream Stream(19);
    // Fourteen glows, each most of the screen across, blended at every pixel cost the software
    // rasteriser more than the rest of the frame; their soft light looks the same from a sixteenth of
    // the pixels.
    Painter.bCoarse = true;
    for (int32 I = 0; I < 14; ++I)
    {
        float R[9];
        for (float& Fraction : R)
        {
            Fraction = Stream.GetFraction();
        }
        const float StartY = R[0] >= 0.5f ? 0.9f + 0.3f * R[1] : -0.2f + 0.3f * R[1];
        const float StartX = -0.15f + 1.3f * R[2];
        const float TargetY = 0.1f + 0.8f * R[3];
        const float TargetX = 0.05f + 0.9f * R[4];
        const float Drift = (-0.04f + 0.08f * R[5]) * Tau;
        const FVector2D Centre(W * (StartX + (TargetX - StartX) * Travel + Drift),
                               H * (StartY + (TargetY - StartY) * Travel + 0.02 * std::sin(0.7 * Tau + I)));
        const float Size = static_cast<float>((0.7 + 0.6 * R[6]) * H);
        const FLinearColor& A = State.VeilColorA;
        const FLinearColor& B = State.VeilColorB;
        const FLinearColor Colour(A.R + (B.R - A.R) * R[7], A.G + (B.G - A.G) * R[7],
                                  A.B + (B.B - A.B) * R[7],
                                  Amount * State.VeilStrength * (0.6f + 0.4f * R[8]));
        Painter.DrawRotatedPicture(GlowPlate, Centre, Size, Colour, true, 0.f);
    }
    Painter.bCoarse = false;
}

int32 SVordelAssembleOverlay::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                      const FSlateRect& MyCullingRect,
                                      FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                      const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const UVordelAssemble* State = Owner.Get();
    if (!State || State->Phase == EVordelAssemblePhase::Idle)
    {
        return LayerId;
    }
    // Loading happens once per serial, and until a new picture is ready the old one is kept.
    if (State->bPictureReady && State->PictureSerial != PictureSerialShown)
    {
        PictureSerialShown = State->PictureSerial;
        if (State->Texture)
        {
            Picture.UseTexture(State->Texture.Get());
        }
        else if (State->PictureName.empty())
        {
            Picture.SetPixels(State->CaptureWidth, State->CaptureHeight, State->CapturePixels);
        }
        else
        {
            Picture.LoadImageFile(State->PictureName);
        }
    }
    const bool bHasPicture = State->bPictureReady && Picture.Texture;
    FVordelPainter Painter(OutDrawElements, AllottedGeometry, LayerId);
    const float Aspect = static_cast<float>(Painter.Size.X / std::max(Painter.Size.Y, 1.0));
    const FVordelPictureFit Fit;
    const float U = State->GetProgress();
    const float O = Smooth(U);
    switch (State->Phase)
    {
    case EVordelAssemblePhase::FogIn:
        DrawCover(Painter, O, State->TotalTime);
        DrawVeil(Painter, *State, O, O);
        break;
    case EVordelAssemblePhase::Closed:
        Painter.Fill(FLinearColor::Black);
        DrawVeil(Painter, *State, 1.f, 1.f);
        break;
    case EVordelAssemblePhase::Shards:
    {
        Painter.Fill(FLinearColor::Black);
        // Falls from 1 to 0.3 along a smoothstep, 0.65 at the middle, and so meets the 0.3 that
        // Release starts from.
        DrawVeil(Painter, *State, 1.f - (2.1f - 1.4f * U) * U * U, 1.f);
        if (!bHasPicture)
        {
            break;
        }
        if (State->bReducedEffects)
        {
            Painter.DrawCoverPicture(Picture, Fit, FLinearColor(1, 1, 1, O), false);
            break;
        }
        // Pose and seam lookups below index the arrival table, so it has to be filled first.
        PrepareArrivals(State->LastShards);
        const float FlightShare = State->FlightShare;
        auto Pose = [&](int32 I, const FVordelShardPiece&)
        { return GetShardPose(I, U, FlightShare, Aspect); };
        auto Flying = [&](int32 Piece) { return Piece >= 0 && GetShardFlight(Piece, U, FlightShare) < 1.f; };
        FVordelPlateLook Look;
        Look.EdgeWidth = 4.5f;
        Look.EdgeWidthPerTilt = 9.f;
        const FVector2D Sway = VordelPaint::Sway(State->TotalTime);
        Look.LiftShiftX = static_cast<float>(Sway.X);
        Look.LiftShiftY = static_cast<float>(Sway.Y);
        Painter.PaintPlates(
            &Picture, Shards, Fit, Pose,
            [&](const FVordelShardEdge& Seam)
            { return Flying(Seam.PieceA) || Flying(Seam.PieceB) ? 1.f : 0.f; },
            Look, FLinearColor::White);
        auto Rest = [](int32, const FVordelShardPiece&) { return FVordelPieceState(); };
        auto Seam = [&](const FVordelShardEdge& Edge) { return GetSeamAlpha(Edge, U, State->ShardSeconds); };
        const FVector2D PictureAspect = Painter.PictureAspect(&Picture);
        VordelPaint::DrawPlateCracks(Painter, Shards, Fit, PictureAspect, Rest, Seam,
                                     FLinearColor(0.62f, 0.42f, 1.f, 0.6f), 9.f, true);
        VordelPaint::DrawPlateCracks(Painter, Shards, Fit, PictureAspect, Rest, Seam,
                                     FLinearColor(0.97f, 0.94f, 1.f, 0.95f), 1.8f, true);
        // The flash starts at the lock, 0.97, at 0.3 strength and is down to about 0.11 after 0.07
        // s.
        const float SinceLock = (U - 0.97f) * std::max(State->ShardSeconds, 0.1f);
        if (SinceLock >= 0.f)
        {
            Painter.Fill(FLinearColor(0.95f, 0.9f, 1.f, 0.3f * std::exp(-14.285714f * SinceLock)));
        }
        break;
    }
    case EVordelAssemblePhase::Release:
        // No black is laid down in this phase, so the game shows through as the picture fades or
        // the fog opens from the centre.
        if (bHasPicture)
        {
            Painter.DrawCoverPicture(Picture, Fit, FLinearColor(1, 1, 1, 1.f - O), false);
        }
        else
        {
            DrawCover(Painter, 1.f - O, State->TotalTime);
        }
        DrawVeil(Painter, *State, 0.3f * (1.f - O), 1.f);
        break;
    default:
        break;
    }
    return Painter.LayerId;
}
