/*
 * Shows a body of water, catches the player who drops into it and puts them back on ground they
 * stood on earlier. Tick moves the foam streaks, then runs one of two states: while bCatching is
 * set it counts up to ReturnDelaySeconds and calls ReturnPlayer; otherwise it tests the hazard box
 * and, if the player is not caught, keeps the safe spot up to date. CatchPlayer and ReturnPlayer
 * belong together: the first takes hold of the player through SetHeldBy and the second lets go. A
 * player held by something else is left alone.
 */
#include "Scenes/Void/VordelPropWater.h"

#include "Arena/VordelArenaDirector.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelRealityCrack.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelPropWater)

AVordelPropWater::AVordelPropWater()
{
    PrimaryActorTick.bStartWithTickEnabled = true;
}

void AVordelPropWater::BeginPlay()
{
    // Only the look depends on this flag; Tick catches and returns the player with or without a
    // surface.
    if (bShowSurface)
    {
        BuildWater();
    }
    Super::BeginPlay();
}

void AVordelPropWater::BuildWater()
{
    // The sea stands in for both box and streaks: returning here leaves Streaks empty, so
    // AdvanceStreaks has nothing to move. If its assets fail to load, the plain water below is
    // built.
    if (bArenaSea && BuildArenaSea())
    {
        return;
    }
    // The box is 2 thick and centred 1 below HazardExtent.Z, so its top lies exactly at that
    // height.
    UStaticMeshComponent* Box = AddBox(FVector(0, 0, HazardExtent.Z - 1),
                                       FVector(HazardExtent.X * 2, HazardExtent.Y * 2, 2), WaterColor, false);
    Box->SetCastShadow(false);
    FVector Flow(FlowDirection.X, FlowDirection.Y, 0);
    // A flow too short to normalise becomes +Y. The result is written back to FlowDirection
    // because the streak methods use it as a unit vector: (3, 4) becomes (0.6, 0.8).
    Flow = Flow.SizeSquared() < 1e-8 ? FVector(0, 1, 0) : Flow.GetSafeNormal();
    FlowDirection = Flow;
    // The material gets the flow in world space, while the streaks are placed relative to the
    // actor and keep the local direction.
    const FVector World = GetActorRotation().RotateVector(Flow);
    if (UMaterialInstanceDynamic* Material = VordelPropKit::MakeWaterMaterial(
            this, FVector2D(World.X, World.Y), FlowSpeed, WaterColor * 0.3f, WaterColor, FoamColor))
    {
        Box->SetMaterial(0, Material);
    }
    BuildStreaks();
}

float AVordelPropWater::StreakHalfLength() const
{
    // Half the box's reach along the flow, corners included: flow (0.6, 0.8) with extents X 400
    // and Y 100 gives 0.8 * 100 + 0.6 * 400 = 320.
    return static_cast<float>(std::abs(FlowDirection.Y) * HazardExtent.Y +
                              std::abs(FlowDirection.X) * HazardExtent.X);
}

void AVordelPropWater::BuildStreaks()
{
    const FVector& F = FlowDirection;
    // The same reach measured across the flow; the example of 400 by 100 gives 0.8 * 400 + 0.6 *
    // 100 = 380.
    const float A = static_cast<float>(std::abs(F.Y) * HazardExtent.X + std::abs(F.X) * HazardExtent.Y);
    const float L = StreakHalfLength();
    const float Yaw = static_cast<float>(FMath::RadiansToDegrees(std::atan2(F.Y, F.X)));
    // The fixed seed gives the same streaks on each run.
    FRandomStream Stream(7331);
    Streaks.clear();
    for (int32 I = 0; I < StreakCount; ++I)
    {
        FVordelWaterStreak Streak;
        Streak.Across = -A + 2 * A * Stream.GetFraction();
        Streak.Along = -L + 2 * L * Stream.GetFraction();
        // Each streak moves at 0.75 to 1.3 times FlowSpeed, so they drift past one another instead
        // of moving as one sheet.
        Streak.Speed = 0.75f + 0.55f * Stream.GetFraction();
        const float Width = 5.f + 7.f * Stream.GetFraction();
        const float Length = 90.f + 130.f * Stream.GetFraction();
        Streak.Mesh = AddBox(FVector::ZeroVector, FVector(Length, Width, 2), FoamColor, false);
        if (Streak.Mesh)
        {
            Streak.Mesh->SetCastShadow(false);
            Streak.Mesh->SetRelativeRotation(FRotator(0, Yaw, 0));
            PlaceStreak(Streak);
        }
        Streaks.push_back(Streak);
    }
}

void AVordelPropWater::PlaceStreak(const FVordelWaterStreak& Streak) const
{
    if (UStaticMeshComponent* Mesh = Streak.Mesh.Get())
    {
        const FVector& F = FlowDirection;
        // Turns flow coordinates into the actor's frame: Along runs on F and Across on its
        // perpendicular (-F.Y, F.X). With F = (0, 1) the place is (-Across, Along). The extra 1 in
        // height rests the 2 thick streak on the surface.
        Mesh->SetRelativeLocation(FVector(Streak.Along * F.X - Streak.Across * F.Y,
                                          Streak.Along * F.Y + Streak.Across * F.X, HazardExtent.Z + 1));
    }
}

void AVordelPropWater::AdvanceStreaks(float DeltaSeconds)
{
    const float L = StreakHalfLength();
    for (FVordelWaterStreak& Streak : Streaks)
    {
        Streak.Along += Streak.Speed * FlowSpeed * DeltaSeconds;
        if (Streak.Along > L)
        {
            // Taking off a whole lane keeps the overshoot: with L = 320, a streak at 325 comes
            // back in at -315. One subtraction is enough while a frame's step stays under 2 * L.
            Streak.Along -= 2 * L;
        }
        PlaceStreak(Streak);
    }
}

bool AVordelPropWater::BuildArenaSea()
{
    UStaticMesh* Grid = LoadObject<UStaticMesh>(
        nullptr, "/Game/VordelDemo/Art/Arena/Meshes/SM_VordelArena_SeaGrid.SM_VordelArena_SeaGrid");
    UMaterialInterface* Sea = LoadObject<UMaterialInterface>(
        nullptr, "/Game/VordelDemo/Art/Arena/Materials/M_VordelArena_Sea.M_VordelArena_Sea");
    // Both assets are checked before anything is created, so a false return leaves no half-built
    // surface beside the plain box.
    if (!Grid || !Sea)
    {
        UE_LOG(LogVordel, Warning, "%s: the sea grid or its material is missing; the water is a plain box",
               GetName().c_str());
        return false;
    }
    auto* Surface = NewObject<UStaticMeshComponent>(this);
    AddInstanceComponent(Surface);
    Surface->SetMobility(EComponentMobility::Movable);
    // SetupAttachment is meant for a component that is not yet registered, so it has to stay ahead
    // of RegisterComponent.
    Surface->SetupAttachment(Root.Get());
    Surface->SetRelativeLocation(FVector(0, 0, HazardExtent.Z));
    Surface->SetStaticMesh(Grid);
    Surface->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Surface->SetCastShadow(false);
    UMaterialInstanceDynamic* M = UMaterialInstanceDynamic::Create(Sea, this);
    M->SetScalarParameterValue("Amp", SeaAmplitude);
    M->SetScalarParameterValue("Chop", SeaChop);
    M->SetScalarParameterValue("Speed", SeaSpeed);
    M->SetScalarParameterValue("SloshAmp", SeaSlosh);
    M->SetScalarParameterValue("BodyRadius", 200000.f);
    M->SetScalarParameterValue("RingFoam", 0.f);
    M->SetVectorParameterValue("DeepColor", SeaDeepColor);
    M->SetVectorParameterValue("ScatterColor", SeaScatterColor);
    M->SetScalarParameterValue("Glow", SeaGlow);
    M->SetScalarParameterValue("Glitter", SeaGlitter);
    M->SetScalarParameterValue("GlitterPower", 500.f);
    // A direction too short to normalise is passed on as zero, any other as a unit vector.
    const FVector Moon =
        SeaMoonDirection.SizeSquared() < 1e-8 ? FVector::ZeroVector : SeaMoonDirection.GetSafeNormal();
    M->SetVectorParameterValue("MoonDir", FLinearColor(static_cast<float>(Moon.X), static_cast<float>(Moon.Y),
                                                       static_cast<float>(Moon.Z), 0.f));
    M->SetVectorParameterValue("MoonColor", SeaMoonColor);
    Surface->SetMaterial(0, M);
    Surface->RegisterComponent();
    // The waves lift and lean each vertex by at most their heights added up, the slosh on top: the grid's
    // bounds grow by that much, so a view that looks away from the sea (the Tutorial's mirror) leaves
    // its thousands of wave vertices out.
    AVordelArenaDirector::HoldSeaToBounds(*Surface, SeaAmplitude, SeaChop, SeaSlosh);
    SeaSurface = Surface;
    return true;
}

bool AVordelPropWater::IsInHazard(const FVector& Location) const
{
    // No floor to the box: a fall fast enough to cross it in one frame (a slow machine's long frames)
    // must still be caught, not let the player drop out of the world under it.
    const FVector Local = Location - GetActorLocation();
    // The sides count as inside, and SurfaceMargin raises the catching height above the visible
    // surface: with a top at 10 and a margin of 15, a player at 20 is caught.
    return std::abs(Local.X) <= HazardExtent.X && std::abs(Local.Y) <= HazardExtent.Y &&
           Local.Z <= HazardExtent.Z + SurfaceMargin;
}

// Compares the floor with the one stored by the last call, so it should run at most once a frame.
// The first call on a new floor returns false, as does a floor that moved 0.01 cm or more since
// then; this keeps moving platforms from becoming safe spots.
bool AVordelPropWater::IsFloorStill(const AVordelPlayerCharacter& Player)
{
    const UCharacterMovementComponent* Movement = Player.GetCharacterMovement();
    UPrimitiveComponent* Floor = Movement && Movement->IsMovingOnGround()
                                     ? Movement->GetCurrentFloor().HitResult.GetComponent()
                                     : nullptr;
    if (!Floor)
    {
        // Forgetting the floor in the air makes a landing start afresh, even on the same
        // component.
        LastFloor = nullptr;
        return false;
    }
    const FVector Where = Floor->GetComponentLocation();
    const bool bStill = LastFloor.Get() == Floor && (Where - LastFloorLocation).SizeSquared() < 1e-4;
    LastFloor = Floor;
    LastFloorLocation = Where;
    return bStill;
}

// With bHold the screen stays at ToAlpha once the fade is over, until another fade takes its
// place. Without a player controller or its camera manager nothing happens.
void AVordelPropWater::FadeCamera(const AVordelPlayerCharacter& Player, float FromAlpha, float ToAlpha,
                                  float Seconds, bool bHold) const
{
    const APlayerController* Controller = Player.GetController<APlayerController>();
    if (APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr)
    {
        Camera->StartCameraFade(FromAlpha, ToAlpha, Seconds, FLinearColor(0.f, 0.f, 0.f, 1.f), false, bHold);
    }
}

void AVordelPropWater::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    AdvanceStreaks(DeltaSeconds);
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (!Player)
    {
        return;
    }
    // The hazard test is skipped during a catch, as the player is usually still in the box and
    // would be caught again, restarting the count.
    if (bCatching)
    {
        CatchSeconds += DeltaSeconds;
        if (CatchSeconds >= ReturnDelaySeconds)
        {
            ReturnPlayer(*Player);
        }
        return;
    }
    if (!Player->GetHeldBy() && IsInHazard(Player->GetActorLocation()))
    {
        CatchPlayer(*Player);
        return;
    }
    UpdateSafeSpot(*Player, DeltaSeconds);
}

void AVordelPropWater::UpdateSafeSpot(AVordelPlayerCharacter& Player, float DeltaSeconds)
{
    const double Now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    const FVector Location = Player.GetActorLocation();
    // Being held, down, airborne or on a moving floor breaks the spell of standing, and the count
    // restarts from zero.
    if (Player.GetHeldBy() || Player.IsHealthDown() || !IsFloorStill(Player))
    {
        GroundedSeconds = 0.f;
        return;
    }
    GroundedSeconds += DeltaSeconds;
    // The first spot is firm ground too: a player first seen in the air may be over this water.
    if (!bHasSafeSpot)
    {
        bHasSafeSpot = true;
        SafeSpot = Location;
        Candidate = Location;
        CandidateTime = Now;
        return;
    }
    // The spot handed back is where the player stood a moment ago, never where they stand now: a walk
    // off an edge must not be answered by a return to that edge.
    if (GroundedSeconds >= SafeGroundedSeconds && Now - CandidateTime >= SafeLagSeconds)
    {
        // The order matters: the old candidate becomes the safe spot before the present place
        // replaces it. With a lag of 1 s, a candidate A taken at 10 s becomes safe at 11 s, when B
        // is taken; B becomes safe at 12 s. In a steady walk the safe spot is thus between one and
        // two lags old.
        SafeSpot = Candidate;
        Candidate = Location;
        CandidateTime = Now;
    }
}

void AVordelPropWater::CatchPlayer(AVordelPlayerCharacter& Player)
{
    bCatching = true;
    CatchSeconds = 0.f;
    Player.SetHeldBy(this);
    if (UCharacterMovementComponent* Movement = Player.GetCharacterMovement())
    {
        // Without the crack the player sinks on at a quarter of the speed, 800 becoming 200; with
        // it they stop dead, and MOVE_None keeps gravity from pulling them on.
        Movement->Velocity *= 0.25;
        if (bCrackOnFall)
        {
            Movement->StopMovementImmediately();
            Movement->SetMovementMode(MOVE_None);
        }
    }
    if (bCrackOnFall)
    {
        UVordelRealityCrack::SpawnBreakoutCracks(this, CrackGrowSeconds, CrackHoldSeconds);
    }
    else
    {
        // The fade takes four fifths of the delay, so with 1 s the screen is black from 0.8 s and
        // the move back is not seen. It is held black until ReturnPlayer fades it in.
        FadeCamera(Player, 0.f, 1.f, 0.8f * ReturnDelaySeconds, true);
    }
}

void AVordelPropWater::ReturnPlayer(AVordelPlayerCharacter& Player)
{
    bCatching = false;
    AController* Controller = Player.GetController();
    // Read before PlaceAt, which changes the control rotation.
    const FRotator View = Controller ? Controller->GetControlRotation() : FRotator::ZeroRotator;
    // Lets go only of its own hold; if something else has taken the player meanwhile, that hold
    // stays.
    if (Player.GetHeldBy() == this)
    {
        Player.SetHeldBy(nullptr);
    }
    if (UCharacterMovementComponent* Movement = Player.GetCharacterMovement())
    {
        // Ends the MOVE_None of a crack catch and lets the player settle onto the ground from
        // wherever they are placed.
        Movement->SetMovementMode(MOVE_Falling);
    }
    const FVector Spot = bHasSafeSpot ? SafeSpot : GetSpotAwayFromWater(Player);
    Player.PlaceAt(Spot, Player.GetFacingSign());
    // Placing squares the view to the side; in 3D the player keeps looking where they looked.
    if (Controller && Player.IsIn3D())
    {
        Controller->SetControlRotation(View);
    }
    if (!bCrackOnFall)
    {
        FadeCamera(Player, 1.f, 0.f, FadeInSeconds, false);
    }
    ++ReturnCount;
    GroundedSeconds = 0.f;
    UE_LOG(LogVordel, Log, "Water: the player is put back at %s (return %d)", Spot.ToString().c_str(),
           ReturnCount);
}

FVector AVordelPropWater::GetSpotAwayFromWater(const AVordelPlayerCharacter& Player) const
{
    const FVector Start = Player.GetRespawnPoint();
    if (!IsInHazard(Start))
    {
        return Start;
    }
    // The player began over this very water: the nearest way out over its rim, a step beyond it.
    const FVector Local = Player.GetActorLocation() - GetActorLocation();
    // Distance to the nearer side on each axis; the smaller one picks the way out. With extents
    // 400 by 100 and the player at (350, 20) these are 50 and 80, so Out.X becomes 500 and Y stays
    // 20.
    const double ToSideX = HazardExtent.X - std::abs(Local.X);
    const double ToSideY = HazardExtent.Y - std::abs(Local.Y);
    FVector Out = Local;
    if (ToSideX <= ToSideY)
    {
        Out.X = (Local.X < 0 ? -1.0 : 1.0) * (HazardExtent.X + 100.0);
    }
    else
    {
        Out.Y = (Local.Y < 0 ? -1.0 : 1.0) * (HazardExtent.Y + 100.0);
    }
    // The height also clears the catching level by 100, so the player drops onto whatever lies
    // beyond the rim.
    Out.Z = HazardExtent.Z + SurfaceMargin + 100.0;
    return GetActorLocation() + Out;
}
