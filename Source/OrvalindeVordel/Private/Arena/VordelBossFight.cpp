#include "Arena/VordelBossFight.h"

#include "Arena/VordelArenaDirector.h"
#include "Arena/VordelArenaHazards.h"
#include "Audio/VordelAudio.h"
#include "Boss/VordelAttackData.h"
#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Str.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Flow/VordelGameMode.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Visuals/VordelVfx.h"
#include "Visuals/VordelVisuals.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelAttackTarget)
IMPLEMENT_CLASS(UVordelBossFightSubsystem)
IMPLEMENT_CLASS(AVordelBossArenaScene)

namespace
{
const char* const PreloadedSlots[] = {
    "Dining.Shell",
    "Dining.Furniture",
    "Dining.Tabletop",
    "Dining.Mother",
    "Dining.Mother.Anim",
    "Boss.SupperFork",
    "Boss.Giant.Mother",
    "Boss.Giant.Mother.Anim",
    "Boss.Giant.Mother.Weapon",
    "Boss.Giant.Mother.Stagger",
    "Boss.Giant.Mother.Stagger.Anim",
};

// The over-the-shoulder camera of the fight.
constexpr float FightCameraDistance = 680.f;
constexpr float FightCameraSideOffset = 190.f;
constexpr float FightCameraPivotHeight = 150.f;

float WorldSeconds(const UObject* Context)
{
    const UWorld* World = Context ? Context->GetWorld() : nullptr;
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

FLinearColor WithOpacity(const FLinearColor& Color, float Opacity)
{
    return FLinearColor(Color.R, Color.G, Color.B, Opacity);
}

// A rotation whose Z axis is the given direction (up when it is too short).
FQuat RotationFacing(const FVector& Direction)
{
    const FVector Z = Direction.SizeSquared() < 1e-8 ? FVector::UpVector : Direction.GetSafeNormal();
    const FVector Seed = std::abs(Z.Z) < 0.95 ? FVector::UpVector : FVector::ForwardVector;
    const FVector X = (Seed - Z * FVector::DotProduct(Seed, Z)).GetSafeNormal();
    return UVordelAttackShapes::MakeRotationFromXZ(X, Z);
}

std::vector<float> RingCueTimes(const FAttackTiming& Row)
{
    std::vector<float> Times;
    for (const FAttackCue& Cue : Row.Cues)
    {
        if (Cue.Ring)
        {
            Times.push_back(Cue.TimeSeconds);
        }
    }
    return Times;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Attack target

AVordelAttackTarget::AVordelAttackTarget()
{
    PrimaryActorTick.bCanEverTick = true;
    Mesh = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
    SetRootComponent(Mesh.Get());
    Mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube"));
    Mesh->SetMaterial(0, LoadObject<UMaterialInterface>(
                             nullptr, "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial"));
    Mesh->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Mesh->SetCollisionObjectType(ECC_WorldDynamic);
    Mesh->SetCollisionResponseToAllChannels(ECR_Overlap);
    Mesh->SetGenerateOverlapEvents(false);
    Mesh->SetCastShadow(false);

    Visual = CreateDefaultSubobject<UStaticMeshComponent>("Visual");
    Visual->SetupAttachment(Mesh.Get());
    Visual->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Visual->SetGenerateOverlapEvents(false);
    Visual->SetCastShadow(false);
    Visual->SetVisibility(false);
}

void AVordelAttackTarget::BeginPlay()
{
    Super::BeginPlay();
    ApplyActive();
}

void AVordelAttackTarget::Setup(FName Name, const FVector& Size, const FLinearColor& InTint, FName VisualSlot,
                                float InGlow)
{
    TargetName = Name;
    Tint = InTint;
    Glow = InGlow;
    const FVector Scale = Size * 0.01;
    SetActorScale3D(Scale);
    UMaterialInterface* Telegraph = UVordelAttackShapes::LoadMaterials(0);
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    bSlotApplied = Visuals && Visuals->ApplySlot(Visual.Get(), VisualSlot);
    if (bSlotApplied)
    {
        // The slot's offset is meant in world centimetres, not in the scaled cube's units.
        const FVector Offset = Visual->GetRelativeLocation();
        Visual->SetRelativeLocation(FVector(Scale.X != 0 ? Offset.X / Scale.X : Offset.X,
                                            Scale.Y != 0 ? Offset.Y / Scale.Y : Offset.Y,
                                            Scale.Z != 0 ? Offset.Z / Scale.Z : Offset.Z));
        Material = Telegraph && Glow > 0.f ? UMaterialInstanceDynamic::Create(Telegraph, this) : nullptr;
        Visual->SetOverlayMaterial(Material.Get());
    }
    else
    {
        if (Telegraph)
        {
            Mesh->SetMaterial(0, Telegraph);
        }
        Material = Mesh->CreateDynamicMaterialInstance(0);
    }
    SetShown(bShown);
}

void AVordelAttackTarget::SetShown(bool bNewShown)
{
    bShown = bNewShown;
    Mesh->SetVisibility(bShown && !bSlotApplied);
    Visual->SetVisibility(bShown && bSlotApplied);
}

void AVordelAttackTarget::SetActive(bool bNewActive)
{
    bActive = bNewActive;
    ApplyActive();
}

void AVordelAttackTarget::ApplyActive()
{
    SetActorHiddenInGame(!bActive);
    SetActorEnableCollision(bActive);
}

void AVordelAttackTarget::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    if (!bActive)
    {
        return;
    }
    ++HitCount;
    LastDamage = Damage;
    OnHit.Broadcast(this, Hitter);
}

void AVordelAttackTarget::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (!bActive || !Material)
    {
        return;
    }
    const float Pulse = 0.6f + 0.4f * std::sin(9.f * WorldSeconds(this));
    Material->SetVectorParameterValue(
        "Color",
        FLinearColor(Pulse * Tint.R * Brightness, Pulse * Tint.G * Brightness, Tint.B * Brightness, 1.f));
    Material->SetScalarParameterValue("Opacity",
                                      bSlotApplied ? (0.55f * Pulse + 0.45f) * Glow : 0.28f * Pulse + 0.7f);
}

// ---------------------------------------------------------------------------------------------------
// Fight subsystem

UVordelBossFightSubsystem* UVordelBossFightSubsystem::Get(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UVordelBossFightSubsystem>() : nullptr;
}

bool UVordelBossFightSubsystem::IsFightScene(const UObject* WorldContext)
{
    UVordelAttackData* Data = UVordelAttackData::Get(WorldContext);
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const auto* Mode = World ? World->GetAuthGameMode<AVordelGameMode>() : nullptr;
    if (!Data || !Mode || !Mode->ActiveScene)
    {
        return false;
    }
    return Str::EqualsIgnoreCase(Mode->ActiveScene->GetSceneName().ToString(),
                                 Data->GetFightSettings().Scene);
}

void UVordelBossFightSubsystem::Tick(float DeltaSeconds)
{
    UWorld* World = GetWorld();
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    if (!World || !World->IsGameWorld() || !Data)
    {
        return;
    }
    const bool bFightScene = IsFightScene(this);
    if (!bPlayerPrepared && bFightScene)
    {
        if (AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(World))
        {
            // In the fight her rows switch the view; the player does not cut on their own.
            Player->bManualCutEnabled = false;
            if (URealityComponent* Reality = Player->Reality.Get())
            {
                // Over the shoulder the camera stands back and to the side, so she shows whole beside
                // the player with the telegraph on the deck between them, not hidden behind him.
                Reality->ThirdPersonDistance = FightCameraDistance;
                Reality->ThirdPersonSideOffset = FightCameraSideOffset;
                Reality->ThirdPersonPivotHeight = FightCameraPivotHeight;
            }
            bPlayerPrepared = true;
        }
    }
    if (bFightScene && Boss.IsValid())
    {
        // The side view widens to keep her in the frame with the player.
        const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(World);
        if (URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
            Reality && Reality->FocusActor.Get() != Boss.Get())
        {
            Reality->FocusActor = Boss.Get();
        }
    }
    if (!Boss.IsValid() && FalseVictoryTime < 0.f && bFightScene &&
        !FParse::Param(FCommandLine::Get(), "VordelBossTest"))
    {
        for (TActorIterator<AVordelBoss> It(World); It; ++It)
        {
            if (!It->bHarmless && It->HasActorBegunPlay())
            {
                SetupFight(*It);
                break;
            }
        }
    }
    const FBossFightSettings& Fight = Data->GetFightSettings();
    if (FalseVictoryTime >= 0.f && !bSceneCompleted && Fight.CompleteSceneAfterFalseVictory &&
        GetFalseVictorySeconds() >= Fight.FalseVictoryBeatSeconds)
    {
        bSceneCompleted = true;
        UE_LOG(LogVordel, Log, "Boss fight: scene complete");
        if (UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this))
        {
            Flow->CompleteScene();
        }
    }
}

void UVordelBossFightSubsystem::SetupFight(AVordelBoss* NewBoss)
{
    if (AVordelBoss* OldBoss = Boss.Get(); OldBoss && FalseVictoryBinding.IsValid())
    {
        OldBoss->OnFalseVictory.Remove(FalseVictoryBinding);
    }
    FalseVictoryBinding = FDelegateHandle();
    Boss = NewBoss;
    FalseVictoryTime = -1.f;
    bSceneCompleted = false;
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    if (!NewBoss || !Data)
    {
        return;
    }
    const FBossFightSettings& Fight = Data->GetFightSettings();
    NewBoss->bUsePhaseDirector = Fight.UsePhaseDirector;
    NewBoss->bFalseVictoryEnding = Fight.FalseVictoryEnding;
    NewBoss->bChasePlayer = Fight.ChasePlayer;
    NewBoss->bHopAround = Fight.HopAround;
    if (Fight.ArenaRadius > 0.f)
    {
        NewBoss->MoveCenter = FVector(Fight.ArenaCenterX, Fight.ArenaCenterY, NewBoss->GetActorLocation().Z);
        NewBoss->MoveRadius = Fight.ArenaRadius;
        NewBoss->bUseSpawnAsMoveCenter = false;
    }
    NewBoss->bAutoAttack = true;
    // Her idle leap lands her past the player, which over the shoulder is between the camera and him:
    // in the fight she hops, dashes and steps round instead.
    NewBoss->LeapChance = 0.f;
    NewBoss->FlipEverySeconds = 14.f;
    NewBoss->DamageScale = 1.5f;
    NewBoss->AggroRange = std::max(NewBoss->AggroRange, 7000.f);
    if (Fight.BossMaxHP > 0.f)
    {
        NewBoss->MaxHP = Fight.BossMaxHP;
    }
    if (Fight.IdleSeconds > 0.f)
    {
        NewBoss->IdleSeconds = Fight.IdleSeconds;
    }
    NewBoss->ResetFight();
    FalseVictoryBinding =
        NewBoss->OnFalseVictory.AddUObject(this, &UVordelBossFightSubsystem::HandleFalseVictory);

    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    if (Preloaded.empty() && Visuals)
    {
        // The supper's meshes are in memory before the supper starts, so its cut does not hitch.
        for (const char* Slot : PreloadedSlots)
        {
            if (UObject* Loaded = Visuals->LoadMesh(Slot))
            {
                Preloaded.emplace_back(Loaded);
            }
        }
    }
    UE_LOG(LogVordel, Log, "Boss fight: %s set up (phase director %d, false victory %d, %.0f HP)",
           NewBoss->GetName().c_str(), Fight.UsePhaseDirector ? 1 : 0, Fight.FalseVictoryEnding ? 1 : 0,
           NewBoss->MaxHP);
}

void UVordelBossFightSubsystem::HandleFalseVictory(AVordelBoss* DefeatedBoss)
{
    FalseVictoryTime = WorldSeconds(this);
    UE_LOG(LogVordel, Log, "Boss fight: false victory; the ending plays");
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!Data || !Audio)
    {
        return;
    }
    const FBossFightSettings& Fight = Data->GetFightSettings();
    for (const std::string& Loop : Fight.StopLoopsOnFalseVictory)
    {
        Audio->StopLoop(FName(Loop), Fight.StopLoopFadeSeconds);
    }
}

float UVordelBossFightSubsystem::GetFalseVictorySeconds() const
{
    return FalseVictoryTime < 0.f ? -1.f : WorldSeconds(this) - FalseVictoryTime;
}

// ---------------------------------------------------------------------------------------------------
// Scene "Boss"

FName AVordelBossArenaScene::GetSceneName() const
{
    return "Boss";
}

FTransform AVordelBossArenaScene::BuildScene()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return FTransform(FRotator::ZeroRotator, FVector(-1300, 0, 100));
    }
    Arena = World->SpawnActor<AVordelArenaDirector>(FVector::ZeroVector, FRotator::ZeroRotator);
    if (Arena)
    {
        Arena->PodiumLocation = FVector(900, 0, 0);
        Arena->BuildArena();
        Hazards = World->SpawnActor<AVordelArenaHazards>(FVector::ZeroVector, FRotator::ZeroRotator);
        if (Hazards)
        {
            Hazards->Setup(Arena.Get());
        }
    }
    else
    {
        UE_LOG(LogVordel, Warning, "Boss scene: the arena could not be built; the fight has no set");
    }
    Boss = World->SpawnActor<AVordelBoss>(FVector(900, 0, 150), FRotator(0, 180, 0));
    return FTransform(FRotator::ZeroRotator, FVector(-1300, 0, 100));
}

// ---------------------------------------------------------------------------------------------------
// The boss: back to the start of the fight

void AVordelBoss::ResetFight()
{
    CancelAttack();
    UmbrellaTopFlight = FBossUmbrellaTopFlight();
    ClearBrood();
    Health = MaxHP;
    Posture = 0.f;
    PhaseName.clear();
    PendingEntryAttack.clear();
    PhaseIdleSeconds = 0.f;
    bFalseVictory = false;
    bMoving = false;
    bTurning = false;
    TurnClock = 0.f;
    HopPauseLeft = 0.f;
    TurnMoveState = FBossMoveState();
    if (AirHeight != 0.f)
    {
        SetActorLocation(GetActorLocation() - FVector(0, 0, AirHeight));
    }
    AirHeight = 0.f;
    bLegsOut = bLegsFromStart;
    LegsOutTime = -1000.f;
    bLegsOutTried = false;
    bFloatStarted = false;
    NextCueIndex = 0;
    LastLineTime = -1000.f;
    LastParriedLineTime = -1000.f;
    bLowLineSaid = false;
    bPlayerLowSaid = false;
    State = EBossState::Idle;
    StateSeconds = 0.f;
    SetVfxStyle(0);
}

// ---------------------------------------------------------------------------------------------------
// The boss: telegraph drawing

void AVordelBoss::DrawHitWarnings(AVordelPlayerCharacter* Player)
{
    if (!bDrawHitWarnings || !CurrentAttack.DrawWarningShapes || DrawFieldTelegraphs(Player) || !Shapes)
    {
        return;
    }
    const bool bFlatView = Player && !Player->IsIn3D() && !(Player->Reality && Player->Reality->bSwitching);
    const float ParryWindow = Player && Player->Combat ? Player->Combat->PerfectParryWindowSeconds : 0.f;
    const float Floor = GetGroundHeight();
    const FVector BossLocation = GetActorLocation();
    const size_t Count = std::min(CurrentAttack.Hits.size(), HitSlots.size());
    for (size_t I = 0; I < Count; ++I)
    {
        const FAttackHit& Hit = CurrentAttack.Hits[I];
        const FBossHitSlot& Slot = HitSlots[I];
        const bool bActive = Slot.bFired && RowClock - Hit.TimeSeconds <= Hit.GetDuration();
        if (RowClock < Hit.TimeSeconds - Hit.TelegraphSeconds || (Slot.bFired && !bActive))
        {
            continue;
        }
        const float M = FMath::Clamp((RowClock - (Hit.TimeSeconds - Hit.TelegraphSeconds)) /
                                         std::max(Hit.TelegraphSeconds, 0.0001f),
                                     0.f, 1.f);
        FLinearColor Color;
        if (bActive)
        {
            Color = Hit.Parryable ? FLinearColor(1.f, 0.9f, 0.5f, 0.9f) : FLinearColor(1.f, 0.f, 0.05f, 0.9f);
        }
        else if (Hit.Parryable && Hit.TimeSeconds - RowClock <= ParryWindow)
        {
            // White: the press now lands a perfect parry.
            Color = FLinearColor(1.f, 1.f, 1.f, 0.7f);
        }
        else
        {
            const float Opacity = 0.3f + 0.4f * M * M;
            Color = Hit.Parryable ? FLinearColor(1.f, 0.55f, 0.f, Opacity)
                                  : FLinearColor(0.95f, 0.f, 0.08f, Opacity);
        }
        const FVector Center = Slot.StartPoint;
        if (Hit.TravelCm > 0.f)
        {
            if (bActive)
            {
                Shapes->AddSphere(Center + FVector(0, 0, Hit.HeightCm), Hit.RadiusCm,
                                  WithOpacity(Color, 0.8f), 0);
            }
            else
            {
                const FVector Direction = GetHitTravelDirection(Hit);
                Shapes->AddBox(Center + Direction * (Hit.TravelCm / 2.0) + FVector(0, 0, Hit.HeightCm),
                               Direction.Rotation().Quaternion(),
                               FVector(Hit.TravelCm, 2.0 * Hit.RadiusCm, 6),
                               WithOpacity(Color, Color.A * 0.6f), 0);
            }
        }
        else if (Str::EqualsIgnoreCase(Hit.Shape, "Ring"))
        {
            if (!bActive)
            {
                continue;
            }
            const float Radius = std::min(Hit.RadiusCm + (RowClock - Hit.TimeSeconds) * Hit.RingSpeedCmPerSec,
                                          Hit.RingMaxRadiusCm);
            const float Height = std::max(0.9f * Hit.JumpClearCm, 25.f);
            Shapes->AddRing(Center + FVector(0, 0, Height / 2.0), FVector::UpVector, Radius,
                            Hit.RingThicknessCm, Height, WithOpacity(Color, 0.8f), 32, false,
                            Player ? Player->GetActorLocation().Y : 0.0, bFlatView ? 130.0 : 0.0);
        }
        else if (Str::EqualsIgnoreCase(Hit.Shape, "Circle"))
        {
            Shapes->AddCylinder(Center + FVector(0, 0, 4), Hit.RadiusCm, 8,
                                WithOpacity(Color, std::min(Color.A + 0.15f, 0.9f)), 0);
            const float Column = bActive ? 40.f : 520.f - 480.f * M;
            const bool bFarEnough =
                Player && Player->Camera &&
                FVector::Dist2D(Player->Camera->GetComponentLocation(), Center) >= Hit.RadiusCm + 30.f;
            if (bFlatView || (!bFlatView && bFarEnough))
            {
                Shapes->AddCylinder(Center + FVector(0, 0, Column / 2.0), Hit.RadiusCm, Column,
                                    WithOpacity(Color, bActive ? 0.5f : 0.1f + 0.15f * M), 0);
            }
        }
        else
        {
            const float Range = Hit.RangeCm > 0.f ? Hit.RangeCm : AttackRange;
            const float Yaw = static_cast<float>(GetActorRotation().Yaw);
            const FVector Origin(BossLocation.X, BossLocation.Y, Floor);
            Shapes->AddRays(Origin + FVector(0, 0, Hit.HeightCm), Yaw, Range, Hit.ConeDegrees, 10, Color, 7);
            Shapes->AddRays(Origin + FVector(0, 0, 3), Yaw, Range, Hit.ConeDegrees, 4,
                            WithOpacity(Color, Color.A * 0.5f), 7);
        }
    }
}

bool AVordelBoss::DrawFieldTelegraphs(AVordelPlayerCharacter* Player)
{
    // The effect field shows no hit planes of its own yet: the shape parts stand for them.
    return false;
}

void AVordelBoss::DrawRingCountdown(AVordelPlayerCharacter* Player)
{
    const std::vector<float> Rings = RingCueTimes(CurrentAttack);
    if (Rings.empty())
    {
        return;
    }
    const float LastRing = Rings.back();
    float Impact = RowLength;
    for (const FAttackHit& Hit : CurrentAttack.Hits)
    {
        if (Hit.TimeSeconds > LastRing)
        {
            Impact = Hit.TimeSeconds;
            break;
        }
    }
    if (RowClock > Impact + 0.15f)
    {
        return;
    }
    const FVector Center = GetActorLocation() + GetActorForwardVector() * 120.0;
    const FVector Facing =
        Player && Player->Camera ? Player->Camera->GetComponentLocation() - Center : GetActorForwardVector();
    for (size_t K = 0; K < Rings.size(); ++K)
    {
        const float Kf = static_cast<float>(K);
        const bool bPassed = RowClock >= Rings[K];
        const float B = bPassed ? FMath::Clamp(1.f - 4.f * (RowClock - Rings[K]), 0.f, 1.f) : 0.f;
        DrawFieldRing(Center, Facing, 40.f + 30.f * Kf + 4.8f * B + 3.6f * Kf * B, 6.f * (1.f + B),
                      FLinearColor(1.f, 0.55f + 0.45f * B, B, bPassed ? 0.9f : 0.14f), false);
    }
    const float Outer = 30.f * static_cast<float>(Rings.size()) + 40.f;
    const float Q = FMath::Clamp((RowClock - LastRing) / std::max(Impact - LastRing, 0.0001f), 0.f, 1.f);
    const FLinearColor Closing =
        RowClock >= Impact ? FLinearColor(1.f, 1.f, 1.f, 1.f) : FLinearColor(0.8f, 0.86f, 0.95f, 1.f);
    DrawFieldRing(Center, Facing, Outer + (14.f - Outer) * Q, 8.f,
                  WithOpacity(Closing, RowClock >= LastRing ? 0.55f + 0.45f * Q : 0.25f), true);
}

void AVordelBoss::DrawEndingRings(AVordelPlayerCharacter* Player)
{
    if (!Player || State != EBossState::Dead || !bFalseVictory ||
        !Str::EqualsIgnoreCase(CurrentAttack.Kind, "Ending"))
    {
        return;
    }
    const FVector Center = GetActorLocation() + FVector(0, 0, 60);
    const FVector Facing =
        Player->Camera ? Player->Camera->GetComponentLocation() - Center : GetActorForwardVector();
    const std::vector<float> Rings = RingCueTimes(CurrentAttack);
    for (size_t K = 0; K < Rings.size(); ++K)
    {
        const float Kf = static_cast<float>(K);
        const bool bPassed = RowClock >= Rings[K];
        const float B = bPassed ? FMath::Clamp(1.f - 2.5f * (RowClock - Rings[K]), 0.f, 1.f) : 0.f;
        DrawFieldRing(Center, Facing, 40.f + 30.f * Kf + 4.8f * B + 3.6f * Kf * B, 6.f * (1.f + B),
                      FLinearColor(1.f, 0.55f + 0.45f * B, B, bPassed ? 0.9f : 0.14f), false);
    }
}

void AVordelBoss::DrawFieldRing(const FVector& Center, const FVector& Facing, float RadiusCm,
                                float ThicknessCm, const FLinearColor& Color, bool bDashed)
{
    AVordelVfxField* Field = GetReadyVfxField();
    if (!Field)
    {
        if (Shapes)
        {
            Shapes->AddRing(Center, Facing, RadiusCm, ThicknessCm, 6, Color, 24, bDashed, 0.0, 0.0);
        }
        return;
    }
    if (RadiusCm <= 1.f)
    {
        return;
    }
    const float Pulse = bDashed ? 0.7f + 0.3f * std::sin(37.f * WorldSeconds(this)) : 1.f;
    FVordelVfxInstance Ring;
    Ring.PlaneShape = 1;
    Ring.PlaneFacing = 3;
    Ring.PlaneRotation = RotationFacing(Facing);
    Ring.PlaneLocation = Center;
    Ring.PlaneSize = FVector2D(2.f * RadiusCm, 2.f * RadiusCm);
    Ring.PlaneShapeParam = FMath::Clamp(ThicknessCm / RadiusCm * (bDashed ? 0.6f : 1.f), 0.03f, 0.5f);
    Ring.PlaneGlow = 0.5f;
    Ring.PlaneColor = FLinearColor(1.25f * Color.R, 1.25f * std::max(0.578f * Color.R, Color.G),
                                   1.25f * std::max(0.102f * Color.R, Color.B), Color.A * Pulse);
    Field->AddFrameInstance(Ring);
}

void AVordelBoss::DrawGlintBeacon()
{
    AVordelAttackTarget* Glint = GlintTarget.Get();
    if (!Glint)
    {
        return;
    }
    AVordelVfxField* Field = GetReadyVfxField();
    if (!Field)
    {
        Glint->SetShown(true);
        return;
    }
    Glint->SetShown(false);
    if (!Glint->bActive)
    {
        return;
    }
    const float A = std::sin(9.f * WorldSeconds(this));
    const FVector P = Glint->GetActorLocation();
    const FLinearColor Streak(0.66f, 1.584f, 1.826f, 0.51f + 0.34f * A);

    FVordelVfxInstance Core;
    Core.PlaneLocation = P;
    Core.PlaneSize = FVector2D(70.f * (0.98f + 0.12f * A), 70.f * (0.98f + 0.12f * A));
    Core.PlaneGlow = 0.5f;
    Core.PlaneColor = FLinearColor(2.4f, 2.4f, 2.4f, 0.9f);
    Field->AddFrameInstance(Core);

    const float H = 0.96f + 0.14f * A;
    for (const auto& [Axis, Length] : {std::pair<FVector, float>{FVector::UpVector, 230.f},
                                       std::pair<FVector, float>{FVector(0.7071, 0.7071, 0), 170.f}})
    {
        FVordelVfxInstance Beam;
        Beam.PlaneShape = 4;
        Beam.PlaneFacing = 1;
        Beam.PlaneAxis = Axis;
        Beam.PlaneLocation = P;
        Beam.PlaneSize = FVector2D(Length * H, 16.f * H);
        Beam.PlaneGlow = 0.4f;
        Beam.PlaneColor = Streak;
        Field->AddFrameInstance(Beam);
    }

    FVordelVfxInstance FloorRing;
    FloorRing.PlaneShape = 1;
    FloorRing.PlaneFacing = 2;
    FloorRing.PlaneLocation = FVector(P.X, P.Y, GetGroundHeight() + 3.0);
    FloorRing.PlaneSize = FVector2D(150.f * (1.02f + 0.08f * A), 150.f * (1.02f + 0.08f * A));
    FloorRing.PlaneShapeParam = 0.1f;
    FloorRing.PlaneGlow = 0.6f;
    FloorRing.PlaneColor = FLinearColor(0.66f, 1.584f, 1.826f, 0.7f);
    Field->AddFrameInstance(FloorRing);
}

void AVordelBoss::DrawTimeHold(AVordelPlayerCharacter* Player)
{
    if (!bTimeHold || !Player || !Shapes)
    {
        return;
    }
    const float P = (1.f + std::sin(3.f * WorldSeconds(this))) / 2.f;
    const FVector L = Player->GetActorLocation();
    // No screen tint stands in the world yet, so the bubble shows in both views.
    Shapes->AddSphere(L, 165.f, FLinearColor(1.f, 0.7f, 0.15f, 0.12f + 0.05f * P), 0);
    const float HalfHeight =
        Player->GetCapsuleComponent() ? Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.f;
    Shapes->AddRing(L - FVector(0, 0, HalfHeight) + FVector(0, 0, 6), FVector::UpVector, 165.f, 10.f, 8.f,
                    FLinearColor(1.f, 0.85f, 0.4f, 0.7f), 24, true, 0.0, 0.0);
}
