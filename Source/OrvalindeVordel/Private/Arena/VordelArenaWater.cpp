// The water the hazards draw: the sheet and the side strip, the sprays' materials, the splashes thrown
// by crashes, blows and walls, and the bands the tide and the divide mark the deck with.
#include "Arena/VordelArenaHazards.h"

#include "Arena/VordelArenaHazardsShared.h"
#include "Boss/VordelAttackShapes.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "OrvalindeVordel.h"

#include <cmath>

using namespace VordelArenaHazards;

namespace
{
// The paths name package and object, as LoadObject expects. Moving or renaming an asset means
// changing its path here; a failed load shows up as the warning in BuildWater.
const char* const WaterSheetPath =
    "/Game/VordelDemo/Art/Arena/Meshes/SM_VordelArena_WaterSheet.SM_VordelArena_WaterSheet";
const char* const WaterStripPath =
    "/Game/VordelDemo/Art/Arena/Meshes/SM_VordelArena_WaterStrip.SM_VordelArena_WaterStrip";
const char* const WaterMaterialPath =
    "/Game/VordelDemo/Art/Arena/Materials/M_VordelArena_WaterSheet.M_VordelArena_WaterSheet";
const char* const ParticlesPath =
    "/Game/VordelDemo/Art/Arena/Meshes/SM_VordelArena_ParticlesFew.SM_VordelArena_ParticlesFew";
const char* const SprayMaterialPath =
    "/Game/VordelDemo/Art/Arena/Materials/M_VordelArena_WaterSpray.M_VordelArena_WaterSpray";
} // namespace

// ---------------------------------------------------------------------------------------------------
// The water surface and splashes

UStaticMeshComponent* AVordelArenaHazards::MakeWaterMesh(UStaticMesh* Mesh,
                                                         UMaterialInstanceDynamic* Material)
{
    // A component comes back even without a mesh, so callers can use the result directly.
    // Mobility, attachment and collision are set before it is registered, and it stays hidden
    // until SetShown reveals it.
    auto* Component = NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass());
    Component->SetMobility(EComponentMobility::Movable);
    Component->SetupAttachment(GetRootComponent());
    Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    if (Mesh)
    {
        Component->SetStaticMesh(Mesh);
    }
    Component->SetCastShadow(false);
    if (Mesh && Material)
    {
        Component->SetMaterial(0, Material);
    }
    Component->SetVisibility(false);
    AddInstanceComponent(Component);
    Component->RegisterComponent();
    WaveMeshes.push_back(Component);
    return Component;
}

UMaterialInstanceDynamic* AVordelArenaHazards::MakeSprayMaterial(bool bBright, const FLinearColor& Cells,
                                                                 const FVector& Vel, const FVector2D& Size,
                                                                 float Life, float Fade)
{
    // Without the base material the result is null, which MakeWaterMesh accepts as no material.
    // The load is repeated for each spray, but after the first call it finds the asset already in
    // memory.
    UMaterialInterface* Base = LoadObject<UMaterialInterface>(nullptr, SprayMaterialPath);
    if (!Base)
    {
        return nullptr;
    }
    // Each spray needs its own instance because extent, wind, burst and count are driven
    // separately for each.
    UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(Base, this);
    Material->SetVectorParameterValue("Cells", Cells);
    Material->SetVectorParameterValue("Vel", FLinearColor(Vel.X, Vel.Y, Vel.Z, 1));
    Material->SetVectorParameterValue("Size", FLinearColor(Size.X, Size.Y, 0, 1));
    Material->SetVectorParameterValue("Color", bBright ? FLinearColor(2.5f, 2.65f, 3.3f, 1)
                                                       : FLinearColor(0.8f, 0.86f, 1.2f, 1));
    Material->SetVectorParameterValue("Crisp",
                                      bBright ? FLinearColor(0.3f, 5, 0, 1) : FLinearColor(0, 1, 0, 1));
    Material->SetScalarParameterValue("Life", Life);
    Material->SetScalarParameterValue("Fade", Fade);
    // Nothing bursts until TickWave or FadeSplashes raises this value.
    Material->SetScalarParameterValue("Burst", 0.f);
    WaveMaterials.push_back(Material);
    if (bBright)
    {
        // TickWaterSurface recolours the materials in this list as the view blends. The dim ones
        // are left out and keep the colour given here.
        BrightSprayMaterials.push_back(Material);
    }
    return Material;
}

void AVordelArenaHazards::BuildWater()
{
    UStaticMesh* Sheet = LoadObject<UStaticMesh>(nullptr, WaterSheetPath);
    UStaticMesh* Strip = LoadObject<UStaticMesh>(nullptr, WaterStripPath);
    UMaterialInterface* Water = LoadObject<UMaterialInterface>(nullptr, WaterMaterialPath);
    UStaticMesh* Particles = LoadObject<UStaticMesh>(nullptr, ParticlesPath);
    UMaterialInterface* Spray = LoadObject<UMaterialInterface>(nullptr, SprayMaterialPath);
    // A missing asset costs the drawing but not the tide: the strip records below are still made,
    // so StartWave finds its three strips and the blows still fall.
    if (!Sheet || !Strip || !Water || !Particles || !Spray)
    {
        UE_LOG(LogVordel, Warning, "Arena hazards: a water asset is missing; the water will not be drawn");
    }
    const float R = GetDeckRadius();
    auto MakeWaterMaterial = [&]() -> UMaterialInstanceDynamic*
    {
        // The sheet and the side strip get separate instances because TickWaterSurface feeds them
        // a different Shape.
        if (!Water)
        {
            return nullptr;
        }
        UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(Water, this);
        Material->SetScalarParameterValue("DeckRadius", R + 12.f);
        Material->SetVectorParameterValue("FoamColor", FLinearColor(0.62f, 0.66f, 0.85f, 1));
        WaveMaterials.push_back(Material);
        return Material;
    };
    WaterSheetMaterial = MakeWaterMaterial();
    WaterSheetMesh = MakeWaterMesh(Sheet, WaterSheetMaterial.Get());
    SideWaterMaterial = MakeWaterMaterial();
    SideWaterMesh = MakeWaterMesh(Strip, SideWaterMaterial.Get());

    auto MakeSpray = [&](UMaterialInstanceDynamic* Material, float SortPriority)
    {
        UStaticMeshComponent* Component = MakeWaterMesh(Particles, Material);
        Component->TranslucencySortPriority = SortPriority;
        return Component;
    };
    // Three strips lie edge to edge across the deck and 40 cm beyond it. With a radius of 2000,
    // Inner is 660 and Outer 690, so the centres are 0, -1350 and 1350 and the edges -2040, -660,
    // 660 and 2040.
    const float Inner = 0.33f * R;
    const float Outer = (R + 40.f - Inner) * 0.5f;
    // The order matters to TickWave: strip 0 plays the rise cue and strip 1 splashes along the
    // negative Y rim. The tuned strip delays follow the same index.
    const float Centres[3] = {0.f, -(Inner + Outer), Inner + Outer};
    const float Halves[3] = {Inner, Outer, Outer};
    for (int32 I = 0; I < 3; ++I)
    {
        FVordelWaveStrip Record;
        Record.CentreY = Centres[I];
        Record.HalfWidth = Halves[I];
        Record.SprayAMaterial = MakeSprayMaterial(false, FLinearColor(0, 8, 0, 1), FVector(170, 320, 420),
                                                  FVector2D(130, 360), 1.4f, 1.6f);
        Record.SprayA = MakeSpray(Record.SprayAMaterial.Get(), 3.f);
        Record.SprayBMaterial = MakeSprayMaterial(true, FLinearColor(12, 4, 0, 1), FVector(200, 520, 1400),
                                                  FVector2D(70, 130), 0.9f, 1.3f);
        Record.SprayB = MakeSpray(Record.SprayBMaterial.Get(), 3.f);
        Record.SprayCMaterial = MakeSprayMaterial(true, FLinearColor(8, 4, 0, 1), FVector(120, 230, 700),
                                                  FVector2D(60, 130), 0.8f, 1.2f);
        Record.SprayC = MakeSpray(Record.SprayCMaterial.Get(), 3.f);
        WaveStrips.push_back(Record);
    }
    // Splashes come from a fixed pool of 14, so none are created during a fight. Both sprays use
    // bright materials and follow the view's colour.
    for (int32 I = 0; I < 14; ++I)
    {
        FVordelSplash Splash;
        Splash.SprayAMaterial = MakeSprayMaterial(true, FLinearColor(8, 4, 0, 1), FVector(200, 420, 1300),
                                                  FVector2D(50, 120), 1.1f, 1.1f);
        Splash.SprayA = MakeSpray(Splash.SprayAMaterial.Get(), 3.f);
        Splash.SprayBMaterial = MakeSprayMaterial(true, FLinearColor(12, 4, 0, 1), FVector(300, 700, 1700),
                                                  FVector2D(60, 120), 0.95f, 1.0f);
        Splash.SprayB = MakeSpray(Splash.SprayBMaterial.Get(), 3.f);
        Splashes.push_back(Splash);
    }
}

void AVordelArenaHazards::TickWaterSurface(float Dt)
{
    const float Blend = GetPlayerBlend();
    // The difference is taken from the last applied blend, not from the last tick, so a slow
    // change adds up and is applied once it exceeds 0.02.
    if (std::fabs(Blend - SprayBlend) > 0.02f)
    {
        SprayBlend = Blend;
        // At Blend 0 this equals the colour MakeSprayMaterial starts with, and at Blend 1 it is
        // 1.0, 1.075, 1.5. SpawnSplash reads the stored value as well.
        BrightSprayColor = FLinearColor(2.5f - 1.5f * Blend, 2.65f - 1.575f * Blend, 3.3f - 1.8f * Blend,
                                        1.f + 0.25f * Blend);
        for (const TObjectPtr<UMaterialInstanceDynamic>& Material : BrightSprayMaterials)
        {
            SetVector(Material.Get(), "Crisp", FLinearColor(0.3f - 0.18f * Blend, 5.f - 3.f * Blend, 0, 1));
            SetVector(Material.Get(), "Color", BrightSprayColor);
        }
    }
    const float Diff = FloodTarget - FloodLevel;
    if (Diff * Diff >= 1e-8f)
    {
        // The level moves by at most Dt * FloodRate and cannot overshoot, because the step is
        // clamped to the difference. At a rate of 60 and 0.016 s it moves 0.96 cm. Below a gap of
        // 0.0001 it takes the target exactly.
        const float Step = Dt * FloodRate;
        FloodLevel += FMath::Clamp(Diff, -Step, Step);
    }
    else
    {
        FloodLevel = FloodTarget;
    }
    // A standing flood, a divide or a single front is enough to show the sheet. The small
    // thresholds let it vanish at the end of a drain.
    bool bShown = FloodLevel > 0.3f || DivideShape.B > 0.5f;
    for (const FLinearColor& Front : WaveFronts)
    {
        bShown = bShown || Front.G > 0.5f;
    }
    bWaterShown = bShown && WaterSheetMesh;
    SetShown(WaterSheetMesh.Get(), bShown);
    // The side strip belongs to the first half of the blend and is hidden from 0.5 on.
    const bool bSide = bShown && Blend < 0.5f;
    SetShown(SideWaterMesh.Get(), bSide);
    if (!bShown || !WaterSheetMesh)
    {
        return;
    }
    const float R = GetDeckRadius();
    const float Near = -60.f - R;
    // At Blend 0 the sheet ends at Y = -40, at Blend 1 it reaches 60 cm past the far rim. With a
    // radius of 2000 it runs from -2060 to -40, centred on -1050, and grows to -2060 to 2060,
    // centred on 0.
    const float Far = (R + 100.f) * Blend - 40.f;
    WaterSheetMesh->SetRelativeLocation(FVector(0, (Near + Far) * 0.5f, 0));
    // The factors suit a mesh 100 units wide: a width of 2020 gives a Y scale of 20.2.
    WaterSheetMesh->SetRelativeScale3D(FVector(0.02f * R + 2.f, (Far - Near) * 0.01f, 1));
    if (bSide && SideWaterMesh)
    {
        // For a centred mesh 100 units wide, this place and the Y scale of 1.45 cover Y -40 to
        // 105, so the strip begins where the sheet ends at Blend 0.
        SideWaterMesh->SetRelativeLocation(FVector(0, 32.5, 0));
        SideWaterMesh->SetRelativeScale3D(FVector(0.02f * R + 2.f, 1.45, 1));
    }
    const FVordelArenaWaveTuning& W = Tuning.Wave;
    // This must remain the same clamp as in TickWave, or the surface and its sprays would work
    // from different lead times.
    const float Lead = FMath::Clamp(W.WarnSeconds, 0.3f, 1.6f);
    // Both surfaces receive the same values except for the first part of Shape, so the sheet and
    // the side strip show the same tide.
    auto Feed = [&](UMaterialInstanceDynamic* Material, float ShapeX)
    {
        SetScalar(Material, "Dir", WaveDirection);
        SetVector(Material, "Front0", WaveFronts[0]);
        SetVector(Material, "Front1", WaveFronts[1]);
        SetVector(Material, "Front2", WaveFronts[2]);
        // The fronts are passed as start times, so the material also needs the speed, lead and
        // radius that TickWave and GetWaterAtIndex work with. A change to how the front moves
        // there has to be matched in the material.
        SetVector(Material, "Travel", FLinearColor(W.SpeedCmPerSecond, Lead, R, 5));
        SetVector(Material, "Divide", DivideShape);
        SetVector(Material, "DivideTimes", DivideTimes);
        SetVector(Material, "Shape", FLinearColor(ShapeX, FloodLevel, 0.25f, 0));
        SetVector(Material, "DeepColor",
                  FLinearColor(0.028f - 0.022f * Blend, 0.034f - 0.026f * Blend, 0.15f - 0.115f * Blend, 1));
        SetVector(Material, "ScatterColor",
                  FLinearColor(0.13f - 0.09f * Blend, 0.19f - 0.09f * Blend, 0.6f - 0.28f * Blend, 1));
    };
    Feed(WaterSheetMaterial.Get(), 0.f);
    if (bSide)
    {
        Feed(SideWaterMaterial.Get(), FMath::Max(1.1f * W.HeightCm, 40.f));
    }
}

void AVordelArenaHazards::SpawnSplash(const FVector& Place, float Strength, bool bSparks)
{
    if (Splashes.empty())
    {
        return;
    }
    // Slots are taken in turn whether or not they are still active. With 14 slots, the fifteenth
    // splash restarts the first one.
    FVordelSplash& Splash = Splashes[NextSplash];
    NextSplash = (NextSplash + 1) % static_cast<int32>(Splashes.size());
    Splash.bActive = true;
    Splash.StartTime = Now();
    // Extents grow with Strength itself, particle sizes with its root, so a strong splash gets
    // broad without huge drops. At 2.2, SprayA's extent is 242 and its size about 74 by 178.
    const float B = std::sqrt(FMath::Max(Strength, 0.1f));
    const float Dir = WaveDirection;
    if (Splash.SprayA)
    {
        Splash.SprayA->SetRelativeLocation(Place);
        // Sparks use the second spray alone. The first has to be hidden explicitly, since the slot
        // may still be showing an earlier water splash.
        SetShown(Splash.SprayA.Get(), !bSparks);
    }
    UMaterialInstanceDynamic* A = Splash.SprayAMaterial.Get();
    SetVector(A, "Extent", FLinearColor(110 * Strength, 110 * Strength, 40, 1));
    SetVector(A, "Vel", FLinearColor(200 * Strength, 420 * B, 1300, 1));
    SetVector(A, "Size", FLinearColor(50 * B, 120 * B, 0, 1));
    SetVector(A, "Wind", FLinearColor(260 * Dir, 0, 0, 1));
    if (Splash.SprayB)
    {
        Splash.SprayB->SetRelativeLocation(Place);
        SetShown(Splash.SprayB.Get(), true);
    }
    UMaterialInstanceDynamic* Second = Splash.SprayBMaterial.Get();
    SetVector(Second, "Extent", FLinearColor(100 * Strength, 100 * Strength, 40, 1));
    SetVector(Second, "Vel", FLinearColor(300 * Strength, (bSparks ? 420 : 700) * B, 1700, 1));
    SetVector(Second, "Size",
              bSparks ? FLinearColor(36 * B, 72 * B, 0, 1) : FLinearColor(60 * B, 120 * B, 0, 1));
    SetVector(Second, "Wind", FLinearColor(bSparks ? 0.f : 320 * Dir, 0, 0, 1));
    // The colour is written for water too, because the slot may last have thrown sparks.
    SetVector(Second, "Color", bSparks ? FLinearColor(7.0f, 4.9f, 1.5f, 1.0f) : BrightSprayColor);
}

void AVordelArenaHazards::FadeSplashes(float T)
{
    for (FVordelSplash& Splash : Splashes)
    {
        if (!Splash.bActive)
        {
            continue;
        }
        const float Age = T - Splash.StartTime;
        // A splash lives 1.1 s. Clearing bActive lets later ticks skip the slot until SpawnSplash
        // takes it again.
        if (Age * (1.f / 1.1f) >= 1.f)
        {
            Splash.bActive = false;
            SetShown(Splash.SprayA.Get(), false);
            SetShown(Splash.SprayB.Get(), false);
            continue;
        }
        SetScalar(Splash.SprayAMaterial.Get(), "Burst", 1.f);
        // The count falls with the square of the age, slowly at first, and 1.21 is the lifetime
        // squared, so it reaches 0 just as the splash is hidden. At 0.55 s SprayA has 0.225 left
        // of 0.3, and SprayB 0.375 of 0.5.
        SetScalar(Splash.SprayAMaterial.Get(), "Count", 0.3f - Age * Age * 0.3f / 1.21f);
        SetScalar(Splash.SprayBMaterial.Get(), "Burst", 1.f);
        SetScalar(Splash.SprayBMaterial.Get(), "Count", 0.5f - Age * Age * 0.5f / 1.21f);
    }
}

// ---------------------------------------------------------------------------------------------------
// The bands on the deck

void AVordelArenaHazards::PlaceFloorBox(float CentreX, float CentreY, float LengthX, float LengthY,
                                        const FLinearColor& Color)
{
    // Without the shapes actor the bands are left out, while the blows they announce still fall.
    if (!Shapes)
    {
        return;
    }
    // Lengths are in centimetres and the part is scaled by a hundredth of them, so a band 600 long
    // gets a scale of 6. It lies at a height of 4 to stay clear of the deck.
    Shapes->PlacePart(Shapes->AcquirePart(0, 0, nullptr), FVector(CentreX, CentreY, 4), FQuat::Identity,
                      FVector(LengthX * 0.01, LengthY * 0.01, 0.06), Color);
}
