// The player's figure: dressed from "Player.Body" on the character's own skeletal mesh, posed every
// frame from movement and combat through the pose blender, the sword in its right hand, hidden from
// the player's own camera in first person, where a second copy draws only the right arm holding the
// first-person sword.
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/CombatComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"
#include "Player/VordelSuperMove.h"
#include "Visuals/VordelFigureVisual.h"

#include <algorithm>
#include <cmath>

// Builds the figure once at start, then drives it from the player's state on each tick. BeginPlay
// gathers body, clips, swords and fade materials, and sets bReady only when the body could be
// dressed; without it TickComponent does nothing. A tick settles visibility first, then fading,
// then the blade, and last the pose, so AimHandSword works from bones as they stood before this
// tick's pose was chosen. ChoosePose walks a priority list and hands one clip and time to
// ShowPose, directly or through PlayLoop. The first-person arm is a separate poseable mesh, solved
// from the camera and the sword pivot while the camera is close to the head.
IMPLEMENT_CLASS(UVordelPlayerVisual)

namespace
{
constexpr const char* FadeMaterialPath =
    "/Game/VordelDemo/Art/Player2D/M_VordelPlayer_Fade.M_VordelPlayer_Fade";

float Clamp01(float V)
{
    return std::clamp(V, 0.f, 1.f);
}

// Tolerance is a length and is squared to match SizeSquared, so the default 1e-4 compares against
// 1e-8. Shorter vectors give zero, which callers test for or let drop out of their sums.
FVector SafeNormal(const FVector& V, double Tolerance = 1e-4)
{
    return V.SizeSquared() < Tolerance * Tolerance ? FVector::ZeroVector : V.GetSafeNormal(0.0);
}

// The rotation whose Z axis is Z and whose X axis is as near X as Z allows.
FQuat FromZX(const FVector& Z, const FVector& X)
{
    // Removes the part of X that lies along Z, leaving the nearest direction at right angles. This
    // needs Z to be of unit length.
    FVector Forward = X - Z * FVector::DotProduct(X, Z);
    if (Forward.SizeSquared() < 1e-8)
    {
        // X was parallel to Z, so another axis has to stand in. World up serves unless Z is itself
        // nearly vertical, where up would vanish in the same way and world X is used.
        const FVector Fallback = std::abs(Z.Z) >= 0.9999 ? FVector(1, 0, 0) : FVector(0, 0, 1);
        Forward = Fallback - Z * FVector::DotProduct(Fallback, Z);
    }
    Forward = Forward.GetSafeNormal();
    // Z cross X, in this order, gives a right-handed set of axes. The reverse order would make a
    // mirror image, which no quaternion can express.
    const FVector Y = FVector::CrossProduct(Z, Forward);
    // Columns X, Y, Z to a quaternion.
    const double M00 = Forward.X, M11 = Y.Y, M22 = Z.Z;
    // The branches pick a quaternion component that is large enough to divide by, so S stays well
    // away from zero. A half turn about Z has diagonal -1, -1, 1 and trace -1, falls to the last
    // branch with S = 4 and gives (0, 0, 1, 0).
    const double Trace = M00 + M11 + M22;
    FQuat Q;
    if (Trace > 0.0)
    {
        const double S = std::sqrt(Trace + 1.0) * 2.0;
        Q = FQuat((Y.Z - Z.Y) / S, (Z.X - Forward.Z) / S, (Forward.Y - Y.X) / S, 0.25 * S);
    }
    else if (M00 > M11 && M00 > M22)
    {
        const double S = std::sqrt(1.0 + M00 - M11 - M22) * 2.0;
        Q = FQuat(0.25 * S, (Y.X + Forward.Y) / S, (Z.X + Forward.Z) / S, (Y.Z - Z.Y) / S);
    }
    else if (M11 > M22)
    {
        const double S = std::sqrt(1.0 + M11 - M00 - M22) * 2.0;
        Q = FQuat((Y.X + Forward.Y) / S, 0.25 * S, (Z.Y + Y.Z) / S, (Z.X - Forward.Z) / S);
    }
    else
    {
        const double S = std::sqrt(1.0 + M22 - M00 - M11) * 2.0;
        Q = FQuat((Z.X + Forward.Z) / S, (Z.Y + Y.Z) / S, 0.25 * S, (Forward.Y - Y.X) / S);
    }
    return Q.GetNormalized();
}

// The grip in the mesh's own space: centred in X and Y, a tenth of the height above the bottom. A
// sword from Z 0 to 100 is held at Z 10. This relies on the blade pointing along +Z, as
// AimHandSword does too. The component must already have a mesh.
FVector GripOf(const UStaticMeshComponent& Mesh)
{
    const FBox Bounds = Mesh.GetStaticMesh()->GetBounds();
    const FVector Centre = Bounds.GetCenter();
    return FVector(Centre.X, Centre.Y, Bounds.Min.Z + 0.1 * (Bounds.Max.Z - Bounds.Min.Z));
}
} // namespace

// The order matters: old meshes are blanked before the hand sword is made, the fade copies need
// body and sword, and the first-person arm needs the body, the first-person sword and the pivot.
void UVordelPlayerVisual::BeginPlay()
{
    Super::BeginPlay();
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    if (!Player || !SetupBodyFromSlot(Player->GetMesh(), "Player.Body"))
    {
        return;
    }
    bReady = true;
    // Ticking after the player and its reality component means the pose is chosen from this
    // frame's movement and state, not from the frame before.
    PrimaryComponentTick.AddPrerequisite(&Player->PrimaryActorTick);
    if (Player->Reality)
    {
        PrimaryComponentTick.AddPrerequisite(&Player->Reality->PrimaryComponentTick);
    }
    // A slot without a usable clip is tolerated: ShowPose and PlayLoop ignore an invalid clip, and
    // most branches of ChoosePose check theirs and fall through to the next choice.
    const std::pair<FVordelClip*, const char*> Clips[] = {{&Idle, "Player.Anim.Idle"},
                                                          {&Run, "Player.Anim.Run"},
                                                          {&Jump, "Player.Anim.Jump"},
                                                          {&Attack, "Player.Anim.Attack"},
                                                          {&Attack1, "Player.Anim.Attack1"},
                                                          {&Attack2, "Player.Anim.Attack2"},
                                                          {&Attack3, "Player.Anim.Attack3"},
                                                          {&AirAttack, "Player.Anim.AirAttack"},
                                                          {&Guard, "Player.Anim.Guard"},
                                                          {&WallSlide, "Player.Anim.WallSlide"},
                                                          {&SuperRaise, "Player.Anim.SuperRaise"},
                                                          {&SuperStrike, "Player.Anim.SuperStrike"},
                                                          {&Parry, "Player.Anim.Parry"},
                                                          {&Dash, "Player.Anim.Dash"},
                                                          {&Hit, "Player.Anim.Hit"},
                                                          {&Death, "Player.Anim.Death"}};
    for (const auto& [Clip, Slot] : Clips)
    {
        *Clip = LoadClip(Slot);
    }
    Body->SetAnimInstanceClass(UVordelPoseBlendInstance::StaticClass());
    // The class has to be set first, since this fetches the instance it creates. A null Blender is
    // allowed: ShowPose then goes through ShowClipAt and the blend times have no effect.
    Blender = Cast<UVordelPoseBlendInstance>(Body->GetAnimInstance());
    if (!Blender)
    {
        UE_LOG(LogVordel, Warning, "Player visual: no pose blender; clips will snap");
        Body->SetAnimationMode(EAnimationMode::AnimationSingleNode, true);
    }

    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    for (const auto& Owned : Player->GetComponents())
    {
        auto* Mesh = Cast<UStaticMeshComponent>(Owned.Get());
        // The flat sprite and meshes attached directly to it keep their looks. The other static
        // meshes on the player are emptied below, as the dressed figure takes their place.
        if (!Mesh || Cast<UVordelPlayerSprite>(Mesh) || Cast<UVordelPlayerSprite>(Mesh->GetAttachParent()))
        {
            continue;
        }
        if (Mesh->GetFName() == FName("FirstPersonSwordMesh"))
        {
            // If the slot cannot be applied, FirstPersonSword stays null and SetUpFirstPersonArm
            // uses its built-in grip and scale instead.
            if (Visuals && Visuals->ApplySlot(Mesh, "Player.SwordFirstPerson"))
            {
                FirstPersonSword = Mesh;
            }
            continue;
        }
        Mesh->SetStaticMesh(nullptr);
    }

    // Made after the loop above, which would otherwise find this mesh among the player's
    // components and empty it.
    HandSword = CreateSlotMesh("Player.Sword", "RealSword");
    if (HandSword && HandSword->GetStaticMesh())
    {
        // Kept because AimHandSword returns to this transform before each turn of the blade.
        SwordRestTransform = HandSword->GetRelativeTransform();
        SwordGrip = GripOf(*HandSword);
    }

    if (auto* Fade = LoadObject<UMaterialInterface>(nullptr, FadeMaterialPath))
    {
        for (UPrimitiveComponent* Mesh : {static_cast<UPrimitiveComponent*>(Body.Get()),
                                          static_cast<UPrimitiveComponent*>(HandSword.Get())})
        {
            if (!Mesh)
            {
                continue;
            }
            // Originals and Fades run parallel, one entry per material slot, and UpdateFade uses
            // the same index for both. A slot with no material still gets an entry in each, so the
            // indices stay in step.
            FVordelFadePart Part;
            Part.Mesh = Mesh;
            for (int32 I = 0; I < Mesh->GetNumMaterials(); ++I)
            {
                UMaterialInterface* Own = Mesh->GetMaterial(I);
                UMaterialInstanceDynamic* Copy = UMaterialInstanceDynamic::Create(Fade, this);
                float Value = 0.f;
                if (Own)
                {
                    // The two materials name their parameters differently, so each value is read
                    // under one name and written under the other. A value the original lacks
                    // leaves the fade material's default.
                    if (UTexture* Picture = Own->GetTextureParameterValue("BaseColorTexture"))
                    {
                        Copy->SetTextureParameterValue("BaseColor", Picture);
                    }
                    if (Own->GetScalarParameterValue("RoughnessFactor", Value))
                    {
                        Copy->SetScalarParameterValue("Roughness", Value);
                    }
                    if (Own->GetScalarParameterValue("MetallicFactor", Value))
                    {
                        Copy->SetScalarParameterValue("Metallic", Value);
                    }
                }
                Copy->SetScalarParameterValue("Invert", 1.f);
                // A cut swaps it in mid-fight: its program is built while the scene loads instead.
                if (UWorld* World = GetWorld())
                {
                    World->AddMaterialToWarm(Copy);
                }
                Part.Originals.push_back(Own);
                Part.Fades.push_back(Copy);
            }
            FadeParts.push_back(std::move(Part));
        }
    }

    for (const auto& Owned : Player->GetComponents())
    {
        auto* Scene = Cast<USceneComponent>(Owned.Get());
        if (Scene && Scene->GetFName() == FName("FirstPersonSwordPivot"))
        {
            FirstPersonPivot = Scene;
        }
    }
    // Comes last because it reads FirstPersonSword and FirstPersonPivot, and copies the body's
    // materials while the originals are still on it.
    SetUpFirstPersonArm();
}

// Builds the arm from the same skeletal mesh as the body, then measures the right arm in the rest
// pose. FirstPersonArm is set only if those measurements can be used; otherwise the new component
// is destroyed and the per-tick code sees null.
void UVordelPlayerVisual::SetUpFirstPersonArm()
{
    AActor* Owner = GetOwner();
    auto* Player = Cast<AVordelPlayerCharacter>(Owner);
    USkeletalMesh* Mesh = Body ? Body->GetSkeletalMeshAsset() : nullptr;
    if (!Player || !FirstPersonPivot || !Mesh || !Player->Camera)
    {
        return;
    }
    // Grip and scale for when there is no first-person sword. The grip is in the pivot's space,
    // where UpdateFirstPersonArm reads it.
    FirstPersonGrip = FVector(0, 0, 7);
    double SwordScale = 0.4;
    if (FirstPersonSword && FirstPersonSword->GetStaticMesh())
    {
        // Takes the grip from the sword mesh's space to that of its parent, so the sword's own
        // offset, turn and scale are already counted.
        FirstPersonGrip =
            FirstPersonSword->GetRelativeTransform().TransformPosition(GripOf(*FirstPersonSword));
        SwordScale = FirstPersonSword->GetRelativeScale3D().Z;
    }
    // Tying the arm to the sword's scale keeps hand and hilt in proportion: a sword at 0.4 gives
    // an arm at 0.4 times FirstPersonArmSize.
    FirstPersonArmScale = static_cast<float>(SwordScale) * FirstPersonArmSize;

    auto* Arm =
        NewObject<UPoseableMeshComponent>(Owner, UPoseableMeshComponent::StaticClass(), "FirstPersonArm");
    Owner->AddInstanceComponent(Arm);
    Arm->SetupAttachment(Player->Camera.Get());
    Arm->SetSkinnedAssetAndUpdate(Mesh);
    Arm->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Arm->SetGenerateOverlapEvents(false);
    Arm->SetCastShadow(false);
    Arm->RegisterComponent();
    for (int32 I = 0; I < Body->GetNumMaterials(); ++I)
    {
        Arm->SetMaterial(I, Body->GetMaterial(I));
    }
    // Stays hidden until a tick finds the camera close to the head.
    Arm->SetVisibility(false, true);

    const FReferenceSkeleton& Skeleton = Mesh->GetRefSkeleton();
    const std::vector<FTransform> Rest = Skeleton.ToComponentSpace({});
    const int32 Upper = Skeleton.FindBoneIndex("RightArm");
    const int32 Fore = Skeleton.FindBoneIndex("RightForeArm");
    const int32 Hand = Skeleton.FindBoneIndex("RightHand");
    // Hips is required although it is not measured, because UpdateFirstPersonArm shrinks the rest
    // of the body through that bone.
    if (Upper >= 0 && Fore >= 0 && Hand >= 0 && Skeleton.FindBoneIndex("Hips") >= 0)
    {
        const FVector UpperVector = Rest[Fore].Translation - Rest[Upper].Translation;
        const FVector ForeVector = Rest[Hand].Translation - Rest[Fore].Translation;
        UpperArmLength = static_cast<float>(UpperVector.Size());
        ForeArmLength = static_cast<float>(ForeVector.Size());
        RestUpperDir =
            UpperVector.SizeSquared() < 1e-8 ? FVector::ZeroVector : UpperVector.GetSafeNormal(0.0);
        RestForeDir = ForeVector.SizeSquared() < 1e-8 ? FVector::ZeroVector : ForeVector.GetSafeNormal(0.0);
        // The downward direction with its part along the forearm removed, used as the reference
        // for roll. A level forearm gives (0, 0, -1). A vertical one gives zero, and AimArmBone
        // then adds no roll.
        const FVector Down = RestForeDir * RestForeDir.Z - FVector(0, 0, 1);
        RestElbowPole = Down.SizeSquared() < 1e-8 ? FVector::ZeroVector : Down.GetSafeNormal(0.0);
        RestArmRotation = Rest[Upper].Rotation;
        RestForeArmRotation = Rest[Fore].Rotation;
        RestHandRotation = Rest[Hand].Rotation;
        ArmBoneScale = static_cast<float>(Rest[Upper].Scale3D.Z);
        // UpperArmLength is a divisor in UpdateFirstPersonArm, so arms of zero length must be
        // turned away here.
        if (UpperArmLength > 0.0001f && ForeArmLength > 0.0001f && ArmBoneScale > 0.f)
        {
            FirstPersonArm = Arm;
        }
    }
    if (!FirstPersonArm)
    {
        UE_LOG(
            LogVordel, Warning,
            "Player visual: the model has no usable right arm (upper %.4f, fore %.4f in model units); first "
            "person shows the sword alone",
            UpperArmLength, ForeArmLength);
        Arm->DestroyComponent();
    }
}

// Visibility and fading come before the pose work, and bShownInMainPass must be up to date before
// UpdateFade reads it.
void UVordelPlayerVisual::TickComponent(float DeltaTime, ELevelTick TickType,
                                        FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    if (!bReady || !Player || !Body)
    {
        return;
    }
    const float Dt = GetWorld() ? GetWorld()->GetDeltaSeconds() : DeltaTime;

    // First person: the player's own camera does not see the figure; the arm holds the sword there.
    const FVector Head = Player->GetActorLocation() + FVector(0, 0, 64);
    // The test is distance, not a camera mode: within 70 units of a point 64 above the actor's
    // location counts as first person, so a camera pushed in close also hides the figure.
    const bool bClose = Player->Camera && (Player->Camera->GetComponentLocation() - Head).Size() < 70.0;
    std::vector<USceneComponent*> Below;
    // The children are gathered again each tick, so anything attached to the body later is hidden
    // with it. Only components whose flag differs are changed, which avoids rebuilding render
    // state every frame.
    Body->GetChildrenComponents(true, Below);
    Below.push_back(Body.Get());
    for (USceneComponent* Child : Below)
    {
        if (auto* Primitive = Cast<UPrimitiveComponent>(Child); Primitive && Primitive->bOwnerNoSee != bClose)
        {
            Primitive->SetOwnerNoSee(bClose);
            Primitive->MarkRenderStateDirty();
        }
    }
    if (FirstPersonArm)
    {
        if (FirstPersonArm->IsVisible() != bClose)
        {
            FirstPersonArm->SetVisibility(bClose, true);
        }
        if (bClose)
        {
            UpdateFirstPersonArm(*Player);
        }
    }

    // The flat sprite covers the figure.
    UVordelPlayerSprite* Sprite = Player->Sprite.Get();
    // W is how much of the flat sprite shows. Without a loaded sheet it counts as 0, so the figure
    // stays fully visible.
    const float W = Sprite && Sprite->IsSheetLoaded() ? Sprite->GetShownWeight() : 0.f;
    const bool bShown = W < 0.996f;
    if (bShown != bShownInMainPass)
    {
        bShownInMainPass = bShown;
        for (FVordelFadePart& Part : FadeParts)
        {
            if (UPrimitiveComponent* Mesh = Part.Mesh.Get())
            {
                // Only the main and depth passes are switched, so the mesh's shadow setting is
                // left as it was.
                Mesh->bRenderInMainPass = bShown;
                Mesh->bRenderInDepthPass = bShown;
                Mesh->MarkRenderStateDirty();
            }
        }
    }
    UpdateFade(1.f - W);

    UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    const bool bGrounded = Movement && Movement->IsMovingOnGround();
    // Time since leaving the ground, which ChoosePose uses as the position in the jump clip. Any
    // grounded tick resets it.
    AirSeconds = bGrounded ? 0.f : AirSeconds + Dt;

    UCombatComponent* Combat = Player->Combat.Get();
    UVordelSuperMove* Super = Player->SuperMove.Get();
    const bool bSwap = Sprite && Sprite->IsSwapPose();
    // Aim is the wanted pull of the blade towards the line of the arm: 0 leaves the sword as it
    // rests in the hand, 1 turns it fully.
    float Aim = 0.f;
    if (Player->IsHealthDown() || bSwap)
    {
        Aim = 0.f;
    }
    else if (Super && Super->IsActive())
    {
        // The blade stays aimed through the whole move and is let go halfway through its recovery.
        Aim = Super->GetPhase() == ESuperPhase::Recover && Super->GetPhaseAlpha() >= 0.5f ? 0.f : 1.f;
    }
    else if (Combat && (Combat->GetSwingState() == ESwordState::Startup ||
                        Combat->GetSwingState() == ESwordState::Active))
    {
        Aim = 1.f;
    }
    else if (Combat && Combat->GetSwingState() == ESwordState::Recovery)
    {
        Aim = Combat->GetPhaseAlpha() >= 0.55f ? 0.f : 1.f;
    }
    else if (Combat)
    {
        // The same test that lets ChoosePose show the guard clip, so blade and pose change over
        // together once the perfect-parry window has passed.
        Aim = Guard.IsValid() && Combat->IsGuardHeld() &&
                      Combat->TimeSinceGuard() > Combat->PerfectParryWindowSeconds
                  ? 1.f
                  : 0.f;
    }
    // Moves a share of the remaining gap per frame: at rate 10 and 0.016 s, 16 percent. The share
    // is capped at 1 so a long frame cannot overshoot. A gap under 0.0001, or a rate of zero or
    // less, jumps straight to the target.
    if (BladeAimRate > 0.f && (Aim - AimWeight) * (Aim - AimWeight) >= 1e-8f)
    {
        Aim = AimWeight + Clamp01(BladeAimRate * Dt) * (Aim - AimWeight);
    }
    AimWeight = Aim;
    AimHandSword(AimWeight);

    ChoosePose(*Player, Dt);
}

// Picks a clip once per swing, when the swing count changes, and keeps it until the next, so
// landing or leaving the ground mid-swing does not switch clips. Combat must not be null;
// ChoosePose returns earlier in that case. A null result lets ChoosePose go on to later poses.
const FVordelClip* UVordelPlayerVisual::ChooseSwingClip(AVordelPlayerCharacter& Player)
{
    UCombatComponent* Combat = Player.Combat.Get();
    if (Combat->GetSwingCount() != LastSwingIndex)
    {
        LastSwingIndex = Combat->GetSwingCount();
        UCharacterMovementComponent* Movement = Player.GetCharacterMovement();
        const bool bGrounded = Movement && Movement->IsMovingOnGround();
        const FVordelClip* Chosen = &AirAttack;
        if (bGrounded)
        {
            const int32 Step = Combat->GetComboIndex();
            // Combo index 1 plays Attack2, 2 plays Attack3, and any other value starts again at
            // Attack1.
            Chosen = Step == 1 ? &Attack2 : (Step == 2 ? &Attack3 : &Attack1);
        }
        SwingClip = Chosen->IsValid() ? Chosen : &Attack;
        // Two names in turn: a new swing only has to differ from the one before to blend in afresh,
        // and a name for every swing would stay in the name table for the rest of the run.
        static const FName SwingA("SwingA");
        static const FName SwingB("SwingB");
        SwingPoseName = SwingPoseName == SwingA ? SwingB : SwingA;
    }
    return SwingClip && SwingClip->IsValid() ? SwingClip : nullptr;
}

// A priority list: the first state that applies and has its clip shows a pose and returns, so
// moving a block changes which state wins. Clip.Time serves as the key moment inside a clip, with
// the motion before and after it timed separately.
void UVordelPlayerVisual::ChoosePose(AVordelPlayerCharacter& Player, float Dt)
{
    UCombatComponent* Combat = Player.Combat.Get();
    UVordelSuperMove* Super = Player.SuperMove.Get();
    UVordelPlayerSprite* Sprite = Player.Sprite.Get();
    UCharacterMovementComponent* Movement = Player.GetCharacterMovement();
    const bool bGrounded = Movement && Movement->IsMovingOnGround();
    const double T = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    const bool bDown = Player.IsHealthDown();

    // A still frame with no blend, so the figure holds one fixed pose throughout the swap: the
    // middle of the jump in the air, the first idle frame on the ground.
    if (Sprite && Sprite->IsSwapPose() && !bDown)
    {
        if (!bGrounded && Jump.IsValid())
        {
            ShowPose("SwapAir", Jump, (Jump.Start + Jump.End) * 0.5f, 0.f);
        }
        else
        {
            ShowPose("SwapStand", Idle, Idle.Start, 0.f);
        }
        return;
    }
    if (bDown)
    {
        DeathClock += Dt;
        // The clock runs on past the clip, but ShowPose clamps the time, so the figure stays on
        // the last frame. It is reset once the player is no longer down.
        ShowPose("Death", Death, Death.Start + DeathClock, JoinSeconds);
        return;
    }
    DeathClock = 0.f;
    if (!Combat)
    {
        PlayLoop("Idle", Idle, Dt, SettleSeconds);
        return;
    }
    const float E = static_cast<float>(T - Combat->GetLastOutcomeTime());
    if (Hit.IsValid() && Combat->GetLastOutcome() == EDefenseOutcome::Hit &&
        Combat->GetLastOutcomeDamage() > 0.f && E < 0.35f)
    {
        // 2.857143 is 1 / 0.35, so the clip exactly fills the 0.35 s window: 0.175 s after the hit
        // it is halfway.
        ShowPose("Hit", Hit, Hit.Start + Clamp01(E * 2.857143f) * (Hit.End - Hit.Start), 0.04f);
        return;
    }
    if (Super && Super->IsActive() && SuperRaise.IsValid() && SuperStrike.IsValid())
    {
        const float L = Super->GetPhaseAlpha();
        if (Super->GetPhase() == ESuperPhase::Raise)
        {
            // The raise finishes early, at about 0.56 of the phase, and then holds at
            // SuperRaise.Time. It also slows towards the end: phase 0.25 gives K 0.45 and about
            // 0.70 of the way.
            const float K = Clamp01(L * 1.8f);
            ShowPose("SuperRaise", SuperRaise,
                     SuperRaise.Start + (1.f - (1.f - K) * (1.f - K)) * (SuperRaise.Time - SuperRaise.Start),
                     0.05f);
        }
        else if (Super->GetPhase() == ESuperPhase::Strike)
        {
            ShowPose("SuperStrike", SuperStrike,
                     SuperStrike.Start + L * (SuperStrike.Time - SuperStrike.Start), 0.03f);
        }
        else
        {
            // Carries on from SuperStrike.Time, where the strike phase ended, under the same pose
            // name, so there is no jump between the two phases.
            ShowPose("SuperStrike", SuperStrike,
                     SuperStrike.Time + (1.f - (1.f - L) * (1.f - L)) * (SuperStrike.End - SuperStrike.Time),
                     0.03f);
        }
        return;
    }
    if (Player.IsDashing() && Dash.IsValid())
    {
        ShowPose("Dash", Dash, Dash.Start + Player.GetDashAlpha() * (Dash.End - Dash.Start), 0.04f);
        return;
    }
    const ESwordState Swing = Combat->GetSwingState();
    if (Swing != ESwordState::Idle)
    {
        if (const FVordelClip* Clip = ChooseSwingClip(Player))
        {
            const float N = Combat->GetPhaseAlpha();
            if (Swing == ESwordState::Startup)
            {
                // The curve runs from 0 to 1 and is steepest in the middle: 0.5 gives (0.8 * 0.25)
                // + 0.3 = 0.5. The blade therefore reaches Clip->Time just as startup ends.
                ShowPose(SwingPoseName, *Clip,
                         Clip->Start + ((1.2f - 0.8f * N) * N * N + 0.6f * N) * (Clip->Time - Clip->Start),
                         SwingJoinSeconds);
            }
            else
            {
                // Active and recovery share the rest of the clip in proportion to their lengths.
                // With 0.1 s active and 0.3 s recovery, S is 0.25: halfway through active gives Q
                // 0.125, halfway through recovery 0.625. The floor of 0.0001 prevents division by
                // zero when both are 0.
                const float S =
                    Combat->AttackActiveSeconds /
                    std::max(Combat->AttackActiveSeconds + Combat->AttackRecoverySeconds, 0.0001f);
                const float Q = Swing == ESwordState::Active ? N * S : S + N * (1.f - S);
                ShowPose(SwingPoseName, *Clip,
                         Clip->Time + (1.f - (1.f - Q) * (1.f - Q)) * (Clip->End - Clip->Time),
                         SwingJoinSeconds);
            }
            return;
        }
    }
    if (Parry.IsValid() && Combat->GetLastOutcome() == EDefenseOutcome::Perfect && E >= 0.f && E < 0.3f)
    {
        // After a perfect parry the second half of the parry clip plays, from its key moment to
        // the end, over the 0.3 s window. The block below plays the first half.
        ShowPose("Deflect", Parry, Parry.Time + Clamp01(E * 3.3333333f) * (Parry.End - Parry.Time), 0.03f);
        return;
    }
    const float G = Combat->TimeSinceGuard();
    const bool bHeld = Combat->IsGuardHeld();
    if (bHeld || G < 0.3f)
    {
        if (bHeld && G > Combat->PerfectParryWindowSeconds && Guard.IsValid())
        {
            GuardClock += Dt;
            // The held guard sways slowly over at most 0.25 s of clip, cut short at Guard.End.
            // GuardClock starts at 0, where the sine puts the pose in the middle of that span.
            const float Span = std::min(Guard.Time + 0.25f, Guard.End) - Guard.Time;
            ShowPose("Guard", Guard, Guard.Time + (std::sin(GuardClock * 2.2f) + 1.f) * 0.5f * Span, 0.12f);
            return;
        }
        if (Parry.IsValid())
        {
            GuardClock = 0.f;
            // 16.67 is 1 / 0.06, so the sword comes up in 0.06 s and then stays at Parry.Time. A
            // short tap still shows this for 0.3 s after the guard began.
            ShowPose("Parry", Parry, Parry.Start + Clamp01(G * 16.666668f) * (Parry.Time - Parry.Start),
                     0.03f);
            return;
        }
    }
    GuardClock = 0.f;
    // Held up by a prop that carries its rider (lifted, put back or set down by the crab): a gathered
    // mid-air pose, legs drawn up, never the figure's bind pose.
    if (Player.GetHeldBy() && Player.GetHeldBy()->ActorHasTag(UVordelPlayerVisual::CarriesRiderTag) &&
        Jump.IsValid())
    {
        ShowPose("Held", Jump, Jump.Time > Jump.Start ? Jump.Time : (Jump.Start + Jump.End) * 0.5f, JoinSeconds);
        return;
    }
    // Must come before the jump test: a player sliding down a wall is not on the ground either and
    // would be shown jumping.
    if (Player.IsWallSliding() && WallSlide.IsValid())
    {
        ShowPose("WallSlide", WallSlide, WallSlide.Time, JoinSeconds);
        return;
    }
    if (!bGrounded && Jump.IsValid())
    {
        ShowPose("Jump", Jump, std::min(Jump.Start + AirSeconds, Jump.End), JoinSeconds);
        return;
    }
    const float V = Movement ? static_cast<float>(Movement->Velocity.Size2D()) : 0.f;
    if (V > 30.f && Run.IsValid())
    {
        // Steps keep pace with ground speed, 600 units per second being normal rate. At 300 or
        // below the clip runs at half speed, from 840 up at 1.4 times.
        PlayLoop("Run", Run, Dt * std::clamp(V * 0.0016666667f, 0.5f, 1.4f), JoinSeconds);
        return;
    }
    PlayLoop("Idle", Idle, Dt, SettleSeconds);
}

void UVordelPlayerVisual::ShowPose(FName Name, const FVordelClip& Clip, float Seconds, float BlendSeconds)
{
    if (!Clip.IsValid() || !Body)
    {
        return;
    }
    // Callers may pass times beyond the clip, such as a running clock; clamping makes them hold
    // the first or last frame.
    const float T = std::clamp(Seconds, 0.f, Clip.GetPlayLength());
    if (Blender)
    {
        Blender->SetPose(Name, Clip.Anim.Get(), T, BlendSeconds);
        return;
    }
    ShowClipAt(Name, Clip, T);
}

void UVordelPlayerVisual::PlayLoop(FName Name, const FVordelClip& Clip, float Advance, float BlendSeconds)
{
    if (!Clip.IsValid())
    {
        return;
    }
    // The position wraps within the clip: at 0.75 s of a 0.8 s loop, advancing 0.1 gives 0.05. A
    // different loop starts from 0. Poses that bypass PlayLoop leave LoopClipName alone, so
    // running again after a jump picks up where the run stopped.
    LoopTime =
        Name == LoopClipName ? std::fmod(LoopTime + Advance, std::max(Clip.End - Clip.Start, 0.0001f)) : 0.f;
    LoopClipName = Name;
    ShowPose(Name, Clip, Clip.Start + LoopTime, BlendSeconds);
}

// Fade is the figure's share, 1 minus the sprite's. The fade copies are on the meshes only while
// the figure is partly shown; when it is whole or hidden the originals go back. Materials are
// swapped on that change alone, while the Fade value is written on every tick that fades.
void UVordelPlayerVisual::UpdateFade(float Fade)
{
    const bool bFading = Fade < 0.996f && bShownInMainPass;
    if (bFading != bFadeMaterialsOn)
    {
        bFadeMaterialsOn = bFading;
        for (FVordelFadePart& Part : FadeParts)
        {
            UPrimitiveComponent* Mesh = Part.Mesh.Get();
            for (size_t I = 0; Mesh && I < Part.Originals.size(); ++I)
            {
                Mesh->SetMaterial(static_cast<int32>(I),
                                  bFading ? static_cast<UMaterialInterface*>(Part.Fades[I].Get())
                                          : Part.Originals[I].Get());
            }
        }
    }
    if (bFading)
    {
        for (FVordelFadePart& Part : FadeParts)
        {
            for (const auto& Copy : Part.Fades)
            {
                if (Copy)
                {
                    Copy->SetScalarParameterValue("Fade", Fade);
                }
            }
        }
    }
}

void UVordelPlayerVisual::AimHandSword(float Weight)
{
    if (!HandSword || !Body)
    {
        return;
    }
    // Starting from the rest transform each time keeps the turns from adding up, and also puts the
    // sword back when the weight is near zero.
    HandSword->SetRelativeTransform(SwordRestTransform);
    if (Weight <= 0.002f || Body->GetBoneIndex("RightArm") < 0 || Body->GetBoneIndex("RightForeArm") < 0 ||
        Body->GetBoneIndex("RightHand") < 0)
    {
        return;
    }
    const FVector Arm = Body->GetBoneLocation("RightArm");
    const FVector Fore = Body->GetBoneLocation("RightForeArm");
    const FVector Hand = Body->GetBoneLocation("RightHand");
    const FVector F = SafeNormal(Hand - Fore);
    const FVector U = SafeNormal(Hand - Arm);
    // Mixes the shoulder-to-hand line with the forearm line: BladeAlongForearm 0 follows the whole
    // arm, 1 the forearm alone. If the two cancel out there is no direction, and the sword stays
    // at rest.
    const FVector D = SafeNormal(U * (1.0 - BladeAlongForearm) + F * BladeAlongForearm, 0.0);
    if (D.IsNearlyZero(0.0001))
    {
        return;
    }
    const FTransform Now = HandSword->GetComponentTransform();
    const FVector X = Now.Rotation.RotateVector(FVector(1, 0, 0));
    // Passing the sword's present X axis keeps its edge facing as nearly the same way as it can,
    // so only the blade's direction changes.
    const FQuat Target = FromZX(D, X);
    const FQuat Rotation = FQuat::Slerp(Now.Rotation, Target, Clamp01(Weight)).GetNormalized();
    const FVector Grip = Now.TransformPosition(SwordGrip);
    const FVector Scaled(SwordGrip.X * Now.Scale3D.X, SwordGrip.Y * Now.Scale3D.Y,
                         SwordGrip.Z * Now.Scale3D.Z);
    // Places the sword so that the grip stays at the same world point while the blade turns round
    // it. The grip offset is scaled first because the rotation alone leaves out the component's
    // scale.
    HandSword->SetWorldLocationAndRotation(Grip - Rotation.RotateVector(Scaled), Rotation.Rotator());
}

// Finds the elbow from shoulder, wrist and bone lengths, bent towards Pole. Shoulder is changed in
// place when the wrist is out of reach, because the hand has to stay on the sword: at distance 100
// with a reach of 80, the shoulder moves 20 towards the wrist.
void UVordelPlayerVisual::SolveTwoBone(FVector& Shoulder, const FVector& Wrist, const FVector& Pole,
                                       float Upper, float Fore, float Reach, float MinDistance,
                                       FVector& OutElbow)
{
    double D = (Wrist - Shoulder).Size();
    if (D > Reach)
    {
        Shoulder = Wrist - (Wrist - Shoulder) * (Reach / D);
        D = Reach;
    }
    const FVector N = SafeNormal(Wrist - Shoulder, 1e-8);
    const double Dist = std::max(D, static_cast<double>(MinDistance));
    // The law of cosines gives how far along the line the elbow lies, and H how far off it. Two
    // bones of 30 with the wrist 48 away give Along 24 and H 18. The max with 0 covers lengths
    // that cannot form a triangle.
    const double Along = (Dist * Dist + Upper * Upper - Fore * Fore) / (2.0 * Dist);
    const double H = std::sqrt(std::max(static_cast<double>(Upper) * Upper - Along * Along, 0.0));
    const FVector B = SafeNormal(Pole - N * FVector::DotProduct(Pole, N), 1e-8);
    OutElbow = Shoulder + N * Along + B * H;
}

void UVordelPlayerVisual::UpdateFirstPersonArm(AVordelPlayerCharacter& Player)
{
    if (!FirstPersonArm || !FirstPersonPivot || !Player.Camera)
    {
        return;
    }
    // Measures the upper arm on the posed figure once, to convert model units to centimetres. A
    // length outside 5 to 100, or not a number, hides the arm; the next close tick shows it and
    // tries again.
    if (CmPerModelUnit <= 0.f)
    {
        const double C = (Body->GetBoneLocation("RightForeArm") - Body->GetBoneLocation("RightArm")).Size();
        if (!(C >= 5.0) || C > 100.0)
        {
            FirstPersonArm->SetVisibility(false, true);
            return;
        }
        CmPerModelUnit = static_cast<float>(C) / UpperArmLength;
        UE_LOG(LogVordel, Log,
               "Player visual: first-person arm, upper %.1f cm and fore %.1f cm on the figure, drawn at %.2f "
               "of that",
               C, C / UpperArmLength * ForeArmLength, FirstPersonArmScale);
    }
    const float S = FirstPersonArmScale * CmPerModelUnit;
    const float U = S * UpperArmLength;
    const float F = S * ForeArmLength;
    // Stopping just short of full length keeps a slight bend in the elbow. MinDistance is the
    // other limit: nearer than the difference of the two bones, the triangle cannot close.
    const float Reach = 0.985f * (U + F);
    const float MinDistance = std::abs(U - F) + 0.5f;
    const float Palm = FirstPersonArmScale * FirstPersonPalmCm;
    const FTransform Camera = Player.Camera->GetComponentTransform();
    const FVector Grip = FirstPersonPivot->GetComponentTransform().TransformPosition(FirstPersonGrip);
    FVector Shoulder = Camera.TransformPosition(FirstPersonShoulder + Player.GetBobOffset());
    const FVector Pole = SafeNormal(Camera.Rotation.RotateVector(FirstPersonElbowPole), 1e-8);
    // The wrist sits one palm length short of the grip. The elbow is not known yet, so this first
    // guess draws it back towards the shoulder.
    FVector Wrist = Grip - SafeNormal(Grip - Shoulder, 1e-8) * Palm;
    FVector Elbow;
    SolveTwoBone(Shoulder, Wrist, Pole, U, F, Reach, MinDistance, Elbow);
    // Wrist and elbow depend on each other: the palm lies along the forearm, and the elbow comes
    // from the wrist. Three rounds bring them closer together, and a shoulder moved in one round
    // carries into the next.
    for (int32 I = 0; I < 3; ++I)
    {
        Wrist = Grip - SafeNormal(Grip - Elbow, 1e-8) * Palm;
        SolveTwoBone(Shoulder, Wrist, Pole, U, F, Reach, MinDistance, Elbow);
    }
    const FVector PivotX = FirstPersonPivot->GetComponentTransform().Rotation.RotateVector(FVector(1, 0, 0));
    // At right angles to both the forearm and the pivot's X axis. It must be set before the
    // AimArmBone calls below, which turn the arm towards it.
    PalmDirection = SafeNormal(FVector::CrossProduct(SafeNormal(Wrist - Elbow, 1e-8), PivotX), 1e-8);

    const FQuat Ref = FirstPersonArm->GetComponentTransform().Rotation;
    const double BoneScale = S * ArmBoneScale;
    auto Set = [&](const char* Bone, const FQuat& Rotation, const FVector& Location, double Scale)
    {
        FirstPersonArm->SetBoneTransformByName(Bone, FTransform(Rotation, Location, FVector(Scale)),
                                               EBoneSpaces::WorldSpace);
    };
    // Shrinks the whole body to almost nothing at the shoulder, leaving the arm bones set
    // afterwards at full size. Bones go from parent to child, since a later change to a parent
    // would carry its children with it.
    Set("Hips", Ref, Shoulder, 0.001 * BoneScale);
    // The twist grows from 0.35 at the upper arm to 0.8 at the forearm and 1 at the hand, which
    // spreads the roll along the arm instead of wringing it at the wrist.
    Set("RightArm", AimArmBone(RestUpperDir, RestArmRotation, SafeNormal(Elbow - Shoulder, 1e-8), 0.35f),
        Shoulder, BoneScale);
    Set("RightForeArm", AimArmBone(RestForeDir, RestForeArmRotation, SafeNormal(Wrist - Elbow, 1e-8), 0.8f),
        Elbow, BoneScale);
    // Uses the forearm's rest direction with the hand's own rest rotation, so the hand keeps its
    // rest angle to the forearm.
    Set("RightHand", AimArmBone(RestForeDir, RestHandRotation, SafeNormal(Wrist - Elbow, 1e-8), 1.f), Wrist,
        BoneScale);
}

// Swings the bone from its rest direction onto Target by VordelFigureMath::Between, then rolls it
// about Target by a share of the angle that brings the elbow reference round to PalmDirection.
// Target must be of unit length.
FQuat UVordelPlayerVisual::AimArmBone(const FVector& RestDir, const FQuat& RestRotation,
                                      const FVector& Target, float TwistWeight) const
{
    const FQuat Ref = FirstPersonArm ? FirstPersonArm->GetComponentTransform().Rotation : FQuat::Identity;
    FQuat Q = VordelFigureMath::Between(Ref.RotateVector(RestDir), Target);
    const FVector Pole = Q.RotateVector(Ref.RotateVector(RestElbowPole));
    const FVector A = SafeNormal(Pole - Target * FVector::DotProduct(Pole, Target), 1e-4);
    const FVector B = SafeNormal(PalmDirection - Target * FVector::DotProduct(PalmDirection, Target), 1e-4);
    if (!A.IsNearlyZero(0.0001) && !B.IsNearlyZero(0.0001))
    {
        // A signed angle about Target, with both directions first flattened into the plane across
        // it. With Target along Z, A along X and B along Y it is 90 degrees, and a weight of 0.35
        // turns the bone 31.5 when the hand roll is 0.
        const double Theta =
            std::atan2(FVector::DotProduct(FVector::CrossProduct(A, B), Target), FVector::DotProduct(A, B)) +
            FMath::DegreesToRadians(static_cast<double>(FirstPersonHandRoll));
        Q = FQuat(Target, TwistWeight * Theta) * Q;
    }
    // Read from right to left: the bone's rest rotation, then the component's turn into the world,
    // then the aim and roll. Q was worked out in world space, so it has to come last.
    return Q * Ref * RestRotation;
}
