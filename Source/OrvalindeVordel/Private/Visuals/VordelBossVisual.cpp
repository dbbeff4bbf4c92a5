// Vordel's figure: her skinned body from "Boss.Figure" under its own root, posed from her state so
// that each blow of her attack lands on a strike of its clip; her axes, her key and rim lights, her
// head turning toward the player, and the umbrella and crab legs that move with her.
#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelBoss.h"
#include "Boss/VordelBossSprite.h"
#include "Core/Str.h"
#include "Fight/VordelAttackData.h"
#include "Framework/Actor.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Visuals/VordelFigureVisual.h"
#include "Visuals/VordelVfx.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVordelBossVisual)

namespace
{
using VordelFigureMath::Approach;

FQuat Yaw(double Degrees)
{
    return FRotator(0, Degrees, 0).Quaternion();
}

// Brings an angle into the range from -180 to 180, so a difference of 350 degrees reads as -10 and
// the short way round is compared.
double Wrap(double Degrees)
{
    return FRotator::NormalizeAxis(Degrees);
}

// One leg of a side: the pivot's pitch and yaw in degrees, and a factor on the slot's own scale.
// BuildLegs mirrors the yaw for the other side.
struct FLegRow
{
    float Pitch;
    float Yaw;
    float Scale;
};
// The rows run from the foremost leg to the rearmost. Their order also sets the order in which
// UpdateLegs brings them out, and row 0 is the leg that lifts in an attack.
constexpr FLegRow LegRows[4] = {
    {12.f, 75.f, 1.2f}, {-6.f, 100.f, 0.95f}, {8.f, 128.f, 1.1f}, {-6.f, 156.f, 0.9f}};
} // namespace

// Creates a shadowless movable light on the actor's root, not on VisualRoot, so the figure's lean,
// squash and hiding do not reach it; TickComponent places it and switches it by hand.
UPointLightComponent* UVordelBossVisual::MakeLight(AActor& Owner, FName Name, const FLinearColor& Colour,
                                                   float Candelas)
{
    auto* Light = NewObject<UPointLightComponent>(&Owner, UPointLightComponent::StaticClass(), Name);
    Owner.AddInstanceComponent(Light);
    Light->SetMobility(EComponentMobility::Movable);
    Light->SetupAttachment(Owner.GetRootComponent());
    Light->RegisterComponent();
    Light->SetIntensity(Candelas);
    // The colour passes through 8-bit sRGB and back, which limits its channels to the range 0 to
    // 1; brightness has to come from the candela value.
    Light->SetLightColor(FLinearColor::FromSRGBColor(Colour.ToFColor(true)));
    Light->SetAttenuationRadius(1400.f);
    Light->SetSourceRadius(40.f);
    Light->SetCastShadows(false);
    // Channel 1 alone: the light reaches just those parts that have joined this channel and leaves
    // surfaces on the default channel 0 as they are.
    Light->SetLightingChannels(false, true, false);
    return Light;
}

// Builds the figure's parts under one root. The body comes first, because the rest is worth
// building only if its slot can be filled; bReady is what lets TickComponent work on them.
void UVordelBossVisual::BeginPlay()
{
    Super::BeginPlay();
    auto* Boss = Cast<AVordelBoss>(GetOwner());
    if (!Boss || !UVordelVisuals::Get(this))
    {
        return;
    }
    auto* Root = NewObject<USceneComponent>(Boss, USceneComponent::StaticClass(), "BossVisualRoot");
    Boss->AddInstanceComponent(Root);
    Root->SetMobility(EComponentMobility::Movable);
    Root->SetupAttachment(Boss->GetRootComponent());
    Root->RegisterComponent();
    VisualRoot = Root;
    auto* Figure =
        NewObject<USkeletalMeshComponent>(Boss, USkeletalMeshComponent::StaticClass(), "BossFigure");
    Boss->AddInstanceComponent(Figure);
    Figure->SetupAttachment(Root);
    Figure->RegisterComponent();
    // With no body the method leaves before bReady is set and before the boss's other visual is
    // hidden, so she does not turn invisible for want of a mesh.
    if (!SetupBodyFromSlot(Figure, "Boss.Figure"))
    {
        Figure->DestroyComponent();
        return;
    }
    bReady = true;
    Body->SetAnimInstanceClass(UVordelLookAnimInstance::StaticClass());
    // The slot's placement is kept as the base from which the tick computes location and scale
    // afresh, so that lifts and drift corrections do not add up from frame to frame.
    FigureBaseLocation = Body->GetRelativeLocation();
    FigureBaseScale = Body->GetRelativeScale3D();
    Boss->SetVisualHidden(true);

    Idle = LoadClip("Boss.Anim.Idle");
    Stagger = LoadClip("Boss.Anim.Stagger");
    Defeat = LoadClip("Boss.Anim.Defeat");
    DefaultAttack = LoadClip("Boss.Anim.Attack");

    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    FVordelVisualSlot Slot;
    AxeRight = CreateSlotMesh("Boss.AxeRight", "BossAxeRight");
    AxeLeft = CreateSlotMesh("Boss.AxeLeft", "BossAxeLeft");
    // The tick overwrites the axes' world scale, so the slot's scale has to be remembered here;
    // without a slot it counts as 1.
    AxeRightScale = FVector(Visuals->FindSlot("Boss.AxeRight", Slot) ? Slot.Scale : 1.f);
    AxeLeftScale = FVector(Visuals->FindSlot("Boss.AxeLeft", Slot) ? Slot.Scale : 1.f);

    KeyLight = MakeLight(*Boss, "BossKeyLight", KeyLightColor, KeyLightCandelas);
    RimLight = MakeLight(*Boss, "BossRimLight", RimLightColor, RimLightCandelas);
    TopLight = MakeLight(*Boss, "BossTopLight", FLinearColor(1.f, 0.74f, 0.48f, 1.f), 0.f);
    // Unlike the key and rim lights, this one also lights channel 0, so the flying top casts its
    // glow on the surroundings. It starts dark and hidden until the tick sees a top in flight.
    TopLight->SetLightingChannels(true, true, false);
    TopLight->SetAttenuationRadius(900.f);
    TopLight->SetVisibility(false);

    // The glow is an own instance of the telegraph material, so changing its colour leaves other
    // users of that material alone. If it does not load, AxeGlow stays unset and the tick skips
    // the glow.
    if (UMaterialInterface* Telegraph = UVordelAttackShapes::LoadMaterials(0))
    {
        AxeGlow = UMaterialInstanceDynamic::Create(Telegraph, this);
    }
    BuildUmbrella(*Boss);
    BuildLegs(*Boss);
}

// Builds a pivot, the canopy on it and a pole. The pivot moves, tilts and flips the whole
// umbrella, while the canopy itself only bobs, spins and opens inside it.
void UVordelBossVisual::BuildUmbrella(AVordelBoss& Boss)
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    auto* Root = NewObject<USceneComponent>(&Boss, USceneComponent::StaticClass(), "BossUmbrella");
    Boss.AddInstanceComponent(Root);
    Root->SetupAttachment(VisualRoot.Get());
    Root->RegisterComponent();
    UmbrellaRoot = Root;
    auto* Mesh = NewObject<UStaticMeshComponent>(&Boss, UStaticMeshComponent::StaticClass(), "BossCanopy");
    Boss.AddInstanceComponent(Mesh);
    Mesh->SetupAttachment(Root);
    Mesh->RegisterComponent();
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // Without a canopy mesh the umbrella ends here; Canopy stays unset, and UpdateUmbrella checks
    // that before it poses anything.
    if (!Visuals || !Visuals->ApplySlot(Mesh, "Boss.Canopy"))
    {
        Mesh->DestroyComponent();
        return;
    }
    Canopy = Mesh;
    // The slot's location is split between pivot and canopy: the pivot goes CanopyPivotDropCm
    // lower and the canopy is raised by the same amount. With a slot height of 200 and a drop of
    // 50, the pivot sits at 150 and the canopy at 50 above it, still 200 in all, but tilts now
    // turn about the lower point.
    const FVector R = Mesh->GetRelativeLocation();
    UmbrellaBase = FVector(R.X, R.Y, R.Z - CanopyPivotDropCm);
    Root->SetRelativeLocation(UmbrellaBase);
    CanopyBase = FVector(0, 0, CanopyPivotDropCm);
    CanopySlotRotation = Mesh->GetRelativeRotation();
    CanopySlotScale = Mesh->GetRelativeScale3D();
    Mesh->SetRelativeLocation(CanopyBase);
    if (UStaticMesh* Static = Mesh->GetStaticMesh())
    {
        // The canopy's extent is measured in the pivot's space, in its rest pose. The flight uses
        // the top height to set the tip down, the light uses the height, and the blur rings use
        // all three values.
        const FBox Box =
            Static->GetBounds().TransformBy(FTransform(CanopySlotRotation, CanopyBase, CanopySlotScale));
        CanopyTopZ = static_cast<float>(Box.Max.Z);
        CanopyBottomZ = static_cast<float>(Box.Min.Z);
        CanopyRadius = static_cast<float>(0.5 * std::max(Box.Max.X - Box.Min.X, Box.Max.Y - Box.Min.Y));
    }
    auto* Pole =
        NewObject<UStaticMeshComponent>(&Boss, UStaticMeshComponent::StaticClass(), "BossCanopyPole");
    Boss.AddInstanceComponent(Pole);
    Pole->SetupAttachment(Root);
    Pole->RegisterComponent();
    Pole->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CylinderPath));
    Pole->SetMaterial(0, LoadObject<UMaterialInterface>(nullptr, VordelBasicShapes::MaterialPath));
    Pole->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // An absolute scale takes nothing from the parents, so the pole would keep its size when the
    // umbrella grows; UpdateUmbrella multiplies the same three numbers by the umbrella's size to
    // make up for it.
    Pole->SetUsingAbsoluteScale(true);
    Pole->SetWorldScale3D(FVector(0.16, 0.16, 4.2));
    Pole->SetRelativeLocation(FVector(0, 0, CanopyPivotDropCm - CanopySlotScale.Z * 55.0));
    if (UMaterialInstanceDynamic* Colour = Pole->CreateDynamicMaterialInstance(0))
    {
        Colour->SetVectorParameterValue("Color", FLinearColor(1.f, 0.71f, 0.29f, 1.f));
    }
    CanopyPole = Pole;
}

// Builds four legs for the negative Y side, then four for the positive one. LegPivots,
// LegBaseRotations and LegLeads share one index, so an entry must be added to all three or to
// none.
void UVordelBossVisual::BuildLegs(AVordelBoss& Boss)
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    FVordelVisualSlot Slot;
    if (!Visuals || !Visuals->FindSlot("Boss.Leg", Slot))
    {
        return;
    }
    LegAnchor = Slot.Offset;
    for (double Sign : {-1.0, 1.0})
    {
        for (int32 Leg = 0; Leg < 4; ++Leg)
        {
            const FLegRow& Row = LegRows[Leg];
            auto* Pivot = NewObject<USceneComponent>(&Boss);
            Boss.AddInstanceComponent(Pivot);
            Pivot->SetupAttachment(VisualRoot.Get());
            Pivot->RegisterComponent();
            const FRotator Base(Row.Pitch, Sign * Row.Yaw, 0);
            Pivot->SetRelativeLocationAndRotation(LegAnchor, Base);
            auto* Mesh = NewObject<UStaticMeshComponent>(&Boss);
            Boss.AddInstanceComponent(Mesh);
            Mesh->SetupAttachment(Pivot);
            Mesh->RegisterComponent();
            Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
            // A leg that gets no mesh is taken down with its pivot before anything is stored,
            // which keeps the three lists in step.
            if (!Visuals->ApplySlot(Mesh, "Boss.Leg") || !Mesh->GetStaticMesh())
            {
                Mesh->DestroyComponent();
                Pivot->DestroyComponent();
                continue;
            }
            const double D = Slot.Scale * Row.Scale;
            const FVector Extent = Mesh->GetStaticMesh()->GetBounds().GetExtent();
            Mesh->SetRelativeScale3D(FVector(D));
            // Moves the mesh out by half its scaled length and down by half its scaled height, so
            // a mesh centred on its origin hangs with its inner upper edge at the pivot and swings
            // from there. A half length of 50 at a scale of 1.2 moves it out by 60.
            Mesh->SetRelativeLocationAndRotation(FVector(D * Extent.X, 0, -D * Extent.Z), Slot.Rotation);
            Mesh->SetLightingChannels(true, true, false);
            LegPivots.push_back(Pivot);
            LegBaseRotations.push_back(Base);
            LegLeads.push_back(Leg == 0 ? 1.f : 0.f);
        }
    }
}

// Failed loads are cached too, as invalid clips, so a missing clip is looked for once and then
// answers null. Keys are lower case, which makes the lookup ignore case. The pointer goes into the
// map: do not hold it across a call that may add an entry.
const FVordelClip* UVordelBossVisual::FindOrLoadAttackClip(const std::string& Name)
{
    const std::string Key = Str::ToLower(Name);
    FVordelClip* Clip = AttackClips.Find(Key);
    if (!Clip)
    {
        Clip = &AttackClips.Add(Key, LoadClip(FName("Boss.Anim." + Name)));
    }
    return Clip->IsValid() ? Clip : nullptr;
}

const FVordelClip& UVordelBossVisual::FindAttackClipOrDefault(const std::string& Name)
{
    const FVordelClip* Clip = FindOrLoadAttackClip(Name);
    return Clip ? *Clip : DefaultAttack;
}

// Maps the attack's time to the clip's time piece by piece, so each hit falls on a strike. With a
// hit at 0.5 s of 1.0 s and a clip from 0 to 1.2 s striking at 0.8 s, 0.25 s shows clip time 0.4,
// 0.5 s shows 0.8 and 0.75 s shows 1.0.
float UVordelBossVisual::ClipTimeForPose(const FVordelBossSpritePose& Pose, const FVordelClip& Clip)
{
    const int32 N = Num(Pose.HitTimes);
    const int32 M = Num(Clip.StrikeTimes);
    std::vector<float> A = {0.f};
    std::vector<float> B = {Clip.Start};
    const float Last = M > 0 ? Clip.StrikeTimes.back() : Clip.Start;
    for (int32 K = 0; K < N; ++K)
    {
        // Hits beyond the clip's strikes are spread evenly over what is left of it. With three
        // hits, one strike at 0.6 and an end at 1.2, the second and third hits go to 0.8 and 1.0.
        A.push_back(Pose.HitTimes[static_cast<size_t>(K)]);
        B.push_back(K < M ? Clip.StrikeTimes[static_cast<size_t>(K)]
                          : Last + static_cast<float>(K - M + 1) / static_cast<float>(N - M + 1) *
                                       (Clip.End - Last));
    }
    A.push_back(Pose.Length);
    B.push_back(Clip.End);
    float PrevA = A[0], PrevB = B[0];
    for (size_t I = 1; I < A.size(); ++I)
    {
        // Neither end may lie before the previous one, so times out of order cannot run the clip
        // backwards.
        const float EndA = std::max(A[I], PrevA);
        const float EndB = std::max(B[I], PrevB);
        // The last stretch is taken whatever the time is, and the clamp below then holds the
        // clip's end once the pose runs past its length.
        if (EndA >= Pose.Seconds || I + 1 == A.size())
        {
            // Two hits at practically the same time leave a stretch with no length; answering its
            // end avoids dividing by zero.
            if (EndA - PrevA <= 0.0001f)
            {
                return EndB;
            }
            return PrevB + std::clamp((Pose.Seconds - PrevA) / (EndA - PrevA), 0.f, 1.f) * (EndB - PrevB);
        }
        PrevA = EndA;
        PrevB = EndB;
    }
    return Clip.End;
}

// Shows the clip for the boss's state. True means OutPose was filled from an attack, and only then
// does the tick let the pose's opening drive the glow, the umbrella and the legs.
bool UVordelBossVisual::UpdateClip(AVordelBoss& Boss, FVordelBossSpritePose& OutPose)
{
    const EBossState State = Boss.GetState();
    if (State == EBossState::Windup || State == EBossState::Active || State == EBossState::Recovery)
    {
        // Tells GetSpritePose whether the current attack has a clip of its own. The clip shown
        // further down is chosen by the AttackID that the pose brings back.
        const bool bWhole = FindOrLoadAttackClip(Boss.GetCurrentAttack().AttackID) != nullptr;
        if (!Boss.GetSpritePose(OutPose, bWhole))
        {
            return false;
        }
        // A time before the pose's start, or a pose with no hits and no clip of its own, gives the
        // default clip nothing to line up with, so she idles. The answer is still true, because
        // the umbrella follows the pose all the same.
        if (OutPose.Seconds < 0.f || (OutPose.HitTimes.empty() && !FindOrLoadAttackClip(OutPose.AttackID)))
        {
            PlayClip("Idle", Idle, 1.f, true);
            return true;
        }
        const FVordelClip& Clip = FindAttackClipOrDefault(OutPose.AttackID);
        ShowClipAt(FName(OutPose.AttackID), Clip, ClipTimeForPose(OutPose, Clip));
        return true;
    }
    if (State == EBossState::Staggered)
    {
        // The clip runs on the time spent in this state and then holds its last frame instead of
        // looping.
        ShowClipAt("Stagger", Stagger, std::min(Stagger.Start + StateClock, Stagger.End));
    }
    else if (State == EBossState::Dead)
    {
        ShowClipAt("Defeat", Defeat, std::min(Defeat.Start + StateClock, Defeat.End));
    }
    else
    {
        PlayClip("Idle", Idle, 1.f, true);
    }
    return false;
}

// The order of the steps matters: the state clock is set before the clip that reads it, the top's
// flight and the umbrella pose before the parts that use them, and the root before the umbrella,
// which works from its own world transform under that root.
void UVordelBossVisual::TickComponent(float DeltaTime, ELevelTick TickType,
                                      FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    auto* Boss = Cast<AVordelBoss>(GetOwner());
    if (!bReady || !Boss || !Body)
    {
        return;
    }
    const float Dt = GetWorld() ? GetWorld()->GetDeltaSeconds() : DeltaTime;
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    // While the player switches reality, the pose easing, spin, sway and state clock hold still,
    // so the figure does not move on during the switch.
    const bool bCut = Player && Player->Reality && Player->Reality->bSwitching;
    const bool bGiant = Boss->IsGiantActive();
    // The call is made only when the visibility is wrong. It spreads to all children, so the parts
    // that should stay hidden when she comes back are sorted out by the later steps of this same
    // tick.
    if (VisualRoot && VisualRoot->IsVisible() == bGiant)
    {
        VisualRoot->SetVisibility(!bGiant, true);
    }
    // Done once: these parts join channel 1, without which the key and rim lights would not touch
    // them, and stay on channel 0 for the scene's other lights. The legs do this as they are
    // built.
    if (!bLightingSet)
    {
        bLightingSet = true;
        for (UPrimitiveComponent* Part : {static_cast<UPrimitiveComponent*>(Body.Get()),
                                          static_cast<UPrimitiveComponent*>(AxeRight.Get()),
                                          static_cast<UPrimitiveComponent*>(AxeLeft.Get()),
                                          static_cast<UPrimitiveComponent*>(Canopy.Get()),
                                          static_cast<UPrimitiveComponent*>(CanopyPole.Get())})
        {
            if (Part)
            {
                Part->SetLightingChannels(true, true, false);
            }
        }
    }
    if (Player && Player->Camera && KeyLight && RimLight)
    {
        const FVector B = Boss->GetActorLocation();
        FVector D = Player->Camera->GetComponentLocation() - B;
        D.Z = 0;
        // A camera straight above or below her leaves no horizontal direction, so +X stands in for
        // it.
        D = D.SizeSquared() < 0.0001 ? FVector(1, 0, 0) : D.GetSafeNormal();
        const FVector S(-D.Y, D.X, 0);
        // The key light stands on the camera's side and the rim light behind her, both turning
        // with the camera. With the camera toward +X the key is at (330, 170, 230) from her and
        // the rim at (-300, -120, 330).
        KeyLight->SetWorldLocation(B + D * 330.0 + S * 170.0 + FVector(0, 0, 230));
        RimLight->SetWorldLocation(B - D * 300.0 - S * 120.0 + FVector(0, 0, 330));
        if (KeyLight->IsVisible() == bGiant)
        {
            KeyLight->SetVisibility(!bGiant);
            RimLight->SetVisibility(!bGiant);
        }
    }
    const uint8 State = static_cast<uint8>(Boss->GetState());
    // A new state restarts the clock even during a switch, so its clip begins at its first frame;
    // the clock merely stops advancing while the switch lasts.
    if (State != LastState)
    {
        LastState = State;
        StateClock = 0.f;
    }
    else if (!bCut)
    {
        StateClock += Dt;
    }

    FVordelBossSpritePose Pose;
    const bool bPose = UpdateClip(*Boss, Pose);

    // The thrown top.
    float TopSize = 0.f;
    bTopInFlight = Boss->GetUmbrellaTopFlight(TopLocation, TopVelocity, TopSize, TopSpin, TopLeanDegrees);
    TopOut = bTopInFlight ? TopSize : 0.f;
    if (!bTopInFlight)
    {
        TopSpin = 0.f;
    }
    // The size grows from 1 to the attack's own top size as the top goes out: a size of 3 at half
    // way gives 2. UpdateUmbrella uses the same formula, so light and canopy agree.
    const float TopScale = bTopInFlight ? (Boss->GetCurrentAttack().Top.Size - 1.f) * TopOut + 1.f : 1.f;
    if (TopLight)
    {
        const bool bOn = bTopInFlight && TopOut > 0.05f && !bGiant;
        if (TopLight->IsVisible() != bOn)
        {
            TopLight->SetVisibility(bOn);
        }
        if (bOn)
        {
            TopLight->SetIntensity(TopOut * TopLightCandelas);
            TopLight->SetWorldLocation(TopLocation +
                                       FVector(0, 0, (CanopyTopZ - CanopyBottomZ) * TopScale + 60.f));
        }
    }

    // The umbrella pose.
    FUmbrellaPose Target;
    // Without the data or a pose of that name, Target keeps the defaults of its type and the
    // umbrella eases to those.
    if (UVordelAttackData* Data = UVordelAttackData::Get(this))
    {
        if (const FUmbrellaPose* Found = Data->FindUmbrellaPose(Boss->GetUmbrellaPoseName()))
        {
            Target = *Found;
        }
    }
    if (!bCut)
    {
        // The shorter the blend, the faster the rate: 0.5 s gives 8. The floor of 0.02 s prevents
        // a division by zero and caps the rate at 200.
        const float R = 4.f / std::max(Target.BlendSeconds, 0.02f);
        ShownPose.ForwardCm = Approach(ShownPose.ForwardCm, Target.ForwardCm, R, Dt);
        ShownPose.RightCm = Approach(ShownPose.RightCm, Target.RightCm, R, Dt);
        ShownPose.UpCm = Approach(ShownPose.UpCm, Target.UpCm, R, Dt);
        ShownPose.TiltDegrees = Approach(ShownPose.TiltDegrees, Target.TiltDegrees, R, Dt);
        ShownPose.Open = Approach(ShownPose.Open, Target.Open, R, Dt);
        ShownPose.Size = Approach(ShownPose.Size, Target.Size, R, Dt);
        ShownPose.SpinDegreesPerSec = Approach(ShownPose.SpinDegreesPerSec, Target.SpinDegreesPerSec, R, Dt);
        ShownPose.Figure = Approach(ShownPose.Figure, Target.Figure, R, Dt);
        ShownPose.FigureLiftCm = Approach(ShownPose.FigureLiftCm, Target.FigureLiftCm, R, Dt);
        ShownPose.bSpinFigure = Target.SpinFigure;
        // The faster of the thrown top's spin and the pose's spin wins. Wrapping at 360 keeps the
        // angle small, so it does not lose precision over a long fight.
        SpinAngle = std::fmod(SpinAngle + std::max(TopSpin, ShownPose.SpinDegreesPerSec) * Dt, 360.f);
    }

    // The figure and its axes.
    const float F = std::clamp(ShownPose.Figure, 0.f, 1.f);
    const bool bShown = F > 0.04f && !bGiant;
    // The scale stops at 0.01 because a zero scale cannot be inverted, and the drift correction
    // and head turn need usable transforms; below 0.04 the body is hidden anyway.
    Body->SetRelativeScale3D(FigureBaseScale * std::max(F, 0.01f));
    if (Body->IsVisible() != bShown)
    {
        Body->SetVisibility(bShown, true);
    }
    const std::pair<UStaticMeshComponent*, std::pair<FVector, const char*>> Axes[2] = {
        {AxeRight.Get(), {AxeRightScale, "AxeRight"}}, {AxeLeft.Get(), {AxeLeftScale, "AxeLeft"}}};
    for (const auto& [Axe, Info] : Axes)
    {
        if (!Axe)
        {
            continue;
        }
        Axe->SetWorldScale3D(Info.first * std::max(F, 0.01f));
        // An axe in flight is drawn as a projectile, so the one in her hand disappears until that
        // projectile is gone. This comes after the body's visibility, which spreads to whatever is
        // attached to it.
        const bool bInHand = bShown && !Boss->IsProjectileLive(Info.second);
        if (Axe->IsVisible() != bInHand)
        {
            Axe->SetVisibility(bInHand, true);
        }
    }

    // Her clips drift the hips; the figure stays on the actor.
    const FVector Hips = Body->GetBoneLocation("Hips", EBoneSpaces::ComponentSpace);
    // The first idle tick supplies the hips' resting place; until then no drift is taken out.
    if (!bRestHipsStored && Boss->GetState() == EBossState::Idle)
    {
        RestHips = Hips;
        bRestHipsStored = true;
    }
    FVector Place = FigureBaseLocation + FVector(0, 0, ShownPose.FigureLiftCm);
    if (bRestHipsStored)
    {
        const FVector Scale = Body->GetRelativeScale3D();
        // Only the horizontal drift is removed, so the clip's rise and fall remains. It is scaled
        // and turned into the parent's space first: hips 10 forward at a scale of 2 move the
        // figure back by 20.
        const FVector Drift((Hips - RestHips).X * Scale.X, (Hips - RestHips).Y * Scale.Y, 0);
        Place -= Body->GetRelativeRotation().RotateVector(Drift);
    }
    Body->SetRelativeLocation(Place);

    if (Player && VisualRoot)
    {
        UpdateRoot(*Boss, *Player, Dt, bCut);
    }
    // Her strength in the pose: how far its umbrella or shield has opened.
    const float Weight = bPose ? Pose.Open : 0.f;
    // The weight rises at a rate of 6 and falls at 14, so she gathers for a blow more slowly than
    // she lets go. The canopy and the legs both read it.
    AttackWeight = Approach(AttackWeight, Weight, Weight > AttackWeight ? 6.f : 14.f, Dt);
    UpdateUmbrella(*Boss, bPose, Pose, Dt, bCut);

    // The axes glow while she strikes.
    const float G = bPose ? Pose.Open : 0.f;
    bool bGlowing = false;
    if (AxeGlow && G > 0.01f && !bGiant)
    {
        // The glow turns from amber to nearly white as the pose opens. The cube holds the change
        // back: at half opening green is about 0.64 and blue 0.17 of the strength, at full opening
        // 0.95 and 0.8.
        const float A = (AxeGlowStrength - 0.8f) * G + 0.8f;
        AxeGlow->SetVectorParameterValue(
            "Color", FLinearColor(A, (G * G * G * 0.35f + 0.6f) * A, (G * G * G * 0.72f + 0.08f) * A, A));
        AxeGlow->SetScalarParameterValue("Opacity", G * 0.5f + 0.25f);
        bGlowing = true;
    }
    if (bGlowing != bAxeGlowOn)
    {
        bAxeGlowOn = bGlowing;
        for (UStaticMeshComponent* Axe : {AxeRight.Get(), AxeLeft.Get()})
        {
            if (Axe)
            {
                Axe->SetOverlayMaterial(bGlowing ? AxeGlow.Get() : nullptr);
            }
        }
    }
    UpdateLegs(*Boss, bShown, F);
}

// Sums up the side-view turn, the lean and stretch from her motion, the flinch, the idle sway and
// the crouch into one transform of VisualRoot, and aims the head from the result.
void UVordelBossVisual::UpdateRoot(AVordelBoss& Boss, AVordelPlayerCharacter& Player, float Dt, bool bCut)
{
    const FTransform& BossRoot = Boss.GetRootComponent()->GetComponentTransform();
    const FVector L = BossRoot.Translation;
    FVector ToCamera = Player.Camera ? Player.Camera->GetComponentLocation() - L : FVector::ZeroVector;
    ToCamera.Z = 0;
    ToCamera = ToCamera.GetSafeNormal(0.0001);
    const FVector Right = BossRoot.Rotation.RotateVector(FVector(0, 1, 0));
    const FVector Forward = BossRoot.Rotation.RotateVector(FVector(1, 0, 0));
    const float Blend = Player.Reality ? Player.Reality->GetBlend() : 1.f;
    // The figure turns toward whichever side the camera is on, by the full angle at blend 0 and
    // not at all at blend 1. Without a reality component the blend counts as 1.
    const double Turn =
        (FVector::DotProduct(ToCamera, Right) >= 0.0 ? 1.0 : -1.0) * SideViewTurnDegrees * (1.f - Blend);

    float LeanTarget = 0.f, StretchTarget = 0.f;
    if (bHaveLastLocation && Dt > 0.0001f && !bCut)
    {
        const FVector V = (L - LastBossLocation) / Dt;
        // The limit is the square of 6000 cm/s. A faster move is taken for a jump to a new place
        // and gives no lean or stretch. The last location is stored during a switch too, so no
        // false speed appears after it.
        if (V.SizeSquared() < 3.6e7)
        {
            // A forward speed of 1400 cm/s gives the full lean and 700 gives half; vertically 2200
            // cm/s gives the full stretch, and falling makes it negative.
            LeanTarget = std::clamp(static_cast<float>(FVector::DotProduct(V, Forward) / 1400.0), -1.f, 1.f) *
                         MotionLeanDegrees;
            StretchTarget = std::clamp(static_cast<float>(V.Z / 2200.0), -1.f, 1.f) * MotionStretch;
        }
    }
    bHaveLastLocation = true;
    LastBossLocation = L;
    MotionLean = Approach(MotionLean, LeanTarget, 10.f, Dt);
    MotionStretchValue = Approach(MotionStretchValue, StretchTarget, 12.f, Dt);
    const double YawDegrees = Turn + (ShownPose.bSpinFigure ? SpinAngle : 0.f);

    FVector FlinchWorld;
    const float K = Boss.GetFlinch(FlinchWorld);
    const FVector Dl = BossRoot.Rotation.UnrotateVector(FlinchWorld);
    // The axis lies across the flinch direction, so the figure's top tips along it. With no
    // direction the cross product is zero and cannot serve as an axis, so Y takes its place.
    FVector Axis = FVector::CrossProduct(FVector(0, 0, 1), Dl).GetSafeNormal(0.0001);
    Axis = Axis.IsNearlyZero() ? FVector(0, 1, 0) : Axis;
    const FQuat Flinch(Axis, FMath::DegreesToRadians(static_cast<double>(K * FlinchDegrees)));
    RootOffset = Dl * (K * FlinchCm);

    const bool bSwaying =
        Boss.GetState() == EBossState::Idle && Boss.GetAirHeight() <= 0.f && !Boss.IsStaggered();
    if (!bCut)
    {
        SwayClock += Dt;
        // The sway comes in slowly and goes quickly, so it has all but faded by the time an attack
        // or stagger gets going.
        SwayWeight = Approach(SwayWeight, bSwaying ? 1.f : 0.f, bSwaying ? 2.f : 9.f, Dt);
    }
    // One full swing takes WeightShiftSeconds: with 4 s she is furthest to one side after 1 s,
    // centred after 2 s and furthest to the other after 3 s.
    const float W = std::sin(SwayClock * 2.f * UE_PI / std::max(WeightShiftSeconds, 0.1f)) * SwayWeight;
    RootOffset.Y += W * WeightShiftCm;
    // The rightmost turn applies first. The lean comes after the yaw and so follows the boss's own
    // forward axis, even while the figure is turned to the camera or spinning.
    const FQuat Rotation = Flinch * FRotator(0, 0, W * WeightShiftDegrees).Quaternion() *
                           FRotator(-MotionLean, 0, 0).Quaternion() * Yaw(YawDegrees);
    VisualRoot->SetRelativeRotation(Rotation.Rotator());

    // The head turns toward the player.
    if (auto* Look = Cast<UVordelLookAnimInstance>(Body->GetAnimInstance()))
    {
        bool bLook = false;
        float YawTarget = 0.f, PitchTarget = 0.f;
        const EBossState State = Boss.GetState();
        if (State != EBossState::Staggered && State != EBossState::Dead && !Boss.IsUntouchable() &&
            !Player.IsHealthDown())
        {
            const FVector To = Player.GetActorLocation() + FVector(0, 0, 40) - Body->GetBoneLocation("Head");
            const FRotator Direction = To.Rotation();
            const double Relative = Wrap(Direction.Yaw - VisualRoot->GetComponentRotation().Yaw);
            // Up to 125 degrees off her front she looks, with the head held at its limit; beyond
            // that the look fades out instead of snapping from one shoulder to the other.
            if (std::abs(Relative) < 125.0)
            {
                bLook = true;
                YawTarget = std::clamp(static_cast<float>(Relative), -HeadYawLimit, HeadYawLimit);
                PitchTarget =
                    std::clamp(static_cast<float>(Wrap(Direction.Pitch)), -HeadPitchLimit, HeadPitchLimit);
            }
        }
        if (!bCut)
        {
            HeadYaw = Approach(HeadYaw, YawTarget, HeadTurnSpeed, Dt);
            HeadPitch = Approach(HeadPitch, PitchTarget, HeadTurnSpeed, Dt);
            HeadLookWeight = std::clamp(HeadLookWeight + (bLook ? 3.f : -3.f) * Dt, 0.f, 1.f);
        }
        // HeadYaw is kept relative to the root, so the root's yaw is added back before the
        // direction is turned into the body's space for the anim instance.
        const FVector World =
            FRotator(HeadPitch, HeadYaw + VisualRoot->GetComponentRotation().Yaw, 0).Vector();
        Look->LookDirection = Body->GetComponentTransform().Rotation.UnrotateVector(World);
        Look->LookWeight = HeadLookWeight;
    }

    // The crouch squashes the figure; its feet stay down.
    FlinchWeight = Approach(FlinchWeight, Boss.GetSquashWeight(), 28.f, Dt);
    const float C = CrouchSquash, Wf = FlinchWeight, S = MotionStretchValue;
    // Squash and stretch trade height for width. A crouch of 0.2 at full weight gives a width of
    // 1.1 and a height of 0.8; a stretch of 0.1 without a crouch gives 0.95 and 1.1.
    const float X = C * 0.5f * Wf + 1.f - (C * 0.25f * Wf + 0.5f) * S;
    const float Z = (1.f - C * Wf) * (S + 1.f);
    VisualRoot->SetRelativeScale3D(FVector(X, X, Z));
    auto* Capsule = Cast<UCapsuleComponent>(Boss.GetRootComponent());
    const float Half = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.f;
    // Scaling works about the capsule's centre and would lift the feet, so the root is lowered by
    // the lost half height: with a half height of 90 and a crouch of 0.2, by 18.
    VisualRoot->SetRelativeLocation(RootOffset - FVector(0, 0, Half * C * Wf));
}

void UVordelBossVisual::UpdateUmbrella(AVordelBoss& Boss, bool bPose, const FVordelBossSpritePose& Pose,
                                       float Dt, bool bCut)
{
    const float Raise = bPose && Pose.bOverhead && Pose.Open > 0.f ? 1.f : 0.f;
    UmbrellaRaise = Approach(UmbrellaRaise, Raise, Raise > UmbrellaRaise ? 5.f : 7.f, Dt);
    const float C = VordelFigureMath::Smooth(UmbrellaRaise);
    if (!Canopy || !UmbrellaRoot)
    {
        return;
    }
    const float TopScale = bTopInFlight ? (Boss.GetCurrentAttack().Top.Size - 1.f) * TopOut + 1.f : 1.f;
    const float S = std::max(TopScale * ShownPose.Size, 0.01f);
    const bool bShown = ShownPose.Size > 0.03f && !Boss.IsGiantActive();
    if (UmbrellaRoot->IsVisible() != bShown)
    {
        UmbrellaRoot->SetVisibility(bShown, true);
    }
    // The held pose is written in full before any flight, because the flight blends from the
    // resulting world transform; otherwise it would start from last frame's flying pose.
    UmbrellaRoot->SetRelativeLocation(UmbrellaBase +
                                      FVector(ShownPose.ForwardCm, ShownPose.RightCm, ShownPose.UpCm));
    UmbrellaRoot->SetRelativeRotation(FRotator(C * CanopyTiltDegrees - ShownPose.TiltDegrees, 0, 0));
    UmbrellaRoot->SetRelativeScale3D(FVector(S));
    if (CanopyPole)
    {
        CanopyPole->SetWorldScale3D(FVector(0.16, 0.16, 4.2) * S);
    }
    const float Out = bTopInFlight ? TopOut : 0.f;
    if (bTopInFlight && Out > 0.f)
    {
        if (!bCut)
        {
            FVector Travel(TopVelocity.X, TopVelocity.Y, 0);
            Travel = Travel.GetSafeNormal(0.01);
            TopLean = FMath::VInterpTo(TopLean, Travel * TopLeanDegrees, Dt, 4.0);
        }
        const FQuat Q0 = UmbrellaRoot->GetComponentTransform().Rotation;
        const FVector P0 = UmbrellaRoot->GetComponentLocation();
        const FQuat QYaw = Yaw(Q0.Rotator().Yaw);
        FQuat Tilt = FQuat::Identity;
        const double Lean = TopLean.Size();
        if (Lean > 0.01)
        {
            // The length of TopLean is the angle in degrees and its direction is the travel. The
            // axis lies across it, so the top tips the way it flies.
            Tilt = FQuat(FVector(-TopLean.Y, TopLean.X, 0) / Lean, FMath::DegreesToRadians(Lean * Out));
        }
        const FQuat Rotation =
            Tilt * FQuat::Slerp(Q0, QYaw, Out).GetNormalized() * FRotator(-180.0 * Out, 0, 0).Quaternion();
        const FQuat Flipped = Tilt * QYaw * FRotator(-180.0, 0, 0).Quaternion();
        // At full flight the umbrella is upside down with its tip on TopLocation. The offset uses
        // the finished flip, not the blended one: with a size of 2 and a top height of 80, the
        // pivot ends 160 above the target when there is no lean.
        const FVector Location =
            P0 + (TopLocation - Flipped.RotateVector(FVector(0, 0, S * CanopyTopZ)) - P0) * Out;
        UmbrellaRoot->SetWorldLocationAndRotation(Location, Rotation.Rotator());
        AddTopBlurRings(Location, Rotation, S, Out);
    }
    else if (!bCut)
    {
        TopLean = FVector::ZeroVector;
    }
    const double T = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    // The canopy lags behind her vertical motion: at the full upward stretch it sinks by 45 cm and
    // in a full fall it rises by as much. The check avoids dividing by a stretch setting of zero.
    const float Stretch = MotionStretch > 0.0001f ? MotionStretchValue * -45.f / MotionStretch : 0.f;
    // A slow bob of 14 cm, the dip in an attack, the lift for an overhead pose and the lag all
    // fade as the top flies out. In full flight the canopy is back at the height where its top was
    // measured, which keeps the tip on target.
    const double Z =
        (std::sin(0.9 * T) * 14.0 - AttackWeight * 40.f * (1.f - C) + C * CanopyLiftCm + Stretch) *
            (1.0 - Out) +
        CanopyBase.Z;
    Canopy->SetRelativeLocation(FVector(CanopyBase.X, CanopyBase.Y, Z));
    Canopy->SetRelativeRotation((Yaw(SpinAngle) * CanopySlotRotation.Quaternion()).Rotator());
    const float O = std::clamp(ShownPose.Open, 0.05f, 3.f);
    // A closing canopy gets narrower and longer: an opening of 0.5 halves the width and stretches
    // the height to 1.3. Above 1 only the width grows.
    Canopy->SetRelativeScale3D(FVector(CanopySlotScale.X * O, CanopySlotScale.Y * O,
                                       CanopySlotScale.Z * (std::max(1.f - O, 0.f) * 0.6f + 1.f)));
}

void UVordelBossVisual::AddTopBlurRings(const FVector& Location, const FQuat& Rotation, float Scale,
                                        float Out)
{
    // Without the effect field and its materials the top flies without rings.
    UVordelVfxDirector* Director = UVordelVfxDirector::Get(this);
    AVordelVfxField* Field = Director ? Director->GetField() : nullptr;
    if (!Field || !Field->GlowMaterial || !Field->SoftMaterial || !Field->GhostMaterial)
    {
        return;
    }
    // The rings' strength comes from the spin and from how far the top is out; when it is
    // practically nothing, no rings are added.
    const float Strength = VordelFigureMath::TopBlurStrength(TopSpin, Out, TopBlurOpacity);
    if (Strength <= 0.01f)
    {
        return;
    }
    for (int32 I = 0; I < 3; ++I)
    {
        Field->AddFrameInstance(VordelFigureMath::TopBlurRing(I, Location, Rotation, Scale, CanopyBottomZ,
                                                              CanopyTopZ, CanopyRadius, Strength));
    }
}

// Brings the legs out one after another, then keeps them twitching and lets them answer her
// attacks. A negative time from GetLegsOutSeconds hides them all.
void UVordelBossVisual::UpdateLegs(AVordelBoss& Boss, bool bShown, float Figure)
{
    const float L = Boss.GetLegsOutSeconds();
    const double T = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    for (size_t I = 0; I < LegPivots.size(); ++I)
    {
        USceneComponent* Pivot = LegPivots[I].Get();
        if (!Pivot)
        {
            continue;
        }
        float B = 0.f;
        bool bVisible = false;
        if (L >= 0.f)
        {
            // Each leg waits its index times the stagger. With 0.05 s of stagger and 0.4 s to
            // emerge, leg 3 starts at 0.15 s and is out at 0.55 s; since the index runs through
            // one side first, that side leads.
            B = std::clamp((L - static_cast<float>(I) * LegStaggerSeconds) /
                               std::max(LegEmergeSeconds, 0.0001f),
                           0.f, 1.f);
            bVisible = bShown && B > 0.f;
        }
        if (Pivot->IsVisible() != bVisible)
        {
            Pivot->SetVisibility(bVisible, true);
        }
        if (!bVisible)
        {
            continue;
        }
        const float G = B - 1.f;
        // The growth overshoots before it settles: the factor is 0 at the start, about 1.09 half
        // way and 1 at the end.
        Pivot->SetRelativeScale3D(FVector(std::max(Figure * (1.f + 2.7f * G * G * G + 1.7f * G * G), 0.01f)));
        // What is left of the way, squared: the leg starts LegRiseCm below its anchor and pitched
        // up by 75 degrees, and both offsets shrink to nothing as it comes out.
        const float E = (1.f - B) * (1.f - B);
        Pivot->SetRelativeLocation(FVector(LegAnchor.X, LegAnchor.Y, LegAnchor.Z - E * LegRiseCm));
        const double U = 0.8 * static_cast<double>(I) + 1.1 * T;
        const float Lead = LegLeads[I];
        // In an attack the lead leg of each side lifts by up to 25 degrees while the others press
        // down by up to 18. The phase shift of 0.8 per leg keeps the idle twitches from running in
        // unison.
        const FRotator Twitch(std::sin(U) * 3.0 - (1.f - Lead) * AttackWeight * 18.f +
                                  Lead * AttackWeight * 25.f + E * 75.f,
                              std::sin(0.63 * U + 1.0) * 2.5, 0);
        Pivot->SetRelativeRotation(LegBaseRotations[I] + Twitch);
    }
}
