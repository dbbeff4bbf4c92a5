/*
 * Builds the void room out of prop actors in one pass and then keeps it alive tick by tick.
 * BuildScene runs the corner builders, which spawn props, leave the spots, pivots, lights and
 * flames that Tick works on in members, and hand back the player's starting transform. Where the
 * visuals have a slot filled, several corners are built from meshes, otherwise from plain shapes.
 * The first Tick goes once over the spawned props for glow materials, camera blocking and far
 * models, so it has to come after the build. Later ticks drive the fire, the pendulum, the sounds,
 * the nursery light and the spoken lines.
 */
#include "Scenes/Void/VordelVoidScene.h"

#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Boss/VordelBoss.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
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
#include "Scenes/Dream/VordelDreamSigns.h"
#include "Scenes/Void/VordelPropCrab.h"
#include "Scenes/Void/VordelPropDispenser.h"
#include "Scenes/Void/VordelPropDoor.h"
#include "Scenes/Void/VordelPropMirror.h"
#include "Scenes/Void/VordelPropWater.h"
#include "Scenes/Void/VordelVoidDressing.h"

#include <cmath>
#include <utility>
#include <vector>

IMPLEMENT_CLASS(AVordelVoidScene)

namespace
{
// Shared by the returned start transform and the facing maths: props turned to the start and the
// mirrors' headings are worked out from this point, so moving it turns them as well. The height is
// dropped in those sums.
const FVector PlayerStart(0, -1900, 92);
// The door is placed here, the mirrors take their heading partly from it and the far lantern trail
// is stretched towards it, so all three follow when it moves.
const FVector ExitDoorSpot(-1250, 2900, 0);

const FLinearColor FloorGrey(0.05f, 0.05f, 0.055f, 1.f);
const FLinearColor FloorTint(0.012f, 0.012f, 0.018f, 1.f);
// How much the floor's own grain shows in the dark, and the cold line that marks where it ends.
constexpr float FloorGlow = 9.f;
const FLinearColor FloorEdgeColor(0.45f, 0.52f, 0.9f, 1.f);
// The gap's own brighter rim covers its edges over this half width.
constexpr double GapRimHalfWidth = 1350.0;
const FLinearColor Wood(0.2f, 0.1f, 0.05f, 1.f);
const FLinearColor DarkWood(0.09f, 0.045f, 0.025f, 1.f);
const FLinearColor Cream(0.85f, 0.8f, 0.66f, 1.f);
const FLinearColor Brass(0.75f, 0.58f, 0.2f, 1.f);
const FLinearColor DialWhite(0.92f, 0.92f, 0.9f, 1.f);
const FLinearColor Ink(0.02f, 0.015f, 0.01f, 1.f);
const FLinearColor FlameYellow(1.f, 0.74f, 0.08f, 1.f);
const FLinearColor PoleGrey(0.03f, 0.03f, 0.035f, 1.f);

// The yaw that turns a prop's local +X towards the player's start, seen from above. From (450,
// -1150) the way to the start is (-450, -750), which gives about -121 degrees. Height is flattened
// out first, so a raised spot does not tilt the result.
float YawFacingStart(const FVector& From)
{
    return static_cast<float>((PlayerStart - From).GetSafeNormal2D().Rotation().Yaw);
}

// A flat offset at an angle from +X: 0 degrees gives (Distance, 0, 0) and 90 gives (0, Distance,
// 0). With a distance of 1 it serves as a unit direction for laying things out round a centre.
FVector Along(float Degrees, double Distance)
{
    const double A = FMath::DegreesToRadians(Degrees);
    return FVector(std::cos(A) * Distance, std::sin(A) * Distance, 0);
}

// Only the direction counts, not its length, so callers can pass the plain difference between
// target and lamp. (-330, 0, -140) gives yaw 180 and a pitch of about -23 degrees.
FRotator Aimed(const FVector& Direction)
{
    return Direction.Rotation();
}
} // namespace

AVordelVoidScene::AVordelVoidScene()
{
    // The one-time pass over the props, the clocks, the fire, the seating of the mother and the
    // nursery all run from Tick, so without ticking the room would stand built but unlit in its
    // glow slots and still.
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bStartWithTickEnabled = true;
}

FName AVordelVoidScene::GetSceneName() const
{
    return VordelScenes::Void;
}

// False both when the slot is not found and when there is no visuals subsystem, so in either case
// the callers fall back to shapes.
bool AVordelVoidScene::HasSlot(FName SlotName) const
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    FVordelVisualSlot Slot;
    return Visuals && Visuals->FindSlot(SlotName, Slot);
}

// The common way to make a prop here; it gives null without a world or when the spawn fails, so
// callers test the result. The slot name is written after SpawnActor has returned, so code that
// runs inside the spawn does not see it yet. An empty FName makes a prop that is just a carrier
// for the parts added to it.
AVordelPropActor* AVordelVoidScene::SpawnSlotProp(UWorld* World, const FVector& Location, float Yaw,
                                                  FName SlotName)
{
    auto* Prop = World ? World->SpawnActor<AVordelPropActor>(Location, FRotator(0, Yaw, 0)) : nullptr;
    if (Prop)
    {
        Prop->VisualSlot = SlotName;
    }
    return Prop;
}

void AVordelVoidScene::AddLampSpot(AVordelPropActor* Prop, const FVector& Spot, float Height, float Candelas,
                                   float Cone, const FLinearColor& Color)
{
    if (Prop)
    {
        Prop->AddSpotLight(Spot + FVector(0, 0, Height), FRotator(-90, 0, 0), Candelas, Cone, 1.8f * Height,
                           Color, true);
    }
}

// The builders leave ClockSpot, CageSpot, DinnerSpot and NurserySpot behind, and Tick measures the
// player's distance from three of them. The start transform is returned even without a world. Its
// yaw of 90 looks along +Y, across the gap towards the far floor.
FTransform AVordelVoidScene::BuildScene()
{
    if (UWorld* World = GetWorld())
    {
        BuildFloors(World);
        SpawnExitDoor(World);
        SpawnDummy(World);
        BuildMirrors(World);
        BuildClockCorner(World);
        BuildCageCorner(World);
        SpawnDispenser(World);
        BuildDinnerCorner(World);
        SpawnCrab(World);
        BuildNursery(World);
        BuildKeySign(World);
        BuildLook(World);
    }
    return FTransform(FRotator(0, 90, 0), PlayerStart);
}

void AVordelVoidScene::BuildFloors(UWorld* World)
{
    // Both slabs are 200 thick and centred at -100, so their tops lie at Z 0, the ground level the
    // other builders count from. In Y the near one covers -2600 to 600 and the far one 1700 to
    // 3200, which leaves a gap 1100 wide. The rim, the edge test in AddFloorEdges and the crab's
    // stops hold these numbers too and must move with them.
    for (const auto& [Slot, Location, Size] :
         {std::tuple{"Void.Floor.Near", FVector(0, -1000, -100), FVector(5200, 3200, 200)},
          std::tuple{"Void.Floor.Far", FVector(0, 2450, -100), FVector(3000, 1500, 200)}})
    {
        if (AVordelPropActor* Floor = SpawnSlotProp(World, Location, 0, Slot))
        {
            Floor->AddBox(FVector::ZeroVector, Size, FloorGrey, true);
            // A faint light of its own, so the floor between the lamps reads as ground, not as void.
            Floor->SetPartsMaterial(VordelPropKit::MakeSurfaceMaterial(
                Floor, "shell_floor_01/shell_floor_01_diff_2k", 700, FloorTint, 0.07f, FloorGlow));
            // The strips come after the surface material has been set, at a time when the slab was
            // the one part added here, and they bring their own glow colour.
            AddFloorEdges(Floor, Size);
        }
    }
    if (AVordelPropActor* Rim = SpawnSlotProp(World, FVector::ZeroVector, 0, "Void.GapRim"))
    {
        // Each strip is centred 16 inside its floor's edge: 600 - 584 on the near side, 1716 -
        // 1700 on the far side. The length of 2700 is twice GapRimHalfWidth, so the two must
        // change together or the edge lines will overlap the rim or leave a hole beside it.
        for (const double Y : {584.0, 1716.0})
        {
            Rim->AddGlowPlane(FVector(0, Y, 2.5), FVector2D(2700, 60), FLinearColor(0.55f, 0.6f, 1.f, 1.f),
                              0.7f, 0.8f, true, true);
        }
        for (const double X : {-1100.0, -520.0, 520.0, 1100.0})
        {
            for (const double Y : {560.0, 1740.0})
            {
                Rim->AddPointLight(FVector(X, Y, 45), 3.f, 420.f, FLinearColor(0.7f, 0.8f, 1.f, 1.f));
            }
        }
    }
    const FTransform PitPlace(FRotator::ZeroRotator, FVector(0, 1000, -1400));
    // Spawned deferred: the fields are filled in between the two calls, and the actor's start-up,
    // held back until FinishSpawningActor, then sees them. The same transform goes to both calls.
    if (auto* Water = World->SpawnActorDeferred<AVordelPropWater>(nullptr, PitPlace))
    {
        Water->bShowSurface = false;
        Water->HazardExtent = FVector(9000, 9000, 1000);
        Water->bCrackOnFall = true;
        Water->ReturnDelaySeconds = 0.4f;
        World->FinishSpawningActor(Water, PitPlace);
        Pit = Water;
    }
}

void AVordelVoidScene::AddFloorEdges(AVordelPropActor* Floor, const FVector& Size)
{
    // Each edge of the floor's top gets a thin cold line just inside it, so an edge reads before the
    // player walks off it. Along the gap the brighter gap rim already marks the middle; the line there
    // runs only beyond it.
    const double HalfX = Size.X / 2;
    const double HalfY = Size.Y / 2;
    // Measured from the slab's centre, since the strips are the floor prop's own parts. For a slab
    // 200 thick it is 101.5, and with the centre at -100 the lines lie at world height 1.5, one
    // below the gap rim at 2.5, so the two never share a plane.
    const double Top = Size.Z / 2 + 1.5;
    // Half the line's width, so the strip's outer side falls exactly on the floor's edge: the
    // strip spans from 24 inside up to 0. Change one and the other must follow.
    const double Inset = 12.0;
    const double Line = 24.0;
    const FVector Centre = Floor->GetActorLocation();
    // Lengths of 1 or less are dropped. That covers a floor no wider than the gap rim, where the
    // rest beyond the rim comes out as zero or negative.
    const auto Strip = [&](const FVector& Middle, double Along, bool bAlongX)
    {
        if (Along > 1.0)
        {
            Floor->AddGlowPlane(Middle, bAlongX ? FVector2D(Along, Line) : FVector2D(Line, Along), FloorEdgeColor,
                                0.8f, 0.8f, true, true);
        }
    };
    for (const double SideY : {-1.0, 1.0})
    {
        // Does this edge face the gap (between Y 600 and 1700)?
        const double EdgeY = Centre.Y + SideY * HalfY;
        // Of the four Y edges at -2600, 600, 1700 and 3200 only 600 and 1700 pass. The 100 of
        // slack on either side keeps the test from hanging on exact equality.
        const bool bGap = EdgeY > 500.0 && EdgeY < 1800.0;
        const double Y = SideY * (HalfY - Inset);
        if (bGap)
        {
            // What is left of the edge past the rim, on each side. The near floor has 2600 - 1350
            // = 1250, so its strip is centred at 1975 and runs from 1350 to 2600. The far floor
            // has 1500 - 1350 = 150, centred at 1425.
            const double Beyond = HalfX - GapRimHalfWidth;
            for (const double SideX : {-1.0, 1.0})
            {
                Strip(FVector(SideX * (GapRimHalfWidth + Beyond / 2), Y, Top), Beyond, true);
            }
        }
        else
        {
            Strip(FVector(0, Y, Top), Size.X - 2 * Inset, true);
        }
    }
    for (const double SideX : {-1.0, 1.0})
    {
        Strip(FVector(SideX * (HalfX - Inset), 0, Top), Size.Y - 2 * Inset, false);
    }
}

void AVordelVoidScene::SpawnExitDoor(UWorld* World)
{
    // A yaw of -90 turns the door's local +X to world -Y, back across the gap towards the side the
    // player comes from.
    const FTransform Place(FRotator(0, -90, 0), ExitDoorSpot);
    if (auto* Door = World->SpawnActorDeferred<AVordelPropDoor>(nullptr, Place))
    {
        Door->TargetScene = NextScene;
        Door->LightCandelas = 120.f;
        Door->bTouchFromBothSides = true;
        World->FinishSpawningActor(Door, Place);
        ExitDoor = Door;
    }
}

// The boss stands in as a practice dummy: scaled to 0.7, marked harmless and limited to
// DummyAttackIDs. These are set after a plain spawn, not a deferred one, so they take effect from
// here on and not during the spawn. Without a boss the lamp is still put up.
void AVordelVoidScene::SpawnDummy(UWorld* World)
{
    const FVector Spot(450, -1150, 105);
    const float Yaw = YawFacingStart(Spot);
    if (auto* Boss = World->SpawnActor<AVordelBoss>(Spot, FRotator(0, Yaw, 0)))
    {
        Boss->SetActorScale3D(FVector(0.7));
        Boss->bHarmless = true;
        Boss->AttackIDs = DummyAttackIDs;
        Dummy = Boss;
    }
    if (AVordelPropActor* Lamp = SpawnSlotProp(World, FVector(450, -1150, 0), Yaw, "Void.Lamp"))
    {
        const FLinearColor White(1.f, 0.96f, 0.88f, 1.f);
        Lamp->AddSpotLight(FVector(0, 0, 640), FRotator(-90, 0, 0), 190.f, 30.f, 1152.f, White, true);
        // The lamp prop shares the dummy's yaw, so local +X points to the start and this light
        // shines on the side the player sees. From 330 out and 280 up, the aim drops 140 on the
        // way and meets the dummy's axis at height 140. The overhead light above reaches 1152, 1.8
        // times its height of 640, the ratio the other overhead lamps use as well.
        Lamp->AddSpotLight(FVector(330, 0, 280), Aimed(FVector(-330, 0, -140)), 32.f, 32.f, 900.f, White,
                           false);
    }
}

void AVordelVoidScene::BuildMirrors(UWorld* World)
{
    const bool bArt = HasSlot("Void.Mirror");
    for (const FVector& Spot : {FVector(-900, 250, 0), FVector(800, 80, 0), FVector(1250, -1750, 0)})
    {
        // The sum of two unit vectors points halfway between them, so each mirror faces midway
        // between the door and the start, and by the law of reflection someone at the start sees
        // the door in it. For (-900, 250) the directions are about (-0.13, 0.99) and (0.39,
        // -0.92), which gives a yaw near 15 degrees. Both must be normalised first, or the farther
        // target would pull the heading over. A spot on the straight line between the two would
        // leave no heading.
        const FVector Heading =
            (ExitDoorSpot - Spot).GetSafeNormal2D() + (PlayerStart - Spot).GetSafeNormal2D();
        const float Yaw = static_cast<float>(Heading.Rotation().Yaw);
        if (AVordelPropMirror* Mirror = SpawnMirror(World, Spot, FRotator(0, Yaw, 0), bArt))
        {
            Mirrors.push_back(Mirror);
        }
        if (AVordelPropActor* Lamp = SpawnSlotProp(World, Spot, Yaw, "Void.Lamp"))
        {
            Lamp->AddSpotLight(FVector(170, 0, 540), FRotator(-90, 0, 0), 70.f, 22.f, 972.f,
                               FLinearColor(0.9f, 0.95f, 1.f, 1.f), true);
            Lamp->AddPointLight(FVector(-130, 0, 150), 3.f, 330.f, FLinearColor(1.f, 0.85f, 0.7f, 1.f));
        }
    }
}

// Returns null when the spawn fails, and the caller then leaves it out of Mirrors, the list
// KeepCameraOutOfPictures goes through. The fields below are set before FinishSpawningActor so
// that the mirror starts up with its final glass size and picture settings.
AVordelPropMirror* AVordelVoidScene::SpawnMirror(UWorld* World, const FVector& Spot, const FRotator& Rotation,
                                                 bool bArt)
{
    const FTransform Place(Rotation, Spot);
    auto* Mirror = World->SpawnActorDeferred<AVordelPropMirror>(nullptr, Place);
    if (!Mirror)
    {
        return nullptr;
    }
    Mirror->VisualSlot = "Void.Mirror";
    // The glass has to fit whichever frame is shown. With the mesh it is 87 by 210, leaning 5.03
    // degrees and shifted to the mesh's opening; without it, 130 by 215 starting 3 above the
    // ground, with the origin and the lean left at the mirror's own defaults. A new mirror mesh
    // needs new numbers in the first branch.
    if (bArt)
    {
        Mirror->GlassOrigin = FVector(35.2, 0, 4.7);
        Mirror->GlassLeanDegrees = 5.03f;
        Mirror->GlassWidth = 87.f;
        Mirror->GlassHeight = 210.f;
        Mirror->GlassBottom = 0.f;
    }
    else
    {
        Mirror->GlassWidth = 130.f;
        Mirror->GlassHeight = 215.f;
        Mirror->GlassBottom = 3.f;
    }
    Mirror->FrameThickness = 14.f;
    Mirror->FrameColor = FLinearColor(0.45f, 0.4f, 0.32f, 1.f);
    Mirror->SignSlot = "Door.Exit.Sign";
    Mirror->SignScale = 0.55f;
    Mirror->SignText = "EXIT";
    Mirror->bMirrorSign = true;
    Mirror->SignLightCandelas = 1.5f;
    Mirror->bBlockPawn = true;
    Mirror->RenderTargetWidth = 384;
    Mirror->MaxCaptureDistance = 7000.f;
    Mirror->FullRateDistance = 900.f;
    Mirror->FarIntervalSeconds = 0.3f;
    World->FinishSpawningActor(Mirror, Place);
    return Mirror;
}

void AVordelVoidScene::SpawnDispenser(UWorld* World)
{
    const FVector Spot(-700, -1350, 0);
    // Turned 25 degrees off the line to the start, so the machine is seen at a slant. The lamp
    // takes the same yaw, which keeps its offset of 90 on the machine's front.
    const float Yaw = YawFacingStart(Spot) + 25.f;
    const FTransform Place(FRotator(0, Yaw, 0), Spot);
    if (auto* Machine = World->SpawnActorDeferred<AVordelPropDispenser>(nullptr, Place))
    {
        World->FinishSpawningActor(Machine, Place);
        Dispenser = Machine;
    }
    if (AVordelPropActor* Lamp = SpawnSlotProp(World, Spot, Yaw, "Void.Lamp"))
    {
        Lamp->AddSpotLight(FVector(90, 0, 600), FRotator(-90, 0, 0), 150.f, 30.f, 1080.f,
                           FLinearColor(0.85f, 0.95f, 1.f, 1.f), true);
    }
}

void AVordelVoidScene::SpawnCrab(UWorld* World)
{
    const FTransform Place(FRotator::ZeroRotator, FVector(0, 200, 0));
    if (auto* Ferry = World->SpawnActorDeferred<AVordelPropCrab>(nullptr, Place))
    {
        // Each stop stands 400 in from its floor's edge (600 - 200 and 2100 - 1700), and each drop
        // point lies 480 farther onto the same floor: 200 - 480 = -280 and 2100 + 480 = 2580. The
        // lamp below at Y 2580 lights the far drop.
        Ferry->SideA = FVector(0, 200, 0);
        Ferry->SideB = FVector(0, 2100, 0);
        Ferry->DropA = FVector(0, -280, 0);
        Ferry->DropB = FVector(0, 2580, 0);
        Ferry->AppearAfterSeconds = CrabAppearSeconds;
        World->FinishSpawningActor(Ferry, Place);
        Crab = Ferry;
        const FLinearColor Warm(1.f, 0.9f, 0.8f, 1.f);
        // The body lights are made with zero candelas and handed to the crab together with a level
        // (240, 22 and 14), so this code never turns them up itself. They are added after the
        // spawn is finished, when the crab already has its stops.
        Ferry->RegisterBodyLight(Ferry->AddSpotLight(FVector(0, 0, 1050), FRotator(-90, 0, 0), 0.f, 31.f,
                                                     1800.f, FLinearColor(1.f, 0.93f, 0.85f, 1.f), true),
                                 240.f);
        Ferry->RegisterBodyLight(Ferry->AddPointLight(FVector(560, 0, 240), 0.f, 900.f, Warm), 22.f);
        Ferry->RegisterBodyLight(Ferry->AddPointLight(FVector(0, -560, 240), 0.f, 900.f, Warm), 14.f);
    }
    if (AVordelPropActor* Lamp = SpawnSlotProp(World, FVector(-150, 2580, 0), 0, "Void.Lamp"))
    {
        Lamp->AddSpotLight(FVector(0, 0, 520), FRotator(-90, 0, 0), 70.f, 30.f, 936.f,
                           FLinearColor(0.85f, 0.9f, 1.f, 1.f), true);
    }
}

void AVordelVoidScene::AddClockFace(AVordelPropActor* Prop, const FVector& Centre, float Diameter, float Yaw)
{
    // F points out of the dial and R lies across it, so R and Up span the dial's plane and the
    // marks can be set by angle for any yaw. The parts are stacked along F: the dark disc behind,
    // 1.1 times as wide so that it shows as a rim, then the dial, the marks at 2.5 and the brass
    // knob at 3.
    const FVector F = Along(Yaw, 1.0);
    const FVector R(-F.Y, F.X, 0);
    const FVector Up(0, 0, 1);
    Prop->AddCylinder(Centre - F * 2, 1.1f * Diameter, 5, DarkWood, FRotator(90, Yaw, 0), false);
    Prop->AddCylinder(Centre, Diameter, 4, DialWhite, FRotator(90, Yaw, 0), false);
    for (int32 K = 0; K < 12; ++K)
    {
        const double T = FMath::DegreesToRadians(30.0 * K);
        // Every third mark is larger, which makes four big ones at the quarters. On a dial of 44
        // the marks are 3.3 or 1.98 across and sit about 18 from the centre, inside the dial's
        // radius of 22.
        const float S = (K % 3 == 0 ? 0.075f : 0.045f) * Diameter;
        // The dial is 4 thick, so its front lies 2 out. A mark 1.5 deep centred at 2.5 begins at
        // 1.75, just inside the dial, and ends at 3.25, so it stands out without floating.
        Prop->AddShape(EVordelPropShape::Cube,
                       Centre + F * 2.5 + (R * std::cos(T) + Up * std::sin(T)) * (0.41 * Diameter),
                       FRotator(0, Yaw, 0), FVector(1.5, S, S), Ink, false);
    }
    Prop->AddSphere(Centre + F * 3, FVector(0.07 * Diameter), Brass, false);
}

void AVordelVoidScene::BuildClockCorner(UWorld* World)
{
    // The point Tick measures the player's distance from for the ticking, and the sound comes from
    // 150 above it. One spot serves the whole group of clocks.
    ClockSpot = FVector(-1240, -350, 0);
    const FVector C(-1350, -350, 0);
    const float Y = YawFacingStart(C);
    if (AVordelPropActor* Lamp = SpawnSlotProp(World, FVector(-1240, -320, 0), Y, "Void.Lamp"))
    {
        const FLinearColor Warm(1.f, 0.9f, 0.7f, 1.f);
        Lamp->AddSpotLight(FVector(0, 0, 700), FRotator(-90, 0, 0), 300.f, 36.f, 1260.f, Warm, true);
        Lamp->AddSpotLight(FVector(330, 0, 260), Aimed(FVector(-330, 40, -30)), 45.f, 40.f, 900.f, Warm,
                           false);
    }
    // The face mesh decides for the whole corner: with it BuildArtClocks takes over and the shape
    // clocks below are not made. Both ways set the same three pendulum members, so Tick does not
    // need to know which was built.
    if (HasSlot("Void.Clock.Face"))
    {
        BuildArtClocks(World, C, Y);
        return;
    }
    if (AVordelPropActor* Clock = SpawnSlotProp(World, C, Y, "Void.Clock"))
    {
        Clock->AddBox(FVector(0, 0, 105), FVector(38, 56, 210), Wood, true);
        Clock->AddBox(FVector(0, 0, 223), FVector(46, 66, 26), DarkWood, false);
        Clock->AddBox(FVector(19.5, 0, 92), FVector(2, 28, 78), Ink, false);
        AddClockFace(Clock, FVector(20, 0, 172), 44, 0);
        // The pivot sits at the rod's upper end: the rod is 56 long and centred 28 below, with the
        // bob at 58. Turning the pivot therefore swings the pendulum from its top.
        USceneComponent* Pendulum = Clock->AddPivot(FVector(23, 0, 128));
        Clock->AddBox(FVector(0, 0, -28), FVector(2, 2, 56), Brass, false, Pendulum);
        Clock->AddSphere(FVector(0, 0, -58), FVector(4, 13, 13), Brass, false, Pendulum);
        // The pivot, its rest rotation and its swing belong together: Tick sets the rotation to
        // the rest plus the swing times a value from -1 to 1, here 13 degrees of roll each way.
        // The rest has to be read before the first swing.
        TickPendulum = Pendulum;
        PendulumRest = Pendulum->GetRelativeRotation();
        PendulumSwing = FRotator(0, 0, 13);
    }
    if (AVordelPropActor* Station =
            SpawnSlotProp(World, FVector(-1160, -200, 0), Y + 20, "Void.Clock.Station"))
    {
        Station->AddCylinder(FVector(0, 0, 135), 11, 270, Ink, FRotator::ZeroRotator, true);
        Station->AddCylinder(FVector(0, 0, 330), 132, 16, Ink, FRotator(90, 0, 0), false);
        // The drum is 16 thick, so its sides lie at 8 and the faces at 9 and -9 stand just in
        // front of them. The second is turned by 180 degrees so that both look outward.
        AddClockFace(Station, FVector(9, 0, 330), 116, 0);
        AddClockFace(Station, FVector(-9, 0, 330), 116, 180);
    }
    if (AVordelPropActor* Alarm = SpawnSlotProp(World, FVector(-1230, -540, 0), Y - 15, "Void.Clock.Alarm"))
    {
        Alarm->AddCylinder(FVector(0, 0, 35), 9, 70, DarkWood, FRotator::ZeroRotator, true);
        Alarm->AddCylinder(FVector(0, 0, 72), 62, 4, Wood, FRotator::ZeroRotator, false);
        Alarm->AddCylinder(FVector(0, 0, 93), 36, 14, FLinearColor(0.7f, 0.08f, 0.06f, 1.f),
                           FRotator(90, 0, 0), false);
        AddClockFace(Alarm, FVector(8, 0, 93), 29, 0);
        Alarm->AddSphere(FVector(0, -11, 113), FVector(13), Brass, false);
        Alarm->AddSphere(FVector(0, 11, 113), FVector(13), Brass, false);
    }
}

void AVordelVoidScene::BuildArtClocks(UWorld* World, const FVector& Corner, float Yaw)
{
    if (AVordelPropActor* Pole = SpawnSlotProp(World, Corner + FVector(190, 150, 0), Yaw + 20, FName()))
    {
        Pole->AddCylinder(FVector(0, 0, 136), 9, 272, PoleGrey, FRotator::ZeroRotator, true);
        Pole->AddAssetPart("Void.Clock.Face", FVector(5, 0, 270), FRotator::ZeroRotator);
        Pole->AddAssetPart("Void.Clock.Face", FVector(-5, 0, 270), FRotator(0, 180, 0));
    }
    if (AVordelPropActor* Hanging = SpawnSlotProp(World, Corner, Yaw, FName()))
    {
        struct FHangingClock
        {
            FVector2D Offset;
            float Bottom, Scale, Yaw, Swing, Period;
        };
        // The rows follow the field order: offset, height of the face's origin above the ground,
        // scale, yaw, swing in degrees, period. A swing of 0 means the clock hangs still, and its
        // period is then not read.
        const FHangingClock Clocks[] = {{{-60, -60}, 150, 0.75f, 0, 8, 2.6f},
                                        {{90, -250}, 235, 0.5f, -25, 0, 0},
                                        {{-150, 200}, 100, 0.6f, 30, 0, 0},
                                        {{40, 40}, 320, 0.4f, 10, 5, 3.4f}};
        for (const FHangingClock& Clock : Clocks)
        {
            USceneComponent* Pivot = Hanging->AddPivot(FVector(Clock.Offset.X, Clock.Offset.Y, 950));
            // The chain's length from the pivot at 950 down to 115 times the scale above the
            // face's origin. The first clock has 150 + 86.25 = 236.25, so the chain is 713.75
            // long, and the face is hung another 86.25 lower, at 800 below the pivot, which is its
            // height of 150 again.
            const float L = 950.f - (Clock.Bottom + 115.f * Clock.Scale);
            Hanging->AddCylinder(FVector(0, 0, -L / 2), 1.4f, L, PoleGrey, FRotator::ZeroRotator, false,
                                 Pivot);
            if (UStaticMeshComponent* Face =
                    Hanging->AddAssetPart("Void.Clock.Face", FVector(0, 0, -(L + 115.f * Clock.Scale)),
                                          FRotator(0, Clock.Yaw, 0), Pivot))
            {
                // The scale goes on the component the face is attached to, so the face shrinks
                // together with any offset it has from that parent and keeps its place at the end
                // of the chain.
                Face->GetAttachParent()->SetRelativeScale3D(FVector(Clock.Scale));
            }
            if (Clock.Swing <= 0.f)
            {
                continue;
            }
            // The first swinging clock becomes the one Tick moves, so its extremes fall together
            // with the ticking sound; its own period is passed over, as ClockTickSeconds sets the
            // pace. Later ones, here the fourth row with 5 degrees and 3.4 seconds, swing on their
            // own through AddSwing. Reordering the rows changes which clock goes with the sound.
            if (!TickPendulum)
            {
                TickPendulum = Pivot;
                PendulumRest = Pivot->GetRelativeRotation();
                PendulumSwing = FRotator(0, 0, Clock.Swing);
            }
            else
            {
                Hanging->AddSwing(Pivot, FRotator(0, 0, Clock.Swing), Clock.Period, 0.f);
            }
        }
    }
    if (AVordelPropActor* Alarm =
            SpawnSlotProp(World, Corner + FVector(130, -170, 0), Yaw - 15, "Void.Clock.Alarm"))
    {
        Alarm->AddBlocker(FVector(0, 0, 52), FVector(40, 80, 104));
    }
    if (AVordelPropActor* Seat = SpawnSlotProp(World, Corner + FVector(-30, 170, 0), Yaw + 35, FName()))
    {
        Seat->AddAssetPart("Void.Chair", FVector::ZeroVector, FRotator::ZeroRotator);
        if (UStaticMeshComponent* Small =
                Seat->AddAssetPart("Void.Clock.Alarm", FVector(0, 0, 46), FRotator::ZeroRotator))
        {
            Small->GetAttachParent()->SetRelativeScale3D(FVector(0.4));
        }
        Seat->AddBlocker(FVector(0, 0, 48), FVector(46, 46, 96));
    }
}

void AVordelVoidScene::BuildCageCorner(UWorld* World)
{
    CageSpot = FVector(750, -650, 0);
    const float Y = YawFacingStart(CageSpot);
    if (AVordelPropActor* Lamp = SpawnSlotProp(World, CageSpot, Y, "Void.Lamp"))
    {
        const FLinearColor White(1.f, 0.97f, 0.92f, 1.f);
        Lamp->AddSpotLight(FVector(150, 0, 600), FRotator(-90, 0, 0), 110.f, 26.f, 1080.f, White, true);
        Lamp->AddSpotLight(FVector(260, 0, 330), Aimed(FVector(-260, 0, -180)), 75.f, 22.f, 800.f, White,
                           true);
    }
    // With the cage's mesh, the pedestal, cage and flower are separate props stacked at 0, 61 and
    // 72. The pedestal's blocker is 220 high from the ground and so stands in for the cage as
    // well, which gets none of its own here.
    if (HasSlot("Void.Cage"))
    {
        if (AVordelPropActor* Pedestal = SpawnSlotProp(World, CageSpot, 0, "Void.Pedestal"))
        {
            Pedestal->AddBlocker(FVector(0, 0, 110), FVector(100, 100, 220));
        }
        SpawnSlotProp(World, CageSpot + FVector(0, 0, 61), 0, "Void.Cage");
        if (AVordelPropActor* Flower = SpawnSlotProp(World, CageSpot + FVector(0, 0, 72), 0, "Void.Flower"))
        {
            Flower->AddPointLight(FVector(18, 0, 85), 1.6f, 110.f, FLinearColor(1.f, 0.97f, 0.9f, 1.f));
        }
        return;
    }
    if (AVordelPropActor* Cage = SpawnSlotProp(World, CageSpot, 0, "Void.Cage"))
    {
        Cage->AddCylinder(FVector(0, 0, 45), 44, 90, FLinearColor(0.3f, 0.3f, 0.32f, 1.f),
                          FRotator::ZeroRotator, false);
        Cage->AddCylinder(FVector(0, 0, 93), 122, 6, Brass, FRotator::ZeroRotator, false);
        // Fourteen bars on a circle of radius 56. Each is 150 tall round a centre of 171, so it
        // runs from 96, the top of the base plate, to 246, inside the upper ring that spans 245 to
        // 249.
        for (int32 K = 0; K < 14; ++K)
        {
            const double A = FMath::DegreesToRadians(360.0 * K / 14);
            Cage->AddCylinder(FVector(56 * std::cos(A), 56 * std::sin(A), 171), 3, 150, Brass,
                              FRotator::ZeroRotator, false);
        }
        Cage->AddCylinder(FVector(0, 0, 247), 120, 4, Brass, FRotator::ZeroRotator, false);
        Cage->AddSphere(FVector(0, 0, 250), FVector(112, 112, 50), Brass, false);
        Cage->AddCylinder(FVector(0, 0, 284), 14, 18, Brass, FRotator::ZeroRotator, false);
        Cage->AddBlocker(FVector(0, 0, 135), FVector(110, 110, 270));
    }
    if (AVordelPropActor* Flower = SpawnSlotProp(World, CageSpot + FVector(0, 0, 96), 0, "Void.Flower"))
    {
        const FLinearColor Green(0.1f, 0.4f, 0.12f, 1.f);
        Flower->AddCylinder(FVector(0, 0, 36), 3.5f, 72, Green, FRotator::ZeroRotator, false);
        Flower->AddShape(EVordelPropShape::Sphere, FVector(9, 0, 26), FRotator(35, 0, 0), FVector(24, 9, 3),
                         Green, false);
        Flower->AddShape(EVordelPropShape::Sphere, FVector(-9, 0, 40), FRotator(35, 180, 0),
                         FVector(24, 9, 3), Green, false);
        for (int32 K = 0; K < 6; ++K)
        {
            const double A = FMath::DegreesToRadians(60.0 * K);
            Flower->AddShape(EVordelPropShape::Sphere, FVector(12 * std::cos(A), 12 * std::sin(A), 78),
                             FRotator(28, 60 * K, 0), FVector(28, 11, 4), DialWhite, false);
        }
        Flower->AddSphere(FVector(0, 0, 76), FVector(9), FLinearColor(1.f, 0.75f, 0.1f, 1.f), false);
    }
}

AVordelPropActor* AVordelVoidScene::SpawnMother(UWorld* World, const FVector& Spot)
{
    AVordelPropActor* Mother = SpawnSlotProp(World, Spot, 0, "Mother.Seated");
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    // It is not enough for the slot to exist: its mesh must load as a skeletal one. A missing mesh
    // or one of another kind gives the shape figure, so someone always sits at the table as long
    // as the prop itself was spawned.
    const bool bFigure =
        Visuals && HasSlot("Mother.Seated") && Cast<USkeletalMesh>(Visuals->LoadMesh("Mother.Seated"));
    if (Mother && !bFigure)
    {
        // Without her figure she sits as a shape figure, fork in hand.
        BuildShapeMother(Mother);
    }
    return Mother;
}

void AVordelVoidScene::BuildDinnerCorner(UWorld* World)
{
    // The table's slot chooses between the furnished room and the plain corner. Both put the table
    // at (-1840, -1840) and both set DinnerSpot and MotherFigure, which Tick uses for the fork's
    // sound, the mother's line and her seating.
    if (HasSlot("Void.DinnerTable"))
    {
        BuildDinnerRoom(World, FVector(-1840, -1840, 0));
        return;
    }
    if (AVordelPropActor* Corner = SpawnSlotProp(World, FVector(-1750, -1750, 0), 0, "Void.DinnerCorner"))
    {
        const FLinearColor Wall(0.22f, 0.16f, 0.33f, 1.f);
        Corner->AddBox(FVector(0, 0, 2), FVector(900, 900, 4), Wood, false);
        Corner->AddBox(FVector(-440, 0, 160), FVector(20, 900, 320), Wall, true);
        Corner->AddBox(FVector(0, -440, 160), FVector(900, 20, 320), Wall, true);
        Corner->AddBox(FVector(-428, 0, 50), FVector(6, 880, 100), DarkWood, false);
        Corner->AddBox(FVector(0, -428, 50), FVector(880, 6, 100), DarkWood, false);
        Corner->AddBox(FVector(-427, 150, 200), FVector(4, 110, 80), FLinearColor(0.3f, 0.35f, 0.25f, 1.f),
                       false);
        Corner->AddCylinder(FVector(120, -427, 205), 120, 5, DarkWood, FRotator(0, 0, 90), false);
    }
    // 150 from the table's centre towards -X, which is the chair made at K = 2 below, whose seat
    // is centred at 152. MotherChair stays unset in this branch, so SeatMother leaves the figure
    // where it is spawned.
    DinnerSpot = FVector(-1990, -1840, 0);
    if (AVordelPropActor* Table = SpawnSlotProp(World, FVector(-1840, -1840, 0), 0, "Void.DinnerTable"))
    {
        Table->AddCylinder(FVector(0, 0, 38), 30, 76, DarkWood, FRotator::ZeroRotator, false);
        Table->AddCylinder(FVector(0, 0, 60), 226, 34, FLinearColor(0.68f, 0.64f, 0.528f, 0.8f),
                           FRotator::ZeroRotator, false);
        Table->AddCylinder(FVector(0, 0, 79), 222, 6, Cream, FRotator::ZeroRotator, true);
        for (int32 K = 0; K < 4; ++K)
        {
            const float A = 90.f * K;
            // Out points from the table to the chair and Across along its width, so one set of
            // distances builds all four chairs: legs at 133 and 171, the seat at 152, the back at
            // 174, then the plate and cup on the table's near side.
            const FVector Out = Along(A, 1.0);
            const FVector Across(-Out.Y, Out.X, 0);
            Table->AddShape(EVordelPropShape::Cube, Out * 152 + FVector(0, 0, 46), FRotator(0, A, 0),
                            FVector(46, 46, 5), DarkWood, false);
            Table->AddShape(EVordelPropShape::Cube, Out * 174 + FVector(0, 0, 80), FRotator(0, A, 0),
                            FVector(5, 46, 64), DarkWood, false);
            for (const double T : {133.0, 171.0})
            {
                for (const double U : {-19.0, 19.0})
                {
                    Table->AddBox(Out * T + Across * U + FVector(0, 0, 22), FVector(4, 4, 44), DarkWood,
                                  false);
                }
            }
            Table->AddCylinder(Out * 78 + FVector(0, 0, 83), 27, 2, DialWhite, FRotator::ZeroRotator, false);
            Table->AddCylinder(Out * 70 + Across * 26 + FVector(0, 0, 86), 9, 7, DialWhite,
                               FRotator::ZeroRotator, false);
        }
        Table->AddCylinder(FVector(-14, -6, 85), 44, 6, DialWhite, FRotator::ZeroRotator, false);
        for (int32 K = 0; K < 5; ++K)
        {
            const double A = FMath::DegreesToRadians(72.0 * K);
            Table->AddSphere(FVector(11 * std::cos(A) - 14, 11 * std::sin(A) - 6, 92), FVector(13, 13, 9),
                             FLinearColor(0.85f, 0.5f, 0.12f, 1.f), false);
        }
        Table->AddCylinder(FVector(26, 22, 93), 10, 22, FLinearColor(0.3f, 0.45f, 0.7f, 1.f),
                           FRotator::ZeroRotator, false);
        Table->AddSphere(FVector(26, 22, 116), FVector(20, 20, 12), DialWhite, false);
        Table->AddSphere(FVector(32, 16, 122), FVector(14, 14, 9), DialWhite, false);
        Table->AddCone(FVector(0, 0, 262), 116, 46, FLinearColor(0.85f, 0.45f, 0.1f, 1.f))
            ->SetCastShadow(false);
        const FLinearColor Warm(1.f, 0.7f, 0.36f, 1.f);
        Table->AddSpotLight(FVector(0, 0, 236), FRotator(-90, 0, 0), 26.f, 52.f, 700.f, Warm, true);
        Table->AddPointLight(FVector(0, 0, 300), 3.f, 420.f, Warm);
    }
    MotherFigure = SpawnMother(World, DinnerSpot);
}

void AVordelVoidScene::BuildShapeMother(AVordelPropActor* Mother)
{
    const FLinearColor Dress(0.9f, 0.85f, 0.7f, 1.f);
    Mother->AddCylinder(FVector(0, 0, 84), 44, 66, Dress, FRotator::ZeroRotator, false);
    Mother->AddCylinder(FVector(8, 0, 55), 58, 14, FLinearColor(0.81f, 0.765f, 0.63f, 0.9f),
                        FRotator::ZeroRotator, false);
    USceneComponent* Neck = Mother->AddPivot(FVector(0, 0, 118));
    Mother->AddSphere(FVector(0, 0, 22), FVector(46), FlameYellow, false, Neck);
    const FLinearColor Hair(0.33f, 0.17f, 0.07f, 1.f);
    Mother->AddSphere(FVector(-9, 0, 28), FVector(46, 58, 46), Hair, false, Neck);
    Mother->AddSphere(FVector(2, -25, 18), FVector(24, 22, 26), Hair, false, Neck);
    Mother->AddSphere(FVector(2, 25, 18), FVector(24, 22, 26), Hair, false, Neck);
    Mother->AddSphere(FVector(4, 0, 44), FVector(34, 40, 16), Hair, false, Neck);
    Mother->AddBox(FVector(22.5, -8.5, 27), FVector(2, 8, 2), Ink, false, Neck);
    Mother->AddBox(FVector(22.5, 8.5, 27), FVector(2, 8, 2), Ink, false, Neck);
    for (int32 I = -3; I <= 3; ++I)
    {
        Mother->AddBox(FVector(22.8 - 0.7 * std::abs(I), 3.6 * I, 12 + 0.75 * I * I), FVector(2, 3.8, 2.2),
                       Ink, false, Neck);
    }
    Mother->AddSwing(Neck, FRotator(4, 0, 0), 2.6f, 0.5f);
    USceneComponent* ForkArm = Mother->AddPivot(FVector(6, -25, 106), nullptr, FRotator(-32, 8, 0));
    Mother->AddBox(FVector(22, 0, 0), FVector(44, 9, 9), FlameYellow, false, ForkArm);
    Mother->AddSphere(FVector(46, 0, 0), FVector(11), FlameYellow, false, ForkArm);
    Mother->AddBox(FVector(52, 0, 7), FVector(3, 3, 17), FLinearColor(0.8f, 0.8f, 0.85f, 1.f), false,
                   ForkArm);
    // The same period of 2.6 as the nod of the head, so the two keep their relation from bite to
    // bite. With different periods they would drift apart.
    Mother->AddSwing(ForkArm, FRotator(36, 0, 0), 2.6f, 0.f);
    USceneComponent* OtherArm = Mother->AddPivot(FVector(6, 25, 106), nullptr, FRotator(-38, -8, 0));
    Mother->AddBox(FVector(22, 0, 0), FVector(44, 9, 9), FlameYellow, false, OtherArm);
    Mother->AddSphere(FVector(46, 0, 0), FVector(11), FlameYellow, false, OtherArm);
    Mother->AddBlocker(FVector(0, 0, 75), FVector(64, 64, 150));
}

void AVordelVoidScene::BuildDinnerRoom(UWorld* World, const FVector& D)
{
    // Walls, panelling and floor are separate props because SetPartsSurface is called on a whole
    // prop: on one shared prop they could not each have their own surface. The walls step down at
    // their outer ends, from 310 to 200 on one side and to 170 on the other.
    if (AVordelPropActor* Walls = SpawnSlotProp(World, D, 0, FName()))
    {
        Walls->AddBox(FVector(-358, -110, 155), FVector(16, 500, 310), Cream, true);
        Walls->AddBox(FVector(-358, 215, 100), FVector(16, 150, 200), Cream, true);
        Walls->AddBox(FVector(-140, -366, 155), FVector(420, 16, 310), Cream, true);
        Walls->AddBox(FVector(150, -366, 85), FVector(160, 16, 170), Cream, true);
        Walls->SetPartsSurface("wallpaper_ch_1979_91_828/wallpaper_ch_1979_91_828_violet_diff_2k", 230,
                               FLinearColor(0.75f, 0.7f, 0.9f, 1.f), 0.9f);
    }
    if (AVordelPropActor* Wainscot = SpawnSlotProp(World, D, 0, FName()))
    {
        Wainscot->AddBox(FVector(-348, -45, 48), FVector(5, 670, 96), DarkWood, true);
        Wainscot->AddBox(FVector(-60, -356, 48), FVector(580, 5, 96), DarkWood, true);
        Wainscot->SetPartsSurface("dark_paneled_wood/dark_paneled_wood_diff_2k", 190,
                                  FLinearColor(0.8f, 0.72f, 0.7f, 1.f), 0.55f);
    }
    if (AVordelPropActor* Floor = SpawnSlotProp(World, D, 0, FName()))
    {
        Floor->AddBox(FVector(-40, -40, 1), FVector(640, 640, 2), Wood, true);
        Floor->AddBox(FVector(330, 60, 1), FVector(100, 300, 2), Wood, true);
        Floor->SetPartsSurface("plank_flooring_04/plank_flooring_04_diff_2k", 240,
                               FLinearColor(0.7f, 0.62f, 0.6f, 1.f), 0.5f);
    }
    if (AVordelPropActor* Pictures = SpawnSlotProp(World, D, 0, FName()))
    {
        Pictures->AddAssetPart("Void.PictureOrnate", FVector(-349, 0, 200), FRotator::ZeroRotator);
        Pictures->AddAssetPart("Void.Picture", FVector(-349, -235, 150), FRotator::ZeroRotator);
    }
    // The planks are 2 thick from the ground, so 2.2 lays the rug just above them and keeps the
    // two surfaces from flickering through each other.
    SpawnSlotProp(World, D + FVector(0, 0, 2.2), 0, "Void.Rug");
    if (AVordelPropActor* Table = SpawnSlotProp(World, D, 0, "Void.DinnerTable"))
    {
        Table->AddBlocker(FVector(0, 0, 40), FVector(118, 118, 80));
        Table->AddAssetPart("Void.DinnerTable.Cloth", FVector(0, 0, 32.9), FRotator::ZeroRotator);
        // Starts at 1, so chairs stand at 90, 180 and 270 degrees and the +X side stays open.
        // Adding 180 to a chair's yaw turns it round to the table.
        for (int32 K = 1; K <= 3; ++K)
        {
            const float E = 90.f * K;
            const FVector Out = Along(E, 1.0);
            const FVector Across(-Out.Y, Out.X, 0);
            UStaticMeshComponent* Chair =
                Table->AddAssetPart("Void.Chair", Out * 88, FRotator(0, E + 180, 0));
            // The chair at 180 degrees is the mother's: its offset of 88 along Out is (-88, 0, 0),
            // the same as DinnerSpot below. It may be null when the chair's part could not be
            // added, and SeatMother then does nothing.
            if (K == 2)
            {
                MotherChair = Chair;
            }
            Table->AddBlocker(Out * 92 + FVector(0, 0, 48), FVector(48, 48, 96));
            Table->AddAssetPart("Void.Plate", Out * 45 + FVector(0, 0, 77.6), FRotator(0, E, 0));
            Table->AddAssetPart("Void.Teacup", Out * 40 + Across * 24 + FVector(0, 0, 77.6),
                                FRotator(0, E + 40, 0));
        }
        Table->AddAssetPart("Void.VaseLilies", FVector(36, -36, 77.6), FRotator::ZeroRotator);
        Table->AddAssetPart("Void.Teapot", FVector(26, 26, 77.6), FRotator(0, 35, 0));
        Table->AddAssetPart("Void.Cake", FVector(-27, 27, 77.6), FRotator::ZeroRotator);
        Table->AddAssetPart("Void.Croissant", FVector(-28, -24, 77.6), FRotator(0, 20, 0));
        Table->AddAssetPart("Void.Croissant", FVector(6, 2, 77.6), FRotator(0, 110, 0));
        Table->AddAssetPart("Void.PendantLamp", FVector(0, 0, 172), FRotator::ZeroRotator);
        const FLinearColor Warm(1.f, 0.7f, 0.36f, 1.f);
        Table->AddSpotLight(FVector(0, 0, 170), FRotator(-90, 0, 0), 12.f, 58.f, 600.f, Warm, true);
        Table->AddPointLight(FVector(0, 0, 150), 1.f, 420.f, Warm);
        // Aimed at the mother: from (150, 60, 205) the direction (-238, -60, -77) ends at (-88, 0,
        // 128), above her chair. When the chair or the lamp moves, the direction has to be worked
        // out again.
        Table->AddSpotLight(FVector(150, 60, 205), Aimed(FVector(-238, -60, -77)), 22.f, 13.f, 500.f,
                            FLinearColor(1.f, 0.8f, 0.55f, 1.f), false);
    }
    DinnerSpot = D + FVector(-88, 0, 0);
    MotherFigure = SpawnMother(World, DinnerSpot);
    if (AVordelPropActor* Fireplace = SpawnSlotProp(World, D + FVector(-320, 0, 0), 0, "Void.Fireplace"))
    {
        Fireplace->AddBlocker(FVector(0, 0, 71), FVector(48, 180, 142));
        Fireplace->AddAssetPart("Void.CandleTriple", FVector(0, -58, 142), FRotator::ZeroRotator);
        Fireplace->AddAssetPart("Void.CandleTriple", FVector(0, 58, 142), FRotator::ZeroRotator);
        // The 6 candelas last only until Tick runs, which sets the intensity anew each time to
        // make the fire flicker.
        FireLight =
            Fireplace->AddPointLight(FVector(34, 0, 45), 6.f, 380.f, FLinearColor(1.f, 0.45f, 0.12f, 1.f));
        struct FFlame
        {
            FVector Where;
            FVector2D Size;
            FLinearColor Color;
            float Intensity, Opacity;
        };
        // Three planes one in front of the other, at X 4, 6 and 8, from large, red and dim to
        // small, yellow and bright, so the hot core shows in front. Their order in FireFlames also
        // sets how fast Tick makes each one waver.
        const FFlame Flames[] = {{{4, 0, 40}, {64, 62}, {1.f, 0.2f, 0.03f, 1.f}, 1.3f, 0.9f},
                                 {{6, -7, 36}, {42, 50}, {1.f, 0.5f, 0.08f, 1.f}, 1.9f, 1.f},
                                 {{8, 5, 30}, {24, 34}, {1.f, 0.88f, 0.45f, 1.f}, 2.6f, 1.f}};
        for (const FFlame& Flame : Flames)
        {
            if (UStaticMeshComponent* Plane = Fireplace->AddGlowPlane(
                    Flame.Where, Flame.Size, Flame.Color, Flame.Intensity, Flame.Opacity, false, true))
            {
                FireFlames.push_back(Plane);
            }
        }
        Fireplace->AddPointLight(FVector(26, 0, 190), 1.5f, 260.f, FLinearColor(1.f, 0.75f, 0.4f, 1.f));
    }
    if (AVordelPropActor* Cabinet = SpawnSlotProp(World, D + FVector(30, -310, 0), 90, "Void.Cabinet"))
    {
        Cabinet->AddBlocker(FVector(0, 0, 112), FVector(67, 202, 224));
    }
}

void AVordelVoidScene::BuildNursery(UWorld* World)
{
    NurserySpot = FVector(-300, -830, 0);
    if (AVordelPropActor* Rug = SpawnSlotProp(World, NurserySpot + FVector(0, 0, 2.2), 74, FName()))
    {
        if (UStaticMeshComponent* Art =
                Rug->AddAssetPart("Void.Rug", FVector::ZeroVector, FRotator::ZeroRotator))
        {
            Art->GetAttachParent()->SetRelativeScale3D(FVector(0.72));
        }
    }
    if (AVordelPropActor* Bed = SpawnSlotProp(World, NurserySpot, -16, FName()))
    {
        Cradle = Bed;
        Bed->AddBlocker(FVector(0, 0, 50), FVector(150, 104, 100));
        // The cradle, or the box and ball that replace it, and the child's mouth all hang on this
        // pivot, so they rock as one. A part added to the bed without it would stand still while
        // the rest moves.
        USceneComponent* Rock = Bed->AddPivot(FVector::ZeroVector);
        Bed->AddSwing(Rock, FRotator(0, 0, 3.2), 3.8f, 0.f);
        if (!Bed->AddAssetPart("Void.Cradle", FVector::ZeroVector, FRotator::ZeroRotator, Rock))
        {
            Bed->AddBox(FVector(0, 0, 48), FVector(140, 82, 46), DarkWood, false, Rock);
            Bed->AddSphere(FVector(-32, 0, 80), FVector(30), FlameYellow, false, Rock);
        }
        // Made hidden; UpdateNursery shows it while the child's line is playing and sets its scale
        // from ChildMouthSize. It has the size given here only until the first such update.
        UStaticMeshComponent* Mouth =
            Bed->AddShape(EVordelPropShape::Sphere, ChildMouthSpot, FRotator(-8, 0, 0), ChildMouthSize,
                          FLinearColor(0.04f, 0, 0, 1.f), false, Rock);
        Mouth->SetCastShadow(false);
        Mouth->SetVisibility(false);
        ChildMouth = Mouth;
        // Starts dark and invisible. UpdateNursery fades it in when the player comes near, so the
        // brightness is decided there and not here.
        UPointLightComponent* Light =
            Bed->AddPointLight(FVector(70, 30, 200), 0.f, 560.f, FLinearColor(1.f, 0.82f, 0.6f, 1.f));
        Light->SetVisibility(false);
        NurseryLight = Light;
    }
    if (AVordelPropActor* Mobile = SpawnSlotProp(World, NurserySpot, -16, FName()))
    {
        USceneComponent* Turn = Mobile->AddPivot(FVector(-24, 0, 232));
        Mobile->AddSwing(Turn, FRotator(0, 80, 0), 12.f, 0.f);
        // The cord belongs to the prop and not to the turning pivot. It is 900 long round a centre
        // of 682, so its lower end at 232 meets the pivot's height.
        Mobile->AddBox(FVector(-24, 0, 682), FVector(1.2, 1.2, 900), PoleGrey, false)->SetCastShadow(false);
        Mobile->AddCylinder(FVector::ZeroVector, 92, 1.6f, FLinearColor(0.5f, 0.38f, 0.15f, 1.f),
                            FRotator::ZeroRotator, false, Turn);
        for (int32 K = 0; K < 5; ++K)
        {
            const double A = FMath::DegreesToRadians(72.0 * K);
            // The strings hang 24, 35, 46, 24 and 35 long, so neighbouring stars are at different
            // heights. Each star sits 7 below its string's end.
            const float Drop = 24.f + 11.f * (K % 3);
            const FVector At(45 * std::cos(A), 45 * std::sin(A), 0);
            Mobile->AddBox(At - FVector(0, 0, Drop / 2), FVector(0.8, 0.8, Drop), PoleGrey, false, Turn);
            const FLinearColor Star(1.f, 0.85f, 0.45f, 1.f);
            Mobile->AddGlowPlane(At - FVector(0, 0, Drop + 7), FVector2D(15, 15), Star, 1.5f, 1.f, false,
                                 true, Turn);
            if (UStaticMeshComponent* Cross = Mobile->AddGlowPlane(
                    At - FVector(0, 0, Drop + 7), FVector2D(15, 15), Star, 1.5f, 1.f, false, true, Turn))
            {
                // A single plane would vanish when seen edge-on. The second one, turned across the
                // first at the same point, keeps the star visible as the mobile turns.
                Cross->SetRelativeRotation(FRotator(90, 90, 0));
            }
        }
    }
}

void AVordelVoidScene::BuildKeySign(UWorld* World)
{
    // The dream's own lesson panel tells the player how to get the shoulder view back.
    FVordelPixelPoint Size;
    UTexture2D* Panel =
        AVordelDreamSigns::PaintPanel("First person", "V", "{V} again: over the shoulder", 11, Size, 1);
    // Without a painted panel there is no sign at all, since Size, which PaintPanel fills in, also
    // sets the board's measures. At 3.4 a pixel, a panel 100 pixels wide would make a board 340
    // across.
    if (!Panel)
    {
        return;
    }
    const FVector Spot(110, -1560, 0);
    if (AVordelPropActor* Sign = SpawnSlotProp(World, Spot, YawFacingStart(Spot), FName()))
    {
        // A box's side faces show a picture as from inside the box: the board is turned inside out across
        // its width, so the face toward the start reads left to right from there.
        // The void's look draws the scene on a coarse grid: at 3.4 cm a panel pixel, from the start 3.5 m
        // away each of the panel's pixels is a grid cell or more at 1280 x 720, so its letters stay
        // letters. It hangs high enough to clear the player's head as he walks under it.
        constexpr double CmPerPanelPixel = 3.4;
        UStaticMeshComponent* Board = Sign->AddBox(
            FVector(0, 0, 300), FVector(1, -CmPerPanelPixel * Size.X, CmPerPanelPixel * Size.Y),
            FLinearColor::Black, false);
        Board->SetCastShadow(false);
        // A little glow of its own lifts it off the dark between the lamps.
        if (UMaterialInstanceDynamic* Material = VordelPropKit::MakeImageMaterial(Sign, Panel, 1.6f))
        {
            Board->SetMaterial(0, Material);
        }
        KeySign = Board;
        UE_LOG(LogVordel, Log, "Void: the view key's sign, %d x %d px at %.1f cm a pixel", Size.X, Size.Y,
               CmPerPanelPixel);
    }
}

// Has to run before the dressing's FinishSpawningActor, as it fills the lists the dressing starts
// up with. FrameSpots and FrameYaws belong together by index, so a picture added to one needs its
// yaw in the other. KeepCameraOutOfPictures reads FrameSpots again later.
void AVordelVoidScene::ConfigureDressing(AVordelVoidDressing* InDressing) const
{
    InDressing->LanternSpots.clear();
    for (int32 K = 0; K <= 6; ++K)
    {
        // Seven lanterns from Y -1700 to -320 in steps of 230, by turns 75 to the right and left
        // of the middle line, leading from the start towards the gap.
        InDressing->LanternSpots.push_back(FVector(K % 2 == 0 ? 75 : -75, 230.0 * K - 1700, 0));
    }
    for (int32 K = 0; K <= 4; ++K)
    {
        const double C = 0.25 * K;
        // Five lanterns on the far floor from (-140, 2700) to (-1110, 2790), just short of the
        // exit door. The odd ones sit 120 lower in Y, which makes the trail zigzag: K = 1 gives
        // (-382.5, 2602.5).
        InDressing->LanternSpots.push_back(FVector(
            C * (ExitDoorSpot.X + 280) - 140, C * (ExitDoorSpot.Y - 2810) + (K % 2 == 1 ? 2580 : 2700), 0));
    }
    InDressing->FrameSpots = {FVector(-330, -1260, 0), FVector(360, -520, 0), FVector(-640, 2400, 0)};
    InDressing->FrameYaws = {0.f, 180.f, 90.f};
}

void AVordelVoidScene::BuildLook(UWorld* World)
{
    VordelPropKit::SpawnPostProcessVolume(World, 0.f);
    if (auto* Fog = World->SpawnActor<AExponentialHeightFog>())
    {
        if (UExponentialHeightFogComponent* Component = Fog->GetComponent())
        {
            Component->SetMobility(EComponentMobility::Movable);
            Component->SetFogDensity(0.012f);
            Component->SetFogHeightFalloff(0.08f);
            Component->SetFogInscatteringColor(FLinearColor(0.016f, 0.011f, 0.04f, 1.f));
            Component->SetStartDistance(500.f);
            Component->SetFogMaxOpacity(0.7f);
            // The stars and far lamps stay clear of the fog.
            Component->SetFogCutoffDistance(9000.f);
        }
    }
    if (AVordelPropActor* Lamps = SpawnSlotProp(World, FVector::ZeroVector, 0, "Void.Lamp"))
    {
        const FLinearColor Violet(0.75f, 0.65f, 1.f, 1.f);
        // Each row holds X, Y, candelas and cone angle. The height of 620 and the reach of 1116
        // are the same for all of them.
        const float Rows[][4] = {{1750, 250, 60, 16},   {-2150, 150, 60, 16},  {1950, -1150, 55, 15},
                                 {-650, -2380, 50, 15}, {2150, -2250, 60, 16}, {900, 2450, 50, 15}};
        for (const auto& Row : Rows)
        {
            Lamps->AddSpotLight(FVector(Row[0], Row[1], 620), FRotator(-90, 0, 0), Row[2], Row[3], 1116.f,
                                Violet, true);
        }
    }
    const FTransform Origin;
    if (auto* Dress = World->SpawnActorDeferred<AVordelVoidDressing>(nullptr, Origin))
    {
        ConfigureDressing(Dress);
        World->FinishSpawningActor(Dress, Origin);
        Dressing = Dress;
    }
    if (AVordelPropActor* Lamp = SpawnSlotProp(World, FVector(0, -1900, 0), 0, "Void.Lamp"))
    {
        Lamp->AddSpotLight(FVector(0, 0, 520), FRotator(-90, 0, 0), 60.f, 26.f, 936.f,
                           FLinearColor(0.85f, 0.9f, 1.f, 1.f), true);
    }
}

// Called each tick until it has succeeded once. It moves the whole actor by the distance from the
// figure's hips to the seat, measured in the world, so no rotation or scale of the figure has to
// be worked in. With the shape mother or without a chair it never gets that far.
void AVordelVoidScene::SeatMother(float DeltaSeconds)
{
    if (bMotherSeated || !MotherFigure || !MotherChair)
    {
        return;
    }
    USkeletalMeshComponent* Figure = MotherFigure->SlotFigure.Get();
    if (!Figure || !Figure->GetSkeletalMeshAsset())
    {
        // The count starts again while there is no figure with a mesh, so the 0.3 seconds below
        // are time the figure has really been there.
        MotherSeatTimer = 0.f;
        return;
    }
    MotherSeatTimer += DeltaSeconds;
    // Waiting for the bone as well means a figure without "Hips" is never moved. The offset is
    // taken once from where the hips are at that moment, so a later change of pose is not
    // corrected.
    if (MotherSeatTimer < 0.3f || Figure->GetBoneIndex("Hips") < 0)
    {
        return;
    }
    const FBox Chair = MotherChair->GetWorldBounds();
    const FVector Hips = Figure->GetBoneLocation("Hips");
    // The extent is half the box, so centre minus extent is the chair's foot in Z. The hips end up
    // MotherSeatHeight above that foot and MotherSeatForward along X from the chair's middle.
    const FVector Offset(Chair.GetCenter().X + MotherSeatForward - Hips.X, Chair.GetCenter().Y - Hips.Y,
                         Chair.GetCenter().Z - Chair.GetExtent().Z + MotherSeatHeight - Hips.Z);
    MotherFigure->AddActorWorldOffset(Offset);
    bMotherSeated = true;
    UE_LOG(LogVordel, Log, "Void: the mother is put on her chair (her hips moved by %s)",
           Offset.ToString().c_str());
}

namespace
{
// The clocks, the cages, the oval portraits, the floating vases and the furniture strewn about (lanterns,
// chairs, the cradle, the cabinet, the mirror's frame, the exit signs) are most of the room's triangles,
// and across the room the pixel look draws them a few dozen of its pixels high, where a bevel, a minute
// tick or a bar's roundness covers none. Below these spans (pixels of the picture drawn, the pixel look's
// own, across the sphere round the piece) they draw their far models. The spans are kept low so that only
// what stands well away switches, never what the player walks up to.
struct FFarModel
{
    const char* Near;
    const char* Far;
    float BelowPixels;
};
// Joins string literals into a full object path, package and object name being the same:
// "SM_Void_Cage" ends in "SM_Void_Cage.SM_Void_Cage". The joining is done by the compiler, so only
// literals can be passed.
#define VOID_MESH(Name) "/Game/VordelDemo/Art/Void/Meshes/" Name "." Name
const FFarModel FarModels[] = {
    {VOID_MESH("SM_Void_Cage"), VOID_MESH("SM_Void_Cage_Far"), 40.f},
    {VOID_MESH("SM_Void_ClockFace"), VOID_MESH("SM_Void_ClockFace_Far"), 32.f},
    {VOID_MESH("SM_Void_AlarmClock"), VOID_MESH("SM_Void_AlarmClock_Far"), 32.f},
    {VOID_MESH("SM_Void_PictureOrnate"), VOID_MESH("SM_Void_PictureOrnate_Far"), 32.f},
    {VOID_MESH("SM_Void_Vase"), VOID_MESH("SM_Void_Vase_Far"), 20.f},
    {VOID_MESH("SM_Void_Cradle"), VOID_MESH("SM_Void_Cradle_Far"), 40.f},
    {VOID_MESH("SM_Void_Lantern"), VOID_MESH("SM_Void_Lantern_Far"), 32.f},
    {VOID_MESH("SM_Void_ExitSign"), VOID_MESH("SM_Void_ExitSign_Far"), 32.f},
    {VOID_MESH("SM_Void_Mirror"), VOID_MESH("SM_Void_Mirror_Far"), 32.f},
    {VOID_MESH("SM_Void_Chair"), VOID_MESH("SM_Void_Chair_Far"), 32.f},
    {VOID_MESH("SM_Void_ArmChair"), VOID_MESH("SM_Void_ArmChair_Far"), 32.f},
    {VOID_MESH("SM_Void_Cabinet"), VOID_MESH("SM_Void_Cabinet_Far"), 32.f},
    {VOID_MESH("SM_Void_Curtains"), VOID_MESH("SM_Void_Curtains_Far"), 32.f},
    {VOID_MESH("SM_Void_Flower"), VOID_MESH("SM_Void_Flower_Far"), 32.f},
};
#undef VOID_MESH
} // namespace

void AVordelVoidScene::GiveFarModels()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // A piece is shown both as a prop's slot mesh and as a part hung on another prop (the clock faces on
    // their poles and chains), so every mesh part of every prop is looked at.
    std::vector<std::pair<UStaticMesh*, const FFarModel*>> Nears;
    for (const FFarModel& Far : FarModels)
    {
        // A near mesh that does not load is left out, so its row has no effect. The stored pointer
        // goes into the constant table above and stays valid.
        if (UStaticMesh* Near = LoadObject<UStaticMesh>(nullptr, Far.Near))
        {
            Nears.push_back({Near, &Far});
        }
    }
    for (TActorIterator<AVordelPropActor> It(World); It; ++It)
    {
        std::vector<UStaticMeshComponent*> Parts;
        It->GetComponents(Parts);
        for (UStaticMeshComponent* Part : Parts)
        {
            for (const auto& [Near, Far] : Nears)
            {
                // A part that already has a far mesh keeps it. The far mesh is loaded only once a
                // part wears the near one, so rows that are not in use cost no far model.
                if (Part->GetStaticMesh() == Near && !Part->GetFarMesh())
                {
                    Part->SetFarMesh(LoadObject<UStaticMesh>(nullptr, Far->Far), Far->BelowPixels);
                }
            }
        }
    }
}

void AVordelVoidScene::LightGlowSlots()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // One counter runs through all props, so each glow material gets its own phase and flames on
    // different props do not flicker in step.
    int32 Phase = 0;
    for (TActorIterator<AVordelPropActor> It(World); It; ++It)
    {
        LightGlowSlotsOf(*It, Phase);
    }
}

namespace
{
// The camera's probe stops at every part of the prop, which it otherwise passes through; nothing else
// meets the parts that had no collision.
void BlockTheCamera(AActor* Prop)
{
    std::vector<UPrimitiveComponent*> Parts;
    Prop->GetComponents(Parts);
    for (UPrimitiveComponent* Part : Parts)
    {
        if (!Part->IsQueryCollisionEnabled())
        {
            // The order matters: the part answers nothing before its collision is switched on, and
            // the camera's channel is opened last. Switched on with its old responses, a part the
            // player used to walk through could stop him. Parts that already had collision keep
            // their other responses.
            Part->SetCollisionResponseToAllChannels(ECR_Ignore);
            Part->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        }
        Part->SetCollisionResponseToChannel(ECC_Camera, ECR_Block);
    }
}
} // namespace

void AVordelVoidScene::KeepCameraOutOfPictures()
{
    // The over-the-shoulder camera is pulled in front of the mirrors and the hanging pictures rather
    // than into them, where their glass or canvas would fill the screen.
    for (const auto& Mirror : Mirrors)
    {
        if (Mirror)
        {
            BlockTheCamera(Mirror.Get());
        }
    }
    if (!Dressing)
    {
        return;
    }
    for (TActorIterator<AVordelPropActor> It(GetWorld()); It; ++It)
    {
        for (const FVector& Spot : Dressing->FrameSpots)
        {
            // The pictures' props are not held in a list here, so they are found by place: 115
            // above a frame spot, to within 1. The height has to match where the pictures are
            // hung; if it differs, no prop is found and the camera passes through them without any
            // warning.
            if (FVector::Dist(It->GetActorLocation(), Spot + FVector(0, 0, 115)) < 1.0)
            {
                BlockTheCamera(*It);
            }
        }
    }
}

// Matches material slot names by their beginning, ignoring case, so "flame_02" counts as "Flame".
// No name can start with two of the table's words, so a slot gets at most one glow. Without the
// base material or the prop nothing changes. The caller owns Phase and passes it on from prop to
// prop.
void AVordelVoidScene::LightGlowSlotsOf(AActor* Prop, int32& Phase)
{
    // Modelled flames, signs and bulbs carry plain colours; they are given the unlit glow here.
    struct FGlow
    {
        const char* Slot;
        FLinearColor Color;
        float Intensity;
        float Flicker;
    };
    const FGlow Glows[] = {{"Flame", FLinearColor(1.f, 0.62f, 0.26f, 1.f), 9.f, 1.f},
                           {"Glow", FLinearColor(0.15f, 1.f, 0.4f, 1.f), 5.f, 0.f},
                           {"Letters", FLinearColor(0.85f, 1.f, 0.9f, 1.f), 9.f, 0.f},
                           {"Bulb", FLinearColor(1.f, 0.85f, 0.55f, 1.f), 12.f, 0.f},
                           {"Shade", FLinearColor(1.f, 0.55f, 0.22f, 1.f), 2.5f, 0.f},
                           {"Moon", FLinearColor(0.9f, 0.9f, 0.75f, 1.f), 3.f, 0.f}};
    UMaterialInterface* Base = LoadObject<UMaterialInterface>(
        nullptr, "/Game/VordelDemo/Art/Arena/Materials/M_VordelArena_Glow.M_VordelArena_Glow");
    if (!Base || !Prop)
    {
        return;
    }
    std::vector<UStaticMeshComponent*> Meshes;
    Prop->GetComponents(Meshes);
    for (UStaticMeshComponent* Mesh : Meshes)
    {
        const std::vector<FName> Names = Mesh->GetMaterialSlotNames();
        for (int32 Slot = 0; Slot < Num(Names); ++Slot)
        {
            for (const FGlow& Glow : Glows)
            {
                if (!Str::StartsWithIgnoreCase(Names[Slot].ToString(), Glow.Slot))
                {
                    continue;
                }
                // Each slot gets an instance of its own because the phase differs: the third one
                // made has 2 * 1.7 = 3.4. A shared instance would make its flames flicker
                // together.
                UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(Base, Mesh);
                Material->SetVectorParameterValue("Color", Glow.Color);
                Material->SetScalarParameterValue("Intensity", Glow.Intensity);
                Material->SetScalarParameterValue("Flicker", Glow.Flicker);
                Material->SetScalarParameterValue("Phase", static_cast<float>(Phase++) * 1.7f);
                Mesh->SetMaterial(Slot, Material);
            }
        }
    }
}

void AVordelVoidScene::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Done on the first tick and only then, over the props that exist by that time; props spawned
    // later are not reached by these three passes. Mirrors and Dressing must already be filled in
    // by the build.
    if (!bGlowsLit)
    {
        bGlowsLit = true;
        LightGlowSlots();
        KeepCameraOutOfPictures();
        GiveFarModels();
    }
    const float T = GetWorld() ? static_cast<float>(GetWorld()->GetTimeSeconds()) : 0.f;
    if (FireLight)
    {
        // Two sine waves of unrelated speed, so the flicker does not seem to repeat. The intensity
        // stays within 5.16 plus or minus 0.96, that is from 4.2 to 6.12.
        FireLight->SetIntensity(5.16f + 0.6f * std::sin(11.f * T) + 0.36f * std::sin(23.7f * T + 1.3f));
    }
    for (int32 I = 0; I < Num(FireFlames); ++I)
    {
        UStaticMeshComponent* Flame = FireFlames[I].Get();
        if (!Flame)
        {
            continue;
        }
        const FVector Scale = Flame->GetRelativeScale3D();
        // On first meeting a flame its width is only stored. Later widths are worked out from that
        // stored value and not from the current one, otherwise each tick's change would pile up on
        // the last.
        if (I >= Num(FlameBaseScales))
        {
            FlameBaseScales.resize(I + 1, static_cast<float>(Scale.X));
            FlameBaseScales[I] = static_cast<float>(Scale.X);
            continue;
        }
        const float B = FlameBaseScales[I];
        Flame->SetRelativeScale3D(
            FVector(B * (1.f + 0.12f * std::sin((4.f * I + 9.f) * T + 2.1f * I)), Scale.Y, Scale.Z));
    }
    ClockPhase += DeltaSeconds;
    bool bTick = false;
    if (ClockTickSeconds <= ClockPhase)
    {
        ++ClockTicks;
        // The interval is subtracted and the rest kept, so the clock does not lose time to the
        // frame rate: with an interval of 1, a phase of 1.2 ticks and carries 0.2 on. At most one
        // tick is made per frame, and after a long frame the rest is caught up in the next ones.
        ClockPhase -= ClockTickSeconds;
        bTick = true;
    }
    // Runs from 1 to -1 during one interval and back during the next, as the odd tick count shifts
    // the cosine by half a turn. The value is therefore continuous across a tick, and the tick
    // falls at the end of a swing. The lower bound of 0.05 keeps the division from a zero
    // interval.
    const float S = static_cast<float>(
        std::cos(UE_PI * (ClockPhase / FMath::Max(ClockTickSeconds, 0.05f) + (ClockTicks % 2))));
    if (TickPendulum)
    {
        TickPendulum->SetRelativeRotation(PendulumRest + PendulumSwing * S);
    }
    if (bTick)
    {
        LastTickSwing = S;
    }
    SeatMother(DeltaSeconds);
    // The fire, the clock's motion and the seating above go on without a player; the sounds, the
    // nursery and the view below need one.
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (!Player)
    {
        return;
    }
    UpdateNursery(Player, DeltaSeconds);
    const FVector Place =
        Player->GetRootComponent() ? Player->GetRootComponent()->GetComponentLocation() : FVector::ZeroVector;
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        // The distance ignores height. A tick out of range is dropped and not saved up, so coming
        // nearer does not set off a burst of them.
        if (bTick && FVector::Dist2D(ClockSpot, Place) < ClockTickRange)
        {
            Audio->PlayCueAt(this, "world_clock_tick", ClockSpot + FVector(0, 0, 150));
        }
        DishTapTimer += DeltaSeconds;
        if (DishTapSeconds <= DishTapTimer)
        {
            DishTapTimer -= DishTapSeconds;
            if (FVector::Dist2D(DinnerSpot, Place) < SoundRange)
            {
                // Goes round the three notes: from 0 it gives 1, 2, 3 and 1 again. The number
                // moves on only when a note is played, so the tune continues where it left off
                // when the player comes back into range.
                const int32 Note = DishTapNote % 3 + 1;
                DishTapNote = Note;
                Audio->PlayCueAt(this, FName(Str::Printf("fork_dish_tap_note%d", Note)),
                                 DinnerSpot + FVector(60, 0, 80));
            }
        }
    }
    // Runs once for each new player pawn, also when another takes its place later. The view starts
    // in first person, looking along +Y like the start transform, and the player is free to change
    // both afterwards.
    if (SeenPlayer.Get() != Player)
    {
        SeenPlayer = Player;
        if (Player->Reality)
        {
            Player->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
        }
        if (AController* Controller = Player->GetController())
        {
            Controller->SetControlRotation(FRotator(0, 90, 0));
        }
    }
}

void AVordelVoidScene::UpdateNursery(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const FVector Place =
        Player->GetRootComponent() ? Player->GetRootComponent()->GetComponentLocation() : FVector::ZeroVector;
    if (NurseryLight)
    {
        const float Target = FVector::Dist2D(Place, NurserySpot) < 780.0 ? 1.f : 0.f;
        // Squaring the difference saves taking its absolute value: anything closer than 0.0001
        // snaps to the target.
        if ((Target - NurseryGlow) * (Target - NurseryGlow) < 1e-8f)
        {
            NurseryGlow = Target;
        }
        else
        {
            const float Step = 0.8f * DeltaSeconds;
            // The glow moves 0.8 a second, so a full fade takes 1.25 seconds. Min and Max stop it
            // at the target, so a long frame cannot overshoot and make the light swing back and
            // forth.
            NurseryGlow = NurseryGlow < Target ? FMath::Min(Target, NurseryGlow + Step)
                                               : FMath::Max(Target, NurseryGlow - Step);
        }
        const float G = FMath::Clamp(NurseryGlow, 0.f, 1.f);
        NurseryLight->SetVisibility(NurseryGlow > 0.01f);
        // This is 11 * (3 * G * G - 2 * G * G * G), a smooth step up to 11: 0.5 gives 5.5 and 1
        // gives 11. It starts and ends gently, though the glow itself moves at a steady rate.
        NurseryLight->SetIntensity((33.f - 22.f * G) * G * G);
    }
    UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this);
    if (!Dialogue)
    {
        return;
    }
    // Says a line once on each approach. If Say refuses, the line stays armed and is tried again
    // on the next tick. It is armed again only 450 beyond the trigger distance, so walking to and
    // fro at the border does not repeat it: with a distance of 500 the player would have to go
    // past 950.
    const auto Line = [&](const FVector& Spot, float Distance, FName Id, bool& bArmed, int32& Count)
    {
        const double D = FVector::Dist2D(Place, Spot);
        if (bArmed && D < Distance)
        {
            if (Dialogue->Say(this, Id, false))
            {
                bArmed = false;
                ++Count;
            }
        }
        else if (!bArmed && D > Distance + 450.0)
        {
            bArmed = true;
        }
    };
    Line(NurserySpot, ChildLineDistance, "Child.Nursery", bChildLineArmed, ChildLineCount);
    Line(DinnerSpot, MotherLineDistance, "Mother.Passing", bMotherLineArmed, MotherLineCount);
    const FVordelDialogueLine* Active = Dialogue->GetActiveLine(this);
    const float T = GetWorld() ? static_cast<float>(GetWorld()->GetTimeSeconds()) : 0.f;
    float M = 0.f;
    if (Active && Active->Id == FName("Child.Nursery"))
    {
        const float A = std::abs(std::sin(11.f * T));
        // While the child's line is active this stays between 0.3 and 1: the fast wave opens and
        // closes the mouth, and the slow one changes how wide, adding at most 0.455 + 0.245 = 0.7.
        // The mouth is thus never quite shut during the line, and 0 is left to mean no line.
        M = 0.245f * std::sin(4.3f * T) * A + 0.455f * A + 0.3f;
    }
    ChildMouthOpen = M;
    ChildMouthPeak = FMath::Max(ChildMouthPeak, M);
    if (ChildMouth)
    {
        ChildMouth->SetVisibility(M > 0.f);
        // Opening changes the X size most: at M = 0.5 it is half of the full size while Y is still
        // at 0.9 of it and Z stays the same. The factor 0.01 turns the size into a scale for a
        // shape 100 across.
        ChildMouth->SetRelativeScale3D(
            FVector(M * ChildMouthSize.X, (0.2f * M + 0.8f) * ChildMouthSize.Y, ChildMouthSize.Z) * 0.01);
    }
}
