/*
 * Cuts the fight away to a dining room for one attack of the boss and brings the giant fork down
 * by that attack's clock. BeginSupper records where the player and the boss stood and how the view
 * was set, builds the room, moves both into it and measures the fork. Tick then either moves the
 * fork through UpdateFork or, once the attack is over or one of the two is gone, calls EndSupper,
 * which gives back what was recorded. The flags bSupperStarted and bSupperEnded let one stage run
 * one supper, so the restore cannot happen twice.
 */
#include "Boss/VordelBossSupperStage.h"

#include "Audio/VordelAudio.h"
#include "Boss/VordelBoss.h"
#include "Boss/VordelDiningRoom.h"
#include "Boss/VordelSupper2D.h"
#include "Core/Str.h"
#include "Effects/VordelVfxField.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelBossSupperStage)

namespace
{
const FLinearColor CutFlashColor(1.f, 0.93f, 0.8f, 1.f);

// The two states in which UpdateFork follows the times of the row's hits; a stagger is handled
// before this is asked.
bool IsRowRunning(EBossState State)
{
    return State == EBossState::Windup || State == EBossState::Active;
}

// Covers the share K of the gap, so from 0 to 100 with K 0.25 gives 25. A gap below 0.0001 snaps
// to the target, since easing alone would only creep closer.
double Approach(double From, double To, double K)
{
    const double D = To - From;
    return D * D < 1e-8 ? To : From + K * D;
}
} // namespace

AVordelBossSupperStage::AVordelBossSupperStage()
{
    PrimaryActorTick.bCanEverTick = true;
    // Ticks after physics, so actors that tick in earlier groups have already moved when the fork
    // reads their positions.
    PrimaryActorTick.TickGroup = TG_PostPhysics;
    ForkPivot = CreateDefaultSubobject<USceneComponent>("ForkPivot");
    SetRootComponent(ForkPivot.Get());
    ForkMesh = CreateDefaultSubobject<UStaticMeshComponent>("ForkMesh");
    ForkMesh->SetupAttachment(ForkPivot.Get());
    static UStaticMesh* const Cube = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CubePath);
    static UMaterialInterface* const Material =
        LoadObject<UMaterialInterface>(nullptr, VordelBasicShapes::MaterialPath);
    ForkMesh->SetStaticMesh(Cube);
    ForkMesh->SetMaterial(0, Material);
    // A bar 800 cm long hanging from the pivot: its lower end is the tip.
    ForkMesh->SetRelativeLocation(FVector(0, 0, -400));
    // Scale 8 makes the 800 cm, and the offset of half that puts the bar's top on the pivot. The
    // same length is set as ForkLength when no other mesh is applied.
    ForkMesh->SetRelativeScale3D(FVector(0.6, 0.25, 8));
    // The fork is only shown and moved here; it must not push the player or raise overlaps as it
    // passes through.
    ForkMesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    ForkMesh->SetGenerateOverlapEvents(false);
}

void AVordelBossSupperStage::BeginSupper(AVordelBoss* InBoss, AVordelPlayerCharacter* InPlayer)
{
    // A missing boss or player leaves bSupperStarted unset, so a later call can still begin the
    // supper.
    if (bSupperStarted || !InBoss || !InPlayer)
    {
        return;
    }
    bSupperStarted = true;
    Boss = InBoss;
    Player = InPlayer;

    // Everything from here to the cut effect must be read before the moves below, because
    // EndSupper writes these values back as they are.
    SavedPlayerLocation = InPlayer->GetActorLocation();
    SavedFacingSign = InPlayer->GetFacingSign();
    if (const AController* Controller = InPlayer->GetController())
    {
        SavedControlRotation = Controller->GetControlRotation();
    }
    SavedBossTransform = InBoss->GetActorTransform();
    if (const UCameraComponent* Camera = InPlayer->Camera.Get())
    {
        SavedPostProcess = Camera->PostProcessSettings;
    }
    if (const URealityComponent* Reality = InPlayer->Reality.Get())
    {
        SavedSideNearClipMargin = Reality->SideNearClipMargin;
        SavedSidePivotHeight = Reality->SidePivotHeight;
        SavedThirdPerson = Reality->bThirdPerson;
    }

    PlayCutEffect();

    UWorld* World = GetWorld();
    // The room comes before any move, because the places of the player and the boss are lane
    // points asked from it.
    Room = World ? World->SpawnActor<AVordelDiningRoom>(RoomLocation, FRotator::ZeroRotator) : nullptr;
    if (!Room)
    {
        UE_LOG(LogVordel, Warning, "Supper: the dining room could not be built; the fork stays on the deck");
        // Marked as ended without EndSupper: nobody has been moved and her floor warning scale is
        // not saved yet, so there is nothing to give back. Tick and EndPlay then leave the fight
        // alone.
        bSupperEnded = true;
        SetLifeSpan(0.1f);
        return;
    }

    if (UCameraComponent* Camera = InPlayer->Camera.Get())
    {
        // The warm room and the dark deck differ by stops: the picture finds its own exposure here.
        Camera->PostProcessSettings.bOverride_AutoExposureMethod = true;
        Camera->PostProcessSettings.AutoExposureMethod = AEM_Histogram;
    }

    InPlayer->PlaceAt(Room->GetLanePoint(PlayerLaneX, 100.f), 1.f);
    // The fork comes down onto the player from the lady's side of the table: from the player's own eyes
    // it falls outside the picture, so in 3D the supper is seen over her shoulder, and the view she
    // chose comes back with the deck.
    if (URealityComponent* Reality = InPlayer->Reality.Get())
    {
        Reality->bThirdPerson = true;
    }

    // Her height over the ground is measured before she is moved, so she stands as high over the
    // lane: an origin at 190 over ground at 100 gives 90.
    const float Height = static_cast<float>(InBoss->GetActorLocation().Z) - InBoss->GetGroundHeight();
    InBoss->SetActorLocationAndRotation(Room->GetLanePoint(PlayerLaneX + BossAhead, Height),
                                        FRotator(0, 180, 0));

    // She is not seen at supper: the fork and the lady stand for her.
    InBoss->SetVisualSuppressed(true);
    SavedFloorWarningScale = InBoss->FloorWarningScale;
    InBoss->FloorWarningScale = TableWarningScale;

    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    if (Visuals && Visuals->ApplySlot(ForkMesh.Get(), "Boss.SupperFork") && ForkMesh->GetStaticMesh())
    {
        const FVector Scale = ForkMesh->GetRelativeScale3D();
        const FVector Extent = ForkMesh->GetStaticMesh()->GetBounds().GetExtent();
        const double LargestScale = std::max({Scale.X, Scale.Y, Scale.Z});
        const double LargestExtent = std::max({Extent.X, Extent.Y, Extent.Z});
        // The extent is half a size, hence the doubling: scale 8 and half-extent 50 give 800. The
        // two maxima are taken separately, which assumes that the mesh's longest axis is also its
        // most scaled one.
        ForkLength = static_cast<float>(LargestScale * LargestExtent * 2.0);
    }
    else
    {
        // The bar gets its own material instance, since the loaded material is shared and tinting
        // it would colour its other users.
        if (UMaterialInstanceDynamic* Material = ForkMesh->CreateDynamicMaterialInstance(0))
        {
            Material->SetVectorParameterValue("Color", FLinearColor(0.85f, 0.86f, 0.92f, 1.f));
        }
        ForkLength = 800.f;
    }

    const FVector BossAt = InBoss->GetActorLocation();
    const double Floor = InBoss->GetGroundHeight();
    ForkAim = FVector(BossAt.X, BossAt.Y, Floor);
    ForkPoint = FVector2D(BossAt.X, BossAt.Y);
    // Starts at twice the hover height, so the first frames show the fork coming down. The pivot
    // is the top of the fork and is placed ForkLength above the tip.
    ForkTipHeight = Floor + 2.0 * ForkHoverHeight;
    ForkPivot->SetWorldLocation(FVector(ForkPoint.X, ForkPoint.Y, ForkTipHeight + ForkLength));

    Supper2D = UVordelSupper2D::Create(this);

    UE_LOG(LogVordel, Log, "Supper: cut to the dining room (%s)", InBoss->GetCurrentAttack().AttackID.c_str());
}

void AVordelBossSupperStage::PlayCutEffect()
{
    if (IVordelLookService* Look = IVordelLookService::Get(this))
    {
        Look->AddFlash(CutFlashColor, FlashAmount, FlashSeconds);
    }
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCue(this, "reality_cut_start");
        Audio->PlayCue(this, "reality_cut_commit");
    }
}

// Reached from Tick and from EndPlay. The life span set at the end destroys this stage, which
// calls it again through EndPlay; the flag makes that second call do nothing.
void AVordelBossSupperStage::EndSupper()
{
    if (!bSupperStarted || bSupperEnded)
    {
        return;
    }
    bSupperEnded = true;
    PlayCutEffect();

    // Either may be gone by now (a boss destroyed, a player replaced): each is given back only while
    // it is the one the supper took.
    if (AVordelBoss* HeldBoss = Boss.Get())
    {
        HeldBoss->SetActorTransform(SavedBossTransform);
        HeldBoss->SetVisualSuppressed(false);
        HeldBoss->FloorWarningScale = SavedFloorWarningScale;
    }
    if (AVordelPlayerCharacter* HeldPlayer = Player.Get())
    {
        HeldPlayer->PlaceAt(SavedPlayerLocation, SavedFacingSign);
        if (AController* Controller = HeldPlayer->GetController())
        {
            Controller->SetControlRotation(SavedControlRotation);
        }
        if (UCameraComponent* Camera = HeldPlayer->Camera.Get())
        {
            Camera->PostProcessSettings = SavedPostProcess;
        }
        if (URealityComponent* Reality = HeldPlayer->Reality.Get())
        {
            Reality->SideNearClipMargin = SavedSideNearClipMargin;
            Reality->SidePivotHeight = SavedSidePivotHeight;
            Reality->bThirdPerson = SavedThirdPerson;
        }
    }

    if (AVordelDiningRoom* Built = Room.Get())
    {
        Built->Destroy();
    }
    Room = nullptr;
    if (ForkMesh)
    {
        // The stage lives another 0.1 seconds, and the fork must not hang about on the deck for
        // that time.
        ForkMesh->SetVisibility(false);
    }
    UE_LOG(LogVordel, Log, "Supper: cut back to the deck");
    // When EndPlay made the call the actor is already going, so a life span is asked for only
    // otherwise.
    if (!IsActorBeingDestroyed())
    {
        SetLifeSpan(0.1f);
    }
}

void AVordelBossSupperStage::EndPlay(EEndPlayReason Reason)
{
    // A level change or quitting takes the whole world; only a stage destroyed mid-supper puts the
    // fight back.
    if (Reason == EEndPlayReason::Destroyed)
    {
        EndSupper();
    }
    Super::EndPlay(Reason);
}

void AVordelBossSupperStage::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (!bSupperStarted || bSupperEnded)
    {
        return;
    }
    const AVordelBoss* HeldBoss = Boss.Get();
    // A stagger does not end the supper, so a parried fork can still stick and lift; only Idle,
    // Dead or a lost actor does.
    if (HeldBoss && Player.IsValid() && HeldBoss->GetState() != EBossState::Idle &&
        HeldBoss->GetState() != EBossState::Dead)
    {
        UpdateFork(DeltaSeconds);
        const UVordelSupper2D* Flat = Supper2D.Get();
        const bool bHidden = Flat && (Flat->IsRoomHidden() || Flat->IsLadyReady());
        // Equal values mean the fork is shown while it should be hidden, or the reverse, so
        // visibility is set only when it changes.
        if (ForkMesh && ForkMesh->IsVisible() == bHidden)
        {
            ForkMesh->SetVisibility(!bHidden);
        }
        return;
    }
    EndSupper();
}

// Picks the tip's height H and the point to aim at, then eases toward them or, with bSmooth off,
// sets the height exactly and leaves the point where it is. For a blow at 2.0 with telegraph 1.0,
// stab 0.2, stuck 0.3 and lift 0.5, the fork aims from 1.0, drops from 1.8, stands in the table
// from 2.0 to 2.3 and is back at hover height at 2.8.
void AVordelBossSupperStage::UpdateFork(float DeltaSeconds)
{
    const AVordelBoss* HeldBoss = Boss.Get();
    if (!HeldBoss)
    {
        return;
    }
    const double Floor = HeldBoss->GetGroundHeight();
    const FVector P = HeldBoss->GetActorLocation();
    const FVector Fwd = HeldBoss->GetActorForwardVector();
    const float T = HeldBoss->GetRowClock();
    const EBossState State = HeldBoss->GetState();
    double H = Floor + ForkHoverHeight;
    bool bSmooth = true;

    if (State == EBossState::Staggered && (StabStartHeight >= 0.f || StuckLeft > 0.f))
    {
        // Parried in its last moment, the blow still comes down: the fork sticks in the table where
        // it fell before it lifts.
        if (StabStartHeight >= 0.f)
        {
            StuckLeft = ForkStuckSeconds;
            // Cleared so that the stuck time is filled once per parry; otherwise it would refill
            // each frame and the fork would not lift while she is staggered.
            StabStartHeight = -1.f;
        }
        StuckLeft -= DeltaSeconds;
        H = Floor;
        bSmooth = false;
    }
    else if (State == EBossState::Staggered)
    {
        // Parried, the fork waits just in front of her, where the counter goes through its prongs.
        ForkAim = FVector(P.X + Fwd.X * 60.0, P.Y + Fwd.Y * 60.0, Floor + Fwd.Z * 60.0);
        // Sets the point at once, so only the height is still eased below.
        ForkPoint = FVector2D(ForkAim.X, ForkAim.Y);
    }
    else if (IsRowRunning(State))
    {
        const std::vector<FAttackHit>& Hits = HeldBoss->GetCurrentAttack().Hits;
        int32 Served = -1;
        // No break, so the last hit in the list whose telegraph has begun wins. With hits at 1.0
        // and 1.6 and telegraphs of 0.5, the fork leaves the first blow for the second at 1.1.
        // Hits with the motion "None" are passed over.
        for (int32 I = 0; I < Num(Hits); ++I)
        {
            const FAttackHit& Hit = Hits[static_cast<size_t>(I)];
            if (!Str::EqualsIgnoreCase(Hit.Motion, "None") && T >= Hit.TimeSeconds - Hit.TelegraphSeconds)
            {
                Served = I;
            }
        }
        if (Served < 0)
        {
            ForkAim = FVector(P.X + Fwd.X * 150.0, P.Y + Fwd.Y * 150.0, Floor + Fwd.Z * 150.0);
            H = Floor + 1.5 * ForkHoverHeight;
        }
        else
        {
            CurrentHitIndex = Served;
            const FAttackHit& Hit = Hits[static_cast<size_t>(Served)];
            const float M = Hit.TimeSeconds;
            const float O = ForkStabSeconds;
            if (T >= M)
            {
                const float S = T - M - ForkStuckSeconds;
                H = S <= 0.f ? Floor
                             : Floor + std::clamp(S / std::max(ForkLiftSeconds, 0.0001f), 0.f, 1.f) * ForkHoverHeight;
                bSmooth = false;
            }
            else if (T >= M - O)
            {
                // The drop starts from wherever easing had brought the tip, so there is no jump:
                // from 300 over the floor, half the stab time leaves 150. A negative value means
                // no drop is recorded, so the start is kept at 0 or more.
                if (StabStartHeight < 0.f)
                {
                    StabStartHeight = static_cast<float>(std::max(ForkTipHeight - Floor, 0.0));
                }
                H = Floor + (1.0 - (T - (M - O)) / std::max(O, 0.0001f)) * StabStartHeight;
                bSmooth = false;
            }
            else
            {
                if (Str::EqualsIgnoreCase(Hit.Shape, "Circle"))
                {
                    const FVector Slot = HeldBoss->GetSlotAt(Served);
                    ForkAim = FVector(Slot.X, Slot.Y, Floor);
                }
                else
                {
                    // A hit without its own range uses hers. The reach to the player is cut to
                    // that range: 400 cm away with a range of 300 aims 300 cm along the same line.
                    // Without a player the fork aims at her own place.
                    const float R = Hit.RangeCm > 0.f ? Hit.RangeCm : HeldBoss->AttackRange;
                    FVector2D Reach(0, 0);
                    if (const AVordelPlayerCharacter* Target = Player.Get(); Target && R >= 0.0001f)
                    {
                        const FVector To = Target->GetActorLocation() - P;
                        Reach = FVector2D(To.X, To.Y);
                        const double Length = std::sqrt(Reach.X * Reach.X + Reach.Y * Reach.Y);
                        if (Length > R)
                        {
                            Reach = Reach * (R / Length);
                        }
                    }
                    ForkAim = FVector(P.X + Reach.X, P.Y + Reach.Y, Floor);
                }
                // Forgets the previous blow's drop, so the next one records its own starting
                // height.
                StabStartHeight = -1.f;
                // Runs from 0 at the telegraph's start to 1 when the drop begins. The lower bound
                // avoids dividing by zero when the telegraph is no longer than the stab.
                const float Share =
                    std::clamp((T - (M - Hit.TelegraphSeconds)) / std::max(Hit.TelegraphSeconds - O, 0.0001f), 0.f, 1.f);
                H = Floor + ForkHoverHeight + (ForkReadyHeight - ForkHoverHeight) * Share;
            }
        }
    }

    if (bSmooth)
    {
        if (ForkFollowSpeed > 0.f)
        {
            // Held to 1 so a long frame cannot overshoot: speed 8 over 0.2 seconds would give 1.6.
            const double K = std::clamp(static_cast<double>(ForkFollowSpeed) * DeltaSeconds, 0.0, 1.0);
            ForkPoint.X = Approach(ForkPoint.X, ForkAim.X, K);
            ForkPoint.Y = Approach(ForkPoint.Y, ForkAim.Y, K);
            const double D = H - ForkTipHeight;
            if (D * D >= 1e-8)
            {
                H = ForkTipHeight + K * D;
            }
        }
        else
        {
            ForkPoint = FVector2D(ForkAim.X, ForkAim.Y);
        }
    }
    // Kept for the next frame, where both the easing and the start of a drop read it.
    ForkTipHeight = H;
    if (ForkPivot)
    {
        ForkPivot->SetWorldLocation(FVector(ForkPoint.X, ForkPoint.Y, ForkTipHeight + ForkLength));
    }
}
