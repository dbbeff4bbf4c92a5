/*
 * Draws short-lived effect planes and fading afterimages for a world. Callers queue planes that
 * live for a set time or for a single update; UpdateField moves them, turns each into a quad
 * instance and writes all of them to two instanced sets, one glowing and one soft. Afterimages are
 * frozen copies of an actor's meshes, which the same update fades and destroys. They need the
 * material that BeginPlay loads, and requests made while the field is muted or full are dropped
 * without a word. The last functions find world services by interface and mark components for the
 * look service.
 */
#include "Effects/VordelVfxField.h"

#include "Effects/VordelVfxTuning.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_CLASS(AVordelVfxField)

namespace
{
const char* const GlowPath = "/Game/VordelDemo/Art/VFX/M_VordelVfx_Glow.M_VordelVfx_Glow";
const char* const SoftPath = "/Game/VordelDemo/Art/VFX/M_VordelVfx_Soft.M_VordelVfx_Soft";
const char* const GhostPath = "/Game/VordelDemo/Art/VFX/M_VordelVfx_Ghost.M_VordelVfx_Ghost";

// Successive sprite afterimages lie at different depths, so they never fight for the same pixels.
int32 SpriteCopyDepth = 0;

// Callable only from the field's constructor, since it creates default subobjects, and only once
// the root is set, since the set attaches to it.
UInstancedStaticMeshComponent* MakePlaneSet(AVordelVfxField& Field, const char* Name, float SortPriority)
{
    auto* Set = Field.CreateDefaultSubobject<UInstancedStaticMeshComponent>(Name);
    Set->SetupAttachment(Field.GetRootComponent());
    Set->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Set->SetGenerateOverlapEvents(false);
    Set->SetCanEverAffectNavigation(false);
    Set->SetCastShadow(false);
    Set->TranslucencySortPriority = SortPriority;
    // This is the stride of the per-instance data: FPlaneSet::Add must append exactly this many
    // floats for a plane, or every later plane reads its neighbour's values.
    Set->SetNumCustomDataFloats(AVordelVfxField::CustomFloats);
    return Set;
}

// The axes of a plane of the given facing: X along its width, Y along its height.
void FacingAxes(const FVordelVfxInstance& Plane, const FVector& Centre, const FVordelVfxView& View,
                FVector& X, FVector& Y)
{
    const FVector Right = View.CameraRotation.RotateVector(FVector(0, 1, 0));
    const FVector Up = View.CameraRotation.RotateVector(FVector(0, 0, 1));
    switch (Plane.Facing)
    {
    case EVordelVfxFacing::Axis:
    {
        // The long axis follows the given direction, else the velocity, else the camera's right,
        // so a resting plane without a direction still gets a valid axis.
        const FVector& D = Plane.Direction;
        const bool bHasDirection = std::abs(D.X) > 0.0001 || std::abs(D.Y) > 0.0001 || std::abs(D.Z) > 0.0001;
        X = bHasDirection                         ? D.GetSafeNormal()
            : Plane.Velocity.SizeSquared() > 1e-8 ? Plane.Velocity.GetSafeNormal()
                                                  : Right;
        // Crossing the line of sight with X gives a Y square to both, so the plane rolls about its
        // own axis to show its face to the camera. Seen end-on the product shrinks to nothing and
        // cannot be normalised, so the camera's up stands in.
        const FVector Across = FVector::CrossProduct((Centre - View.CameraLocation).GetSafeNormal(), X);
        Y = Across.SizeSquared() < 0.0001 ? Up : Across.GetSafeNormal();
        return;
    }
    case EVordelVfxFacing::Ground:
    {
        // Only the horizontal part of the direction counts, which keeps the plane level; a
        // vertical or zero direction falls back to world X.
        const FVector Flat(Plane.Direction.X, Plane.Direction.Y, 0);
        X = Flat.SizeSquared() > 1e-12 ? Flat.GetSafeNormal() : FVector(1, 0, 0);
        Y = FVector::CrossProduct(FVector(0, 0, 1), X);
        return;
    }
    case EVordelVfxFacing::Rotation:
        X = Plane.Rotation.RotateVector(FVector(1, 0, 0));
        Y = Plane.Rotation.RotateVector(FVector(0, 1, 0));
        return;
    default:
        X = Right;
        Y = Up;
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Helpers

namespace VordelVfx
{
// The search starts at the parent, so a sprite component itself gives false unless it hangs below
// another sprite. A null component gives false.
bool IsOnSprite(const USceneComponent* Component)
{
    for (const USceneComponent* Parent = Component ? Component->GetAttachParent() : nullptr; Parent;
         Parent = Parent->GetAttachParent())
    {
        if (dynamic_cast<const IVordelSpriteCards*>(Parent))
        {
            return true;
        }
    }
    return false;
}

// Gives about half of X, never less than 1. Adding 0.5 before rounding to the nearest even makes
// odd whole numbers round up: 5 becomes 5.5, then 6, then 3, while 4 becomes 4.5, then 4, then 2.
// The negated test also sends NaN to 1.
int32 CountRule(double X)
{
    if (!(X > 0))
    {
        return 1;
    }
    // Large enough to fill any field; beyond it the count means nothing more.
    const double Nearest = std::nearbyint(std::min(X, 1e7) + 0.5);
    return std::max(static_cast<int32>(std::floor(Nearest / 2)), 1);
}

float RandRange(float A, float B)
{
    // The mask keeps 15 bits, the least range rand() guarantees, so R takes the same 32768 steps
    // on every platform and can reach both 0 and 1.
    const float R = static_cast<float>(std::rand() & 32767) / 32767.f;
    return A + (B - A) * R;
}

// Picks points in a cube and keeps only those inside the unit ball, since normalising the cube's
// corners too would favour the diagonals. Points very near the centre are rejected so the division
// stays well conditioned. About half the tries succeed, so the loop ends quickly.
FVector RandomUnitVector()
{
    for (;;)
    {
        const FVector V(RandRange(-1, 1), RandRange(-1, 1), RandRange(-1, 1));
        const double Length = V.SizeSquared();
        if (Length <= 1 && Length >= 0.0001)
        {
            return V / std::sqrt(Length);
        }
    }
}

// Finds the two ends of a mesh along its longest side, in world space, and calls the end nearer
// its attachment the base. Without a mesh it returns false and leaves both outputs untouched.
bool GetBladeLine(const UStaticMeshComponent* Mesh, FVector& OutBase, FVector& OutTip)
{
    if (!Mesh || !Mesh->GetStaticMesh())
    {
        return false;
    }
    const FBox Box = Mesh->GetStaticMesh()->GetBounds();
    const FVector Centre = (Box.Min + Box.Max) * 0.5;
    const FVector Half = (Box.Max - Box.Min) * 0.5;
    const FVector Scale = Mesh->GetComponentScale();
    // The longest side is judged after scaling, but Axis stays unscaled because TransformPosition
    // applies the scale itself. Half sizes of (2, 3, 40) with a Z scale of 0.05 compare as (2, 3,
    // 2), so Y is chosen. On a tie X wins over Y, and Y over Z.
    const FVector Scaled(Half.X * std::abs(Scale.X), Half.Y * std::abs(Scale.Y), Half.Z * std::abs(Scale.Z));
    FVector Axis(0, 0, Half.Z);
    if (Scaled.X >= Scaled.Y && Scaled.X >= Scaled.Z)
    {
        Axis = FVector(Half.X, 0, 0);
    }
    else if (Scaled.Y >= Scaled.X && Scaled.Y >= Scaled.Z)
    {
        Axis = FVector(0, Half.Y, 0);
    }
    const FTransform& World = Mesh->GetComponentTransform();
    const FVector Minus = World.TransformPosition(Centre - Axis);
    const FVector Plus = World.TransformPosition(Centre + Axis);
    const USceneComponent* Parent = Mesh->GetAttachParent();
    const AActor* Owner = Mesh->GetOwner();
    // The reference is the socket the mesh hangs from, else the owner's location. With neither it
    // is the minus end itself, which then becomes the base.
    const FVector Reference = Parent  ? Parent->GetSocketTransform(Mesh->GetAttachSocketName()).GetLocation()
                              : Owner ? Owner->GetActorLocation()
                                      : Minus;
    const bool bPlusNearer = (Plus - Reference).SizeSquared() < (Minus - Reference).SizeSquared();
    OutBase = bPlusNearer ? Plus : Minus;
    OutTip = bPlusNearer ? Minus : Plus;
    return true;
}
} // namespace VordelVfx

// ---------------------------------------------------------------------------------------------------
// The field

AVordelVfxField::AVordelVfxField()
{
    // The root comes first because MakePlaneSet attaches to it. The higher sort priority of the
    // glow set draws it over the soft set.
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    SoftInstances = MakePlaneSet(*this, "SoftInstances", 10.f);
    GlowInstances = MakePlaneSet(*this, "GlowInstances", 20.f);
    // The quad is loaded for the first field only and shared by later ones; while the load fails,
    // each new field tries again.
    static TObjectPtr<UStaticMesh> SharedQuad;
    if (!SharedQuad)
    {
        SharedQuad = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath);
    }
    QuadMesh = SharedQuad;
    SoftInstances->SetStaticMesh(QuadMesh.Get());
    GlowInstances->SetStaticMesh(QuadMesh.Get());
}

void AVordelVfxField::BeginPlay()
{
    Super::BeginPlay();
    if (UMaterialInterface* Glow = LoadObject<UMaterialInterface>(nullptr, GlowPath))
    {
        // The instance belongs to this field, so UpdateField can change its intensity without
        // touching the shared asset.
        GlowMaterial = UMaterialInstanceDynamic::Create(Glow, this);
        GlowInstances->SetMaterial(0, GlowMaterial.Get());
    }
    if (UMaterialInterface* Soft = LoadObject<UMaterialInterface>(nullptr, SoftPath))
    {
        SoftMaterial = UMaterialInstanceDynamic::Create(Soft, this);
        SoftInstances->SetMaterial(0, SoftMaterial.Get());
    }
    // Kept as the plain asset, because MakeGhost creates a separate instance of it for each
    // afterimage.
    GhostMaterial = LoadObject<UMaterialInterface>(nullptr, GhostPath);
    // The first dash in a scene would otherwise build the afterimages' programs in its own frame.
    if (UWorld* World = GetWorld())
    {
        World->AddMaterialToWarm(GhostMaterial.Get());
    }
    if (!GlowMaterial || !SoftMaterial || !GhostMaterial)
    {
        UE_LOG(LogVordel, Warning,
               "Vfx: effect materials are missing under /Game/VordelDemo/Art/VFX; run Tools/make_vfx_assets");
    }
}

// The plane stays until its age reaches its lifetime. A negative starting age works as a delay: at
// -0.2 it waits 0.2 seconds unseen and unmoved.
void AVordelVfxField::AddInstance(const FVordelVfxInstance& Instance)
{
    if (!bMuted && Num(TimedInstances) < MaxTimedPlanes)
    {
        TimedInstances.push_back(Instance);
    }
}

// The plane is drawn by the next UpdateField and then forgotten, so a lasting effect has to add it
// again before every update.
void AVordelVfxField::AddFrameInstance(const FVordelVfxInstance& Instance)
{
    if (!bMuted && Num(FrameInstances) < MaxFramePlanes)
    {
        FrameInstances.push_back(Instance);
    }
}

// Planes move before they are emitted, so a new timed plane has already aged by one step when
// first drawn, and one whose lifetime is shorter than that step is never seen.
void AVordelVfxField::UpdateField(float DeltaSeconds, const FVordelVfxView& View)
{
    if (GlowMaterial)
    {
        // Closeness blends between the plain intensity and the first-person one: an intensity of 2
        // with a first-person factor of 0.5 gives 2 at closeness 0, 1.5 at 0.5 and 1 at 1.
        GlowMaterial->SetScalarParameterValue(
            "Intensity", View.GlowIntensity * (1.f + (View.FirstPersonGlow - 1.f) * View.Closeness));
    }
    MovePlanes(DeltaSeconds);
    GlowSet.Transforms.clear();
    GlowSet.Data.clear();
    SoftSet.Transforms.clear();
    SoftSet.Data.clear();
    for (const FVordelVfxInstance& Plane : TimedInstances)
    {
        EmitPlane(Plane, true, View);
    }
    for (const FVordelVfxInstance& Plane : FrameInstances)
    {
        EmitPlane(Plane, false, View);
    }
    // The swap keeps this update's planes in LastFrameInstances and hands their old buffer back
    // for reuse; the clear then drops the planes of the update before.
    LastFrameInstances.swap(FrameInstances);
    FrameInstances.clear();
    WriteSet(GlowInstances.Get(), GlowSet, LastGlowCount);
    WriteSet(SoftInstances.Get(), SoftSet, LastSoftCount);
    UpdateGhosts(DeltaSeconds);
}

void AVordelVfxField::MovePlanes(float DeltaSeconds)
{
    // Walking backwards lets a dead plane be replaced by the last one without a skip: that one has
    // a higher index, so it has already been moved this update. The order of the list is not kept.
    for (size_t I = TimedInstances.size(); I-- > 0;)
    {
        FVordelVfxInstance& Plane = TimedInstances[I];
        Plane.Age += DeltaSeconds;
        if (Plane.Age >= Plane.Lifetime)
        {
            Plane = TimedInstances.back();
            TimedInstances.pop_back();
            continue;
        }
        if (Plane.Age <= 0.f)
        {
            continue;
        }
        Plane.Velocity.Z -= Plane.Gravity * DeltaSeconds;
        if (Plane.Drag > 0.f)
        {
            // The exponential keeps the damping the same at any frame rate and never reverses the
            // motion. A drag of 2 leaves about 37 percent of the speed after half a second, in one
            // step or in thirty.
            Plane.Velocity *= std::exp(-Plane.Drag * DeltaSeconds);
        }
        Plane.Location += Plane.Velocity * DeltaSeconds;
        if (!(Plane.Location.Z >= Plane.FloorZ))
        {
            // A damped bounce.
            Plane.Location.Z = Plane.FloorZ;
            // Taking the absolute value sends the plane upwards whatever its sign was: falling at
            // 100 it rises at 35, and each bounce also costs 40 percent of the sideways speed.
            Plane.Velocity.Z = std::abs(Plane.Velocity.Z) * 0.35;
            Plane.Velocity.X *= 0.6;
            Plane.Velocity.Y *= 0.6;
        }
    }
}

// The order of these six values is the layout of the per-instance data, so it must not change
// without the materials that read it.
void AVordelVfxField::FPlaneSet::Add(const FTransform& Transform, const FLinearColor& Color, float Opacity,
                                     float Shape, float Param)
{
    Transforms.push_back(Transform);
    Data.insert(Data.end(), {Color.R, Color.G, Color.B, Opacity, Shape, Param});
}

// Turns one plane into at most one glow and one soft instance: size and colour for its age first,
// then limits by distance, then the transform. Steps that could make it invisible return early, so
// nothing is added for it.
void AVordelVfxField::EmitPlane(const FVordelVfxInstance& Plane, bool bTimed, const FVordelVfxView& View)
{
    if (!(Plane.Age >= 0.f) || (!bTimed && Plane.Age < 0.f))
    {
        return;
    }
    // A frame plane stays at T = 0, so it shows its start size and colour and is not faded by age.
    const float T = bTimed ? FMath::Clamp(Plane.Age / std::max(Plane.Lifetime, 0.0001f), 0.f, 1.f) : 0.f;
    // Sizes follow this eased curve, quick at first and slow at the end: at half its life a plane
    // has made 75 percent of its growth. Colours use the plain T.
    const float F = 1.f - (1.f - T) * (1.f - T);
    double Width = FMath::Lerp(Plane.StartSize.X, Plane.EndSize.X, static_cast<double>(F));
    double Height = FMath::Lerp(Plane.StartSize.Y, Plane.EndSize.Y, static_cast<double>(F));
    if (Plane.StretchPerSpeed > 0.f)
    {
        Width += Plane.Velocity.Size() * Plane.StretchPerSpeed;
    }
    float Fade = std::pow(1.f - T, Plane.FadePower);
    if (Plane.FadeInSeconds > 0.f && bTimed)
    {
        Fade *= FMath::Clamp(Plane.Age / Plane.FadeInSeconds, 0.f, 1.f);
    }
    const FLinearColor& A = Plane.StartColor;
    const FLinearColor& B = Plane.EndColor;
    // Colour channels may pass 1 to glow, but stop at 3; alpha has no such cap.
    FLinearColor Color(std::min(FMath::Lerp(A.R, B.R, T), 3.f), std::min(FMath::Lerp(A.G, B.G, T), 3.f),
                       std::min(FMath::Lerp(A.B, B.B, T), 3.f), bTimed ? FMath::Lerp(A.A, B.A, T) : A.A);
    float U = Color.A * Fade;
    // Written as negated tests so that NaN sizes and opacities are dropped along with the tiny
    // ones.
    if (!(U > 0.002f) || !(Width > 0.01) || !(Height > 0.01))
    {
        return;
    }
    const FVector Forward = View.CameraRotation.RotateVector(FVector(1, 0, 0));
    // The plane is pulled against the view direction, towards the viewer, which helps keep it
    // clear of the surface it was spawned on.
    const FVector Centre = Plane.Location - Forward * View.TowardCamera;
    // Depth is measured along the view direction and never falls below 10, so a plane behind the
    // camera counts as 10 away and the near fade below removes it.
    const double Depth = std::max(FVector::DotProduct(Centre - View.CameraLocation, Forward), 10.0);
    const bool bGround = Plane.Facing == EVordelVfxFacing::Ground;
    float Soft = Plane.SoftCopy;
    if (!bGround)
    {
        // Planes right in front of the lens vanish.
        U *= FMath::SmoothStep(25.f, 140.f, static_cast<float>(Depth));
        if (!(U > 0.002f))
        {
            return;
        }
        // In full close-up the soft copy has half its usual strength.
        Soft = (1.f - 0.5f * View.Closeness) * Plane.SoftCopy;
        if (Plane.Shape == EVordelVfxShape::Dot)
        {
            // Caps a dot at half its distance, so one 200 away is at most 100 wide and cannot fill
            // the view.
            Width = std::min(Width, Depth * 0.5);
            Height = std::min(Height, Depth * 0.5);
        }
        else if (Plane.Shape == EVordelVfxShape::Spark ||
                 (Plane.Shape == EVordelVfxShape::Line && Plane.Facing == EVordelVfxFacing::Axis))
        {
            // Caps the thickness of streaks at 4.5 percent of the distance, but never below 1.5:
            // at 200 away the limit is 9.
            Height = std::min(Height, std::max(Depth * 0.045, 1.5));
        }
    }
    // No plane shrinks below a few art pixels, so distant sparks still read.
    const double Pixel = Depth * View.PixelWorldScale;
    float Param = Plane.ShapeParam;
    switch (Plane.Shape)
    {
    case EVordelVfxShape::Dot:
        Width = std::max(Width, 2.4 * Pixel);
        Height = std::max(Height, 2.4 * Pixel);
        break;
    case EVordelVfxShape::Ring:
        // Here the parameter is a share of half the ring's smaller side, so two pixels are
        // converted to that share. With a pixel of 0.5 and a ring 40 wide it is at least 1 / 20 =
        // 0.05.
        Param = FMath::Clamp(
            std::max(static_cast<float>(2.0 * Pixel / std::max(std::min(Width, Height) * 0.5, 0.1)), Param),
            0.02f, 1.f);
        break;
    case EVordelVfxShape::Line:
        Height = std::max(Height, 2.0 * Pixel);
        break;
    case EVordelVfxShape::Spark:
        Width = std::max(Width, 3.0 * Pixel);
        Height = std::max(Height, 3.0 * Pixel);
        break;
    default:
        break;
    }
    FVector X, Y;
    FacingAxes(Plane, Centre, View, X, Y);
    // The quad is 100 units across, so a hundredth of the wanted size is its scale: 40 wide
    // becomes 0.4. MakeFromXY keeps X exactly and straightens Y if the two are not quite square.
    const FTransform Transform(FQuat::MakeFromXY(X, Y), Centre, FVector(Width * 0.01, Height * 0.01, 1));
    const float Shape = static_cast<float>(Plane.Shape);
    if (Plane.bSoftOnly)
    {
        SoftSet.Add(Transform, Color, U, Shape, Param);
        return;
    }
    GlowSet.Add(Transform, Color, U, Shape, Param);
    if (Soft > 0.f)
    {
        // The soft copy divides by the largest channel, keeping the hue while bringing the colour
        // within 0 to 1: (3, 1.5, 0) becomes (1, 0.5, 0). The floor of 1 keeps dim colours from
        // being brightened.
        const float Top = std::max({Color.R, Color.G, Color.B, Color.A, 1.f});
        SoftSet.Add(Transform, FLinearColor(Color.R / Top, Color.G / Top, Color.B / Top, 1.f),
                    std::min(Soft * U, 1.f), Shape, Param);
    }
}

// Copies one collected set into its component. The component keeps spare instances between
// updates, so a changing number of planes seldom means adding or removing any.
void AVordelVfxField::WriteSet(UInstancedStaticMeshComponent* Component, FPlaneSet& Set, int32& LastCount)
{
    if (!Component)
    {
        return;
    }
    const int32 Emitted = Num(Set.Transforms);
    int32 Held = Component->GetInstanceCount();
    // With nothing to draw now or last time, the spares are already hidden. When the last planes
    // have just gone, one more write is still needed to hide them.
    if (Emitted == 0 && (Held == 0 || LastCount == 0))
    {
        return;
    }
    LastCount = Emitted;
    // The set only shrinks when far too large; spare instances are hidden by zero scale.
    if (Emitted * 2 + 256 < Held)
    {
        Component->ClearInstances();
        Held = 0;
    }
    const FTransform Spare(FQuat::Identity, FVector::ZeroVector, FVector::ZeroVector);
    for (; Held < Emitted; ++Held)
    {
        // Only makes room; the batch update below gives the new instances their real transforms.
        Component->AddInstance(Spare);
    }
    if (Held == 0)
    {
        return;
    }
    // Held is at least Emitted here, so resizing only pads: the planes keep the front, and the
    // spares after them get zero scale and zero data. Both arrays must cover every held instance.
    Set.Transforms.resize(static_cast<size_t>(Held), Spare);
    Set.Data.resize(static_cast<size_t>(Held) * CustomFloats, 0.f);
    Component->BatchUpdateInstancesTransforms(0, Set.Transforms, true, false);
    Component->SetAllCustomData(Set.Data, true);
}

// The caller must have set the mesh already, because the number of material slots comes from it.
// All slots get the ghost's material, and slot 0 even when none is reported. The ghost's mesh list
// is what UpdateGhosts later destroys.
void AVordelVfxField::AddCopy(FVordelVfxGhost& Ghost, UPrimitiveComponent* Copy, const FTransform& Where)
{
    Copy->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Copy->SetGenerateOverlapEvents(false);
    Copy->SetCastShadow(false);
    Copy->SetCanEverAffectNavigation(false);
    Copy->RegisterComponent();
    Copy->SetWorldTransform(Where);
    for (int32 Slot = 0; Slot < std::max(Copy->GetNumMaterials(), 1); ++Slot)
    {
        Copy->SetMaterial(Slot, Ghost.Material.Get());
    }
    Ghost.Meshes.emplace_back(Copy);
}

// Needs GhostMaterial, which both callers check first. Each ghost has its own instance, so ghosts
// of different ages can fade side by side.
FVordelVfxGhost AVordelVfxField::MakeGhost(const FLinearColor& Color, float Intensity, float Opacity)
{
    FVordelVfxGhost Ghost;
    Ghost.Material = UMaterialInstanceDynamic::Create(GhostMaterial.Get(), this);
    Ghost.Material->SetVectorParameterValue("Color", Color);
    Ghost.Material->SetScalarParameterValue("Intensity", Intensity);
    Ghost.Material->SetScalarParameterValue("Opacity", Opacity);
    Ghost.Material->SetScalarParameterValue("RimPower", 1.6f);
    Ghost.Material->SetScalarParameterValue("Fill", 0.35f);
    return Ghost;
}

// Copies a sprite card as it looks now. Returns false, adding nothing, if the card has no mesh or
// its first material is not a dynamic instance.
bool AVordelVfxField::AddCardCopy(FVordelVfxGhost& Ghost, UStaticMeshComponent& Card, const FLinearColor& Color,
                                  float Intensity, float Opacity)
{
    auto* SpriteMaterial = Cast<UMaterialInstanceDynamic>(Card.GetMaterial(0));
    if (!SpriteMaterial || !Card.GetStaticMesh())
    {
        return false;
    }
    UMaterialInstanceDynamic* Copied = UMaterialInstanceDynamic::Create(SpriteMaterial->Parent.Get(), this);
    // The new instance starts from the same parent and takes over the card's current values, so
    // later changes to the card do not reach the copy. The tint and light must be set after this,
    // or the card's own values would overwrite them.
    Copied->CopyParameterOverrides(*SpriteMaterial);
    Copied->SetScalarParameterValue("Flat", 1.f);
    Copied->SetScalarParameterValue("Ordered", 1.f);
    Copied->SetVectorParameterValue("Tint", Color);
    Copied->SetScalarParameterValue("SelfLight", Intensity * 0.9f);
    // Stored as the starting level that UpdateGhosts scales down.
    Ghost.SpriteFade = Opacity * UVordelVfxConfig::GetTuning(this).SpriteAfterimageOpacity;
    Copied->SetScalarParameterValue("Fade", Ghost.SpriteFade);
    auto* Copy = NewObject<UStaticMeshComponent>(this);
    Copy->SetStaticMesh(Card.GetStaticMesh());
    SpriteCopyDepth = (SpriteCopyDepth + 1) % 24;
    FTransform Where = Card.GetComponentTransform();
    // The copy sits 12 to 23.5 units behind the card along its up vector, in steps of 0.5; the
    // sequence repeats after 24 copies.
    Where.Translation -= Card.GetUpVector() * (12.0 + 0.5 * SpriteCopyDepth);
    AddCopy(Ghost, Copy, Where);
    // Must follow AddCopy, which has just put the plain ghost material in this slot.
    Copy->SetMaterial(0, Copied);
    Ghost.SpriteMaterials.emplace_back(Copied);
    return true;
}

// Drops a ghost that copied nothing. The minimum of 0.02 seconds also keeps the division by
// Seconds in UpdateGhosts from meeting zero.
void AVordelVfxField::KeepGhost(FVordelVfxGhost&& Ghost, float Seconds, float Opacity)
{
    if (Ghost.Meshes.empty())
    {
        return;
    }
    Ghost.Seconds = std::max(Seconds, 0.02f);
    Ghost.Opacity = Opacity;
    Ghosts.push_back(std::move(Ghost));
}

// Leaves a still copy of every visible mesh of the actor. The copies belong to the field, not to
// the actor, so they can finish fading after the actor is gone.
void AVordelVfxField::AddGhost(AActor* Actor, const FLinearColor& Color, float Seconds, float Intensity,
                               float Opacity)
{
    if (!Actor || !GhostMaterial || Num(Ghosts) >= MaxGhosts || bMuted)
    {
        return;
    }
    FVordelVfxGhost Ghost = MakeGhost(Color, Intensity, Opacity);
    std::vector<UPrimitiveComponent*> Parts;
    Actor->GetComponents(Parts);
    for (UPrimitiveComponent* Part : Parts)
    {
        // Parts the player would not see on the actor leave no copy, and neither does anything
        // attached below a sprite.
        if (!Part->IsVisible() || Part->bOwnerNoSee || !Part->bRenderInMainPass ||
            VordelVfx::IsOnSprite(Part))
        {
            continue;
        }
        // A sprite drawn as one card (the player's) leaves a copy of that card.
        auto* Sprite = dynamic_cast<IVordelSpriteCards*>(Part) ? Cast<UStaticMeshComponent>(Part) : nullptr;
        // Cards must be tested first: they are static meshes too, and the last branch would copy
        // them with the plain ghost material, losing the picture.
        if (Sprite)
        {
            AddCardCopy(Ghost, *Sprite, Color, Intensity, Opacity);
        }
        else if (auto* Skinned = Cast<USkinnedMeshComponent>(Part))
        {
            if (!Skinned->GetSkinnedAsset())
            {
                continue;
            }
            auto* Copy = NewObject<UPoseableMeshComponent>(this);
            Copy->SetSkinnedAssetAndUpdate(Skinned->GetSkinnedAsset());
            AddCopy(Ghost, Copy, Skinned->GetComponentTransform());
            // The pose is copied once, so the afterimage stays frozen while the original goes on
            // moving.
            Copy->CopyPoseFromSkeletalComponent(Skinned);
        }
        else if (auto* Mesh = Cast<UStaticMeshComponent>(Part))
        {
            // Instanced sets are static meshes by class, but a plain copy would show a single mesh
            // at the component's origin in place of their instances.
            if (!Mesh->GetStaticMesh() || Cast<UInstancedStaticMeshComponent>(Mesh))
            {
                continue;
            }
            auto* Copy = NewObject<UStaticMeshComponent>(this);
            Copy->SetStaticMesh(Mesh->GetStaticMesh());
            AddCopy(Ghost, Copy, Mesh->GetComponentTransform());
        }
    }
    KeepGhost(std::move(Ghost), Seconds, Opacity);
}

// The same afterimage for one card alone, for callers that have the card at hand; a card that
// cannot be copied leaves no ghost.
void AVordelVfxField::AddCardGhost(UStaticMeshComponent& Card, const FLinearColor& Color, float Seconds,
                                   float Intensity, float Opacity)
{
    if (!GhostMaterial || Num(Ghosts) >= MaxGhosts || bMuted || !Card.IsVisible())
    {
        return;
    }
    FVordelVfxGhost Ghost = MakeGhost(Color, Intensity, Opacity);
    if (AddCardCopy(Ghost, Card, Color, Intensity, Opacity))
    {
        KeepGhost(std::move(Ghost), Seconds, Opacity);
    }
}

// Ages the ghosts and removes the finished ones, going backwards with the same replacement by the
// last as MovePlanes.
void AVordelVfxField::UpdateGhosts(float DeltaSeconds)
{
    for (size_t I = Ghosts.size(); I-- > 0;)
    {
        FVordelVfxGhost& Ghost = Ghosts[I];
        Ghost.Age += DeltaSeconds;
        const float O = Ghost.Age / Ghost.Seconds;
        if (O >= 1.f)
        {
            // The copies must be destroyed before the last ghost is moved into this slot, since
            // the move overwrites the only list of them.
            for (const TObjectPtr<UPrimitiveComponent>& Copy : Ghost.Meshes)
            {
                if (Copy)
                {
                    Copy->DestroyComponent();
                }
            }
            // The ghost's materials were made for it alone; left to the field they would pile up
            // for as long as the field lives, one set a dash.
            if (Ghost.Material)
            {
                Ghost.Material->MarkAsGarbage();
            }
            for (const TObjectPtr<UMaterialInstanceDynamic>& Sprite : Ghost.SpriteMaterials)
            {
                if (Sprite)
                {
                    Sprite->MarkAsGarbage();
                }
            }
            Ghost = std::move(Ghosts.back());
            Ghosts.pop_back();
            continue;
        }
        // At half its life a mesh ghost is down to about 35 percent of its opacity, while a sprite
        // ghost, fading evenly, still has 50 percent.
        Ghost.Material->SetScalarParameterValue("Opacity", std::pow(1.f - O, 1.5f) * Ghost.Opacity);
        for (const TObjectPtr<UMaterialInstanceDynamic>& Sprite : Ghost.SpriteMaterials)
        {
            Sprite->SetScalarParameterValue("Fade", (1.f - O) * Ghost.SpriteFade);
        }
    }
}

namespace
{
// Searches by dynamic_cast because the services are plain interfaces that some world subsystem
// implements. The first match wins; without a context, a world or a match the result is null, so
// callers must check it.
template <class TService> TService* FindService(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (!World)
    {
        return nullptr;
    }
    for (const TObjectPtr<UWorldSubsystem>& Subsystem : World->GetSubsystems())
    {
        if (auto* Service = dynamic_cast<TService*>(Subsystem.Get()))
        {
            return Service;
        }
    }
    return nullptr;
}
} // namespace

IVordelVfxService* IVordelVfxService::Get(const UObject* WorldContext)
{
    return FindService<IVordelVfxService>(WorldContext);
}

IVordelLookService* IVordelLookService::Get(const UObject* WorldContext)
{
    return FindService<IVordelLookService>(WorldContext);
}

// The stencil mark is set in any case. Only a component finer than the grid is also reported to
// the look service, and that step is skipped when the world has none.
void IVordelLookService::KeepOwnPixels(UPrimitiveComponent& Component, bool bFinerThanGrid)
{
    Component.SetRenderCustomDepth(true);
    Component.SetCustomDepthStencilValue(7);
    IVordelLookService* Look = bFinerThanGrid ? Get(&Component) : nullptr;
    if (Look)
    {
        Look->AddOwnPixelArt(Component);
    }
}

// Unlike KeepOwnPixels, this reports the component whenever the service exists, with its own pixel
// size; negative sizes are passed on as 0.
void IVordelLookService::KeepOwnPixelsAt(UPrimitiveComponent& Component, float CmPerPixel, bool bOnWorldGrid)
{
    Component.SetRenderCustomDepth(true);
    Component.SetCustomDepthStencilValue(7);
    if (IVordelLookService* Look = Get(&Component))
    {
        Look->AddOwnPixelArt(Component, std::max(CmPerPixel, 0.f), bOnWorldGrid);
    }
}
