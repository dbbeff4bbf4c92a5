/*
 * Builds and poses two sets for one sequence: a broken staircase drifting apart, and, 40000 units
 * along Y, a crab in space with glass worlds orbiting it among stars and fog. Build creates the
 * components and stores the rest pose of what will move. SetTime then works out poses from the
 * time it is given rather than adding to the last one, so nothing drifts with the frame rate.
 * ShowRoot switches a set on or off, and its flag for the stairs also decides which camera path
 * SetTime follows. Build has to come first, because SetTime reads the sizes and lists it fills.
 */
#include "Scenes/Breakout/VordelBreakoutStage.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

IMPLEMENT_CLASS(AVordelBreakoutStage)

const FVector AVordelBreakoutStage::SpaceOrigin(0, 40000, 0);

namespace
{
constexpr const char* PanelMaterialPath =
    "/Game/VordelDemo/Art/Tutorial/M_VordelTutorial_Panel.M_VordelTutorial_Panel";
constexpr const char* FogMaterialPath =
    "/Game/VordelDemo/Art/Breakout/M_VordelBreakout_Fog.M_VordelBreakout_Fog";

float Clamp01(float X)
{
    return FMath::Clamp(X, 0.f, 1.f);
}

// Smoothstep: flat at both ends, so a move starts and stops without a jerk. X must already lie in
// 0 to 1, since 2 would give -4; 0.25 gives 0.0625 * 2.5 = 0.156.
float Smooth(float X)
{
    return X * X * (3.f - 2.f * X);
}

// Cubic ease with the speed at the start: 0.5 already gives 1 - 0.125 = 0.875. Like Smooth it
// needs X in 0 to 1, so callers clamp first.
float EaseOut(float X)
{
    return 1.f - (1.f - X) * (1.f - X) * (1.f - X);
}

// A pulse that rises over 0.12 s and decays with the time constant Tau.
float Pulse(float X, float A, float Tau)
{
    // The decay runs from X = 0 while the rise is still under way, so the peak stays below A: with
    // A 0.7 and Tau 0.9 the value at 0.12 s is about 0.7 * 0.875 = 0.61. The early 0 also matters
    // long before the event, when exp would overflow to infinity and infinity times 0 is not a
    // number.
    return X < 0.f ? 0.f : A * std::exp(-X / Tau) * Smooth(Clamp01(X / 0.12f));
}

// One fraction of the stage's seeded sequence mapped into [Lo, Hi).
float Range(FRandomStream& Stream, float Lo, float Hi)
{
    return Lo + (Hi - Lo) * Stream.GetFraction();
}

FRotator LookRotation(const FVector& From, const FVector& To)
{
    return (To - From).Rotation();
}

} // namespace

AVordelBreakoutStage::AVordelBreakoutStage()
{
    // Nothing here moves by itself; the stage changes only when SetTime is called.
    PrimaryActorTick.bCanEverTick = false;
    Camera = CreateDefaultSubobject<UCameraComponent>("Camera");
    Camera->SetupAttachment(Root.Get());
    Camera->SetFieldOfView(62.f);
}

UStaticMesh* AVordelBreakoutStage::LoadSlotMesh(FName SlotName, const char* AssetPath) const
{
    if (UVordelVisuals* Visuals = UVordelVisuals::Get(this))
    {
        if (auto* Mesh = Cast<UStaticMesh>(Visuals->LoadMesh(SlotName)))
        {
            return Mesh;
        }
    }
    return LoadObject<UStaticMesh>(nullptr, AssetPath);
}

// Creates a new instance per call, so parameters set on one fog sheet or picture do not reach
// another made from the same material. Returns null after a warning when the asset is missing,
// which callers have to check.
UMaterialInstanceDynamic* AVordelBreakoutStage::MakeMaterial(const char* Path)
{
    UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, Path);
    if (!Material)
    {
        UE_LOG(LogVordel, Warning, "Breakout stage: material %s is missing", Path);
        return nullptr;
    }
    UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Material, this);
    Materials.push_back(Instance);
    return Instance;
}

// Loads a picture from Content/UI by its name without extension and puts it on a panel material. A
// .jpg is preferred to a .png of the same name. Null means the picture or the material is missing,
// and the caller keeps the plain colour it already has.
UMaterialInstanceDynamic* AVordelBreakoutStage::MakeImageMaterial(const std::string& Name, float Glow)
{
    UTexture2D* Texture = nullptr;
    for (const char* Extension : {".jpg", ".png"})
    {
        const std::string Path = FPaths::Combine(FPaths::ProjectContentDir(), "UI", Name + Extension);
        if (FPaths::FileExists(Path))
        {
            Texture = FImageUtils::ImportFileAsTexture2D(Path);
            break;
        }
    }
    if (!Texture)
    {
        UE_LOG(LogVordel, Warning, "Breakout stage: picture '%s' is missing under Content/UI", Name.c_str());
        return nullptr;
    }
    VordelPropKit::AddPictureMips(Texture);
    // Made only once the picture is there, so a missing file leaves no unused instance in
    // Materials.
    UMaterialInstanceDynamic* Material = MakeMaterial(PanelMaterialPath);
    if (!Material)
    {
        return nullptr;
    }
    Textures.push_back(Texture);
    Material->SetTextureParameterValue("BaseTexture", Texture);
    Material->SetVectorParameterValue("Tint", FLinearColor(1, 1, 1, 1));
    Material->SetScalarParameterValue("TilesU", 1.f);
    Material->SetScalarParameterValue("TilesV", 1.f);
    Material->SetScalarParameterValue("Roughness", 0.45f);
    Material->SetScalarParameterValue("Glow", Glow);
    return Material;
}

// Location is in Parent's space. Hanging the light on Parent is what lets ShowRoot switch it off
// with the rest of its set, since visibility is passed down to children.
void AVordelBreakoutStage::AddLight(USceneComponent* Parent, const FVector& Location, float Intensity,
                                    float Radius, const FLinearColor& Color)
{
    UPointLightComponent* Light = AddPointLight(Location, Intensity, Radius, Color, false);
    Light->AttachToComponent(Parent, FAttachmentTransformRules::KeepRelativeTransform);
    // Set again after attaching, so the number is read in the parent's frame and not in the one
    // the light was created in.
    Light->SetRelativeLocation(Location);
    Light->SetSourceRadius(40.f);
}

// Hangs a mesh under a new pivot and returns the pivot, which is the part to move later. Mesh must
// not be null, as its bounds are read without a check.
USceneComponent* AVordelBreakoutStage::AddMeshOnPivot(UStaticMesh* Mesh, USceneComponent* Parent,
                                                      const FVector& Location, const FRotator& Rotation,
                                                      const FVector& Scale)
{
    USceneComponent* Pivot = AddPivot(Location, Parent, Rotation);
    auto* Part = NewObject<UStaticMeshComponent>(this);
    AddInstanceComponent(Part);
    // The pivots are moved after registration, so the part under them has to be movable too.
    Part->SetMobility(EComponentMobility::Movable);
    Part->SetupAttachment(Pivot);
    Part->SetStaticMesh(Mesh);
    Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Part->SetCanEverAffectNavigation(false);
    Part->SetCastShadow(false);
    Part->SetRelativeScale3D(Scale);
    // The mesh's bounds centre sits on the pivot, so pieces turn about their middles.
    const FVector Origin = Mesh->GetBounds().GetCenter();
    // The offset is multiplied by the signed scale, so mirrored pieces are centred as well: a
    // centre at X 10 with scale -2 lands at -20, and the offset of +20 brings it back to 0.
    Part->SetRelativeLocation(FVector(-Origin.X * Scale.X, -Origin.Y * Scale.Y, -Origin.Z * Scale.Z));
    Part->RegisterComponent();
    return Pivot;
}

// Takes the pivot's present pose as its rest pose, so call it before anything has moved the pivot.
// Drift and Spin are speeds per second, which SetTime applies from the break onward.
void AVordelBreakoutStage::AddPiece(USceneComponent* Pivot, const FVector& Drift, const FRotator& Spin)
{
    Pieces.push_back({Pivot, Pivot->GetRelativeLocation(), Pivot->GetRelativeRotation(), Drift, Spin});
}

void AVordelBreakoutStage::ShowRoot(USceneComponent* RootToShow, bool bShow)
{
    if (!RootToShow)
    {
        return;
    }
    // The second argument passes the visibility on to the children, so only parts already attached
    // by now are reached.
    RootToShow->SetVisibility(bShow, true);
    if (RootToShow == StairsRoot.Get())
    {
        // SetTime reads this flag to choose between the stair camera and the space camera, and to
        // leave the motes alone while they are hidden.
        bStairsShown = bShow;
    }
    else if (RootToShow == CrabRoot.Get())
    {
        bCrabShown = bShow;
    }
}

// Call it once: the builders append to the piece, mote, world and sheet lists without clearing
// them.
void AVordelBreakoutStage::Build()
{
    VordelPropKit::SpawnPostProcessVolume(GetWorld(), ExposureBias);
    BuildStairs();
    BuildWorlds();
    // The roots are switched only after both builders have run, because visibility reaches just
    // the children that exist. SpaceRoot is not switched here; its fog starts at density 0 and its
    // stars at alpha 0 where they have that channel, and SetTime reveals them.
    ShowRoot(StairsRoot.Get(), true);
    ShowRoot(CrabRoot.Get(), false);
    UE_LOG(LogVordel, Log,
           "Breakout stage: %d pieces of stair (ruin models %d), crab model %d (crystal %d), %d worlds",
           static_cast<int32>(Pieces.size()), bRuinModels ? 1 : 0, bCrabModel ? 1 : 0, bCrystal ? 1 : 0,
           static_cast<int32>(Worlds.size()));
}

// Lays the stairs in two halves with a crack between them, then arches along the sides, one at the
// top and four beyond it, then glowing motes and lights. The measured length and height are stored
// on the way, because the later parts and the camera are placed by them.
void AVordelBreakoutStage::BuildStairs()
{
    StairsRoot = AddPivot(FVector::ZeroVector, Root.Get());
    UStaticMesh* Stair = LoadSlotMesh(
        "Breakout.Stair", "/Game/VordelDemo/Art/Breakout/ruin_stair/StaticMeshes/SM_RuinStair.SM_RuinStair");
    UStaticMesh* Arch = LoadSlotMesh(
        "Breakout.Arch", "/Game/VordelDemo/Art/Breakout/ruin_arch/StaticMeshes/SM_RuinArch.SM_RuinArch");
    // Both models are needed; with one missing the whole set is built from blocks instead, so the
    // two styles never mix.
    if (!Stair || !Arch)
    {
        UE_LOG(LogVordel, Warning, "Breakout stage: the ruin models are missing; plain blocks stand in");
        BuildPlainBlocks();
        return;
    }
    bRuinModels = true;
    // The fixed seed gives the same ruin on each run. The layout depends on the order of the
    // draws, so adding, removing or swapping a Range call reshuffles what is drawn after it.
    FRandomStream Stream(7);
    const double S = StairScale;
    const FVector E = Stair->GetBounds().GetExtent();
    // GetExtent is half the size, so 1.8 extents is 90 percent of the model's Y size and
    // neighbouring steps overlap by a tenth: an extent of 100 at scale 1 gives a run of 180 for a
    // model 200 deep. The rise is 66 percent of the height in the same way.
    const double Run = E.Y * 1.8 * S;
    const double Rise = E.Z * 1.32 * S;
    const double HalfWidth = E.X * S;
    for (int32 I = 0; I < StairPieces; ++I)
    {
        for (int32 Side : {-1, 1})
        {
            // The draws go into named locals because C++ leaves the order of evaluating function
            // arguments open; drawn inside the FRotator call, the layout could differ between
            // compilers.
            const float Z = Range(Stream, -18, 18);
            const float Roll = Range(Stream, -2.5f, 2.5f);
            const float Yaw = StairYaw + Range(Stream, -2.5f, 2.5f);
            const float Pitch = Range(Stream, -2.5f, 2.5f);
            // The Side term opens the crack as the stairs climb, from 13 units per half at I = 0
            // to about 102 at I = 5. The last sine shifts both halves alike, so the staircase
            // winds without widening. S * E.Z lifts the centre by half a height, since pieces are
            // placed by their middles.
            const FVector Location((I + 0.5) * Run,
                                   Side * (HalfWidth + 13 + 17 * I + 20 * std::sin(1.3 * I)) +
                                       70 * std::sin(0.9 * I + 0.4),
                                   Rise * I + S * E.Z + Z);
            // A negative X scale mirrors the half on the -1 side, so one model serves both sides
            // of the crack.
            USceneComponent* Pivot = AddMeshOnPivot(Stair, StairsRoot.Get(), Location,
                                                    FRotator(Pitch, Yaw, Roll), FVector(Side * S, S, S));
            FRotator Spin;
            Spin.Roll = Range(Stream, -0.5f, 0.5f);
            Spin.Yaw = Range(Stream, -0.5f, 0.5f);
            Spin.Pitch = Range(Stream, -0.5f, 0.5f);
            FVector Drift;
            // Even steps sink 6 units per second more than odd ones, so neighbours separate
            // instead of falling as one slab.
            Drift.Z = Range(Stream, -9, 5) - (I % 2 == 0 ? 6 : 0);
            Drift.X = Range(Stream, -5, 5);
            // The higher the step, the faster it moves outward: 7 units per second at I = 0 and 32
            // at I = 10. The crack therefore opens fastest at the top.
            Drift.Y = Side * (7 + 2.5 * I);
            AddPiece(Pivot, Drift, Spin);
        }
    }
    // From here on these describe the finished staircase. Arches, motes and lights below, and the
    // stair camera in SetTime, scale with them.
    StairLength = StairPieces * Run;
    StairY = 0;
    StairHeight = StairPieces * Rise;
    for (int32 K = 0; K < ArchSlabs; ++K)
    {
        const int32 V = K % 2 == 1 ? 1 : -1;
        const float F = Stream.GetFraction();
        // Slab K gets its own slice of the length and F moves it only within that slice, so the
        // arches cover the whole run without bunching. With ten slabs, K = 3 and F = 0.5 give 0.35
        // of the way along.
        const float X = ((F + K) / std::max(ArchSlabs, 1)) * static_cast<float>(StairLength + 1150) - 250.f;
        const float M = Range(Stream, 0.7f, 1.2f);
        const float Z0 = Range(Stream, -260, 520);
        // At least 420 units beyond twice the half width, which keeps the arches off the steps.
        const float Y = V * Range(Stream, 2 * HalfWidth + 420, 2 * HalfWidth + 1750);
        // Follows the slope of the stairs, loosened by M and Z0, so the arches climb along with
        // the steps.
        const double Z = (StairHeight / std::max(StairLength, 1.0)) * X * M + Z0;
        const float Scale = Range(Stream, 6.5f, 12.f);
        const float O = Range(Stream, 8, 42);
        const float Roll = Range(Stream, -7, 7);
        const float J = Range(Stream, -7, 7);
        const float Pitch = Range(Stream, -7, 7);
        // V flips the sign of O, so arches on the two sides turn in mirror image; J then breaks
        // the symmetry a little.
        USceneComponent* Pivot = AddMeshOnPivot(Arch, StairsRoot.Get(), FVector(X, Y, Z),
                                                FRotator(Pitch, ArchYaw - V * O + J, Roll), FVector(Scale));
        FRotator Spin;
        Spin.Roll = Range(Stream, -1.2f, 1.2f);
        Spin.Yaw = Range(Stream, -1.2f, 1.2f);
        Spin.Pitch = Range(Stream, -1.2f, 1.2f);
        FVector Drift;
        Drift.Z = Range(Stream, -8, 10);
        Drift.Y = V * Range(Stream, 6, 18);
        Drift.X = Range(Stream, -6, 6);
        AddPiece(Pivot, Drift, Spin);
    }
    {
        FRotator Spin;
        Spin.Roll = Range(Stream, -0.3f, 0.3f);
        Spin.Yaw = Range(Stream, -0.3f, 0.3f);
        Spin.Pitch = Range(Stream, -0.3f, 0.3f);
        const float Roll = Range(Stream, -3, 3);
        const float Yaw = ArchYaw + Range(Stream, -3, 3);
        const float Pitch = Range(Stream, -3, 3);
        // The large arch just past the last step closes the view up the stairs. It is placed from
        // the stair length and height, so it stays at the top when the number of pieces or their
        // scale changes.
        USceneComponent* Pivot =
            AddMeshOnPivot(Arch, StairsRoot.Get(), FVector(StairLength + 520, StairY + 40, StairHeight + 60),
                           FRotator(Pitch, Yaw, Roll), FVector(13));
        AddPiece(Pivot, FVector(3, 0, 4), Spin);
    }
    // Four distant arches, alternating sides, that begin 1500 units past the top and at least 500
    // above it, giving the far end some depth.
    for (int32 K = 0; K < 4; ++K)
    {
        const int32 U = K % 2 == 1 ? 1 : -1;
        const double Z = StairHeight + Range(Stream, 500, 1900);
        const double Y = StairY + U * Range(Stream, 900, 3000);
        const double X = StairLength + Range(Stream, 1500, 3600);
        const float Scale = Range(Stream, 9, 15);
        const float W = Range(Stream, 0, 60);
        const float Roll = Range(Stream, -12, 12);
        const float J = Range(Stream, -12, 12);
        const float Pitch = Range(Stream, -12, 12);
        USceneComponent* Pivot = AddMeshOnPivot(Arch, StairsRoot.Get(), FVector(X, Y, Z),
                                                FRotator(Pitch, ArchYaw - U * W + J, Roll), FVector(Scale));
        FRotator Spin;
        Spin.Roll = Range(Stream, -0.8f, 0.8f);
        Spin.Yaw = Range(Stream, -0.8f, 0.8f);
        Spin.Pitch = Range(Stream, -0.8f, 0.8f);
        FVector Drift;
        Drift.Z = Range(Stream, -5, 8);
        Drift.Y = U * Range(Stream, 4, 10);
        Drift.X = 0;
        AddPiece(Pivot, Drift, Spin);
    }
    for (int32 I = 0; I < 70; ++I)
    {
        const double Z = Range(Stream, 80, StairHeight + 500);
        const double Y = Range(Stream, -1500, 1500);
        const double X = Range(Stream, -500, StairLength);
        const float Size = Range(Stream, 9, 26);
        const float Intensity = Range(Stream, 1.2f, 3.2f);
        UStaticMeshComponent* Plane =
            AddGlowPlane(FVector(X, Y, Z), FVector2D(Size, Size), FLinearColor(0.82f, 0.8f, 1.f, 1.f),
                         Intensity, 1.f, false, true, StairsRoot.Get());
        // A plane that could not be made is skipped, and so are its two draws.
        if (Plane)
        {
            const float Phase = Range(Stream, 0, 6.28f);
            const float Speed = Range(Stream, 0.25f, 0.8f);
            // The rest location is stored because SetTime sets each mote from it, not from where
            // the mote was last.
            Motes.push_back({Plane, Plane->GetRelativeLocation(), Phase, Speed});
        }
    }
    // Placed as fractions of the stair size, so the light keeps its relation to the steps when the
    // scale changes.
    AddLight(StairsRoot.Get(), FVector(StairLength + 1100, StairY, StairHeight + 1300), 5200, 14000,
             FLinearColor(0.8f, 0.76f, 1.f));
    AddLight(StairsRoot.Get(), FVector(0.5 * StairLength, -2600, 0.5 * StairHeight + 1300), 2100, 9000,
             FLinearColor(0.56f, 0.5f, 1.f));
    AddLight(StairsRoot.Get(), FVector(0.4 * StairLength, 2800, 0.4 * StairHeight + 1100), 1500, 9000,
             FLinearColor(0.62f, 0.6f, 1.f));
    AddLight(StairsRoot.Get(), FVector(-900, 350, 520), 90, 3000, FLinearColor(0.6f, 0.55f, 0.9f));
}

void AVordelBreakoutStage::BuildPlainBlocks()
{
    FRandomStream Stream(7);
    for (int32 I = 0; I < 30; ++I)
    {
        for (int32 E : {-1, 1})
        {
            // The outer edge narrows from 575 units at the bottom to 280 at step 29, which
            // exaggerates the perspective.
            const double Outer = E * (575 - 10.172414 * I);
            // The sines are the same for both halves, so the crack wanders, and the E term parts
            // them: 14 units at the bottom, 159 at the top. For I = 0 and E = 1 the box runs from
            // 7 to 575, so H is 568 and its centre lies at 291.
            const double Inner = 150 * std::sin(0.42 * I) + 60 * std::sin(1.3 * I) + E * (2.5 * I + 7);
            const double H = std::abs(Outer - Inner);
            // A half squeezed to a sliver is left out.
            if (H < 40)
            {
                continue;
            }
            // Steps are 95 apart and 44 up while the boxes are 98 deep and 46 high, so they
            // overlap slightly and no gap shows between steps at rest.
            USceneComponent* Pivot = AddPivot(FVector(95 * I, (Outer + Inner) / 2, 44 * I), StairsRoot.Get());
            AddShape(EVordelPropShape::Cube, FVector::ZeroVector, FRotator::ZeroRotator, FVector(98, H, 46),
                     FLinearColor(0.03f, 0.027f, 0.04f, 1.f), false, Pivot);
            FVector Drift;
            Drift.Z = Range(Stream, -10, 6);
            Drift.X = Range(Stream, -4, 4);
            FRotator Spin;
            Spin.Roll = Range(Stream, -0.6f, 0.6f);
            Spin.Yaw = Range(Stream, -0.6f, 0.6f);
            Spin.Pitch = Range(Stream, -0.6f, 0.6f);
            Drift.Y = E * (6 + 0.9 * I);
            Pieces.push_back({Pivot, Pivot->GetRelativeLocation(), FRotator::ZeroRotator, Drift, Spin});
        }
    }
    // Thirty steps of 95 along and 44 up. These have to change together with the loop above, as
    // the camera aims by them.
    StairLength = 2850;
    StairY = 0;
    StairHeight = 1320;
    AddLight(StairsRoot.Get(), FVector(StairLength + 600, 0, 2520), 7000, 9000,
             FLinearColor(0.72f, 0.66f, 1.f));
    AddLight(StairsRoot.Get(), FVector(1200, -1300, 1700), 3500, 5000, FLinearColor(0.5f, 0.42f, 0.95f));
    AddLight(StairsRoot.Get(), FVector(-700, 500, 700), 500, 3000, FLinearColor(0.6f, 0.55f, 0.9f));
}

// Returns a copy of the mesh whose triangles are ordered from near to far as seen from Eye, so
// that with a depth test the front surfaces can hide the rest before it is shaded. The source is
// left alone because it is a loaded asset others may use. Eye is in the mesh's own space.
UStaticMesh* AVordelBreakoutStage::NearestFirstCopy(UObject* Outer, const UStaticMesh* Mesh,
                                                    const FVector& Eye)
{
    const std::vector<FVector>& Positions = Mesh->GetPositions();
    const std::vector<uint32>& Indices = Mesh->GetIndices();
    // Filled section by section, so the sections have to cover the whole index list; a place
    // outside them would stay 0.
    std::vector<uint32> Sorted(Indices.size());
    const std::vector<FStaticMeshSection> Sections = Mesh->GetSections();
    for (const FStaticMeshSection& Section : Sections)
    {
        // A plane by its normal to a thousandth and its offset to a tenth of a millimetre.
        using FPlaneKey = std::array<int64, 4>;
        std::map<FPlaneKey, double> Nearest;
        std::vector<std::pair<FPlaneKey, int32>> Triangles;
        for (int32 I = Section.FirstIndex; I + 2 < Section.FirstIndex + Section.NumIndices; I += 3)
        {
            const FVector& A = Positions[Indices[I]];
            const FVector& B = Positions[Indices[I + 1]];
            const FVector& C = Positions[Indices[I + 2]];
            const FVector Normal = FVector::CrossProduct(B - A, C - A).GetSafeNormal();
            // The normal keeps its sign, so two faces lying back to back get different keys. A
            // face looking up at Z 12.34 has the key 0, 0, 1000, 1234. Triangles without area have
            // a zero normal and all share the key of zeros.
            const FPlaneKey Key{std::llround(Normal.X * 1e3), std::llround(Normal.Y * 1e3),
                                std::llround(Normal.Z * 1e3),
                                std::llround(FVector::DotProduct(Normal, A) * 1e2)};
            // The squared distance gives the same order as the distance itself, so the root is not
            // needed.
            const double Distance = ((A + B + C) / 3.0 - Eye).SizeSquared();
            // emplace leaves an entry that is already there untouched, and the next line lowers
            // it, so each plane ends with the distance of its nearest triangle.
            auto It = Nearest.emplace(Key, Distance).first;
            It->second = std::min(It->second, Distance);
            Triangles.emplace_back(Key, I);
        }
        // Triangles of one plane compare equal, and a stable sort keeps those in their source
        // order. Faces that overlap in one plane are thus drawn in the same sequence as before,
        // which an ordinary sort would not promise.
        std::stable_sort(Triangles.begin(), Triangles.end(),
                         [&](const auto& X, const auto& Y) { return Nearest[X.first] < Nearest[Y.first]; });
        // Writing starts at the section's own first index, so triangles stay inside their section
        // and keep its material.
        size_t At = static_cast<size_t>(Section.FirstIndex);
        for (const auto& [Key, I] : Triangles)
        {
            for (int32 K = 0; K < 3; ++K)
            {
                // The three indices move as a unit in their old order, which keeps the winding and
                // so the side the triangle faces.
                Sorted[At++] = Indices[static_cast<size_t>(I + K)];
            }
        }
    }
    auto* Copy = NewObject<UStaticMesh>(Outer);
    Copy->SetGeometry(Positions, Mesh->GetNormals(), Mesh->GetUVs(), std::move(Sorted));
    if (Sections.size() > 1)
    {
        Copy->SetSections(Sections);
    }
    // The geometry call carries only vertices and indices, so materials, slot names and the solid
    // core are copied over by hand.
    Copy->StaticMaterials = Mesh->StaticMaterials;
    Copy->MaterialSlotNames = Mesh->MaterialSlotNames;
    Copy->SolidCore = Mesh->SolidCore;
    Copy->SolidCoreRadius = Mesh->SolidCoreRadius;
    return Copy;
}

// Builds the space set. The order matters: the crab's height comes first, eyes and the centre of
// the orbits are derived from it, and worlds and rings are then placed around that centre.
void AVordelBreakoutStage::BuildWorlds()
{
    const float W = CrabWidth;
    SpaceRoot = AddPivot(SpaceOrigin, Root.Get());
    CrabRoot = AddPivot(SpaceOrigin, Root.Get());
    // The crab has its own pivot because SetTime makes it breathe and sway. Eyes and the world on
    // its back hang here and move along; orbiting worlds and rings hang on CrabRoot and stay
    // steady.
    CrabBody = AddPivot(FVector::ZeroVector, CrabRoot.Get());
    BuildSky();

    UStaticMesh* CrabMesh = LoadSlotMesh(
        "Arena.Crab", "/Game/VordelDemo/Art/Arena/giant_crab/StaticMeshes/SM_GiantCrab.SM_GiantCrab");
    if (CrabMesh)
    {
        const FVector E = CrabMesh->GetBounds().GetExtent();
        const FVector O = CrabMesh->GetBounds().GetCenter();
        // Scales the longer horizontal side to CrabWidth: extents of 50 and 80 with a width of
        // 1600 give 1600 / 160 = 10. The lower limit of 1 prevents a division by zero for empty
        // bounds.
        const float K = W / std::max(2.f * static_cast<float>(std::max(E.X, E.Y)), 1.f);
        CrabHeight = static_cast<float>(2 * E.Z * K);
        const FRotator Rotation(0, CrabYaw, 0);
        const FVector Q = Rotation.RotateVector(O * K);
        auto* Crab = NewObject<UStaticMeshComponent>(this);
        AddInstanceComponent(Crab);
        Crab->SetMobility(EComponentMobility::Movable);
        Crab->SetupAttachment(CrabBody.Get());
        // Centres the model over the origin and stands it on Z 0. With K 10, a centre at Z 5 and
        // an extent of 20, the model's bottom is at -150 and the offset is 200 - 50 = 150.
        const FVector Placed(-Q.X, -Q.Y, K * E.Z - Q.Z);
        // The eye halfway along its move toward the crab, in the crab's own frame.
        const FVector Eye = Rotation.UnrotateVector(FVector(-2125, -45, 710) - Placed) / K;
        // The eye point is SetTime's space camera at C = 0.5 without its sway: -1500 - 625, 330 -
        // 375 and 900 - 190. Change that path and this point must follow. Undoing the offset, turn
        // and scale brings it into the space of the vertices.
        Crab->SetStaticMesh(NearestFirstCopy(this, CrabMesh, Eye));
        Crab->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Crab->SetCastShadow(false);
        Crab->SetRelativeScale3D(FVector(K));
        Crab->SetRelativeLocationAndRotation(Placed, Rotation);
        Crab->RegisterComponent();
        bCrabModel = true;
        // CrabEyeOnModel fits only the model with this name. Other models leave EyeSpots empty and
        // get eyes by proportion further down.
        if (Str::ContainsIgnoreCase(CrabMesh->GetName(), "SM_VordelArena_Crab"))
        {
            for (int32 Side : {1, -1})
            {
                const FVector& M = CrabEyeOnModel;
                EyeSpots.push_back(Placed + Rotation.RotateVector(FVector(Side * M.X, M.Y, M.Z) * K));
            }
        }
        if (UMaterialInstanceDynamic* Crystal = MakeMaterial(
                "/Game/VordelDemo/Art/Breakout/M_VordelBreakout_Crystal.M_VordelBreakout_Crystal"))
        {
            Crystal->SetScalarParameterValue("CellSize", FacetSize);
            Crystal->SetScalarParameterValue("Glow", CrystalGlow);
            Crystal->SetVectorParameterValue("ColorA", FLinearColor(0.07f, 0.01f, 0.22f, 1));
            Crystal->SetVectorParameterValue("ColorB", FLinearColor(0.42f, 0.1f, 0.8f, 1));
            Crystal->SetVectorParameterValue("RimColor", FLinearColor(0.62f, 0.38f, 1.f, 1));
            // One instance serves all slots, so the crab is a single crystal. The minimum of 1
            // makes sure slot 0 is set even when no materials are reported.
            for (int32 Slot = 0; Slot < std::max(Crab->GetNumMaterials(), 1); ++Slot)
            {
                Crab->SetMaterial(Slot, Crystal);
            }
            bCrystal = true;
        }
    }
    else
    {
        CrabHeight = 0.4f * W;
        AddShape(EVordelPropShape::Sphere, FVector(0, 0, 0.2 * W), FRotator::ZeroRotator,
                 FVector(0.7 * W, W, 0.4 * W), FLinearColor(0.2f, 0.08f, 0.35f, 1), false, CrabBody.Get());
    }
    if (EyeSpots.empty())
    {
        for (int32 Side : {-1, 1})
        {
            // The eyes go to -X, the side the camera looks from.
            EyeSpots.push_back(FVector(-W * EyeOffset.X, Side * EyeOffset.Y * W, CrabHeight * EyeOffset.Z));
        }
    }
    for (const FVector& P : EyeSpots)
    {
        // Two planes per eye: a wide red glow, and a small, brighter core 4 units closer to the
        // camera so that it lies in front of the glow.
        for (UStaticMeshComponent* Eye :
             {AddGlowPlane(P, FVector2D(120, 86), FLinearColor(1, 0.4f, 0.32f, 1), 3, 1, false, true,
                           CrabBody.Get()),
              AddGlowPlane(P - FVector(4, 0, 0), FVector2D(44, 30), FLinearColor(1, 0.86f, 0.62f, 1), 10, 1,
                           false, true, CrabBody.Get())})
        {
            if (Eye)
            {
                Eyes.push_back(Eye);
                // Pushed together with the eye so both lists share an index; SetTime multiplies
                // this scale rather than the current one, so the flicker does not build up.
                EyeRestScales.push_back(Eye->GetRelativeScale3D());
            }
        }
        AddLight(CrabBody.Get(), P - FVector(60, 0, 0), 60, 400, FLinearColor(1, 0.45f, 0.3f));
    }
    // Has to be set before OrbitPoint is first called, since it adds this centre.
    WorldsCentre = FVector(0, 0, 0.9 * CrabHeight);

    UMaterialInstanceDynamic* Glass =
        MakeMaterial("/Game/VordelDemo/Art/Breakout/M_VordelBreakout_Glass.M_VordelBreakout_Glass");
    UStaticMesh* SphereShape = GetShapeMesh(EVordelPropShape::Sphere);
    struct FWorldRow
    {
        const char* Picture;
        float Size;
        float Distance;
        float Speed;
        float Angle;
        float Tilt;
        float Height;
    };
    // A distance of 0 marks the world riding on the crab's back; the others orbit, and a negative
    // speed sends them the other way round. Heights count from WorldsCentre at 0.9 of the crab's
    // height, so the first row's ShellTop - 0.9 comes out at ShellTop times that height.
    const FWorldRow Rows[5] = {
        {"Breakout/worlds/world_fantasy", 0.34f * W, 0, 0.05f, 0, 0, (ShellTop - 0.9f) * CrabHeight},
        {"Breakout/worlds/world_lava", 330, 1250, 0.22f, 0.6f, 10, 150},
        {"Breakout/worlds/world_ocean", 430, 1520, -0.16f, 2.4f, -7, -60},
        {"Breakout/worlds/world_desert", 300, 1130, 0.27f, 3.9f, 16, 270},
        {"Breakout/worlds/world_ice", 390, 1400, -0.2f, 5.2f, -12, 50},
    };
    // A circle tilted about the Y axis. For the lava row, distance 1250, tilt 10 and height 150, a
    // quarter turn gives X 1231 and Z 217 + 150 = 367 from the centre. SetTime repeats this
    // formula, and the two must agree or the worlds leave their rings.
    auto OrbitPoint = [this](const FWorldRow& Row, double A)
    {
        const double T = FMath::DegreesToRadians(Row.Tilt);
        return FVector(std::cos(T) * std::sin(A) * Row.Distance, std::cos(A) * Row.Distance,
                       std::sin(T) * std::sin(A) * Row.Distance + Row.Height) +
               WorldsCentre;
    };
    for (const FWorldRow& Row : Rows)
    {
        const bool bOnBack = Row.Distance <= 0;
        const FVector Back = bOnBack ? FVector(DomeBack * W, 0, 0) : FVector::ZeroVector;
        USceneComponent* Pivot =
            AddPivot(OrbitPoint(Row, Row.Angle) + Back, bOnBack ? CrabBody.Get() : CrabRoot.Get());
        UStaticMeshComponent* Ball =
            AddShape(EVordelPropShape::Sphere, FVector::ZeroVector, FRotator::ZeroRotator, FVector(Row.Size),
                     FLinearColor(0.4f, 0.3f, 0.6f, 1), false, Pivot);
        // Without the picture the ball keeps the plain violet it was made with.
        if (UMaterialInstanceDynamic* Picture = MakeImageMaterial(Row.Picture, 0.45f))
        {
            Ball->SetMaterial(0, Picture);
        }
        Ball->SetCastShadow(false);
        if (Glass && SphereShape)
        {
            auto* Shell = NewObject<UStaticMeshComponent>(this);
            AddInstanceComponent(Shell);
            Shell->SetMobility(EComponentMobility::Movable);
            Shell->SetupAttachment(Pivot);
            Shell->SetStaticMesh(SphereShape);
            Shell->SetMaterial(0, Glass);
            Shell->SetCollisionEnabled(ECollisionEnabled::NoCollision);
            Shell->SetCastShadow(false);
            // On a sphere mesh 100 units across, these factors make the glass 10 percent larger
            // than the ball on the back and 16 percent larger than the orbiting ones.
            Shell->SetRelativeScale3D(FVector(Row.Size * (bOnBack ? 0.011 : 0.0116)));
            Shell->RegisterComponent();
        }
        Worlds.push_back({Pivot, Row.Distance, Row.Speed, Row.Angle, Row.Tilt, Row.Height});
    }

    UMaterialInstanceDynamic* Gold =
        MakeMaterial("/Game/VordelDemo/Art/Breakout/M_VordelBreakout_Gold.M_VordelBreakout_Gold");
    UStaticMesh* CubeShape = GetShapeMesh(EVordelPropShape::Cube);
    if (Gold && CubeShape)
    {
        // One instanced component holds the 640 segments of the four rings, instead of a component
        // for each.
        Rings = NewObject<UInstancedStaticMeshComponent>(this);
        AddInstanceComponent(Rings.Get());
        Rings->SetMobility(EComponentMobility::Movable);
        Rings->SetupAttachment(CrabRoot.Get());
        Rings->SetStaticMesh(CubeShape);
        Rings->SetMaterial(0, Gold);
        Rings->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Rings->SetCastShadow(false);
        Rings->RegisterComponent();
        for (const FWorldRow& Row : Rows)
        {
            if (Row.Distance <= 0)
            {
                continue;
            }
            for (int32 J = 0; J < 160; ++J)
            {
                const FVector A = OrbitPoint(Row, J * 2 * UE_PI / 160);
                const FVector B = OrbitPoint(Row, (J + 1) * 2 * UE_PI / 160);
                const FVector Chord = B - A;
                // Each segment lies along its chord, centred between the two points. On a 100-unit
                // cube the factor 0.0106 makes it 6 percent longer than the chord, so joints
                // close: a chord of 49 on the lava ring gets a bar of 52.
                Rings->AddInstance(
                    FTransform(Chord.Rotation(), (A + B) * 0.5, FVector(0.0106 * Chord.Size(), 0.11, 0.07)));
            }
        }
    }
    else
    {
        for (const FWorldRow& Row : Rows)
        {
            if (Row.Distance <= 0)
            {
                continue;
            }
            // Without the gold material or the cube, each orbit is drawn as 110 glowing dots on
            // the same path.
            for (int32 I = 0; I < 110; ++I)
            {
                AddGlowPlane(OrbitPoint(Row, I * 2 * UE_PI / 110), FVector2D(12, 12),
                             FLinearColor(1, 0.7f, 0.25f, 1), 1.1f, 1, false, true, CrabRoot.Get());
            }
        }
    }
    AddLight(CrabRoot.Get(), FVector(-1900, -1100, 1900), 1700, 8000, FLinearColor(1, 0.8f, 0.5f));
    AddLight(CrabRoot.Get(), FVector(1700, 1700, 1500), 3200, 8000, FLinearColor(0.85f, 0.3f, 1));
    AddLight(CrabRoot.Get(), FVector(1700, -1700, 700), 4200, 8000, FLinearColor(0.5f, 0.3f, 1));
    AddLight(CrabRoot.Get(), FVector(-1500, 600, 150), 700, 5000, FLinearColor(0.5f, 0.25f, 1));
}

// Creates the stars and the fog sheets under SpaceRoot and stores what SetTime needs to reveal
// them. Missing star instances do not stop the fog, and a missing plane mesh ends the method with
// stars alone.
void AVordelBreakoutStage::BuildSky()
{
    FVordelGlowMotes Sky;
    Sky.Centre = FVector(0, 0, 500);
    Sky.Radius = 15000.f;
    Sky.Count = 520;
    Sky.Seed = 2026;
    Sky.MinPitch = -70.f;
    Sky.MaxPitch = 86.f;
    Sky.MinSize = 60.f;
    Sky.MaxSize = 210.f;
    Sky.Brightness = 1.f;
    UInstancedStaticMeshComponent* StarSky = VordelPropKit::BuildGlowMotes(this, SpaceRoot.Get(), Sky);
    Stars = StarSky;
    bHasStars = StarSky != nullptr;
    if (StarSky)
    {
        FRandomStream Stream(77);
        const int32 Count = StarSky->GetInstanceCount();
        // Custom float 3 is treated as a star's alpha, so at least four floats must exist before
        // it is read or written.
        const bool bHasAlpha = StarSky->GetNumCustomDataFloats() > 3;
        for (int32 I = 0; I < Count; ++I)
        {
            // Base alpha and delay are added for each instance, even without the alpha channel, so
            // both lists can be indexed by instance number in SetTime.
            StarBase.push_back(bHasAlpha ? StarSky->GetCustomDataValue(I, 3) : 1.f);
            StarDelay.push_back(std::max(StarSpreadSeconds, 0.f) * Stream.GetFraction());
            if (bHasAlpha)
            {
                StarSky->SetCustomDataValue(I, 3, 0.f);
            }
        }
    }
    UStaticMesh* PlaneShape = GetShapeMesh(EVordelPropShape::Plane);
    if (!PlaneShape)
    {
        return;
    }
    // Each sheet stands across the view: its X along world Y, its face toward -X.
    const FQuat Rest = FQuat(FVector(0, 1, 0), -UE_PI / 2) * FRotator(0, 90, 0).Quaternion();
    // A stream of its own, so the number of stars does not affect how the fog turns out.
    FRandomStream Stream(31);
    for (int32 I = 0; I < FogSheets; ++I)
    {
        UMaterialInstanceDynamic* Material = MakeMaterial(FogMaterialPath);
        if (!Material)
        {
            // The path is the same for the remaining sheets, so they would fail too.
            break;
        }
        // Sheet 0 hangs between the camera and the crab; the others stand behind it at 1700, 3200
        // and so on. The scale grows with the distance, 103.2 and then 139.2, so that far sheets
        // still fill the view.
        const double X = I == 0 ? -650.0 : 1700.0 + 1500.0 * (I - 1);
        const double C = I == 0 ? 52.0 : 0.024 * X + 62.4;
        FVordelBreakoutFogSheet Sheet;
        const float Z = Range(Stream, 150, 850);
        const float Y = Range(Stream, -500, 500);
        // The value is thrown away, but the draw holds its place in the sequence; without it all
        // later fog values would change.
        Stream.GetFraction();
        Sheet.Spin = Range(Stream, 0.5f, 1.3f) * (I % 2 == 1 ? -1.f : 1.f);
        Sheet.SpeedScale = Range(Stream, 0.7f, 1.3f);
        Sheet.Phase = Range(Stream, 0, 6.28f);
        // The front sheet is very thin so that it does not veil the crab. Behind it the alpha
        // falls towards the back: with five sheets from 0.365 for the first to 0.26 for the last.
        Sheet.Alpha = I == 0 ? 0.07f : 0.4f - 0.14f * I / std::max(FogSheets - 1, 1);
        // The fog arrives from the back forward. With five sheets the farthest starts after about
        // 0.25 s, the nearest one behind the crab after about 0.91 s, and the one in front last,
        // at 1.5 s.
        Sheet.Delay = I == 0 ? 1.5f : (FogSheets - 1 - I) * 0.22f + 0.25f + Range(Stream, 0, 0.1f);
        auto* Plane = NewObject<UStaticMeshComponent>(this);
        AddInstanceComponent(Plane);
        Plane->SetMobility(EComponentMobility::Movable);
        Plane->SetupAttachment(SpaceRoot.Get());
        Plane->SetStaticMesh(PlaneShape);
        Plane->SetMaterial(0, Material);
        Plane->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Plane->SetCastShadow(false);
        Plane->SetRelativeScale3D(FVector(C, C, 1));
        Plane->SetRelativeLocation(FVector(X, Y, Z));
        Plane->SetRelativeRotation(Rest.Rotator());
        Plane->RegisterComponent();
        const float V = Stream.GetFraction();
        Material->SetVectorParameterValue(
            "ColorA", I % 3 == 1 ? FLinearColor(0.72f + 0.18f * V, 0.14f + 0.16f * V, 0.7f - 0.1f * V, 1)
                                 : FLinearColor(0.3f + 0.15f * V, 0.12f + 0.12f * V, 0.95f + 0.05f * V, 1));
        Material->SetVectorParameterValue(
            "ColorB", I % 3 == 0 ? FLinearColor(0.6f + 0.14f * V, 0.42f + 0.16f * V, 1, 1)
                                 : FLinearColor(0.95f + 0.05f * V, 0.18f + 0.12f * V, 0.5f + 0.12f * V, 1));
        Material->SetVectorParameterValue("ColorC", FLinearColor(0.05f, 0.07f, 0.36f, 1));
        Material->SetScalarParameterValue("Scale", I == 0 ? 9.f : Range(Stream, 3.2f, 4.6f));
        Material->SetScalarParameterValue("Swirl", Sheet.Spin * 0.05f);
        Material->SetScalarParameterValue("Seed", Range(Stream, 0, 40));
        // Starts at no density, so no fog shows before SetTime reveals it.
        Material->SetScalarParameterValue("Density", 0.f);
        Sheet.Plane = Plane;
        Sheet.Material = Material;
        Sheet.Location = FVector(X, Y, Z);
        Sheet.RestRotation = Rest;
        Sheets.push_back(Sheet);
    }
}

// Poses the whole stage for the time T. The other arguments are moments on the same clock, and
// Tear and Black frame the life of the sky. Drift, orbits and camera follow from T alone, while
// star alphas are written only during their fades.
void AVordelBreakoutStage::SetTime(float T, float Break, float Tear, float Constellation, float Crab,
                                   float Crack, float Black)
{
    // The two start at opposite ends so that the first star or sheet replaces both. With neither
    // present they stay at 1 and 0.
    DimmestReveal = 1.f;
    BrightestReveal = 0.f;
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    const bool bReduced = Flow && Flow->IsReducedEffects();
    const float Fade = std::max(SkyFadeSeconds, 0.05f);
    const float Tt = T - Tear;
    // The sky fades from 1.6 s to 0.3 s before Black: for Black at 10 that is 8.4 to 9.7, so it is
    // gone before the cut.
    const float Out = Smooth(Clamp01((T - (Black - 1.6f)) / 1.3f));
    const float In = 1.f - Out;
    // The direction from the space camera's starting point to its target, so the stars turn about
    // the line of sight. It repeats the numbers of the camera path at the end of this method and
    // has to change with them.
    const FVector D = FVector(1500, -330, 0.62 * CrabHeight + 60 - 900).GetSafeNormal();
    // Is 1 until Tear and then dies away as a cube, so most of the turn happens early: halfway
    // through SwirlSeconds only 0.125 is left.
    Swirl = std::pow(1.f - Clamp01(Tt / std::max(SwirlSeconds, 0.1f)), 3.f);
    const float Motion = bReduced ? 0.f : 1.f;

    if (UInstancedStaticMeshComponent* StarSky = Stars.Get())
    {
        StarSky->SetRelativeLocation(-D * 7000.0 * Swirl * Motion);
        const double Turn = FMath::DegreesToRadians(SwirlDegrees * Swirl * Motion);
        StarSky->SetRelativeRotation(FQuat(D, Turn).Rotator());
        // Writing the alpha of hundreds of stars is limited to the two fades. The margin of 0.2 s
        // past the last star's fade lets a final call store the full value, which then stands
        // until the fade-out.
        const bool bUpdate = (Tt > -0.1f && Tt < Fade + StarSpreadSeconds + 0.2f) || Out > 0.f;
        const bool bHasAlpha = StarSky->GetNumCustomDataFloats() > 3;
        for (size_t I = 0; I < StarDelay.size(); ++I)
        {
            const float R = Smooth(Clamp01((Tt - StarDelay[I]) / Fade)) * In;
            DimmestReveal = std::min(DimmestReveal, R);
            BrightestReveal = std::max(BrightestReveal, R);
            if (bUpdate && bHasAlpha)
            {
                StarSky->SetCustomDataValue(static_cast<int32>(I), 3, R * StarBase[I]);
            }
        }
    }

    // The pull on the fog grows from Constellation to Crab and lets go over the 2.5 s after it.
    const float G = (1.f - Smooth(Clamp01(0.4f * (T - Crab)))) *
                    Smooth(Clamp01((T - Constellation) / std::max(Crab - Constellation, 0.1f)));
    float B = 0.f;
    float V = 0.f;
    if (!bReduced)
    {
        // Pushes the fog outward in steps that stay: one at Crab, two short jolts 0.7 and 0.35 s
        // before Crack, and the large one at Crack. Together they end at 0.78. Reduced effects
        // keep both this and the flashes at 0.
        B = 0.14f * EaseOut(Clamp01((T - Crab) / 0.9f)) +
            0.07f * EaseOut(Clamp01((T - Crack + 0.35f) / 0.35f)) +
            0.07f * EaseOut(Clamp01((T - Crack + 0.7f) / 0.35f)) +
            0.5f * EaseOut(Clamp01((T - Crack) / 1.3f));
        // Brief flashes of density at the same four moments as the pushes, so each jolt is seen as
        // well as felt.
        V = Pulse(T - Crack, 0.7f, 0.9f) + Pulse(T - Crack + 0.35f, 0.2f, 0.3f) +
            Pulse(T - Crab, 0.35f, 0.7f) + Pulse(T - Crack + 0.7f, 0.2f, 0.3f);
    }
    for (const FVordelBreakoutFogSheet& Sheet : Sheets)
    {
        UStaticMeshComponent* Plane = Sheet.Plane.Get();
        UMaterialInstanceDynamic* Material = Sheet.Material.Get();
        if (!Plane || !Material)
        {
            continue;
        }
        Material->SetScalarParameterValue("Speed", Sheet.SpeedScale * FogSpeed * (bReduced ? 0.16f : 1.f));
        const float R = Smooth(Clamp01((Tt - Sheet.Delay) / Fade)) * In;
        DimmestReveal = std::min(DimmestReveal, R);
        BrightestReveal = std::max(BrightestReveal, R);
        const float Density = Sheet.Alpha * FogDensity * (1.f + V) * R;
        Material->SetScalarParameterValue("Density", Density);
        // A sheet at no density shows nothing, but its noise would still be worked out across the view.
        Plane->SetVisibility(Density > 0.f);
        // Each sheet unwinds on its own delay, over 1.8 times the fade, so it is still turning
        // when it has fully appeared.
        const float W = Motion * std::pow(1.f - Clamp01((Tt - Sheet.Delay) / (1.8f * Fade)), 3.f);
        const float Sign = Sheet.Spin > 0.f ? 1.f : (Sheet.Spin < 0.f ? -1.f : 0.f);
        // Multiplied to the left of the rest rotation below, the turn is about the parent's X
        // axis, roughly the line of sight, and not about an axis of the sheet. The sheet spins in
        // the picture without tipping.
        const FQuat Unwind(FVector(1, 0, 0), FMath::DegreesToRadians(-Sign * 1.2f * SwirlDegrees * W));
        Material->SetScalarParameterValue("Push", 0.9f * W + B);
        Material->SetScalarParameterValue("Pull", bReduced ? 0.f : std::abs(Sheet.Spin) * G);
        const float K = bReduced ? 0.15f : 1.f;
        Plane->SetRelativeLocationAndRotation(
            FVector(Sheet.Location.X, Sheet.Location.Y + 160 * std::sin(0.11f * K * T + Sheet.Phase),
                    Sheet.Location.Z + 90 * std::sin(0.08f * K * T + 1.7f * Sheet.Phase)),
            (Unwind * Sheet.RestRotation).Rotator());
    }

    // Held at 0 before Break, so the pieces stay at rest until then.
    const float Since = std::max(T - Break, 0.f);
    for (const FVordelBreakoutPiece& Piece : Pieces)
    {
        if (USceneComponent* Pivot = Piece.Pivot.Get())
        {
            // The drift speeds up while the spin is steady: after 2 s a piece has moved 2 * 1.5 =
            // 3 times its Drift, after 4 s 8 times.
            Pivot->SetRelativeLocationAndRotation(Piece.RestLocation +
                                                      Piece.Drift * (Since * (1 + 0.25 * Since)),
                                                  Piece.RestRotation + Piece.Spin * Since);
        }
    }
    if (bStairsShown)
    {
        for (const FVordelBreakoutMote& Mote : Motes)
        {
            if (USceneComponent* Pivot = Mote.Pivot.Get())
            {
                const float U = T * Mote.Speed;
                const float Wv = U + Mote.Phase;
                // The sines sway the mote about its rest place, and 9 * U lifts it slowly for as
                // long as T grows.
                Pivot->SetRelativeLocation(Mote.RestLocation +
                                           FVector(12 * std::sin(0.7f * Wv), 26 * std::sin(Wv),
                                                   34 * std::sin(0.45f * Wv + 1) + 9 * U));
            }
        }
    }
    if (CrabBody)
    {
        // Scaling the body pivot instead of the mesh makes eyes and dome breathe with the shell.
        // The three sines have different rates, so the motion does not visibly repeat.
        CrabBody->SetRelativeScale3D(FVector(1 + 0.012 * std::sin(1.7 * T)));
        CrabBody->SetRelativeLocationAndRotation(FVector(0, 0, 14 * std::sin(0.85 * T)),
                                                 FRotator(0, 0, 0.8 * std::sin(0.6 * T)));
        const float Glow = 1.f + 0.18f * std::sin(3.1f * T);
        for (size_t I = 0; I < Eyes.size() && I < EyeRestScales.size(); ++I)
        {
            if (UStaticMeshComponent* Eye = Eyes[I].Get())
            {
                Eye->SetRelativeScale3D(EyeRestScales[I] * Glow);
            }
        }
    }
    for (const FVordelBreakoutWorld& World : Worlds)
    {
        USceneComponent* Pivot = World.Pivot.Get();
        if (!Pivot)
        {
            continue;
        }
        // The orbit formula of BuildWorlds with the angle advanced by Speed in radians per second.
        // The spin is tied to the same speed: 0.22 gives about 12.6 degrees of orbit and 55
        // degrees of spin per second.
        const double A = World.Speed * T + World.Angle;
        const double Tilt = FMath::DegreesToRadians(World.Tilt);
        const FVector Back = World.Distance <= 0 ? FVector(DomeBack * CrabWidth, 0, 0) : FVector::ZeroVector;
        Pivot->SetRelativeLocationAndRotation(
            FVector(std::cos(Tilt) * std::sin(A) * World.Distance, std::cos(A) * World.Distance,
                    std::sin(Tilt) * std::sin(A) * World.Distance + World.Height) +
                WorldsCentre + Back,
            FRotator(0, 180 + 250 * World.Speed * T, 0));
    }
    if (Camera)
    {
        FVector From;
        FVector To;
        if (bStairsShown)
        {
            // The stair camera creeps 420 forward and 110 up between 0 and Tear, aiming a little
            // above the middle of the staircase. The limit of 0.1 avoids dividing by zero when
            // Tear is 0.
            const float P = Smooth(Clamp01(T / std::max(Tear, 0.1f)));
            From = FVector(420 * P - 900, 70, 110 * P + 300);
            To = FVector(0.55 * StairLength, 0, 0.62 * StairHeight);
        }
        else
        {
            const float C = Smooth(Clamp01((T - Crab) / std::max(Crack - Crab, 0.1f)));
            // Between Crab and Crack the camera draws back from X -1500 to -2750, crosses from Y
            // 330 to -420 and sinks from Z 900 to 520. SpaceOrigin is added because the camera
            // hangs on the stage root and not on SpaceRoot.
            From = SpaceOrigin +
                   FVector(-1500 - 1250 * C, 330 - 750 * C + 30 * std::sin(0.4 * T), 900 - 380 * C);
            To = SpaceOrigin + FVector(0, 0, 0.62 * CrabHeight + 60);
        }
        Camera->SetRelativeLocationAndRotation(From, LookRotation(From, To));
    }
}
