/*
 * Builds props out of basic shapes, pivots, lights and asset meshes, and makes the materials,
 * pictures, glow motes and exposure volume that go with them. The Add methods create components
 * under the actor's root or a given parent, and the plain shapes are kept in Parts, the list that
 * the SetParts methods and the slot visual work on. When a visual slot resolves, at begin play or
 * when it is set later, its mesh or figure takes over and the parts are hidden. Swings are the one
 * thing that ticks. The VordelPropKit functions report a missing asset by returning null or false,
 * which callers pass on.
 */
#include "Kit/VordelPropKit.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Render/PostProcessVolume.h"
#include "Render/TextureMips.h"

#include <cmath>
#include <map>

IMPLEMENT_CLASS(AVordelPropActor)

namespace
{
// The constructor picks meshes out of this list by index, so the order cube, sphere, cylinder,
// cone, plane has to match its assignments.
const char* const ShapePaths[] = {VordelBasicShapes::CubePath, VordelBasicShapes::SpherePath,
                                  VordelBasicShapes::CylinderPath, VordelBasicShapes::ConePath,
                                  VordelBasicShapes::PlanePath};

// The quad's normal (+Z) turned to point from Direction back at the sphere's centre.
FQuat FacingCentre(const FVector& Direction)
{
    // The right-hand turn applies first: a pitch of -90 brings +Z onto +X, and the left-hand one
    // then takes +X to the reversed direction. Swapping the factors would turn the quad away from
    // the centre.
    return (Direction * -1.0).Rotation().Quaternion() * FRotator(-90, 0, 0).Quaternion();
}

bool IsPowerOfTwo(int32 V)
{
    // V & (V - 1) clears the lowest set bit, so nothing is left of a power of two: 64 & 63 is 0,
    // but 96 & 95 is 64. The test for V > 0 keeps out 0, which would pass otherwise.
    return V > 0 && (V & (V - 1)) == 0;
}
} // namespace

AVordelPropActor::AVordelPropActor()
{
    // Loaded once; every prop shares them.
    static UStaticMesh* const Meshes[5] = {
        LoadObject<UStaticMesh>(nullptr, ShapePaths[0]), LoadObject<UStaticMesh>(nullptr, ShapePaths[1]),
        LoadObject<UStaticMesh>(nullptr, ShapePaths[2]), LoadObject<UStaticMesh>(nullptr, ShapePaths[3]),
        LoadObject<UStaticMesh>(nullptr, ShapePaths[4])};
    static UMaterialInterface* const Material =
        LoadObject<UMaterialInterface>(nullptr, VordelBasicShapes::MaterialPath);
    CubeMesh = Meshes[0];
    SphereMesh = Meshes[1];
    CylinderMesh = Meshes[2];
    ConeMesh = Meshes[3];
    PlaneMesh = Meshes[4];
    ShapeMaterial = Material;
    USceneComponent* RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    RootComponent->SetMobility(EComponentMobility::Movable);
    Root = RootComponent;
    SetRootComponent(RootComponent);
    PrimaryActorTick.bCanEverTick = true;
    // Ticking is allowed but starts switched off, so a prop without swings costs no tick; AddSwing
    // switches it on.
    PrimaryActorTick.bStartWithTickEnabled = false;
}

void AVordelPropActor::BeginPlay()
{
    Super::BeginPlay();
    BuildShared();
}

void AVordelPropActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (Swings.empty())
    {
        return;
    }
    // The angle comes from the world's clock and not from summed frame times, so it does not drift
    // and swings with the same period and phase stay in step.
    const double T = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    for (const FVordelPropSwing& Swing : Swings)
    {
        if (USceneComponent* Pivot = Swing.Pivot.Get())
        {
            // With a period of 4 s and phase 0 the sine is 1 at 1 s, 0 at 2 s and -1 at 3 s, so
            // the pivot goes one full amplitude to both sides of its base. Phase is in seconds,
            // not in radians.
            const double S = std::sin((T + Swing.Phase) * 2.0 * UE_PI / Swing.PeriodSeconds);
            Pivot->SetRelativeRotation(Swing.BaseRotation + Swing.Amplitude * S);
        }
    }
}

USceneComponent* AVordelPropActor::GetVisualRoot() const
{
    return Root.Get();
}

// Tries to replace the plain parts by the visual of VisualSlot. It may be called again: while no
// slot has taken, it tries afresh, and once one has, it returns at once, so a slot name set after
// that leaves the shown visual as it is. If the slot is unknown or its asset does not load, the
// parts stay visible.
void AVordelPropActor::BuildShared()
{
    FVordelVisualSlot Slot;
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    if (bSlotVisualApplied || VisualSlot.IsNone() || !Visuals || !Visuals->FindSlot(VisualSlot, Slot))
    {
        return;
    }
    UObject* Asset = Visuals->LoadMesh(VisualSlot);
    if (auto* Skinned = Cast<USkeletalMesh>(Asset))
    {
        ShowFigure(Skinned, Slot);
    }
    else if (Cast<UStaticMesh>(Asset))
    {
        // SlotMesh is kept even when ApplySlot fails, so a later try fills the same component
        // instead of adding a second one. It is not put into Parts, or the loop below would hide
        // it too.
        if (!SlotMesh)
        {
            UStaticMeshComponent* Mesh = NewMeshPart(GetVisualRoot());
            Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
            Mesh->RegisterComponent();
            SlotMesh = Mesh;
        }
        bSlotVisualApplied = Visuals->ApplySlot(SlotMesh.Get(), VisualSlot);
    }
    if (!bSlotVisualApplied)
    {
        return;
    }
    for (const auto& Part : Parts)
    {
        if (UStaticMeshComponent* P = Part.Get())
        {
            // The second argument passes the hiding on to whatever is attached below the part.
            // Collision is not changed here, so a blocking part goes on blocking under the slot's
            // visual.
            P->SetHiddenInGame(true, true);
        }
    }
    // Called last, when the visual is in place and the parts are hidden, so a handler finds the
    // finished state.
    OnSlotVisualApplied();
}

void AVordelPropActor::SetVisualSlot(FName NewSlot)
{
    VisualSlot = NewSlot;
    // Before begin play the name is just stored, as BeginPlay calls BuildShared itself; afterwards
    // nothing else would pick the new slot up.
    if (HasActorBegunPlay())
    {
        BuildShared();
    }
}

// Shows a skeletal mesh as the slot's visual, placed by the slot's own offset, rotation and scale.
// It sets bSlotVisualApplied whether or not a clip is found, which lets BuildShared go on to hide
// the parts.
void AVordelPropActor::ShowFigure(USkeletalMesh* Mesh, const FVordelVisualSlot& Slot)
{
    auto* Figure = NewObject<USkeletalMeshComponent>(this);
    AddInstanceComponent(Figure);
    Figure->SetMobility(EComponentMobility::Movable);
    Figure->SetupAttachment(GetVisualRoot() ? GetVisualRoot() : Root.Get());
    Figure->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Figure->SetCanEverAffectNavigation(false);
    Figure->SetGenerateOverlapEvents(false);
    Figure->RegisterComponent();
    Figure->SetSkeletalMesh(Mesh);
    Figure->SetRelativeLocationAndRotation(Slot.Offset, Slot.Rotation);
    Figure->SetRelativeScale3D(FVector(Slot.Scale));
    Figure->SetAnimationMode(EAnimationMode::AnimationSingleNode);
    // A figure without its clip stands in its reference pose.
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    // The clip sits in a slot of its own, named after the visual's: a slot "Guard" looks for
    // "Guard.Anim". The clip loops.
    const FName AnimSlot(VisualSlot.ToString() + ".Anim");
    FVordelVisualSlot Anim;
    if (Visuals && Visuals->FindSlot(AnimSlot, Anim))
    {
        if (auto* Clip = Cast<UAnimSequence>(Visuals->LoadMesh(AnimSlot)))
        {
            Figure->PlayAnimation(Clip, true);
        }
    }
    SlotFigure = Figure;
    bSlotVisualApplied = true;
}

// Makes a movable mesh component under Parent, or under the root without one. It comes back
// unregistered and outside Parts: the caller sets its collision, then registers it, and adds it to
// Parts if it is to be hidden and tinted with the rest.
UStaticMeshComponent* AVordelPropActor::NewMeshPart(USceneComponent* Parent)
{
    auto* Part = NewObject<UStaticMeshComponent>(this);
    AddInstanceComponent(Part);
    Part->SetMobility(EComponentMobility::Movable);
    Part->SetupAttachment(Parent ? Parent : Root.Get());
    Part->SetCanEverAffectNavigation(false);
    Part->SetGenerateOverlapEvents(false);
    return Part;
}

// Takes a part off the list without destroying it. From then on the SetParts methods and the
// hiding in BuildShared pass over it.
void AVordelPropActor::RemoveFromParts(UStaticMeshComponent* Part)
{
    std::erase_if(Parts, [Part](const TObjectPtr<UStaticMeshComponent>& P) { return P.Get() == Part; });
}

// The shape methods all end here. Size is the full extent along the shape's own axes, before
// Rotation, and Location is relative to the parent. The returned part is registered, tinted and
// listed in Parts; callers that want it left alone afterwards take it out with RemoveFromParts.
UStaticMeshComponent* AVordelPropActor::AddShape(EVordelPropShape Kind, const FVector& Location,
                                                 const FRotator& Rotation, const FVector& Size,
                                                 const FLinearColor& Color, bool bBlock,
                                                 USceneComponent* Parent)
{
    UStaticMeshComponent* Part = NewMeshPart(Parent);
    Part->SetStaticMesh(GetShapeMesh(Kind));
    Part->SetMaterial(0, ShapeMaterial.Get());
    Part->SetRelativeLocationAndRotation(Location, Rotation);
    // The scale counts the basic meshes as 100 units across: a Size of (250, 100, 50) gives a
    // scale of (2.5, 1, 0.5).
    Part->SetRelativeScale3D(Size * 0.01);
    if (bBlock)
    {
        Part->SetCollisionProfileName("BlockAll");
    }
    else
    {
        Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    }
    Part->RegisterComponent();
    VordelPropKit::SetTint(Part, Color);
    // A part added after the slot's visual took over has missed the hiding in BuildShared, so it
    // is hidden here; otherwise it would show through that visual.
    if (bSlotVisualApplied)
    {
        Part->SetHiddenInGame(true, true);
    }
    Parts.push_back(Part);
    return Part;
}

UStaticMeshComponent* AVordelPropActor::AddBox(const FVector& Location, const FVector& Size,
                                               const FLinearColor& Color, bool bBlock,
                                               USceneComponent* Parent)
{
    return AddShape(EVordelPropShape::Cube, Location, FRotator::ZeroRotator, Size, Color, bBlock, Parent);
}

UStaticMeshComponent* AVordelPropActor::AddSphere(const FVector& Location, const FVector& Size,
                                                  const FLinearColor& Color, bool bBlock,
                                                  USceneComponent* Parent)
{
    return AddShape(EVordelPropShape::Sphere, Location, FRotator::ZeroRotator, Size, Color, bBlock, Parent);
}

UStaticMeshComponent* AVordelPropActor::AddCylinder(const FVector& Location, float Diameter, float Height,
                                                    const FLinearColor& Color, const FRotator& Rotation,
                                                    bool bBlock, USceneComponent* Parent)
{
    return AddShape(EVordelPropShape::Cylinder, Location, Rotation, FVector(Diameter, Diameter, Height),
                    Color, bBlock, Parent);
}

UStaticMeshComponent* AVordelPropActor::AddCone(const FVector& Location, float Diameter, float Height,
                                                const FLinearColor& Color, const FRotator& Rotation,
                                                USceneComponent* Parent)
{
    return AddShape(EVordelPropShape::Cone, Location, Rotation, FVector(Diameter, Diameter, Height), Color,
                    false, Parent);
}

UStaticMeshComponent* AVordelPropActor::AddBeam(const FVector& Start, const FVector& End, float Thickness,
                                                const FLinearColor& Color, bool bBlock)
{
    // A cube is stretched along its X axis, which the line's rotation lays from Start to End. From
    // (0, 0, 0) to (300, 0, 400) the line is 500 long, so the cube is centred on (150, 0, 200) and
    // scaled by 5 in X.
    const FVector Line = End - Start;
    return AddShape(EVordelPropShape::Cube, (Start + End) * 0.5, Line.Rotation(),
                    FVector(Line.Size(), Thickness, Thickness), Color, bBlock, nullptr);
}

// An unseen box that blocks. It leaves Parts because SetPartsLighting could otherwise give it back
// its shadow.
UStaticMeshComponent* AVordelPropActor::AddBlocker(const FVector& Location, const FVector& Size,
                                                   USceneComponent* Parent)
{
    UStaticMeshComponent* Blocker = AddShape(EVordelPropShape::Cube, Location, FRotator::ZeroRotator, Size,
                                             FLinearColor::Black, true, Parent);
    Blocker->SetHiddenInGame(true, true);
    Blocker->SetCastShadow(false);
    RemoveFromParts(Blocker);
    return Blocker;
}

UStaticMeshComponent* AVordelPropActor::AddGlowPlane(const FVector& Location, const FVector2D& Size,
                                                     const FLinearColor& Color, float Intensity,
                                                     float Opacity, bool bFlat, bool bGlow,
                                                     USceneComponent* Parent)
{
    // The material is made first, so a failure returns null before a component exists.
    UMaterialInstanceDynamic* Material =
        VordelPropKit::MakeVfxMaterial(this, Color, Intensity, Opacity, bGlow);
    if (!Material)
    {
        return nullptr;
    }
    // Standing planes are pitched up, so their height (the plane's X once turned) runs upright.
    const FRotator Rotation = bFlat ? FRotator::ZeroRotator : FRotator(90, 0, 0);
    // The standing plane's X runs upright, so width and height swap: a Size of 40 x 120 becomes
    // (120, 40, 100). The 100 keeps the scale in Z at 1.
    const FVector PlaneSize = bFlat ? FVector(Size.X, Size.Y, 100) : FVector(Size.Y, Size.X, 100);
    UStaticMeshComponent* Plane =
        AddShape(EVordelPropShape::Plane, Location, Rotation, PlaneSize, Color, false, Parent);
    // Replaces the tinted shape material AddShape put on. Out of Parts, the plane also keeps this
    // material when SetPartsMaterial gives the parts another.
    Plane->SetMaterial(0, Material);
    Plane->SetCastShadow(false);
    RemoveFromParts(Plane);
    return Plane;
}

USceneComponent* AVordelPropActor::AddPivot(const FVector& Location, USceneComponent* Parent,
                                            const FRotator& Rotation)
{
    auto* Pivot = NewObject<USceneComponent>(this);
    AddInstanceComponent(Pivot);
    Pivot->SetMobility(EComponentMobility::Movable);
    Pivot->SetupAttachment(Parent ? Parent : Root.Get());
    Pivot->SetRelativeLocationAndRotation(Location, Rotation);
    Pivot->RegisterComponent();
    return Pivot;
}

// Adds the mesh of a named slot below a new pivot and returns the mesh, or null if the slot is
// unknown or does not apply. The part is not in Parts, so it stays out of the tints and of the
// direct hiding by a slot visual.
UStaticMeshComponent* AVordelPropActor::AddAssetPart(FName SlotName, const FVector& Location,
                                                     const FRotator& Rotation, USceneComponent* Parent,
                                                     bool bMirror)
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    FVordelVisualSlot Slot;
    if (!Visuals || !Visuals->FindSlot(SlotName, Slot))
    {
        return nullptr;
    }
    // Location, rotation and mirroring go on the pivot, apart from the part's own transform.
    // Mirroring flips Y within the pivot: a point at Y 30 lands at Y -30.
    USceneComponent* Pivot = AddPivot(Location, Parent, Rotation);
    if (bMirror)
    {
        Pivot->SetRelativeScale3D(FVector(1, -1, 1));
    }
    UStaticMeshComponent* Part = NewMeshPart(Pivot);
    Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Part->RegisterComponent();
    if (!Visuals->ApplySlot(Part, SlotName))
    {
        // Both components are already registered by now, so both are destroyed; otherwise a failed
        // call would leave an empty pivot on the actor.
        Part->DestroyComponent();
        Pivot->DestroyComponent();
        return nullptr;
    }
    return Part;
}

UPointLightComponent* AVordelPropActor::AddPointLight(const FVector& Location, float Intensity,
                                                      float AttenuationRadius, const FLinearColor& Color,
                                                      bool bCastShadows)
{
    auto* Light = NewObject<UPointLightComponent>(this);
    AddInstanceComponent(Light);
    Light->SetMobility(EComponentMobility::Movable);
    Light->SetupAttachment(Root.Get());
    Light->SetRelativeLocation(Location);
    Light->SetIntensity(Intensity);
    Light->SetAttenuationRadius(AttenuationRadius);
    // The trip through an 8-bit sRGB colour and back limits the channels to 0..1, so a red of 3
    // arrives as 1. Brightness has to come from Intensity, not from an overbright colour.
    Light->SetLightColor(FLinearColor::FromSRGBColor(Color.ToFColor(true)));
    Light->SetCastShadows(bCastShadows);
    Light->RegisterComponent();
    return Light;
}

USpotLightComponent* AVordelPropActor::AddSpotLight(const FVector& Location, const FRotator& Rotation,
                                                    float Intensity, float OuterConeAngle,
                                                    float AttenuationRadius, const FLinearColor& Color,
                                                    bool bCastShadows)
{
    auto* Light = NewObject<USpotLightComponent>(this);
    AddInstanceComponent(Light);
    Light->SetMobility(EComponentMobility::Movable);
    Light->SetupAttachment(Root.Get());
    Light->SetRelativeLocationAndRotation(Location, Rotation);
    Light->SetIntensity(Intensity);
    Light->SetOuterConeAngle(OuterConeAngle);
    // The full-strength inner cone is a fixed share of the outer one: 40 degrees outside gives 22
    // inside, with the falloff between them.
    Light->SetInnerConeAngle(OuterConeAngle * 0.55f);
    Light->SetAttenuationRadius(AttenuationRadius);
    Light->SetLightColor(FLinearColor::FromSRGBColor(Color.ToFColor(true)));
    Light->SetCastShadows(bCastShadows);
    Light->RegisterComponent();
    return Light;
}

USpotLightComponent* AVordelPropActor::AddDownLight(const FVector& Location, float Height, float Intensity,
                                                    float ConeAngle, const FLinearColor& Color)
{
    // Location is the spot to be lit, and the lamp hangs Height above it, pointing straight down.
    // The radius reaches past that spot, as the light would fade to nothing right at it otherwise:
    // a Height of 300 gives a radius of 480.
    return AddSpotLight(Location + FVector(0, 0, Height), FRotator(-90, 0, 0), Intensity, ConeAngle,
                        Height * 1.6f, Color, true);
}

void AVordelPropActor::AddSwing(USceneComponent* Pivot, const FRotator& Amplitude, float PeriodSeconds,
                                float Phase)
{
    if (!Pivot)
    {
        return;
    }
    FVordelPropSwing Swing;
    Swing.Pivot = Pivot;
    // The rest pose is read now, so the pivot must have its final rotation before this call; Tick
    // writes base plus swing and overwrites what is set later. Two swings on one pivot do not add
    // up either: the one added last wins.
    Swing.BaseRotation = Pivot->GetRelativeRotation();
    Swing.Amplitude = Amplitude;
    // Tick divides by the period, so zero, negative and tiny values are raised to 0.05 s.
    Swing.PeriodSeconds = PeriodSeconds <= 0.05f ? 0.05f : PeriodSeconds;
    Swing.Phase = Phase;
    Swings.push_back(Swing);
    SetActorTickEnabled(true);
}

UStaticMesh* AVordelPropActor::GetShapeMesh(EVordelPropShape Kind) const
{
    switch (Kind)
    {
    case EVordelPropShape::Sphere:
        return SphereMesh.Get();
    case EVordelPropShape::Cylinder:
        return CylinderMesh.Get();
    case EVordelPropShape::Cone:
        return ConeMesh.Get();
    case EVordelPropShape::Plane:
        return PlaneMesh.Get();
    default:
        return CubeMesh.Get();
    }
}

void AVordelPropActor::SetPartsTint(const FLinearColor& Color)
{
    for (const auto& Part : Parts)
    {
        VordelPropKit::SetTint(Part.Get(), Color);
    }
}

void AVordelPropActor::SetPartsLighting(bool bChannel0, bool bChannel1, bool bChannel2, bool bCastShadow)
{
    for (const auto& Part : Parts)
    {
        if (UStaticMeshComponent* P = Part.Get())
        {
            P->SetLightingChannels(bChannel0, bChannel1, bChannel2);
            P->SetCastShadow(bCastShadow);
        }
    }
}

// Puts one material on the first slot of the parts, and they share it. If it is a dynamic
// instance, a later SetTint on one part writes into that shared instance and recolours the others
// with it.
void AVordelPropActor::SetPartsMaterial(UMaterialInterface* Material)
{
    if (!Material)
    {
        return;
    }
    for (const auto& Part : Parts)
    {
        if (UStaticMeshComponent* P = Part.Get())
        {
            P->SetMaterial(0, Material);
        }
    }
}

UMaterialInstanceDynamic* AVordelPropActor::SetPartsSurface(const std::string& TextureName, float TileSize,
                                                            const FLinearColor& Tint, float Roughness)
{
    UMaterialInstanceDynamic* Material =
        VordelPropKit::MakeSurfaceMaterial(this, TextureName, TileSize, Tint, Roughness, 0.f);
    // Without its material or texture this is null, which SetPartsMaterial ignores: the parts keep
    // what they had, and the caller gets null.
    SetPartsMaterial(Material);
    return Material;
}

namespace VordelPropKit
{
namespace
{
// Run-long cache of loose pictures, by relative path without case.
std::map<std::string, TWeakObjectPtr<UTexture2D>>& PictureCache()
{
    // The pointers are weak, so the cache does not keep a picture alive; an entry whose texture is
    // gone counts as a miss and is loaded again.
    static std::map<std::string, TWeakObjectPtr<UTexture2D>> Cache;
    return Cache;
}

UMaterialInstanceDynamic* MakeInstance(UObject* Outer, const std::string& Path)
{
    UMaterialInterface* Base = LoadObject<UMaterialInterface>(nullptr, Path);
    return Base ? UMaterialInstanceDynamic::Create(Base, Outer) : nullptr;
}
} // namespace

// Gives a part that shows the arena crab its simpler far meshes, and leaves other parts alone.
// True means that the part is a crab and the first far mesh loaded; whether the farthest one did
// is not reported. A FarthestBelowPixels of 0 or less leaves the farthest mesh unset.
bool GiveArenaCrabFarModels(UStaticMeshComponent* Part, float FarBelowPixels, float FarthestBelowPixels)
{
    // The far models keep the crab's slots in order, so a crab's materials stay on them. Spans are in
    // pixels of the picture drawn. The default limits suit a pixel look of 240 rows: a crab spans 64 of
    // them about 2.5 m off, where its legs' plates and joints are a pixel wide, and 24 about 7 m off,
    // where a leg is a pixel.
    static const char* const CrabPath =
        "/Game/VordelDemo/Art/Arena/arena_crab/StaticMeshes/SM_VordelArena_Crab.SM_VordelArena_Crab";
    static const char* const FarPath =
        "/Game/VordelDemo/Art/Arena/arena_crab/StaticMeshes/SM_VordelArena_Crab_Far.SM_VordelArena_Crab_Far";
    static const char* const FarthestPath = "/Game/VordelDemo/Art/Arena/arena_crab/StaticMeshes/"
                                            "SM_VordelArena_Crab_Farthest.SM_VordelArena_Crab_Farthest";
    if (!Part || !Part->GetStaticMesh() ||
        Part->GetStaticMesh() != LoadObject<UStaticMesh>(nullptr, CrabPath))
    {
        return false;
    }
    UStaticMesh* Far = LoadObject<UStaticMesh>(nullptr, FarPath);
    Part->SetFarMesh(Far, FarBelowPixels);
    if (FarthestBelowPixels > 0.f)
    {
        Part->SetFarthestMesh(LoadObject<UStaticMesh>(nullptr, FarthestPath), FarthestBelowPixels);
    }
    return Far != nullptr;
}

// Builds the chain of half-size levels from the texture's own pixels. A texture that has further
// levels already, a side that is not a power of two, or pixels that do not match its size is left
// unchanged, so a second call does no harm.
void AddPictureMips(UTexture2D* Texture)
{
    if (!Texture || TextureMips::GetNumLevels(Texture) != 1 || !IsPowerOfTwo(Texture->GetSizeX()) ||
        !IsPowerOfTwo(Texture->GetSizeY()) ||
        Texture->Pixels.size() != static_cast<size_t>(Texture->GetSizeX()) * Texture->GetSizeY())
    {
        return;
    }
    std::vector<FTexture2DMip> Levels;
    int32 W = Texture->GetSizeX(), H = Texture->GetSizeY();
    const std::vector<FColor>* Above = &Texture->Pixels;
    // Both sides halve down to 1 x 1, and a side that gets to 1 first stays there: 8 x 2 gives 4 x
    // 1, 2 x 1 and 1 x 1.
    while (W > 1 || H > 1)
    {
        FTexture2DMip Next;
        Next.SizeX = std::max(W / 2, 1);
        Next.SizeY = std::max(H / 2, 1);
        Next.Pixels.resize(static_cast<size_t>(Next.SizeX) * Next.SizeY);
        for (int32 Y = 0; Y < Next.SizeY; ++Y)
        {
            for (int32 X = 0; X < Next.SizeX; ++X)
            {
                // The limit matters once a side is 1: the second column or row would lie outside
                // the level above, so the same texel counts twice instead.
                const int32 X0 = 2 * X, X1 = std::min(2 * X + 1, W - 1);
                const int32 Y0 = 2 * Y, Y1 = std::min(2 * Y + 1, H - 1);
                const FColor& A = (*Above)[Y0 * W + X0];
                const FColor& B = (*Above)[Y0 * W + X1];
                const FColor& C = (*Above)[Y1 * W + X0];
                const FColor& D = (*Above)[Y1 * W + X1];
                // Adding 2 before the division rounds to the nearest value: 10, 10, 11 and 11 sum
                // to 42 and give 11, not 10.
                auto Mean = [](int32 P, int32 Q, int32 R, int32 S)
                { return static_cast<uint8>((P + Q + R + S + 2) / 4); };
                Next.Pixels[Y * Next.SizeX + X] = FColor(Mean(A.R, B.R, C.R, D.R), Mean(A.G, B.G, C.G, D.G),
                                                         Mean(A.B, B.B, C.B, D.B), Mean(A.A, B.A, C.A, D.A));
            }
        }
        W = Next.SizeX;
        H = Next.SizeY;
        Levels.push_back(std::move(Next));
        // push_back may move the levels in memory, so Above is aimed at the new last one after it.
        // The old pointer is not read in between.
        Above = &Levels.back().Pixels;
    }
    if (Levels.empty())
    {
        return;
    }
    TextureMips::SetMips(Texture, std::move(Levels));
    Texture->Filter = TF_Trilinear;
    Texture->UpdateResource();
}

// Loads a picture from the project's content folder, with mips where its size allows, or gives
// back the one still in memory. Names that differ just in case share one entry, while the file is
// opened under the name as given. A failure is not remembered, so the next call tries, and warns,
// again.
UTexture2D* LoadPictureFile(const std::string& RelativePath)
{
    const std::string Key = Str::ToLower(RelativePath);
    if (auto It = PictureCache().find(Key); It != PictureCache().end())
    {
        if (UTexture2D* Cached = It->second.Get())
        {
            return Cached;
        }
    }
    std::string FullPath;
    if (!FPaths::ResolveInside(FPaths::ProjectContentDir(), RelativePath, FullPath, "Loose picture"))
    {
        return nullptr;
    }
    UTexture2D* Texture =
        FPaths::FileExists(FullPath) ? FImageUtils::ImportFileAsTexture2D(FullPath) : nullptr;
    if (!Texture)
    {
        UE_LOG(LogVordel, Warning, "Loose picture missing or unreadable: %s", FullPath.c_str());
        return nullptr;
    }
    AddPictureMips(Texture);
    PictureCache()[Key] = Texture;
    return Texture;
}

// Takes two forms of name. "file:UI/Map.png" loads the loose picture "UI/Map.png", and
// "Walls/Brick" loads the asset "/Game/VordelDemo/Art/Textures/Walls/Brick.Brick". A name with
// neither the prefix nor a slash gives null.
UTexture2D* LoadKitTexture(const std::string& TextureName)
{
    if (Str::StartsWithIgnoreCase(TextureName, "file:"))
    {
        return LoadPictureFile(TextureName.substr(5));
    }
    const size_t Slash = TextureName.find('/');
    if (Slash == std::string::npos)
    {
        return nullptr;
    }
    const std::string Folder = TextureName.substr(0, Slash);
    const std::string Name = TextureName.substr(Slash + 1);
    return LoadObject<UTexture2D>(nullptr, Str::Printf("/Game/VordelDemo/Art/Textures/%s/%s.%s",
                                                       Folder.c_str(), Name.c_str(), Name.c_str()));
}

UMaterialInstanceDynamic* MakeVfxMaterial(UObject* Outer, const FLinearColor& Color, float Intensity,
                                          float Opacity, bool bGlow)
{
    UMaterialInstanceDynamic* Material =
        MakeInstance(Outer, bGlow ? "/Game/VordelDemo/Art/VFX/M_VordelVfx_Glow.M_VordelVfx_Glow"
                                  : "/Game/VordelDemo/Art/VFX/M_VordelVfx_Soft.M_VordelVfx_Soft");
    if (Material)
    {
        Material->SetVectorParameterValue("Color", Color);
        Material->SetScalarParameterValue("Intensity", Intensity);
        Material->SetScalarParameterValue("Opacity", Opacity);
    }
    return Material;
}

// An empty TextureName is a valid request and leaves the material's own texture in place. A name
// that does not load gives null instead, even though the material exists, so callers do not show a
// surface with the wrong picture.
UMaterialInstanceDynamic* MakeTutorialMaterial(UObject* Outer, const std::string& MaterialName,
                                               const std::string& TextureName)
{
    UMaterialInstanceDynamic* Material =
        MakeInstance(Outer, Str::Printf("/Game/VordelDemo/Art/Tutorial/%s.%s", MaterialName.c_str(),
                                        MaterialName.c_str()));
    if (!Material || TextureName.empty())
    {
        return Material;
    }
    UTexture2D* Texture = LoadKitTexture(TextureName);
    if (!Texture)
    {
        return nullptr;
    }
    Material->SetTextureParameterValue("BaseTexture", Texture);
    return Material;
}

UMaterialInstanceDynamic* MakePanelMaterial(UObject* Outer, const std::string& TextureName, float TilesU,
                                            float TilesV, const FLinearColor& Tint, float Roughness)
{
    UMaterialInstanceDynamic* Material = MakeTutorialMaterial(Outer, "M_VordelTutorial_Panel", TextureName);
    if (Material)
    {
        Material->SetScalarParameterValue("TilesU", TilesU);
        Material->SetScalarParameterValue("TilesV", TilesV);
        Material->SetScalarParameterValue("Roughness", Roughness);
        Material->SetVectorParameterValue("Tint", Tint);
    }
    return Material;
}

// Without a texture this still gives a material: a nearly black panel with its glow off, so an
// absent picture does not shine.
UMaterialInstanceDynamic* MakeImageMaterial(UObject* Outer, UTexture2D* Texture, float Glow)
{
    UMaterialInstanceDynamic* Material = MakeTutorialMaterial(Outer, "M_VordelTutorial_Panel", "");
    if (!Material)
    {
        return nullptr;
    }
    if (Texture)
    {
        Material->SetTextureParameterValue("BaseTexture", Texture);
    }
    Material->SetScalarParameterValue("TilesU", 1.f);
    Material->SetScalarParameterValue("TilesV", 1.f);
    Material->SetVectorParameterValue("Tint",
                                      Texture ? FLinearColor::White : FLinearColor(0.02f, 0.02f, 0.03f, 1.f));
    Material->SetScalarParameterValue("Roughness", 0.6f);
    Material->SetScalarParameterValue("Glow", Texture ? Glow : 0.f);
    return Material;
}

UMaterialInstanceDynamic* MakeSurfaceMaterial(UObject* Outer, const std::string& TextureName, float TileSize,
                                              const FLinearColor& Tint, float Roughness, float Glow)
{
    UMaterialInstanceDynamic* Material = MakeTutorialMaterial(Outer, "M_VordelTutorial_Surface", TextureName);
    if (Material)
    {
        Material->SetScalarParameterValue("TileSize", TileSize);
        Material->SetScalarParameterValue("Roughness", Roughness);
        Material->SetScalarParameterValue("Glow", Glow);
        Material->SetVectorParameterValue("Tint", Tint);
    }
    return Material;
}

UMaterialInstanceDynamic* MakeWaterMaterial(UObject* Outer, const FVector2D& FlowDirection, float Speed,
                                            const FLinearColor& Deep, const FLinearColor& Shallow,
                                            const FLinearColor& Foam)
{
    UMaterialInstanceDynamic* Material = MakeTutorialMaterial(Outer, "M_VordelTutorial_Water", "");
    if (!Material)
    {
        return nullptr;
    }
    const double Length = std::sqrt(FlowDirection.X * FlowDirection.X + FlowDirection.Y * FlowDirection.Y);
    // The flow is brought to length 1, so (3, 4) becomes (0.6, 0.8) and the pace comes from Speed
    // alone. A direction of almost no length becomes zero, which avoids dividing by it.
    const FVector2D Flow =
        Length < 0.0001 ? FVector2D(0, 0) : FVector2D(FlowDirection.X / Length, FlowDirection.Y / Length);
    Material->SetVectorParameterValue(
        "Flow", FLinearColor(static_cast<float>(Flow.X), static_cast<float>(Flow.Y), 0, 0));
    Material->SetScalarParameterValue("Speed", Speed * 0.01f);
    Material->SetVectorParameterValue("Deep", Deep);
    Material->SetVectorParameterValue("Shallow", Shallow);
    Material->SetVectorParameterValue("Foam", Foam);
    return Material;
}

void SetTint(UStaticMeshComponent* Component, const FLinearColor& Color)
{
    if (!Component)
    {
        return;
    }
    // A dynamic instance already on the part is written to directly; otherwise one is made, so
    // that the shared base material keeps its colour.
    UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(Component->GetMaterial(0));
    if (!Material)
    {
        Material = Component->CreateDynamicMaterialInstance(0);
    }
    if (!Material)
    {
        return;
    }
    // Both names are written because the materials differ: the effect ones take "Color", the panel
    // and surface ones "Tint". A name the material lacks has no effect.
    Material->SetVectorParameterValue("Color", Color);
    Material->SetVectorParameterValue("Tint", Color);
}

// Spreads Motes.Count glowing quads over a sphere about Motes.Centre, as instances of one
// component, with their faces towards the centre. Returns null before creating the component if
// the owner, parent, mesh or material is missing.
UInstancedStaticMeshComponent* BuildGlowMotes(AActor* Owner, USceneComponent* Parent,
                                              const FVordelGlowMotes& Motes)
{
    UStaticMesh* Plane = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath);
    UMaterialInstanceDynamic* Material =
        Owner ? MakeVfxMaterial(Owner, FLinearColor::White, 1.f, 1.f, true) : nullptr;
    if (!Owner || !Parent || !Plane || !Material)
    {
        return nullptr;
    }
    auto* Sky = NewObject<UInstancedStaticMeshComponent>(Owner);
    Owner->AddInstanceComponent(Sky);
    Sky->SetMobility(EComponentMobility::Movable);
    Sky->SetupAttachment(Parent);
    Sky->SetStaticMesh(Plane);
    Sky->SetMaterial(0, Material);
    Sky->SetNumCustomDataFloats(6);
    Sky->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Sky->SetCastShadow(false);
    Sky->SetCanEverAffectNavigation(false);
    Sky->RegisterComponent();
    // The seed fixes the sky. Each mote takes six draws in a fixed order whether its settings need
    // them or not, so raising Count keeps the earlier motes where they are, and changing one range
    // leaves the other traits alone.
    FRandomStream Stream(Motes.Seed);
    for (int32 I = 0; I < Motes.Count; ++I)
    {
        float U[6];
        for (float& Draw : U)
        {
            Draw = Stream.GetFraction();
        }
        // The power crowds motes towards MinPitch: with pitches from 0 to 80, a draw of 0.25 gives
        // 0.125 of the range, or 10 degrees, instead of 20.
        const float Pitch = Motes.MinPitch + (Motes.MaxPitch - Motes.MinPitch) * std::pow(U[0], 1.5f);
        const FVector Direction = FRotator(Pitch, 360.f * U[1], 0).Vector();
        // The cube makes large motes rare: with sizes from 2 to 10, a middling draw of 0.5 gives
        // 3.
        const float Size = Motes.MinSize + (Motes.MaxSize - Motes.MinSize) * U[2] * U[2] * U[2];
        const float Tint = U[3];
        const float K = (1.2f + 1.4f * U[4]) * Motes.Brightness;
        // The scale grows with the radius, so seen from the centre a mote looks equally large on a
        // sphere of any radius.
        const float Scale = Size * Motes.Radius / 1500000.f;
        const int32 Index = Sky->AddInstance(FTransform(
            FacingCentre(Direction), Motes.Centre + Direction * Motes.Radius, FVector(Scale, Scale, 1)));
        // Tint blends from a bluish (0.65, 0.78, 1) at 0 to a warm (1, 0.9, 0.75) at 1, before K
        // brightens it. The order of the six values must match that in AddGlowMote.
        const float Data[6] = {(0.65f + 0.35f * Tint) * K,
                               (0.78f + 0.12f * Tint) * K,
                               (1.f - 0.25f * Tint) * K,
                               0.4f + 0.6f * U[5],
                               0.f,
                               0.3f};
        for (int32 D = 0; D < 6; ++D)
        {
            Sky->SetCustomDataValue(Index, D, Data[D]);
        }
    }
    return Sky;
}

// Adds one chosen mote to a component that carries six custom floats per instance, such as the one
// from BuildGlowMotes. Direction must have length 1, as it is multiplied by the radius. Size is in
// world units here, 250 giving a scale of 2.5, and does not grow with the radius.
void AddGlowMote(UInstancedStaticMeshComponent* Component, const FVordelGlowMotes& Sphere,
                 const FVector& Direction, float Size, const FLinearColor& Color)
{
    if (!Component)
    {
        return;
    }
    const int32 Index =
        Component->AddInstance(FTransform(FacingCentre(Direction), Sphere.Centre + Direction * Sphere.Radius,
                                          FVector(Size * 0.01, Size * 0.01, 1)));
    const float Data[6] = {Color.R, Color.G, Color.B, Color.A, 0.f, 0.3f};
    for (int32 D = 0; D < 6; ++D)
    {
        Component->SetCustomDataValue(Index, D, Data[D]);
    }
}

APostProcessVolume* SpawnPostProcessVolume(UWorld* World, float ExposureBias)
{
    APostProcessVolume* Volume = World ? World->SpawnActor<APostProcessVolume>() : nullptr;
    if (!Volume)
    {
        return nullptr;
    }
    // Unbound, the volume acts on the whole world and not just inside its bounds. A setting counts
    // only with its bOverride flag set, so the two have to be changed together.
    Volume->bUnbound = true;
    FPostProcessSettings& S = Volume->Settings;
    S.bOverride_AutoExposureMethod = true;
    S.AutoExposureMethod = AEM_Manual;
    S.bOverride_AutoExposureBias = true;
    S.AutoExposureBias = ExposureBias;
    S.bOverride_AutoExposureApplyPhysicalCameraExposure = true;
    // With this off, manual exposure ignores the camera's shutter, aperture and ISO, which leaves
    // ExposureBias to set the brightness.
    S.AutoExposureApplyPhysicalCameraExposure = false;
    S.bOverride_VignetteIntensity = true;
    S.VignetteIntensity = 0.f;
    S.bOverride_MotionBlurAmount = true;
    S.MotionBlurAmount = 0.f;
    return Volume;
}

// Spawns a blocking box whose yaw sits on the actor, so a slot's visual turns with it. With no
// slot, or one that does not resolve, the tinted box stays visible; with one that does, the box is
// hidden but its collision settings remain.
AVordelPropActor* SpawnPropBox(UWorld* World, const FVector& Location, const FVector& Size,
                               const FLinearColor& Color, FName VisualSlot, float Yaw)
{
    AVordelPropActor* Prop =
        World ? World->SpawnActor<AVordelPropActor>(Location, FRotator(0, Yaw, 0)) : nullptr;
    if (!Prop)
    {
        return nullptr;
    }
    Prop->AddShape(EVordelPropShape::Cube, FVector::ZeroVector, FRotator::ZeroRotator, Size, Color, true);
    // Its begin-play ran before the slot was set, so the slot applies at once.
    Prop->SetVisualSlot(VisualSlot);
    return Prop;
}
} // namespace VordelPropKit
