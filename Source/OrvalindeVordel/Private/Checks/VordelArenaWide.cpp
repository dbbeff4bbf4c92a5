/*
 * Photographs the arena from a table of camera set-ups and writes down the sizes of player, boss
 * and deck. From 8 s of world time Tick first stages the scene once, placing both fighters,
 * stilling them and calling WriteSizes, and then works through Views one row at a time. A row
 * writes its distance and lens into the player's Reality component, so the side camera itself
 * gives the picture. Step, bRowBegun and StepStart carry the progress between ticks, and after the
 * last row the same timer leads to the quit.
 */
#include "Checks/VordelArenaWide.h"

#include "Arena/VordelArenaDirector.h"
#include "Boss/VordelBoss.h"
#include "Checks/VordelShowcase.h"
#include "Core/ConsoleVariables.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "VordelCheckRegistry.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelArenaWideActor)

namespace
{
// Runs while static objects are initialised. StaticClass is handed over as a function and not
// called here, so the class need not be ready yet.
const bool bRegistered = VordelCheckRegistry::Register(
    {{"VordelArenaWide"}, EVordelCheckStart::WorldBegin, &AVordelArenaWideActor::StaticClass});
} // namespace

// Rows come in twos, pixel look on and then off, with the rest the same. The first and third rows
// frame nearly the same width in two ways: 2 x 21000 x tan(10) is about 7400 cm and 2 x 6000 x
// tan(32) about 7500 cm, the nearer one with stronger perspective. The game_angle rows keep one
// lens and move the player along the lane in steps of 1250 cm.
const FVordelArenaWideView AVordelArenaWideActor::Views[16] = {
    {"1_full_side_pixel", 21000.f, 20.f, 1100.f, false, 1, 0.f},
    {"2_full_side_clean", 21000.f, 20.f, 1100.f, false, 0, 0.f},
    {"3_full_side_wide_lens_pixel", 6000.f, 64.f, 900.f, false, 1, 0.f},
    {"4_full_side_wide_lens_clean", 6000.f, 64.f, 900.f, false, 0, 0.f},
    {"5_sizes_game_view_pixel", 6000.f, 20.f, 150.f, true, 1, 0.f},
    {"6_sizes_game_view_clean", 6000.f, 20.f, 150.f, true, 0, 0.f},
    {"game_angle_1_far_left_pixel", 6000.f, 20.f, 150.f, false, 1, -2500.f},
    {"game_angle_1_far_left_clean", 6000.f, 20.f, 150.f, false, 0, -2500.f},
    {"game_angle_2_left_pixel", 6000.f, 20.f, 150.f, false, 1, -1250.f},
    {"game_angle_2_left_clean", 6000.f, 20.f, 150.f, false, 0, -1250.f},
    {"game_angle_3_middle_pixel", 6000.f, 20.f, 150.f, false, 1, 0.f},
    {"game_angle_3_middle_clean", 6000.f, 20.f, 150.f, false, 0, 0.f},
    {"game_angle_4_right_pixel", 6000.f, 20.f, 150.f, false, 1, 1250.f},
    {"game_angle_4_right_clean", 6000.f, 20.f, 150.f, false, 0, 1250.f},
    {"game_angle_5_far_right_pixel", 6000.f, 20.f, 150.f, false, 1, 2500.f},
    {"game_angle_5_far_right_clean", 6000.f, 20.f, 150.f, false, 0, 2500.f},
};

namespace
{
// Must match the size in the definition of Views. A size larger than the rows filled in would
// leave a null Name, from which Tick builds a std::string.
constexpr int32 NumViews = 16;

const UCapsuleComponent* CapsuleOf(const AActor& Actor)
{
    if (const auto* Root = Cast<UCapsuleComponent>(Actor.GetRootComponent()))
    {
        return Root;
    }
    return Actor.FindComponentByClass<UCapsuleComponent>();
}
} // namespace

std::string FVordelArenaSizes::Format() const
{
    return Str::Printf("floor height (Z): %.0f cm\n", FloorHeight) +
           Str::Printf("deck radius: %.0f cm (deck is %.0f cm across)\n", DeckRadius, 2.0 * DeckRadius) +
           Str::Printf("player capsule: %.0f cm tall, %.0f cm wide\n", PlayerCapsuleHeight,
                       PlayerCapsuleWidth) +
           Str::Printf("player drawn bounds: top %.0f cm above the floor, %.0f cm wide along the lane\n",
                       PlayerTop, PlayerWidth) +
           Str::Printf("Vordel drawn bounds (legs in): top %.0f cm above the floor, bottom %.0f cm above the "
                       "floor, %.0f cm wide along the lane\n",
                       BossTop, BossBottom, BossWidth) +
           Str::Printf("Vordel capsule: %.0f cm tall, %.0f cm wide\n", BossCapsuleHeight, BossCapsuleWidth);
}

AVordelArenaWideActor::AVordelArenaWideActor()
{
    PrimaryActorTick.bCanEverTick = true;
}

void AVordelArenaWideActor::WriteSizes(const AVordelPlayerCharacter& Player, const AVordelBoss& Boss)
{
    // Expects the staged scene: the boxes are aligned to the world's axes, so X gives the width
    // along the lane for the way the two are turned now. Heights are taken from the floor, so a
    // box top at 340 over a floor at 90 reads 250. A part that is not found leaves its fields at
    // their defaults.
    FVordelArenaSizes Sizes;
    Sizes.FloorHeight = Boss.GetGroundHeight();
    if (const AVordelArenaDirector* Director = AVordelArenaDirector::Find(this))
    {
        Sizes.DeckRadius = Director->DeckRadius;
    }
    if (const UCapsuleComponent* Capsule = CapsuleOf(Player))
    {
        Sizes.PlayerCapsuleHeight = 2.0 * Capsule->GetScaledCapsuleHalfHeight();
        Sizes.PlayerCapsuleWidth = 2.0 * Capsule->GetScaledCapsuleRadius();
    }
    if (const FBox Drawn = Player.GetComponentsBoundingBox(true, true); Drawn.bIsValid)
    {
        Sizes.PlayerTop = Drawn.Max.Z - Sizes.FloorHeight;
        Sizes.PlayerWidth = Drawn.GetSize().X;
    }
    if (const FBox Drawn = Boss.GetComponentsBoundingBox(true, true); Drawn.bIsValid)
    {
        Sizes.BossTop = Drawn.Max.Z - Sizes.FloorHeight;
        Sizes.BossBottom = Drawn.Min.Z - Sizes.FloorHeight;
        Sizes.BossWidth = Drawn.GetSize().X;
    }
    if (const UCapsuleComponent* Capsule = CapsuleOf(Boss))
    {
        Sizes.BossCapsuleHeight = 2.0 * Capsule->GetScaledCapsuleHalfHeight();
        Sizes.BossCapsuleWidth = 2.0 * Capsule->GetScaledCapsuleRadius();
    }
    const std::string Path = FPaths::Combine(FPaths::ProjectSavedDir(), "ArenaWide", "sizes.txt");
    IFileManager::Get().MakeDirectory(FPaths::GetPath(Path), true);
    if (!FFileHelper::SaveStringToFile(Sizes.Format(), Path))
    {
        UE_LOG(LogVordel, Error, "Arena-wide capture: %s could not be written", Path.c_str());
    }
}

void AVordelArenaWideActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UWorld* World = GetWorld();
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    AVordelBoss* Boss = VordelCaptureTools::FirstBoss(World);
    const float Now = VordelCaptureTools::WorldSeconds(*this);
    // The exit test keeps later ticks from asking to quit again.
    if (!Player || !Boss || Now < 8.f || FPlatformMisc::IsExitRequested())
    {
        return;
    }
    if (!bStaged)
    {
        bStaged = true;
        VordelCaptureTools::HoldStill(*Boss);
        // Her rows may have cut the player into 3D by now, where none of the side camera's rows show;
        // the views are the side view's, so the player goes back to it and she no longer switches it.
        Boss->bForceReality = false;
        if (Player->Reality && Player->Reality->IsIn3D())
        {
            Player->Reality->SetModeImmediate(ERealityMode::Side2D);
        }
        // She stands 700 cm along the lane and, at yaw 180, looks back at the player at 0. Her
        // tick stops after the placing, so it cannot move her between rows.
        Boss->SetActorLocation(FVector(700, 0, Boss->GetActorLocation().Z));
        Boss->SetActorRotation(FRotator(0, 180, 0));
        Boss->SetActorTickEnabled(false);
        Player->PlaceAt(FVector(0, 0, Player->GetActorLocation().Z), 1.f);
        if (APlayerController* Controller = World->GetFirstPlayerController())
        {
            Player->DisableInput(Controller);
        }
        WriteSizes(*Player, *Boss);
        StepStart = Now;
        Step = 0;
    }
    URealityComponent* Reality = Player->Reality.Get();
    // Without a Reality component no row can run, and the actor quits 1.5 s after staging.
    if (Step < NumViews && Reality)
    {
        const FVordelArenaWideView& View = Views[Step];
        if (!bRowBegun)
        {
            StepStart = Now;
            bRowBegun = true;
            Reality->SideDistance = View.SideDistance;
            Reality->SideFOV = View.FieldOfView;
            Reality->SidePivotHeight = View.PivotHeight;
            // The second row of a pair finds the player in place already, so its picture is taken
            // without a fresh placing.
            if (std::abs(Player->GetActorLocation().X - View.LaneX) > 1.0)
            {
                Player->PlaceAt(FVector(View.LaneX, 0, Player->GetActorLocation().Z), 1.f);
            }
            if (IConsoleVariable* PixelLook =
                    IConsoleManager::Get().FindConsoleVariable("vordel.Vfx.PixelLook"))
            {
                PixelLook->Set(View.PixelLook, ECVF_SetByCode);
            }
        }
        // The fight points the side view at her every frame; this actor ticks before the camera is
        // placed, so the row's choice is what the camera sees.
        Reality->FocusActor = View.bFrameBoss ? Boss : nullptr;
        // At 3 s a row the sixteen take 48 s, so the run ends about 58 s into the world.
        if (Now - StepStart >= 3.f)
        {
            IFileManager::Get().MakeDirectory(FPaths::Combine(FPaths::ProjectSavedDir(), "ArenaWide"), true);
            if (GEngine)
            {
                GEngine->RequestScreenshot(
                    FPaths::Combine(FPaths::ProjectSavedDir(), "ArenaWide", std::string(View.Name) + ".png"),
                    false);
            }
            ++Step;
            // Also starts the last wait: after the final row it leaves 1.5 s for the requested
            // picture before the quit.
            StepStart = Now;
            bRowBegun = false;
        }
        return;
    }
    if (Now - StepStart > 1.5f)
    {
        VordelCaptureTools::Quit("Arena-wide capture");
    }
}
