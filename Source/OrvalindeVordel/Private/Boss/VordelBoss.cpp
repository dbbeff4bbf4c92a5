#include "Boss/VordelBoss.h"

#include "Arena/VordelArenaHazards.h"
#include "Arena/VordelBossFight.h"
#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelBossGiant.h"
#include "Boss/VordelBossSprite.h"
#include "Boss/VordelBroodCrab.h"
#include "Core/Str.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/ShapeComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelDreamShift.h"
#include "Visuals/VordelVfx.h"
#include "Visuals/VordelVisuals.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelBoss)

namespace
{
const char* const BasicMaterialPath = "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial";
const char* const CubePath = "/Engine/BasicShapes/Cube.Cube";
const char* const CylinderPath = "/Engine/BasicShapes/Cylinder.Cylinder";
const char* const GoldMaterialPath =
    "/Game/VordelDemo/Art/Arena/Materials/M_VordelArena_Gold.M_VordelArena_Gold";
const FLinearColor TargetTint(0.3f, 0.72f, 0.83f, 1.f);

UMaterialInterface* BasicMaterial()
{
    static UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, BasicMaterialPath);
    return Material;
}

UStaticMesh* CubeMesh()
{
    static UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, CubePath);
    return Mesh;
}

UStaticMesh* CylinderMesh()
{
    static UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, CylinderPath);
    return Mesh;
}

bool Same(const std::string& A, const std::string& B)
{
    return Str::EqualsIgnoreCase(A, B);
}

bool ListHas(const std::vector<std::string>& List, const std::string& Name)
{
    for (const std::string& Entry : List)
    {
        if (Same(Entry, Name))
        {
            return true;
        }
    }
    return false;
}

// The boss's one source of chance: the engine's portable generator, 0..1 inclusive.
float Random01()
{
    return static_cast<float>(FMath::Rand() & 0x7FFF) / 32767.f;
}

FVector YawVector(double YawDegrees)
{
    const double R = FMath::DegreesToRadians(YawDegrees);
    return FVector(std::cos(R), std::sin(R), 0);
}

FVector Flat(const FVector& V)
{
    return FVector(V.X, V.Y, 0);
}

// Forward flattened to the ground; Fallback when it has no length.
FVector FlatForward(const AActor* Actor, const FVector& Fallback = FVector(1, 0, 0), double MinLength = 0.01)
{
    const FVector F = Flat(Actor->GetActorForwardVector());
    return F.Size() < MinLength ? Fallback : F.GetSafeNormal();
}

UStaticMeshComponent* MakePart(AVordelBoss* Boss, const char* Name, USceneComponent* Parent,
                               UStaticMesh* Mesh, const FVector& Location, const FVector& Scale)
{
    UStaticMeshComponent* Part = Boss->CreateDefaultSubobject<UStaticMeshComponent>(Name);
    Part->SetupAttachment(Parent);
    Part->SetStaticMesh(Mesh);
    Part->SetMaterial(0, BasicMaterial());
    Part->SetRelativeLocation(Location);
    Part->SetRelativeScale3D(Scale);
    Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Part->SetGenerateOverlapEvents(false);
    Part->SetCanEverAffectNavigation(false);
    return Part;
}

void SetupShieldCollision(UPrimitiveComponent* Part)
{
    Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Part->SetCollisionObjectType(ECC_WorldDynamic);
    Part->SetCollisionResponseToAllChannels(ECR_Ignore);
    Part->SetCollisionResponseToChannel(ECC_Pawn, ECR_Block);
    Part->SetGenerateOverlapEvents(false);
}

// The weapon colour of a mesh the visual slots did not dress.
void TintUnslotted(UVordelVisuals* Visuals, UStaticMeshComponent* Mesh, FName Slot, const FLinearColor& Color,
                   bool* bOutApplied = nullptr)
{
    const bool bApplied = AVordelBoss::ApplyMeshSlot(Visuals, Mesh, Slot);
    if (bOutApplied)
    {
        *bOutApplied = bApplied;
    }
    if (!bApplied && Mesh)
    {
        if (UMaterialInstanceDynamic* Material = Mesh->CreateDynamicMaterialInstance(0))
        {
            Material->SetVectorParameterValue("Color", Color);
        }
    }
}
} // namespace

const char* VordelNameOfAttackResult(EBossHitResult Result)
{
    switch (Result)
    {
    case EBossHitResult::Missed:
        return "Missed";
    case EBossHitResult::Jumped:
        return "Jumped";
    case EBossHitResult::Evaded:
        return "Evaded";
    case EBossHitResult::Perfect:
        return "Perfect";
    case EBossHitResult::Guarded:
        return "Guarded";
    case EBossHitResult::Hit:
        return "Hit";
    case EBossHitResult::Suppressed:
        return "Suppressed";
    case EBossHitResult::Cancelled:
        return "Cancelled";
    default:
        return "Pending";
    }
}

const char* VordelNameOfDefenseOutcome(EDefenseOutcome Outcome)
{
    switch (Outcome)
    {
    case EDefenseOutcome::Perfect:
        return "PERFECT PARRY";
    case EDefenseOutcome::Guarded:
        return "GUARDED";
    case EDefenseOutcome::Evaded:
        return "DODGED";
    case EDefenseOutcome::Hit:
        return "HIT";
    default:
        return "";
    }
}

// ---------------------------------------------------------------------------------------------------
// Construction and lifecycle

AVordelBoss::AVordelBoss()
{
    PrimaryActorTick.bCanEverTick = true;

    Capsule = CreateDefaultSubobject<UCapsuleComponent>("Capsule");
    Capsule->InitCapsuleSize(70.f, 150.f);
    Capsule->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Capsule->SetCollisionObjectType(ECC_Pawn);
    Capsule->SetCollisionResponseToAllChannels(ECR_Overlap);
    Capsule->SetGenerateOverlapEvents(false);
    SetRootComponent(Capsule.Get());

    BodyMesh = MakePart(this, "BodyMesh", Capsule.Get(), CylinderMesh(), FVector::ZeroVector,
                        FVector(1.4, 1.4, 3.0));

    AxeRightPivot = CreateDefaultSubobject<USceneComponent>("AxeRightPivot");
    AxeRightPivot->SetupAttachment(Capsule.Get());
    AxeRightPivot->SetRelativeLocation(FVector(60, 75, 60));
    AxeRightMesh = MakePart(this, "AxeRightMesh", AxeRightPivot.Get(), CubeMesh(), FVector(0, 0, 150),
                            FVector(0.5, 0.25, 2.8));

    AxeLeftPivot = CreateDefaultSubobject<USceneComponent>("AxeLeftPivot");
    AxeLeftPivot->SetupAttachment(Capsule.Get());
    AxeLeftPivot->SetRelativeLocation(FVector(60, -75, 60));
    AxeLeftMesh = MakePart(this, "AxeLeftMesh", AxeLeftPivot.Get(), CubeMesh(), FVector(0, 0, 150),
                           FVector(0.5, 0.25, 2.8));

    ForkPivot = CreateDefaultSubobject<USceneComponent>("ForkPivot");
    ForkPivot->SetupAttachment(Capsule.Get());
    ForkPivot->SetRelativeLocation(FVector(40, 0, 40));
    ForkMesh =
        MakePart(this, "ForkMesh", ForkPivot.Get(), CubeMesh(), FVector(0, 0, 320), FVector(0.6, 0.3, 6.0));
    ForkMesh->SetHiddenInGame(true);

    ShellRoot = CreateDefaultSubobject<USceneComponent>("ShellRoot");
    ShellRoot->SetupAttachment(Capsule.Get());
    ShellMesh =
        MakePart(this, "ShellMesh", ShellRoot.Get(), nullptr, FVector::ZeroVector, FVector::OneVector);
    ShellMesh->SetHiddenInGame(true);

    ShieldBlocker = CreateDefaultSubobject<UBoxComponent>("ShieldBlocker");
    ShieldBlocker->SetupAttachment(Capsule.Get());
    SetupShieldCollision(ShieldBlocker.Get());

    ShieldRing = CreateDefaultSubobject<UCapsuleComponent>("ShieldRing");
    ShieldRing->SetupAttachment(Capsule.Get());
    ShieldRing->InitCapsuleSize(300.f, 500.f);
    SetupShieldCollision(ShieldRing.Get());

    Shapes = CreateDefaultSubobject<UVordelAttackShapes>("Shapes");
    Shapes->SetupAttachment(Capsule.Get());
}

float AVordelBoss::GetWorldSeconds() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

bool AVordelBoss::ApplyMeshSlot(UVordelVisuals* Visuals, UStaticMeshComponent* Mesh, FName Slot)
{
    FVordelVisualSlot Found;
    if (!Visuals || !Mesh || !Visuals->FindSlot(Slot, Found) || !Found.Bone.empty())
    {
        return false;
    }
    return Visuals->ApplySlot(Mesh, Slot);
}

void AVordelBoss::BeginPlay()
{
    Super::BeginPlay();
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);

    OnCue.AddUObject(this, &AVordelBoss::PlayCueSound);

    bBodySlotApplied = ApplyMeshSlot(Visuals, BodyMesh.Get(), "Boss.Body");
    if (!bBodySlotApplied)
    {
        BodyMaterial = BodyMesh->CreateDynamicMaterialInstance(0);
    }
    TintUnslotted(Visuals, AxeRightMesh.Get(), "Boss.AxeRight", FLinearColor(1, 0.75f, 0.1f, 1));
    TintUnslotted(Visuals, AxeLeftMesh.Get(), "Boss.AxeLeft", FLinearColor(1, 0.75f, 0.1f, 1));
    TintUnslotted(Visuals, ForkMesh.Get(), "Boss.Fork", FLinearColor(0.8f, 0.82f, 0.9f, 1),
                  &bForkSlotApplied);
    PhantomAxeMesh = Visuals ? Cast<UStaticMesh>(Visuals->LoadMesh("Boss.AxeRight")) : nullptr;

    bShellSlotApplied = ApplyMeshSlot(Visuals, ShellMesh.Get(), "Boss.Shell");
    if (bShellSlotApplied)
    {
        BuildShell();
    }

    if (UWorld* World = GetWorld())
    {
        const FVector Scale = GetActorScale3D();
        struct FTargetPlan
        {
            TObjectPtr<AVordelAttackTarget>* Member;
            const char* Name;
            FVector Size;
            const char* Slot;
            float Glow;
        };
        const FTargetPlan Plans[] = {
            {&GlintTarget, "Glint", FVector(70, 70, 70), "Boss.Glint", 0.5f},
            {&FractureTarget, "Fracture", FVector(14, 60, 180), "Boss.Fracture", 0.35f},
            {&SeamTarget, "Seam", FVector(30, 110 * Scale.Y, 150 * Scale.Z), "Boss.ShellFlaw", 0.f},
        };
        for (const FTargetPlan& Plan : Plans)
        {
            AVordelAttackTarget* Target =
                World->SpawnActor<AVordelAttackTarget>(GetActorLocation(), FRotator::ZeroRotator);
            *Plan.Member = Target;
            if (!Target)
            {
                continue;
            }
            Target->Setup(Plan.Name, Plan.Size, TargetTint, Plan.Slot, Plan.Glow);
            Target->OnHit.AddWeakLambda(this, [this](AVordelAttackTarget* Struck, AActor*)
                                        { HandleTargetHit(Struck); });
            Target->SetActive(false);
        }
    }

    if (bUseSpawnAsMoveCenter)
    {
        MoveCenter = GetActorLocation();
    }
    if (!FindComponentByClass<UVordelBossSprite>())
    {
        auto* Sprite = NewObject<UVordelBossSprite>(this, UVordelBossSprite::StaticClass(), "BossSprite2D");
        Sprite->SetupAttachment(GetRootComponent());
        AddInstanceComponent(Sprite);
        Sprite->RegisterComponent();
    }
    ResetFight();
}

void AVordelBoss::EndPlay(EEndPlayReason Reason)
{
    CancelAttack();
    ReleaseAttackCamera();
    for (AActor* Owned : {static_cast<AActor*>(GlintTarget.Get()), static_cast<AActor*>(FractureTarget.Get()),
                          static_cast<AActor*>(SeamTarget.Get()), static_cast<AActor*>(Giant.Get())})
    {
        if (IsValid(Owned))
        {
            Owned->Destroy();
        }
    }
    Super::EndPlay(Reason);
}

AVordelPlayerCharacter* AVordelBoss::GetPlayer() const
{
    return Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerPawn(this, 0));
}

UVordelBossSprite* AVordelBoss::GetSprite() const
{
    return FindComponentByClass<UVordelBossSprite>();
}

// ---------------------------------------------------------------------------------------------------
// Starting, cancelling and stepping rows

void AVordelBoss::StartAttack(const FAttackTiming& Attack)
{
    CancelAttack();

    CurrentAttack = Attack;
    HitSlots.assign(CurrentAttack.Hits.size(), FBossHitSlot());
    ImpactHits.clear();
    ++AttackCount;
    LastAttackID = CurrentAttack.AttackID;

    RowClock = 0.f;
    RowLength = CurrentAttack.GetLength();
    ParryCount = 0;
    NextCueIndex = 0;
    bPlayerTouched = false;
    bHoldDone = false;
    bGlintStruck = false;
    bMoving = false;
    TurnMoveState = FBossMoveState();
    TurnClock = 0.f;
    MoveStates.assign(CurrentAttack.Moves.size(), FBossMoveState());
    bSnapCrackDone = false;
    bSnapDone = false;
    bLegsCrackDone = false;
    LegsFlickerIndex = 0;
    bTopLaunched = false;
    bLineSaid = false;
    bTimedHazardDone = false;
    bShieldHazard = false;
    bHazardThenDone = false;
    HazardElapsed = 0.f;
    CurrentHazard.clear();
    bHasCutPointA = false;
    bHasCutPointB = false;

    if (!CurrentAttack.Giant.empty())
    {
        if (!Giant)
        {
            if (UWorld* World = GetWorld())
            {
                Giant = World->SpawnActor<AVordelBossGiant>(GetActorLocation(), GetActorRotation());
            }
        }
        if (Giant)
        {
            Giant->SetFigure(this, CurrentAttack.Giant);
        }
    }

    if (Same(CurrentAttack.Kind, "ShellShield"))
    {
        SeamAngle =
            CurrentAttack.ShieldAllRound ? SeamMinAngle + Random01() * (360.f - 2.f * SeamMinAngle) : 180.f;
        LayoutShellTiles(CurrentAttack.ShieldAllRound);
    }
    if (Same(CurrentAttack.Kind, "Beat"))
    {
        Flinch(-GetActorForwardVector(), 1.6f);
    }

    UE_LOG(LogVordel, Log, "%s starts %s (%d hits, %.2fs)", GetName().c_str(), CurrentAttack.AttackID.c_str(),
           static_cast<int32>(CurrentAttack.Hits.size()), RowLength);

    State = EBossState::Windup;
    StateSeconds = 0.f;
    bTurning = false;

    AVordelPlayerCharacter* Player = GetPlayer();
    if (Player)
    {
        const float AimYaw = GetAimYaw(GetActorLocation(), Player);
        const float Off = static_cast<float>(FRotator::NormalizeAxis(AimYaw - GetActorRotation().Yaw));
        if (FMath::Abs(Off) > TurnInDegrees && TurnInSeconds > 0.f && AirHeight <= 0.f)
        {
            TurnMove = FAttackMove();
            TurnMove.Name = "turn";
            TurnMove.Target = "Turn";
            TurnMove.DurationSeconds = TurnInSeconds;
            TurnMove.CrouchSeconds = TurnInSeconds * 0.25f;
            TurnMove.HeightCm = bHarmless ? 0.f : TurnInHeight;
            TurnMoveState = FBossMoveState();
            TurnClock = 0.f;
            bMoving = true;
            bTurning = true;
        }
    }
    StartViewForAttack(Player);
}

void AVordelBoss::StartViewForAttack(AVordelPlayerCharacter* Player)
{
    const float Now = GetWorldSeconds();
    bForceRealityPending = bForceReality && !CurrentAttack.ForceReality.empty();
    ForceRealityClock = 0.f;
    bForceTo3D = !Same(CurrentAttack.ForceReality, "Side2D");

    if (bForceReality && CurrentAttack.ForceReality.empty() && FlipEverySeconds > 0.f &&
        Now - LastViewChangeTime >= FlipEverySeconds && Player)
    {
        const bool bIn3D = Player->IsIn3D();
        const char* Other = bIn3D ? "Side2D" : "FirstPerson3D";
        if (CurrentAttack.AllowedRealityModes.empty() || ListHas(CurrentAttack.AllowedRealityModes, Other))
        {
            bForceRealityPending = true;
            bForceTo3D = !bIn3D;
        }
    }
    if (bForceRealityPending && !bForceTo3D && Now < KeepIn3DUntil)
    {
        bForceRealityPending = false;
    }
}

void AVordelBoss::CancelAttack()
{
    // A legs-out row that ends without the legs out is not tried again, or every idle would restart it.
    if (!LegsOutAttackID.empty() && Same(CurrentAttack.AttackID, LegsOutAttackID) &&
        (State == EBossState::Windup || State == EBossState::Active))
    {
        bLegsOutTried = true;
    }
    if (bTurning)
    {
        bMoving = false;
        bTurning = false;
    }
    bForceRealityPending = false;
    for (FBossMoveState& Move : MoveStates)
    {
        Move.bDone = true;
    }
    bFloating = false;
    bFloatStarted = false;
    SpecialPose.clear();
    EndUmbrellaTop();
    for (FBossHitSlot& Slot : HitSlots)
    {
        if (Slot.Result == EBossHitResult::Pending)
        {
            Slot.Result = EBossHitResult::Cancelled;
        }
    }
    if (bShieldUp)
    {
        bShieldUp = false;
        ShieldBlocker->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        ShieldRing->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    }
    if (SeamTarget)
    {
        SeamTarget->SetActive(false);
    }
    if (bTimeHold)
    {
        bTimeHold = false;
        bHoldDone = true;
        if (AVordelPlayerCharacter* Held = HeldPlayer.Get())
        {
            Held->SetFrozen(false);
        }
    }
    if (FractureTarget)
    {
        FractureTarget->SetActive(false);
    }
    if (GlintTarget)
    {
        GlintTarget->SetActive(false);
    }
}

void AVordelBoss::SetState(EBossState NewState)
{
    State = NewState;
    StateSeconds = 0.f;
    if (NewState != EBossState::Windup && NewState != EBossState::Active && NewState != EBossState::Recovery)
    {
        SetVfxStyle(0);
    }
}

void AVordelBoss::UpdateState(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    if (Player && Player->Reality)
    {
        const bool bIn3D = Player->IsIn3D();
        if (bIn3D != bPlayerWas3D && !Player->Reality->bSwitching)
        {
            bPlayerWas3D = bIn3D;
            LastViewChangeTime = GetWorldSeconds();
        }
    }

    switch (State)
    {
    case EBossState::Idle:
    {
        if (!Player || Player->IsHealthDown())
        {
            return;
        }
        const FVector To = Player->GetActorLocation() - GetActorLocation();
        const float Distance = static_cast<float>(To.Size2D());
        if (bHopAround || bMoving)
        {
            HopAround(Player, DeltaSeconds);
        }
        else if (bChasePlayer && Distance > PreferredRange && Distance <= AggroRange)
        {
            const FVector Direction =
                Player->IsIn3D() ? Flat(To).GetSafeNormal() : FVector(To.X >= 0 ? 1 : -1, 0, 0);
            const float Step = FMath::Min(ChaseSpeed * DeltaSeconds, Distance - PreferredRange);
            SetActorLocation(GetActorLocation() + Direction * Step);
        }
        if (!bAutoAttack || IsMoving() || AirHeight > 0.f)
        {
            return;
        }
        if (!bLegsOut && LegsOutHealthFraction > 0.f && Health <= LegsOutHealthFraction * MaxHP)
        {
            // The row is played once; when it ended without the legs out, they come out without it.
            FAttackTiming LegsRow;
            UVordelAttackData* Data = UVordelAttackData::Get(this);
            if (!bLegsOutTried && Data && Data->FindAttack(LegsOutAttackID, LegsRow))
            {
                StartAttack(LegsRow);
                return;
            }
            SetLegsOut(true);
        }
        const float Wait = PhaseIdleSeconds > 0.f ? PhaseIdleSeconds : IdleSeconds;
        if (StateSeconds < Wait || Distance > AggroRange)
        {
            return;
        }
        FAttackTiming Chosen;
        if (ChooseNextAttack(Player, Chosen))
        {
            StartAttack(Chosen);
        }
        return;
    }
    case EBossState::Windup:
    case EBossState::Active:
        if (Same(CurrentAttack.Kind, "ShellShield"))
        {
            UpdateShellShieldRow(Player, DeltaSeconds);
        }
        else if (Same(CurrentAttack.Kind, "Hazard"))
        {
            UpdateHazardRow(Player, DeltaSeconds);
        }
        else
        {
            UpdateAttack(Player, DeltaSeconds);
        }
        return;
    case EBossState::Recovery:
        if (StateSeconds >= CurrentAttack.RecoverySeconds)
        {
            SetState(EBossState::Idle);
        }
        return;
    case EBossState::Staggered:
        if (StateSeconds >= StaggerSeconds)
        {
            SetState(EBossState::Idle);
        }
        return;
    case EBossState::Dead:
        if (bFalseVictory)
        {
            RowClock += DeltaSeconds;
            UpdateFalseVictory();
        }
        else if (!bFalseVictoryEnding && StateSeconds >= RespawnSeconds)
        {
            ResetFight();
        }
        return;
    }
}

// ---------------------------------------------------------------------------------------------------
// Attack choice

bool AVordelBoss::ChooseNextAttack(AVordelPlayerCharacter* Player, FAttackTiming& OutAttack)
{
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    if (!Data)
    {
        return false;
    }
    const float Fraction = GetHealthFraction();
    const char* ViewName = Player && Player->IsIn3D() ? "FirstPerson3D" : "Side2D";
    const auto FitsView = [ViewName](const FAttackTiming& Row)
    { return Row.AllowedRealityModes.empty() || ListHas(Row.AllowedRealityModes, ViewName); };

    std::vector<std::string> Allowed = AttackIDs;
    bool bListed = !Allowed.empty();
    if (bUsePhaseDirector && !bListed)
    {
        for (const FBossPhase& Phase : Data->GetPhases())
        {
            if (Phase.MinHealthPercent > Fraction)
            {
                continue;
            }
            Allowed = Phase.Attacks;
            bListed = true;
            if (!Same(Phase.Name, PhaseName))
            {
                PhaseName = Phase.Name;
                PendingEntryAttack = Phase.EntryAttack;
                PhaseIdleSeconds = Phase.IdleSeconds;
                UE_LOG(LogVordel, Log, "%s enters phase %s", GetName().c_str(), PhaseName.c_str());
                if (!Phase.Cue.empty())
                {
                    EmitCue(FName(Phase.Cue));
                }
            }
            if (!PendingEntryAttack.empty())
            {
                const std::string Entry = PendingEntryAttack;
                PendingEntryAttack.clear();
                FAttackTiming EntryRow;
                if (Data->FindAttack(Entry, EntryRow) && FitsView(EntryRow) &&
                    !(!EntryRow.Stage.empty() && Same(EntryRow.AttackID, LastAttackID)))
                {
                    OutAttack = EntryRow;
                    return true;
                }
            }
            break;
        }
    }

    const UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
    const bool bArenaFree = Hazards && Hazards->RequestHandler && !Hazards->Query();
    std::vector<const FAttackTiming*> Candidates;
    float Sum = 0.f;
    for (const FAttackTiming& Row : Data->GetAttacks())
    {
        const bool bPasses = (bListed ? ListHas(Allowed, Row.AttackID) : !Row.DirectorOnly) &&
                             FitsView(Row) && !Row.RequiresWeakpoint &&
                             Fraction >= Row.MinBossHealthPercent && Row.Weight > 0.f &&
                             (!Row.RequiresLegs || bLegsOut) &&
                             (!(Same(Row.Kind, "Hazard") || Row.RequiresHazard) || bArenaFree);
        if (bPasses)
        {
            Candidates.push_back(&Row);
            Sum += Row.Weight;
        }
    }
    if (Candidates.size() >= 2)
    {
        for (size_t I = 0; I < Candidates.size(); ++I)
        {
            if (!Candidates[I]->Stage.empty() && Same(Candidates[I]->AttackID, LastAttackID))
            {
                Sum -= Candidates[I]->Weight;
                Candidates.erase(Candidates.begin() + static_cast<std::ptrdiff_t>(I));
                break;
            }
        }
    }
    if (Candidates.empty())
    {
        return false;
    }
    float R = Random01() * Sum;
    for (const FAttackTiming* Row : Candidates)
    {
        R -= Row->Weight;
        if (R <= 0.f)
        {
            OutAttack = *Row;
            return true;
        }
    }
    OutAttack = *Candidates.back();
    return true;
}

bool AVordelBoss::StartFollowUp()
{
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    if (CurrentAttack.ThenAttackIDs.empty() || !Data || State == EBossState::Dead)
    {
        return false;
    }
    std::vector<std::string> Candidates = CurrentAttack.ThenAttackIDs;
    if (Candidates.size() >= 2)
    {
        std::erase_if(Candidates, [this](const std::string& ID) { return Same(ID, LastFollowUpID); });
    }
    // Every follow-up repeated the last one: none is left, and the row ends in Recovery.
    if (Candidates.empty())
    {
        return false;
    }
    const int32 Count = static_cast<int32>(Candidates.size());
    const int32 Index = FMath::Min(static_cast<int32>(Random01() * static_cast<float>(Count)), Count - 1);
    FAttackTiming Next;
    if (!Data->FindAttack(Candidates[Index], Next))
    {
        return false;
    }
    LastFollowUpID = Candidates[Index];
    UE_LOG(LogVordel, Log, "%s goes straight on with %s", GetName().c_str(), LastFollowUpID.c_str());
    StartAttack(Next);
    return true;
}

bool AVordelBoss::RequestHazard(const std::string& Hazard)
{
    const UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
    const bool bGranted = Hazards && !Hazard.empty() && Hazards->Request(FName(Hazard), this);
    UE_LOG(LogVordel, Log, "%s %s the arena's %s", GetName().c_str(), bGranted ? "calls" : "has no",
           Hazard.c_str());
    return bGranted;
}

void AVordelBoss::DreamShift()
{
    EmitNamedCue("DreamShift");
    UVordelDreamShift::Shift(this, 1.f, false);
}

void AVordelBoss::ApplyAttackCamera(FVector& Location, FRotator& Rotation, float& FieldOfView)
{
    const float B = FMath::SmoothStep01(CameraBlend);
    AVordelPlayerCharacter* Player = GetPlayer();
    const float W = Player && Player->Reality ? Player->Reality->GetBlend() : 0.f;
    const float C = (1.f - W) * B;
    FieldOfView *= 1.f + C * CurrentAttack.CameraWiden;
    Location.Z -= C * CurrentAttack.CameraLowCm;
    Rotation.Pitch += C * CurrentAttack.CameraTiltDegrees;

    const float X = B * W;
    if (!CurrentAttack.CameraShoulder || !Player || X <= 0.f)
    {
        return;
    }
    const FVector P = Player->GetActorLocation();
    const UCapsuleComponent* PlayerCapsule = Player->GetCapsuleComponent();
    const double H = PlayerCapsule ? PlayerCapsule->GetScaledCapsuleHalfHeight() : 88.0;
    const double Feet = P.Z - H;
    FVector D = Flat(GetActorLocation() - P);
    D = D.Size() < 0.01 ? Flat(Player->GetActorForwardVector()).GetSafeNormal() : D.GetSafeNormal();
    FVector Shoulder = P - D * ShoulderBackCm + FVector(-D.Y, D.X, 0) * ShoulderSideCm;
    Shoulder.Z = Feet + ShoulderHeightCm;
    FVector Look(GetActorLocation().X, GetActorLocation().Y, Feet + ShoulderLookHeightCm);
    if (Giant && IsGiantActive())
    {
        const FVector Head(P.X, P.Y, Feet + 2 * H);
        Look = Head + (Giant->GetSpineLocation() - Head) * ShoulderGiantShare;
    }
    Location = Location + (Shoulder - Location) * X;
    const FQuat LookRotation = (Look - Shoulder).Rotation().Quaternion();
    Rotation = FQuat::Slerp(Rotation.Quaternion(), LookRotation, X).GetNormalized().Rotator();
    FieldOfView = FieldOfView + (ShoulderFOV - FieldOfView) * X;
}

// ---------------------------------------------------------------------------------------------------
// Reactions

void AVordelBoss::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    if (State == EBossState::Dead || IsUntouchable())
    {
        return;
    }
    const float Now = GetWorldSeconds();
    if (!bShieldUp)
    {
        if (Now - LastSeamBreakTime < 0.15f)
        {
            return;
        }
    }
    else
    {
        const FVector ToHitter = Hitter
                                     ? Flat(Hitter->GetActorLocation() - GetActorLocation()).GetSafeNormal()
                                     : FlatForward(this);
        const FVector Seam = YawVector(GetSeamYaw());
        if (FVector::DotProduct(ToHitter, Seam) <
            std::cos(FMath::DegreesToRadians(CurrentAttack.SeamHalfAngleDegrees)))
        {
            LastShieldBlockTime = Now;
            EmitEventCue("ShieldBlock");
            return;
        }
        BreakSeam();
    }
    const FVector Away =
        Hitter ? Flat(GetActorLocation() - Hitter->GetActorLocation()).GetSafeNormal() : -FlatForward(this);
    Flinch(Away, 1.f);
    LoseHealth(Damage);
}

void AVordelBoss::OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack)
{
    const int32 I = Attack.HitIndex;
    const bool bOwnHit = I >= 0 && I < static_cast<int32>(HitSlots.size()) &&
                         I < static_cast<int32>(CurrentAttack.Hits.size()) &&
                         Same(Attack.AttackID, CurrentAttack.AttackID);
    bool bStaggerAllowed = true;
    if (bOwnHit)
    {
        bStaggerAllowed = CurrentAttack.Hits[I].StaggerOnPerfect;
        if (HitSlots[I].Result == EBossHitResult::Pending)
        {
            EBossHitResult Result = EBossHitResult::Hit;
            if (Outcome == EDefenseOutcome::Perfect)
            {
                Result = EBossHitResult::Perfect;
            }
            else if (Outcome == EDefenseOutcome::Guarded)
            {
                Result = EBossHitResult::Guarded;
            }
            else if (Outcome == EDefenseOutcome::Evaded)
            {
                Result = EBossHitResult::Evaded;
            }
            if (Result == EBossHitResult::Guarded || Result == EBossHitResult::Hit)
            {
                bPlayerTouched = true;
            }
            SetHitResult(I, Result, GetPlayer());
        }
    }
    if (Outcome != EDefenseOutcome::Perfect || State == EBossState::Dead)
    {
        return;
    }
    ++ParryCount;
    EmitEventCue("Parried");
    const float Now = GetWorldSeconds();
    if (Now - LastParriedLineTime >= ParriedLineSeconds)
    {
        LastParriedLineTime = Now;
        Speak("Boss.Parried", false);
    }
    Posture += Attack.OnSuccessfulParryPostureGain;
    if (Posture >= 1.f)
    {
        Posture = 0.f;
        EnterStagger(PostureBreakSeconds, "PostureBreak");
    }
    else if (bStaggerAllowed)
    {
        const bool bRowSeconds = bOwnHit && Attack.ParryStaggerSeconds > 0.f;
        EnterStagger(bRowSeconds ? Attack.ParryStaggerSeconds : CounterWindowSeconds, "Stagger");
    }
}

FAttackTiming AVordelBoss::MakeHitTiming(int32 HitIndex) const
{
    FAttackTiming Timing = CurrentAttack;
    Timing.Hits.clear();
    Timing.Cues.clear();
    Timing.EventCues = {};
    Timing.Sequence.clear();
    if (HitIndex >= 0 && HitIndex < static_cast<int32>(CurrentAttack.Hits.size()))
    {
        const FAttackHit& Hit = CurrentAttack.Hits[HitIndex];
        Timing.Parryable = Hit.Parryable;
        Timing.BaseDamageHP = Hit.DamageHP;
        Timing.GhostFraction = Hit.GhostFraction;
        Timing.GuardMultiplier = Hit.GuardMultiplier;
        Timing.OnSuccessfulParryPostureGain = Hit.PostureGain;
    }
    Timing.HitIndex = HitIndex;
    return Timing;
}

void AVordelBoss::LoseHealth(float Damage)
{
    const float M = State == EBossState::Staggered ? CounterDamageMultiplier : 1.f;
    const float Now = GetWorldSeconds();
    Health = FMath::Max(Health - M * Damage, 0.f);
    LastHurtTime = Now;
    EmitNamedCue("BossHurt");
    if (Health <= 0.f)
    {
        Defeat();
        return;
    }
    if (!bLowLineSaid && LowHealthFraction > 0.f && Health <= LowHealthFraction * MaxHP)
    {
        LastLineTime = Now;
        bLowLineSaid = true;
        Speak("Boss.Low", true);
    }
    else if (Now - LastLineTime >= HurtLineSeconds)
    {
        LastLineTime = Now;
        Speak("Boss.Hurt", false);
    }
}

void AVordelBoss::EnterStagger(float Seconds, const std::string& CueName)
{
    CancelAttack();
    bMoving = false;
    TurnMoveState = FBossMoveState();
    TurnClock = 0.f;
    State = EBossState::Staggered;
    StateSeconds = 0.f;
    StaggerSeconds = Seconds;
    SetVfxStyle(0);
    EmitNamedCue(CueName);
}

void AVordelBoss::BreakSeam()
{
    LastSeamBreakTime = GetWorldSeconds();
    EmitEventCue("SeamBreak");
    EnterStagger(CurrentAttack.SeamStaggerSeconds, "Stagger");
}

void AVordelBoss::HandleTargetHit(AVordelAttackTarget* Target)
{
    if (!Target)
    {
        return;
    }
    if (Target == GlintTarget.Get())
    {
        if ((State == EBossState::Windup || State == EBossState::Active) && !bGlintStruck)
        {
            bGlintStruck = true;
            EmitEventCue("GlintStruck");
            EnterStagger(CurrentAttack.GlintStaggerSeconds, "Stagger");
        }
    }
    else if (Target == FractureTarget.Get())
    {
        if (bTimeHold)
        {
            EndTimeHold(true);
        }
    }
    else if (Target == SeamTarget.Get() && bShieldUp && State != EBossState::Dead)
    {
        const float Damage = Target->LastDamage;
        BreakSeam();
        LoseHealth(Damage);
    }
}

void AVordelBoss::EndActive()
{
    if (!LegsOutAttackID.empty() && Same(CurrentAttack.AttackID, LegsOutAttackID))
    {
        bLegsOutTried = true;
    }
    if (GlintTarget)
    {
        GlintTarget->SetActive(false);
    }
    if (CurrentAttack.PunishOnCleanDefense && ParryCount > 0 && !bPlayerTouched)
    {
        EnterStagger(CurrentAttack.PunishSeconds > 0.f ? CurrentAttack.PunishSeconds : CounterWindowSeconds,
                     "Stagger");
        return;
    }
    if (!StartFollowUp())
    {
        State = EBossState::Recovery;
        StateSeconds = 0.f;
    }
}

void AVordelBoss::Defeat()
{
    UE_LOG(LogVordel, Log, "%s defeated", GetName().c_str());
    CancelAttack();
    bMoving = false;
    TurnMoveState = FBossMoveState();
    TurnClock = 0.f;
    State = EBossState::Dead;
    StateSeconds = 0.f;
    SetVfxStyle(0);
    EmitNamedCue("Defeated");
    if (!bFalseVictoryEnding || bFalseVictory)
    {
        return;
    }
    bFalseVictory = true;
    if (UVordelAttackData* Data = UVordelAttackData::Get(this))
    {
        FAttackTiming Ending;
        if (Data->FindAttack(Data->GetFightSettings().FalseVictoryAttackID, Ending) && Ending.Hits.empty())
        {
            CurrentAttack = Ending;
            HitSlots.clear();
            RowClock = 0.f;
            NextCueIndex = 0;
        }
    }
    EmitNamedCue("FalseVictory");
    Speak("Boss.FalseVictory", true);
    OnFalseVictory.Broadcast(this);
}

void AVordelBoss::FloatOnWater(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    if (!bFloatStarted)
    {
        bFloatStarted = true;
        SpecialPose = "Float";
        FloatClock = 0.f;
        TideCueCountdown = 0.f;
        EmitCue("Vordel.B23.Jump");
        EmitCue("Vordel.B23.Open");
    }
    FloatClock += DeltaSeconds;
    TideCueCountdown -= DeltaSeconds;
    if (TideCueCountdown <= 0.f)
    {
        TideCueCountdown = 1.4f;
        EmitCue("Vordel.Tide.Float");
    }
    bFloating = true;

    FVector Offset = Flat(GetActorLocation() - MoveCenter) +
                     FVector(std::cos(0.9f * FloatClock), std::sin(1.3f * FloatClock), 0) * DeltaSeconds *
                         WaterDriftCmPerSec;
    if (MoveRadius > 0.f && Offset.Size() > MoveRadius)
    {
        Offset = Offset.GetSafeNormal() * MoveRadius;
    }
    const float Rise = WaterRiseRate > 0.f ? FMath::Clamp(WaterRiseRate * DeltaSeconds, 0.f, 1.f) : 1.f;
    const float Height = AirHeight + (WaterFloatHeightCm - AirHeight) * Rise;
    SetAirHeight(MoveCenter + Offset, Height);
    TurnToward(Player, AimTurnRate * DeltaSeconds);
}

// ---------------------------------------------------------------------------------------------------
// Shell shield

void AVordelBoss::BuildShell()
{
    const UStaticMesh* Mesh = ShellMesh->GetStaticMesh();
    if (!Mesh)
    {
        return;
    }
    const FVector Extent = Mesh->GetBounds().GetExtent() * ShellMesh->GetRelativeScale3D();
    const double A = Extent.X;
    const double B = Extent.Y;
    const double H = Extent.Z;
    ShellTileWidth = static_cast<float>(FMath::Max(A, B) * 1.72);
    ShellRowHeight = static_cast<float>(H * 1.8);
    ShellBase = ShellMesh->GetRelativeLocation();
    ShellRotation = ShellMesh->GetRelativeRotation();

    const double N = std::rint(2.0 * (2.0 * UE_PI * ShieldRadius) / FMath::Max(ShellTileWidth, 1.f) + 0.5);
    ShellSegments = FMath::Max(N >= 32 ? 16 : static_cast<int32>(N / 2), 5);

    const int32 Rows = FMath::Max(ShellRows, 1);
    const int32 Columns = FMath::Max(ShellColumns, 1);
    const int32 Count = Rows * FMath::Max(ShellSegments - 1, Columns);
    ShellTiles.clear();
    ShellTiles.push_back(ShellMesh);
    for (int32 I = 1; I < Count; ++I)
    {
        auto* Tile = NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass(),
                                                     FName(Str::Printf("ShellTile%d", I)));
        Tile->SetupAttachment(ShellRoot.Get());
        Tile->SetStaticMesh(ShellMesh->GetStaticMesh());
        Tile->SetRelativeScale3D(ShellMesh->GetRelativeScale3D());
        Tile->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Tile->SetGenerateOverlapEvents(false);
        AddInstanceComponent(Tile);
        Tile->RegisterComponent();
        ShellTiles.push_back(Tile);
    }
    for (UStaticMeshComponent* Tile : ShellTiles)
    {
        Tile->SetHiddenInGame(true);
    }
    LayoutShellTiles(false);

    ShellHeight = static_cast<float>(Rows) * ShellRowHeight + 20.f;
    ShellGlintPoint = ShellBase + FVector(FMath::Min(A, B) - 8, ShellTileWidth * 0.25, ShellRowHeight * 0.14);

    if (UStaticMesh* Cube = CubeMesh())
    {
        ShellMirror =
            NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass(), "ShellMirror");
        ShellMirror->SetupAttachment(ShellRoot.Get());
        ShellMirror->SetStaticMesh(Cube);
        ShellMirror->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        ShellMirror->SetGenerateOverlapEvents(false);
        ShellMirror->SetCastShadow(false);
        AddInstanceComponent(ShellMirror.Get());
        ShellMirror->RegisterComponent();
        ShellMirror->SetHiddenInGame(true);
        if (UMaterialInterface* Gold = LoadObject<UMaterialInterface>(nullptr, GoldMaterialPath))
        {
            ShellMirrorMaterial = ShellMirror->CreateDynamicMaterialInstance(0, Gold);
            if (ShellMirrorMaterial)
            {
                ShellMirrorMaterial->SetVectorParameterValue("Color", FLinearColor(0.78f, 0.82f, 0.96f, 1));
                ShellMirrorMaterial->SetScalarParameterValue("Metallic", 1.f);
                ShellMirrorMaterial->SetScalarParameterValue("Roughness", 0.04f);
                ShellMirrorMaterial->SetScalarParameterValue("Glow", 0.1f);
            }
        }
    }
}

void AVordelBoss::LayoutShellTiles(bool bRing)
{
    if (!bShellSlotApplied)
    {
        return;
    }
    const int32 Rows = FMath::Max(ShellRows, 1);
    const int32 Columns = bRing ? ShellSegments - 1 : FMath::Max(ShellColumns, 1);
    ShellTilesLaidOut = 0;
    const int32 Tiles = static_cast<int32>(ShellTiles.size());
    for (int32 Row = 0; Row < Rows && ShellTilesLaidOut < Tiles; ++Row)
    {
        for (int32 Column = 0; Column < Columns && ShellTilesLaidOut < Tiles; ++Column)
        {
            UStaticMeshComponent* Tile = ShellTiles[ShellTilesLaidOut].Get();
            const double Z = Row * ShellRowHeight + ShellBase.Z;
            if (bRing)
            {
                const double Yaw = 360.0 / ShellSegments * (Column + 1) + SeamAngle;
                const FVector V = YawVector(Yaw);
                Tile->SetRelativeLocationAndRotation(FVector(ShieldRadius * V.X, ShieldRadius * V.Y, Z),
                                                     ShellRotation + FRotator(0, Yaw, 0));
            }
            else
            {
                const double Y = (Column - (Columns - 1) / 2.0) * ShellTileWidth + ShellBase.Y;
                Tile->SetRelativeLocationAndRotation(FVector(ShellBase.X, Y, Z), ShellRotation);
            }
            ++ShellTilesLaidOut;
        }
    }
    for (UStaticMeshComponent* Tile : ShellTiles)
    {
        Tile->SetHiddenInGame(true);
    }
    bShellShown = false;
}

void AVordelBoss::LowerShield()
{
    if (bShieldUp)
    {
        bShieldUp = false;
        ShieldBlocker->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        ShieldRing->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    }
    if (SeamTarget)
    {
        SeamTarget->SetActive(false);
    }
}

void AVordelBoss::DrawShellShield()
{
    const bool bRising = State == EBossState::Windup && Same(CurrentAttack.Kind, "ShellShield");
    const bool bShown = bShieldUp || bRising;
    const float Now = GetWorldSeconds();

    if (bShellSlotApplied && bShown != bShellShown)
    {
        bShellShown = bShown;
        for (int32 I = 0; I < static_cast<int32>(ShellTiles.size()); ++I)
        {
            ShellTiles[I]->SetHiddenInGame(!(bShown && I < ShellTilesLaidOut));
        }
    }
    const float Rise =
        bShieldUp ? 1.f : FMath::Clamp(RowClock / FMath::Max(CurrentAttack.WindupSeconds, 0.0001f), 0.f, 1.f);
    if (bShown && bShellSlotApplied)
    {
        ShellRoot->SetRelativeLocation(FVector(0, 0, (Rise - 1.f) * ShellHeight));
    }

    const FVector Scale = GetActorScale3D();
    const float BossYaw = static_cast<float>(GetActorRotation().Yaw);
    bool bMirror = false;
    if (ShellMirror && bShown && bShellSlotApplied && CurrentAttack.ShieldAllRound && ShellSegments > 0 &&
        ShellTilesLaidOut > 0)
    {
        double Top = -1e30;
        double Bottom = 1e30;
        for (int32 I = 0; I < ShellTilesLaidOut; ++I)
        {
            const FBox Bounds = ShellTiles[I]->GetWorldBounds();
            Top = FMath::Max(Top, Bounds.GetCenter().Z + Bounds.GetExtent().Z);
            Bottom = FMath::Min(Bottom, Bounds.GetCenter().Z - Bounds.GetExtent().Z);
        }
        bMirror = Top > Bottom;
        if (bMirror)
        {
            const double Yaw = SeamAngle + BossYaw;
            const FVector Place = FVector(GetActorLocation().X, GetActorLocation().Y, (Top + Bottom) / 2) +
                                  YawVector(Yaw) * (ShieldRadius * Scale.X);
            ShellMirror->SetWorldLocationAndRotation(Place, FRotator(0, Yaw, 0));
            ShellMirror->SetWorldScale3D(FVector(
                0.08, 2 * UE_PI * ShieldRadius * Scale.X / ShellSegments * 0.01, (Top - Bottom) * 0.01));
            if (ShellMirrorMaterial)
            {
                ShellMirrorMaterial->SetScalarParameterValue("Glow", 0.14f + 0.06f * std::sin(3.f * Now));
            }
        }
    }
    if (ShellMirror)
    {
        ShellMirror->SetHiddenInGame(!bMirror);
    }
    if (SeamTarget && SeamTarget->bActive)
    {
        SeamTarget->SetShown(!bMirror);
    }
    if (!bShown || !Shapes)
    {
        return;
    }

    const float C = bRising ? Rise : 1.f;
    const float Ground = GetGroundHeight();
    if (!bShellSlotApplied)
    {
        const float Arc = CurrentAttack.ShieldAllRound ? 320.f : 220.f;
        const float Center = CurrentAttack.ShieldAllRound ? SeamAngle + BossYaw + 180.f : BossYaw;
        const double Reach = ShieldDistance * Scale.X;
        const double Tall = 105.0 * Scale.Z;
        const FLinearColor WallColor = Now - LastShieldBlockTime <= 0.12f
                                           ? FLinearColor(1, 1, 1, 0.95f)
                                           : FLinearColor(0.7f, 0.3f, 0.03f, 0.8f);
        for (int32 K = 0; K <= 8; ++K)
        {
            const double Yaw = Center - Arc / 2 + K * Arc / 8;
            const FVector Column = GetActorLocation() + YawVector(Yaw) * Reach;
            const FQuat Turn = FRotator(0, Yaw, 0).Quaternion();
            const FVector Size(14, Reach * Arc * UE_PI / 1800.0, Tall * C);
            for (int32 Level = 0; Level < 3; ++Level)
            {
                const double Z = Ground + (Tall / 2 + 6 + Level * (Tall + 8)) * C;
                Shapes->AddBox(FVector(Column.X, Column.Y, Z), Turn, Size, WallColor, 0);
            }
        }
    }

    const float S = std::sin(9.f * Now);
    const FLinearColor SeamColor(0.18f + 0.12f * S, 0.432f + 0.288f * S, 0.83f, 0.81f + 0.14f * S);
    const FVector SeamPoint = GetSeamLocation(C);
    if (bRising && !bMirror)
    {
        Shapes->AddBox(SeamPoint, FRotator(0, GetSeamYaw(), 14).Quaternion(),
                       FVector(30, 110 * Scale.Y, 150 * Scale.Z * C), SeamColor, 0);
        Shapes->AddSphere(SeamPoint, 16.f * C, SeamColor, 0);
    }
    else if (!bRising && !bMirror && !(SeamTarget && SeamTarget->bSlotApplied))
    {
        Shapes->AddSphere(SeamPoint, 16.f, SeamColor, 0);
    }

    AVordelPlayerCharacter* Player = GetPlayer();
    AVordelVfxField* Field = GetReadyVfxField();
    if (!bShieldUp || !Player || !Field)
    {
        return;
    }
    if (SeamTarget && SeamTarget->bSlotApplied)
    {
        const FVector From = SeamTarget->GetActorLocation();
        const FVector Toward = (Player->GetActorLocation() - From).GetSafeNormal();
        const FVector Sizes[] = {FVector(96, 9, 0), FVector(60, 3, 0)};
        for (const FVector& Size : Sizes)
        {
            FVordelVfxInstance Glint;
            Glint.PlaneLocation = From + Toward * 18.0;
            Glint.PlaneSize = FVector2D(Size.X, Size.Y);
            Glint.PlaneColor = FLinearColor(0.85f, 0.95f, 1.f, 0.9f);
            Glint.PlaneGlow = 1.f;
            Field->AddFrameInstance(Glint);
        }
    }
    if (bShellSlotApplied && !CurrentAttack.ShieldAllRound)
    {
        FVordelVfxInstance Glint;
        Glint.PlaneLocation = GetActorTransform().TransformPosition(ShellGlintPoint);
        Glint.PlaneSize = FVector2D(66, 66);
        const float Pulse = 0.24f + 0.1f * std::sin(1.4f * Now);
        Glint.PlaneColor = FLinearColor(1.f, 0.97f, 0.85f, Pulse);
        Glint.PlaneGlow = Pulse;
        Field->AddFrameInstance(Glint);
    }
}

// ---------------------------------------------------------------------------------------------------
// Geometry and motion

FVector AVordelBoss::GetHitCenter(int32 HitIndex, AVordelPlayerCharacter* Player) const
{
    const FVector Location = GetActorLocation();
    if (HitIndex < 0 || HitIndex >= static_cast<int32>(CurrentAttack.Hits.size()))
    {
        return FVector(Location.X, Location.Y, GetGroundHeight());
    }
    const FAttackHit& Hit = CurrentAttack.Hits[HitIndex];
    const FVector Forward = GetActorForwardVector();
    FVector Center = Location + Forward * Hit.OffsetCm;
    if (Hit.CenterOnHit.empty())
    {
        FVector MoveTarget;
        if (Hit.TravelCm > 0.f)
        {
            const FVector Out = Location + GetHitTravelDirection(Hit) * ThrowOffsetCm;
            Center.X = Out.X;
            Center.Y = Out.Y;
        }
        else if (!Hit.CenterOnMove.empty() && GetMoveTarget(Hit.CenterOnMove, Player, MoveTarget))
        {
            Center = MoveTarget;
        }
        else if (Same(Hit.Follow, "Boss"))
        {
            Center.X = Location.X;
            Center.Y = Location.Y;
        }
        else if (Same(Hit.Follow, "Umbrella"))
        {
            Center = UmbrellaTopFlight.Phase == 0 ? Location + Forward * CurrentAttack.Top.LaunchCm
                                                  : UmbrellaTopFlight.Position;
        }
        else if (Hit.TrackPlayer && Player)
        {
            const FVector To = Flat(Player->GetActorLocation() - Location);
            const double D = To.Size();
            const double Reach = Hit.MaxOffsetCm > 0.f ? Hit.MaxOffsetCm : AttackRange;
            const FVector Direction = D <= 1.0 ? Flat(Forward).GetSafeNormal() : To / D;
            const FVector Out = Location + Direction * FMath::Min(D, Reach);
            Center.X = Out.X;
            Center.Y = Out.Y;
        }
    }
    else
    {
        for (int32 I = FMath::Min(HitIndex, static_cast<int32>(HitSlots.size())) - 1; I >= 0; --I)
        {
            if (Same(CurrentAttack.Hits[I].Name, Hit.CenterOnHit))
            {
                Center = HitSlots[I].StartPoint;
                break;
            }
        }
    }
    Center.Z = GetGroundHeight();
    return Center;
}

bool AVordelBoss::GetMoveTarget(const std::string& MoveName, AVordelPlayerCharacter* Player,
                                FVector& OutTarget) const
{
    for (size_t I = 0; I < CurrentAttack.Moves.size(); ++I)
    {
        if (!Same(CurrentAttack.Moves[I].Name, MoveName))
        {
            continue;
        }
        if (I < MoveStates.size() && MoveStates[I].bStarted)
        {
            OutTarget = MoveStates[I].TargetPoint;
        }
        else
        {
            OutTarget = ComputeMoveTarget(CurrentAttack.Moves[I], GetGroundLocation(), Player);
        }
        return true;
    }
    return false;
}

float AVordelBoss::GetAimYaw(const FVector& From, AVordelPlayerCharacter* Player) const
{
    const float Current = static_cast<float>(GetActorRotation().Yaw);
    if (!Player)
    {
        return Current;
    }
    const FVector D = Flat(Player->GetActorLocation() - From);
    if (Player->IsIn3D())
    {
        return D.SizeSquared() >= 1.0 ? static_cast<float>(D.Rotation().Yaw) : Current;
    }
    if (FMath::Abs(D.X) >= 1.0)
    {
        return D.X >= 0 ? 0.f : 180.f;
    }
    return GetActorForwardVector().X < 0 ? 180.f : 0.f;
}

void AVordelBoss::TurnToward(AVordelPlayerCharacter* Player, float MaxDegrees)
{
    const double Current = GetActorRotation().Yaw;
    const double Target = GetAimYaw(GetActorLocation(), Player);
    double Yaw = Current;
    if (MaxDegrees < 0.f)
    {
        Yaw = Target;
    }
    else if (Player && Player->IsIn3D())
    {
        const double Delta = FRotator::NormalizeAxis(Target - Current);
        Yaw =
            Current + FMath::Clamp(Delta, -static_cast<double>(MaxDegrees), static_cast<double>(MaxDegrees));
    }
    SetActorRotation(FRotator(0, Yaw, 0));
}

void AVordelBoss::FollowLane(AVordelPlayerCharacter* Player, float DeltaSeconds, float Speed, bool bKeepGap)
{
    if (!Player)
    {
        return;
    }
    const double Step = DeltaSeconds * Speed;
    const FVector Here = GetActorLocation();
    const FVector There = Player->GetActorLocation();
    FVector Next = Here;
    if (FMath::Square(There.Y - Here.Y) >= 1e-8)
    {
        Next.Y = Here.Y + FMath::Clamp(There.Y - Here.Y, -Step, Step);
    }
    if (bKeepGap && FMath::Abs(Here.X - There.X) < LaneMinGap)
    {
        const double Gap = Here.X - There.X;
        double Side = FMath::Abs(Gap) > 1.0 ? FMath::Sign(Gap) : -FMath::Sign(GetActorForwardVector().X);
        Side = Side == 0 ? 1.0 : Side;
        const double TargetX = There.X + LaneMinGap * Side;
        Next.X = Here.X + FMath::Clamp(TargetX - Here.X, -Step, Step);
    }
    if (FMath::Abs(Next.X - Here.X) <= 0.01 && FMath::Abs(Next.Y - Here.Y) <= 0.01)
    {
        return;
    }
    if (AirHeight < 0.f)
    {
        Next.Z -= AirHeight;
        AirHeight = 0.f;
    }
    SetActorLocation(Next);
}

FVector AVordelBoss::ClampToMoveArea(const FVector& Location) const
{
    const FVector Offset = Flat(Location - MoveCenter);
    if (MoveRadius <= 0.f || Offset.Size() <= MoveRadius)
    {
        return Location;
    }
    const FVector OnCircle = MoveCenter + Offset.GetSafeNormal() * MoveRadius;
    return FVector(OnCircle.X, OnCircle.Y, Location.Z);
}

void AVordelBoss::Fall(float DeltaSeconds)
{
    const bool bHeldUp = bFloating && (State == EBossState::Windup || State == EBossState::Active);
    if (AirHeight <= 0.f || IsMoving() || bHeldUp)
    {
        return;
    }
    SetAirHeight(GetGroundLocation(), FMath::Max(AirHeight - DeltaSeconds * FallSpeed, 0.f));
}

FVector AVordelBoss::GetGroundLocation() const
{
    return GetActorLocation() - FVector(0, 0, AirHeight);
}

void AVordelBoss::Flinch(const FVector& Direction, float Strength)
{
    FlinchStrength = Strength;
    FlinchTime = GetWorldSeconds();
    const FVector Along = Flat(Direction);
    FlinchDirection = Along.Size() < 0.01 ? -FlatForward(this) : Along.GetSafeNormal();
}

FVector2D AVordelBoss::GetWeaponSwing(const std::string& Weapon, float Clock) const
{
    const FAttackHit* Swing = nullptr;
    for (const FAttackHit& Hit : CurrentAttack.Hits)
    {
        if (Same(Hit.Weapon, Weapon) && !Same(Hit.Motion, "None") &&
            Clock >= Hit.TimeSeconds - Hit.TelegraphSeconds)
        {
            Swing = &Hit;
        }
    }
    if (!Swing)
    {
        return FVector2D(0, 0);
    }
    float C = Weapon == "AxeLeft" ? 80.f : -80.f;
    float D = 50.f;
    float E = 0.f;
    float F = -95.f;
    if (Same(Swing->Motion, "Sweep"))
    {
        D = -75.f;
        E = -C;
        F = -75.f;
    }
    else
    {
        C = 0.f;
    }
    const float T = Swing->TimeSeconds;
    if (Clock < T)
    {
        float P = FMath::Clamp(
            (Clock - (T - Swing->TelegraphSeconds)) / FMath::Max(Swing->TelegraphSeconds, 0.0001f), 0.f, 1.f);
        P = FMath::Min(P / 0.7f, 1.f);
        return FVector2D(P * D, P * E);
    }
    const float H = FMath::Max(Swing->ActiveSeconds, 0.05f);
    if (Clock < T + H)
    {
        const float Q = (Clock - T) / H;
        return FVector2D(FMath::Min(2.f * Q, 1.f) * (F - D) + D, (C - E) * Q + E);
    }
    const float R = FMath::Clamp((Clock - T - H) / 0.35f, 0.f, 1.f);
    return FVector2D(F * (1.f - R), C * (1.f - R));
}

float AVordelBoss::GetAimLockTime(const FAttackHit& Hit) const
{
    if (Hit.AimLockSeconds >= 0.f)
    {
        return Hit.TimeSeconds - Hit.AimLockSeconds;
    }
    return Hit.TimeSeconds - Hit.TelegraphSeconds + FacingLockFraction * Hit.TelegraphSeconds;
}

int32 AVordelBoss::GetFirstHitAfterSnap() const
{
    for (size_t I = 0; I < CurrentAttack.Hits.size(); ++I)
    {
        const FAttackHit& Hit = CurrentAttack.Hits[I];
        if (Hit.TimeSeconds >= CurrentAttack.SnapSeconds && !Same(Hit.Motion, "None"))
        {
            return static_cast<int32>(I);
        }
    }
    return -1;
}

float AVordelBoss::GetSeamYaw() const
{
    return SeamAngle + static_cast<float>(GetActorRotation().Yaw);
}

FVector AVordelBoss::GetSeamLocation(float Lift) const
{
    const FVector Scale = GetActorScale3D();
    const float Reach = CurrentAttack.ShieldAllRound ? ShieldRadius : SeamDistance;
    const FVector Out = GetActorLocation() + YawVector(GetSeamYaw()) * (Reach * Scale.X);
    return FVector(Out.X, Out.Y, GetGroundHeight() + 130.0 * Scale.Z * Lift);
}

void AVordelBoss::LaunchUmbrellaTop(AVordelPlayerCharacter* Player)
{
    UmbrellaTopFlight = FBossUmbrellaTopFlight();
    UmbrellaTopFlight.Top = CurrentAttack.Top;
    UmbrellaTopFlight.Phase = 1;
    UmbrellaTopFlight.Direction = FlatForward(this);
    const FVector Out = GetActorLocation() + UmbrellaTopFlight.Direction * CurrentAttack.Top.LaunchCm;
    UmbrellaTopFlight.Position = FVector(Out.X, Out.Y, GetGroundHeight());
    UmbrellaTopFlight.Brood = CurrentAttack.Brood;
    BroodThrown = 0;
}

void AVordelBoss::DrawUmbrellaTopPath(AVordelVfxField* Field) const
{
    const FBossUmbrellaTopFlight& Flight = UmbrellaTopFlight;
    if (!Field || Flight.Phase == 0 || Flight.Phase == 4)
    {
        return;
    }
    FVector Direction =
        Flat(Flight.Velocity).Size() > 120.0 ? Flat(Flight.Velocity).GetSafeNormal() : Flight.Direction;
    AVordelPlayerCharacter* Player = GetPlayer();
    if (Flight.Phase == 1 && Player)
    {
        FVector To = Flat(Player->GetActorLocation() - Flight.Position);
        if (!Player->IsIn3D())
        {
            To = FVector(FMath::Abs(To.X) <= 1.0 ? Flight.Direction.X : To.X, 0, 0);
        }
        Direction = To.Size() < 0.01 ? Flight.Direction : To.GetSafeNormal();
    }
    const double Radius = MoveRadius > 0.f ? FMath::Max(MoveRadius - Flight.Top.WallMarginCm, 200.f) : 1400.0;
    // The distance along the direction from the top to the reach circle around the move centre.
    const FVector Rel = Flat(Flight.Position - MoveCenter);
    const double B = FVector::DotProduct(Rel, Direction);
    const double Cc = Rel.SizeSquared() - Radius * Radius;
    const double Disc = B * B - Cc;
    double T = 0.0;
    if (Disc >= 0.0)
    {
        T = FMath::Max(-B + std::sqrt(Disc), 0.0);
    }
    const double U = FMath::Clamp(T, 0.0, 1300.0);
    if (U < 60.0)
    {
        return;
    }
    FVordelVfxInstance Path;
    const FVector Middle = Flight.Position + Direction * (U / 2);
    Path.PlaneLocation = FVector(Middle.X, Middle.Y, GetGroundHeight() + 5.0);
    Path.PlaneAxis = Direction;
    Path.PlaneFacing = 2;
    Path.PlaneShape = 2;
    Path.PlaneSize = FVector2D(U, 120);
    const float Strength = Flight.Phase == 1 ? Flight.Size * 0.4f + 0.15f : 0.3f;
    Path.PlaneColor = FLinearColor(1.f, 0.55f, 0.2f, Strength);
    Path.PlaneGlow = Strength;
    Field->AddFrameInstance(Path);
}

void AVordelBoss::AimHitSlot(int32 HitIndex)
{
    if (HitIndex < 0 || HitIndex >= static_cast<int32>(HitSlots.size()))
    {
        return;
    }
    FBossHitSlot& Slot = HitSlots[HitIndex];
    PlanHitTravel(HitIndex, Slot);
    Slot.StartPoint = Slot.LaunchPoint;
    Slot.CurrentPoint = Slot.LaunchPoint;
}

AVordelVfxField* AVordelBoss::GetReadyVfxField() const
{
    UVordelVfxDirector* Director = UVordelVfxDirector::Get(this);
    AVordelVfxField* Field = Director ? Director->GetField() : nullptr;
    if (!Field || !Field->GlowMaterial || !Field->SoftMaterial || !Field->GhostMaterial)
    {
        return nullptr;
    }
    return Field;
}

void AVordelBoss::ClearBrood()
{
    for (const TWeakObjectPtr<AVordelBroodCrab>& Crab : Brood)
    {
        if (AVordelBroodCrab* Alive = Crab.Get())
        {
            Alive->Destroy();
        }
    }
    Brood.clear();
}

// ---------------------------------------------------------------------------------------------------
// Pose and weapon queries

std::string AVordelBoss::GetUmbrellaPoseName() const
{
    if (State != EBossState::Windup && State != EBossState::Active)
    {
        return {};
    }
    if (!SpecialPose.empty())
    {
        return SpecialPose;
    }
    std::string Pose;
    for (const FAttackPoseKey& Key : CurrentAttack.Umbrella)
    {
        if (Key.TimeSeconds <= RowClock)
        {
            Pose = Key.Pose;
        }
    }
    return Pose;
}

bool AVordelBoss::GetUmbrellaTopFlight(FVector& OutLocation, FVector& OutVelocity, float& OutSize,
                                       float& OutSpin, float& OutLean) const
{
    const FBossUmbrellaTopFlight& Flight = UmbrellaTopFlight;
    if (Flight.Phase == 0)
    {
        return false;
    }
    OutLocation = Flight.Position;
    OutVelocity = Flight.Velocity;
    OutSize = Flight.Size;
    OutSpin = Flight.FlightSeconds * Flight.Top.SpinDegreesPerSec;
    OutLean = FMath::Clamp(static_cast<float>(Flat(Flight.Velocity).Size()) /
                               FMath::Max(Flight.Top.SpeedCmPerSec, 1.f),
                           0.f, 1.f) *
              Flight.Top.LeanDegrees;
    return true;
}

int32 AVordelBoss::GetUmbrellaTopCrossing() const
{
    switch (UmbrellaTopFlight.Phase)
    {
    case 1:
        return 0;
    case 2:
    case 3:
        return UmbrellaTopFlight.Crossings;
    default:
        return -1;
    }
}

UStaticMeshComponent* AVordelBoss::GetThrownMesh(int32 Index, const std::string& Weapon)
{
    if (Index < 0)
    {
        return nullptr;
    }
    while (static_cast<int32>(ThrownMeshes.size()) < Index + 1)
    {
        auto* Mesh = NewObject<UStaticMeshComponent>(
            this, UStaticMeshComponent::StaticClass(),
            FName(Str::Printf("ThrownMesh%d", static_cast<int32>(ThrownMeshes.size()))));
        Mesh->SetupAttachment(GetRootComponent());
        Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Mesh->SetGenerateOverlapEvents(false);
        AddInstanceComponent(Mesh);
        Mesh->RegisterComponent();
        Mesh->SetVisibility(false);
        ThrownMeshes.push_back(Mesh);
        ThrownWeapons.emplace_back();
        ThrownBaseRotations.push_back(FQuat::Identity);
    }
    UStaticMeshComponent* Mesh = ThrownMeshes[Index].Get();
    if (!Same(ThrownWeapons[Index], Weapon))
    {
        ThrownWeapons[Index] = Weapon;
        ThrownBaseRotations[Index] = FQuat::Identity;
        Mesh->SetStaticMesh(nullptr);
        const bool bAxe = Weapon == "AxeRight" || Weapon == "AxeLeft";
        const FName SlotName(bAxe ? "Boss." + Weapon : "Boss.Thrown." + Weapon);
        UVordelVisuals* Visuals = UVordelVisuals::Get(this);
        FVordelVisualSlot Slot;
        UStaticMesh* Loaded = Visuals && Visuals->FindSlot(SlotName, Slot)
                                  ? Cast<UStaticMesh>(Visuals->LoadMesh(SlotName))
                                  : nullptr;
        if (Loaded)
        {
            Mesh->SetStaticMesh(Loaded);
            const double Uniform = Slot.Scale > 0.f ? Slot.Scale : 1.0;
            Mesh->SetWorldScale3D(FVector(Uniform));
            const FVector Extent = Loaded->GetBounds().GetExtent();
            FQuat Along = FQuat::Identity;
            if (Extent.Y > Extent.X && Extent.Y >= Extent.Z)
            {
                Along = FQuat(FVector::UpVector, -UE_PI / 2);
            }
            else if (Extent.Z > Extent.X && Extent.Z > Extent.Y)
            {
                Along = FQuat(FVector::RightVector, UE_PI / 2);
            }
            ThrownBaseRotations[Index] = bAxe ? Along : Slot.Rotation.Quaternion() * Along;
        }
    }
    return Mesh->GetStaticMesh() ? Mesh : nullptr;
}

FVector AVordelBoss::GetHitTravelDirection(const FAttackHit& Hit) const
{
    const FVector Forward = FlatForward(this, FVector(1, 0, 0), 0.0001);
    AVordelPlayerCharacter* Player = GetPlayer();
    if (Player && !Player->IsIn3D())
    {
        return FVector(Forward.X < 0 ? -1 : 1, 0, 0);
    }
    return FRotator(0, Hit.TravelAngleDegrees, 0).RotateVector(Forward);
}

FVector AVordelBoss::GetHitTravelLocation(int32 HitIndex, float Seconds) const
{
    if (HitIndex < 0 || HitIndex >= static_cast<int32>(HitSlots.size()) ||
        HitIndex >= static_cast<int32>(CurrentAttack.Hits.size()))
    {
        return GetActorLocation();
    }
    const FAttackHit& Hit = CurrentAttack.Hits[HitIndex];
    return GetHitTravelPoint(Hit, HitSlots[HitIndex], Seconds / FMath::Max(Hit.TravelSeconds, 0.0001f));
}

// ---------------------------------------------------------------------------------------------------
// Queries

float AVordelBoss::GetSecondsToHit(int32 HitIndex) const
{
    if ((State != EBossState::Windup && State != EBossState::Active) ||
        Same(CurrentAttack.Kind, "ShellShield") || HitIndex < 0 ||
        HitIndex >= static_cast<int32>(CurrentAttack.Hits.size()))
    {
        return -1.f;
    }
    return FMath::Max(CurrentAttack.Hits[HitIndex].TimeSeconds - RowClock, -0.999f);
}

float AVordelBoss::GetSecondsToFirstHit() const
{
    if (State != EBossState::Windup)
    {
        return -1.f;
    }
    const float First =
        CurrentAttack.Hits.empty() ? CurrentAttack.WindupSeconds : CurrentAttack.Hits[0].TimeSeconds;
    return First - RowClock;
}

EBossHitResult AVordelBoss::GetHitResult(int32 HitIndex) const
{
    if (HitIndex < 0 || HitIndex >= static_cast<int32>(HitSlots.size()))
    {
        return EBossHitResult::Pending;
    }
    return HitSlots[HitIndex].Result;
}

FVector AVordelBoss::GetSlotAt(int32 HitIndex) const
{
    if (HitIndex < 0 || HitIndex >= static_cast<int32>(HitSlots.size()))
    {
        return GetActorLocation();
    }
    return HitSlots[HitIndex].StartPoint;
}

int32 AVordelBoss::GetStageOpenSlot() const
{
    if (State != EBossState::Windup && State != EBossState::Active)
    {
        return -1;
    }
    for (size_t I = 0; I < HitSlots.size(); ++I)
    {
        if (!HitSlots[I].bFired)
        {
            return static_cast<int32>(I);
        }
    }
    return -1;
}

std::vector<float> AVordelBoss::GetStageMarks() const
{
    std::vector<float> Marks;
    UVordelAttackData* Data = bUsePhaseDirector ? UVordelAttackData::Get(this) : nullptr;
    if (!Data)
    {
        return Marks;
    }
    for (const FBossPhase& Phase : Data->GetPhases())
    {
        if (Phase.MinHealthPercent > 0.f && Phase.MinHealthPercent < 1.f)
        {
            Marks.push_back(Phase.MinHealthPercent);
        }
    }
    return Marks;
}

int32 AVordelBoss::GetBroodCount() const
{
    int32 Count = 0;
    for (const TWeakObjectPtr<AVordelBroodCrab>& Crab : Brood)
    {
        const AVordelBroodCrab* Alive = Crab.Get();
        Count += Alive && Alive->CrabState != EVordelBroodCrabState::Dying ? 1 : 0;
    }
    return Count;
}

float AVordelBoss::GetLegsOutSeconds() const
{
    return bLegsOut ? GetWorldSeconds() - LegsOutTime : -1.f;
}

float AVordelBoss::GetSquashWeight() const
{
    const float T = GetWorldSeconds() - LastLandTime;
    float Landing = 0.f;
    if (LandSeconds > 0.f && T >= 0.f && T < LandSeconds)
    {
        Landing = FMath::Square(1.f - T / LandSeconds);
    }
    return FMath::Max(CrouchWeight, Landing);
}

float AVordelBoss::GetFlinch(FVector& OutDirection) const
{
    OutDirection = FlinchDirection;
    if (FlinchSeconds <= 0.f)
    {
        return 0.f;
    }
    const float P = (GetWorldSeconds() - FlinchTime) / FlinchSeconds;
    if (P < 0.f || P >= 1.f)
    {
        return 0.f;
    }
    return FMath::Min(10.f * P, 1.f) * FlinchStrength * FMath::Square(1.f - P);
}

float AVordelBoss::GetGroundHeight() const
{
    const double Half =
        Capsule ? Capsule->GetUnscaledCapsuleHalfHeight() * Capsule->GetComponentScale().Z : 0.0;
    return static_cast<float>(GetActorLocation().Z - AirHeight - Half);
}

bool AVordelBoss::IsGiantRowLive() const
{
    return (State == EBossState::Windup || State == EBossState::Active) && !CurrentAttack.Giant.empty() &&
           RowClock >= CurrentAttack.SnapSeconds;
}

bool AVordelBoss::IsGiantActive() const
{
    return bVisualSuppressed || IsGiantRowLive() || (Giant && Giant->IsBusy());
}

bool AVordelBoss::IsHitInFlight(int32 HitIndex) const
{
    if ((State != EBossState::Windup && State != EBossState::Active) || HitIndex < 0 ||
        HitIndex >= static_cast<int32>(HitSlots.size()) ||
        HitIndex >= static_cast<int32>(CurrentAttack.Hits.size()))
    {
        return false;
    }
    const FAttackHit& Hit = CurrentAttack.Hits[HitIndex];
    const FBossHitSlot& Slot = HitSlots[HitIndex];
    return Hit.TravelCm > 0.f && Slot.bFired && Slot.Result != EBossHitResult::Perfect &&
           RowClock - Hit.TimeSeconds <= Hit.GetDuration();
}

bool AVordelBoss::IsProjectileLive(const std::string& Projectile) const
{
    for (size_t I = 0; I < CurrentAttack.Hits.size(); ++I)
    {
        if (Same(CurrentAttack.Hits[I].Projectile, Projectile) && IsHitInFlight(static_cast<int32>(I)))
        {
            return true;
        }
    }
    return false;
}

bool AVordelBoss::IsInHazardRow() const
{
    return State == EBossState::Active && Same(CurrentAttack.Kind, "Hazard");
}

bool AVordelBoss::IsMoving() const
{
    if (bMoving)
    {
        return true;
    }
    if (State != EBossState::Windup && State != EBossState::Active)
    {
        return false;
    }
    for (const FBossMoveState& Move : MoveStates)
    {
        if (Move.bStarted && !Move.bDone)
        {
            return true;
        }
    }
    return false;
}

bool AVordelBoss::ShouldShowParryPrompt() const
{
    if ((State != EBossState::Windup && State != EBossState::Active) || !CurrentAttack.ParryPrompt)
    {
        return false;
    }
    for (size_t I = 0; I < CurrentAttack.Hits.size() && I < HitSlots.size(); ++I)
    {
        const FAttackHit& Hit = CurrentAttack.Hits[I];
        if (Hit.Parryable && Hit.TrackPlayer && !HitSlots[I].bFired &&
            RowClock >= Hit.TimeSeconds - Hit.TelegraphSeconds)
        {
            return true;
        }
    }
    return false;
}

bool AVordelBoss::IsUntouchable() const
{
    const std::string Pose = GetUmbrellaPoseName();
    if (Pose.empty())
    {
        return false;
    }
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    const FUmbrellaPose* Found = Data ? Data->FindUmbrellaPose(Pose) : nullptr;
    return Found && Found->Untouchable;
}
