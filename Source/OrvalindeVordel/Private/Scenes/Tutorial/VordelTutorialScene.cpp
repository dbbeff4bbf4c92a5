/*
 * Builds a film set in forced perspective: from a lens at LensDistance in front of the stage,
 * blocks at very different depths line up as one level row of platforms. BuildScene runs the
 * builders in a fixed order, because later ones use what earlier ones store, such as the walking
 * paths, the lamp positions and the parts kept for later changes. Sight lines from the lens,
 * worked out from LensTanHalfFOV and BarEdge, decide where the pier, ladders and catwalk stand.
 * Props follow one pattern: spawn a plain actor, add its parts, then set material and lighting on
 * them. Separate passes set which parts the camera collides with.
 */
#include "Scenes/Tutorial/VordelTutorialScene.h"

#include "Framework/GameFramework.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelPropKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Scenes/Dream/VordelForestKit.h"
#include "Scenes/Void/VordelPropDoor.h"
#include "Scenes/Void/VordelPropLadder.h"
#include "Scenes/Void/VordelPropMirror.h"
#include "Scenes/Void/VordelPropMotes.h"
#include "Scenes/Void/VordelPropWater.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelTutorialScene)

namespace
{
const FLinearColor SetGray(0.28f, 0.29f, 0.32f, 1.f);
const FLinearColor WallColor(0.2f, 0.17f, 0.3f, 1.f);
const FLinearColor Black(0.f, 0.f, 0.f, 1.f);
const char* DarkWood = "dark_wood/dark_wood_diff_2k";
const char* LampFace = "shell_floor_01/shell_floor_01_diff_2k";
const char* EarthPicture = "file:UI/TutorialForest/earth.png";
const char* GrassPicture = "file:UI/TutorialForest/grass.png";
const char* LeavesPicture = "file:UI/TutorialForest/leaves.png";
const char* BarkPicture = "file:UI/TutorialForest/bark.png";

double Degrees(double Radians)
{
    return Radians * 180.0 / UE_PI;
}

// The rotation that looks along Direction, none for a direction too short to have one.
FRotator Aim(const FVector& Direction)
{
    // A zero vector has no direction to normalise, so a lamp whose target is its own place gets no
    // rotation at all.
    return Direction.SizeSquared() < 1e-8 ? FRotator::ZeroRotator : Direction.GetSafeNormal().Rotation();
}

// Dresses the parts a prop already has, so callers add their boxes and beams first. A null prop is
// passed over, which spares callers a second check.
void PutSurface(AVordelPropActor* Prop, const std::string& Texture, float Tile, const FLinearColor& Tint,
                float Roughness, float Glow)
{
    if (Prop)
    {
        Prop->SetPartsMaterial(
            VordelPropKit::MakeSurfaceMaterial(Prop, Texture, Tile, Tint, Roughness, Glow));
    }
}

// May return null, either without a world or when the spawn fails, so each caller tests the result
// before adding parts.
AVordelPropActor* SpawnPlain(UWorld* World, const FVector& Place,
                             const FRotator& Rotation = FRotator::ZeroRotator)
{
    return World ? World->SpawnActor<AVordelPropActor>(Place, Rotation) : nullptr;
}

// Null Color keeps the light's own colour. Out is written only when the light was made, so the
// caller has to start its pointer at null.
void AddDirectional(UWorld* World, const FVector& Place, const FRotator& Rotation, float Intensity,
                    const FLinearColor* Color, bool bShadows, bool bChannel0, bool bChannel1, bool bChannel2,
                    UDirectionalLightComponent** Out = nullptr)
{
    auto* Actor = World->SpawnActor<ADirectionalLight>(Place, Rotation);
    UDirectionalLightComponent* Light = Actor ? Actor->GetComponent() : nullptr;
    if (!Light)
    {
        return;
    }
    Light->SetMobility(EComponentMobility::Movable);
    // None of these lights may act as the sky's sun; they are stage lamps, and several exist at
    // once.
    Light->SetAtmosphereSunLight(false);
    Light->SetIntensity(Intensity);
    if (Color)
    {
        Light->SetLightColor(*Color);
    }
    if (!bShadows)
    {
        Light->SetCastShadows(false);
    }
    // The channels decide what a light reaches: a part is lit only by lights that share a channel
    // with it. The under light uses channel 2 alone, so it shows on the platforms and leaves the
    // rest of the set as it is.
    Light->SetLightingChannels(bChannel0, bChannel1, bChannel2);
    if (Out)
    {
        *Out = Light;
    }
}
} // namespace

// Ticking after physics lets the scene see where things ended up in this frame, not where they
// stood in the last one.
AVordelTutorialScene::AVordelTutorialScene()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bStartWithTickEnabled = true;
    PrimaryActorTick.TickGroup = TG_PostPhysics;
}

FName AVordelTutorialScene::GetSceneName() const
{
    return VordelScenes::Tutorial;
}

// The full horizontal angle in degrees from the tangent of its half: a tangent of 1 would give 2 *
// 45 = 90.
float AVordelTutorialScene::GetLensFOV() const
{
    return static_cast<float>(Degrees(2.0 * std::atan(LensTanHalfFOV)));
}

// The order is part of the result. BuildIsland assigns PlatformPath afresh and BuildPlatforms
// appends to it, and BuildBackstage stores the lamp bases that BuildLights aims from; swapping
// either pair would lose path points or put the lights in the wrong place.
FTransform AVordelTutorialScene::BuildScene()
{
    if (UWorld* World = GetWorld())
    {
        BuildStage(World);
        BuildIsland(World);
        BuildBackstage(World);
        BuildPlatforms(World);
        BuildForest(World);
        BuildLights(World);
        VordelPropKit::SpawnPostProcessVolume(World, 0.f);
    }
    // The stage's top is at Z 0, and 92 is the height above the floor that the path points use as
    // well, so the player starts standing on the stage.
    return FTransform(FRotator::ZeroRotator, FVector(-520, 0, 92));
}

// Tells walls from poles by counting sides under 25 cm. A panel of 3 x 2300 x 1300 has one thin
// side and stops the camera; a beam of 9 x 9 x 700 has two and does not. The size is measured
// along the part's own axes, so turning it changes nothing, and the absolute value allows for a
// mirrored scale.
bool AVordelTutorialScene::StopsTheCamera(const UStaticMeshComponent& Part)
{
    const FVector Size = Part.GetLocalBounds().GetSize() * Part.GetComponentScale();
    int32 Thin = 0;
    for (const double Side : {Size.X, Size.Y, Size.Z})
    {
        Thin += std::abs(Side) < 25.0 ? 1 : 0;
    }
    return Thin < 2;
}

void AVordelTutorialScene::StopTheCameraAtTheSet(UWorld* World)
{
    // Most of the set is drawn and never walked on, so nothing stopped the over-the-shoulder camera from
    // ending inside a wall, the backing or the leaves, which then filled the picture. Walls, panels,
    // blocks and leaves stop it now, for the camera alone; poles, beams and vines it looks past.
    for (TActorIterator<AVordelPropActor> It(World); It; ++It)
    {
        AVordelPropActor* Prop = *It;
        // Water, motes and the hint's outline are left alone: the camera should pass through them.
        if (Cast<AVordelPropWater>(Prop) || Cast<AVordelPropMotes>(Prop) || Prop == Hint.Get())
        {
            continue;
        }
        for (const TObjectPtr<UStaticMeshComponent>& Ref : Prop->Parts)
        {
            UStaticMeshComponent* Part = Ref.Get();
            if (!Part || !StopsTheCamera(*Part))
            {
                continue;
            }
            // A part that was only drawn gets queries switched on with everything ignored first,
            // so it blocks the camera and nothing else. A part that already collides keeps its
            // other responses and only gains the camera's.
            if (!Part->IsQueryCollisionEnabled())
            {
                Part->SetCollisionResponseToAllChannels(ECR_Ignore);
                Part->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
            }
            Part->SetCollisionResponseToChannel(ECC_Camera, ECR_Block);
        }
    }
}

// Unlike the pass over the whole set, this one takes away what the prop blocked before, for all
// its primitive components, and then gives the camera back its thick parts. The clearing has to
// come first, or it would wipe out the camera response as well.
void AVordelTutorialScene::LetOnlyTheCameraMeet(AVordelPropActor& Prop)
{
    std::vector<UPrimitiveComponent*> Components;
    Prop.GetComponents(Components);
    for (UPrimitiveComponent* Component : Components)
    {
        Component->SetCollisionResponseToAllChannels(ECR_Ignore);
    }
    for (const TObjectPtr<UStaticMeshComponent>& Ref : Prop.Parts)
    {
        if (UStaticMeshComponent* Part = Ref.Get(); Part && StopsTheCamera(*Part))
        {
            Part->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
            Part->SetCollisionResponseToChannel(ECC_Camera, ECR_Block);
        }
    }
}

// Place is the centre of the block and Size its full size, so a block 320 high at Z -160 has its
// top at 0. Returns the solid block without its grass, or null if it could not be spawned.
AVordelPropActor* AVordelTutorialScene::SpawnEarthBlock(UWorld* World, const FVector& Place,
                                                        const FVector& Size, FName Slot, float Yaw,
                                                        float Grass)
{
    const FRotator Rotation(0, Yaw, 0);
    AVordelPropActor* Block = SpawnPlain(World, Place, Rotation);
    if (Block)
    {
        Block->AddBox(FVector::ZeroVector, Size, FLinearColor(0.34f, 0.31f, 0.37f, 1.f), true);
        Block->SetVisualSlot(Slot);
        PutSurface(Block, EarthPicture, 330.f, FLinearColor(2.1f, 1.95f, 1.8f, 1.f), 0.9f, 0.f);
    }
    // The grass ends half a centimetre above the block, so the two tops do not flicker through
    // each other. For the stage the slab's centre is at -160 + 137 + 0.5 = -22.5 and its top at
    // 0.5. It is not solid: feet rest on the block beneath.
    const FVector SlabPlace(Place.X, Place.Y, Place.Z + (Size.Z - Grass) / 2 + 0.5);
    if (AVordelPropActor* Slab = SpawnPlain(World, SlabPlace, Rotation))
    {
        Slab->AddBox(FVector::ZeroVector, FVector(Size.X + 8, Size.Y + 8, Grass),
                     FLinearColor(0.1f, 0.3f, 0.08f, 1.f), false);
        PutSurface(Slab, GrassPicture, 230.f, FLinearColor(0.5f, 0.62f, 0.36f, 1.f), 0.95f, 0.f);
    }
    return Block;
}

// Sets up what the lens looks at, layered along Y from the back: the wall's face at -60, the
// painted panel up to -57, the mirror at -53 and the hint at -43. Moving one of them may bury it
// in its neighbour.
void AVordelTutorialScene::BuildStage(UWorld* World)
{
    SpawnEarthBlock(World, FVector(50, 95, -160), FVector(1900, 310, 320), "Tutorial.Stage", 0.f, 46.f);
    if (AVordelPropActor* Back = SpawnPlain(World, FVector(0, -120, 470)))
    {
        Back->AddBox(FVector::ZeroVector, FVector(2300, 120, 1300), WallColor, true);
        Back->SetVisualSlot("Tutorial.Wall.Back");
        Back->SetPartsSurface(DarkWood, 220.f, FLinearColor(0.5f, 0.45f, 0.4f, 1.f), 0.85f);
    }
    // Turned a quarter, so the panel's 3 cm side points at the lens and its 2300 runs along X. Its
    // centre at -58.5 puts its back exactly on the wall's face.
    if (AVordelPropActor* Backdrop = SpawnPlain(World, FVector(0, -58.5, 470), FRotator(0, 90, 0)))
    {
        UStaticMeshComponent* Panel =
            Backdrop->AddBox(FVector::ZeroVector, FVector(3, 2300, 1300), WallColor, false);
        Panel->SetCastShadow(false);
        UTexture2D* Picture = VordelPropKit::LoadPictureFile("UI/TutorialForest/backdrop.png");
        if (UMaterialInstanceDynamic* Material =
                VordelPropKit::MakeTutorialMaterial(Backdrop, "M_VordelTutorial_Panel", ""))
        {
            if (Picture)
            {
                Material->SetTextureParameterValue("BaseTexture", Picture);
            }
            Material->SetScalarParameterValue("TilesU", 1.f);
            Material->SetScalarParameterValue("TilesV", 1.f);
            Material->SetScalarParameterValue("Roughness", 0.6f);
            // Without the picture the panel keeps its tint but does not glow, so a missing file
            // leaves a dull wall and not a bright blank one.
            Material->SetScalarParameterValue("Glow", Picture ? 0.1f : 0.f);
            Material->SetVectorParameterValue("Tint", FLinearColor(0.62f, 0.7f, 0.62f, 1.f));
            Panel->SetMaterial(0, Material);
        }
    }
    if (AVordelPropActor* Left = SpawnPlain(World, FVector(-910, 95, 350)))
    {
        Left->AddBox(FVector::ZeroVector, FVector(20, 310, 700), WallColor, true);
        Left->SetVisualSlot("Tutorial.Wall.Left");
        PutSurface(Left, LeavesPicture, 190.f, FLinearColor(1.2f, 1.35f, 1.05f, 1.f), 0.95f, 0.f);
    }
    // The ledge stands on the stage and ends at 165 + 165 = 330, the height the door is placed at
    // and the goal of the platform path.
    SpawnEarthBlock(World, FVector(720, 30, 165), FVector(560, 180, 330), "Tutorial.Ledge", 0.f, 40.f);
    Mirror = SpawnTutorialMirror(World, FVector(0, -53, 0), FRotator(0, 90, 0));
    Hint = SpawnPlain(World, FVector(0, -43, LensHeight));
    // The four bars make a frame 150 wide and 182 high around the lens height, with an opening of
    // 118 x 150. Its place 10 cm in front of the mirror keeps it clear of the glass.
    if (Hint)
    {
        const FLinearColor Frame(0.5f, 0.95f, 1.f, 1.f);
        // Sixteen centimetres a side, so it reads through the lens at 1280 x 720 as a bold outline.
        Hint->AddBox(FVector(0, 0, 83), FVector(150, 2, 16), Frame, false);
        Hint->AddBox(FVector(0, 0, -83), FVector(150, 2, 16), Frame, false);
        Hint->AddBox(FVector(-67, 0, 0), FVector(16, 2, 182), Frame, false);
        Hint->AddBox(FVector(67, 0, 0), FVector(16, 2, 182), Frame, false);
        Hint->SetPartsLighting(true, false, false, false);
        // Its glow is put on now, while it hides: its first draw is made under the cover, not in the
        // frame the hint first shows.
        HintGlow = VordelPropKit::MakeTutorialMaterial(Hint.Get(), "M_VordelTutorial_Panel", std::string());
        if (HintGlow)
        {
            HintGlow->SetScalarParameterValue("Roughness", 1.f);
            HintGlow->SetScalarParameterValue("Glow", 4.f);
            Hint->SetPartsMaterial(HintGlow.Get());
        }
        Hint->SetActorHiddenInGame(true);
    }
    const FTransform DoorPlace(FRotator(0, 90, 0), FVector(600, -52, 330));
    // Spawned deferred, so the target scene and the sign size are in place before the door
    // finishes spawning and builds itself from them.
    if (auto* Spawned = World->SpawnActorDeferred<AVordelPropDoor>(nullptr, DoorPlace))
    {
        Spawned->TargetScene = NextScene;
        Spawned->SignSize = 30.f;
        World->FinishSpawningActor(Spawned, DoorPlace);
        Door = Spawned;
    }
}

// Its settings are written between the deferred spawn and the finish, since the mirror is built
// from them; a value changed after the finish may come too late. Returns null if the spawn fails.
AVordelPropMirror* AVordelTutorialScene::SpawnTutorialMirror(UWorld* World, const FVector& Place,
                                                             const FRotator& Rotation)
{
    const FTransform Transform(Rotation, Place);
    auto* Spawned = World->SpawnActorDeferred<AVordelPropMirror>(nullptr, Transform);
    if (!Spawned)
    {
        return nullptr;
    }
    // The glass runs from 50 to 350 above the mirror's foot. The hit zone further down is centred
    // on LensHeight, the same height as the hint's frame, so the two must move together.
    Spawned->GlassWidth = 150.f;
    Spawned->GlassHeight = 300.f;
    Spawned->GlassBottom = 50.f;
    Spawned->FrameThickness = 36.f;
    // Gilt brocade: the warm tint over the pale picture reads as gold under the set lights; at the
    // full 2.7 the lens view burns the frame to a pale glow.
    Spawned->FrameColor = FLinearColor(1.1f, 0.75f, 0.18f, 1.f);
    Spawned->FrameTexture = "floral_jacquard/floral_jacquard_diff_2k";
    Spawned->FrameTextureTile = 64.f;
    Spawned->FrameRoughness = 0.3f;
    Spawned->bArchedTop = true;
    Spawned->bOnFeet = true;
    Spawned->FootReach = 34.f;
    Spawned->StrikeCue = "world_mirror_crack";
    Spawned->bMirrorSign = false;
    Spawned->HitZoneExtent = FVector(20, 60, 75);
    Spawned->HitZoneCenter = FVector(20, 0, LensHeight);
    Spawned->bShowSlashOnStrike = true;
    // The lens stands 20 m away and the whole stage is one shot: the reflection never throttles.
    Spawned->MaxCaptureDistance = 100000.f;
    Spawned->FullRateDistance = 100000.f;
    // Captured every frame, so its picture is kept to what the pixel look can show: from the lens the
    // glass is about 100 x 200 screen pixels, 40 x 75 look pixels, and at 1024 x 2048 the reflection
    // cost more than the whole main view on software GL. The picture follows the glass's size on the
    // screen, 128 x 256 from the lens (still finer than the look), and 256 x 512 at most up close.
    Spawned->RenderTargetWidth = 256;
    Spawned->bFitReflectionToScreen = true;
    World->FinishSpawningActor(Spawned, Transform);
    return Spawned;
}

// Configured before the spawn is finished, as the mirror is. The flow runs along +Y, from the
// stage towards the lens.
AVordelPropWater* AVordelTutorialScene::SpawnTutorialWater(UWorld* World, const FVector& Place,
                                                           const FRotator& Rotation)
{
    const FTransform Transform(Rotation, Place);
    auto* Spawned = World->SpawnActorDeferred<AVordelPropWater>(nullptr, Transform);
    if (!Spawned)
    {
        return nullptr;
    }
    Spawned->VisualSlot = "Tutorial.Water";
    Spawned->HazardExtent = FVector(1500, 1500, 100);
    Spawned->FlowDirection = FVector(0, 1, 0);
    Spawned->WaterColor = FLinearColor(0.03f, 0.02f, 0.11f, 1.f);
    Spawned->FoamColor = FLinearColor(0.78f, 0.74f, 0.95f, 1.f);
    Spawned->bArenaSea = true;
    Spawned->SeaAmplitude = 0.14f;
    Spawned->SeaChop = 0.6f;
    Spawned->SeaSlosh = 0.f;
    Spawned->StreakCount = 14;
    World->FinishSpawningActor(Spawned, Transform);
    return Spawned;
}

// Lays out the ground around the lens, the way up and the walking route. A point at distance D
// along a sight line is (-S * D, K - C * D) on the left and (S * D, K - C * D) on the right; a
// second term in C and S moves it sideways, out of the picture.
void AVordelTutorialScene::BuildIsland(UWorld* World)
{
    // The angle between the lens axis and the sight line through BarEdge, a share of half the
    // picture's width: 1 would be the very edge of the picture.
    const double Theta = std::atan(LensTanHalfFOV * BarEdge);
    const float S = static_cast<float>(std::sin(Theta));
    const float C = static_cast<float>(std::cos(Theta));
    const float K = LensDistance;
    SpawnEarthBlock(World, FVector(0, K + 100, -160), FVector(840, 700, 320), "Tutorial.Island", 0.f, 46.f);
    // The pier follows the left sight line from D = 1107.5 - 807.5 = 300 to 1915. Its middle lies
    // 135 outside the line and it is 240 wide, so its near edge stays 15 cm out of the lens's
    // view.
    SpawnEarthBlock(World, FVector(-1107.5f * S - 135 * C, K - 1107.5f * C + 135 * S, -160),
                    FVector(1615, 240, 320), "Tutorial.Pier", static_cast<float>(Degrees(std::atan2(-C, -S))),
                    46.f);
    const float X1 = -1895 * S - 135 * C;
    // The route on foot from the stage, along the pier and onto the island, at standing height
    // over ground at Z 0. It is assigned and not appended, so BuildLadders, which adds the last
    // point, has to come after it.
    GroundPath = {FVector(X1, 70, 92), FVector(X1, K - 1895 * C + 135 * S, 92),
                  FVector(-320 * S - 135 * C, K - 320 * C + 135 * S, 92), FVector(-270, K + 60, 92)};
    BuildLadders(World);

    const float LandingY = K - LadderDistance - 52.5f;
    const FLinearColor WoodTint(0.9f, 0.86f, 0.82f, 1.f);
    // The landing's top is at 300, the height of the ladders, so a climber steps off level. Its
    // edge towards the lens reaches 5 cm past the ladder distance, which leaves no gap at the top.
    if (AVordelPropActor* Landing = SpawnPlain(World, FVector(5, LandingY, 290)))
    {
        Landing->AddBox(FVector::ZeroVector, FVector(310, 115, 20), SetGray, true);
        Landing->SetVisualSlot("Tutorial.Catwalk.Landing");
        Landing->SetPartsLighting(true, false, false, false);
        PutSurface(Landing, DarkWood, 170.f, WoodTint, 0.65f, 0.f);
    }
    // The catwalk follows the right sight line from D = 160 to 1080, with its middle 87 outside
    // it. At 150 wide its near edge stays 12 cm out of the picture, and its top is level with the
    // landing.
    if (AVordelPropActor* Catwalk =
            SpawnPlain(World, FVector(620 * S + 87 * C, K - 620 * C + 87 * S, 290),
                       FRotator(0, static_cast<float>(Degrees(std::atan2(-C, S))), 0)))
    {
        Catwalk->AddBox(FVector::ZeroVector, FVector(920, 150, 20), SetGray, true);
        Catwalk->SetVisualSlot("Tutorial.Catwalk");
        Catwalk->SetPartsLighting(true, false, false, false);
        PutSurface(Catwalk, DarkWood, 170.f, WoodTint, 0.65f, 0.f);
    }
    if (AVordelPropActor* Trestle = SpawnPlain(World, FVector::ZeroVector))
    {
        FVector Previous[2];
        // Five frames stand under the catwalk, at 230, 435, 640, 845 and 1050 along the sight
        // line. Each has posts 60 to either side that end at 280, the underside of the boards.
        for (float D = 230.f; D <= 1050.f; D += 205.f)
        {
            const FVector P(S * D + 87 * C, K - C * D + 87 * S, 0);
            FVector Posts[2];
            for (int32 Side = 0; Side < 2; ++Side)
            {
                const float Sign = Side == 0 ? -1.f : 1.f;
                const FVector Q = P + FVector(C, S, 0) * (60 * Sign);
                Posts[Side] = Q;
                Trestle->AddBeam(FVector(Q.X, Q.Y, -150), FVector(Q.X, Q.Y, 280), 10.f, SetGray, false);
                // The first frame has no neighbour to be braced to. From the second on, one side's
                // brace rises from 60 to 240 while the other's falls, and Previous is replaced
                // only after it has been used.
                if (D > 230.f)
                {
                    const float From = Sign < 0 ? 60.f : 240.f;
                    const float To = Sign < 0 ? 240.f : 60.f;
                    Trestle->AddBeam(FVector(Previous[Side].X, Previous[Side].Y, From), FVector(Q.X, Q.Y, To),
                                     6.f, SetGray, false);
                }
                Previous[Side] = Q;
            }
            Trestle->AddBeam(FVector(Posts[0].X, Posts[0].Y, 268), FVector(Posts[1].X, Posts[1].Y, 268), 8.f,
                             SetGray, false);
            Trestle->AddBeam(FVector(Posts[0].X, Posts[0].Y, 150), FVector(Posts[1].X, Posts[1].Y, 150), 6.f,
                             SetGray, false);
        }
        Trestle->SetPartsLighting(true, false, false, false);
        PutSurface(Trestle, DarkWood, 110.f, WoodTint, 0.7f, 0.f);
    }
    // The landing's top at 300 plus the standing height of 92 gives 392. PlatformPath starts here
    // with the point near the landing's far edge, and BuildPlatforms adds the rest.
    LandingSpot = FVector(-60, LandingY, 392);
    LandingPath = {LandingSpot};
    PlatformPath = {FVector(-125, K - LadderDistance - 94.5f, 392)};

    if (AVordelPropActor* Stump = SpawnPlain(World, FVector(0, K + 40, 0)))
    {
        const FLinearColor Bark(0.34f, 0.31f, 0.37f, 1.f);
        Stump->AddCylinder(FVector(0, 0, 61), 56.f, 122.f, Bark, FRotator::ZeroRotator, true);
        for (int32 Root = 0; Root < 5; ++Root)
        {
            // Five roots spread evenly round the trunk, 72 degrees apart, starting at 20.
            const double Phi = (20.0 + 72.0 * Root) * UE_PI / 180.0;
            const FVector Dir(std::cos(Phi), std::sin(Phi), 0);
            Stump->AddBeam(Dir * 20 + FVector(0, 0, 30), Dir * 58 + FVector(0, 0, 2), 11.f, Bark, false);
        }
        PutSurface(Stump, BarkPicture, 110.f, FLinearColor(1.7f, 1.6f, 1.5f, 1.f), 0.9f, 0.f);
        // A copy made before the model is added, so the loop below hides only the plain shapes.
        // Reading Parts after that would hide the model as well. Hidden is not gone: the cylinder
        // stays solid and still carries the player.
        const std::vector<TObjectPtr<UStaticMeshComponent>> Plain = Stump->Parts;
        if (UStaticMeshComponent* Model =
                Stump->AddAssetPart("Forest.Trunk", FVector::ZeroVector, FRotator(0, 40, 0)))
        {
            VordelForestKit::DressAssetPart(Model, FVector(2.7, 2.7, 1.2774869));
            VordelForestKit::SetTrunkFactors(Model);
            for (const TObjectPtr<UStaticMeshComponent>& Part : Plain)
            {
                if (Part)
                {
                    Part->SetVisibility(false, true);
                }
            }
        }
        // The pale cut face lies just above the trunk's top at 122. If the plane cannot be made, a
        // thin disc takes its place.
        if (!Stump->AddGlowPlane(FVector(0, 0, 122.6), FVector2D(50, 50),
                                 FLinearColor(0.75f, 0.58f, 0.36f, 1.f), 0.18f, 1.f, true, false))
        {
            Stump->AddCylinder(FVector(0, 0, 122.5), 50.f, 1.f, FLinearColor(0.55f, 0.42f, 0.27f, 1.f),
                               FRotator::ZeroRotator, false);
        }
    }
    if (AVordelPropActor* Board = SpawnPlain(World, FVector(0, K + CraneOffset.Y + 58, 0)))
    {
        // Solid: a player walked into it would have the camera's probe start inside it.
        UStaticMeshComponent* Face = Board->AddBox(FVector(0, 0, 250), FVector(540, 3, 420),
                                                   FLinearColor(0.6f, 0.68f, 0.55f, 1.f), true);
        Face->SetCastShadow(false);
        Face->SetMaterial(0, VordelPropKit::MakeSurfaceMaterial(Board, LampFace, 9000.f,
                                                                FLinearColor(0.62f, 0.72f, 0.58f, 1.f), 0.95f,
                                                                0.8f));
        // The frame hugs the board's outer edges: the face reaches 270 to each side and the posts
        // stand at 274, with struts that lean back towards the lens.
        for (const float Side : {-274.f, 274.f})
        {
            Board->AddBeam(FVector(Side, 4, 0), FVector(Side, 4, 468), 8.f, SetGray, false);
            Board->AddBeam(FVector(Side, -4, 200), FVector(Side, -120, 0), 6.f, SetGray, false);
        }
        Board->AddBeam(FVector(-274, 4, 464), FVector(274, 4, 464), 8.f, SetGray, false);
    }
    BuildTripod(World);
}

// Places a black ladder on each of the two sight lines, so that from the lens they stand as bars
// at the sides of the picture. The left one comes first, and the walking route relies on that.
void AVordelTutorialScene::BuildLadders(UWorld* World)
{
    Ladders.clear();
    for (const float Side : {-1.f, 1.f})
    {
        // At 90 degrees a ladder faces +Y, towards the lens; the toe-in turns each one a little
        // towards the middle.
        const double Psi = (90.0 + Side * LadderToeInDegrees) * UE_PI / 180.0;
        const FVector F(std::cos(Psi), std::sin(Psi), 0);
        // Puts the ladder's inner front corner exactly on the sight line: back by 3, half the rail
        // depth, and outwards by 36, half the width. Changing Width or RailDepth below means
        // changing these two numbers too.
        const FVector Place(Side * LadderDistance * BarEdge * LensTanHalfFOV - 3 * F.X + 36 * Side * F.Y,
                            LensDistance - LadderDistance - 3 * F.Y - 36 * Side * F.X, 0);
        const FTransform Transform(FRotator(0, static_cast<float>(Degrees(Psi)), 0), Place);
        AVordelPropLadder* Ladder = World->SpawnActorDeferred<AVordelPropLadder>(nullptr, Transform);
        if (Ladder)
        {
            Ladder->VisualSlot = "Tutorial.Ladder";
            Ladder->Height = 300.f;
            Ladder->Width = 72.f;
            Ladder->RailDepth = 6.f;
            Ladder->Color = Black;
            World->FinishSpawningActor(Ladder, Transform);
        }
        // A failed spawn is stored as null, so index 0 stays the left ladder whatever happens to
        // the other.
        Ladders.push_back(Ladder);
        if (!Ladder)
        {
            continue;
        }
        // Solid trunks behind and outside the ladder thicken the bar. The minus sign on Side
        // points outwards for both, since the ladder's own Y axis runs against the world's X. The
        // first ends at 280, under the landing; the second rises to 1240.
        BarTrunks.push_back(Ladder->AddCylinder(FVector(-52, -14 * Side, 140), 96.f, 280.f, Black,
                                                FRotator::ZeroRotator, true));
        BarTrunks.push_back(Ladder->AddCylinder(FVector(-20, -90 * Side, 620), 84.f, 1240.f, Black,
                                                FRotator::ZeroRotator, true));
    }
    if (!Ladders.empty() && Ladders[0])
    {
        // The route ends 8 cm in front of the place where the left ladder is mounted, lifted to
        // standing height.
        const FVector Forward =
            Ladders[0]->GetRootComponent() ? Ladders[0]->GetActorForwardVector() : FVector(1, 0, 0);
        GroundPath.push_back(Ladders[0]->GetMountLocation() + Forward * 8 + FVector(0, 0, 92));
    }
}

// Stands at the lens, with its own +X turned to the stage. The drawn parts are not solid; one
// plain blocker takes their place for collision, so a player cannot catch on a leg.
void AVordelTutorialScene::BuildTripod(UWorld* World)
{
    Tripod = SpawnPlain(World, FVector(0, LensDistance, 0), FRotator(0, -90, 0));
    if (!Tripod)
    {
        return;
    }
    const float H = LensHeight;
    const FLinearColor Metal(0.24f, 0.24f, 0.27f, 1.f);
    const FVector Top(-67.5, 0, H - 46);
    for (const FVector& Foot : {FVector(22, 0, 0), FVector(-155, 62, 0), FVector(-155, -62, 0)})
    {
        // A cylinder stands along its Z axis: pitching the leg's direction down a quarter turn puts Z on it.
        const FVector Leg = Top - Foot;
        // A leg that stood upright would have pitch 90, and 90 - 90 leaves the cylinder as it is;
        // a leaning leg is tilted by just the difference.
        const FRotator Along = Leg.Rotation();
        Tripod->AddShape(EVordelPropShape::Cylinder, (Top + Foot) * 0.5,
                         FRotator(Along.Pitch - 90, Along.Yaw, 0), FVector(7, 7, Leg.Size()), Metal, false);
    }
    Tripod->AddCylinder(FVector(-67.5, 0, H - 38), 14.f, 16.f, Metal, FRotator::ZeroRotator, false);
    // Shapes that are given Head have places relative to this pivot and turn with it. The legs,
    // lights and glow planes are not given it, so their heights count from the ground and they
    // stay put when the head turns.
    TripodHead = Tripod->AddPivot(FVector(-67.5, 0, H));
    USceneComponent* Head = TripodHead.Get();
    Tripod->AddBox(FVector::ZeroVector, FVector(87, 48, 60), FLinearColor(0.45f, 0.42f, 0.36f, 1.f), false,
                   Head);
    Tripod->AddCylinder(FVector(52.5, 0, 0), 36.f, 18.f, FLinearColor(0.02f, 0.02f, 0.03f, 1.f),
                        FRotator(90, 0, 0), false, Head);
    Tripod->AddCylinder(FVector(46.5, 0, 0), 46.f, 6.f, Metal, FRotator(90, 0, 0), false, Head);
    Tripod->AddCylinder(FVector(-25.5, 0, 55), 54.f, 13.f, Metal, FRotator(0, 0, 90), false, Head);
    Tripod->AddCylinder(FVector(25.5, 0, 55), 54.f, 13.f, Metal, FRotator(0, 0, 90), false, Head);
    Tripod->AddBox(FVector(-12, -31, 9), FVector(42, 13, 16), Metal, false, Head);
    RecLamp = Tripod->AddSphere(FVector(40.5, 18, 21), FVector(9, 9, 9), FLinearColor(1.f, 0.05f, 0.03f, 1.f),
                                false, Head);
    RecLight =
        Tripod->AddPointLight(FVector(-8, 23, H + 12), 0.12f, 40.f, FLinearColor(1.f, 0.08f, 0.04f, 1.f));
    Tripod->AddBlocker(FVector(-71.5, 0, 95), FVector(80, 34, 190));
    Tripod->SetVisualSlot("Tutorial.TripodCamera");
    Tripod->AddGlowPlane(FVector(-4, -2, H + 2), FVector2D(10, 10), FLinearColor(0.75f, 0.9f, 1.f, 1.f), 2.4f,
                         1.f, false, true);
    Tripod->AddGlowPlane(FVector(-4, -2, H + 2), FVector2D(2.2, 27), FLinearColor(0.75f, 0.9f, 1.f, 1.f),
                         1.6f, 0.8f, false, true);
    RecGlow = Tripod->AddGlowPlane(RecLampSpot, FVector2D(7, 7), FLinearColor(1.f, 0.06f, 0.03f, 1.f), 2.2f,
                                   1.f, false, true);
    // Made with no intensity and kept in a member, so it is there to be turned up without a new
    // light being spawned.
    FallenLight =
        Tripod->AddPointLight(FVector(-40, -95, H), 0.f, 300.f, FLinearColor(1.f, 0.85f, 0.65f, 1.f));
    // The reels are an actor of their own, so their lighting channels can be set without touching
    // the tripod's parts. Spawned at the tripod's transform, they use the same local coordinates,
    // and the attachment makes them follow it.
    if (AVordelPropActor* Reels = SpawnPlain(World, Tripod->GetActorLocation(), Tripod->GetActorRotation()))
    {
        if (USceneComponent* Base = Reels->GetRootComponent())
        {
            Base->AttachToComponent(Tripod->GetRootComponent(),
                                    FAttachmentTransformRules::KeepWorldTransform);
        }
        for (const float Side : {-1.f, 1.f})
        {
            const float Y = 16.5f * Side;
            const float Z = H + 31;
            Reels->AddCylinder(FVector(-30, Y, Z), 29.f, 4.f, FLinearColor(0.05f, 0.05f, 0.06f, 1.f),
                               FRotator(90, 0, 0), false);
            Reels->AddCylinder(FVector(-27.8, Y, Z), 20.f, 1.f, FLinearColor(0.22f, 0.13f, 0.07f, 1.f),
                               FRotator(90, 0, 0), false);
            Reels->AddCylinder(FVector(-27, Y, Z), 6.5f, 1.5f, FLinearColor(0.95f, 0.72f, 0.3f, 1.f),
                               FRotator(90, 0, 0), false);
            // Each bar crosses the whole reel, so three of them at 60 degree steps read as six
            // spokes.
            for (const float Roll : {30.f, 90.f, 150.f})
            {
                Reels->AddShape(EVordelPropShape::Cube, FVector(-27.2, Y, Z), FRotator(0, 0, Roll),
                                FVector(1, 27, 2.4), FLinearColor(0.5f, 0.5f, 0.55f, 1.f), false);
            }
        }
        Reels->SetPartsLighting(true, true, false, false);
    }
}

// The timber behind the set, which the lens does not see but a walking player does. The left poles
// stand at -927, just behind the wall that ends at -920, and the right ones just past the back
// wall's end at 1150.
void AVordelTutorialScene::BuildBackstage(UWorld* World)
{
    const FLinearColor WoodTint(0.9f, 0.86f, 0.82f, 1.f);
    if (AVordelPropActor* Scaffold = SpawnPlain(World, FVector::ZeroVector))
    {
        for (const float Y : {-40.f, 95.f, 235.f})
        {
            Scaffold->AddBeam(FVector(-927, Y, 0), FVector(-927, Y, 700), 9.f, SetGray, false);
        }
        for (const float Z : {20.f, 350.f, 690.f})
        {
            Scaffold->AddBeam(FVector(-927, -55, Z), FVector(-927, 248, Z), 9.f, SetGray, false);
        }
        Scaffold->AddBeam(FVector(-932, -20, 470), FVector(-1152, -20, -150), 8.f, SetGray, false);
        Scaffold->AddBeam(FVector(-932, 200, 470), FVector(-1152, 200, -150), 8.f, SetGray, false);
        Scaffold->AddBeam(FVector(1156, -70, 0), FVector(1156, -70, 900), 9.f, SetGray, false);
        Scaffold->AddBeam(FVector(1156, -170, 0), FVector(1156, -170, 900), 9.f, SetGray, false);
        Scaffold->AddBeam(FVector(1156, -175, 450), FVector(1156, -65, 450), 9.f, SetGray, false);
        Scaffold->AddBeam(FVector(1160, -120, -150), FVector(1412, -120, 520), 8.f, SetGray, false);
        Scaffold->SetPartsLighting(true, false, false, false);
        PutSurface(Scaffold, DarkWood, 110.f, WoodTint, 0.7f, 0.f);
    }
    // The heights 700 and 330 and both targets are written out again in BuildLights. Change them
    // in both places, or the beams will no longer come from the lamp heads.
    WorkLampBase = FVector(310, LensDistance + 270, 0);
    WorkLampGlow = SpawnLampStand(World, WorkLampBase, 700.f, FVector(0, LensDistance - 60, 160), 1.f);
    StageLampBase = FVector(-850, 292, 0);
    StageLampGlow = SpawnLampStand(World, StageLampBase, 330.f, FVector(-250, 40, 120), 1.8f);
}

// Builds a stand and a head aimed from its top at Target; Scale changes the head alone. Returns
// the material of the lamp's face, made with no glow, so that the caller can light it up later. It
// is null if the head or the material could not be made.
UMaterialInstanceDynamic* AVordelTutorialScene::SpawnLampStand(UWorld* World, const FVector& Base,
                                                               float Height, const FVector& Target,
                                                               float Scale)
{
    const FLinearColor WoodTint(0.9f, 0.86f, 0.82f, 1.f);
    if (AVordelPropActor* Stand = SpawnPlain(World, FVector::ZeroVector))
    {
        Stand->AddBeam(Base, Base + FVector(0, 0, Height), 10.f, SetGray, true);
        Stand->AddBeam(Base + FVector(-70, 0, 4), Base + FVector(70, 0, 4), 8.f, SetGray, false);
        Stand->AddBeam(Base + FVector(0, 70, 4), Base + FVector(0, -70, 4), 8.f, SetGray, false);
        Stand->AddBeam(Base + FVector(0, 0, 150), Base + FVector(-60, 0, 8), 6.f, SetGray, false);
        Stand->AddBeam(Base + FVector(0, 0, 150), Base + FVector(60, 0, 8), 6.f, SetGray, false);
        Stand->SetPartsLighting(true, true, false, false);
        PutSurface(Stand, DarkWood, 110.f, WoodTint, 0.7f, 0.f);
    }
    const FVector Top = Base + FVector(0, 0, Height);
    AVordelPropActor* Head = SpawnPlain(World, Top, Aim(Target - Top));
    if (!Head)
    {
        return nullptr;
    }
    const float A = Scale;
    const FLinearColor Housing(0.03f, 0.03f, 0.035f, 1.f);
    Head->AddBox(FVector(-6, 0, 0), FVector(34 * A, 58 * A, 44 * A), Housing, false);
    Head->AddShape(EVordelPropShape::Cube, FVector(18 * A, 0, 30 * A), FRotator(-35, 0, 0),
                   FVector(26 * A, 54 * A, 2 * A), Housing, false);
    Head->AddShape(EVordelPropShape::Cube, FVector(18 * A, 0, -30 * A), FRotator(35, 0, 0),
                   FVector(26 * A, 54 * A, 2 * A), Housing, false);
    Head->SetPartsLighting(true, true, false, false);
    UStaticMeshComponent* Face = Head->AddBox(FVector(12 * A, 0, 0), FVector(3, 50 * A, 36 * A),
                                              FLinearColor(0.02f, 0.02f, 0.02f, 1.f), false);
    Face->SetCastShadow(false);
    UMaterialInstanceDynamic* Material = VordelPropKit::MakeSurfaceMaterial(
        Head, LampFace, 60.f, FLinearColor(0.05f, 0.045f, 0.04f, 1.f), 0.4f, 0.f);
    if (Material)
    {
        Face->SetMaterial(0, Material);
    }
    return Material;
}

// From the lens the five platforms form a level row, 245 apart and all with their tops at 440,
// while their real depths run from 1380 down to 250. The player crosses a staggered path that
// looks flat in the picture.
void AVordelTutorialScene::BuildPlatforms(UWorld* World)
{
    Water = SpawnTutorialWater(World, FVector(0, 1200, -220), FRotator::ZeroRotator);
    Platforms.clear();
    const float Rows[5][2] = {{-580, 1380}, {-335, 1090}, {-90, 800}, {155, 520}, {400, 250}};
    for (const auto& Row : Rows)
    {
        // Appended in walking order from the landing to the ledge. Each row gives a point, even
        // when its actor could not be spawned.
        PlatformPath.push_back(SpawnPlatform(World, Row[0], 440.f, Row[1], 150.f));
    }
    // The route ends on the ledge: its top at 330 plus 92.
    PlatformPath.push_back(FVector(560, 45, 422));
}

// Turns a place as it should look on the plane Y = 0 into a real one at Depth, by scaling about
// the lens. With the lens 2000 away and 150 high, the last row (400, 440) at depth 250 gets Share
// (1750 - 75) / 2000 = 0.8375, so it stands at X 335, is about 193 wide and has its top at about
// 393.
FVordelTutorialPlatform AVordelTutorialScene::PlacePlatform(float ApparentX, float ApparentTop, float Depth,
                                                            float Extent, float LensDistance,
                                                            float LensHeight)
{
    FVordelTutorialPlatform Out;
    const float K = LensDistance;
    const float H = LensHeight;
    // Measured to the face nearest the lens, because that face sets the width and the top edge
    // seen in the picture. Depth must leave the platform wholly in front of the lens, or the share
    // is no longer positive.
    Out.Share = (K - Depth - Extent / 2) / K;
    const float Far = (K - Depth + Extent / 2) / K;
    Out.Top = H + (ApparentTop - H) * Out.Share;
    // Chosen so that the underside's far edge appears 60 below the top. In the example that is 290
    // * 0.8375 - 230 * 0.9125 = 33. Close to the lens the result can drop below zero, and then a
    // slab 8 cm thick is used.
    Out.Thickness = FMath::Max((ApparentTop - H) * Out.Share - (ApparentTop - 60 - H) * Far, 8.f);
    Out.RealWidth = 230.f * Out.Share;
    Out.RealX = Out.Share * ApparentX;
    Out.StandingPoint = FVector(Out.RealX, Depth, Out.Top + 92);
    return Out;
}

FVector AVordelTutorialScene::SpawnPlatform(UWorld* World, float ApparentX, float ApparentTop, float Depth,
                                            float Extent)
{
    const FVordelTutorialPlatform P =
        PlacePlatform(ApparentX, ApparentTop, Depth, Extent, LensDistance, LensHeight);
    Platforms.push_back(P);
    const float S = P.Share;
    const float T = P.Thickness;
    if (AVordelPropActor* Prop = SpawnPlain(World, FVector(P.RealX, Depth, P.Top - T / 2)))
    {
        // The whole actor is scaled by its share, which makes leaves and vines look equally large
        // from the lens on every platform. Sizes that must stay real are divided by S first:
        // Extent / S ends up as Extent, while the width of 230 shrinks to RealWidth.
        Prop->SetActorScale3D(FVector(S, S, S));
        const FLinearColor Violet(0.62f, 0.45f, 0.8f, 1.f);
        UStaticMeshComponent* Block =
            Prop->AddBox(FVector::ZeroVector, FVector(230, Extent / S, T / S), Violet, true);
        Prop->AddBox(FVector(0, 0, T / (2 * S) - 3), FVector(230, Extent / S, 6), Violet, false);
        // Material and channels are set while the prop holds only its two boxes. The models added
        // below keep their own look, and Dress gives them their channels.
        Prop->SetPartsMaterial(VordelPropKit::MakePanelMaterial(Prop, LeavesPicture, 3.f, 1.f,
                                                                FLinearColor(1.2f, 1.35f, 1.05f, 1.f), 0.9f));
        Prop->SetPartsLighting(true, false, true, false);
        const float Top = T / (2 * S);
        // The forest's models, lit like the platform itself (channel 2 is the under light's).
        const auto Dress = [](UStaticMeshComponent* Part, const FVector& PivotScale)
        {
            VordelForestKit::DressAssetPart(Part, PivotScale);
            if (Part)
            {
                Part->SetLightingChannels(true, false, true);
            }
            return Part;
        };
        // A bush turned upside down under the top makes the platform a clump of leaves; the block
        // stays only as what the player stands on.
        if (Dress(GiveFarModel(Prop->AddAssetPart(VordelForestKit::BushSlot, FVector(0, 0, Top - 5),
                                                  FRotator(0, 0, 180)),
                               VordelForestKit::BushSlot),
                  FVector(230 * 0.011851852, (Extent / S) * 0.011332634, 1.2648221)))
        {
            // Only the look goes: the hidden block stays solid and carries the player. If the bush
            // is missing, Dress returns null and the block remains in sight.
            Block->SetVisibility(false, true);
        }
        // It hangs from the canopy on a creeper at each end, three segments each; a plain rope where
        // the vine model is missing.
        for (const float Side : {-1.f, 1.f})
        {
            // The creepers hang at 0.36 of the width to either side, about 83 from the middle
            // before scaling. The three segments stack 267 apart and are each turned by another
            // 115 degrees, so that the same model does not show the same side three times.
            const float X = 230 * 0.36f * Side;
            int32 Made = 0;
            for (int32 J = 0; J < 3; ++J)
            {
                const FRotator Turn(0, 115.f * J + (Side > 0 ? 60.f : 0.f), 0);
                Made += Dress(GiveFarModel(Prop->AddAssetPart(VordelForestKit::VineSlot,
                                                              FVector(X, 0, 267 * J + Top - 12), Turn),
                                           VordelForestKit::VineSlot),
                              FVector(3))
                            ? 1
                            : 0;
            }
            // One segment is enough to count as a creeper; the rope is drawn only when all three
            // are missing.
            if (Made == 0)
            {
                UStaticMeshComponent* Rope = Prop->AddBox(FVector(X, 0, Top + 450), FVector(6, 6, 900),
                                                          FLinearColor(0.1f, 0.085f, 0.04f, 1.f), false);
                Rope->SetCastShadow(false);
                Rope->SetLightingChannels(true, false, true);
            }
        }
        // Two short vines hang under it and sway, out of step with every other platform's.
        const float HangX[2] = {-0.27f, 0.3f};
        const float HangScale[2] = {1.7f, 1.2f};
        for (int32 J = 0; J < 2; ++J)
        {
            USceneComponent* Hang = Prop->AddPivot(FVector(HangX[J] * 230, 0, Top - 70));
            // The last value shifts the sway by the platform's apparent place: neighbours 245
            // apart differ by 245 * 0.011, about 2.7.
            Prop->AddSwing(Hang, FRotator(4.5f, 0, 0), 5.2f + 1.3f * J, 1.9f * J + 0.011f * ApparentX);
            Dress(GiveFarModel(Prop->AddAssetPart(VordelForestKit::VineSlot, FVector(0, 0, -95 * HangScale[J]),
                                                  FRotator(0, 150.f * J + 70, 0), Hang),
                               VordelForestKit::VineSlot),
                  FVector(HangScale[J]));
        }
        Prop->SetVisualSlot("Tutorial.Platform");
    }
    UE_LOG(LogVordel, Log,
           "Tutorial platform: apparent (%.0f, %.0f) -> real X %.0f Y %.0f top %.0f, %.0f x %.0f x %.0f",
           ApparentX, ApparentTop, P.RealX, Depth, P.Top, P.RealWidth, Extent, T);
    return P.StandingPoint;
}

// Needs the lamp bases from BuildBackstage. The first lights are on from the start, while the
// backstage fill, both lamps and the catwalk light begin at zero and are kept in members to be
// turned up later.
void AVordelTutorialScene::BuildLights(UWorld* World)
{
    const FLinearColor Fill(0.9f, 1.f, 0.8f, 1.f);
    const FLinearColor Backstage(0.7f, 0.78f, 1.f, 1.f);
    AddDirectional(World, FVector(0, 1000, 1500), FRotator(-25, -45, 0), 5.f, nullptr, true, true, false,
                   false);
    AddDirectional(World, FVector(0, 1500, 600), FRotator(-14, -90, 0), 4.f, &Fill, false, true, false,
                   false);
    // Shines straight up, on channel 2 alone, to light the undersides of the platforms that the
    // lens looks at from below.
    AddDirectional(World, FVector(0, 1000, -800), FRotator(90, 0, 0), 2.f, nullptr, false, false, false,
                   true);
    UDirectionalLightComponent* BackFill = nullptr;
    AddDirectional(World, FVector(0, -800, 1200), FRotator(-32, 100, 0), 0.f, &Backstage, false, true, true,
                   false, &BackFill);
    BackstageFill = BackFill;
    LightRig = SpawnPlain(World, FVector::ZeroVector);
    // Without the rig the lamp members are not set here, so code that uses them has to allow for
    // null.
    if (!LightRig)
    {
        return;
    }
    const FLinearColor Warm(1.f, 0.93f, 0.82f, 1.f);
    const FVector TripodSpot(0, -40, 650);
    if (USpotLightComponent* Spot =
            LightRig->AddSpotLight(TripodSpot, Aim(FVector(0, LensDistance + 30, LensHeight) - TripodSpot),
                                   600.f, 5.5f, 2800.f, FLinearColor::White, false))
    {
        Spot->SetLightingChannels(true, true, false);
    }
    const FVector WorkTop = WorkLampBase + FVector(0, 0, 700);
    const FVector WorkDir = (FVector(0, LensDistance - 60, 160) - WorkTop).GetSafeNormal();
    // The light starts 22 along the beam, in front of the lamp's face, so that the housing does
    // not block it. The stage lamp's head is 1.8 times as large and therefore needs 40.
    WorkLight = LightRig->AddSpotLight(WorkTop + WorkDir * 22, Aim(WorkDir), 0.f, 50.f, 1800.f, Warm, true);
    const FVector StageTop = StageLampBase + FVector(0, 0, 330);
    const FVector StageDir = (FVector(-250, 40, 120) - StageTop).GetSafeNormal();
    StageLight =
        LightRig->AddSpotLight(StageTop + StageDir * 40, Aim(StageDir), 0.f, 46.f, 1600.f, Warm, true);
    CatwalkLight = LightRig->AddPointLight(FVector(330, 1250, 560), 0.f, 1500.f,
                                           FLinearColor(1.f, 0.9f, 0.75f, 1.f), false);
    for (ULightComponent* Light :
         {static_cast<ULightComponent*>(WorkLight.Get()), static_cast<ULightComponent*>(StageLight.Get()),
          static_cast<ULightComponent*>(CatwalkLight.Get())})
    {
        // Any of the three may be missing, so each is tested. Channels 0 and 1 together let these
        // lamps reach the set as well as the parts that are lit on channel 1.
        if (Light)
        {
            Light->SetLightingChannels(true, true, false);
        }
    }
}
