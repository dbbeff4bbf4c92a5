/*
 * Makes the void's props answer the player's sword. The subsystem's Tick waits for a void scene,
 * scans actors for known meshes, hangs a reaction component on each match, rescans for late
 * arrivals, and sweeps a box ahead of the player while a swing is active. A struck reaction sounds
 * its material, then may spark, put its candles out, or hide its meshes behind an actor full of
 * shrunken copies. That actor flies the copies out and home and raises bDone; the reaction's own
 * tick sees the flag, shows the meshes again and destroys the actor.
 */
#include "Scenes/Void/VordelVoidHits.h"

#include "Audio/VordelAudio.h"
#include "Core/CommandLine.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Kit/VordelPropKit.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Void/VordelVoidDressing.h"
#include "Scenes/Void/VordelVoidHitTest.h"
#include "Scenes/Void/VordelVoidScene.h"
#include "Visuals/VordelVfx.h"
#include "VordelFighting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_CLASS(UVordelHitReaction)
IMPLEMENT_CLASS(AVordelHitPieces)
IMPLEMENT_CLASS(UVordelVoidHitsSubsystem)

namespace
{
// Gives zero for a vector shorter than 0.0001 instead of dividing by almost nothing. Callers add
// the result into sums, so a missing direction just contributes nothing there.
FVector SafeUnit(const FVector& V)
{
    const double Squared = V.SizeSquared();
    if (Squared < 1e-8)
    {
        return FVector::ZeroVector;
    }
    return Squared == 1.0 ? V : V / std::sqrt(Squared);
}

// Fifteen bits of the C library's generator as a fraction; the effects' looks are not seeded.
float EffectFraction()
{
    return static_cast<float>(std::rand() & 32767) / 32767.f;
}

// Without an audio object for this context the cue is dropped and the caller carries on.
void PlayAt(const UObject* Context, FName Cue, const FVector& Where)
{
    if (UVordelAudio* Audio = UVordelAudio::Get(Context))
    {
        Audio->PlayCueAt(Context, Cue, Where);
    }
}

// Hands back a reference so Cut can write to an axis it picks at run time. Any index other than 0
// or 1 means Z.
double& Axis(FVector& V, int32 Index)
{
    return Index == 0 ? V.X : (Index == 1 ? V.Y : V.Z);
}

double AxisOf(const FVector& V, int32 Index)
{
    return Index == 0 ? V.X : (Index == 1 ? V.Y : V.Z);
}

// Nearest point of the box to P; a point already inside comes back unchanged.
FVector ClampInto(const FVector& P, const FBox& Box)
{
    return FVector(FMath::Clamp(P.X, Box.Min.X, Box.Max.X), FMath::Clamp(P.Y, Box.Min.Y, Box.Max.Y),
                   FMath::Clamp(P.Z, Box.Min.Z, Box.Max.Z));
}
} // namespace

namespace VordelVoidHits
{
// Separating axis test between a turned box A and a world-aligned box B: the boxes are apart
// exactly when some axis shows a gap between their shadows. SweepSword passes the sword's box as A
// and a prop's world bounds as B.
bool BoxOverlapsBox(const FVector& CentreA, const FQuat& RotationA, const FVector& HalfA,
                    const FVector& CentreB, const FVector& HalfB)
{
    const FVector AxesA[3] = {RotationA.RotateVector(FVector(1, 0, 0)),
                              RotationA.RotateVector(FVector(0, 1, 0)),
                              RotationA.RotateVector(FVector(0, 0, 1))};
    const FVector AxesB[3] = {FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)};
    std::vector<FVector> Axes(AxesA, AxesA + 3);
    Axes.insert(Axes.end(), AxesB, AxesB + 3);
    // The six face normals alone miss boxes that pass each other edge to edge, so the nine cross
    // products of their edges join them, fifteen axes in all.
    for (const FVector& A : AxesA)
    {
        for (const FVector& B : AxesB)
        {
            Axes.push_back(FVector::CrossProduct(A, B));
        }
    }
    const FVector Between = CentreB - CentreA;
    const double HA[3] = {HalfA.X, HalfA.Y, HalfA.Z};
    for (const FVector& N : Axes)
    {
        // Parallel edges give a cross product of almost zero, which can show no gap. The face
        // normals already cover that case, so the axis is skipped.
        if (N.SizeSquared() < 1e-6)
        {
            continue;
        }
        double RadiusA = 0.0;
        for (int32 I = 0; I < 3; ++I)
        {
            // The shadow of a box on an axis reaches from its centre by the sum of its half sizes,
            // each weighted by how far its own axis leans along N.
            RadiusA += std::abs(FVector::DotProduct(AxesA[I], N)) * HA[I];
        }
        const double RadiusB = std::abs(N.X) * HalfB.X + std::abs(N.Y) * HalfB.Y + std::abs(N.Z) * HalfB.Z;
        // N need not be of unit length, as both sides of the comparison scale with it. Touching
        // counts as overlap: along X, half sizes of 10 and 5 with centres 15 apart give 15 > 15,
        // which is false, so this axis finds no gap.
        if (std::abs(FVector::DotProduct(Between, N)) > RadiusA + RadiusB)
        {
            return false;
        }
    }
    return true;
}

// Ties a slot name to what the thing is made of and what a blow does to it. RegisterProps reaches
// most rows through the mesh behind the slot; it also asks for Void.HangingPicture directly by
// name, for pictures paired with a frame.
const std::vector<std::pair<FName, FVordelHitKind>>& KindTable()
{
    using M = EVordelHitMaterial;
    using R = EVordelHitReact;
    // Built on the first call and kept, so the returned reference stays good for later callers.
    static const std::vector<std::pair<FName, FVordelHitKind>> Table = {
        {"Void.Chair", {M::Wood, R::Break}},
        {"Void.Cabinet", {M::Wood, R::Sound}},
        {"Void.Drift.Sideboard", {M::Wood, R::Sound}},
        {"Void.Drift.Bookshelf", {M::Wood, R::Sound}},
        {"Void.DinnerTable", {M::Wood, R::Sound}},
        {"Void.Pedestal", {M::Wood, R::Sound}},
        {"Void.Cradle", {M::Wood, R::Sound}},
        {"Void.Picture", {M::Wood, R::Slice}},
        {"Void.PictureOrnate", {M::Wood, R::Slice}},
        {"Void.Drift.Vase", {M::Ceramic, R::Shatter}},
        {"Void.VaseLilies", {M::Ceramic, R::Sound}},
        {"Void.Plate", {M::Ceramic, R::Sound}},
        {"Void.Teacup", {M::Ceramic, R::Sound}},
        {"Void.Teapot", {M::Ceramic, R::Sound}},
        {"Void.Cage", {M::Metal, R::Sparks}},
        {"Void.Clock.Alarm", {M::Metal, R::Sound}},
        {"Void.Lantern", {M::Metal, R::Sound}},
        {"Void.Item.Bell", {M::Metal, R::Sound}},
        {"Void.CandleTriple", {M::Metal, R::CandlesOut}},
        {"Void.Item.Candle", {M::Metal, R::CandlesOut}},
        {"Void.Clock.Face", {M::Glass, R::Sound}},
        {"Void.PendantLamp", {M::Glass, R::Sound}},
        {"Void.Drift.Window", {M::Glass, R::Sound}},
        {"Void.Mirror", {M::Glass, R::Sound}},
        {"Void.Fireplace", {M::Stone, R::Sound}},
        {"Void.DinnerTable.Cloth", {M::Cloth, R::Sound}},
        {"Void.Drift.ArmChair", {M::Cloth, R::Sound}},
        {"Void.Drift.Curtains", {M::Cloth, R::Sound}},
        {"Void.Flower", {M::Cloth, R::Sound}},
        {"Void.Cake", {M::Cloth, R::Sound}},
        {"Void.Croissant", {M::Cloth, R::Sound}},
        {"Void.Item.Bread", {M::Cloth, R::Sound}},
        {"Mother.Seated", {M::Cloth, R::Sound}},
        {"Void.Drift.Books", {M::Paper, R::Sound}},
        {"Void.Crab", {M::Shell, R::Sound}},
        {"Void.Crab.ClawA", {M::Shell, R::Sound}},
        {"Void.Crab.ClawB", {M::Shell, R::Sound}},
        {"Void.HangingPicture", {M::Wood, R::Slice}},
    };
    return Table;
}
} // namespace VordelVoidHits

// ---------------------------------------------------------------------------------------------
// The reaction

UVordelHitReaction::UVordelHitReaction()
{
    // The tick has to run even on things that never change when struck, because it is also the
    // place where finished pieces are noticed and candles are relit.
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.bStartWithTickEnabled = true;
}

AVordelHitPieces* UVordelHitReaction::GetPieces() const
{
    return PiecesActor.Get();
}

FBox UVordelHitReaction::FirstMeshBox() const
{
    const auto* Mesh = Targets.empty() ? nullptr : Cast<UStaticMeshComponent>(Targets[0].Get());
    if (Mesh && Mesh->GetStaticMesh())
    {
        return Mesh->GetStaticMesh()->GetBounds();
    }
    return FBox(FVector(-50), FVector(50));
}

// Sounds the material first, then acts on the react kind, and returns the material cue that was
// played. An empty name means the blow did nothing.
FName UVordelHitReaction::ApplyHit(const FVector& HitPoint, const FVector& Direction)
{
    // While the pieces are out the thing itself is hidden. A second blow then must not count,
    // sound or spawn another set over the first.
    if (PiecesActor.IsValid())
    {
        return FName();
    }
    ++HitCount;
    const FName Cue = UVordelVoidHitsSubsystem::MaterialCue(Material);
    PlayAt(this, Cue, HitPoint);
    switch (React)
    {
    case EVordelHitReact::Sound:
        break;
    case EVordelHitReact::CandlesOut:
        // The flames go out once only, but each further blow sets the wait back to zero. With a
        // relight time of 10 seconds, a second blow at second 8 means they return at second 18.
        if (!bCandlesOut)
        {
            SetCandlesLit(false);
        }
        OutSeconds = 0.f;
        break;
    case EVordelHitReact::Break:
    case EVordelHitReact::Shatter:
    case EVordelHitReact::Slice:
    {
        // Only static meshes can be copied into pieces; other targets are left out of the cut, yet
        // SetTargetsVisible still hides them with the rest.
        std::vector<UStaticMeshComponent*> Meshes;
        for (const auto& Target : Targets)
        {
            if (auto* Mesh = Cast<UStaticMeshComponent>(Target.Get()))
            {
                Meshes.push_back(Mesh);
            }
        }
        UWorld* World = GetWorld();
        if (!Meshes.empty() && World)
        {
            auto* Pieces = World->SpawnActor<AVordelHitPieces>(Meshes[0]->GetComponentLocation());
            if (Pieces)
            {
                // The actor's timings are copied from the reaction before it first ticks, so each
                // thing can hover and reform at its own pace.
                Pieces->HoverSeconds = HoverSeconds;
                Pieces->ReformSeconds = ReformSeconds;
                // The seed mixes the blow count with the object index, so two chairs differ and
                // one chair breaks differently each time. For object 40 the first blow gives 977 +
                // 40 = 1017 and the second 1994.
                Pieces->Cut(Meshes, React, Direction,
                            static_cast<uint32>(HitCount) * 977u + static_cast<uint32>(GetObjectIndex()));
                PiecesActor = Pieces;
                // Hidden only once the pieces exist. If the spawn fails the thing stays in view,
                // can be struck again, and the sounds still play.
                SetTargetsVisible(false);
                if (React == EVordelHitReact::Break)
                {
                    // Splinters and dust hang where the wood gave way.
                    for (int32 I = 0; I < 5; ++I)
                    {
                        EmitSmokePuff(HitPoint + UVordelVfxDirector::RandomUnitVector() * 20,
                                      FLinearColor(0.35f, 0.30f, 0.26f, 0.45f), 40.f, 30.f, 1.2f);
                    }
                }
            }
        }
        const char* ReactCue = React == EVordelHitReact::Break     ? "void_hit_break"
                               : React == EVordelHitReact::Shatter ? "void_hit_shatter"
                                                                   : "void_hit_slice";
        PlayAt(this, ReactCue, HitPoint);
        break;
    }
    case EVordelHitReact::Sparks:
    {
        // Most fly back at the striker and up; a few go on past the bars.
        const FVector U = SafeUnit(Direction);
        // Adding the upward 0.5 after turning the blow round lifts a level strike: a direction of
        // (1, 0, 0) throws these sparks along (-1, 0, 0.5).
        EmitSparkBurst(HitPoint, FVector(-U.X, -U.Y, 0.5 - U.Z), 18, FLinearColor(1.f, 0.9f, 0.6f, 1.f),
                       FLinearColor(1.f, 0.6f, 0.15f, 1.f), 700.f, 0.9f);
        EmitSparkBurst(HitPoint, FVector(U.X, U.Y, U.Z + 0.3), 8, FLinearColor(1.f, 0.95f, 0.8f, 1.f),
                       FLinearColor(1.f, 0.5f, 0.1f, 1.f), 450.f, 1.f);
        ++SparkCount;
        break;
    }
    }
    return Cue;
}

// Finds the flame slots, remembers their lit materials and hangs a light on each candle mesh.
// RegisterProps calls it right after AddReaction, when the kind and the first target are already
// set; other react kinds return at once.
void UVordelHitReaction::SetupCandles()
{
    if (React != EVordelHitReact::CandlesOut)
    {
        return;
    }
    NoFlame = VordelPropKit::MakeVfxMaterial(this, FLinearColor(0, 0, 0, 1), 0.f, 0.f, true);
    if (Cast<UStaticMeshComponent>(Targets.empty() ? nullptr : Targets[0].Get()))
    {
        const FBox Box = FirstMeshBox();
        const FVector Half = Box.GetExtent();
        // The count is judged by size: a mesh with a horizontal half size over 8 units is taken to
        // carry three flames, a smaller one a single flame. It decides where smoke rises and where
        // the cues sound, not which slots are swapped.
        FlameCount = FMath::Max(Half.X, Half.Y) > 8.0 ? 3 : 1;
    }
    // One list of slots per target, with the same index as Targets, so SetCandlesLit can walk both
    // together.
    FlameSlots.assign(Targets.size(), {});
    AActor* Owner = GetOwner();
    for (size_t I = 0; I < Targets.size(); ++I)
    {
        auto* Mesh = Cast<UStaticMeshComponent>(Targets[I].Get());
        if (!Mesh || !Mesh->GetStaticMesh())
        {
            continue;
        }
        const std::vector<FName> SlotNames = Mesh->GetMaterialSlotNames();
        for (int32 Slot = 0; Slot < Mesh->GetNumMaterials(); ++Slot)
        {
            UMaterialInterface* Current = Mesh->GetMaterial(Slot);
            // The material's name and the slot's name are searched as one string, so a flame is
            // found when either of them says so.
            std::string Text = Current ? Current->GetName() : std::string();
            if (Slot < Num(SlotNames) && !SlotNames[Slot].IsNone())
            {
                Text += SlotNames[Slot].ToString();
            }
            if (Str::ContainsIgnoreCase(Text, "flame") || Str::ContainsIgnoreCase(Text, "fire"))
            {
                FlameSlots[I].push_back(Slot);
                // Lit materials go into one flat list in the order of target, then slot.
                // SetCandlesLit counts through it in that same order, so the two loops must stay
                // alike.
                FlameMaterials.push_back(Current);
            }
        }
        if (!Owner)
        {
            continue;
        }
        auto* Light = NewObject<UPointLightComponent>(Owner);
        Owner->AddInstanceComponent(Light);
        Light->SetMobility(EComponentMobility::Movable);
        Light->SetupAttachment(Mesh);
        Light->SetIntensity(0.9f);
        Light->SetAttenuationRadius(240.f);
        Light->SetLightColor(FLinearColor::FromSRGBColor(FColor(255, 184, 97)));
        Light->SetCastShadows(false);
        Light->RegisterComponent();
        const FBox Box = Mesh->GetStaticMesh()->GetBounds();
        const FVector Centre = Box.GetCenter();
        // Sits 45 percent of the height above the centre, just under the top. For a mesh from 0 to
        // 20 that is 10 + 9 = 19. The point is worked out in mesh space, then carried into the
        // world by the mesh's transform.
        Light->SetWorldLocation(Mesh->GetComponentTransform().TransformPosition(
            FVector(Centre.X, Centre.Y, Centre.Z + 0.45 * Box.GetSize().Z)));
        CandleLights.push_back(Light);
    }
    UE_LOG(LogVordel, Log, "Void hits: %s has %d flame slots", Tag.ToString().c_str(), Num(FlameMaterials));
}

// Swaps the flame slots between their own material and the dark one, and plays the matching cue.
// It leaves the lights alone: TickComponent reads bCandlesOut and drives their intensity.
void UVordelHitReaction::SetCandlesLit(bool bLit)
{
    bCandlesOut = !bLit;
    int32 Flame = 0;
    for (size_t I = 0; I < Targets.size() && I < FlameSlots.size(); ++I)
    {
        auto* Mesh = Cast<UStaticMeshComponent>(Targets[I].Get());
        for (int32 Slot : FlameSlots[I])
        {
            if (Mesh && Flame < Num(FlameMaterials))
            {
                Mesh->SetMaterial(Slot, bLit ? FlameMaterials[Flame].Get() : NoFlame.Get());
            }
            // Counts on even when the mesh has gone, otherwise the flames of later targets would
            // be given the wrong material.
            ++Flame;
        }
    }
    if (bLit)
    {
        ++RelightCount;
    }
    else
    {
        // Setting the smoke clock to zero is what starts the smoke; TickComponent lets it run
        // until 1.6 seconds.
        SmokeSeconds = 0.f;
    }
    // Half the flame count picks the middle one: 3 / 2 gives index 1, and 1 / 2 gives index 0,
    // which for a single flame is the centre too.
    PlayAt(this, bLit ? "void_lantern_light" : "void_candle_out", GetFlamePosition(FlameCount / 2));
}

// Covers both the parts that are cut and those that merely vanish with them. Children attached to
// a part follow its visibility.
void UVordelHitReaction::SetTargetsVisible(bool bVisible)
{
    for (const auto* List : {&Targets, &AlsoHide})
    {
        for (const auto& Part : *List)
        {
            if (UPrimitiveComponent* P = Part.Get())
            {
                P->SetVisibility(bVisible, true);
            }
        }
    }
}

// World position of a flame, two mesh units below the top of the first target. Without a static
// mesh there it falls back to the owner's location, and without an owner to the origin.
FVector UVordelHitReaction::GetFlamePosition(int32 Index) const
{
    const auto* Mesh = Targets.empty() ? nullptr : Cast<UStaticMeshComponent>(Targets[0].Get());
    if (!Mesh)
    {
        const AActor* Owner = GetOwner();
        return Owner ? Owner->GetActorLocation() : FVector::ZeroVector;
    }
    const FBox Box = FirstMeshBox();
    const FVector Half = Box.GetExtent();
    const FVector Centre = Box.GetCenter();
    // Three flames stand in a row along the longer horizontal side, at -0.86, 0 and 0.86 of its
    // half length. With a half length of 20 they are 17.2 units either side of the centre.
    const double F = FlameCount < 2 ? 0.0 : (Index - 1) * 0.86;
    const FVector Local = Half.X >= Half.Y ? FVector(Centre.X + F * Half.X, Centre.Y, Box.Max.Z - 2.0)
                                           : FVector(Centre.X, Centre.Y + F * Half.Y, Box.Max.Z - 2.0);
    return Mesh->GetComponentTransform().TransformPosition(Local);
}

// World box around the targets in view, which SweepSword tests against the sword. Parts in
// AlsoHide do not widen it.
FBox UVordelHitReaction::GetTargetsBounds() const
{
    FBox Result;
    if (PiecesActor.IsValid())
    {
        // Nothing has been added to the box here, and the sweep passes over a box that is not
        // valid. This is how a thing in pieces stays out of the sword's reach.
        return Result;
    }
    for (const auto& Target : Targets)
    {
        const UPrimitiveComponent* P = Target.Get();
        if (P && P->IsRegistered() && P->IsVisible())
        {
            Result += P->GetWorldBounds();
        }
    }
    return Result;
}

void UVordelHitReaction::TickComponent(float DeltaTime, ELevelTick TickType,
                                       FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    // The pieces only raise bDone; the rest happens here. The thing is shown before its bounds are
    // read for the cue, and clearing the pointer lets it be struck again.
    if (AVordelHitPieces* Pieces = PiecesActor.Get(); Pieces && Pieces->bDone)
    {
        SetTargetsVisible(true);
        ++ReformCount;
        const UPrimitiveComponent* First = Targets.empty() ? nullptr : Targets[0].Get();
        PlayAt(this, "void_hit_reform_lock",
               First ? First->GetWorldBounds().GetCenter() : Pieces->GetActorLocation());
        Pieces->Destroy();
        PiecesActor = nullptr;
    }
    if (React != EVordelHitReact::CandlesOut)
    {
        return;
    }
    if (bCandlesOut)
    {
        OutSeconds += DeltaTime;
        if (OutSeconds >= RelightSeconds)
        {
            // Clears bCandlesOut, so the second test below already takes the lit branch in this
            // same tick and the light begins to rise at once.
            SetCandlesLit(true);
        }
    }
    if (bCandlesOut)
    {
        LightLevel = 0.f;
    }
    else if ((1.f - LightLevel) * (1.f - LightLevel) < 1e-8f)
    {
        LightLevel = 1.f;
    }
    else
    {
        // From dark to full takes 0.4 seconds at 2.5 a second, whereas going out drops to zero in
        // one step.
        LightLevel = FMath::Min(1.f, LightLevel + 2.5f * DeltaTime);
    }
    for (const auto& Light : CandleLights)
    {
        if (UPointLightComponent* L = Light.Get())
        {
            L->SetIntensity(LightLevel * 0.9f);
        }
    }
    if (SmokeSeconds < 1.6f)
    {
        const float Old = SmokeSeconds;
        SmokeSeconds += DeltaTime;
        // Puffs come when the clock crosses a multiple of 0.09 seconds, so the rate does not
        // follow the frame rate. Going from 0.08 to 0.10 crosses one and emits; 0.10 to 0.12 does
        // not. The test for zero gives the first puff without a wait.
        if (Old == 0.f || std::floor(SmokeSeconds / 0.09f) != std::floor(Old / 0.09f))
        {
            // Each new puff is fainter than the last: 0.21875 * 1.6 = 0.35, so the opacity runs
            // out just as the smoke does.
            const FLinearColor Color(0.55f, 0.55f, 0.58f, 0.35f - 0.21875f * SmokeSeconds);
            for (int32 I = 0; I < FlameCount; ++I)
            {
                EmitSmokePuff(GetFlamePosition(I), Color, 7.f, 38.f, 1.4f);
            }
        }
    }
}

// Adds one rising dot that spreads as it fades. The sideways drift is between -6 and 6 units a
// second on each axis. Without an effects field nothing is drawn.
void UVordelHitReaction::EmitSmokePuff(const FVector& Position, const FLinearColor& Color, float Size,
                                       float RiseSpeed, float LifeSeconds) const
{
    UVordelVfxDirector* Director = UVordelVfxDirector::Get(this);
    AVordelVfxField* Field = Director ? Director->GetField() : nullptr;
    if (!Field)
    {
        return;
    }
    FVordelVfxInstance Puff;
    Puff.Location = Position;
    Puff.Velocity = FVector(-6 + 12 * EffectFraction(), -6 + 12 * EffectFraction(), RiseSpeed);
    // A puff of size 40 grows from 20 to 64 over its life.
    Puff.StartSize = FVector2D(Size / 2, Size / 2);
    Puff.EndSize = FVector2D(1.6 * Size, 1.6 * Size);
    Puff.StartColor = Color;
    // Only the opacity goes to zero; the colour is held so the puff does not darken on its way
    // out.
    Puff.EndColor = FLinearColor(Color.R, Color.G, Color.B, 0.f);
    Puff.Lifetime = LifeSeconds;
    Puff.Drag = 0.6f;
    Puff.FadePower = 1.3f;
    Puff.FadeInSeconds = 0.08f;
    Puff.Shape = EVordelVfxShape::Dot;
    // Smoke and dust are not lit from within: the soft set only, no additive copy.
    Puff.bSoftOnly = true;
    Field->AddInstance(Puff);
}

void UVordelHitReaction::EmitSparkBurst(const FVector& Position, const FVector& BaseDirection, int32 Count,
                                        const FLinearColor& ColorA, const FLinearColor& ColorB, float Speed,
                                        float Spread) const
{
    UVordelVfxDirector* Director = UVordelVfxDirector::Get(this);
    if (Count <= 0 || !Director || !Director->GetField())
    {
        return;
    }
    // The void's floor is at 0; the sparks bounce just above it.
    Director->SpawnSparks(Position, BaseDirection, Count, ColorA, ColorB, Speed, Spread, 2.f);
}

// ---------------------------------------------------------------------------------------------
// The pieces

AVordelHitPieces::AVordelHitPieces()
{
    // The root stays still where the actor was spawned. Each piece hangs from it by its own pivot,
    // and UpdatePiece places those pivots in world space.
    auto* RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    RootComponent->SetMobility(EComponentMobility::Movable);
    Root = RootComponent;
    SetRootComponent(RootComponent);
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bStartWithTickEnabled = true;
}

// Builds the pieces and their flight. No geometry is cut: each piece is the whole source mesh
// squeezed small and set where its share of the thing would be. The timings are not used here, but
// the source meshes must still be alive.
void AVordelHitPieces::Cut(const std::vector<UStaticMeshComponent*>& Meshes, EVordelHitReact Kind,
                           const FVector& Direction, uint32 Seed)
{
    if (Meshes.empty() || !Meshes[0])
    {
        return;
    }
    const FVector D = SafeUnit(Direction);
    const UStaticMeshComponent* First = Meshes[0];
    const FBox FirstBounds = First->GetWorldBounds();
    const FVector O = FirstBounds.GetCenter();
    // The half diagonal of the first mesh sets the scale of the flight, so large things spread
    // further. The floor of 10 keeps tiny things from hardly moving.
    const double Z = FMath::Max(10.0, FirstBounds.GetExtent().Size());
    const FQuat FirstRotation = First->GetComponentTransform().GetRotation();
    const FVector LocalAxes[3] = {FirstRotation.RotateVector(FVector(1, 0, 0)),
                                  FirstRotation.RotateVector(FVector(0, 1, 0)),
                                  FirstRotation.RotateVector(FVector(0, 0, 1))};
    const double Up[3] = {std::abs(LocalAxes[0].Z), std::abs(LocalAxes[1].Z), std::abs(LocalAxes[2].Z)};
    // Picks the mesh's own axis that points most nearly up or down in the world, so a thing hung
    // or laid on its side is still sliced into strips one above the other.
    const int32 V = (Up[2] > Up[0] && Up[2] > Up[1]) ? 2 : (Up[1] > Up[0] ? 1 : 0);
    // One stream is shared by the layouts of all the meshes, so the number and order of draws
    // matter: an extra draw anywhere shifts the shape of every piece after it.
    FRandomStream Layout(static_cast<int32>(Seed));
    struct FLayout
    {
        FVector Centre;
        FVector Scale;
    };
    for (UStaticMeshComponent* Source : Meshes)
    {
        if (!Source || !Source->GetStaticMesh())
        {
            continue;
        }
        const FBox Box = Source->GetStaticMesh()->GetBounds();
        const FVector C = Box.GetCenter();
        const FVector M = Box.Min;
        const FVector H = Box.GetExtent();
        std::vector<FLayout> Layouts;
        if (Kind == EVordelHitReact::Slice)
        {
            for (int32 J = 0; J < 4; ++J)
            {
                FVector Centre = C;
                FVector Scale(1, 1, 1);
                // H is half the size, so each quarter is H / 2 long and the piece sits in its
                // middle. A height of 80 gives centres at 10, 30, 50 and 70 above the lower end,
                // each a quarter as tall as the mesh.
                Axis(Centre, V) = AxisOf(M, V) + (J + 0.5) * AxisOf(H, V) / 2.0;
                Axis(Scale, V) = 0.25;
                Layouts.push_back({Centre, Scale});
            }
        }
        else if (Kind == EVordelHitReact::Shatter)
        {
            for (int32 J = 0; J < 16; ++J)
            {
                float R[7];
                for (float& Draw : R)
                {
                    Draw = Layout.GetFraction();
                }
                // Sixteen shards stand round a ring 22.5 degrees apart, each nudged by up to 0.2
                // radians either way so the ring does not look even. They sit at 70 percent of the
                // half width, near the wall of the thing.
                const double A = J * UE_PI / 8.0 + (0.4 * R[0] - 0.2);
                FVector Centre(C.X + std::cos(A) * H.X * 0.7, C.Y + std::sin(A) * H.Y * 0.7,
                               C.Z + (1.6 * R[1] - 0.8) * H.Z);
                FVector Scale(0.22 + 0.12 * R[4], 0.22 + 0.12 * R[3], 0.18 + 0.12 * R[2]);
                // One axis drawn at random is made thin, 5 to 9 percent of the mesh, which turns
                // the shard into a flake. A draw of 0.5 gives 1.5, cut down to axis 1; Min holds
                // the index at 2 should the draw ever come out as 1.
                Axis(Scale, FMath::Min(2, static_cast<int32>(3.f * R[6]))) = 0.05 + 0.04 * R[5];
                Layouts.push_back({Centre, Scale});
            }
        }
        else
        {
            for (int32 J = 0; J < 3; ++J)
            {
                for (int32 K = 0; K < 2; ++K)
                {
                    for (int32 L = 0; L < 2; ++L)
                    {
                        float R[5];
                        for (float& Draw : R)
                        {
                            Draw = Layout.GetFraction();
                        }
                        // Twelve pieces in three layers of two by two. Centres lie at a quarter
                        // and three quarters of the width and depth, and at a sixth, a half and
                        // five sixths of the height.
                        FVector Centre(M.X + (L + 0.5) * H.X, M.Y + (K + 0.5) * H.Y,
                                       M.Z + 2.0 * H.Z * (J + 0.5) / 3.0);
                        FVector Scale(0.42 + 0.13 * R[2], 0.42 + 0.13 * R[1], 0.30 + 0.08 * R[0]);
                        // One side is thinned to between 10 and 16 percent, so the lumps read as
                        // boards and splinters.
                        Axis(Scale, FMath::Min(2, static_cast<int32>(3.f * R[4]))) = 0.10 + 0.06 * R[3];
                        Layouts.push_back({Centre, Scale});
                    }
                }
            }
        }
        const FTransform SourceTransform = Source->GetComponentTransform();
        for (int32 Index = 0; Index < Num(Layouts); ++Index)
        {
            const FLayout& Lay = Layouts[Index];
            // The pivot carries the movement and the mesh below it holds the fixed squeeze and
            // shift. Turning the pivot therefore turns the piece about its own middle.
            auto* Pivot = NewObject<USceneComponent>(this);
            AddInstanceComponent(Pivot);
            Pivot->SetMobility(EComponentMobility::Movable);
            Pivot->SetupAttachment(Root.Get());
            Pivot->RegisterComponent();
            auto* Mesh = NewObject<UStaticMeshComponent>(this);
            AddInstanceComponent(Mesh);
            Mesh->SetMobility(EComponentMobility::Movable);
            Mesh->SetupAttachment(Pivot);
            Mesh->SetStaticMesh(Source->GetStaticMesh());
            // Materials are taken from the component, not the asset, so any that were replaced on
            // the prop show on its pieces too.
            for (int32 Slot = 0; Slot < Source->GetNumMaterials(); ++Slot)
            {
                Mesh->SetMaterial(Slot, Source->GetMaterial(Slot));
            }
            // Pieces are for show: they must not push the player or block anything while they fly.
            Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
            Mesh->SetCanEverAffectNavigation(false);
            Mesh->SetCastShadow(Source->CastShadow);
            Mesh->SetRelativeScale3D(Lay.Scale);
            // Puts the mesh point at the piece's centre exactly on the pivot. With a centre at X
            // 100 and a scale of 0.25 the mesh moves by -25, and 100 * 0.25 - 25 = 0.
            Mesh->SetRelativeLocation(FVector(-Lay.Centre.X * Lay.Scale.X, -Lay.Centre.Y * Lay.Scale.Y,
                                              -Lay.Centre.Z * Lay.Scale.Z));
            Mesh->RegisterComponent();

            FVordelHitPiece Piece;
            Piece.SourceMesh = Source;
            Piece.PieceRoot = Pivot;
            // Kept in mesh space, so UpdatePiece can find the home again even when the prop has
            // moved since the cut.
            Piece.Home = Lay.Centre;
            const FVector Hw = SourceTransform.TransformPosition(Lay.Centre);
            // Each piece has its own stream. Index starts again at zero for every mesh, so strip 2
            // of a picture and strip 2 of its frame draw the same numbers, get the same offset and
            // turn, and travel together.
            FRandomStream P(static_cast<int32>(Seed * 31u + static_cast<uint32>(Index) * 7u + 1u));
            const float P1 = P.GetFraction();
            const float P2 = P.GetFraction();
            const float P3 = P.GetFraction();
            const float P4 = P.GetFraction();
            if (Kind == EVordelHitReact::Slice)
            {
                const FVector X = LocalAxes[0];
                // A level direction square to the mesh's X axis, for strips to slide along. When X
                // itself is upright the product vanishes and world Y serves instead.
                FVector Q = FVector::CrossProduct(FVector(0, 0, 1), X);
                Q = (std::abs(Q.X) < 1e-4 && std::abs(Q.Y) < 1e-4 && std::abs(Q.Z) < 1e-4) ? FVector(0, 1, 0)
                                                                                           : SafeUnit(Q);
                // Strips slide out to alternate sides by 0.25 to 0.45 of Z, even ones one way and
                // odd ones the other.
                const double Side = (0.25 + 0.2 * P1) * Z * (Index % 2 == 0 ? 1.0 : -1.0);
                // The lift opens gaps between the strips: with Z at 50 the four move by -13.5,
                // -4.5, 4.5 and 13.5. The last term carries them all 10 to 25 units along the
                // blow.
                Piece.SpreadOffset =
                    FVector(0, 0, 1) * ((Index - 1.5) * 0.18 * Z) + Q * Side + D * (10 + 15 * P2);
                Piece.TargetRotation = FQuat(X, FMath::DegreesToRadians(24.0 * P3 - 12.0));
                Piece.SpinAxis = X;
                Piece.SpinDegreesPerSecond = 12.f * P4 - 6.f;
            }
            else
            {
                const FVector Outward = SafeUnit(Hw - O);
                // Away from the middle of the thing, partly along the blow and a little upward.
                // These can cancel out, and the line below then leaves the piece without a flight
                // instead of normalising nothing.
                FVector Flight = Outward + D * 0.6 + FVector(0, 0, 0.35);
                Flight = Flight.SizeSquared() < 1e-8 ? FVector::ZeroVector : Flight.GetSafeNormal();
                // With Z at 50 the distance is 25 + 25 * (1 to 2), so between 50 and 75 units.
                Piece.SpreadOffset = Flight * (25.0 + 0.5 * Z * (1.0 + P1));
                Piece.TargetRotation =
                    FRotator(320.0 * P4 - 160.0, 320.0 * P3 - 160.0, 320.0 * P2 - 160.0).Quaternion();
                FVector Axis;
                // Draws points in a cube until one falls inside the unit ball, which favours no
                // direction; scaling cube points straight away would crowd the axes towards the
                // corners. Points almost at the centre are refused, as they cannot be normalised
                // well.
                for (;;)
                {
                    Axis = FVector(P.GetFraction() * 2.0 - 1.0, P.GetFraction() * 2.0 - 1.0,
                                   P.GetFraction() * 2.0 - 1.0);
                    const double Squared = Axis.SizeSquared();
                    if (Squared > 1e-4 && Squared <= 1.0)
                    {
                        Axis = Axis / std::sqrt(Squared);
                        break;
                    }
                }
                Piece.SpinAxis = Axis;
                const float Sign = P.GetFraction() >= 0.5f ? 1.f : -1.f;
                // Between 18 and 45 degrees a second, either way round.
                Piece.SpinDegreesPerSecond = Sign * (18.f + 27.f * P.GetFraction());
            }
            // Up to 6 radians, nearly a full turn, so the pieces do not bob in step.
            Piece.Phase = 6.f * P.GetFraction();
            PieceList.push_back(Piece);
        }
    }
    // Places the pieces at home, unturned, before they are first seen. Until then the pivots have
    // no place of their own.
    for (FVordelHitPiece& Piece : PieceList)
    {
        UpdatePiece(Piece, 0.f, 0.f, 0.f);
    }
}

// Sets one piece from scratch for the given time instead of adding to its last position, so errors
// do not pile up and zero amounts bring it back exactly home.
void AVordelHitPieces::UpdatePiece(FVordelHitPiece& Piece, float SpreadAmount, float Blend, float Time)
{
    UStaticMeshComponent* Source = Piece.SourceMesh.Get();
    USceneComponent* Pivot = Piece.PieceRoot.Get();
    // If the source or the pivot has been destroyed, the piece simply stays as it was.
    if (!Source || !Pivot)
    {
        return;
    }
    // Read anew on each call: the hidden source may itself be moving, and the pieces have to come
    // home to where it is now.
    const FTransform SourceTransform = Source->GetComponentTransform();
    const FVector Hw = SourceTransform.TransformPosition(Piece.Home);
    // The bob of 4 units is scaled together with the offset, so it dies away as the piece nears
    // home and leaves no jump at the end.
    const FVector Location =
        Hw + (Piece.SpreadOffset + FVector(0, 0, 4.0 * std::sin(1.7 * Time + Piece.Phase))) * SpreadAmount;
    const FQuat Blended = FQuat::Slerp(FQuat::Identity, Piece.TargetRotation, Blend);
    // The angle grows with time but is multiplied by Blend, so on the way back the spin unwinds to
    // nothing however long the piece has hovered.
    const FQuat Spin(Piece.SpinAxis, FMath::DegreesToRadians(Piece.SpinDegreesPerSecond * Time * Blend));
    // The source's own rotation applies first, then the tilt, then the spin, both about world
    // axes.
    const FQuat Rotation = Spin * Blended * SourceTransform.GetRotation();
    Pivot->SetWorldTransform(FTransform(Rotation, Location, SourceTransform.GetScale3D()));
    Spread = FMath::Max(Spread, static_cast<float>((Location - Hw).Size()));
}

// Turns the age into one amount C, 1 for fully out and 0 for home: out during FlySeconds, still
// for HoverSeconds, back over ReformSeconds.
void AVordelHitPieces::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (bDone)
    {
        return;
    }
    Age += DeltaSeconds;
    const float F = FlySeconds;
    const float H = HoverSeconds;
    const float R = ReformSeconds;
    float C = 1.f;
    if (Age < F)
    {
        const float P = FMath::Clamp(Age / FMath::Max(F, 1e-4f), 0.f, 1.f);
        // Fast at first, then slowing: halfway through the flight C is 1 - 0.125 = 0.875.
        C = 1.f - (1.f - P) * (1.f - P) * (1.f - P);
    }
    else if (Age >= F + H)
    {
        // The flag holds the cue to a single play, since this branch runs on every tick of the way
        // home.
        if (!bReformCuePlayed)
        {
            bReformCuePlayed = true;
            PlayAt(this, "void_hit_reform", GetActorLocation());
        }
        const float D = FMath::Clamp((Age - F - H) / FMath::Max(R, 0.05f), 0.f, 1.f);
        // Eases at both ends. At a quarter of the way D is 0.25 and C is 1 - 2.5 * 0.0625, about
        // 0.84; at the half it is 0.5.
        C = 1.f - (3.f - 2.f * D) * D * D;
    }
    // UpdatePiece only ever raises Spread, so it starts from zero each tick to end as the furthest
    // piece's distance now.
    Spread = 0.f;
    for (FVordelHitPiece& Piece : PieceList)
    {
        UpdatePiece(Piece, C, C, Age);
    }
    if (Age >= F + H + R)
    {
        // Set after the pieces have been placed with C at 0. The actor hides but does not destroy
        // itself; the reaction that holds it does that on seeing the flag.
        bDone = true;
        SetActorHiddenInGame(true);
    }
}

// ---------------------------------------------------------------------------------------------
// The subsystem

UVordelVoidHitsSubsystem* UVordelVoidHitsSubsystem::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UVordelVoidHitsSubsystem>() : nullptr;
}

// Static, so it needs no subsystem: ApplyHit uses it for the sound and SweepSword for the log. A
// value outside the enum gives an empty name.
FName UVordelVoidHitsSubsystem::MaterialCue(EVordelHitMaterial Material)
{
    switch (Material)
    {
    case EVordelHitMaterial::Wood:
        return "void_hit_wood";
    case EVordelHitMaterial::Metal:
        return "void_hit_metal";
    case EVordelHitMaterial::Glass:
        return "void_hit_glass";
    case EVordelHitMaterial::Ceramic:
        return "void_hit_ceramic";
    case EVordelHitMaterial::Cloth:
        return "void_hit_cloth";
    case EVordelHitMaterial::Stone:
        return "void_hit_stone";
    case EVordelHitMaterial::Paper:
        return "void_hit_paper";
    case EVordelHitMaterial::Shell:
        return "player_sword_hit_shell";
    }
    return FName();
}

void UVordelVoidHitsSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    bBegunPlay = true;
    if (FParse::Param(FCommandLine::Get(), "VordelVoidHitTest"))
    {
        InWorld.SpawnActor<AVordelVoidHitTest>();
    }
}

// Idle until a void scene is found, then rescans every 1.5 seconds and sweeps on every tick.
// Nothing here turns bActive off again.
void UVordelVoidHitsSubsystem::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    if (!bBegunPlay || !World)
    {
        return;
    }
    SearchSeconds += DeltaTime;
    if (!bActive)
    {
        if (SearchSeconds < 0.5f)
        {
            return;
        }
        if (!TActorIterator<AVordelVoidScene>(World))
        {
            // Starting the count afresh makes the search run about twice a second instead of on
            // every tick in worlds without a void scene.
            SearchSeconds = 0.f;
            return;
        }
        bActive = true;
        RegisterProps();
    }
    RescanSeconds += DeltaTime;
    if (RescanSeconds >= 1.5f)
    {
        RescanSeconds = 0.f;
        RegisterProps();
    }
    SweepSword(AVordelPlayerCharacter::GetPlayer(World));
}

int32 UVordelVoidHitsSubsystem::NumReactions() const
{
    return Num(Reactions);
}

// Safe to call again and again: Registered remembers the components already taken, so a rescan
// adds only what has appeared since.
void UVordelVoidHitsSubsystem::RegisterProps()
{
    UWorld* World = GetWorld();
    UVordelVisuals* Visuals = UVordelVisuals::Get(World);
    if (!World || !Visuals)
    {
        return;
    }
    // What was freed since the last scan is let go, so the sets hold only what still stands.
    std::erase_if(Registered, [](const FObjectKey& Key) { return !Key.IsLive(); });
    std::erase_if(Reactions,
                  [](const TWeakObjectPtr<UVordelHitReaction>& Reaction) { return !Reaction.IsValid(); });
    // Counted after the dead entries are dropped, so the log line at the end speaks up only when
    // something was added.
    const int32 Before = Num(Reactions);
    // The kinds and meshes are looked up on the first scan that gets this far and reused by later
    // ones.
    if (!bKindsBuilt)
    {
        bKindsBuilt = true;
        for (const auto& [Name, Kind] : VordelVoidHits::KindTable())
        {
            // Added before the slot is looked up, so a kind that has no visual slot of its own can
            // still be found by name in AddReaction.
            HitKinds.emplace_back(Name, Kind);
            FVordelVisualSlot Slot;
            if (!Visuals->FindSlot(Name, Slot))
            {
                continue;
            }
            UObject* Asset = Visuals->LoadMesh(Name);
            if (!Asset)
            {
                UE_LOG(LogVordel, Warning, "Visual slot %s: asset %s failed to load", Slot.Slot.c_str(),
                       Slot.Asset.c_str());
                continue;
            }
            MeshSlots.emplace(Asset, Name);
        }
    }
    for (AActor* Actor : World->GetActors())
    {
        // Flying pieces wear the same meshes as the props and would otherwise be taken for new
        // things to strike. Actors that AsSwordHittable accepts are left out as well.
        if (!IsValid(Actor) || Cast<AVordelHitPieces>(Actor) || AsSwordHittable(Actor))
        {
            continue;
        }
        // Gathered into a list first, because AddReaction and SetupCandles add components to this
        // same actor during the loop.
        std::vector<UPrimitiveComponent*> Primitives;
        Actor->GetComponents(Primitives);
        for (UPrimitiveComponent* Primitive : Primitives)
        {
            if (Registered.count(FObjectKey(Primitive)))
            {
                continue;
            }
            const UObject* Asset = nullptr;
            if (const auto* Mesh = Cast<UStaticMeshComponent>(Primitive))
            {
                Asset = Mesh->GetStaticMesh();
            }
            else if (const auto* Figure = Cast<USkeletalMeshComponent>(Primitive))
            {
                Asset = Figure->GetSkeletalMeshAsset();
            }
            const auto Found = Asset ? MeshSlots.find(Asset) : MeshSlots.end();
            if (Found == MeshSlots.end())
            {
                continue;
            }
            if (UVordelHitReaction* Reaction = AddReaction(Actor, Primitive, Found->second))
            {
                Reaction->SetupCandles();
            }
        }
    }
    for (TActorIterator<AVordelVoidDressing> It(World); It; ++It)
    {
        for (const FVector& Spot : It->FrameSpots)
        {
            // A picture and its frame are two separate prop actors at one place, 115 units above
            // the spot. They are told from other props by lying within one unit of it.
            const FVector Place = Spot + FVector(0, 0, 115);
            AVordelPropActor* Picture = nullptr;
            AVordelPropActor* Frame = nullptr;
            for (TActorIterator<AVordelPropActor> Prop(World); Prop; ++Prop)
            {
                if (Prop->Parts.empty() || (Prop->GetActorLocation() - Place).SizeSquared() > 1.0)
                {
                    continue;
                }
                (Prop->Parts.size() == 1 ? Picture : Frame) = *Prop;
            }
            // Both halves must be there. When one has not appeared yet the pair is left for a
            // later scan; when the picture is already registered it is done.
            if (!Picture || !Frame || Registered.count(FObjectKey(Picture->Parts[0].Get())))
            {
                continue;
            }
            UVordelHitReaction* Reaction =
                AddReaction(Picture, Picture->Parts[0].Get(), "Void.HangingPicture");
            if (!Reaction)
            {
                continue;
            }
            bool bFirst = true;
            for (const auto& Part : Frame->Parts)
            {
                UStaticMeshComponent* P = Part.Get();
                // Parts stretched more than five times in Z stay out of it: they are neither cut
                // nor hidden when the picture is struck.
                if (!P || P->GetRelativeScale3D().Z > 5.0)
                {
                    continue;
                }
                (bFirst ? Reaction->Targets : Reaction->AlsoHide).push_back(P);
                // The first part taken is cut along with the picture; those after it only vanish
                // and return. All are marked as registered so the mesh scan leaves them alone.
                bFirst = false;
                Registered.insert(FObjectKey(P));
            }
        }
    }
    if (Num(Reactions) != Before)
    {
        UE_LOG(LogVordel, Log, "Void hits: %d things answer the sword", Num(Reactions));
    }
}

// Makes the reaction as a component of the prop's own actor, so it goes when the prop goes.
// Returns null for a name without a kind or a missing owner or component, and then nothing is
// registered.
UVordelHitReaction* UVordelVoidHitsSubsystem::AddReaction(AActor* Owner, UPrimitiveComponent* Component,
                                                          FName SlotName)
{
    const auto Kind = std::find_if(HitKinds.begin(), HitKinds.end(),
                                   [SlotName](const auto& Row) { return Row.first == SlotName; });
    if (Kind == HitKinds.end() || !Owner || !Component)
    {
        return nullptr;
    }
    auto* Reaction = NewObject<UVordelHitReaction>(Owner);
    Owner->AddInstanceComponent(Reaction);
    // Kind, tag and target are filled in before the component is registered, so it never ticks
    // half set up.
    Reaction->Material = Kind->second.Material;
    Reaction->React = Kind->second.React;
    Reaction->Tag = SlotName;
    Reaction->Targets.push_back(Component);
    Reaction->RegisterComponent();
    Registered.insert(FObjectKey(Component));
    Reactions.push_back(Reaction);
    return Reaction;
}

// Runs on each tick of an active swing, so things that come within reach partway through are
// struck too, while the set of struck things keeps each to one blow a swing.
void UVordelVoidHitsSubsystem::SweepSword(AVordelPlayerCharacter* Player)
{
    UCombatComponent* Combat = Player ? Player->Combat.Get() : nullptr;
    if (!Combat)
    {
        return;
    }
    const ESwordState State = Combat->GetSwingState();
    // A new swing is the step from any other state into Active. A tick that finds Active again
    // goes through here and on to the sweep, without clearing the set.
    if (State != ESwordState::Active || State == LastSwordState)
    {
        LastSwordState = State;
        if (State != ESwordState::Active)
        {
            return;
        }
    }
    else
    {
        ++SwingCount;
        StruckThisSwing.clear();
        HitsThisSwing = 0;
        LastSwordState = ESwordState::Active;
    }
    const FVector F = SafeUnit(Player->GetFacingVector());
    const bool bSide = !Player->IsIn3D();
    const FVector L =
        Player->GetRootComponent() ? Player->GetRootComponent()->GetComponentLocation() : FVector::ZeroVector;
    // The box begins at the start offset and ends one reach further. With a reach of 120 and an
    // offset of 20 its centre is 80 ahead, and it covers 20 to 140.
    const FVector C = L + F * (Combat->AttackReach / 2.0 + Combat->AttackStartOffset) +
                      FVector(0, 0, Combat->AttackCenterUp);
    // In side view the width comes from SideViewHalfWidth, so props can lie off the player's own
    // line in depth and still be struck.
    const FVector Half(Combat->AttackReach / 2.0, bSide ? SideViewHalfWidth : Combat->AttackHalfWidth,
                       Combat->AttackHalfHeight + SweepExtraHalfHeight);
    const FQuat Orientation = FRotator(F.Rotation().Pitch, F.Rotation().Yaw, 0).Quaternion();
    // Where aim is measured from: the eye in 3D, the root in side view. It affects only the choice
    // between things, not the reach.
    const FVector R = bSide ? L : L + FVector(0, 0, Player->Reality ? Player->Reality->EyeHeight : 0.f);
    struct FCandidate
    {
        UVordelHitReaction* Reaction;
        FVector Point;
        double Score;
    };
    std::vector<FCandidate> Candidates;
    for (const auto& Weak : Reactions)
    {
        UVordelHitReaction* Reaction = Weak.Get();
        if (!Reaction || StruckThisSwing.count(FObjectKey(Reaction)))
        {
            continue;
        }
        const FBox B = Reaction->GetTargetsBounds();
        if (!B.bIsValid ||
            !VordelVoidHits::BoxOverlapsBox(C, Orientation, Half, B.GetCenter(), B.GetExtent()))
        {
            continue;
        }
        FVector D = B.GetCenter() - R;
        if (bSide)
        {
            // Depth does not count in side view, so a prop further back is not marked down for it.
            D.Y = 0;
        }
        const double Along = FMath::Max(0.0, FVector::DotProduct(D, F));
        const double Across = (D - F * Along).Size();
        // Lower is better, and being off the line of aim costs far more than being far away. A
        // thing 100 ahead and 5 aside scores 20 and beats one 40 ahead and 20 aside, which scores
        // 26.
        Candidates.push_back({Reaction, ClampInto(C, B), Across + 0.15 * Along});
    }
    // Stable, so things with equal scores keep the order in which they were registered.
    std::stable_sort(Candidates.begin(), Candidates.end(),
                     [](const FCandidate& A, const FCandidate& B) { return A.Score < B.Score; });
    for (const FCandidate& Candidate : Candidates)
    {
        // Marked even when the limit is reached. With a limit of 2 and five things in reach, the
        // best two are struck and the other three are passed over for the rest of the swing, not
        // picked up on the next tick.
        StruckThisSwing.insert(FObjectKey(Candidate.Reaction));
        if (HitsThisSwing >= MaxHitsPerSwing)
        {
            continue;
        }
        Candidate.Reaction->ApplyHit(Candidate.Point, F);
        ++TotalHits;
        ++HitsThisSwing;
        UE_LOG(LogVordel, Log, "Void hits: swing %d struck %s (%s)", SwingCount,
               Candidate.Reaction->Tag.ToString().c_str(),
               MaterialCue(Candidate.Reaction->Material).ToString().c_str());
    }
}

// The nth live reaction with this name, counting from zero in order of registration; null when
// there are not that many. The count can change once a prop has been freed and a rescan has run.
UVordelHitReaction* UVordelVoidHitsSubsystem::GetReaction(FName SlotName, int32 Index) const
{
    int32 Seen = 0;
    for (const auto& Weak : Reactions)
    {
        UVordelHitReaction* Reaction = Weak.Get();
        // The index is counted only when the name matches, because the tests before it cut the
        // expression short.
        if (Reaction && Reaction->Tag == SlotName && Seen++ == Index)
        {
            return Reaction;
        }
    }
    return nullptr;
}

// Measures to the centre of the first target's bounds. Visibility is not asked about, so a thing
// that is in pieces at the moment is still found. On equal distance the earlier one stays.
UVordelHitReaction* UVordelVoidHitsSubsystem::FindNearestReaction(FName SlotName, const FVector& Point) const
{
    UVordelHitReaction* Best = nullptr;
    double BestDistance = 0.0;
    for (const auto& Weak : Reactions)
    {
        UVordelHitReaction* Reaction = Weak.Get();
        if (!Reaction || Reaction->Tag != SlotName || Reaction->Targets.empty() || !Reaction->Targets[0])
        {
            continue;
        }
        const double Distance = FVector::Dist(Reaction->Targets[0]->GetWorldBounds().GetCenter(), Point);
        if (!Best || Distance < BestDistance)
        {
            Best = Reaction;
            BestDistance = Distance;
        }
    }
    return Best;
}
