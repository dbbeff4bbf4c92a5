/*
 * Runs the closing sequence after the boss's false victory, from her fall to the next scene. The
 * director polls until such a boss is dead, sets its clock EndingSeconds from her state time,
 * spawns a hidden crowd and a dark light, and then advances that clock once a frame. Player,
 * camera, crabs, music box notes, the break and the departure all follow from it. The overlay
 * keeps no time of its own: each paint recomputes the whole picture from the director's clock and
 * marks. The marks must therefore be settled before the clock first advances.
 */
#include "Scenes/Ending/VordelEnding.h"

#include "Audio/VordelAudio.h"
#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Time.h"
#include "Flow/VordelBreakoutSubsystem.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelPropKit.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelDreamShift.h"
#include "UI/VordelUIDirector.h"
#include "Visuals/VordelPixelLook.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelEndingDirector)

namespace
{
constexpr int32 OverlayZOrder = 60;
// Horizontal distances are multiplied by this, so that distances from the centre count in picture
// heights and waves spread as circles instead of ellipses.
constexpr float Aspect = 16.f / 9.f;
// Wider than a crab of the crowd ever spans (pixels of the picture drawn; see SpawnCrabs).
constexpr float CrowdFarBelowPixels = 160.f;
const FName MusicCue("music_false_victory");

float Clamp01(float X)
{
    return FMath::Clamp(X, 0.f, 1.f);
}

// Eases from 0 to 1 with a flat start and end: 0.25 gives about 0.16, 0.5 gives 0.5. It only holds
// for input from 0 to 1, so callers clamp first.
float Smooth(float X)
{
    return X * X * (3.f - 2.f * X);
}

// Open at Before and closed at After, so one frame alone reports a mark, and a long frame skips
// none. With a mark at 4.0, the frame from 3.98 to 4.01 reports it and the next, from 4.01, does
// not. A mark at or before the clock's starting value is not reported.
bool Crossed(float Before, float After, float Mark)
{
    return Before < Mark && Mark <= After;
}
} // namespace

AVordelEndingDirector::AVordelEndingDirector()
{
    PrimaryActorTick.bCanEverTick = true;
}

void AVordelEndingDirector::BeginPlay()
{
    Super::BeginPlay();
    // The overlay goes up long before it is needed and paints nothing until bStarted. Without a
    // viewport there is no overlay, and the rest of the ending still runs.
    if (GEngine && GEngine->GameViewport)
    {
        Overlay = MakeShared<SVordelEndingOverlay>(this);
        GEngine->GameViewport->AddViewportWidgetContent(Overlay, OverlayZOrder);
    }
}

void AVordelEndingDirector::EndPlay(EEndPlayReason Reason)
{
    if (Overlay && GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->RemoveViewportWidgetContent(Overlay);
    }
    Overlay.reset();
    // The view function sits in the player's component, not here, so it has to be taken out by
    // hand. The flag makes sure that only a director that installed one clears it.
    if (bCameraHooked)
    {
        const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
        if (URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr)
        {
            Reality->ViewOverride = nullptr;
        }
        bCameraHooked = false;
    }
    Super::EndPlay(Reason);
}

void AVordelEndingDirector::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Without a player the ending's clock stands still, since Advance is not reached.
    if (!GetWorld() || !AVordelPlayerCharacter::GetPlayer(this))
    {
        return;
    }
    if (!bStarted)
    {
        WaitForDefeat(DeltaSeconds);
        return;
    }
    // The ending keeps its own pace through slow motion and hit stops: the application's frame time.
    Advance(FMath::Clamp(static_cast<float>(FApp::GetDeltaTime()), 0.f, 1.f));
}

// The first boss found dead in her false victory starts the ending. The rest serves only the
// command line switch, and it merely makes her fall: the ending still begins through the first
// loop, on a later tick.
void AVordelEndingDirector::WaitForDefeat(float DeltaSeconds)
{
    UWorld* World = GetWorld();
    for (TActorIterator<AVordelBoss> It(World); It; ++It)
    {
        if (It->IsInFalseVictory() && It->GetState() == EBossState::Dead && It->GetStateSeconds() >= 0.f)
        {
            StartEnding(*It);
            return;
        }
    }
    if (!FParse::Param(FCommandLine::Get(), "VordelEndingNow"))
    {
        return;
    }
    // Straight to the ending: a lethal blow from the player, every tick until she falls.
    NowSeconds += DeltaSeconds;
    if (NowSeconds <= 2.f)
    {
        return;
    }
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    for (TActorIterator<AVordelBoss> It(World); It; ++It)
    {
        if (!It->bHarmless && It->bFalseVictoryEnding && It->GetState() != EBossState::Dead)
        {
            It->ReceiveSwordHit(Player, 100000.f);
        }
    }
}

// Replaces the default times with the marks of the music cue, handing in each present value as the
// fallback. Without audio the defaults stand.
void AVordelEndingDirector::ReadCueMarks()
{
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!Audio)
    {
        return;
    }
    SilenceSeconds = Audio->GetCueMark(MusicCue, "FanfareCut", SilenceSeconds);
    // Here -1 stands for a missing mark, in which case the notes keep their times.
    const float MusicBox = Audio->GetCueMark(MusicCue, "MusicBox", -1.f);
    if (MusicBox >= 0.f && !NoteSeconds.empty())
    {
        // The whole row moves together, so the first note lands on the mark and the gaps stay.
        // Notes at 10, 11 and 12 with a mark at 10.5 become 10.5, 11.5 and 12.5.
        const float Shift = MusicBox - NoteSeconds[0];
        for (float& Note : NoteSeconds)
        {
            Note += Shift;
        }
    }
    BreakSeconds = Audio->GetCueMark(MusicCue, "Break", BreakSeconds);
    BlackSeconds = Audio->GetCueMark(MusicCue, "BreakPeak", BlackSeconds);
}

void AVordelEndingDirector::StartEnding(AVordelBoss* Boss)
{
    bStarted = true;
    TargetBoss = Boss;
    AVordelUIDirector* UI = AVordelUIDirector::Get(this);
    UVordelBreakoutSubsystem* Breakout = UVordelBreakoutSubsystem::Get(this);
    if (UI && Breakout)
    {
        // Fractions of a second are dropped: 125.9 becomes 125, logged as 2:05.
        const int32 Seconds = static_cast<int32>(std::floor(UI->GetWorldSeconds()));
        Breakout->SetFightSummary(Seconds, UI->GetHitsTaken(), UI->GetPerfectParries());
        UE_LOG(LogVordel, Log, "VORDEL_ENDING the fight took %d:%02d with %d hits taken and %d twinkles",
               Seconds / 60, Seconds % 60, UI->GetHitsTaken(), UI->GetPerfectParries());
    }
    ReadCueMarks();
    // The clock begins with the time she has already been dead, so the ending keeps step with her
    // fall and not with the tick that noticed it.
    EndingSeconds = Boss ? std::max(Boss->GetStateSeconds(), 0.f) : 0.f;
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    SpawnCrabs(Player);
    if (Player)
    {
        auto* Light = GetWorld()->SpawnActor<APointLight>(Player->GetActorLocation() + FVector(0, 300, 130));
        if (UPointLightComponent* Component = Light ? Light->GetComponent() : nullptr)
        {
            Component->SetMobility(EComponentMobility::Movable);
            // Dark at first; Advance raises it once the crabs begin to appear.
            Component->SetIntensity(0.f);
            Component->SetLightColor(FLinearColor::FromSRGBColor(FColor(255, 189, 92)));
            Component->SetAttenuationRadius(1100.f);
            Component->SetSourceRadius(40.f);
            Component->SetCastShadows(false);
            CheerLight = Component;
        }
    }
    UE_LOG(LogVordel, Log, "VORDEL_ENDING begins: %d crabs, the music box breaks at %.2fs",
           static_cast<int32>(Crabs.size()), BreakSeconds);
}

// Both the crowd's placement and the close-up use this centre, so the camera closes in on the
// middle of the crowd. The crabs keep the value from their spawning, while the camera asks anew
// each time.
double AVordelEndingDirector::CentreX() const
{
    if (const AVordelBoss* Boss = TargetBoss.Get())
    {
        return Boss->GetActorLocation().X;
    }
    const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    return Player ? Player->GetActorLocation().X : 0.0;
}

void AVordelEndingDirector::SpawnCrabs(AVordelPlayerCharacter* Player)
{
    UWorld* World = GetWorld();
    if (!World || !Player || CrabCount <= 0)
    {
        return;
    }
    UStaticMesh* Mesh = nullptr;
    // Three tries in turn: the visual slot, the arena's crab, then a plain sphere. Only when all
    // fail does the ending go on without a crowd.
    if (UVordelVisuals* Visuals = UVordelVisuals::Get(this))
    {
        Mesh = Cast<UStaticMesh>(Visuals->LoadMesh(CrabSlot));
    }
    if (!Mesh)
    {
        // Without the slot, the crab model the breakout's stage also falls back on.
        Mesh = LoadObject<UStaticMesh>(
            nullptr, "/Game/VordelDemo/Art/Arena/giant_crab/StaticMeshes/SM_GiantCrab.SM_GiantCrab");
    }
    if (!Mesh)
    {
        Mesh = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::SpherePath);
    }
    if (!Mesh)
    {
        UE_LOG(LogVordel, Warning, "VORDEL_ENDING no crab mesh could be loaded; the crowd stays away");
        return;
    }
    const FVector Extent = Mesh->GetBounds().GetExtent();
    const FVector Origin = Mesh->GetBounds().GetCenter();
    // Scales any mesh so that its wider horizontal side measures CrabWidth: a half extent of 50
    // gives CrabWidth / 100. The lower bound of 1 keeps a mesh with empty bounds from dividing by
    // zero.
    const float Scale = CrabWidth / std::max(2.f * static_cast<float>(std::max(Extent.X, Extent.Y)), 1.f);
    // Height of the pivot above the floor when the lowest point touches it. With a centre at 20
    // and a half height of 30 the bottom lies at -10, so the pivot is lifted by 10 times the
    // scale.
    CrabFloorOffset = static_cast<float>(Extent.Z - Origin.Z) * Scale;
    const UCapsuleComponent* Capsule = Player->GetCapsuleComponent();
    const double Floor =
        Player->GetActorLocation().Z - (Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0);
    const double Centre = CentreX();
    // The fixed seed gives the same crowd every time. Each crab draws its four numbers before
    // anything can skip it, so a failed spawn does not change the others; adding or reordering
    // draws would.
    FRandomStream Stream(17);
    for (int32 I = 0; I < CrabCount; ++I)
    {
        const float F1 = Stream.GetFraction();
        const float F2 = Stream.GetFraction();
        const float F3 = Stream.GetFraction();
        const float F4 = Stream.GetFraction();
        const float Side = (I % 2 == 1) ? 1.f : -1.f;
        FVordelEndingCrab Crab;
        // Even indices stand left of the centre and odd ones right, in pairs 62 apart, each
        // shifted by up to 18. Crab 4 stands 2 * 62 + 115 = 239 to the left, give or take 18. No
        // crab comes closer than 97, which keeps the middle free.
        Crab.Location = FVector(Centre + Side * (62.f * static_cast<float>(I / 2) + 115.f + 36.f * F2 - 18.f),
                                140.f + 120.f * F1, Floor + CrabFloorOffset);
        // The turn mirrors with the side: 26 to 50 degrees on the left, -50 to -26 on the right.
        Crab.Yaw = 24.f * F3 - 12.f - 38.f * Side;
        Crab.AppearAt = CrabsSeconds + static_cast<float>(I) * CrabGapSeconds;
        Crab.Phase = 6.28f * F4;
        // Starts 1.5 widths below its place, the same depth from which UpdateCrabs lets it rise;
        // the two factors belong together.
        auto* Actor = World->SpawnActor<AStaticMeshActor>(Crab.Location - FVector(0, 0, 1.5f * CrabWidth),
                                                          FRotator(0, Crab.Yaw, 0));
        if (!Actor)
        {
            UE_LOG(LogVordel, Error, "VORDEL_ENDING crab %d could not be spawned", I);
            continue;
        }
        UStaticMeshComponent* Component = Actor->GetStaticMeshComponent();
        Component->SetMobility(EComponentMobility::Movable);
        Component->SetStaticMesh(Mesh);
        // From the side view, close-up and all, a crab spans at most about 76 pixels of the picture
        // drawn: the full crab's detail is finer than a pixel there, so the crowd draws the far model
        // all the way, and casts no shadow. Fourteen full crabs in the view and the shadow came to half
        // a million triangles a frame, at 11 to 16 frames a second.
        VordelPropKit::GiveArenaCrabFarModels(Component, CrowdFarBelowPixels, 0.f);
        Component->SetCastShadow(false);
        Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Actor->SetActorScale3D(FVector(Scale));
        Actor->SetActorHiddenInGame(true);
        Crab.Actor = Actor;
        Crabs.push_back(Crab);
    }
}

void AVordelEndingDirector::UpdateCrabs()
{
    VisibleCrabs = 0;
    const float W = CrabWidth;
    for (FVordelEndingCrab& Crab : Crabs)
    {
        AActor* Actor = Crab.Actor.Get();
        const float D = EndingSeconds - Crab.AppearAt;
        if (!Actor || D < 0.f)
        {
            continue;
        }
        ++VisibleCrabs;
        // Revealed on the first update after its time, with the sound played once per crab.
        if (!Crab.bPopped)
        {
            Crab.bPopped = true;
            Actor->SetActorHiddenInGame(false);
            VordelStoryCues::PlayCueOr(this, "ending_crab_pop", "world_crab_step");
        }
        // The rise takes 0.42 seconds and overshoots. Its share is 1 - (1 - P)² plus a bump of
        // 0.25 * sin: 0 at the start, already 1 at P = 0.5, about 1.11 at P = 0.75, and back to 1
        // at the end.
        const float P = Clamp01(D / 0.42f);
        const float E = std::sin(UE_PI * P);
        const float Hop = std::sin(6.5f * D + Crab.Phase);
        // The absolute value turns the wave into hops that never dip below the resting height,
        // growing in with P. The roll below uses the signed wave, so the crab leans to the other
        // side with each hop.
        const float Z = static_cast<float>(Crab.Location.Z) + std::fabs(Hop) * W * 0.45f * P -
                        (1.f - (0.25f * E + 1.f - (1.f - P) * (1.f - P))) * W * 1.5f;
        Actor->SetActorLocationAndRotation(FVector(Crab.Location.X, Crab.Location.Y, Z),
                                           FRotator(0, Crab.Yaw, 9.f * Hop));
    }
}

// Called through the player's view override. It blends position and FOV towards the close-up and
// leaves depth and rotation alone: halfway along, an FOV of 60 with a target of 40 becomes 50. It
// steps aside while the blend is above 0.05, so it does not pull at the camera during a change of
// view.
void AVordelEndingDirector::ApplyCloseUp(FVector& Location, FRotator& /*Rotation*/, float& FOV) const
{
    const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    const URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
    if (!bStarted || !Reality || Reality->GetBlend() > 0.05f)
    {
        return;
    }
    const float C =
        Smooth(Clamp01((EndingSeconds - CloseUpFromSeconds) / std::max(CloseUpRampSeconds, 0.1f)));
    Location.X += (CentreX() - Location.X) * C;
    Location.Z += (Player->GetActorLocation().Z + CloseUpHeight - Location.Z) * C;
    FOV += (CloseUpFOV - FOV) * C;
}

void AVordelEndingDirector::Advance(float FrameSeconds)
{
    const float Before = EndingSeconds;
    EndingSeconds += FrameSeconds;
    const float T = EndingSeconds;

    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (Player)
    {
        Player->SetMoveInput(FVector2D());
        // Movement stops at once, but the hold waits 0.4 seconds, and longer if something else
        // still holds the player, since this is tried again every frame. The parry is released
        // before the hold is set.
        if (T > 0.4f && !Player->GetHeldBy())
        {
            Player->InputParryReleased();
            Player->SetHeldBy(this);
            Player->bManualCutEnabled = false;
        }
        if (URealityComponent* Reality = Player->Reality.Get())
        {
            // Asked again each frame until the side view is reached, but not while a switch is
            // under way.
            if (Reality->GetMode() != ERealityMode::Side2D && !Reality->bSwitching)
            {
                Reality->RequestMode(ERealityMode::Side2D);
            }
            if (!bCameraHooked)
            {
                // The function can outlive this director in the player's component, hence the weak
                // pointer: once the director is gone, the view passes through unchanged.
                TWeakObjectPtr<AVordelEndingDirector> WeakThis(this);
                Reality->ViewOverride = [WeakThis](FVector& Location, FRotator& Rotation, float& FOV)
                {
                    if (const AVordelEndingDirector* Self = WeakThis.Get())
                    {
                        Self->ApplyCloseUp(Location, Rotation, FOV);
                    }
                };
                bCameraHooked = true;
            }
        }
    }
    if (AVordelUIDirector* UI = AVordelUIDirector::Get(this))
    {
        UI->SetHudHidden(true);
    }
    if (T < PlateSeconds)
    {
        if (UVordelPixelLook* Look = UVordelPixelLook::Get(this))
        {
            // The tint starts at 0.2 seconds and meets its cap of 0.3 at about 1.58, well before
            // the ramp would end. From PlateSeconds on it is no longer renewed.
            Look->SetHeldTint(FLinearColor(1.f, 0.72f, 0.3f, 1.f),
                              std::min(0.5f * Clamp01((T - 0.2f) / 2.3f), 0.3f));
        }
    }
    UpdateCrabs();
    if (UPointLightComponent* Light = CheerLight.Get())
    {
        Light->SetIntensity(Smooth(Clamp01((T - CrabsSeconds) * 0.625f)) * CheerLightCandelas);
    }
    for (int32 I = 0; I < static_cast<int32>(NoteSeconds.size()); ++I)
    {
        if (Crossed(Before, T, NoteSeconds[I]))
        {
            // Counts from 1, so 0 means no note yet. The overlay reads it to start the ribbons
            // and, from 2 on, the cracked plates, so it is set even without the shift subsystem.
            // The shifts grow with the notes: 0.14, 0.21, 0.28.
            NoteIndex = I + 1;
            if (UVordelDreamShift* Shift = UVordelDreamShift::Get(this))
            {
                Shift->ShiftLookOnly(this, 0.14f + 0.07f * static_cast<float>(I));
            }
            UE_LOG(LogVordel, Log, "VORDEL_ENDING music box note %d", NoteIndex);
        }
    }
    if (Crossed(Before, T, BreakSeconds))
    {
        bBroken = true;
        UVordelDreamShift::Shift(this, 1.f, true);
        VordelStoryCues::PlayCueOr(this, "ending_break", "world_mirror_shatter");
        UE_LOG(LogVordel, Log, "VORDEL_ENDING the music box breaks");
    }
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    // Starts the hold once, when a transition runs after the break, whoever began it. One begun by
    // Leave below is seen on the next frame.
    if (bBroken && !bHoldStarted && Flow && Flow->IsTransitioning())
    {
        bHoldStarted = true;
        if (UVordelDreamShift* Shift = UVordelDreamShift::Get(this))
        {
            Shift->BeginHold(this);
        }
    }
    // Unlike the notes this compares with >=, so the departure comes even if the clock began
    // beyond the mark; bLeft keeps it to one time.
    if (!bLeft && T >= LeaveSeconds)
    {
        Leave();
    }
}

void AVordelEndingDirector::Leave()
{
    bLeft = true;
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    // A transition already running takes the player onwards, so a second request would only
    // interfere.
    if (Flow && Flow->IsTransitioning())
    {
        return;
    }
    if (Flow)
    {
        UE_LOG(LogVordel, Log, "VORDEL_ENDING sends the flow on");
        // From the boss scene the flow moves on by its own order; started from any other scene, it
        // is sent to NextScene by name.
        if (Flow->GetCurrentScene() == FName("Boss"))
        {
            Flow->CompleteScene();
        }
        else
        {
            Flow->StartScene(NextScene);
        }
    }
    // Without a flow, or one that refuses, the screen would stay black with the player held.
    if (!Flow || !Flow->IsTransitioning())
    {
        bOpenedDirectly = true;
        const std::string Map = Flow ? Flow->MapPath : std::string("/Game/VordelDemo/Maps/M_Graybox");
        UE_LOG(LogVordel, Log, "VORDEL_ENDING opens the %s scene itself", *NextScene);
        UGameplayStatics::OpenLevel(this, FName(Map), true, "Scene=" + NextScene.ToString());
    }
}

// ---------------------------------------------------------------------------------------------------
// The overlay

SVordelEndingOverlay::SVordelEndingOverlay(AVordelEndingDirector* InOwner) : Owner(InOwner)
{
    // Covers the whole screen, yet lets the mouse through.
    SetVisibility(EVisibility::HitTestInvisible);
    Crowd.LoadImageFile("Ending/victory_crowd");
    Ribbons.LoadImageFile("Breakout/ribbons");
    Glow.MakeRadialGlow(64);
    // Cut once; painting only reads the shards, so pieces and edges keep their indices and random
    // numbers from frame to frame.
    VordelMeshKit::BuildShards(Shards, 20, 11, 0.48f, 31, 32);
}

// Places one piece at time T from its fixed random numbers alone, with no memory of earlier
// frames. The second and third notes loosen the pieces where they lie; the break throws them
// outwards.
FVordelPieceState SVordelEndingOverlay::ComputeLayout(const AVordelEndingDirector& Director, float T,
                                                      const FVordelShardPiece& Piece) const
{
    FVordelPieceState State;
    const float U = Piece.Centre.X;
    const float V = Piece.Centre.Y;
    const float R1 = Piece.Random[0];
    const float R2 = Piece.Random[1];
    const float R3 = Piece.Random[2];
    const float Br = Director.BreakSeconds;
    const float Centre = std::sqrt((U - 0.5f) * Aspect * (U - 0.5f) * Aspect + (V - 0.5f) * (V - 0.5f));
    float C = 0.f;
    if (T >= Br)
    {
        // Each piece flies for half a second, the centre first. A central piece with R1 = 0 leaves
        // 0.04 seconds after the break; a corner, 1.02 heights out, with R1 = 1 leaves after about
        // 0.40 and is done by 0.90.
        const float B = Clamp01(2.f * (T - (0.22f * Centre + Br + 0.04f + 0.14f * R1)));
        State.OffsetX = 0.3f * B * Piece.Direction.X / Aspect;
        // The linear part carries the piece outwards and the squared part pulls it down ever
        // faster, as a fall would.
        State.OffsetY = 0.3f * B * Piece.Direction.Y + 0.55f * B * B;
        State.Angle = 3.2f * B * (R2 - 0.5f);
        State.Alpha = 1.f - Clamp01((B - 0.55f) / 0.45f);
        C = 0.45f * B;
    }
    const std::vector<float>& Notes = Director.NoteSeconds;
    // With fewer notes than expected, the break takes the missing one's place.
    const float K1 = Notes.size() > 1 ? Notes[1] : Br;
    const float K2 = Notes.size() > 2 ? Notes[2] : Br;
    const float Rho = 0.3f * Centre;
    // The loosening runs outwards as a wave, 0.3 seconds for each picture height, and takes a
    // quarter second at each piece.
    const float H1 = Smooth(Clamp01((T - Rho - K1) * 4.f));
    const float H2 = Smooth(Clamp01((T - Rho - K2) * 4.f));
    // C ends at 0.45, so a flying piece grows to 1.28 times its size and gains 1.3 of lift.
    State.Scale = 1.f + 0.6222222f * C;
    State.Lift = (0.315f * H1 + 0.585f * H2) * (R3 - 0.5f) + 2.8888888f * C;
    State.Tilt = (1.f + 3.f * R1) * (0.028f * H1 + 0.052f * H2 + 0.2666667f * C);
    State.TiltAngle = 2.f * UE_PI * R2;
    return State;
}

// Tells how far the crack along an edge has opened, from 0 to 1.
float SVordelEndingOverlay::SampleCurve(const AVordelEndingDirector& Director, float T,
                                        const FVordelShardEdge& Edge) const
{
    // An edge with no second piece has nothing to crack against, so it opens only at the break,
    // all at once.
    if (Edge.PieceB < 0)
    {
        return T >= Director.BreakSeconds ? 1.f : 0.f;
    }
    const std::vector<float>& Notes = Director.NoteSeconds;
    // Picks the note that opens this edge from its two piece indices, so the answer is the same on
    // every paint. Pieces 1 and 2 give 27, divisible by 3, and crack at the second note; pieces 1
    // and 3 give 38 and wait for the third.
    const bool bThird = (5 * Edge.PieceA + 11 * Edge.PieceB) % 3 != 0;
    const float K = bThird ? (Notes.size() > 2 ? Notes[2] : Director.BreakSeconds)
                           : (Notes.size() > 1 ? Notes[1] : Director.BreakSeconds);
    const FVordelShardPoint& A = Shards.Points[Edge.PointA];
    const FVordelShardPoint& B = Shards.Points[Edge.PointB];
    const float Mx = (A.X + B.X) / 2.f - 0.5f;
    const float My = (A.Y + B.Y) / 2.f - 0.5f;
    const float D = std::sqrt(Mx * Aspect * Mx * Aspect + My * My);
    // The crack front travels 3.2 heights a second from the centre: an edge 0.8 out starts 0.25
    // seconds after its note and is open about 0.03 later.
    return Smooth(Clamp01(((T - K) * 3.2f - D) * 10.f));
}

int32 SVordelEndingOverlay::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                    const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                    int32 LayerId, const FWidgetStyle& InWidgetStyle,
                                    bool bParentEnabled) const
{
    const AVordelEndingDirector* D = Owner.Get();
    if (!D || !D->bStarted)
    {
        return LayerId;
    }
    FVordelPainter Painter(OutDrawElements, AllottedGeometry, LayerId);
    const float W = static_cast<float>(Painter.Size.X);
    const float H = static_cast<float>(Painter.Size.Y);
    const float T = D->EndingSeconds;
    const float P = D->PlateSeconds;
    const float Si = D->SilenceSeconds;
    const float Br = D->BreakSeconds;
    const float Bk = D->BlackSeconds;
    const std::vector<float>& Notes = D->NoteSeconds;

    // 1. The warm opening: a wash, slow light shafts and drifting motes.
    if (T < P + 0.5f)
    {
        const float G = Smooth(Clamp01((T - 0.2f) / 2.4f));
        Painter.Fill(FLinearColor(1.f, 0.7f, 0.28f, 0.11f * G));
        for (int32 I = 0; I < 5; ++I)
        {
            const float Fi = static_cast<float>(I);
            const float C = 40.f * std::sin(0.35f * T + Fi) + (0.16f + 0.17f * Fi) * W;
            Painter.DrawSoftLine(
                FVector2D(C + 0.1f * W, -80.f), FVector2D(C - 0.07f * W, H + 80.f), 240.f + 70.f * Fi,
                FLinearColor(1.f, 0.82f, 0.5f, (0.121f + 0.066f * std::sin(2.f * Fi + 1.1f * T)) * G));
        }
        // Seeded anew at each paint, so every mote gets the same numbers back and only T moves it.
        FRandomStream Stream(9);
        for (int32 I = 0; I < 28; ++I)
        {
            const float F1 = Stream.GetFraction();
            const float F2 = Stream.GetFraction();
            const float F3 = Stream.GetFraction();
            const float F4 = Stream.GetFraction();
            const float Rise = F3 - T * (0.03f + 0.06f * F1);
            // Wraps the height into 0 to 1, also below zero: -0.25 becomes 0.75. The sine in the
            // opacity is 0 at both ends, which hides the jump from top to bottom.
            const float Frac = Rise - std::floor(Rise);
            const FVector2D At(20.f * std::sin(1.3f * T + static_cast<float>(I)) + F2 * W, Frac * H);
            Painter.DrawRotatedPicture(Glow, At, 10.f + 16.f * F4,
                                       FLinearColor(1.f, 0.85f, 0.5f, 0.7f * G * std::sin(UE_PI * Frac)),
                                       true, 0.f);
        }
    }

    // 2. The crowd picture: in with a warm flash, washed out by the silence, cracked by the notes and
    // broken at the fourth beat.
    if (T >= P)
    {
        float Wash = 0.14f * Clamp01((T - Si) * 1.25f);
        bool bFlicker = false;
        for (int32 I = 0; I < static_cast<int32>(Notes.size()); ++I)
        {
            const float Age = T - Notes[I];
            if (Age < 0.f)
            {
                continue;
            }
            Wash += 0.2f * Clamp01(Age / 0.3f);
            // Every note dims the picture for 0.09 seconds; from the second note on, a shorter
            // blink follows at 0.17.
            bFlicker = bFlicker || Age < 0.09f || (I >= 1 && Age >= 0.17f && Age <= 0.23f);
        }
        const float M = std::min(Wash, 0.85f);
        const float G = Smooth(Clamp01((T - P) * 2.5f)) * (bFlicker ? 0.38f : 1.f);
        // Red and green lose far more than blue, so the warm picture turns cold: at M = 0.5 the
        // tint is 0.78, 0.8, 0.95.
        const FLinearColor Tint(1.f - 0.44f * M, 1.f - 0.4f * M, 1.f - 0.1f * M, G);
        const float E = T >= Br ? FMath::Square(1.f - Clamp01((T - Br) / 0.6f)) : 0.f;
        FVordelPictureFit Fit;
        Fit.Zoom = 1.02f + 0.07f * Clamp01((T - P) / std::max(Si - P, 0.0001f));
        Fit.OffsetX = 22.f * E * std::sin(97.f * T);
        Fit.OffsetY = 22.f * E * std::cos(83.f * T);
        // Before the second note no piece has moved and no crack has opened, so the whole picture
        // is drawn in one go.
        if (D->NoteIndex < 2 && T < Br)
        {
            Painter.DrawCoverPicture(Crowd, Fit, Tint, false);
        }
        else
        {
            // Flying pieces leave gaps, and without this black the game would show through them.
            if (T >= Br)
            {
                Painter.Fill(FLinearColor(0.f, 0.f, 0.f, 1.f));
            }
            const FVector2D Sway = VordelPaint::Sway(T);
            FVordelPlateLook Look;
            Look.LiftShiftX = static_cast<float>(Sway.X) + 0.5f * Fit.OffsetX / std::max(H, 1.f);
            Look.LiftShiftY = static_cast<float>(Sway.Y) + 0.5f * Fit.OffsetY / std::max(H, 1.f);
            Painter.PaintPlates(
                &Crowd, Shards, Fit,
                [this, D, T](int32, const FVordelShardPiece& Piece) { return ComputeLayout(*D, T, Piece); },
                [this, D, T](const FVordelShardEdge& Edge) { return SampleCurve(*D, T, Edge); }, Look, Tint);
        }
        if (T < Br)
        {
            FRandomStream Stream(53);
            const FVector2D PictureAspect = Painter.PictureAspect(&Crowd);
            for (int32 I = 0; I < 18; ++I)
            {
                const float F1 = Stream.GetFraction();
                const float F2 = Stream.GetFraction();
                const float F3 = Stream.GetFraction();
                const float F4 = Stream.GetFraction();
                const float F5 = Stream.GetFraction();
                const FVector2D At =
                    Painter.FitPicture(Fit, PictureAspect, FVector2D(0.04f + 0.92f * F2, 0.05f + 0.45f * F1));
                // The fourth power below makes brief glints out of a slow wave. Time stops at the
                // silence, so they freeze there and only fade with the wash.
                const float Q = std::max(std::sin((1.5f + 2.1f * F3) * std::min(Si, T) + 6.28f * F4), 0.f);
                Painter.DrawRotatedPicture(
                    Glow, At, 26.f + 38.f * F5,
                    FLinearColor(1.f, 0.86f, 0.55f, G * (1.f - M) * 0.75f * Q * Q * Q * Q), true, 0.f);
            }
        }
        if (D->NoteIndex > 0)
        {
            // Safe from -1 by the check above. The ribbons gain 0.14 with each note, over 0.35
            // seconds; at the break they jump by 0.3 and fade out by BlackSeconds.
            const int32 N = D->NoteIndex - 1;
            const float O = Clamp01((T - Notes[N]) / 0.35f);
            const float Qb = 1.f - Clamp01((T - Br) / std::max(Bk - Br, 0.0001f));
            const bool bAfter = T >= Br;
            Painter.DrawWavingPicture(Ribbons,
                                      0.14f * (static_cast<float>(N) + O) + (bAfter ? 0.3f * Qb : 0.f),
                                      bAfter ? 0.75f * Qb : 0.5f, T);
        }
        Painter.Fill(FLinearColor(1.f, 0.9f, 0.62f, 0.85f * (1.f - Clamp01((T - P) / 0.55f))));
        if (T >= Br)
        {
            Painter.Fill(FLinearColor(0.95f, 0.92f, 1.f, 0.8f * (1.f - Clamp01((T - Br) / 0.18f))));
        }
    }

    // 3. Black.
    const float Black = Clamp01((T - (Bk - 0.2f)) * 5.f);
    if (Black > 0.f)
    {
        Painter.Fill(FLinearColor(0.f, 0.f, 0.f, Black));
    }
    return Painter.LayerId;
}
