/*
 * Builds the forest's props, each as one spawned actor put together from parts. Most builders
 * first try to attach a model by its slot name and fall back to plain spheres, cylinders and boxes
 * of about the same size when AddModel returns null. Where a solid shape is needed, it stays in
 * place under the model but is hidden. Builders return null when there is no world or the spawn
 * fails. Trunk models get a material instance of their own, which SetTrunkGlow later uses to
 * recognise and recolour them.
 */
#include "Scenes/Dream/VordelForestKit.h"

#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelPropKit.h"
#include "Scenes/Void/VordelPropMirror.h"

#include <cmath>
#include <vector>

namespace VordelForestKit
{
const FName BushSlot("Forest.Bush");
const FName FilmCameraSlot("Forest.FilmCamera");
const FName MushroomsSlot("Forest.Mushrooms");
const FName TrunkSlot("Forest.Trunk");
const FName VineSlot("Forest.Vine");

namespace
{
const char* LeavesPicture = "file:UI/TutorialForest/leaves.png";
const char* BarkPicture = "file:UI/TutorialForest/bark.png";
const FLinearColor LeafGreen(0.07f, 0.2f, 0.06f, 1.f);
const FLinearColor LeafTint(1.2f, 1.35f, 1.05f, 1.f);
const FLinearColor BarkBrown(0.2f, 0.14f, 0.09f, 1.f);
const FLinearColor BarkTint(1.7f, 1.6f, 1.5f, 1.f);
// The bark of the trunk model is authored dark and neutral; this warms it into the forest's brown.
const FLinearColor TrunkFactor(6.4f, 4.f, 2.8f, 1.f);

AVordelPropActor* SpawnPiece(UWorld* World, const FVector& Location, float Yaw)
{
    return World ? World->SpawnActor<AVordelPropActor>(Location, FRotator(0, Yaw, 0)) : nullptr;
}

// Returns null when no part could be added for the slot, which callers take as the sign to build
// their fallback shapes. DressAssetPart accepts that null.
UStaticMeshComponent* AddModel(AVordelPropActor* Piece, FName Slot, const FVector& Location,
                               const FRotator& Rotation, const FVector& PivotScale,
                               USceneComponent* Parent = nullptr)
{
    UStaticMeshComponent* Part = Piece->AddAssetPart(Slot, Location, Rotation, Parent);
    DressAssetPart(Part, PivotScale);
    return Part;
}

void LightParts(AVordelPropActor* Piece)
{
    Piece->SetPartsLighting(true, true, false, false);
}

// The part's own instance of its first material: the model's materials are shared by every part that
// shows it, and one trunk's bark must not darken another's.
UMaterialInstanceDynamic* OwnFirstMaterial(UStaticMeshComponent* Part)
{
    auto* Shared = Part ? Cast<UMaterialInstanceDynamic>(Part->GetMaterial(0)) : nullptr;
    if (!Shared)
    {
        return nullptr;
    }
    // An instance whose outer is the part was made here earlier, so repeated calls reuse it
    // instead of stacking up new ones.
    if (Shared->GetOuter() == Part)
    {
        return Shared;
    }
    UMaterialInstanceDynamic* Own = UMaterialInstanceDynamic::Create(Shared->Parent.Get(), Part);
    // The new instance starts from the parent material's defaults, so the values the model had set
    // on the shared one must be carried over.
    Own->CopyParameterOverrides(*Shared);
    Part->SetMaterial(0, Own);
    return Own;
}
} // namespace

// One segment is stretched up to 420 cm; anything longer is made of two, so a long vine is not
// drawn out too far.
int32 CountVineSegments(float Length)
{
    return Length > 420.f ? 2 : 1;
}

// A segment is 95 cm long at scale 1 and overlaps the next by 6. A length of 460 needs two
// segments, together 184 cm, so the scale is 2.5; a length of 380 uses one at scale 4.
float VineSegmentScale(float Length)
{
    const int32 N = CountVineSegments(Length);
    return Length / (95.f * N - 6.f * (N - 1));
}

void DressAssetPart(UStaticMeshComponent* Part, const FVector& PivotScale)
{
    if (!Part)
    {
        return;
    }
    if (USceneComponent* Pivot = Part->GetAttachParent())
    {
        // The scale goes on the component the part hangs from and reaches everything else attached
        // there, so a part should not be dressed while it sits directly on a parent it shares with
        // others.
        Pivot->SetRelativeScale3D(PivotScale);
    }
    Part->SetCastShadow(false);
    Part->SetLightingChannels(true, true, false);
}

// Amount runs from 0, which is black, to 1, the full bark colour; 0.5 gives (3.2, 2, 1.4). It is
// always taken from TrunkFactor and not from the current value, so repeated calls do not add up. A
// null part or one without a dynamic material is left alone.
void SetTrunkFactors(UStaticMeshComponent* Part, float Amount)
{
    if (UMaterialInstanceDynamic* Material = OwnFirstMaterial(Part))
    {
        const float A = FMath::Clamp(Amount, 0.f, 1.f);
        Material->SetVectorParameterValue(
            "BaseColorFactor", FLinearColor(TrunkFactor.R * A, TrunkFactor.G * A, TrunkFactor.B * A, 1.f));
        Material->SetScalarParameterValue("RoughnessFactor", 1.f);
    }
}

// Location is where the bush is rooted. With bFlip it is rolled over and hangs below that point.
AVordelPropActor* BuildBush(UWorld* World, const FVector& Location, float Scale, float Yaw, bool bFlip)
{
    AVordelPropActor* Piece = SpawnPiece(World, Location, Yaw);
    if (!Piece)
    {
        return nullptr;
    }
    if (AddModel(Piece, BushSlot, FVector::ZeroVector, FRotator(0, 0, bFlip ? 180 : 0), FVector(Scale)))
    {
        return Piece;
    }
    const float S = Scale;
    // The sphere is 75.9 cm tall at scale 1, so a centre 37.95 up rests it on the root point, or
    // hangs it from there when flipped.
    Piece->AddSphere(FVector(0, 0, bFlip ? -37.95f * S : 37.95f * S), FVector(95 * S, 95 * S, 75.9f * S),
                     LeafGreen, false);
    LightParts(Piece);
    Piece->SetPartsSurface(LeavesPicture, 190.f, LeafTint, 0.95f);
    return Piece;
}

AVordelPropActor* BuildToadstools(UWorld* World, const FVector& Location, float Scale, float Yaw)
{
    AVordelPropActor* Piece = SpawnPiece(World, Location, Yaw);
    if (!Piece)
    {
        return nullptr;
    }
    if (AddModel(Piece, MushroomsSlot, FVector::ZeroVector, FRotator::ZeroRotator, FVector(Scale)))
    {
        return Piece;
    }
    const float S = Scale;
    Piece->AddCylinder(FVector(0, 0, 14 * S), 8 * S, 28 * S, FLinearColor(0.9f, 0.85f, 0.75f, 1.f),
                       FRotator::ZeroRotator, false);
    // The cap reaches from 22 to 38 at scale 1 and so overlaps the top of the 28 cm stalk, leaving
    // no gap.
    Piece->AddSphere(FVector(0, 0, 30 * S), FVector(34 * S, 34 * S, 16 * S),
                     FLinearColor(0.85f, 0.3f, 0.1f, 1.f), false);
    LightParts(Piece);
    return Piece;
}

// Location is the centre of the crown. The dark sphere is kept even when the models load: it fills
// the gaps between their leaves, and it is the whole crown when they do not.
AVordelPropActor* BuildCrown(UWorld* World, const FVector& Location, const FVector& Size)
{
    AVordelPropActor* Piece = SpawnPiece(World, Location, 0.f);
    if (!Piece)
    {
        return nullptr;
    }
    Piece->AddSphere(FVector::ZeroVector, Size * 0.78, FLinearColor(0.03f, 0.08f, 0.03f, 1.f), false);
    LightParts(Piece);
    Piece->SetPartsSurface(LeavesPicture, 190.f, FLinearColor(0.35f, 0.42f, 0.3f, 1.f), 0.95f);
    // Each half is 0.56 of the height. The upright one reaches from -0.06 to 0.5 of Size.Z and the
    // flipped one from 0.06 to -0.5, so together they fill the height and overlap in the middle.
    const FVector Half(1.1 * Size.X / 95, 1.1 * Size.Y / 95, 0.56 * Size.Z / 75.9);
    AddModel(Piece, BushSlot, FVector(0, 0, -0.06 * Size.Z), FRotator(0, 35, 0), Half);
    AddModel(Piece, BushSlot, FVector(0, 0, 0.06 * Size.Z), FRotator(0, 160, 180), Half);
    return Piece;
}

AVordelPropActor* BuildTrunk(UWorld* World, const FVector& Location, float Diameter, float Height, float Yaw,
                             bool bSlim, bool bSolid)
{
    AVordelPropActor* Piece = SpawnPiece(World, Location, Yaw);
    if (!Piece)
    {
        return nullptr;
    }
    const float D = Diameter;
    // Fits the model to the wanted size: a diameter of 100 gives 5 across, and a height of 191
    // gives 2. bSlim narrows only X, to 1.8 here, and does not affect the cylinder below.
    const FVector Scale(0.05 * D * (bSlim ? 0.36 : 1.0), 0.05 * D, Height / 95.5);
    UStaticMeshComponent* Model =
        AddModel(Piece, TrunkSlot, FVector::ZeroVector, FRotator::ZeroRotator, Scale);
    SetTrunkFactors(Model);
    // Without collision the model is enough. Otherwise the cylinder is needed, as the solid core
    // or as the visible trunk.
    if (Model && !bSolid)
    {
        return Piece;
    }
    // With the model the cylinder is only its solid core, so it is drawn thinner and never shown.
    UStaticMeshComponent* Core = Piece->AddCylinder(FVector(0, 0, Height / 2), Model ? 0.8f * D : D, Height,
                                                    BarkBrown, FRotator::ZeroRotator, bSolid);
    LightParts(Piece);
    Piece->SetPartsSurface(BarkPicture, 150.f, BarkTint, 0.9f);
    if (Model)
    {
        // Hiding stops the drawing only; the core goes on blocking.
        Core->SetVisibility(false);
    }
    return Piece;
}

// The cylinder is always solid and keeps the full diameter, so what can be stood on is the same
// with or without the model.
AVordelPropActor* BuildLadderTrunk(UWorld* World, const FVector& Location, float Height, float Diameter)
{
    AVordelPropActor* Piece = SpawnPiece(World, Location, 0.f);
    if (!Piece)
    {
        return nullptr;
    }
    const float D = Diameter;
    UStaticMeshComponent* Core =
        Piece->AddCylinder(FVector(0, 0, Height / 2), D, Height, BarkBrown, FRotator::ZeroRotator, true);
    Piece->SetPartsSurface(BarkPicture, 110.f, BarkTint, 0.9f);
    if (UStaticMeshComponent* Model = AddModel(Piece, TrunkSlot, FVector::ZeroVector, FRotator(0, 40, 0),
                                               FVector(0.048 * D, 0.048 * D, Height / 95.5)))
    {
        SetTrunkFactors(Model);
        Core->SetVisibility(false);
    }
    // The cut face lies 0.6 cm above the cylinder's top, since two surfaces at the same height
    // would flicker.
    if (UStaticMeshComponent* Top =
            Piece->AddGlowPlane(FVector(0, 0, Height + 0.6), FVector2D(0.9 * D, 0.9 * D),
                                FLinearColor(0.75f, 0.58f, 0.36f, 1.f), 0.18f, 1.f, true, false))
    {
        Top->SetCastShadow(false);
    }
    return Piece;
}

// Location is the upper end, from which the vine hangs down by Length. The pivot sits there too,
// so all segments swing together about the point they hang from.
AVordelPropActor* BuildVine(UWorld* World, const FVector& Location, float Length, float SwayDegrees,
                            float Yaw)
{
    AVordelPropActor* Piece = SpawnPiece(World, Location, Yaw);
    if (!Piece)
    {
        return nullptr;
    }
    USceneComponent* Pivot = Piece->AddPivot(FVector::ZeroVector);
    if (SwayDegrees > 0.f)
    {
        // Periods and phases from the vine's place, so neighbours never sway together.
        const float Period = 5.5f + static_cast<float>(std::fmod(0.013 * std::abs(Location.X), 2.0));
        const float Phase = static_cast<float>(std::fmod(0.021 * std::abs(Location.X + Location.Y), 6.0));
        Piece->AddSwing(Pivot, FRotator(SwayDegrees, 0, 0.4f * SwayDegrees), Period, Phase);
    }
    const int32 N = CountVineSegments(Length);
    const float C = VineSegmentScale(Length);
    int32 Placed = 0;
    for (int32 I = 0; I < N; ++I)
    {
        // A segment is placed by its lower end. Steps of 89 leave the 6 cm overlap, and the last
        // segment ends at the pivot: for a length of 460 at scale 2.5 the second starts at -237.5
        // and is 237.5 long. The turn keeps the two from looking alike.
        if (AddModel(Piece, VineSlot, FVector(0, 0, 89 * C * I - Length), FRotator(0, 140.f * I, 0),
                     FVector(C), Pivot))
        {
            ++Placed;
        }
    }
    // The rope stands in only when no segment at all could be placed.
    if (Placed == 0)
    {
        UStaticMeshComponent* Rope =
            Piece->AddShape(EVordelPropShape::Cube, FVector(0, 0, -Length / 2), FRotator::ZeroRotator,
                            FVector(5, 5, Length), FLinearColor(0.1f, 0.085f, 0.04f, 1.f), false, Pivot);
        Rope->SetCastShadow(false);
    }
    return Piece;
}

// Covers the stretch from From to To with equal, overlapping clumps. From -150 to 150 takes 3
// clumps of 120 cm, centred at -90, 0 and 90. A span under 120 gives one clump of that span.
std::vector<FLeafClump> PlanLeafCover(float From, float To)
{
    std::vector<FLeafClump> Clumps;
    const float Span = To - From;
    // Written as a negation so that a NaN span also yields an empty plan.
    if (!(Span > 0.f))
    {
        return Clumps;
    }
    constexpr float Overlap = 0.25f;
    // As few clumps as keep each at most 120 cm: the first reaches 120, each further one 90 more.
    const int32 N = FMath::Max(1, static_cast<int32>(std::ceil((Span - 120.f) / 90.f)) + 1);
    // N clumps of length C, each starting (1 - Overlap) C after the one before, end exactly at To.
    const float C = Span / (1.f + (N - 1) * (1.f - Overlap));
    for (int32 I = 0; I < N; ++I)
    {
        Clumps.push_back({From + C / 2 + I * C * (1.f - Overlap), C});
    }
    return Clumps;
}

// Covers the whole width of the platform with leaves.
AVordelPropActor* BuildVinePlatform(UWorld* World, const FVector& Location, const FVector2D& Size, float Hang,
                                    float Scale, float RopeOffset)
{
    return BuildVinePlatform(World, Location, Size, Hang, Scale, RopeOffset, -Size.X / 2, Size.X / 2);
}

AVordelPropActor* BuildVinePlatform(UWorld* World, const FVector& Location, const FVector2D& Size, float Hang,
                                    float Scale, float RopeOffset, float CoverFrom, float CoverTo)
{
    const float K = Scale;
    // Location is the middle of the walking surface. The slab is 30 cm thick and centred on the
    // actor, so the actor goes down by half of that, scaled.
    AVordelPropActor* Piece = SpawnPiece(World, FVector(Location.X, Location.Y, Location.Z - 15 * K), 0.f);
    if (!Piece)
    {
        return nullptr;
    }
    // The actor's scale reaches every part, so the sizes below are given unscaled.
    Piece->SetActorScale3D(FVector(K));
    UStaticMeshComponent* Slab =
        Piece->AddBox(FVector::ZeroVector, FVector(Size.X, Size.Y, 30), LeafGreen, true);
    // A thin top layer from 9 to 15, level with the slab's upper face. It stays visible when the
    // slab is hidden behind the leaves.
    Piece->AddBox(FVector(0, 0, 12), FVector(Size.X, Size.Y, 6), LeafGreen, false);
    Piece->SetPartsMaterial(VordelPropKit::MakePanelMaterial(Piece, LeavesPicture, 3.f, 1.f, LeafTint, 0.9f));
    LightParts(Piece);
    // The leaves hang as a row of upside-down clumps, each turned and deepened a little differently so
    // the underside reads as one lumpy tangle rather than a repeated shape.
    bool bLeaves = false;
    const std::vector<FLeafClump> Clumps = PlanLeafCover(CoverFrom, CoverTo);
    for (size_t I = 0; I < Clumps.size(); ++I)
    {
        // The first clump has the plain depth, and the others vary between 0.8 and 1.15 of it.
        // Location.X enters the sine so that platforms at different places differ.
        const float Deep = I == 0 ? 1.f : 0.8f + 0.35f * std::fabs(std::sin(2.3f * I + 0.004f * Location.X));
        // AddModel has to stand before the || so that it runs for every clump. With bLeaves first,
        // the row would stop after the first one that succeeded.
        bLeaves = AddModel(Piece, BushSlot, FVector(Clumps[I].Center, 0, 10), FRotator(0, 137.f * I, 180),
                           FVector(1.12 * Clumps[I].Length / 95, 1.08 * Size.Y / 95, Deep * 96 / 75.9)) ||
                  bLeaves;
    }
    if (bLeaves)
    {
        Slab->SetVisibility(false);
    }
    // A vine segment at scale 3 is 285 cm long, and steps of 267 leave 18 cm of overlap. A Hang of
    // 600 takes 3 segments on each side, and even a Hang of 0 gets one.
    const int32 Climbing = FMath::Max(1, static_cast<int32>(std::ceil(Hang / 267.f)));
    for (const float Side : {-1.f, 1.f})
    {
        for (int32 I = 0; I < Climbing; ++I)
        {
            AddModel(Piece, VineSlot, FVector(0.36 * Size.X * Side, RopeOffset, 3 + 267.f * I),
                     FRotator(0, 60 + 115.f * I, 0), FVector(3));
        }
    }
    const float Along[2] = {-0.27f, 0.3f};
    const float Long[2] = {1.7f, 1.2f};
    // Two loose vines dangle below the platform, each on its own swinging pivot. The model is
    // lowered by its full length, 95 times its scale, so its upper end meets the pivot. Their
    // different periods keep them out of step.
    for (int32 J = 0; J < 2; ++J)
    {
        USceneComponent* Pivot = Piece->AddPivot(FVector(Along[J] * Size.X, RopeOffset, -55));
        Piece->AddSwing(Pivot, FRotator(4.5f, 0, 0), 5.2f + 1.3f * J,
                        1.9f * J + 0.011f * static_cast<float>(Location.X));
        AddModel(Piece, VineSlot, FVector(0, 0, -95 * Long[J]), FRotator(0, 70 + 150.f * J, 0),
                 FVector(Long[J]), Pivot);
    }
    return Piece;
}

AVordelPropActor* BuildFilmCamera(UWorld* World, const FVector& Location, float Yaw)
{
    AVordelPropActor* Piece = SpawnPiece(World, Location, Yaw);
    if (!Piece)
    {
        return nullptr;
    }
    if (!AddModel(Piece, FilmCameraSlot, FVector::ZeroVector, FRotator::ZeroRotator, FVector(1)))
    {
        const FLinearColor Metal(0.24f, 0.24f, 0.27f, 1.f);
        Piece->AddBox(FVector(0, 0, 47.6), FVector(50, 34, 36), FLinearColor(0.45f, 0.42f, 0.36f, 1.f),
                      false);
        // The pitch of 90 lays the cylinder along X, so it sticks out of the front of the box as
        // the lens.
        Piece->AddCylinder(FVector(28, 0, 47.6), 22.f, 12.f, FLinearColor(0.02f, 0.02f, 0.03f, 1.f),
                           FRotator(90, 0, 0), false);
        for (int32 I = 0; I < 3; ++I)
        {
            // The legs stand 120 degrees apart. They start at 29.6, the underside of the box, and
            // end on a circle of radius 22 on the ground.
            const double A = 120.0 * I * UE_PI / 180.0;
            Piece->AddBeam(FVector(0, 0, 29.6), FVector(22 * std::cos(A), 22 * std::sin(A), 0), 4.f, Metal,
                           false);
        }
        LightParts(Piece);
    }
    // The reels stay shapes over the model too: they are what a tripod camera is known by from afar.
    std::vector<UStaticMeshComponent*> Reels;
    for (const float Side : {-1.f, 1.f})
    {
        const float Y = 16.5f * Side;
        const FRotator Face(90, 0, 0);
        // The discs of a reel are stacked along X, and each smaller one reaches further forward:
        // their fronts lie at 12, 12.7 and 13.75. If they were level, the larger disc would hide
        // the smaller ones.
        Reels.push_back(Piece->AddCylinder(FVector(10, Y, 78.6), 29.f, 4.f,
                                           FLinearColor(0.05f, 0.05f, 0.06f, 1.f), Face, false));
        Reels.push_back(Piece->AddCylinder(FVector(12.2, Y, 78.6), 20.f, 1.f,
                                           FLinearColor(0.22f, 0.13f, 0.07f, 1.f), Face, false));
        Reels.push_back(Piece->AddCylinder(FVector(13, Y, 78.6), 6.5f, 1.5f,
                                           FLinearColor(0.95f, 0.72f, 0.3f, 1.f), Face, false));
        // Three bars through the centre, at 30, 90 and 150 degrees, read as six spokes.
        for (int32 J = 0; J < 3; ++J)
        {
            Reels.push_back(Piece->AddShape(EVordelPropShape::Cube, FVector(12.8, Y, 78.6),
                                            FRotator(0, 0, 30 + 60.f * J), FVector(1, 27, 2.4),
                                            FLinearColor(0.5f, 0.5f, 0.55f, 1.f), false));
        }
    }
    // LightParts runs only for the fallback body, so the reels get their shadow and light channel
    // settings here, the same as a model part gets.
    for (UStaticMeshComponent* Reel : Reels)
    {
        Reel->SetCastShadow(false);
        Reel->SetLightingChannels(true, true, false);
    }
    const FLinearColor Lens(0.75f, 0.9f, 1.f, 1.f);
    // The glow planes stand at X 36, just in front of the fallback lens, which ends at 34.
    Piece->AddGlowPlane(FVector(36, -2, 49.6), FVector2D(10, 10), Lens, 2.4f, 1.f, false, true);
    Piece->AddGlowPlane(FVector(36, -2, 49.6), FVector2D(27, 2.2), Lens, 1.6f, 0.8f, false, true);
    Piece->AddGlowPlane(FVector(18, 23, 60.1), FVector2D(7, 7), FLinearColor(1.f, 0.06f, 0.03f, 1.f), 2.2f,
                        1.f, false, true);
    return Piece;
}

// Spawned deferred, because the fields have to be filled in before FinishSpawningActor completes
// the actor; values set afterwards would come too late for its start-up. The same transform is
// passed to both calls.
AVordelPropMirror* BuildGoldMirror(UWorld* World, const FVector& Location, float Yaw)
{
    if (!World)
    {
        return nullptr;
    }
    const FTransform Place(FRotator(0, Yaw, 0), Location);
    auto* Mirror = World->SpawnActorDeferred<AVordelPropMirror>(nullptr, Place);
    if (!Mirror)
    {
        return nullptr;
    }
    Mirror->GlassWidth = 150.f;
    Mirror->GlassHeight = 300.f;
    Mirror->GlassBottom = 50.f;
    Mirror->FrameThickness = 36.f;
    Mirror->FrameColor = FLinearColor(2.7f, 1.85f, 0.45f, 1.f);
    Mirror->bArchedTop = true;
    Mirror->bOnFeet = true;
    Mirror->FootReach = 34.f;
    Mirror->FrameTexture = "floral_jacquard/floral_jacquard_diff_2k";
    Mirror->FrameTextureTile = 64.f;
    Mirror->FrameRoughness = 0.3f;
    Mirror->bShowSlashOnStrike = true;
    World->FinishSpawningActor(Mirror, Place);
    return Mirror;
}

// Dims or restores the bark of any trunk models on the actor, with Amount as in SetTrunkFactors. A
// null actor is ignored.
void SetTrunkGlow(AActor* Actor, float Amount)
{
    if (!Actor)
    {
        return;
    }
    std::vector<UStaticMeshComponent*> Meshes;
    Actor->GetComponents(Meshes);
    for (UStaticMeshComponent* Mesh : Meshes)
    {
        // A trunk model holds its own instance (SetTrunkFactors made it); the shapes' surfaces are
        // shared by the prop's parts and have no bark factor to set.
        auto* Material = Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(0));
        if (Material && Material->GetOuter() == Mesh)
        {
            SetTrunkFactors(Mesh, Amount);
        }
    }
}
} // namespace VordelForestKit
