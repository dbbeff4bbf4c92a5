/*
 * Runs the player's super move as a chain of timed phases and flies the shot it lets go. TryStart
 * empties a full gauge, hangs the player and enters Raise; from then on TickComponent drives the
 * phase machine, whose callbacks move it through Strike and Recover back to None. FireShot runs at
 * the end of Strike, spawns the shot actor and hands it its numbers through Launch. The shot then
 * moves and strikes in its own Tick and destroys itself at the end of its range.
 */
#include "Player/VordelSuperMove.h"

#include "Audio/VordelAudio.h"
#include "Effects/VordelVfxField.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"

#include <algorithm>

IMPLEMENT_CLASS(UVordelSuperMove)
IMPLEMENT_CLASS(AVordelSuperShot)

UVordelSuperMove::UVordelSuperMove()
{
    PrimaryComponentTick.bCanEverTick = true;
    // Each phase ends from its own tick callback, so nothing advances unless TickComponent calls
    // Phase.Tick. With the default lengths the shot leaves about 0.34 + 0.1 = 0.44 s after
    // TryStart, later by whatever the ticks overshoot.
    Phase.On(ESuperPhase::Raise, nullptr,
             [this](float)
             {
                 if (Phase.SecondsInState() >= RaiseSeconds)
                 {
                     Phase.ChangeTo(ESuperPhase::Strike);
                     PlaySuperCue("player_super_strike");
                 }
             });
    Phase.On(ESuperPhase::Strike, nullptr,
             [this](float)
             {
                 if (Phase.SecondsInState() >= StrikeSeconds)
                 {
                     FireShot();
                     HoldGravity(false);
                     Phase.ChangeTo(ESuperPhase::Recover);
                 }
             });
    Phase.On(ESuperPhase::Recover, nullptr,
             [this](float)
             {
                 if (Phase.SecondsInState() >= RecoverSeconds)
                 {
                     Phase.ChangeTo(ESuperPhase::None);
                 }
             });
}

AVordelPlayerCharacter* UVordelSuperMove::GetPlayer() const
{
    return Cast<AVordelPlayerCharacter>(GetOwner());
}

void UVordelSuperMove::PlaySuperCue(const char* Cue) const
{
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCue(this, Cue);
    }
}

void UVordelSuperMove::AddCharge(float Amount)
{
    AVordelPlayerCharacter* Player = GetPlayer();
    if (!Player || Amount <= 0.f)
    {
        return;
    }
    // Remembered before the add so the ready cue plays on the crossing only: from 0.9 a charge of
    // 0.25 clamps to 1 and plays it, the next charge stays silent.
    const bool bWasFull = Gauge >= 1.f;
    Gauge = FMath::Clamp(Gauge + Amount, 0.f, 1.f);
    if (!bWasFull && Gauge >= 1.f)
    {
        PlaySuperCue("player_super_ready");
    }
}

void UVordelSuperMove::SetGauge(float Value)
{
    // Plays no ready cue, even when this fills the gauge.
    Gauge = FMath::Clamp(Value, 0.f, 1.f);
}

void UVordelSuperMove::AddPerfectParryCharge()
{
    AddCharge(ChargePerPerfectParry);
}

void UVordelSuperMove::AddHitCharge()
{
    if (!IsActive())
    {
        AddCharge(ChargePerHit);
    }
}

bool UVordelSuperMove::CanStart() const
{
    const AVordelPlayerCharacter* Player = GetPlayer();
    return Player && !IsActive() && Gauge >= 1.f && !Player->IsBusy() && !Player->IsFrozen() &&
           !Player->IsDashing();
}

bool UVordelSuperMove::TryStart()
{
    AVordelPlayerCharacter* Player = GetPlayer();
    if (CanStart())
    {
        Gauge = 0.f;
        ++UseCount;
        if (Player->Combat)
        {
            Player->Combat->CancelSwing();
            Player->Combat->EndGuard();
        }
        HoldGravity(true);
        Phase.ChangeTo(ESuperPhase::Raise);
        PlaySuperCue("player_super_raise");
        UE_LOG(LogVordel, Log, "Super %d: raise", UseCount);
        return true;
    }
    // The empty cue answers only a start that lacked charge; a full gauge refused because the
    // player is busy or dashing stays silent.
    if (Player && !IsActive() && Gauge < 1.f && !Player->IsBusy())
    {
        PlaySuperCue("player_super_empty");
    }
    return false;
}

float UVordelSuperMove::PhaseLength(ESuperPhase State) const
{
    switch (State)
    {
    case ESuperPhase::Raise:
        return RaiseSeconds;
    case ESuperPhase::Strike:
        return StrikeSeconds;
    case ESuperPhase::Recover:
        return RecoverSeconds;
    case ESuperPhase::None:
        break;
    }
    return 0.f;
}

float UVordelSuperMove::GetPhaseAlpha() const
{
    const float Length = PhaseLength(Phase.Current());
    // Idle or a phase of no length counts as finished, which also keeps the division away from
    // zero. Halfway through Raise, 0.17 s of 0.34 s gives 0.5.
    return !IsActive() || Length <= 0.0001f ? 1.f : FMath::Clamp(Phase.SecondsInState() / Length, 0.f, 1.f);
}

void UVordelSuperMove::HoldGravity(bool bHold)
{
    AVordelPlayerCharacter* Player = GetPlayer();
    UCharacterMovementComponent* Movement = Player ? Player->GetCharacterMovement() : nullptr;
    // A repeated call must change nothing: a second hold would save the zeroed scale as
    // HeldGravityScale, and the release would then leave the player without gravity.
    if (!Movement || bHold == bGravityHeld)
    {
        return;
    }
    bGravityHeld = bHold;
    if (bHold)
    {
        HeldGravityScale = Movement->GravityScale;
        Movement->GravityScale = 0.f;
        Movement->Velocity = FVector::ZeroVector;
    }
    else
    {
        Movement->GravityScale = HeldGravityScale;
    }
}

void UVordelSuperMove::TickComponent(float DeltaTime, ELevelTick TickType,
                                     FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    AVordelPlayerCharacter* Player = GetPlayer();
    if (!Player || !IsActive())
    {
        return;
    }
    // A player whose health is down leaves the move from any phase; gravity is released here
    // because no later phase callback will run to do it.
    if (Player->IsHealthDown())
    {
        HoldGravity(false);
        Phase.ChangeTo(ESuperPhase::None);
        return;
    }
    // Gravity off does not stop other sources of speed, so velocity is cleared on each tick of the
    // hang. Doing it before Phase.Tick means a release in that same tick starts from rest.
    if (bGravityHeld && Player->GetCharacterMovement())
    {
        Player->GetCharacterMovement()->Velocity = FVector::ZeroVector;
    }
    Phase.Tick(DeltaTime);
}

void UVordelSuperMove::FireShot()
{
    AVordelPlayerCharacter* Player = GetPlayer();
    UWorld* World = GetWorld();
    if (!Player || !World)
    {
        return;
    }
    // In 3D the shot follows the view, pitch included; in the side view it runs along world X by
    // the facing sign.
    const FVector Direction =
        (Player->IsIn3D() ? Player->GetControlRotation().Vector() : FVector(Player->GetFacingSign(), 0, 0))
            .GetSafeNormal();
    const FVector Start = Player->GetActorLocation() + Direction * ShotStart.X + FVector(0, 0, ShotStart.Y);
    FActorSpawnParameters Params;
    Params.Owner = Player;
    // A player pressed against a wall must still get the shot, so the spawn may not be refused or
    // shifted for collision.
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AVordelSuperShot* Shot = World->SpawnActor<AVordelSuperShot>(Start, Direction.Rotation(), Params);
    if (!Shot)
    {
        return;
    }
    Shot->Launch(Player, Start, Direction, ShotSpeed, ShotRange, ShotDamage, ShotHalfSize);
    LastShot = Shot;
    ++ShotCount;
    LastShotTime = static_cast<float>(World->GetTimeSeconds());
    PlaySuperCue("player_super_shot");
    UE_LOG(LogVordel, Log, "Super %d: shot away toward %s", UseCount, Direction.ToString().c_str());
}

AVordelSuperShot::AVordelSuperShot()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.TickGroup = TG_PostPhysics;
}

void AVordelSuperShot::Launch(AVordelPlayerCharacter* InShooter, const FVector& Start,
                              const FVector& InDirection, float InSpeed, float InRange, float InDamage,
                              const FVector& InHalfSize)
{
    Shooter = InShooter;
    // A direction with no length would leave the shot standing still, so it falls back to world
    // +X.
    Direction = InDirection.IsNearlyZero(0.0001) ? FVector(1, 0, 0) : InDirection.GetSafeNormal();
    // The floor keeps the step above zero, without which the shot would never use up its range and
    // destroy itself.
    Speed = FMath::Max(InSpeed, 100.f);
    Range = FMath::Max(InRange, 100.f);
    Damage = InDamage;
    HalfSize = InHalfSize;
    SetActorLocationAndRotation(Start, Direction.Rotation());
    StartPoint = Start;
    Age = 0.f;
    bLaunched = true;
    if (InShooter && InShooter->Sprite)
    {
        // The side view draws the shot as the sprite's pixel-art crescent.
        EffectHandle =
            InShooter->Sprite->SpawnSpriteEffect("ranged_proj", Start, Direction.X < 0 ? -1.f : 1.f);
    }
}

void AVordelSuperShot::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (!bLaunched)
    {
        return;
    }
    UWorld* World = GetWorld();
    AVordelPlayerCharacter* Player = Shooter.Get();
    // Hits are dealt in the shooter's name, so a shot whose player is gone ends here.
    if (!World || !Player)
    {
        Destroy();
        return;
    }
    // The last step is cut to what is left of the range. At 60 ticks a second and 3600 speed a
    // step is 60, so a range of 3400 takes 56 full steps and one of 40.
    const float Step = FMath::Min(DeltaSeconds * Speed, Range - Traveled);
    const FVector Start = GetActorLocation();
    const FVector End = Start + Direction * Step;
    FCollisionObjectQueryParams Types;
    Types.AddObjectTypesToQuery(ECC_WorldStatic);
    Types.AddObjectTypesToQuery(ECC_WorldDynamic);
    Types.AddObjectTypesToQuery(ECC_Pawn);
    FCollisionQueryParams Params("VordelSuperShot", false, Player);
    Params.AddIgnoredActor(this);
    std::vector<FOverlapResult> Overlaps;
    // One box covers the whole step instead of the end point, so a slow frame leaves no gaps: for
    // a step of 60 and a HalfSize.X of 60 its half length is 90, reaching from 60 behind Start to
    // 60 past End.
    World->OverlapMultiByObjectType(
        Overlaps, (Start + End) * 0.5, Direction.Rotation().Quaternion(), Types,
        FCollisionShape::MakeBox(FVector(Step / 2.0 + HalfSize.X, HalfSize.Y, HalfSize.Z)), Params);
    for (const FOverlapResult& Overlap : Overlaps)
    {
        AActor* Actor = Overlap.GetActor();
        ISwordHittable* Hittable = AsSwordHittable(Actor);
        // Actors that are not hittable are skipped rather than ending the flight, so walls do not
        // stop the shot. Consecutive boxes overlap, so HitActors is what keeps one target from
        // being struck on several ticks.
        if (!Hittable || !Hittable->TakesSuperShot() ||
            std::any_of(HitActors.begin(), HitActors.end(),
                        [Actor](const TWeakObjectPtr<AActor>& A) { return A.Get() == Actor; }))
        {
            continue;
        }
        HitActors.emplace_back(Actor);
        // Distance from Start to the actor's centre along the flight, pulled back by 60 and
        // clamped to the box's forward reach: a centre 100 ahead puts the impact 40 ahead.
        const double Along = FVector::DotProduct(Actor->GetActorLocation() - Start, Direction) - 60.0;
        const FVector HitPoint = Start + Direction * FMath::Clamp(Along, 0.0, Step + HalfSize.X);
        Hittable->ReceiveSwordHit(Player, Damage);
        if (IVordelVfxService* Director = IVordelVfxService::Get(this))
        {
            Director->SpawnSuperImpact(Player, this, HitPoint, Direction);
        }
        if (Player->Combat)
        {
            Player->Combat->StartHitStop(Actor, -1.f);
        }
        UE_LOG(LogVordel, Log, "Super shot hits %s for %.1f after %.0f cm", Actor->GetName().c_str(), Damage,
               Traveled);
        if (UVordelAudio* Audio = UVordelAudio::Get(this))
        {
            Audio->PlayCueAt(this, "player_super_hit", HitPoint);
        }
    }
    SetActorLocation(End);
    if (EffectHandle != 0 && Player->Sprite)
    {
        Player->Sprite->MoveEffect(EffectHandle, End);
    }
    Traveled += Step;
    Age += DeltaSeconds;
    const bool bDone = Traveled >= Range - 0.0001f;
    if (IVordelVfxService* Director = IVordelVfxService::Get(this))
    {
        Director->DrawSuperBeam(Player, StartPoint, End, Direction, static_cast<float>(HalfSize.Z), Age,
                                bDone);
    }
    if (bDone)
    {
        if (Player->Sprite)
        {
            if (EffectHandle != 0)
            {
                Player->Sprite->StopEffect(EffectHandle);
            }
            Player->Sprite->SpawnSpriteEffect("ranged_burst", End, Direction.X < 0 ? -1.f : 1.f);
        }
        Destroy();
    }
}
