// The boss's frame and her states: construction, the tick, one step per state, the choice of the next
// row, her reactions to the player's sword and defence, and the fight's reset.
#include "Boss/VordelBoss.h"

#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelAttackTarget.h"
#include "Boss/VordelBossGiant.h"
#include "Boss/VordelBossShared.h"
#include "Boss/VordelBossSprite.h"
#include "Boss/VordelHazardRequests.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/ShapeComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"

#include <cmath>

// Runs the fight as a state machine: the Idle step picks a row from the attack table, Windup and
// Active step that row, and Recovery or a stagger leads back to Idle. The constructor binds a step
// to each state, and Tick reaches the bound step through UpdateState when no view change or
// turn-in holds her. Sword hits and defence outcomes come in from outside those steps and can
// cancel the row, so CurrentAttack, HitSlots and the state may differ after any call that reaches
// a listener. EnterStagger, Defeat and ResetFight therefore cancel the row first and change the
// state afterwards.
IMPLEMENT_CLASS(AVordelBoss)

using namespace VordelBoss;

namespace
{
const FLinearColor TargetTint(0.3f, 0.72f, 0.83f, 1.f);

UMaterialInterface* BasicMaterial()
{
    // Loaded on the first call and kept from then on, so a load that gave null is not tried again.
    static UMaterialInterface* Material =
        LoadObject<UMaterialInterface>(nullptr, VordelBasicShapes::MaterialPath);
    return Material;
}

UStaticMesh* CylinderMesh()
{
    static UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CylinderPath);
    return Mesh;
}

// Makes a mesh part for looks alone; the Capsule is the body that queries find. Mesh may be null,
// as for ShellMesh, which gets its mesh from a visual slot in BeginPlay.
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

// Prepares the channels but leaves collision off, so the part stops nobody until it is enabled.
// From then on it blocks pawns and ignores the other channels.
void SetupShieldCollision(UPrimitiveComponent* Part)
{
    Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Part->SetCollisionObjectType(ECC_WorldDynamic);
    // Has to come before the Pawn response, because it overwrites the response of every channel.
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
        // The dynamic instance keeps the colour on this one mesh; BasicMaterial is shared by the
        // parts MakePart builds.
        if (UMaterialInstanceDynamic* Material = Mesh->CreateDynamicMaterialInstance(0))
        {
            Material->SetVectorParameterValue("Color", Color);
        }
    }
}

// A missing player or reality component counts as not switching, so neither can hold the boss up.
bool IsSwitching(const AVordelPlayerCharacter* Player)
{
    return Player && Player->Reality && Player->Reality->bSwitching;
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
    // Pending has no case of its own and lands here too.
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
    // QueryOnly with overlap on all channels lets queries find her while the capsule itself blocks
    // no one's way.
    Capsule->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Capsule->SetCollisionObjectType(ECC_Pawn);
    Capsule->SetCollisionResponseToAllChannels(ECR_Overlap);
    Capsule->SetGenerateOverlapEvents(false);
    SetRootComponent(Capsule.Get());

    BodyMesh = MakePart(this, "BodyMesh", Capsule.Get(), CylinderMesh(), FVector::ZeroVector,
                        FVector(1.4, 1.4, 3.0));

    // The mesh sits 150 above its pivot, so turning the pivot swings the axe around a point below
    // it instead of spinning it about its middle.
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
    // Has no mesh yet; it stays empty unless the "Boss.Shell" slot dresses it in BeginPlay.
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

    // Idle, a stagger and death put the picture's look back; the row states keep the look a hit set.
    const auto ResetLook = [this] { SetVfxStyle(0); };
    // Windup and Active share this step, since TickRow chooses by the row's kind and not by the
    // state.
    const auto StepRow = [this](float DeltaSeconds) { TickRow(GetPlayer(), DeltaSeconds); };
    StateMachine.On(EBossState::Idle, ResetLook,
                    [this](float DeltaSeconds) { TickIdle(GetPlayer(), DeltaSeconds); });
    StateMachine.On(EBossState::Windup, nullptr, StepRow);
    StateMachine.On(EBossState::Active, nullptr, StepRow);
    StateMachine.On(EBossState::Recovery, nullptr, [this](float) { TickRecovery(); });
    StateMachine.On(EBossState::Staggered, ResetLook, [this](float) { TickStaggered(); });
    StateMachine.On(EBossState::Dead, ResetLook, [this](float DeltaSeconds) { TickDead(DeltaSeconds); });
}

// Without a world the time is 0, and the timers that start at -1000 still count as long past: 0 -
// (-1000) = 1000 seconds, far above the 6 of HurtLineSeconds.
float AVordelBoss::GetWorldSeconds() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

// Dresses the parts first, because the shell is built from its slot mesh, then spawns the targets
// and the sprite, and resets the fight once all of them are in place.
void AVordelBoss::BeginPlay()
{
    Super::BeginPlay();
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);

    OnCue.AddUObject(this, &AVordelBoss::PlayCueSound);

    bBodySlotApplied = ApplyMeshSlot(Visuals, BodyMesh.Get(), "Boss.Body");
    if (!bBodySlotApplied)
    {
        // Exists only for the undressed body, so code that uses BodyMaterial has to expect null.
        BodyMaterial = BodyMesh->CreateDynamicMaterialInstance(0);
    }
    TintUnslotted(Visuals, AxeRightMesh.Get(), "Boss.AxeRight", FLinearColor(1, 0.75f, 0.1f, 1));
    TintUnslotted(Visuals, AxeLeftMesh.Get(), "Boss.AxeLeft", FLinearColor(1, 0.75f, 0.1f, 1));
    TintUnslotted(Visuals, ForkMesh.Get(), "Boss.Fork", FLinearColor(0.8f, 0.82f, 0.9f, 1),
                  &bForkSlotApplied);
    // Stays null without the visuals or when the slot gives no static mesh.
    PhantomAxeMesh = Visuals ? Cast<UStaticMesh>(Visuals->LoadMesh("Boss.AxeRight")) : nullptr;

    bShellSlotApplied = ApplyMeshSlot(Visuals, ShellMesh.Get(), "Boss.Shell");
    if (bShellSlotApplied)
    {
        BuildShell();
    }

    if (UWorld* World = GetWorld())
    {
        // The targets are actors of their own and do not inherit her scale, so the seam's size is
        // multiplied by hand: at a scale of 1.5 it becomes 30 by 165 by 225. The other two keep
        // fixed sizes.
        const FVector Scale = GetActorScale3D();
        struct FTargetPlan
        {
            // Points at the boss's own field, so the loop can store each spawned target where it
            // belongs.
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
            // A failed spawn leaves the field null, which is why EndActive and EndPlay test the
            // targets before using them.
            if (!Target)
            {
                continue;
            }
            Target->Setup(Plan.Name, Plan.Size, TargetTint, Plan.Slot, Plan.Glow);
            // The weak binding falls away with the boss, so a target that outlives her calls
            // nothing.
            Target->OnHit.AddWeakLambda(this, [this](AVordelAttackTarget* Struck, AActor*)
                                        { HandleTargetHit(Struck); });
            Target->SetActive(false);
        }
    }

    // While the flag is set, as it is by default, the spawn point replaces a tuned MoveCenter.
    if (bUseSpawnAsMoveCenter)
    {
        MoveCenter = GetActorLocation();
    }
    if (!FindComponentByClass<UVordelBossSprite>())
    {
        auto* Sprite = NewObject<UVordelBossSprite>(this, UVordelBossSprite::StaticClass(), "BossSprite2D");
        Sprite->SetupAttachment(GetRootComponent());
        AddInstanceComponent(Sprite);
        // A component created at run time, unlike the constructor's subobjects, has to be
        // registered by hand before it takes part in the world.
        Sprite->RegisterComponent();
    }
    // Health starts at 12 whatever MaxHP was tuned to; the reset copies MaxHP into it and enters
    // Idle.
    ResetFight();
}

void AVordelBoss::EndPlay(EEndPlayReason Reason)
{
    // Cancelling comes first, while the targets it tidies up still exist.
    CancelAttack();
    ReleaseAttackCamera();
    // These are separate actors in the world and would stay behind when she goes.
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

void AVordelBoss::ResetFight()
{
    CancelAttack();
    // A cancelled top still has a short catch to play, so its flight and phase are wiped after the
    // cancel.
    UmbrellaTopFlight = FBossUmbrellaTopFlight();
    TopPhase.Reset(EBossTopPhase::None);
    ClearBrood();
    Health = MaxHP;
    Posture = 0.f;
    // With no phase name, the next choice treats the phase it finds as newly entered and gives its
    // cue and entry attack again.
    PhaseName.clear();
    PendingEntryAttack.clear();
    // At 0, TickIdle falls back to IdleSeconds until a phase sets its own wait.
    PhaseIdleSeconds = 0.f;
    bFalseVictory = false;
    bMoving = false;
    bTurning = false;
    TurnClock = 0.f;
    HopPauseLeft = 0.f;
    TurnMoveState = FBossMoveState();
    // The lift is part of the actor's location and must come off before AirHeight is cleared: at Z
    // 400 with a lift of 250 she goes back to 150. Clearing first would leave her hanging with a
    // height of 0.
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
    // Entering Idle puts the picture's look back.
    StateMachine.ChangeTo(EBossState::Idle);
}

// Null when there is no pawn or it is of another class; callers have to check.
AVordelPlayerCharacter* AVordelBoss::GetPlayer() const
{
    return Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerPawn(this, 0));
}

UVordelBossSprite* AVordelBoss::GetSprite() const
{
    return FindComponentByClass<UVordelBossSprite>();
}

// ---------------------------------------------------------------------------------------------------
// Frame update and the state steps

void AVordelBoss::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    AVordelPlayerCharacter* Player = GetPlayer();
    // Cleared every frame, so a crouch lasts only as long as a step keeps setting it.
    CrouchWeight = 0.f;
    if (Player)
    {
        // Comes before the other steps because the pending flag, read further down, decides
        // whether they run.
        TickForceReality(Player, DeltaSeconds);
        if (bTurning && !IsSwitching(Player))
        {
            TurnClock += DeltaSeconds;
            // The turn-in belongs to a row: it is dropped once the state is no longer an attacking
            // one, and otherwise ends when RunMove reports that it is done.
            if (!IsAttacking(GetState()) || RunMove(TurnMove, TurnMoveState, TurnClock, Player, DeltaSeconds))
            {
                bMoving = false;
                bTurning = false;
            }
        }
        // No state step runs during a Cut, a pending view change or the turn-in, so the row waits.
        // A turn-in that ended just above lets the row step in this same frame.
        if (!IsSwitching(Player) && !bForceRealityPending && !bTurning)
        {
            UpdateState(Player, DeltaSeconds);
            TickUmbrellaTop(Player, DeltaSeconds);
        }
        const bool bSideView = Player->Reality && Player->Reality->GetMode() == ERealityMode::Side2D;
        // She moves into the player's lane while the side view is still pending as well as once it
        // is there, so she is not left beside the lane when the view flattens.
        if (!bHarmless && GetState() != EBossState::Dead &&
            ((bForceRealityPending && !bForceTo3D) || (bSideView && !IsSwitching(Player))))
        {
            FollowLane(Player, DeltaSeconds, LaneAlignSpeed, false);
        }
    }
    // A row whose last move ended in the air keeps her up there; in all other cases she sinks.
    if (!(IsAttacking(GetState()) && bEndedAirborne))
    {
        Fall(DeltaSeconds);
    }
    UpdateAttackCamera(Player, DeltaSeconds);
    if (Player && !bHarmless && GetState() != EBossState::Dead)
    {
        CheckPlayerLow(Player);
    }
    // Comes last, when the state, position and height of this frame are settled.
    UpdateWeapons();
}

void AVordelBoss::UpdateState(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    // A supper row moves the fight into the dining room: his flat sprite stays out of it.
    if (Player && Player->Sprite)
    {
        const EBossState Now = GetState();
        const bool bDining = bForceReality &&
                             (Now == EBossState::Windup || Now == EBossState::Active || Now == EBossState::Recovery) &&
                             Str::EqualsIgnoreCase(CurrentAttack.Stage, "Dining");
        const float Fade = bDining ? 0.f : -1.f;
        // Worked out again on every state step, so the sprite returns after the row, and written
        // only on a change.
        if (Player->Sprite->ForcedFade != Fade)
        {
            Player->Sprite->ForcedFade = Fade;
        }
    }
    if (Player && Player->Reality)
    {
        const bool bIn3D = Player->IsIn3D();
        // The flag is left alone during a switch, so LastViewChangeTime marks when the new view
        // has settled, not when the change began.
        if (bIn3D != bPlayerWas3D && !Player->Reality->bSwitching)
        {
            bPlayerWas3D = bIn3D;
            LastViewChangeTime = GetWorldSeconds();
        }
    }

    StateMachine.Tick(DeltaSeconds);
}

void AVordelBoss::TickIdle(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    // The world runs under a new scene's held fade while its first frames are drawn: she waits there.
    if (const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
        Flow && (Flow->IsTransitioning() || Flow->IsHoldingFade()))
    {
        // Both times are pushed along for as long as the fade holds, so her waits begin when it
        // ends.
        LastHeldBlackTime = LastViewChangeTime = GetWorldSeconds();
        return;
    }
    if (!Player || Player->IsHealthDown())
    {
        return;
    }
    const FVector To = Player->GetActorLocation() - GetActorLocation();
    const float Distance = static_cast<float>(To.Size2D());
    // A move of her own that has begun is carried on even with bHopAround off.
    if (bHopAround || bMoving)
    {
        HopAround(Player, DeltaSeconds);
    }
    else if (bChasePlayer && Distance > PreferredRange && Distance <= AggroRange)
    {
        // In the side view she walks along X alone; in 3D she heads straight for the player over
        // the floor.
        const FVector Direction = Player->IsIn3D() ? To.GetSafeNormal2D() : FVector(To.X >= 0 ? 1 : -1, 0, 0);
        // The cap stops her exactly at PreferredRange. At distance 310 with a range of 300, a 0.05
        // second frame would allow 260 * 0.05 = 13 cm, but she takes 10.
        const float Step = FMath::Min(ChaseSpeed * DeltaSeconds, Distance - PreferredRange);
        SetActorLocation(GetActorLocation() + Direction * Step);
    }
    if (!bAutoAttack || IsMoving() || AirHeight > 0.f)
    {
        return;
    }
    // Stands before the idle wait, so the legs do not wait for it. With 12 health and a fraction
    // of 0.333 the mark is 3.996: health 4 is still above it, 3.9 is not.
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
    // The smaller time counts: after 5 seconds in Idle with a fade that ended 0.4 seconds ago, she
    // has waited 0.4. If no fade was ever held, the second term is huge and the state's time
    // decides.
    const float Waited = std::min(StateMachine.SecondsInState(), GetWorldSeconds() - LastHeldBlackTime);
    if (Waited < Wait || Distance > AggroRange)
    {
        return;
    }
    FAttackTiming Chosen;
    if (ChooseNextAttack(Player, Chosen))
    {
        StartAttack(Chosen);
    }
}

void AVordelBoss::TickRow(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    switch (CurrentAttack.RowKind)
    {
    case EAttackKind::ShellShield:
        UpdateShellShieldRow(Player, DeltaSeconds);
        return;
    case EAttackKind::Hazard:
        UpdateHazardRow(Player, DeltaSeconds);
        return;
    // Any kind without a timeline of its own runs the general one.
    default:
        UpdateAttack(Player, DeltaSeconds);
        return;
    }
}

// CurrentAttack still has to be the finished row here, as it gives the length of the recovery.
void AVordelBoss::TickRecovery()
{
    if (StateMachine.SecondsInState() >= CurrentAttack.RecoverySeconds)
    {
        SetState(EBossState::Idle);
    }
}

void AVordelBoss::TickStaggered()
{
    if (StateMachine.SecondsInState() >= StaggerSeconds)
    {
        SetState(EBossState::Idle);
    }
}

// A false victory keeps her Dead and advances the ending's clock here, since no row step runs in
// this state. Only a boss without such an ending gets up again by herself.
void AVordelBoss::TickDead(float DeltaSeconds)
{
    if (bFalseVictory)
    {
        RowClock += DeltaSeconds;
        UpdateFalseVictory();
    }
    else if (!bFalseVictoryEnding && StateMachine.SecondsInState() >= RespawnSeconds)
    {
        ResetFight();
    }
}

void AVordelBoss::SetState(EBossState NewState)
{
    StateMachine.ChangeTo(NewState);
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
    // An empty mode list means the row fits both views.
    const auto FitsView = [ViewName](const FAttackTiming& Row)
    { return Row.AllowedRealityModes.empty() || ListHas(Row.AllowedRealityModes, ViewName); };

    // A list set on the boss wins over the phases: the director is not asked at all, so no phase
    // is entered.
    std::vector<std::string> Allowed = AttackIDs;
    bool bListed = !Allowed.empty();
    if (bUsePhaseDirector && !bListed)
    {
        for (const FBossPhase& Phase : Data->GetPhases())
        {
            // The first phase whose mark is not above her health is taken, so the table must run
            // from the highest mark down. With marks 0.66, 0.33 and 0 and health at 0.5, the first
            // is passed over and the second chosen.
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
                // Copied and cleared before the lookup, so an entry attack gets a single chance;
                // if it is missing or does not fit the view, the ordinary draw follows.
                const std::string Entry = PendingEntryAttack;
                PendingEntryAttack.clear();
                FAttackTiming EntryRow;
                // A row with a Stage is not played twice running, the same rule the draw below
                // keeps.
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
    // Hazard rows need a handler to take the request and an arena that reports no hazard under
    // way.
    const bool bArenaFree = Hazards && Hazards->RequestHandler && !Hazards->Query();
    std::vector<const FAttackTiming*> Candidates;
    float Sum = 0.f;
    for (const FAttackTiming& Row : Data->GetAttacks())
    {
        // Without a list every row is open except those marked DirectorOnly. A weight of 0 or less
        // keeps a row out of the draw.
        const bool bPasses = (bListed ? ListHas(Allowed, Row.AttackID) : !Row.DirectorOnly) &&
                             FitsView(Row) && !Row.RequiresWeakpoint &&
                             Fraction >= Row.MinBossHealthPercent && Row.Weight > 0.f &&
                             (!Row.RequiresLegs || bLegsOut) &&
                             (!(Row.RowKind == EAttackKind::Hazard || Row.RequiresHazard) || bArenaFree);
        if (bPasses)
        {
            Candidates.push_back(&Row);
            Sum += Row.Weight;
        }
    }
    // The staged row played last is dropped only when another candidate remains; alone, it may
    // repeat.
    if (Candidates.size() >= 2)
    {
        for (size_t I = 0; I < Candidates.size(); ++I)
        {
            if (!Candidates[I]->Stage.empty() && Same(Candidates[I]->AttackID, LastAttackID))
            {
                // The weight has to leave the sum along with the row, or the draw would run past
                // the end and favour the last candidate.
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
    // Each weight takes its share of the sum. With weights 2, 1 and 1 and a random 0.6, R starts
    // at 2.4, falls to 0.4 and then to -0.6, so the second row is chosen.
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
    // Rounding can leave R a little above 0 after the last weight; the last candidate then stands.
    OutAttack = *Candidates.back();
    return true;
}

// Goes straight into another row without Recovery or Idle. The ids are drawn evenly, without the
// weights and filters of ChooseNextAttack; false tells EndActive to end the row in Recovery.
bool AVordelBoss::StartFollowUp()
{
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    if (CurrentAttack.ThenAttackIDs.empty() || !Data || GetState() == EBossState::Dead)
    {
        return false;
    }
    std::vector<std::string> Candidates = CurrentAttack.ThenAttackIDs;
    // A single listed follow-up may repeat; from two upwards the last one is left out.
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
    // With three ids, 0.5 gives 1.5 and so index 1. The cap covers a random value of exactly 1,
    // which would give index 3.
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

// An empty name or a missing subsystem is refused without a request being made.
bool AVordelBoss::RequestHazard(const std::string& Hazard)
{
    const UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
    const bool bGranted = Hazards && !Hazard.empty() && Hazards->Request(FName(Hazard), this);
    UE_LOG(LogVordel, Log, "%s %s the arena's %s", GetName().c_str(), bGranted ? "calls" : "has no",
           Hazard.c_str());
    return bGranted;
}

// ---------------------------------------------------------------------------------------------------
// Reactions

void AVordelBoss::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    if (GetState() == EBossState::Dead || IsUntouchable())
    {
        return;
    }
    const float Now = GetWorldSeconds();
    if (!bShieldUp)
    {
        // The swing that broke the seam may also touch her body; for 0.15 seconds such a hit is
        // dropped, so one swing does not hurt twice.
        if (Now - LastSeamBreakTime < 0.15f)
        {
            return;
        }
    }
    else
    {
        // A hit without a hitter is judged as if it came from straight ahead of her.
        const FVector ToHitter =
            Hitter ? (Hitter->GetActorLocation() - GetActorLocation()).GetSafeNormal2D() : FlatForward(this);
        const FVector Seam = YawVector(GetSeamYaw());
        // A smaller dot product means a wider angle. With a half angle of 30 degrees the limit is
        // 0.866: a hitter 45 degrees off the seam gives 0.707 and is blocked, one 20 degrees off
        // gives 0.94 and gets through.
        if (FVector::DotProduct(ToHitter, Seam) <
            std::cos(FMath::DegreesToRadians(CurrentAttack.SeamHalfAngleDegrees)))
        {
            LastShieldBlockTime = Now;
            EmitEventCue("ShieldBlock");
            return;
        }
        // The blow that breaks the seam goes on to cost her health below.
        BreakSeam();
    }
    const FVector Away =
        Hitter ? (GetActorLocation() - Hitter->GetActorLocation()).GetSafeNormal2D() : -FlatForward(this);
    Flinch(Away, 1.f);
    LoseHealth(Damage);
}

void AVordelBoss::OnAttackOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack)
{
    const int32 I = Attack.HitIndex;
    // An outcome can belong to a row that is no longer running. It then leaves the hit slots
    // alone, but a perfect parry still counts towards posture and stagger.
    const bool bOwnHit = I >= 0 && I < static_cast<int32>(HitSlots.size()) &&
                         I < static_cast<int32>(CurrentAttack.Hits.size()) &&
                         Same(Attack.AttackID, CurrentAttack.AttackID);
    bool bStaggerAllowed = true;
    if (bOwnHit)
    {
        bStaggerAllowed = CurrentAttack.Hits[I].StaggerOnPerfect;
        // The first result of a hit stands; later outcomes do not overwrite it.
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
            // This reaches the listeners of OnHitResult, so the state is tested again below.
            SetHitResult(I, Result, GetPlayer());
        }
    }
    if (Outcome != EDefenseOutcome::Perfect || GetState() == EBossState::Dead)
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
    // Gains add up over parries: at 0.4 each, the third brings 1.2 and breaks her. The bar
    // restarts at 0 and the extra 0.2 is lost.
    Posture += Attack.OnSuccessfulParryPostureGain;
    // A full bar staggers her even when the hit itself forbids a stagger on a perfect parry.
    if (Posture >= 1.f)
    {
        Posture = 0.f;
        EnterStagger(PostureBreakSeconds, "PostureBreak");
    }
    else if (bStaggerAllowed)
    {
        // The row's own stagger time applies to a hit of the running row alone; otherwise the
        // general counter window is used.
        const bool bRowSeconds = bOwnHit && Attack.ParryStaggerSeconds > 0.f;
        EnterStagger(bRowSeconds ? Attack.ParryStaggerSeconds : CounterWindowSeconds, "Stagger");
    }
}

void AVordelBoss::LoseHealth(float Damage)
{
    // Read before any state change, so a blow in a stagger counts in full: with the multiplier at
    // 2, damage 1 costs 2 health.
    const float M = GetState() == EBossState::Staggered ? CounterDamageMultiplier : 1.f;
    const float Now = GetWorldSeconds();
    Health = FMath::Max(Health - M * Damage, 0.f);
    LastHurtTime = Now;
    EmitNamedCue("BossHurt");
    if (Health <= 0.f)
    {
        Defeat();
        return;
    }
    // Said once per fight and in place of the hurt line. Both share LastLineTime, so the next hurt
    // line keeps its distance from this one.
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

// Takes the length by value, so a time read from CurrentAttack survives the cancel. The cue goes
// out last, when a listener already finds her staggered with the right length.
void AVordelBoss::EnterStagger(float Seconds, const std::string& CueName)
{
    CancelAttack();
    bMoving = false;
    TurnMoveState = FBossMoveState();
    TurnClock = 0.f;
    StateMachine.ChangeTo(EBossState::Staggered);
    StaggerSeconds = Seconds;
    EmitNamedCue(CueName);
}

void AVordelBoss::HandleTargetHit(AVordelAttackTarget* Target)
{
    if (!Target)
    {
        return;
    }
    if (Target == GlintTarget.Get())
    {
        // One strike per row counts, and only while the row still runs.
        if ((GetState() == EBossState::Windup || GetState() == EBossState::Active) && !bGlintStruck)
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
    else if (Target == SeamTarget.Get() && bShieldUp && GetState() != EBossState::Dead)
    {
        // Taken before BreakSeam, so nothing done to the target there can change the damage. No
        // angle test is needed, as the struck target is the seam itself.
        const float Damage = Target->LastDamage;
        BreakSeam();
        LoseHealth(Damage);
    }
}

void AVordelBoss::EndActive()
{
    // Marks the legs-out row as played to its end; if the legs are still in, TickIdle then brings
    // them out without it.
    if (!LegsOutAttackID.empty() && Same(CurrentAttack.AttackID, LegsOutAttackID))
    {
        bLegsOutTried = true;
    }
    if (GlintTarget)
    {
        GlintTarget->SetActive(false);
    }
    // Asks for at least one perfect parry and no hit that was guarded or landed. Dodged hits do
    // not spoil it. This stagger comes before any follow-up.
    if (CurrentAttack.PunishOnCleanDefense && ParryCount > 0 && !bPlayerTouched)
    {
        EnterStagger(CurrentAttack.PunishSeconds > 0.f ? CurrentAttack.PunishSeconds : CounterWindowSeconds,
                     "Stagger");
        return;
    }
    if (!StartFollowUp())
    {
        StateMachine.ChangeTo(EBossState::Recovery);
    }
}

void AVordelBoss::Defeat()
{
    UE_LOG(LogVordel, Log, "%s defeated", GetName().c_str());
    CancelAttack();
    bMoving = false;
    TurnMoveState = FBossMoveState();
    TurnClock = 0.f;
    StateMachine.ChangeTo(EBossState::Dead);
    EmitNamedCue("Defeated");
    // An ordinary defeat ends here, and a false victory already under way is not started again.
    if (!bFalseVictoryEnding || bFalseVictory)
    {
        return;
    }
    // Set even if no ending row is found below, so TickDead does not bring her back.
    bFalseVictory = true;
    if (UVordelAttackData* Data = UVordelAttackData::Get(this))
    {
        FAttackTiming Ending;
        // A row with hits is turned down, since the slots are emptied here. The row is put in by
        // hand because she has to stay Dead, where TickDead runs its clock from 0.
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

// ---------------------------------------------------------------------------------------------------
// Queries

std::vector<float> AVordelBoss::GetStageMarks() const
{
    std::vector<float> Marks;
    // Without the phase director there are no stages to mark.
    UVordelAttackData* Data = bUsePhaseDirector ? UVordelAttackData::Get(this) : nullptr;
    if (!Data)
    {
        return Marks;
    }
    for (const FBossPhase& Phase : Data->GetPhases())
    {
        // Marks at the very ends of the health bar are left out: phases at 0.66, 0.33 and 0 give
        // two marks.
        if (Phase.MinHealthPercent > 0.f && Phase.MinHealthPercent < 1.f)
        {
            Marks.push_back(Phase.MinHealthPercent);
        }
    }
    return Marks;
}
