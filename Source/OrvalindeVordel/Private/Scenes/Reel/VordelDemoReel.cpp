/*
 * With the right command-line switch, a world subsystem spawns an actor that plays a scripted
 * fight by itself and records its sound. On starting, Tick picks one of three scripts, which fills
 * Steps, and from then on works through that queue in order. Step actions mostly set shared flags
 * such as KeepDistance, bAimCamera and bDefend3D; on each tick AutoDefend and DrivePlayer turn
 * those into parries, jumps, movement and camera turns. Steps are timed on game time, while the
 * white opening, the reported length and the exit use real time. FinishReel writes the results,
 * and Tick then asks the program to exit.
 */
#include "Scenes/Reel/VordelDemoReel.h"

#include "Arena/VordelArenaHazards.h"
#include "Audio/AudioDevice.h"
#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Fight/VordelAttackData.h"
#include "Framework/Camera.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

IMPLEMENT_CLASS(AVordelDemoReelActor)
IMPLEMENT_CLASS(UVordelShowcaseSubsystem)

namespace
{
std::string ReelFolder()
{
    return FPaths::Combine(FPaths::ProjectSavedDir(), "DemoReel");
}

// Zero gives 0, so in DrivePlayer's side view a player at exactly the boss's X gets no input in
// either direction.
float Sign(double X)
{
    return X > 0 ? 1.f : (X < 0 ? -1.f : 0.f);
}

// The captions take one on-screen slot, so each replaces the one before.
constexpr int32 CaptionKey = 7001;

// One row becomes one shot. The shot's steps keep these raw pointers until they run, so the
// strings must live as long as the reel, as literals do.
struct FReelAttack
{
    const char* Caption;
    // Must be an ID that StartAttackById accepts; otherwise StartAttack only logs a warning and
    // the shot goes on without the attack.
    const char* AttackID;
    // The least time held after the attack ends. The shot can last longer, since the same step
    // also waits for the arena hazards to go quiet.
    float PauseSeconds;
};

// Her attacks in 3D, one shot each, in the order the reel shows them.
const FReelAttack Attacks3D[] = {
    {"Cradle Breaker", "B02_cradle_breaker", 1.5f},
    {"The Fourth Note", "B09_fourth_note", 1.5f},
    {"Retake", "B34_retake", 1.5f},
    {"Half-Finished Cut", "B39_half_finished_cut", 1.5f},
    {"The Missing Plate (shield)", "B03_missing_plate", 1.5f},
    {"Time Held for You", "B16_time_held", 1.5f},
    {"What Goes Round (homeward axes)", "B22_boomerang_axes", 1.5f},
    {"Down Like Rain (float and slam)", "B23_float_and_slam", 1.5f},
    {"Gone Under Her Umbrella (vanish)", "B21_umbrella_vanish", 1.5f},
    {"The Vanish Chain", "B47_vanish_chain", 1.5f},
    {"Mother Sits Down (body drop)", "B18_body_drop", 1.5f},
    {"Running With Knives (axe rush)", "B19_axe_rush", 1.5f},
    {"Spinning Shelter (round the whole arena)", "B31_umbrella_puck", 1.5f},
    {"Scallop Shrapnel", "B41_scallop_shrapnel", 1.5f},
    {"Golden Shelter Burst", "B42_golden_shelter_burst", 1.5f},
    {"The Stay-Here Bell", "B43_stay_here_bell", 1.5f},
    {"The Brood Carousel", "B38_brood_carousel", 1.5f},
    {"The Walls Are For You (the claws come out)", "B32_claws_emerge", 2.f},
    {"Arms Around You (claw slam)", "B28_claw_slam", 1.5f},
    {"Hold Them Still (claw barrage)", "B30_claw_barrage", 1.5f},
    {"The Tide Comes Home (wave)", "B29_wave", 1.5f},
    {"Axes in the Tide", "B48_axes_in_tide", 1.5f},
    {"Spinning Shelter with the claws", "B44_shelter_and_claws", 1.5f},
    {"What the Dress Hid (her legs come out)", "B20_legs_out", 2.f},
    {"The Stomp Walk", "B46_stomp_walk", 1.5f},
    {"Skitter Chase", "B35_skitter_chase", 1.5f},
    {"Pincer Shot", "B40_pincer_shot", 1.5f},
    {"Eat Up (the fork overhead)", "B26_fork_overhead", 2.f},
};

// The arena in the side view: an attack with a hazard laid over it, or a hazard alone (no attack).
struct FReelArenaShot
{
    const char* Caption;
    // Null sends the row down the hazard-only path in BuildArenaReel, so a row needs an attack, a
    // hazard or both.
    const char* AttackID;
    // Null means that the attack runs with nothing laid over it.
    const char* Hazard;
    float PauseSeconds;
};
const FReelArenaShot ArenaShots[] = {
    {"What the Dress Hid: her legs come out and the claws rise", "B20_legs_out", "ClawsEmerge", 3.f},
    {"The claws slam down", nullptr, "ClawSlam", 2.f},
    {"Claw barrage", nullptr, "ClawBarrage", 2.f},
    {"The wave", nullptr, "Wave", 2.f},
    {"Axes in the Tide", "B48_axes_in_tide", nullptr, 2.5f},
    {"Both Waters", "B49_both_waters", nullptr, 2.5f},
    {"Tidal Divide with the claws", "B45_tide_and_claws", nullptr, 2.5f},
    {"The Stomp Walk, claws slamming with it", "B46_stomp_walk", "ClawSlam", 2.5f},
    {"The Vanish Chain, claws slamming with it", "B47_vanish_chain", "ClawSlam", 2.5f},
    {"Mother Sits Down (body drop), claws slamming with it", "B18_body_drop", "ClawSlam", 2.5f},
    {"Running With Knives (axe rush), claws slamming with it", "B19_axe_rush", "ClawSlam", 2.5f},
};
} // namespace

// The reel needs its own switch and gives way to the automatic test: with both switches on the
// command line nothing is spawned.
void UVordelShowcaseSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    if (!FParse::Param(FCommandLine::Get(), "VordelDemoReel") ||
        FParse::Param(FCommandLine::Get(), "VordelAutoTest"))
    {
        return;
    }
    if (!Cast<AVordelDemoReelActor>(
            InWorld.SpawnActor(AVordelDemoReelActor::StaticClass(), FTransform::Identity)))
    {
        UE_LOG(LogVordel, Error, "VORDEL_REEL the reel could not be spawned");
    }
}

AVordelDemoReelActor::AVordelDemoReelActor()
{
    // The whole reel is driven from Tick; without it no step would run.
    PrimaryActorTick.bCanEverTick = true;
}

float AVordelDemoReelActor::GameTime() const
{
    return GetWorld() ? static_cast<float>(GetWorld()->GetTimeSeconds()) : 0.f;
}

// Measured flat, so a jump or a difference in height does not change it. With either actor missing
// it is 0, which satisfies the "close enough" waits in the scripts instead of blocking them.
float AVordelDemoReelActor::GetBossDistance() const
{
    if (!Player || !Boss)
    {
        return 0.f;
    }
    const FVector D = Boss->GetActorLocation() - Player->GetActorLocation();
    return static_cast<float>(std::sqrt(D.X * D.X + D.Y * D.Y));
}

// Stricter than IsAttackOver: only Idle and Recovery count, so this is the test used before
// staging a shot or starting an attack.
bool AVordelDemoReelActor::IsBossCalm() const
{
    return Boss && (Boss->GetState() == EBossState::Idle || Boss->GetState() == EBossState::Recovery);
}

// Any state but Windup and Active passes, so an attack that was cut short into some other state
// counts as over too. Without a boss the answer is false.
bool AVordelDemoReelActor::IsAttackOver() const
{
    return Boss && Boss->GetState() != EBossState::Windup && Boss->GetState() != EBossState::Active;
}

void AVordelDemoReelActor::StartAttack(const char* AttackID)
{
    if (!Boss || !Boss->StartAttackById(AttackID))
    {
        UE_LOG(LogVordel, Warning, "VORDEL_REEL attack %s did not start", AttackID);
    }
}

// Tick calls this again until both actors exist. Nothing is changed before that point, so a failed
// try leaves no half-made setup behind.
bool AVordelDemoReelActor::FindActors()
{
    Player = AVordelPlayerCharacter::GetPlayer(this);
    Boss = nullptr;
    for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
    {
        // The first boss found is the one used for the whole reel.
        Boss = *It;
        break;
    }
    if (!Player || !Boss)
    {
        return false;
    }
    if (!Player->Reality)
    {
        UE_LOG(LogVordel, Error,
               "VORDEL_REEL the player has no reality component: the reel cannot change the view");
    }
    // Her own choices are switched off so that attacks come from the script's StartAttack calls.
    Boss->bAutoAttack = false;
    Boss->bChasePlayer = false;
    const std::string& CommandLine = FCommandLine::Get();
    bAttacks3D = FParse::Param(CommandLine, "VordelAttacks3D");
    // The 3D switch implies the attack reel, so it works alone. With neither switch the fight reel
    // plays.
    bAttackReel = bAttacks3D || FParse::Param(CommandLine, "VordelOwnAttacks");
    bDebugLog = FParse::Param(CommandLine, "VordelReelDebug");
    if (bAttackReel)
    {
        Boss->bHopAround = false;
    }
    if (APlayerController* Controller = Cast<APlayerController>(Player->GetController()))
    {
        // Real input is cut off; the reel moves and fights by calling the character's input
        // methods directly.
        Player->DisableInput(Controller);
    }
    IFileManager::Get().MakeDirectory(ReelFolder(), true);
    // The engine never mutes an unfocused window, so the reel writes no audio setting of its own.
    return true;
}

// A step is a wait followed by an action: Tick runs Action after MinSeconds have passed and Until
// holds, or after the timeout. Time counts from the end of the step before. An empty Until passes
// as soon as the minimum is over, and an empty Action makes the step a plain wait.
void AVordelDemoReelActor::AddStep(float MinSeconds, std::function<void()> Action,
                                   std::function<bool()> Until, float TimeoutSeconds)
{
    FVordelReelStep Step;
    Step.MinSeconds = MinSeconds;
    Step.TimeoutSeconds = TimeoutSeconds;
    Step.Until = std::move(Until);
    Step.Action = std::move(Action);
    Steps.push_back(std::move(Step));
}

// Queues a walk up to the boss and then Count blows. For three blows they fall 0.1 s, 0.53 s and
// 0.96 s after the approach ends, give or take a frame. KeepDistance stays at 200 afterwards, so
// the script must set it again to stop the player following her.
void AVordelDemoReelActor::ApproachAndStrike(int32 Count)
{
    AddStep(0.f, [this] { KeepDistance = 200.f; });
    // The limit of 240 has to stay above 230: DrivePlayer stops correcting within 30 of
    // KeepDistance, so the player may come to rest at 230. If she is still out of reach after 2 s
    // the blows are swung anyway.
    AddStep(
        0.f, nullptr, [this] { return GetBossDistance() <= 240.f; }, 2.f);
    for (int32 I = 0; I < Count; ++I)
    {
        AddStep(I == 0 ? 0.1f : 0.43f,
                [this]
                {
                    // At 4 health or less the blow is left out, but the step still takes its time,
                    // so the beats after it keep their rhythm.
                    if (Player && Boss && Boss->GetHealth() > 4.f)
                    {
                        Player->InputAttack();
                    }
                });
    }
}

// A world without the hazard subsystem counts as quiet, so waits on it pass at once.
bool AVordelDemoReelActor::IsHazardsQuiet() const
{
    const UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
    return !Hazards || !Hazards->Query();
}

void AVordelDemoReelActor::ShowCaption(const std::string& Text)
{
    UE_LOG(LogVordel, Display, "VORDEL_REEL CAPTION %.2f %s", FPlatformTime::Seconds() - StartRealTime,
           Text.c_str());
    if (GEngine)
    {
        GEngine->AddOnScreenDebugMessage(CaptionKey, 9.f, FColor(255, 226, 150), Text, true, 2.4f);
    }
}

// Puts both actors back on fixed marks, so that each shot starts from the same picture wherever
// the last one ended. Their current heights are kept; only X and Y are set.
void AVordelDemoReelActor::StageShot(const char* Caption)
{
    ShowCaption(Caption);
    if (!Player || !Boss)
    {
        return;
    }
    URealityComponent* Reality = Player->Reality.Get();
    const double BossZ = Boss->GetActorLocation().Z;
    const double PlayerZ = Player->GetActorLocation().Z;
    Boss->SetActorLocationAndRotation(FVector(450, 0, BossZ), FRotator(0, 180, 0));
    if (bAttacks3D)
    {
        // The mode is changed only when needed, because this runs at the start of every shot and
        // the view usually carries over from the last.
        if (Reality && !Player->IsIn3D())
        {
            Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
        }
        // ToggleView flips the view, so it is called only while third person is off; an unchecked
        // call would turn the second shot back to first person.
        if (Reality && !Reality->bThirdPerson)
        {
            Player->ToggleView();
        }
        bAimCamera = true;
        // The marks are 600 apart, which is 40 more than this and outside DrivePlayer's margin of
        // 30, so the player takes a short step in.
        KeepDistance = 560.f;
        Player->PlaceAt(FVector(-150, 0, PlayerZ), 1.f);
        return;
    }
    if (Reality && Player->IsIn3D())
    {
        Reality->SetModeImmediate(ERealityMode::Side2D);
    }
    Player->PlaceAt(FVector(-450, 0, PlayerZ), 1.f);
}

// Queues one shot: stage it, start the attack, perhaps lay a hazard over it, wait for the attack
// to end, then hold. The boss must be calm twice, before being moved and again before attacking.
// Caption, AttackID and Hazard are captured as pointers, not copied as text.
void AVordelDemoReelActor::AddAttackShot(const char* Caption, const char* AttackID, const char* Hazard,
                                         float PauseSeconds)
{
    AddStep(
        0.4f, [this, Caption] { StageShot(Caption); }, [this] { return IsBossCalm(); }, 14.f);
    AddStep(
        0.9f, [this, AttackID] { StartAttack(AttackID); }, [this] { return IsBossCalm(); }, 6.f);
    if (Hazard)
    {
        // Laid over a running attack, a refused hazard is not worth a warning: the attack still shows.
        AddStep(0.8f,
                [this, Hazard]
                {
                    if (UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this))
                    {
                        // Comes at least 0.8 s after the attack was asked for, because this step's
                        // clock starts when that one's action has run.
                        Hazards->Request(Hazard, Boss.Get());
                    }
                });
    }
    AddStep(
        1.f, nullptr, [this] { return IsAttackOver(); }, 26.f);
    // The pause and the hazards overlap: with a pause of 1.5 s and a wave lasting 5 s, the next
    // shot is queued up after 5 s, not 6.5 s. After 15.5 s the reel moves on regardless.
    AddStep(
        PauseSeconds, nullptr, [this] { return IsHazardsQuiet(); }, 14.f);
}

// For a hazard with no attack to carry it. Since the hazard is all there is to see, a refusal is
// logged here.
void AVordelDemoReelActor::AddHazardShot(const char* Caption, const char* Hazard, float PauseSeconds)
{
    AddStep(
        0.4f, [this, Caption] { StageShot(Caption); }, [this] { return IsBossCalm(); }, 14.f);
    AddStep(0.9f,
            [this, Hazard]
            {
                UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
                if (!Hazards || !Hazards->Request(Hazard, Boss.Get()))
                {
                    UE_LOG(LogVordel, Warning, "VORDEL_REEL hazard %s did not start", Hazard);
                }
            });
    // Waits for the hazard itself, as there is no attack whose end could be tested. A refused
    // hazard lets the shot move on after the 1.5 s minimum.
    AddStep(
        1.5f, nullptr, [this] { return IsHazardsQuiet(); }, 18.f);
    AddStep(PauseSeconds, nullptr);
}

void AVordelDemoReelActor::BuildAttacks3DReel()
{
    bDefend3D = true;
    // Her claws' stabs are met as her blows are: each parried as its ring closes.
    bParryBarrageWarnings = true;
    AddStep(1.2f, [this] { ShowCaption("Her attacks in 3D, over the shoulder"); });
    for (const FReelAttack& Attack : Attacks3D)
    {
        // The barrage gets its own shot because the camera has to leave the boss for the claws
        // while the stabs come.
        if (std::strcmp(Attack.AttackID, "B30_claw_barrage") == 0)
        {
            AddClawBarrageShot(Attack.Caption, Attack.AttackID, Attack.PauseSeconds);
        }
        else
        {
            AddAttackShot(Attack.Caption, Attack.AttackID, nullptr, Attack.PauseSeconds);
        }
    }
    AddStep(2.f, nullptr);
}

// Once she has called the barrage, the camera turns from her to the camera-side arms the stabs come
// from, and back to her when Over says the stabs are done.
void AVordelDemoReelActor::AddAimAtClawsSteps(std::function<bool()> Over, float OverSeconds)
{
    // The action runs once the wind-up is over, so the camera stays on her until then. Boss is
    // used unchecked in these conditions because Tick polls the steps only while both actors
    // exist.
    AddStep(
        0.f, [this] { bAimAtClaws = true; }, [this] { return Boss->GetState() != EBossState::Windup; }, 6.f);
    AddStep(
        0.f,
        [this]
        {
            bAimAtClaws = false;
            // DrivePlayer reads this time to turn back slowly for the next 1.5 s; without it the
            // camera would swing round at full speed.
            AimReturnTime = GameTime();
        },
        std::move(Over), OverSeconds);
}

// The same order as an ordinary attack shot, with the two camera steps placed right after the
// attack starts. The camera is back on the boss before the wait for the attack's end.
void AVordelDemoReelActor::AddClawBarrageShot(const char* Caption, const char* AttackID, float PauseSeconds)
{
    AddStep(
        0.4f, [this, Caption] { StageShot(Caption); }, [this] { return IsBossCalm(); }, 14.f);
    AddStep(
        0.9f, [this, AttackID] { StartAttack(AttackID); }, [this] { return IsBossCalm(); }, 6.f);
    AddAimAtClawsSteps([this] { return IsHazardsQuiet(); }, 18.f);
    AddStep(
        1.f, nullptr, [this] { return IsAttackOver(); }, 26.f);
    AddStep(
        PauseSeconds, nullptr, [this] { return IsHazardsQuiet(); }, 14.f);
}

void AVordelDemoReelActor::BuildArenaReel()
{
    bDefend3D = true;
    AddStep(1.2f, [this] { ShowCaption("The arena, side view"); });
    for (const FReelArenaShot& Shot : ArenaShots)
    {
        if (Shot.AttackID)
        {
            AddAttackShot(Shot.Caption, Shot.AttackID, Shot.Hazard, Shot.PauseSeconds);
        }
        else
        {
            AddHazardShot(Shot.Caption, Shot.Hazard, Shot.PauseSeconds);
        }
    }
    AddStep(2.f, nullptr);
}

// Queues a continuous fight in which the actors are not put back on marks between attacks. The
// script does not switch the view itself; it waits for the view to change during the fight, so the
// order of attacks and view waits must be kept together.
void AVordelDemoReelActor::BuildFightReel()
{
    // Without a reality the view never settles: those beats run out their time and the reel goes on.
    const auto Settled = [this] { return Player && Player->Reality && !Player->Reality->bSwitching; };
    const auto SideSettled = [this, Settled] { return Settled() && !Player->IsIn3D(); };
    const auto Settled3D = [this, Settled] { return Settled() && Player->IsIn3D(); };
    AddStep(1.5f, [this] { KeepDistance = 370.f; });
    // 400 is exactly KeepDistance plus DrivePlayer's margin of 30, so the wait ends where the
    // player stops walking. A smaller limit could leave it to run into its timeout.
    AddStep(
        0.f, nullptr, [this] { return GetBossDistance() <= 400.f; }, 5.f);
    AddStep(0.f, [this] { bDefend3D = true; });
    AddStep(
        0.25f, [this] { StartAttack("B01_sheltering_sweep"); }, [this] { return IsBossCalm(); });
    AddStep(
        1.2f, nullptr, [this] { return IsAttackOver(); }, 5.f);
    ApproachAndStrike(3);
    AddStep(0.5f,
            [this]
            {
                // The player stands still before the barrage, and the camera and parry flags are
                // set before the view turns, so they are ready on the first 3D tick.
                KeepDistance = 0.f;
                bAimCamera = true;
                bParryBarrageWarnings = true;
            });
    AddStep(
        0.f, [this] { StartAttack("B30_claw_barrage"); }, [this] { return IsBossCalm(); });
    AddStep(
        0.3f, [this] { KeepDistance = 430.f; }, Settled3D, 5.f);
    AddAimAtClawsSteps(
        [this]
        {
            const AVordelArenaHazards* Hazards = AVordelArenaHazards::Find(this);
            // The camera also returns when the attack ends early, since the claws' state alone
            // might not change then.
            return !Hazards || Hazards->ClawsState == 2 ||
                   (Boss->GetState() != EBossState::Windup && Boss->GetState() != EBossState::Active);
        },
        6.f);
    AddStep(
        0.f, nullptr, [this] { return IsAttackOver(); }, 18.f);
    // Walks in only from beyond 440. The target of 400 stops at 430 at the latest, inside the
    // limit of the next wait; at 300, say, the player just stays put.
    AddStep(0.3f, [this] { KeepDistance = GetBossDistance() > 440.f ? 400.f : 0.f; });
    AddStep(
        0.f, nullptr, [this] { return GetBossDistance() <= 440.f; }, 3.f);
    AddStep(
        0.3f, [this] { StartAttack("B02_cradle_breaker"); }, [this] { return IsBossCalm(); });
    AddStep(
        1.f, nullptr, [this] { return IsAttackOver(); }, 4.f);
    ApproachAndStrike(3);
    AddStep(0.4f,
            [this]
            {
                KeepDistance = 0.f;
                bGoToSpot = true;
                // Worked out when the step runs, from where the boss stands then. With her at X
                // 500 the spot is X 80, on the line Y 0.
                Spot = FVector(Boss ? Boss->GetActorLocation().X - 420.0 : 0.0, 0,
                               Player ? Player->GetActorLocation().Z : 0.0);
            });
    AddStep(
        0.f, [this] { bGoToSpot = false; },
        [this]
        {
            const FVector D = Player ? Player->GetActorLocation() - Spot : FVector::ZeroVector;
            // Compares squared distances. The reach of 45 is wider than the 30 at which
            // DrivePlayer stops walking to the spot, so arriving there ends the wait.
            return D.X * D.X + D.Y * D.Y <= 45.0 * 45.0;
        },
        3.f);
    AddStep(
        0.2f, [this] { StartAttack("B01_sheltering_sweep"); }, [this] { return IsBossCalm(); });
    AddStep(
        0.3f, [this] { bAimCamera = false; }, SideSettled, 5.f);
    AddStep(
        1.f, nullptr, [this] { return IsAttackOver(); }, 5.f);
    ApproachAndStrike(3);
    AddStep(0.3f, [this] { KeepDistance = 0.f; });
    AddStep(
        0.4f, [this] { StartAttack("B09_fourth_note"); }, [this] { return IsBossCalm(); });
    AddStep(
        1.f, nullptr, [this] { return IsAttackOver(); }, 5.f);
    ApproachAndStrike(3);
    AddStep(0.6f, [this] { KeepDistance = 0.f; });
    // This script ends the reel from inside a step; the other two end by running out of steps.
    AddStep(1.4f, [this] { FinishReel(); });
}

void AVordelDemoReelActor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (!bFoundActors)
    {
        // Even on success the tick ends here, so the start logic first runs on the following tick.
        bFoundActors = FindActors();
        return;
    }
    const double Real = FPlatformTime::Seconds();
    if (bFinished)
    {
        if (Real - FinishRealTime > 3.0)
        {
            FPlatformMisc::RequestExit(false);
        }
        return;
    }
    if (!Player || !Boss)
    {
        return;
    }
    APlayerController* Controller = Cast<APlayerController>(Player->GetController());
    APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    const float T = GameTime();
    if (!bStarted)
    {
        // Set again on each tick until the start, so that a change made elsewhere during the delay
        // does not last.
        Boss->bAutoAttack = false;
        Boss->bChasePlayer = false;
        if (!bAttackReel)
        {
            Boss->bHopAround = false;
        }
        if (T < StartDelay)
        {
            return;
        }
        bStarted = true;
        // The first step counts from the start of the reel, not from the end of the delay as
        // configured; a late start shortens no beat.
        StepStartTime = T;
        StartRealTime = Real;
        WhiteUntil = StartRealTime + WhiteSeconds;
        Boss->ResetFight();
        // Placed after the reset, so these positions hold even if the reset moves her. The fight
        // reel opens 1250 apart and walks in.
        Boss->SetActorLocationAndRotation(FVector(900, 0, Boss->GetActorLocation().Z), FRotator(0, 180, 0));
        Player->PlaceAt(FVector(-350, 0, Player->GetActorLocation().Z), 1.f);
        if (Player->Health)
        {
            Player->Health->Refill();
        }
        if (bAttackReel)
        {
            // The attack reels stage every shot closer in, from the middle of the deck.
            Boss->SetActorLocationAndRotation(FVector(450, 0, Boss->GetActorLocation().Z),
                                              FRotator(0, 180, 0));
            Player->PlaceAt(FVector(-450, 0, Player->GetActorLocation().Z), 1.f);
            if (bAttacks3D)
            {
                BuildAttacks3DReel();
            }
            else
            {
                BuildArenaReel();
            }
        }
        else
        {
            BuildFightReel();
        }
        if (FAudioDevice* Audio = GEngine ? GEngine->GetMainAudioDevice() : nullptr)
        {
            Audio->BeginRecording();
            bRecording = true;
        }
        else
        {
            UE_LOG(LogVordel, Warning, "VORDEL_REEL no audio device: the reel records no sound");
        }
        UE_LOG(LogVordel, Display, "VORDEL_REEL T0");
    }
    if (WhiteUntil > 0.0 && Camera)
    {
        // On real time, so slowed game time does not stretch the white. The fade is cleared once
        // and WhiteUntil set to zero, which leaves the camera's fade alone until FinishReel uses
        // it.
        if (Real < WhiteUntil)
        {
            Camera->SetManualCameraFade(1.f, FLinearColor(1, 1, 1, 1), false);
        }
        else
        {
            Camera->SetManualCameraFade(0.f, FLinearColor(1, 1, 1, 1), false);
            WhiteUntil = 0.0;
        }
    }
    // Several steps can pass in one tick: T is fixed, so after each one E is 0 and steps with no
    // minimum follow at once until one has to wait. The check on bFinished stops the loop when an
    // action ends the reel.
    while (StepIndex < static_cast<int32>(Steps.size()) && !bFinished)
    {
        // A reference into Steps, so an action must not queue further steps: growing the vector
        // could leave it dangling.
        FVordelReelStep& Step = Steps[StepIndex];
        const float E = T - StepStartTime;
        if (E < Step.MinSeconds)
        {
            break;
        }
        if (Step.Until && !Step.Until())
        {
            // The timeout counts on top of the minimum: 0.4 s with a 14 s timeout waits until 14.4
            // s. After that the action still runs, so an unmet condition delays the reel but does
            // not end it.
            if (E < Step.MinSeconds + Step.TimeoutSeconds)
            {
                break;
            }
            UE_LOG(LogVordel, Warning,
                   "VORDEL_REEL beat %d timed out: player %s, boss %s yaw %.0f, %d waypoints left, next %s",
                   StepIndex, Player->GetActorLocation().ToString().c_str(),
                   Boss->GetActorLocation().ToString().c_str(), Boss->GetActorRotation().Yaw, 0, "-");
        }
        UE_LOG(LogVordel, Log,
               "VORDEL_REEL beat %d at %.2f s: boss state %d, posture %.2f, HP %.1f, distance %.0f",
               StepIndex, Real - StartRealTime, static_cast<int32>(Boss->GetState()), Boss->GetPosture(),
               Boss->GetHealth(), GetBossDistance());
        if (Step.Action)
        {
            Step.Action();
        }
        ++StepIndex;
        StepStartTime = T;
    }
    if (StepIndex >= static_cast<int32>(Steps.size()))
    {
        FinishReel();
    }
    // Leaves before the driving code, which would otherwise overwrite the move input that
    // FinishReel has just cleared.
    if (bFinished)
    {
        return;
    }
    AutoDefend(T);
    DrivePlayer(DeltaSeconds);
    UGhostHealthComponent* Health = Player->Health.Get();
    if (Health && bAttackReel)
    {
        // The attack reels top up early, below 60 percent, so that shots can follow each other
        // without the player dying. The fight reel waits for 35 percent and logs each loss.
        if (Health->SecureHP < 0.6f * Health->MaxHP)
        {
            Health->Refill();
        }
        // Held in her grip, the player strikes to get free, as a player would.
        if (bAttacks3D && Player->GetHeldBy() == Boss.Get() && T - LastHoldStrikeTime > 0.4f)
        {
            Player->InputAttack();
            LastHoldStrikeTime = T;
        }
    }
    else if (Health)
    {
        // A negative value means no reading yet. The 0.01 margin keeps rounding from being logged
        // as a hit, and a refill raises the value and so logs nothing.
        if (LastSecureHP >= 0.f && Health->SecureHP < LastSecureHP - 0.01f)
        {
            UE_LOG(LogVordel, Warning, "VORDEL_REEL player hit at %.2f s: secure HP %.2f -> %.2f",
                   Real - StartRealTime, LastSecureHP, Health->SecureHP);
        }
        LastSecureHP = Health->SecureHP;
        if (Health->SecureHP < 0.35f * Health->MaxHP)
        {
            Health->Refill();
        }
    }
    if (bDebugLog && T - LastDebugLogTime >= 0.5f)
    {
        LastDebugLogTime = T;
        const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
        const FVector2D Input = Player->GetMoveInput();
        UE_LOG(LogVordel, Log,
               "VORDEL_REEL dbg %.2f s: at %s, speed %.0f, input %s, locked %d, held %d, dilation %.2f, mode "
               "%d, "
               "boss state %d, keep %.0f",
               Real - StartRealTime, Player->GetActorLocation().ToString().c_str(),
               Movement ? Movement->Velocity.Size() : 0.0,
               Str::Printf("X=%3.3f Y=%3.3f", Input.X, Input.Y).c_str(), Player->IsBusy() ? 1 : 0,
               Player->GetHeldBy() ? 1 : 0, Player->CustomTimeDilation,
               Movement ? static_cast<int32>(Movement->MovementMode) : 0,
               static_cast<int32>(Boss->GetState()), KeepDistance);
    }
}

// Turns KeepDistance, Spot and the aim flags into one move input per tick. A KeepDistance of 0
// means stand still. In the side view, and during a switch, Spot and the camera flags are not
// used.
void AVordelDemoReelActor::DrivePlayer(float DeltaSeconds)
{
    URealityComponent* Reality = Player->Reality.Get();
    const bool bSwitching = Reality && Reality->bSwitching;
    if (!Player->IsIn3D() || bSwitching)
    {
        float Input = 0.f;
        if (KeepDistance > 0.f && !Player->IsIn3D() && !bSwitching)
        {
            const double D = Boss->GetActorLocation().X - Player->GetActorLocation().X;
            const double F = std::fabs(D) - KeepDistance;
            if (std::fabs(F) > 30.0)
            {
                // The first sign says closer or away, the second which side she is on. With the
                // boss 900 to the right and KeepDistance 200, 700 is left over and the input is 1.
                // At 150 to the right it is 50 too close: 0.23 is raised to 0.45 and the player
                // backs off to the left.
                Input =
                    Sign(F) * Sign(D) * FMath::Clamp(static_cast<float>(std::fabs(F) / 220.0), 0.45f, 1.f);
            }
        }
        Player->SetMoveInput(FVector2D(Input, 0));
        return;
    }
    APlayerController* Controller = Cast<APlayerController>(Player->GetController());
    if (bAimCamera && Controller && Reality)
    {
        const FVector Eye = Player->GetActorLocation() + FVector(0, 0, Reality->EyeHeight);
        FVector Target = Boss->GetActorLocation() + FVector(0, 0, 150);
        double Speed = GameTime() - AimReturnTime < 1.5f ? 3.0 : 6.0;
        const AVordelArenaHazards* Hazards = bAimAtClaws ? AVordelArenaHazards::Find(this) : nullptr;
        if (Hazards)
        {
            // The camera-side arms ahead of the player, where the barrage's stabs come from in 3D.
            FVector Sum = FVector::ZeroVector;
            int32 Count = 0;
            for (const FVordelArenaClaw& Claw : Hazards->Claws)
            {
                // Takes the near claws ahead of the player and up to 200 behind, and aims at the
                // middle of them: bases at X 100 and 300 give X 200. With none found, the target
                // stays on the boss.
                if (Claw.bNear && Claw.Base.X > Player->GetActorLocation().X - 200.0)
                {
                    Sum += FVector(Claw.Base.X, Claw.Base.Y, 0);
                    ++Count;
                }
            }
            if (Count > 0)
            {
                Target = FVector(Sum.X / Count, Sum.Y / Count, ClawAimHeight);
                Speed = 3.0;
            }
        }
        FRotator Wanted = (Target - Eye).Rotation();
        // Normalized before clamping: a pitch of 350 means 10 down and should end at -8, but
        // clamped as it stands it would become 24 up.
        Wanted.Pitch = FMath::Clamp(FRotator::NormalizeAxis(Wanted.Pitch), -8.0, 24.0);
        Wanted.Roll = 0;
        Controller->SetControlRotation(
            FMath::RInterpTo(Controller->GetControlRotation(), Wanted, DeltaSeconds, Speed));
    }
    FVector Direction = FVector::ZeroVector;
    const FVector Here = Player->GetActorLocation();
    // Going to a spot comes before keeping distance, so KeepDistance is ignored until the script
    // clears the flag.
    if (bGoToSpot)
    {
        const FVector D(Spot.X - Here.X, Spot.Y - Here.Y, 0);
        if (D.Size() > 30.0)
        {
            Direction = D.GetSafeNormal();
        }
    }
    else if (KeepDistance > 0.f)
    {
        const float Distance = GetBossDistance();
        if (std::fabs(Distance - KeepDistance) > 30.f)
        {
            const FVector ToBoss =
                FVector(Boss->GetActorLocation().X - Here.X, Boss->GetActorLocation().Y - Here.Y, 0)
                    .GetSafeNormal();
            Direction = ToBoss * Sign(Distance - KeepDistance) *
                        FMath::Clamp(std::fabs(Distance - KeepDistance) / 220.f, 0.45f, 1.f);
        }
    }
    // Read after the aim above has turned the camera, so the movement matches the new view.
    const double Yaw = Controller ? Controller->GetControlRotation().Yaw : Player->GetActorRotation().Yaw;
    const FVector Forward = FRotator(0, Yaw, 0).RotateVector(FVector(1, 0, 0));
    const FVector Right = FRotator(0, Yaw, 0).RotateVector(FVector(0, 1, 0));
    // Move input is relative to the camera, X right and Y forward, so the world direction is
    // projected onto both. Facing yaw 90, a walk towards +X comes out as X -1, a step to the left.
    Player->SetMoveInput(FVector2D(FMath::Clamp(FVector::DotProduct(Direction, Right), -1.0, 1.0),
                                   FMath::Clamp(FVector::DotProduct(Direction, Forward), -1.0, 1.0)));
}

// Handles the parry release first, then barrage stabs, then the boss's own hits. Time must be game
// time, since it is compared with the strike times of the stabs.
void AVordelDemoReelActor::AutoDefend(float Time)
{
    // A negative time means that no release is due. A new parry within the 0.3 s hold moves the
    // release later.
    if (ParryReleaseTime >= 0.f && Time >= ParryReleaseTime)
    {
        Player->InputParryReleased();
        ParryReleaseTime = -1.f;
    }
    const AVordelArenaHazards* Hazards = bParryBarrageWarnings ? AVordelArenaHazards::Find(this) : nullptr;
    // A new barrage starts its list of stabs afresh: the ones met before no longer count.
    if (Hazards && LastWarningIndex >= static_cast<int32>(Hazards->BarrageStabs.size()))
    {
        LastWarningIndex = -1;
    }
    for (int32 I = LastWarningIndex + 1; Hazards && I < static_cast<int32>(Hazards->BarrageStabs.size()); ++I)
    {
        FVector2D Mark;
        float StrikeTime = 0.f;
        bool bStuck = false;
        bool bWithdrawn = false;
        if (!Hazards->GetMark(I, Mark, StrikeTime, bStuck, bWithdrawn) || bStuck)
        {
            // Stabs that have no mark or are already stuck are passed over for good, so the next
            // one can be considered.
            LastWarningIndex = I;
            continue;
        }
        if (StrikeTime - Time <= 0.06f)
        {
            Player->InputParry();
            LastWarningIndex = I;
            ParryReleaseTime = Time + 0.3f;
        }
        // Only the earliest open stab is looked at; later ones wait for their turn.
        break;
    }
    if (!bDefend3D || (Boss->GetState() != EBossState::Windup && Boss->GetState() != EBossState::Active))
    {
        return;
    }
    const std::vector<FAttackHit>& Hits = Boss->GetCurrentAttack().Hits;
    for (int32 I = 0; I < static_cast<int32>(Hits.size()); ++I)
    {
        // Numbers hits across attacks, so one value remembers the last hit answered: hit 2 of
        // attack 3 is 98, and hit 0 of attack 4 is 128. This needs fewer than 33 hits in an
        // attack, or the numbers would overlap.
        const int32 Key = Boss->GetAttackCount() * 32 + I;
        float S = Boss->GetSecondsToHit(I);
        if (Key <= LastHitKey || S < -0.05f)
        {
            continue;
        }
        const FAttackHit& Hit = Hits[I];
        if (Hit.Parryable)
        {
            if (S <= 0.07f)
            {
                Player->InputParry();
                ParryReleaseTime = Time + 0.3f;
                LastHitKey = Key;
            }
            // The next open hit holds up the rest, whether or not it is time to parry, so hits are
            // answered in order.
            return;
        }
        if (Str::EqualsIgnoreCase(Hit.Shape, "Ring"))
        {
            const FVector Slot = Boss->GetSlotAt(I);
            const FVector Here = Player->GetActorLocation();
            const double Away =
                std::sqrt((Slot.X - Here.X) * (Slot.X - Here.X) + (Slot.Y - Here.Y) * (Slot.Y - Here.Y));
            // Adds the time the ring needs to reach the player. At 500 away, with radius 100,
            // thickness 40 and speed 800, that is 380 / 800, or 0.475 s. Speed is held to at least
            // 1 to avoid dividing by zero.
            S += static_cast<float>(std::max(Away - Hit.RadiusCm - 0.5 * Hit.RingThicknessCm, 0.0) /
                                    std::max(Hit.RingSpeedCmPerSec, 1.f));
            if (S <= 0.28f && !Player->IsDashing())
            {
                Player->InputJumpPressed();
                LastHitKey = Key;
            }
        }
        return;
    }
}

// Can be reached twice, from the fight reel's last step and from Tick once the steps run out; the
// flag makes the second call do nothing.
void AVordelDemoReelActor::FinishReel()
{
    if (bFinished)
    {
        return;
    }
    bFinished = true;
    FinishRealTime = FPlatformTime::Seconds();
    KeepDistance = 0.f;
    if (Player)
    {
        Player->SetMoveInput(FVector2D());
    }
    const std::string Folder = ReelFolder();
    FAudioDevice* Audio = GEngine ? GEngine->GetMainAudioDevice() : nullptr;
    // The sound is saved before reel_done.txt is written, so when that file appears the recording
    // has already been closed. A failed save is logged and the reel still finishes.
    if (bRecording && Audio && !Audio->EndRecording(FPaths::Combine(Folder, "reel_audio.wav")))
    {
        UE_LOG(LogVordel, Warning, "VORDEL_REEL the reel's sound could not be written (nothing was mixed)");
    }
    bRecording = false;
    const double Seconds = FinishRealTime - StartRealTime;
    if (!FFileHelper::SaveStringToFile(Str::Printf("seconds=%.3f\n", Seconds),
                                       FPaths::Combine(Folder, "reel_done.txt")))
    {
        UE_LOG(LogVordel, Error, "VORDEL_REEL could not write %s",
               FPaths::Combine(Folder, "reel_done.txt").c_str());
    }
    UE_LOG(LogVordel, Display, "VORDEL_REEL END seconds=%.3f", Seconds);
    APlayerController* Controller = Player ? Cast<APlayerController>(Player->GetController()) : nullptr;
    if (APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr)
    {
        // The fade to black takes 0.6 s, well within the 3 s that Tick waits before asking to
        // exit.
        Camera->StartCameraFade(0.f, 1.f, 0.6f, FLinearColor(0, 0, 0, 1), false, true);
    }
}
