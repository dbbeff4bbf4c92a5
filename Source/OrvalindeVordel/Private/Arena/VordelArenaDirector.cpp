/*
 * Assembles a round deck in a stormy sea from components made at run time, then animates it.
 * BuildArena runs once: its steps load meshes and materials, make components through shared Add
 * helpers, and file what will move or flash in lists such as Swingers, Legs, Sprayers and
 * FlashMaterials. Tick animates nothing until then, and afterwards hands one world time to update
 * methods that walk those lists. Sea, sky, legs, banners and hanging parts take their rhythm from
 * the same clock, Time over StepSeconds. Lightning is stored as a start time from which the
 * brightness is recomputed per frame.
 */
#include "Arena/VordelArenaDirector.h"

#include "Audio/VordelAudio.h"
#include "Core/CommandLine.h"
#include "Core/ConsoleVariables.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/ShapeComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Render/PostProcessVolume.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelArenaDirector)

namespace
{
constexpr float Pi = 3.14159265f;
// The banners' gust: a slow swell and the crab's step on top, so at most their sum.
constexpr float BannerGustSlow = 0.35f, BannerGustStep = 0.6f;

// The unit vector of a rotator with that pitch and yaw.
FVector DirectionOf(double PitchDegrees, double YawDegrees)
{
    // Yaw 0 points along +X, yaw 90 along +Y, and a positive pitch rises above the horizon: pitch
    // 42 with yaw -90 gives about (0, -0.743, 0.669).
    const double P = FMath::DegreesToRadians(PitchDegrees);
    const double Y = FMath::DegreesToRadians(YawDegrees);
    return FVector(std::cos(P) * std::cos(Y), std::cos(P) * std::sin(Y), std::sin(P));
}

FVector AtAngle(double AngleDegrees, double Radius, double Z)
{
    const double A = FMath::DegreesToRadians(AngleDegrees);
    return FVector(Radius * std::cos(A), Radius * std::sin(A), Z);
}

FLinearColor AsColor(const FVector& V)
{
    return FLinearColor(static_cast<float>(V.X), static_cast<float>(V.Y), static_cast<float>(V.Z), 1.f);
}

// The rotation whose Z axis is Up and whose X axis lies as close as it can to +X.
FRotator RotationFromZ(const FVector& Up)
{
    const FVector Z = Up.GetSafeNormal();
    // Taking out the part of +X that lies along Z leaves a vector at right angles to Z. Up must
    // not be parallel to the X axis, where nothing would be left to normalize; the sea passes an
    // Up close to vertical.
    FVector X = FVector(1, 0, 0) - Z * FVector::DotProduct(FVector(1, 0, 0), Z);
    X = X.GetSafeNormal();
    const FVector Y = FVector::CrossProduct(Z, X);
    const double Pitch = FMath::RadiansToDegrees(std::atan2(X.Z, std::sqrt(X.X * X.X + X.Y * X.Y)));
    const double Yaw = FMath::RadiansToDegrees(std::atan2(X.Y, X.X));
    // Roll is read from how far Y dips out of the horizontal. For Up = (0, 0.035, 1), X stays (1,
    // 0, 0), Y becomes about (0, 0.999, -0.035), and roll comes out near 2 degrees.
    const double Roll = FMath::RadiansToDegrees(std::atan2(-Y.Z, Z.Z));
    return FRotator(Pitch, Yaw, Roll);
}

// The sea's waves: direction x, direction y, wavelength, amplitude.
constexpr float SeaWaves[8][4] = {{0.985f, 0.174f, 14000.f, 260.f}, {0.927f, -0.375f, 9500.f, 170.f},
                                  {0.788f, 0.616f, 6200.f, 110.f},  {0.669f, -0.743f, 4100.f, 70.f},
                                  {0.956f, 0.292f, 2700.f, 45.f},   {0.988f, -0.156f, 1700.f, 28.f},
                                  {0.485f, 0.875f, 1100.f, 18.f},   {0.391f, -0.921f, 730.f, 11.f}};
// The sea's slosh round the crab's body, in centimetres.
constexpr float SeaSloshAmp = 110.f;

// The farthest the sea's material moves a vertex: the waves' heights added up at Amplitude, their
// lean at Chop, and the slosh on top.
double SeaVertexReach(float Amplitude, float Chop, float SloshAmp)
{
    // The heights add up to 712, as if the eight crests met at one point, so this is a worst case.
    // With Amplitude 1, Chop 1 and a slosh of 110 the result is 712 * 1.6 + 110 = 1249.2 cm.
    float Heights = 0.f;
    for (const auto& Wave : SeaWaves)
    {
        Heights += Wave[3];
    }
    return std::abs(Amplitude) * Heights * (1.0 + 0.6 * std::abs(Chop)) + std::abs(SloshAmp);
}

const char* const PropFolder = "Props/BossArena";
} // namespace

AVordelArenaDirector::AVordelArenaDirector()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    GetRootComponent()->SetMobility(EComponentMobility::Movable);
    PrimaryActorTick.bCanEverTick = true;
}

AVordelArenaDirector* AVordelArenaDirector::Find(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (!World)
    {
        return nullptr;
    }
    const std::vector<AVordelArenaDirector*> Found = World->GetActorsOfClass<AVordelArenaDirector>();
    return Found.empty() ? nullptr : Found[0];
}

// ---------------------------------------------------------------------------------------------------
// Shared build operations

UStaticMesh* AVordelArenaDirector::LoadArenaMesh(const std::string& Name) const
{
    // An object path names the package and then the object in it, hence the name twice. A missing
    // mesh is logged and returned as null, which AddMesh accepts, so an absent asset costs its
    // part of the scene and the build goes on.
    UStaticMesh* Mesh = LoadObject<UStaticMesh>(
        nullptr, Str::Printf("/Game/VordelDemo/Art/Arena/Meshes/%s.%s", Name.c_str(), Name.c_str()));
    if (!Mesh)
    {
        UE_LOG(LogVordel, Warning, "Arena: mesh %s is missing", Name.c_str());
    }
    return Mesh;
}

UStaticMesh* AVordelArenaDirector::LoadPropMesh(const std::string& Folder, const std::string& Name) const
{
    UStaticMesh* Mesh = LoadObject<UStaticMesh>(
        nullptr, Str::Printf("/Game/VordelDemo/Art/%s/%s/StaticMeshes/%s.%s", Folder.c_str(), Name.c_str(),
                             Name.c_str(), Name.c_str()));
    if (!Mesh)
    {
        UE_LOG(LogVordel, Warning, "Arena: prop %s is missing", Name.c_str());
    }
    return Mesh;
}

// Makes a fresh instance per call, so parameters set on one part do not show on others with the
// same base material; parts that should change together must share one instance. Null means the
// material did not load, which is why callers test before setting parameters.
UMaterialInstanceDynamic* AVordelArenaDirector::MakeArenaMaterial(const std::string& Name)
{
    UMaterialInterface* Material = LoadObject<UMaterialInterface>(
        nullptr, Str::Printf("/Game/VordelDemo/Art/Arena/Materials/%s.%s", Name.c_str(), Name.c_str()));
    if (!Material)
    {
        UE_LOG(LogVordel, Warning, "Arena: material %s is missing", Name.c_str());
        return nullptr;
    }
    UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Material, this);
    KeptMaterials.push_back(Instance);
    return Instance;
}

// Transform is relative to Parent, or to the actor's root when Parent is null. Collision is off
// here: what pawns stand on or bump into is made separately in BuildDeck and BuildLedges. A null
// Mesh gives null back, so a load result can be passed straight in but the return value needs a
// test. Without a material the mesh keeps its own.
UStaticMeshComponent* AVordelArenaDirector::AddMesh(UStaticMesh* Mesh, const FTransform& Transform,
                                                    UMaterialInstanceDynamic* Material, bool bCastShadow,
                                                    USceneComponent* Parent)
{
    if (!Mesh)
    {
        return nullptr;
    }
    auto* Component = NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass());
    Component->SetMobility(EComponentMobility::Movable);
    Component->SetStaticMesh(Mesh);
    Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Component->SetCastShadow(bCastShadow);
    Component->SetupAttachment(Parent ? Parent : GetRootComponent());
    Component->SetRelativeTransform(Transform);
    if (Material)
    {
        for (int32 Slot = 0; Slot < Component->GetNumMaterials(); ++Slot)
        {
            Component->SetMaterial(Slot, Material);
        }
    }
    AddInstanceComponent(Component);
    Component->RegisterComponent();
    return Component;
}

// The scale of 400 is a starting value: BuildSea replaces it with a tight one and AddMistLayer
// raises it to 3000. Being other than 1, it also makes HoldSwayingPartsToBounds pass over these
// meshes.
UStaticMeshComponent* AVordelArenaDirector::AddEffectMesh(UStaticMesh* Mesh, const FTransform& Transform,
                                                          UMaterialInstanceDynamic* Material)
{
    UStaticMeshComponent* Component = AddMesh(Mesh, Transform, Material, false);
    if (Component)
    {
        Component->SetCastShadow(false);
        // Effects are moved and spread by their materials far past the mesh they start from.
        Component->SetBoundsScale(400.f);
    }
    return Component;
}

UPointLightComponent* AVordelArenaDirector::AddPointLight(USceneComponent* Parent, const FVector& Location,
                                                          float Intensity, float Radius)
{
    auto* Light = NewObject<UPointLightComponent>(this, UPointLightComponent::StaticClass());
    Light->SetMobility(EComponentMobility::Movable);
    Light->SetupAttachment(Parent ? Parent : GetRootComponent());
    Light->SetRelativeLocation(Location);
    Light->SetIntensity(Intensity);
    Light->SetLightColor(LanternColor);
    Light->SetAttenuationRadius(Radius);
    Light->SetSourceRadius(14.f);
    Light->SetCastShadows(false);
    AddInstanceComponent(Light);
    Light->RegisterComponent();
    return Light;
}

// Serves as a hinge: the mesh is hung below it as a child, so turning the pivot swings the mesh
// about a point above it instead of about its own origin.
USceneComponent* AVordelArenaDirector::AddPivot(USceneComponent* Parent, const FVector& Location,
                                                const FRotator& Rotation)
{
    auto* Pivot = NewObject<USceneComponent>(this, USceneComponent::StaticClass());
    Pivot->SetMobility(EComponentMobility::Movable);
    Pivot->SetupAttachment(Parent ? Parent : GetRootComponent());
    Pivot->SetRelativeLocationAndRotation(Location, Rotation);
    AddInstanceComponent(Pivot);
    Pivot->RegisterComponent();
    return Pivot;
}

// Matches by substring without regard to case, and slots that match no name keep their material. A
// null component or material makes this a no-op, so results of AddMesh and MakeArenaMaterial can
// be passed in untested.
void AVordelArenaDirector::SetSlotMaterial(UStaticMeshComponent* Component,
                                           const std::vector<std::string>& Names,
                                           UMaterialInstanceDynamic* Material)
{
    if (!Component || !Component->GetStaticMesh() || !Material)
    {
        return;
    }
    const std::vector<FName> Slots = Component->GetMaterialSlotNames();
    for (int32 Slot = 0; Slot < Num(Slots); ++Slot)
    {
        const std::string SlotName = Slots[Slot].ToString();
        for (const std::string& Name : Names)
        {
            if (Str::ContainsIgnoreCase(SlotName, Name))
            {
                Component->SetMaterial(Slot, Material);
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The build

void AVordelArenaDirector::BuildArena()
{
    // The steps below append to lists and create components without looking for earlier ones, so a
    // second run would double the arena.
    if (bBuilt)
    {
        return;
    }
    bBuilt = true;
    FVordelVisualSlot Slot;
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    // Decided before BuildDeck, which reads it. With a custom deck the build leaves NearRoot and
    // DeckMaterial unset, so the per-frame code has to test them.
    bCustomDeck = Visuals && Visuals->FindSlot("Arena.Deck", Slot);
    BuildSky();
    BuildSea();
    BuildLightRig();
    BuildDeck();
    if (!bCustomDeck)
    {
        BuildPillarRing(190.f, nullptr);
        BuildNearSection();
        BuildLanternRings();
        BuildRimLanterns();
        BuildLedges();
    }
    BuildSpotLights();
    LowerAntiAliasing();
    BuildCrab();
    BuildRain();
    // Has to follow the steps that add meshes and fill Swingers: it looks at the components that
    // exist now and compares their materials with the swingers' chains.
    HoldSwayingPartsToBounds();
    // An absolute world time, not a delay. If the arena is built when the world clock is already
    // past 5, the first Tick flashes at once.
    NextLightningTime = 5.f;
    UE_LOG(LogVordel, Log, "Arena built: %d swingers, %d legs, %d sprayers, custom deck %d", Num(Swingers),
           Num(Legs), Num(Sprayers), bCustomDeck ? 1 : 0);
}

// The gold and the banners bend their vertices in their materials, so the renderer draws them wherever
// the view looks unless their bounds scale says how far the bend goes: the trim whose gold never sways,
// and the cloth by its farthest wave, are then left out of a view that cannot see them (most of the
// ring behind the camera).
void AVordelArenaDirector::HoldSwayingPartsToBounds()
{
    for (const auto& Owned : GetComponents())
    {
        auto* Part = Cast<UStaticMeshComponent>(Owned.Get());
        if (!Part || Part->BoundsScale != 1.f || Part->GetNumMaterials() == 0)
        {
            continue;
        }
        // Reach is the farthest a slot may move a vertex. One material whose motion is not known
        // here rules the whole part out, because too small a scale would make the mesh vanish
        // while part of it is still in view.
        double Reach = 0.0;
        bool bKnown = true;
        for (int32 Slot = 0; Slot < Part->GetNumMaterials() && bKnown; ++Slot)
        {
            UMaterialInterface* Material = Part->GetMaterial(Slot);
            const std::string Base =
                Material && Material->GetBaseMaterial() ? Material->GetBaseMaterial()->GetName() : "";
            // A chain's SwayOffset may still read 0 before the first UpdateSwingers has written
            // it, so the parameter alone cannot tell a chain from still gold. Looking the material
            // up among the swingers does.
            const bool bSwaying = std::any_of(Swingers.begin(), Swingers.end(),
                                              [Material](const FVordelArenaSwinger& Swinger)
                                              { return Swinger.ChainMaterial.Get() == Material; });
            if (Base == "M_VordelArena_Gold" && !bSwaying &&
                Material->GetScalarParameterValue("SwayOffset") == 0.f)
            {
                continue;
            }
            if (Base == "M_VordelArena_Banner")
            {
                Reach = std::max(Reach, BannerReachCentimetres());
                continue;
            }
            bKnown = false;
        }
        // The margin is a share of the size: a cloth with radius 300 and a reach of 70.75 gets 1 +
        // 1.1 * 70.75 / 300, about 1.26. Since Radius divides, parts with next to no bounds are
        // skipped.
        const double Radius = Part->GetWorldBounds().GetExtent().Size();
        if (bKnown && Radius > 1.0)
        {
            // A hair over 1 for what stays put: the renderer holds a bending mesh to its bounds only
            // when its scale is over 1.
            Part->SetBoundsScale(static_cast<float>(1.0 + std::max(1.1 * Reach / Radius, 0.01)));
        }
    }
}

// Temporal super-resolution costs the most of any method over a frame this full; the plain temporal one
// looks the same at the arena's distances.
void AVordelArenaDirector::LowerAntiAliasing()
{
    // If one of these conditions stops the change, SavedAAMethod is left alone too, and that is
    // how EndPlay knows whether there is something to restore.
    IConsoleVariable* Method = IConsoleManager::Get().FindConsoleVariable("r.AntiAliasingMethod");
    if (!bCheaperAntiAliasing || FParse::Param(FCommandLine::Get(), "ArenaKeepAA") || !Method ||
        Method->GetInt() != 4)
    {
        return;
    }
    SavedAAMethod = 4;
    Method->Set(2, ECVF_SetByCode);
}

// The console variable outlives this actor, so without the restore the lowered method would carry
// over into whatever runs next. Setting SavedAAMethod back to -1 keeps a second call from writing
// again.
void AVordelArenaDirector::EndPlay(EEndPlayReason Reason)
{
    if (SavedAAMethod >= 0)
    {
        if (IConsoleVariable* Method = IConsoleManager::Get().FindConsoleVariable("r.AntiAliasingMethod"))
        {
            Method->Set(SavedAAMethod, ECVF_SetByCode);
        }
        SavedAAMethod = -1;
    }
    AActor::EndPlay(Reason);
}

// Makes two separate things: hidden collision, which is the same for either deck, and the deck
// that is seen. A change to the art therefore does not move the surface pawns walk on.
void AVordelArenaDirector::BuildDeck()
{
    UStaticMesh* Cylinder = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CylinderPath);
    if (Cylinder)
    {
        // The floor the player walks on, its top the deck plane z = 0; what is seen is the deck meshes.
        auto* Floor = NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass(), "Floor");
        Floor->SetMobility(EComponentMobility::Movable);
        Floor->SetCastShadow(false);
        Floor->SetStaticMesh(Cylinder);
        Floor->SetupAttachment(GetRootComponent());
        // The cylinder is 100 high, so 50 down puts its top at zero. Its radius is 50, hence 0.02
        // per unit: a DeckRadius of 2000 gives a scale of 40, and 40 * 50 = 2000.
        Floor->SetRelativeLocation(FVector(0, 0, -50));
        Floor->SetRelativeScale3D(FVector(DeckRadius * 0.02, DeckRadius * 0.02, 1));
        AddInstanceComponent(Floor);
        Floor->RegisterComponent();
        Floor->SetCollisionProfileName("BlockAll");
        Floor->SetHiddenInGame(true);
    }
    if (bRimBlocks)
    {
        if (UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::CubePath))
        {
            // An invisible ring that keeps pawns on the deck and lets everything else through.
            for (int32 I = 0; I < 48; ++I)
            {
                auto* Block = NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass());
                Block->SetMobility(EComponentMobility::Movable);
                Block->SetCastShadow(false);
                Block->SetStaticMesh(Cube);
                Block->SetupAttachment(GetRootComponent());
                // Blocks 7.5 degrees apart close the circle with 48. The circumference over 4800
                // is one block's share in units of the 100 cm cube, and the extra 0.2 makes
                // neighbours overlap by about 20 cm. With DeckRadius 2075 the width is 2000 * 2 *
                // Pi / 4800 + 0.2, about 2.82. A height scale of 24 centred at 1200 spans z = 0 to
                // 2400.
                Block->SetRelativeTransform(
                    FTransform(FRotator(0, I * 7.5, 0), AtAngle(I * 7.5, DeckRadius - 75.0, 1200.0),
                               FVector(0.4, (DeckRadius - 75.0) * 2.0 * Pi / 4800.0 + 0.2, 24.0)));
                AddInstanceComponent(Block);
                Block->RegisterComponent();
                Block->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
                Block->SetCollisionObjectType(ECC_WorldStatic);
                // The blanket ignore has to come before the pawn response, since it would
                // otherwise overwrite it.
                Block->SetCollisionResponseToAllChannels(ECR_Ignore);
                Block->SetCollisionResponseToChannel(ECC_Pawn, ECR_Block);
                Block->SetHiddenInGame(true);
            }
        }
    }
    if (bCustomDeck)
    {
        if (Cylinder)
        {
            auto* Custom =
                NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass(), "CustomDeck");
            Custom->SetMobility(EComponentMobility::Movable);
            Custom->SetStaticMesh(Cylinder);
            Custom->SetupAttachment(GetRootComponent());
            AddInstanceComponent(Custom);
            Custom->RegisterComponent();
            if (UVordelVisuals* Visuals = UVordelVisuals::Get(this))
            {
                Visuals->ApplySlot(Custom, "Arena.Deck");
            }
        }
        for (int32 I = 0; I < 12; ++I)
        {
            AddPointLight(nullptr, AtAngle(I * 30.0 + 15.0, 0.8 * DeckRadius, 320.0), 2.f * LanternCandelas,
                          1800.f);
        }
        return;
    }
    // Kept in a member because UpdateDeck rewrites Wet each frame. The value set below holds until
    // there is a player pawn.
    DeckMaterial = MakeArenaMaterial("M_VordelArena_Deck");
    if (DeckMaterial)
    {
        DeckMaterial->SetScalarParameterValue("Wet", static_cast<float>(FloorWetness.X));
        DeckMaterial->SetVectorParameterValue("Podium", AsColor(PodiumLocation));
        DeckMaterial->SetScalarParameterValue("GoldGlow", InlayGlow);
    }
    if (UStaticMeshComponent* Top =
            AddMesh(LoadArenaMesh("SM_VordelArena_DeckTop"), FTransform::Identity, DeckMaterial.Get(), true))
    {
        // The walking face hides the crab's back and the rock under it from the view above. It is a
        // 64-sided polygon round the circle of its bounds, whose sides come within cos(pi / 64) of it.
        Top->OccluderRadius =
            static_cast<float>(Top->GetLocalBounds().GetExtent().X * std::cos(3.14159265358979 / 64.0));
    }
    UMaterialInstanceDynamic* Stone = MakeArenaMaterial("M_VordelArena_Stone");
    AddMesh(LoadArenaMesh("SM_VordelArena_DeckRim"), FTransform::Identity, Stone, true);
    AddMesh(LoadArenaMesh("SM_VordelArena_DeckBase"), FTransform::Identity, Stone, true);
    AddMesh(LoadArenaMesh("SM_VordelArena_Curb"), FTransform::Identity, Stone, true);
    AddMesh(LoadArenaMesh("SM_VordelArena_Parapet"), FTransform::Identity, Stone, true);
    UMaterialInstanceDynamic* GoldA = MakeArenaMaterial("M_VordelArena_Gold");
    if (GoldA)
    {
        GoldA->SetScalarParameterValue("Glow", InlayGlow * 0.7f);
    }
    AddMesh(LoadArenaMesh("SM_VordelArena_TrimRing"),
            FTransform(FRotator::ZeroRotator, FVector(PodiumLocation.X, PodiumLocation.Y, 0),
                       FVector(4.45, 4.45, 2.5)),
            GoldA, false);
    UMaterialInstanceDynamic* GoldB = MakeArenaMaterial("M_VordelArena_Gold");
    if (GoldB)
    {
        GoldB->SetVectorParameterValue("Color", FLinearColor(0.78f, 0.5f, 0.2f, 1.f));
        GoldB->SetScalarParameterValue("Roughness", 0.42f);
        GoldB->SetScalarParameterValue("Glow", 0.1f);
    }
    AddMesh(LoadArenaMesh("SM_VordelArena_ParapetCap"), FTransform::Identity, GoldB, false);
    AddMesh(LoadArenaMesh("SM_VordelArena_CurbCap"), FTransform::Identity, GoldB, false);
}

// Builds the side of the ring that can sink, all under one pivot, so UpdateDeck can move and hide
// it through NearRoot. The start height is the one UpdateDeck computes for a NearRise of 0, so a
// lowered section does not jump on its first frame.
void AVordelArenaDirector::BuildNearSection()
{
    NearRoot = AddPivot(nullptr, FVector(0, 0, -NearSinkCm), FRotator::ZeroRotator);
    UMaterialInstanceDynamic* Stone = MakeArenaMaterial("M_VordelArena_Stone");
    UMaterialInstanceDynamic* Gold = MakeArenaMaterial("M_VordelArena_Gold");
    if (Gold)
    {
        Gold->SetVectorParameterValue("Color", FLinearColor(0.78f, 0.5f, 0.2f, 1.f));
        Gold->SetScalarParameterValue("Roughness", 0.42f);
        Gold->SetScalarParameterValue("Glow", 0.1f);
    }
    // Half a turn puts the parapet opposite the unturned copy from BuildDeck. The pillars agree
    // with that: these run from 10 to 170 degrees, the fixed ones from 190 to 350.
    const FTransform Turned(FRotator(0, 180, 0), FVector::ZeroVector);
    AddMesh(LoadArenaMesh("SM_VordelArena_Parapet"), Turned, Stone, true, NearRoot.Get());
    AddMesh(LoadArenaMesh("SM_VordelArena_ParapetCap"), Turned, Gold, false, NearRoot.Get());
    BuildPillarRing(10.f, NearRoot.Get());
}

void AVordelArenaDirector::BuildLedges()
{
    UStaticMesh* Ledge = LoadArenaMesh("SM_VordelArena_Ledge");
    UStaticMesh* Sphere = LoadArenaMesh("SM_VordelArena_GlowSphere");
    UMaterialInstanceDynamic* Stone = MakeArenaMaterial("M_VordelArena_Stone");
    if (Stone)
    {
        Stone->SetScalarParameterValue("UVScale", 2.f);
        Stone->SetVectorParameterValue("Tint", FLinearColor(0.62f, 0.56f, 0.9f, 1.f));
    }
    UMaterialInstanceDynamic* Glow = MakeArenaMaterial("M_VordelArena_Glow");
    if (Glow)
    {
        Glow->SetScalarParameterValue("Intensity", 5.f);
        Glow->SetScalarParameterValue("Flicker", 1.6f);
        Glow->SetVectorParameterValue("Color", FLinearColor(1.f, 0.62f, 0.26f, 1.f));
    }
    for (int32 I = 0; I < Num(LedgeTops); ++I)
    {
        const FVector& T = LedgeTops[I];
        // LedgeSizes may be shorter than LedgeTops; a ledge without an entry is 260 x 300 x 40.
        // The scales turn centimetres into mesh units, so that default gives 2.6, 3 and 40 * 0.025
        // = 1.
        const FVector S = IsValidIndex(LedgeSizes, I) ? LedgeSizes[I] : FVector(260, 300, 40);
        AddMesh(Ledge, FTransform(FRotator::ZeroRotator, T, FVector(S.X * 0.01, S.Y * 0.01, S.Z * 0.025)),
                Stone, true);
        AddMesh(Sphere,
                FTransform(FRotator::ZeroRotator, T - FVector(0, 0, S.Z + 4),
                           FVector(S.X / 230, S.Y / 230, 0.07)),
                Glow, false);
        AddPointLight(nullptr, T - FVector(0, 0, S.Z + 45), 34.f, 520.f);
        auto* Box = NewObject<UBoxComponent>(this, UBoxComponent::StaticClass());
        Box->SetMobility(EComponentMobility::Movable);
        Box->SetupAttachment(GetRootComponent());
        // Half a thickness down brings the box's upper face level with T, where pawns stand.
        // SetBoxExtent takes half sizes, so the default box is 130 x 150 x 20.
        Box->SetRelativeLocation(T - FVector(0, 0, S.Z / 2));
        Box->SetBoxExtent(S * 0.5);
        Box->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
        Box->SetCollisionObjectType(ECC_WorldStatic);
        Box->SetCollisionResponseToAllChannels(ECR_Ignore);
        Box->SetCollisionResponseToChannel(ECC_Pawn, ECR_Block);
        Box->SetCanEverAffectNavigation(false);
        AddInstanceComponent(Box);
        Box->RegisterComponent();
    }
}

// ---------------------------------------------------------------------------------------------------
// Ring dressing

void AVordelArenaDirector::BuildPillarRing(float StartDegrees, USceneComponent* Parent)
{
    // Dresses 160 degrees of rim with 17 pillars, 10 degrees apart. Odd pillars carry a cloth bent
    // by its material, even ones a hanging swung by a pivot, and most bays between them a chain
    // with a lantern. Transforms are relative, so the same numbers serve the fixed ring (null
    // Parent) and the sinking one.
    UStaticMesh* Pillar = LoadArenaMesh("SM_VordelArena_Pillar");
    UStaticMesh* PillarGold = LoadArenaMesh("SM_VordelArena_PillarGold");
    UStaticMesh* Swag = LoadArenaMesh("SM_VordelArena_ChainSwag");
    UStaticMesh* Cloth = LoadArenaMesh("SM_VordelArena_BannerCloth");
    UStaticMesh* Bar = LoadArenaMesh("SM_VordelArena_BannerBar");
    UStaticMesh* Lantern = LoadPropMesh(PropFolder, "HangingLantern");
    UStaticMesh* Wall = LoadPropMesh(PropFolder, "BannerWall");
    UMaterialInstanceDynamic* Stone = MakeArenaMaterial("M_VordelArena_Stone");
    if (Stone)
    {
        Stone->SetScalarParameterValue("UVScale", 0.6f);
    }
    UMaterialInstanceDynamic* Gold = MakeArenaMaterial("M_VordelArena_Gold");
    if (Gold)
    {
        Gold->SetScalarParameterValue("Glow", 0.7f);
    }
    UMaterialInstanceDynamic* Glow = MakeArenaMaterial("M_VordelArena_Glow");
    if (Glow)
    {
        Glow->SetScalarParameterValue("Intensity", 11.f);
        Glow->SetVectorParameterValue("Color", LanternColor);
    }
    UMaterialInstanceDynamic* WallGold = MakeArenaMaterial("M_VordelArena_Gold");
    if (WallGold)
    {
        WallGold->SetVectorParameterValue("Color", FLinearColor(0.16f, 0.05f, 0.34f, 1.f));
        WallGold->SetScalarParameterValue("Metallic", 0.f);
        WallGold->SetScalarParameterValue("Roughness", 0.8f);
        WallGold->SetScalarParameterValue("Glow", 0.04f);
    }
    const double U = DeckRadius - 15.0;
    for (int32 V = 0; V <= 16; ++V)
    {
        const double W = StartDegrees + 10.0 * V;
        const FVector P = AtAngle(W, U, 0.0);
        const FVector In(-std::cos(FMath::DegreesToRadians(W)), -std::sin(FMath::DegreesToRadians(W)), 0.0);
        const FTransform PillarAt(FRotator(0, W, 0), FVector(P.X, P.Y, 124));
        AddMesh(Pillar, PillarAt, Stone, true, Parent);
        AddMesh(PillarGold, PillarAt, Gold, false, Parent);
        if (V % 2 == 1)
        {
            // A separate instance per cloth, since WaveDir and Phase differ from pillar to pillar.
            // The random phase, up to a full turn of 6.28 radians, keeps the cloths from waving in
            // step.
            UMaterialInstanceDynamic* Banner = MakeArenaMaterial("M_VordelArena_Banner");
            if (Banner)
            {
                Banner->SetScalarParameterValue("GoldGlow", 1.6f);
                Banner->SetVectorParameterValue("WaveDir", AsColor(In));
                Banner->SetScalarParameterValue("Phase", 6.28f * Random.GetFraction());
                BannerMaterials.push_back(Banner);
            }
            AddMesh(Bar, FTransform(FRotator(0, W + 90, 0), AtAngle(W, U - 78, 734)), Gold, false, Parent);
            AddMesh(Cloth, FTransform(FRotator(0, W + 90, 0), AtAngle(W, U - 78, 728)), Banner, false,
                    Parent);
        }
        else if (Wall)
        {
            USceneComponent* Pivot = AddPivot(Parent, AtAngle(W, U - 92, 714), FRotator(0, W + 90, 0));
            UStaticMeshComponent* Hung =
                AddMesh(Wall, FTransform(FRotator::ZeroRotator, FVector(0, 0, -427.05), FVector(1.5)),
                        nullptr, false, Pivot);
            SetSlotMaterial(Hung, {"Main"}, WallGold);
            SetSlotMaterial(Hung, {"Metal"}, Gold);
            FVordelArenaSwinger Swinger;
            Swinger.Pivot = Pivot;
            // UpdateSwingers computes the pose afresh from these bases each frame, so sway does
            // not accumulate. They must be taken after the pivot is placed and before it is first
            // moved.
            Swinger.BaseLocation = Pivot->GetRelativeLocation();
            Swinger.BaseRotation = FRotator(0, W + 90, 0).Quaternion();
            Swinger.SwayAxis = In;
            Swinger.Phase = 6.28f * Random.GetFraction();
            Swinger.SwayDegrees = 3.f;
            Swinger.Rate = 1.1f;
            Swingers.push_back(Swinger);
        }
        // Seventeen pillars have sixteen bays between them, so the last one starts none.
        if (V >= 16)
        {
            continue;
        }
        const double M = W + 5.0;
        bool bNearBay = false;
        for (float Bay : ClawBayDegrees)
        {
            // A bay stays open when a claw angle, or its mirror image across the X axis, lies
            // within 5 degrees of the bay's middle. For the pillar at 210 the middle is 215: a Bay
            // of 212 is 3 away and opens it, and so does 148, whose mirror is 212. NormalizeAxis
            // makes angles on either side of 0 compare properly, so 359 and 1 are 2 apart.
            const double A = FRotator::NormalizeAxis(Bay - M);
            const double B = FRotator::NormalizeAxis((360.0 - Bay) - M);
            bNearBay = bNearBay || std::abs(A) < 5.0 || std::abs(B) < 5.0;
        }
        if (bNearBay)
        {
            continue;
        }
        const FVector N = AtAngle(W + 10.0, U, 0.0);
        const FVector Mid = (P + N) * 0.5;
        const FVector Out(std::cos(FMath::DegreesToRadians(M)), std::sin(FMath::DegreesToRadians(M)), 0.0);
        UMaterialInstanceDynamic* SwagMaterial = MakeArenaMaterial("M_VordelArena_Gold");
        if (SwagMaterial)
        {
            SwagMaterial->SetScalarParameterValue("Glow", 0.7f);
            SwagMaterial->SetVectorParameterValue("SwayDir", AsColor(Out));
        }
        // The chain is stretched from pillar to pillar, 540 being its length at scale 1. With U =
        // 2000 the pillars are 2 * 2000 * sin(5 degrees), about 349, apart, and the scale is 0.65.
        UStaticMeshComponent* Chain = AddMesh(
            Swag,
            FTransform((N - P).Rotation(), FVector(Mid.X, Mid.Y, 830), FVector((N - P).Size() / 540.0, 1, 1)),
            SwagMaterial, false, Parent);
        if (Chain)
        {
            // Its sway moves the middle 26 cm at most, well inside half again its bounds, so the chains
            // out of view are left out of it.
            Chain->SetBoundsScale(1.5f);
        }
        // The lantern hangs 38.1 times its scale below the pivot, here 6 * 38.1 = 228.6, and
        // BuildRimLanterns does the same with 13. Change scale and offset together, or it swings
        // about a different point of the mesh.
        USceneComponent* Pivot = AddPivot(Parent, FVector(Mid.X, Mid.Y, 720), FRotator::ZeroRotator);
        UStaticMeshComponent* Hung =
            AddMesh(Lantern, FTransform(FRotator::ZeroRotator, FVector(0, 0, -228.6), FVector(6.0)), nullptr,
                    false, Pivot);
        SetSlotMaterial(Hung, {"glass", "flame"}, Glow);
        FVordelArenaSwinger Swinger;
        Swinger.Pivot = Pivot;
        // Pairs the chain with its lantern: UpdateSwingers shifts the pivot and writes the same
        // distance to this instance's SwayOffset. That is why a bay needs its own gold instance.
        Swinger.ChainMaterial = SwagMaterial;
        Swinger.BaseLocation = Pivot->GetRelativeLocation();
        Swinger.SwayAxis = Out;
        Swinger.Phase = 6.28f * Random.GetFraction();
        Swinger.Rate = 0.9f + 0.25f * Random.GetFraction();
        Swinger.SwayDegrees = 6.f;
        Swinger.SwayCentimetres = 26.f;
        Swinger.LightIntensity = LanternCandelas * 1.6f;
        Swinger.Light = AddPointLight(Pivot, FVector(0, 0, -182.6), LanternCandelas * 1.6f, 1500.f);
        Swingers.push_back(Swinger);
    }
}

// Sets out three groups: 14 along the rim from 12 to 168 degrees, 8 on a circle of 1500 from 200
// to 340, and 5 round the podium from 210 to 330. These lanterns stand still, so none goes into
// Swingers.
void AVordelArenaDirector::BuildLanternRings()
{
    UStaticMesh* Lantern = LoadPropMesh(PropFolder, "StandingLantern");
    UMaterialInstanceDynamic* Glow = MakeArenaMaterial("M_VordelArena_Glow");
    if (Glow)
    {
        Glow->SetScalarParameterValue("Intensity", 9.f);
        Glow->SetScalarParameterValue("Phase", 2.1f);
        Glow->SetVectorParameterValue("Color", LanternColor);
    }
    // LightZ follows the lantern's scale at 14 cm per unit: 28 for scale 2 and 36.4 for 2.6.
    // Change the two together to keep the light at the same spot in the lantern.
    auto Place = [&](const FVector& At, double Yaw, double Scale, float LightZ, float Intensity, float Radius)
    {
        UStaticMeshComponent* Mesh =
            AddMesh(Lantern, FTransform(FRotator(0, Yaw, 0), At, FVector(Scale)), nullptr, false);
        SetSlotMaterial(Mesh, {"glass"}, Glow);
        AddPointLight(nullptr, FVector(At.X, At.Y, LightZ), Intensity, Radius);
    };
    for (int32 I = 0; I < 14; ++I)
    {
        Place(AtAngle((I + 1) * 12.0, DeckRadius - 135.0, 0.0), I * 12.0 + 47.0, 2.0, 28.f,
              LanternCandelas * 0.5f, 700.f);
    }
    for (int32 I = 0; I < 8; ++I)
    {
        Place(AtAngle(I * 20.0 + 200.0, 1500.0, 0.0), I * 60.0 + 600.0, 2.6, 36.4f, LanternCandelas, 1100.f);
    }
    for (int32 I = 0; I < 5; ++I)
    {
        const double A = I * 30.0 + 210.0;
        Place(AtAngle(A, 520.0, 0.0) + FVector(PodiumLocation.X, PodiumLocation.Y, 0), A * 2.0, 2.6, 36.4f,
              LanternCandelas, 1000.f);
    }
}

// Hangs large lanterns below the deck's edge. Their sway axis is the tangent, so they swing along
// the rim, whereas those in the pillar bays swing in and out.
void AVordelArenaDirector::BuildRimLanterns()
{
    UStaticMesh* Lantern = LoadPropMesh(PropFolder, "HangingLantern");
    UMaterialInstanceDynamic* Glow = MakeArenaMaterial("M_VordelArena_Glow");
    if (Glow)
    {
        Glow->SetScalarParameterValue("Intensity", 12.f);
        Glow->SetScalarParameterValue("Phase", 4.f);
        Glow->SetVectorParameterValue("Color", LanternColor);
    }
    for (int32 I = 0; I < 8; ++I)
    {
        const double A = I * 45.0 + 22.5;
        const double Rad = FMath::DegreesToRadians(A);
        USceneComponent* Pivot =
            AddPivot(nullptr, AtAngle(A, DeckRadius + 20.0, -130.0), FRotator::ZeroRotator);
        UStaticMeshComponent* Hung =
            AddMesh(Lantern, FTransform(FRotator::ZeroRotator, FVector(0, 0, -495.3), FVector(13.0)), nullptr,
                    false, Pivot);
        SetSlotMaterial(Hung, {"glass", "flame"}, Glow);
        FVordelArenaSwinger Swinger;
        Swinger.Pivot = Pivot;
        Swinger.BaseLocation = Pivot->GetRelativeLocation();
        Swinger.SwayAxis = FVector(std::sin(Rad), -std::cos(Rad), 0);
        Swinger.Phase = 6.28f * Random.GetFraction();
        Swinger.Rate = 0.55f + 0.15f * Random.GetFraction();
        Swinger.SwayDegrees = 7.f;
        Swinger.LightIntensity = UnderRimCandelas;
        Swinger.Light = AddPointLight(Pivot, FVector(60 * std::cos(Rad), 60 * std::sin(Rad), -395.3),
                                      UnderRimCandelas, 3800.f);
        Swingers.push_back(Swinger);
    }
}

// ---------------------------------------------------------------------------------------------------
// Sky, sea and lights

void AVordelArenaDirector::BuildSky()
{
    SkyMaterial = MakeArenaMaterial("M_VordelArena_Sky");
    AddEffectMesh(LoadArenaMesh("SM_VordelArena_SkyDome"),
                  FTransform(FRotator::ZeroRotator, FVector::ZeroVector, FVector(15000.0)),
                  SkyMaterial.Get());
    if (SkyMaterial)
    {
        SkyMaterial->SetVectorParameterValue("MoonDir", AsColor(DirectionOf(MoonElevation, MoonYaw)));
        SkyMaterial->SetScalarParameterValue("Gain", SkyGain);
        SkyMaterial->SetScalarParameterValue("MoonGain", 1.3f);
        SkyMaterial->SetVectorParameterValue("MoonColor", MoonColor);
        SkyMaterial->SetScalarParameterValue("MoonSize", 0.016f);
        // Dividing by the gain cancels the Gain passed above: with SkyGain 2 the color goes in at
        // half strength. The floor of 0.01 keeps a gain of 0 from dividing by zero.
        SkyMaterial->SetVectorParameterValue("FogColor", FogColor * (1.f / FMath::Max(SkyGain, 0.01f)));
        FlashMaterials.push_back(SkyMaterial);
    }
}

void AVordelArenaDirector::BuildSea()
{
    SeaMaterial = MakeArenaMaterial("M_VordelArena_Sea");
    Sea = AddEffectMesh(LoadArenaMesh("SM_VordelArena_SeaGrid"),
                        FTransform(FRotator::ZeroRotator, FVector(0, 0, SeaLevel)), SeaMaterial.Get());
    if (Sea)
    {
        UVordelVisuals* Visuals = UVordelVisuals::Get(this);
        if (Visuals && Visuals->ApplySlot(Sea.Get(), "Arena.Sea"))
        {
            // Applying the slot may have moved the mesh, so the sea's height is put back.
            Sea->SetRelativeLocation(FVector(0, 0, SeaLevel));
        }
    }
    if (!SeaMaterial)
    {
        return;
    }
    UMaterialInstanceDynamic* M = SeaMaterial.Get();
    // The material gets copies at build time, while SeaHeightAt reads the members each frame.
    // Changing WaveAmplitude or WaveSpeed after the build would therefore pull the spray's timing
    // away from the drawn waves.
    M->SetScalarParameterValue("Amp", WaveAmplitude);
    M->SetScalarParameterValue("Chop", WaveChop);
    M->SetScalarParameterValue("Speed", WaveSpeed);
    M->SetScalarParameterValue("BodyRadius", DeckRadius + 300.f);
    M->SetVectorParameterValue("DeepColor", FLinearColor(0.006f, 0.008f, 0.035f, 1.f));
    M->SetVectorParameterValue("ScatterColor", FLinearColor(0.04f, 0.1f, 0.32f, 1.f));
    M->SetScalarParameterValue("Glow", 1.2f);
    M->SetScalarParameterValue("SloshAmp", SeaSloshAmp);
    M->SetScalarParameterValue("RingFoam", 0.9f);
    M->SetScalarParameterValue("Glitter", 1.4f);
    M->SetScalarParameterValue("GlitterPower", 500.f);
    M->SetVectorParameterValue("MoonDir", AsColor(DirectionOf(MoonElevation, MoonYaw)));
    M->SetVectorParameterValue("MoonColor", MoonColor);
    FlashMaterials.push_back(SeaMaterial);
    // Drawn as an effect, the grid would go whole through the waves on the calling thread each frame,
    // the ring behind the camera with the rest.
    if (Sea)
    {
        // Works from the bounds as they are now, so the mesh, its transform and the slot must be
        // in place first.
        HoldSeaToBounds(*Sea, WaveAmplitude, WaveChop, SeaSloshAmp);
    }
}

// Direction points from the scene towards the light, the opposite of the way it shines, hence the
// minus sign: (0, 0, 1) gives a light shining straight down.
UDirectionalLightComponent* AVordelArenaDirector::AddDirectionalLight(const FVector& Direction, float Lux,
                                                                      const FLinearColor& Color,
                                                                      bool bShadows, bool bPrimary)
{
    auto* Light = NewObject<UDirectionalLightComponent>(this, UDirectionalLightComponent::StaticClass());
    Light->SetMobility(EComponentMobility::Movable);
    Light->SetupAttachment(GetRootComponent());
    Light->SetRelativeRotation((-Direction).Rotation());
    Light->SetIntensity(Lux);
    Light->SetLightColor(Color);
    Light->SetCastShadows(bShadows);
    Light->SetAtmosphereSunLight(bPrimary);
    AddInstanceComponent(Light);
    Light->RegisterComponent();
    return Light;
}

void AVordelArenaDirector::BuildLightRig()
{
    MoonLight = AddDirectionalLight(DirectionOf(MoonLightElevation, MoonYaw), MoonLightLux, MoonLightColor,
                                    true, true);
    FillLight = AddDirectionalLight(FVector(0.15, 1, 0.32).GetSafeNormal(), FillLightLux, FillLightColor,
                                    false, false);
    FlashLight = AddDirectionalLight(FVector(0, -1, 0.7).GetSafeNormal(), 0.f,
                                     FLinearColor(0.62f, 0.72f, 1.f, 1.f), false, false);
    FlashLight->SetVisibility(false, true);

    auto* Sky = NewObject<USkyLightComponent>(this, USkyLightComponent::StaticClass());
    Sky->SetMobility(EComponentMobility::Movable);
    Sky->SetupAttachment(GetRootComponent());
    // With real-time capture off, the sky light follows the sky when RecaptureSky is called, which
    // Tick does a limited number of times.
    Sky->bRealTimeCapture = false;
    Sky->SetIntensity(SkyLightIntensity);
    Sky->SetLightColor(SkyLightColor);
    Sky->bLowerHemisphereIsSolidColor = true;
    Sky->LowerHemisphereColor = FLinearColor(0.012f, 0.014f, 0.04f, 1.f);
    AddInstanceComponent(Sky);
    Sky->RegisterComponent();
    SkyLight = Sky;

    auto* HeightFog =
        NewObject<UExponentialHeightFogComponent>(this, UExponentialHeightFogComponent::StaticClass());
    HeightFog->SetMobility(EComponentMobility::Movable);
    HeightFog->SetupAttachment(GetRootComponent());
    HeightFog->SetRelativeLocation(FVector(0, 0, SeaLevel));
    HeightFog->SetFogDensity(FogDensity);
    HeightFog->SetFogHeightFalloff(0.02f);
    HeightFog->SetFogInscatteringColor(FogColor);
    HeightFog->SetFogMaxOpacity(0.97f);
    HeightFog->SetStartDistance(1200.f);
    HeightFog->SetDirectionalInscatteringColor(FogColor * 1.6f);
    HeightFog->SetDirectionalInscatteringExponent(10.f);
    HeightFog->SetDirectionalInscatteringStartDistance(4000.f);
    HeightFog->SetFogCutoffDistance(1440000.f);
    AddInstanceComponent(HeightFog);
    HeightFog->RegisterComponent();
    Fog = HeightFog;

    auto* Post = NewObject<UPostProcessComponent>(this, UPostProcessComponent::StaticClass());
    Post->SetupAttachment(GetRootComponent());
    // Unbound applies the settings everywhere rather than inside a volume. A value counts when its
    // bOverride flag is set, so a new setting needs both lines.
    Post->bUnbound = true;
    Post->Priority = 0.f;
    FPostProcessSettings& S = Post->Settings;
    S.bOverride_ColorSaturation = true;
    S.ColorSaturation = FVector4(1.08, 1.06, 1.12, 1);
    S.bOverride_ColorContrast = true;
    S.ColorContrast = FVector4(1.04, 1.04, 1.04, 1);
    S.bOverride_BloomIntensity = true;
    S.BloomIntensity = BloomIntensity;
    S.bOverride_BloomThreshold = true;
    S.BloomThreshold = -1.f;
    S.bOverride_AutoExposureMethod = true;
    // With manual exposure a lightning flash does not make the rest of the picture adapt and
    // darken afterwards.
    S.AutoExposureMethod = AEM_Manual;
    S.bOverride_AutoExposureBias = true;
    S.AutoExposureBias = ExposureBias;
    S.bOverride_AutoExposureApplyPhysicalCameraExposure = true;
    S.AutoExposureApplyPhysicalCameraExposure = false;
    S.bOverride_VignetteIntensity = true;
    S.VignetteIntensity = 0.38f;
    S.bOverride_MotionBlurAmount = true;
    S.MotionBlurAmount = 0.f;
    AddInstanceComponent(Post);
    Post->RegisterComponent();
    PostProcess = Post;
    const bool bLumen = (FParse::Param(FCommandLine::Get(), "ArenaLumen") || bUseLumen) &&
                        !FParse::Param(FCommandLine::Get(), "ArenaNoLumen");
    UE_LOG(LogVordel, Log, "Arena: Lumen %s", bLumen ? "on" : "off");
}

// Derives the rest of the light from its aim: it reaches 1.6 times the distance to To, and its
// inner cone is 0.45 of the outer one. Aimed at a point 1000 away with a cone of 24, it reaches
// 1600 and has an inner cone of 10.8. From and To must differ, or there is no direction to take.
USpotLightComponent* AVordelArenaDirector::AddSpotLight(const FVector& From, const FVector& To,
                                                        float Candelas, const FLinearColor& Color, float Cone)
{
    auto* Light = NewObject<USpotLightComponent>(this, USpotLightComponent::StaticClass());
    Light->SetMobility(EComponentMobility::Movable);
    Light->SetupAttachment(GetRootComponent());
    Light->SetRelativeLocationAndRotation(From, (To - From).Rotation());
    Light->SetIntensity(Candelas * 1.3925496f);
    Light->SetLightColor(Color);
    Light->SetOuterConeAngle(Cone);
    Light->SetInnerConeAngle(0.45f * Cone);
    Light->SetAttenuationRadius(static_cast<float>((To - From).Size() * 1.6));
    Light->SetSourceRadius(60.f);
    Light->SetCastShadows(false);
    AddInstanceComponent(Light);
    Light->RegisterComponent();
    return Light;
}

void AVordelArenaDirector::BuildSpotLights()
{
    const FVector P = PodiumLocation;
    AddSpotLight(FVector(P.X - 900, P.Y + 2000, 1300), FVector(P.X, P.Y, 420), BossKeyCandelas * 1.2f,
                 FLinearColor(1.f, 0.72f, 0.4f, 1.f), 24.f);
    AddSpotLight(FVector(P.X + 500, P.Y - 2100, 1700), FVector(P.X, P.Y, 520), BossRimCandelas,
                 FLinearColor(0.62f, 0.7f, 1.f, 1.f), 22.f);
    AddSpotLight(FVector(P.X + 1900, P.Y - 900, 1300), FVector(P.X, P.Y, 520), BossRimCandelas * 0.6f,
                 FLinearColor(0.75f, 0.55f, 1.f, 1.f), 24.f);
    PlayerSpot = AddSpotLight(FVector(-1500, 1500, 1000), FVector(-1300, 0, 100), PlayerSpotCandelas,
                              FLinearColor(1.f, 0.86f, 0.7f, 1.f), 20.f);
    PlayerRim = AddSpotLight(FVector(-1100, -1400, 1200), FVector(-1300, 0, 100), PlayerSpotCandelas * 1.5f,
                             FLinearColor(0.6f, 0.7f, 1.f, 1.f), 16.f);
    // These calls replace what AddSpotLight worked out, so the brightness of the two player lights
    // is the one set here, without the factor applied there. A radius of 3000 is enough because
    // UpdateDeck keeps the lights about 1864 and 1829 from the pawn.
    PlayerSpot->SetInnerConeAngle(0.f);
    PlayerSpot->SetIntensity(PlayerSpotCandelas * 1.5f);
    PlayerSpot->SetAttenuationRadius(3000.f);
    PlayerRim->SetInnerConeAngle(0.f);
    PlayerRim->SetIntensity(PlayerSpotCandelas * 2.2f);
    PlayerRim->SetAttenuationRadius(3000.f);
}

// ---------------------------------------------------------------------------------------------------
// Crab, spray, rain

void AVordelArenaDirector::BuildCrab()
{
    FVordelVisualSlot CrabSlot;
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    const bool bCustomCrab = Visuals && Visuals->FindSlot("Arena.Crab", CrabSlot);
    UStaticMesh* LegMesh = LoadObject<UStaticMesh>(
        nullptr, "/Game/VordelDemo/Art/Characters/Vordel/vordel_leg/StaticMeshes/SM_VordelLeg.SM_VordelLeg");
    if (!LegMesh)
    {
        UE_LOG(LogVordel, Warning, "Arena: mesh SM_VordelLeg is missing");
    }
    const float R0 = DeckRadius + 300.f;
    if (bCustomCrab)
    {
        if (UStaticMesh* Sphere = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::SpherePath))
        {
            UStaticMeshComponent* Body = AddMesh(Sphere, FTransform::Identity, nullptr, false);
            if (Body && Visuals->ApplySlot(Body, "Arena.Crab"))
            {
                // Written after ApplySlot so that the flattened height wins over a scale the slot
                // may have set.
                Body->SetRelativeScale3D(
                    FVector(CrabSlot.Scale, CrabSlot.Scale, CrabSlot.Scale * CrabFlatten));
            }
        }
        const FVector2D Tips[8] = {{-72, -40}, {72, -40}, {-80, -8}, {80, -8},
                                   {-74, 22},  {74, 22},  {-28, 56}, {28, 56}};
        for (const FVector2D& Tip : Tips)
        {
            // The tips are in the model's own units: scaled, turned and shifted by the slot's
            // values, then put on the sea's surface. A slot scale of 50 with no rotation or offset
            // sends the first tip to (-3600, -2000).
            FVector At =
                CrabSlot.Rotation.RotateVector(FVector(Tip.X, Tip.Y, 0) * CrabSlot.Scale) + CrabSlot.Offset;
            At.Z = SeaLevel;
            AddSprayer(At, 1.1f, At.Y < -500);
        }
    }
    else
    {
        UMaterialInstanceDynamic* Shell = MakeArenaMaterial("M_VordelArena_CrabShell");
        AddMesh(LoadPropMesh("Props/Creatures", "CrabShell"),
                FTransform(FRotator::ZeroRotator, FVector(0, 0, SeaLevel - 800), FVector(520, 520, 160)),
                Shell, false);
        const float Near[4] = {30.f, 65.f, 115.f, 150.f};
        for (int32 I = 0; I < 4; ++I)
        {
            // Neighbouring legs get opposite parities, 1, 0, 1, 0 here and 0, 1, 0, 1 for the
            // framing legs below, so half of a group steps while the other half stands.
            AddLeg(LegMesh, Near[I], R0, 0.36f, (I + 1) % 2);
        }
    }
    if (bFramingLegs || !bCustomCrab)
    {
        const float Framing[4] = {196.f, 226.f, 314.f, 344.f};
        for (int32 I = 0; I < 4; ++I)
        {
            AddLeg(LegMesh, Framing[I], R0 + 500.f, 1.f, I % 2);
        }
    }
    // The two points lie 12 degrees either side of -Y, 0.2079 and 0.9781 being the sine and cosine
    // of 12 degrees. They are added with either kind of crab.
    const double Far = DeckRadius + 600.0;
    AddSprayer(FVector(-0.2079119 * Far, -0.9781476 * Far, SeaLevel), 1.3f, true);
    AddSprayer(FVector(0.2079115 * Far, -0.9781476 * Far, SeaLevel), 1.3f, true);
}

// Places the leg's origin one Reach beyond BaseRadius and above a foot level 450 under the sea.
// With LegScale 20 the reach is 816, and at HeightScale 0.36 the origin is about 343 above the
// foot; HeightScale does not alter the reach.
void AVordelArenaDirector::AddLeg(UStaticMesh* LegMesh, float AngleDegrees, float BaseRadius,
                                  float HeightScale, int32 Parity)
{
    if (!LegMesh)
    {
        return;
    }
    const float Reach = LegScale * 40.8f;
    const float FootHeight = SeaLevel - 450.f;
    const double R = BaseRadius + Reach;
    const FVector At = AtAngle(AngleDegrees, R, LegScale * 47.6f * HeightScale + FootHeight);
    UStaticMeshComponent* Leg = AddMesh(
        LegMesh,
        FTransform(FRotator(0, AngleDegrees, 0), At, FVector(LegScale, LegScale, LegScale * HeightScale)),
        nullptr, true);
    const double A = FMath::DegreesToRadians(AngleDegrees);
    FVordelArenaLeg Record;
    Record.Mesh = Leg;
    Record.BaseLocation = At;
    Record.BaseRotation = FRotator(0, AngleDegrees, 0).Quaternion();
    // The tangent at the leg's angle: turning about it tips the leg towards the deck and away from
    // it.
    Record.RockAxis = FVector(std::sin(A), -std::cos(A), 0);
    Record.StepParity = Parity;
    Legs.push_back(Record);
    const FVector Spray = AtAngle(AngleDegrees, BaseRadius + 2.0 * Reach, SeaLevel);
    AddSprayer(Spray, 1.f, Spray.Y < -500);
}

// A sprayer needs its own material instance, since UpdateWaveCrash drives Burst from the sea
// height at its own place. Without a mesh or material nothing is recorded. bTall gives larger
// cards and a longer life.
void AVordelArenaDirector::AddSprayer(const FVector& Location, float Size, bool bTall)
{
    UMaterialInstanceDynamic* Spray = MakeArenaMaterial("M_VordelArena_Spray");
    UStaticMeshComponent* Mesh = AddEffectMesh(LoadArenaMesh("SM_VordelArena_ParticlesFew"),
                                               FTransform(FRotator::ZeroRotator, Location), Spray);
    if (!Mesh || !Spray)
    {
        return;
    }
    const float S = Size;
    Spray->SetVectorParameterValue("Extent", FLinearColor(800 * S, 800 * S, 150, 1));
    Spray->SetVectorParameterValue("Vel", bTall ? FLinearColor(260, 1350 * S, 620, 1)
                                                : FLinearColor(260, 620, 620, 1));
    Spray->SetVectorParameterValue("Wind", FLinearColor(static_cast<float>(RainVelocity.X * 0.35),
                                                        static_cast<float>(RainVelocity.Y * 0.35), 0, 1));
    Spray->SetVectorParameterValue("Size", bTall ? FLinearColor(260 * S, 900 * S, 0, 1)
                                                 : FLinearColor(156 * S, 540 * S, 0, 1));
    Spray->SetVectorParameterValue("Color", FLinearColor(0.75f, 0.8f, 1.25f, 1.f));
    Spray->SetScalarParameterValue("Life", bTall ? 4.2f : 2.6f);
    Spray->SetScalarParameterValue("Opacity", 0.38f);
    Spray->SetScalarParameterValue("Burst", 0.f);
    FlashMaterials.push_back(Spray);
    FVordelArenaSprayer Sprayer;
    Sprayer.Material = Spray;
    Sprayer.Location = Location;
    Sprayers.push_back(Sprayer);
}

void AVordelArenaDirector::BuildRain()
{
    UStaticMesh* Drops = LoadArenaMesh("SM_VordelArena_ParticlesDense");
    struct FLayer
    {
        FVector Box;
        FVector2D Size;
        float Weight;
        float Pixels;
        float Anchored;
    };
    // The near layer falls thick round the eye, the far one thin and long, the anchored one over the deck.
    const FLayer Layers[3] = {{FVector(4400, 4400, 2600), FVector2D(1.6, 42), 1.6f, 1.9f, 0.f},
                              {FVector(9000, 9000, 4500), FVector2D(4, 150), 0.6f, 2.6f, 0.f},
                              {FVector(7600, 7600, 3000), FVector2D(2.4, 90), 0.75f, 2.6f, 1.f}};
    for (int32 I = 0; I < 3; ++I)
    {
        const FLayer& L = Layers[I];
        UMaterialInstanceDynamic* Rain = MakeArenaMaterial("M_VordelArena_Rain");
        if (!Rain)
        {
            continue;
        }
        Rain->SetVectorParameterValue("Box", AsColor(L.Box));
        Rain->SetVectorParameterValue("Vel", AsColor(RainVelocity));
        Rain->SetVectorParameterValue(
            "Size", FLinearColor(static_cast<float>(L.Size.X), static_cast<float>(L.Size.Y), 0, 1));
        // The same product has to go to ShownRainCards below, which removes the cards this
        // intensity hides; raising Intensity on the material later would not bring them back. With
        // RainIntensity 1 the layers' thresholds are 0.96, 0.36 and 0.45.
        Rain->SetScalarParameterValue("Intensity", L.Weight * RainIntensity);
        Rain->SetVectorParameterValue("Pixels", FLinearColor(1.1f, L.Pixels, 0, 1));
        Rain->SetScalarParameterValue("Anchored", L.Anchored);
        Rain->SetVectorParameterValue("Anchor", FLinearColor(0, 0, 1300, 1));
        FlashMaterials.push_back(Rain);
        AddEffectMesh(ShownRainCards(Drops, L.Weight * RainIntensity, this),
                      FTransform(FRotator::ZeroRotator, FVector(0, 0, 10.0 * I)), Rain);
    }
    UMaterialInstanceDynamic* Motes = MakeArenaMaterial("M_VordelArena_Motes");
    if (Motes)
    {
        Motes->SetScalarParameterValue("Intensity", 4.5f);
    }
    AddEffectMesh(LoadArenaMesh("SM_VordelArena_ParticlesSparse"),
                  FTransform(FRotator::ZeroRotator, FVector(0, 0, 430)), Motes);
    AddMistLayer(FVector(0, 0, SeaLevel + 250), FVector(30000, 30000, 300), FVector2D(1200, 2000), 0.22f);
    AddMistLayer(FVector(0, -52000, SeaLevel + 900), FVector(110000, 60000, 900), FVector2D(6000, 11000),
                 0.3f);
    BoltMaterial = MakeArenaMaterial("M_VordelArena_Bolt");
    BoltCard = AddEffectMesh(LoadArenaMesh("SM_VordelArena_Card"), FTransform::Identity, BoltMaterial.Get());
    if (BoltCard)
    {
        BoltCard->SetVisibility(false, true);
    }
}

// Reuses the spray material for slow banks of mist. No sprayer is recorded, so no wave drives its
// Burst, but the bank does light up with the lightning through FlashMaterials.
void AVordelArenaDirector::AddMistLayer(const FVector& Location, const FVector& Extent, const FVector2D& Size,
                                        float Opacity)
{
    UMaterialInstanceDynamic* Mist = MakeArenaMaterial("M_VordelArena_Spray");
    if (!Mist)
    {
        return;
    }
    Mist->SetVectorParameterValue("Extent", AsColor(Extent));
    Mist->SetVectorParameterValue("Vel", FLinearColor(0, 30, 0, 1));
    Mist->SetVectorParameterValue("Wind", FLinearColor(static_cast<float>(RainVelocity.X * 0.25),
                                                       static_cast<float>(RainVelocity.Y * 0.25), 0, 1));
    Mist->SetVectorParameterValue("Size",
                                  FLinearColor(static_cast<float>(Size.X), static_cast<float>(Size.Y), 0, 1));
    Mist->SetVectorParameterValue("Color", FogColor * 1.3f);
    Mist->SetScalarParameterValue("Life", 18.f);
    Mist->SetScalarParameterValue("Opacity", Opacity);
    Mist->SetScalarParameterValue("Soft", 600.f);
    FlashMaterials.push_back(Mist);
    // The banks spread their few cards over tens of metres, far past what an effect mesh's bounds allow.
    if (UStaticMeshComponent* Bank = AddEffectMesh(LoadArenaMesh("SM_VordelArena_ParticlesFew"),
                                                   FTransform(FRotator::ZeroRotator, Location), Mist))
    {
        Bank->SetBoundsScale(3000.f);
    }
}

// ---------------------------------------------------------------------------------------------------
// Life per frame

void AVordelArenaDirector::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    UWorld* World = GetWorld();
    if (!bBuilt || !World)
    {
        return;
    }
    const float T = static_cast<float>(World->GetTimeSeconds());
    UpdateCrabStep(T);
    UpdateDeck();
    UpdateLegs(T);
    UpdateSwingers(T);
    UpdateWaveCrash(T, DeltaSeconds);
    UpdateLightning(T);
    if (SkyLight && RecapturesLeft > 0 && T >= NextRecaptureTime)
    {
        SkyLight->RecaptureSky();
        --RecapturesLeft;
        // The first captures come quickly and the last ones slowly. Starting with 5 left at time
        // 0, they fall at 0, 1.5, 3, 9 and 15 seconds, if frames land on those times.
        NextRecaptureTime = T + (RecapturesLeft < 3 ? 6.f : 1.5f);
    }
}

void AVordelArenaDirector::UpdateCrabStep(float Time)
{
    // A counts steps and K numbers the one under way: with StepSeconds 2 and Time 7, A is 3.5 and
    // K is 3. The floor of 0.1 keeps a zero StepSeconds from dividing by zero; UpdateLegs and
    // UpdateSwingers repeat it so that the clocks agree.
    const float A = Time / FMath::Max(StepSeconds, 0.1f);
    const int32 K = static_cast<int32>(std::floor(A));
    if (K != LastStep)
    {
        // A negative LastStep means no step has been counted yet, so joining the walk midway is
        // silent. A long frame that skips several steps still plays one cue.
        if (LastStep >= 0)
        {
            if (UVordelAudio* Audio = UVordelAudio::Get(this))
            {
                Audio->PlayCue(this, "world_crab_step");
                if (K % 3 == 0)
                {
                    Audio->PlayCue(this, "world_crab_creak");
                }
            }
        }
        LastStep = K;
    }
    // sin(Pi * A) needs two steps for a full swing, so the roll leans one way on one step and the
    // other way on the next. The pitch, at 2 * Pi * A, completes a swing per step.
    const float S1 = std::sin(Pi * A);
    const float Roll = FMath::DegreesToRadians(-S1 * SwayRollDegrees);
    const float Pitch = FMath::DegreesToRadians(-std::sin(2.f * Pi * A + 0.6f) * SwayPitchDegrees);
    // Sea and sky tilt while the deck stays level, so floor, pawns and collision need not move.
    // The sea is at SeaLevel when a step begins and BobCentimetres lower halfway through, as if
    // the deck had risen. The angles in radians serve as slopes, close enough when small: 2
    // degrees is 0.0349, which tilts the sea by 1.999 degrees.
    if (Sea)
    {
        Sea->SetRelativeLocationAndRotation(
            FVector(0, 0, SeaLevel - (0.5f - 0.5f * std::cos(2.f * Pi * A)) * BobCentimetres),
            RotationFromZ(FVector(Pitch, Roll, 1)));
    }
    if (SkyMaterial)
    {
        SkyMaterial->SetVectorParameterValue("Sway", FLinearColor(Roll, Pitch, 0, 1));
    }
    for (const auto& Banner : BannerMaterials)
    {
        if (Banner)
        {
            // BannerReachCentimetres takes the sum of these two weights as the peak gust. A
            // further term here has to be counted there too, or cloths at the edge of the view
            // could disappear early.
            Banner->SetScalarParameterValue("Gust",
                                            BannerGustSlow * std::sin(0.37f * Time) + BannerGustStep * S1);
        }
    }
}

void AVordelArenaDirector::UpdateDeck()
{
    APawn* Pawn = UGameplayStatics::GetPlayerPawn(this, 0);
    // Without a player pawn the wetness and the near section hold their last state too, not just
    // the lights.
    if (!PlayerSpot || !Pawn)
    {
        return;
    }
    const FVector P =
        Pawn->GetRootComponent() ? Pawn->GetRootComponent()->GetComponentLocation() : FVector::ZeroVector;
    PlayerSpot->SetWorldLocationAndRotation(P + FVector(-350, 1500, 1050),
                                            FVector(350, -1500, -1050).Rotation());
    if (PlayerRim)
    {
        // The aim falls 1110 from a height of 1150, so the beam passes 40 above the pawn's
        // location, whereas the spot above is aimed straight at it.
        PlayerRim->SetWorldLocationAndRotation(P + FVector(250, -1400, 1150),
                                               FVector(-250, 1400, -1110).Rotation());
    }
    float Blend = 0.f;
    if (auto* Player = Cast<AVordelPlayerCharacter>(Pawn); Player && Player->Reality)
    {
        Blend = Player->Reality->GetBlend();
    }
    const UWorld* World = GetWorld();
    const float Dt = World ? World->GetDeltaSeconds() : 0.f;
    // FloorWet drains evenly, losing 1 over FloorDrainSeconds: with 4 seconds, a frame of 0.5
    // takes 0.125. The material then gets the larger of the eased value and the base for the
    // current blend, so draining does not take the floor below that base.
    FloorWet = FMath::Max(FloorWet - Dt / FMath::Max(FloorDrainSeconds, 0.1f), 0.f);
    if (DeckMaterial)
    {
        const float Base = static_cast<float>(FloorWetness.X + (FloorWetness.Y - FloorWetness.X) * Blend);
        DeckMaterial->SetScalarParameterValue("Wet", FMath::Max(FMath::SmoothStep01(FloorWet), Base));
    }
    if (NearRoot)
    {
        const float Target = Blend > 0.5f ? 1.f : 0.f;
        const float Step = Dt / FMath::Max(NearRiseSeconds, 0.05f);
        // Clamping the gap to one frame's step moves at an even speed without overshooting: from
        // 0.9 towards 1 with a step of 0.25, the gap of 0.1 is added and it lands on 1. A gap
        // under 0.0001 snaps to the target.
        const float Gap = Target - NearRise;
        NearRise = Gap * Gap < 1e-8f ? Target : NearRise + FMath::Clamp(Gap, -Step, Step);
        NearRoot->SetRelativeLocation(FVector(0, 0, (FMath::SmoothStep01(NearRise) - 1.f) * NearSinkCm));
        const bool bShow = Blend >= 0.5f || AVordelPlayerCharacter::GetFlatViewAlpha(this) <= 0.02f;
        // Setting visibility goes down to the children too, a whole ring of them, so it is done
        // when the state changes and not on each frame.
        if (NearRoot->IsVisible() != bShow)
        {
            NearRoot->SetVisibility(bShow, true);
        }
    }
}

void AVordelArenaDirector::UpdateLegs(float Time)
{
    const float A = Time / FMath::Max(StepSeconds, 0.1f);
    const int32 K = static_cast<int32>(std::floor(A));
    const float F = A - static_cast<float>(K);
    // The remainder keeps its sign in C++, so -1 % 2 is -1; adding 2 and taking it again gives 1
    // and holds Parity to 0 or 1.
    const int32 Parity = ((K % 2) + 2) % 2;
    for (const FVordelArenaLeg& Leg : Legs)
    {
        if (!Leg.Mesh)
        {
            continue;
        }
        const bool bStepping = Leg.StepParity == Parity;
        // Over F from 0 to 1 the lift rises to 1 at the middle and returns, while the rock reaches
        // 1 at 0.25 and -1 at 0.75. Both are 0 at either end, so no leg jumps when the next step
        // hands over to the other group.
        const float Lift = bStepping ? std::pow(std::sin(Pi * F), 2.f) : 0.f;
        const float Rock = bStepping ? std::sin(2.f * Pi * F) : 0.f;
        // Multiplied on the left, the rock acts after the base rotation, about an axis in the
        // actor's space, which is where AddLeg worked it out.
        const FQuat Rocked =
            FQuat(Leg.RockAxis, FMath::DegreesToRadians(LegRockDegrees * Rock)) * Leg.BaseRotation;
        Leg.Mesh->SetRelativeLocationAndRotation(Leg.BaseLocation + FVector(0, 0, Lift * LegLiftCentimetres),
                                                 Rocked.Rotator());
    }
}

void AVordelArenaDirector::UpdateSwingers(float Time)
{
    const float S1 = std::sin(Pi * Time / FMath::Max(StepSeconds, 0.1f));
    for (const FVordelArenaSwinger& Swinger : Swingers)
    {
        if (!Swinger.Pivot)
        {
            continue;
        }
        const float A = Time * Swinger.Rate;
        // Two waves shifted by the part's own phase, plus a share of the crab's step common to all
        // swingers. The weights add up to 1.25, so a part with SwayDegrees 3 can reach 3.75
        // degrees.
        const float S = 0.25f * std::sin(2.3f * Swinger.Phase + 2.9f * A) +
                        0.65f * std::sin(1.3f * A + Swinger.Phase) + 0.35f * S1;
        // The hinge is horizontal and square to SwayAxis, so the part swings along that axis. A
        // zero or vertical axis yields no hinge, and the part keeps its base rotation.
        FVector Hinge = FVector::CrossProduct(Swinger.SwayAxis, FVector(0, 0, 1));
        Hinge = Hinge.SizeSquared() < 1e-8 ? FVector::ZeroVector : Hinge.GetSafeNormal();
        const FQuat Swung =
            Hinge.SizeSquared() < 1e-8
                ? Swinger.BaseRotation
                : FQuat(Hinge, FMath::DegreesToRadians(Swinger.SwayDegrees * S)) * Swinger.BaseRotation;
        Swinger.Pivot->SetRelativeLocationAndRotation(
            Swinger.BaseLocation + Swinger.SwayAxis * (Swinger.SwayCentimetres * S), Swung.Rotator());
        if (Swinger.ChainMaterial)
        {
            Swinger.ChainMaterial->SetScalarParameterValue("SwayOffset", S * Swinger.SwayCentimetres);
        }
        if (Swinger.Light)
        {
            // The two sines keep the brightness between 0.78 and 1.02 of LightIntensity, which
            // replaces the intensity the light was created with.
            Swinger.Light->SetIntensity((0.9f + 0.07f * std::sin(5.f * Swinger.Phase + 9.f * Time) +
                                         0.05f * std::sin(11.f * Swinger.Phase + 23.f * Time)) *
                                        Swinger.LightIntensity);
        }
    }
}

// Adds up the eight waves at a place, relative to the sea's rest level and without lean, slosh,
// tilt or bob. Speeds follow deep water, where a wave's angular rate is the root of gravity, 981
// cm/s2, times K. The 14000 cm wave has K = 0.000449 and turns 0.664 radians a second, a period of
// about 9.5 seconds at WaveSpeed 1. The 1.7 per index offsets the waves from each other.
float AVordelArenaDirector::SeaHeightAt(const FVector2D& Place, float Time) const
{
    float H = 0.f;
    for (int32 I = 0; I < 8; ++I)
    {
        const float* W = SeaWaves[I];
        const float K = 2.f * Pi / W[2];
        const double Along = static_cast<double>(W[0]) * Place.X + static_cast<double>(W[1]) * Place.Y;
        H += WaveAmplitude * W[3] *
             std::sin(static_cast<float>(K * Along) - std::sqrt(981.f * K) * WaveSpeed * Time + 1.7f * I);
    }
    return H;
}

UStaticMesh* AVordelArenaDirector::ShownRainCards(UStaticMesh* Drops, float Intensity, UObject* Outer)
{
    // The copy made below is written as a single index list, which would lose the split of a mesh
    // with several sections. Such a mesh is handed back whole, and null comes back as null.
    if (!Drops || Drops->GetSections().size() != 1)
    {
        return Drops;
    }
    // M_VordelArena_Rain shows a card where fract(57.3 x + 11.1 y) of its seed (its vertices' common
    // place, a hundredth of it) falls under Intensity * 0.6, and shrinks the rest to a point. Those
    // still cost their vertices every frame, so only the cards that may show are kept, in their order;
    // a card within a hair of the edge, where the shader's float sum may land either side, stays.
    constexpr double Hair = 1e-3;
    // From an Intensity of about 1.67 this is 1 and no card is dropped. For Intensity 1 it is 0.6:
    // a vertex at (100, 0) has the sum 57.3, fraction 0.3, and shows, while one at (150, 0) has
    // 85.95, fraction 0.95, and is hidden.
    const double Shows = std::clamp(static_cast<double>(Intensity) * 0.6, 0.0, 1.0);
    const std::vector<FVector>& Positions = Drops->GetPositions();
    auto Hidden = [&](uint32 Vertex)
    {
        const FVector& P = Positions[Vertex];
        const double Sum = static_cast<float>(P.X) * 0.01 * 57.3 + static_cast<float>(P.Y) * 0.01 * 11.1;
        const double Fraction = Sum - std::floor(Sum);
        // The upper limit guards the wrap: a sum just under a whole number may round up in the
        // shader to a fraction of 0, which shows.
        return Fraction > Shows + Hair && Fraction < 1.0 - Hair;
    };
    const std::vector<uint32>& Indices = Drops->GetIndices();
    // Maps an old vertex to its place in the kept arrays, -1 meaning not copied yet, so a vertex
    // shared by two triangles is copied once. If vertices 0 to 3 are kept and 4 to 7 dropped,
    // vertex 8 becomes 4.
    std::vector<int64> NewIndexOf(Positions.size(), -1);
    std::vector<FVector> KeptPositions, KeptNormals;
    std::vector<FVector2D> KeptUVs;
    std::vector<uint32> KeptIndices;
    for (size_t T = 0; T + 2 < Indices.size(); T += 3)
    {
        if (Hidden(Indices[T]) && Hidden(Indices[T + 1]) && Hidden(Indices[T + 2]))
        {
            continue;
        }
        for (size_t Corner = T; Corner < T + 3; ++Corner)
        {
            const uint32 Old = Indices[Corner];
            if (NewIndexOf[Old] < 0)
            {
                NewIndexOf[Old] = static_cast<int64>(KeptPositions.size());
                KeptPositions.push_back(Positions[Old]);
                KeptNormals.push_back(Drops->GetNormals()[Old]);
                KeptUVs.push_back(Drops->GetUVs()[Old]);
            }
            KeptIndices.push_back(static_cast<uint32>(NewIndexOf[Old]));
        }
    }
    // With nothing dropped a copy would be waste, and with everything dropped it would have no
    // geometry, so the original serves in both cases.
    if (KeptIndices.size() == Indices.size() || KeptIndices.empty())
    {
        return Drops;
    }
    auto* Shown = NewObject<UStaticMesh>(Outer);
    // The kept arrays are moved into the mesh and must not be read after this. The slots are
    // copied across so that the new mesh takes materials as Drops does.
    Shown->SetGeometry(std::move(KeptPositions), std::move(KeptNormals), std::move(KeptUVs),
                       std::move(KeptIndices));
    Shown->StaticMaterials = Drops->StaticMaterials;
    Shown->MaterialSlotNames = Drops->MaterialSlotNames;
    return Shown;
}

double AVordelArenaDirector::BannerReachCentimetres()
{
    // M_VordelArena_Banner pushes its tip 18 cm of ripple plus 55 cm a unit of gust along WaveDir, and
    // lifts it by an eighth of that push.
    const double Push = 18.0 + 55.0 * (BannerGustSlow + BannerGustStep);
    // The gust peaks at 0.95, so the push is 18 + 55 * 0.95 = 70.25; with the lift at right angles
    // to it the tip moves 70.75 cm.
    return Push * std::sqrt(1.0 + 0.12 * 0.12);
}

void AVordelArenaDirector::HoldSeaToBounds(UStaticMeshComponent& Sea, float Amplitude, float Chop,
                                           float SloshAmp)
{
    // The scale multiplies the radius, so the reach goes in as a share of it with 5 percent to
    // spare: a radius of 20000 and a reach of 1249.2 give about 1.066. Tiny bounds would blow that
    // share up and are skipped.
    const double Radius = Sea.GetWorldBounds().GetExtent().Size();
    if (Radius > 1.0)
    {
        Sea.SetBoundsScale(
            static_cast<float>(1.0 + 1.05 * SeaVertexReach(Amplitude, Chop, SloshAmp) / Radius));
    }
}

void AVordelArenaDirector::UpdateWaveCrash(float Time, float DeltaSeconds)
{
    // Makes the thresholds below independent of the amplitude; the minimum of 1 keeps a flat sea
    // from dividing by zero.
    const float Norm = FMath::Max(WaveAmplitude * 300.f, 1.f);
    for (FVordelArenaSprayer& Sprayer : Sprayers)
    {
        if (!Sprayer.Material)
        {
            continue;
        }
        const float H = SeaHeightAt(FVector2D(Sprayer.Location.X, Sprayer.Location.Y), Time) / Norm;
        // No burst below -0.1, a full one from 0.75, and an eased rise between: H = 0.325 is
        // halfway, as 0.425 / 0.85 = 0.5. With WaveAmplitude 1 the full burst needs a height of
        // 225.
        const float Target = H < -0.1f ? 0.f : (H >= 0.75f ? 1.f : FMath::SmoothStep01((H + 0.1f) / 0.85f));
        const float B0 = Sprayer.Burst;
        if ((Target - B0) * (Target - B0) >= 1e-8f)
        {
            // Closes a share of the gap per frame, so spray shoots up fast and sinks slowly: at
            // 1/60 second the share is 0.1 rising and 0.015 falling. The cap of 1 keeps a long
            // frame from overshooting the target.
            Sprayer.Burst = B0 + FMath::Min(DeltaSeconds * (Target > B0 ? 6.f : 0.9f), 1.f) * (Target - B0);
        }
        else
        {
            Sprayer.Burst = Target;
        }
        Sprayer.Material->SetScalarParameterValue("Burst", 0.85f * Sprayer.Burst + 0.15f);
        // Fires on the upward crossing of 0.8, so a sprayer that stays high does not repeat.
        // NextCrashTime is shared by the sprayers: for 3.5 seconds after a crash the others are
        // silent too, and their crossings are dropped, not queued.
        if (B0 < 0.8f && Sprayer.Burst >= 0.8f && Time >= NextCrashTime)
        {
            NextCrashTime = Time + 3.5f;
            if (UVordelAudio* Audio = UVordelAudio::Get(this))
            {
                Audio->PlayCueAt(this, "world_wave_crash", Sprayer.Location);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Lightning and thunder

float AVordelArenaDirector::FlashLevelAt(float D)
{
    // D is the time since the flash began, in seconds. By 0.8 the strongest pulse has faded to
    // about 0.0003, far under the 0.003 at which SetFlash switches off, so the cut is not seen.
    if (D < 0.f || D >= 0.8f)
    {
        return 0.f;
    }
    const float Pulses[4][2] = {{0.f, 1.f}, {0.11f, 0.4f}, {0.19f, 0.85f}, {0.36f, 0.3f}};
    float Level = 0.f;
    for (const auto& Pulse : Pulses)
    {
        if (D >= Pulse[0])
        {
            // A pulse fades by a factor of e every 0.065 seconds, and the strongest counts rather
            // than the sum, which keeps the level within 1. At D = 0.19 the first is down to 0.054
            // and the second to 0.117, so the third, starting at 0.85, wins.
            Level = FMath::Max(Level, Pulse[1] * std::exp(-(D - Pulse[0]) * 15.384616f));
        }
    }
    return Level;
}

void AVordelArenaDirector::UpdateLightning(float Time)
{
    if (Time >= NextLightningTime)
    {
        const float R1 = Random.GetFraction();
        const float R2 = Random.GetFraction();
        const float R3 = Random.GetFraction();
        NextLightningTime = static_cast<float>(static_cast<double>(Time) + LightningInterval.X +
                                               (LightningInterval.Y - LightningInterval.X) * R1);
        // About half the strikes fall between -180 and 0 degrees and the rest within 9 degrees of
        // -90, so the -Y side sees the most. R2 = 0.5 gives -90 either way.
        FlashLightning(R3 >= 0.5f ? R2 * 180.f - 180.f : R2 * 18.f - 99.f);
    }
    // Comes after a possible new strike, which has just reset LastFlashTime, so a new flash is at
    // full strength in the same frame.
    SetFlash(FlashLevelAt(Time - LastFlashTime), FlashDir);
    // A negative time means no thunder is due. There is room for one clap, so a strike that comes
    // before the last thunder has sounded replaces it.
    if (PendingThunderTime >= 0.f && Time >= PendingThunderTime)
    {
        PendingThunderTime = -1.f;
        if (UVordelAudio* Audio = UVordelAudio::Get(this))
        {
            Audio->PlayCueAt(this, "world_thunder", ThunderLocation);
        }
    }
}

void AVordelArenaDirector::FlashLightning(float YawDegrees)
{
    const UWorld* World = GetWorld();
    LastFlashTime = World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
    const float Ra = Random.GetFraction();
    FlashDir = DirectionOf(9.0 + 7.0 * Ra, YawDegrees);
    if (FlashLight)
    {
        // The light falls from a fixed 42 degrees, steeper than the 9 to 16 degrees of FlashDir,
        // which goes to the sky material.
        FlashLight->SetRelativeRotation((-DirectionOf(42.0, YawDegrees)).Rotation());
    }
    if (BoltCard)
    {
        const float Rb = Random.GetFraction();
        const float Rc = Random.GetFraction();
        // H is the distance to the bolt, and M, its size, is 0.3 to 0.42 of that, so it looks
        // about as large near or far. H = 100000 with Rc = 0.5 gives M = 36000 and a card scale of
        // 180 by 360. A negative X scale mirrors the card for variety.
        const float H = 70000.f + 60000.f * Rb;
        const float M = (0.3f + 0.12f * Rc) * H;
        BoltCard->SetRelativeLocationAndRotation(AtAngle(YawDegrees, H, SeaLevel),
                                                 FRotator(0, YawDegrees + 90.f, 0));
        const float Rd = Random.GetFraction();
        BoltCard->SetRelativeScale3D(FVector(Rd >= 0.5f ? M * 0.005f : M * -0.005f, 1.0, M * 0.01f));
        BoltCard->SetVisibility(true, true);
    }
    const float Re = Random.GetFraction();
    // The delay is 0.9 to 2.4 seconds, whatever distance was drawn for the bolt, and the sound
    // comes from just beyond the deck rather than from the bolt.
    PendingThunderTime = LastFlashTime + 0.9f + 1.5f * Re;
    ThunderLocation = AtAngle(YawDegrees, DeckRadius + 800.0, 600.0);
}

void AVordelArenaDirector::SetFlash(float Level, const FVector& Direction)
{
    const bool bOn = Level > 0.003f;
    // bFlashOn still holds the previous state here, so one more call gets through after the level
    // drops. That call hides the light and the bolt and writes 0 to the materials; without it they
    // would keep their last glow.
    if (!bOn && !bFlashOn)
    {
        return;
    }
    bFlashOn = bOn;
    if (FlashLight)
    {
        if (FlashLight->IsVisible() != bOn)
        {
            FlashLight->SetVisibility(bOn, true);
        }
        if (bOn)
        {
            FlashLight->SetIntensity(Level * LightningLux);
        }
    }
    if (BoltCard && BoltCard->IsVisible() && !bOn)
    {
        BoltCard->SetVisibility(false, true);
    }
    if (BoltMaterial)
    {
        BoltMaterial->SetScalarParameterValue("Intensity", Level * 40.f);
    }
    const float X = bOn ? Level * LightningFlash : 0.f;
    for (const auto& Material : FlashMaterials)
    {
        if (Material)
        {
            // The sky gets the plain value and the other materials four times as much; at a Level
            // of 0.5 and a LightningFlash of 1 that is 0.5 against 2.
            Material->SetScalarParameterValue("Flash", Material == SkyMaterial ? X : 4.f * X);
        }
    }
    if (bOn && SkyMaterial)
    {
        SkyMaterial->SetVectorParameterValue("FlashDir", AsColor(Direction));
    }
}
