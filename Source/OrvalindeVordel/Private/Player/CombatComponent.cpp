/*
 * Runs the player's sword and guard. A swing steps through startup, active and recovery in a state
 * machine that TickComponent advances; the active state sweeps a box and hits each actor once.
 * Incoming blows are judged in ReceiveAttack against the time of the last guard press, and an
 * undefended one may be held briefly so that BeginGuard can still turn it into a parry, or else
 * TickComponent lands it. Each judged blow ends in ReportOutcome, which records it, starts hit
 * stop and tells listeners and the attacker.
 */
#include "Player/CombatComponent.h"

#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/VordelMovementProfile.h"
#include "Player/VordelPlayerCharacter.h"
#include "VordelSceneBuilder.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UCombatComponent)

UCombatComponent::UCombatComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // Entering startup fixes the combo step and the swing's direction, the active state sweeps on
    // entry and on each tick, and leaving recovery stamps the time from which the combo reset is
    // counted.
    Swing.On(ESwordState::Startup, [this] { EnterStartup(); });
    Swing.On(
        ESwordState::Active, [this] { EnterActive(); }, [this](float) { SweepSword(); });
    Swing.On(ESwordState::Recovery, nullptr, nullptr, [this] { LastRecoveryEndTime = GetWorldSeconds(); });
}

float UCombatComponent::GetWorldSeconds() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

double UCombatComponent::GetPlayedSeconds() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetUnpausedTimeSeconds() : 0.0;
}

bool UCombatComponent::IsInDreamScene() const
{
    return AVordelSceneBuilder::AnyUsesDreamSwordRules(GetWorld());
}

// Compares directions in the horizontal plane only, so height does not matter. With no player or
// no attacker the answer is true, which lets a late parry succeed even if the attacker has gone
// meanwhile.
bool UCombatComponent::IsFacingAttacker(const AActor* Attacker) const
{
    const auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    if (!Player || !Attacker)
    {
        return true;
    }
    FVector ToAttacker = Attacker->GetActorLocation() - Player->GetActorLocation();
    ToAttacker.Z = 0;
    // Right on top of the player every side counts as the front.
    if (ToAttacker.SizeSquared() < 3600.0)
    {
        return true;
    }
    ToAttacker = ToAttacker.GetSafeNormal();
    if (!Player->IsIn3D())
    {
        // The small negative limit forgives an attacker almost exactly to the side in depth: a
        // direction with X of 0.05 behind the player passes, while one straight behind gives -1
        // and fails.
        return ToAttacker.X * Player->GetFacingSign() >= -0.1;
    }
    FVector Facing = Player->GetFacingVector();
    Facing.Z = 0;
    if (Facing.SizeSquared() > 1e-8)
    {
        Facing = Facing.GetSafeNormal();
    }
    // Both vectors are flat, so their dot product is the cosine of the angle between them. With a
    // half angle of 60 degrees the limit would be 0.5, and an attacker 45 degrees off (0.71) would
    // count as faced.
    return FVector::DotProduct(Facing, ToAttacker) >=
           std::cos(FMath::DegreesToRadians(ParryFacingHalfAngleDegrees));
}

// The order of the tests decides the outcome: a player who is down, switching or in a super
// ignores the blow without a report, then a dash evades it, then come perfect parry, guard and
// late grace, and only what is left does full damage. Unparryable blows and blows from behind skip
// straight to the damage.
void UCombatComponent::ReceiveAttack(const FAttackTiming& Attack, AActor* Attacker, float Damage)
{
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    if (!Player || Player->IsHealthDown() || Player->IsSwitchingOrSuper())
    {
        return;
    }
    if (Player->IsDashInvulnerable())
    {
        ReportOutcome(EDefenseOutcome::Evaded, Attack, Attacker, 0.f);
        return;
    }
    if (Attack.Parryable && IsFacingAttacker(Attacker))
    {
        const float T = GetWorldSeconds() - GuardStartTime;
        if (bParryArmed && T >= 0.f && T <= PerfectParryWindowSeconds)
        {
            ReportOutcome(EDefenseOutcome::Perfect, Attack, Attacker, 0.f);
            return;
        }
        // A held guard works however old the press is. A released tap still guards for the band
        // plus the perfect window: with 0.2 and 0.1 seconds, a blow 0.25 seconds after the press
        // is guarded.
        if (bGuardHeld || (T >= 0.f && T <= GuardBandSeconds + PerfectParryWindowSeconds))
        {
            const float Guarded = Damage * Attack.GuardMultiplier;
            if (Player->Health)
            {
                Player->Health->TakeDamage(Guarded, GuardedGhostFraction, false);
            }
            ReportOutcome(EDefenseOutcome::Guarded, Attack, Attacker, Guarded);
            return;
        }
        // Undefended: a parry pressed a moment after the impact still counts.
        if (LateParryGraceSeconds > 0.f && !bLateParryPending)
        {
            bLateParryPending = true;
            PendingAttack = Attack;
            PendingAttacker = Attacker;
            PendingDamage = Damage;
            PendingDeadline = GetWorldSeconds() + LateParryGraceSeconds;
            return;
        }
    }
    if (Player->Health)
    {
        Player->Health->TakeDamage(Damage, Attack.GhostFraction, true);
    }
    ReportOutcome(EDefenseOutcome::Hit, Attack, Attacker, Damage);
}

void UCombatComponent::RegisterEvade(const FAttackTiming& Attack, AActor* Attacker)
{
    const auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    if (Player && !Player->IsHealthDown())
    {
        ReportOutcome(EDefenseOutcome::Evaded, Attack, Attacker, 0.f);
    }
}

// Damage is already dealt by the callers; this only records and announces. The Last fields and the
// parry chain are set before the broadcast, so listeners read the new values.
void UCombatComponent::ReportOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack, AActor* Attacker,
                                     float Damage)
{
    const float Now = GetWorldSeconds();
    LastOutcome = Outcome;
    LastOutcomeTime = Now;
    LastOutcomeDamage = Damage;
    LastAttacker = Attacker;
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    switch (Outcome)
    {
    case EDefenseOutcome::Perfect:
        // The gap is measured before LastPerfectTime moves on. With a window of 2 seconds, parries
        // at 10, 11.5 and 14 seconds count 1, 2 and then 1 again.
        ParryChain = Now - LastPerfectTime > ParryChainWindowSeconds ? 1 : ParryChain + 1;
        LastPerfectTime = Now;
        // A negative length selects HitStopSeconds. Here the attacker is slowed too, while a
        // guarded or unguarded blow slows only the player.
        StartHitStop(Attacker, -1.f);
        if (Player)
        {
            if (IsInDreamScene())
            {
                ApplyRecoil(ParryRecoilSpeed, DefenseRecoilSeconds);
            }
            if (Player->SuperMove)
            {
                Player->SuperMove->AddPerfectParryCharge();
            }
        }
        break;
    case EDefenseOutcome::Guarded:
        StartHitStop(nullptr, GuardHitStopSeconds);
        if (IsInDreamScene())
        {
            ApplyRecoil(GuardRecoilSpeed, DefenseRecoilSeconds);
        }
        break;
    case EDefenseOutcome::Hit:
        StartHitStop(nullptr, HurtHitStopSeconds);
        break;
    case EDefenseOutcome::Evaded:
    case EDefenseOutcome::None:
        break;
    }
    OnDefenseOutcome.Broadcast(Outcome, Attack);
    // The cast yields null for a null attacker or one without the interface, so both are passed
    // over.
    if (auto* Told = dynamic_cast<IVordelAttacker*>(Attacker))
    {
        Told->OnAttackOutcome(Outcome, Attack);
    }
}

void UCombatComponent::ApplyRecoil(float Speed, float Seconds) const
{
    const AActor* Owner = GetOwner();
    if (UVordelMovementProfile* Profile =
            Owner ? Owner->FindComponentByClass<UVordelMovementProfile>() : nullptr)
    {
        Profile->ApplyRecoil(Speed, Seconds);
    }
}

void UCombatComponent::StartHitStop(AActor* Other, float Seconds)
{
    UWorld* World = GetWorld();
    AActor* Owner = GetOwner();
    const float Length = Seconds < 0.f ? HitStopSeconds : Seconds;
    // Leaving before any actor is slowed matters: without a timer, nothing would restore its
    // speed.
    if (!World || !Owner || Length <= 0.f)
    {
        return;
    }
    for (AActor* Actor : {Owner, Other})
    {
        if (!Actor)
        {
            continue;
        }
        Actor->CustomTimeDilation = 0.05f;
        // Overlapping hit stops may slow the same actor again; it is listed once.
        if (std::none_of(HitStopActors.begin(), HitStopActors.end(),
                         [Actor](const TWeakObjectPtr<AActor>& A) { return A.Get() == Actor; }))
        {
            HitStopActors.emplace_back(Actor);
        }
    }
    FTimerManager& Timers = World->GetTimerManager();
    const float Remaining = Timers.IsTimerActive(HitStopTimer) ? Timers.GetTimerRemaining(HitStopTimer) : 0.f;
    // One timer serves all slowed actors, and a new stop can extend it but not shorten it: with
    // 0.08 seconds left, a stop of 0.05 keeps 0.08. Actors added later are therefore released
    // together with the earlier ones.
    Timers.SetTimer(HitStopTimer, this, &UCombatComponent::EndHitStop, FMath::Max(Remaining, Length), false);
}

float UCombatComponent::GetHitStopSecondsLeft() const
{
    const UWorld* World = GetWorld();
    return World && World->GetTimerManager().IsTimerActive(HitStopTimer)
               ? World->GetTimerManager().GetTimerRemaining(HitStopTimer)
               : 0.f;
}

void UCombatComponent::EndHitStop()
{
    for (const TWeakObjectPtr<AActor>& Actor : HitStopActors)
    {
        if (AActor* Stopped = Actor.Get())
        {
            // Speed goes back to 1, not to the value before the stop, so any other custom dilation
            // on these actors is lost here.
            Stopped->CustomTimeDilation = 1.f;
        }
    }
    HitStopActors.clear();
}

float UCombatComponent::StateDuration(ESwordState State) const
{
    switch (State)
    {
    case ESwordState::Startup:
        return AttackStartupSeconds;
    case ESwordState::Active:
        return AttackActiveSeconds;
    case ESwordState::Recovery:
        return AttackRecoverySeconds;
    case ESwordState::Idle:
        break;
    }
    return 0.f;
}

// Progress through the current phase: 0.05 seconds into a phase of 0.2 gives 0.25. Idle and phases
// of no length give 0, which also avoids dividing by zero.
float UCombatComponent::GetPhaseAlpha() const
{
    const float Duration = StateDuration(Swing.Current());
    return !Swing.Is(ESwordState::Idle) && Duration > 0.f
               ? FMath::Clamp(Swing.SecondsInState() / Duration, 0.f, 1.f)
               : 0.f;
}

// A press while the player is busy is dropped. One that comes during a swing or before
// NextSwingTime is remembered for AttackBufferSeconds, and TickComponent spends it.
void UCombatComponent::TryStartSwing()
{
    const auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    if (!Player || Player->IsBusy())
    {
        return;
    }
    const float Now = GetWorldSeconds();
    if (Swing.Is(ESwordState::Idle) && Now >= NextSwingTime)
    {
        SetSwingState(ESwordState::Startup);
        return;
    }
    BufferedSwingUntil = Now + AttackBufferSeconds;
}

void UCombatComponent::CancelSwing()
{
    // The buffer goes first, or the next tick could start the cancelled attack anew. NextSwingTime
    // is left alone, so cancelling does not shorten the cooldown.
    BufferedSwingUntil = -1.f;
    if (!Swing.Is(ESwordState::Idle))
    {
        SetSwingState(ESwordState::Idle);
    }
}

void UCombatComponent::BeginGuard()
{
    const auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    if (!Player || Player->IsBusy())
    {
        return;
    }
    bGuardHeld = true;
    // Mashing the guard cannot be perfect: a press too soon after the last one only guards. Too soon is
    // judged at the player's pace, not the world's, which a time hold slows; the windows below stay on
    // the clock of the blows. Keys are read once a frame, so a press is known only to within a frame:
    // one that may have come the lockout after the last one counts.
    const UWorld* World = GetWorld();
    const double Played = GetPlayedSeconds();
    const double Frame = World ? World->GetUndilatedDeltaSeconds() : 0.0;
    // With a lockout of 0.3 seconds and a frame of 0.02, a press 0.29 after the last one is armed
    // (0.31), and one at 0.25 is not (0.27).
    bParryArmed = Played - GuardPressPlayedTime + Frame >= ParryRepressLockoutSeconds;
    // Unarmed presses move this time too, so steady mashing keeps the parry locked out.
    GuardPressPlayedTime = Played;
    GuardStartTime = GetWorldSeconds();
    // The waiting blow becomes a perfect parry and its damage is never dealt. If this press is
    // unarmed or faces away, the blow keeps waiting and lands at its deadline.
    if (bLateParryPending && bParryArmed && IsFacingAttacker(PendingAttacker.Get()))
    {
        bLateParryPending = false;
        ReportOutcome(EDefenseOutcome::Perfect, PendingAttack, PendingAttacker.Get(), 0.f);
    }
}

void UCombatComponent::EndGuard()
{
    bGuardHeld = false;
}

float UCombatComponent::TimeSinceGuard() const
{
    return GetWorldSeconds() - GuardStartTime;
}

void UCombatComponent::SetSwingState(ESwordState NewState)
{
    Swing.ChangeTo(NewState);
}

void UCombatComponent::EnterStartup()
{
    const float Now = GetWorldSeconds();
    // The steps run 0, 1, 2, 0 while each swing starts within ComboResetSeconds of the last
    // recovery's end; the first swing and any later start give 0. SweepSword picks a different
    // boss hit stop for step 2.
    ComboIndex = SwingCount == 0 || Now - LastRecoveryEndTime > ComboResetSeconds ? 0 : (ComboIndex + 1) % 3;
    ++SwingCount;
    const auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    const UCharacterMovementComponent* Movement = Player ? Player->GetCharacterMovement() : nullptr;
    // Decided once, at startup, so moving the stick or landing later does not change the swing. It
    // takes the 2D view, no ground underfoot and the stick more than half down; without a movement
    // component the player counts as airborne.
    bDownSwing = Player && !Player->IsIn3D() && !(Movement && Movement->IsMovingOnGround()) &&
                 Player->GetMoveInput().Y < -0.5f;
    bPogoDone = false;
    // Counted from the start of the swing. Phases of 0.1, 0.1 and 0.2 seconds with a multiplier of
    // 1.5 allow the next one after 0.6; multipliers under 1 act as 1, so the cooldown cannot be
    // shorter than the three phases.
    NextSwingTime = Now + (AttackStartupSeconds + AttackActiveSeconds + AttackRecoverySeconds) *
                              FMath::Max(AttackCooldownMult, 1.f);
}

void UCombatComponent::EnterActive()
{
    // Each swing may hit every actor afresh. The list must be emptied before the first sweep,
    // which runs at once rather than waiting for a tick.
    HitActors.clear();
    SweepSword();
}

void UCombatComponent::TickSwing(float DeltaTime, bool bBufferReady)
{
    // The active state sweeps the sword as it ticks; a pogo off a downward strike may end it there.
    Swing.Tick(DeltaTime);
    // The state is read again after the tick, since a pogo may just have moved it to recovery; the
    // time is then checked against the new phase.
    if (Swing.Is(ESwordState::Idle) || Swing.SecondsInState() < StateDuration(Swing.Current()))
    {
        return;
    }
    switch (Swing.Current())
    {
    case ESwordState::Startup:
        SetSwingState(ESwordState::Active);
        break;
    case ESwordState::Active:
        SetSwingState(ESwordState::Recovery);
        break;
    case ESwordState::Recovery:
        // A ready buffered press chains straight into the next swing without passing through idle.
        // If the cooldown outlasts recovery, the swing goes idle and TickComponent starts the
        // buffered one once it is due, provided the press has not expired.
        if (bBufferReady)
        {
            BufferedSwingUntil = -1.f;
            SetSwingState(ESwordState::Startup);
        }
        else
        {
            SetSwingState(ESwordState::Idle);
        }
        break;
    case ESwordState::Idle:
        break;
    }
}

void UCombatComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                     FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    const float Now = GetWorldSeconds();
    const bool bBufferReady = BufferedSwingUntil >= Now && NextSwingTime <= Now;
    if (Swing.Is(ESwordState::Idle))
    {
        if (bBufferReady)
        {
            // The press is used up even when the player turns out to be busy, so it does not fire
            // later by surprise.
            BufferedSwingUntil = -1.f;
            const auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
            if (Player && !Player->IsBusy())
            {
                SetSwingState(ESwordState::Startup);
            }
        }
    }
    else
    {
        TickSwing(DeltaTime, bBufferReady);
    }
    // The grace has run out without a parry, so the blow lands with the damage it arrived with.
    // Only health is checked again: a dash or guard begun since does not alter it, and a player
    // already down takes nothing and gets no report.
    if (bLateParryPending && Now >= PendingDeadline)
    {
        bLateParryPending = false;
        auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
        if (Player && !Player->IsHealthDown())
        {
            if (Player->Health)
            {
                Player->Health->TakeDamage(PendingDamage, PendingAttack.GhostFraction, true);
            }
            ReportOutcome(EDefenseOutcome::Hit, PendingAttack, PendingAttacker.Get(), PendingDamage);
        }
    }
}

// Pass a live actor: an entry whose actor has gone reads as null and would match a null argument.
bool UCombatComponent::WasHit(const AActor* Actor) const
{
    return std::any_of(HitActors.begin(), HitActors.end(),
                       [Actor](const TWeakObjectPtr<AActor>& A) { return A.Get() == Actor; });
}

void UCombatComponent::SweepSword()
{
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    UWorld* World = GetWorld();
    if (!Player || !World)
    {
        return;
    }
    const FVector Facing = Player->GetFacingVector();
    const bool bDream = WebAttackReach > 0.f && IsInDreamScene();
    const FVector Location = Player->GetActorLocation();
    FVector Center;
    FVector HalfExtent;
    if (bDownSwing)
    {
        const float Feet =
            static_cast<float>(Location.Z) -
            (Player->GetCapsuleComponent() ? Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight()
                                           : 0.f);
        // The box runs from DownAttackBottom below the feet to DownAttackTop above them. With 80
        // and 20, its centre is 30 below the feet and its half height 50.
        Center = FVector(Location.X, Location.Y, Feet + (DownAttackTop - DownAttackBottom) / 2.f);
        HalfExtent = FVector(DownAttackHalfWidth, AttackHalfWidth, (DownAttackTop + DownAttackBottom) / 2.f);
    }
    else
    {
        const float Reach = bDream ? WebAttackReach : AttackReach;
        const float Offset = bDream ? WebAttackStartOffset : AttackStartOffset;
        // The box starts Offset ahead of the player's centre and is Reach long: an offset of 20
        // and a reach of 100 put the centre at 70 and cover 20 to 120.
        Center = Location + Facing * (Reach / 2.0 + Offset) +
                 FVector(0, 0, bDream ? WebAttackCenterUp : AttackCenterUp);
        HalfExtent = FVector(Reach / 2.0, AttackHalfWidth, bDream ? WebAttackHalfHeight : AttackHalfHeight);
    }
    FVector Flat(Facing.X, Facing.Y, 0);
    // The box is turned by the horizontal facing alone, so it stays upright; a facing with no
    // horizontal part falls back to the X axis by the facing sign.
    if (Flat.SizeSquared() < 1e-8)
    {
        Flat = FVector(Player->GetFacingSign() >= 0 ? 1 : -1, 0, 0);
    }
    FCollisionObjectQueryParams Types;
    Types.AddObjectTypesToQuery(ECC_WorldStatic);
    Types.AddObjectTypesToQuery(ECC_WorldDynamic);
    Types.AddObjectTypesToQuery(ECC_Pawn);
    FCollisionQueryParams Params("VordelSwordSweep", false, Player);
    std::vector<FOverlapResult> Overlaps;
    World->OverlapMultiByObjectType(Overlaps, Center, Flat.Rotation().Quaternion(), Types,
                                    FCollisionShape::MakeBox(HalfExtent), Params);
    UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    for (const FOverlapResult& Overlap : Overlaps)
    {
        if (bDownSwing && bPogoDone)
        {
            break;
        }
        AActor* Actor = Overlap.GetActor();
        // One actor can overlap with several components and in several ticks; it is struck once
        // per swing.
        if (!Actor || WasHit(Actor))
        {
            continue;
        }
        if (const IVordelPogoSurface* Surface = AsPogoSurface(Actor); Surface && bDownSwing && !bPogoDone)
        {
            // An unarmed surface is not listed as hit, so it can still give a bounce if it arms
            // later in the same swing. Either way a down swing does not go on to treat it as a
            // target.
            if (Surface->IsPogoArmed())
            {
                HitActors.emplace_back(Actor);
                PogoBounce();
            }
            continue;
        }
        ISwordHittable* Hittable = AsSwordHittable(Actor);
        if (!Hittable)
        {
            continue;
        }
        HitActors.emplace_back(Actor);
        ++HitCount;
        // Taken before the hit, because the target's reaction may change the player's velocity; a
        // bounce puts X and Y back so that PogoBounce carries the original horizontal speed.
        const FVector Velocity = Movement ? Movement->Velocity : FVector::ZeroVector;
        Hittable->ReceiveSwordHit(Player, AttackDamage);
        if (bDownSwing && !bPogoDone)
        {
            if (Hittable->BouncesDownSwing())
            {
                if (Movement)
                {
                    Movement->Velocity.X = Velocity.X;
                    Movement->Velocity.Y = Velocity.Y;
                }
                PogoBounce();
            }
        }
        if (Player->SuperMove)
        {
            Player->SuperMove->AddHitCharge();
        }
        // Boss bodies give hit stop without recoil in any scene. Other targets give both, but only
        // under the dream rules and not on a down swing.
        if (Hittable->IsBossBody())
        {
            StartHitStop(Actor, ComboIndex == 2 ? ComboEndHitStopSeconds : SwordHitStopSeconds);
        }
        else if (IsInDreamScene() && !bDownSwing)
        {
            StartHitStop(Actor, SwordHitStopSeconds);
            ApplyRecoil(SwordRecoilSpeed, SwordRecoilSeconds);
        }
    }
}

void UCombatComponent::PogoBounce()
{
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    // One bounce per swing: the flag is cleared only when the next startup begins.
    if (bPogoDone || !Player)
    {
        return;
    }
    bPogoDone = true;
    ++PogoCount;
    UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    const FVector Horizontal =
        Movement ? FVector(Movement->Velocity.X, Movement->Velocity.Y, 0) : FVector::ZeroVector;
    UVordelMovementProfile* Profile = Player->FindComponentByClass<UVordelMovementProfile>();
    // An exact movement profile launches the bounce itself; otherwise the movement component is
    // set falling with PogoSpeed upward. Both keep the horizontal speed.
    if (Profile && Profile->IsExact())
    {
        Profile->StartPogo(PogoSpeed, Horizontal);
    }
    else if (Movement)
    {
        Movement->SetMovementMode(MOVE_Falling);
        Movement->Velocity = FVector(Horizontal.X, Horizontal.Y, PogoSpeed);
    }
    // The bounce ends the active phase early, so the rest of this strike cannot hit anything more.
    if (Swing.Is(ESwordState::Active))
    {
        SetSwingState(ESwordState::Recovery);
    }
}
