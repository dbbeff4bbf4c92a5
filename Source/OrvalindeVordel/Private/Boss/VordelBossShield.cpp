// The shell shield and the time hold: the shell's tiles and mirror, raising and lowering the shield with
// its seam, and holding the player still until the fracture is struck or the hold runs out.
#include "Boss/VordelBoss.h"

#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelAttackTarget.h"
#include "Boss/VordelBossShared.h"
#include "Boss/VordelHazardRequests.h"
#include "Effects/VordelVfxField.h"
#include "Framework/MeshComponents.h"
#include "Framework/ShapeComponents.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

using namespace VordelBoss;

namespace
{
const char* const GoldMaterialPath =
    "/Game/VordelDemo/Art/Arena/Materials/M_VordelArena_Gold.M_VordelArena_Gold";
} // namespace

// ---------------------------------------------------------------------------------------------------
// Shell shield

void AVordelBoss::BuildShell()
{
    // Sizes and creates the parts once from the mesh already on ShellMesh. Without a mesh nothing
    // is measured and no tile or mirror is made, so the later steps have to cope with an empty
    // tile list.
    const UStaticMesh* Mesh = ShellMesh->GetStaticMesh();
    if (!Mesh)
    {
        return;
    }
    const FVector Extent = Mesh->GetBounds().GetExtent() * ShellMesh->GetRelativeScale3D();
    const double A = Extent.X;
    const double B = Extent.Y;
    const double H = Extent.Z;
    // The extents are half sizes, so twice the extent would set tiles edge to edge. 1.72 places
    // them at 86% of their width and 1.8 places rows at 90% of their height, and the overlap hides
    // the joints.
    ShellTileWidth = static_cast<float>(FMath::Max(A, B) * 1.72);
    ShellRowHeight = static_cast<float>(H * 1.8);
    ShellBase = ShellMesh->GetRelativeLocation();
    ShellRotation = ShellMesh->GetRelativeRotation();

    // Rounds circumference over tile width to the nearest whole number, halves upward, by working
    // in half steps. A circumference of 900 with tiles 120 wide gives 7.5, then 15.5, which rounds
    // to 16 and halves to 8 segments. The result is held between 5 and 16.
    const double N = std::rint(2.0 * (2.0 * UE_PI * ShieldRadius) / FMath::Max(ShellTileWidth, 1.f) + 0.5);
    ShellSegments = FMath::Max(N >= 32 ? 16 : static_cast<int32>(N / 2), 5);

    const int32 Rows = FMath::Max(ShellRows, 1);
    const int32 Columns = FMath::Max(ShellColumns, 1);
    // Enough tiles for either layout: the ring leaves one segment open for the seam, the flat wall
    // uses ShellColumns. With 2 rows, 8 segments and 5 columns that is 2 * 7 = 14, of which
    // ShellMesh itself is the first and 13 are new.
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

    // How far DrawShellShield sinks the shell at the start of the windup. The extra 20 puts the
    // top row fully under its resting place instead of level with it.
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

// Places the tiles as a closed ring or as a flat wall in front of her and records in
// ShellTilesLaidOut how many were used. Tiles beyond that count keep their old place and stay
// hidden. Until the shell slot is applied it changes nothing.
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
                // Column + 1 skips the slot at SeamAngle itself, which is where the opening stays.
                // With 8 segments the tiles stand 45, 90 and so on up to 315 degrees from the
                // seam.
                const double Yaw = 360.0 / ShellSegments * (Column + 1) + SeamAngle;
                const FVector V = YawVector(Yaw);
                Tile->SetRelativeLocationAndRotation(FVector(ShieldRadius * V.X, ShieldRadius * V.Y, Z),
                                                     ShellRotation + FRotator(0, Yaw, 0));
            }
            else
            {
                // Centres the wall on ShellBase.Y: 5 columns land at -2, -1, 0, 1 and 2 tile
                // widths, and 4 columns at -1.5, -0.5, 0.5 and 1.5.
                const double Y = (Column - (Columns - 1) / 2.0) * ShellTileWidth + ShellBase.Y;
                Tile->SetRelativeLocationAndRotation(FVector(ShellBase.X, Y, Z), ShellRotation);
            }
            ++ShellTilesLaidOut;
        }
    }
    // Hiding the tiles and clearing bShellShown together makes the next DrawShellShield see a
    // change and show just the tiles of the new layout.
    for (UStaticMeshComponent* Tile : ShellTiles)
    {
        Tile->SetHiddenInGame(true);
    }
    bShellShown = false;
}

// Runs one tick of a shield attack: windup with aiming, then the raised shield, then the drop.
// Cues can start another attack, so after each step that emits one the result is checked before
// the state is touched.
void AVordelBoss::UpdateShellShieldRow(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const FAttackTiming& Row = CurrentAttack;
    RowClock += DeltaSeconds;
    if (EmitDueCues())
    {
        return;
    }
    SayAttackLine();
    if (GetState() == EBossState::Windup)
    {
        // She follows the player only for the first part of the windup. With a fraction of 0.6 and
        // a windup of 2 seconds her facing is fixed from 1.2 seconds on, which leaves time to get
        // round her.
        if (RowClock < FacingLockFraction * Row.WindupSeconds)
        {
            TurnToward(Player, AimTurnRate * DeltaSeconds);
        }
        if (RowClock < Row.WindupSeconds)
        {
            return;
        }
        // True means the ShieldUp cue ended this row. Setting Active then would overwrite the
        // state of whatever replaced it.
        if (RaiseShield(Player))
        {
            return;
        }
        SetState(EBossState::Active);
        // The shield's own hazard stands for the timed one.
        bTimedHazardDone = true;
        bShieldHazard = !Row.Hazard.empty() && RequestHazard(Row.Hazard);
        if (bShieldHazard)
        {
            EmitEventCue("HazardStart");
        }
        return;
    }
    ShieldSeconds += DeltaSeconds;
    bool bDown;
    if (bShieldHazard)
    {
        const UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
        const bool bArenaIdle = !Hazards || !Hazards->Query();
        // The first second is a grace period, because a hazard just requested may not be running
        // yet and the arena would still read as idle. HazardMaxSeconds caps the wait if it never
        // goes idle. With no hazard subsystem the shield drops just after 1 second.
        bDown = (ShieldSeconds > 1.f && bArenaIdle) || ShieldSeconds >= Row.HazardMaxSeconds;
    }
    else
    {
        bDown = ShieldSeconds >= Row.ShieldHoldSeconds;
    }
    if (bDown)
    {
        LowerShield();
        // When the cue answers true the state stays as the cue left it; otherwise the row goes on
        // to recovery here.
        if (!EmitEventCue("ShieldDown"))
        {
            SetState(EBossState::Recovery);
        }
    }
}

// Puts up the wall, moves the player clear of it, arms the seam and emits ShieldUp. Returns
// whether that cue ended the row, judged by the attack count taken on entry.
bool AVordelBoss::RaiseShield(AVordelPlayerCharacter* Player)
{
    const int32 Serial = AttackCount;
    bShieldUp = true;
    ShieldSeconds = 0.f;
    const FVector Scale = GetActorScale3D();
    const FVector B = GetActorLocation();
    const UCapsuleComponent* PlayerCapsule = Player ? Player->GetCapsuleComponent() : nullptr;
    double PlayerRadius = 0.0;
    if (PlayerCapsule)
    {
        const FVector PlayerScale = PlayerCapsule->GetComponentScale();
        PlayerRadius = PlayerCapsule->GetUnscaledCapsuleRadius() * FMath::Min(PlayerScale.X, PlayerScale.Y);
    }
    const bool bPushPlayer = Player && !Player->IsHealthDown();
    // The player is pushed out first, so the new wall never closes around the player.
    if (CurrentAttack.ShieldAllRound)
    {
        const float Reach = ShieldStandOff + ShieldRadius;
        // A capsule's half height cannot be less than its radius, so the height grows to Reach
        // when the shield is wider than it is tall.
        ShieldRing->SetCapsuleSize(Reach, FMath::Max(ShieldHeight * 0.5f, Reach));
        if (bPushPlayer)
        {
            const FVector P = Player->GetActorLocation();
            // Distance between the two centres at which the bodies stand 14 apart. A reach of 150
            // at scale 2 and a player radius of 40 gives 354. A player standing on her very centre
            // has no direction to go, so her forward axis is used.
            const double Push = Reach * Scale.X + PlayerRadius + 14.0;
            const FVector Rel = (P - B) * FloorPlane;
            if (Rel.Size() < Push)
            {
                const FVector Dir =
                    Rel.Size() > 0.01 ? Rel.GetSafeNormal() : FlatForward(this, FVector(1, 0, 0), 1e-6);
                const FVector To = B + Dir * Push;
                Player->SetActorLocation(FVector(To.X, To.Y, P.Z));
            }
        }
        ShieldRing->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    }
    else
    {
        const float HalfHeight = Capsule ? Capsule->GetUnscaledCapsuleHalfHeight() : 0.f;
        ShieldBlocker->SetBoxExtent(
            FVector(ShieldStandOff * 0.5f + 20.f, ShieldHalfWidth, ShieldHeight * 0.5f));
        // The actor's origin is the middle of her capsule, so taking HalfHeight off puts the
        // bottom of the box at her feet.
        ShieldBlocker->SetRelativeLocation(
            FVector(ShieldStandOff * 0.5f + ShieldDistance, 0, ShieldHeight * 0.5f - HalfHeight));
        if (bPushPlayer)
        {
            const FVector P = Player->GetActorLocation();
            const FVector Forward = FlatForward(this, FVector(1, 0, 0), 1e-6);
            const FVector Rel = (P - B) * FloorPlane;
            const double Ahead = FVector::DotProduct(Rel, Forward);
            // Players more than 40 behind her centre are left where they are; the wall is in front
            // and cannot close on them.
            if (Ahead > -40.0)
            {
                // Centre of the box plus its half depth is the front face. A stand-off of 100 and
                // a distance of 150 give 200 + 70 = 270; at scale 1 with a player radius of 40 the
                // player must be 322 ahead, so one at 250 is moved 72 forward.
                const double Face =
                    (ShieldStandOff * 0.5 + ShieldDistance + ShieldStandOff * 0.5 + 20.0) * Scale.X +
                    PlayerRadius + 12.0;
                // With a unit forward vector the flat cross product is the distance to the side of
                // her line of sight. Players wider out than the wall and their own radius are not
                // moved.
                const double Sideways = std::fabs(Forward.X * Rel.Y - Forward.Y * Rel.X);
                if (Ahead < Face && Sideways < ShieldHalfWidth * Scale.Y + PlayerRadius)
                {
                    Player->SetActorLocation(P + Forward * (Face - Ahead));
                }
            }
        }
        ShieldBlocker->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    }
    if (SeamTarget)
    {
        SeamTarget->SetActorLocationAndRotation(GetSeamLocation(1.f), FRotator(0, GetSeamYaw(), 14));
        SeamTarget->SetActive(true);
    }
    // Emitted last, with walls and seam already in place, because the cue may start another
    // attack.
    EmitEventCue("ShieldUp");
    return RowEnded(Serial);
}

// Can be called again when the shield is already down: the walls are switched off once, while the
// seam target is made inactive on each call.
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

void AVordelBoss::BreakSeam()
{
    LastSeamBreakTime = GetWorldSeconds();
    EmitEventCue("SeamBreak");
    EnterStagger(CurrentAttack.SeamStaggerSeconds, "Stagger");
}

// SeamAngle is relative to her facing, so the seam turns with her. The sum is not wrapped: 30 plus
// 350 gives 380, which the sines and rotators that use it accept.
float AVordelBoss::GetSeamYaw() const
{
    return SeamAngle + static_cast<float>(GetActorRotation().Yaw);
}

// Lift scales the height above the ground from 0 to 1, so the drawn seam can rise with the shell.
// At scale 1.5 and Lift 0.5 the point is 130 * 1.5 * 0.5 = 97.5 up.
FVector AVordelBoss::GetSeamLocation(float Lift) const
{
    const FVector Scale = GetActorScale3D();
    const float Reach = CurrentAttack.ShieldAllRound ? ShieldRadius : SeamDistance;
    const FVector Out = GetActorLocation() + YawVector(GetSeamYaw()) * (Reach * Scale.X);
    return FVector(Out.X, Out.Y, GetGroundHeight() + 130.0 * Scale.Z * Lift);
}

void AVordelBoss::DrawShellShield()
{
    const bool bRising =
        GetState() == EBossState::Windup && CurrentAttack.RowKind == EAttackKind::ShellShield;
    const bool bShown = bShieldUp || bRising;
    const float Now = GetWorldSeconds();

    // Visibility is written only when it changes, and only for tiles the current layout has
    // placed.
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
        // Slides the whole shell up out of the floor: at Rise 0.25 and a height of 200 the root
        // sits 150 below its resting place. It has to move before the tile bounds are read below,
        // or the mirror would lag behind.
        ShellRoot->SetRelativeLocation(FVector(0, 0, (Rise - 1.f) * ShellHeight));
    }

    const FVector Scale = GetActorScale3D();
    const float BossYaw = static_cast<float>(GetActorRotation().Yaw);
    bool bMirror = false;
    if (ShellMirror && bShown && bShellSlotApplied && CurrentAttack.ShieldAllRound && ShellSegments > 0 &&
        ShellTilesLaidOut > 0)
    {
        // The mirror spans the height the tiles really cover this frame, and fills the one segment
        // the ring leaves open. The 0.01 factors turn centimetres into scales of a cube 100 wide:
        // radius 200 and 8 segments give about 157, so a scale of 1.57.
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
        // Plain boxes stand in for tiles. The all-round arc of 320 degrees is centred opposite the
        // seam, which leaves 40 degrees open around it; the frontal one is centred on her facing.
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
            // Nine columns stand an eighth of the arc apart and each is a tenth of it wide, so a
            // fifth of the spacing shows as a gap. Heights are scaled by C, which makes the three
            // levels grow from the ground together.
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
    // During the windup the seam target is not yet active, so the seam is drawn here to show where
    // it will open.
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
            Glint.Location = From + Toward * 18.0;
            Glint.StartSize = FVector2D(Size.X, Size.Y);
            Glint.StartColor = FLinearColor(0.85f, 0.95f, 1.f, 0.9f);
            Glint.SoftCopy = 1.f;
            Field->AddFrameInstance(Glint);
        }
    }
    if (bShellSlotApplied && !CurrentAttack.ShieldAllRound)
    {
        FVordelVfxInstance Glint;
        Glint.Location = GetActorTransform().TransformPosition(ShellGlintPoint);
        Glint.StartSize = FVector2D(66, 66);
        const float Pulse = 0.24f + 0.1f * std::sin(1.4f * Now);
        Glint.StartColor = FLinearColor(1.f, 0.97f, 0.85f, Pulse);
        Glint.SoftCopy = Pulse;
        Field->AddFrameInstance(Glint);
    }
}

// ---------------------------------------------------------------------------------------------------
// Time hold

void AVordelBoss::StartTimeHold(AVordelPlayerCharacter* Player)
{
    // Remembers which player was frozen, so that ReleaseTimeHold frees that same one. Without a
    // player the hold still starts and its cue still runs, but there is no fracture to strike.
    bTimeHold = true;
    HoldSeconds = 0.f;
    HeldPlayer = Player;
    if (Player)
    {
        Player->SetFrozen(true);
    }
    if (FractureTarget && Player)
    {
        // The fracture stands in front of the player's own facing, within view while frozen. A
        // facing with no floor part falls back to the actor's forward axis, since it could not be
        // normalised.
        FVector Dir = Player->GetFacingVector() * FloorPlane;
        Dir = Dir.Size() > 1e-6 ? Dir.GetSafeNormal() : FlatForward(Player, FVector(1, 0, 0), 1e-6);
        FRotator Facing = Dir.Rotation();
        Facing.Yaw += 45.0;
        FractureTarget->SetActorLocationAndRotation(
            Player->GetActorLocation() + Dir * FractureDistance + FVector(0, 0, 10), Facing);
        FractureTarget->SetActive(true);
    }
    EmitEventCue("HoldStart");
}

void AVordelBoss::ReleaseTimeHold()
{
    bTimeHold = false;
    bHoldDone = true;
    if (AVordelPlayerCharacter* Held = HeldPlayer.Get())
    {
        Held->SetFrozen(false);
    }
}

// Ends the hold once, by strike or by timeout. Whichever comes second finds bTimeHold false and
// returns, so cues and posture are not counted twice. The player is freed before any cue runs.
void AVordelBoss::EndTimeHold(bool bBroken)
{
    if (!bTimeHold)
    {
        return;
    }
    ReleaseTimeHold();
    if (FractureTarget)
    {
        FractureTarget->SetActive(false);
    }
    if (!bBroken)
    {
        EmitEventCue("HoldTimeout");
        return;
    }
    // Both values are taken before the cue, which may start another attack and replace
    // CurrentAttack. If the count moved, the gain no longer belongs to the running attack and is
    // dropped.
    const int32 Serial = AttackCount;
    const float Gain = CurrentAttack.HoldBreakPostureGain;
    EmitEventCue("HoldBreak");
    if (AttackCount != Serial)
    {
        return;
    }
    // Anything above 1 is lost at the break: 0.8 plus a gain of 0.3 gives 1.1, which staggers her
    // and restarts at 0.
    Posture += Gain;
    if (Posture >= 1.f)
    {
        Posture = 0.f;
        EnterStagger(PostureBreakSeconds, "PostureBreak");
    }
}

bool AVordelBoss::IsSeamMirrorShown() const
{
    return ShellMirror && ShellMirror->IsVisible();
}
