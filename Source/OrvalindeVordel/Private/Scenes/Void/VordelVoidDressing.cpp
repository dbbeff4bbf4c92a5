/*
 * Builds the void's scenery once at BeginPlay, then animates it from Tick. The builders spawn
 * separate props and keep records for the lanterns and drifters; Tick combines those records with
 * world time and the player's flat position. A lantern that has been reached stays lit for good,
 * while a drifter's light fades in and out with distance. Drifters are placed afresh from their
 * base pose each frame, so no error builds up. Tick does not touch the hung pictures.
 */
#include "Scenes/Void/VordelVoidDressing.h"

#include "Audio/VordelAudio.h"
#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelVoidDressing)

namespace
{
// Steps linearly and clamps at Target, so it cannot overshoot: from 0.995 towards 1 with a step of
// 0.0117, Min gives exactly 1.
float Approach(float Current, float Target, float Step)
{
    // The gap is compared squared, so anything closer than 0.0001 snaps to Target.
    if ((Target - Current) * (Target - Current) < 1e-8f)
    {
        return Target;
    }
    return Current < Target ? FMath::Min(Target, Current + Step) : FMath::Max(Target, Current - Step);
}

// A row is a starting pose plus its motion: BobPeriod is seconds per full bob and YawSpeed is
// degrees per second, as Tick uses them.
struct FDriftRow
{
    const char* Slot;
    FVector Location;
    FRotator Rotation;
    float BobHeight;
    float BobPeriod;
    float YawSpeed;
};

// A slot may appear in more than one row, as Void.Chair does. Row order matters: BuildDrifters
// draws one random phase per spawned row, so inserting a row shifts the phases of those after it.
const FDriftRow DriftRows[] = {
    {"Void.Drift.ArmChair", {520, -1650, 70}, {14, 40, -9}, 14, 7, 3},
    {"Void.Drift.Bookshelf", {1750, -420, 110}, {-8, 200, 16}, 18, 9, 1.6f},
    {"Void.Chair", {-300, -520, 150}, {35, 120, 20}, 16, 6, 5},
    {"Void.Drift.Window", {-2050, 250, 90}, {6, 15, -4}, 12, 8, 1.2f},
    {"Void.Drift.Curtains", {-2050, 262, 80}, {6, 15, -4}, 12, 8, 1.2f},
    {"Void.Drift.Sideboard", {1500, 380, 60}, {-10, 250, 6}, 10, 10, 1},
    {"Void.Drift.Vase", {1500, 380, 190}, {20, 0, 30}, 18, 5, 8},
    {"Void.Drift.Books", {-1250, -1250, 170}, {-25, 70, 12}, 14, 6.5f, 6},
    {"Void.Chair", {2100, -1500, 120}, {-160, 0, 12}, 15, 7.5f, 4},
    {"Void.Drift.ArmChair", {700, 2350, 80}, {-12, 300, 14}, 14, 8, 2.5f},
    {"Void.Cabinet", {-250, 3050, 60}, {9, 160, -7}, 10, 11, 0.8f},
};

FVector2D PlayerPlace(const UObject* Context)
{
    const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(Context);
    const USceneComponent* Root = Player ? Player->GetRootComponent() : nullptr;
    if (!Root)
    {
        // With no player the place is far beyond both light distances, so no lantern lights and
        // the drifters' lights fade out.
        return FVector2D(1e9, 1e9);
    }
    const FVector P = Root->GetComponentLocation();
    return FVector2D(P.X, P.Y);
}

// Height is left out, so a prop floating well above the player still counts as near.
double Dist2D(const FVector& A, const FVector2D& B)
{
    return std::sqrt((A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y));
}
} // namespace

AVordelVoidDressing::AVordelVoidDressing()
{
    PrimaryActorTick.bStartWithTickEnabled = true;
}

void AVordelVoidDressing::BeginPlay()
{
    Super::BeginPlay();
    // The builders read the spots, yaws, sizes and star settings here and not again; changing
    // those afterwards has no effect, unlike the light distances and candelas, which Tick reads.
    BuildSky();
    BuildLanterns();
    BuildDrifters();
    BuildFrames();
}

std::string AVordelVoidDressing::GetFramesFolder()
{
    return FPaths::Combine(FPaths::ProjectContentDir(), "UI/VoidFrames");
}

int32 AVordelVoidDressing::CountLitLanterns() const
{
    int32 Lit = 0;
    for (const FVordelVoidLantern& Lantern : Lanterns)
    {
        Lit += Lantern.bLit ? 1 : 0;
    }
    return Lit;
}

void AVordelVoidDressing::BuildSky()
{
    FVordelGlowMotes Dome;
    Dome.Centre = StarCentre;
    Dome.Radius = StarRadius;
    Dome.Count = StarCount;
    Dome.Seed = 2026;
    Dome.MinPitch = -40.f;
    Dome.MaxPitch = 86.f;
    Stars = VordelPropKit::BuildGlowMotes(this, Root.Get(), Dome);
    // Without the star component StarMaterial stays null as well, and Tick then skips the shimmer.
    if (!Stars)
    {
        return;
    }
    StarMaterial = Cast<UMaterialInstanceDynamic>(Stars->GetMaterial(0));
    // C points at the constellation's middle; P and Q span the sky around it. With yaw 90 and
    // elevation 42, C is about (0, 0.74, 0.67), P is (-1, 0, 0) and Q is (0, -0.67, 0.74), so
    // positive B goes up the sky.
    const FVector C = FRotator(ConstellationElevation, ConstellationYaw, 0).Vector();
    // P vanishes when C points straight up, which would drop all five points onto C; keep the
    // elevation away from 90 degrees.
    const FVector P = FVector::CrossProduct(FVector(0, 0, 1), C).GetSafeNormal2D();
    const FVector Q = FVector::CrossProduct(C, P);
    // One unit of A or B is 0.075 of the dome's radius before normalising, roughly 4.3 degrees; a
    // B of 2 lies about 8.5 degrees above the middle.
    auto SkyPoint = [&](double A, double B) { return (C + (P * A + Q * B) * 0.075).GetSafeNormal(); };
    const FVector Points[5] = {SkyPoint(-0.9, -1), SkyPoint(0, 0), SkyPoint(0.1, 0.75), SkyPoint(0.25, 2),
                               SkyPoint(1.3, -1.5)};
    for (const FVector& Point : Points)
    {
        VordelPropKit::AddGlowMote(Stars.Get(), Dome, Point, 300.f, FLinearColor(3.f, 2.64f, 1.8f, 1.f));
    }
    const FLinearColor Line(0.55f, 0.68f, 1.f, 1.f);
    // Point 1 is the hub: three strokes meet there, and the fourth carries on from point 2 to
    // point 3.
    AddStarLine(Points[0], Points[1], 34.f, Line, 0.3f);
    AddStarLine(Points[1], Points[2], 34.f, Line, 0.3f);
    AddStarLine(Points[2], Points[3], 34.f, Line, 0.3f);
    AddStarLine(Points[1], Points[4], 34.f, Line, 0.3f);
}

// A and B are unit directions from the dome's centre, not positions. The stroke becomes one more
// instance in the star component, so it must run after Stars is set.
void AVordelVoidDressing::AddStarLine(const FVector& A, const FVector& B, float Width,
                                      const FLinearColor& Color, float Value)
{
    UInstancedStaticMeshComponent* Sky = Stars.Get();
    if (!Sky)
    {
        return;
    }
    // The middle of the straight chord between the two points, which lies slightly inside the
    // dome.
    const FVector Middle = StarCentre + (A + B) * (StarRadius * 0.5);
    const FVector Along = (B - A).GetSafeNormal();
    const FVector Towards = (StarCentre - Middle).GetSafeNormal();
    const FVector Side = FVector::CrossProduct(Towards, Along);
    // This is Towards with its part along the stroke removed, so it is square to the stroke and
    // faces the centre as nearly as possible.
    const FVector ZAxis = FVector::CrossProduct(Along, Side);
    // The line's X along the stroke, its face (Z) turned to the dome's centre: a roll about the stroke.
    FRotator Turn = Along.Rotation();
    const FVector FlatZ = Turn.Quaternion().RotateVector(FVector(0, 0, 1));
    // The signed angle about the stroke from the unrolled face to the wanted one.
    const double Roll = FMath::RadiansToDegrees(std::atan2(
        FVector::DotProduct(FVector::CrossProduct(FlatZ, ZAxis), Along), FVector::DotProduct(FlatZ, ZAxis)));
    Turn.Roll = Roll;
    // If the roll turned the face away from the centre, the opposite sign is used instead.
    if (FVector::DotProduct(Turn.Quaternion().RotateVector(FVector(0, 0, 1)), ZAxis) < 0.0)
    {
        Turn.Roll = -Roll;
    }
    // Dividing by 100 treats the instanced mesh as 100 units across: a width of 34 becomes a scale
    // of 0.34, and a chord of 0.1 on the 15000 radius becomes 15.
    const FTransform Place(Turn, Middle, FVector((B - A).Size() * StarRadius / 100.0, Width / 100.0, 1.0));
    const int32 Index = Sky->AddInstance(Place);
    // Slots 0 to 2 hold the colour and slot 3 holds Value; the last two are the same for every
    // stroke.
    const float Data[6] = {Color.R, Color.G, Color.B, Value, 4.f, 0.3f};
    for (int32 D = 0; D < 6; ++D)
    {
        Sky->SetCustomDataValue(Index, D, Data[D]);
    }
}

void AVordelVoidDressing::BuildLanterns()
{
    UWorld* World = GetWorld();
    for (const FVector& Spot : LanternSpots)
    {
        auto* Prop = World ? World->SpawnActor<AVordelPropActor>(Spot) : nullptr;
        if (!Prop)
        {
            // A failed spawn is skipped, so an index into Lanterns need not match the same index
            // in LanternSpots.
            continue;
        }
        const FLinearColor Dark(0.1f, 0.08f, 0.05f, 1.f);
        Prop->AddBox(FVector(0, 0, 3), FVector(22, 22, 6), Dark, false);
        Prop->AddBox(FVector(0, 0, 30), FVector(16, 16, 44), FLinearColor(0.25f, 0.2f, 0.12f, 1.f), false);
        Prop->AddBox(FVector(0, 0, 55), FVector(22, 22, 6), Dark, false);
        // The boxes and the slot name are in place before BuildShared is called; keep that order.
        Prop->VisualSlot = "Void.Lantern";
        Prop->BuildShared();
        FVordelVoidLantern Lantern;
        Lantern.Prop = Prop;
        const FLinearColor Warm(1.f, 0.72f, 0.38f, 1.f);
        Lantern.Light = Prop->AddPointLight(FVector(0, 0, 46), 0.f, 460.f, Warm);
        // Light and flame start hidden; Tick shows them when the player first comes within
        // LanternLightDistance.
        Lantern.Light->SetVisibility(false);
        Lantern.Flame =
            Prop->AddGlowPlane(FVector(0, 0, 34), FVector2D(46, 54), Warm, 2.2f, 1.f, false, true);
        // The flame is optional: without it the lantern still lights and sounds.
        if (Lantern.Flame)
        {
            Lantern.Flame->SetVisibility(false);
        }
        Lanterns.push_back(Lantern);
    }
}

void AVordelVoidDressing::BuildDrifters()
{
    UWorld* World = GetWorld();
    // The fixed seed gives the same phases on each run.
    FRandomStream Stream(77);
    for (const FDriftRow& Row : DriftRows)
    {
        auto* Prop = World ? World->SpawnActor<AVordelPropActor>(Row.Location, Row.Rotation) : nullptr;
        if (!Prop)
        {
            continue;
        }
        Prop->VisualSlot = Row.Slot;
        Prop->BuildShared();
        FVordelVoidDrifter Drifter;
        Drifter.Prop = Prop;
        Drifter.Light =
            Prop->AddPointLight(FVector(90, 0, 130), 0.f, 700.f, FLinearColor(1.f, 0.82f, 0.62f, 1.f));
        Drifter.Light->SetVisibility(false);
        Drifter.BaseLocation = Row.Location;
        Drifter.BaseRotation = Row.Rotation;
        Drifter.BobHeight = Row.BobHeight;
        Drifter.BobPeriod = Row.BobPeriod;
        Drifter.YawSpeed = Row.YawSpeed;
        // An offset of 0 to 10 seconds into the bob, so that the pieces don't rise and fall in
        // step.
        Drifter.Phase = 10.f * Stream.GetFraction();
        Drifters.push_back(Drifter);
    }
}

void AVordelVoidDressing::BuildFrames()
{
    const std::string Folder = GetFramesFolder();
    // The order in which the files are found decides which frame shows which picture; a file that
    // fails to load is left out and later ones move up.
    for (const std::string& File : IFileManager::Get().FindFiles(Folder, ".png"))
    {
        const std::string Relative = "UI/VoidFrames/" + FPaths::GetCleanFilename(File);
        if (UTexture2D* Picture = VordelPropKit::LoadPictureFile(Relative))
        {
            FramePictures.push_back(Picture);
        }
    }
    UE_LOG(LogVordel, Log, "Void frames: %d pictures from %s", Num(FramePictures), Folder.c_str());
    UWorld* World = GetWorld();
    const float W = FrameWidth;
    // Pictures are 16:9: a width of 250 gives a height of about 140.6.
    const float H = 0.5625f * W;
    for (int32 I = 0; I < Num(FrameSpots); ++I)
    {
        // A spot without a matching yaw hangs at yaw 0.
        const float Yaw = I < Num(FrameYaws) ? FrameYaws[I] : 0.f;
        const FVector Place = FrameSpots[I] + FVector(0, 0, 115);
        auto* Picture = World ? World->SpawnActor<AVordelPropActor>(Place, FRotator(0, Yaw, 0)) : nullptr;
        if (Picture)
        {
            UStaticMeshComponent* Face = Picture->AddBox(FVector(0, 0, H / 2), FVector(1.5, W, H),
                                                         FLinearColor(0.02f, 0.02f, 0.03f, 1.f), false);
            Face->SetCastShadow(false);
            // Pictures repeat when there are more spots than files: with three pictures, spot 3
            // shows picture 0 again.
            UTexture2D* Shown = FramePictures.empty() ? nullptr : FramePictures[I % Num(FramePictures)].Get();
            if (UMaterialInstanceDynamic* Material = VordelPropKit::MakeImageMaterial(Picture, Shown, 0.6f))
            {
                Face->SetMaterial(0, Material);
            }
        }
        // The frame is an actor of its own, so it still hangs if the picture's actor could not be
        // spawned.
        auto* Frame = World ? World->SpawnActor<AVordelPropActor>(Place, FRotator(0, Yaw, 0)) : nullptr;
        if (!Frame)
        {
            continue;
        }
        const FLinearColor Gilt(1.6f, 1.15f, 0.5f, 1.f);
        Frame->AddBox(FVector(-3, 0, H / 2), FVector(3, W + 11, H + 11), Gilt, false);
        // Top and bottom rails are 22 wider than the picture so they close the corners; the side
        // rails are just H tall and fit between them.
        Frame->AddBox(FVector(1, 0, -5.5), FVector(9, W + 22, 11), Gilt, false);
        Frame->AddBox(FVector(1, 0, H + 5.5), FVector(9, W + 22, 11), Gilt, false);
        Frame->AddBox(FVector(1, -(W / 2 + 5.5), H / 2), FVector(9, 11, H), Gilt, false);
        Frame->AddBox(FVector(1, W / 2 + 5.5, H / 2), FVector(9, 11, H), Gilt, false);
        // Runs once the gilt boxes exist and before the cords are added; moving it changes which
        // parts the frame has at that moment.
        Frame->SetPartsSurface("dark_wood/dark_wood_diff_2k", 120, Gilt, 0.4f);
        for (const double Side : {-0.36, 0.36})
        {
            // The cord is 900 long and centred at H + 461, so it starts at H + 11, the top edge of
            // the upper rail.
            Frame
                ->AddBox(FVector(0, Side * W, H + 461), FVector(1.5, 1.5, 900),
                         FLinearColor(0.02f, 0.02f, 0.025f, 1.f), false)
                ->SetCastShadow(false);
        }
    }
}

void AVordelVoidDressing::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    const float T = GetWorld() ? static_cast<float>(GetWorld()->GetTimeSeconds()) : 0.f;
    const FVector2D Player = PlayerPlace(this);
    if (StarMaterial)
    {
        StarMaterial->SetScalarParameterValue("Intensity", 1.f + 0.07f * std::sin(1.3f * T));
    }
    for (FVordelVoidLantern& Lantern : Lanterns)
    {
        AVordelPropActor* Prop = Lantern.Prop.Get();
        if (!Prop)
        {
            continue;
        }
        // bLit is set once and not cleared here, so the light, flame and cue are triggered a
        // single time per lantern.
        if (!Lantern.bLit && Dist2D(Prop->GetActorLocation(), Player) <= LanternLightDistance)
        {
            Lantern.bLit = true;
            if (Lantern.Light)
            {
                Lantern.Light->SetVisibility(true);
            }
            if (Lantern.Flame)
            {
                Lantern.Flame->SetVisibility(true);
            }
            if (UVordelAudio* Audio = UVordelAudio::Get(this))
            {
                Audio->PlayCueAt(this, "void_lantern_light", Prop->GetActorLocation());
            }
        }
        if (Lantern.bLit)
        {
            // The light takes 0.6 seconds to reach full strength, while the flame is visible at
            // once.
            Lantern.Glow = FMath::Min(1.f, Lantern.Glow + DeltaSeconds / 0.6f);
            if (Lantern.Light)
            {
                const float Y = static_cast<float>(Prop->GetActorLocation().Y);
                // The flicker moves between 0.84 and 1 of full strength; the Y term puts lanterns
                // along the trail out of step with one another.
                Lantern.Light->SetIntensity((0.92f + 0.08f * std::sin(0.01f * Y + 9.f * T)) *
                                            FMath::SmoothStep01(Lantern.Glow) * LanternCandelas);
            }
        }
    }
    for (FVordelVoidDrifter& Drifter : Drifters)
    {
        AVordelPropActor* Prop = Drifter.Prop.Get();
        if (!Prop)
        {
            continue;
        }
        // The floor of 0.5 seconds keeps a zero BobPeriod from dividing by zero.
        const float S = std::sin((T + Drifter.Phase) * 2.f * static_cast<float>(UE_PI) /
                                 FMath::Max(Drifter.BobPeriod, 0.5f));
        const FRotator& R = Drifter.BaseRotation;
        // The tilt shares S with the bob, so a piece leans up to 3 degrees as it rises. Yaw keeps
        // growing: at 3 degrees per second a full turn takes two minutes.
        Prop->SetActorLocationAndRotation(Drifter.BaseLocation + FVector(0, 0, S * Drifter.BobHeight),
                                          FRotator(R.Pitch + 3.0 * S, R.Yaw + T * Drifter.YawSpeed, R.Roll));
        const float Target = Dist2D(Drifter.BaseLocation, Player) <= DriftLightDistance ? 1.f : 0.f;
        // A full fade takes about 1.4 seconds, and turning back midway continues from the present
        // glow.
        Drifter.Glow = Approach(Drifter.Glow, Target, 0.7f * DeltaSeconds);
        if (Drifter.Light)
        {
            // Hidden below 0.01, so a drifter far from the player has no visible light.
            Drifter.Light->SetVisibility(Drifter.Glow > 0.01f);
            Drifter.Light->SetIntensity(FMath::SmoothStep01(Drifter.Glow) * DriftCandelas);
        }
    }
}
