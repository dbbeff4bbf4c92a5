/*
 * Shows a giant figure with a weapon during the boss's attack rows, timed so that the weapon meets
 * the row's hit. SetupFigure loads meshes and clips from the visual slots; from then on Tick reads
 * the boss's state and row clock each frame, starts or ends the show, scrubs the clip and places
 * body and weapon. A row whose world is "Dining" also spawns a room that grows round the fight,
 * hides the arena and alters the player's camera, and RemoveWorld undoes all of that. If the boss
 * is staggered mid-show, the giant leaves through a screen dissolve or a shrinking handover
 * instead of vanishing at once.
 */
#include "Boss/VordelBossGiant.h"

#include "Boss/VordelBoss.h"
#include "Boss/VordelDiningRoom.h"
#include "Core/Str.h"
#include "Effects/VordelDissolve.h"
#include "Effects/VordelVfxField.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/ScreenProjection.h"
#include "Framework/SkeletalAssets.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "VordelFighting.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelBossGiant)

namespace
{
const FLinearColor WorldFlashColor(1.f, 0.93f, 0.8f, 1.f);

// Only windup and active count as running; in any other state Tick no longer treats the giant as
// live.
bool IsRowRunning(EBossState State)
{
    return State == EBossState::Windup || State == EBossState::Active;
}

// Vectors shorter than 0.01 by default give the fallback, which is returned as it is, so callers
// must pass one of unit length.
FVector SafeDirection(const FVector& V, const FVector& Fallback, double MinSquared = 0.0001)
{
    return V.SizeSquared() < MinSquared ? Fallback : V.GetSafeNormal();
}

// Keeps the direction and cuts only the length: (0, 0, 300) with a limit of 200 becomes (0, 0,
// 200). Shorter vectors and the zero vector come back unchanged.
FVector ClampLength(const FVector& V, double MaxLength)
{
    const double Length = V.Size();
    return Length > MaxLength && Length > 0.0 ? V * (MaxLength / Length) : V;
}

// Where a world point lies on the viewport, as shares of its size; (-1, -1) when it does not project.
FVector2D ScreenShare(const APlayerController* Controller, const FVector& Point)
{
    FVector2D Pixels;
    const FVector2D Size = FScreenProjection::GetViewportSize();
    if (!Controller || !FScreenProjection::ProjectWorldToScreen(Controller, Point, Pixels) || Size.X <= 0 ||
        Size.Y <= 0)
    {
        return FVector2D(-1, -1);
    }
    return FVector2D(Pixels.X / Size.X, Pixels.Y / Size.Y);
}
} // namespace

AVordelBossGiant::AVordelBossGiant()
{
    PrimaryActorTick.bCanEverTick = true;
    // Actors that tick in the earlier groups have already moved when the giant reads the boss's
    // place and clock.
    PrimaryActorTick.TickGroup = TG_PostPhysics;
    Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root.Get());
    Body = CreateDefaultSubobject<USkeletalMeshComponent>("Body");
    Body->SetupAttachment(Root.Get());
    Body->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Body->SetGenerateOverlapEvents(false);
    // The pose must be kept up even while the body is not rendered, because the weapon is placed
    // from a hand bone and GetSpineLocation reads another bone.
    Body->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones;
    Body->SetAnimationMode(EAnimationMode::AnimationSingleNode);
    Weapon = CreateDefaultSubobject<UStaticMeshComponent>("Weapon");
    Weapon->SetupAttachment(Root.Get());
    Weapon->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Weapon->SetGenerateOverlapEvents(false);
    // Placed in the world each frame after her own place; its scale is its own.
    Weapon->SetUsingAbsoluteScale(true);
    // She starts hidden; her rows show her.
    Root->SetVisibility(false, true);
}

// Visibility is passed down to body and weapon, so showing the root also brings back a weapon that
// a handover had hidden.
void AVordelBossGiant::SetRootShown(bool bShown)
{
    if (Root)
    {
        Root->SetVisibility(bShown, true);
    }
}

// May be called again at any time: the boss is always replaced, but the figure is loaded only when
// the name differs, ignoring case. A name counts as loaded even if its slots were empty, so it is
// not tried again until another name has been set.
void AVordelBossGiant::SetupFigure(AVordelBoss* InBoss, const std::string& InGiantName)
{
    Boss = InBoss;
    if (!bActive && !bHandingOver)
    {
        SetRootShown(false);
    }
    if (bFigureLoaded && Str::EqualsIgnoreCase(GiantName, InGiantName))
    {
        return;
    }
    GiantName = InGiantName;
    bFigureLoaded = true;
    // Everything from the former giant is dropped first, so that a slot the new one lacks does not
    // leave the old mesh or clip in use.
    MainMesh = nullptr;
    Clip = nullptr;
    StaggerMesh = nullptr;
    StaggerClip = nullptr;
    Body->SetSkeletalMesh(nullptr);
    Weapon->SetStaticMesh(nullptr);
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    if (!Visuals)
    {
        return;
    }
    const std::string Base = "Boss.Giant." + InGiantName;
    FVordelVisualSlot Slot;
    if (Visuals->FindSlot(FName(Base), Slot))
    {
        if (auto* Mesh = Cast<USkeletalMesh>(Visuals->LoadMesh(FName(Base))))
        {
            MainMesh = Mesh;
            Body->SetSkeletalMesh(Mesh);
            MainOffset = Slot.Offset;
            MainRotation = Slot.Rotation;
            Body->SetRelativeLocation(MainOffset);
            Body->SetRelativeRotation(MainRotation);
            MainScale = FVector(Slot.Scale, Slot.Scale, Slot.Scale);
            // Stands in until a stagger slot gives its own scale. It is needed even without a
            // stagger figure, since Tick grows the body from StaggerScale to MainScale inside the
            // room.
            StaggerScale = MainScale;
            Body->SetRelativeScale3D(MainScale);
        }
    }
    if (Visuals->FindSlot(FName(Base + ".Anim"), Slot))
    {
        if (auto* Anim = Cast<UAnimSequence>(Visuals->LoadMesh(FName(Base + ".Anim"))))
        {
            // The slot's times are held inside the clip, in the order start, strike, end. An End
            // of zero means the clip's full length, and a Time of zero puts the strike at the end:
            // for a 4 second clip with Start 1, End 0 and Time 2.5, the window is 1 to 4 with the
            // blow at 2.5.
            const float Length = Anim->GetPlayLength();
            Clip = Anim;
            ClipStart = std::clamp(Slot.Start, 0.f, Length);
            ClipEnd = Slot.End > 0.f ? std::clamp(Slot.End, ClipStart, Length) : Length;
            ClipStrike = Slot.Time > 0.f ? std::clamp(Slot.Time, ClipStart, ClipEnd) : ClipEnd;
            // The clip is only ever scrubbed to the blow's moment, never played.
            Body->SetAnimation(Anim);
            Body->Stop();
            Body->SetPosition(ClipStart, false);
        }
    }
    if (Visuals->FindSlot(FName(Base + ".Weapon"), Slot))
    {
        if (auto* Mesh = Cast<UStaticMesh>(Visuals->LoadMesh(FName(Base + ".Weapon"))))
        {
            Weapon->SetStaticMesh(Mesh);
            WeaponScale = Slot.Scale;
            const FVector Extent = Mesh->GetBounds().GetExtent();
            // The longest side before scaling, as twice the largest half extent: extents of 5, 10
            // and 60 give 120. It is kept at 1 or more because the scale in the match cut is found
            // by dividing by it.
            WeaponLength = static_cast<float>(std::max(2.0 * std::max({Extent.X, Extent.Y, Extent.Z}), 1.0));
            WeaponYawDegrees = static_cast<float>(Slot.Rotation.Yaw);
            if (!Slot.Bone.empty())
            {
                WeaponBone = Slot.Bone;
            }
        }
    }
    if (Visuals->FindSlot(FName(Base + ".Stagger"), Slot))
    {
        StaggerMesh = Cast<USkeletalMesh>(Visuals->LoadMesh(FName(Base + ".Stagger")));
        StaggerScale = FVector(Slot.Scale, Slot.Scale, Slot.Scale);
        StaggerOffset = Slot.Offset;
        StaggerRotation = Slot.Rotation;
    }
    if (Visuals->FindSlot(FName(Base + ".Stagger.Anim"), Slot))
    {
        StaggerClip = Cast<UAnimSequence>(Visuals->LoadMesh(FName(Base + ".Stagger.Anim")));
        StaggerClipStart = Slot.Start;
    }
    if (!Body->GetSkeletalMeshAsset())
    {
        UE_LOG(LogVordel, Warning, "Giant %s: no figure in the visual slots; the blow lands without it",
               InGiantName.c_str());
        SetRootShown(false);
    }
}

FVector AVordelBossGiant::GetSpineLocation() const
{
    // Without a figure or this bone, a point 500 units above the actor stands in, so callers
    // always get a usable place.
    static const FName Spine("Spine02");
    if (Body && Body->GetSkeletalMeshAsset() && Body->GetBoneIndex(Spine) >= 0)
    {
        return Body->GetBoneLocation(Spine);
    }
    return GetActorLocation() + FVector(0, 0, 500);
}

void AVordelBossGiant::SetArenaHidden(bool bHidden)
{
    // GrowRoom calls this every frame, so the walk over all actors happens only when the answer
    // changes.
    if (bHidden == bArenaHidden)
    {
        return;
    }
    bArenaHidden = bHidden;
    if (UWorld* World = GetWorld())
    {
        for (AActor* Actor : World->GetActors())
        {
            if (dynamic_cast<IVordelArenaSet*>(Actor))
            {
                Actor->SetActorHiddenInGame(bHidden);
            }
        }
    }
}

// Scales the room about RoomAnchor: the offset from the anchor shrinks by the same factor as the
// room, so the anchor point stays still while everything else spreads away from it. With a
// WorldStartScale of 0.05, a growth of 0.5 gives a factor of 0.525.
void AVordelBossGiant::GrowRoom(float Growth)
{
    AVordelDiningRoom* Built = Room.Get();
    if (!Built)
    {
        return;
    }
    const double W = std::max(WorldStartScale, 0.001f);
    const double S = W + (1.0 - W) * std::clamp(Growth, 0.f, 1.f);
    Built->SetActorLocation(RoomAnchor + (RoomFullLocation - RoomAnchor) * S);
    Built->SetActorScale3D(FVector(S, S, S));
    // The arena gives way at half growth, and comes back at the same point when a handover shrinks
    // the room again.
    SetArenaHidden(Growth >= 0.5f);
}

// Spawns the room once per show and works out the start and full places that GrowRoom and Tick
// later blend between. With a room already up, or without player, boss or world, it changes
// nothing.
void AVordelBossGiant::GrowWorld(AVordelBoss* InBoss)
{
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    UWorld* World = GetWorld();
    if (Room || !Player || !InBoss || !World)
    {
        return;
    }
    const FVector BossAt = InBoss->GetActorLocation();
    const FVector Ground(BossAt.X, BossAt.Y, InBoss->GetGroundHeight());
    FVector ToPlayer = Player->GetActorLocation() - BossAt;
    ToPlayer.Z = 0;
    FVector Forward = InBoss->GetActorForwardVector();
    Forward.Z = 0;
    // D is the level direction from boss to player, and the room, the table and the giant are all
    // laid out along it. If the two stand on the same spot, the boss's own facing is used instead.
    const FVector D = ToPlayer.SizeSquared() < 0.0001 ? SafeDirection(Forward, FVector(1, 0, 0)) : ToPlayer.GetSafeNormal();
    // Turning back by 90 degrees lays the room's own Y axis along D: for D = (0, 1) the angle is
    // 90 and the yaw 0. The table's half length is read along Y for the same reason.
    const double Yaw = FMath::RadiansToDegrees(std::atan2(D.Y, D.X)) - 90.0;
    Room = World->SpawnActor<AVordelDiningRoom>(Ground, FRotator(0, Yaw, 0));
    AVordelDiningRoom* Built = Room.Get();
    if (!Built)
    {
        return;
    }
    // Her world is a picture round the fight: it blocks nothing, its own figures give way to hers.
    Built->SetActorEnableCollision(false);
    // Used only if no mesh named Tabletop is found in the room below.
    double HalfLength = 1100.0;
    for (const TObjectPtr<UActorComponent>& Owned : Built->GetComponents())
    {
        UActorComponent* Component = Owned.Get();
        if (auto* Light = Cast<UPointLightComponent>(Component))
        {
            Light->SetCastShadows(false);
        }
        else if (auto* Figure = Cast<USkeletalMeshComponent>(Component))
        {
            Figure->SetVisibility(false, true);
        }
        else if (auto* Mesh = Cast<UStaticMeshComponent>(Component);
                 Mesh && Mesh->GetFName() == FName("Tabletop") && Mesh->GetStaticMesh())
        {
            HalfLength = Mesh->GetRelativeScale3D().Y * Mesh->GetStaticMesh()->GetBounds().GetExtent().Y;
        }
    }
    RoomAnchor = Ground + FVector(0, 0, 2);
    // Puts the near table edge TableEdgeBehindBossCm behind the boss. With a half length of 1100
    // and an edge distance of 300, the room's centre lies 800 towards the player, so the table
    // runs from 300 behind the anchor to 1900 in front.
    RoomFullLocation = RoomAnchor + D * std::max(HalfLength - TableEdgeBehindBossCm, 0.0);
    // The fight's ground serves as the tabletop, so the giant stands past the edge behind the boss
    // and lower by the height of the table.
    GiantFullLocation =
        Ground - D * (TableEdgeBehindBossCm + StandBeyondEdgeCm) - FVector(0, 0, RoomFloorBelowTableCm);
    // While her world is tiny she stands where the boss is; she walks out to her place as it grows.
    GiantStartLocation = Ground;
    GiantRotation = FRotator(0, FMath::RadiansToDegrees(std::atan2(D.Y, D.X)), 0);

    if (UCameraComponent* Camera = Player->Camera.Get())
    {
        // The whole settings block is copied before the first change, so RemoveWorld can put it
        // back without knowing which values were altered.
        SavedPostProcess = Camera->PostProcessSettings;
        FPostProcessSettings& Look = Camera->PostProcessSettings;
        Look.bOverride_AutoExposureMethod = true;
        Look.AutoExposureMethod = AEM_Histogram;
        // The eye comes from the dark deck: at the usual speed the bright room would stay washed out
        // for a second, the lady and her fork pale under the cut's crack and glitches.
        Look.bOverride_AutoExposureSpeedUp = true;
        Look.AutoExposureSpeedUp = WorldExposureSpeed;
        Look.bOverride_AutoExposureSpeedDown = true;
        Look.AutoExposureSpeedDown = WorldExposureSpeed;
        if (InBoss->GetCurrentAttack().SnapCut)
        {
            // Snapped in at once, her world is seen through the cut's overlays: a firmer contrast
            // keeps the yellow dress and the fork standing out of the room behind them.
            Look.bOverride_ColorContrast = true;
            Look.ColorContrast = FVector4(SnapContrast, SnapContrast, SnapContrast, 1.0);
        }
    }
    if (URealityComponent* Reality = Player->Reality.Get())
    {
        // These two are not altered here; they are kept so that RemoveWorld returns them to what
        // they were when the room came up.
        SavedSideNearClipMargin = Reality->SideNearClipMargin;
        SavedSidePivotHeight = Reality->SidePivotHeight;
    }
    bCameraSaved = true;
    SavedPlayer = Player;
    if (IVordelLookService* Look = IVordelLookService::Get(this))
    {
        Look->AddFlash(WorldFlashColor, WorldFlash, WorldGrowSeconds);
    }
    GrowRoom(0.f);
    UE_LOG(LogVordel, Log, "Giant %s: her world grows in round the fight", GiantName.c_str());
}

// Returns at once when there is no room, so Tick, ResetGiant, EndPlay and the handover can all
// call it and the restore runs once per room. The flash is asked for only when a show ends in the
// ordinary way.
void AVordelBossGiant::RemoveWorld(bool bFlash)
{
    AVordelDiningRoom* Built = Room.Get();
    if (!Built)
    {
        return;
    }
    SetArenaHidden(false);
    Built->Destroy();
    Room = nullptr;
    // A player back from a death is another pawn: the settings go back only onto the one they came from.
    if (AVordelPlayerCharacter* Player = SavedPlayer.Get(); Player && bCameraSaved)
    {
        if (UCameraComponent* Camera = Player->Camera.Get())
        {
            Camera->PostProcessSettings = SavedPostProcess;
        }
        if (URealityComponent* Reality = Player->Reality.Get())
        {
            Reality->SideNearClipMargin = SavedSideNearClipMargin;
            Reality->SidePivotHeight = SavedSidePivotHeight;
        }
    }
    bCameraSaved = false;
    SavedPlayer = nullptr;
    if (bFlash)
    {
        if (IVordelLookService* Look = IVordelLookService::Get(this))
        {
            Look->AddFlash(WorldFlashColor, WorldFlash, 0.4f);
        }
    }
    UE_LOG(LogVordel, Log, "Giant %s: her world is gone", GiantName.c_str());
}

// Drops whatever phase was running and leaves the giant hidden, with the main figure at its own
// scale and clip start, ready for the next row.
void AVordelBossGiant::ResetGiant()
{
    bDissolving = false;
    DissolveFrames = 0;
    bActive = false;
    bHandingOver = false;
    SetRootShown(false);
    Body->SetRelativeScale3D(MainScale);
    SetBodyFigure(MainMesh.Get(), Clip.Get(), ClipStart);
    RemoveWorld(false);
}

void AVordelBossGiant::OnWorldDissolved()
{
    // Tick may have reset the giant already by its own frame count, and a new show may be running;
    // without this test a late report would cut that one off.
    if (bDissolving)
    {
        ResetGiant();
    }
}

void AVordelBossGiant::EndPlay(EEndPlayReason Reason)
{
    // The arena actors and the player's camera can outlive this actor, so they are given back
    // before it goes.
    RemoveWorld(false);
    Super::EndPlay(Reason);
}

// Swaps mesh, materials and offset together, and only when the mesh really changes; the clip is
// set either way. A null clip leaves the animation alone. The scale is not touched, so callers set
// it themselves.
void AVordelBossGiant::SetBodyFigure(USkeletalMesh* Mesh, UAnimSequence* InClip, float Position)
{
    if (Mesh != Body->GetSkeletalMeshAsset())
    {
        Body->SetSkeletalMesh(Mesh);
        for (int32 I = 0; I < Body->GetNumMaterials(); ++I)
        {
            // Overrides stay on the component when its mesh changes, so the clothes lent to the
            // stagger figure would otherwise show on the next mesh.
            Body->SetMaterial(I, nullptr);
        }
        if (Mesh && Mesh == StaggerMesh.Get() && MainMesh)
        {
            // The stagger figure wears the main figure's clothes.
            for (int32 I = 0; I < Num(MainMesh->Materials); ++I)
            {
                Body->SetMaterial(I, MainMesh->Materials[static_cast<size_t>(I)].Get());
            }
            Body->SetRelativeLocation(StaggerOffset);
            Body->SetRelativeRotation(StaggerRotation);
        }
        else
        {
            Body->SetRelativeLocation(MainOffset);
            Body->SetRelativeRotation(MainRotation);
        }
    }
    if (InClip)
    {
        Body->SetAnimation(InClip);
        Body->Stop();
        Body->SetPosition(std::clamp(Position, 0.f, InClip->GetPlayLength()), false);
    }
}

// Blends the stagger figure down onto the boss over HandoverSeconds. It ends early if the boss is
// gone or leaves the stagger, and the lines after the branch then restore the same hidden state as
// ResetGiant.
void AVordelBossGiant::UpdateHandover(float DeltaSeconds)
{
    HandoverTime += DeltaSeconds;
    const float B = HandoverTime / std::max(HandoverSeconds, 0.0001f);
    AVordelBoss* HeldBoss = Boss.Get();
    if (HeldBoss && HeldBoss->GetState() == EBossState::Staggered && B < 1.f)
    {
        // Smoothstep, slow at both ends: a quarter of the way through, C is only about 0.16.
        const float C = B < 0.f ? 0.f : (3.f - 2.f * B) * B * B;
        FVector F = HeldBoss->GetActorForwardVector();
        F.Z = 0;
        F = SafeDirection(F, FVector(1, 0, 0));
        if (Room)
        {
            // Growth runs backwards here: the room shrinks while the giant returns to where the
            // boss stood when the world came up.
            GrowRoom(1.f - C);
            SetActorLocationAndRotation(FMath::Lerp(GiantFullLocation, GiantStartLocation, static_cast<double>(C)),
                                        GiantRotation);
        }
        else
        {
            // The distance behind the boss closes to nothing: with BackCm at 400, half way gives
            // 200.
            FVector At = HeldBoss->GetActorLocation() - F * ((1.0 - C) * BackCm);
            At.Z = HeldBoss->GetGroundHeight();
            SetActorLocationAndRotation(At, F.Rotation());
        }
        Body->SetRelativeScale3D(FMath::Lerp(MainScale * StaggerRatio, StaggerScale, static_cast<double>(C)));
        if (StaggerClip)
        {
            Body->SetPosition(std::max(std::min(StaggerClipStart + HandoverTime, StaggerClip->GetPlayLength()), 0.f),
                              false);
        }
        AfterimageTimer += DeltaSeconds;
        if (AfterimageTimer >= AfterimageSeconds)
        {
            AfterimageTimer = 0.f;
            IVordelVfxService* Vfx = IVordelVfxService::Get(this);
            if (AVordelVfxField* Field = Vfx ? Vfx->GetField() : nullptr)
            {
                // The last value falls from 0.6 towards 0 as the handover goes on, so later
                // afterimages are given less than early ones.
                Field->AddGhost(this, AfterimageColor, AfterimageFadeSeconds, 1.4f, (1.f - B) * 0.6f);
            }
        }
        return;
    }
    bActive = false;
    bHandingOver = false;
    SetRootShown(false);
    Body->SetRelativeScale3D(MainScale);
    SetBodyFigure(MainMesh.Get(), Clip.Get(), ClipStart);
    RemoveWorld(false);
}

// Dissolve and handover are handled first, because both go on after the row has stopped running
// and the live test below would end them. After that come the change between shown and hidden,
// then the placing of body, clip and weapon.
void AVordelBossGiant::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (bDissolving)
    {
        // The dissolve reports its end when its picture is taken; without one she goes on the fifth
        // frame all the same.
        if (++DissolveFrames > 4)
        {
            ResetGiant();
        }
        return;
    }
    if (bHandingOver)
    {
        UpdateHandover(DeltaSeconds);
        return;
    }
    AVordelBoss* B = Boss.Get();
    const FAttackTiming* Row = B ? &B->GetCurrentAttack() : nullptr;
    const float S0 = Row ? Row->SnapSeconds : 0.f;
    const float D = B ? B->GetRowClock() : 0.f;
    // Row is null exactly when B is, so B must be tested first. The show also waits until the row
    // clock has reached SnapSeconds, and without a loaded mesh it never starts.
    const bool bLive = B && IsRowRunning(B->GetState()) && !Row->Giant.empty() && S0 <= D &&
                       Body->GetSkeletalMeshAsset() != nullptr;

    // Must come before the general change of state below, which would hide the giant and remove
    // the room in the same frame. A stagger figure, its clip and a positive HandoverSeconds are
    // all needed, even for the dissolve.
    if (bActive && !bLive && B && B->GetState() == EBossState::Staggered && StaggerMesh && StaggerClip &&
        HandoverSeconds > 0.f)
    {
        if (Room && WorldDissolveSeconds > 0.f)
        {
            bDissolving = true;
            DissolveFrames = 0;
            // The callback may come after the actor is destroyed, so it holds a weak pointer and
            // does nothing if the giant is gone.
            TWeakObjectPtr<AVordelBossGiant> Self(this);
            // The picture of her world is taken first; her world goes under it and breaks away.
            UVordelDissolve::DissolveScreen(
                this, WorldDissolveSeconds, FVector2D(0.5, 0.42), FVector2D(0, 0),
                [Self]
                {
                    if (AVordelBossGiant* Giant = Self.Get())
                    {
                        Giant->OnWorldDissolved();
                    }
                },
                static_cast<EVordelDissolveStyle>(std::clamp(WorldDissolveStyle, 0, 3)));
            return;
        }
        IVordelVfxService* Vfx = IVordelVfxService::Get(this);
        if (AVordelVfxField* Field = Vfx ? Vfx->GetField() : nullptr)
        {
            Field->AddGhost(this, AfterimageColor, 1.5f * AfterimageFadeSeconds, 1.6f, 0.7f);
        }
        // bActive stays true through the handover, and UpdateHandover clears both flags at its
        // end.
        bHandingOver = true;
        HandoverTime = 0.f;
        Weapon->SetVisibility(false);
        SetBodyFigure(StaggerMesh.Get(), StaggerClip.Get(), StaggerClipStart);
        return;
    }
    // Runs only on the frame the show starts or ends, and clears the timers and the log flag so
    // that nothing carries over from the last show. A WeaponStabStart of -1 means the stab has not
    // begun.
    if (bLive != bActive)
    {
        bActive = bLive;
        bBlowLogged = false;
        GiantTime = 0.f;
        WeaponStabStart = -1.f;
        SetRootShown(bLive);
        if (bLive && Str::EqualsIgnoreCase(Row->GiantWorld, "Dining"))
        {
            GrowWorld(B);
        }
        else if (!bLive)
        {
            RemoveWorld(true);
        }
    }
    if (!bActive)
    {
        return;
    }
    GiantTime += DeltaSeconds;

    // The blow is the first listed hit at or after the snap whose motion is not "None". The
    // pointer leads into the row's own array, from which UpdateWeapon works out the hit's index.
    const FAttackHit* Blow = nullptr;
    for (const FAttackHit& Hit : Row->Hits)
    {
        if (Hit.TimeSeconds >= S0 && !Str::EqualsIgnoreCase(Hit.Motion, "None"))
        {
            Blow = &Hit;
            break;
        }
    }
    // With no such hit, the pose aims for a moment one second after the snap. Diff is the time
    // left until the blow and turns negative once it has landed.
    const float E = Blow ? Blow->TimeSeconds : S0 + 1.f;
    const float Diff = E - D;
    const FVector P = B->GetActorLocation();
    FVector F = B->GetActorForwardVector();
    F.Z = 0;
    F = SafeDirection(F, FVector(1, 0, 0));
    const double Floor = B->GetGroundHeight();

    float G = 0.f;
    if (Room)
    {
        // A snap cut shows the world at full size from its first frame; otherwise it eases in over
        // WorldGrowSeconds.
        G = Row->SnapCut ? 1.f : FMath::SmoothStep(0.f, 1.f, GiantTime / std::max(WorldGrowSeconds, 0.0001f));
        GrowRoom(G);
        SetActorLocationAndRotation(FMath::Lerp(GiantStartLocation, GiantFullLocation, static_cast<double>(G)),
                                    GiantRotation);
        Body->SetRelativeScale3D(FMath::Lerp(StaggerScale, MainScale, static_cast<double>(G)));
    }
    else
    {
        G = FMath::SmoothStep(0.f, 1.f, GiantTime / std::max(GrowSeconds, 0.0001f));
        FVector At = P - F * BackCm;
        At.Z = Floor;
        SetActorLocationAndRotation(At, F.Rotation());
        // Without a room the body grows from 0.3 of its scale to the whole: at G = 0.5 it stands
        // at 0.65.
        Body->SetRelativeScale3D(MainScale * (0.3 + 0.7 * G));
    }

    if (Clip)
    {
        // The clip is stretched so that its strike falls on the blow, counted from the row's start
        // and not from the snap. With start 1, strike 2.5 and the blow at 1.5 seconds, a clock of
        // 0.75 gives 1.75. After the blow, the rest of the clip runs out in 0.8 seconds.
        const float Position = D <= E ? ClipStart + (ClipStrike - ClipStart) * std::clamp(D / std::max(E, 0.0001f), 0.f, 1.f)
                                      : ClipStrike + (ClipEnd - ClipStrike) * std::clamp((D - E) * 1.25f, 0.f, 1.f);
        Body->SetPosition(std::clamp(Position, 0.f, Clip->GetPlayLength()), false);
    }

    // Comes last, because the weapon is placed from the hand, which depends on the body's place
    // and pose set above.
    if (Weapon->GetStaticMesh())
    {
        UpdateWeapon(*B, S0, D, Blow, E, Diff, G, P, F, Floor);
    }
}

// At is the grip end and Direction a unit vector towards the tip. WeaponTip must be set before the
// call, since the facing towards the camera is measured from it.
void AVordelBossGiant::AimWeapon(const FVector& At, const FVector& Direction, double Scale)
{
    FVector Toward(1, 0, 0);
    if (const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this); Player && Player->Camera)
    {
        Toward = Player->Camera->GetComponentLocation() - WeaponTip;
    }
    // The weapon's flat side faces the camera, so its prongs read on screen.
    FVector Y = Toward - Direction * FVector::DotProduct(Toward, Direction);
    // The camera lies almost on the weapon's own line, so no sideways direction is left. Up is
    // used instead, or X when the weapon itself is nearly vertical.
    if (Y.SizeSquared() < 1e-8)
    {
        Y = std::fabs(Direction.Z) > 0.9999 ? FVector(1, 0, 0) : FVector(0, 0, 1);
    }
    const FQuat Aim = FQuat::MakeFromXY(Direction, Y.GetSafeNormal());
    // Applied before the aim, this turns the mesh about its own up axis until its length lies
    // along X. A mesh modelled along Y needs a slot yaw of -90.
    const FQuat Turn(FVector(0, 0, 1), FMath::DegreesToRadians(WeaponYawDegrees));
    Weapon->SetWorldTransform(FTransform(Aim * Turn, At, FVector(Scale, Scale, Scale)));
}

// Places the weapon in one of three ways: hovering by itself when there is no room, swinging out
// of the match cut, or held in the hand while the body leans. Each sets WeaponTip first and then
// calls AimWeapon.
void AVordelBossGiant::UpdateWeapon(const AVordelBoss& B, float S0, float D, const FAttackHit* Blow, float E,
                                    float Diff, float G, const FVector& P, const FVector& F, double Floor)
{
    FVector Q;
    if (Blow)
    {
        // Blow must point into this same Hits array, or the subtraction gives no valid index.
        Q = B.GetSlotAt(static_cast<int32>(Blow - B.GetCurrentAttack().Hits.data()));
    }
    else
    {
        Q = P + F * 300.0;
        Q.Z = P.Z - B.GetAirHeight();
    }
    const FVector Hand = Body->GetSocketTransform(FName(WeaponBone)).GetLocation();
    const FVector Down(0, 0, -1);

    if (!Room)
    {
        // Without her world the weapon hovers by itself over the hit and stabs down on it.
        double Height = WeaponImpactHeight;
        if (Diff > WeaponStabSeconds)
        {
            WeaponStabStart = -1.f;
            // C reaches 1 just as the stab window opens, and squaring it makes the drop start
            // slowly: from a hover height of 600 to a ready height of 300, half way gives 525.
            const float C = std::clamp((D - S0) / std::max(E - S0 - WeaponStabSeconds, 0.0001f), 0.f, 1.f);
            Height = WeaponHoverHeight + (WeaponReadyHeight - WeaponHoverHeight) * C * C;
        }
        else if (Diff > 0.f)
        {
            // The start height is taken once, from where the tip was last placed, so the stab goes
            // on from there without a jump. It never starts below the impact height.
            if (WeaponStabStart < 0.f)
            {
                WeaponStabStart = static_cast<float>(std::max(WeaponTip.Z - Floor, static_cast<double>(WeaponImpactHeight)));
            }
            // Falls evenly over the window: from 300 to an impact height of 10, half the time
            // gives 155. Once the blow has landed, Height keeps its first value and the tip rests
            // at the impact height.
            Height = WeaponStabStart +
                     (WeaponImpactHeight - WeaponStabStart) * (1.0 - Diff / std::max(WeaponStabSeconds, 0.0001f));
        }
        WeaponTip = FVector(Q.X, Q.Y, Floor + Height);
        const double N = WeaponLength * WeaponScale * G;
        // WeaponLean tilts the weapon from upright towards the hand. Only the direction is taken
        // from Grip, so the length stays N however far the hand is.
        const FVector Grip = FMath::Lerp(WeaponTip + FVector(0, 0, N), Hand, static_cast<double>(WeaponLean));
        const FVector U = SafeDirection(WeaponTip - Grip, Down);
        AimWeapon(WeaponTip - U * N, U, G * WeaponScale);
        return;
    }

    const FVector I(Q.X, Q.Y, Floor + WeaponImpactHeight);
    APlayerController* Controller = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
    FVector2D CutPoint;
    FVector O, R;
    const FVector2D Viewport = FScreenProjection::GetViewportSize();
    // The tests run in order, so the ray is asked for only with a cut point and a viewport of real
    // size; the cut point is a share of the screen and is turned into pixels first. If any test
    // fails, the ordinary lean below is used.
    const bool bMatchCut = B.GetCurrentAttack().SnapCut && B.GetCutPointA(CutPoint) && Viewport.X > 0 &&
                           Viewport.Y > 0 &&
                           FScreenProjection::DeprojectScreenToWorld(
                               Controller, FVector2D(CutPoint.X * Viewport.X, CutPoint.Y * Viewport.Y), O, R);
    if (bMatchCut)
    {
        // At the snap the fork's point stands on the screen exactly where her axe head was, then swings
        // onto the blow while she leans in.
        const FVector L = ClampLength(SafeDirection(I - Hand, Down) * ((I - Hand).Size() - WeaponLength * WeaponScale),
                                      MaxLeanCm);
        const float Share = std::clamp((D - S0) / std::max(E - S0, 0.0001f), 0.f, 1.f);
        // Squared, so the picture barely moves just after the cut and gathers speed towards the
        // blow.
        const double K = static_cast<double>(Share) * Share;
        const FVector H = Hand + L * K;
        // A point on the ray through the cut point, as far from the camera as the hand is. At K =
        // 0 the tip lies exactly there, and at K = 1 it lies on the hit.
        const FVector S = O + R * (Hand - O).Size();
        const FVector A = SafeDirection(S - Hand, FVector(0, 0, 1));
        const FVector Bd = SafeDirection(I - (Hand + L), Down);
        const FQuat Swing = FQuat::Slerp(FQuat::Identity, FQuat::FindBetweenNormals(A, Bd), K).GetNormalized();
        const FVector Direction = Swing.RotateVector(A);
        const double Length = FMath::Lerp((S - Hand).Size(), (I - (Hand + L)).Size(), K);
        WeaponTip = H + Direction * Length;
        // The whole body moves by the same lean so that the hand stays on the grip. Tick sets the
        // place anew each frame, so the leans do not add up.
        SetActorLocation(GetActorLocation() + (H - Hand));
        // The weapon is stretched to span fist and tip: a length of 120 over a distance of 240
        // needs a scale of 2. The limits keep it between a quarter and three times its own scale,
        // even if it then misses the tip.
        const double Scale = std::clamp((WeaponTip - H).Size() / std::max(WeaponLength, 1.f), 0.25 * WeaponScale,
                                        3.0 * WeaponScale);
        AimWeapon(H, SafeDirection(WeaponTip - H, Down), Scale);
        if (GiantTime < 0.2f)
        {
            const FVector2D Tip = ScreenShare(Controller, WeaponTip);
            const FVector2D Fist = ScreenShare(Controller, H);
            UE_LOG(LogVordel, Verbose,
                   "Giant match cut %.3fs: axe head %.3f,%.3f; fork point %.3f,%.3f; fist %.3f,%.3f; fork %.0f cm "
                   "(scale %.2f)",
                   GiantTime, CutPoint.X, CutPoint.Y, Tip.X, Tip.Y, Fist.X, Fist.Y, (WeaponTip - H).Size(), Scale);
        }
        return;
    }

    // She leans in toward the blow with her fork at full length.
    const FVector U = (I - Hand).SizeSquared() <= 1.0 ? Down : (I - Hand).GetSafeNormal();
    const double N = WeaponLength * WeaponScale * G;
    // Stays 0 until WeaponReachSeconds before the blow and reaches 1 as it lands; with 0.8 seconds
    // of reach and 0.4 left, it is 0.5.
    const float Reach = FMath::SmoothStep(0.f, 1.f, 1.f - std::clamp(Diff / std::max(WeaponReachSeconds, 0.0001f), 0.f, 1.f));
    const FVector L = ClampLength(U * (Reach * ((I - Hand).Size() - N)), MaxLeanCm);
    // Hand was read before this move, so adding L to it gives the fist's new place.
    SetActorLocation(GetActorLocation() + L);
    const FVector H = Hand + L;
    WeaponTip = H + U * N;
    // Logged once per show, in the last quarter of the reach; Tick clears the flag when the show
    // changes.
    if (!bBlowLogged && Diff <= 0.25f * WeaponReachSeconds)
    {
        bBlowLogged = true;
        UE_LOG(LogVordel, Log,
               "Giant %s: fork %.0f cm long; at the blow her fist is %.0f cm from the hit, %.0f cm above the table; "
               "she leans %.0f cm",
               GiantName.c_str(), N, (I - Hand).Size(), Hand.Z - Floor, L.Size());
    }
    AimWeapon(H, U, G * WeaponScale);
}
