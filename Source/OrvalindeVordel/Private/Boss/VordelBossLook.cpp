// How the boss shows what she is doing: her body colour, the swing of her weapons, the thrown weapons in
// flight, the picture's look, the umbrella pose, the crab legs and the giant.
#include "Boss/VordelBoss.h"

#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelAttackTarget.h"
#include "Boss/VordelBossGiant.h"
#include "Boss/VordelBossShared.h"
#include "Core/ConsoleVariables.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelVisuals.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"

#include <algorithm>

using namespace VordelBoss;

// ---------------------------------------------------------------------------------------------------
// Body colour and weapons

bool AVordelBoss::ApplyMeshSlot(UVordelVisuals* Visuals, UStaticMeshComponent* Mesh, FName Slot)
{
    FVordelVisualSlot Found;
    // A slot that names a bone is refused here, so false means either nothing to apply or a slot
    // that hangs from a bone. Null visuals or a null mesh end the same way.
    if (!Visuals || !Mesh || !Visuals->FindSlot(Slot, Found) || !Found.Bone.empty())
    {
        return false;
    }
    return Visuals->ApplySlot(Mesh, Slot);
}

// The body colour is picked first, then the weapon pivots turn, then the thrown meshes and the
// warning shapes follow. The colour comes from one chain in which the first match wins: shell
// shield, time hold, a hit that is live, a hit being telegraphed, then the recovery, staggered and
// dead states. A row that is merely running with no hit near keeps the base colour.
void AVordelBoss::UpdateWeapons()
{
    AVordelPlayerCharacter* Player = GetPlayer();
    const bool bAttacking = IsAttacking(GetState());
    const float Window = Player && Player->Combat ? Player->Combat->PerfectParryWindowSeconds : 0.13f;
    const FLinearColor Base = bHarmless ? FLinearColor(0.15f, 0.45f, 0.2f) : FLinearColor(0.3f, 0.08f, 0.55f);
    const FAttackTiming& Row = CurrentAttack;
    const int32 Count = static_cast<int32>(FMath::Min(Row.Hits.size(), HitSlots.size()));

    // Both pointers lead into CurrentAttack.Hits and hold only while that row stays. Their last
    // use has to come before UpdateThrownMeshes, which emits cues that may start another row.
    const FAttackHit* Live = nullptr;
    const FAttackHit* Telegraphed = nullptr;
    for (int32 I = 0; I < Count; ++I)
    {
        const FAttackHit& Hit = Row.Hits[static_cast<size_t>(I)];
        const FBossHitSlot& Slot = HitSlots[static_cast<size_t>(I)];
        if (Hit.HitShape == EAttackShape::Ring)
        {
            continue;
        }
        // A later fired hit overwrites an earlier one here, while the telegraph test below keeps
        // the first unfired hit it meets. With overlapping hits the body therefore shows the
        // newest blow but warns of the next one in list order.
        if (Slot.bFired && RowClock <= Hit.TimeSeconds + Hit.ActiveSeconds)
        {
            Live = &Hit;
        }
        if (!Slot.bFired && !Telegraphed && RowClock >= Hit.TimeSeconds - Hit.TelegraphSeconds)
        {
            Telegraphed = &Hit;
        }
    }

    FLinearColor Color = Base;
    if (bAttacking && Row.RowKind == EAttackKind::ShellShield)
    {
        Color = FLinearColor(0.45f, 0.42f, 0.5f);
    }
    else if (bTimeHold)
    {
        Color = FLinearColor(0.75f, 0.9f, 1.f);
    }
    else if (bAttacking && Live)
    {
        Color = FLinearColor(1.f, 0.05f, 0.05f);
    }
    else if (bAttacking && Telegraphed)
    {
        const FAttackHit& Hit = *Telegraphed;
        // P runs from 0 at the start of the telegraph to 1 at the hit. For a hit at 2.0 s with a
        // telegraph of 0.8 s, a row clock of 1.6 gives (1.6 - 1.2) / 0.8 = 0.5, halfway from the
        // base colour to the warning colour.
        const float P = FMath::Clamp((RowClock - (Hit.TimeSeconds - Hit.TelegraphSeconds)) /
                                         FMath::Max(Hit.TelegraphSeconds, 0.0001f),
                                     0.f, 1.f);
        const FLinearColor Toward =
            Hit.Parryable ? FLinearColor(1.f, 0.7f, 0.05f) : FLinearColor(0.85f, 0.f, 0.1f);
        Color = FLinearColor(Base.R + (Toward.R - Base.R) * P, Base.G + (Toward.G - Base.G) * P,
                             Base.B + (Toward.B - Base.B) * P, 1.f);
        // White marks the player's own perfect parry window, so the cue follows that setting; with
        // the 0.13 s fallback a hit at 2.0 s turns white at 1.87. A hit that can't be parried
        // keeps its red blend to the end.
        if (Hit.Parryable && Hit.TimeSeconds - RowClock <= Window)
        {
            Color = FLinearColor::White;
        }
    }
    else if (GetState() == EBossState::Recovery)
    {
        Color = FLinearColor(Base.R * 0.6f, Base.G * 0.6f, Base.B * 0.6f, 0.6f);
    }
    else if (GetState() == EBossState::Staggered)
    {
        Color = FLinearColor(0.1f, 0.9f, 1.f);
    }
    else if (GetState() == EBossState::Dead)
    {
        Color = FLinearColor(0.1f, 0.1f, 0.1f);
    }
    // The hurt flash is tested after the chain so that it covers whatever colour was chosen, for
    // 0.08 s. The lower bound ignores a hurt time that lies ahead of the world clock.
    const float SinceHurt = GetWorldSeconds() - LastHurtTime;
    if (SinceHurt >= 0.f && SinceHurt < 0.08f)
    {
        Color = FLinearColor::White;
    }
    if (BodyMaterial)
    {
        BodyMaterial->SetVectorParameterValue("Color", Color);
    }

    const struct
    {
        USceneComponent* Pivot;
        EAttackWeapon Weapon;
    } Pivots[] = {{AxeRightPivot.Get(), EAttackWeapon::AxeRight},
                  {AxeLeftPivot.Get(), EAttackWeapon::AxeLeft},
                  {ForkPivot.Get(), EAttackWeapon::Fork}};
    for (const auto& Entry : Pivots)
    {
        FVector2D Swing(0, 0);
        if (bAttacking)
        {
            Swing = GetWeaponSwing(Entry.Weapon, RowClock);
        }
        else if (GetState() == EBossState::Recovery)
        {
            // Recovery carries the clock on from the row's length, so a weapon that was still
            // returning to rest finishes its path instead of jumping to zero when the state
            // changes.
            Swing = GetWeaponSwing(Entry.Weapon, RowLength + StateMachine.SecondsInState());
        }
        else if (GetState() == EBossState::Staggered)
        {
            Swing = FVector2D(-60, 0);
        }
        else if (GetState() == EBossState::Dead)
        {
            Swing = FVector2D(-95, 0);
        }
        if (Entry.Pivot)
        {
            Entry.Pivot->SetRelativeRotation(FRotator(Swing.X, Swing.Y, 0));
        }
    }
    if (ForkMesh)
    {
        // The fork is out only while a row that uses it runs or recovers. SetVisualHidden leaves
        // this mesh alone because its visibility is worked out again here on each update; with its
        // own visual slot applied it may show even while the plain body meshes are hidden.
        const bool bFork = !bVisualSuppressed && (bForkSlotApplied || !bVisualHidden) &&
                           (bAttacking || GetState() == EBossState::Recovery) &&
                           HasHitWithWeapon(EAttackWeapon::Fork);
        ForkMesh->SetHiddenInGame(!bFork, true);
    }
    UpdateThrownMeshes();

    if (Shapes)
    {
        Shapes->Brightness = TelegraphBrightness;
    }
    for (AVordelAttackTarget* Target : {GlintTarget.Get(), FractureTarget.Get(), SeamTarget.Get()})
    {
        if (Target)
        {
            Target->Brightness = TelegraphBrightness;
        }
    }
    if (!Shapes)
    {
        return;
    }
    // The warnings, shield and beacon are drawn between BeginFrame and EndFrame, so a new drawing
    // step belongs inside this pair. The shield and the beacon need no player and are drawn
    // without one.
    Shapes->BeginFrame();
    if (bAttacking && Player)
    {
        DrawHitWarnings(Player);
        DrawRingCountdown(Player);
    }
    DrawShellShield();
    if (Player)
    {
        DrawTimeHold(Player);
        DrawEndingRings(Player);
    }
    DrawGlintBeacon();
    Shapes->EndFrame();
}

// Returns pitch in X and yaw in Y for one weapon at the given row clock: a wind-up during the
// telegraph, the strike during the active time, then 0.35 s back to rest. The last listed hit of
// that weapon whose telegraph has begun takes over, even if the one before has not finished its
// return. Hits without a motion are ignored, and with no match the weapon rests at zero.
FVector2D AVordelBoss::GetWeaponSwing(EAttackWeapon Weapon, float Clock) const
{
    const FAttackHit* Swing = nullptr;
    for (const FAttackHit& Hit : CurrentAttack.Hits)
    {
        if (Hit.HitWeapon == Weapon && Hit.HitMotion != EAttackMotion::None &&
            Clock >= Hit.TimeSeconds - Hit.TelegraphSeconds)
        {
            Swing = &Hit;
        }
    }
    if (!Swing)
    {
        return FVector2D(0, 0);
    }
    // D and E are the pitch and yaw at the end of the wind-up, F and C those at the end of the
    // strike. A sweep holds the pitch at -75 and crosses in yaw, from 80 to -80 for the right axe
    // and the other way for the left. Other motions keep the yaw at 0 and chop from 50 down to
    // -95.
    float C = Weapon == EAttackWeapon::AxeLeft ? 80.f : -80.f;
    float D = 50.f;
    float E = 0.f;
    float F = -95.f;
    if (Swing->HitMotion == EAttackMotion::Sweep)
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
        // The wind-up is complete at 70 percent of the telegraph and then holds as a readable
        // pause before the blow. With a telegraph of 1 s, 0.35 s in gives half the pose, a pitch
        // of 25 for a chop, and from 0.7 s on it stays at 50.
        P = FMath::Min(P / 0.7f, 1.f);
        return FVector2D(P * D, P * E);
    }
    const float H = FMath::Max(Swing->ActiveSeconds, 0.05f);
    if (Clock < T + H)
    {
        const float Q = (Clock - T) / H;
        // The pitch lands in the first half of the strike while the yaw uses the whole of it. A
        // chop at Q = 0.25 stands at 0.5 * (-95 - 50) + 50 = -22.5 and reaches -95 at Q = 0.5.
        return FVector2D(FMath::Min(2.f * Q, 1.f) * (F - D) + D, (C - E) * Q + E);
    }
    const float R = FMath::Clamp((Clock - T - H) / 0.35f, 0.f, 1.f);
    return FVector2D(F * (1.f - R), C * (1.f - R));
}

bool AVordelBoss::HasHitWithWeapon(EAttackWeapon Weapon) const
{
    return std::any_of(CurrentAttack.Hits.begin(), CurrentAttack.Hits.end(),
                       [Weapon](const FAttackHit& Hit) { return Hit.HitWeapon == Weapon; });
}

// Places one pooled mesh for each thrown weapon in flight or stuck, packed from index 0, and hides
// the rest of the pool. The fly cue may start another row, so the loop works on a copy of the hit
// and stops once AttackCount changes.
void AVordelBoss::UpdateThrownMeshes()
{
    const UWorld* World = GetWorld();
    const float FrameSeconds = World ? World->GetDeltaSeconds() : 0.f;
    ThrownSpin = FMath::Fmod(ThrownSpin + FrameSeconds * ThrownSpinDegreesPerSec, 360.f);
    const bool bAttacking = IsAttacking(GetState());
    const int32 Serial = AttackCount;
    const int32 Count = static_cast<int32>(FMath::Min(CurrentAttack.Hits.size(), HitSlots.size()));
    int32 Used = 0;
    for (int32 I = 0; I < Count && AttackCount == Serial; ++I)
    {
        const FAttackHit Hit = CurrentAttack.Hits[static_cast<size_t>(I)];
        const FBossHitSlot& Slot = HitSlots[static_cast<size_t>(I)];
        const float Age = RowClock - Hit.TimeSeconds;
        // A weapon stays in place for StickSeconds after its travel ends. Fired at 2.0 s with 0.5
        // s of travel and 1 s of sticking, it counts as stuck from just after 2.5 to 3.5 on the
        // row clock, provided the row is still attacking.
        const bool bStuck = Hit.TravelCm > 0.f && Hit.StickSeconds > 0.f && Slot.bFired && bAttacking &&
                            Age > Hit.TravelSeconds && Age <= Hit.TravelSeconds + Hit.StickSeconds;
        if (!(IsHitInFlight(I) || bStuck) || bVisualSuppressed)
        {
            continue;
        }
        UStaticMeshComponent* Mesh = GetThrownMesh(Used, Hit.Projectile);
        if (!Mesh)
        {
            continue;
        }
        const FVector Travel = Slot.TravelDirection;
        FQuat Turn;
        // Weapons other than axes spin flat about the vertical, a quarter turn apart by hit index
        // so that neighbours don't turn in step. An axe that doesn't stick rolls about its line of
        // travel; one that sticks keeps a fixed pose, nose 18 degrees below that line, from the
        // throw on.
        if (Hit.ProjectileWeapon != EAttackWeapon::AxeRight && Hit.ProjectileWeapon != EAttackWeapon::AxeLeft)
        {
            Turn = FQuat(FVector::UpVector, FMath::DegreesToRadians(I * 90.0 + ThrownSpin));
        }
        else if (Hit.StickSeconds <= 0.f)
        {
            const FVector Axis = Travel.IsNearlyZero() ? FVector(1, 0, 0) : Travel.GetSafeNormal();
            Turn = FQuat(Axis, FMath::DegreesToRadians(ThrownSpin)) * Travel.Rotation().Quaternion();
        }
        else
        {
            const FRotator Along = Travel.Rotation();
            Turn = FRotator(Along.Pitch - 18.0, Along.Yaw, 0).Quaternion();
        }
        const size_t MeshIndex = static_cast<size_t>(Used);
        const FQuat BaseRotation =
            MeshIndex < ThrownBaseRotations.size() ? ThrownBaseRotations[MeshIndex] : FQuat::Identity;
        const FVector At(Slot.StartPoint.X, Slot.StartPoint.Y, GetGroundHeight() + Hit.HeightCm);
        // The rotation has to be set before the bounds are read, because turning an off-centre
        // mesh moves its centre and with it the offset taken off below.
        Mesh->SetWorldRotation((Turn * BaseRotation).Rotator());
        // Placed by the centre of its bounds, so an off-centre mesh still flies along the hit's path.
        const FVector CenterOffset = Mesh->GetWorldBounds().GetCenter() - Mesh->GetComponentLocation();
        Mesh->SetWorldLocation(At - CenterOffset);
        Mesh->SetHiddenInGame(false, true);
        ++Used;
        const float Now = GetWorldSeconds();
        if (!Hit.FlyCue.empty() && Now - HitSlots[static_cast<size_t>(I)].LastFlyCueTime >= FlyCueSeconds)
        {
            HitSlots[static_cast<size_t>(I)].LastFlyCueTime = Now;
            EmitCueAt(Hit.FlyCue, At);
        }
    }
    for (size_t J = static_cast<size_t>(Used); J < ThrownMeshes.size(); ++J)
    {
        UStaticMeshComponent* Mesh = ThrownMeshes[J].Get();
        if (Mesh && Mesh->IsVisible())
        {
            Mesh->SetHiddenInGame(true, true);
        }
    }
}

// Hands out the pool mesh at an index, growing the pool when needed, and loads the weapon's model
// when the name differs from the one last used there. Null means no model could be found, and the
// caller then offers the same index to the next hit.
UStaticMeshComponent* AVordelBoss::GetThrownMesh(int32 Index, const std::string& Weapon)
{
    if (Index < 0)
    {
        return nullptr;
    }
    // ThrownMeshes, ThrownWeapons and ThrownBaseRotations share one index and must grow together.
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
        // Shown and hidden by the one flag the flight update sets.
        Mesh->SetHiddenInGame(true, true);
        ThrownMeshes.push_back(Mesh);
        ThrownWeapons.emplace_back();
        ThrownBaseRotations.push_back(FQuat::Identity);
    }
    UStaticMeshComponent* Mesh = ThrownMeshes[Index].Get();
    if (!Same(ThrownWeapons[Index], Weapon))
    {
        // The name is stored before the load, so a weapon without a model is looked up once and
        // not again on each frame.
        ThrownWeapons[Index] = Weapon;
        ThrownBaseRotations[Index] = FQuat::Identity;
        // Clearing the mesh first keeps the previous weapon's model from being shown under the new
        // name when the lookup fails.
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
            // The longest side of the model is turned onto X, the direction of flight. Extents of
            // (10, 60, 5) are longest in Y, so a yaw of -90 degrees brings Y onto X; a model
            // longest in Z is pitched over instead, and one longest in X stays as it is.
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
            // Axes take only this alignment. Other weapons add the slot's own rotation on top of
            // it.
            ThrownBaseRotations[Index] = bAxe ? Along : Slot.Rotation.Quaternion() * Along;
        }
    }
    return Mesh->GetStaticMesh() ? Mesh : nullptr;
}

// Hiding and suppression are kept as two flags, and the meshes show only when both are off. The
// requested state is remembered during suppression, which lets SetVisualSuppressed(false) return
// to it by calling this again.
void AVordelBoss::SetVisualHidden(bool bHidden)
{
    bVisualHidden = bHidden;
    const bool bHide = bVisualHidden || bVisualSuppressed;
    for (UStaticMeshComponent* Mesh : {BodyMesh.Get(), AxeRightMesh.Get(), AxeLeftMesh.Get()})
    {
        if (Mesh)
        {
            Mesh->SetHiddenInGame(bHide, true);
        }
    }
}

void AVordelBoss::SetVisualSuppressed(bool bSuppressed)
{
    bVisualSuppressed = bSuppressed;
    SetVisualHidden(bVisualHidden);
}

void AVordelBoss::SetVfxStyle(int32 Style)
{
    // The console variable is written only when the style changes, so a value set there by other
    // means is not overwritten by repeated calls with the same style.
    if (Style == VfxStyle)
    {
        return;
    }
    VfxStyle = Style;
    if (IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable("vordel.Vfx.Style"))
    {
        Variable->Set(Str::Printf("%d", Style).c_str(), ECVF_SetByCode);
    }
    UE_LOG(LogVordel, Log, "%s: the picture's look is %d", GetName().c_str(), Style);
}

// ---------------------------------------------------------------------------------------------------
// Pose, legs and the giant

std::string AVordelBoss::GetUmbrellaPoseName() const
{
    if (GetState() != EBossState::Windup && GetState() != EBossState::Active)
    {
        return {};
    }
    if (!SpecialPose.empty())
    {
        return SpecialPose;
    }
    std::string Pose;
    // The scan runs through the whole list and keeps the last key whose time has come, so keys
    // must be listed in time order. With keys at 0 and 1.2 s, a clock of 1.5 gives the second.
    // SpecialPose, when set, goes before them all.
    for (const FAttackPoseKey& Key : CurrentAttack.Umbrella)
    {
        if (Key.TimeSeconds <= RowClock)
        {
            Pose = Key.Pose;
        }
    }
    return Pose;
}

bool AVordelBoss::IsUntouchable() const
{
    // No pose, no attack data or an unknown pose name leaves her touchable.
    const std::string Pose = GetUmbrellaPoseName();
    if (Pose.empty())
    {
        return false;
    }
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    const FUmbrellaPose* Found = Data ? Data->FindUmbrellaPose(Pose) : nullptr;
    return Found && Found->Untouchable;
}

bool AVordelBoss::SetLegsOut(bool bOut)
{
    // The count is taken before the cue goes out, so the result can tell the caller that a
    // listener ended the row. Asking for the state she is already in neither restarts the time nor
    // repeats the cue.
    const int32 Serial = AttackCount;
    if (bOut != bLegsOut)
    {
        bLegsOut = bOut;
        if (bOut)
        {
            LegsOutTime = GetWorldSeconds();
            UE_LOG(LogVordel, Log, "%s: the legs come out", GetName().c_str());
            EmitNamedCue("LegsOut");
        }
    }
    return RowEnded(Serial);
}

// Returns true only when a legs-out row was started; legs that come out directly return false. A
// fraction of 0 turns the feature off. With 0.5 and a maximum of 1000, health of 500 is low enough
// and 501 is not.
bool AVordelBoss::TryLegsOut()
{
    if (bLegsOut || LegsOutHealthFraction <= 0.f || Health > LegsOutHealthFraction * MaxHP || IsStaggered() ||
        AirHeight > 0.f)
    {
        return false;
    }
    FAttackTiming Row;
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    // A legs-out row that already ended without the legs is not run again: the legs simply come out.
    if (!bLegsOutTried && Data && Data->FindAttack(LegsOutAttackID, Row))
    {
        StartAttack(Row);
        return true;
    }
    SetLegsOut(true);
    return false;
}

float AVordelBoss::GetLegsOutSeconds() const
{
    // -1 stands for legs that are in, since 0 is a real value at the moment they come out.
    return bLegsOut ? GetWorldSeconds() - LegsOutTime : -1.f;
}

bool AVordelBoss::IsGiantRowLive() const
{
    return (GetState() == EBossState::Windup || GetState() == EBossState::Active) &&
           !CurrentAttack.Giant.empty() && RowClock >= CurrentAttack.SnapSeconds;
}

bool AVordelBoss::IsGiantActive() const
{
    // Busy covers the handover and the dissolve, which may go on after the giant's row itself is
    // no longer live.
    return bVisualSuppressed || IsGiantRowLive() || (Giant && Giant->IsBusy());
}
